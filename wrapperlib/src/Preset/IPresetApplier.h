#pragma once

#include "Preset/PresetData.h"
#include "Preset/PresetLoadRequest.h"

#include <string>

namespace Norvane::WrapperLib {

// What a preset load's steps ask of the instrument itself, below the preset manager: the undo
// history's "before" state, the signature check and preview, the engines that take staged values,
// and the browser's database. PresetApplier answers it over the plug-in's controller and browser.
// Thread: the load's own thread (the loader's worker for an asynchronous load, the calling thread
// for a synchronous one); each call returns once its work is done.
class IPresetApplier
{
public:
    virtual ~IPresetApplier() = default;

    // The "before" state of an undoable load (synchronous loads).
    virtual void PrepareLoadUndo(unsigned slot) = 0;
    // The signature state of the preset about to be loaded (a failed one turns preview on).
    virtual void CheckSignatureOf(const JuceNorvaneLib::PresetData& preset) = 0;
    // Whether the instrument shows a preset in preview (its signature failed): such a load leaves
    // no trace in the browser's record.
    virtual bool IsPreviewMode() = 0;
    // Staged values: new processors take them on this thread and replace the playing ones with a
    // fade, so that the second step's swap changes no value the engine plays.
    virtual void ExchangeEngines(const JuceNorvaneLib::PresetData& preset, const PresetLoadRequest& request) = 0;

    // The browser's database: the file was opened (whole loads outside preview), a synchronous
    // load's preset was loaded.
    virtual void RecordOpened(const std::string& path) = 0;
    virtual void RecordLoaded(const JuceNorvaneLib::PresetData& preset) = 0;
};

} // namespace Norvane::WrapperLib
