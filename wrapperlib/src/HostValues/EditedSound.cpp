/*
 * Passes preset questions and edit marks on to the preset manager; without one, nothing counts as
 * being applied and marks are dropped.
 */
#include "HostValues/EditedSound.h"

#include "Preset/PresetManager.h"

namespace Norvane::WrapperLib {

bool EditedSound::IsPresetBeingApplied() const
{
    return mPresets != nullptr && mPresets->IsPresetBeingApplied();
}

void EditedSound::MarkPresetModified(ParamId id, std::uint32_t slot)
{
    if (mPresets != nullptr)
        mPresets->MarkPresetModified(id, static_cast<int>(slot), 0);
}

} // namespace Norvane::WrapperLib
