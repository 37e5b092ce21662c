// The slider base's gestures: press, drag, release, double click, wheel, hover, the animated reset
// and the host gestures they open and close.

#include "Widgets/Sliders/ISlider.h"

#include "CLog.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/MidiAssignable.h"
#include "Widgets/SliderValues.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets::Sliders {

namespace {

// The right button counts as fine as well as Ctrl, so a drag made with it uses the fine
// sensitivity without a key held.
bool FineHeld(const juce::MouseEvent& e)
{
    return e.mods.isCtrlDown() || e.mods.isRightButtonDown();
}

// A Shift press on the slider the debug controller has picked is its mover's (the mover moves the
// slider): like a debug pick it edits nothing, and the press decides for its drag and release.
bool IsDebugMove(const ISlider& slider, const juce::MouseEvent& e)
{
    return slider.IsDebugSelected() && e.mods.isShiftDown();
}

constexpr int kHoverIntervalMs = 20;
// A full fade takes seven ticks: six reach 0.96 and the seventh passes 1 and is clamped, about 140
// ms at 20 ms a tick.
constexpr float kHoverStep = 0.16f;
constexpr int kResetTickMs = 10;

} // namespace

// ---------------------------------------------------------------- gestures

void ISlider::BeginGesture(int paramId)
{
    auto* controller = ControllerOf(paramId);
    if (controller == nullptr)
        return;
    // The list stores the controller's own id, not the argument, so a call with -1 and a call with
    // the real id find the same entry.
    const int id = static_cast<int>(controller->mParamId);
    // Each id is listed once, which keeps one EndEdit for each BeginEdit even when several
    // handlers ask for the same gesture.
    if (std::find(mOpenGestures.begin(), mOpenGestures.end(), id) != mOpenGestures.end())
        return;
    controller->BeginEdit();
    mOpenGestures.push_back(id);
}

// Writes value inside a gesture. When one is already open, the write joins it and whoever opened
// it does the closing; otherwise the gesture begins and ends here. Returns what SetParamValue
// reports, which may differ from the value asked for.
float ISlider::SetValueAsOneGesture(int paramId, float value)
{
    const bool ownGesture = mOpenGestures.empty();
    BeginGesture(paramId);
    const float written = SetParamValue(paramId, GetMappingOf(paramId), false, value);
    if (ownGesture)
        EndOpenGestures();
    return written;
}

void ISlider::EndOpenGestures()
{
    // The list is emptied before the first EndEdit runs, so a nested call made from there finds
    // nothing to end twice, and a gesture begun meanwhile goes into the fresh list.
    const std::vector<int> open = std::move(mOpenGestures);
    mOpenGestures.clear();
    for (const int id : open)
        DeclarativeUI::GuiBorder::Run("ISlider::EndEdit", [&] {
            // Looked up again by id, because the list holds no controller pointers; an id that no
            // longer has a controller is passed over.
            if (auto* controller = ControllerOf(id))
                controller->EndEdit();
        });
}

// With -1 only the first entry is asked, since the loop breaks after it. With a real id the
// entries for other parameters are skipped and the answer is true as soon as a matching one takes
// the mouse.
bool ISlider::IsMidiLearnCapturing(int paramId) const
{
    for (std::size_t i = 0; i < GetNumEntries(); ++i)
    {
        if (paramId != -1 && GetParamIdFromIdx(static_cast<int>(i)) != static_cast<std::uint32_t>(paramId))
            continue;
        const auto* assignable = GetMidiAssignable(i);
        if (assignable != nullptr && assignable->TakesMouse())
            return true;
        if (paramId == -1)
            break;
    }
    return false;
}

void ISlider::inputAttemptWhenModal()
{
    EndOpenGestures();
    SmartComponent::inputAttemptWhenModal();
}

void ISlider::enablementChanged()
{
    SmartComponent::enablementChanged();
    if (!isEnabled())
    {
        // Ended here because a disabled slider may wait long for its release. Clearing mDragging
        // also makes ReleasePoint answer with the pressed point when that release comes.
        EndOpenGestures();
        mDragging = false;
    }
}

void ISlider::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    // isShowing asks the window system: only a slider with an open gesture needs the answer.
    if (!mOpenGestures.empty() && !isShowing())
        EndOpenGestures();
}

void ISlider::parentHierarchyChanged()
{
    SmartComponent::parentHierarchyChanged();
    // Covers a slider taken out of its window, or moved under a hidden parent, in the middle of an
    // edit.
    if (!mOpenGestures.empty() && !isShowing())
        EndOpenGestures();
}

// ---------------------------------------------------------------- coordinates

float ISlider::ScreenCoordinate(const juce::MouseEvent& e) const
{
    // The event may belong to another component, so it is first made relative to this slider and
    // then turned into screen coordinates. Screen positions stay comparable when the slider itself
    // moves.
    return AxisOf(localPointToGlobal(e.getEventRelativeTo(const_cast<ISlider*>(this)).position));
}

float ISlider::LocalCoordinate(const juce::MouseEvent& e) const
{
    return AxisOf(e.getEventRelativeTo(const_cast<ISlider*>(this)).position);
}

// Distance from the reference along the slider's axis, positive to the right or upwards. Vertical
// coordinates grow downwards, hence the swapped signs: a reference of 100 and a pointer at 90 give
// +10. Incremental drags measure against the screen reference, others against the local one.
float ISlider::GetDragOffset(const juce::MouseEvent& e) const
{
    if (mIncrementalDrag)
    {
        const float d = ScreenCoordinate(e) - mScreenReference;
        return IsHorizontal() ? d : -d;
    }
    return IsHorizontal() ? LocalCoordinate(e) - mLocalReference : mLocalReference - LocalCoordinate(e);
}

// ---------------------------------------------------------------- press

void ISlider::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("ISlider::mouseDown", [&] {
        // Decided before the guard check and kept for the whole press: mouseDrag and mouseUp read
        // this flag, so letting go of Shift halfway does not turn a move into an edit.
        mDebugPickPress = IsDebugPick(e) || IsDebugMove(*this, e);
        mPressPicks = false;
        if (IsInputGuarded())
            return;
        if (mDebugPickPress)
        {
            SmartComponent::mouseDown(e);
            return;
        }
        // The cursor is hidden and may travel past the screen edge. mouseUp tests the same
        // condition to bring it back, so the two must stay alike.
        if (mUnboundedDrag && e.source.isMouse())
            e.source.enableUnboundedMouseMovement(true, false);
        int id = GetMainParamId();
        // A feature that handles the press keeps StartDrag from running, so no gesture is opened
        // here and the drag references stay as they were.
        if (!HandleMouseEvent(kMousePress, e, id))
        {
            mHoverParamId = id;
            StartDrag(e, id, GetSliderValue(id));
        }
        SmartComponent::mouseDown(e);
    });
}

// Opens the gesture, lets the controller be picked for an assignment, and stores the references
// that later drag events count from. A press that picks returns before the references are set;
// mouseDrag skips such a press, and mouseUp still ends its gesture.
void ISlider::StartDrag(const juce::MouseEvent& e, int paramId, float value)
{
    auto* controller = ControllerOf(paramId);
    if (controller == nullptr)
        return;
    BeginGesture(paramId);
    const MappingTools::PotardMappingHolder& mapping = GetMappingOf(paramId);
    mFineRemainder = FineRemainderOf(mapping, SliderValues::MappedValue(mapping, value));
    // A press that picks the parameter is no edit, also when the pick ends the mode it was made in
    // (a macro takes one destination a press).
    mPressPicks = IsMidiLearnCapturing(paramId);
    controller->SelectForAssignment(FineHeld(e), false);
    // Asked before and after the selection, since the selection can itself end the capturing mode;
    // either answer marks the press as a pick.
    mPressPicks = mPressPicks || IsMidiLearnCapturing(paramId);
    if (mPressPicks)
        return;
    // Value and pointer position are stored together, because a plain drag adds the whole distance
    // since the press to the value at the press.
    mGuiOldValueNormalized = value;
    mDragParamId = paramId;
    mDragSensitivity = ComputeDragSensitivity(e, paramId);
    mScreenReference = ScreenCoordinate(e);
    mLocalReference = LocalCoordinate(e);
    mIncrementalDrag = false;
}

// Gives the change in normalized value for each pixel. A feature's own sensitivity wins; a result
// of plus or minus kNoSensitivity means the slider picks the size, and the sign still sets the
// direction.
float ISlider::ComputeDragSensitivity(const juce::MouseEvent& e, int paramId)
{
    const float r = GetDragSensitivity(e, paramId);
    if (std::fabs(r) != kNoSensitivity)
        return r;
    const int n = GetStepCount(paramId);
    // At least two steps are needed, which also keeps the divisions by n - 1 below away from zero.
    const bool autoSteps = n >= 2 && mDiscreteAutoSensitivity;
    float s = 0.0f;
    if (mFollowMouse)
    {
        // A drag over the full length covers the full range: 200 pixels give 0.005 a pixel. A
        // slider with no size yet gets 0 and does not move.
        const int length = IsHorizontal() ? getWidth() : getHeight();
        s = length > 0 ? 1.0f / static_cast<float>(length) : 0.0f;
    }
    else if (mFineTune && FineHeld(e))
    {
        s = mFineSensitivity;
        // Keeps a fine drag from feeling stuck on few steps: with 3 steps the floor is 0.0025, so
        // the distance of 0.5 between steps takes 200 pixels at most.
        if (autoSteps)
            s = std::max(s, 0.005f / static_cast<float>(n - 1));
    }
    else
    {
        s = mSensitivity;
        // Up to 26 steps the next step is at most 50 pixels away: 3 steps give 0.01 a pixel for a
        // distance of 0.5. Above 26 the configured sensitivity is ignored and a step takes 15
        // pixels: 101 steps give about 0.00067 for a distance of 0.01.
        if (autoSteps)
            s = n > 26 ? 0.06666667f / static_cast<float>(n - 1) : std::max(s, 0.02f / static_cast<float>(n - 1));
    }
    return r < 0.0f ? -s : s;
}

// ---------------------------------------------------------------- drag

void ISlider::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("ISlider::mouseDrag", [&] {
        if (IsInputGuarded() || mDebugPickPress)
            return;
        // Set before the skip test, so a drag that edits nothing still counts as one when the
        // button is released.
        mDragging = true;
        const bool skip = mDragIgnored || mPressPicks || IsMidiLearnCapturing(-1) || ControllerOf(-1) == nullptr
                          || (e.mods.isShiftDown() && GetShiftPassThrough());
        if (!skip)
        {
            int id = GetMainParamId();
            // The event kind is a member because ApplyWheel sends its steps through this handler
            // and marks them as wheel drags.
            mStepTakenByFeature = HandleMouseEvent(mDragEventKind, e, id);
            if (!mStepTakenByFeature)
            {
                mHoverParamId = id;
                // Worked out again for each event, so pressing or releasing Ctrl takes effect in
                // mid-drag; MouseDrag notices the change by comparing with the stored sensitivity.
                const float s = ComputeDragSensitivity(e, id);
                MouseDrag(e, id, true, false, GetSliderValue(id), s);
            }
        }
        SmartComponent::mouseDrag(e);
    });
}

// Turns the pointer's distance into a value and, when apply is set, writes it. Returns the value
// in force afterwards. With apply off nothing is written to the parameter, but the drag references
// still move.
float ISlider::MouseDrag(const juce::MouseEvent& e, int paramId, bool apply, bool restart, float current, float s)
{
    // A new parameter starts from its current value and the present pointer position, so this
    // first event has an offset of 0 and does not jump.
    if (paramId != mDragParamId || restart)
    {
        mDragParamId = paramId;
        mGuiOldValueNormalized = current;
        mScreenReference = ScreenCoordinate(e);
        mLocalReference = LocalCoordinate(e);
        mDragSensitivity = s;
    }
    else if (s != mDragSensitivity)
        mIncrementalDrag = true;
    // A changed sensitivity (Ctrl pressed mid-drag) continues from the value where it is, so the
    // value does not jump: from then on each step counts from the last one.
    const float sensitivity = s;
    const float offset = GetDragOffset(e);
    // A plain drag adds the full offset to the pressed value: 25 pixels up from 0.5 at 0.004 ask
    // for a change of 0.1. An incremental one adds the offset since the last step to the current
    // value.
    const float base = mIncrementalDrag ? current : mGuiOldValueNormalized;
    auto [v, rebase] = ComputeDraggedValue(paramId, base, offset * sensitivity);
    if (mValueWrap && IsPaintedParam(paramId))
    {
        // fmod keeps the sign, so negative results are lifted by one: 1.25 becomes 0.25 and -0.25
        // becomes 0.75. Exactly 1 wraps to 0.
        v = std::fmod(v, 1.0f);
        if (v < 0.0f)
            v += 1.0f;
    }
    // Has to be taken before the clamp, which would hide the overshoot from ApplyWheel.
    mOutOfRange = v < 0.0f || v > 1.0f;
    v = std::clamp(v, 0.0f, 1.0f);
    // At either end the reference follows the pointer, so turning back works at once. Otherwise a
    // drag 50 pixels past the end would need 50 pixels back before the value moved.
    if (mUnboundedDrag && ((offset < 0.0f && v == 0.0f) || (offset > 0.0f && v == 1.0f)))
        rebase = true;
    float written = v;
    if (apply && v != current)
        written = SetParamValue(paramId, GetMappingOf(paramId), mFineSensitivity >= std::fabs(sensitivity), v);
    // When the write comes back as the base although a different value was asked for, the
    // reference is kept. Small movements then add up until they are large enough to change the
    // value.
    if (rebase && !(written == base && v != base))
    {
        mGuiOldValueNormalized = written;
        mLocalReference = LocalCoordinate(e);
    }
    CSingleton<CLog>::GetInstance().Log("gui_event", CLog::Notice, "ISlider::MouseDrag mGuiOldValueNormalized=",
                                        mGuiOldValueNormalized, " - mParamFloatValue=", written,
                                        "\n[LOG] ## inSensitivity = ", sensitivity,
                                        "\n[LOG] ## mouseDiff = ", offset * sensitivity, "\n[LOG] ## offset = ", offset);
    // The same idea for incremental drags: five one-pixel events that leave the value at its base
    // build up an offset of 5, where moving the reference each time would lose them.
    if (rebase || written != base)
        mScreenReference = ScreenCoordinate(e);
    return written;
}

// ---------------------------------------------------------------- release

juce::Point<int> ISlider::ReleasePoint(const juce::MouseEvent& e) const
{
    const juce::Point<int> pressed = e.getMouseDownPosition().roundToInt();
    if (!mDragging || IsInputGuarded())
        return pressed;
    switch (mDragReleasePos)
    {
    case kReleaseAtMiddle:
        return getLocalBounds().getCentre();
    case kReleaseAtValue:
    {
        // A short drag keeps the pressed point, so the cursor does not jump to the thumb after a
        // barely moved press.
        if (e.getDistanceFromDragStart() < mReleaseSnapRadius)
            return pressed;
        const float ratio = GetHeightRatio();
        auto& self = const_cast<ISlider&>(*this);
        return self.GetThumbBounds(GetSliderValue(-1), 8.0f * ratio).getCentre().roundToInt();
    }
    default:
        return pressed;
    }
}

void ISlider::PlaceCursorAfterDrag(const juce::MouseEvent& e, juce::Point<int> local)
{
    mLastReleasePoint = local;
    EndHiddenCursorDrag(e, localPointToGlobal(local), true);
}

void ISlider::mouseUp(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("ISlider::mouseUp", [&] {
        // Must come before mDragging is cleared below, because ReleasePoint reads it to tell a
        // drag from a click.
        if (mUnboundedDrag && e.source.isMouse())
            PlaceCursorAfterDrag(e, ReleasePoint(e));
        // Starts the fade-out that mouseExit holds back while a drag is on.
        if (mHoverAnimation && !isMouseOver() && mDragging)
            StartHover(false);
        mDragging = false;
        // Disabled mid-drag: the gesture still ends, nothing else happens.
        if (IsInputGuarded())
        {
            EndOpenGestures();
            return;
        }
        // Reads and clears the flag in one step, so the pick ends with its own release.
        if (std::exchange(mDebugPickPress, false))
        {
            EndOpenGestures();
            SmartComponent::mouseUp(e);
            return;
        }
        int id = GetMainParamId();
        const bool taken = HandleMouseEvent(kMouseRelease, e, id);
        // A feature that took the release still leaves no gesture open.
        EndOpenGestures();
        if (!taken)
            RestartReset();
        // The next wheel step starts again from no offset, and with no drag parameter set
        // ApplyWheel takes new references for it.
        mWheelOffset = 0.0f;
        if (mUseWheel)
            mDragParamId = -1;
        SmartComponent::mouseUp(e);
    });
}

// ---------------------------------------------------------------- reset

void ISlider::RestartReset()
{
    mResetTimer.stopTimer();
    // The number of 10 ms ticks, rounded up: 250 ms gives 25 and 5 ms gives 1. A duration of 0 or
    // less starts no timer, so the value stays where it was released.
    mResetTicksLeft = static_cast<int>(std::ceil(static_cast<double>(mResetDurationMs) * 0.1));
    mResetStartValue = GetSliderValue(-1);
    if (mResetDurationMs > 0)
        mResetTimer.startTimer(std::min(mResetDurationMs, kResetTickMs));
}

void ISlider::ResetTick()
{
    // Stopped and started again on each tick, because the intervals differ.
    mResetTimer.stopTimer();
    auto* controller = ControllerOf(-1);
    const int total = static_cast<int>(std::ceil(static_cast<double>(mResetDurationMs) * 0.1));
    if (controller == nullptr || total <= 0 || mResetTicksLeft <= 0)
        return;
    const float d = mReverse ? 1.0f - controller->GetDefaultValue() : controller->GetDefaultValue();
    // Moves in a straight line from the released value to the default. From 1 to 0.5 over 25
    // ticks, the first gives 0.5 + 0.5 * 24 / 25 = 0.98; on the last the factor is 0, so the value
    // lands on the default exactly.
    const float value = d + (mResetStartValue - d) * static_cast<float>(mResetTicksLeft - 1) / static_cast<float>(total);
    SetParamValue(GetMainParamId(), GetMappingOf(-1), false, value);
    if (mResetTicksLeft >= 2)
    {
        // Held between 1 and 10 ms. With 255 ms there are 26 ticks, and the intervals set at 26,
        // 25 and 24 ticks left are 1, 5 and 10 ms. Without the lower bound the first would be -5.
        const int interval = std::max(std::min(mResetDurationMs - kResetTickMs * mResetTicksLeft, kResetTickMs), 1);
        --mResetTicksLeft;
        mResetTimer.startTimer(interval);
    }
    else
        mResetTicksLeft = 0;
}

// ---------------------------------------------------------------- double click

void ISlider::mouseDoubleClick(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("ISlider::mouseDoubleClick", [&] {
        if (IsInputGuarded() || IsMidiLearnCapturing(-1) || mDebugPickPress || IsDebugPick(e) ||
            IsDebugMove(*this, e))
            return;
        int id = GetMainParamId();
        auto* controller = ControllerOf(id);
        if (!HandleMouseEvent(kMouseDoubleClick, e, id) && controller != nullptr && controller->HasDefaultValue())
        {
            mFineRemainder = 0.0f;
            float value = GetSliderValue(id);
            // With Ctrl held the current value is written back and no default is applied. A custom
            // reset value is taken as a slider position as it stands; only the controller's
            // default is mirrored for a reversed slider, 0.25 becoming 0.75.
            if (!e.mods.isCtrlDown())
                value = mCustomResetValue.has_value() ? *mCustomResetValue
                                                      : (mReverse ? 1.0f - controller->GetDefaultValue()
                                                                  : controller->GetDefaultValue());
            // Inside the press's gesture when there is one, else a gesture of its own.
            const bool ownGesture = mOpenGestures.empty();
            BeginGesture(id);
            // Keeping the result as the drag base lets a drag that goes on from the second press
            // start at the reset value.
            mGuiOldValueNormalized = SetParamValue(id, GetMappingOf(id), false, value);
            if (ownGesture)
                EndOpenGestures();
        }
        SmartComponent::mouseDoubleClick(e);
    });
}

// ---------------------------------------------------------------- wheel

void ISlider::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    DeclarativeUI::GuiBorder::Run("ISlider::mouseWheelMove", [&] {
        if (IsInputGuarded() || wheel.isInertial)
            return;
        const juce::int64 time = e.eventTime.toMilliseconds();
        // An event with the time of the last one is dropped, so one wheel movement is not applied
        // twice. A time of 0 cannot identify an event and is let through.
        if (time != 0 && time == mLastWheelEventTime)
            return;
        mLastWheelEventTime = time;
        if (!mUseWheel)
        {
            SmartComponent::mouseWheelMove(e, wheel);
            return;
        }
        float delta = wheel.deltaY;
        // Shift turns the wheel sideways on systems whose wheels report x; the X11 wheel reports y
        // only, so with no x a Shift step still moves the slider.
        if (e.mods == juce::ModifierKeys(juce::ModifierKeys::shiftModifier) && wheel.deltaX != 0.0f)
        {
            if (!IsHorizontal())
            {
                SmartComponent::mouseWheelMove(e, wheel);
                return;
            }
            delta = wheel.deltaX;
        }
        // Undoes a reversed scroll setting, so the slider follows the way the wheel is turned.
        if (wheel.isReversed)
            delta = -delta;
        // Sent before the smooth-wheel threshold, so listeners also hear the small movements that
        // do not yet make a step.
        Emit("ISlider::MouseWheelMove", mMouseWheelMove.get(), delta > 0.0f ? 1 : 0);
        if (mDiscreteWheel && wheel.isSmooth)
        {
            mSmoothWheelAccumulator += delta;
            // Small smooth deltas are gathered into one step: with 0.04 each, the first two return
            // and the third, at 0.12, goes on. The rest above 0.1 is dropped.
            if (std::fabs(mSmoothWheelAccumulator) < 0.1f)
                return;
            mSmoothWheelAccumulator = 0.0f;
        }
        // One wheel step is one edit for the host and the undo history.
        const bool ownGesture = mOpenGestures.empty();
        BeginGesture(-1);
        int id = GetMainParamId();
        if (!GetWheelValue(e, wheel, id))
            ApplyWheel(e, delta);
        if (ownGesture)
            EndOpenGestures();
    });
}

// Applies one wheel step. A discrete wheel uses just the sign of delta and writes the value
// directly; otherwise the step is played as a drag of a pretend pointer, so that sensitivity,
// wrapping and features act as they do for the mouse.
void ISlider::ApplyWheel(const juce::MouseEvent& e, float delta)
{
    auto* controller = ControllerOf(-1);
    if (controller == nullptr)
        return;
    if (mDiscreteWheel)
    {
        const float sign = delta > 0.0f ? 1.0f : -1.0f;
        const float current = GetSliderValue(-1);
        const int n = GetStepCount(-1);
        float next = current;
        // One step of a five-step parameter is 0.25, multiplied by the configured number of items.
        if (n >= 2)
            next = current + sign * static_cast<float>(mWheelNbItemsOffset) / static_cast<float>(n - 1);
        else
        {
            const MappingTools::PotardMappingHolder& mapping = controller->GetValueMapping();
            // Without steps the move is made in mapped units: on a linear 0 to 10 mapping, 0.1
            // takes 5.0 to 5.1 and the position from 0.5 to 0.51.
            next = SliderValues::PositionOfValue(mapping, SliderValues::MappedValue(mapping, current)
                                                              + sign * mDiscreteWheelStepMapped);
        }
        SetParamValue(GetMainParamId(), GetMappingOf(-1), false, next);
        return;
    }
    const int id = GetMainParamId();
    if (mDragParamId != id)
    {
        // The first step after entering counts from where the wheel stands, not as a fresh start.
        mDragParamId = id;
        mGuiOldValueNormalized = GetSliderValue(id);
        const juce::Point<float> previous =
            IsHorizontal() ? juce::Point<float>(-mWheelOffset, 0.0f) : juce::Point<float>(0.0f, mWheelOffset);
        mScreenReference = AxisOf(localPointToGlobal(previous));
        mDragSensitivity = ComputeDragSensitivity(e, id);
    }
    mIncrementalDrag = true;
    // The pretend pointer moves 20 pixels for a delta of 1. From no offset, 0.1 gives w = -2,
    // which is 2 pixels up or, on a horizontal slider, 2 pixels right: +0.008 at a sensitivity of
    // 0.004.
    const float w = delta * -20.0f + mWheelOffset;
    const juce::Point<float> at = IsHorizontal() ? juce::Point<float>(-w, 0.0f) : juce::Point<float>(0.0f, w);
    const juce::MouseEvent moved(e.source, at, e.mods, e.pressure, e.orientation, e.rotation, e.tiltX, e.tiltY, this,
                                 this, e.eventTime, at, e.mouseDownTime, e.getNumberOfClicks(), true);
    mLocalReference = 0.0f;
    mDragEventKind = kMouseWheelDrag;
    // Cleared first because mouseDrag can skip the step without setting it, and an old answer
    // would then be read below.
    mStepTakenByFeature = false;
    mouseDrag(moved);
    // Put back at once, or the next real drag would reach the features as a wheel step.
    mDragEventKind = kMouseDrag;
    // A step a feature took (a switch turned on or off) is spent: the next one counts from here,
    // else the first step back would only undo this one's offset and move nothing.
    if (mStepTakenByFeature)
        mScreenReference = ScreenCoordinate(moved);
    // mouseDrag has just set this, but no release follows a wheel step to clear it.
    mDragging = false;
    if (!mOutOfRange)
        mWheelOffset = w;
}

// ---------------------------------------------------------------- hover

void ISlider::StartHover(bool fadeIn)
{
    // The fade goes on from the present mHoverAmount, so turning round halfway does not make it
    // jump.
    mHoverTimer.stopTimer();
    mHoverFadingIn = fadeIn;
    mHoverTimer.startTimer(kHoverIntervalMs);
}

void ISlider::HoverTick()
{
    const float h = mHoverAmount + (mHoverFadingIn ? kHoverStep : -kHoverStep);
    // The timer stops one tick after the range is left, and the clamp settles the amount at
    // exactly 0 or 1.
    if (h < 0.0f || h > 1.0f)
        mHoverTimer.stopTimer();
    mHoverAmount = std::clamp(h, 0.0f, 1.0f);
    repaint();
}

void ISlider::mouseEnter(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("ISlider::mouseEnter", [&] {
        if (IsInputGuarded())
            return;
        // Leftovers from an earlier visit must not count towards the first wheel step of this one.
        mWheelOffset = 0.0f;
        mSmoothWheelAccumulator = 0.0f;
        if (mUseWheel)
            mDragParamId = -1;
        if (mHoverAnimation)
            StartHover(true);
        SmartComponent::mouseEnter(e);
        HandleMouseEvent(kMouseEnterExit, e, mHoverParamId);
    });
}

void ISlider::mouseExit(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("ISlider::mouseExit", [&] {
        // A press whose release never reached the slider (the button came up elsewhere).
        if (!e.mods.isAnyMouseButtonDown())
            EndOpenGestures();
        if (IsInputGuarded())
            return;
        // While dragging, the pointer may leave the slider without ending the highlight; mouseUp
        // fades it out later.
        if (mHoverAnimation && !mDragging)
            StartHover(false);
        if (!e.mods.isAnyMouseButtonDown())
            mDragging = false;
        SmartComponent::mouseExit(e);
        HandleMouseEvent(kMouseEnterExit, e, mHoverParamId);
    });
}

void ISlider::mouseMove(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("ISlider::mouseMove", [&] {
        SmartComponent::mouseMove(e);
        HandleMouseEvent(kMouseMove, e, mHoverParamId);
        // With no hovered parameter known after the features have seen the move, the first entry
        // stands in.
        if (mHoverParamId == -1 && GetNumEntries() > 0)
            mHoverParamId = static_cast<int>(GetParamIdFromIdx(0));
    });
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Sliders
