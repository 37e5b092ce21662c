/*
 * Checks how parameters are sorted into named groups and sections, and how their names lose the
 * words the group and section already say. Build hands a vector to BuildParameterGroups, with each
 * parameter's index as its id, and the tests compare the resulting order, names and entries.
 * StripLeadingPrefix, the name-shortening step, is also tested alone.
 */
#include "Params/ParameterDescriptor.h"
#include "Units/ParameterGroups.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Norvane::WrapperLib;

namespace {

// An empty group ends up under Master and an empty section under Main.
ParameterDescriptor Param(std::string name, std::string group = {}, std::string section = {})
{
    ParameterDescriptor d;
    d.name = std::move(name);
    d.parent_group_name = std::move(group);
    d.group_name = std::move(section);
    return d;
}

// The lookup returns pointers into params, and at() throws if an id beyond the count is ever asked
// for.
std::vector<ParameterGroup> Build(const std::vector<ParameterDescriptor>& params)
{
    return BuildParameterGroups(params.size(), [&](ParamId id) { return &params.at(id); });
}

using Entries = std::vector<std::pair<ParamId, std::string>>;

} // namespace

TEST(StripLeadingPrefix, KeepsNamesWhoseRestIsEmptyOrNumbered)
{
    const struct
    {
        const char* name;
        const char* prefix;
        const char* expected;
    } cases[] = {
        {"Filter Main Cutoff", "Filter Main", "Cutoff"},
        {"Filter 2", "Filter", "Filter 2"},
        {"Filter", "Filter", "Filter"},
        {"Filter  \t Res \n", "Filter", "Res"},
        {"Filt", "Filter", "Filt"},
        {"Envelope", "Env", "elope"},
        {"Amp Level", "Filter", "Amp Level"},
    };
    for (const auto& c : cases)
    {
        std::string name = c.name;
        StripLeadingPrefix(name, c.prefix);
        EXPECT_EQ(name, c.expected) << c.name << " / " << c.prefix;
    }
}

TEST(BuildParameterGroups, MasterAndMainComeFirstAndNamesLoseTheirGroupWords)
{
    // Group words go first, then section words: Filter Env Attack loses Filter, then Env, and
    // leaves Attack. The group is also tried without its number, so Osc1 shortens Osc Cutoff to
    // Cutoff.
    const std::vector<ParameterDescriptor> params = {
        Param("Filter Main Cutoff", "Filter"),   // 0
        Param("Filter Env Attack", "Filter", "Filter Env"), // 1
        Param("Filter 2", "Filter"),             // 2
        Param("Volume"),                         // 3: Master / Main, after Filter
        Param("Osc Cutoff", "Osc1"),             // 4
        Param("Osc2 Tune", "Osc2", "Pitch"),     // 5
        Param("Filter Env Decay", "Filter", "Env"), // 6: same section as 1 once shortened
        Param("Delay Delay Time", "Delay"),      // 7: a group without number is tried twice
    };
    const auto groups = Build(params);
    ASSERT_EQ(groups.size(), 5u);
    // Master leads although its only parameter has id 3; the other groups follow in order of first
    // appearance.
    EXPECT_EQ(groups[0].mName, "Master");
    EXPECT_EQ(groups[1].mName, "Filter");
    EXPECT_EQ(groups[2].mName, "Osc1");
    EXPECT_EQ(groups[3].mName, "Osc2");
    EXPECT_EQ(groups[4].mName, "Delay");

    ASSERT_EQ(groups[0].mSections.size(), 1u);
    EXPECT_EQ(groups[0].mSections[0].mEntries, (Entries{{3, "Volume"}}));

    ASSERT_EQ(groups[1].mSections.size(), 2u);
    EXPECT_EQ(groups[1].mSections[0].mName, "Main");
    EXPECT_EQ(groups[1].mSections[0].mEntries, (Entries{{0, "Cutoff"}, {2, "Filter 2"}}));
    EXPECT_EQ(groups[1].mSections[1].mName, "Env");
    EXPECT_EQ(groups[1].mSections[1].mEntries, (Entries{{1, "Attack"}, {6, "Decay"}}));

    EXPECT_EQ(groups[2].mSections[0].mEntries, (Entries{{4, "Cutoff"}}));
    EXPECT_EQ(groups[3].mSections[0].mName, "Pitch");
    EXPECT_EQ(groups[3].mSections[0].mEntries, (Entries{{5, "Tune"}}));
    EXPECT_EQ(groups[4].mSections[0].mEntries, (Entries{{7, "Time"}}));
}

TEST(BuildParameterGroups, LeavesOutMidiControllersAndUnsavedParameters)
{
    std::vector<ParameterDescriptor> params = {Param("Kept"), Param("Helper"), Param("Unsaved"),
                                               Param("Preset only"), Param("Controller flags and more")};
    // Only host flags equal to MidiController alone leave a parameter out; adding CanAutomate, as
    // for id 4, keeps it.
    params[1].mHostFlags = HostFlags::MidiController;
    params[2].mFlags = ParamFlags::MidiAssignable;
    // Being saved in the preset alone is enough to stay.
    params[3].mFlags = ParamFlags::SavedInPreset;
    params[4].mHostFlags = HostFlags::MidiController | HostFlags::CanAutomate;
    const auto groups = Build(params);
    ASSERT_EQ(groups.size(), 1u);
    // Entries keep their original ids, so those left out show as gaps.
    EXPECT_EQ(groups[0].mSections[0].mEntries,
              (Entries{{0, "Kept"}, {3, "Preset only"}, {4, "Controller flags and more"}}));
    // With no parameters there is not even an empty Master group.
    EXPECT_TRUE(BuildParameterGroups(0, [](ParamId) { return nullptr; }).empty());
}
