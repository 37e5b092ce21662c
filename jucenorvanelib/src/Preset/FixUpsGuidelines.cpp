// The rules that only report (and the one sustain repair) for presets shown in the host.

#include "Preset/FixUpSupport.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetSlots.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib {
namespace {

using namespace FixUps;

// Reads names in order until one is not 0 (later names are then not read, so not added).
bool AllZero(PresetData& preset, std::initializer_list<const char*> names)
{
    return std::all_of(names.begin(), names.end(), [&](const char* name) { return Is(Param(preset, name), 0.0f); });
}

// A destination index is stored in the value's first four bytes, -1 for none. A value too short
// to hold one maps nothing.
bool IsMapped(const std::string& value)
{
    // Index 0 is a real destination and counts as mapped; only -1 and a value that yields no index
    // do not.
    const auto index = ReadMappedIndex(value);
    return index && *index != -1;
}

void ReportSwitchOff(FixUpResults& guidelines, const PresetData& preset, const char* name)
{
    // Looked up with find instead of Param, so an absent switch is neither added to the preset nor
    // reported as off.
    const auto value = preset.mParamValues.find(name);
    if (value != preset.mParamValues.end() && Is(value->second, 0.0f))
        ReportGuideline(guidelines, preset, std::string(": ") + name + " is OFF");
}

// Turns a normalized value into an index from 0 to count - 1. With a count of 8, 0.5 gives 4 and
// 1.0 gives 8, held down to 7.
int ClampedIndex(float value, int count)
{
    const float product = value * static_cast<float>(count);
    // The negated test also catches NaN, which fails every comparison. Both bounds are settled
    // before the cast because converting an out-of-range float to int is undefined.
    if (!(product >= 0.0f))
        return 0;
    return product >= static_cast<float>(count - 1) ? count - 1 : static_cast<int>(product);
}

} // namespace

void CheckWendleModWheel(FixUpResults& guidelines, PresetData& preset)
{
    if (preset.mId.mInstrument != 7 || IsTemplate(preset))
        return;
    ReportModWheel(guidelines, preset);
}

void FixHallowSustainAndChorus(FixUpResults& guidelines, PresetData& preset, bool& modified)
{
    if (preset.mId.mInstrument != 4)
        return;
    // Has to come before the repair below, which changes both parameters. The pedal is read only
    // when the sustain time is not 0.
    if (IsNot(Param(preset, "SUSTAIN_TIME"), 0.0f) && Is(Param(preset, "PEDALE_SUSTAIN_ON"), 0.0f))
        ReportGuideline(guidelines, preset, "Sustain Time defined but Pedal not activated");
    // A preset without this parameter reads as 0 and is repaired as well. Time and pedal are set
    // together, since a time of 1 with the pedal off would raise the report above on the next run.
    if (Is(Param(preset, "SUSTAIN_TIME"), 0.0f))
    {
        ReportGuideline(guidelines, preset, "Sustain Time = 0, No Sustain Effect");
        LogRule("Hallow", preset, " (modified)");
        Param(preset, "SUSTAIN_TIME") = 1.0f;
        Param(preset, "PEDALE_SUSTAIN_ON") = 1.0f;
        modified = true;
    }
    if (AllZero(preset, {"ON_CHORUS", "TYPE_CHORUS", "DEPTH_CHORUS"}))
        ReportGuideline(guidelines, preset,
                        "Chorus Off / Tremolo Off / Depth = 0. Set the depth to a value > 0 to improve efficiency "
                        "into Timbrehall");
    ReportModWheel(guidelines, preset);
}

void CheckQuennetEnvelopeAmounts(FixUpResults& guidelines, PresetData& preset)
{
    if (preset.mId.mInstrument != 5)
        return;
    // One amount other than 0 is enough to stay silent; missing amounts count as 0, so a preset
    // with none of them is reported.
    if (AllZero(preset, {"AMOUNT_FM3_OSC1", "AMOUNT_FM3_OSC2", "AMOUNT_FM3_OSC3", "AMOUNT_FM2_FILTER", "AMOUNT_AM_EXP_VCA"}))
        ReportGuideline(guidelines, preset, "Amount ADSR empty");
    ReportModWheel(guidelines, preset);
}

void CheckLudraVoices(FixUpResults& guidelines, PresetData& preset)
{
    // The loop below indexes exactly ten children, so a preset with any other number is left out
    // here.
    if (preset.mId.mInstrument != 26 || preset.mChildren.size() != 10)
        return;
    int lastEmpty = -1;
    int used = 0;
    // Walks the voices remembering the latest empty one. With voice 2 empty and voices 3 and 4
    // filled, index 4 finds lastEmpty at 2 and logs the gap.
    for (int index = 0; index < 10; ++index)
    {
        if (preset.mChildren[static_cast<std::size_t>(index)].mName == "Empty")
        {
            lastEmpty = index;
            continue;
        }
        ++used;
        // The host's faders reach the first four voices: a gap there hides a voice behind it.
        if (index >= 4 && lastEmpty >= 0 && lastEmpty <= 3)
        {
            LogRule("Ludra", preset,
                    " (failed). There is an empty slot on the 4 first slot, but more than 4 slot defined.");
            break;
        }
    }
    // Reached with nine or ten filled voices only. After the break above, used is 4 at most, so
    // one preset does not get both messages.
    if (used > 8)
        ReportGuideline(guidelines, preset,
                        "More than 8 Voices defined, cannot access all voices level in Timbrehall (8 faders available)");
}

void CheckOrrinDefaultMacros(FixUpResults& guidelines, PresetData& preset)
{
    if (preset.mId.mInstrument != 25)
        return;
    // Either default name is enough for the report; both need not be present.
    if (GetPresetDataValue(preset, "Macro 3 Name") == "Carr Env RM" ||
        GetPresetDataValue(preset, "Macro 4 Name") == "Mods Env RM")
        ReportGuideline(guidelines, preset,
                        "Default Macro. Probably no real effect => please make sure the macros are well connected and "
                        "update the name to what the macro do");
}

void CheckTimbrehallMacrosAndSwitches(FixUpResults& guidelines, PresetData& preset)
{
    const PresetDataId& id = preset.mId;
    if (id.mInstrument != TimbrehallId)
        return;
    // In mode 1 with both parts filled, the macro mappings are looked up without a prefix; in all
    // other cases they are read under the prefix of part 1.
    const bool twoParts = id.mMode == 1 && id.mInstrumentPart1 != 0 && id.mInstrumentPart2 != 0;
    const std::string prefix = twoParts ? std::string() : GetPartPrefixAndLabel(1, TimbrehallId).prefix;
    for (int macro = 1; macro <= 4; ++macro)
    {
        const std::string d = std::to_string(macro);
        if (GetPresetDataValue(preset, "__Macro" + d + "_Name").empty())
            continue;
        bool mapped = false;
        // Tries up to four destinations and stops at the first mapped one: macro 2 looks for
        // "Macro2_Mapped1" to "Macro2_Mapped4" after the prefix. An absent entry counts as
        // unmapped, and find adds nothing to the preset.
        for (int j = 1; j <= 4 && !mapped; ++j)
        {
            const auto value = preset.mDataParamValues.find(prefix + "Macro" + d + "_Mapped" + std::to_string(j));
            mapped = value != preset.mDataParamValues.end() && IsMapped(value->second);
        }
        if (!mapped)
            ReportGuideline(guidelines, preset, "Macro " + d + " has a defined name but no assigned paramaters");
    }
    for (const char* name : {"FX1_OnOff", "FX2_OnOff", "MasterDelay_OnOff", "MasterReverb_OnOff"})
        ReportSwitchOff(guidelines, preset, name);
}

void CheckZemberModWheelEffectsAndVoices(FixUpResults& failures, FixUpResults& guidelines, PresetData& preset)
{
    if (preset.mId.mInstrument != 51 || IsDefault(preset))
        return;
    // One row is enough, but it needs both an amount other than 0.5 and a destination other than
    // 0. A missing amount reads as 0 and passes the first test, so the destination test is what
    // keeps an absent row from counting as assigned.
    bool wheel = false;
    for (int row = 5; row <= 10 && !wheel; ++row)
        wheel = IsNot(Param(preset, "ModMatrixAmount_Src8_Dest" + std::to_string(row)), 0.5f) &&
                IsNot(Param(preset, "ModMatrixDest" + std::to_string(row)), 0.0f);
    if (!wheel)
        ReportGuidelineFailure(failures, preset, ": Modwheel is not assigned");
    for (const std::string f : {"1", "2"})
    {
        // Missing parameters read as 0, so a preset without these entries gets both reports for
        // the slot.
        if (Is(Param(preset, "FX" + f + "_ModuleType"), 0.0f))
            ReportGuidelineFailure(failures, preset, ": No FX is selected on slot " + f);
        if (Is(Param(preset, "FX" + f + "_Bypass"), 0.0f))
            ReportGuidelineFailure(failures, preset, ": FX " + f + " is bypassed");
    }
    // These are zero-based indexes, 0 to 7 and 0 to 9; the voice counts used in the messages are
    // one higher.
    const int unison = ClampedIndex(Param(preset, "UnisonNb"), 8);
    const int polyphony = ClampedIndex(Param(preset, "Polyphony"), 10);
    const bool unisonOn = Param(preset, "UnisonOn") > 0.5f;
    // An index above 7 means nine or ten voices, for which no advice is given.
    if (polyphony > 7)
        return;
    const int u = unison + 1;
    const int p = polyphony + 1;
    // Comparing the indexes is the same as comparing the counts. A unison of 4 with a polyphony of
    // 2 has indexes 3 and 1, and the message proposes 2 * 4 = 8.
    if (polyphony < unison)
        ReportGuideline(guidelines, preset,
                        "Uni = " + std::to_string(u) + " and poly = " + std::to_string(p) +
                            ". You should consider changing the poly to " + std::to_string(p * u));
    // Equal counts do not meet the condition above, so a preset gets at most one of these two
    // suggestions.
    if (p == 4 && u == 4 && !unisonOn)
        ReportGuideline(guidelines, preset, "Poly and unison are equal to 4. Maybe switch to 8/8 configuration");
}

} // namespace Norvane::JuceNorvaneLib
