#pragma once

#include <cstdint>

namespace Norvane::MappingTools {

// Turns a knob position x in [0, 1] into a mapped value and back. Mappings are immutable
// after construction, so one instance may be read from any thread, the audio thread included.
class IPotardMapping
{
public:
    virtual ~IPotardMapping() = default;

    virtual float Map(float x) const = 0;
    virtual float Unmap(float y) const = 0;

    // The first and second parameter of the law; 0 where the law has none.
    virtual float GetOrder() const { return 0.0f; }
    virtual float GetCenter() const { return 0.0f; }

    // Maps a buffer in place. Overrides that work four floats at a time map whole groups of
    // four only: the last count % 4 values are left as they were.
    virtual void MapBlock(float* values, std::uint32_t count) const
    {
        for (std::uint32_t i = 0; i < count; ++i)
            values[i] = Map(values[i]);
    }

    // True when Map already yields the value in the parameter's own unit, so that users do not
    // scale it by the holder's range.
    virtual bool ProducesPlainValue() const { return false; }

protected:
    IPotardMapping() = default;
    IPotardMapping(const IPotardMapping&) = default;
    IPotardMapping& operator=(const IPotardMapping&) = default;
};

// A mapping that owns data of its own (a table); holders refer to it and never own it.
class IPotardMappingCustom : public IPotardMapping
{
public:
    virtual float GetMinValue() const = 0;
    virtual float GetMaxValue() const = 0;
};

} // namespace Norvane::MappingTools
