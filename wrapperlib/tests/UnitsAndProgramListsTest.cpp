/*
 * Fills the unit and program list tables of a real edit controller through
 * UnitsAndProgramLists::Build and reads them back as a host would, through IUnitInfo. The
 * controller is both the target of the build and the object queried, and the lookup lambda given
 * to Build lets it set the unit on the controller's own parameters. Unit ids, parents, list ids
 * and parameter placement are therefore checked together. The mapping from event channel to unit
 * is checked separately, without a controller.
 */
#include "VST3/SingleComponentEffect.h"
#include "Units/UnitsAndProgramLists.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

// A namespace of its own keeps the SDK's names (ParamValue, kNoParamId) from meeting the wrapper's in
// the files compiled beside this one.
namespace UnitsAndProgramListsTests {

using namespace Norvane::WrapperLib;
using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Keeps the low byte of each UTF-16 unit, so only ASCII text comes through unchanged. The bound of
// 128 ends the read when the buffer has no terminator.
std::string Narrow(const String128 text)
{
    std::string out;
    for (int i = 0; i < 128 && text[i] != 0; ++i)
        out += static_cast<char>(text[i]);
    return out;
}

// A real edit controller with host parameters 0..count-1, seen through its IUnitInfo face, its
// tables filled as the plug-in object fills its own.
class Controller : public SingleComponentEffect, public UnitsAndProgramLists::IUnitTables
{
public:
    // The controller's table takes over the caller's reference, so the unit must not be released
    // again after this.
    void AddUnit(Unit* unit) override { addUnit(unit); }
    void AddProgramList(ProgramList* list) override { addProgramList(list); }
    void Clear() override
    {
        units.clear();
        programLists.clear();
        // This map leads from a list's id to its index in programLists, so it has to be emptied
        // with the lists or old ids would point at the wrong entries.
        programIndexMap.clear();
    }

    // The loop index is passed as the parameter's tag, which makes id and position the same:
    // Controller(40) answers Find(35) and gives null for Find(40).
    explicit Controller(int count)
    {
        for (int i = 0; i < count; ++i)
            parameters.addParameter(STR16("p"), nullptr, 0, 0.0, ParameterInfo::kCanAutomate, i);
    }
    Vst::Parameter* Find(ParamId id) { return parameters.getParameter(id); }
    IUnitInfo& Units() { return *this; }
};

// The controller starts with one reference, dropped in the destructor, so it is also released when
// an ASSERT leaves the test early.
struct ControllerRef
{
    explicit ControllerRef(int count) : object(new Controller(count)) {}
    ~ControllerRef() { object->release(); }
    Controller* object;
};

struct UnitView
{
    std::string name;
    UnitID parent;
    ProgramListID programList;
};

// Keyed by id: two units sharing an id would collapse into one entry and show up as a wrong size.
std::map<UnitID, UnitView> UnitsOf(IUnitInfo& info)
{
    std::map<UnitID, UnitView> units;
    for (int32 i = 0; i < info.getUnitCount(); ++i)
    {
        UnitInfo unit{};
        EXPECT_EQ(info.getUnitInfo(i, unit), kResultOk);
        units[unit.id] = {Narrow(unit.name), unit.parentUnitId, unit.programListId};
    }
    return units;
}

ParameterGroup Group(std::string name, std::vector<ParameterSection> sections)
{
    return {std::move(name), std::move(sections)};
}

} // namespace

TEST(UnitsAndProgramLists, ProgramChangeUnitsAndListsPerChannelThenGroupsAndSections)
{
    ControllerRef ref(40);
    Controller& controller = *ref.object;
    const std::vector<ParameterGroup> groups = {
        Group("Master", {{"Main", {{0, "Volume"}}}}),
        Group("Filter", {{"Main", {{1, "Cutoff"}, {2, "Res"}}}, {"Env", {{3, "Attack"}}}}),
    };
    UnitsAndProgramLists::Build(controller, ParamId{20}, groups, [&](ParamId id) { return controller.Find(id); });

    const auto units = UnitsOf(controller.Units());
    // The root, one unit per channel, then Master, Filter and Filter's two sections. Master's only
    // section adds no unit.
    ASSERT_EQ(units.size(), 1u + 16u + 4u);
    EXPECT_EQ(units.at(0).name, "Root");
    EXPECT_EQ(units.at(0).parent, kNoParentUnitId);
    EXPECT_EQ(units.at(0).programList, kNoProgramListId);
    for (UnitID channel = 1; channel <= 16; ++channel)
    {
        EXPECT_EQ(units.at(channel).name, "Program Ch" + std::to_string(channel));
        EXPECT_EQ(units.at(channel).parent, 0);
        EXPECT_EQ(units.at(channel).programList, channel - 1);
        // Channel 1 pairs parameter 20 with unit 1 and list 0; channel 16 pairs parameter 35 with
        // unit 16 and list 15.
        EXPECT_EQ(controller.Find(20 + channel - 1)->getInfo().unitId, channel);
    }
    EXPECT_EQ(units.at(17).name, "Master");
    EXPECT_EQ(units.at(18).name, "Filter");
    EXPECT_EQ(units.at(19).name, "Main");
    EXPECT_EQ(units.at(19).parent, 18);
    EXPECT_EQ(units.at(20).name, "Env");
    EXPECT_EQ(units.at(20).parent, 18);
    EXPECT_EQ(units.at(17).programList, kNoProgramListId);

    // Single-section groups hold their parameters themselves; the others through their sections.
    EXPECT_EQ(controller.Find(0)->getInfo().unitId, 17);
    EXPECT_EQ(controller.Find(1)->getInfo().unitId, 19);
    EXPECT_EQ(controller.Find(3)->getInfo().unitId, 20);
    // Parameter 4 is in no group and outside the program changes 20 to 35, so it stays at the
    // root.
    EXPECT_EQ(controller.Find(4)->getInfo().unitId, kRootUnitId);

    IUnitInfo& info = controller.Units();
    ASSERT_EQ(info.getProgramListCount(), 16);
    for (int32 i = 0; i < 16; ++i)
    {
        ProgramListInfo list{};
        ASSERT_EQ(info.getProgramListInfo(i, list), kResultOk);
        EXPECT_EQ(list.id, i);
        EXPECT_EQ(Narrow(list.name), "ProgramList Ch" + std::to_string(i + 1));
        EXPECT_EQ(list.programCount, 128);
        String128 name{};
        // Program indexes start at 0 but their names at 1, so index 127 is the last and reads 128.
        ASSERT_EQ(info.getProgramName(list.id, 0, name), kResultOk);
        EXPECT_EQ(Narrow(name), "ProgramChange 1");
        ASSERT_EQ(info.getProgramName(list.id, 127, name), kResultOk);
        EXPECT_EQ(Narrow(name), "ProgramChange 128");
    }
}

TEST(UnitsAndProgramLists, WithoutProgramChangeParametersGroupsStartAtSeventeen)
{
    ControllerRef ref(2);
    Controller& controller = *ref.object;
    UnitsAndProgramLists::Build(controller, std::nullopt, {Group("Master", {{"Main", {{0, "A"}}}})},
                                [&](ParamId id) { return controller.Find(id); });
    const auto units = UnitsOf(controller.Units());
    ASSERT_EQ(units.size(), 2u);
    // Ids 1 to 16 stay unused here instead of being given to groups, so a group's id doesn't
    // depend on program changes being present.
    EXPECT_EQ(units.at(17).name, "Master");
    EXPECT_EQ(controller.Units().getProgramListCount(), 0);
}

TEST(UnitsAndProgramLists, OnlyTheSixteenChannelsOfTheFirstEventInputHaveUnits)
{
    // Each refused row differs from an accepted one in a single respect: the channel just past
    // either end, the second bus, the output direction or the audio type.
    const struct
    {
        MediaType type;
        BusDirection direction;
        int32 bus;
        int32 channel;
        bool found;
        UnitID unit;
    } cases[] = {
        {kEvent, kInput, 0, 0, true, 1},   {kEvent, kInput, 0, 15, true, 16}, {kEvent, kInput, 0, 16, false, 0},
        {kEvent, kInput, 0, -1, false, 0}, {kEvent, kInput, 1, 0, false, 0},  {kEvent, kOutput, 0, 0, false, 0},
        {kAudio, kInput, 0, 0, false, 0},
    };
    for (const auto& c : cases)
    {
        // A starting value no row expects, so a call that reports success without writing the unit
        // fails the check.
        UnitID unit = -7;
        EXPECT_EQ(UnitsAndProgramLists::GetUnitOfEventChannel(c.type, c.direction, c.bus, c.channel, unit), c.found)
            << c.channel;
        // The unit is compared only on success; the 0 in the refused rows is a filler.
        if (c.found)
        {
            EXPECT_EQ(unit, c.unit);
        }
    }
}

} // namespace UnitsAndProgramListsTests
