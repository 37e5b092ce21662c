/*
 * Checks the rules that bring an older preset up to date: version comparison, changes to parameter
 * and data values, repairs of factory sounds, and the move from old type names to current ones.
 * Presets are built with an instrument, a version and a factory flag, since these choose the
 * rules. The table-driven upgrade tests compare whole value maps, so a missing or an additional
 * entry fails, even one with value 0. Some tests upgrade a preset again, or start from a value
 * already converted, because a rule must not act twice on one sound.
 */
#include "Preset/PresetTypes.h"
#include "Preset/PresetUpgrade.h"

#include "LogTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <initializer_list>

using namespace Norvane::JuceNorvaneLib;

namespace {

using Values = std::map<std::string, float>;
using Data = std::map<std::string, std::string>;

// Packs the number into four bytes, lowest first: 120 becomes 0x78, 0, 0, 0. The braces build the
// string from a list of characters, so zero bytes count and the length is 4 for every number. The
// top bit, 0x80000000, ends up in the last byte.
std::string Id(std::uint32_t id)
{
    return {static_cast<char>(id & 0xFF), static_cast<char>((id >> 8) & 0xFF), static_cast<char>((id >> 16) & 0xFF),
            static_cast<char>(id >> 24)};
}

PresetData Preset(std::int32_t instrument, const std::string& version, bool factory, Values values = {},
                  Data data = {})
{
    PresetData preset;
    preset.mId.mInstrument = instrument;
    preset.mId.mInstrumentVersion = version;
    preset.mId.mIsFactory = factory;
    preset.mParamValues = std::move(values);
    preset.mDataParamValues = std::move(data);
    return preset;
}

} // namespace

TEST(PresetUpgrade, VersionComparisonReadsThreeNumbersLikeAtoi)
{
    // The text after the third number is ignored, so 0.90.1.B and 0.90.1.2234 both count as 0.90.1
    // and neither is below the other.
    EXPECT_TRUE(IsVersionAtMost("0.90.1.B", "0.90.1"));
    EXPECT_TRUE(IsVersionAtMost("0.90.1.2234", "0.90.1.B"));
    EXPECT_FALSE(IsVersionBelow("0.90.1", "0.90.1.B"));
    // An empty version reads as 0.0.0, so it is below 0.0.1 and equal to 0.0.0.
    EXPECT_TRUE(IsVersionBelow("", "0.0.1"));
    EXPECT_TRUE(IsVersionAtMost("", "0.0.0"));
    EXPECT_TRUE(IsVersionBelow("4.2.0", "4.90.0"));
    EXPECT_FALSE(IsVersionBelow("4.90.0", "4.90.0"));
}

// In the pedal rig row pedals 4 and 3 are taken, so pedal 2 gets the pan; pedal 1 is free too but
// is not the one chosen. In the first filter row FM2 and FM3 are in use, so FM1 gets the route.
// The second filter row has TRANCHE2U_4 at 1 and routes RM1 instead, with TRANCHE2U_4 halved to
// 0.5.
TEST(PresetUpgrade, ValueMapsBeforeAndAfterOnePass)
{
    // Each row is one preset and the two maps expected after a single pass; an empty map means
    // that nothing may be left or added there.
    struct Case
    {
        const char* what;
        PresetData before;
        Values values;
        Data data;
    };
    // Algorithm steps go from a scale of 32 to one of 31: 0.5 is step 16 and becomes 16/31,
    // 0.96875 is step 31 and becomes 31/31. User mappings are changed id by id: 120 becomes 12
    // with the top bit set, while 107, 133, the all-ones value and the two-character string stay.
    // In the shifted macro row 136 moves by 3 to 139, but 91 stays.
    const Case cases[] = {
        {"algorithm scale of instrument 25", Preset(25, "9.0.0", false, {{"Algorithm", 0.5f}}),
         {{"Algorithm", 16 * 0.032258064f}}, {}},
        {"31/32 and 32/32 both end at 1", Preset(25, "9.0.0", false, {{"Algorithm", 0.96875f}}),
         {{"Algorithm", 31 * 0.032258064f}}, {}},
        {"factory equaliser shelves", Preset(28, "9.0.0", true),
         {{"Equalizer High Shelf Active", 1.f},
          {"Equalizer High Shelf Gain", 0.5f},
          {"Equalizer Low Shelf Active", 1.f},
          {"Equalizer Low Shelf Gain", 0.5f}},
         {}},
        {"user presets are not repaired", Preset(28, "9.0.0", false), {}, {}},
        {"pedal rig gets a stereo pan in its free pedal",
         Preset(59, "9.0.0", true,
                {{"Preamp Vibrato On", 1.f}, {"PedalRig_Pedal4_ModuleType", 0.2f}, {"PedalRig_Pedal3_ModuleType", 0.3f}}),
         {{"Preamp Vibrato On", 1.f},
          {"Keyboard Model", 0.f},
          {"PedalRig_Pedal4_ModuleType", 0.2f},
          {"PedalRig_Pedal3_ModuleType", 0.3f},
          {"PedalRig_Pedal2_ModuleType", 0.6f},
          {"PedalRig_Pedal1_ModuleType", 0.f},
          {"PedalRig_Pedal2_StereoPan_LFO_MidiSync", 1.f},
          {"PedalRig_Pedal2_StereoPan_RateSync", 0.625f},
          {"PedalRig_Pedal2_Wet", 0.f}},
         {}},
        {"filter routing of an early factory sound through FM1",
         Preset(2, "2.4.0", true,
                {{"IN_FM2_FILTRE1", 0.1f}, {"IN_FM3_FILTRE1", 0.1f}, {"SELECT_FILTRE1", 0.5f}, {"TRANCHE2U_1", 0.5f}}),
         {{"IN_FM2_FILTRE1", 0.1f},
          {"IN_FM3_FILTRE1", 0.1f},
          {"IN_FM1_FILTRE1", 0.5974843f},
          {"AMOUNT_FM1_FILTRE1", 0.5f},
          {"SELECT_FILTRE1", 0.5f},
          {"TRANCHE2U_1", 0.5f}},
         {}},
        {"filter routing of an early factory sound through RM1",
         Preset(2, "2.4.0", true, {{"IN_FM2_FILTRE1", 0.1f}, {"IN_FM3_FILTRE1", 0.1f}, {"SELECT_FILTRE1", 1.f},
                                   {"TRANCHE2U_4", 1.f}}),
         {{"IN_FM2_FILTRE1", 0.1f},
          {"IN_FM3_FILTRE1", 0.1f},
          {"IN_FM1_FILTRE1", 0.f},
          {"IN_RM1_FILTRE1", 0.5974843f},
          {"AMOUNT_RES_FILTRE1", 0.5f},
          {"SELECT_FILTRE1", 1.f},
          {"TRANCHE2U_1", 0.f},
          {"TRANCHE2U_2", 0.f},
          {"TRANCHE2U_3", 0.f},
          {"TRANCHE2U_4", 0.5f}},
         {}},
        {"a factory sound of this release keeps its filter inputs free",
         Preset(2, "3.13.4.6366", true, {{"TRANCHE2U_4", 1.f}}), {{"TRANCHE2U_4", 1.f}}, {}},
        {"a factory sound of the third release's first version too",
         Preset(2, "3.0.0", true, {{"SELECT_FILTRE1", 0.5f}}), {{"SELECT_FILTRE1", 0.5f}}, {}},
        {"modulation slot 0 when no slot listens to 0.8", Preset(3, "9.0.0", true),
         [] {
             Values v;
             for (int s = 1; s <= 8; ++s)
                 v["MODULATION0" + std::to_string(s) + "_INPUT"] = 0.f;
             v["MODULATION00_INPUT"] = 0.53333336f;
             v["MODULATION00_AMOUNT"] = 0.5f;
             v["MODULATION00_OUTPUT"] = 0.31428573f;
             return v;
         }(),
         {}},
        {"group modulation route in a user bank",
         Preset(36, "9.0.0", true, {{"Param2_ModDest", 0.08695652f}}),
         {{"Param1_ModDest", 0.f},
          {"Param2_ModDest", 0.08695652f},
          {"Param3_ModDest", 0.f},
          {"Param4_ModDest", 0.f},
          {"Sequencer_KeyboardTranspose", 0.f},
          {"GroupModulations_Src2_Out1_Amount", 0.501f}},
         {}},
        {"host macros move below 4.90",
         Preset(60, "4.2.0", false, {{"Macro1", 0.3f}}, {{"Macro1_Name", "Bright"}}),
         {{"__Macro1", 0.3f}}, {{"__Macro1_Name", "Bright"}}},
        {"host macros stay from 4.90", Preset(60, "4.90.0", false, {{"Macro1", 0.3f}}, {{"Macro1_Name", "Bright"}}),
         {{"Macro1", 0.3f}}, {{"Macro1_Name", "Bright"}}},
        {"user mappings re-based",
         Preset(11, "2.5.1", false, {},
                {{"__Mapped__0", Id(120)}, {"__Mapped__1", Id(107)}, {"__Mapped__2", Id(133)},
                 {"__Mapped__3", Id(0xFFFFFFFF)}, {"__Mapped__4", "ab"}}),
         {}, {{"__Mapped__0", Id(12 | 0x80000000)}, {"__Mapped__1", Id(107)}, {"__Mapped__2", Id(133)},
              {"__Mapped__3", Id(0xFFFFFFFF)}, {"__Mapped__4", "ab"}}},
        {"factory mappings are not re-based",
         Preset(11, "2.5.1", true, {{"Tremolo On/Off", 1.f}, {"Vibrato On/Off", 1.f}}, {{"__Mapped__0", Id(120)}}),
         {{"Tremolo On/Off", 1.f}, {"Vibrato On/Off", 1.f}}, {{"__Mapped__0", Id(120)}}},
        {"macro ids shifted",
         Preset(68, "0.90.0", false, {}, {{"Macro1_Mapped1", Id(136)}, {"Macro1_Mapped2", Id(91)}, {"Macro2_Mapped3", "x"}}),
         {}, {{"Macro1_Mapped1", Id(139)}, {"Macro1_Mapped2", Id(91)}, {"Macro2_Mapped3", "x"}}},
        {"macro ids remapped",
         Preset(52, "1.1.1", false, {}, {{"Macro4_Mapped3", Id(10453 | 0x80000000)}}),
         {}, {{"Macro4_Mapped3", Id((22 + 9) | 0x80000000)}}},
    };
    for (const Case& c : cases)
    {
        PresetData preset = c.before;
        ApplyPresetUpgradeRules(preset, 0);
        EXPECT_EQ(preset.mParamValues, c.values) << c.what;
        EXPECT_EQ(preset.mDataParamValues, c.data) << c.what;
    }
}

TEST(PresetUpgrade, EarlyEffectPresetsRescaleGainsAndVibrato)
{
    // The version reads as 0.90.1. A gain of 0.5 stays in the middle, 0.9 goes up to 1, and an
    // effect without a value gets 0.
    PresetData preset = Preset(51, "0.90.1.B", false,
                               {{"FX1_Compressor_InputGain", 0.5f}, {"FX2_Compressor_InputGain", 0.9f}, {"Vibrato_Depth", 1.f}});
    ApplyPresetUpgradeRules(preset, 0);
    EXPECT_EQ(preset.mParamValues.at("FX1_Compressor_InputGain"), 0.5f);
    EXPECT_EQ(preset.mParamValues.at("FX2_Compressor_InputGain"), 1.f);
    EXPECT_EQ(preset.mParamValues.at("FX3_Compressor_InputGain"), 0.f);
    // The ends of the vibrato scale must stay the ends: 1 gives 1 and, further down, 0 gives 0.
    // The tolerance is for rounding in the conversion.
    EXPECT_NEAR(preset.mParamValues.at("Vibrato_Depth"), 1.f, 1e-5);

    PresetData later = Preset(51, "0.90.2", false, {{"FX1_Compressor_InputGain", 0.5f}, {"Vibrato_Depth", 0.f}});
    ApplyPresetUpgradeRules(later, 0);
    // No FX2 entry appears, which shows that the gain rule does not run for 0.90.2; it would have
    // created one, as it did for FX3 above.
    EXPECT_EQ(later.mParamValues.count("FX2_Compressor_InputGain"), 0u);
    EXPECT_NEAR(later.mParamValues.at("Vibrato_Depth"), 0.f, 1e-5);
}

TEST(PresetUpgrade, AlgorithmScaleIsIdempotentAndNeedsItsParameter)
{
    // 16/31 times 32 is about 16.5 and must still count as step 16; rounding up to 17 would move
    // the sound by one algorithm.
    PresetData preset = Preset(25, "9.0.0", false, {{"Algorithm", 16.f / 31.f}});
    ApplyPresetUpgradeRules(preset, 0);
    EXPECT_FLOAT_EQ(preset.mParamValues.at("Algorithm"), 16.f / 31.f);
    PresetData missing = Preset(25, "9.0.0", false);
    // The rule requires the parameter and throws instead of adding a default.
    EXPECT_THROW(ApplyPresetUpgradeRules(missing, 0), std::out_of_range);
}

TEST(PresetUpgrade, HostPresetPassesAndChildren)
{
    TestSupport::ScopedLogging quiet({});
    // The host's own macro mapping is expected to vanish, while the one under _Slot2_ is
    // converted: 11390 becomes 0 and the top bit stays.
    PresetData host = Preset(60, "5.0.0", false, {}, {{"Macro1_Mapped1", Id(1)}, {"_Slot2_Macro1_Mapped1", Id(11390 | 0x80000000)}});
    host.mId.mMode = 1;
    host.mId.mInstrumentPart1 = 2;
    host.mChildren.resize(2);
    // Child 1 describes the instrument in slot 2 and carries its own version, apart from the
    // host's.
    host.mChildren[1].mInstrument = 25;
    host.mChildren[1].mInstrumentVersion = "1.8.0";
    // The Algorithm rule of instrument 25 throws when its value is absent, so the slot gets one; 0
    // stays 0 on either scale.
    host.mParamValues["_Slot2_Algorithm"] = 0.f;
    host.mChildLists.resize(2);
    ASSERT_TRUE(host.UpgradeToCurrentVersion());
    EXPECT_EQ(host.mDataParamValues, (Data{{"_Slot2_Macro1_Mapped1", Id(0x80000000)}}));

    // Instrument 58 is not the host and has no parts, so leftover children and child lists are
    // cleared by the upgrade.
    PresetData single = Preset(58, "1.0.0", false);
    single.mChildren.resize(2);
    single.mChildLists.resize(2);
    single.UpgradeToCurrentVersion();
    EXPECT_TRUE(single.mChildren.empty());
    EXPECT_TRUE(single.mChildLists.empty());

    PresetData broken = Preset(2, "1.0.0", false);
    EXPECT_THROW(ApplyPresetUpgradeRules(broken, 1), std::out_of_range);
}

TEST(PresetUpgrade, TheHostEffectMixDoublesOncePerRead)
{
    // FX2 has a selector but no mix value; the rule must not create one for it.
    PresetData host = Preset(60, "5.4.2", false, {{"FX1_SELECTOR", 0.7f}, {"FX1_Dry_Wet", 0.3f}, {"FX2_SELECTOR", 0.7f}});
    host.mId.mMode = 1;
    host.mId.mInstrumentPart1 = host.mId.mInstrumentPart2 = 2;
    host.UpgradeToCurrentVersion();
    EXPECT_FLOAT_EQ(host.mParamValues.at("FX1_Dry_Wet"), 0.6f);
    EXPECT_EQ(host.mParamValues.count("FX2_Dry_Wet"), 0u);
    host.UpgradeToCurrentVersion();
    EXPECT_FLOAT_EQ(host.mParamValues.at("FX1_Dry_Wet"), 0.6f);
}

// The filter route mends factory sounds of the releases before the third once per read: upgraded
// again (a preset read, upgraded and handed to the loader, which upgrades it too), the sound keeps
// its one route instead of taking the next free input each time.
TEST(PresetUpgrade, TheFilterRouteOfAnEarlyFactorySoundIsAddedOncePerRead)
{
    // No filter input is in use here, so the route goes to FM2, the first one tried.
    PresetData preset = Preset(2, "2.4.0", true, {{"SELECT_FILTRE1", 0.5f}});
    for (int upgrade = 0; upgrade < 3; ++upgrade)
        ASSERT_TRUE(preset.UpgradeToCurrentVersion());
    const Values& v = preset.mParamValues;
    EXPECT_EQ(v.at("IN_FM2_FILTRE1"), 0.5974843f);
    EXPECT_EQ(v.at("AMOUNT_FM2_FILTRE1"), 0.5f);
    // Counting names is stricter than comparing with 0: the free inputs must not even be added.
    for (const char* free : {"IN_FM1_FILTRE1", "IN_FM3_FILTRE1", "IN_RM1_FILTRE1"})
        EXPECT_EQ(v.count(free), 0u) << free;
}

TEST(PresetUpgrade, VersionStringsAndStamps)
{
    TestSupport::LogRecorder log;
    TestSupport::ScopedLogging logging({{"preset", CLog::Debug}}, &log);
    EXPECT_EQ(ParseVersionString("3.13.4.6366"), (std::pair<std::int32_t, std::int32_t>{3, 13}));
    // A single number is not enough for a major and minor pair and gives 0, 0, with no message. A
    // lone point and 0.0 give the same pair but log a line each.
    EXPECT_EQ(ParseVersionString("5"), (std::pair<std::int32_t, std::int32_t>{0, 0}));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(ParseVersionString("."), (std::pair<std::int32_t, std::int32_t>{0, 0}));
    EXPECT_EQ(ParseVersionString("0.0"), (std::pair<std::int32_t, std::int32_t>{0, 0}));
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[1].find("Invalid version string : 0.0"), std::string::npos);

    PresetDataId id;
    id.mIsFactory = true;
    // Instrument 2 is not the host, so nothing is stamped; for 60 an empty first version is filled
    // along with the last one.
    StampTimbrehallVersions(2, id, true);
    EXPECT_TRUE(id.mTimbrehallVersionLast.empty());
    StampTimbrehallVersions(60, id, true);
    EXPECT_EQ(id.mTimbrehallVersionFirst, "3.13.4.6366");
    EXPECT_EQ(id.mTimbrehallVersionLast, "3.13.4.6366");
}

TEST(PresetTypes, Normalisation)
{
    struct Case
    {
        const char* what;
        std::function<void(PresetDataId&)> setup;
        const char* type;
        const char* subtype;
    };
    // Some rows differ in one field to show what decides: woodwind of a factory sound is synthetic
    // for instrument 5 and acoustic for 22, Grand Piano is renamed only for a factory sound, and a
    // preset named Default keeps the type that instrument 9 would otherwise replace. An unknown
    // type, such as Wobble, becomes the subtype of Custom, so its text is not lost.
    const Case cases[] = {
        {"electric piano by instrument", [](PresetDataId& i) { i.mInstrument = 9; i.mType = "Bass"; }, "Electric Piano",
         "Classic EP"},
        {"a preset named Default keeps its type", [](PresetDataId& i) { i.mInstrument = 9; i.mName = "Default"; i.mType = "Bass"; },
         "Bass", ""},
        {"legacy bass", [](PresetDataId& i) { i.mInstrument = 5; i.mLegacyType = "Bass"; i.mLegacyCharacteristics = {"Long", "Dark"}; },
         "Bass", "Sub Bass"},
        {"unknown type moves to the subtype", [](PresetDataId& i) { i.mInstrument = 5; i.mType = "Wobble"; }, "Custom",
         "Wobble"},
        {"legacy brass", [](PresetDataId& i) { i.mInstrument = 5; i.mLegacyType = "Brass"; i.mLegacyCharacteristics = {"x"}; },
         "Brass & Winds", "Synth Brass"},
        {"synthetic winds", [](PresetDataId& i) { i.mInstrument = 5; i.mIsFactory = true; i.mType = "Brass & Winds"; i.mSubtype = "Woodwind"; },
         "Brass & Winds", "Winds Synth"},
        {"acoustic winds", [](PresetDataId& i) { i.mInstrument = 22; i.mIsFactory = true; i.mType = "Brass & Winds"; i.mSubtype = "Woodwind"; },
         "Brass & Winds", "Winds Acoustic"},
        {"user piano keeps its subtype", [](PresetDataId& i) { i.mType = "Piano"; i.mSubtype = "Grand Piano"; }, "Piano",
         "Grand Piano"},
        {"factory piano", [](PresetDataId& i) { i.mIsFactory = true; i.mType = "Piano"; i.mSubtype = "Grand Piano"; },
         "Piano", "Acoustic Grand"},
        {"percussion renamed", [](PresetDataId& i) { i.mType = "Percussion"; i.mSubtype = "x"; }, "Drums", "x"},
        {"arpeggio by name", [](PresetDataId& i) { i.mInstrument = 5; i.mName = "Big ARPs"; i.mLegacyType = "Sequence"; i.mLegacyCharacteristics = {"Dark"}; },
         "Sequence", "Arpeggio"},
        {"noise sequence", [](PresetDataId& i) { i.mInstrument = 5; i.mLegacyType = "Sequence"; i.mLegacyCharacteristics = {"Noise"}; },
         "Sequence", "Noise Sequence"},
        {"atmosphere", [](PresetDataId& i) { i.mIsFactory = true; i.mType = "Pad"; i.mSubtype = "Ambient Pad"; i.mLegacyCharacteristics = {"Soundtrack"}; },
         "Pad", "Atmosphere"},
        {"effect by instrument", [](PresetDataId& i) { i.mInstrument = 44; }, "Delay", "Tape Delay"},
    };
    for (const Case& c : cases)
    {
        PresetDataId id;
        c.setup(id);
        NormalizePresetTypes(id);
        EXPECT_EQ(id.mType, c.type) << c.what;
        EXPECT_EQ(id.mSubtype, c.subtype) << c.what;
    }

    PresetDataId factory;
    factory.mIsFactory = true;
    factory.mType = "Pad";
    factory.mSubtype = "Evolving Pad";
    // Quiet is dropped, Soundscapes becomes Soundscape, the second Dark goes and the rest is
    // sorted.
    factory.mLegacyCharacteristics = {"Quiet", "Soundscapes", "Dark", "Dark", "Vintage Factory"};
    NormalizePresetTypes(factory);
    EXPECT_EQ(factory.mLegacyCharacteristics, (std::vector<std::string>{"Dark", "Soundscape", "Vintage Factory"}));
    // Vintage Factory stays in the old list but joins no group, and the Characteristics group is
    // present though empty.
    EXPECT_EQ(factory.mCharacteristics,
              (CharacteristicsMap{{"Styles", {"Dark", "Soundscape"}}, {"Characteristics", {}}}));
}

TEST(PresetFixups, FactoryRepairsAsWholeValueMapsBeforeAndAfter)
{
    // The map comparison is exact to the last bit, so this value is given by its bits instead of a
    // decimal.
    const float k4of13 = std::bit_cast<float>(0x3E9D89D9u);
    const float k5of14 = 0.35714287f;
    // Adds the eleven modulation sources at 0 where the row did not set them. try_emplace leaves
    // an existing value alone, so a row passes in only what differs.
    const auto sources8 = [](Values v) {
        for (const char* name : {"VCF Modulation Source", "VCO1 Modulation Source", "VCO2 Modulation Source"})
            v.try_emplace(name, 0.f);
        for (int k = 1; k <= 8; ++k)
            v.try_emplace("Modulation " + std::to_string(k) + " Source", 0.f);
        return v;
    };
    // The shape of generator 5 is written over whatever was passed in, while the destinations of
    // generators 1 to 4 are added only when absent, which keeps the one a row has set.
    const auto generator5 = [k5of14](Values v) {
        const std::string p = "ModEnvelope_5_FunctionGenerator_";
        for (const auto& [name, value] :
             std::initializer_list<std::pair<const char*, float>>{{"Destination", k5of14}, {"Amount", 0.5f},
                                                                  {"RateSynced", 0.4f}, {"RateUnSynced", 0.4f},
                                                                  {"Mode", 1.f}, {"PointX1", 0.f}, {"PointY1", 0.5f},
                                                                  {"PointX2", 0.25f}, {"PointY2", 1.f},
                                                                  {"PointX3", 0.75f}, {"PointY3", 0.f},
                                                                  {"PointX4", 1.f}, {"PointY4", 0.5f},
                                                                  {"LastActivePointIndex", 0.2f}})
            v[p + name] = value;
        for (int n = 1; n <= 4; ++n)
            v.try_emplace("ModEnvelope_" + std::to_string(n) + "_FunctionGenerator_Destination", 0.f);
        return v;
    };
    // Idle voices get speed 0.62 and two zero entries. The busy voice has only its filter value,
    // since a value in use ends the look at that voice; 0 matches no voice and makes all ten idle.
    const auto voices26 = [](int busy) {
        Values v;
        for (int n = 1; n <= 10; ++n)
        {
            const std::string voice = "Voice" + std::to_string(n) + "_Brevak_Voice_";
            if (n == busy)
            {
                v[voice + "VibratoToFilter"] = 0.2f;
                continue;
            }
            v[voice + "VibratoToFilter"] = 0.f;
            v[voice + "VibratoToLevel"] = 0.f;
            v[voice + "VibratoSpeed"] = 0.62f;
        }
        return v;
    };

    struct Case
    {
        const char* what;
        std::int32_t instrument;
        Values before;
        Values after;
    };
    // Entries at 0 in the expected maps show how far a rule looked. For instrument 13 with 0.3 on
    // oscillator 2, the amp and oscillator 1 appear at 0, but the filter name does not appear,
    // because the search ended at oscillator 2. For instrument 12, mode 0 sets all three cutoffs
    // to 0.83 and overwrites gain 2 from 0.7 to 0, whereas mode 0.5 leaves the map alone.
    const Case cases[] = {
        {"11: both effects off clear their settings", 11, {{"Tremolo Depth", 0.7f}, {"Vibrato Rate", 0.9f}},
         {{"Tremolo On/Off", 0.f},
          {"Tremolo Depth", 0.f},
          {"Tremolo Rate", 0.f},
          {"Vibrato On/Off", 0.f},
          {"Vibrato Depth", 0.f},
          {"Vibrato Rate", 0.f}}},
        {"11: a tremolo in use is kept", 11,
         {{"Tremolo On/Off", 1.f}, {"Tremolo Depth", 0.7f}, {"Vibrato On/Off", 0.f}, {"Vibrato Depth", 0.4f}},
         {{"Tremolo On/Off", 1.f},
          {"Tremolo Depth", 0.7f},
          {"Vibrato On/Off", 0.f},
          {"Vibrato Depth", 0.f},
          {"Vibrato Rate", 0.f}}},
        {"38: no upper chorus, no chorus type", 38, {{"Organ Chorus Type", 0.5f}},
         {{"Chorus Upper", 0.f}, {"Organ Chorus Type", 0.f}}},
        {"38: upper chorus on", 38, {{"Chorus Upper", 1.f}, {"Organ Chorus Type", 0.5f}},
         {{"Chorus Upper", 1.f}, {"Organ Chorus Type", 0.5f}}},
        {"14: tremolo off, envelope on", 14,
         {{"Tremolo Rate", 0.3f}, {"Tremolo Ratio", 0.4f}, {"AR Env On/Off", 1.f}, {"AR Env Attack", 0.2f}},
         {{"Tremolo On/Off", 0.f},
          {"Tremolo Rate", 0.f},
          {"Tremolo Ratio", 0.f},
          {"AR Env On/Off", 1.f},
          {"AR Env Attack", 0.2f}}},
        {"14: tremolo on, envelope off", 14, {{"Tremolo On/Off", 1.f}, {"AR Env Release", 0.6f}},
         {{"Tremolo On/Off", 1.f}, {"AR Env On/Off", 0.f}, {"AR Env Attack", 0.f}, {"AR Env Release", 0.f}}},
        {"13: no vibrato anywhere switches the voice's on", 13, {},
         {{"Vibrato_Amp", 0.f},
          {"Voice1_Osc1_Vibrato", 1.f},
          {"Voice1_Osc2_Vibrato", 1.f},
          {"Voice1_Filter_Vibrato", 1.f}}},
        {"13: the test stops at the first vibrato in use", 13, {{"Voice1_Osc2_Vibrato", 0.3f}},
         {{"Vibrato_Amp", 0.f}, {"Voice1_Osc1_Vibrato", 0.f}, {"Voice1_Osc2_Vibrato", 0.3f}}},
        {"13: amp vibrato in use", 13, {{"Vibrato_Amp", 0.5f}}, {{"Vibrato_Amp", 0.5f}}},
        {"26: every idle voice gets a vibrato speed", 26, {{"Voice4_Brevak_Voice_VibratoToFilter", 0.2f}},
         voices26(4)},
        {"26: a voice with a speed keeps it", 26, {{"Voice1_Brevak_Voice_VibratoSpeed", 0.4f}},
         [&] {
             // Voice 1 starts from the idle set and keeps its own 0.4 in place of 0.62; the other
             // nine still get the default.
             Values v = voices26(0);
             v["Voice1_Brevak_Voice_VibratoSpeed"] = 0.4f;
             return v;
         }()},
        {"12: resonator mode 0", 12, {{"Resonator Gain 2", 0.7f}},
         {{"Resonator Mode", 0.f},
          {"Resonator Cutoff 1", 0.83f},
          {"Resonator Cutoff 2", 0.83f},
          {"Resonator Cutoff 3", 0.83f},
          {"Resonator Gain 1", 1.f},
          {"Resonator Gain 2", 0.f},
          {"Resonator Gain 3", 0.f}}},
        {"12: another resonator mode", 12, {{"Resonator Mode", 0.5f}}, {{"Resonator Mode", 0.5f}}},
        {"15: both partials unmodulated", 15, {},
         {{"Partial Modulation 1", 0.f},
          {"Index Envelope Sustain 1", 1.f},
          {"Partial Modulation 2", 0.f},
          {"Index Envelope Sustain 2", 1.f}}},
        {"15: modulated partial or sustain in use", 15,
         {{"Partial Modulation 1", 0.2f}, {"Index Envelope Sustain 2", 0.4f}},
         {{"Partial Modulation 1", 0.2f}, {"Partial Modulation 2", 0.f}, {"Index Envelope Sustain 2", 0.4f}}},
        {"27: no destination at all: shape and envelopes on", 27, {},
         [&] {
             // The switch is added only when generators 1 to 5 all have no destination; the next
             // row has one on generator 2 and expects the shape alone.
             Values v = generator5({});
             v["Loomharp_ModEnvelopes_OnOff"] = 1.f;
             return v;
         }()},
        {"27: another generator in use: shape only", 27, {{"ModEnvelope_2_FunctionGenerator_Destination", 0.3f}},
         generator5({{"ModEnvelope_2_FunctionGenerator_Destination", 0.3f}})},
        {"27: generator 5 in use", 27, {{"ModEnvelope_5_FunctionGenerator_Destination", 0.2f}},
         {{"ModEnvelope_1_FunctionGenerator_Destination", 0.f},
          {"ModEnvelope_2_FunctionGenerator_Destination", 0.f},
          {"ModEnvelope_3_FunctionGenerator_Destination", 0.f},
          {"ModEnvelope_4_FunctionGenerator_Destination", 0.f},
          {"ModEnvelope_5_FunctionGenerator_Destination", 0.2f}}},
        {"8: the first free route gets the filter modulation", 8, {{"Modulation 1 Source", 0.25f}},
         sources8({{"Modulation 1 Source", 0.25f},
                   {"Modulation 2 Source", 1.f},
                   {"Modulation 2 Amount", 0.5f},
                   {"Modulation 2 Destination", k4of13}})},
        {"8: a source at 1 already", 8, {{"VCO2 Modulation Source", 1.f}},
         sources8({{"VCO2 Modulation Source", 1.f}})},
        {"8: the route is there", 8, {{"Modulation 3 Source", 0.875f}, {"Modulation 3 Destination", k4of13}},
         sources8({{"Modulation 3 Source", 0.875f}, {"Modulation 3 Destination", k4of13}})},
        {"8: no source is 0", 8,
         [] {
             // Each of the eight routes has a source, so there is no free one to take the filter
             // modulation.
             Values v;
             for (int k = 1; k <= 8; ++k)
                 v["Modulation " + std::to_string(k) + " Source"] = 0.25f;
             return v;
         }(),
         sources8([] {
             // Same values again: the rule adds just the three oscillator and filter sources at 0,
             // through sources8.
             Values v;
             for (int k = 1; k <= 8; ++k)
                 v["Modulation " + std::to_string(k) + " Source"] = 0.25f;
             return v;
         }())},
    };
    for (const Case& c : cases)
    {
        PresetData factory = Preset(c.instrument, "9.0.0", true, c.before);
        ApplyFactoryContentRules(factory, c.instrument, "9.0.0");
        EXPECT_EQ(factory.mParamValues, c.after) << c.what;

        // The same values in a user preset must come out identical, without even the 0 entries
        // that the factory pass adds.
        PresetData user = Preset(c.instrument, "9.0.0", false, c.before);
        ApplyFactoryContentRules(user, c.instrument, "9.0.0");
        EXPECT_EQ(user.mParamValues, c.before) << c.what << " (user preset)";
    }
}
