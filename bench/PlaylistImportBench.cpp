// A playlist of 500 presets exported and imported again: unpacking, checking and moving the folder
// on the import worker, then indexing its copies on the message thread, as a user's import runs
// (and the longest of the message thread's parts, as the console's import runs them, also while
// another instance lists the playlist, and at the largest playlist an import takes); the same
// playlist reordered as the editor's drag of a row reorders it; the close of a browser whose fill
// mirrors a playlist of 200,000 songs; and a start with a 10 MB playlist in place.
#include "Preset/InstrumentTable.h"
#include "Preset/PresetData.h"
#include "Preset/StepDeadline.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "UserPresets/PlaylistController.h"
#include "UserPresets/PlaylistFile.h"
#include "UserPresets/PlaylistImport.h"
#include "UserPresets/LivePlaylist.h"

#include "PlaylistAtTheLimits.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <future>
#include <optional>
#include <thread>
#include <unistd.h>
#include <vector>

namespace juce {
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

using namespace Norvane::JuceNorvaneLib;
using BenchSupport::WritePlaylistAtTheLimits;
namespace fs = std::filesystem;

namespace {

constexpr int kImportedPresets = 500;

// Milliseconds from start until now.
double MsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The longest of parts, 0 for none.
double Longest(const std::vector<double>& parts)
{
    return parts.empty() ? 0 : *std::max_element(parts.begin(), parts.end());
}

// The copies of an unpacked import registered as the console runs its parts; each part's milliseconds.
std::vector<double> RegisterInParts(PlaylistController& playlists, PlaylistController::ImportResult& result)
{
    std::vector<double> parts;
    while (result.mCopiesRegistered < result.mCopies.size())
    {
        const auto start = std::chrono::steady_clock::now();
        StepDeadline deadline({}, StepDeadline::kCommittedPart);
        playlists.RegisterImportedCopies(result, [&deadline] { return deadline.More(); });
        parts.push_back(MsSince(start));
    }
    return parts;
}

// Its indexing parts, run so, to the last (a file to read again read beside them, as the console's thread does, and
// what the last part is done with freed there); each part's milliseconds.
std::vector<double> IndexInParts(PlaylistController& playlists, PlaylistController::ImportResult& result,
                                 Browser::PresetBrowserController& browser,
                                 std::vector<std::chrono::steady_clock::time_point>* ends = nullptr)
{
    std::vector<double> parts;
    for (bool indexed = false; !indexed;)
    {
        const auto start = std::chrono::steady_clock::now();
        StepDeadline deadline;
        indexed = playlists.IndexImportPart(result, [&deadline] { return deadline.More(); });
        parts.push_back(MsSince(start));
        if (ends != nullptr)
            ends->push_back(std::chrono::steady_clock::now());
        if (result.mReadWanted)
            PlaylistController::ReadImportAhead(result, browser, browser.GetModel().GetPresetsFolder());
    }
    result.mSpent.reset();
    return parts;
}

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
struct PartsOptions
{
    // Another instance mirrors the placed playlist's folder once its copies are registered, before
    // its entries are checked: the playlist then has rows of its own, which the import's rows replace.
    bool mirroredMeanwhile = false;
    // Songs and entries of another playlist already in the index, as a large collection (or a
    // playlist copied in by hand, which no import limit holds) leaves it.
    int otherSongs = 0;
    int otherEntries = 0;
};

// A playlist row of its own in fixture's index, holding songs songs and entries entries (their
// preset keys beyond any preset's: no statement the import makes joins them).
void AddOtherPlaylist(ImportFixture& fixture, int songs, int entries)
{
    Database& database = fixture.browser->GetModel().GetDatabase();
    const auto run = [&database](const std::string& sql) {
        if (database.execute(sql) != 0)
            throw std::runtime_error("not written: " + sql);
    };
    run("INSERT INTO Playlists_V2 (name, instrument_key, idx, last_change) SELECT 'Collection', key_id, 99, '0' "
        "FROM Instruments LIMIT 1");
    const std::string key = fixture.browser->GetModel().QuerySingle("SELECT last_insert_rowid()");
    run("BEGIN");
    run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(songs) +
        ") INSERT INTO Playlist_Songs (playlist_key, name, idx) SELECT " + key + ", 'Song ' || i, i FROM n");
    const std::string firstSong = fixture.browser->GetModel().QuerySingle(
        "SELECT min(key_id) FROM Playlist_Songs WHERE playlist_key = " + key);
    run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(entries) +
        ") INSERT INTO Playlist_Presets (preset_key, playlist_key, song_key, idx, uuid) SELECT 100000000 + i, " + key +
        ", " + firstSong + " + i % " + std::to_string(std::max(songs, 1)) + ", i, 'u' || i FROM n");
    run("COMMIT");
}

void MeasureMessageThreadParts(benchmark::State& state, PartsOptions options)
{
    ImportFixture fixture(static_cast<int>(state.range(0)));
    if (options.otherSongs > 0 || options.otherEntries > 0)
        AddOtherPlaylist(fixture, options.otherSongs, options.otherEntries);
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
        const std::vector<double> registering = RegisterInParts(*fixture.playlists, result);
        longestMs = std::max(longestMs, Longest(registering));
        parts += registering.size();
        if (options.mirroredMeanwhile)
        {
            // The same index file, as another instance's fill mirrors a playlist's folder.
            state.PauseTiming();
            PlaylistFile mirror(result.mName, kPlaylistInstrument, *fixture.browser, fixture.browser->GetModel(), true,
                                false);
            mirror.UpdateDatabase();
            state.ResumeTiming();
        }
        const std::vector<double> indexing = IndexInParts(*fixture.playlists, result, *fixture.browser);
        indexParts += indexing.size();
        indexMs = std::max(indexMs, Longest(indexing));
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
        nextCommitMs = std::max(nextCommitMs, MsSince(deleteStart));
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

void BM_PlaylistImportMessageThreadParts(benchmark::State& state)
{
    MeasureMessageThreadParts(state, {});
}
BENCHMARK(BM_PlaylistImportMessageThreadParts)
    ->Arg(kImportedPresets)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The same, while another instance lists the playlist from its folder before the import's rows are written: the
// import's rows take the place of that instance's under the playlist's key.
void BM_PlaylistImportMessageThreadPartsOverAnotherInstancesRows(benchmark::State& state)
{
    MeasureMessageThreadParts(state, {.mirroredMeanwhile = true});
}
BENCHMARK(BM_PlaylistImportMessageThreadPartsOverAnotherInstancesRows)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The same, into an index already holding another playlist of 200,000 songs and 100,000 entries: the parts that
// find or remove the import's own rows by their playlist must not go through every other playlist's.
// Five runs, before the rows were indexed by playlist (load 12.1-13.6): rows_part_ms 6.49, 6.68, 6.52, 6.49, 13.30,
// index_part_ms the same; after (load 5.4-5.5): rows_part_ms 0.77, 0.95, 0.68, 0.78, 0.74, index_part_ms 2.30-2.37
// (first_index_part_ms 1.7-2.6 and longest_part_ms 5.6-8.2 before, 1.7-1.9 and 5.7-5.9 after; next_commit_ms
// 729-822 before, 744-785 after).
void BM_PlaylistImportMessageThreadPartsOverALargeIndex(benchmark::State& state)
{
    MeasureMessageThreadParts(state, {.otherSongs = 200000, .otherEntries = 100000});
}
BENCHMARK(BM_PlaylistImportMessageThreadPartsOverALargeIndex)
    ->Arg(kImportedPresets)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);


// The steps of an import that run whole on the message thread, at the largest playlist an import takes (2,000
// songs, 5,000 entries, a file of just under 4 MB): the parts as BM_PlaylistImportMessageThreadParts reports them,
// and, each on its own, the index's part of the worker's read (LookUpRows), the locked read again of the file
// before its rows are shown (EditAsRead), the playlists menu read again (ReloadPlaylists), the file read and parsed
// again as after another instance's change (read_again_ms), the rows a failed import forgets (forget_rows_ms) and the
// parsed file freed (free_parsed_ms). Five runs while the message thread read the file again and freed the parsed
// file itself (load 19.6-27.9): last_part_ms 12.3-48.8, read_again_ms 33.7-61.5, free_parsed_ms 9.9-59.4,
// forget_rows_ms 3.7-20.6; after, both beside it (load 12.0-22.9): last_part_ms 0.06-0.09, read_again_ms 32.4-41.7 and
// free_parsed_ms 7.6-13.0 on the worker, forget_rows_ms 3.6-4.9 (on the message thread, bounded by the limits).
void BM_PlaylistImportStepsAtTheLimits(benchmark::State& state)
{
    ImportFixture fixture(1);
    std::string preset;
    {
        const fs::path first = fixture.root / GetInstrumentName(ThisInstrumentId, true) / "User" / "Mine" / "Preset 0";
        std::ifstream in(first, std::ios::binary);
        preset.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string archive = WritePlaylistAtTheLimits(fixture.root, "Limits", preset);
    const std::string presetsFolder = fixture.browser->GetModel().GetPresetsFolder();
    double fileBytes = 0;
    double longestMs = 0;
    double indexMs = 0;
    double firstMs = 0;
    double lastMs = 0;
    double lookUpMs = 0;
    double editAsReadMs = 0;
    double reloadMs = 0;
    double readAgainMs = 0;
    double forgetRowsMs = 0;
    double freeMs = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        PlaylistController::ImportResult result = PlaylistController::UnpackImport(archive, presetsFolder);
        PlaylistController::ReadImportAhead(result, *fixture.browser, presetsFolder);
        if (!result.mOk || !result.mReadAhead)
        {
            state.SkipWithError(result.mOk ? "the worker did not read the playlist" : result.mError.c_str());
            break;
        }
        state.ResumeTiming();
        const std::vector<double> registering = RegisterInParts(*fixture.playlists, result);
        longestMs = std::max(longestMs, Longest(registering));
        const std::vector<double> indexing = IndexInParts(*fixture.playlists, result, *fixture.browser);
        indexMs = std::max(indexMs, Longest(indexing));
        firstMs = std::max(firstMs, indexing.front());
        lastMs = std::max(lastMs, indexing.back());
        state.PauseTiming();
        if (!result.mOk)
        {
            state.SkipWithError(result.mError.c_str());
            break;
        }
        {
            PlaylistFile file(PlaylistFile::ReadBeside{}, result.mName, kPlaylistInstrument, presetsFolder,
                              *fixture.browser, fixture.browser->GetModel());
            fileBytes = static_cast<double>(fs::file_size(file.GetPath()));
            auto start = std::chrono::steady_clock::now();
            file.LookUpRows();
            lookUpMs = std::max(lookUpMs, MsSince(start));
            start = std::chrono::steady_clock::now();
            const PlaylistFile::AsRead asRead = file.EditAsRead();
            editAsReadMs = std::max(editAsReadMs, MsSince(start));
            if (asRead != PlaylistFile::AsRead::Same)
            {
                state.SkipWithError("the file read again is not the file read");
                break;
            }
            file.LetGoOfLock();
        }
        const auto start = std::chrono::steady_clock::now();
        fixture.browser->GetLivePlaylist().ReloadPlaylists();
        reloadMs = std::max(reloadMs, MsSince(start));
        {
            // The file read again (after another instance changed it, or a refusal; beside the message thread now,
            // as the first read), the rows a failed import forgets (on the message thread), and the parsed file freed
            // (beside it now).
            auto readStart = std::chrono::steady_clock::now();
            auto again = std::make_unique<PlaylistFile>(result.mName, kPlaylistInstrument, *fixture.browser,
                                                        fixture.browser->GetModel(), true, false,
                                                        UserFileAccess::Read);
            readAgainMs = std::max(readAgainMs, MsSince(readStart));
            readStart = std::chrono::steady_clock::now();
            if (!again->ForgetRows())
            {
                state.SkipWithError("the rows were not forgotten");
                break;
            }
            forgetRowsMs = std::max(forgetRowsMs, MsSince(readStart));
            readStart = std::chrono::steady_clock::now();
            again.reset();
            freeMs = std::max(freeMs, MsSince(readStart));
        }
        fixture.playlists->DeletePlaylist(result.mName);
        state.ResumeTiming();
    }
    state.counters["file_bytes"] = fileBytes;
    state.counters["longest_part_ms"] = longestMs;
    state.counters["index_part_ms"] = indexMs;
    state.counters["first_index_part_ms"] = firstMs;
    state.counters["last_part_ms"] = lastMs;
    state.counters["look_up_rows_ms"] = lookUpMs;
    state.counters["edit_as_read_ms"] = editAsReadMs;
    state.counters["reload_playlists_ms"] = reloadMs;
    state.counters["read_again_ms"] = readAgainMs;
    state.counters["forget_rows_ms"] = forgetRowsMs;
    state.counters["free_parsed_ms"] = freeMs;
}
BENCHMARK(BM_PlaylistImportStepsAtTheLimits)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same archive's indexing parts when the placed file has to be read again: changed on disk after its first part
// (as another instance's edit changes it), the part that finds the change lets go of the parsed playlist and a
// reading beside the message thread follows (changed 1); or the worker's reading of it failed, and the first part
// has to do without (changed 0). Reports the longest indexing part (index_part_ms), the part that let go of the
// reading (let_go_part_ms, changed 1) and the first part after the failed reading (after_failed_read_ms, changed 0).
// Five runs while that part freed the parsed playlist itself and the first part read the file again on the message
// thread (load 12.4-18.0): let_go_part_ms 13.8-18.0, after_failed_read_ms 34.4-64.3; after, the parsed playlist freed
// by the reading beside the message thread and the import refused with the failed reading's reason (load 10.1-14.3):
// let_go_part_ms 3.2-4.1, after_failed_read_ms 1.9-2.3, the longest part of a changed file 10.8-15.1 (index_part_ms,
// 13.8-18.0 before).
void BM_PlaylistImportReadAgainAtTheLimits(benchmark::State& state)
{
    const bool changed = state.range(0) == 1;
    ImportFixture fixture(1);
    std::string preset;
    {
        const fs::path first = fixture.root / GetInstrumentName(ThisInstrumentId, true) / "User" / "Mine" / "Preset 0";
        std::ifstream in(first, std::ios::binary);
        preset.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string archive = WritePlaylistAtTheLimits(fixture.root, "Again", preset);
    const std::string presetsFolder = fixture.browser->GetModel().GetPresetsFolder();
    double indexMs = 0;
    double letGoMs = 0;
    double afterFailedMs = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        PlaylistController::ImportResult result = PlaylistController::UnpackImport(archive, presetsFolder);
        if (!result.mOk)
        {
            state.SkipWithError(result.mError.c_str());
            break;
        }
        const std::string name = result.mName;
        // A name no file may have makes the worker's reading fail; the indexing has the real one.
        if (!changed)
            result.mName = "../" + name;
        PlaylistController::ReadImportAhead(result, *fixture.browser, presetsFolder);
        result.mName = name;
        RegisterInParts(*fixture.playlists, result);
        const std::string placed =
            (fs::path(presetsFolder) / kPlaylistInstrument / "Playlists" / name / (name + ".json")).string();
        state.ResumeTiming();
        std::vector<double> parts;
        std::optional<std::size_t> askedAt;
        for (bool indexed = false; !indexed;)
        {
            const auto start = std::chrono::steady_clock::now();
            StepDeadline deadline;
            indexed = fixture.playlists->IndexImportPart(result, [&deadline] { return deadline.More(); });
            parts.push_back(MsSince(start));
            if (changed && parts.size() == 1)
            {
                state.PauseTiming();
                std::ofstream(placed, std::ios::app) << ' ';
                state.ResumeTiming();
            }
            if (result.mReadWanted)
            {
                if (!askedAt)
                    askedAt = parts.size() - 1;
                PlaylistController::ReadImportAhead(result, *fixture.browser, presetsFolder);
            }
        }
        state.PauseTiming();
        result.mSpent.reset();
        indexMs = std::max(indexMs, Longest(parts));
        if (changed)
        {
            // The part before the one that asked for the reading found the change.
            if (!askedAt || *askedAt == 0)
            {
                state.SkipWithError("the change was not met");
                break;
            }
            letGoMs = std::max(letGoMs, parts[*askedAt - 1]);
        }
        else
            afterFailedMs = std::max(afterFailedMs, parts.front());
        fixture.playlists->DeletePlaylist(name);
        std::error_code ignored;
        fs::remove_all(fs::path(placed).parent_path(), ignored);
        state.ResumeTiming();
    }
    state.counters["index_part_ms"] = indexMs;
    if (changed)
        state.counters["let_go_part_ms"] = letGoMs;
    else
        state.counters["after_failed_read_ms"] = afterFailedMs;
}
BENCHMARK(BM_PlaylistImportReadAgainAtTheLimits)
    ->ArgName("changed")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The same archive, every copy removed once registered (by hand, by another program): the check leaves every entry
// out, and the parts from the one that shows the rows remove the 5,000 copies' rows. The parts as above, the entries
// left out, and the share of the showing part from the rows shown on (the gone copies' rows deleted, then the rows
// taken over). Five runs while the showing part deleted all of them (load 19.6-27.9): rows_part_ms 30.6-47.5 (33.5 of
// 39.9 from the rows shown on, in a run at load 11); after, 500 there and the others 500 a batch in the parts after it
// (load 12.0-22.9): from_shown_ms 5.4-7.3, rows_part_ms 4.5-14.0, index_part_ms 12.6-15.5. The longest parts were the
// deleting parts after the showing one, each at 13-15 ms (a third batch of 500 begun near the deadline): five runs
// (load 12.5-17.0) index_part_ms 14.0-15.4; with batches of 100 after each part's first (load 10.2-14.3), 11.4-13.2
// (18.7 in the last, the last three beside the test programs), the deleting parts 10.5-11.7, the longest then the
// showing part (6.3-13.9).
void BM_PlaylistImportWithEveryCopyGone(benchmark::State& state)
{
    ImportFixture fixture(1);
    std::string preset;
    {
        const fs::path first = fixture.root / GetInstrumentName(ThisInstrumentId, true) / "User" / "Mine" / "Preset 0";
        std::ifstream in(first, std::ios::binary);
        preset.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string archive = WritePlaylistAtTheLimits(fixture.root, "Gone", preset);
    const std::string presetsFolder = fixture.browser->GetModel().GetPresetsFolder();
    double indexMs = 0;
    double lastTwoMs = 0;
    double fromShownMs = 0;
    double leftOut = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        PlaylistController::ImportResult result = PlaylistController::UnpackImport(archive, presetsFolder);
        PlaylistController::ReadImportAhead(result, *fixture.browser, presetsFolder);
        if (!result.mOk)
        {
            state.SkipWithError(result.mError.c_str());
            break;
        }
        RegisterInParts(*fixture.playlists, result);
        for (const std::string& copy : result.mCopies)
            fs::remove(presetsFolder + copy);
        std::optional<std::chrono::steady_clock::time_point> shown;
        PlaylistFile::SetEachMirrorStepForTesting([&shown](PlaylistFile::MirrorStep step) {
            if (step == PlaylistFile::MirrorStep::Show)
                shown = std::chrono::steady_clock::now();
        });
        state.ResumeTiming();
        std::vector<std::chrono::steady_clock::time_point> ends;
        const std::vector<double> indexing = IndexInParts(*fixture.playlists, result, *fixture.browser, &ends);
        indexMs = std::max(indexMs, Longest(indexing));
        for (std::size_t i = indexing.size() >= 2 ? indexing.size() - 2 : 0; i < indexing.size(); ++i)
            lastTwoMs = std::max(lastTwoMs, indexing[i]);
        state.PauseTiming();
        PlaylistFile::SetEachMirrorStepForTesting({});
        if (shown)
            for (const auto end : ends)
                if (end > *shown)
                {
                    fromShownMs = std::max(fromShownMs, std::chrono::duration<double, std::milli>(end - *shown).count());
                    break;
                }
        if (!result.mOk)
        {
            state.SkipWithError(result.mError.c_str());
            break;
        }
        leftOut = static_cast<double>(result.mLeftOut.size());
        fixture.playlists->DeletePlaylist(result.mName);
        state.ResumeTiming();
    }
    state.counters["index_part_ms"] = indexMs;
    state.counters["rows_part_ms"] = lastTwoMs;
    state.counters["left_out"] = leftOut;
    state.counters["from_shown_ms"] = fromShownMs;
}
BENCHMARK(BM_PlaylistImportWithEveryCopyGone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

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
        closeMs = std::max(closeMs, MsSince(start));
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
        startMs = std::max(startMs, MsSince(start));
        start = std::chrono::steady_clock::now();
        browser->WaitForPopulationTask();
        fillMs = std::max(fillMs, MsSince(start));
        start = std::chrono::steady_clock::now();
        browser->timerCallback(0);
        takeMs = std::max(takeMs, MsSince(start));
        start = std::chrono::steady_clock::now();
        browser->GetLivePlaylist().ReloadPlaylists();
        listMs = std::max(listMs, MsSince(start));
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
