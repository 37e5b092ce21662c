// The message thread's parts of a preset import as the console and the editor run them (names
// chosen and saves made ready, the written presets listed, the settling and the lists' refresh),
// each timed, over an index of several thousand presets: an archive of 3,000 presets of their own
// names, one of many presets of one name, one whose bank has many "<bank>_<n>" taken, and the
// additional files of an import that saved nothing taken back.
#include "Preset/BasicPresetManager.h"
#include "Preset/IPresetManager.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetData.h"
#include "Preset/PresetImportJob.h"
#include "Preset/StepDeadline.h"
#include "PresetBrowser/PresetBrowserController.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <unistd.h>

using namespace Norvane::JuceNorvaneLib;
namespace fs = std::filesystem;

namespace {

double MsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

PresetData MakePreset(const std::string& bank, const std::string& name, int i)
{
    PresetData preset;
    preset.mId.mName = name;
    preset.mId.mBank = bank;
    preset.mId.mInstrument = ThisInstrumentId;
    const char* types[] = {"Bass", "Lead", "Pad", "Keys", "Brass"};
    preset.mId.mType = types[i % 5];
    preset.mId.mSoundDesigner = "Designer " + std::to_string(i % 20);
    preset.mId.mCharacteristics["Timbre"] = {i % 3 == 0 ? "Warm" : "Bright"};
    for (int p = 0; p < 10; ++p)
        preset.mParamValues["PARAM_" + std::to_string(p)] = static_cast<float>(p) / 9.f;
    return preset;
}

// A presets root holding presets user presets in 50 banks, indexed once; the index's file is kept
// aside so that each run starts from it again. Made once per size and process.
class IndexedRoot
{
public:
    explicit IndexedRoot(int presets)
    {
        std::string pattern = (fs::temp_directory_path() / "tarsel-import-steps-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary folder");
        mRoot = pattern;
        const fs::path own = mRoot / GetInstrumentName(ThisInstrumentId, true) / "User";
        for (int i = 0; i < presets; ++i)
        {
            const PresetData preset = MakePreset("Bank " + std::to_string(i % 50), "Preset " + std::to_string(i), i);
            fs::create_directories(own / preset.mId.mBank);
            PresetData::WritePresetFile((own / preset.mId.mBank / preset.mId.mName).string(), preset);
        }
        {
            Browser::PresetBrowserController browser(Database(), nullptr,
                                                     std::vector<std::string>{GetInstrumentName(ThisInstrumentId, true)});
            browser.Initialize(true, false);
            browser.GetModel().GetDatabase().execute("PRAGMA wal_checkpoint(TRUNCATE)");
        }
        fs::copy_file(Database(), Kept(), fs::copy_options::overwrite_existing);
    }
    ~IndexedRoot()
    {
        std::error_code ignored;
        fs::remove_all(mRoot, ignored);
    }
    std::string Database() const { return (mRoot / "db.db3").string(); }
    std::string Kept() const { return (mRoot / "kept.db3").string(); }
    const fs::path& Root() const { return mRoot; }
    fs::path UserFolder() const { return mRoot / GetInstrumentName(ThisInstrumentId, true) / "User"; }
    // The index as it was made, every folder a run added gone.
    void Reset(const std::vector<std::string>& keptBanks) const
    {
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(Database() + suffix);
        fs::copy_file(Kept(), Database());
        for (const auto& entry : fs::directory_iterator(UserFolder()))
            if (std::find(keptBanks.begin(), keptBanks.end(), entry.path().filename().string()) == keptBanks.end() &&
                !entry.path().filename().string().starts_with("Bank "))
                fs::remove_all(entry.path());
    }

private:
    fs::path mRoot;
};

IndexedRoot& RootOf(int presets)
{
    static std::map<int, std::unique_ptr<IndexedRoot>> roots;
    auto& root = roots[presets];
    if (!root)
        root = std::make_unique<IndexedRoot>(presets);
    return *root;
}

struct ImportOptions
{
    int mIndexPresets = 3000;
    int mArchivePresets = 3000;
    // Every preset of the archive named alike.
    bool mOneName = false;
    // "Big_1" ... "Big_<n>" taken as folders, and "Big" by a preset of its own.
    int mTakenBanks = 0;
};

void MeasureImportParts(benchmark::State& state, const ImportOptions& options)
{
    juce::ScopedJuceInitialiser_GUI juce;
    IndexedRoot& root = RootOf(options.mIndexPresets);
    std::vector<PresetData> archive;
    for (int i = 0; i < options.mArchivePresets; ++i)
        archive.push_back(MakePreset("Big", options.mOneName ? "Pad" : "Imported " + std::to_string(i), i));
    double prepareMs = 0;
    double listMs = 0;
    double settleMs = 0;
    double refreshMs = 0;
    double againMs = 0;
    double againReadMs = 0;
    std::size_t parts = 0;
    std::size_t waitingParts = 0;
    double readMs = 0;
    std::string bank;
    for (auto _ : state)
    {
        state.PauseTiming();
        root.Reset({});
        if (options.mTakenBanks > 0)
        {
            fs::create_directories(root.UserFolder() / "Big");
            PresetData::WritePresetFile((root.UserFolder() / "Big" / "Pad").string(), MakePreset("Big", "Pad", 0));
            PresetData::WritePresetFile((root.UserFolder() / "Big" / "Imported 0").string(),
                                        MakePreset("Big", "Imported 0", 0));
            for (int n = 1; n <= options.mTakenBanks; ++n)
                fs::create_directories(root.UserFolder() / ("Big_" + std::to_string(n)));
        }
        IPresetManager manager(nullptr);
        manager.mPresetParamWrapper = std::make_unique<BasicPresetParamWrapper>(manager);
        manager.mPresetsRoot = root.Root().string();
        auto browser = std::make_unique<Browser::PresetBrowserController>(
            root.Database(), nullptr, std::vector<std::string>{GetInstrumentName(ThisInstrumentId, true)});
        browser->Initialize(true, false);
        // The lists as an open browser has them: the settling refreshes each.
        browser->CompletePopulationOnce();
        Browser::PresetBrowserController& shown = *browser;
        manager.mPresetBrowserController = std::move(browser);
        ImportSaving saving;
        saving.mPresets = archive;
        state.ResumeTiming();
        const auto timed = [&](double& longest, const auto& part) {
            const auto start = std::chrono::steady_clock::now();
            StepDeadline deadline;
            part(deadline);
            const double ms = MsSince(start);
            longest = std::max(longest, ms);
            ++parts;
            return ms;
        };
        while (!saving.Done())
        {
            if (saving.mReady.empty())
            {
                timed(prepareMs, [&](StepDeadline& deadline) { manager.PrepareImportedPart(saving, deadline); });
                // The worker's files.
                IPresetManager::WriteImportedPart(saving, {});
                continue;
            }
            timed(listMs, [&](StepDeadline& deadline) { manager.ListImportedPart(saving, deadline); });
        }
        // The worker's share (nothing for an import that saved its presets).
        IPresetManager::SettleImportedFiles(saving, {});
        std::optional<std::chrono::steady_clock::time_point> readStart;
        while (!saving.mSettled)
        {
            const double ms =
                timed(settleMs, [&](StepDeadline& deadline) { manager.SettleImportedPart(saving, deadline); });
            if (saving.mSettled)
                refreshMs = std::max(refreshMs, ms);
            // The parts that find the result rows still read beside the thread, and how long the read took.
            if (shown.RefreshListsWaiting())
            {
                if (!readStart)
                    readStart = std::chrono::steady_clock::now();
                else
                    ++waitingParts;
                // As the editor's and the console's imports wait before the next part.
                std::this_thread::sleep_for(ImportSaving::kListsPoll);
            }
            else if (readStart)
                readMs = std::max(readMs, MsSince(*readStart));
        }
        // What the editor runs once all of its files were imported: its refilter asked, its rows read beside the
        // message thread, and the timer's tick that shows them (the longer of the two parts of the message thread).
        bool rowsShown = false;
        auto start = std::chrono::steady_clock::now();
        shown.RefilterBesideMessageThread([&rowsShown] { rowsShown = true; });
        againMs = std::max(againMs, MsSince(start));
        const auto againRead = std::chrono::steady_clock::now();
        while (!rowsShown)
        {
            shown.WaitForResultRows();
            start = std::chrono::steady_clock::now();
            shown.timerCallback(Browser::PresetBrowserController::kResultRowsTimer);
            againMs = std::max(againMs, MsSince(start));
        }
        againReadMs = std::max(againReadMs, MsSince(againRead));
        state.PauseTiming();
        if (saving.mReport.mImported.size() != archive.size())
        {
            state.SkipWithError(("not all imported: " + saving.mReport.Describe().substr(0, 300)).c_str());
            break;
        }
        bank = saving.mBank;
        manager.mPresetBrowserController.reset();
        state.ResumeTiming();
    }
    const auto perImport = [&state](std::size_t count) {
        return static_cast<double>(count) / static_cast<double>(state.iterations());
    };
    state.counters["prepare_part_ms"] = prepareMs;
    state.counters["list_part_ms"] = listMs;
    state.counters["settle_part_ms"] = settleMs;
    state.counters["last_settle_part_ms"] = refreshMs;
    state.counters["editor_refresh_again_ms"] = againMs;
    state.counters["editor_refresh_read_ms"] = againReadMs;
    state.counters["parts"] = perImport(parts - waitingParts);
    state.counters["results_read_ms"] = readMs;
    state.counters["results_waiting_parts"] = perImport(waitingParts);
    state.SetLabel("into " + bank);
}

// 3,000 presets of names of their own into an index of 3,000 and of 20,000 presets. The last settling part filters the
// whole result list (one filter, in one part); the editor's end of the import used to filter it again two or three
// times in that same part (editor_refresh_again_ms is one such filter). Five runs before (load 9.5-21):
// last_settle_part_ms 18.0-21.1 at 3,000 and 62.7-85.0 at 20,000, editor_refresh_again_ms 11.8-13.9 and 54.5-63.7;
// after (load 9.4-17; the settling unchanged, the editor no longer filters again): last_settle_part_ms 18.4-30.2 and
// 65.9-112. The other parts: prepare_part_ms 10.5-24.9 before, 10.6-19.0 after; list_part_ms 2.5-17.7 and 5.6-10.9.
// The last part's refilter then read its rows beside the message thread. Five runs before (load 7.7-14.6):
// last_settle_part_ms 20.0-32.7 at 3,000 and 62.1-120 at 20,000; with the rows read beside the thread but the matching
// names' queries over every preset still on it (load 9-22), 3.9-5.9 and 15.5-27.7; with those read beside it too (load
// 6.2-9.8), 1.0-1.4 and 5.2-11.3, the read beside the thread (results_read_ms, the first part to the last) 26-45 and
// 104-163. The longest settling part is then one of the filters' lists (settle_part_ms 10.2-12.1 and 14.5-29.4): a list
// begun near a part's end (each list 4-11 ms of 20,000 presets). Five runs (load 12.5-17.0): settle_part_ms 10.3-11.1
// and 13.2-14.9; with each list first in a part of its own (load 10.2-14.3), 2.3-6.5 and 9.2-13.6 (18.5 in the last,
// the last three beside the test programs).
// The editor's filter for the banks that came in then read its rows beside the message thread too. Five runs before
// (load 12.4-18.0): editor_refresh_again_ms 17.2-40.5 at 3,000 and 63.9-102 at 20,000; after (load 10.1-14.3), the
// longer of the ask and the tick that shows the rows, 0.78-1.3 and 4.9-9.7 (the read beside the thread,
// editor_refresh_read_ms, 20.1-28.4 and 78.5-196).
void BM_PresetImportPartsOverAnIndex(benchmark::State& state)
{
    MeasureImportParts(state, {.mIndexPresets = static_cast<int>(state.range(0))});
}
BENCHMARK(BM_PresetImportPartsOverAnIndex)
    ->ArgName("index")
    ->Arg(3000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// presets presets all named "Pad": each one's free name "Pad_<n>" is a step beyond the last one's. Five runs before,
// when each name was sought from "Pad_1" on in one part (load 11.7-16): 1,000 presets, prepare_part_ms 333-612 and
// the import 135-145 s; after (load 9.4-17): prepare_part_ms 10.6-17.6 and 2.3-5.0 s, and 3,000 presets 11.2-18.8 ms
// and 7.5-13.2 s.
void BM_PresetImportPartsOfOneName(benchmark::State& state)
{
    MeasureImportParts(state, {.mArchivePresets = static_cast<int>(state.range(0)), .mOneName = true});
}
BENCHMARK(BM_PresetImportPartsOfOneName)
    ->ArgName("presets")
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// "Big" taken, and "Big_1" ... "Big_<n>" too: the import's bank is the first free one after them, sought in one part
// before (prepare_part_ms 15.0-16.1 for 2,000, load 9.5-21; it grows with the names taken), a few a part after
// (10.0-10.2, load 9.4-17).
void BM_PresetImportPartsPastTakenBanks(benchmark::State& state)
{
    MeasureImportParts(state, {.mArchivePresets = 100, .mTakenBanks = static_cast<int>(state.range(0))});
}
BENCHMARK(BM_PresetImportPartsPastTakenBanks)
    ->ArgName("taken")
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// An import of 3,000 presets, each with an additional file of its own, none of which was saved:
// the settling takes every file back (and the folders it made). With worker 1 as the editor's and
// the console's imports run it, on their worker first (its time reported, the parts' left); with 0
// all of it in the message thread's parts. Five runs before, when it was one part (load 9.5-21): longest_part_ms
// 296-461; after (load 9.4-17): with the worker 0.001-0.002 ms on the message thread (worker_ms 399-972), without it
// 10.2-28.7 ms (a removal that waits for the disk).
void BM_PresetImportSettlingTakesBackItsFiles(benchmark::State& state)
{
    const bool worker = state.range(0) == 1;
    constexpr int kFiles = 3000;
    std::string pattern = (fs::temp_directory_path() / "tarsel-import-files-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("no temporary folder");
    const fs::path root = pattern;
    IPresetManager manager(nullptr);
    double longestMs = 0;
    double workerMs = 0;
    std::size_t parts = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        ImportSaving saving;
        for (int i = 0; i < kFiles; ++i)
        {
            std::string error;
            if (!saving.mReport.mFiles.Write((root / "Samples").string(),
                                             "Bank " + std::to_string(i % 30) + "/s" + std::to_string(i) + ".wav",
                                             "RIFF sample bytes", error))
            {
                state.SkipWithError(error.c_str());
                return;
            }
        }
        saving.mNext = saving.mPresets.size();
        state.ResumeTiming();
        if (worker)
        {
            const auto start = std::chrono::steady_clock::now();
            IPresetManager::SettleImportedFiles(saving, {});
            workerMs = std::max(workerMs, MsSince(start));
        }
        while (!saving.mSettled)
        {
            const auto start = std::chrono::steady_clock::now();
            StepDeadline deadline;
            manager.SettleImportedPart(saving, deadline);
            longestMs = std::max(longestMs, MsSince(start));
            ++parts;
        }
        state.PauseTiming();
        if (fs::exists(root / "Samples"))
        {
            state.SkipWithError("files were left");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["longest_part_ms"] = longestMs;
    state.counters["worker_ms"] = workerMs;
    state.counters["parts"] = static_cast<double>(parts) / static_cast<double>(state.iterations());
    std::error_code ignored;
    fs::remove_all(root, ignored);
}
BENCHMARK(BM_PresetImportSettlingTakesBackItsFiles)
    ->ArgName("worker")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The presets an editor's import read, freed once its end is told: 3,000 of them with 1,272 values each, as a real
// preset has. With parts 0 in one step on the message thread (as before, when the job kept them until the next
// archive or the editor's close and freed them there at once); with 1 a part at a time as the job frees them now. Five
// runs (load 1.1): in one step longest_part_ms 89.2-91.1; in parts 10.03. Five runs (load 3.3): 70.6-75.0 in one step;
// in parts 10.02-10.03 in 8 parts, the whole iteration 107-114 ms.
void BM_PresetImportFreesWhatItRead(benchmark::State& state)
{
    const bool inParts = state.range(0) == 1;
    constexpr int kPresets = 3000;
    constexpr int kValues = 1272;
    double longestMs = 0;
    std::size_t parts = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<PresetData> presets;
        presets.reserve(kPresets);
        for (int i = 0; i < kPresets; ++i)
        {
            PresetData preset = MakePreset("Big", "Imported " + std::to_string(i), i);
            for (int p = 0; p < kValues; ++p)
                preset.mParamValues["PARAM_" + std::to_string(p)] = static_cast<float>(p % 100) / 99.f;
            presets.push_back(std::move(preset));
        }
        state.ResumeTiming();
        while (!presets.empty())
        {
            const auto start = std::chrono::steady_clock::now();
            if (inParts)
            {
                StepDeadline deadline;
                PresetImportJob::ReleasePart(presets, deadline);
            }
            else
                std::vector<PresetData>().swap(presets);
            longestMs = std::max(longestMs, MsSince(start));
            ++parts;
        }
    }
    state.counters["longest_part_ms"] = longestMs;
    state.counters["parts"] = static_cast<double>(parts) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PresetImportFreesWhatItRead)
    ->ArgName("parts")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace
