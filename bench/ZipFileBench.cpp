#include "ZipFile.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

using Norvane::WrapperLib::ZipFile;

namespace {

// A bank export: 200 preset entries of the size of a real preset archive (about 20 kB of text).
ZipFile MakeBank()
{
    std::string preset;
    for (int i = 0; preset.size() < 20000; ++i)
        preset += "12 Param_" + std::to_string(i) + " 0.41999999 ";
    ZipFile zip;
    for (int i = 0; i < 200; ++i)
    {
        std::stringstream entry(preset + std::to_string(i));
        zip.AddFile("Tarsel3/User/Bank/Preset " + std::to_string(i), entry);
    }
    return zip;
}

std::string Written(const ZipFile& zip)
{
    std::ostringstream out;
    ZipFile::Write(out, zip);
    return out.str();
}

} // namespace

// Adding and writing: one CRC pass and one copy per entry.
static void BM_ZipWriteBankOf200Presets(benchmark::State& state)
{
    const ZipFile zip = MakeBank();
    std::size_t bytes = 0;
    for (auto _ : state)
    {
        const std::string written = Written(zip);
        bytes = written.size();
        benchmark::DoNotOptimize(written.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ZipWriteBankOf200Presets)->Unit(benchmark::kMillisecond);

// Reading checks every field and every CRC before anything is kept.
static void BM_ZipReadBankOf200Presets(benchmark::State& state)
{
    const std::string written = Written(MakeBank());
    for (auto _ : state)
    {
        std::istringstream in(written);
        ZipFile zip;
        benchmark::DoNotOptimize(ZipFile::Read(zip, in));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * written.size()));
}
BENCHMARK(BM_ZipReadBankOf200Presets)->Unit(benchmark::kMillisecond);
