#pragma once

#include "Preset/PresetData.h"

#include <optional>
#include <string>

namespace Norvane::WrapperLib {

// What a host's state asks of the plug-in's preset manager beyond the widget library's manager:
// the record a state saves, the loader's refusal and its reset before a state, and the sound an
// undo may bring back forgotten.
//
// Threads: BuildStateRecord on any thread (the host's getState); the rest on the message thread.
class IStatePresetSteps
{
public:
    // The current sound with slot 0's values that a state saves, read through a bridge of its own:
    // the call may come while the message thread or the loader's thread transfers through the
    // manager's bridges, each in its own mode.
    virtual JuceNorvaneLib::PresetData BuildStateRecord() = 0;
    // The instruments of the preset this instance may not load, named; none when it may load all.
    virtual std::optional<std::string> FindForbiddenInstruments(const JuceNorvaneLib::PresetData& preset) = 0;
    // The loader forgets what an interrupted load left, and the loads queued before give way.
    virtual void ResetLoaderForStateRestore() = 0;
    // A restored state that was edited: no sound of this preset is known unedited.
    virtual void ForgetLoadedSound() = 0;

protected:
    ~IStatePresetSteps() = default;
};

} // namespace Norvane::WrapperLib
