/*
 * Shows a five-point envelope with a held plateau before its last stage, and lets the user drag
 * the points. Bound parameters are the source of truth: a refresh turns their stage durations and
 * levels into cached points, which painting and hit testing then use. A press picks the nearest
 * point and opens host gestures, drags write parameters and refresh, and release, hiding or
 * destruction closes the gestures. While a point is held the fitted time scale stays frozen, so
 * ending a gesture refreshes once more.
 */
#include "Widgets/Envelopes/EnvelopeEditor.h"

#include "CException.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "LookAndFeel/NColour.h"
#include "LookAndFeel/NLookAndFeel.h"
#include "xml_tools.h"

#include <algorithm>
#include <utility>
#include <cmath>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// The view begins slightly before time 0, so the first point's handle is not cut off at the left
// edge.
constexpr float kMinTime = -0.05f;
constexpr float kTimeSpan = 4.29f;
// With "fit-times" the view spans the envelope with a tenth to spare (a quarter at least).
constexpr float kFitMargin = 1.1f;
constexpr float kSmallestFitSpan = 0.25f;
// The visible levels run from 1.03 down to -0.03, leaving a margin above and below the 0 to 1
// range.
constexpr float kMaxLevel = 1.03f;
constexpr float kLevelSpan = 1.06f;
constexpr int kMode = 10;
constexpr int kShownLastTime = 9;

// Roles alternate level and time: point 1 has time role 1 and level role 2, point 4 has 7 and 8.
// Point 0 would give -1, as it has no time, so callers must leave it out.
int TimeRole(int point)
{
    return 2 * point - 1;
}

int LevelRole(int point)
{
    return 2 * point;
}

} // namespace

EnvelopeEditor::EnvelopeEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                               const Settings& settings)
    : SmartComponent(name)
    , IViewControlled(generator, std::vector<std::uint32_t>(settings.mIds.begin(), settings.mIds.end()), this)
    , mSettings(settings)
{
    // Both values are used as divisors while dragging, so zero is refused before the editor can be
    // used.
    if (settings.mPrecision == 0 || settings.mFinePrecision == 0)
        throw CException(name + ": mouse-precision and mouse-precision-finetune must not be 0", "widgets/EnvelopeEditor",
                         __LINE__);
    SetClickOnMouseDown(true);
    // Fills the cached points, so they are valid before the first paint or press.
    Refresh();
}

EnvelopeEditor::~EnvelopeEditor()
{
    EndGesture();
}

std::unique_ptr<EnvelopeEditor> EnvelopeEditor::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const std::vector<std::uint32_t> ids = DeclarativeUI::ReadParameterRoles(node, name, shared);
    // The settings hold a fixed number of roles, so the count must match before the ids are copied
    // into that array.
    if (ids.size() != kRoles)
        throw CException(name + ": param must name " + std::to_string(kRoles) + " roles (-1 for an unbound one), not "
                             + std::to_string(ids.size()),
                         "widgets/EnvelopeEditor", __LINE__);
    Settings settings;
    std::copy(ids.begin(), ids.end(), settings.mIds.begin());
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    if (const auto* locked = XMLUtils::FindAttributeOrStyle("y5-locked", &node, style))
        settings.mLastLevelLocked = ParseXmlBool(locked->value(), name, "y5-locked");
    if (const auto* colour = XMLUtils::FindAttributeOrStyle("line-color", &node, style))
        settings.mLineColour = LookAndFeel::NColour::ParseColourAttribute(colour, shared).getARGB();
    if (const auto* fit = XMLUtils::FindAttributeOrStyle("fit-times", &node, style))
        settings.mFitTimes = ParseXmlBool(fit->value(), name, "fit-times");
    // std::atoi gives 0 for text that is not a number, which the constructor then rejects.
    if (const auto* precision = XMLUtils::FindAttributeOrStyle("mouse-precision", &node, style))
        settings.mPrecision = std::atoi(precision->value());
    if (const auto* fine = XMLUtils::FindAttributeOrStyle("mouse-precision-finetune", &node, style))
        settings.mFinePrecision = std::atoi(fine->value());
    for (int k = 0; k < kPoints; ++k)
        if (const auto* level = XMLUtils::FindAttributeOrStyle("level-" + std::to_string(k), &node, style))
            settings.mConstantLevels[static_cast<std::size_t>(k)] = std::clamp(std::strtof(level->value(), nullptr), 0.0f, 1.0f);
    return std::make_unique<EnvelopeEditor>(name, shared.mControllerGenerator, settings);
}

// An unbound role reads as 0, so an unbound stage takes no time. The cast is there because the
// controller lookup is not const, while this method only reads a value.
float EnvelopeEditor::Read(int role) const
{
    if (!IsBound(role))
        return 0.0f;
    auto* self = const_cast<EnvelopeEditor*>(this);
    return self->GetParameterController(static_cast<int>(mSettings.mIds[static_cast<std::size_t>(role)]))->GetValue();
}

void EnvelopeEditor::Write(int role, float value)
{
    if (IsBound(role))
        SetParamValueById(static_cast<int>(mSettings.mIds[static_cast<std::size_t>(role)]), true, value);
}

float EnvelopeEditor::LevelOf(int point) const
{
    return IsBound(LevelRole(point)) ? Read(LevelRole(point)) : mSettings.mConstantLevels[static_cast<std::size_t>(point)];
}

void EnvelopeEditor::Refresh()
{
    // An unbound mode counts as 0. In any other mode the last stage is drawn with the separate
    // time in role 9.
    const int mode = IsBound(kMode) ? static_cast<int>(Read(kMode)) : 0;
    float x = 0.0f;
    // Times are durations, so each point adds its own to the sum so far: 0.1, 0.2 and 0.3 put
    // points 1 to 3 at 0.1, 0.3 and 0.6. Point 4 also comes after the plateau.
    for (int k = 0; k < kPoints; ++k)
    {
        if (k == 4)
            x += kPlateau + Read(mode != 0 ? kShownLastTime : TimeRole(4));
        else if (k > 0)
            x += Read(TimeRole(k));
        mPoints[static_cast<std::size_t>(k)] = {x, LevelOf(k)};
    }
    // The view keeps its span while a point is dragged: the pointer would run away from it.
    if (mSettings.mFitTimes && mHeld < 0)
        mTimeSpan = std::max(kSmallestFitSpan, (mPoints[4].x - kMinTime) * kFitMargin);
    repaint();
}

void EnvelopeEditor::OnParamValueChanged(std::uint32_t /*paramId*/)
{
    // Everything is rebuilt whichever parameter changed, since one duration shifts all later
    // points.
    Refresh();
}

void EnvelopeEditor::resized()
{
    SmartComponent::resized();
    mHandleSize = static_cast<int>(static_cast<float>(getHeight()) * 0.05f);
    Refresh();
}

void EnvelopeEditor::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    // A hidden editor may not get the mouse release, so the host gestures are closed here.
    if (!isVisible())
        EndGesture();
}

juce::Point<int> EnvelopeEditor::ToPixel(juce::Point<float> value) const
{
    // Values map onto pixel 0 to the last pixel, rounded by adding 0.5 before the cut. At a width
    // of 430 and a span of 4.29, one time unit is 100 px and time 0 lands on pixel 5. Levels are
    // flipped because screen y grows downwards.
    const float w = static_cast<float>(getWidth() - 1), h = static_cast<float>(getHeight() - 1);
    return {static_cast<int>((value.x - kMinTime) * w / mTimeSpan + 0.5f),
            static_cast<int>((kMaxLevel - value.y) * h / kLevelSpan + 0.5f)};
}

juce::Point<float> EnvelopeEditor::ToValue(juce::Point<float> pixel) const
{
    // Without a size there is nothing to divide by, and the origin is returned.
    if (getWidth() <= 0 || getHeight() <= 0)
        return {};
    return {kMinTime + mTimeSpan * pixel.x / static_cast<float>(getWidth()),
            kMaxLevel - kLevelSpan * pixel.y / static_cast<float>(getHeight())};
}

// Adds points 1 to 4 to a path that must already stand at point 0. The outline and the fill both
// use it, so their edges match.
void EnvelopeEditor::AppendCurve(juce::Path& path) const
{
    for (int k = 1; k <= 3; ++k)
        path.lineTo(ToPixel(mPoints[static_cast<std::size_t>(k)]).toFloat());
    // The sustain level held for the plateau, then the last stage, which falls fast first and
    // slows towards its end, as a release does.
    const juce::Point<float> p3 = ToPixel(mPoints[3]).toFloat(), p4 = ToPixel(mPoints[4]).toFloat();
    const float held = ToPixel({mPoints[3].x + kPlateau, mPoints[3].y}).toFloat().x;
    path.lineTo(held, p3.y);
    // The control point sits early and low: for a last stage 100 px wide that falls 100 px, it
    // lies 30 px across and 92 px down.
    path.quadraticTo(held + 0.3f * std::abs(p4.x - held), p3.y + 0.92f * (p4.y - p3.y), p4.x, p4.y);
}

void EnvelopeEditor::PaintBackground(juce::Graphics& g)
{
    SmartComponent::PaintBackground(g);
    if (getWidth() <= 1 || getHeight() <= 1)
        return;
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    const juce::Colour colour(mSettings.mLineColour);
    const juce::Point<float> p0 = ToPixel(mPoints[0]).toFloat(), p4 = ToPixel(mPoints[4]).toFloat();
    juce::Path curve;
    curve.startNewSubPath(p0);
    AppendCurve(curve);
    LookAndFeel::NLookAndFeel::GetInstance().StrokePathWithGlow(g, curve, colour, 0.007f * h, 0.03f * h);
    juce::Path fill;
    // The fill is the same curve, carried level to both side edges and closed along the bottom.
    fill.startNewSubPath(0.0f, h);
    fill.lineTo(0.0f, p0.y);
    fill.lineTo(p0);
    AppendCurve(fill);
    fill.lineTo(w, p4.y);
    fill.lineTo(w, h);
    fill.closeSubPath();
    g.setGradientFill(juce::ColourGradient(colour.withAlpha(static_cast<juce::uint8>(0x21)), 0.0f, 0.0f,
                                           colour.withAlpha(static_cast<juce::uint8>(0)), 0.0f, h, false));
    g.fillPath(fill);
    // Each handle is a ring with a half-transparent disc inside it, 2 px smaller so that it fits
    // within the outline.
    const int d = mHandleSize;
    for (const juce::Point<float>& point : mPoints)
    {
        const juce::Point<int> p = ToPixel(point);
        g.setColour(colour);
        g.drawEllipse(static_cast<float>(p.x - d / 2), static_cast<float>(p.y - d / 2), static_cast<float>(d),
                      static_cast<float>(d), 0.005f * h);
        g.setColour(colour.withAlpha(static_cast<juce::uint8>(0x80)));
        g.fillEllipse(static_cast<float>(p.x - d / 2 + 1), static_cast<float>(p.y - d / 2 + 1),
                      static_cast<float>(d - 2), static_cast<float>(d - 2));
    }
}

void EnvelopeEditor::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("EnvelopeEditor::mouseDown", [&] {
        if (Blocked())
            return;
        // Closes a gesture left open by an earlier press, so every BeginEdit keeps its matching
        // EndEdit.
        EndGesture();
        const juce::Point<float> at = ToValue(e.position);
        int nearest = -1;
        // This is a squared distance, so a point is caught within 0.1 in time and level units, not
        // pixels. On a tie the lower index stays.
        float best = 0.01f;
        for (int k = 0; k < kPoints; ++k)
        {
            const float d2 = at.getDistanceSquaredFrom(mPoints[static_cast<std::size_t>(k)]);
            if (d2 <= best && (nearest < 0 || d2 < best))
            {
                best = d2;
                nearest = k;
            }
        }
        if (nearest >= 0)
        {
            mHeld = nearest;
            // The roles are remembered so that EndGesture closes the same ones that are opened
            // here. Point 0 has only a level, and -1 marks the missing time.
            mGestureRoles = {nearest == 0 ? -1 : TimeRole(nearest), LevelRole(nearest)};
            for (const int role : mGestureRoles)
                if (role >= 0 && IsBound(role))
                    GetParameterController(static_cast<int>(mSettings.mIds[static_cast<std::size_t>(role)]))->BeginEdit();
            // The drag starts from the stage's own duration, not the point's summed position on
            // the time axis.
            mStartTime = nearest == 0 ? 0.0f : Read(TimeRole(nearest));
            mStartLevel = mPoints[static_cast<std::size_t>(nearest)].y;
            // Linux has no Command-click: fine adjustment is Ctrl or the right button.
            mPrecisionInUse = e.mods.isCtrlDown() || e.mods.isRightButtonDown() ? mSettings.mFinePrecision
                                                                               : mSettings.mPrecision;
            mPressedAt = at;
            repaint();
        }
        SmartComponent::mouseDown(e);
    });
}

void EnvelopeEditor::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("EnvelopeEditor::mouseDrag", [&] {
        if (Blocked())
            return;
        if (mHeld >= 0)
        {
            const juce::Point<float> at = ToValue(e.position);
            const float p = static_cast<float>(mPrecisionInUse);
            // Each value is computed from the press, not from the last event, so a pointer that
            // overshoots a limit and comes back restores the earlier value. The precision divides
            // the movement: at -1 the value follows the pointer one to one, at -4 a move of 0.2
            // adds 0.05, and a positive number reverses the direction.
            const float time = std::clamp(mStartTime - (at.x - mPressedAt.x) / p, 0.0f, 1.0f);
            float level = std::clamp(mStartLevel - (at.y - mPressedAt.y) / p, 0.0f, 1.0f);
            // A locked last level keeps its value from the press, while the time of that point can
            // still be dragged.
            if (mHeld == 4 && mSettings.mLastLevelLocked)
                level = mStartLevel;
            if (mHeld > 0)
                Write(TimeRole(mHeld), time);
            Write(LevelRole(mHeld), level);
            // The cached points are rebuilt at once, with the time scale unchanged because a point
            // is held.
            Refresh();
        }
        SmartComponent::mouseDrag(e);
    });
}

void EnvelopeEditor::mouseUp(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("EnvelopeEditor::mouseUp", [&] {
        // Ends the host gestures even when the widget became disabled meanwhile.
        EndGesture();
        if (!Blocked())
            SmartComponent::mouseUp(e);
    });
}

// Can be called at any time: once the roles and the held point are reset, another call does
// nothing.
void EnvelopeEditor::EndGesture()
{
    for (const int role : mGestureRoles)
        if (role >= 0 && IsBound(role))
            GetParameterController(static_cast<int>(mSettings.mIds[static_cast<std::size_t>(role)]))->EndEdit();
    mGestureRoles = {-1, -1};
    // The held point is cleared before the refresh, because Refresh fits the time scale only when
    // none is held.
    if (std::exchange(mHeld, -1) >= 0 && mSettings.mFitTimes)
        Refresh();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
