// The rules of the multi-part loader's voice groups: numbering by preset name, the group list, the
// choice of the next current group and the suffix that keeps a new group's name apart.
#include "PresetBrowser/Views/Pickers/VoiceGroups.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

namespace Groups = Norvane::JuceNorvaneLib::Browser::Views::Pickers::VoiceGroups;

// Makes voices that belong to no group yet (-1) and have no switch. The label flag is the same for
// all of them, and a test that needs a mixture changes single voices afterwards.
std::vector<Groups::VoiceState> Voices(const std::vector<std::string>& names, bool labels)
{
    std::vector<Groups::VoiceState> voices;
    for (const std::string& name : names)
        voices.push_back({name, -1, labels, false, false});
    return voices;
}

TEST(VoiceGroupsTest, VoicesShareAGroupByPresetNameOnlyWhenTheyHaveALabel)
{
    struct Case
    {
        std::vector<std::string> names;
        bool labels;
        bool multi;
        std::vector<int> groups;
    };
    // Groups are numbered in the order in which their first voice appears. With labels, the second
    // A returns to group 0 and C takes 2. Without labels each voice gets its own number, and
    // without multi all share group 0. Names are compared with case, and no voices give an empty
    // list.
    for (const Case& c : {Case{{"A", "B", "A", "C"}, true, true, {0, 1, 0, 2}},
                          Case{{"A", "B", "A", "C"}, false, true, {0, 1, 2, 3}},
                          Case{{"A", "B", "A", "C"}, true, false, {0, 0, 0, 0}},
                          Case{{"Pad", "pad", "Pad"}, true, true, {0, 1, 0}}, Case{{}, true, true, {}}})
        EXPECT_EQ(Groups::Renumber(Voices(c.names, c.labels), c.multi), c.groups) << c.names.size() << c.labels;

    // A voice without a label never gathers the later ones of its name.
    std::vector<Groups::VoiceState> mixed = Voices({"A", "A", "A"}, true);
    // The first A keeps group 0 to itself. The second opens group 1, and the third joins that one.
    mixed[0].mHasLabel = false;
    EXPECT_EQ(Groups::Renumber(mixed, true), (std::vector<int>{0, 1, 1}));
}

TEST(VoiceGroupsTest, TheGroupListKeepsTheFirstVoiceAndAnySwitchThatIsOn)
{
    std::vector<Groups::VoiceState> voices = Voices({"A", "B", "A", "C"}, true);
    // No voice is in group 2, yet the list must hold a record for it, because a record's index is
    // its group number.
    const int groups[] = {0, 1, 0, 3};
    for (std::size_t i = 0; i < voices.size(); ++i)
    {
        voices[i].mGroup = groups[i];
        voices[i].mHasSwitch = true;
    }
    // This is the second voice of group 0, whose first voice has its switch off. The record still
    // names voice 0 but counts as enabled.
    voices[2].mSwitchOn = true;
    const std::vector<Groups::GroupRecord> records = Groups::BuildGroupList(voices);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].mVoice, 0);
    EXPECT_TRUE(records[0].IsEnabled()) << "a later voice's switch that is on enables the group";
    EXPECT_FALSE(records[1].IsEnabled());
    EXPECT_TRUE(records[2].IsEmpty());
    EXPECT_EQ(records[3].mVoice, 3);
    EXPECT_EQ(Groups::LowestEmptyGroup(records), 2);
    // Moving C into the gap leaves groups 0 to 2 all in use, so the lowest empty group is the next
    // number, 3.
    voices[3].mGroup = 2;
    EXPECT_EQ(Groups::LowestEmptyGroup(Groups::BuildGroupList(voices)), 3);
}

TEST(VoiceGroupsTest, ChoosingAGroupSkipsDisabledOnesWrapsAroundAndKeepsTheCurrentWhenAlone)
{
    // Groups 0, 1 and 3 enabled, group 2 disabled, group 4 without voices.
    std::vector<Groups::GroupRecord> records(5);
    // Record 4 keeps its default values and so counts as having no voices.
    for (int g : {0, 1, 2, 3})
        records[static_cast<std::size_t>(g)] = {g, g, true, g != 2};
    struct Case
    {
        int current;
        int direction;
        std::optional<int> chosen;
    };
    // From 1 upwards, group 2 is skipped and 3 chosen. From 3 the search passes the empty 4 and
    // wraps to 0. Direction 0 keeps an enabled group, but from the disabled 2 it moves up to 3. A
    // current group of -1 starts the search at 0.
    for (const Case& c : {Case{0, +1, 1}, Case{1, +1, 3}, Case{3, +1, 0}, Case{0, -1, 3}, Case{3, -1, 1},
                          Case{1, 0, 1}, Case{2, 0, 3}, Case{4, +1, 0}, Case{4, -1, 3}, Case{-1, +1, 0}})
        EXPECT_EQ(Groups::ChooseGroup(records, c.current, c.direction), c.chosen)
            << "from " << c.current << " direction " << c.direction;

    // With every switch off no other group can be chosen. Group 1 has voices and is returned
    // again, while group 4 has none and gives no result.
    for (Groups::GroupRecord& record : records)
        record.mSwitchOn = false;
    EXPECT_EQ(Groups::ChooseGroup(records, 1, +1), 1) << "alone, the current group is set again";
    EXPECT_EQ(Groups::ChooseGroup(records, 4, +1), std::nullopt) << "no group with voices is enabled";
}

TEST(VoiceGroupsTest, TheGroupSuffixReplacesAnEarlierOneOfAnyLength)
{
    struct Case
    {
        std::string name;
        bool suffixed;
        int group;
        std::string expected;
    };
    // The flag tells whether the name carries a suffix that may be replaced. In the last case it
    // is false, so "(2)" counts as part of the name and a second suffix is added.
    for (const Case& c : {Case{"Pad", false, 2, "Pad (2)"}, Case{"Pad (2)", true, 4, "Pad (4)"},
                          // Two-digit groups: cutting a fixed four characters would leave "Pad (1" behind.
                          Case{"Pad (10)", true, 11, "Pad (11)"}, Case{"Pad (3)", true, 12, "Pad (12)"},
                          // A suffixed name renamed since keeps all of its text.
                          Case{"Lead", true, 1, "Lead (1)"}, Case{"Pad (2)", false, 3, "Pad (2) (3)"}})
        EXPECT_EQ(Groups::WithGroupSuffix(c.name, c.suffixed, c.group), c.expected) << c.name;
}

} // namespace
