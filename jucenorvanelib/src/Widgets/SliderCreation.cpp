// How a slider is made from its element: the attribute record, the images, the colours and the
// binding.

#include "Widgets/Slider.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/ComponentTable.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "LookAndFeel/NColour.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "math/mapping/PotardMappingUtils.h"
#include "stlutils/PathUtils.h"
#include "xml_tools.h"

#include <XMLUtils.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// SetImagePath stores a single image under this key and GetSingleImage reads it back with the same
// key, so the two must stay in step.
constexpr const char* kImageKey = "image";

// One row of the style table. The view points at a string literal, so it stays valid for the whole
// run.
struct StyleName
{
    std::string_view name;
    int style;
};

// ReadStyle compares these names exactly, case and leading k included, so a style can be chosen in
// a description once it has a row here. Keep the array size equal to the number of rows: a spare
// row would have an empty name and match an empty style attribute.
constexpr std::array<StyleName, 8> kStyleNames = {{
    {"kVerticalFader", Slider::kVerticalFader},
    {"kVerticalBar", Slider::kVerticalBar},
    {"kVerticalFaderAndBar", Slider::kVerticalFaderAndBar},
    {"kHorizontalFader", Slider::kHorizontalFader},
    {"kHorizontalBar", Slider::kHorizontalBar},
    {"kHorizontalFaderAndBar", Slider::kHorizontalFaderAndBar},
    {"kDraggableText", Slider::kDraggableText},
    {"kDraggableIcon", Slider::kDraggableIcon},
}};

// Copies by the stored length, so it does not rely on a terminating zero behind the value.
std::string ValueOf(const rapidxml::xml_attribute<>* attribute)
{
    return {attribute->value(), attribute->value_size()};
}

// An optional sign and digits only.
bool IsWholeInteger(std::string_view text)
{
    if (text.empty())
        return false;
    // The sign is skipped here, and the next test rejects a text that is nothing but a sign. So
    // "-12" and "+5" pass, while "-", "" and "12a" fail.
    std::size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (i == text.size())
        return false;
    // The cast matters: std::isdigit is undefined for a negative char, which a non-ASCII byte can
    // be.
    for (; i < text.size(); ++i)
        if (std::isdigit(static_cast<unsigned char>(text[i])) == 0)
            return false;
    return true;
}

// The leading integer of text; a text without one is a description error, reported like the
// other attribute errors instead of escaping the builder as a library exception.
int LeadingInteger(const std::string& text, const char* attribute)
{
    try
    {
        return std::stoi(text);
    }
    catch (const std::exception&)
    {
        throw CException(std::string("The slider attribute ") + attribute + " is not an integer: " + text,
                         "jucenorvanelib/src/widgets/Slider", __LINE__);
    }
}

// Reads typed values for one element, looking in the element and its style through Find. It keeps
// references to the node and the shared context, so both must outlive it. A fallback stands for an
// absent attribute, not for a malformed one.
class AttributeReader
{
public:
    AttributeReader(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared)
        : mNode(node), mStyle(shared.GetStyleOf(&node)), mShared(shared)
    {
    }

    const rapidxml::xml_attribute<>* Find(std::string_view name) const
    {
        return XMLUtils::FindAttributeOrStyle(name, &mNode, mStyle);
    }
    // Parses the literal text. BoolWithConstants also passes the numeric constants along, for
    // attributes that may be written with one.
    bool Bool(std::string_view name, bool fallback) const
    {
        const auto* a = Find(name);
        return a != nullptr ? ParseXmlBool(ValueOf(a), mNode.name(), name) : fallback;
    }
    bool BoolWithConstants(std::string_view name, bool fallback) const
    {
        return XMLUtils::GetBoolAttributeValue(name, &mNode, mStyle, fallback, mShared.GetNumericConstants());
    }
    // std::atof gives 0 for text that is no number, so such an attribute yields 0 and not the
    // fallback. It reads up to the terminating zero, which the parsed document must therefore have
    // kept.
    double Number(std::string_view name, double fallback) const
    {
        const auto* a = Find(name);
        return a != nullptr ? std::atof(a->value()) : fallback;
    }
    int Integer(std::string_view name, int fallback) const
    {
        const auto* a = Find(name);
        return a != nullptr ? std::atoi(a->value()) : fallback;
    }
    // For attributes that may hold an expression. The result is a double, and the callers that
    // store an int drop the fraction, so 12.7 becomes 12.
    double Expression(std::string_view name, double fallback) const
    {
        const auto* a = Find(name);
        return a != nullptr ? XMLUtils::EvaluateExpression(mShared, ValueOf(a)) : fallback;
    }
    std::string Resolved(const rapidxml::xml_attribute<>* a) const { return mShared.ResolveConstants(ValueOf(a)); }

private:
    const rapidxml::xml_node<>& mNode;
    const rapidxml::xml_node<>* mStyle;
    DeclarativeUI::SShared& mShared;
};

// An absent attribute gives the rotary knob silently. A text that matches no row gives it too, but
// leaves a warning in the log, so a misspelt style does not stop the build.
int ReadStyle(const AttributeReader& reader)
{
    const auto* attribute = reader.Find("style");
    if (attribute == nullptr)
        return Slider::kRotaryKnob;
    const std::string text = ValueOf(attribute);
    for (const StyleName& entry : kStyleNames)
        if (entry.name == text)
            return entry.style;
    CSingleton<CLog>::GetInstance().Log("description", CLog::Warning, "unknown style :", text,
                                        ", set it to default value kRotaryKnob");
    return Slider::kRotaryKnob;
}

// Fills the image name and the number of frames. The count comes from image-nb if present,
// otherwise from the end of the file name. record.mStyle must already be set, because the last
// branch depends on it. Without an image the record keeps its defaults.
void ReadImage(const AttributeReader& reader, Slider::SSliderAttribute& record)
{
    const auto* image = reader.Find("image");
    if (image == nullptr)
        return;
    record.mImage = reader.Resolved(image);
    if (const auto* count = reader.Find("image-nb"))
    {
        const std::string text = ValueOf(count);
        // A plain number is taken as written. Other text, such as the name of a constant, is
        // resolved first and must then begin with an integer.
        record.mImageCount = IsWholeInteger(text) ? LeadingInteger(text, "image-nb")
                                                  : LeadingInteger(reader.Resolved(count), "image-nb");
        return;
    }
    // Takes the count from the name: "knob_64.png" has the stem "knob_64", the part after the last
    // underscore is "64", and the count becomes 64. A stem without an underscore is tested whole,
    // so "128.png" gives 128.
    const std::string stem = stlutils::RemoveExtension(record.mImage);
    const std::size_t underscore = stem.rfind('_');
    const std::string rest = underscore == std::string::npos ? stem : stem.substr(underscore + 1);
    if (IsWholeInteger(rest))
        record.mImageCount = LeadingInteger(rest, "image-nb");
    else if (record.mStyle == Slider::kRotaryKnob)
        XMLUtils::CheckRequiredAttribute(nullptr, "jucenorvanelib/src/widgets/Slider", __LINE__, "image-nb");
}

// Any one of the three attributes asks for a mapping, and both bounds are then required. With
// bounds but no type the mapping is linear. With none of them mMappingGiven is left alone.
void ReadMapping(const AttributeReader& reader, Slider::SSliderAttribute& record)
{
    const auto* type = reader.Find("mapping");
    const auto* min = reader.Find("mapping-min");
    const auto* max = reader.Find("mapping-max");
    if (type == nullptr && min == nullptr && max == nullptr)
        return;
    const std::string typeName = type != nullptr ? ValueOf(type) : std::string("linear");
    // Both bounds are dereferenced below, so these checks have to come first and must not return
    // for a missing one.
    XMLUtils::CheckRequiredAttribute(min, "jucenorvanelib/src/widgets/Slider", __LINE__, "mapping-min");
    XMLUtils::CheckRequiredAttribute(max, "jucenorvanelib/src/widgets/Slider", __LINE__, "mapping-max");
    record.mMappingGiven = true;
    MappingTools::CreatePotardMappingByName(record.mMapping, typeName, -1, static_cast<float>(std::atof(min->value())),
                                            static_cast<float>(std::atof(max->value())));
}

} // namespace

// Turns the element and its style into a plain record, without creating a component or loading an
// image. The constructor takes its settings from this record.
Slider::SSliderAttribute Slider::GetSliderAttribute(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared)
{
    const AttributeReader reader(node, shared);
    SSliderAttribute record;
    // Has to precede ReadImage, which demands a frame count only from a rotary knob.
    record.mStyle = ReadStyle(reader);
    record.mInnerWidth = static_cast<float>(reader.Number("inner-width", 1.0));
    record.mShift = static_cast<int>(reader.Number("shift-px", 0.0));
    record.mReversed = reader.Bool("style-reverse", false);
    record.mCircular = reader.Bool("circular", false);
    record.mFineTune = reader.Bool("fine-tune", true);
    record.mFollowMouse = reader.Bool("follow-mouse", false);
    record.mUnboundedDrag = reader.BoolWithConstants("unbounded-drag", true);
    ReadImage(reader, record);
    record.mShowGhost = reader.BoolWithConstants("show-ghost", false);
    ReadMapping(reader, record);
    record.mPrecision = reader.Integer("mapping-precision", -1);
    record.mFinePrecision = reader.Integer("mapping-precision-finetune", -1);
    record.mAutomaticResetMs = static_cast<int>(reader.Expression("automatic-reset-ms", -1.0));
    record.mFaderCursorSize = static_cast<int>(reader.Expression("fader-cursor-size", 0.0));
    record.mDiscreteValueOffset = static_cast<int>(reader.Expression("discrete-value-offset", 0.0));
    record.mOrigin = static_cast<float>(reader.Expression("origin", 0.0));
    record.mCroppingMin = reader.Integer("cropping-min", 0);
    record.mCroppingMax = reader.Integer("cropping-max", 0);
    return record;
}

// Remembers the name for later frame lookups only once an image file is found for it. The first
// frame is then fetched as a test, so a file that exists but yields no valid image also returns
// false.
bool Slider::LoadStrip(const std::string& name)
{
    auto& images = CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance();
    std::string found;
    if (!images.FindImageFile(name, found, true, false))
        return false;
    mStripName = name;
    return images.GetImageFromStrip(mStripName, 1).isValid();
}

// Builds the slider in a fixed order: read the attributes, construct, load the image, set the
// size, then bind the parameters. An image that cannot be loaded throws, and the unique_ptr then
// destroys the half-built slider.
std::unique_ptr<Slider> Slider::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                       IMidiAssignmentManager* /*midiManager*/, DeclarativeUI::SShared& shared)
{
    const AttributeReader reader(node, shared);
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    const SSliderAttribute attributes = GetSliderAttribute(node, shared);
    auto slider = std::make_unique<Slider>(name, attributes, parameters.mGenerator, parameters.mParamId);

    if (!attributes.mImage.empty())
    {
        // More than one frame means a strip, otherwise a single image is stored. SetSizeFromImage
        // splits on the same limit, so change both together.
        if (attributes.mImageCount > 1)
        {
            if (!slider->LoadStrip(attributes.mImage))
                throw CException("Can't find image strip " + attributes.mImage + " for slider " + name,
                                 "jucenorvanelib/src/widgets/Slider", __LINE__);
        }
        else
        {
            const std::string path =
                CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance().ResolveImagePath(attributes.mImage);
            if (!slider->SetImagePath(kImageKey, path))
                throw CException("Can't find image " + attributes.mImage + " for slider " + name,
                                 "jucenorvanelib/src/widgets/Slider", __LINE__);
        }
    }
    const auto* focusedBackground = reader.Find("focused-bg-color");
    const auto* focusedBorder = reader.Find("focused-border-color");
    // The focus colours come as a pair: if only one is given, neither is applied.
    if (focusedBackground != nullptr && focusedBorder != nullptr)
    {
        slider->mFocusedBackgroundColour = LookAndFeel::NColour::ParseColourAttribute(focusedBackground, shared);
        slider->mFocusedBorderColour = LookAndFeel::NColour::ParseColourAttribute(focusedBorder, shared);
    }
    // Only the presence of the attribute counts, its text is not read. On draggable text it makes
    // a double click open the editor even when there is a default value.
    slider->mTypeValue = reader.Find("type-value") != nullptr;
    // Needs the image or strip loaded above, since it takes the missing dimensions from it.
    slider->SetSizeFromImage(kImageKey);
    // Binding the listed parameters also gives each its MIDI-learn marking, with the manager the
    // builder's controller generator names.
    SetParamIdsFromAttributes(&node, name, shared, parameters, slider.get(), true);
    // A value of 2 leaves the slider's own popup setting untouched; 1 turns the popup on and other
    // values turn it off.
    if (parameters.mTooltipPopup != 2)
        slider->SetTooltipPopup(parameters.mTooltipPopup == 1);
    slider->SetTooltipDescription(parameters.mTooltipDescription);
    return slider;
}

std::unique_ptr<DeclarativeUI::SmartComponent> Slider::CreateFromTag(const DeclarativeUI::ComponentRequest& request)
{
    // Written back into the request, so that whoever made it can see that the slider's child
    // elements are not to be built.
    request.buildChildren = false;
    return Create(request.node, request.name, request.builder.GetMidiAssignmentManager(),
                  request.builder.GetContext());
}

// Fills in only the dimensions that are still zero. A slider already 40 wide with no height, given
// a 64 by 64 frame, becomes 40 by 64. If no valid image is available the bounds stay as they are.
void Slider::SetSizeFromImage(const std::string& attributeName)
{
    int width = 0;
    int height = 0;
    if (mImageCount < 2)
    {
        if (!GetImageSize(attributeName, width, height))
            return;
    }
    else
    {
        const juce::Image frame = GetImageFromStrip(mCurrentFrame);
        if (!frame.isValid())
            return;
        width = frame.getWidth();
        height = frame.getHeight();
    }
    setBounds(getX(), getY(), getWidth() > 0 ? getWidth() : width, getHeight() > 0 ? getHeight() : height);
}

juce::Image Slider::GetImageFromStrip(int frame) const
{
    // A slider without a strip has one picture for all frames, so the frame number is ignored.
    if (mStripName.empty())
        return GetSingleImage();
    // Frames count from 1. The lower limit turns 0 or a negative number into the first frame, and
    // also keeps the unsigned cast from wrapping.
    return CSingleton<LookAndFeel::NorvaneImageManager>::GetInstance().GetImageFromStrip(
        mStripName, static_cast<std::uint32_t>(std::max(frame, 1)));
}

juce::Image Slider::GetSingleImage() const
{
    return GetImage(kImageKey);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
