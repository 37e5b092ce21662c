#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "Preset/PresetData.h"
#include "State/PostedChanges.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace Norvane::WrapperLib {

class IOpeningSound;
class IStatePresetSteps;

// What the state keeper reaches of its instrument: the preset manager's steps the state is built
// from and loaded through, the instrument's life, the message thread and what is queued for it, the MIDI
// configuration a state carries, the host's handler, and the flags the rest of the instrument reads
// while a state is applied. The plug-in object answers it for the keeper it owns.
//
// Threads: the keeper's callers' (see StateKeeper.h): the host's threads and the message thread.
// GetPendingChanges and OpeningSound answer on any thread; the calls of a state being
// applied come on the message thread only.
class IStateSite
{
public:
    // ---- The instrument
    // The preset manager's steps of a state: null before initialize and after terminate.
    virtual IStatePresetSteps* GetStatePresetSteps() const = 0;
    virtual bool IsInitialized() const = 0;
    // Whether the current MIDI configuration was edited since it was read, and the configuration as text.
    virtual bool IsMidiConfigModified() const = 0;
    virtual std::string GetMidiConfigXml() const = 0;
    // The name the host gives through its context (HostLink::GetHostName), and the application the
    // process runs in as NorvaneProcessor/HostApplication.h detects it at the call.
    virtual std::string GetHostName() const = 0;
    virtual std::int32_t DetectHostApplication() const = 0;
    // A value posted by the host or a single gesture, as the parameter will store it.
    virtual void RaiseToWholeUnit(ParamId id, ParamValue& value) const = 0;

    // ---- The message thread
    virtual bool IsMessageThread() const = 0;
    // Whether requests can be posted to the message thread (from initialize to terminate).
    virtual bool HasMessageQueue() const = 0;
    // Whether the host's run loop serves the message thread, so that the host's thread is it.
    virtual bool IsHostRunLoopAttached() const = 0;
    // The states and values posted that have not run yet; none without a queue.
    virtual PostedChanges::Pending GetPendingChanges() const = 0;
    // The opening sound, below the keeper: the preset its load still queues, the end of an
    // initialize that ran off the message thread, and the way it gives to a state taken. It
    // outlives the keeper's calls.
    virtual IOpeningSound& OpeningSound() = 0;
    // The record is applied on the message thread, in order with the other requests.
    virtual void PostStateRecord(JuceNorvaneLib::PresetData record) = 0;
    // Waits, at most limit, until every request posted so far has run; false on time-out.
    virtual bool WaitForPosted(std::chrono::milliseconds limit) = 0;

    // ---- The host
    // restartComponent(kParamValuesChanged) to the host's handler, on the calling thread.
    virtual void TellHostValuesChanged() = 0;

    // ---- While a state is written into the parameters (message thread)
    virtual void SetApplyingState(bool on) = 0;
    // The engine is not run: true when this call silenced it, so that the matching end lets it run.
    virtual bool SilenceEngine() = 0;
    virtual void EndEngineSilence() = 0;
    // What the engine writes back from before the state does not land on the restored parameters.
    virtual void FenceEngineOutputs() = 0;
    // The hardware's save light follows the preset's modified mark.
    virtual void RefreshHardwarePresetState() = 0;

    // ---- What a restored state brings besides its sound (message thread)
    virtual bool IsStandalone() const = 0;
    // The value of the reserved internal parameter at index (ParamModel/ReservedIdTables.h) of slot 0,
    // as the sound just loaded holds it.
    virtual const ParamValue& GetReservedInternalValue(std::int32_t index) const = 0;
    virtual void SelectMidiControllerByName(const std::string& name) = 0;
    // Untrusted text: false when the reader refused it whole.
    virtual bool SetMidiConfigFromXml(const std::string& xml) = 0;
    // The name of the mapping's fallback configuration; empty when it has none.
    virtual std::string GetFallbackMidiConfigName() const = 0;
    // The mapping's configuration of that name becomes the current one.
    virtual void SelectMidiConfig(const std::string& name) = 0;
    virtual void ReloadMacroMappings() = 0;

protected:
    ~IStateSite() = default;
};

} // namespace Norvane::WrapperLib
