#pragma once

#include "Params/ParamIds.h"
#include "Units/ParameterGroups.h"

#include <public.sdk/source/vst/vsteditcontroller.h>
#include <public.sdk/source/vst/vstparameters.h>

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace Norvane::WrapperLib {

// The unit tree the host shows: the root, one program-change unit with its program list of 128
// programs per MIDI channel (when the instrument has program-change parameters), then one unit per
// parameter group and, for groups of several sections, one per section.
namespace UnitsAndProgramLists {

inline constexpr Steinberg::Vst::UnitID kFirstGroupUnitId = 17;
inline constexpr std::int32_t kNbProgramChannels = 16;
inline constexpr std::int32_t kNbPrograms = 128;

// The format's own tables of units and program lists; each takes over what is added to it.
class IUnitTables
{
public:
    virtual void AddUnit(Steinberg::Vst::Unit* unit) = 0;
    virtual void AddProgramList(Steinberg::Vst::ProgramList* list) = 0;
    // Every unit and program list gone, with the index of the lists.
    virtual void Clear() = 0;

protected:
    ~IUnitTables() = default;
};

// The host parameter of a slot-0 id, null when there is none.
using HostParameterLookup = std::function<Steinberg::Vst::Parameter*(ParamId)>;

// firstProgramChangeId: the program-change parameter of channel 1; the other channels follow it.
void Build(IUnitTables& tables, std::optional<ParamId> firstProgramChangeId,
           const std::vector<ParameterGroup>& groups, const HostParameterLookup& hostParameter);

// The program-change unit of an event input channel: bus 0 of the event inputs, channels 0-15.
bool GetUnitOfEventChannel(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection direction,
                           Steinberg::int32 busIndex, Steinberg::int32 channel, Steinberg::Vst::UnitID& unitId);

// 8-bit text widened character by character, cut to fit the host's 128 units.
void ToString128(std::string_view text, Steinberg::Vst::String128& out);

} // namespace UnitsAndProgramLists
} // namespace Norvane::WrapperLib
