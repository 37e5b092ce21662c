// A playlist of 500 presets exported and imported again: unpacking, checking and moving the folder
// on the import worker, then indexing its copies on the message thread, as a user's import runs;
// and the same playlist reordered as the editor's drag of a row reorders it.
#include "Preset/InstrumentTable.h"
#include "Preset/PresetData.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "UserPresets/PlaylistController.h"
#include "UserPresets/PlaylistFile.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <filesystem>
#include <optional>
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
    ImportFixture()
    {
        std::string pattern = (fs::temp_directory_path() / "tarsel-playlist-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary folder");
        root = pattern;
        std::vector<std::string> paths;
        for (int i = 0; i < kImportedPresets; ++i)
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
