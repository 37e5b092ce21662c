#pragma once

#include "Params/ParamIds.h"

namespace Norvane::JuceNorvaneLib {
class PresetData;
}

namespace Norvane::WrapperLib {

// Brings a preset, or one of its parts, to the conventions of the running release for an
// instrument. One process-wide instance serves every caller; it holds no state.
class VersionnedPresetConverter
{
public:
    // Never null, never freed by the caller.
    static VersionnedPresetConverter& GetInstance();

    // childIndex 0 converts the whole preset; N ≥ 1 converts part N. False when the preset has no
    // such part or is for another instrument.
    bool Convert(JuceNorvaneLib::PresetData& preset, int childIndex, InstrumentId instrument) const;
};

} // namespace Norvane::WrapperLib
