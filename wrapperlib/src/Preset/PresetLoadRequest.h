#pragma once

#include "Preset/PresetData.h"
#include "Preset/PresetLoader.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Norvane::WrapperLib {

// One load request with the options the loader's preparation reads besides path, slot and async.
struct PresetLoadRequest : JuceNorvaneLib::PresetLoader::PresetToLoadInfo
{
    std::int32_t mInstrumentId = 0;
    // Handed to PresetData::ReadPresetFile.
    unsigned mReadOptions = JuceNorvaneLib::PresetData::ReconcileWithPath;
    // After a synchronous load: mark the current preset modified and tell the listeners.
    bool mNotifyListeners = false;
    // The current preset as it was when a part request was made: a part request without a file is
    // prepared from it on the worker, which must not read the manager's current preset meanwhile.
    std::shared_ptr<const JuceNorvaneLib::PresetData> mCurrentPresetAtRequest;
    // The loader's count of state restores when the request was queued (set by the loader).
    std::uint64_t mStateRestoresBefore = 0;
};

// What a synchronous load came to: loaded, or why not in the user's words; damaged when the file
// is there but is no readable preset.
struct PresetLoadOutcome
{
    bool mLoaded = false;
    bool mDamaged = false;
    std::string mReason;
};

} // namespace Norvane::WrapperLib
