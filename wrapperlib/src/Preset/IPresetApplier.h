#pragma once

#include "Preset/PresetData.h"
#include "Preset/PresetLoader.h"
#include "Preset/PresetLoadRequest.h"

#include <string>

namespace Norvane::WrapperLib {

// How an apply goes: staged (a worker's load: the values go into the slots' loading sets and live
// at its second step, on the message thread) or live at once; and what it came to.
struct PresetApplyState
{
    bool mStaged = false;
    // The instrument refused the preset (its version or one of its values), rather than a newer
    // load or a restored state taking its place.
    bool mRefused = false;
    // New processors took the staged values and play now.
    bool mEnginesExchanged = false;
};

// What a preset load's steps ask of the parts below the loader: the undo history's "before" state,
// the signature check and preview, the apply of the values with the loading flag and the preset
// change around it, the engines that take staged values, the browser's database, and the notices
// the keeper of the current preset subscribes to. PresetApplier answers it over the plug-in's
// controller, bridges and browser.
// Thread: the load's own thread (the loader's worker for an asynchronous load, the calling thread
// for a synchronous one) unless a call says otherwise; each call returns once its work is done.
// The steps hand the calls marked "message thread" over to it themselves.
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

    // Once per prepared part load, on the message thread for a worker's load (in the same hop as
    // its second step, right before the values go live or are given up): a part of the current
    // preset changes: the current preset is edited and the focus moves to the part.
    virtual void TellPartEdited(unsigned slot) = 0;

    // The apply, in the order the steps call it.
    // The loading flag goes on; a load applied live opens its preset change now.
    virtual void BeginApply(int slot, const PresetApplyState& state) = 0;
    // The preset's values into the slots it fills, each slot's instrument first: into their
    // loading sets on the loader's worker, live anywhere else. False when the installed
    // instruments do not support its version or the instrument refuses a value.
    virtual bool WriteValues(const JuceNorvaneLib::PresetData& preset,
                             const JuceNorvaneLib::PresetLoader::PresetToLoadInfo& info) = 0;
    // Staged values: new processors take them on this thread and replace the playing ones with a
    // fade, so that the second step's swap changes no value the engine plays.
    virtual void ExchangeEngines(const JuceNorvaneLib::PresetData& preset, const PresetLoadRequest& request) = 0;
    // Message thread for a staged apply: the written values go live, the preset becomes current,
    // its mappings are read, the listeners hear of the load and the loading flag goes off.
    virtual void CompleteApply(const JuceNorvaneLib::PresetData& preset,
                               const JuceNorvaneLib::PresetLoader::PresetToLoadInfo& info,
                               const PresetApplyState& state) = 0;
    // Message thread for a staged apply: the load ends without its preset, which leaves the
    // previous one in force: staged values are dropped (the engines that took them get the live
    // ones back), the preset change is closed and the loading flag goes off.
    virtual void AbandonApply(const JuceNorvaneLib::PresetData& preset, int slot, const PresetApplyState& state) = 0;

    // After a synchronous load that asked for it: the current preset is modified and the
    // listeners hear of a load.
    virtual void TellListenersLoaded() = 0;

    // The browser's database: the file was opened (whole loads outside preview), a synchronous
    // load's preset was loaded.
    virtual void RecordOpened(const std::string& path) = 0;
    virtual void RecordLoaded(const JuceNorvaneLib::PresetData& preset) = 0;
};

} // namespace Norvane::WrapperLib
