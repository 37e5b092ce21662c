#pragma once

#include "Params/ParamIds.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Norvane::MappingTools {
class PotardMappingHolder;
}

namespace Norvane::WrapperLib {

// The parameters of one slot whose values the engine takes in whole units counted down from the
// value (a coarse tuning), with the value the instrument holds of each. A value the host sets that
// falls a float's rounding short of a unit (the float nearest 14 / 24 plays semitone 13) is the
// host's choice of that unit, and the engine takes the smallest value that reaches it; the host's
// own value is not rewritten. A host value equal to the one the instrument holds is the
// instrument's own coming back (a preset's, a state's, told to the host) and is taken as it is,
// so a stored sound plays as it was stored.
//
// Threads: Build on the message thread while the slot is not processed; Hold on the message
// thread; Take on the audio thread (it neither allocates nor locks).
class WholeUnitHostValues
{
public:
    struct Marked
    {
        ParamId mId = 0;
        float mHeld = 0.0f;
    };
    // `marked` in increasing id order.
    void Build(const std::vector<Marked>& marked);
    void Hold(ParamId id, float value);
    const std::vector<ParamId>& Ids() const { return mIds; }
    // The value the engine takes for a host's `value` of `id`, its mapping `mapping`.
    float Take(ParamId id, const MappingTools::PotardMappingHolder& mapping, float value) const;

private:
    // mIds.size() when the parameter is not marked.
    std::size_t IndexOf(ParamId id) const;

    std::vector<ParamId> mIds;
    std::unique_ptr<std::atomic<float>[]> mHeld;
};

} // namespace Norvane::WrapperLib
