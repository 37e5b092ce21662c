// The text box's reading of its element: the construction record and the factory's creator.
#include "Widgets/TextBox.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "LookAndFeel/NColour.h"
#include "Widgets/TextBoxControlled.h"

#include <CException.h>

#include <array>
#include <limits>
#include <string_view>
#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Names are compared exactly, case included: "dec" gives TextBox::Dec, while "Dec" matches no row
// and makes DataType throw.
constexpr std::array<std::pair<std::string_view, std::int32_t>, 5> kDataTypes = {{
    {"string", TextBox::String},
    {"filename", TextBox::Filename},
    {"limited-string", TextBox::LimitedString},
    {"dec", TextBox::Dec},
    {"hex", TextBox::Hex},
}};

constexpr int kIntMax = std::numeric_limits<int>::max();

// Looks attributes up on the element and its style alike, so GetTextBoxAttribute states only names
// and fallbacks. It holds references to the node and the shared state and must not outlive them;
// element is the tag name, kept for error messages.
struct Reader
{
    const rapidxml::xml_node<>& node;
    const rapidxml::xml_node<>* style;
    DeclarativeUI::SShared& shared;
    std::string element;

    // Tells an absent attribute from one given with its fallback value; one set in the style
    // counts as given.
    bool Has(std::string_view name) const { return XMLUtils::FindAttributeOrStyle(name, &node, style) != nullptr; }
    bool Bool(std::string_view name, bool fallback) const
    {
        return XMLUtils::GetBoolAttributeValue(name, &node, style, fallback, shared.GetNumericConstants());
    }
    int Int(std::string_view name, int fallback) const
    {
        return XMLUtils::GetAttributeValue<int>(name, &node, style, shared.GetNumericConstants(), fallback, kIntMax);
    }
    std::string Text(std::string_view name) const { return XMLUtils::GetStringAttribute(shared, name, &node, style, ""); }
    // The unset colour is what "not given" means, so the element may not give it.
    juce::Colour Colour(std::string_view name) const
    {
        const std::optional<juce::Colour> colour =
            LookAndFeel::NColour::FindColourFromAttribute(name, &node, style, shared);
        if (!colour)
            return juce::Colour(TextBox::kUnsetColour);
        // The whole ARGB value is compared: only 0x00FFFFFF is refused, while another fully
        // transparent colour such as 0x00000000 passes.
        if (colour->getARGB() == TextBox::kUnsetColour)
            NORVANE_THROW("Cannot use transparentwhite colour for attribute " + std::string(name) + " on component "
                          + element + " as it is the default value");
        return *colour;
    }

    // Only a missing attribute falls back to String; a given value that is not in kDataTypes stops
    // the reading with an exception.
    std::int32_t DataType() const
    {
        if (!Has("data-type"))
            return TextBox::String;
        const std::string value = Text("data-type");
        for (const auto& [text, type] : kDataTypes)
            if (text == value)
                return type;
        NORVANE_THROW(element + ": unknown data type '" + value + "'");
    }

    juce::juce_wchar PasswordChar() const
    {
        // Decoded from UTF-8 first, so that length counts characters and not bytes: U+2022 takes
        // three bytes but has length 1 and passes, while U+1F600 also has length 1 and is refused
        // below as above 0xFFFF.
        const juce::String text = juce::String::fromUTF8(Text("password-char").c_str());
        if (text.isEmpty())
            return 0;
        const juce::juce_wchar first = text[0];
        // One UTF-16 code unit: one character of the Basic Multilingual Plane.
        if (text.length() != 1 || first > 0xFFFF)
            NORVANE_THROW(element + ": password-char: must be only one unicode character.");
        return first;
    }
};

} // namespace

TextBox::STextBoxAttribute TextBox::GetTextBoxAttribute(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared)
{
    const Reader read{node, shared.GetStyleOf(&node), shared, std::string(node.name(), node.name_size())};
    STextBoxAttribute r;
    r.mDataType = read.DataType();
    r.mPasswordChar = read.PasswordChar();
    r.mEditable = read.Bool("editable", false);
    // On a box that is not editable the cursor attribute is not even read, so the record keeps
    // false.
    if (r.mEditable)
        r.mIBeamCursor = read.Bool("use-ibeam-cursor", false);
    r.mFitToText = read.Bool("fit-to-text", false);
    r.mShowScrollbar = read.Bool("show-scrollbar", false);
    r.mScrollbarWidth = read.Int("scrollbar-width", -1);
    r.mMaxLength = read.Int("max-length", 0);
    // The gate is the presence of multiline, not its value: with multiline="false"
    // return-starts-new-line is still read, without multiline it is ignored.
    if (read.Has("multiline"))
    {
        r.mMultiLine = read.Bool("multiline", false);
        r.mReturnStartsNewLine = read.Bool("return-starts-new-line", false);
    }
    r.mImmediateTextUpdate = read.Bool("immediate-text-update", true);
    r.mHighlightColour = read.Colour("highlight-color");
    r.mHighlightedTextColour = read.Colour("highlighted-text-color");
    r.mFocusedBorderColour = read.Colour("focused-border-color");
    r.mEmptyText = read.Text("empty-text");
    r.mEditOnlyOnDoubleClick = read.Bool("dont-edit-on-simple-click", false);
    r.mDiscreteOffset = read.Int("discrete-offset", 0);
    r.mJustifyEditor = read.Bool("justify-text-editor", false);
    r.mHideEditorWhenNotFocused = read.Bool("hide-editor-if-not-focused", false);
    r.mForceEmptyText = read.Bool("force-empty-text", false);
    return r;
}

// The record is read before the class is chosen, so both kinds of box take the same attributes and
// a bad one throws before any component exists.
std::unique_ptr<DeclarativeUI::SmartComponent> TextBox::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                               DeclarativeUI::SShared& shared)
{
    const STextBoxAttribute record = GetTextBoxAttribute(node, shared);
    if (XMLUtils::FindAttributeOrStyle("param", &node, shared.GetStyleOf(&node)) == nullptr)
        return std::make_unique<TextBox>(name, record);
    const DeclarativeUI::SParameterAttribute attributes =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    // The constructor already shows the parameter's value and checks the parameter against the
    // data type, so it needs the finished record.
    auto box = std::make_unique<TextBoxControlled>(name, record, attributes.mGenerator, attributes.mParamId);
    // Needs the built box, which it gets as a plain pointer; the unique_ptr keeps ownership, so an
    // exception here still destroys the box.
    DeclarativeUI::IViewControlled::SetParamIdsFromAttributes(&node, name, shared, attributes, box.get(), false);
    return box;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
