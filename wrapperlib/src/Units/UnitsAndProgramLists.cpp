/*
 * Builds the unit tree and program lists the host shows, and maps event channels to units. Build
 * adds the root, then the optional channel units with their lists, then group and section units,
 * handing each new object to the tables and writing unit ids into the parameters it looks up.
 * Channel units take ids 1 to 16 and groups start at 17, so GetUnitOfEventChannel can compute a
 * unit without a search.
 */
#include "Units/UnitsAndProgramLists.h"

#include <pluginterfaces/vst/ivstcomponent.h>

#include <algorithm>
#include <string>

namespace Norvane::WrapperLib::UnitsAndProgramLists {

using namespace Steinberg;
using namespace Steinberg::Vst;

void ToString128(std::string_view text, String128& out)
{
    const std::size_t length = std::min<std::size_t>(text.size(), 127);
    // Going through unsigned char keeps byte 0xE9 at 0x00E9; a signed char would widen it to
    // 0xFFE9.
    for (std::size_t i = 0; i < length; ++i)
        out[i] = static_cast<TChar>(static_cast<unsigned char>(text[i]));
    out[length] = 0;
}

namespace {

void AddUnit(IUnitTables& tables, UnitID id, UnitID parent, ProgramListID programList,
             std::string_view name)
{
    String128 wide{};
    ToString128(name, wide);
    // The unit list takes over the new unit.
    tables.AddUnit(new Unit(wide, id, parent, programList));
}

void AssignToUnit(const HostParameterLookup& hostParameter, ParamId id, UnitID unit)
{
    if (Parameter* parameter = hostParameter(id))
        parameter->getInfo().unitId = unit;
}

} // namespace

void Build(IUnitTables& tables, std::optional<ParamId> firstProgramChangeId,
           const std::vector<ParameterGroup>& groups, const HostParameterLookup& hostParameter)
{
    AddUnit(tables, kRootUnitId, kNoParentUnitId, kNoProgramListId, "Root");

    if (firstProgramChangeId)
    {
        for (std::int32_t channel = 1; channel <= kNbProgramChannels; ++channel)
        {
            // List ids count from 0 and channel unit ids from 1, since 0 is the root unit: channel
            // 16 has unit 16 and list 15.
            const ProgramListID listId = channel - 1;
            AddUnit(tables, channel, kRootUnitId, listId, "Program Ch" + std::to_string(channel));
            AssignToUnit(hostParameter, *firstProgramChangeId + static_cast<ParamId>(channel - 1), channel);

            String128 listName{};
            ToString128("ProgramList Ch" + std::to_string(channel), listName);
            auto* list = new ProgramList(listName, listId, channel);
            tables.AddProgramList(list); // the list takes it over
            for (std::int32_t program = 1; program <= kNbPrograms; ++program)
            {
                String128 programName{};
                ToString128("ProgramChange " + std::to_string(program), programName);
                list->addProgram(programName);
            }
        }
    }

    UnitID next = kFirstGroupUnitId;
    for (const ParameterGroup& group : groups)
    {
        const UnitID groupUnit = next++;
        AddUnit(tables, groupUnit, kRootUnitId, kNoProgramListId, group.mName);
        // A lone section gets no unit of its own and its parameters sit on the group. Ids run
        // depth first: a first group with two sections takes 17, 18 and 19, and the next group 20.
        if (group.mSections.size() >= 2)
        {
            for (const ParameterSection& section : group.mSections)
            {
                const UnitID sectionUnit = next++;
                AddUnit(tables, sectionUnit, groupUnit, kNoProgramListId, section.mName);
                for (const auto& entry : section.mEntries)
                    AssignToUnit(hostParameter, entry.first, sectionUnit);
            }
        }
        else if (group.mSections.size() == 1)
        {
            for (const auto& entry : group.mSections.front().mEntries)
                AssignToUnit(hostParameter, entry.first, groupUnit);
        }
    }
}

bool GetUnitOfEventChannel(MediaType type, BusDirection direction, int32 busIndex, int32 channel, UnitID& unitId)
{
    // Channels here count from 0, so channel 9 gives unit 10; on a refusal unitId is left
    // untouched.
    if (type != kEvent || direction != kInput || busIndex != 0 || channel < 0 || channel >= kNbProgramChannels)
        return false;
    unitId = channel + 1;
    return true;
}

} // namespace Norvane::WrapperLib::UnitsAndProgramLists
