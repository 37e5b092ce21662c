#pragma once

#include "Params/ParamIds.h"

#include <cstddef>
#include <cstdint>

namespace Norvane::WrapperLib {

// What the NKS host's key lights reach of the instrument: slot 0's reserved state parameters and
// their live values, and the NKS channel the colours go out on. The plug-in object answers it.
//
// Threads: message thread only.
class INKSKeyLightsSite
{
public:
    // Slot 0's reserved state parameter at this index of its table; kNoParamId when the
    // instrument has none.
    virtual ParamId ReservedStateId(std::size_t index) const = 0;
    // The parameter's live float value in slot 0; 0 when it is missing or holds no float.
    virtual float FloatValueOf(ParamId id) const = 0;
    // Whether slot 0 has this parameter with a list of items.
    virtual bool HasItems(ParamId id) const = 0;
    virtual std::int32_t ItemIndexOf(ParamId id, float value) const = 0;
    // One key's colour to the NKS host (nothing goes out while no host is bound).
    virtual void SendKeyColour(std::uint8_t key, std::uint8_t colour) = 0;

protected:
    ~INKSKeyLightsSite() = default;
};

} // namespace Norvane::WrapperLib
