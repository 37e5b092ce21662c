#include "Preset/InstrumentTable.h"

#include <gtest/gtest.h>

#include <set>

using namespace Norvane::JuceNorvaneLib;

TEST(InstrumentTable, FullNamesWithAndWithoutVersion)
{
    struct Case
    {
        std::int64_t id;
        const char* withVersion;
        const char* withoutVersion;
    };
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

    const InstrumentInfo& empty = *FindInstrumentInfo(0);
    EXPECT_TRUE(empty.name.empty() && empty.codeName.empty() && empty.slug.empty());
    EXPECT_EQ(empty.majorVersion, 0u);
    EXPECT_EQ(FindInstrumentInfo(1)->category, InstrumentCategory::Other);
    EXPECT_EQ(FindInstrumentInfo(50)->category, InstrumentCategory::NoCategory);
    EXPECT_EQ(FindInstrumentInfo(26)->category, InstrumentCategory::Samplers);
    EXPECT_EQ(FindInstrumentInfo(38)->category, InstrumentCategory::Organs);
    EXPECT_EQ(FindInstrumentInfo(2)->category, InstrumentCategory::AnalogSynthesizers);
}
