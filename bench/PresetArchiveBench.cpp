// Writing and reading one preset archive of about 900 values and a few data values.
#include "Preset/PresetArchive.h"

#include <benchmark/benchmark.h>

#include <sstream>

using namespace Norvane::JuceNorvaneLib;

namespace {

// Fixed contents with no randomness, so the write benchmark and both read benchmarks work on the
// same preset.
PresetData TypicalPreset()
{
    PresetData preset;
    preset.mId.mName = "Benchmark Lead";
    preset.mId.mBank = "User Bank";
    preset.mId.mInstrument = 2;
    preset.mId.mType = "Lead";
    preset.mId.mSubtype = "Solo Lead";
    preset.mId.mCharacteristics["Styles"] = {"Bright", "Warm"};
    // Dividing by 899 spreads the values evenly from 0 to 1: PARAM_0 holds 0, PARAM_899 holds
    // exactly 1.
    for (int i = 0; i < 900; ++i)
        preset.mParamValues["PARAM_" + std::to_string(i)] = static_cast<float>(i) / 899.f;
    // Each string differs in length and letter: DATA_0 is 64 times 'a', DATA_3 is 67 times 'd'.
    for (int i = 0; i < 4; ++i)
        preset.mDataParamValues["DATA_" + std::to_string(i)] = std::string(64 + i, static_cast<char>('a' + i));
    return preset;
}

void BM_WritePresetArchive(benchmark::State& state)
{
    PresetData preset = TypicalPreset();
    for (auto _ : state)
    {
        // A new stream each pass keeps archives from piling up in one buffer; its construction and
        // the copy made by str() are timed too.
        std::ostringstream out;
        WritePresetDataArchive(out, preset);
        benchmark::DoNotOptimize(out.str().size());
    }
}
BENCHMARK(BM_WritePresetArchive)->Unit(benchmark::kMicrosecond);

std::string TypicalArchiveText()
{
    PresetData preset = TypicalPreset();
    std::ostringstream out;
    WritePresetDataArchive(out, preset);
    return out.str();
}

void BM_ReadPresetArchive(benchmark::State& state)
{
    // Made before the loop, so writing the archive stays out of the measured time.
    const std::string text = TypicalArchiveText();
    for (auto _ : state)
    {
        // A consumed stream would leave the next pass nothing to read, so each pass copies the
        // text into a new one, within the timing.
        std::istringstream in(text);
        PresetData read;
        ReadPresetDataArchive(read, in);
        benchmark::DoNotOptimize(read.mParamValues.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadPresetArchive)->Unit(benchmark::kMicrosecond);

void BM_ReadPresetIdentityOnly(benchmark::State& state)
{
    const std::string text = TypicalArchiveText();
    for (auto _ : state)
    {
        std::istringstream in(text);
        benchmark::DoNotOptimize(ReadPresetDataIdArchive(in).mName.size());
    }
}
BENCHMARK(BM_ReadPresetIdentityOnly)->Unit(benchmark::kMicrosecond);

} // namespace
