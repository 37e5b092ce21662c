/*
 * Switches the wrapper to restore or load mode, turns away a preset whose bank or name is empty,
 * and hands any other to the wrapper under a timer. The virtual entry point only reorders its
 * arguments and calls the static one, so both give the same result.
 */
#include "Preset/PresetLoader.h"

#include "Preset/IPresetParamWrapper.h"
#include "Preset/PresetData.h"

#include "CLog.h"
#include "CTiming.h"

namespace Norvane::JuceNorvaneLib {

bool PresetLoader::LoadPreset(const PresetData& preset, int slot, IPresetParamWrapper& wrapper, bool restoringState,
                              int async)
{
    return ApplyThrough(wrapper, preset, slot, restoringState, async);
}

bool PresetLoader::ApplyThrough(IPresetParamWrapper& wrapper, const PresetData& preset, int slot, bool restoringState,
                                int async)
{
    if (restoringState)
        wrapper.SetStateRestoreMode();
    else
        wrapper.SetPresetLoadMode();
    // The mode is set before this test, so a refused preset still leaves the wrapper in the
    // requested mode.
    if (preset.mId.mBank.empty() || preset.mId.mName.empty())
    {
        NORVANE_LOG("preset", CLog::Error, "can not load a preset that has no bank nor preset name : ",
                    preset.mId.ToString());
        return false;
    }
    // Named after the preset, so that a slow load in the log says which preset it was.
    const std::string timerName = "PresetLoader::LoadPreset " + preset.ToString();
    Performance::ScopedTimer timer(timerName.c_str(), nullptr, CLog::Info);
    return wrapper.ApplyPreset(preset, slot, async);
}

} // namespace Norvane::JuceNorvaneLib
