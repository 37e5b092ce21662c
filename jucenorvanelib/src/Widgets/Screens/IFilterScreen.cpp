/*
 * Draws a filter's response over a logarithmic frequency axis and turns mouse drags into parameter
 * edits. Layout builds the frequency grid, a parameter change marks the curve stale, and the next
 * reader of the response or points runs Recompute, which asks the subclass for values and scales
 * them to pixels. The toolkit and OpenGL renderers share those points. Roles are positions in one
 * list of names, the base's four first. A drag opens one gesture per parameter it touches, and
 * these stay open until the drag or the screen ends.
 */
#include "Widgets/Screens/IFilterScreen.h"

#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/NorvaneContext.h"
#include "Graphics/NDrawable.h"
#include "Graphics/OpenGLGraphicalUtility.h"
#include "Widgets/ScreenPass.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <CException.h>
#include <CLog.h>

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets {

using MappingTools::ExponentialPotardMapping;
using MappingTools::LinearPotardMapping;
using MappingTools::PotardMappingHolder;
namespace OpenGL = Graphics::OpenGLGraphicalUtility;

namespace {

constexpr const char* kSource = "widgets/filterScreen/IFilterScreen";
// These defaults are also compared against later, to tell whether the axis built in the
// constructor still fits.
constexpr float kDefaultDbMin = -80.0f;
constexpr float kDefaultDbMax = 60.0f;
constexpr float kPhaseLimit = 3.2986722f;

PotardMappingHolder LinearHolder(float min, float max)
{
    PotardMappingHolder holder;
    holder.Build(LinearPotardMapping(), min, max, PotardMappingHolder::kUnset);
    return holder;
}

// The built-in cutoff axis: 20 Hz to 20 kHz, exponential so that the middle of the travel is near 1 kHz.
PotardMappingHolder DefaultCutoffHolder()
{
    PotardMappingHolder holder;
    holder.Build(ExponentialPotardMapping(6.0f), 20.0f, 20000.0f, PotardMappingHolder::kUnset);
    return holder;
}

// Clamped, so a value beyond the axis sits on its edge. Recompute sorts such values out first, to
// draw them outside instead.
float PositionOf(const PotardMappingHolder& holder, float value)
{
    return std::clamp(holder.PlainToNormalized(value), 0.0f, 1.0f);
}

// The position of a name is its role index, so the order here must match the base's roles, and a
// subclass's own names start at index 4.
std::vector<std::string> WithBaseRoles(std::vector<std::string> own)
{
    std::vector<std::string> names = {"Cutoff", "Cutoff_Cont", "Resonance", "Resonance_Cont"};
    names.insert(names.end(), own.begin(), own.end());
    return names;
}

// The ids to listen to: unbound roles are dropped, and a parameter that serves two roles is kept
// once, at its first place. mRoleIds keeps the full list, since it is indexed by role.
std::vector<std::uint32_t> Bound(const std::vector<std::uint32_t>& ids)
{
    std::vector<std::uint32_t> bound;
    for (const std::uint32_t id : ids)
        if (id != DeclarativeUI::IViewControlled::kNoParam
            && std::find(bound.begin(), bound.end(), id) == bound.end())
            bound.push_back(id);
    return bound;
}

DeclarativeUI::ParamAttributesWithExpectedNames WithRoles(DeclarativeUI::ParamAttributesWithExpectedNames p)
{
    p.mExpectedNames = WithBaseRoles(std::move(p.mExpectedNames));
    return p;
}

} // namespace

// The base role names are added before delegating, because the other constructor reads the
// extended list twice: for the ids to listen to and for mRoleIds.
IFilterScreen::IFilterScreen(const std::string& name, DeclarativeUI::ParamAttributesWithExpectedNames parameters)
    : IFilterScreen(name, WithRoles(std::move(parameters)), 0)
{
}

// The unnamed int serves to tell this overload from the one above. It expects the base role names
// to be in the list already.
IFilterScreen::IFilterScreen(const std::string& name, DeclarativeUI::ParamAttributesWithExpectedNames parameters, int)
    : SmartComponent(name),
      IViewControlled(parameters.mAttributes.mGenerator,
                      Bound(DeclarativeUI::IViewControlledWithParamList::IdsByRole(parameters)), this),
      mRoleIds(DeclarativeUI::IViewControlledWithParamList::IdsByRole(parameters)),
      mCutoffHolder(LinearHolder(0.0f, 1.0f)), mResonanceHolder(LinearHolder(0.0f, 1.0f)),
      mDecibelAxis(LinearHolder(kDefaultDbMin, kDefaultDbMax)), mPhaseAxis(LinearHolder(-kPhaseLimit, kPhaseLimit))
{
    SetOpenGLRendered(true);
    // The continuous resonance role wins over the plain one, and with neither bound the 0..1 axis
    // stays. The cutoff mapping is chosen in ReadCommonAttributes, as it depends on an attribute.
    for (const Role role : {kResonanceCont, kResonance})
        if (RoleId(role) != kNoParam)
        {
            mResonanceHolder = GetParameterController(static_cast<int>(RoleId(role)))->GetValueMapping();
            break;
        }
}

IFilterScreen::~IFilterScreen()
{
    // A screen taken away mid-drag gives the pointer back; no release will reach it.
    if (mDragging)
        juce::Desktop::getInstance().getMainMouseSource().enableUnboundedMouseMovement(false);
    EndGestures();
}

// Each gesture is reset by hand because clear() alone promises no order of destruction. An empty
// list is fine, so both EndDrag and the destructor may call this.
void IFilterScreen::EndGestures()
{
    // In the order they began, as the host saw them begin.
    for (auto& gesture : mGestures)
        gesture.second.reset();
    mGestures.clear();
}

// Members serve as the defaults of most reads, so an absent attribute leaves them as they are. The
// role ids must be set by now, since the cutoff mapping is picked by them.
void IFilterScreen::ReadCommonAttributes(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared)
{
    const NodeAttributes a(node, shared);
    mDrawShadows = a.Bool("draw-shadows", mDrawShadows);
    mDrawGlow = a.Bool("draw-glow", mDrawGlow);
    // The view's OpenGL pass draws beneath the toolkit's painting, so a screen on a panel that
    // paints its own background must be drawn by the toolkit to be seen: "opengl" 0 asks for it.
    if (!a.Bool("opengl", true))
        SetOpenGLRendered(false);
    const float dbMin = static_cast<float>(a.Number("dB-scale-min", kDefaultDbMin));
    const float dbMax = static_cast<float>(a.Number("dB-scale-max", kDefaultDbMax));
    // An empty or reversed range is ignored, and the axis from the constructor stays.
    if (dbMin < dbMax && (dbMin != kDefaultDbMin || dbMax != kDefaultDbMax))
        mDecibelAxis = LinearHolder(dbMin, dbMax);
    // Read after the decibel range, because the top configured there becomes the floor of the
    // adaptive top.
    if (a.Has("adaptative-y-axis"))
    {
        mAdaptiveAxis = a.Bool("adaptative-y-axis", false);
        if (mAdaptiveAxis)
            mAdaptiveTopFloor = mDecibelAxis.GetMax();
    }
    // The negated comparisons below also turn away bounds that are not numbers.
    const float freqMin = static_cast<float>(a.Number("freq-min", mFreqMin));
    const float freqMax = static_cast<float>(a.Number("freq-max", mFreqMax));
    // A bound at or below zero, or a range that is empty, leaves no logarithmic axis to draw on.
    if (!(freqMin > 0.0f) || !(freqMax > freqMin) || !std::isfinite(freqMax))
        throw CException(getName().toStdString() + ": freq-min and freq-max must satisfy 0 < freq-min < freq-max",
                         kSource, __LINE__);
    mFreqMin = freqMin;
    mFreqMax = freqMax;
    // Kept as logarithms for LayoutChildren, which spaces its samples evenly between them. The
    // grid itself is built there, so a new range shows after the next layout.
    mLogMin = std::log10(freqMin);
    mLogSpan = std::log10(freqMax) - mLogMin;
    mLineThickness = static_cast<float>(a.Number("line-thickness", mLineThickness));
    mPrettyAlpha = static_cast<float>(a.Number("pretty-alpha-amount", mPrettyAlpha));
    if (const auto colour = a.Colour("alpha-color"))
        mAlphaColour = colour->getARGB();
    const bool useDefault = a.Bool("default-cutoff-mapping", false);
    // The built-in axis is used on request or when no cutoff role is bound. Otherwise the mapping
    // comes from the continuous role if there is one, else from the plain role, so the controller
    // lookup gets a bound id.
    if (useDefault || (RoleId(kCutoffCont) == kNoParam && RoleId(kCutoff) == kNoParam))
        mCutoffHolder = DefaultCutoffHolder();
    else
        mCutoffHolder = GetParameterController(static_cast<int>(
                                                   RoleId(RoleId(kCutoffCont) != kNoParam ? kCutoffCont : kCutoff)))
                            ->GetValueMapping();
    MarkDirty();
}

void IFilterScreen::SetAlphaColor(const std::string& text)
{
    // Both repaints are asked for, as either renderer may be the one in use.
    mAlphaColour = ParseAlphaColour(text);
    TriggerOpenGLRepaint();
    repaint();
}

std::uint32_t IFilterScreen::ParseAlphaColour(const std::string& text)
{
    // A hexadecimal number as strtoull reads one (leading blanks, an optional 0x, up to the first
    // other character); its low 32 bits are the colour. No number, or one too large to read, unsets it.
    constexpr std::uint32_t kUnset = 0x00FFFFFF;
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    const unsigned long long value = std::strtoull(begin, &end, 16);
    if (end == begin || errno == ERANGE)
        return kUnset;
    // strtoull takes a sign too; a colour has none.
    const std::size_t first = text.find_first_not_of(" \t\n\r\f\v");
    // Without this, -1 would wrap to the largest value and pass as FFFFFFFF.
    if (first != std::string::npos && (text[first] == '-' || text[first] == '+'))
        return kUnset;
    // With nine digits the first is lost: 123456789 gives 23456789.
    return static_cast<std::uint32_t>(value & 0xFFFFFFFFull);
}

float IFilterScreen::CurveStripWidth(const DeclarativeUI::NorvaneContext* context) const
{
    // Without a context the scale counts as 1. The glow's width is derived from this one, so both
    // follow the render scale.
    return mLineThickness * (context != nullptr ? context->mRenderScale.load() : 1.0f);
}

float IFilterScreen::GlowStripWidth(const DeclarativeUI::NorvaneContext* context) const
{
    return 3.0f * CurveStripWidth(context);
}

juce::Point<float> IFilterScreen::ShadowBands(const DeclarativeUI::NorvaneContext* context)
{
    const float scale = context != nullptr ? context->mRenderScale.load() : 1.0f;
    return {60.0f * scale, 30.0f * scale};
}

bool IFilterScreen::RegisterSlotImpl(const std::string& name)
{
    // Names other than this one go to the base, whose answer is passed on.
    if (name != "SetAlphaColor")
        return SmartComponent::RegisterSlotImpl(name);
    CreateSlot<void(const std::string&)>(name, [this](const std::string& text) { SetAlphaColor(text); });
    return true;
}

// The id must be a bound one; callers test for kNoParam first.
float IFilterScreen::NormalizedValueOf(std::uint32_t id)
{
    return GetParameterController(static_cast<int>(id))->GetValue();
}

// Takes the first of the two roles that is bound, and a plain 0..1 axis if neither is.
PotardMappingHolder IFilterScreen::MappingOfRole(std::size_t preferred, std::size_t fallback)
{
    for (const std::size_t role : {preferred, fallback})
        if (RoleId(role) != kNoParam)
            return GetParameterController(static_cast<int>(RoleId(role)))->GetValueMapping();
    return LinearHolder(0.0f, 1.0f);
}

int IFilterScreen::StepIndexOf(std::uint32_t id)
{
    return GetParameterController(static_cast<int>(id))->GetDiscreteIndex();
}

// Cutoff and resonance are handled here, and the subclass gets the other roles. The two continuous
// base roles are drag targets and leave the curve alone.
void IFilterScreen::OnParamValueChanged(std::uint32_t paramId)
{
    if (paramId == kNoParam)
        return;
    if (paramId == RoleId(kCutoff) || paramId == RoleId(kResonance))
    {
        const bool cutoff = paramId == RoleId(kCutoff);
        PotardMappingHolder& holder = cutoff ? mCutoffHolder : mResonanceHolder;
        const float value = holder.NormalizedToPlain(std::clamp(NormalizedValueOf(paramId), 0.0f, 1.0f));
        float& stored = cutoff ? mCutoff : mResonance;
        // An unchanged value costs no recompute. A new resonance also asks for the adaptive axis
        // to be fitted again, while a new cutoff keeps the scale as it is.
        if (value != stored)
        {
            stored = value;
            MarkDirty();
            if (!cutoff)
                RequestRefit();
        }
    }
    else if (paramId != RoleId(kCutoffCont) && paramId != RoleId(kResonanceCont))
        OnScreenParamChanged(paramId, mRecompute);
    // The flag stays set until Recompute runs, so a change already pending asks for a repaint here
    // too.
    if (mRecompute)
    {
        TriggerOpenGLRepaint();
        repaint();
    }
}

// Fetches the starting values by running the change handler once per bound role. This cannot
// happen in the constructor, where the subclass's OnScreenParamChanged is not yet reachable.
void IFilterScreen::UpdateAfterChildrenLoading()
{
    for (const Role role : {kCutoff, kResonance})
        if (RoleId(role) != kNoParam)
            OnParamValueChanged(RoleId(role));
    for (std::size_t role = kFirstOwnRole; role < mRoleIds.size(); ++role)
        if (RoleId(role) != kNoParam)
            OnParamValueChanged(RoleId(role));
}

void IFilterScreen::LayoutChildren()
{
    // Two samples per pixel of width. With no width the grid is empty and the division by n below
    // is not reached.
    const std::size_t n = static_cast<std::size_t>(std::max(0, 2 * getWidth()));
    mFrequencies.resize(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        const float t = std::clamp(static_cast<float>(i) * (1.0f / static_cast<float>(n)), 0.0f, 1.0f);
        // The factor is log2(10), so this is ten to the power of the bracket: from 20 to 20000 Hz,
        // t = 0.5 gives about 632 Hz. The clamp takes off rounding at the ends.
        mFrequencies[i] = std::clamp(std::pow(2.0f, (t * mLogSpan + mLogMin) * 3.321928f), mFreqMin, mFreqMax);
    }
    MarkDirty();
    TriggerOpenGLRepaint();
}

void IFilterScreen::RecomputeIfNeeded()
{
    // The size test catches a grid rebuilt since the last run, so callers get one point per
    // frequency.
    if (mRecompute || mPoints.size() != mFrequencies.size())
        Recompute();
}

const std::vector<float>& IFilterScreen::GetResponse()
{
    RecomputeIfNeeded();
    return mResponse;
}

const std::vector<juce::Point<float>>& IFilterScreen::GetCurvePoints()
{
    RecomputeIfNeeded();
    return mPoints;
}

void IFilterScreen::Recompute()
{
    // Sized and zeroed first, so that ComputeResponse can write by index.
    mResponse.assign(mFrequencies.size(), 0.0f);
    ComputeResponse(mFrequencies, mResponse);
    // The axis is fitted on request, not on each recompute, and needs a value to take the peak
    // from.
    if (mAdaptiveAxis && mRefit && !mResponse.empty())
    {
        const float peak = *std::max_element(mResponse.begin(), mResponse.end());
        // Leaves 3 dB above the peak but does not go below the configured top: with a floor of 60,
        // a peak of 64.5 gives 67.5 and a peak of 40 gives 60.
        const float top = std::max(peak + 3.0f, mAdaptiveTopFloor);
        const float bottom = mDecibelAxis.GetMin();
        if (std::isfinite(top) && top > bottom && (bottom != kDefaultDbMin || top != kDefaultDbMax))
            mDecibelAxis = LinearHolder(bottom, top);
    }
    mRefit = false;
    // Fetched after the fit above, which may have replaced the decibel axis.
    const PotardMappingHolder& axis = AxisHolder();
    const float height = static_cast<float>(getHeight());
    mPoints.resize(mResponse.size());
    for (std::size_t i = 0; i < mResponse.size(); ++i)
    {
        const float m = mResponse[i];
        // The starting value serves what lies below the axis and also NaN, which fails both
        // comparisons below.
        float y = -10.0f;
        // A value beyond the axis (or not a number at all) is drawn just outside the area.
        if (m > axis.GetMax())
            y = height + 10.0f;
        else if (m >= axis.GetMin())
            y = PositionOf(axis, m) * height;
        // x is the sample index, so it counts half pixels; both renderers allow for that.
        mPoints[i] = {static_cast<float>(i), y};
    }
    mRecompute = false;
}

void IFilterScreen::SetDecibelRange(float min, float max)
{
    // An empty or unchanged range is ignored. The points are not marked stale here and take the
    // new range at the next recompute.
    if (min < max && (min != mDecibelAxis.GetMin() || max != mDecibelAxis.GetMax()))
        mDecibelAxis = LinearHolder(min, max);
}

bool IFilterScreen::HasOpenGLPass() const
{
    return IsOpenGLRendered() && ScreenPass::HasOpenGLPass(*this);
}

juce::Colour IFilterScreen::LineColour()
{
    return GetCurrentDrawable().GetForeground().GetColour();
}

juce::Colour IFilterScreen::ZeroLineColour()
{
    return GetCurrentDrawable().GetBackground().GetColour();
}

juce::Colour IFilterScreen::GetFillColour()
{
    return mAlphaColour == 0x00FFFFFF ? LineColour() : juce::Colour(mAlphaColour);
}

// Without an OpenGL pass (snapshots, views drawn by the toolkit alone) the same geometry is drawn
// here, so what the user sees never depends on which renderer ran.
void IFilterScreen::PaintBackground(juce::Graphics& g)
{
    // With an OpenGL pass the curve is drawn in RenderOpenGLWithinParentContext, and painting it
    // here too would double it.
    if (HasOpenGLPass() || getWidth() <= 0 || getHeight() <= 0)
        return;
    const std::vector<juce::Point<float>>& points = GetCurvePoints();
    const float height = static_cast<float>(getHeight());
    // If 0 dB lies outside the axis, the line sits on the nearer edge.
    const float zero = PositionOf(mDecibelAxis, 0.0f) * height;
    g.setColour(ZeroLineColour());
    g.fillRect(juce::Rectangle<float>(0.0f, height - zero, static_cast<float>(getWidth()), 1.0f));
    if (points.empty())
        return;
    juce::Path curve;
    curve.startNewSubPath(0.0f, height - points.front().y);
    // Halving x turns sample indices back into pixels: sample 300 is drawn at 150.
    for (const auto& p : points)
        curve.lineTo(p.x * 0.5f, height - p.y);
    juce::Path fill(curve);
    fill.lineTo(static_cast<float>(getWidth()), height);
    fill.lineTo(0.0f, height);
    fill.closeSubPath();
    // The colour may come with an alpha of 0, as six hexadecimal digits give, so its own alpha is
    // dropped and the gradient sets it.
    const juce::Colour fillColour = GetFillColour().withAlpha(1.0f);
    const float alpha = std::clamp(mPrettyAlpha, 0.0f, 1.0f);
    g.setGradientFill(juce::ColourGradient(fillColour.withAlpha(alpha), 0.0f, 0.0f, fillColour.withAlpha(0.0f), 0.0f,
                                           0.85f * height, false));
    g.saveState();
    // The fill ends where the gradient has reached zero. The saved state is restored before the
    // stroke, so the curve itself is not clipped.
    g.reduceClipRegion(0, 0, getWidth(), static_cast<int>(std::ceil(0.85f * height)));
    g.fillPath(fill);
    g.restoreState();
    g.setColour(LineColour());
    g.strokePath(curve, juce::PathStrokeType(mLineThickness * 0.5f));
}

void IFilterScreen::RenderOpenGLWithinParentContext()
{
    using namespace juce::gl;
    if (!HasOpenGLPass())
        return;
    // The pass works in sample units, two per pixel, so the points can be used as they are.
    const float width = 2.0f * static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    ScreenPass::Begin(*this, width, height);
    const juce::Colour line = LineColour();
    const std::vector<juce::Point<float>>& points = GetCurvePoints();
    const float zero = PositionOf(mDecibelAxis, 0.0f) * height;
    OpenGL::FillRectangle({0.0f, zero - 1.0f, width, 1.0f}, ZeroLineColour());
    if (!points.empty())
    {
        OpenGL::VertexList fill;
        for (const auto& p : points)
            OpenGL::AppendVertex(fill, p);
        // Closes the shape along the bottom edge and back to the first point. Drawn as a fan
        // through the stencil, it may be concave.
        for (const juce::Point<float> p : {juce::Point<float>(width, 0.0f), {0.0f, 0.0f}, {0.0f, points.front().y}})
            OpenGL::AppendVertex(fill, p);
        const juce::Colour colour = GetFillColour();
        // Rounded to steps of 1 / 255: 0.25 becomes 64 / 255.
        const float alpha = std::round(std::clamp(mPrettyAlpha, 0.0f, 1.0f) * 255.0f) / 255.0f;
        OpenGL::FillWithStencil(fill.data(), static_cast<int>(fill.size() / 2), 0, 0, [&] {
            // The quad covers the top 85 percent and fades downwards to nothing. With y up its
            // lower edge is at 0.15 of the height, the same place as in PaintBackground.
            glBegin(GL_QUADS);
            glColor4f(colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), alpha);
            glVertex2f(0.0f, height);
            glVertex2f(width, height);
            glColor4f(colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), 0.0f);
            glVertex2f(width, 0.15f * height);
            glVertex2f(0.0f, 0.15f * height);
            glEnd();
        }, GL_TRIANGLE_FAN);
        // Drawn before the curve, so the sharp line lies on top of its glow.
        if (mDrawGlow)
            DrawGlow(points, line, width, height);
        OpenGL::VertexList strip;
        OpenGL::StrokePolyline(points, strip, CurveStripWidth(GetRenderContext()));
        glColor4f(line.getFloatRed(), line.getFloatGreen(), line.getFloatBlue(), line.getFloatAlpha());
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, strip.data());
        // The list holds two floats per vertex, hence the halved count.
        glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(strip.size() / 2));
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    // Comes last, so the edge shade also darkens the curve.
    if (mDrawShadows)
    {
        const juce::Point<float> bands = ShadowBands(GetRenderContext());
        OpenGL::DrawEdgeShade(width, height, bands.x, bands.y, 0.6f);
    }
    ScreenPass::End();
}

void IFilterScreen::DrawGlow(const std::vector<juce::Point<float>>& points, juce::Colour colour, float width,
                             float height)
{
    using namespace juce::gl;
    // The glow's source: the curve at three times its thickness, blurred into the frame.
    OpenGL::VertexList strip;
    OpenGL::StrokePolyline(points, strip, GlowStripWidth(GetRenderContext()));
    // Created at the first glow, so a screen without one has no blur object. OpenGLContextClosing
    // releases its resources.
    if (mGlow == nullptr)
        mGlow = std::make_unique<OpenGL::GaussianBlur>();
    mGlow->mSigma = kGlowSigma;
    mGlow->Apply(GetRenderContext(), {0.0f, 0.0f, width, height}, [&] {
        // The callback sets up its own projection, with the same units as the points, before it
        // draws the strip.
        glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
        glColor4f(colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), colour.getFloatAlpha());
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, strip.data());
        glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(strip.size() / 2));
        glDisableClientState(GL_VERTEX_ARRAY);
    });
}

void IFilterScreen::OpenGLContextClosing()
{
    // Released before the base is told, while the context is still there. The object stays and
    // mGlow keeps pointing to it.
    if (mGlow != nullptr)
        mGlow->Release();
    SmartComponent::OpenGLContextClosing();
}

void IFilterScreen::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("IFilterScreen::mouseDown", [&] {
        mDrag.Start(e.getPosition());
        mDragging = true;
        // Lets the drag go on past the edge of the display; the false hides the cursor at once.
        // EndHiddenCursorDrag or the destructor has to undo it.
        e.source.enableUnboundedMouseMovement(true, false);
    });
}

void IFilterScreen::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("IFilterScreen::mouseDrag", [&] {
        if (mDragging)
            Drag(e.getPosition());
    });
}

void IFilterScreen::Drag(juce::Point<int> position)
{
    // No step means that this movement has nothing to write. Otherwise its axis picks the
    // parameter.
    const auto step = mDrag.Move(position);
    if (!step)
        return;
    WriteDrag(step->horizontal ? HorizontalDragParamId() : VerticalDragParamId(), static_cast<float>(step->pixels));
}

// Adds a pixel distance to the parameter's normalised value. An unbound role or a zero distance
// does nothing, so neither opens a gesture.
void IFilterScreen::WriteDrag(std::uint32_t id, float delta)
{
    if (id == kNoParam || delta == 0.0f)
        return;
    auto* controller = GetParameterController(static_cast<int>(id));
    // The gesture opens at a parameter's first write and is found again at later ones. A drag that
    // changes axis may hold two at once, and EndDrag closes them together.
    if (std::none_of(mGestures.begin(), mGestures.end(), [id](const auto& g) { return g.first == id; }))
        mGestures.emplace_back(id, std::make_unique<EditGesture>(*controller));
    // Writes stay inside the parameter's range whatever the pointer did.
    const float value = std::clamp(controller->GetValue() + delta * kDragPerPixel, 0.0f, 1.0f);
    SetParamValueById(static_cast<int>(id), true, value);
}

void IFilterScreen::EndDrag()
{
    mDrag.Stop();
    mDragging = false;
    EndGestures();
}

void IFilterScreen::mouseUp(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("IFilterScreen::mouseUp", [&] {
        // Remembered before EndDrag clears it, so that a release without a press does not try to
        // give the pointer back.
        const bool dragging = mDragging;
        EndDrag();
        if (dragging)
            EndHiddenCursorDrag(e, {}, false);
    });
}

} // namespace Norvane::JuceNorvaneLib::Widgets
