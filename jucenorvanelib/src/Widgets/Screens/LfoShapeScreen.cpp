/*
 * Caches one LFO cycle as a curve built from parameter values, paints it through either the
 * toolkit or OpenGL, and turns mouse drags into edits of two parameters. Parameter and layout
 * changes update the inputs or mark the curve dirty and ask for a repaint. The next reader goes
 * through GetCurve, which refits the tables to the size and rebuilds the samples, their vertices
 * and the sample-and-hold weight together. Geometry is kept with y upwards: the OpenGL pass uses
 * it as it is, and the toolkit path flips it against the height. A drag opens an undo step and
 * then host gestures, and EndStroke closes them in the reverse order.
 */
#include "Widgets/Screens/LfoShapeScreen.h"

#include "Preset/ScopedUndoTransaction.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/NorvaneContext.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Graphics/NDrawable.h"
#include "Graphics/OpenGLGraphicalUtility.h"
#include "Widgets/Envelopes/TracerDrawing.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"
#include "Widgets/ScreenPass.h"

#include <CException.h>

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <utility>
#include <cmath>
#include <variant>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace OpenGL = Graphics::OpenGLGraphicalUtility;

namespace {

constexpr const char* kLfoScreenSource = "widgets/LfoShapeScreen";
constexpr std::size_t kLfoScreenMaxParams = 12;
// Indexed by Role: RoleOfTitle returns the position in this array as the role, so the order here
// must follow the enum.
constexpr std::array<const char*, LfoShapeScreen::kRoleCount> kLfoScreenRoleNames = {
    "Shape", "Symmetry", "ShapeEdit", "SymmetryEdit", "Unipolar", "Phase", "Setting",
    "Smooth", "KeyTrack", "Fade", "PhaseFeedback", "ValueFeedback"};

// Keeps the order and any repeats of the list, since the shape position walks through it by index.
// Names are trimmed and blank pieces skipped, so "Sine, , Saw" gives two waves.
std::vector<LfoShape::Wave> ReadLfoWaveList(const std::string& text, const std::string& name)
{
    std::vector<LfoShape::Wave> waves;
    for (const juce::String& piece : juce::StringArray::fromTokens(juce::String(text), ",", ""))
    {
        const std::string wave = piece.trim().toStdString();
        if (wave.empty())
            continue;
        const std::optional<LfoShape::Wave> kind = LfoShape::WaveFromName(wave);
        if (!kind)
            throw CException(name + ": waveforms: '" + wave + "' not found.", kLfoScreenSource, __LINE__);
        waves.push_back(*kind);
    }
    // A shape position indexes the list: an empty list has nothing to show.
    if (waves.empty())
        throw CException(name + ": waveforms: the list names no wave.", kLfoScreenSource, __LINE__);
    return waves;
}

// Matches the whole word, case included. An absent or empty attribute is not an error and keeps
// the fallback.
LfoShapeScreen::FeedbackType ReadLfoFeedbackType(const std::string& text, LfoShapeScreen::FeedbackType fallback)
{
    using Type = LfoShapeScreen::FeedbackType;
    static const std::array<std::pair<const char*, Type>, 4> kTypes = {{{"smooth-scanner", Type::SmoothScanner},
                                                                        {"hard-scanner", Type::HardScanner},
                                                                        {"vertical-bar", Type::VerticalBar},
                                                                        {"point", Type::Point}}};
    if (text.empty())
        return fallback;
    for (const auto& [word, type] : kTypes)
        if (text == word)
            return type;
    // The feedback kinds are the function editor's, and so is the wording of their refusal.
    throw CException("[FunctionEditor] Unknown feedback type " + text, kLfoScreenSource, __LINE__);
}

float ClampedNormalised(float v)
{
    // The finite test has to come first, because std::clamp hands a NaN back unchanged. Infinities
    // also become 0 rather than the nearer end of the range.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

} // namespace

int LfoShapeScreen::RoleOfTitle(const std::string& title)
{
    for (std::size_t i = 0; i < kRoleCount; ++i)
        if (title == kLfoScreenRoleNames[i])
            return static_cast<int>(i);
    return -1;
}

// The defaults in Options double as the fallback of each attribute read here; without "waveforms"
// its four-wave list stays, so the result has at least one wave.
LfoShapeScreen::Options LfoShapeScreen::ReadOptions(const rapidxml::xml_node<>& node, const std::string& name,
                                                    DeclarativeUI::SShared& shared)
{
    const NodeAttributes a(node, shared);
    Options o;
    if (a.Has("waveforms"))
        o.waves = ReadLfoWaveList(a.Text("waveforms"), name);
    o.unipolar = a.Bool("unipolar", o.unipolar);
    o.drawGlow = a.Bool("draw-glow", o.drawGlow);
    o.drawSampleAndHold = a.Bool("draw-snh", o.drawSampleAndHold);
    o.lineThickness = static_cast<float>(a.Number("line-thickness", o.lineThickness));
    a.ReadColour("fade-color", o.fadeColour);
    o.feedbackColour = a.Colour("feedback-color");
    // The described size, not the laid-out one, is the reference for the feedback sizes. A point
    // size of 10 with a height of 200 is kept as 10 * 0.5 / 200 = 0.025, which the drawing code
    // uses as a radius: 5 pixels at that height, so the attribute is a diameter. With no height
    // given, the default share in Options stays.
    const double width = a.Number("w", 0.0);
    const double height = a.Number("h", 0.0);
    o.feedbackWidth = static_cast<float>(a.Number("feedback-width", 0.5 * width));
    // Given in pixels of the height the description gives; kept as a share of the height.
    if (a.Has("feedback-point-size") && height > 0.0)
        o.feedbackPointSize = static_cast<float>(a.Number("feedback-point-size", 0.0) * 0.5 / height);
    else if (height > 0.0)
        o.feedbackPointSize = 0.04f;
    o.feedbackType = ReadLfoFeedbackType(a.Text("feedback-type"), o.feedbackType);
    o.openGL = a.Bool("opengl", o.openGL);
    return o;
}

DeclarativeUI::SParameterAttribute LfoShapeScreen::ReadParameters(const rapidxml::xml_node<>& node,
                                                                  const std::string& name,
                                                                  DeclarativeUI::SShared& shared)
{
    // The limit of twelve equals the number of roles, but titles are not checked here: a parameter
    // whose title is no role still counts towards it.
    DeclarativeUI::SParameterAttribute parameters = DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    if (parameters.mParamIds.size() > kLfoScreenMaxParams)
        throw CException("[LfoShapeScreen] Too many parameters.", kLfoScreenSource, __LINE__);
    return parameters;
}

std::unique_ptr<LfoShapeScreen> LfoShapeScreen::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    return std::make_unique<LfoShapeScreen>(name, ReadParameters(node, name, shared), ReadOptions(node, name, shared));
}

// Members initialise in the order the header declares them, so mOptions must stay declared before
// mUnipolar, which reads the moved-in copy rather than the emptied argument.
LfoShapeScreen::LfoShapeScreen(const std::string& name, const DeclarativeUI::SParameterAttribute& parameters,
                               Options options)
    : SmartComponent(name), IViewControlled(parameters.mGenerator, parameters.mParamIds, nullptr),
      mOptions(std::move(options)), mUnipolar(mOptions.unipolar),
      mShaderClock(std::make_unique<TracerDrawing::ShaderClock>())
{
    // An unfilled role is recognised by kNoParam, so the whole array must hold it before titles
    // are matched. If two parameters carry the same title, the later one takes the role.
    mRoleIds.fill(kNoParam);
    for (std::size_t i = 0; i < parameters.mParamIds.size() && i < parameters.mParamNames.size(); ++i)
        if (const int role = RoleOfTitle(parameters.mParamNames[i]); role >= 0)
            mRoleIds[static_cast<std::size_t>(role)] = parameters.mParamIds[i];
    SetOpenGLRendered(mOptions.openGL);
}

// PaintBackground returns when this is true and RenderOpenGLWithinParentContext when it is false,
// so the screen is drawn by one path and not by both.
bool LfoShapeScreen::DrawsWithOpenGL() const
{
    return IsOpenGLRendered() && ScreenPass::HasOpenGLPass(*this);
}

LfoShapeScreen::~LfoShapeScreen()
{
    // A screen taken away mid-drag ends its edits and gives the pointer back; no release will
    // reach it.
    EndStroke();
    if (mDragging)
        juce::Desktop::getInstance().getMainMouseSource().enableUnboundedMouseMovement(false);
}

// Does nothing when no edit is open, which lets mouseUp and the destructor call it without
// checking.
void LfoShapeScreen::EndStroke()
{
    // The host's edits end before the undo step closes around them.
    mGestures.clear();
    mStroke.reset();
}

bool LfoShapeScreen::RegisterSlotImpl(const std::string& name)
{
    if (name == "DisplayFadeCurve")
        CreateSlot<void()>(name, [this] { ShowFadeCurve(true); });
    else if (name == "HideFadeCurve")
        CreateSlot<void()>(name, [this] { ShowFadeCurve(false); });
    else
        return SmartComponent::RegisterSlotImpl(name);
    return true;
}

void LfoShapeScreen::ShowFadeCurve(bool shown)
{
    mFadeCurveShown = shown;
    Refresh();
}

// Pulls the current values in once the screen is built, through the same path as later changes.
// The edit parameters and the key tracking are left out because OnDisplayedParamChanged ignores
// them.
void LfoShapeScreen::UpdateAfterChildrenLoading()
{
    // The exchange makes the division happen on the first call alone; repeating it would shrink
    // the line each time. A thickness of 2 at scale 2 is stored as 1, so GetZeroLineThickness
    // gives 2 there and 3 at scale 3.
    if (!std::exchange(mThicknessAtBuildScale, true) && GetScale() > 0.0f)
        mOptions.lineThickness /= GetScale();
    // The setting first: it decides which of the smoothing and the fade is live.
    for (const std::size_t role : {kSetting, kShape, kSymmetry, kUnipolar, kPhase, kSmooth, kFade, kPhaseFeedback,
                                   kValueFeedback})
        if (mRoleIds[role] != kNoParam)
            OnParamValueChanged(mRoleIds[role]);
}

void LfoShapeScreen::LayoutChildren()
{
    PlaceCurve();
    mCurveDirty = true;
    Refresh();
}

void LfoShapeScreen::PlaceCurve()
{
    // The tables have one entry per column: a size that changed without a layout still gets them.
    const float h = static_cast<float>(getHeight());
    // The width is clamped at 0 just as Build clamps it, so a screen without width compares equal
    // to its empty tables and is not rebuilt on each call.
    if (mTables.Columns() != static_cast<std::size_t>(std::max(getWidth(), 0)))
    {
        mTables.Build(getWidth());
        mCurveDirty = true;
    }
    // Exact float comparison works here because both sides come from the same expression on the
    // same height. At a height of 200 the curve spans 20 to 180, leaving a tenth free at either
    // edge.
    if (mCurveOffset != 0.1f * h || mCurveAmplitude != 0.8f * h)
    {
        mCurveOffset = 0.1f * h;
        mCurveAmplitude = 0.8f * h;
        mCurveDirty = true;
    }
}

void LfoShapeScreen::Refresh()
{
    // Both repaints are requested, since which of the two paths draws is decided at drawing time.
    TriggerOpenGLRepaint();
    repaint();
}

float LfoShapeScreen::SymmetryOf(DeclarativeUI::IParameterController& controller)
{
    return ClampedNormalised(controller.GetValue());
}

void LfoShapeScreen::OnParamValueChanged(std::uint32_t paramId)
{
    // Unfilled roles hold kNoParam too; without this test that id would match all of them in the
    // loop.
    if (paramId == kNoParam)
        return;
    // One parameter may fill several roles (a screen that edits what it shows).
    for (std::size_t role = 0; role < kRoleCount; ++role)
        if (mRoleIds[role] == paramId)
            if (DeclarativeUI::IParameterController* controller = GetParameterController(static_cast<int>(paramId)))
                OnDisplayedParamChanged(role, *controller);
}

void LfoShapeScreen::OnDisplayedParamChanged(std::size_t role, DeclarativeUI::IParameterController& controller)
{
    const float v = ClampedNormalised(controller.GetValue());
    // Marks the curve dirty only on a real change, so a repeated value costs neither a rebuild nor
    // a repaint.
    const auto store = [this](float& into, float value) {
        if (into != value)
        {
            into = value;
            mCurveDirty = true;
        }
    };
    switch (role)
    {
    // Spreads 0..1 over the gaps between the waves: with four waves, 0.5 becomes 1.5, halfway from
    // the second wave to the third. The list must not be empty, or the unsigned subtraction wraps.
    case kShape: store(mInputs.mShapePosition, v * static_cast<float>(mOptions.waves.size() - 1)); break;
    // Goes through the virtual SymmetryOf instead of using v, so a derived screen can map the
    // parameter differently.
    case kSymmetry: store(mInputs.mSymmetry, SymmetryOf(controller)); break;
    case kPhase: store(mInputs.mPhase, v); break;
    case kUnipolar:
        // The samples do not depend on this flag, but the zero line does; marking the curve dirty
        // is what triggers the Refresh after the switch.
        if (mUnipolar != (v > 0.0f))
        {
            mUnipolar = v > 0.0f;
            mCurveDirty = true;
        }
        break;
    case kSetting: OnSettingChanged(controller); break;
    case kSmooth:
        // Changes are dropped while the setting makes another amount live; OnSettingChanged reads
        // the parameter again when smoothing becomes live.
        if (mSetting == 0)
            store(mSmooth, v);
        break;
    case kFade:
        // The fade and the two feedback values return early because they are drawn over the curve:
        // they need at most a repaint, not new samples.
        if (mSetting == 2 && v != mFade)
        {
            mFade = v;
            if (mFadeCurveShown)
                Refresh();
        }
        return;
    case kPhaseFeedback:
        if (v != mPhaseFeedback)
        {
            mPhaseFeedback = v;
            Refresh();
        }
        return;
    case kValueFeedback:
        if (v != mValueFeedback)
        {
            // The reported value places the point only when sample-and-hold takes part in the
            // shown wave; otherwise the point's height is read from the curve.
            mValueFeedback = v;
            if (mSampleAndHoldWeight > 0.0f)
                Refresh();
        }
        return;
    default: return; // the edit parameters and the key tracking are not shown
    }
    if (mCurveDirty)
        Refresh();
}

void LfoShapeScreen::OnSettingChanged(DeclarativeUI::IParameterController& controller)
{
    const int k = controller.GetDiscreteIndex();
    // Without a change of index the stored amounts stay as they are.
    if (k == mSetting)
        return;
    mSetting = k;
    // The amounts that are not live show their defaults.
    mSmooth = LiveValueOf(kSmooth, k == 0);
    mFade = LiveValueOf(kFade, k == 2);
    mCurveDirty = true;
}

// Gives 0 when no parameter fills the role or its controller is not there. The default value
// passes through the same clamping as a live one.
float LfoShapeScreen::LiveValueOf(std::size_t role, bool live)
{
    if (mRoleIds[role] == kNoParam)
        return 0.0f;
    DeclarativeUI::IParameterController* controller = GetParameterController(static_cast<int>(mRoleIds[role]));
    if (controller == nullptr)
        return 0.0f;
    return ClampedNormalised(live ? controller->GetValue() : controller->GetDefaultValue());
}

float LfoShapeScreen::SmoothTimeOf(float smooth)
{
    if (!(smooth > 0.0f) || mRoleIds[kSmooth] == kNoParam)
        return 0.0f;
    DeclarativeUI::IParameterController* controller = GetParameterController(static_cast<int>(mRoleIds[kSmooth]));
    if (controller == nullptr)
        return 0.0f;
    // The time constant is half the parameter's plain value, so a plain value of 0.2 gives 0.1
    // cycles. Once the amount is above 0 the result is kept at 1e-6 or more, because ComputeCurve
    // takes 0 to mean no smoothing; a non-finite mapping also ends there.
    const float q = controller->GetValueMapping().NormalizedToPlain(smooth);
    return std::isfinite(q) ? std::max(0.5f * q, 1e-6f) : 1e-6f;
}

const std::vector<float>& LfoShapeScreen::GetCurve()
{
    // Must come before the dirty test, since a changed size sets the flag. The reference returned
    // is to the cached samples, which the next rebuild overwrites.
    PlaceCurve();
    if (mCurveDirty)
        Rebuild();
    return mCurve;
}

void LfoShapeScreen::Rebuild()
{
    // The smoothing time is derived here and not when the parameter changes, so mInputs holds the
    // one used by the latest rebuild.
    mInputs.mSmoothTime = SmoothTimeOf(mSmooth);
    mSampleAndHoldWeight = LfoShape::ComputeCurve(mTables, mOptions.waves, mInputs, mCurve);
    mVertices.clear();
    // Maps -1 to the offset and +1 to offset plus amplitude, one vertex per column. At a height of
    // 200, a sample of 0 lands at 0.5 * 160 + 20 = 100.
    for (std::size_t j = 0; j < mCurve.size(); ++j)
        mVertices.emplace_back(static_cast<float>(j), (mCurve[j] * 0.5f + 0.5f) * mCurveAmplitude + mCurveOffset);
    mCurveDirty = false;
}

std::vector<juce::Point<float>> LfoShapeScreen::GetCurvePoints()
{
    GetCurve();
    return mVertices;
}

float LfoShapeScreen::GetZeroLineY()
{
    PlaceCurve();
    // In bipolar mode this is the height at which a sample of 0 is drawn. In unipolar mode the
    // line sits three scaled pixels below the curve's lowest level.
    return mUnipolar ? mCurveOffset - 3.0f * GetScale() : 0.5f * static_cast<float>(getHeight());
}

float LfoShapeScreen::CursorPosition() const
{
    // A phase of exactly 0 stands for no report, here and in GetFeedbackPoint.
    if (mPhaseFeedback == 0.0f)
        return 0.0f;
    // The curve is already shifted by the phase, so the cursor is shifted back by it and wrapped:
    // a report of 0.1 with a phase of 0.3 gives -0.2, shown at 0.8.
    const float c = mPhaseFeedback - mInputs.mPhase;
    return c < 0.0f ? c + 1.0f : c;
}

std::optional<juce::Point<float>> LfoShapeScreen::GetFeedbackPoint()
{
    GetCurve();
    if (mPhaseFeedback == 0.0f || mOptions.feedbackType != FeedbackType::Point || mCurve.empty())
        return std::nullopt;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float x = CursorPosition() * w;
    // A held value cannot be read off the drawn wave, so the reported one sets the height. In
    // bipolar mode 0.5 lands on the middle of the screen and 1 at nine tenths of the height.
    if (mSampleAndHoldWeight > 0.0f)
    {
        const float value = 2.0f * mValueFeedback - 1.0f;
        return juce::Point<float>(x, mUnipolar ? value * mCurveAmplitude + mCurveOffset
                                               : (value * mCurveAmplitude + h) * 0.5f);
    }
    // Interpolates between neighbouring columns and wraps at the end. With 200 columns and x =
    // 200, i is held at 199 and r becomes 1, which yields the first sample, as the cycle closes
    // there.
    const std::size_t n = mCurve.size();
    const auto i = std::min(static_cast<std::size_t>(std::max(std::floor(x), 0.0f)), n - 1);
    const float r = x - static_cast<float>(i);
    const float v = mCurve[i] + (mCurve[(i + 1) % n] - mCurve[i]) * r;
    return juce::Point<float>(x, (v * 0.5f + 0.5f) * mCurveAmplitude + mCurveOffset);
}

juce::Colour LfoShapeScreen::LineColour()
{
    return GetCurrentDrawable().GetForeground().GetColour();
}

// Measured values come in through frame, while the feedback kind and the polarity are read from
// the screen itself. Both feedback edges get the same x.
void LfoShapeScreen::ForEachCurveUniform(const CurveShaderFrame& frame,
                                         const std::function<void(const char*, const ShaderUniformValue&)>& set) const
{
    // The point kind draws its own dot: the shader shows no feedback of its own then.
    const bool point = mOptions.feedbackType == FeedbackType::Point;
    const juce::Colour feedback = mOptions.feedbackColour.value_or(frame.line);
    set("time", frame.time);
    set("looped", 1);
    set("thickness", frame.thickness);
    set("glow_size", frame.glowSize);
    set("fill_under_curve", 1);
    set("alpha_fill", 1);
    set("bipolar", mUnipolar ? 0 : 1);
    set("color", frame.line);
    set("colour", frame.line); // the name the program's version reads
    set("curve_feedback", point ? 0 : 1);
    set("fill_feedback", point ? 0 : 1);
    set("feedback_width", frame.feedbackWidth);
    set("feedback_x0", frame.feedbackX);
    set("feedback_x1", frame.feedbackX);
    set("feedback_color", feedback);
    set("feedback_type", point ? 0 : static_cast<int>(mOptions.feedbackType));
    set("stereo", 0);
    set("margin_bottom", frame.marginBottom);
}

void LfoShapeScreen::PaintBackground(juce::Graphics& g)
{
    // The screen has no background of its own: the panel under it shows through.
    if (DrawsWithOpenGL() || getWidth() <= 0 || getHeight() <= 0)
        return;
    // Fills mVertices and the sample-and-hold weight as well, so it has to run before they are
    // used below.
    const std::vector<float>& curve = GetCurve();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float scale = GetScale();
    const juce::Colour line = LineColour();
    const juce::Colour border = GetCurrentDrawable().GetBorder().GetColour();
    // The toolkit counts y downwards, hence the subtraction from h here and for each vertex and
    // the point.
    const float zero = h - GetZeroLineY();
    const float half = 0.5f * GetZeroLineThickness();
    g.setColour(border.withAlpha(std::min(border.getFloatAlpha() * 0.8f, 1.0f)));
    g.fillRect(juce::Rectangle<float>(0.0f, zero - half, w, 2.0f * half));
    // With "draw-snh" off, the curve disappears only at a weight of exactly 1, when the first wave
    // of the morph is sample-and-hold. A morph towards it has a fraction as its weight and is
    // still drawn.
    if (!curve.empty() && (mSampleAndHoldWeight != 1.0f || mOptions.drawSampleAndHold))
    {
        juce::Path path;
        path.startNewSubPath(mVertices.front().x, h - mVertices.front().y);
        for (const auto& p : mVertices)
            path.lineTo(p.x, h - p.y);
        // The fill is a copy, closed along the zero line, so that the stroke below follows the
        // curve alone and not the closing edges.
        juce::Path fill(path);
        fill.lineTo(mVertices.back().x, zero);
        fill.lineTo(0.0f, zero);
        fill.closeSubPath();
        g.setColour(line.withMultipliedAlpha(0.3f));
        g.fillPath(fill);
        g.setColour(line);
        g.strokePath(path, juce::PathStrokeType(3.0f * scale));
    }
    if (const auto point = GetFeedbackPoint())
    {
        const float r = mOptions.feedbackPointSize * h;
        g.setColour(line);
        g.fillEllipse(point->x - r, h - point->y - r, 2.0f * r, 2.0f * r);
    }
    if (mFadeCurveShown)
    {
        juce::Path ramp;
        // Rises from the bottom left to full height at the fade's share of the width, then stays
        // level. With a fade of 0.25 and a width of 400 the top is reached at x = 100; a fade of 0
        // covers the whole screen.
        ramp.addQuadrilateral(0.0f, h, mFade * w, 0.0f, w, 0.0f, w, h);
        g.setColour(mOptions.fadeColour);
        g.fillPath(ramp);
    }
}

void LfoShapeScreen::RenderOpenGLWithinParentContext()
{
    using namespace juce::gl;
    DeclarativeUI::NorvaneContext* context = GetRenderContext();
    if (!DrawsWithOpenGL() || context == nullptr)
        return;
    // May rebuild the curve on the render thread, which touches the same members as the message
    // thread; this depends on the message manager being locked during the call.
    GetCurve();
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float scale = GetScale();
    const juce::Colour line = LineColour();
    const juce::Colour border = GetCurrentDrawable().GetBorder().GetColour();
    // Paired with End at the bottom; an early return between the two would leave the pass open.
    ScreenPass::Begin(*this, w, h);
    const float half = 0.5f * GetZeroLineThickness();
    OpenGL::FillRectangle({0.0f, GetZeroLineY() - half, w, 2.0f * half},
                          border.withAlpha(std::min(border.getFloatAlpha() * 0.8f, 1.0f)));
    if (!mVertices.empty() && (mSampleAndHoldWeight != 1.0f || mOptions.drawSampleAndHold))
    {
        const float glow = mOptions.drawGlow ? 6.0f * scale : 0.0f;
        const double time = mShaderClock->Tick();
        context->UseShader("common/FunctionTracer");
        // UseShader gives no handle here, so the active program is asked of OpenGL. The hook and
        // the line strip both need it, and 0 means there is none, in which case the curve is
        // skipped.
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        CurveShaderFrame frame;
        frame.time = static_cast<float>(time);
        frame.thickness = 3.0f * scale;
        frame.glowSize = glow;
        frame.line = line;
        // A negative width takes a quarter of the current width in pixels; other widths are design
        // sizes and follow the scale.
        frame.feedbackWidth = mOptions.feedbackWidth < 0.0f ? 0.25f * w : mOptions.feedbackWidth * scale;
        frame.feedbackX = CursorPosition() * w;
        // Half of what the amplitude leaves free, a tenth of the height, which matches the curve's
        // offset.
        frame.marginBottom = (h - mCurveAmplitude) * 0.5f;
        // Captures frame by reference, so its fields must be complete before the strip is drawn.
        // The visit picks the Uniform overload for the type each value holds.
        const auto hook = [&](GLuint p) {
            ForEachCurveUniform(frame, [p](const char* name, const ShaderUniformValue& value) {
                std::visit([&](auto v) { TracerDrawing::Uniform(p, name, v); }, value);
            });
        };
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        if (program != 0)
            OpenGL::DrawLineStrip(mVertices, static_cast<int>(mVertices.size()),
                                  static_cast<int>(std::ceil(std::max(3.0f * scale, glow))), {0.0f, 0.0f, w, h}, hook,
                                  static_cast<GLuint>(program));
        // Put back before the point and the ramp, so that they are not drawn with the curve's
        // program.
        context->UseShader(DeclarativeUI::NorvaneContext::kDefaultShader);
    }
    if (const auto point = GetFeedbackPoint())
    {
        const float r = mOptions.feedbackPointSize * h;
        OpenGL::FillEllipse(line, *point, r, r);
    }
    if (mFadeCurveShown)
    {
        const juce::Colour c = mOptions.fadeColour;
        // The same ramp as in PaintBackground, with y upwards and therefore without the flip.
        glColor4f(c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha());
        glBegin(GL_QUADS);
        glVertex2f(0.0f, 0.0f);
        glVertex2f(mFade * w, h);
        glVertex2f(w, h);
        glVertex2f(w, 0.0f);
        glEnd();
    }
    ScreenPass::End();
}

bool LfoShapeScreen::IsMouseBlocked() const
{
    return IsDisabledInTree() && !GetReactToMouseWhenDisabled();
}

void LfoShapeScreen::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("LfoShapeScreen::mouseDown", [&] {
        if (IsMouseBlocked())
            return;
        mLastMousePos = e.getPosition();
        // Also tells the destructor that the pointer has to be released if the screen goes away
        // before mouseUp.
        mDragging = true;
        // Lets a drag run past the edge of the display, as the full range takes 600 pixels; the
        // cursor is hidden at once.
        e.source.enableUnboundedMouseMovement(true, false);
    });
}

void LfoShapeScreen::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("LfoShapeScreen::mouseDrag", [&] {
        if (!mDragging || IsMouseBlocked())
            return;
        // The bias favours the axis already chosen. A horizontal drag stays so while |dx| >= |dy|
        // - 1; a vertical one turns horizontal only when |dx| >= |dy| + 2. The axis can therefore
        // change mid-drag, and one stroke may edit both parameters. The event that leaves the dead
        // zone moves the anchor to itself, so it picks the axis but edits nothing.
        const juce::Point<int> at = e.getPosition();
        int bias = 0;
        if (mHorizontalDrag)
            bias = -1;
        else if (mVerticalDrag)
            bias = 2;
        else if (std::abs(at.x - mLastMousePos.x) > kHorizontalDecision)
            bias = -1, mLastMousePos = at;
        else if (std::abs(at.y - mLastMousePos.y) >= kVerticalDecision)
            bias = 2, mLastMousePos = at;
        else
            return; // still within the press's dead zone
        const int dx = at.x - mLastMousePos.x;
        const int dy = mLastMousePos.y - at.y;
        const bool horizontal = std::abs(dx) >= std::abs(dy) + bias;
        mHorizontalDrag = horizontal;
        mVerticalDrag = !horizontal;
        mLastMousePos = at;
        const std::uint32_t id = mRoleIds[horizontal ? kSymmetryEdit : kShapeEdit];
        // Right and up count as positive; 60 pixels change the value by 0.1.
        const float delta = static_cast<float>(horizontal ? dx : dy) / kDragPixels;
        if (id == kNoParam || delta == 0.0f)
            return;
        DeclarativeUI::IParameterController* controller = GetParameterController(static_cast<int>(id));
        if (controller == nullptr)
            return;
        // One gesture per parameter the drag edits, all ended on release.
        const auto open = std::find_if(mGestures.begin(), mGestures.end(),
                                       [id](const auto& gesture) { return gesture.first == id; });
        if (mStroke == nullptr)
            mStroke = std::make_unique<ScopedUndoTransaction>(mUndo ? mUndo() : nullptr, "Edit LFO Shape");
        if (open == mGestures.end())
            mGestures.emplace_back(id, std::make_unique<EditGesture>(*controller));
        // Adds the step to the current value, so movement past either end is not stored up:
        // turning back changes the value at once. The undo step and the gesture must already be
        // open here for the edit to fall inside them.
        SetParamValueById(static_cast<int>(id), true, std::clamp(controller->GetValue() + delta, 0.0f, 1.0f));
    });
}

void LfoShapeScreen::mouseUp(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("LfoShapeScreen::mouseUp", [&] {
        // Even while disabled: a drag begun must give back its gestures and the pointer.
        const bool dragging = mDragging;
        // The flag is copied before it is cleared, because the pointer is given back only after a
        // press that began a drag.
        mDragging = mHorizontalDrag = mVerticalDrag = false;
        EndStroke();
        if (dragging)
            EndHiddenCursorDrag(e, {}, false);
    });
}

} // namespace Norvane::JuceNorvaneLib::Widgets
