#pragma once

#include "HostValues/IEditedSound.h"
#include "Params/ParamIds.h"

#include <cstdint>

namespace Norvane::WrapperLib {

class PresetManager;

// The sound as presets and states know it, kept where the road of changes and the edit history read
// it: the preset manager the presets' hosting runs (none before it starts one and once it goes) and
// whether a saved state is being applied. The presets' hosting writes both; the road asks them here
// and marks an edited preset on the manager itself, without reaching the hosting.
//
// Threads: the manager set and the preset marked on the message thread; the state flag set on the
// message thread and read there and by the set-up of a part's engine (the hosting's own reads).
class EditedSound final : public IEditedSound
{
public:
    EditedSound() = default;
    EditedSound(const EditedSound&) = delete;
    EditedSound& operator=(const EditedSound&) = delete;

    // Handed null before the manager goes.
    void SetPresets(PresetManager* manager) { mPresets = manager; }
    void SetApplyingState(bool on) { mApplyingState = on; }

    // ---- IEditedSound
    bool HasPresets() const override { return mPresets != nullptr; }
    bool IsPresetBeingApplied() const override;
    bool IsApplyingState() const override { return mApplyingState; }
    // Nothing without a manager.
    void MarkPresetModified(ParamId id, std::uint32_t slot) override;

private:
    PresetManager* mPresets = nullptr;
    bool mApplyingState = false;
};

} // namespace Norvane::WrapperLib
