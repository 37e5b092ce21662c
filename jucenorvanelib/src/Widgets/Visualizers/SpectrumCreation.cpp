// Reading a spectrum's element: its stream parameters, how it analyses and how it looks.

#include "Widgets/Visualizers/Spectrum.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>

#include <array>
#include <limits>
#include <string_view>
#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Names are matched exactly, case included. The refusal text in ReadLook lists them by hand, so a
// new mode must be added there as well.
constexpr std::array<std::pair<std::string_view, Spectrum::DisplayMode>, 5> kModes = {{
    {"curve", Spectrum::DisplayMode::Curve},
    {"gradient", Spectrum::DisplayMode::Gradient},
    {"plain-curve", Spectrum::DisplayMode::PlainCurve},
    {"curve-gradient", Spectrum::DisplayMode::CurveGradient},
    {"plain-curve-outlined", Spectrum::DisplayMode::PlainCurveOutlined},
}};

// Puts the element's name before the text, as Create promises. The line number passed on is the
// one in here for every refusal, so only the text tells them apart. Being noreturn, it lets
// callers carry on after a failed check without a return of their own.
[[noreturn]] void Refuse(const std::string& name, const std::string& text)
{
    throw CException(name + text, "widgets/Spectrum", __LINE__);
}

// Wrong window sizes, unknown axis names and contradictory hops are refused, while unusable
// averaging times and tilt centres quietly fall back to their defaults.
SpectrumSettings ReadSettings(const NodeAttributes& a, const std::string& name)
{
    SpectrumSettings s;
    const double window = a.Number("window-size-samples", 16384.0);
    // The range is tested before the cast, because converting a double that does not fit is
    // undefined; such values, and NaN, become 0 and are refused below. A power of two shares no
    // bit with its predecessor: 16384 & 16383 is 0, whereas 12000 & 11999 is not.
    const auto size = window >= 1.0 && window <= 1e12 ? static_cast<std::size_t>(window) : 0;
    if (size == 0 || (size & (size - 1)) != 0)
        Refuse(name, ": Parameter window-size-samples must be a power of two.");
    // A window of one point divides by zero; a huge one stalls the interface at every layout.
    if (size < SpectrumSettings::kMinWindow || size > SpectrumSettings::kMaxWindow)
        Refuse(name, ": Parameter window-size-samples must lie between " + std::to_string(SpectrumSettings::kMinWindow)
                         + " and " + std::to_string(SpectrumSettings::kMaxWindow) + ".");
    s.mWindowSize = size;
    const std::string axis = a.Text("frequency-axis", "log");
    if (axis != "log" && axis != "lin")
        Refuse(name, ": Parameter frequency-axis has unknown value: " + axis + ". Can only be log or lin");
    s.mLogarithmic = axis == "log";
    s.mOverlapFactor = static_cast<float>(a.Number("overlap-factor", -1.0));
    s.mHopSizeMs = static_cast<float>(a.Number("hop-size-ms", -1.0));
    // Both would set the hop. Only values above 0 count as given, so an explicit 0 beside the
    // other attribute is accepted.
    if (s.mOverlapFactor > 0.0f && s.mHopSizeMs > 0.0f)
        Refuse(name, ": hop-size and overlap-factor are exclusive.");
    if (s.mOverlapFactor <= 0.0f)
        s.mOverlapFactor = -1.0f;
    // The analysis takes any hop time from 0 upwards as given, so a 0 left here would plan a hop
    // of no samples instead of the default half window.
    if (s.mHopSizeMs <= 0.0f)
        s.mHopSizeMs = -1.0f;
    // The floor of 1 keeps the logarithm of the minimum defined on a logarithmic axis. The maximum
    // may drop further once the sample rate is known.
    s.mMinFrequency = std::max(1.0f, static_cast<float>(a.Number("min-frequency", 1.0)));
    s.mMaxFrequency = std::min(22050.0f, static_cast<float>(a.Number("max-frequency", 22050.0)));
    s.mAveragingMs = static_cast<float>(a.Number("time-avg-ms", 70.0));
    // The smoothing divides by this time. The negated comparison also catches NaN.
    if (!(s.mAveragingMs > 0.0f))
        s.mAveragingMs = 70.0f;
    s.mWindowFollowsSampleRate = a.Bool("window-size-follows-sample-rate", false);
    s.mTiltAmount = static_cast<float>(a.Number("tilt-amount", 0.0));
    s.mTiltCentre = static_cast<float>(a.Number("tilt-center-frequency", 1000.0));
    // Band frequencies are divided by the centre and the logarithm is taken, so it has to be above
    // 0.
    if (!(s.mTiltCentre > 0.0f))
        s.mTiltCentre = 1000.0f;
    return s;
}

// The alpha order comes from the caller and is not checked here; Create refuses 0 before it gets
// this far.
Spectrum::Look ReadLook(const NodeAttributes& a, const std::string& name, float order)
{
    Spectrum::Look l;
    l.mAlphaOrder = order;
    l.mGrid = a.Colour("grid-color").value_or(l.mGrid);
    l.mGridHighlight = a.Colour("grid-highlight-color").value_or(l.mGridHighlight);
    // Bold lines and amplitude labels fall back to the highlight colour just read, not to their
    // own defaults, so the highlight has to be read first. An element that sets only
    // grid-highlight-color recolours all three.
    l.mBoldLines = a.Colour("bold-lines-highlight-color").value_or(l.mGridHighlight);
    l.mAmplitudeLabelsColour = a.Colour("amplitude-labels-color").value_or(l.mGridHighlight);
    l.mDbAutoScale = a.Bool("db-auto-scale", false);
    // Auto scaling starts from an inverted, empty range, the usual start for a running minimum and
    // maximum. In this mode min-db and max-db are not read at all.
    if (l.mDbAutoScale)
    {
        l.mMinDb = std::numeric_limits<float>::max();
        l.mMaxDb = -std::numeric_limits<float>::max();
    }
    else
    {
        l.mMinDb = static_cast<float>(a.Number("min-db", -160.0));
        l.mMaxDb = static_cast<float>(a.Number("max-db", 0.0));
    }
    l.mExpAlphaMapping = a.Bool("want-exp-alpha-mapping", false);
    // Out of range values are pulled in rather than refused: 0.8 becomes 0.5.
    l.mPaddingRatio = std::clamp(static_cast<float>(a.Number("padding-ratio", 0.0)), 0.0f, 0.5f);
    const std::string mode = a.Text("display-mode", "curve");
    const auto found = std::find_if(kModes.begin(), kModes.end(), [&](const auto& m) { return m.first == mode; });
    if (found == kModes.end())
        Refuse(name, ": Parameter display-mode has unknown value: " + mode
                         + ". Can only be curve, curve-gradient, gradient, plain-curve or plain-curve-outlined");
    l.mMode = found->second;
    l.mFillPrettyAlpha = a.Bool("fill-pretty-alpha", false);
    l.mFrequencyLabels = a.Bool("display-frequency-labels", true);
    l.mVerticalLines = a.Bool("display-vertical-lines", true);
    l.mAmplitudeLabels = a.Bool("display-amplitude-labels", true);
    l.mLabelsOnTop = a.Bool("frequency-labels-on-top", true);
    l.mFlipCurve = a.Bool("flip-curve", false);
    l.mDbLinesInterval = a.Int("db-lines-interval", 12);
    l.mClipCurveInBounds = a.Bool("clip-curve-in-bounds", true);
    // The view's OpenGL pass draws beneath the toolkit's painting: a spectrum on a panel that
    // paints its own background is drawn by the toolkit to be seen ("opengl" 0).
    l.mOpenGL = a.Bool("opengl", true);
    // Grid lines need a spacing of at least 1 dB; 0 or a negative interval describes no grid.
    if (l.mDbLinesInterval < 1)
        Refuse(name, ": Attribute db-lines-interval has value: " + std::to_string(l.mDbLinesInterval)
                         + ". Should be > 0 ");
    l.mPullPeriodMs = a.Int("pull-period-ms", 10);
    l.mCurveThickness = static_cast<float>(a.Number("spectrum-curve-thickness", 4.0));
    return l;
}

} // namespace

Spectrum::Description Spectrum::ReadDescription(const rapidxml::xml_node<>& element, const std::string& name,
                                                DeclarativeUI::SShared& shared, float alphaOrder)
{
    const NodeAttributes a(element, shared);
    // Braces evaluate from left to right, so when both halves are malformed the error about the
    // analysis settings is the one reported.
    return {ReadSettings(a, name), ReadLook(a, name, alphaOrder)};
}

// Needs a colour and an outline entry for each stream parameter to exist already, as it assigns by
// index.
void Spectrum::ReadStreamLooks(const rapidxml::xml_node<>& element, DeclarativeUI::SShared& shared)
{
    const NodeAttributes a(element, shared);
    const std::size_t count = mStreamParamIds.size();
    // Read once under its plain name and applied to every stream; only the colours are numbered.
    const bool shown = a.Bool("display-spectrum", true);
    for (std::size_t i = 0; i < count; ++i)
    {
        // One stream reads spectrum-color; three streams read spectrum-color-1 to
        // spectrum-color-3, and then the plain name is ignored.
        const std::string suffix = count < 2 ? "" : "-" + std::to_string(i + 1);
        mColours[i] = a.Colour("spectrum-color" + suffix).value_or(juce::Colour(0xFFFFE4C4));
        mOutlines[i] = a.Colour("spectrum-outline-color" + suffix).value_or(juce::Colour(0xFFFFE4C4));
        mAnalysis.SetDisplayed(i, shown);
    }
}

// Checks what the constructor cannot do without, a stream parameter and a usable alpha order,
// before reading the rest. The stream colours come last because they are written into the finished
// object.
std::unique_ptr<Spectrum> Spectrum::Create(const rapidxml::xml_node<>& element, const std::string& name,
                                           DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&element, name, shared, "param");
    if (parameters.mParamId == DeclarativeUI::SParameterAttribute::kNoParam && parameters.mParamIds.empty())
        Refuse(name, ": Stream parameter ID is mandatory.");
    const NodeAttributes a(element, shared);
    const auto order = static_cast<float>(a.Number("alpha-mapping-order", 4.0));
    // Refused even when want-exp-alpha-mapping is off, since the order is read regardless of it.
    if (order == 0.0f)
        Refuse(name, ": Exponential mapping can't have 0 order (not defined)");
    // Two or more listed ids are taken as they are. Otherwise there is one stream: the single id
    // if it was given, else the only entry of the list. The check above rules out both being
    // missing, so front() has an element to return.
    std::vector<std::uint32_t> ids = parameters.mParamIds.size() >= 2
                                         ? parameters.mParamIds
                                         : std::vector<std::uint32_t>{parameters.mParamId != DeclarativeUI::SParameterAttribute::kNoParam
                                                                          ? parameters.mParamId
                                                                          : parameters.mParamIds.front()};
    const Description description = ReadDescription(element, name, shared, order);
    auto spectrum = std::make_unique<Spectrum>(name, parameters.mGenerator, std::move(ids), description.mSettings,
                                               description.mLook);
    spectrum->ReadStreamLooks(element, shared);
    return spectrum;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
