/*
 * Keeps the display state of one bound parameter and turns it into an overlay colour and outline.
 * Init and RefreshAssignment read from the controller what the parameter can do; the setters and
 * the On...Changed calls then switch modes and marks within those capabilities and request
 * repaints. PaintOverlay, GetOverlayColour and TakesMouse only read that state, so a change of
 * bound parameter must go through RefreshAssignment first.
 */
#include "DeclarativeUI/MidiAssignable.h"

#include "CException.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Midi/IMidiAssignmentManager.h"
#include "Midi/MidiAssignmentChangeRecord.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

void MidiAssignable::Init(IMidiAssignmentManager* manager, juce::Component* widget, IParameterController* controller)
{
    if (widget == nullptr)
        throw CException("Cannot have a parent null", "Init", __LINE__);
    mMidiAssignmentManager = manager;
    mWidget = widget;
    if (controller == nullptr)
        return;
    // Must come before the learn state below: it sets the capabilities tested there and clears
    // mSelectedForLearn.
    RefreshAssignment(controller);
    // A widget made while learning is already on (an editor opened or rebuilt in learn mode) would
    // otherwise stay unmarked until the mode is switched off and on again.
    if (mMidiAssignmentManager != nullptr)
    {
        mLearnModeActive = mIsMidiAssignable && mMidiAssignmentManager->IsMidiLearnActive();
        mSelectedForLearn = (mIsMidiAssignable || mFirstMappingCapable) &&
                            mMidiAssignmentManager->GetLearnTargetParamId() ==
                                static_cast<std::int32_t>(controller->mParamId);
    }
}

// Without a controller all capabilities turn off and the shown pair becomes -1, -1. The mode flags
// are kept, but have no colour to show until a capability returns.
void MidiAssignable::RefreshAssignment(IParameterController* controller)
{
    mIsMidiAssignable = controller != nullptr && mWidget != nullptr && controller->IsMidiAssignable();
    // Hands the controller its back pointer, through which later mode and assignment changes
    // arrive.
    if (controller != nullptr)
        controller->SetMidiLearnMark(this);
    if (mMidiAssignmentManager != nullptr && controller != nullptr)
        RefreshShownPair(*controller);
    else if (controller == nullptr)
    {
        mShownController = -1;
        mShownChannel = -1;
    }
    // repaint only marks the widget dirty; painting follows later on the message thread, so the
    // flags set below are already in place by then.
    if (mIsMidiAssignable)
        Repaint();
    mFirstMappingCapable = controller != nullptr && controller->IsMacroMapped();
    mFirstMappingCandidate = controller != nullptr && controller->IsMacroAssignable();
    mSecondMappingCapable = controller != nullptr && controller->IsTransferAssignable();
    mFirstMappingTarget = false;
    mSelectedForLearn = false;
}

// An exclusive assignment is the one to show; one reached only through non-exclusive entries keeps
// what was shown before.
void MidiAssignable::RefreshShownPair(const IParameterController& controller)
{
    const auto paramId = static_cast<std::int32_t>(controller.mParamId);
    const MidiAssignmentConfig& config = mMidiAssignmentManager->GetCurrentMidiConfig(false);
    const auto all = config.GetAssignedControllers(paramId, false);
    if (all.empty())
    {
        mShownController = -1;
        mShownChannel = -1;
        return;
    }
    const auto nonExclusive = config.GetAssignedControllers(paramId, true);
    // With all pairs (7, 0) and (11, 0), of which (7, 0) is non-exclusive, the search stops at
    // (11, 0) and shows controller 11 on channel 0.
    const auto shown = std::find_if(all.begin(), all.end(), [&](const auto& pair) {
        return std::find(nonExclusive.begin(), nonExclusive.end(), pair) == nonExclusive.end();
    });
    if (shown == all.end())
        return;
    mShownController = shown->first;
    mShownChannel = shown->second;
}

void MidiAssignable::Repaint() const
{
    if (mWidget != nullptr)
        mWidget->repaint();
}

void MidiAssignable::SetFirstMappingActive(bool on)
{
    // Looser than the other first-mapping setters: a parameter that is already mapped but not a
    // candidate may be active too, though GetOverlayColour then gives it no mapping colour.
    if (!mFirstMappingCapable && !mFirstMappingCandidate)
        return;
    mFirstMappingActive = on;
    Repaint();
}

void MidiAssignable::SetFirstMappingActiveAlt(bool on)
{
    if (!mFirstMappingCandidate)
        return;
    mFirstMappingActiveAlt = on;
    Repaint();
}

void MidiAssignable::SetFirstMappingTarget(bool on)
{
    if (!mFirstMappingCandidate)
        return;
    mFirstMappingTarget = on;
    Repaint();
}

void MidiAssignable::SetFirstMappingFlag(bool on)
{
    if (!mFirstMappingCandidate)
        return;
    mFirstMappingFlag = on;
    Repaint();
}

void MidiAssignable::SetSecondMappingActive(bool on)
{
    if (!mSecondMappingCapable)
        return;
    mSecondMappingActive = on;
    Repaint();
}

void MidiAssignable::SetSecondMappingTarget(bool on)
{
    if (!mSecondMappingCapable)
        return;
    mSecondMappingTarget = on;
    Repaint();
}

// Any value above zero means on. A parameter that is not MIDI assignable keeps its flag unchanged
// but is still repainted.
void MidiAssignable::OnLearnModeChanged(float value)
{
    if (mIsMidiAssignable)
        mLearnModeActive = value > 0.0f;
    Repaint();
}

void MidiAssignable::OnLearnTargetChanged(std::int32_t selectedParamId, std::uint32_t boundParamId)
{
    // The bound id is compared as signed, so kNoParam becomes -1 and matches a selection of -1.
    if (mIsMidiAssignable || mFirstMappingCapable)
        mSelectedForLearn = selectedParamId == static_cast<std::int32_t>(boundParamId);
    Repaint();
}

bool MidiAssignable::OnAssignmentChanged(const MidiAssignmentChangeRecord& record, std::uint32_t boundParamId)
{
    // Records about other parameters leave the pair alone and cause no repaint.
    if (!record.Concerns(static_cast<std::int32_t>(boundParamId)))
        return false;
    mShownController = record.mController;
    mShownChannel = record.mChannel;
    Repaint();
    return true;
}

void MidiAssignable::OnSelectedChanged(bool selected)
{
    if (mIsMidiAssignable || mFirstMappingCapable)
        mSelectedForLearn = selected;
    Repaint();
}

// Both setters check their own capability, so a parameter that is only mapped can take the first
// flag while the second is ignored.
void MidiAssignable::OnMacroAssignModeChanged(bool candidate, bool modeOn)
{
    SetFirstMappingActive(candidate);
    SetFirstMappingActiveAlt(modeOn);
}

void MidiAssignable::OnTransferModeChanged(bool modeOn, bool source)
{
    SetSecondMappingActive(modeOn);
    SetSecondMappingTarget(source);
}

bool MidiAssignable::IsDisplayed() const
{
    if (!mLearnModeActive && !mFirstMappingActive && !mFirstMappingActiveAlt && !mSecondMappingActive)
        return false;
    // Without a widget there is no enabled state to test, so the colour can still be computed;
    // PaintOverlay checks for the widget itself.
    if (mWidget == nullptr)
        return true;
    const auto* smart = dynamic_cast<const SmartComponent*>(mWidget);
    const bool reactsWhenDisabled = smart != nullptr && smart->GetReactToMouseWhenDisabled();
    // The first disabled component on the way up decides, but the answer comes from the widget's
    // own option, even when an ancestor is the disabled one.
    for (const juce::Component* c = mWidget; c != nullptr; c = c->getParentComponent())
        if (!c->isEnabled())
            return reactsWhenDisabled;
    return true;
}

juce::Colour MidiAssignable::GetOverlayColour() const
{
    juce::Colour result = TransparentColour();
    if (!IsDisplayed())
        return result;
    // Later tests override earlier ones: transfer beats learn, and learn beats macro mapping. A
    // macro target (red) with learn mode on and no controller shown therefore comes out
    // blue-violet.
    if (mFirstMappingCandidate && (mFirstMappingActive || mFirstMappingActiveAlt))
        result = (mFirstMappingFlag || mFirstMappingTarget) ? AssignedColour() : UnassignedColour();
    if (mLearnModeActive && mIsMidiAssignable)
        result = mShownController == -1 ? UnassignedColour() : AssignedColour();
    if (mSecondMappingCapable && mSecondMappingActive)
        return mSecondMappingTarget ? AssignedColour() : UnassignedColour();
    return result;
}

// Unlike IsDisplayed, this ignores the enabled state and demands the capability that belongs to
// the active mode.
bool MidiAssignable::TakesMouse() const
{
    return (mIsMidiAssignable && mLearnModeActive) ||
           (mFirstMappingCandidate && (mFirstMappingActive || mFirstMappingActiveAlt)) ||
           (mSecondMappingCapable && mSecondMappingActive);
}

bool MidiAssignable::PaintOverlay(juce::Graphics& g) const
{
    if (mMidiAssignmentManager == nullptr || mWidget == nullptr || !IsDisplayed())
        return false;
    // The outline is drawn first because it sets its own colour, while the caller needs the
    // overlay colour to be current on return.
    if (mSelectedForLearn || mFirstMappingTarget)
    {
        g.setColour(OutlineColour());
        // The 2-pixel stroke is centred on the rectangle's edge, hence the inset of 1: at width 40
        // the edge runs from 1 to 39 and the stroke covers 0 to 40, just inside the bounds.
        g.drawRoundedRectangle(1.0f, 1.0f, static_cast<float>(mWidget->getWidth() - 2),
                               static_cast<float>(mWidget->getHeight() - 2), 1.0f, 2.0f);
    }
    // The colour may be fully transparent when a mode is on without its matching capability; the
    // result is still true.
    g.setColour(GetOverlayColour());
    return true;
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
