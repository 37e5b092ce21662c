#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <cstdint>

namespace Norvane::WrapperLib {

class BaseParameter;
class IParamListener;
struct ReservedIdTables;

// What the reserved parameters' commands reach of the instrument: slot 0's reserved ids and
// parameters, the MIDI mapping's learning and takeover, the MIDI input channel, the host's restart
// notices, the standalone host, the hardware controller and its commands, accessibility, the
// editor's commands, MPE, the processing's cores, the keyboard lights and the error log. The plug-in
// object answers it for the commands it holds.
//
// Threads: the message thread.
class IReservedParamCommandsSite
{
public:
    // Slot 0's reserved ids; they change when slot 0 plays another instrument.
    virtual const ReservedIdTables& ReservedIds() const = 0;
    // Null when slot 0 has no such parameter.
    virtual const BaseParameter* FindSlot0Param(ParamId id) const = 0;
    // The listener that hands the reserved parameters' changes to these commands, added on the id in
    // the live set's listener table; and that listener, whose registrations say where it was added.
    virtual void ListenToReservedParam(ParamId id) = 0;
    virtual IParamListener& ReservedParamListener() = 0;
    // The editor's preset save dialog shows (commands wait while it does).
    virtual bool IsPresetSaveDialogShowing() const = 0;

    virtual void TakeLearnSwitch(const ParamValue& value) = 0;
    virtual void FollowLearnOnAudioThread() = 0;
    virtual bool IsMidiLearnActive() const = 0;
    virtual void TakeGlobalTakeoverMode(std::int32_t mode) = 0;

    virtual std::int32_t GetMidiInputChannel() const = 0;
    virtual void SetMidiInputChannel(std::int32_t channel) = 0;
    // The host is told the MIDI controller assignment, or the latency, changed.
    virtual void NotifyMidiAssignmentChanged() = 0;
    virtual void NotifyLatencyChanged() = 0;

    virtual void SendGlobalInputMidiChannel(std::uint8_t channel) = 0;
    virtual void SetControllerSwitch(bool on) = 0;
    virtual void OpenSelectedMidiController(ParamId id, const ParamValue& value, std::int32_t origin) = 0;
    virtual void CopyControllerFlagsToBrowser() = 0;
    virtual void WriteAccessibilityState(bool on) = 0;

    // Each true when the command was the editor's, or the hardware's, and nothing else should run.
    virtual bool HandleEditorCommand(ParamId id, const ParamValue& value, std::int32_t origin) = 0;
    virtual bool HandleHardwareBrowsingCommand(ParamId id, const ParamValue& value, std::int32_t origin) = 0;
    virtual bool HandleFilterAndPartCommand(ParamId id, const ParamValue& value, std::int32_t origin) = 0;
    // The hardware's buttons and soft-connect requests, run after every reserved command.
    virtual void HandleHardwareCommand(ParamId id, const ParamValue& value, std::int32_t origin) = 0;

    // True when the parameter was one of MPE's settings (they are then taken).
    virtual bool UpdateMpeSettings(ParamId id) = 0;
    virtual void TakeMultiCore(const ParamValue& value) = 0;
    virtual void UpdateKeyboardLights(std::int32_t id) = 0;

    // A command failed; null when it gave no reason.
    virtual void LogCommandFailure(const char* reason) = 0;

protected:
    ~IReservedParamCommandsSite() = default;
};

} // namespace Norvane::WrapperLib
