#pragma once

#include "Preset/PresetData.h"
#include "Preset/PresetLoadRequest.h"

#include <string>

namespace Norvane::WrapperLib {

// What a preset load's steps reach of the plug-in: the undo history, the current preset, the
// signature check, the instrument that applies the values, the listeners and the browser's
// database. The preset manager is the plug-in's site.
// Thread: the load's own thread, the loader's worker for an asynchronous load, the message thread
// for a synchronous one; each call returns once its work is done.
class IPresetLoadSite
{
public:
    virtual ~IPresetLoadSite() = default;

    // The "before" state of an undoable load (synchronous loads).
    virtual void PrepareLoadUndo(unsigned slot) = 0;
    // The current preset, for a part request made without a copy of it.
    virtual JuceNorvaneLib::PresetData CopyCurrentPreset() = 0;
    // The signature state of the preset about to be loaded (a failed one turns preview on).
    virtual void CheckSignatureOf(const JuceNorvaneLib::PresetData& preset) = 0;
    // A part of the current preset is about to change: the current preset is edited and the
    // focus moves to the part, on the message thread, before the values are applied.
    virtual void TellPartEdited(unsigned slot) = 0;
    virtual bool IsPreviewMode() = 0;
    // Both steps of the apply; false leaves the previous preset in force.
    virtual bool ApplyPreset(const JuceNorvaneLib::PresetData& preset, const PresetLoadRequest& request) = 0;
    // After a synchronous load that asked for it: the current preset is modified and the
    // listeners hear of a load.
    virtual void TellListenersLoaded() = 0;
    // The browser's database: the file was opened (whole loads outside preview), a synchronous
    // load's preset was loaded.
    virtual void RecordOpened(const std::string& path) = 0;
    virtual void RecordLoaded(const JuceNorvaneLib::PresetData& preset) = 0;
    // Message thread: a worker's load of the file at `path` was given up before it was applied;
    // the preset change a playlist's step opened for it is closed and the browser takes back the
    // entry it showed as played.
    virtual void TellLoadGivenUp(const std::string& path) = 0;
};

} // namespace Norvane::WrapperLib
