#pragma once

#include "Midi/IMidiAssignmentManager.h"
#include "Midi/MidiAssignmentChangeRecord.h"
#include "Midi/MidiRPN.h"
#include "MidiMapping/HardwareEncoders.h"
#include "MidiMapping/IMidiMappingHost.h"
#include "NorvaneProcessor/IProcessingController.h"
#include "NorvaneProcessor/MidiLearnWatch.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <pluginterfaces/base/ftypes.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace Norvane::WrapperLib {

class IChangeRoad;
class IParamReads;
struct ParameterDescriptor;

// The instrument's MIDI mapping: the MIDI-learn configurations and their assignments, learning a
// controller for the selected parameter, the values a host sets on the MIDI CC helper parameters
// (one per controller and channel of slot 0) and on the program-change parameters, RPN and NRPN,
// and the controller's side of the take-over. The editor and the hardware follow learning through
// slot 0's reserved parameters, which the mapping writes through the road of changes.
//
// Threads: the message thread, except where a call says otherwise. The configuration manager's
// lookups (GetAssignment, ApplyTakeover, GetTakeoverState, UpdateTakeoverForTransport),
// GetAudioAssignment, IsControllerSwitchOn and the learn watch's audio side run on the audio
// thread without locking, waiting or allocating; FindControllerParam and GetFirstCcHelperId on the
// host's thread that asks which parameter a controller drives.
class MidiMapping final : public JuceNorvaneLib::IMidiAssignmentManager
{
public:
    // All three outlive the mapping.
    MidiMapping(const IParamReads& params, IChangeRoad& changes, IMidiMappingHost& host);

    // The configurations an instance starts with: the factory and the user's files, then the
    // hardware controllers' layouts of controllersFile (none when empty) and the user's changes to
    // them. Learned assignments win over a controller's layout from then on.
    void LoadConfigurations(const std::string& controllersFile);

    // ---- The host's questions and values
    // The parameter the host is to send (controller, channel) of the bus to: a fixed MIDI parameter
    // of the instrument, else the controller's helper. False for none. Host's thread.
    bool FindControllerParam(std::int32_t bus, std::int32_t channel, std::int32_t controller, ParamId& id) const;
    // The host's face of it: kResultOk with the parameter in id, else kResultFalse with id as it was.
    Steinberg::tresult GetControllerAssignment(std::int32_t bus, std::int32_t channel, std::int32_t controller,
                                               ParamId& id) const;
    // Slot 0's first helper; none when its instrument declares no helpers. Any thread.
    std::optional<ParamId> GetFirstCcHelperId() const;
    // A host value on a helper: bank selects choose songs and playlists, RPN and NRPN controllers
    // reach their parameters, a controller learns while learning and moves its parameter otherwise.
    // kResultFalse for an id that is no helper and for a move that reaches no value.
    Steinberg::tresult HandleCcHelperValue(ParamId id, double value);
    // True when the value was a program change of the channel and was handled.
    bool HandleProgramChange(ParamId id, std::int32_t inputChannel, float value);
    // A host's value of host parameter id sets the helper of every controller assigned to id to -1
    // (firstHelper: slot 0's first helper).
    void ReleaseControllersOf(ParamId id, ParamId firstHelper);
    // While learning: (controller, channel) is learnt for the learn target.
    void LearnController(std::int32_t controller, std::int32_t channel);
    // A controller the audio thread heard while learning (a host that hands controllers to the
    // processor only): learned as one the host set on its helper.
    void LearnHeardController(std::int32_t controller, std::int32_t channel);
    // Selector 0: the current configuration, 1: the controller (fallback) configuration; -1 for none.
    std::int32_t GetAssignedParamId(std::int32_t controller, std::int32_t channel, std::int32_t selector);
    // A value a controller's assignment applied on the audio thread, for a controller the host
    // handed the processor alone: the parameter takes it as the controller path's value would be
    // taken (the engine has it already), and a face whose host learns of values only when told
    // (VST2) is told.
    void TakeValueFromProcessor(ParamId id, float value);

    // ---- The audio thread's side
    // The assignment the processor plays (controller, channel) by: the current configuration's,
    // else the fallback's. An entry that follows the global take-over mode carries the mode in
    // force, so the audio thread's rules see what applies. Audio thread.
    MidiCcAssignment GetAudioAssignment(std::int32_t controller, std::int32_t channel) const;
    // "MIDI Controller" on: the processor ignores the host's values on the helpers. Written on the
    // message thread, read on the audio thread.
    void SetControllerSwitch(bool on) { mControllerSwitch.store(on); }
    bool IsControllerSwitchOn() const { return mControllerSwitch.load(); }

    // ---- The hardware controller's encoders and buttons
    HardwareEncoders& Encoders() { return mEncoders; }

    // ---- Learning, as the reserved parameters hold it
    // The parameter selected for learning; -1 for none.
    std::int32_t GetLearnTarget() const;
    // A click on a control: the learn target (or, remove, its assignments gone) while learning.
    // synchronise switches learning to match. In macro-assign mode the click is not this mapping's:
    // it returns the control's descriptor for the caller to hand to the macros (the last step, so
    // nothing here follows it); null otherwise.
    const ParameterDescriptor* SetLastSelectedParameterId(ParamId id, bool remove, bool synchronise);
    void DeselectParameterForAssignment();
    // Whether id is the reserved parameter that switches learning.
    bool IsMidiAssignParam(ParamId id) const;
    // The learn switch's parameter changed: on when it holds 0.5 or more.
    void TakeLearnSwitch(const ParamValue& value);
    // After the learn switch or its target changed: the audio thread learns too.
    void FollowLearnOnAudioThread();
    MidiLearnWatch& LearnWatch() { return mLearnWatch; }
    // The take-over mode parameter chose mode (0 to 2): the assignments that follow it are announced.
    void TakeGlobalTakeoverMode(std::int32_t mode);
    // The records of the current assignments that follow the global take-over mode.
    void AnnounceAssignmentsFollowingTheGlobalMode();
    MidiRPN::Format GetRpnFormat() const { return mRpnFormat; }

    // ---- Edits of an assignment (configuration 0 current, 1 fallback)
    bool RemoveMidiConfig(const JuceNorvaneLib::MidiConfigKey& key);
    void SetMidiAssignmentMode(std::int32_t mode, std::int32_t controller, std::int32_t channel,
                               std::int32_t configuration);
    void SetMidiAssignmentRange(std::int32_t controller, std::int32_t channel, std::int32_t configuration, float min,
                                float max);
    bool SetMidiAssignmentOption(bool value, std::int32_t controller, std::int32_t channel,
                                 std::int32_t configuration);
    void ResetMidiController();

    // ---- MidiConfigManager: an assignment's record follows in "ParamIdMidiAssignmentChanged", and
    // notifyHost tells the host.
    bool SetMIDICCAssigned(std::int32_t paramId, std::int32_t controller, std::int32_t channel, bool fallback,
                           bool notifyHost) override;

    // ---- IMidiAssignmentManager
    bool IsAftertouchController(std::int32_t controller) const override;
    bool IsPitchBendController(std::int32_t controller) const override;
    bool IsProgramChangeController(std::int32_t first, std::int32_t second) const override;
    // Any thread.
    bool IsMidiLearnActive() const override { return mLearning.load(std::memory_order_acquire); }
    void SetMidiLearnActive(bool on) override;
    std::int32_t GetLearnTargetParamId() const override { return GetLearnTarget(); }
    void SetLearnTargetParamId(std::int32_t paramId, bool flag) override;
    std::int32_t GetMidiLearnParamId() const override;
    std::int32_t GetMidiAssignmentChangedParamId() const override;
    std::string GetParamName(std::int32_t paramId) const override;
    std::string GetParamDisplayName(std::int32_t paramId) const override;

protected:
    void OnTakeoverModeChanged(std::int32_t controller, std::int32_t channel) override;

private:
    bool ProcessRpnNrpn(ParamId& id, ParamValue& value, const MidiRPN::Message& message);
    // Bank select LSB chooses a song, MSB a playlist.
    void SelectFromBank(std::int32_t controller, std::int32_t channel, float value);
    // Moves the assigned parameter by the controller's value; kResultFalse when it holds no float.
    Steinberg::tresult MoveAssignedParam(ParamId helperId, std::int32_t controller, std::int32_t channel, float value,
                                         bool appliedHere);
    // True when the audio thread's pick-up has caught the controller at that value (scaled to the
    // assignment's range): the engine follows it.
    bool IsCaughtByTheEngine(std::int32_t controller, std::int32_t channel, float value) const;
    void WriteAssignmentChangeRecord(std::int32_t controller, std::int32_t channel, bool fallback);
    void WriteAssignmentChangeRecord(const JuceNorvaneLib::MidiAssignmentChangeRecord& record);
    void SetReservedInternalFloat(std::int32_t index, float value);
    void PrepareMidiConfigForEdit(std::int32_t configuration);
    void LogBrowserNotReady(const char* what, std::int32_t value) const;

    const IParamReads& mParams;
    IChangeRoad& mChanges;
    IMidiMappingHost& mHost;
    // Written on the message thread by the learn switch, read by any thread.
    std::atomic<bool> mLearning{false};
    std::atomic<bool> mControllerSwitch{false};
    HardwareEncoders mEncoders;
    // The learn mode and target as the audio thread follows them.
    MidiLearnWatch mLearnWatch;
    MidiRPN mRpn;
    // The RPN/NRPN value format; the MIDI output manager is made with the same.
    MidiRPN::Format mRpnFormat = MidiRPN::kNormalizedValue;
};

} // namespace Norvane::WrapperLib
