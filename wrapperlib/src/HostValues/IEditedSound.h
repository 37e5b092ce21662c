#pragma once

#include "Params/ParamIds.h"

#include <cstdint>

namespace Norvane::WrapperLib {

// The sound as presets and states know it, as the road of parameter changes and the edit history
// ask: whether one is being applied, and the edits that make the current preset modified.
// Threads: the message thread.
class IEditedSound
{
public:
    // Whether there is a preset manager to tell.
    virtual bool HasPresets() const = 0;
    // While a preset's values are written into the parameters.
    virtual bool IsPresetBeingApplied() const = 0;
    // While a saved state is applied: nothing it writes is an edit.
    virtual bool IsApplyingState() const = 0;
    virtual void MarkPresetModified(ParamId id, std::uint32_t slot) = 0;

protected:
    ~IEditedSound() = default;
};

} // namespace Norvane::WrapperLib
