#include "Preset/VersionnedPresetConverter.h"

#include "Preset/PresetData.h"

namespace Norvane::WrapperLib {

VersionnedPresetConverter& VersionnedPresetConverter::GetInstance()
{
    static VersionnedPresetConverter instance;
    return instance;
}

bool VersionnedPresetConverter::Convert(JuceNorvaneLib::PresetData& preset, int childIndex,
                                        InstrumentId instrument) const
{
    if (childIndex < 0 || static_cast<std::size_t>(childIndex) > preset.mChildren.size())
        return false;
    const std::int32_t owner =
        childIndex == 0 ? preset.mId.mInstrument : preset.mChildren[static_cast<std::size_t>(childIndex - 1)].mInstrument;
    if (instrument != 0 && owner != static_cast<std::int32_t>(instrument))
        return false;
    // The upgrade rules walk the preset and each of its parts; one pass brings the asked part along.
    return preset.UpgradeToCurrentVersion();
}

} // namespace Norvane::WrapperLib
