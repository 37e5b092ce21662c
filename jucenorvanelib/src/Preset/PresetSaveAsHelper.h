#pragma once

#include "Preset/PresetData.h"

#include <optional>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;

// The sequence every "save as" dialog follows: prepare the identity to write, then four checks in a
// fixed order, any of which may stop the save (after showing its own message or question). Only
// when none stops does the dialog get an identity to save.
//
// Thread: the message thread only.
class PresetSaveAsHelper
{
public:
    explicit PresetSaveAsHelper(IPresetManager* presetManager) : mPresetManager(presetManager) {}
    virtual ~PresetSaveAsHelper() = default;

    // The identity to write: stamped with the current time; a factory preset in sound-design mode,
    // otherwise a user preset that remembers the factory preset it came from. Overrides call this
    // first and then write their own fields.
    virtual PresetDataId PreparePresetToSave();
    virtual bool StopOnInvalidName(const PresetDataId& presetId) = 0;
    virtual bool StopOnProtectedPreset(const PresetDataId& presetId) = 0;
    virtual bool StopOnFactoryOverwrite(const PresetDataId& presetId) = 0;
    virtual bool StopOnExistingPreset(const PresetDataId& presetId) = 0;

    // The identity to save now, or nothing when a check stopped (or deferred) the save.
    std::optional<PresetDataId> TryGetPresetToSave();

protected:
    IPresetManager* mPresetManager;
    PresetDataId mPresetToSave;
};

} // namespace Norvane::JuceNorvaneLib
