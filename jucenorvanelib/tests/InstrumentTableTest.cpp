/*
 * Pins the instrument table and the functions that read it to literal ids, names and pairs.
 * Lookups run in both directions, from id to name and from name to id, and later tests cover what
 * is derived from the table: successors, effect ids, variation positions, part names and effect
 * pairs. The tests share no state and build no fixture, so they can run in any order. Because the
 * expectations are literal, a changed row shows up here as a failed value or count.
 */
#include "Preset/InstrumentTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>

using namespace Norvane::JuceNorvaneLib;

TEST(InstrumentTable, FullNamesWithAndWithoutVersion)
{
    struct Case
    {
        std::int64_t id;
        const char* withVersion;
        const char* withoutVersion;
    };
    // Dropping the version removes only the digits: "Timbrehall 4" becomes "Timbrehall " and keeps
    // its trailing blank. Ids without a row, such as 105 and -1, give an empty name instead of
    // failing.
    const Case cases[] = {
        {2, "Tarsel3", "Tarsel"},
        {1, "Timbrehall 4", "Timbrehall "},
        {60, "Timbrehall", "Timbrehall"}, // versionless although of version 5
        {0, "", ""},
        {105, "", ""},
        {-1, "", ""},
        {26, "Ludra", "Ludra"},
        {66, "Sparrowbox", "Sparrowbox"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetInstrumentName(c.id, true), c.withVersion) << c.id;
        EXPECT_EQ(GetInstrumentName(c.id, false), c.withoutVersion) << c.id;
    }
    EXPECT_EQ(FindInstrumentInfo(105), nullptr);
    EXPECT_EQ(FindInstrumentInfo(-3), nullptr);
    EXPECT_EQ(FindInstrumentInfo(60)->majorVersion, 5u);
}

TEST(InstrumentTable, RowsKeepTheirIdsNamesAndCategories)
{
    const std::pair<int, const char*> named[] = {
        {3, "Corvel"},   {4, "Hallow"},  {5, "Quennet"},  {6, "Sirrow"},  {7, "Wendle"},    {8, "Dravel"},
        {12, "Belmire"}, {13, "Kestrum"}, {14, "Varlo"},  {22, "Chromatia"}, {25, "Orrin"}, {26, "Ludra"},
        {28, "Ostrel"},  {48, "Ironvoice"}, {51, "Zember"}, {66, "Sparrowbox"}};
    for (const auto& [id, name] : named)
        EXPECT_EQ(FindInstrumentInfo(id)->name, name) << id;

    std::set<std::string> fullNames;
    int effects = 0;
    // Starts at 1 because row 0 has an empty name. Each insert reports false for a name already in
    // the set, so two rows sharing a full name fail at the second id.
    for (std::int64_t id = 1; id < kInstrumentCount; ++id)
    {
        EXPECT_TRUE(fullNames.insert(GetInstrumentName(id, true)).second) << "full names are unique: " << id;
        effects += IsEffectInstrument(id) ? 1 : 0;
    }
    EXPECT_EQ(effects, 28);
    for (int id : {20, 24, 43, 79, 104})
        EXPECT_TRUE(IsEffectInstrument(id)) << id;
    for (int id : {0, 2, 26, 60, 105})
        EXPECT_FALSE(IsEffectInstrument(id)) << id;

    // Id 0 has a real row whose texts are empty, so it can be dereferenced, whereas 105 and -3
    // give null.
    const InstrumentInfo& empty = *FindInstrumentInfo(0);
    EXPECT_TRUE(empty.name.empty() && empty.codeName.empty() && empty.slug.empty());
    EXPECT_EQ(empty.majorVersion, 0u);
    EXPECT_EQ(FindInstrumentInfo(1)->category, InstrumentCategory::Other);
    EXPECT_EQ(FindInstrumentInfo(50)->category, InstrumentCategory::NoCategory);
    EXPECT_EQ(FindInstrumentInfo(26)->category, InstrumentCategory::Samplers);
    EXPECT_EQ(FindInstrumentInfo(38)->category, InstrumentCategory::Organs);
    EXPECT_EQ(FindInstrumentInfo(2)->category, InstrumentCategory::AnalogSynthesizers);
}

TEST(InstrumentTable, LookupsByDisplayShortAndFullName)
{
    EXPECT_EQ(GetInstrumentIdFromName("Tarsel3"), 2);
    // 0 doubles as the "not found" result. A full name must include its version, so "Tarsel" finds
    // nothing here although it is the display name of id 2.
    EXPECT_EQ(GetInstrumentIdFromName("Tarsel"), 0);
    EXPECT_EQ(GetInstrumentIdFromName("tarsel3"), 0) << "case-sensitive";
    EXPECT_EQ(GetInstrumentIdFromName(""), 0);
    EXPECT_EQ(GetInstrumentIdFromDisplayName("Tarsel"), 2);
    EXPECT_EQ(GetInstrumentIdFromDisplayName("Timbrehall"), 1) << "the oldest version wins";
    EXPECT_EQ(GetInstrumentIdFromDisplayName(""), 0);
    EXPECT_EQ(GetInstrumentDisplayName(200), "");
    EXPECT_EQ(GetInstrumentDisplayName(2), "Tarsel");
    EXPECT_EQ(GetInstrumentNameFromShortName("Multi"), GetInstrumentDisplayName(60));
    EXPECT_EQ(GetInstrumentNameFromShortName("Sampler"), GetInstrumentDisplayName(69));
    // An unknown short name comes back unchanged, unlike the id lookups, which fall back to 0.
    EXPECT_EQ(GetInstrumentNameFromShortName("No Such"), "No Such");
    EXPECT_EQ(GetInstrumentShortNames().size(), 10u);
    for (const auto& [id, name] : GetInstrumentShortNames())
        EXPECT_LE(name.size(), 14u) << id;
    EXPECT_EQ(GetLegacyInstrumentNames().at("Timbrehall 4"), GetInstrumentName(60, true));
}

TEST(InstrumentTable, SuccessorsAndEffects)
{
    const auto& successors = GetInstrumentSuccessors();
    EXPECT_EQ(successors.size(), 11u);
    // Each entry leads one step on: 16 gives 28, and 28 gives 73. Reaching the last successor
    // takes repeated lookups until an id has no entry, as with 2.
    EXPECT_EQ(successors.at(16), 28) << "one step, not the end of the chain";
    EXPECT_EQ(successors.at(28), 73);
    EXPECT_EQ(successors.at(1), 60);
    EXPECT_EQ(successors.count(2), 0u);
    const std::vector<std::string> effects = GetEffectInstrumentIds();
    ASSERT_FALSE(effects.empty());
    EXPECT_EQ(effects.front(), "20");
    // The ids are text but ordered by number; plain text order would put "104" before "20".
    EXPECT_TRUE(std::is_sorted(effects.begin(), effects.end(),
                               [](const std::string& a, const std::string& b) { return std::stoi(a) < std::stoi(b); }));
    for (const std::string& id : effects)
        EXPECT_TRUE(IsEffectInstrument(std::stoi(id))) << id;
}

TEST(InstrumentTable, VariationEntriesOfAnInstrumentList)
{
    EXPECT_EQ(CountInstrumentVariations({}), 1) << "id 0 always counts";
    // Duplicates count once: 0 and 22 make 2.
    EXPECT_EQ(CountInstrumentVariations({"22", "22"}), 2);
    EXPECT_EQ(CountInstrumentVariations({"2", " 20", "60"}), 4) << "leading blanks are accepted";
    EXPECT_THROW(CountInstrumentVariations({"two"}), std::invalid_argument);
    EXPECT_THROW(CountInstrumentVariations({"99999999999"}), std::out_of_range);

    // Deliberately out of order: positions follow the ascending ids with 0 put in front, so 0, 2,
    // 20, 60 take positions 0 to 3.
    const std::vector<std::string> ids = {"60", "2", "20"};
    const VariationEntry tarsel = GetInstrumentVariationEntry(ids, 2, 0);
    EXPECT_EQ(tarsel.position, 1);
    EXPECT_EQ(tarsel.label, "Tarsel");
    const VariationEntry effect = GetInstrumentVariationEntry(ids, 20, 1);
    EXPECT_EQ(effect.position, 2) << "not listed separately: the variation adds nothing";
    EXPECT_EQ(effect.label, GetInstrumentDisplayName(20));
    EXPECT_EQ(GetInstrumentVariationEntry(ids, 60, -1).position, 3);
    // An id not in the list also gets position 0, the position of id 0, so the position alone does
    // not tell the two apart.
    const VariationEntry missing = GetInstrumentVariationEntry(ids, 26, 0);
    EXPECT_EQ(missing.position, 0);
    EXPECT_EQ(missing.label, "");
    EXPECT_EQ(GetInstrumentVariationEntry(ids, 0, 0).position, 0) << "id 0 is always in the list";
}

TEST(InstrumentTable, PartNamesAndHostEffectsFollowTheInstrumentKind)
{
    // Slot names use the part number as it is and leave part 0 blank, while patch, program and
    // voice prefixes count from 0 and numbered labels from 1: part 1 of kind 26 is "Voice1_" but
    // "Voice 2". For kind 7, part 0 is "Upper" and parts 1 and 2 are both "Lower".
    const struct
    {
        std::uint32_t part;
        std::int32_t kind;
        const char* prefix;
        const char* label;
    } parts[] = {
        {0, 60, "", ""},           {2, 60, "_Slot2_", "Part 2"}, {1, 1, "_Slot1_", "Part 1"},
        {3, 50, "_Slot3_", "Part 3"}, {0, 50, "", ""},             {0, 4, "Patch0_", "Patch 1"},
        {0, 7, "PROG0_", "Upper"}, {1, 7, "PROG1_", "Lower"},     {2, 7, "PROG2_", "Lower"},
        {0, 13, "Voice0_", "Voice 1"}, {1, 26, "Voice1_", "Voice 2"}, {1, 2, "", ""},
        {5, 105, "", ""},
    };
    for (const auto& c : parts)
    {
        const PartNaming naming = GetPartPrefixAndLabel(c.part, c.kind);
        EXPECT_EQ(naming.prefix, c.prefix) << c.kind << " part " << c.part;
        EXPECT_EQ(naming.label, c.label) << c.kind << " part " << c.part;
    }

    // Kind 0 gets a pair of zeros, while 200, which lies outside the table, gets the same pair as
    // 2 and 104.
    const struct
    {
        std::int32_t kind;
        std::pair<int, int> effects;
    } hosts[] = {
        {0, {0, 0}},  {9, {6, 4}},   {88, {6, 4}},  {11, {4, 7}},  {103, {4, 7}}, {13, {5, 4}},
        {36, {5, 4}}, {17, {5, 6}},  {59, {5, 6}},  {2, {5, 7}},   {104, {5, 7}}, {200, {5, 7}},
    };
    for (const auto& c : hosts)
        EXPECT_EQ(GetDefaultFxPair(c.kind), c.effects) << c.kind;
}
