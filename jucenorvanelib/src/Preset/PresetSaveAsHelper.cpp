/*
 * Copies the identity held for saving, stamps it and marks it as factory or user, then passes that
 * one copy through the checks a derived dialog supplies. The held identity is not changed here, so
 * a repeated attempt starts from the same data with a new time.
 */
#include "Preset/PresetSaveAsHelper.h"

#include "Preset/IPresetManager.h"

#include "CLog.h"
#include "CSingleton.h"

#include <chrono>

namespace Norvane::JuceNorvaneLib {

PresetDataId PresetSaveAsHelper::PreparePresetToSave()
{
    PresetDataId prepared = mPresetToSave;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    prepared.mTimestamp = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count());
    if (mPresetManager != nullptr && mPresetManager->IsSoundDesignModeEnabled())
    {
        CSingleton<CLog>::GetInstance().Log("preset", CLog::Notice, "Sound Design Mode : save into Factory");
        prepared.mIsFactory = true;
        return prepared;
    }
    prepared.mIsFactory = false;
    // Asks the held identity, because the copy's factory flag has just been cleared. For a user
    // preset the origin fields stay as copied.
    if (mPresetToSave.mIsFactory)
    {
        prepared.mOriginalFactory = true;
        prepared.mOriginalPackName = mPresetToSave.mBank;
        prepared.mOriginalPresetName = mPresetToSave.mName;
    }
    return prepared;
}

std::optional<PresetDataId> PresetSaveAsHelper::TryGetPresetToSave()
{
    const PresetDataId prepared = PreparePresetToSave();
    if (StopOnInvalidName(prepared) || StopOnProtectedPreset(prepared) || StopOnFactoryOverwrite(prepared) ||
        StopOnExistingPreset(prepared))
        return std::nullopt;
    return prepared;
}

} // namespace Norvane::JuceNorvaneLib
