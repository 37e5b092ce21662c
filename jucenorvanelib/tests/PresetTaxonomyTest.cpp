/*
 * Pins the fixed tables for preset types, subtypes, characteristics and factory banks, and the
 * check of names for use as file names. The flag on the table getters chooses between instruments
 * and effects, and the lookups are then run on the table it returns. Lookups by text are exact in
 * case, while reserved device names are refused in any case.
 */
#include "Preset/PresetTaxonomy.h"

#include "Preset/InstrumentTable.h"

#include <gtest/gtest.h>

using namespace Norvane::JuceNorvaneLib;

namespace {

std::size_t CountValues(const std::map<std::string, std::vector<std::string>>& table)
{
    // The row count alone would miss a subtype lost from a row, so the tests also sum the values.
    std::size_t count = 0;
    for (const auto& [key, values] : table)
        count += values.size();
    return count;
}

} // namespace

TEST(PresetTaxonomy, TableSizes)
{
    EXPECT_EQ(GetSubtypesByTypeTable(false).size(), 15u);
    EXPECT_EQ(CountValues(GetSubtypesByTypeTable(false)), 76u);
    EXPECT_EQ(GetSubtypesByTypeTable(true).size(), 18u);
    EXPECT_EQ(CountValues(GetSubtypesByTypeTable(true)), 132u);
    const auto& instrument = GetCharacteristicGroups(false);
    EXPECT_EQ(instrument.at("Characteristics").size(), 46u);
    EXPECT_EQ(instrument.at("Styles").size(), 25u);
    EXPECT_EQ(instrument.at("Genres").size(), 51u);
    const auto& effect = GetCharacteristicGroups(true);
    EXPECT_EQ(effect.at("Characteristics").size(), 39u);
    EXPECT_EQ(effect.at("Styles").size(), 27u);
    EXPECT_EQ(effect.at("Genres").size(), 51u);
}

TEST(PresetTaxonomy, TypeOfASubtypeAndDisplayOrder)
{
    const SubtypesByType& effects = GetSubtypesByTypeTable(true);
    EXPECT_EQ(FindTypeOfSubtype(effects, "Doubler"), "Delay");
    EXPECT_EQ(FindTypeOfSubtype(effects, "Enhancer"), "Other");
    const SubtypesByType& instruments = GetSubtypesByTypeTable(false);
    EXPECT_EQ(FindTypeOfSubtype(instruments, "Sub Bass"), "Bass");
    EXPECT_EQ(FindTypeOfSubtype(instruments, "Template"), std::nullopt);
    EXPECT_EQ(FindTypeOfSubtype(instruments, "sub bass"), std::nullopt);
    EXPECT_EQ(GetInstrumentTypeDisplayOrder().size(), instruments.size());
    for (const std::string& type : GetInstrumentTypeDisplayOrder())
        EXPECT_EQ(instruments.count(type), 1u) << type;
    // EQ is left out, and the rest come back in display order, not in input order.
    EXPECT_EQ(OrderTypesForDisplay({"Template", "Custom", "Bass", "EQ"}),
              (std::vector<std::string>{"Bass", "Custom", "Template"}));
}

TEST(PresetTaxonomy, FactoryBanksPerInstrument)
{
    struct Case
    {
        std::int64_t id;
        const char* bank;
        bool factory;
    };
    // The answer depends on the instrument as well as the text: Sparrowbox 4.0 is a factory bank
    // for 66 but not for 60, and Vintage Factory for 2 but not for 20 or 48. Case counts, so
    // factory is refused.
    const Case cases[] = {
        {2, "Factory", true},           {2, "Vintage Factory", true},   {2, "Mono", false},
        {2, "factory", false},          {20, "MonoToStereo", true},     {20, "Vintage Factory", false},
        {48, "Factory 3.0", true},      {48, "Vintage Factory", false}, {2, "Factory 2.0", false},
        {22, "Chromatia 6.0", true},    {66, "Sparrowbox 4.0", true},   {60, "Sparrowbox 4.0", false},
        {60, "Vesperin 2.0", true},     {77, "Vesperin 2.0", true},     {105, "Factory", true},
        {105, "Mono", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsFactoryBank(c.id, c.bank), c.factory) << c.id << " " << c.bank;
    EXPECT_EQ(GetFactoryBanks(60).size(), 11u);
    EXPECT_EQ(GetFactoryBanks(60)[6], "Sparrowbox 2.0");
}

TEST(PresetTaxonomy, ReservedDeviceNamesAreRefusedWholeAndInAnyCase)
{
    struct Case
    {
        const char* name;
        int code;
    };
    // 0 means valid, 1 empty, 2 a leading space, 3 a trailing full stop and 4 a reserved name. The
    // reserved name must match as a whole, so COM10 and CON1 pass.
    for (const Case& c : {Case{"con", 4}, Case{"Con", 4}, Case{"CON", 4}, Case{"lpt9", 4}, Case{"Com1", 4},
                          Case{"COM10", 0}, Case{"LPT0", 0}, Case{"CON1", 0}, Case{"Console", 0}, Case{"", 1},
                          Case{" Pad", 2}, Case{"Pad.", 3}})
        EXPECT_EQ(CheckNameValidity(c.name), c.code) << '"' << c.name << '"';
    // No file or folder takes a name over 255 bytes; an accented letter counts two.
    EXPECT_EQ(CheckNameValidity(std::string(255, 'n')), 0);
    EXPECT_EQ(CheckNameValidity(std::string(256, 'n')), 6);
    // 254 letters and one accented letter are 255 characters but 254 + 2 = 256 bytes, one too
    // many.
    EXPECT_EQ(CheckNameValidity(std::string(254, 'n') + "\u00e9"), 6);
    EXPECT_EQ(GetNameValidityMessage("playlist", 6),
              "This playlist name cannot be used as a file name: it is longer than 255 bytes.");
}
