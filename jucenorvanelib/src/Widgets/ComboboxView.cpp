/*
 * Shows a combobox's current text and, when the description asks for it, a drop-down glyph beside
 * it. SetUpDropDown reads the settings that the other methods depend on, so it belongs before the
 * first layout and paint. SetDisplayedText shortens and stores the text, lays it out and tells the
 * listeners. LayoutDropDownText keeps the text clear of the strip that GlyphRoom measures, and
 * PaintBackground works out the glyph's own place from the same size, offset and scale. Colours
 * use a sentinel value for "not given", which decides the fallbacks and the hover repaints.
 */
#include "Widgets/ComboboxView.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "LookAndFeel/NColour.h"
#include "LookAndFeel/NFont.h"

#include <CException.h>
#include <CLog.h>
#include <CSingleton.h>
#include <XMLUtils.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();

bool IsSet(juce::Colour colour)
{
    // A description that spells out exactly the sentinel colour is treated as if it had given
    // none.
    return colour.getARGB() != ComboboxView::kUnsetColour;
}

juce::Colour ReadColour(const char* name, const rapidxml::xml_node<>& element, const rapidxml::xml_node<>* style,
                        const DeclarativeUI::SShared& shared)
{
    const rapidxml::xml_attribute<>* attribute = XMLUtils::FindAttributeOrStyle(name, &element, style);
    return attribute != nullptr ? LookAndFeel::NColour::ParseColourAttribute(attribute, shared)
                                : juce::Colour(ComboboxView::kUnsetColour);
}

// An unknown font name draws with the registry's default instead of refusing the description.
juce::Font LookUpFont(const std::string& name)
{
    try
    {
        return CSingleton<LookAndFeel::NFont>::GetInstance().GetFont(name);
    }
    catch (const std::exception& e)
    {
        NORVANE_LOG("gui", CLog::Warning, "drop-down font ", name, ": ", e.what());
        return {};
    }
}

} // namespace

ComboboxView::ComboboxView(const std::string& name) : SmartComponent(name) {}

ComboboxView::~ComboboxView() = default;

void ComboboxView::SetUpDropDown(const rapidxml::xml_node<>& element, DeclarativeUI::SShared& shared)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&element);
    const auto& variables = shared.mVariables;
    // A negative limit switches the shortening in SetDisplayedText off.
    mNbCharMax = XMLUtils::GetAttributeValue<int>("nb-char-max", &element, style, variables, -1, kIntMax);
    mDefaultText = XMLUtils::GetStringAttribute(shared, "default-text", &element, style, "");
    mTextDisplayed = XMLUtils::GetBoolAttributeValue("text-displayed", &element, style, true, variables);
    // The presence of this attribute, not its value, opens the rest: without it the glyph settings
    // keep their present values, and with "false" they are still read and checked.
    if (XMLUtils::FindAttributeOrStyle("display-drop-down", &element, style) == nullptr)
        return;

    mCustomDropdownIcon =
        XMLUtils::GetStringAttribute(shared, "custom-dropdown-icon", &element, style, kDefaultDropdownIcon);
    mDropdownIconOffsetX =
        XMLUtils::GetAttributeValue<int>("dropdown-icon-offset-x", &element, style, variables, 0, kIntMax);
    mDropdownIconOffsetY =
        XMLUtils::GetAttributeValue<int>("dropdown-icon-offset-y", &element, style, variables, 0, kIntMax);
    mDropDownSize = XMLUtils::GetAttributeValue<float>("drop-down-size", &element, style, variables, -1.0f,
                                                       std::numeric_limits<float>::max());
    mDropDownFont =
        LookUpFont(XMLUtils::GetStringAttribute(shared, "drop-down-font", &element, style, "Norvane.ttf"));
    mResponsiveDropDown = XMLUtils::GetBoolAttributeValue("responsive-drop-down", &element, style, false, variables);
    mDropDownColour = ReadColour("drop-down-color", element, style, shared);
    mDropDownOnLeft = XMLUtils::GetBoolAttributeValue("drop-down-on-left", &element, style, false, variables);
    mDropDownHoverColour = ReadColour("drop-down-hover-color", element, style, shared);
    if (IsSet(mDropDownHoverColour))
        SetRepaintsOnMouseActivity(true);
    mDisplayDropDown = XMLUtils::GetBoolAttributeValue("display-drop-down", &element, style, false, variables);

    Graphics::TextDrawable& text = GetTextPart();
    // The glyph takes room from the text, so text that no longer fits is to end in an ellipsis.
    if (mDisplayDropDown && !text.GetEllipsize())
        text.WriteEllipsize(true);
    // A responsive glyph takes its place from the text, which a fixed horizontal offset would
    // contradict. The fields are already written when this throws.
    if (mResponsiveDropDown && mDropdownIconOffsetX != 0)
        throw CException("Incompatible attributes ('dropdown-icon-offset-x' and 'responsive-drop-down') on component " +
                             getName().toStdString(),
                         "SetUpDropDown", 0);
}

void ComboboxView::ReadHoverTextColour(const rapidxml::xml_node<>& element, DeclarativeUI::SShared& shared)
{
    // A hover text colour that already differs from the normal one is kept. The comparison needs
    // both colours to be in place before this method is called.
    if (GetHoverDrawable().GetTextPart().GetColour() != GetTextPart().GetColour())
        return;
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&element);
    const juce::Colour colour = ReadColour("text-color-hover", element, style, shared);
    if (!IsSet(colour))
        return;
    GetHoverDrawable().GetTextPart().WriteColour(colour);
    SetRepaintsOnMouseActivity(true);
}

void ComboboxView::SetDropDownHoverColour(juce::Colour colour)
{
    mDropDownHoverColour = colour;
    repaint();
}

void ComboboxView::SetDisplayedText(const std::string& text)
{
    std::string shown = text;
    // With a limit of 3, "Sine" becomes "Sin". If the default text is "Wave", the widget draws
    // "Wave" while the listeners receive "Sin".
    if (mNbCharMax >= 0 && shown.size() > static_cast<std::size_t>(mNbCharMax))
        shown.resize(static_cast<std::size_t>(mNbCharMax));
    // The drawable's own text setter would announce the shown text; listeners want the value
    // text, "default-text" or not, so the announcement is made here.
    if (mTextDisplayed)
        Graphics::NDrawable::SetText(mDefaultText.empty() ? shown : mDefaultText);
    LayoutDropDownText();
    EmitNamed<void(const std::string&)>("TextChanged", shown);
    EmitNamed<void()>("TextChangedVoid");
    repaint();
}

int ComboboxView::GlyphRoom() const
{
    const float scale = GetScale();
    // A negative size means a glyph as tall as the component. At scale 2 with offset 5, a size of
    // 10 needs 2 * (10 + 5) = 30 pixels, and a negative size in a height of 40 needs 10 + 40 = 50.
    const float room = mDropDownSize < 0.0f ? scale * static_cast<float>(mDropdownIconOffsetX) + static_cast<float>(getHeight())
                                            : scale * (mDropDownSize + static_cast<float>(mDropdownIconOffsetX));
    return static_cast<int>(room);
}

void ComboboxView::LayoutDropDownText()
{
    if (!mDisplayDropDown || getWidth() <= 0 || getHeight() <= 0)
        return;
    Graphics::TextDrawable& text = GetTextPart();
    SetBounds({0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight())});
    const juce::Rectangle<float> current = text.GetDrawingRectangle();
    // The x position is captured once, before the first change. With the glyph on the left the
    // text is moved right by r, so reading it back on each layout would push the text further
    // every time.
    if (!mConfiguredTextX)
        mConfiguredTextX = current.getX();
    const float r = static_cast<float>(GlyphRoom());
    const float t = *mConfiguredTextX;
    // A width of 200 with r = 30 and t = 4 leaves 166 for the text; a component too narrow for
    // both leaves zero, not a negative width.
    const float width = std::max(0.0f, static_cast<float>(getWidth()) - r - t);
    text.SetSubBounds({mDropDownOnLeft ? t + r : t, current.getY(), width, current.getHeight()});
}

void ComboboxView::mouseEnter(const juce::MouseEvent& e)
{
    SmartComponent::mouseEnter(e);
    if (IsSet(mDropDownHoverColour))
        repaint();
}

void ComboboxView::mouseExit(const juce::MouseEvent& e)
{
    SmartComponent::mouseExit(e);
    if (IsDisabledInTree() && !GetReactToMouseWhenDisabled())
        return;
    if (IsSet(mDropDownHoverColour))
        repaint();
}

void ComboboxView::UpdateAfterChildrenLoading()
{
    LayoutDropDownText();
}

void ComboboxView::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // The strip and the text width both derive from the component's size, so they are worked out
    // again with each layout.
    LayoutDropDownText();
}

juce::Colour ComboboxView::GlyphColour() const
{
    // The hover colour wins over the glyph's own colour, and with neither given the glyph follows
    // the text.
    if (IsHovered() && IsSet(mDropDownHoverColour))
        return mDropDownHoverColour;
    if (IsSet(mDropDownColour))
        return mDropDownColour;
    return GetTextPart().GetColour();
}

void ComboboxView::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    if (mDisplayDropDown)
    {
        const float scale = GetScale();
        const float h = mDropDownSize < 0.0f ? static_cast<float>(getHeight()) : scale * mDropDownSize;
        const juce::Font font = mDropDownFont.withHeight(h);
        const juce::String glyph = juce::String::fromUTF8(mCustomDropdownIcon.c_str());
        // The glyph's box is at least as wide as it is high, so a narrow glyph still gets a
        // square.
        const float w = std::max(font.getStringWidthFloat(glyph), h);
        // On the right the offset counts inwards from the edge: width 200, scale 2, offset 5 and w
        // = 20 give x = 200 - 30 = 170.
        int x = mDropDownOnLeft ? static_cast<int>(scale * static_cast<float>(mDropdownIconOffsetX))
                                : getWidth() - static_cast<int>(scale * static_cast<float>(mDropdownIconOffsetX) + w);
        if (mResponsiveDropDown)
        {
            // The glyph moves up to the text with a gap of half its width, but not beyond its
            // fixed place. With w = 20, text starting at 50 puts a left glyph at 50 - 30 = 20, and
            // text ending at 100 puts a right one at 110. On the left the factor is 1.5 because
            // the glyph's own width has to fit in as well.
            const Graphics::TextDrawable& text = GetTextPart();
            const juce::Rectangle<float> bounds = text.GetTextBounds(text.GetDisplayText(), text.GetEllipsize());
            if (mDropDownOnLeft)
                x = std::max(x, static_cast<int>(bounds.getX() - 1.5f * w));
            else
                x = std::min(x, static_cast<int>(bounds.getRight() + 0.5f * w));
        }
        g.setFont(font);
        g.setColour(GlyphColour());
        mLastGlyphArea = {x, static_cast<int>(scale * static_cast<float>(mDropdownIconOffsetY)), static_cast<int>(w),
                          getHeight()};
        g.drawText(glyph, mLastGlyphArea, juce::Justification::centredLeft, false);
    }
    // The overlays come last so that they cover the glyph as well as the background and text.
    PaintMidiLearnOverlay(g);
    PaintDisabledOverlay(g);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
