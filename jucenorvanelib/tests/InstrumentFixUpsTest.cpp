/*
 * Runs the per-instrument preset rules on small presets made in memory and compares the repaired
 * values, the reported lines and the modified flag. The instrument number in the preset selects
 * the rule; the rule edits the value map in place and adds lines to two containers, one for
 * guidelines and one for failures, grouped by check number. A rule may also read the modified flag
 * it is given, so its incoming state is part of the input. The last test writes a repaired preset
 * and compares the file byte by byte.
 */
#include "Preset/InstrumentFixUps.h"

#include "Preset/PresetCheckResults.h"
#include "Preset/PresetData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace Norvane::JuceNorvaneLib;
using SoundDesignManager::PresetCheckResultContainer;
using Values = std::map<std::string, float>;

namespace {

// Bank and factory flag are the same for all presets made here; the default name is the one the
// expected lines contain.
PresetData Preset(std::int32_t instrument, Values values, const std::string& name = "Night Drive")
{
    PresetData preset;
    preset.mId.mInstrument = instrument;
    preset.mId.mName = name;
    preset.mId.mBank = "Pack";
    preset.mId.mIsFactory = true;
    preset.mParamValues = std::move(values);
    return preset;
}

// Guidelines and failures are kept apart because both use the same check numbers, such as 17, and
// one container would mix them.
struct FixUpRun
{
    PresetCheckResultContainer failures;
    PresetCheckResultContainer guidelines;
    bool modified = false;
};

// Changes the caller's preset in place. The flag goes in as well as out, and passing true imitates
// a run in which an earlier preset was already repaired.
FixUpRun Fix(PresetData& preset, bool modifiedBefore = false)
{
    FixUpRun run;
    run.modified = modifiedBefore;
    RunInstrumentFixUps(run.failures, run.guidelines, preset, run.modified);
    return run;
}

// Lowest byte first, whatever the machine's own order: 5 gives 05 00 00 00 and -1 gives four FF
// bytes. The shift is done on the unsigned value so that negative numbers are well defined.
std::string Int32Bytes(std::int32_t value)
{
    std::string bytes(4, '\0');
    const auto word = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((word >> (8 * i)) & 0xFF);
    return bytes;
}

// Opened in binary so that line ends arrive unchanged. A file that can't be opened gives an empty
// string, which then fails the comparison.
std::string FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

} // namespace

TEST(InstrumentFixUps, LineFormatsAndDataValues)
{
    PresetData belmire = Preset(12, {}, "Warm Ensemble");
    PresetCheckResultContainer container;
    // Both helpers add to check 17 in the same container and differ just in the wording of the
    // line; the instrument name in brackets comes from number 12.
    ReportGuideline(container, belmire, "x");
    ReportGuidelineFailure(container, belmire, "x");
    EXPECT_EQ(container.Details(17),
              (std::vector<std::string>{"[Belmire] Warm Ensemble - x.", "[Belmire] Warm Ensemble (failed). x."}));
    // The length 9 keeps the zero byte and "junk" in the stored value; the getter must stop at the
    // zero and return "Lead".
    belmire.mDataParamValues["Name"] = std::string("Lead\0junk", 9);
    EXPECT_EQ(GetPresetDataValue(belmire, "Name"), "Lead");
    EXPECT_EQ(GetPresetDataValue(belmire, "Missing"), "");
    // Looking up a missing name must not create it, because an added empty entry would end up in
    // the saved preset.
    EXPECT_EQ(belmire.mDataParamValues.count("Missing"), 0u);
}

TEST(InstrumentFixUps, PresetsWithoutARuleAndSkippedPresetsAreLeftAlone)
{
    // For these numbers the value map must come out unchanged, without even a default added.
    for (const std::int32_t instrument : {2, 105, 1})
    {
        PresetData preset = Preset(instrument, {{"Cutoff", 0.3f}});
        const PresetData before = preset;
        const FixUpRun run = Fix(preset);
        EXPECT_EQ(preset.mParamValues, before.mParamValues) << instrument;
        EXPECT_TRUE(run.guidelines.Empty() && run.failures.Empty() && !run.modified) << instrument;
    }
    // The same preset runs twice. The first run leaves it empty, so whatever appears after the
    // second comes from the rule that the lower-case type no longer switches off.
    for (const std::int32_t instrument : {3, 6, 7, 8})
    {
        PresetData preset = Preset(instrument, {});
        preset.mId.mType = "Template";
        Fix(preset);
        EXPECT_TRUE(preset.mParamValues.empty()) << instrument;
        preset.mId.mType = "template";
        Fix(preset);
        EXPECT_FALSE(preset.mParamValues.empty()) << "only the exact type is skipped: " << instrument;
    }
    // The name "Default" exempts a preset here; a later test shows that instrument 22 without
    // values otherwise collects a whole list of guidelines.
    for (const std::int32_t instrument : {22, 51})
    {
        PresetData preset = Preset(instrument, {{"FX1_Bypass", 0.0f}}, "Default");
        const FixUpRun run = Fix(preset);
        EXPECT_TRUE(run.guidelines.Empty() && run.failures.Empty()) << instrument;
    }
}

// Each fixture preset, after the rules, holds exactly the expected values and reports the lines.
TEST(InstrumentFixUps, RepairsGiveTheExpectedValues)
{
    // Failures and modified come last with defaults, so a case that expects neither can leave them
    // out.
    struct Case
    {
        const char* what;
        std::int32_t instrument;
        Values before;
        Values after;
        std::vector<std::string> guidelines;
        std::vector<std::string> failures = {};
        bool modified = false;
    };
    const std::string p = "] Night Drive - ";
    const std::string f = "] Night Drive (failed). ";
    // Four effects on and the Flanger off, so exactly one of the five slots can be given up.
    const Values organOn = {{"Flanger On/Off", 0}, {"Phaser On/Off", 1}, {"Chorus On/Off", 1},
                            {"Delay On/Off", 1},   {"Overdrive On/Off", 1}};
    // Takes the base by value and lets the extra entries win, so one shared set can serve several
    // cases with a switch overridden.
    auto with = [](Values base, const Values& extra) {
        for (const auto& [k, v] : extra)
            base[k] = v;
        return base;
    };
    // In "organ reorder" FX 2 holds 0.0, the Flanger, which is off. The codes behind it move up
    // one place, so FX 2 to FX 4 become 0.25, 0.5 and 0.75, and 0.0 goes to FX 5. In "ensemble
    // bass" Contrabass is 0.7 at volume 0, so the volume becomes 0.5 and the instrument is set to
    // 0, which keeps the sound silent as before.
    const Case cases[] = {
        {"organ reorder", 14, with(organOn, {{"FX 1", 1.0f}, {"FX 2", 0.0f}, {"FX 3", 0.25f}, {"FX 4", 0.5f}, {"FX 5", 0.75f}}),
         with(organOn, {{"FX 1", 1.0f}, {"FX 2", 0.25f}, {"FX 3", 0.5f}, {"FX 4", 0.75f}, {"FX 5", 0.0f}}),
         {"[Varlo" + p + "FX 5 active will not be accessible on Timbrehall - please reorder your fx."}, {}, true},
        {"organ all on", 14,
         with(organOn, {{"Flanger On/Off", 1}, {"FX 1", 0.0f}, {"FX 2", 0.25f}, {"FX 3", 0.5f}, {"FX 4", 0.75f}, {"FX 5", 1.0f}}),
         with(organOn, {{"Flanger On/Off", 1}, {"FX 1", 0.0f}, {"FX 2", 0.25f}, {"FX 3", 0.5f}, {"FX 4", 0.75f}, {"FX 5", 1.0f}}),
         {"[Varlo" + p + "All slots active. Knob 5 will not be accessible on Timbrehall."}},
        {"ensemble bass", 12, {{"Bass Volume", 0}, {"Contrabass", 0.7f}, {"Upper Volume", 0.3f}},
         {{"Bass Volume", 0.5f}, {"Contrabass", 0}, {"Cello", 0}, {"Upper Volume", 0.3f}, {"Violin", 0}, {"Viola", 0},
          {"Trumpet", 0}, {"Humana", 0}, {"Horn", 0}},
         {"[Belmire" + p +
          "Some Bass instrument active but Bass Volume is 0 => disable Contrabass and Cello and set Bass Volume to 0.5 "
          "for Timbrehall integration."},
         {}, true},
        {"ensemble silent", 12, {},
         {{"Bass Volume", 0}, {"Contrabass", 0}, {"Cello", 0}, {"Upper Volume", 0}, {"Violin", 0}, {"Viola", 0},
          {"Trumpet", 0}, {"Humana", 0}, {"Horn", 0}},
         {}},
        {"mono-synth free slot", 3,
         {{"MODULATION02_INPUT", 0.8f}, {"MODULATION06_INPUT", 0.8f}, {"TRAPPE_MODUL", 1}, {"VST3_CtrlModWheel", 0.5f}},
         [] {
             Values v = {{"TRAPPE_MODUL", 1}, {"VST3_CtrlModWheel", 0.5f}};
             // The preset names just two of the eight inputs; the rule fills in the others as 0.
             for (int i = 1; i <= 8; ++i)
                 v["MODULATION0" + std::to_string(i) + "_INPUT"] = 0;
             v["MODULATION02_INPUT"] = 0.8f;
             // Slot 6 is the one rewritten, with a new input, amount and output, while slot 2
             // keeps the same 0.8 it came with.
             v["MODULATION06_INPUT"] = 0.53333336f;
             v["MODULATION06_AMOUNT"] = 0.5f;
             v["MODULATION06_OUTPUT"] = 0.31428573f;
             return v;
         }(),
         {"[Corvel" + p + "LFO must be connected on CUTOFF on modulation matrix (Slot 6 Available).",
          "[Corvel" + p + "Mod Wheel activated 0.500000."},
         {}, true},
        {"polysynth", 6, {{"SYNTH_MODE", 1}, {"MATRIX_LINE_1", 0}},
         {{"SYNTH_MODE", 1}, {"MATRIX_LINE_1", 64.0f}, {"MATRIX_AMOUNT1", 0}, {"VST3_CtrlModWheel", 0}},
         {"[Sirrow" + p + "LFO not connected."}, {}, true},
        {"sustain", 4, {{"SUSTAIN_TIME", 0}, {"ON_CHORUS", 0}, {"TYPE_CHORUS", 0}, {"DEPTH_CHORUS", 0.2f}},
         {{"SUSTAIN_TIME", 1}, {"PEDALE_SUSTAIN_ON", 1}, {"ON_CHORUS", 0}, {"TYPE_CHORUS", 0}, {"DEPTH_CHORUS", 0.2f},
          {"VST3_CtrlModWheel", 0}},
         {"[Hallow" + p + "Sustain Time = 0, No Sustain Effect."}, {}, true},
        {"piano band", 28,
         {{"Equalizer Low Shelf Active", 1}, {"Equalizer High Shelf Active", 1}, {"Equalizer Band 1 Gain", 0.7f},
          {"Equalizer Band 1 Active", 1}, {"Equalizer Band 1 Q", 0.4f}, {"Equalizer Band 2 Gain", 0.5f},
          {"Equalizer Band 2 Q", 0.4f}, {"Equalizer Band 3 Gain", 0.5f}, {"Equalizer Band 3 Q", 0.1f}},
         {{"Equalizer Low Shelf Active", 1}, {"Equalizer High Shelf Active", 1}, {"Equalizer Band 1 Gain", 0.7f},
          {"Equalizer Band 1 Active", 1}, {"Equalizer Band 1 Q", 0.4f}, {"Equalizer Band 2 Gain", 0.5f},
          {"Equalizer Band 2 Q", 0.1f}, {"Equalizer Band 3 Gain", 0.5f}, {"Equalizer Band 3 Q", 0.1f}},
         {"[Ostrel" + p + "Bad Equalizer Band 2 Q default value -> set to 0.1f."}, {}, true},
        {"piano shelves", 28, {{"Equalizer Band 1 Q", 0.1f}, {"Equalizer Band 2 Q", 0.1f}, {"Equalizer Band 3 Q", 0.1f}},
         {{"Equalizer Low Shelf Active", 1}, {"Equalizer Low Shelf Gain", 0.5f}, {"Equalizer High Shelf Active", 1},
          {"Equalizer High Shelf Gain", 0.5f}, {"Equalizer Band 1 Gain", 0}, {"Equalizer Band 1 Active", 0},
          {"Equalizer Band 1 Q", 0.1f}, {"Equalizer Band 2 Gain", 0}, {"Equalizer Band 2 Active", 0},
          {"Equalizer Band 2 Q", 0.1f}, {"Equalizer Band 3 Gain", 0}, {"Equalizer Band 3 Active", 0},
          {"Equalizer Band 3 Q", 0.1f}},
         {"[Ostrel" + p + "Equalizer Low Shelf Not Active.", "[Ostrel" + p + "Equalizer High Shelf Not Active."}, {}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PresetData preset = Preset(c.instrument, c.before);
        const FixUpRun run = Fix(preset);
        // Compares whole maps with exact floats, so a key too many fails like a wrong value does.
        EXPECT_EQ(preset.mParamValues, c.after);
        EXPECT_EQ(run.guidelines.Details(17), c.guidelines);
        EXPECT_EQ(run.failures.Details(17), c.failures);
        // Filling in missing keys alone does not count as a change: "ensemble silent" gains nine
        // zeros and still expects false.
        EXPECT_EQ(run.modified, c.modified);
    }
}

TEST(InstrumentFixUps, OrganSlotsWithUnknownOrDoubledEffects)
{
    // Chorus (on) in slots 1 and 3, Delay (on) in 5: six codes would be needed, nothing changes.
    PresetData doubled = Preset(14, {{"FX 1", 0.5f}, {"FX 2", 0.0f}, {"FX 3", 0.5f}, {"FX 4", 0.25f}, {"FX 5", 0.75f},
                                     {"Chorus On/Off", 1}, {"Delay On/Off", 1}, {"Flanger On/Off", 0},
                                     {"Phaser On/Off", 0}, {"Overdrive On/Off", 0}});
    const Values before = doubled.mParamValues;
    FixUpRun run = Fix(doubled);
    EXPECT_EQ(doubled.mParamValues, before);
    // The doubled effect is reported as a failure under its own number, 42, with just the preset's
    // name as the line.
    EXPECT_EQ(run.failures.Details(42), std::vector<std::string>{"[Varlo] Night Drive"});
    EXPECT_FALSE(run.modified);

    // 0.3 is none of the five effect codes. The switched-on effects move to the front, Flanger
    // staying in FX 1, then Overdrive 1.0 and Phaser 0.25, which had no slot before. The
    // switched-off ones follow, ending with Delay 0.75 in FX 5.
    PresetData unknown = Preset(14, {{"FX 1", 0.0f}, {"FX 2", 0.3f}, {"FX 3", 0.5f}, {"FX 4", 0.75f}, {"FX 5", 1.0f},
                                     {"Flanger On/Off", 1}, {"Phaser On/Off", 1}, {"Chorus On/Off", 0},
                                     {"Delay On/Off", 0}, {"Overdrive On/Off", 1}});
    run = Fix(unknown);
    EXPECT_EQ(run.guidelines.Details(41), std::vector<std::string>{"[Varlo] Night Drive"});
    EXPECT_EQ(unknown.mParamValues.at("FX 2"), 1.0f);
    EXPECT_EQ(unknown.mParamValues.at("FX 3"), 0.25f);
    EXPECT_EQ(unknown.mParamValues.at("FX 5"), 0.75f);
    // Looks at the last line because other guidelines may come before it under the same number.
    EXPECT_EQ(run.guidelines.Details(17).back(), "[Varlo] Night Drive (failed). Conversion failed.");
}

TEST(InstrumentFixUps, EnvelopeRoutingOfTheMatrixPolysynth)
{
    Values values;
    // Slots 1 and 2 are taken and 3 to 40 are empty, so slot 3 is the first one the rule can use.
    for (int s = 1; s <= 40; ++s)
        values["Voice1_ModSlot" + std::to_string(s) + "_src"] = s < 3 ? 0.9f : 0.0f;
    values["Voice1_Lag_In"] = 0.4074074f;
    values["Voice1_Track1_Input"] = 0.44444445f;
    PresetData preset = Preset(13, values);
    const FixUpRun run = Fix(preset);
    // Source, destination and amount have to be written together, since a route with one of them
    // missing would not reach the filter.
    EXPECT_EQ(preset.mParamValues.at("Voice1_ModSlot3_src"), 0.4814815f);
    EXPECT_EQ(preset.mParamValues.at("Voice1_ModSlot3_dest"), 0.14893617f);
    EXPECT_EQ(preset.mParamValues.at("Voice1_ModSlot3_amount"), 0.5f);
    EXPECT_EQ(preset.mParamValues.at("Voice1_Env3_Decay"), 0.41269842f);
    EXPECT_EQ(preset.mParamValues.at("Voice1_Env3_Amp"), 1.0f);
    EXPECT_EQ(preset.mParamValues.at("Voice1_Env3_Sustain"), 0.0f);
    EXPECT_TRUE(run.modified);
    EXPECT_EQ(run.guidelines.Details(17),
              (std::vector<std::string>{"[Kestrum] Night Drive - No Envelope assigned to filter.",
                                        "[Kestrum] Night Drive - No LFO as input of CUTOFF on modulation."}));
    // Repair and failure can occur in one run: the filter receives an envelope while the second
    // amplifier's missing one is merely reported.
    EXPECT_EQ(run.failures.Details(17), std::vector<std::string>{"[Kestrum] Night Drive (failed). No Env mapped on VCA2."});

    // With all 40 slots occupied there is no room for a new route, so nothing is modified and the
    // missing filter envelope becomes a failure.
    Values full;
    for (int s = 1; s <= 40; ++s)
        full["Voice1_ModSlot" + std::to_string(s) + "_src"] = 0.9f;
    PresetData busy = Preset(13, full);
    const FixUpRun none = Fix(busy);
    EXPECT_FALSE(none.modified);
    EXPECT_EQ(none.failures.Details(17).front(),
              "[Kestrum] Night Drive (failed). No Env mapped on Filter Freq/Res - no Env available.");
}

TEST(InstrumentFixUps, TheSynthesizerModuleRepairsOnlyTheFirstPresetOfARun)
{
    // Modulation slot 1 is absent and therefore free, so the repair lands there.
    PresetData first = Preset(8, {{"VCO1 Modulation Source", 1}, {"VCO1 Mix", 0.5f}});
    FixUpRun run = Fix(first);
    EXPECT_EQ(first.mParamValues.at("Modulation 1 Source"), 0.875f);
    EXPECT_EQ(first.mParamValues.at("Modulation 1 Destination"), 0.30769232f);
    EXPECT_TRUE(run.modified);
    PresetData later = Preset(8, {});
    // The flag is already true, as it would be after an earlier repair. The slot is then filled in
    // as 0 and not routed, and one guideline remains.
    run = Fix(later, true);
    EXPECT_EQ(later.mParamValues.at("Modulation 1 Source"), 0.0f);
    EXPECT_EQ(run.guidelines.Details(17).size(), 1u);
    EXPECT_TRUE(run.failures.Empty());
    // Fills all eight modulation slots, so the first-preset repair has nowhere to go and reports a
    // failure instead.
    Values full;
    for (int s = 1; s <= 8; ++s)
        full["Modulation " + std::to_string(s) + " Source"] = 0.1f;
    PresetData busy = Preset(8, full);
    run = Fix(busy);
    EXPECT_EQ(run.failures.Details(17),
              std::vector<std::string>{"[Dravel] Night Drive (failed). LFO not connected - no empty slot."});
}

TEST(InstrumentFixUps, GuidelineChecksOfVoicesMacrosAndSwitches)
{
    PresetData ludra = Preset(26, {});
    ludra.mChildren.resize(10);
    for (auto& child : ludra.mChildren)
        child.mName = "Voice";
    EXPECT_EQ(Fix(ludra).guidelines.Details(17).size(), 1u) << "ten voices: more than the eight faders";
    // The same ten children with one renamed: the name "Empty" marks a voice as unused, which is
    // enough to silence the guideline.
    ludra.mChildren[0].mName = "Empty";
    EXPECT_TRUE(Fix(ludra).guidelines.Empty()) << "the gap is logged, the count stops at four";
    ludra.mChildren.resize(9);
    EXPECT_TRUE(Fix(ludra).guidelines.Empty());

    PresetData orrin = Preset(25, {});
    // The length 12 includes the closing zero byte, as stored text may carry one; the two macro
    // names together produce a single line.
    orrin.mDataParamValues["Macro 3 Name"] = std::string("Carr Env RM\0", 12);
    orrin.mDataParamValues["Macro 4 Name"] = "Mods Env RM";
    EXPECT_EQ(Fix(orrin).guidelines.Details(17).size(), 1u);

    // FX1_OnOff at 0 is reported, MasterDelay_OnOff at 1 is not, and the absent reverb switch
    // counts as nothing to report.
    PresetData host = Preset(60, {{"FX1_OnOff", 0}, {"MasterDelay_OnOff", 1}});
    host.mDataParamValues["__Macro2_Name"] = "Brightness";
    host.mDataParamValues["__Macro3_Name"] = "Mapped";
    // A destination of 5 counts as assigned, so macro 3 gets no line. Macro 2 has a name too, but
    // -1 means no destination, so it is reported.
    host.mDataParamValues["_Slot1_Macro3_Mapped2"] = Int32Bytes(5);
    host.mDataParamValues["_Slot1_Macro2_Mapped1"] = Int32Bytes(-1);
    // Too short to hold a destination: maps nothing, and is never read past its end.
    host.mDataParamValues["_Slot1_Macro2_Mapped2"] = std::string(1, '\x05');
    const FixUpRun hostRun = Fix(host);
    EXPECT_EQ(hostRun.guidelines.Details(17),
              (std::vector<std::string>{"[Timbrehall] Night Drive - Macro 2 has a defined name but no assigned paramaters.",
                                        "[Timbrehall] Night Drive - : FX1_OnOff is OFF."}));
    EXPECT_EQ(host.mParamValues.count("MasterReverb_OnOff"), 0u) << "looked up, never added";

    // Both effects have the same type and differ in the switch: FX 1 with 1 passes, while FX 2
    // with 0 is the one reported as bypassed.
    PresetData zember = Preset(51, {{"UnisonNb", 0.4f}, {"Polyphony", 0.1f}, {"ModMatrixAmount_Src8_Dest5", 0.7f},
                                    {"ModMatrixDest5", 0.2f}, {"FX1_ModuleType", 0.3f}, {"FX1_Bypass", 1},
                                    {"FX2_ModuleType", 0.3f}, {"FX2_Bypass", 0}});
    const FixUpRun zemberRun = Fix(zember);
    EXPECT_EQ(zemberRun.guidelines.Details(17),
              std::vector<std::string>{"[Zember] Night Drive - Uni = 4 and poly = 2. You should consider changing the poly to 8."});
    EXPECT_EQ(zemberRun.failures.Details(17), std::vector<std::string>{"[Zember] Night Drive (failed). : FX 2 is bypassed."});
}

TEST(InstrumentFixUps, WavetableGuidelinesByVersionClass)
{
    PresetData empty = Preset(22, {});
    // An empty preset fails each guideline in turn, which fixes both the wording and the order of
    // the lines.
    EXPECT_EQ(Fix(empty).guidelines.Details(17),
              (std::vector<std::string>{"[Chromatia] Night Drive - : Invalid number (2-8) of highlighted parameters. Current: 0.",
                                        "[Chromatia] Night Drive - : Modwheel is not assigned.",
                                        "[Chromatia] Night Drive - : Macro1 is not assigned.",
                                        "[Chromatia] Night Drive - : Macro2 is not assigned.",
                                        "[Chromatia] Night Drive - : Macro3 is not assigned.",
                                        "[Chromatia] Night Drive - : Macro4 is not assigned.",
                                        "[Chromatia] Night Drive - : Invalid FX configuration."}));

    // The other values keep the mod wheel, effect and highlight guidelines quiet, so just macro
    // lines remain. Macro 1 is missing from all three expected lists, so what changes between the
    // calls is the macro that VCA_Source selects.
    const auto macroLines = [](const std::string& version, float value) {
        PresetData preset = Preset(22, {{"VCA_Source", value}, {"Modulations_A_MW_Amount", 0.2f},
                                        {"FX1_ModuleType", 0.1f}, {"FX2_ModuleType", 0.3f},
                                        {"Modulations_Env1_Macro 1_Amount_x", 0.1f},
                                        {"Modulations_Env1_Macro 5_Amount", 0.1f},
                                        {"Modulations_LFO_SideChainAmount", 0.6f}});
        preset.mId.mInstrumentVersion = version;
        // Two highlighted parameters are the lowest number the guideline accepts.
        preset.mDataParamValues["Highlight_1"] = "a";
        preset.mDataParamValues["Highlight_2"] = "b";
        FixUpRun run;
        bool modified = false;
        RunInstrumentFixUps(run.failures, run.guidelines, preset, modified);
        return run.guidelines.Details(17);
    };
    const std::string line = "[Chromatia] Night Drive - : Macro";
    // 0.6 of 31 sources is index 18, macro 3; of 29 sources index 17, macro 4; "10.0" sorts as class 1,
    // where 0.5 of 27 sources is index 13, macro 2.
    EXPECT_EQ(macroLines("3.1.2", 0.6f), (std::vector<std::string>{line + "2 is not assigned.", line + "4 is not assigned."}));
    // The same 0.6 selects another macro here because the source list is shorter: 0.6 times the
    // last index 28 is 16.8, rounded to 17, while times 30 it is 18.
    EXPECT_EQ(macroLines("2.9", 0.6f), (std::vector<std::string>{line + "2 is not assigned.", line + "3 is not assigned."}));
    EXPECT_EQ(macroLines("10.0", 0.5f),
              (std::vector<std::string>{line + "3 is not assigned.", line + "4 is not assigned."}));

    // Without a version the number of sources is unknown and a source value can't be turned into
    // an index, so the rule reports a failure.
    PresetData unversioned = Preset(22, {{"Combinate1_Source", 0.5f}});
    const FixUpRun run = Fix(unversioned);
    EXPECT_EQ(run.failures.Details(17),
              std::vector<std::string>{"[Chromatia] Night Drive (failed). ERROR : No Chromatia version in the preset."});
}

TEST(InstrumentFixUps, AFixedPresetFileHoldsTheExpectedBytes)
{
    // Two values go in and six are stored: the rule adds the pedal, the chorus switch and type,
    // and the mod wheel.
    PresetData preset = Preset(4, {{"SUSTAIN_TIME", 0}, {"DEPTH_CHORUS", 0.2f}});
    Fix(preset);
    const std::string folder = ::testing::TempDir() + "/fixups";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(PresetData::WritePresetFile(folder + "/fixed", preset));
    // The archive as the file holds it: the identity, then the values by name, the fixed sustain pedal,
    // the chorus switched off with its type and the mod wheel added beside the depth that was there.
    const std::string expected = "22 serialization::archive 10 0 7 0 7 11 Night Drive 4 Pack 4 0  7 Unknown 0 0 0 0 1 "
                                 "0 0  0 0  0 0 0 0 -1 0 0 0  0 0 0 0 0 0 0 7 0 0 0 0 0 0 6 0 0 0 12 DEPTH_CHORUS "
                                 "0.2 9 ON_CHORUS 0 17 PEDALE_SUSTAIN_ON 1 12 SUSTAIN_TIME 1 11 TYPE_CHORUS 0 17 "
                                 "VST3_CtrlModWheel 0 0 0\n";
    // An exact comparison also fixes order and number format. Each entry is the key's length, the
    // key and the value, as in "12 DEPTH_CHORUS 0.2", sorted by key because the values live in a
    // map.
    EXPECT_EQ(FileBytes(folder + "/fixed"), expected);
    // Removed after the comparison, so a later run can't find an old file in its place.
    std::filesystem::remove_all(folder);
}
