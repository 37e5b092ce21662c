/*
 * Checks the tables that map a parameter index to its name, patch input, state field, driven
 * oscillator control and display rule. Hand-picked rows pin exact entries, while loops over all
 * kParameterCount indexes check rules and totals that a single wrong entry would upset. The names
 * serve as a cross-check: small helpers sort parameters by name, and the tables must agree with
 * that sorting. The totals fit together: 874 parameters are 798 with a field of their own, 45
 * drivers that borrow one and 31 without. The tests share no state, so they can run in any order.
 */
#include "ParameterIds.h"
#include "ParameterTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using namespace Norvane::Processor;

namespace {

bool StartsWith(const std::string& text, const char* prefix)
{
    // A backward search from position 0 can match nowhere but at the start, so the rest of the
    // text is not scanned.
    return text.rfind(prefix, 0) == 0;
}

// Both spellings are needed, because INPUT_VCA1 does not begin with IN_. Driver names such as
// INPUT_FM2_OSC_DRV2 pass as well, so callers must tell those apart themselves.
bool IsCableName(const std::string& name)
{
    return StartsWith(name, "IN_") || StartsWith(name, "INPUT");
}

bool IsDriverName(const std::string& name)
{
    return name.find("_OSC_DRV") != std::string::npos;
}

} // namespace

TEST(ParameterTable, NamesAtTheEdgesAndTrickyPlaces)
{
    struct Case
    {
        std::int32_t index;
        const char* name;
    };
    for (const Case& c : {Case{0, "TEMPS_ATTAQUE_VCA1"}, Case{7, "AMOUNT_AM_VCA1"}, Case{40, "FREQ_FILTRE1"},
                          Case{61, "WIDTH_OSC1"}, Case{159, "AMOUNT_PWM2_OSC9"}, Case{273, "DELAI_FREQ0"},
                          Case{437, "TEMPS_SLOP_AUX3"}, Case{525, "RES_QUAL_BANDE14"}, Case{573, "IN_RM1_FILTRE1"},
                          Case{756, "INPUT_TRIG_NEXT_SEQUENCEUR"}, Case{796, "INPUT_FM3_BOD_SHIFT"},
                          Case{801, "Panic"}, Case{825, "TEXT_2DPAD2_Y"}, Case{826, "TOOLTIP_TEXT"},
                          Case{828, "PresetLoading"}, Case{829, "CHOIX_KEYB_OSC_DRV1"},
                          Case{873, "AMOUNT_PWM2_OSC_DRV3"}})
    {
        ASSERT_NE(ParameterName(c.index), nullptr) << c.index;
        EXPECT_STREQ(ParameterName(c.index), c.name) << c.index;
    }
    for (const std::int32_t index : {-1, 874, 900, INT32_MIN})
        EXPECT_EQ(ParameterName(index), nullptr) << index;
}

TEST(ParameterTable, NamesAreDistinctShortIdentifiers)
{
    std::set<std::string> names;
    std::size_t longest = 0;
    for (std::int32_t index = 0; index < kParameterCount; ++index)
    {
        const std::string name = ParameterName(index);
        names.insert(name);
        longest = std::max(longest, name.size());
        EXPECT_GE(name.size(), 5u) << name;
        for (const char ch : name)
        {
            // The casts matter: the character functions are undefined for negative values, which a
            // plain char can hold.
            const bool allowed = std::isupper(static_cast<unsigned char>(ch)) || std::isdigit(static_cast<unsigned char>(ch)) ||
                                 ch == '_' || name == "Panic" || name == "PresetLoading";
            EXPECT_TRUE(allowed) << name;
        }
    }
    // The set drops duplicates, so 874 entries mean that no two parameters share a name. The
    // longest name plus its terminator must match kParameterNameBytes exactly, so a longer new
    // name needs that constant raised.
    EXPECT_EQ(names.size(), 874u);
    EXPECT_EQ(longest + 1, kParameterNameBytes);
    EXPECT_EQ(std::strlen(ParameterName(Param::INPUT_TRIG_OFF_LFO_SEQUENCEUR)), 29u);
}

TEST(ParameterTable, PatchInputsOfTheReferenceCases)
{
    struct Case
    {
        std::int32_t index;
        std::int64_t input;
    };
    // The inputs do not follow the index by a fixed offset: 573 gives 83 but 574 gives 80, and 711
    // and 712 give 149 and 148. An answer of -1 means the parameter is no cable or the index is
    // outside the table.
    for (const Case& c : {Case{572, -1}, Case{573, 83}, Case{574, 80}, Case{577, 84}, Case{587, 94}, Case{588, 0},
                          Case{659, 71}, Case{660, 132}, Case{663, 135}, Case{696, 152}, Case{697, 155},
                          Case{706, -1}, Case{711, 149}, Case{712, 148}, Case{717, -1}, Case{724, 163},
                          Case{752, 170}, Case{761, 171}, Case{768, 178}, Case{770, 181}, Case{771, 180},
                          Case{792, 202}, Case{796, 206}, Case{797, -1}, Case{0, -1}, Case{-1, -1},
                          Case{873, -1}, Case{INT32_MIN, -1}})
        EXPECT_EQ(PatchInputOfParameter(c.index), c.input) << c.index;
}

TEST(ParameterTable, EveryCableParameterFeedsItsOwnReachableInput)
{
    std::set<std::int64_t> inputs;
    for (std::int32_t index = kFirstPatchParameter; index <= kLastPatchParameter; ++index)
    {
        const std::string name = ParameterName(index);
        const std::int64_t input = PatchInputOfParameter(index);
        // Some controls inside the range are no cables; they must answer -1 and are then left out
        // of the count.
        if (!IsCableName(name))
        {
            EXPECT_EQ(input, -1) << name;
            continue;
        }
        ASSERT_GE(input, 0) << name;
        ASSERT_LT(input, kPatchInputCount) << name;
        // insert gives false in second when the input was already taken, which catches two
        // parameters feeding the same one.
        EXPECT_TRUE(inputs.insert(input).second) << name << " shares input " << input;
        // These inputs exist in the numbering but no parameter may reach them.
        EXPECT_FALSE(input >= 72 && input <= 79) << name;
        // The three gaps hold 8, 5 and 2 numbers. With the 192 inputs counted below that makes
        // 207, which agrees with 206 as the highest input among the reference cases.
        EXPECT_FALSE(input >= 95 && input <= 99) << name;
        EXPECT_FALSE(input == 146 || input == 147) << name;
    }
    EXPECT_EQ(inputs.size(), 192u);
    // Outside the range, cable names belong to the drivers only, which forward to oscillators.
    for (std::int32_t index = 0; index < kParameterCount; ++index)
        if (index < kFirstPatchParameter || index > kLastPatchParameter)
        {
            EXPECT_EQ(PatchInputOfParameter(index), -1);
            if (IsCableName(ParameterName(index)))
            {
                EXPECT_TRUE(IsDriverName(ParameterName(index))) << ParameterName(index);
            }
        }
}

TEST(ParameterTable, StateLayoutGivesEveryStoredParameterOneField)
{
    std::vector<int> owners(kStateFieldCount, 0);
    int withoutField = 0;
    for (std::int32_t index = 0; index < kParameterCount; ++index)
    {
        const std::int32_t field = StateFieldOfParameter(index);
        // Drivers answer with the field of their first oscillator. Counting them would give that
        // field a second owner, and the way back would lead to the oscillator instead of the
        // driver.
        if (DriverTargetOfParameter(index) >= 0)
            continue;
        if (field < 0)
        {
            ++withoutField;
            continue;
        }
        ASSERT_LT(field, kStateFieldCount);
        ++owners[static_cast<std::size_t>(field)];
        EXPECT_EQ(ParameterOfStateField(field), index) << ParameterName(index);
    }
    int header = 0, spare = 0, owned = 0;
    for (std::int32_t field = 0; field < kStateFieldCount; ++field)
    {
        // The reverse lookup has two special answers: -2 for the header in field 0 and -1 for a
        // spare field. Past either end it also gives -1, so -1 alone does not prove that a field
        // exists.
        const std::int32_t parameter = ParameterOfStateField(field);
        header += parameter == -2;
        spare += parameter == -1;
        if (parameter >= 0)
        {
            ++owned;
            EXPECT_EQ(owners[static_cast<std::size_t>(field)], 1) << field;
        }
    }
    EXPECT_EQ(header, 1);
    EXPECT_EQ(ParameterOfStateField(0), -2);
    EXPECT_EQ(spare, 51);
    EXPECT_EQ(owned, 798);
    EXPECT_EQ(header + spare + owned, 850);
    // 874 - 45 - 798 = 31, the same number the test for parameters without a field expects.
    EXPECT_EQ(withoutField, 874 - 45 - 798);
    EXPECT_EQ(ParameterOfStateField(850), -1);
    EXPECT_EQ(ParameterOfStateField(-1), -1);
}

TEST(ParameterTable, StateFieldsAtKnownByteOffsets)
{
    struct Case
    {
        std::int32_t index;
        std::int32_t byteOffset;
    };
    // Each field takes four bytes, so offset 52 is field 13. The first parameter sits at 4 because
    // the header fills field 0.
    for (const Case& c : {Case{Param::TEMPS_ATTAQUE_VCA1, 4}, Case{Param::CLIP_VCA1, 52}, Case{Param::FREQ_FILTRE1, 300},
                          Case{Param::PIVOT_SUIVIT1, 508}, Case{Param::PENTE_SUIVIT1, 512},
                          Case{Param::CHOIX_KEYB_OSC1, 616}, Case{Param::IN_SYNC_OSC9, 1476},
                          Case{Param::CHOIX_FILTRE3, 2248}, Case{Param::RATE_LFO1, 2292}, Case{Param::WIDTH_LFO1, 2300},
                          Case{Param::OFF_LFO_SEQUENCEUR, 2392}, Case{Param::SUIVANT_PAS1_SEQUENCEUR, 2460},
                          Case{Param::INPUT_TRIG_NEXT_SEQUENCEUR, 2744}, Case{Param::PITCH_WHEEL_CONTROL, 2816},
                          Case{Param::FORMANT_VM_AMOUNT, 3116}, Case{Param::TUNE_GENERAL, 3276}})
        EXPECT_EQ(StateFieldOfParameter(c.index) * 4, c.byteOffset) << ParameterName(c.index);
}

TEST(ParameterTable, ParametersWithoutAFieldAreTheReadoutsAndMomentaryControls)
{
    std::vector<std::string> without;
    for (std::int32_t index = 0; index < kParameterCount; ++index)
        if (StateFieldOfParameter(index) < 0)
            without.emplace_back(ParameterName(index));
    // Drivers are not among these 31, because they report their oscillator's field.
    ASSERT_EQ(without.size(), 31u);
    for (std::int32_t index = Param::LED_OSC_FREQ; index <= Param::PresetLoading; ++index)
        EXPECT_LT(StateFieldOfParameter(index), 0) << ParameterName(index);
    for (const std::int32_t index : {Param::AFTERTOUCH_CONTROL, Param::HOLD_CONTROL, Param::ALL_NOTES_OFF, Param::Panic})
        EXPECT_LT(StateFieldOfParameter(index), 0) << ParameterName(index);
}

TEST(ParameterTable, DriversStandForTheirFirstOscillator)
{
    struct Case
    {
        std::int32_t driver;
        std::int32_t target;
    };
    for (const Case& c : {Case{Param::CHOIX_KEYB_OSC_DRV1, Param::CHOIX_KEYB_OSC1},
                          Case{Param::WIDTH_OSC_DRV3, Param::WIDTH_OSC7},
                          Case{Param::INPUT_FM2_OSC_DRV2, Param::IN_FM2_OSC4},
                          Case{Param::INPUT_PWM1_OSC_DRV1, Param::IN_PWM1_OSC1},
                          Case{Param::RANGE_ACCORD_OSC_DRV2, Param::RANGE_ACCORD_OSC4},
                          Case{Param::AMOUNT_PWM2_OSC_DRV3, Param::AMOUNT_PWM2_OSC7}})
    {
        EXPECT_EQ(DriverTargetOfParameter(c.driver), c.target) << ParameterName(c.driver);
        EXPECT_EQ(StateFieldOfParameter(c.driver), StateFieldOfParameter(c.target)) << ParameterName(c.driver);
    }
    int drivers = 0;
    for (std::int32_t index = 0; index < kParameterCount; ++index)
    {
        const std::int32_t target = DriverTargetOfParameter(index);
        // The drivers are exactly the tail of the table, 829 to 873, which makes 873 - 829 + 1 =
        // 45.
        EXPECT_EQ(target >= 0, index >= 829) << ParameterName(index);
        if (target < 0)
            continue;
        ++drivers;
        // The driver's name with its driver suffix replaced names the oscillator control:
        // INPUT_FM2_OSC_DRV2 stands for IN_FM2_OSC4.
        std::string expected = ParameterName(index);
        // Takes the last character as the driver number, which works for single digits. Each
        // driver has three oscillators, so the first is 3n - 2: driver 1 gives 1, 2 gives 4 and 3
        // gives 7.
        const int driverNumber = expected.back() - '0';
        expected.replace(expected.rfind("_OSC_DRV"), std::string::npos, "_OSC" + std::to_string(3 * driverNumber - 2));
        if (StartsWith(expected, "INPUT_"))
            expected.replace(0, 6, "IN_");
        EXPECT_EQ(ParameterName(target), expected);
    }
    EXPECT_EQ(drivers, 45);
    EXPECT_EQ(DriverTargetOfParameter(874), -1);
}

TEST(ParameterTable, DisplayRulesCoverFourHundredAndThreeParameters)
{
    int withText = 0;
    for (std::int32_t index = 0; index < kParameterCount; ++index)
    {
        const bool hasText = DisplayRuleOfParameter(index) != DisplayRule::None;
        withText += hasText;
        if (hasText)
        {
            // No cable, readout or trigger has a text.
            EXPECT_EQ(PatchInputOfParameter(index), -1) << ParameterName(index);
            EXPECT_GE(StateFieldOfParameter(index), 0) << ParameterName(index);
        }
    }
    EXPECT_EQ(withText, 403);
    EXPECT_EQ(DisplayRuleOfParameter(Param::AMOUNT_FM3_OSC_DRV2), DisplayRule::BipolarAmount);
    EXPECT_EQ(DisplayRuleOfParameter(Param::FORMANT4_RM_AMOUNT), DisplayRule::BipolarAmount);
    EXPECT_EQ(DisplayRuleOfParameter(Param::AMOUNT_RES_FILTRE2), DisplayRule::BipolarAmount);
    EXPECT_EQ(DisplayRuleOfParameter(Param::ACCORD_OSC5), DisplayRule::OscillatorTune);
    EXPECT_EQ(DisplayRuleOfParameter(Param::FREQ_OSC1), DisplayRule::None);
    // The name alone does not tell the rule: this control has no text for the first band but has
    // one for the second.
    EXPECT_EQ(DisplayRuleOfParameter(Param::RES_QUAL_BANDE1), DisplayRule::None);
    EXPECT_EQ(DisplayRuleOfParameter(Param::RES_QUAL_BANDE2), DisplayRule::Plain2);
    EXPECT_EQ(DisplayRuleOfParameter(-1), DisplayRule::None);
}
