// A pack validation's work on 10,000 presets: the general check, then the instrument rules, then
// (second benchmark) the comment spell check, as the sound-design tools run them one preset at a time.
#include "Preset/InstrumentFixUps.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetCheckResults.h"
#include "Preset/PresetSpellCheck.h"
#include "Preset/PresetValidation.h"

#include <benchmark/benchmark.h>

using namespace Norvane::JuceNorvaneLib;

namespace {

constexpr int kPresets = 10000;

// A mix of this product's presets and host presets with parts and macros, some with findings.
std::vector<PresetData> Pack()
{
    // Three of the seven slots are instrument 2, so about 43 percent of the pack has that id and
    // each other id gets about a seventh.
    static const std::int32_t instruments[] = {2, 2, 2, 60, 14, 13, 22};
    std::vector<PresetData> presets(kPresets);
    // The periods 7, 5, 11, 13 and 3 share no factor, so the variations fall together in changing
    // combinations. Preset 15, for example, gets instrument 2, the lower-case "lead" and "Brigt",
    // yet stays a factory preset with the subtype "Solo Lead".
    for (int i = 0; i < kPresets; ++i)
    {
        PresetData& preset = presets[static_cast<std::size_t>(i)];
        PresetDataId& id = preset.mId;
        id.mInstrument = instruments[i % 7];
        id.mName = "Preset " + std::to_string(i) + (i % 5 == 0 ? " lead" : " Lead");
        id.mBank = "Bench Pack";
        id.mIsFactory = i % 11 != 0;
        id.mType = "Lead";
        id.mSubtype = i % 13 == 0 ? "Nope" : "Solo Lead";
        id.mSoundDesigner = "Ann Example";
        id.mCharacteristics["Styles"] = {"Bright", i % 3 == 0 ? "Brigt" : "Warm"};
        // A hundred comments, each with a word of its own the dictionary lacks.
        id.mComment = "A bright lead with a slow filter sweep and some wierd motion, take " + std::to_string(i % 100) +
                      " Zorbal" + std::string(1, static_cast<char>('a' + i % 26)) + std::to_string(i % 100 / 26) + ".";
        id.mInstrumentVersion = "3.1.2";
        // Values rise evenly from 0 at p = 0 to exactly 1 at p = 899, hence the divisor 899 rather
        // than 900.
        for (int p = 0; p < 900; ++p)
            preset.mParamValues["PARAM_" + std::to_string(p)] = static_cast<float>(p) / 899.f;
        for (int m = 1; m <= 4; ++m)
            preset.mDataParamValues["Macro" + std::to_string(m) + "_Mapped" + std::to_string(m)] = std::string(4, '\xFF');
    }
    return presets;
}

// One pass over the pack; a null speller leaves the spell check out. The result containers are
// local, so findings gather over the whole pack but start empty on the next pass.
void ValidateAll(const std::vector<PresetData>& pack, const PresetSpeller* speller)
{
    SoundDesignManager::PresetCheckResultContainer failures;
    SoundDesignManager::PresetCheckResultContainer guidelines;
    bool flagged = false;
    bool modified = false;
    const std::vector<std::string> packNames = {"Bench Pack"};
    // Each preset is taken by value: the steps below work on a copy, and the const pack is the
    // same for every iteration. The copying is therefore part of the measured time.
    for (PresetData preset : pack)
    {
        const bool effect = IsEffectInstrument(preset.mId.mInstrument);
        ValidatePresetData(failures, guidelines, preset, GetSubtypesByTypeTable(effect), GetCharacteristicGroups(effect),
                           packNames, flagged, true);
        if (speller != nullptr)
            SpellCheckPresetComment(guidelines, preset, *speller);
        RunInstrumentFixUps(failures, guidelines, preset, modified);
    }
    // Using the finding counts keeps the compiler from discarding the work as having no effect.
    benchmark::DoNotOptimize(failures.results.size() + guidelines.results.size());
}

void BM_ValidateTenThousandPresets(benchmark::State& state)
{
    // The name matches the sound designer that Pack() writes into every preset.
    SetValidationPersonNames({{"Ann Example"}, {}});
    const std::vector<PresetData> pack = Pack();
    for (auto _ : state)
        ValidateAll(pack, nullptr);
}
BENCHMARK(BM_ValidateTenThousandPresets)->Unit(benchmark::kSecond)->Iterations(3);

void BM_ValidateTenThousandPresetsWithSpellCheck(benchmark::State& state)
{
    SetValidationPersonNames({{"Ann Example"}, {}});
    // The dictionary is loaded once, ahead of the timed loop, so its cost stays out of the result.
    const PresetSpeller speller("/usr/share/hunspell/en_US.aff", "/usr/share/hunspell/en_US.dic");
    if (!speller.Loaded())
    {
        state.SkipWithError("no en_US dictionary");
        return;
    }
    const std::vector<PresetData> pack = Pack();
    for (auto _ : state)
        ValidateAll(pack, &speller);
}
BENCHMARK(BM_ValidateTenThousandPresetsWithSpellCheck)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
