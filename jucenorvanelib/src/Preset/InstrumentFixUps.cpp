/*
 * Runs the rule registered for a preset's instrument number and turns findings into report lines.
 * RunInstrumentFixUps walks the table and hands both result containers, the preset and the
 * modified flag to a matching rule. The report functions bring a finding into one line format,
 * which goes to the log and then into the container given.
 */
#include "Preset/InstrumentFixUps.h"

#include "Preset/FixUpSupport.h"
#include "Preset/InstrumentTable.h"

#include "CLog.h"

#include <cstdio>
#include <functional>

namespace Norvane::JuceNorvaneLib {
namespace {

// A preset Pad of an instrument displayed as X, with the separator " - " and the text Too loud,
// gives "[X] Pad - Too loud."; the full stop is added here, so a text comes without one.
std::string Line(const PresetData& preset, const char* separator, const std::string& text)
{
    return "[" + GetInstrumentDisplayName(preset.mId.mInstrument) + "] " + preset.mId.mName + separator + text + ".";
}

void File(FixUpResults& container, const PresetData& preset, const std::string& line)
{
    LogWarning("common", line);
    container.AddResult(17, line, preset);
}

using Rule = std::function<void(FixUpResults&, FixUpResults&, PresetData&, bool&)>;

// The order the sound designers' reports list them in; each rule ignores other instruments.
const std::vector<std::pair<int, Rule>>& Rules()
{
    // Built at the first call and kept. The lambdas bring rules with fewer parameters to the one
    // signature: f is the failures container, g the guidelines one, m the modified flag.
    static const std::vector<std::pair<int, Rule>> rules = {
        {14, FixVarloEffectOrder},
        {12, [](FixUpResults&, FixUpResults& g, PresetData& p, bool& m) { FixBelmireSectionVolumes(g, p, m); }},
        {3, [](FixUpResults&, FixUpResults& g, PresetData& p, bool& m) { FixCorvelFilterModulation(g, p, m); }},
        {7, [](FixUpResults&, FixUpResults& g, PresetData& p, bool&) { CheckWendleModWheel(g, p); }},
        {8, FixDravelLfoRouting},
        {6, [](FixUpResults&, FixUpResults& g, PresetData& p, bool& m) { FixSirrowLfoRouting(g, p, m); }},
        {4, [](FixUpResults&, FixUpResults& g, PresetData& p, bool& m) { FixHallowSustainAndChorus(g, p, m); }},
        {5, [](FixUpResults&, FixUpResults& g, PresetData& p, bool&) { CheckQuennetEnvelopeAmounts(g, p); }},
        {13, FixKestrumEnvelopeRouting},
        {26, [](FixUpResults&, FixUpResults& g, PresetData& p, bool&) { CheckLudraVoices(g, p); }},
        {25, [](FixUpResults&, FixUpResults& g, PresetData& p, bool&) { CheckOrrinDefaultMacros(g, p); }},
        {28, [](FixUpResults&, FixUpResults& g, PresetData& p, bool& m) { FixOstrelEqualizer(g, p, m); }},
        {60, [](FixUpResults&, FixUpResults& g, PresetData& p, bool&) { CheckTimbrehallMacrosAndSwitches(g, p); }},
        {22, [](FixUpResults& f, FixUpResults& g, PresetData& p, bool&) { CheckChromatiaGuidelines(f, g, p); }},
        {51, [](FixUpResults& f, FixUpResults& g, PresetData& p, bool&) { CheckZemberModWheelEffectsAndVoices(f, g, p); }},
    };
    return rules;
}

} // namespace

void RunInstrumentFixUps(FixUpResults& failures, FixUpResults& guidelines, PresetData& preset, bool& modified)
{
    // The loop does not stop at a match, so a second entry for the same instrument would run too,
    // on the preset as the first one left it. An instrument without an entry changes nothing.
    for (const auto& [instrument, rule] : Rules())
        if (preset.mId.mInstrument == instrument)
            rule(failures, guidelines, preset, modified);
}

void ReportGuideline(FixUpResults& container, const PresetData& preset, const std::string& text)
{
    File(container, preset, Line(preset, " - ", text));
}

void ReportGuidelineFailure(FixUpResults& container, const PresetData& preset, const std::string& text)
{
    File(container, preset, Line(preset, " (failed). ", text));
}

std::string GetPresetDataValue(const PresetData& preset, const std::string& key)
{
    const auto value = preset.mDataParamValues.find(key);
    if (value == preset.mDataParamValues.end())
        return {};
    // Without a NUL, find gives npos and substr keeps the whole value.
    return value->second.substr(0, value->second.find('\0'));
}

namespace FixUps {

bool IsTemplate(const PresetData& preset)
{
    return preset.mId.mType == "Template";
}

bool IsDefault(const PresetData& preset)
{
    return preset.mId.mName == "Default";
}

std::string Fixed6(float value)
{
    char text[64];
    // Six decimals: 0.5 gives 0.500000 where the locale's decimal sign is a point. The longest
    // finite float takes 47 characters with its sign, which the buffer holds.
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

void ReportModWheel(FixUpResults& guidelines, PresetData& preset)
{
    const float wheel = Param(preset, "VST3_CtrlModWheel");
    if (IsNot(wheel, 0.0f))
        ReportGuideline(guidelines, preset, "Mod Wheel activated " + Fixed6(wheel));
}

// Only logs: unlike the report functions it adds nothing to a container.
void LogRule(const std::string& tag, const PresetData& preset, const std::string& suffix)
{
    LogWarning("common", "[" + tag + "] " + preset.mId.mName + suffix);
}

} // namespace FixUps

} // namespace Norvane::JuceNorvaneLib
