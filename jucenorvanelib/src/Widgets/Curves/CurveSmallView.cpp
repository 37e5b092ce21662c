/*
 * Shows a curve parameter as a stroked path, optionally with a fading gradient behind a tracked
 * position and with trails of recent positions. UpdateAfterChildrenLoading has to run first, since
 * it fixes the point count and buffer sizes that later updates rely on. After that, a parameter
 * change rebuilds the stored paths and gradient, and painting only strokes what was stored.
 * Parameter data is copied into local vectors before use, with non-finite values replaced by 0.
 */
#include "Widgets/Curves/CurveSmallView.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Widgets/Curves/CurveMaths.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kViewFile = "widgets/CurveSmallView";

std::vector<float> Floats(const DeclarativeUI::IParameterController::DataView& data, std::size_t count)
{
    // Data shorter than count leaves the remaining values at 0, and longer data is cut, so the
    // result has exactly count entries.
    std::vector<float> values(count, 0.0f);
    if (data.mData != nullptr)
        std::memcpy(values.data(), data.mData, std::min<std::size_t>(count * 4, data.mSize));
    for (float& v : values)
        if (!std::isfinite(v))
            v = 0.0f;
    return values;
}

juce::Colour Brightened(juce::Colour c)
{
    // Keeps five sevenths of each channel's distance to 255: 0 becomes 72 and 255 stays. Alpha is
    // passed on unchanged.
    const auto up = [](juce::uint8 v) { return static_cast<juce::uint8>(255.0f - (255.0f - v) * 0.71428573f); };
    return juce::Colour(up(c.getRed()), up(c.getGreen()), up(c.getBlue()), c.getAlpha());
}

} // namespace

CurveSmallView::CurveSmallView(const std::string& name, const std::vector<std::uint32_t>& ids,
                               const std::vector<std::string>& titles, std::uint32_t colour,
                               DeclarativeUI::IParameterControllerGenerator* generator)
    : SmartComponent(name)
    , IViewControlled(generator, ids, this)
    , mColour(colour)
    , mBrightColour(Brightened(juce::Colour(colour)))
{
    // Titles are matched to the members that hold their ids, so a new role needs an entry here as
    // well as a field in Roles.
    const std::vector<std::pair<const char*, std::uint32_t Roles::*>> roles = {
        {"Curve", &Roles::mCurve},           {"Tracking", &Roles::mTracking}, {"Remanence", &Roles::mRemanence},
        {"Quantization", &Roles::mQuantization}, {"Active", &Roles::mActive}};
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        // ids and titles are parallel lists. An id without a known title is logged and skipped,
        // and if a title occurs twice the later id wins.
        const std::string title = i < titles.size() ? titles[i] : std::string();
        const auto role = std::find_if(roles.begin(), roles.end(), [&](const auto& r) { return title == r.first; });
        if (role == roles.end())
            ::LogError("parameters", "widgets/CurveSmallView CurveSmallView: Invalid param name for curve view");
        else
            mRoles.*(role->second) = ids[i];
    }
}

CurveSmallView::~CurveSmallView() = default;

std::unique_ptr<CurveSmallView> CurveSmallView::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    const NodeAttributes a(node, shared);
    // A node without a colour gets white.
    return std::make_unique<CurveSmallView>(name, parameters.mParamIds, parameters.mParamNames,
                                            a.Colour("color").value_or(juce::Colours::white).getARGB(),
                                            parameters.mGenerator);
}

void CurveSmallView::UpdateAfterChildrenLoading()
{
    // The curve is the one mandatory role; the others are tested against kNoParam before use.
    if (mRoles.mCurve == kNoParam)
        throw CException("Not curve param id for curve-small-view " + getName().toStdString(), kViewFile, __LINE__);
    // Sizes are in bytes, four for each float. The count is taken once, and data of another length
    // is later refused by IsCurveParamDataValid.
    mNbPoints = static_cast<int>(GetParameterController(static_cast<int>(mRoles.mCurve))->GetDataValue().mSize / 4);
    if (mNbPoints < 2)
        throw CException(getName().toStdString() + ": a curve needs at least two points", kViewFile, __LINE__);
    mHalfSpan = static_cast<float>(mNbPoints - 1) * 0.5f;
    // The factor is 1/128, so 2560 bytes give 20 entries per trace. Less than 128 bytes gives 0,
    // and UpdateRemanence then draws nothing.
    if (mRoles.mRemanence != kNoParam)
        mTraceLength = static_cast<int>(
            static_cast<float>(GetParameterController(static_cast<int>(mRoles.mRemanence))->GetDataValue().mSize)
            * 0.0078125f);
    if (mRoles.mTracking != kNoParam)
    {
        mAges.resize(static_cast<std::size_t>(mNbPoints), 0);
        mLastTrackIndex = 0;
    }
    // The height at loading is the reference against which UpdateRemanence scales its dots.
    mLoadHeight = getHeight();
}

bool CurveSmallView::IsCurveParamDataValid()
{
    if (mRoles.mCurve == kNoParam)
        return false;
    DeclarativeUI::IParameterController* curve = GetParameterController(static_cast<int>(mRoles.mCurve));
    const auto data = curve->GetDataValue();
    if (data.mData == nullptr)
    {
        ::LogError("parameters", "widgets/CurveSmallView IsCurveParamDataValid: Data not found for parameter");
        return false;
    }
    // Loops and ages run over mNbPoints, so a curve that changed its length since loading must not
    // be read.
    if (data.mSize < 4 || static_cast<int>(data.mSize / 4) != mNbPoints)
    {
        ::LogError("parameters", "widgets/CurveSmallView IsCurveParamDataValid: Data number incorrect" + curve->GetName());
        return false;
    }
    return true;
}

// An empty result means the data was refused; otherwise there are exactly mNbPoints finite values.
// Callers test for empty before drawing.
std::vector<float> CurveSmallView::ReadCurve()
{
    if (!IsCurveParamDataValid())
        return {};
    return Floats(GetParameterController(static_cast<int>(mRoles.mCurve))->GetDataValue(),
                  static_cast<std::size_t>(mNbPoints));
}

float CurveSmallView::ShownValue(const std::vector<float>& curve, int i) const
{
    // With 16 steps, points 9, 10 and 11 all show the value of point 9, which draws the curve as
    // stairs.
    const int at = std::clamp(CurveMaths::QuantizedIndex(i, mQuantizationSteps), 0, static_cast<int>(curve.size()) - 1);
    return curve.empty() ? 0.0f : curve[static_cast<std::size_t>(at)];
}

float CurveSmallView::YOf(float value) const
{
    const int h = getHeight();
    // Value 1 is the top row 0 and -1 the bottom row h; at height 101, value 0 gives 50.5,
    // truncated to 50. Values beyond the range stick to the edges.
    return static_cast<float>(std::clamp(static_cast<int>((0.5f - 0.5f * value) * static_cast<float>(h)), 0, h));
}

void CurveSmallView::ReadQuantization()
{
    if (mRoles.mQuantization != kNoParam)
        mQuantizationSteps = CurveMaths::QuantizationSteps(
            GetParameterController(static_cast<int>(mRoles.mQuantization))->GetDiscreteIndex());
}

// Whichever parameter changed, everything is rebuilt, because the trails and dots also take their
// heights from the curve and its quantization.
void CurveSmallView::OnParamValueChanged(std::uint32_t /*paramId*/)
{
    // The step count must be current before ShownValue is used below.
    ReadQuantization();
    // Clearing before the read means that refused data leaves an empty path and not the previous
    // curve.
    mCurvePath.clear();
    const std::vector<float> curve = ReadCurve();
    if (curve.empty())
        return;
    mCurvePath.startNewSubPath(0.0f, YOf(ShownValue(curve, 0)));
    for (int i = 0; i < mNbPoints; ++i)
        mCurvePath.lineTo(static_cast<float>(i), YOf(ShownValue(curve, i)));
    // The path is built with point indices as x and pixels as y, so only x is scaled. 100 points
    // on 200 pixels give a factor of 2, with the last point at 198; TrailStops places its stops by
    // the same i / n rule, so they line up with the points.
    mCurvePath.applyTransform(juce::AffineTransform::scale(static_cast<float>(getWidth()) / static_cast<float>(mNbPoints), 1.0f));
    UpdateRemanence();
    if (mRoles.mTracking != kNoParam)
        UpdateTracking();
    repaint();
}

void CurveSmallView::UpdateTracking()
{
    if (mRoles.mActive != kNoParam)
    {
        mCurveVisible = Value(mRoles.mActive) > 0.0f;
        // While hidden, the ages and the last index stand still, so the trail resumes from its old
        // state.
        if (!mCurveVisible)
            return;
    }
    float f = Value(mRoles.mTracking);
    // A non-finite position could not be converted to an index. 0 counts as no motion, which makes
    // the whole curve opaque.
    if (!std::isfinite(f))
        f = 0.0f;
    // Each call is one ageing step, so the trail fades per parameter update and not by elapsed
    // time.
    const CurveMaths::Tracking t = CurveMaths::AgeTrail(mAges, mLastTrackIndex, f, mHalfSpan);
    mDirection = t.mDirection;
    mLastTrackIndex = t.mIndex;
    const float w = static_cast<float>(getWidth());
    // Starting from a new gradient drops the stops of the previous update, which addColour would
    // otherwise keep.
    mTrailGradient = juce::ColourGradient();
    mTrailGradient.point1 = {0.0f, 0.0f};
    mTrailGradient.point2 = {w, 0.0f};
    mTrailGradient.isRadial = false;
    // The stop's alpha replaces the one in mColour; it is not multiplied with it.
    for (const CurveMaths::Stop& s : CurveMaths::TrailStops(mAges, mDirection))
        mTrailGradient.addColour(s.mPosition, mColour.withAlpha(static_cast<juce::uint8>(s.mAlpha)));
}

void CurveSmallView::UpdateRemanence()
{
    if (mRoles.mRemanence == kNoParam)
        return;
    // The old shapes are cleared before the early returns, so missing data leaves no stale trails.
    for (juce::Path& trail : mRemanenceTrails)
        trail.clear();
    mRemanenceDots.clear();
    // Each trace is read from its entry 0 on, so a trace length of 0 has nothing to read.
    if (mTraceLength == 0)
        return;
    const auto data = GetParameterController(static_cast<int>(mRoles.mRemanence))->GetDataValue();
    if (data.mData == nullptr)
    {
        ::LogError("parameters", "widgets/CurveSmallView UpdateRemanence: Data not found for parameter");
        return;
    }
    const std::vector<float> curve = ReadCurve();
    if (curve.empty())
        return;
    // The traces lie one after another, mTraceLength floats each. Entries missing from short data
    // read as 0, which counts as inactive at the start of a trace.
    const std::vector<float> traces = Floats(data, static_cast<std::size_t>(kTraces * mTraceLength));
    const float s = mLoadHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(mLoadHeight) : 1.0f;
    // Loaded at height 100 and now 150, s is 1.5 and the radius 12. The ratio 4.4 / 8 = 0.55 is
    // the usual control distance for drawing a circle with four cubic curves.
    const float r = 8.0f * s, h = 4.4f * s;
    const float xs = static_cast<float>(getWidth()) / static_cast<float>(mNbPoints);
    // Path k gathers step k of every trace, so that a whole step can be stroked with one alpha.
    // Path 0 stays empty, as the steps begin at 1.
    mRemanenceTrails.resize(static_cast<std::size_t>(mTraceLength));
    const auto y = [&](int i) { return YOf(ShownValue(curve, i)); };
    for (int t = 0; t < kTraces; ++t)
    {
        const float* trace = traces.data() + t * mTraceLength;
        const int n = static_cast<int>(trace[0]);
        // Inactive traces, and positions the curve does not have, are not drawn.
        if (n <= 0 || n >= mNbPoints)
            continue;
        // Dots are placed in pixels straight away, since scaling them afterwards like the trails
        // would stretch the circles.
        const float x = static_cast<float>(n) * xs, yy = y(n);
        mRemanenceDots.startNewSubPath(x, yy - r);
        mRemanenceDots.cubicTo(x + h, yy - r, x + r, yy - h, x + r, yy);
        mRemanenceDots.cubicTo(x + r, yy + h, x + h, yy + r, x, yy + r);
        mRemanenceDots.cubicTo(x - h, yy + r, x - r, yy + h, x - r, yy);
        mRemanenceDots.cubicTo(x - r, yy - h, x - h, yy - r, x, yy - r);
        mRemanenceDots.closeSubPath();
        int previous = n;
        for (int k = 1; k < mTraceLength; ++k)
        {
            const int current = static_cast<int>(trace[k]);
            // The first position outside the curve ends this trace; its later entries are ignored.
            if (current < 0 || current >= mNbPoints)
                break;
            juce::Path& trail = mRemanenceTrails[static_cast<std::size_t>(k)];
            // A rise in index is treated as a jump and gets no line, which would otherwise cross
            // the view: 5 to 2 is drawn through 4 and 3, while 2 to 97 only sets a start point.
            if (previous < current)
                trail.startNewSubPath(static_cast<float>(current), y(current));
            else
            {
                trail.startNewSubPath(static_cast<float>(previous), y(previous));
                // Visiting each point in between makes the trail follow the curve and not cut
                // across it.
                for (int p = previous; p >= current; --p)
                    trail.lineTo(static_cast<float>(p), y(p));
            }
            previous = current;
        }
    }
    for (juce::Path& trail : mRemanenceTrails)
        trail.applyTransform(juce::AffineTransform::scale(xs, 1.0f));
}

void CurveSmallView::StrokeRemanence(juce::Graphics& g, float width) const
{
    int alpha = 255;
    for (const juce::Path& trail : mRemanenceTrails)
    {
        g.setColour(mBrightColour.withAlpha(static_cast<juce::uint8>(alpha)));
        g.strokePath(trail, juce::PathStrokeType(width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        // Alpha runs 255, 204, 163, 130 and so on. As path 0 is empty, the first visible step has
        // 204.
        alpha = std::min(255, static_cast<int>(std::nearbyint(static_cast<float>(alpha) * 0.8f)));
    }
}

void CurveSmallView::PaintBackground(juce::Graphics& g)
{
    // The trails are stroked first so that the curve lies on top, and they are drawn even while
    // the curve itself is hidden.
    if (mRoles.mRemanence != kNoParam)
        StrokeRemanence(g, 1.5f);
    // Without tracking there is no gradient, and the Active role has no effect.
    if (mRoles.mTracking == kNoParam)
    {
        g.setColour(mColour);
        g.strokePath(mCurvePath, juce::PathStrokeType(1.0f));
    }
    else if (mCurveVisible)
    {
        g.setGradientFill(mTrailGradient);
        g.strokePath(mCurvePath, juce::PathStrokeType(1.0f));
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
