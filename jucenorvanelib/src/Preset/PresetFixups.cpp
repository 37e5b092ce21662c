/*
 * Rewrites parameter values of a preset in place, by instrument number, so that its sound content
 * fits what the code expects. One entry point rescales a single algorithm value, the other sends
 * factory presets to the repair of their instrument. The repairs share one pattern: look whether a
 * route is already there, and if not, write it into a free slot. They work directly on the
 * parameter map, where a lookup with [] inserts a missing parameter as 0, so "absent" reads as
 * "off" or "empty" and the entry stays in the preset afterwards.
 */
#include "Preset/PresetUpgrade.h"
#include "Preset/PresetTaxonomy.h"

#include <cmath>
#include <string>

namespace Norvane::JuceNorvaneLib {
namespace {

// Normalised list positions, as exact float fractions.
constexpr float k8of15 = 0.53333336f;
// Rules below compare stored values with this one by ==, so a changed digit would make an existing
// route go unrecognised and be written again.
constexpr float k11of35 = 0.31428573f;
constexpr float k95of159 = 0.5974843f;
constexpr float k4of13 = 0.30769232f;
constexpr float k2of23 = 0.08695652f;
constexpr float k5of14 = 0.35714287f;

// The first release whose factory sounds need no filter-routing repair.
constexpr const char* kFilterRouteWrittenFrom = "3.0.0";

std::string Num(int n)
{
    return std::to_string(n);
}

// Makes sure one of the eight slots carries the k8of15 to k11of35 route, by overwriting a slot
// whose input is 0.8.
void ModulationSlotRule(std::map<std::string, float>& v)
{
    const auto name = [](int slot, const char* what) { return "MODULATION0" + Num(slot) + what; };
    bool present = false;
    int target = 0;
    for (int s = 1; s <= 8; ++s)
    {
        const float input = v[name(s, "_INPUT")];
        if (input == k8of15 && v[name(s, "_OUTPUT")] == k11of35)
            present = true;
        // The last match wins: with 0.8 in slots 2 and 5, slot 5 is the one overwritten.
        if (input == 0.8f)
            target = s;
    }
    if (present)
        return;
    v[name(target, "_INPUT")] = k8of15;
    v[name(target, "_AMOUNT")] = 0.5f;
    v[name(target, "_OUTPUT")] = k11of35;
}

// Neutralises the vibrato values when the vibrato is off, then places a stereo pan module (type
// 0.6) in an empty pedal. The first step applies to every keyboard model, the second only to model
// 0.
void PedalRigRepair(std::map<std::string, float>& v)
{
    if (v["Preamp Vibrato On"] == 0.f)
    {
        v["Preamp Vibrato Intensity"] = 0.f;
        v["Preamp Vibrato Speed"] = 0.5f;
    }
    const float keyboardModel = v["Keyboard Model"];
    const auto type = [&v](int n) -> float& { return v["PedalRig_Pedal" + Num(n) + "_ModuleType"]; };
    bool stereoPanPresent = false;
    for (int n : {4, 3, 2, 1})
        stereoPanPresent |= type(n) == 0.6f;
    if (stereoPanPresent || keyboardModel != 0.f)
        return;
    // Searches from pedal 4 down and fills one pedal only: with 4 taken and 3 empty, pedal 3 gets
    // the module. When no pedal is empty nothing is written.
    for (int n : {4, 3, 2, 1})
        if (type(n) == 0.f)
        {
            const std::string prefix = "PedalRig_Pedal" + Num(n);
            v[prefix + "_ModuleType"] = 0.6f;
            v[prefix + "_StereoPan_LFO_MidiSync"] = 1.f;
            v[prefix + "_StereoPan_RateSync"] = 0.625f;
            v[prefix + "_Wet"] = 0.f;
            return;
        }
}

// The else-if chain fills at most one input, the first free one in the order FM2, FM3, then FM1 or
// RM1 depending on SELECT_FILTRE1. A filled input is no longer 0, so a second run would fill the
// next one as well.
void FilterRoutingRepair(std::map<std::string, float>& v)
{
    if (v["IN_FM2_FILTRE1"] == 0.f)
    {
        v["IN_FM2_FILTRE1"] = k95of159;
        v["AMOUNT_FM2_FILTRE1"] = 0.5f;
    }
    else if (v["IN_FM3_FILTRE1"] == 0.f)
    {
        v["IN_FM3_FILTRE1"] = k95of159;
        v["AMOUNT_FM3_FILTRE1"] = 0.5f;
    }
    else if (v["IN_FM1_FILTRE1"] == 0.f && v["SELECT_FILTRE1"] != 0.f && v["SELECT_FILTRE1"] != 1.f)
    {
        v["IN_FM1_FILTRE1"] = k95of159;
        v["AMOUNT_FM1_FILTRE1"] = 0.5f;
    }
    else if (v["IN_RM1_FILTRE1"] == 0.f && (v["SELECT_FILTRE1"] == 0.f || v["SELECT_FILTRE1"] == 1.f))
    {
        v["IN_RM1_FILTRE1"] = k95of159;
        v["AMOUNT_RES_FILTRE1"] = 0.5f;
    }
    // Independent of the input chosen above: it applies only when none of the first three is at
    // 0.5 and the fourth is at 1.
    if (v["TRANCHE2U_1"] != 0.5f && v["TRANCHE2U_2"] != 0.5f && v["TRANCHE2U_3"] != 0.5f && v["TRANCHE2U_4"] == 1.f)
        v["TRANCHE2U_4"] = 0.5f;
}

void FunctionGeneratorRepair(std::map<std::string, float>& v)
{
    // Summed before generator 5 is written, since its new destination would make the sum non-zero
    // and hide that no generator was in use.
    float sum = 0.f;
    for (int n = 1; n <= 5; ++n)
        sum += v["ModEnvelope_" + Num(n) + "_FunctionGenerator_Destination"];
    if (v["ModEnvelope_5_FunctionGenerator_Destination"] != 0.f)
        return;
    // The four points run 0.5, 1, 0, 0.5 at positions 0, 0.25, 0.75 and 1, so the shape ends at
    // the level where it starts.
    const std::pair<const char*, float> shape[] = {
        {"Destination", k5of14}, {"Amount", 0.5f},     {"RateSynced", 0.4f}, {"RateUnSynced", 0.4f},
        {"Mode", 1.f},           {"PointX1", 0.f},     {"PointY1", 0.5f},    {"PointX2", 0.25f},
        {"PointY2", 1.f},        {"PointX3", 0.75f},   {"PointY3", 0.f},     {"PointX4", 1.f},
        {"PointY4", 0.5f},       {"LastActivePointIndex", 0.2f}};
    for (const auto& [name, value] : shape)
        v[std::string("ModEnvelope_5_FunctionGenerator_") + name] = value;
    // The switch is turned on only when all destinations were 0. If, say, generator 2 was in use,
    // the preset's own switch setting stays.
    if (sum == 0.f)
        v["Loomharp_ModEnvelopes_OnOff"] = 1.f;
}

// Adds a route with source 1 to the first slot whose source is 0, unless source 1 is already used
// somewhere or an equivalent route is found. The written source makes a later run stop at the
// first test.
void ModulationRouteRepair(std::map<std::string, float>& v)
{
    const auto source = [](int k) { return "Modulation " + Num(k) + " Source"; };
    const auto destination = [](int k) { return "Modulation " + Num(k) + " Destination"; };
    bool free = v["VCF Modulation Source"] != 1.f;
    // The lookup stands left of && so that it runs even once free is false; swapping the operands
    // would change which missing parameters get inserted.
    free = (v["VCO1 Modulation Source"] != 1.f) && free;
    free = (v["VCO2 Modulation Source"] != 1.f) && free;
    for (int k = 1; k <= 8; ++k)
        free = (v[source(k)] != 1.f) && free;
    bool present = v["VCF Modulation Source"] == 0.5f;
    for (int k = 1; k <= 8 && !present; ++k)
        present = v[source(k)] == 0.875f && v[destination(k)] == k4of13;
    if (!free || present)
        return;
    for (int k = 1; k <= 8; ++k)
        if (v[source(k)] == 0.f)
        {
            v[source(k)] = 1.f;
            v["Modulation " + Num(k) + " Amount"] = 0.5f;
            v[destination(k)] = k4of13;
            return;
        }
}

// Amounts are neutral at 0.5, not 0, so they are looked up with find: [] would insert 0 and make
// an absent amount count as a used one.
void GroupModulationRepair(std::map<std::string, float>& v)
{
    const auto amount = [](int group, int output) {
        return "GroupModulations_Src" + Num(group) + "_Out" + Num(output) + "_Amount";
    };
    bool anyBusy = false;
    for (int c = 0; c <= 3; ++c)
        if (const auto it = v.find(amount(1, c)); it != v.end() && it->second != 0.5f)
            anyBusy = true;
    bool busy = false;
    if (anyBusy)
    {
        // Group 1 amounts have no effect to preserve if all 32 steps sit at 0.5; they are then
        // reset to neutral, which frees their outputs for the search below. A missing step reads
        // as 0 and counts as not neutral.
        bool allNeutral = true;
        for (int s = 1; s <= 32 && allNeutral; ++s)
            allNeutral = v["GroupModulations_StepSeq_StepVal" + Num(s)] == 0.5f;
        busy = !allNeutral;
        if (allNeutral)
            for (int c = 0; c <= 3; ++c)
                if (const auto it = v.find(amount(1, c)); it != v.end())
                    it->second = 0.5f;
    }
    if (v["Sequencer_KeyboardTranspose"] == 1.f || busy)
        return;
    bool routed = false;
    for (int k = 1; k <= 4; ++k)
        if (v["Param" + Num(k) + "_ModDest"] == k2of23)
        {
            routed = true;
            // Param k pairs with output k - 1. An amount already stored is kept; only an absent
            // one is added.
            v.try_emplace(amount(2, k - 1), 0.501f);
        }
    if (routed)
        return;
    for (int c = 0; c <= 3; ++c)
    {
        bool freeOutput = true;
        for (int g = 1; g <= 6 && freeOutput; ++g)
            if (const auto it = v.find(amount(g, c)); it != v.end() && it->second != 0.5f)
                freeOutput = false;
        // An output is free when none of the six groups has a non-neutral amount on it. The 0.501
        // written is just off neutral, so the same test sees the output as taken from then on.
        if (freeOutput)
        {
            v["Param" + Num(c + 1) + "_ModDest"] = k2of23;
            v[amount(2, c)] = 0.501f;
            return;
        }
    }
}

} // namespace

// Moves an algorithm value from steps of 1/32 to steps of 1/31; a value on neither grid is left
// alone.
void ApplyAlgorithmScaleRule(PresetData& preset, std::int32_t passInstrument, const std::string& prefix)
{
    if (passInstrument != 25)
        return;
    // A missing parameter fails the upgrade (std::out_of_range), as the file is then not one of its presets.
    float& value = preset.mParamValues.at(prefix + "Algorithm");
    // Both tests need the value as read, because the first may already have overwritten it.
    const float read = value;
    const float on32 = 32.f * read;
    if (std::trunc(on32) == on32)
        value = std::trunc(on32) * 0.032258064f;
    // Runs second so that the 1/31 grid wins. 0.5 is 16/32 and becomes 16/31, about 0.516; 1.0
    // fits both grids, first becomes about 1.032 and is brought back to 1.0 here.
    const float on31 = 31.f * read;
    if (std::trunc(on31) == on31)
        value = std::trunc(on31) * 0.032258064f;
}

// Changes factory presets only, and picks the rule by passInstrument rather than by the instrument
// stored in the preset.
void ApplyFactoryContentRules(PresetData& preset, std::int32_t passInstrument, const std::string& passVersion)
{
    if (!preset.mId.mIsFactory)
        return;
    auto& v = preset.mParamValues;
    if (passInstrument == 3)
        ModulationSlotRule(v);
    switch (passInstrument)
    {
    case 28:
        for (const char* shelf : {"Low", "High"})
        {
            const std::string prefix = std::string("Equalizer ") + shelf + " Shelf ";
            if (v[prefix + "Active"] == 0.f)
            {
                v[prefix + "Active"] = 1.f;
                // Replaces the stored gain too, so a shelf that was inactive does not come in with
                // whatever gain it held.
                v[prefix + "Gain"] = 0.5f;
            }
        }
        break;
    case 11:
        for (const char* effect : {"Tremolo", "Vibrato"})
            if (v[std::string(effect) + " On/Off"] == 0.f)
            {
                v[std::string(effect) + " Depth"] = 0.f;
                v[std::string(effect) + " Rate"] = 0.f;
            }
        break;
    case 59:
        PedalRigRepair(v);
        break;
    case 38:
        if (v["Chorus Upper"] == 0.f)
            v["Organ Chorus Type"] = 0.f;
        break;
    case 2:
        // The route was missing from the factory sounds of the releases before the third; every
        // sound written since holds its filter 1 inputs as its designer left them. The repair takes
        // the next free input each time it runs, so it runs once per read.
        if (IsVersionBelow(passVersion, kFilterRouteWrittenFrom) && !preset.mUpgradedSinceRead)
            FilterRoutingRepair(v);
        break;
    case 14:
        if (v["Tremolo On/Off"] == 0.f)
        {
            v["Tremolo Rate"] = 0.f;
            v["Tremolo Ratio"] = 0.f;
        }
        if (v["AR Env On/Off"] == 0.f)
        {
            v["AR Env Attack"] = 0.f;
            v["AR Env Release"] = 0.f;
        }
        break;
    case 13:
        // All four amounts must be 0; a single one in use leaves the preset's vibrato routing
        // untouched.
        if (v["Vibrato_Amp"] == 0.f && v["Voice1_Osc1_Vibrato"] == 0.f && v["Voice1_Osc2_Vibrato"] == 0.f &&
            v["Voice1_Filter_Vibrato"] == 0.f)
        {
            v["Voice1_Osc1_Vibrato"] = 1.f;
            v["Voice1_Osc2_Vibrato"] = 1.f;
            v["Voice1_Filter_Vibrato"] = 1.f;
        }
        break;
    case 26:
        for (int n = 1; n <= 10; ++n)
        {
            const std::string voice = "Voice" + Num(n) + "_Brevak_Voice_";
            if (v[voice + "VibratoToFilter"] == 0.f && v[voice + "VibratoToLevel"] == 0.f &&
                v[voice + "VibratoSpeed"] == 0.f)
                v[voice + "VibratoSpeed"] = 0.62f;
        }
        break;
    case 12:
        if (v["Resonator Mode"] == 0.f)
        {
            v["Resonator Cutoff 1"] = v["Resonator Cutoff 2"] = v["Resonator Cutoff 3"] = 0.83f;
            v["Resonator Gain 1"] = 1.f;
            v["Resonator Gain 2"] = 0.f;
            v["Resonator Gain 3"] = 0.f;
        }
        break;
    case 15:
        for (int n = 1; n <= 2; ++n)
            if (v["Partial Modulation " + Num(n)] == 0.f && v["Index Envelope Sustain " + Num(n)] == 0.f)
                v["Index Envelope Sustain " + Num(n)] = 1.f;
        break;
    case 27:
        FunctionGeneratorRepair(v);
        break;
    case 8:
        ModulationRouteRepair(v);
        break;
    case 36:
        // Reached only with the factory flag set, so this picks factory presets whose bank has
        // another name than FactoryBankName.
        if (preset.mId.mBank != FactoryBankName)
            GroupModulationRepair(v);
        break;
    default:
        break;
    }
}

} // namespace Norvane::JuceNorvaneLib
