/*
 * Converts between two parameter values and a pin's place inside its parent, in both directions.
 * Every placement runs through UpdatePosition, which reads both values back from the controllers
 * and gets the pixels from TargetFor; only a change reported by OnParamValueChanged may glide
 * there, while layout, resizing, dragging and resetting place the pin at once. The mGesture flag
 * pairs each BeginEdit with one EndEdit, and whatever can cut a drag short goes through
 * EndGesture. A null mTimer means that the pin never glides.
 */
#include "Widgets/Curves/XYParameterPin.h"

#include "CException.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/MidiAssignable.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "Widgets/Curves/DecimalAttribute.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <algorithm>
#include <cstdio>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kPinFile = "widgets/XYPad";

// The value a position along a travel gives; 0 where the pin fills its parent (no travel).
float Along(int position, int travel)
{
    // Position 90 on a travel of 180 gives 0.5. Negative positions stop at 0, but those past the
    // travel give more than 1, so the caller has to cap the result.
    return travel > 0 ? std::max(0.0f, static_cast<float>(position) / static_cast<float>(travel)) : 0.0f;
}

} // namespace

void XYParameterPinTimer::timerCallback()
{
    DeclarativeUI::GuiBorder::Run("XYParameterPinTimer::timerCallback", [&] {
        if (!mPin.StepAnimation())
            stopTimer();
    });
}

XYParameterPin::XYParameterPin(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                               const Settings& settings)
    : SmartComponent(name)
    , IViewControlled(generator, {settings.mX, settings.mY}, this)
    , ISmartComponentListener(name + "_Listener")
    , mSettings(settings)
{
    if (settings.mX == kNoParam || settings.mY == kNoParam)
        throw CException("XYParameterPin " + name + ": needs an X and a Y parameter.", kPinFile, __LINE__);
    // Without a positive time no timer is made, and UpdatePosition then places the pin directly.
    if (settings.mAnimationMs > 0)
        mTimer = std::make_unique<XYParameterPinTimer>(*this);
}

XYParameterPin::~XYParameterPin()
{
    // The controllers are still reachable here because the base classes outlive this body, so an
    // open edit can be closed.
    EndGesture();
    // mParent turns null by itself if the parent is destroyed first, and mListening skips the
    // removal when the pin never registered.
    if (mListening && mParent != nullptr)
        mParent->RemoveListener(this);
    // mTimer is declared before mClock and the glide's points, so they would be destroyed ahead of
    // it. Resetting it here stops the callbacks while those members still exist.
    mTimer.reset();
}

std::unique_ptr<XYParameterPin> XYParameterPin::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    // This also guards the two indexed reads below; ids after the second don't reach the settings.
    if (parameters.mParamIds.size() < 2)
        throw CException("XYParameterPin " + name + ": needs an X and a Y parameter.", kPinFile, __LINE__);
    const NodeAttributes a(node, shared);
    Settings settings{parameters.mParamIds[0], parameters.mParamIds[1]};
    // A negative time counts as 0, which means no glide.
    settings.mAnimationMs = std::max(0, DecimalAttribute(a, "time-ms", 0, "XYParameterPin " + name));
    settings.mResetFromParent = a.Bool("reset-from-parent", false);
    auto pin = std::make_unique<XYParameterPin>(name, parameters.mGenerator, settings);
    SetParamIdsFromAttributes(&node, name, shared, parameters, pin.get(), false);
    return pin;
}

void XYParameterPin::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& /*context*/)
{
    // A parent of another component type leaves mParent null; TargetFor then measures the plain
    // parent component instead.
    mParent = dynamic_cast<DeclarativeUI::SmartComponent*>(getParentComponent());
    // mListening keeps a repeated call from registering the pin twice.
    if (mParent != nullptr && mSettings.mResetFromParent && !mListening)
    {
        mParent->AddListener(this);
        mListening = true;
    }
    UpdatePosition(false);
}

// Spreads each value over the travel, the parent's size less the pin's, and measures Y from the
// bottom. A 20x20 pin in a 200x100 parent with values (0.5, 0.25) has travels 180 and 80, so it
// goes to x = 90 and y = 100 - (20 + 20) = 60. A pin larger than its parent has no travel and
// stays at the left and bottom edges.
juce::Point<int> XYParameterPin::TargetFor(float x, float y) const
{
    const juce::Component* parent = mParent != nullptr ? mParent.getComponent() : getParentComponent();
    if (parent == nullptr)
        return {};
    const int travelX = std::max(0, parent->getWidth() - getWidth());
    const int travelY = std::max(0, parent->getHeight() - getHeight());
    return {static_cast<int>(static_cast<float>(travelX) * x),
            parent->getHeight() - (getHeight() + static_cast<int>(static_cast<float>(travelY) * y))};
}

void XYParameterPin::UpdatePosition(bool animate)
{
    // Layout or a value change may arrive before InitAfterAllGUILoaded has set the parent, so it
    // is looked up here too.
    if (mParent == nullptr)
        mParent = dynamic_cast<DeclarativeUI::SmartComponent*>(getParentComponent());
    mXValue = GetParameterController(static_cast<int>(mSettings.mX))->GetValue();
    mYValue = GetParameterController(static_cast<int>(mSettings.mY))->GetValue();
    mTarget = TargetFor(mXValue, mYValue);
    // mPlaced is set only by a direct placement, so the first one can't glide in from an arbitrary
    // spot.
    if (mTimer != nullptr && animate && mPlaced)
    {
        // A new value during a glide starts again from where the pin is now.
        mOrigin = getPosition();
        mStart = mClock();
        mTimer->stopTimer();
        mTimer->startTimer(kStepMs);
        return;
    }
    // A glide left running would pull the pin back towards its old path at the next tick.
    if (mTimer != nullptr)
        mTimer->stopTimer();
    mPlaced = true;
    setTopLeftPosition(mTarget);
}

// Blends origin and target by elapsed time, not by counting ticks, so a late tick moves the pin
// further but doesn't lengthen the glide. With 200 ms set and 50 ms gone, t is 0.25, and a glide
// from x = 100 to 180 stands at 120.
bool XYParameterPin::StepAnimation()
{
    const auto elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(mClock() - mStart).count();
    // This can be called without a timer, when the duration is 0; the minimum of 1 keeps the
    // division valid.
    const double t = static_cast<double>(elapsedMs) / static_cast<double>(std::max(1, mSettings.mAnimationMs));
    if (t >= 1.0)
    {
        setTopLeftPosition(mTarget);
        return false;
    }
    setTopLeftPosition(static_cast<int>(mOrigin.x * (1.0 - t) + mTarget.x * t),
                       static_cast<int>(mOrigin.y * (1.0 - t) + mTarget.y * t));
    return true;
}

void XYParameterPin::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    UpdatePosition(false);
}

void XYParameterPin::parentSizeChanged()
{
    // The travel depends on the parent's size, so unchanged values map to other pixels after a
    // resize.
    UpdatePosition(false);
}

void XYParameterPin::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    if (!isVisible())
        EndGesture();
}

void XYParameterPin::OnParamValueChanged(std::uint32_t paramId)
{
    if (paramId == mSettings.mX || paramId == mSettings.mY)
        UpdatePosition(true);
}

// The parent's top edge lies at -getY() in the pin's coordinates: a 20 pixel wide pin at y = 60
// gives (20, -60).
juce::Point<int> XYParameterPin::GetPopupPosition() const
{
    if (mParent == nullptr)
        return {};
    // The tooltip stands beside the pin, level with the pad's top edge, wherever the pin is.
    return {getWidth(), -getY()};
}

void XYParameterPin::AddTooltipEntries(std::vector<DeclarativeUI::TooltipEntry>& entries)
{
    // One entry stands for both axes, with a text such as "X:0.500, Y:0.250".
    entries.clear();
    DeclarativeUI::TooltipEntry entry;
    entry.mParamId = static_cast<std::int32_t>(GetParameterController(kCurrent)->mParamId);
    entry.mName = GetParamDisplayName(kCurrent);
    char text[32];
    std::snprintf(text, sizeof text, "X:%.3f, Y:%.3f", static_cast<double>(mXValue), static_cast<double>(mYValue));
    entry.mText = text;
    entries.push_back(std::move(entry));
}

void XYParameterPin::mouseEnter(const juce::MouseEvent& e)
{
    SmartComponent::mouseEnter(e);
    repaint();
}

void XYParameterPin::mouseExit(const juce::MouseEvent& e)
{
    SmartComponent::mouseExit(e);
    repaint();
}

void XYParameterPin::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("XYParameterPin::mouseDown", [&] {
        // A press that arrives while a gesture is still open closes it first, so the edits stay
        // paired.
        EndGesture();
        mDragStart = getPosition();
        // When blocked, mGesture stays false and mouseDrag ignores the movement.
        if (!Blocked())
        {
            GetParameterController(static_cast<int>(mSettings.mX))->BeginEdit();
            GetParameterController(static_cast<int>(mSettings.mY))->BeginEdit();
            mGesture = true;
        }
        SmartComponent::mouseDown(e);
    });
}

void XYParameterPin::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("XYParameterPin::mouseDrag", [&] {
        if (!mGesture)
            return;
        if (mParent != nullptr)
        {
            // The offset in the parent's coordinates: the pin moves under the pointer as it goes.
            const juce::Point<float> offset = e.getEventRelativeTo(mParent).position
                                              - e.getEventRelativeTo(mParent).mouseDownPosition;
            const juce::Point<int> p = mDragStart + offset.roundToInt();
            // Reverses TargetFor: with travels 180 and 80, a pin at (90, 60) gives x = 0.5 and y =
            // 0.75, which is flipped to 0.25 because pixels grow downwards.
            const float x = Along(p.x, mParent->getWidth() - getWidth());
            const float y = Along(p.y, mParent->getHeight() - getHeight());
            mXValue = std::min(x, 1.0f);
            mYValue = y < 1.0f ? 1.0f - y : 0.0f;
        }
        SetParamValueById(static_cast<int>(mSettings.mX), false, mXValue);
        SetParamValueById(static_cast<int>(mSettings.mY), false, mYValue);
        // Places the pin from what the controllers now hold, and stops any glide still running so
        // that it can't lag behind the pointer.
        UpdatePosition(false);
        SmartComponent::mouseDrag(e);
    });
}

void XYParameterPin::mouseUp(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("XYParameterPin::mouseUp", [&] {
        EndGesture();
        SmartComponent::mouseUp(e);
    });
}

bool XYParameterPin::LearnOverlayShown() const
{
    // A negative index would become a huge unsigned number, so it is raised to 0 before the cast.
    const DeclarativeUI::MidiAssignable* learn = GetMidiAssignable(static_cast<std::size_t>(std::max(0, GetCurrentIndex())));
    return learn != nullptr && (learn->IsLearnModeActive() || learn->IsSelectedForLearn());
}

void XYParameterPin::mouseDoubleClick(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("XYParameterPin::mouseDoubleClick", [&] {
        if (LearnOverlayShown())
            return;
        if (GetParameterController(kCurrent)->HasDefaultValue())
        {
            const float x = GetParamDefaultValue(static_cast<int>(mSettings.mX));
            const float y = GetParamDefaultValue(static_cast<int>(mSettings.mY));
            SetParamValueById(static_cast<int>(mSettings.mX), false, x);
            SetParamValueById(static_cast<int>(mSettings.mY), false, y);
            UpdatePosition(false);
        }
        SmartComponent::mouseDoubleClick(e);
    });
}

void XYParameterPin::onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent& e)
{
    // The event is moved into the pin's coordinates and handled as its own double-click, so the
    // learn check applies to it as well.
    if (component == mParent.getComponent())
        mouseDoubleClick(e.getEventRelativeTo(this));
}

void XYParameterPin::EndGesture()
{
    if (!mGesture)
        return;
    // Cleared before the EndEdit calls, so a nested or later call returns early: hiding the pin in
    // mid-drag and then releasing the button ends each edit once.
    mGesture = false;
    GetParameterController(static_cast<int>(mSettings.mY))->EndEdit();
    GetParameterController(static_cast<int>(mSettings.mX))->EndEdit();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
