// How long a host's close of the real instrument takes while its console imports at the largest sizes the README
// allows, whatever the import is doing: the largest playlist archive (2,000 songs, 5,000 presets of the instrument's
// own, 128 MB and more) whose name is taken, so that every copy takes a new uuid, or free; and the largest preset
// archive (10,000 presets, about 256 MB). The close is the console's end, then terminate, as the controller's own
// end runs them. It is asked delay_ms after the import began (for a playlist whose name is taken, -1 asks it as the
// copies start taking their new uuids) and timed to its end (close_ms, the longest of the iterations); stopped is
// the share of closes whose import answered that it was stopped, the others had ended before.
//
// Run one kind and moment at a time (--benchmark_filter=BM_CloseDuringImport/kind:0/delay_ms:-1), one process each.
// Figures of 2027-01-01, 21:05-21:30 (15 processors shared with other builds, load 11-34, the presets on the
// machine's disk; the build before these changes and the build after them alternated, one process per figure,
// close_ms the longest of three closes; after: two series, five for the first two and the name free at 2 s):
//   playlist, name taken, closed as its copies start taking new uuids: before 6,859 and 1,190 ms (each copy's
//     rename synced, the stop not asked); after 360-464 ms (the stop asked before each song and copy, the scratch
//     folder removed for at most 300 ms and the rest left to the next start);
//   name taken, 2 s in: before 12,635 ms (load 22-34) and 71 ms; after 661, 829, 1,477, 2,019 and 2,127 ms;
//   name taken, 5 s in: before 52 and 60 ms, after 88 and 138 ms;
//   name free, 2 s in: before 66 and 88 ms, after 616-1,128 ms; 5 s in: before 57 and 70 ms, after 73 and 129 ms;
//   largest preset archive, 2 s in: before 711 and 763 ms, after 772 and 850 ms; 10 s in: before 995 and
//     1,308 ms, after 965 and 1,114 ms.
// Before, no import the close cut short answered its client (answered 0: the close dropped its connection); after,
// every one did, saying it was stopped. The close now waits for the import to end where it is, which costs the
// 0.3-1.1 s 2 s into a playlist (the scratch folder's 300 ms among it); twice it took just over 2 s.
// Figures of 2027-01-02, 00:13-00:38 (one process per figure pinned to 4 of the 15 shared processors with
// taskset -c 10-13, load 11-15), before and after the playlist's single sync of the whole file system (which waited
// for everything others had written to it, 7-1,280 ms, and could not be cut short) gave way to a sync of its own
// files and folders one by one, the stop asked between them:
//   name taken, 2 s in: before 2,503, 521, 718, 698 and 671 ms; after 424, 416, 464, 416 and 611 ms;
//   name free, 2 s in: before 583, 582, 621, 672 and 673 ms; after 358, 637, 359, 371 and 1,538 ms (710 ms of it
//     the console's end, 828 ms the controller's terminate after it);
//   BM_PlaylistImportToItsEnd, the whole import not stopped (longest of three, their mean in brackets): name taken
//     before 5,573 (5,252) and 5,262 (5,195) ms, after 8,468 (7,050) and 6,316 (6,081) ms; name free before 5,380
//     (5,088) and 5,614 (5,263) ms, after 6,512 (6,164) and 6,311 (6,164) ms: the 12,000 syncs of 5,000 copies and
//     7,000 folders cost about a second more than the one sync did on this disk.
#include "ConsoleBenchInstance.h"
#include "PlaylistAtTheLimits.h"

#include "Preset/PresetArchive.h"
#include "State/StateStream.h"
#include "UserPresets/PlaylistController.h"
#include "ZipFile.h"

#include <public.sdk/source/common/memorystream.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using BenchSupport::ConsoleBenchInstance;
using BenchSupport::ImportTree;
using Norvane::JuceNorvaneLib::PlaylistController;
using Norvane::JuceNorvaneLib::PresetData;
using Norvane::WrapperLib::ZipFile;

enum class ImportKind
{
    PlaylistNameTaken = 0,
    PlaylistNameFree = 1,
    LargestPresetArchive = 2,
};

constexpr const char* kPlaylistName = "Limits";
constexpr int kLargestArchivePresets = 10000;

// The instrument's sound as a host saves it (every value), as a preset of the bank "Big".
PresetData OpeningSound(ConsoleBenchInstance& instance)
{
    PresetData preset;
    ConsoleBenchInstance::RunOnMessageThread([&] {
        Steinberg::MemoryStream stream;
        instance.Controller().getState(&stream);
        stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
        Norvane::WrapperLib::ReadHostState(&stream, preset);
    });
    preset.mDataParamValues.clear();
    preset.mId = {};
    preset.mId.mBank = "Big";
    preset.mId.mName = "Preset";
    preset.mId.mInstrument = Norvane::JuceNorvaneLib::ThisInstrumentId;
    preset.mId.mType = "Pad";
    return preset;
}

// The archives, made once per process in a folder of their own from the instrument's opening sound.
class Archives
{
public:
    static Archives& Get(ConsoleBenchInstance& instance)
    {
        static Archives archives(OpeningSound(instance));
        return archives;
    }
    const std::string& Playlist() const { return mPlaylist; }
    const std::string& PresetArchive() const { return mPresetArchive; }
    double PresetBytes() const { return mPresetBytes; }
    ~Archives()
    {
        std::error_code ignored;
        fs::remove_all(mFolder.root, ignored);
    }

private:
    explicit Archives(PresetData preset)
    {
        const std::string file = mFolder.root + "/preset";
        PresetData::WritePresetFile(file, preset);
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        mPresetBytes = static_cast<double>(bytes.size());
        mPlaylist = BenchSupport::WritePlaylistAtTheLimits(mFolder.root, kPlaylistName, bytes);
        // Written one preset at a time: ten thousand presets of the instrument held at once would take gigabytes.
        ZipFile zip;
        for (int i = 0; i < kLargestArchivePresets; ++i)
        {
            preset.mId.mName = "Preset " + std::to_string(i);
            std::stringstream entry;
            Norvane::JuceNorvaneLib::WritePresetDataArchive(entry, preset);
            zip.AddFile("Tarsel3/User/Big/" + preset.mId.mName, entry);
        }
        mPresetArchive = mFolder.root + "/big.bank";
        std::ofstream out(mPresetArchive, std::ios::binary);
        ZipFile::Write(out, zip);
    }

    ImportTree mFolder;
    std::string mPlaylist;
    std::string mPresetArchive;
    double mPresetBytes = 0;
};

void BM_CloseDuringImport(benchmark::State& state)
{
    const auto kind = static_cast<ImportKind>(state.range(0));
    const auto delay = std::chrono::milliseconds(state.range(1));
    double closeMs = 0;
    // The console's end alone: it waits for the import's worker.
    double consoleMs = 0;
    int stopped = 0;
    int answered = 0;
    double archiveBytes = 0;
    double presetBytes = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // Removed before the timing resumes: its folder may hold a placed playlist of 128 MB.
        auto ownTree = std::make_unique<ImportTree>();
        ImportTree& tree = *ownTree;
        auto instance = std::make_unique<ConsoleBenchInstance>();
        if (!instance->IsReady() || tree.root.empty())
        {
            state.SkipWithError("the instrument did not initialise");
            return;
        }
        const Archives& archives = Archives::Get(*instance);
        presetBytes = archives.PresetBytes();
        instance->UseBrowserOver(tree.presets);
        const bool playlist = kind != ImportKind::LargestPresetArchive;
        const std::string archive = playlist ? archives.Playlist() : archives.PresetArchive();
        archiveBytes = static_cast<double>(fs::file_size(archive));
        if (kind == ImportKind::PlaylistNameTaken)
            fs::create_directories(fs::path(tree.presets) / "Tarsel3" / "Playlists" / kPlaylistName);
        // The moment the copies start taking their new uuids: the unpacked playlist is about to be put right.
        std::promise<void> placing;
        std::atomic<bool> told{false};
        if (delay.count() < 0)
            PlaylistController::SetBeforePlacingForTesting([&](const std::string&) {
                if (!told.exchange(true))
                    placing.set_value();
            });
        std::string answer;
        std::thread importer([&] { answer = BenchSupport::Import(instance->Name(), archive); });
        if (delay.count() < 0)
            placing.get_future().wait();
        else
            std::this_thread::sleep_for(delay);
        state.ResumeTiming();
        const ConsoleBenchInstance::CloseTimes closed = instance->Close();
        state.PauseTiming();
        const auto ms = [](auto duration) { return std::chrono::duration<double, std::milli>(duration).count(); };
        closeMs = std::max(closeMs, ms(closed.console + closed.terminate));
        consoleMs = std::max(consoleMs, ms(closed.console));
        importer.join();
        PlaylistController::SetBeforePlacingForTesting({});
        stopped += answer.starts_with("Error: the import was stopped") ? 1 : 0;
        answered += answer.empty() ? 0 : 1;
        instance.reset();
        ownTree.reset();
        state.ResumeTiming();
    }
    state.counters["close_ms"] = closeMs;
    state.counters["console_close_ms"] = consoleMs;
    state.counters["stopped"] = static_cast<double>(stopped) / static_cast<double>(state.iterations());
    state.counters["answered"] = static_cast<double>(answered) / static_cast<double>(state.iterations());
    state.counters["archive_mb"] = archiveBytes / (1 << 20);
    state.counters["preset_kb"] = presetBytes / 1024;
}
BENCHMARK(BM_CloseDuringImport)
    ->ArgNames({"kind", "delay_ms"})
    ->Args({0, -1})
    ->Args({0, 2000})
    ->Args({0, 5000})
    ->Args({1, 2000})
    ->Args({1, 5000})
    ->Args({2, 2000})
    ->Args({2, 10000})
    ->Args({2, 30000})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();


// The same playlist imported to its end with no close asked (kind 0: its name taken, 1: free): import_ms, the longest
// of the iterations from the request to the answer, is what the import's writes to the disk cost a user who waits.
void BM_PlaylistImportToItsEnd(benchmark::State& state)
{
    const auto kind = static_cast<ImportKind>(state.range(0));
    double importMs = 0;
    int imported = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto ownTree = std::make_unique<ImportTree>();
        auto instance = std::make_unique<ConsoleBenchInstance>();
        if (!instance->IsReady() || ownTree->root.empty())
        {
            state.SkipWithError("the instrument did not initialise");
            return;
        }
        const Archives& archives = Archives::Get(*instance);
        instance->UseBrowserOver(ownTree->presets);
        if (kind == ImportKind::PlaylistNameTaken)
            fs::create_directories(fs::path(ownTree->presets) / "Tarsel3" / "Playlists" / kPlaylistName);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const std::string answer = BenchSupport::Import(instance->Name(), archives.Playlist());
        importMs = std::max(importMs,
                            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        imported += answer.starts_with("Imported the playlist") ? 1 : 0;
        instance.reset();
        ownTree.reset();
        state.ResumeTiming();
    }
    state.counters["import_ms"] = importMs;
    state.counters["imported"] = static_cast<double>(imported) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlaylistImportToItsEnd)
    ->ArgNames({"kind"})
    ->Args({0})
    ->Args({1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
