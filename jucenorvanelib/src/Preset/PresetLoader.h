#pragma once

#include <functional>
#include <string>

namespace Norvane::JuceNorvaneLib {

class IPresetParamWrapper;
class PresetData;

// Applies presets to the parameters of a slot for its preset manager. The plug-in's loader runs
// the work on a thread of its own; this one does it on the calling thread.
class PresetLoader
{
public:
    struct PresetToLoadInfo
    {
        std::string mPath;
        int mSlot = 0;
        int mAsync = 0;
    };

    PresetLoader() = default;
    virtual ~PresetLoader() = default;
    PresetLoader(const PresetLoader&) = delete;
    PresetLoader& operator=(const PresetLoader&) = delete;

    // True when the preset was applied. restoringState picks the wrapper's mode.
    virtual bool LoadPreset(const PresetData& preset, int slot, IPresetParamWrapper& wrapper, bool restoringState,
                            int async);
    // What LoadPreset does here, for a manager that applies presets itself: the preset's values
    // through the wrapper, refused for a preset without a bank or a name.
    static bool ApplyThrough(IPresetParamWrapper& wrapper, const PresetData& preset, int slot, bool restoringState,
                             int async);
    // Drops a load that has not started yet; nothing is ever pending here.
    virtual void CancelPendingLoad() {}
    // Whether a request was taken and is not applied yet. Asked on the message thread while a
    // loader of its own thread may work: it answers without a lock. Here a load is over when its
    // call returns.
    virtual bool IsLoadInProgress() const { return false; }
    // Where a loader that loads on a thread of its own tells how each load ended (0 loaded,
    // 1 the file is missing, 2 it could not be read); this one reports nothing.
    virtual void SetStatusListener(std::function<void(int)> /*listener*/) {}
};

} // namespace Norvane::JuceNorvaneLib
