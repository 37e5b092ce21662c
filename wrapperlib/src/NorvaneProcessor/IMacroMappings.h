#pragma once

#include "Params/ParamIds.h"

#include <cstddef>
#include <span>

namespace Norvane::WrapperLib {

struct MacroDestination
{
    ParamId mId = 0;
    float mValue = 0.0f;
};

// The per-slot cached parameter values of the audio side, as the macro manager sees them.
class ICachedParamValues
{
public:
    virtual float ReadCachedValue(ParamId id) const = 0;
    virtual void WriteCachedValue(ParamId id, float value) = 0;

protected:
    ~ICachedParamValues() = default;
};

// What the audio side asks of the macro manager. Every operation may run on the audio thread:
// no locks, no allocation.
class IMacroMappings
{
public:
    // A source drives at most this many destinations, chains of sources included.
    static constexpr std::size_t kMaxDestinations = 108;

    virtual ~IMacroMappings() = default;

    // True once after the mappings changed; the audio side then forgets what it derived from them.
    virtual bool ConsumeChangeFlag() = 0;
    virtual bool IsMacroSource(ParamId id) const = 0;
    // The destinations of a source at value, at most kMaxDestinations; returns how many. values, when
    // given, holds the block's current values of the other sources.
    virtual std::size_t ComputeDestinations(ParamId source, float value, const ICachedParamValues* values,
                                            std::span<MacroDestination> out) = 0;
    // After id took value: writes the effective values of what depends on it.
    virtual void UpdateDependentValues(ParamId id, float value, ICachedParamValues& values) = 0;
};

} // namespace Norvane::WrapperLib
