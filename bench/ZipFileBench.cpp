#include "Preset/PresetData.h"
#include "Preset/PresetExchange.h"
#include "ZipFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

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

namespace {

// A figure of /proc/self/status in MB ("VmRSS", "VmHWM"); 0 where the system has none.
double StatusMegabytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::stod(line.substr(field.size() + 1)) / 1024.0;
    return 0.0;
}

// Starts the peak of the resident memory again from the present (Linux: "5" to clear_refs).
bool ResetPeakMemory()
{
    std::ofstream refs("/proc/self/clear_refs");
    refs << "5";
    refs.flush();
    return static_cast<bool>(refs);
}

// Imports an exchange archive of entryCount stored entries of entryBytes each that are no presets,
// and reports the peak growth of the resident memory over the import.
void MeasureImportPeakMemory(benchmark::State& state, int entryCount, std::size_t entryBytes)
{
    const std::string folder = (std::filesystem::temp_directory_path() /
                                ("tarsel-zip-bench-" + std::to_string(::getpid())))
                                   .string();
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/large.bank";
    {
        ZipFile zip;
        for (int i = 0; i < entryCount; ++i)
        {
            std::stringstream entry(std::string(entryBytes, 'x'));
            zip.AddFile("Tarsel3/User/Big/Huge" + (entryCount == 1 ? std::string() : " " + std::to_string(i)), entry);
        }
        std::ofstream out(path, std::ios::binary);
        ZipFile::Write(out, zip);
    }
    double growth = 0.0;
    bool measured = true;
    for (auto _ : state)
    {
        measured = ResetPeakMemory() && measured;
        const double before = StatusMegabytes("VmRSS");
        std::vector<Norvane::JuceNorvaneLib::PresetData> presets;
        std::vector<Norvane::JuceNorvaneLib::PresetDataId> failed;
        Norvane::JuceNorvaneLib::ImportReport report;
        benchmark::DoNotOptimize(Norvane::JuceNorvaneLib::PresetData::Import(path, presets, failed, {}, &report));
        growth = std::max(growth, StatusMegabytes("VmHWM") - before);
    }
    std::filesystem::remove_all(folder);
    const double archiveMegabytes = static_cast<double>(entryCount) * static_cast<double>(entryBytes) / (1 << 20);
    state.counters["peak_growth_MB"] = growth;
    state.counters["peak_over_archive"] = growth / archiveMegabytes;
    if (!measured)
        state.SkipWithError("the peak of the resident memory cannot be reset here");
}

} // namespace

// An import of an exchange archive of one stored entry of 200 MB (below the 256 MB an import
// takes) that is no preset, the reproducer of an attack run. The archive is read from its file an
// entry at a time, and a large entry's first bytes are looked at before it is loaded: this one, no
// archive of ours, is refused from them, so the peak hardly grows (a preset entry as large is loaded
// whole: about its size). The archive held whole had grown it by the archive's size (201 MB), and a
// copy of each entry and another for its stream by three times that (674 MB).
static void BM_ImportArchiveOfOneLargeStoredEntryPeakMemory(benchmark::State& state)
{
    MeasureImportPeakMemory(state, 1, 200u << 20);
}
BENCHMARK(BM_ImportArchiveOfOneLargeStoredEntryPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same 200 MB in 100 entries of 2 MB: memory holds no more than the entry being read, never the
// archive.
static void BM_ImportArchiveOfManyStoredEntriesPeakMemory(benchmark::State& state)
{
    MeasureImportPeakMemory(state, 100, 2u << 20);
}
BENCHMARK(BM_ImportArchiveOfManyStoredEntriesPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(3);
