#pragma once

#include "Params/ParamIds.h"

#include <cstdint>
#include <optional>

namespace Steinberg::Vst {
class ParameterContainer;
}

namespace Norvane::WrapperLib {

struct ParamSet;
struct SlotData;

// The two parameter sets as the slots' hosting changes them: each set whole (its slots' records,
// reserved tables and listeners, which a load exchanges slot by slot between the sets), slot 0's
// host parameters of each set, a slot's parameters made for an instrument and a part's preference
// parameters saved before they make way. The parameter model answers it.
//
// Threads: the message thread, and the preset loader's thread for the loading set.
class ISlotSets
{
public:
    // The live set (false) or the loading one.
    virtual ParamSet& SetOf(bool loading) = 0;
    // Slot 0's host parameters of the live set (false) or the loading one.
    virtual Steinberg::Vst::ParameterContainer& ContainerOf(bool loading) = 0;
    // Creates (instrument not 0) or clears (0) the parameters and reserved tables of a slot of the
    // set the slot names; a slot that has its instrument's parameters keeps them.
    virtual void CreateSlotParameters(const SlotData& slot, InstrumentId instrument) = 0;
    // Writes the live slot's preference parameters (or only id) into its file; false when not saved.
    virtual bool SaveSlotPreferenceParams(std::uint32_t slot, std::optional<ParamId> id) = 0;

protected:
    ~ISlotSets() = default;
};

} // namespace Norvane::WrapperLib
