// The slider's gestures: press, drag, release and double click, the conversion of a position into
// the parameter's value, and the in-place value editor.

#include "Widgets/Slider.h"

#include "CLog.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/MidiAssignable.h"
#include "Widgets/SliderValues.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <stdexcept>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr float kNormalSensitivity = 250.0f;
constexpr float kFineSensitivity = 4000.0f;

// Serves two gestures: mouseDown passes it on with the assignment selection, and
// GetDragSensitivity uses it to enter fine mode.
bool IsPopupClick(const juce::MouseEvent& e)
{
    // The toolkit's popup-menu test is the right button alone on this platform.
    return e.mods.isCtrlDown() || e.mods.isRightButtonDown();
}

} // namespace

// True for every style that is not horizontal, so the rotary knob, the draggable text and the
// draggable icon count as vertical too.
bool Slider::IsVertical() const
{
    return !IsHorizontal();
}

bool Slider::IsHorizontal() const
{
    return mStyle == kHorizontalFader || mStyle == kHorizontalBar || mStyle == kHorizontalFaderAndBar;
}

bool Slider::IsEnabledForMouse() const
{
    return !IsDisabledInTree() || GetReactToMouseWhenDisabled();
}

// Asks the entry of the current parameter, or the first entry when there is no current index. The
// press and drag handlers use it to keep a mouse action meant for assignment from changing the
// value.
bool Slider::IsMidiLearnCapturing() const
{
    const int index = GetCurrentIndex();
    const DeclarativeUI::MidiAssignable* assignable = GetMidiAssignable(index >= 0 ? static_cast<std::size_t>(index) : 0);
    return assignable != nullptr && assignable->TakesMouse();
}

// Press and drag positions are compared in desktop coordinates, so a slider that moves during the
// drag adds nothing to the distance.
juce::Point<float> Slider::ToDesktop(juce::Point<float> local) const
{
    return localPointToGlobal(local);
}

// Ends the edit begun in mouseDown, and does nothing when none is open, so the release, exit and
// visibility paths can all call it.
void Slider::CloseEditGesture()
{
    if (!mEditGestureOpen)
        return;
    // Cleared before EndEdit, so a call that comes back in here during EndEdit cannot end the edit
    // twice.
    mEditGestureOpen = false;
    DeclarativeUI::GuiBorder::Run("Slider::EndEdit", [this] {
        // Uses the index saved at the press, because the current parameter may have changed since.
        // If the list has become shorter than that index, there is no controller left to notify.
        if (mGestureIndex < GetNumEntries())
            GetParameterControllerAt(mGestureIndex)->EndEdit();
    });
}

// ---------------------------------------------------------------- press

void Slider::mouseDown(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("Slider::mouseDown", [&] {
        mPressPicks = false;
        if (!IsEnabledForMouse() || !HasController())
            return;
        DeclarativeUI::IParameterController* controller = GetParameterController(kCurrent);
        // A gesture may still be open if an earlier release never arrived. It is then continued,
        // so BeginEdit and EndEdit stay paired.
        if (!mEditGestureOpen)
        {
            controller->BeginEdit();
            mEditGestureOpen = true;
            mGestureIndex = static_cast<std::size_t>(std::max(GetParamIdxFromId(controller->mParamId), 0));
        }
        const auto settings = mMapping.GetIntegerSettings();
        // Must be taken before JumpToClick changes the value. SetValueFromGui adds this remainder
        // to values rounded at normal precision, which keeps a finely tuned part through a coarse
        // drag.
        mFineResidual = SliderValues::PrecisionResidual(settings[0], settings[1], MappedValueOf(GetDisplayedPosition()));
        // A press that picks the parameter is no edit, also when the pick ends the mode it was
        // made in (a macro takes one destination a press).
        mPressPicks = IsMidiLearnCapturing();
        controller->SelectForAssignment(IsPopupClick(e), false);
        mPressPicks = mPressPicks || IsMidiLearnCapturing();
        if (mPressPicks)
            return;
        // Starting point for the drag offset; mouseDrag moves it on after each step it applies.
        mLastMousePosition = ToDesktop(e.getEventRelativeTo(this).position);
        JumpToClick(e);
        // Read after the jump, so the drag goes on from where the press put the slider.
        mGuiOldValueNormalized = GetDisplayedPosition();
        // Lets a drag run past the screen edge with the cursor hidden at once. mouseUp has to
        // switch it off again.
        if (mUnboundedDrag && e.source.isMouse())
            e.source.enableUnboundedMouseMovement(true, false);
        SmartComponent::mouseDown(e);
    });
}

// Moves the value to the pressed point on faders, bars and the draggable icon. Rotary knobs and
// draggable text return early and change only by dragging.
void Slider::JumpToClick(const juce::MouseEvent& e)
{
    const bool verticalJump = mStyle == kVerticalFader || mStyle == kVerticalBar || mStyle == kVerticalFaderAndBar ||
                              mStyle == kDraggableIcon;
    if (!verticalJump && !IsHorizontal())
        return;
    const float w = static_cast<float>(std::max(getWidth(), 1));
    const float h = static_cast<float>(std::max(getHeight(), 1));
    const juce::Point<float> p = e.getEventRelativeTo(this).position;
    // Screen y grows downwards, so the vertical position is inverted: a press at y = 50 on a
    // slider 200 high gives 1 - 50/200 = 0.75.
    const float u = verticalJump ? std::clamp(1.0f - p.y / h, 0.0f, 1.0f) : p.x / w;
    // Before the tree fixed the reference height, the cursor size stands as it is.
    const float reference = mReferenceHeight > 0 ? static_cast<float>(mReferenceHeight) : h;
    // Scales the cursor size with the slider: 20 at a reference height of 100 becomes 40 at a
    // height of 200.
    const float t = static_cast<float>(mFaderCursorSize) * h / reference;
    const float extent = verticalJump ? h : w;
    // With the guard on, a press on the cursor itself does not jump. For a cursor of 40 on 200
    // pixels the tolerance is 20/200 = 0.1, so a press at 0.75 with the slider at 0.7 is left
    // alone. A guarded slider without a cursor size does not jump at all.
    if (!mPressJumpGuard || (t > 0.0f && std::fabs(u - GetDisplayedPosition()) > (t / 2.0f) / extent))
        SetValueFromGui(u);
}

// Returns the pixels for a full-range drag and also sets mFineMode, which SetValueFromGui reads to
// choose the rounding. It runs on each drag event, so pressing or releasing Ctrl takes effect in
// mid-drag.
float Slider::GetDragSensitivity(const juce::MouseEvent& e)
{
    const float w = static_cast<float>(std::max(getWidth(), 1));
    const float h = static_cast<float>(std::max(getHeight(), 1));
    mFineMode = false;
    // A full width or height then equals the full range, so the value keeps pace with the cursor.
    // This is tested before fine tuning and so rules it out.
    if (mFollowMouse && mStyle != kDraggableText && mStyle != kDraggableIcon)
        return IsHorizontal() ? w : h;
    if (mFineTune && IsPopupClick(e))
    {
        mFineMode = true;
        return kFineSensitivity;
    }
    // A stepped vertical fader takes two heights for its range: 200 pixels of drag for a fader 100
    // high.
    if (mStepCount > 0 && mStyle == kVerticalFader)
        return 2.0f * h;
    return kNormalSensitivity;
}

// ---------------------------------------------------------------- drag

void Slider::mouseDrag(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("Slider::mouseDrag", [&] {
        if (!IsEnabledForMouse())
            return;
        // Ignored, the drag still reaches the listeners: they may be the ones steering the slider
        // (a Shift-drag on a slider the debug tools have picked moves it).
        const bool movedByDebugTools = IsDebugSelected() && e.mods.isShiftDown();
        if (!mDragIgnored && !movedByDebugTools && !mPressPicks && !IsMidiLearnCapturing() && HasController())
        {
            const float s = GetDragSensitivity(e);
            const juce::Point<float> c = ToDesktop(e.getEventRelativeTo(this).position);
            // Right and up are positive. The vertical difference is reversed because screen y
            // grows downwards.
            const float offset = IsHorizontal() ? c.x - mLastMousePosition.x : mLastMousePosition.y - c.y;
            // Set even if the movement is too small to give a new value, so that mouseUp does not
            // take the gesture for a click and toggle a two-step slider.
            if (offset != 0.0f)
                mMoved = true;
            const float delta = offset / s;
            // When no target comes back, the stored value and mouse position stay put. The next
            // offset is then measured from the same point, so small movements add up.
            if (const auto target =
                    SliderValues::DragTarget(mGuiOldValueNormalized, delta, mDiscretizationSteps, mCircular))
            {
                mGuiOldValueNormalized = std::clamp(*target, 0.0f, 1.0f);
                mLastMousePosition = c;
                SetValueFromGui(std::clamp(*target, 0.0f, 1.0f));
            }
            CSingleton<CLog>::GetInstance().Log("gui_event", CLog::Notice,
                                                "Slider::MouseDrag mGuiOldValueNormalized=", mGuiOldValueNormalized,
                                                " - mParamFloatValue=", GetDisplayedPosition(), "\n[LOG] ## ",
                                                "sensitivity", " = ", s, "\n[LOG] ## ", "mouseDiff", " = ", delta,
                                                "\n[LOG] ## ", "offset", " = ", offset);
        }
        SmartComponent::mouseDrag(e);
    });
}

// ---------------------------------------------------------------- release

juce::Point<int> Slider::CursorPointOnRelease(float b) const
{
    const int W = getWidth();
    const int H = getHeight();
    const float cs = static_cast<float>(mFaderCursorSize);
    // Keeps a margin m at both ends and measures from the bottom. With H = 200, m = 10 and b =
    // 0.25 the y is 200 - 10 - 45 = 145. The horizontal version measures from the left, which
    // gives 55 for the same numbers.
    const auto alongHeight = [&](int m) { return juce::Point<int>(W / 2, H - m - static_cast<int>(b * static_cast<float>(H - 2 * m))); };
    const auto alongWidth = [&](int m) { return juce::Point<int>(m + static_cast<int>(b * static_cast<float>(W - 2 * m)), H / 2); };
    const juce::Image image = GetSingleImage();
    switch (mStyle)
    {
    case kVerticalFader:
    case kVerticalFaderAndBar:
        // With a single image the point is the centre of the drawn fader cursor.
        if (mImageCount == 0 && image.isValid())
            return GetFaderCursorBounds(image, b).getCentre();
        // The margin is 5% of the height or half the cursor, whichever is larger: for H = 200 and
        // a cursor of 30 it is max(10, 15) = 15.
        return alongHeight(static_cast<int>(std::max(static_cast<float>(H) * 0.05f, cs * 0.5f)));
    case kVerticalBar:
    case kDraggableIcon:
        return alongHeight(static_cast<int>(static_cast<float>(H) * 0.05f));
    case kHorizontalFader:
    case kHorizontalFaderAndBar:
        if (mImageCount == 0 && image.isValid())
            return GetFaderCursorBounds(image, b).getCentre();
        return alongWidth(static_cast<int>(std::max(static_cast<float>(W) * 0.05f, cs * 0.5f)));
    case kHorizontalBar:
        return alongWidth(static_cast<int>(static_cast<float>(W) * 0.05f));
    default:
        return {W / 2, H / 2};
    }
}

void Slider::mouseUp(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("Slider::mouseUp", [&] {
        if (!IsEnabledForMouse() || !HasController())
        {
            // Disabled in the middle of a drag: the gesture and the hidden cursor still end.
            CloseEditGesture();
            if (e.source.isMouse())
                e.source.enableUnboundedMouseMovement(false);
            mMoved = false;
            return;
        }
        // Taken before the toggle below. That cannot make the cursor point stale, because the
        // toggle needs an unmoved press and the cursor is placed only after a moved one.
        const float b = GetDisplayedPosition();
        // Inside the gesture, so that the toggle is the click's own edit.
        if (mDiscretizationSteps == 2 && !mMoved)
            SetValueFromGui(b > 0.0f ? 0.0f : 1.0f);
        CloseEditGesture();
        if (e.source.isMouse())
        {
            // A bounded drag left the cursor where the user sees it: it is not put on the value.
            if (mMoved && mUnboundedDrag)
                EndHiddenCursorDrag(e, ToDesktop(CursorPointOnRelease(b).toFloat()).roundToInt(), true);
            else
                e.source.enableUnboundedMouseMovement(false);
        }
        // Cleared only after the toggle and cursor decisions that depend on it, ready for the next
        // press.
        mMoved = false;
        SmartComponent::mouseUp(e);
        // Reads the position again, so the timer gets the value after a toggle.
        mResetTimer.Restart(GetDisplayedPosition());
    });
}

void Slider::mouseExit(const juce::MouseEvent& e)
{
    // A press whose release never reached the slider (the mouse went with the button up).
    if (!e.mods.isAnyMouseButtonDown())
        CloseEditGesture();
    SmartComponent::mouseExit(e);
}

void Slider::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    // isShowing asks the window system (a round trip to the X server): only a slider with an open
    // gesture needs the answer, and an opening editor passes every slider through here.
    if (mEditGestureOpen && !isShowing())
        CloseEditGesture();
}

void Slider::parentHierarchyChanged()
{
    SmartComponent::parentHierarchyChanged();
    // isShowing asks the window system (a round trip to the X server): only a slider with an open
    // gesture needs the answer, and an opening editor passes every slider through here.
    if (mEditGestureOpen && !isShowing())
        CloseEditGesture();
}

// ---------------------------------------------------------------- double click

void Slider::mouseDoubleClick(const juce::MouseEvent& e)
{
    DeclarativeUI::GuiBorder::Run("Slider::mouseDoubleClick", [&] {
        if (IsMidiLearnCapturing() || !HasController())
            return;
        DeclarativeUI::IParameterController* controller = GetParameterController(kCurrent);
        // Draggable text resets only if it has a default value and typing was not asked for;
        // otherwise it opens the editor. Other styles take the reset path, which changes nothing
        // when there is no default.
        const bool resetPath = mStyle != kDraggableText || (controller->HasDefaultValue() && !mTypeValue);
        // A disabled slider keeps its value: neither path edits it.
        if (!IsEnabledForMouse())
            return;
        if (resetPath)
        {
            if (controller->HasDefaultValue())
            {
                float v = controller->GetDefaultValue();
                // With Ctrl the current value is set again instead of the default. Fine mode and
                // the remainder are cleared first, so the value is rounded to the normal
                // precision.
                if (e.mods.isCtrlDown())
                {
                    mFineMode = false;
                    mFineResidual = 0.0f;
                    v = controller->GetValue();
                }
                SetValueFromGui(DisplayedPositionOf(v));
            }
        }
        else
            OpenValueEditor();
        SmartComponent::mouseDoubleClick(e);
    });
}

// ---------------------------------------------------------------- value

void Slider::SetValueFromGui(float position)
{
    if (!HasController())
        return;
    const float m = mReversed ? 1.0f - position : position;
    float value = m;
    if (mStepCount >= 1)
    {
        const int k = SliderValues::StepIndex(m, mStepCount);
        // Spreads the steps evenly from 0 to 1: index 2 of 5 gives 2/4 = 0.5. A single step is
        // fixed at 0, which avoids a division by zero.
        value = mStepCount == 1 ? 0.0f : static_cast<float>(k) / static_cast<float>(mStepCount - 1);
        Emit("Slider::DiscreteParameterValueChanged", GetDiscreteParamValueChangedSignal(), k);
    }
    else if (const auto settings = mMapping.GetIntegerSettings(); settings[0] != -1)
    {
        // Rounding is done in mapped units and the result is converted back to a position. In
        // normal mode the remainder from the press is added in between: 12 with a remainder of
        // 0.25 goes back as 12.25.
        const float w = MappedValueOf(m);
        float a = SliderValues::RoundToPrecision(mFineMode ? settings[1] : settings[0], w);
        if (!mFineMode && mFineResidual != 0.0f)
            a += mFineResidual;
        value = SliderValues::PositionOfValue(mMapping, a);
    }
    // The value signals follow once the parameters are set. The discrete signal above is sent
    // before that.
    SetNotifiedParamsValue(true, value);
    EmitValueSignals(value);
}

// Takes the parameter's value after reversal and rounding, not the displayed position. It needs a
// controller, which SetValueFromGui has checked. The scaled signal is optional, hence the null
// test.
void Slider::EmitValueSignals(float value)
{
    const auto id = static_cast<int>(GetParameterController(kCurrent)->mParamId);
    if (mValueScaledChanged != nullptr)
        Emit("Slider::ValueScaledChanged", mValueScaledChanged.get(), static_cast<double>(id),
             static_cast<double>(MappedValueOf(value)));
    Emit("Slider::ParameterValueChanged", GetParamValueChangedSignal(), static_cast<double>(value));
    Emit("Slider::ParameterValueChangedWithParamId", GetParamValueChangedWithIdSignal(), id, value);
}

// ---------------------------------------------------------------- value editor

void Slider::OpenValueEditor()
{
    if (mValueEditor == nullptr)
        return;
    // Transparent white stands for no focus colour given, and the editor then keeps its own
    // background.
    if (mFocusedBackgroundColour != juce::Colour(0x00FFFFFFu))
        mValueEditor->setColour(juce::TextEditor::backgroundColourId, mFocusedBackgroundColour);
    mValueEditor->setText(GetValueText(-1), true);
    mValueEditor->setVisible(true);
    // The flag outlives closing, so reopening the editor does not register the slider again.
    if (!mEditorListening)
    {
        mValueEditor->addListener(this);
        mEditorListening = true;
    }
    // Modal without a loop of its own: the editor's callbacks close it.
    if (!isCurrentlyModal(false))
        enterModalState(false, nullptr, false);
    // Comes after the editor is made visible, since a hidden component cannot take the keyboard
    // focus.
    mValueEditor->grabKeyboardFocus();
    mValueEditor->setCaretVisible(true);
}

// Hides the editor without applying its text. A repeated call finds the slider no longer modal and
// skips the exit.
void Slider::CloseValueEditor()
{
    if (mValueEditor == nullptr)
        return;
    if (mFocusedBackgroundColour != juce::Colour(0x00FFFFFFu))
        mValueEditor->setColour(juce::TextEditor::backgroundColourId, GetCurrentDrawable().GetBackground().GetColour());
    if (isCurrentlyModal(false))
        exitModalState(0);
    mValueEditor->setVisible(false);
    mValueEditor->setCaretVisible(false);
}

// Converts typed text to a position. Text that is no number or is out of range leaves the value
// unchanged.
void Slider::ApplyTypedValue(const std::string& text)
{
    try
    {
        if (mStepCount < 1)
        {
            SetValueFromGui(SliderValues::PositionOfValue(mMapping, std::stof(text)));
            return;
        }
        // The offset is the number shown for the first step. With an offset of 1 and 5 steps,
        // typing 3 gives index 2 and position 2/4 = 0.5. Entries below the offset go to the first
        // step.
        const int i = std::max(std::stoi(text, nullptr, 10) - mDiscreteValueOffset, 0);
        SetValueFromGui(mStepCount == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(mStepCount - 1));
    }
    catch (const std::invalid_argument&)
    {
        std::cout << "std::invalid_argument" << std::endl;
    }
    catch (const std::out_of_range&)
    {
        std::cout << "std::out_of_range" << std::endl;
    }
}

void Slider::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    DeclarativeUI::GuiBorder::Run("Slider::textEditorReturnKeyPressed", [&] {
        // Applied before closing; this is the one editor callback that keeps the typed text.
        ApplyTypedValue(editor.getText().toStdString());
        CloseValueEditor();
    });
}

void Slider::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    DeclarativeUI::GuiBorder::Run("Slider::textEditorEscapeKeyPressed", [&] { CloseValueEditor(); });
}

// Leaving the field discards the typed text, just as Escape does.
void Slider::textEditorFocusLost(juce::TextEditor&)
{
    DeclarativeUI::GuiBorder::Run("Slider::textEditorFocusLost", [&] { CloseValueEditor(); });
}

// Called when the user clicks outside the modal slider, which closes the editor without applying
// its text.
void Slider::inputAttemptWhenModal()
{
    if (mValueEditor != nullptr && mValueEditor->isVisible())
        CloseValueEditor();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
