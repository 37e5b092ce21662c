#pragma once

#include "Params/ParamIds.h"

#include <cstdint>
#include <optional>

namespace Norvane::JuceNorvaneLib {
class PresetData;
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::WrapperLib {

class IControllerCore;
class IMacroValueRoad;
class IParamListening;
class IParamNaming;
class IParamReads;
class UndoSystem;

// What the macro manager's bridge reaches of the instrument: the parameter sets read, its
// listeners' registrations and the naming of a parameter, the road of changes and the history they are recorded in, the instance's life and whether a preset or a state
// is being applied, the host's notice of new titles, MIDI learning, the preset manager's current
// record and marks, and the processor manager's slots. The plug-in object answers it for the bridge
// it hands the macro manager.
//
// Threads: the message thread, but for the parameter reads, which the bridge's any-thread read
// reaches from the audio thread too (the live set's fixed tables only).
class IMacroBridgeSite
{
public:
    virtual const IParamReads& Params() const = 0;
    virtual IParamListening& ParamListeners() = 0;
    virtual IParamNaming& ParamNaming() = 0;
    virtual IMacroValueRoad& Changes() = 0;
    virtual UndoSystem& GetUndo() = 0;
    // The core a recorded parameter change sets its value back through.
    virtual IControllerCore& Core() = 0;

    // ---- Whether the host may hear of a new title now
    virtual bool IsInitialized() const = 0;
    virtual bool IsPresetLoading() const = 0;
    virtual bool IsRestoringState() const = 0;
    // Tells the host the parameters' titles changed.
    virtual void TellTitlesChanged() = 0;

    // The parameter MIDI learning assigns the next controller to (-1: none).
    virtual void SetLearnTargetParamId(std::int32_t id, bool notify) = 0;

    // ---- The preset manager; none before initialize and after terminate
    // The record of the current sound; null without a preset manager.
    virtual const JuceNorvaneLib::PresetData* GetCurrentPreset() const = 0;
    // Whether the current sound is a multi; asked only while there is a current record.
    virtual bool IsCurrentPresetMulti() const = 0;
    // Nothing without a preset manager.
    virtual void MarkPresetModified(ParamId id, int slot, int presetGroup) = 0;
    // False without a preset manager.
    virtual bool IsPresetManagerBusy() const = 0;

    // The slots the processor manager plays; none before the processing is set up.
    virtual std::optional<std::uint32_t> GetEngineSlotCount() const = 0;

protected:
    ~IMacroBridgeSite() = default;
};

} // namespace Norvane::WrapperLib
