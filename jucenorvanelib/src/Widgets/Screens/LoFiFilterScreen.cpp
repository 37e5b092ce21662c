/*
 * Draws two filter curves and a frequency marker over a spectrum, and turns drags on it into
 * parameter edits. Parameter changes and layout only store values and mark a curve dirty;
 * PaintBackground rebuilds the dirty curves just before it draws them. The timer notices when the
 * spectrum has band edges, which the marker waits for, and ends the idle delay. A press opens one
 * stroke, drags write parameters through it and the release closes it, so the three mouse handlers
 * depend on running in that order.
 */
#include "Widgets/Screens/LoFiFilterScreen.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kLoFiSource = "widgets/filterScreen/LoFiFilterScreen";
// The order must match the Role enum: Create stores the id found for entry r at index r of the
// role array.
constexpr std::array<const char*, LoFiFilterScreen::RoleCount> kLoFiRoleNames = {
    "freq", "freq-cont", "jitter", "pre-filter-on", "pre-filter-freq", "post-filter-on", "post-filter-freq"};

// The display's decimal logarithm: the exponent and a cubic of the mantissa, as the axis of the
// engine's own display computes it, so the marker falls on the column the engine means.
float LoFiFastLog10(float v)
{
    // frexp gives a half in [0.5, 1), so v equals (1 + m) * 2^e with m in [0, 1). For 1000, half
    // is 0.9766, m is 0.9531 and e is 9; the cubic adds about 0.9659 and the result is about
    // 3.000. For 1 both parts are zero and the result is exactly 0.
    int exponent = 0;
    const float half = std::frexp(v, &exponent);
    const float m = 2.0f * half - 1.0f;
    const auto e = static_cast<float>(exponent - 1);
    return 0.30103f * (e + ((0.16404256f * m - 0.6067376f) * m + 1.442695f) * m);
}

std::uint32_t LoFiParam(const DeclarativeUI::SParameterAttribute& p, const std::string& role)
{
    // Names and ids are parallel lists that may differ in length, so a name that is present but
    // has no id at its position is refused like a missing one.
    const auto found = std::find(p.mParamNames.begin(), p.mParamNames.end(), role);
    if (found == p.mParamNames.end() || static_cast<std::size_t>(found - p.mParamNames.begin()) >= p.mParamIds.size())
        throw CException(role + " param not defined", kLoFiSource, __LINE__);
    return p.mParamIds[static_cast<std::size_t>(found - p.mParamNames.begin())];
}

} // namespace

LoFiFilterScreen::LoFiFilterScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                                   std::vector<std::uint32_t> streamIds,
                                   const std::array<std::uint32_t, RoleCount>& roles, const Description& description,
                                   const Looks& looks)
    : Spectrum(name, generator, std::move(streamIds), description.mSettings, description.mLook), mRoles(roles),
      mLooks(looks)
{
    // Its own curves are painted by the toolkit over the spectrum's: the spectrum is painted there
    // too, so the two stay in one layer.
    SetOpenGLRendered(false);
    // The controllers have to exist before the loop below, which reads current values through
    // them.
    CreateParameterControllers(std::vector<std::uint32_t>(mRoles.begin(), mRoles.end()));
    // mLooks is this screen's own copy, so the owner is set on the copy and not on the looks
    // passed in.
    mLooks.mNyquist.owner = this;
    mLooks.mCurve.owner = this;
    // The screen starts from what the effect holds: waiting for a change would show a preset's
    // reduced rate as 44.1 kHz and its filters as off until someone moved them.
    for (const Role role : {Freq, PreFilterOn, PreFilterFreq, PostFilterOn, PostFilterFreq})
        OnParamValueChanged(mRoles[role]);
}

LoFiFilterScreen::~LoFiFilterScreen()
{
    // A screen taken away mid-drag gives the pointer back; no release will reach it.
    if (mDragging)
        juce::Desktop::getInstance().getMainMouseSource().enableUnboundedMouseMovement(false);
}

std::unique_ptr<LoFiFilterScreen> LoFiFilterScreen::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute p = DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    // The input comes first, as the constructor expects. Braced initialisers run left to right, so
    // when both are missing it is the input that gets reported.
    std::vector<std::uint32_t> streams{LoFiParam(p, "audio-input"), LoFiParam(p, "audio-output")};
    std::array<std::uint32_t, RoleCount> roles{};
    // None of the seven roles is optional: the first one missing throws here, before a screen has
    // been built.
    for (std::size_t r = 0; r < RoleCount; ++r)
        roles[r] = LoFiParam(p, kLoFiRoleNames[r]);
    const Description description = ReadDescription(node, name, shared, 4.0f);
    const NodeAttributes a(node, shared);
    Looks looks;
    Graphics::StateColour::InitFromXML(looks.mNyquist, "nyquist-color", &node, a.Style(), shared, nullptr);
    Graphics::StateColour::InitFromXML(looks.mCurve, "filter-curve-color", &node, a.Style(), shared, nullptr);
    looks.mNyquistThickness = static_cast<float>(a.Number("nyquist-thickness", looks.mNyquistThickness));
    looks.mCurveThickness = static_cast<float>(a.Number("filter-curve-thickness", looks.mCurveThickness));
    auto screen = std::make_unique<LoFiFilterScreen>(name, p.mGenerator, std::move(streams), roles, description, looks);
    screen->ReadStreamLooks(node, shared);
    return screen;
}

bool LoFiFilterScreen::RegisterSlotImpl(const std::string& name)
{
    if (name != "SetDisplayMode")
        return Spectrum::RegisterSlotImpl(name);
    CreateSlot<void(const std::string&)>(name, [this](const std::string& mode) { SetDisplayMode(mode); });
    return true;
}

// The two filter modes take effect at once, while "idle" only notes the time and leaves the change
// of mode to Tick. An unknown text changes nothing and asks for no repaint.
void LoFiFilterScreen::SetDisplayMode(const std::string& mode)
{
    if (mode == "pre-filter")
        mMode = Mode::PreFilter;
    else if (mode == "post-filter")
        mMode = Mode::PostFilter;
    else if (mode == "idle")
    {
        // A further "idle" while one is pending starts the delay again from now.
        mIdleSince = mClock();
        mIdlePending = true;
        return;
    }
    else
        return;
    repaint();
}

void LoFiFilterScreen::OnParamValueChanged(std::uint32_t paramId)
{
    // An id that belongs to no role gives RoleCount, which falls to the default case and so to the
    // spectrum; its stream parameters take that path. If two roles shared an id, the first would
    // win.
    const auto role = static_cast<std::size_t>(std::find(mRoles.begin(), mRoles.end(), paramId) - mRoles.begin());
    const auto value = [&] { return GetParameterController(static_cast<int>(paramId))->GetValue(); };
    const auto onOff = [&](Filter& filter) {
        // Switching on marks the curve dirty because it is not kept up to date while the filter is
        // off. Switching off leaves nothing dirty, so the repaint is asked for here and not left
        // to the test at the end.
        const bool on = value() > 0.5f;
        if (on != filter.mOn)
        {
            filter.mOn = on;
            filter.mDirty = on;
            repaint();
        }
    };
    const auto octaves = [&](Filter& filter) {
        // Maps 0..1 to -4..+4 octaves around the Nyquist frequency: 0.5 gives 0, and 0.25 gives
        // -2, a quarter of it.
        const float o = 8.0f * value() - 4.0f;
        if (o != filter.mOctaves)
        {
            filter.mOctaves = o;
            filter.mDirty = filter.mOn;
        }
    };
    switch (role)
    {
    case PreFilterOn:
        onOff(mPre);
        break;
    case PostFilterOn:
        onOff(mPost);
        break;
    case PreFilterFreq:
        octaves(mPre);
        break;
    case PostFilterFreq:
        octaves(mPost);
        break;
    case Freq:
        // Half the plain rate, so 44100 gives 22050. Both cutoffs are relative to this value,
        // which makes both curves stale; a filter that is off is not marked.
        mNyquist = GetParameterController(static_cast<int>(paramId))->GetPlainValue() * 0.5f;
        mPre.mDirty = mPre.mOn;
        mPost.mDirty = mPost.mOn;
        break;
    default:
        Spectrum::OnParamValueChanged(paramId);
        break;
    }
    if (mPre.mDirty || mPost.mDirty)
        repaint();
}

void LoFiFilterScreen::LayoutChildren()
{
    // The stored points depend on the height and on the band edges, so a new layout makes them
    // stale. They are only marked here, and the next paint computes them.
    Spectrum::LayoutChildren();
    mPre.mDirty = mPre.mOn;
    mPost.mDirty = mPost.mOn;
}

void LoFiFilterScreen::timerCallback()
{
    DeclarativeUI::GuiBorder::Run("LoFiFilterScreen timer", [this] {
        Tick();
        Spectrum::timerCallback();
    });
}

void LoFiFilterScreen::Tick()
{
    // Set once and never cleared. Until then NyquistX gives no marker, so the repaint is what
    // first brings it up.
    if (!mReady && !GetAnalysis().GetBandEdges().empty())
    {
        mReady = true;
        repaint();
    }
    // Tested only on ticks, so the normal view returns on the first tick at or after 300 ms, not
    // exactly at it.
    if (mIdlePending && mClock() - mIdleSince >= std::chrono::milliseconds(300))
    {
        mIdlePending = false;
        mMode = Mode::Normal;
        repaint();
    }
}

float LoFiFilterScreen::CutoffOf(bool post) const
{
    const Filter& filter = post ? mPost : mPre;
    const SpectrumAnalysis& axis = GetAnalysis();
    // With a Nyquist frequency of 22050 and -2 octaves the cutoff is 5512.5 Hz, before it is held
    // to the axis.
    const float fc = mNyquist * std::exp2(filter.mOctaves);
    // clamp needs an upper bound that is not below the lower one, so the maximum is raised to the
    // minimum if the axis gives them the wrong way round.
    return std::clamp(fc, axis.GetMinFrequency(), std::max(axis.GetMinFrequency(), axis.GetMaxFrequency()));
}

std::vector<juce::Point<float>> LoFiFilterScreen::CurveOf(bool post) const
{
    // The squared magnitude of a two-pole Butterworth low-pass, 90 % of the height in its pass
    // band and at the bottom 0.6 decades down.
    const double fc4 = std::pow(static_cast<double>(CutoffOf(post)), 4.0);
    const auto h = static_cast<double>(getHeight());
    const std::vector<float>& edges = GetAnalysis().GetBandEdges();
    std::vector<juce::Point<float>> points;
    points.reserve(edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i)
    {
        const double f4 = std::pow(static_cast<double>(edges[i]), 4.0);
        // The ratio equals 1 / (1 + (f / fc)^4). At a height of 200, a frequency far below the
        // cutoff gives y = 180; at the cutoff the logarithm is -0.301 and y is about 90. Well
        // above it y turns negative, and the line runs out below the screen.
        const double y = (1.0 + 1.6666667 * std::log10(fc4 / (f4 + fc4))) * 0.9 * h;
        points.emplace_back(static_cast<float>(i), static_cast<float>(y));
    }
    return points;
}

void LoFiFilterScreen::Rebuild(Filter& filter, bool post)
{
    filter.mPoints = CurveOf(post);
    filter.mDirty = false;
}

std::optional<float> LoFiFilterScreen::NyquistX() const
{
    const SpectrumAnalysis& axis = GetAnalysis();
    if (!mReady || axis.GetDisplayPointCount() == 0)
        return std::nullopt;
    const float lo = axis.GetMinFrequency();
    // The axis ends at the lower of its own maximum and half the sample rate less a rounded-up
    // bin: 48000 with bins of 23.4 gives 23976, so a maximum of 20000 would win.
    const float top = std::min(axis.GetSampleRate() * 0.5f - std::ceil(axis.GetBinWidth()), axis.GetMaxFrequency());
    const bool log = axis.GetSettings().mLogarithmic;
    // A marker on an axis of no width, or at a frequency no logarithm has, is left out.
    if (log && (!(lo > 0.0f) || !(mNyquist > 0.0f) || !(top > 0.0f)))
        return std::nullopt;
    // a / b is the marker's share of the axis. On a logarithmic axis from 20 to 20000 a marker at
    // 2000 gives about 2 / 3, so with 900 points it falls near 599.3. A frequency above the top
    // gives a share over 1, which is not clamped.
    const float a = log ? LoFiFastLog10(mNyquist / lo) : mNyquist - lo;
    const float b = log ? LoFiFastLog10(top / lo) : top - lo;
    // Written as a negated comparison so that a NaN is turned away together with a zero width.
    if (!(std::fabs(b) > 0.0f) || !std::isfinite(a / b))
        return std::nullopt;
    return static_cast<float>(axis.GetDisplayPointCount() - 1) * a / b;
}

float LoFiFilterScreen::Offset() const
{
    // Moves display points past the left padding: a ratio of 0.05 at a width of 400 gives 20
    // pixels.
    return GetLook().mPaddingRatio * static_cast<float>(getWidth());
}

void LoFiFilterScreen::PaintBackground(juce::Graphics& g)
{
    // Rebuilding comes before any drawing, because PaintFilter is const and uses the stored points
    // as they are.
    if (mPre.mDirty)
        Rebuild(mPre, false);
    if (mPost.mDirty)
        Rebuild(mPost, true);
    Spectrum::PaintBackground(g);
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    if (mMode == Mode::PreFilter)
    {
        // The filter brought forward is painted last, so it lies on top. The other is halved only
        // while the pre-filter is on; with nothing in front of it, it keeps its full strength.
        PaintFilter(g, mPost, true, mPre.mOn ? 0.5f : 1.0f);
        PaintFilter(g, mPre, false, 1.0f);
    }
    else
    {
        // Normal and PostFilter share this view: the pre-filter faint behind, the post-filter at
        // full strength over it.
        PaintFilter(g, mPre, false, 0.25f);
        PaintFilter(g, mPost, true, 1.0f);
    }
    PaintNyquist(g);
}

void LoFiFilterScreen::PaintFilter(juce::Graphics& g, const Filter& filter, bool post, float alphaFactor) const
{
    if (!filter.mOn || filter.mPoints.empty())
        return;
    const auto h = static_cast<float>(getHeight());
    const auto w = static_cast<float>(getWidth());
    const float offset = Offset();
    const juce::Colour c = mLooks.mCurve.Current();
    juce::Path line;
    // Curve points have y pointing up, so they are flipped against the height here.
    line.startNewSubPath(offset + filter.mPoints.front().x, h - filter.mPoints.front().y);
    for (const juce::Point<float>& p : filter.mPoints)
        line.lineTo(offset + p.x, h - p.y);
    if (post)
    {
        // The area runs down the right edge, along the bottom and up the left edge to the height
        // of the first point, so the padding on the left is filled too.
        juce::Path area = line;
        area.lineTo(w, h);
        area.lineTo(0.0f, h);
        area.lineTo(0.0f, h - filter.mPoints.front().y);
        area.closeSubPath();
        // The fill starts at a fifth of the colour's alpha, 51 for an opaque colour, and fades out
        // at 85 % of the height. alphaFactor dims the line alone.
        const auto alpha = static_cast<juce::uint8>(static_cast<int>(0.2f * static_cast<float>(c.getAlpha())));
        g.setGradientFill(juce::ColourGradient(c.withAlpha(alpha), 0.0f, 0.0f, c.withAlpha(juce::uint8(0)), 0.0f,
                                               0.85f * h, false));
        g.fillPath(area);
    }
    // An opaque colour at a factor of 0.25 gives 63.75, rounded to 64.
    const int alpha = std::min(255, static_cast<int>(std::nearbyint(static_cast<float>(c.getAlpha()) * alphaFactor)));
    g.setColour(c.withAlpha(static_cast<juce::uint8>(alpha)));
    g.strokePath(line, juce::PathStrokeType(mLooks.mCurveThickness * GetScale()));
}

void LoFiFilterScreen::PaintNyquist(juce::Graphics& g) const
{
    const std::optional<float> x = NyquistX();
    if (!x)
        return;
    const float t = mLooks.mNyquistThickness * GetScale();
    g.setColour(mLooks.mNyquist.Current());
    // Half the thickness is taken off so that the bar is centred on the marker's position.
    g.fillRect(juce::Rectangle<float>(Offset() + *x - 0.5f * t, 0.0f, t, static_cast<float>(getHeight())));
}

void LoFiFilterScreen::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("LoFiFilterScreen mouseDown", [&] {
        Spectrum::mouseDown(e);
        mDrag.Start(e.getPosition());
        mDragging = true;
        mStroke.Begin("Edit Lo-Fi");
        // Unbounded movement lets a drag go on past the edge of the desktop. mDragging is already
        // set, so the destructor can undo this if no release comes.
        e.source.enableUnboundedMouseMovement(true, false);
    });
}

void LoFiFilterScreen::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("LoFiFilterScreen mouseDrag", [&] {
        if (!mDragging)
            return;
        const auto step = mDrag.Move(e.getPosition());
        if (!step || step->pixels == 0)
            return;
        const std::uint32_t id = mRoles[step->horizontal ? FreqCont : Jitter];
        // The step is added to the controller's current value, not to the one at the press, and
        // the sum is held to 0..1. Movement past an end is therefore dropped and not saved up.
        const float value = GetParameterController(static_cast<int>(id))->GetValue();
        mStroke.Write(id, std::clamp(value + static_cast<float>(step->pixels) * AxisLockedDrag::kValuePerPixel, 0.0f, 1.0f));
    });
}

void LoFiFilterScreen::mouseUp(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("LoFiFilterScreen mouseUp", [&] {
        SmartComponent::mouseUp(e);
        mDrag.Stop();
        mStroke.End();
        // The pointer is given back on every release, whatever state the widget is in.
        const bool dragging = mDragging;
        // Cleared before the pointer is handed back, so the destructor does not do it again. A
        // release with no press before it finds the flag clear.
        mDragging = false;
        if (dragging)
            EndHiddenCursorDrag(e, {}, false);
    });
}

} // namespace Norvane::JuceNorvaneLib::Widgets
