#pragma once

#include "Preset/PresetData.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Norvane::WrapperLib {

class IStateBrowser;

// What a host's state asks of the plug-in's preset manager beyond the widget library's manager:
// the record a state saves and the current preset's identity, parts and edited mark it carries,
// the loader's refusal and its reset before a state, the state's load, and the sound an undo may
// bring back forgotten.
//
// Threads: BuildStateRecord, GetCurrentPreset, IsCurrentPresetModified, GetStateBrowser and
// GetStateParamName on any thread (the host's getState, which reads them as they stand); the rest on
// the message thread.
class IStatePresetSteps
{
public:
    // The current sound with slot 0's values that a state saves, read through a bridge of its own:
    // the call may come while the message thread or the loader's thread transfers through the
    // manager's bridges, each in its own mode.
    virtual JuceNorvaneLib::PresetData BuildStateRecord() = 0;
    // The preset in force: its identity and its parts are what a state names.
    virtual const JuceNorvaneLib::PresetData& GetCurrentPreset() const = 0;
    // Whether the preset in force was edited since it was loaded or saved.
    virtual bool IsCurrentPresetModified() const = 0;
    // The browser's side of a state; null while the manager's browser keeps none.
    virtual IStateBrowser* GetStateBrowser() const = 0;
    // The name a state keeps the parameter of slot 0 under.
    virtual std::string GetStateParamName(std::uint32_t paramId) = 0;

    // The instruments of the preset this instance may not load, named; none when it may load all.
    virtual std::optional<std::string> FindForbiddenInstruments(const JuceNorvaneLib::PresetData& preset) = 0;
    // Whether the preset's instrument is installed at a version that reads it.
    virtual bool SupportsPresetVersion(const JuceNorvaneLib::PresetData& preset, std::int32_t instrument) = 0;
    // The loader forgets what an interrupted load left, and the loads queued before give way.
    virtual void ResetLoaderForStateRestore() = 0;
    // The state's preset loaded at once, live, on this thread, with the manager's reserved marks of
    // an earlier load cleared first; false leaves the previous preset in force.
    virtual bool LoadStatePreset(const JuceNorvaneLib::PresetData& preset) = 0;
    // The parts the state names become the current preset's, as the state saved them.
    virtual void TakeStateParts(const JuceNorvaneLib::PresetData& preset) = 0;
    // A restored state that was edited: no sound of this preset is known unedited.
    virtual void ForgetLoadedSound() = 0;
    // The current preset marked edited, and its listeners told its focus changed.
    virtual void MarkRestoredPresetModified() = 0;

protected:
    ~IStatePresetSteps() = default;
};

} // namespace Norvane::WrapperLib
