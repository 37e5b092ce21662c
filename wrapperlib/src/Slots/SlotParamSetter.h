#pragma once

#include "NorvaneProcessor/SlotData.h"
#include "Params/ParamIds.h"
#include "Slots/ISlotPreferenceFollower.h"

#include <cstdint>

namespace Norvane::WrapperLib {

class IEngineFeed;
class IParamChanges;
class ParamValue;
class IParamNotices;
class IParamReads;
struct ParameterDescriptor;

// Whether a value fits a descriptor: same kind, and not larger than its data size unless the
// descriptor takes any size.
bool ValueFitsDescriptor(const ParameterDescriptor& descriptor, const ParamValue& value);

// The slots' parameters the object writes itself: the "SlotActive" switches, the preference values
// a slot takes from its preferences file, and the data parameters emptied at terminate.
//
// Threads: the message thread.
class SlotParamSetter
{
public:
    // The parameters read, their listeners' notices, the road and the follower outlive the setter.
    SlotParamSetter(const IParamReads& params, IParamNotices& notices, IParamChanges& changes,
                    ISlotPreferenceFollower& follower)
        : mParams(params), mNotices(notices), mChanges(changes), mFollower(follower)
    {
    }
    SlotParamSetter(const SlotParamSetter&) = delete;
    SlotParamSetter& operator=(const SlotParamSetter&) = delete;

    // "SlotActive<slotNumber>" (slots counted from 1) on for a non-zero active, through the road.
    void SetSlotActive(std::uint32_t slotNumber, std::int32_t active);
    // Every value of the slot's preferences whose parameter is saved in the preferences file and
    // takes the value: stored silently (nothing goes to the engine), its listeners told, the follower
    // told. Nothing for a slot past the last or a part slot without an instrument.
    void ApplyPreferenceParams(std::uint32_t slot);
    // A value stored in the parameter of the slot's live or loading set and told to that set's
    // listeners with the origin; the engine keeps a live whole-units-down value for its display.
    // False, with nothing stored, for a value that does not fit the descriptor or an unknown
    // parameter. The value is emptied (0) once taken.
    bool TryApplyValue(const SlotData& slot, const ParameterDescriptor& descriptor, std::uint32_t origin, ParamId id,
                       ParamValue& value, IEngineFeed& engine);
    // TryApplyValue of a copy of the value, in the slot the id names as the calling thread's set
    // holds it, by the id's descriptor. False, with nothing stored, for an id past the last slot.
    bool TryApplyValueToParam(std::uint32_t origin, ParamId id, const ParamValue& value, IEngineFeed& engine);
    // Each data parameter of the instrument's own ones (those a load does not skip) set to an empty
    // block of 8 bytes in the slot, as the engine would.
    void ResetDataParams(InstrumentId instrument, std::uint32_t slot);
    // Terminate's reset: slot 0's, then each part slot's the engine runs (of the first engineSlots)
    // that holds an instrument, by the live set's instruments.
    void ResetUsedSlotsDataParams(std::uint32_t engineSlots);

private:
    const IParamReads& mParams;
    IParamNotices& mNotices;
    IParamChanges& mChanges;
    ISlotPreferenceFollower& mFollower;
};

} // namespace Norvane::WrapperLib
