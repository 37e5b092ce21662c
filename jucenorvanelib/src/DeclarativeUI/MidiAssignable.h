#pragma once

#include "Preset/IMidiLearnMark.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace juce {
class Component;
}

namespace Norvane::JuceNorvaneLib {
class IMidiAssignmentManager;
struct MidiAssignmentChangeRecord;
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class IParameterController;

// How one parameter binding of a widget shows MIDI learn and the two mapping displays: while one of
// them is on, the widget paints itself once more in a half-transparent colour (red: the parameter
// has a controller or is the mapping target; blue-violet: it has none or is only a candidate), and
// the parameter picked for learning gets a black outline.
//
// One lives in each entry of an IViewControlled parameter list. The entry's parameter controller
// keeps a back pointer to it and writes the learn state from the reserved parameters "MIDI Assign",
// "CurrentParamIdSelectedForMidiCCAssignment" and "ParamIdMidiAssignmentChanged", and the macro and
// transfer marks from "MapAssignModeOn", "CurrentMapAssignTargetParamId",
// "MacroAssignedParamIdChanged" and "ParamTransferAssignModeOn", through the On...Changed calls;
// the widget asks for the overlay at the end of its paint. The first mapping display is macro
// assignment (red: a destination of the edited macro or the current target; blue-violet: a control
// the macro may take), the second the transfer.
//
// Thread: the message thread only.
class MidiAssignable : public IMidiLearnMark
{
public:
    MidiAssignable() = default;
    virtual ~MidiAssignable() = default;
    MidiAssignable(const MidiAssignable&) = delete;
    MidiAssignable& operator=(const MidiAssignable&) = delete;

    // Throws CException "Cannot have a parent null" for a null widget. The manager (may be null)
    // and the widget outlive this object.
    void Init(IMidiAssignmentManager* manager, juce::Component* widget, IParameterController* controller);
    // Re-reads the capabilities and the shown (controller, channel) pair of the bound parameter.
    void RefreshAssignment(IParameterController* controller);

    // Each is ignored (no change, no repaint) unless the parameter has the matching capability.
    void SetFirstMappingActive(bool on);
    void SetFirstMappingActiveAlt(bool on);
    void SetFirstMappingTarget(bool on);
    void SetFirstMappingFlag(bool on);
    void SetSecondMappingActive(bool on);
    void SetSecondMappingTarget(bool on);

    // Written by the parameter controller when a reserved MIDI-learn parameter changes.
    void OnLearnModeChanged(float value) override;
    void OnLearnTargetChanged(std::int32_t selectedParamId, std::uint32_t boundParamId) override;
    // True when the record concerns the bound parameter (its marking then follows the record).
    bool OnAssignmentChanged(const MidiAssignmentChangeRecord& record, std::uint32_t boundParamId) override;
    void OnSelectedChanged(bool selected) override;
    void OnMacroAssignModeChanged(bool candidate, bool modeOn) override;
    void OnMacroTargetChanged(bool target) override { SetFirstMappingTarget(target); }
    void OnAssignedToMacroChanged(bool assigned) override { SetFirstMappingFlag(assigned); }
    void OnTransferModeChanged(bool modeOn, bool source) override;

    // Strokes the learn outline when due and selects the overlay colour into g; true when the
    // widget must now paint its shape once more (in g's current colour).
    bool PaintOverlay(juce::Graphics& g) const;
    juce::Colour GetOverlayColour() const;
    // A display mode that picks parameters by click is on for this parameter: the widget leaves
    // the press, the drag and the double click to it instead of editing.
    bool TakesMouse() const;

    static juce::Colour AssignedColour() { return juce::Colours::red.withAlpha(static_cast<juce::uint8>(128)); }
    static juce::Colour UnassignedColour()
    {
        return juce::Colours::blueviolet.withAlpha(static_cast<juce::uint8>(128));
    }
    static juce::Colour OutlineColour() { return juce::Colours::black; }
    static juce::Colour TransparentColour() { return juce::Colours::white.withAlpha(static_cast<juce::uint8>(0)); }

    bool IsMidiAssignable() const { return mIsMidiAssignable; }
    bool IsLearnModeActive() const { return mLearnModeActive; }
    bool IsSelectedForLearn() const { return mSelectedForLearn; }
    std::int32_t GetShownController() const { return mShownController; }
    std::int32_t GetShownChannel() const { return mShownChannel; }

private:
    // Off while the widget is disabled (itself or an ancestor) without reacting to the mouse when
    // disabled, and while no display mode is on.
    bool IsDisplayed() const;
    void RefreshShownPair(const IParameterController& controller);
    void Repaint() const;

    bool mIsMidiAssignable = false;
    bool mFirstMappingCapable = false;
    bool mFirstMappingCandidate = false;
    bool mFirstMappingTarget = false;
    bool mFirstMappingFlag = false;
    bool mSecondMappingCapable = false;
    bool mSecondMappingTarget = false;
    IMidiAssignmentManager* mMidiAssignmentManager = nullptr;
    juce::Component* mWidget = nullptr;
    bool mSelectedForLearn = false;
    bool mLearnModeActive = false;
    bool mFirstMappingActive = false;
    bool mFirstMappingActiveAlt = false;
    bool mSecondMappingActive = false;
    std::int32_t mShownController = -1;
    std::int32_t mShownChannel = -1;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
