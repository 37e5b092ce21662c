// The wavetable instrument's guidelines: highlighted parameters, mod wheel, macros and effects.

#include "Preset/FixUpSupport.h"

#include "CLog.h"

#include <array>
#include <regex>
#include <string_view>

namespace Norvane::JuceNorvaneLib {
namespace {

using namespace FixUps;

// Positions in the instrument's source list of count entries. macro1 is the first of four
// neighbouring macro sources, so macro 4 sits at macro1 + 3.
struct SourceList
{
    int count;
    int modWheel;
    int macro1;
};

// The source list grew with the instrument's versions; the version text is compared as text.
SourceList SourcesOfVersion(const std::string& version)
{
    // Each bound is exclusive and the tests run from oldest to newest: "2.81.1" is not below
    // itself and gets the list of 29 entries.
    if (version < "1.2")
        return {26, 18, 12};
    if (version < "2.81.1")
        return {27, 18, 12};
    if (version < "3.1.2")
        return {29, 20, 14};
    return {31, 22, 16};
}

// Turns a normalised selector value into a list index. With 29 entries 0.7 gives 20.3 and thus 20,
// the mod wheel of that list; 1.0 gives 29 and is held at 28.
int SelectedSource(float value, int count)
{
    const float product = static_cast<float>(count) * value;
    // The negated test also catches NaN, whose conversion to int would be undefined.
    if (!(product >= 0.0f))
        return 0;
    return product >= static_cast<float>(count - 1) ? count - 1 : static_cast<int>(product);
}

// Filled in one pass by CountChromatia and judged afterwards. The mod wheel and macro counts add
// up two kinds of evidence: named amount parameters and selectors pointing at the source.
struct ChromatiaCounts
{
    int highlighted = 0;
    int modWheel = 0;
    std::array<int, 4> macros{};
    bool effect1 = false;
    bool effect2 = false;
    bool versionMissing = false;
};

struct ChromatiaPatterns
{
    std::regex highlight{"^Highlight_.*"};
    std::regex modWheel{"^Modulations_.*?_MW_Amount.*"};
    std::regex sideChain{"^Modulations_.*?_SideChain"};
    std::regex combinationSource{"^Combinate.*?_Source"};
    std::regex combinationModulator{"^Combinate.*?_Mod"};
    // The group captures the macro's digit, and its range 1 to 4 keeps the derived index within
    // the array of four.
    std::regex macroAmount{"^Modulations_.*?_Macro ([1-4])_Amount.*"};
};

const ChromatiaPatterns& Patterns()
{
    // Building a regex is costly, so the set is built on the first call and shared by later ones.
    static const ChromatiaPatterns patterns;
    return patterns;
}

// Without a version the list layout is unknown, so the selector is not counted and the gap is
// noted for the report.
void CountSourceSelector(const PresetData& preset, float value, ChromatiaCounts& counts)
{
    if (preset.mId.mInstrumentVersion.empty())
    {
        counts.versionMissing = true;
        return;
    }
    const SourceList sources = SourcesOfVersion(preset.mId.mInstrumentVersion);
    const int index = SelectedSource(value, sources.count);
    if (index == sources.modWheel)
        ++counts.modWheel;
    // For version 3.0 the macros sit at 14 to 17, so index 16 raises macros[2], which is Macro3.
    if (index >= sources.macro1 && index <= sources.macro1 + 3)
        ++counts.macros[static_cast<std::size_t>(index - sources.macro1)];
}

// A name shorter than the prefix compares as unequal, so it needs no length check.
bool StartsWith(const std::string& name, std::string_view prefix)
{
    return name.compare(0, prefix.size(), prefix) == 0;
}

// Highlights are counted among the data parameters, the rest among the numeric ones. An amount
// parameter counts by its name alone, whatever its value.
ChromatiaCounts CountChromatia(const PresetData& preset)
{
    const ChromatiaPatterns& patterns = Patterns();
    ChromatiaCounts counts;
    for (const auto& [name, value] : preset.mDataParamValues)
        counts.highlighted += std::regex_match(name, patterns.highlight) ? 1 : 0;
    // Every expression is anchored at a fixed word: names without it (most of a preset's) are not
    // handed to the expressions at all.
    for (const auto& [name, value] : preset.mParamValues)
    {
        const bool modulation = StartsWith(name, "Modulations_");
        const bool combination = StartsWith(name, "Combinate");
        if (modulation && std::regex_match(name, patterns.modWheel))
            ++counts.modWheel;
        if ((modulation && std::regex_match(name, patterns.sideChain)) ||
            (combination && (std::regex_match(name, patterns.combinationSource) ||
                             std::regex_match(name, patterns.combinationModulator))) ||
            name == "VCA_Source")
            CountSourceSelector(preset, value, counts);
        std::smatch macro;
        if (modulation && std::regex_search(name, macro, patterns.macroAmount))
            ++counts.macros[static_cast<std::size_t>(macro[1].str()[0] - '1')];
        if (name == "FX1_ModuleType" && value > 0.0f)
            counts.effect1 = true;
        if (name == "FX2_ModuleType" && value > 0.0f)
            counts.effect2 = true;
    }
    return counts;
}

} // namespace

// Reports without repairing anything. A missing version does not end the checks, so unassigned mod
// wheel or macro reports may follow from selectors that could not be read.
void CheckChromatiaGuidelines(FixUpResults& failures, FixUpResults& guidelines, PresetData& preset)
{
    if (preset.mId.mInstrument != 22 || IsDefault(preset))
        return;
    const ChromatiaCounts counts = CountChromatia(preset);
    if (counts.versionMissing)
    {
        LogError("Preset Guideline", "No Chromatia version in the preset");
        ReportGuidelineFailure(failures, preset, "ERROR : No Chromatia version in the preset");
    }
    // Both limits are allowed: 2 and 8 pass, 1 and 9 are reported.
    if (counts.highlighted < 2 || counts.highlighted > 8)
        ReportGuideline(guidelines, preset,
                        ": Invalid number (2-8) of highlighted parameters. Current: " +
                            std::to_string(counts.highlighted));
    if (counts.modWheel == 0)
        ReportGuideline(guidelines, preset, ": Modwheel is not assigned");
    for (std::size_t k = 0; k < counts.macros.size(); ++k)
        if (counts.macros[k] == 0)
            ReportGuideline(guidelines, preset, ": Macro" + std::to_string(k + 1) + " is not assigned");
    // Both effect slots must hold a module; one alone is reported.
    if (!(counts.effect1 && counts.effect2))
        ReportGuideline(guidelines, preset, ": Invalid FX configuration");
}

} // namespace Norvane::JuceNorvaneLib
