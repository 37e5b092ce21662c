// The sound-design tools' speed goals: the dump and comparison of two presets of 874 parameters,
// from reading their files to the written CSV file, and the typeahead field's filtering of a
// thousand parameter names at each keystroke.
#include "Authoring/SoundDesign/ExportPresetDump.h"
#include "Authoring/SoundDesign/TypeaheadSuggestions.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetData.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

using namespace Norvane::JuceNorvaneLib;
using namespace Norvane::JuceNorvaneLib::SoundDesignManager;

namespace {

// Measures the CSV export and the name filter on generated data. DumpFixture writes two preset
// files into a temporary folder and removes the folder at the end; RunDump builds it before the
// timed loop, so only ExportParametersCsv is measured, once as a plain dump and once with the diff
// flag. The typeahead benchmark needs no files and filters a list built in memory.
constexpr int kParameters = 874;

struct DumpFixture
{
    DumpFixture()
    {
        // The process id keeps two benchmark processes running at once from writing into, or
        // deleting, each other's folder.
        folder = std::filesystem::temp_directory_path() / ("tarsel-sd-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        for (int p = 0; p < 2; ++p)
        {
            PresetData preset;
            preset.mId.mName = "Preset " + std::to_string(p);
            preset.mId.mBank = "Bench Pack";
            preset.mId.mInstrument = ThisInstrumentId;
            preset.mId.mInstrumentVersion = "1.0.0";
            // Preset 0 cycles through five values and preset 1 through seven, both in sevenths.
            // They agree only where i % 35 is below 5: parameter 4 is 4/7 in both, parameter 5 is
            // 0 against 5/7. That leaves 749 of the 874 different for the diff to report.
            for (int i = 0; i < kParameters; ++i)
                preset.mParamValues["PARAM_" + std::to_string(i)] = static_cast<float>(i % (p ? 7 : 5)) / 7.f;
            for (int m = 1; m <= 4; ++m)
                preset.mDataParamValues["__Macro" + std::to_string(m) + "_Name"] = "Macro " + std::to_string(m);
            paths.push_back((folder / preset.mId.mName).string());
            PresetData::WritePresetFile(paths.back(), preset);
        }
    }
    ~DumpFixture()
    {
        std::error_code ignored;
        // The error_code overload is used because an exception leaving a destructor would end the
        // program.
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
    std::vector<std::string> paths;
};

void RunDump(benchmark::State& state, bool diff)
{
    const DumpFixture fixture;
    PlainParameterDescriber describer;
    const PresetDumpInput input{fixture.paths, (fixture.folder / "dump.csv").string(), diff};
    // Every pass writes the same dump.csv. A result other than Ok marks the run as failed, so its
    // time is not taken for that of a real dump.
    for (auto _ : state)
        if (ExportParametersCsv(input, describer, {}).mLevel != UtilityLevel::Ok)
            state.SkipWithError("the dump failed");
}

void BM_SoundDesignDumpTwoPresets(benchmark::State& state)
{
    RunDump(state, false);
}
BENCHMARK(BM_SoundDesignDumpTwoPresets)->Unit(benchmark::kMillisecond);

void BM_SoundDesignDiffTwoPresets(benchmark::State& state)
{
    RunDump(state, true);
}
BENCHMARK(BM_SoundDesignDiffTwoPresets)->Unit(benchmark::kMillisecond);

void BM_SoundDesignTypeaheadFilter(benchmark::State& state)
{
    std::vector<std::string> names;
    static const char* parts[] = {"Osc", "Filter", "Env", "LFO", "Seq", "Delay", "Chorus", "Mixer"};
    // Each name is unique through the pair i % 8 and i / 8: 9 gives "Filter 1 Amount". 666 of the
    // 1000 end in "Frequency", so the query meets many candidates, in a different letter case.
    for (int i = 0; i < 1000; ++i)
        names.push_back(std::string(parts[i % 8]) + " " + std::to_string(i / 8) + (i % 3 ? " Frequency" : " Amount"));
    for (auto _ : state)
        benchmark::DoNotOptimize(FilterSuggestions(names, "FREQ"));
}
BENCHMARK(BM_SoundDesignTypeaheadFilter)->Unit(benchmark::kMicrosecond);

} // namespace
