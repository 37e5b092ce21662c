// Reading a stream tracer's element: its streams by title, their looks and the grid.

#include "Widgets/Visualizers/StreamFeedbackTracer.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/IViewControlledWithParamList.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>
#include <math/ArithmeticExpression.h>

#include <string_view>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Given to CException as the place of the error, beside the line number.
constexpr const char* kSource = "widgets/StreamFeedbackTracer";

// An absent attribute gives an empty list, and so no grid lines. Otherwise each piece between
// commas is trimmed and evaluated with the shared variables: "0.25, 0.5" gives two entries.
std::vector<float> GridList(const NodeAttributes& a, const char* attribute)
{
    std::vector<float> values;
    if (!a.Has(attribute))
        return values;
    juce::StringArray pieces;
    pieces.addTokens(juce::String(a.Text(attribute)), ",", "");
    for (const juce::String& piece : pieces)
    {
        const std::string text = piece.trim().toStdString();
        try
        {
            values.push_back(static_cast<float>(ArithmeticExpression(text).Evaluate(a.Shared().mVariables)));
        }
        catch (const std::exception&)
        {
            // Whatever the evaluation throws is turned into one exception type that names both the
            // piece and the attribute.
            throw CException("Cannot convert " + text + " to float in attribute " + attribute, kSource, __LINE__);
        }
    }
    return values;
}

// Attributes are looked up under the stream's own prefix, as in ValStream1-color. Absent ones take
// a fallback, so a stream may leave them all out.
TracerStreamLook ReadStream(const NodeAttributes& a, const std::string& prefix, bool audio)
{
    TracerStreamLook look;
    look.mAudio = audio;
    look.mColour = a.Colour(prefix + "-color").value_or(juce::Colour(audio ? 0xFFFFE4C4 : 0xFFFF0000));
    look.mDefault = static_cast<float>(a.Number(prefix + "-default", 0.0));
    look.mInvert = a.Bool(prefix + "-invert", false);
    look.mMirror = a.Bool(prefix + "-mirror", false);
    look.mThickness = static_cast<float>(a.Number(prefix + "-line-thickness", 2.0));
    // Audio streams end here: the gradient and column value attributes are not read for them, so a
    // bad value there raises no error.
    if (audio)
    {
        look.mPlain = a.Bool(prefix + "-plain", false);
        // The fallback has an alpha of 0, which PaintStream takes to mean that the band has no
        // outline.
        look.mLineColour = a.Colour(prefix + "-line-color").value_or(juce::Colour(0x00FFFFFF));
        return look;
    }
    look.mGradient = a.Bool(prefix + "-gradient", false);
    look.mGradientAlpha = static_cast<float>(a.Number(prefix + "-gradient-alpha", 0.7));
    const std::string attribute = prefix + "-value-computing-type";
    const std::string kind = a.Text(attribute, "middle");
    // "middle", also the fallback, keeps the value a new look starts with; a word other than these
    // three throws instead of being ignored.
    if (kind == "min")
        look.mColumnValue = TracerStreamLook::ColumnValue::Min;
    else if (kind == "max")
        look.mColumnValue = TracerStreamLook::ColumnValue::Max;
    else if (kind != "middle")
        throw CException("StreamFeedbackTracer: Attribute " + attribute + " - value '" + kind + "' not expected.",
                         kSource, __LINE__);
    return look;
}

} // namespace

std::unique_ptr<StreamFeedbackTracer> StreamFeedbackTracer::Create(const rapidxml::xml_node<>& element,
                                                                   const std::string& name,
                                                                   DeclarativeUI::SShared& shared)
{
    const NodeAttributes a(element, shared);
    Options o;
    o.mSeconds = static_cast<float>(a.Number("nb-seconds-shown", 3.0));
    // A history of 3.4e38 seconds would be sized at the first sample rate.
    if (!(o.mSeconds > 0.0f) || o.mSeconds > kMaxSeconds)
        throw CException(name + ": nb-seconds-shown must lie above 0 and at most " + std::to_string(kMaxSeconds),
                         kSource, __LINE__);
    const double audioCount = a.Number("nb-audio-streams", 0.0);
    const double valueCount = a.Number("nb-val-streams", 0.0);
    // Tested while still doubles, because converting a negative number or one too large to
    // std::size_t is undefined. The upper limit applies to the sum: 40 audio and 30 value streams
    // are refused.
    if (audioCount < 0.0 || valueCount < 0.0 || audioCount + valueCount > 64.0)
        throw CException(name + ": stream counts must lie between 0 and 64", kSource, __LINE__);
    const auto audio = static_cast<std::size_t>(audioCount);
    const auto values = static_cast<std::size_t>(valueCount);
    // Tested after the conversion has cut off fractions: a lone count of 0.5 becomes 0 and is
    // refused here.
    if (audio + values == 0)
        throw CException(name + ": You must specify at least one stream", kSource, __LINE__);
    DeclarativeUI::ParamAttributesWithExpectedNames parameters;
    parameters.mAttributes = DeclarativeUI::ReadParametersAttributes(&element, name, shared, "param");
    // The value streams restart at 0 after the audio streams: 2 audio and 1 value stream give
    // AudioStream0, AudioStream1 and ValStream0.
    for (std::size_t i = 0; i < audio + values; ++i)
        parameters.mExpectedNames.push_back((i < audio ? "AudioStream" : "ValStream")
                                            + std::to_string(i < audio ? i : i - audio));
    std::vector<std::uint32_t> ids = DeclarativeUI::IViewControlledWithParamList::IdsByRole(parameters);
    // ids runs parallel to mExpectedNames, so the index of a missing id also finds the name to
    // report.
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == DeclarativeUI::IViewControlled::kNoParam)
            throw CException(name + ": no parameter for " + parameters.mExpectedNames[i], kSource, __LINE__);
    // Fills in the display options and leaves mSeconds, already checked above, untouched.
    ReadDisplay(element, shared, o);
    return std::make_unique<StreamFeedbackTracer>(name, parameters.mAttributes.mGenerator, std::move(ids),
                                                  ReadLooks(element, shared, audio, values), o);
}

// The order must match the names built in Create, audio streams first, because the constructor
// pairs ids and looks by index alone.
std::vector<TracerStreamLook> StreamFeedbackTracer::ReadLooks(const rapidxml::xml_node<>& element,
                                                              DeclarativeUI::SShared& shared, std::size_t audio,
                                                              std::size_t values)
{
    const NodeAttributes a(element, shared);
    std::vector<TracerStreamLook> looks;
    for (std::size_t i = 0; i < audio + values; ++i)
    {
        const bool isAudio = i < audio;
        looks.push_back(ReadStream(a, (isAudio ? "AudioStream" : "ValStream") + std::to_string(isAudio ? i : i - audio),
                                   isAudio));
    }
    return looks;
}

void StreamFeedbackTracer::ReadDisplay(const rapidxml::xml_node<>& element, DeclarativeUI::SShared& shared,
                                       Options& o)
{
    const NodeAttributes a(element, shared);
    o.mBipolar = a.Number("bipolar", 0.0) != 0.0;
    const double padding = a.Number("y-relative-padding", static_cast<double>(0.05f));
    // The padding is taken off twice in GetLayout, so 0.5 would leave no usable height: 100 - 2 *
    // 50 = 0. The negated form refuses NaN too.
    if (!(padding >= 0.0 && padding < 0.5))
        throw CException("StreamFeedbackTracer: y-relative-padding attribute's value must be 0 <= x < 0.5, but is "
                             + std::to_string(padding),
                         kSource, __LINE__);
    o.mYRelativePadding = static_cast<float>(padding);
    o.mGridColour = a.Colour("grid-lines-color").value_or(juce::Colour(0xFFFFE4C4));
    o.mGridThickness = static_cast<float>(a.Number("grid-lines-thickness", 1.0));
    // PaintBackground reads the x entries as seconds from the left edge: with 3 seconds across 600
    // pixels, 1.5 falls at 300. The y entries are stream values, 0..1 or, when bipolar, -1..1 over
    // the usable height.
    o.mXGridLines = GridList(a, "x-grid-lines");
    o.mYGridLines = GridList(a, "y-grid-lines");
    // The view's OpenGL pass draws beneath the toolkit's painting: a tracer on a panel that paints
    // its own background is drawn by the toolkit to be seen ("opengl" 0).
    o.mOpenGL = a.Bool("opengl", true);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
