// A playlist of 500 presets exported and imported again: unpacking, checking and moving the folder
// on the import worker, then indexing its copies on the message thread, as a user's import runs
// (and the longest of the message thread's parts, as the console's import runs them); the same
// playlist reordered as the editor's drag of a row reorders it; the close of a browser whose fill
// mirrors a playlist of 200,000 songs; and a start with a 10 MB playlist in place.
#include "Preset/InstrumentTable.h"
#include "Preset/PresetData.h"
#include "Preset/StepDeadline.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "UserPresets/PlaylistController.h"
#include "UserPresets/PlaylistFile.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <thread>
#include <unistd.h>

namespace juce {
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

using namespace Norvane::JuceNorvaneLib;
namespace fs = std::filesystem;

namespace {

constexpr int kImportedPresets = 500;

struct ImportFixture
{
    explicit ImportFixture(int presets = kImportedPresets)
    {
        std::string pattern = (fs::temp_directory_path() / "tarsel-playlist-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary folder");
        root = pattern;
        std::vector<std::string> paths;
        for (int i = 0; i < presets; ++i)
        {
            PresetData preset;
            preset.mId.mName = "Preset " + std::to_string(i);
            preset.mId.mBank = "Mine";
            preset.mId.mInstrument = ThisInstrumentId;
            preset.mId.mType = "Pad";
            preset.mParamValues["Cutoff"] = 0.5f;
            const fs::path path = root / GetInstrumentName(ThisInstrumentId, true) / "User" / "Mine" / preset.mId.mName;
            fs::create_directories(path.parent_path());
            PresetData::WritePresetFile(path.string(), preset);
            paths.push_back(path.string());
        }
        browser = std::make_unique<Browser::PresetBrowserController>(
            (root / "db.db3").string(), nullptr, std::vector<std::string>{GetInstrumentName(ThisInstrumentId, true)});
        browser->Initialize(true, false);
        playlists = std::make_unique<PlaylistController>(*browser);
        std::string name = "Tour";
        std::string error;
        if (!playlists->CreatePlaylist(name, paths, false, error) ||
            !playlists->Export("Tour", (root / "Tour.nplst").string(), error))
            throw std::runtime_error(error);
    }
    ~ImportFixture()
    {
        playlists.reset();
        browser.reset();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    juce::ScopedJuceInitialiser_GUI juce;
    fs::path root;
    std::unique_ptr<Browser::PresetBrowserController> browser;
    std::unique_ptr<PlaylistController> playlists;
};

void BM_PlaylistImport500Presets(benchmark::State& state)
{
    ImportFixture fixture;
    for (auto _ : state)
    {
        std::optional<PlaylistController::ImportResult> result;
        std::string error;
        if (!fixture.playlists->Import((fixture.root / "Tour.nplst").string(),
                                       [&](const PlaylistController::ImportResult& r) { result = r; }, error))
        {
            state.SkipWithError(error.c_str());
            break;
        }
        while (!result)
            juce::dispatchNextMessageOnSystemQueue(false);
        if (!result->mOk)
        {
            state.SkipWithError(result->mError.c_str());
            break;
        }
        state.PauseTiming();
        fixture.playlists->DeletePlaylist(result->mName);
        state.ResumeTiming();
    }
    state.counters["presets"] = kImportedPresets;
}
BENCHMARK(BM_PlaylistImport500Presets)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

// The message thread's share of an import of a playlist of 500 presets, and of one of 5,000 (the
// most an import takes), part by part as the console runs it: the copies registered for
// StepDeadline's time at a time, then the playlist's entries checked so, its copies checked again,
// its rows written so under a playlist row nobody lists, shown at once in a part of their own (the
// only one that holds the playlist file's lock) and the file let go in a last one. Reports the
// longest registration part, the longest indexing part (the rows' parts among them), the first (the
// file read and parsed), the longer of the last two (the rows shown, and what follows them) and the
// parts of each.
void BM_PlaylistImportMessageThreadParts(benchmark::State& state)
{
    ImportFixture fixture(static_cast<int>(state.range(0)));
    double longestMs = 0;
    double indexMs = 0;
    double rowsMs = 0;
    double firstMs = 0;
    double nextCommitMs = 0;
    std::size_t parts = 0;
    std::size_t indexParts = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        PlaylistController::ImportResult result = PlaylistController::UnpackImport(
            (fixture.root / "Tour.nplst").string(), fixture.browser->GetModel().GetPresetsFolder());
        // On the worker, as the editor's and the console's imports do.
        PlaylistController::ReadImportAhead(result, *fixture.browser, fixture.browser->GetModel().GetPresetsFolder());
        if (!result.mOk)
        {
            state.SkipWithError(result.mError.c_str());
            break;
        }
        state.ResumeTiming();
        const auto since = [](std::chrono::steady_clock::time_point start) {
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        };
        while (result.mCopiesRegistered < result.mCopies.size())
        {
            const auto start = std::chrono::steady_clock::now();
            StepDeadline deadline({}, StepDeadline::kCommittedPart);
            fixture.playlists->RegisterImportedCopies(result, [&deadline] { return deadline.More(); });
            longestMs = std::max(longestMs, since(start));
            ++parts;
        }
        std::vector<double> indexing;
        for (bool indexed = false; !indexed; ++indexParts)
        {
            const auto start = std::chrono::steady_clock::now();
            StepDeadline deadline;
            indexed = fixture.playlists->IndexImportPart(result, [&deadline] { return deadline.More(); });
            indexing.push_back(since(start));
            indexMs = std::max(indexMs, indexing.back());
        }
        firstMs = std::max(firstMs, indexing.front());
        // The rows shown, then the part after it (the file let go, the menu reloaded).
        for (std::size_t i = indexing.size() >= 2 ? indexing.size() - 2 : 0; i < indexing.size(); ++i)
            rowsMs = std::max(rowsMs, indexing[i]);
        state.PauseTiming();
        if (!result.mOk)
        {
            state.SkipWithError(result.mError.c_str());
            break;
        }
        // The next ordinary commit on the message thread, while the import's log may still be synced.
        const auto deleteStart = std::chrono::steady_clock::now();
        fixture.playlists->DeletePlaylist(result.mName);
        nextCommitMs = std::max(nextCommitMs, since(deleteStart));
        state.ResumeTiming();
    }
    const auto perImport = [&state](std::size_t count) {
        return static_cast<double>(count) / static_cast<double>(state.iterations());
    };
    state.counters["longest_part_ms"] = longestMs;
    state.counters["index_part_ms"] = indexMs;
    state.counters["rows_part_ms"] = rowsMs;
    state.counters["first_index_part_ms"] = firstMs;
    state.counters["next_commit_ms"] = nextCommitMs;
    state.counters["parts"] = perImport(parts);
    state.counters["index_parts"] = perImport(indexParts);
}
BENCHMARK(BM_PlaylistImportMessageThreadParts)
    ->Arg(kImportedPresets)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// A playlist file of songs songs (about 44 bytes each: 200,000 make 8.7 MB, below the 16 MB a user
// file may have) in an instrument folder of root; the root's removal is the caller's.
fs::path WriteHugePlaylist(int songs)
{
    std::string pattern = (fs::temp_directory_path() / "tarsel-huge-playlist-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("no temporary folder");
    const fs::path root = pattern;
    const fs::path folder = root / kPlaylistInstrument / "Playlists" / "Huge";
    fs::create_directories(folder);
    std::ofstream out(folder / "Huge.json");
    out << R"({"version":2,"name":"Huge","instrument":")" << kPlaylistInstrument << R"(","idx":0,"songs":[)";
    for (int i = 0; i < songs; ++i)
        out << (i == 0 ? "" : ",") << R"({"name":"S)" << i << R"(","idx":)" << i << R"(,"presets":[]})";
    out << "]}";
    return root;
}

// A host closes the instance while its fill mirrors a playlist file of 200,000 songs into the
// index: the close waits for the fill, which ends at its next song instead of mirroring on. The
// fill is held at its first song's row until the close is asked; a close that found the mirror
// through already is an error, not a figure.
void BM_BrowserCloseWhileAHugePlaylistIsMirrored(benchmark::State& state)
{
    // The close's first step on its own, so that the mirror is let go only once it is asked.
    class Closing final : public Browser::PresetBrowserController
    {
    public:
        using PresetBrowserController::PresetBrowserController;
        using PresetBrowserController::RequestPopulationStop;
        ~Closing() override { StopPopulation(); }
    };
    constexpr int kSongs = 200000;
    juce::ScopedJuceInitialiser_GUI juce;
    const fs::path root = WriteHugePlaylist(kSongs);
    double closeMs = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::error_code ignored;
        fs::remove(root / "db.db3", ignored);
        std::promise<void> inside;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::atomic<bool> held{false};
        std::atomic<int> songs{0};
        PlaylistFile::SetEachMirrorStepForTesting([&](PlaylistFile::MirrorStep step) {
            if (step != PlaylistFile::MirrorStep::Song)
                return;
            ++songs;
            if (!held.exchange(true))
            {
                inside.set_value();
                released.wait();
            }
        });
        auto browser = std::make_unique<Closing>(
            (root / "db.db3").string(), nullptr, std::vector<std::string>{GetInstrumentName(ThisInstrumentId, true)});
        browser->Initialize(true, true);
        const bool reached = inside.get_future().wait_for(std::chrono::minutes(2)) == std::future_status::ready;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        // The close's request first, so that the mirror, let go, meets it at its next song.
        browser->RequestPopulationStop();
        release.set_value();
        browser.reset();
        closeMs = std::max(closeMs,
                           std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        PlaylistFile::SetEachMirrorStepForTesting({});
        if (!reached || songs.load() >= kSongs)
        {
            state.SkipWithError(reached ? "the mirror ran through before the close" : "the fill never mirrored");
            break;
        }
    }
    state.counters["close_ms"] = closeMs;
    std::error_code ignored;
    fs::remove_all(root, ignored);
}
BENCHMARK(BM_BrowserCloseWhileAHugePlaylistIsMirrored)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// An instance starts with a playlist file of 10 MB (230,000 songs) already in its folder: the
// message thread's parts of the start, each timed (the browser made and its fill started, the
// fill's end taken up, the playlists listed for the menu); the fill itself runs on its worker.
void BM_StartWithATenMegabytePlaylistInPlace(benchmark::State& state)
{
    constexpr int kSongs = 230000;
    juce::ScopedJuceInitialiser_GUI juce;
    const fs::path root = WriteHugePlaylist(kSongs);
    double startMs = 0;
    double takeMs = 0;
    double listMs = 0;
    double fillMs = 0;
    const auto since = [](std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state)
    {
        state.PauseTiming();
        std::error_code ignored;
        fs::remove(root / "db.db3", ignored);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        auto browser = std::make_unique<Browser::PresetBrowserController>(
            (root / "db.db3").string(), nullptr, std::vector<std::string>{GetInstrumentName(ThisInstrumentId, true)});
        browser->Initialize(true, true);
        startMs = std::max(startMs, since(start));
        start = std::chrono::steady_clock::now();
        browser->WaitForPopulationTask();
        fillMs = std::max(fillMs, since(start));
        start = std::chrono::steady_clock::now();
        browser->timerCallback(0);
        takeMs = std::max(takeMs, since(start));
        start = std::chrono::steady_clock::now();
        browser->GetLivePlaylist().ReloadPlaylists();
        listMs = std::max(listMs, since(start));
        state.PauseTiming();
        browser.reset();
        state.ResumeTiming();
    }
    state.counters["start_part_ms"] = startMs;
    state.counters["fill_end_part_ms"] = takeMs;
    state.counters["menu_list_part_ms"] = listMs;
    state.counters["fill_on_worker_ms"] = fillMs;
    std::error_code ignored;
    fs::remove_all(root, ignored);
}
BENCHMARK(BM_StartWithATenMegabytePlaylistInPlace)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One drag in the editor: the playlist's last entry let go behind its song's row, to the front.
// The file is written once and the playlist's rows mirrored again, all 500 of them.
void BM_PlaylistReorder500Presets(benchmark::State& state)
{
    ImportFixture fixture;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<PlaylistFile::Row> rows;
        {
            const PlaylistFile file("Tour", kPlaylistInstrument, *fixture.browser, fixture.browser->GetModel(), true,
                                    false);
            rows = file.GetRows();
        }
        state.ResumeTiming();
        std::string error;
        if (!fixture.playlists->MovePresets("Tour", {rows.back().mUuid}, 0, error))
        {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.counters["presets"] = kImportedPresets;
}
BENCHMARK(BM_PlaylistReorder500Presets)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace
