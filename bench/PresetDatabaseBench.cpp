// The preset database on a generated tree of 10,000 presets: first population, a rescan with
// nothing changed, text search, tag filter and the full result list; and the host's calls while
// another connection holds the database locked.
#include "Preset/InstrumentTable.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetIndex/PresetQuery.h"
#include "PresetBrowser/PresetResultSorter.h"
#include "GeneratedPresetTree.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <filesystem>
#include <unistd.h>

using namespace Norvane::JuceNorvaneLib;
using BrowserController = Browser::PresetBrowserController;
namespace fs = std::filesystem;

namespace {

using BenchSupport::GeneratedTree;

GeneratedTree& Tree()
{
    static GeneratedTree tree;
    return tree;
}

std::unique_ptr<BrowserController> Open()
{
    return std::make_unique<BrowserController>(Tree().Database(), nullptr,
                                               std::vector<std::string>{GetInstrumentName(ThisInstrumentId, true)});
}

void BM_PresetDatabaseFirstPopulation(benchmark::State& state)
{
    Tree();
    for (auto _ : state)
    {
        state.PauseTiming();
        Tree().RemoveDatabase();
        state.ResumeTiming();
        auto controller = Open();
        controller->Initialize(true, false);
        benchmark::DoNotOptimize(controller->GetHeaderReadCount());
    }
}
BENCHMARK(BM_PresetDatabaseFirstPopulation)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PresetDatabaseRescanUnchanged(benchmark::State& state)
{
    Open()->Initialize(true, false);
    for (auto _ : state)
    {
        auto controller = Open();
        controller->Initialize(true, false);
        if (controller->GetHeaderReadCount() != 0)
            state.SkipWithError("an unchanged file was read");
    }
}
BENCHMARK(BM_PresetDatabaseRescanUnchanged)->Unit(benchmark::kMillisecond)->Iterations(5);

// One populated browser shared by the query benchmarks, with its filter lists filled as an open
// browser has them: each refilter then also marks the values that still match.
BrowserController& Populated()
{
    static std::unique_ptr<BrowserController> controller = [] {
        auto opened = Open();
        opened->Initialize(true, false);
        opened->CompletePopulationOnce();
        PresetBrowserModel& model = opened->GetModel();
        model.InsertTag({"Red", "Red", "E41D1D"}, 0, true);
        const std::string tag = model.GetTagKeyText("Red");
        model.GetDatabase().execute("INSERT OR IGNORE INTO Preset_Tags_V2 (preset_key, tag_key, date_added) SELECT "
                                    "key_id, " + tag + ", '0' FROM Preset_Id WHERE key_id % 20 = 0");
        return opened;
    }();
    return *controller;
}

void RunQuery(benchmark::State& state, const std::function<void(BrowserController&)>& set)
{
    BrowserController& controller = Populated();
    controller.ClearFilters(false);
    controller.GetModel().mSettings.mResultMode = 0;
    set(controller);
    for (auto _ : state)
    {
        controller.filterPresetList(true, false);
        benchmark::DoNotOptimize(controller.GetResultRows().size());
    }
    state.counters["rows"] = static_cast<double>(controller.GetResultRows().size());
}

void BM_PresetDatabaseFullResultList(benchmark::State& state)
{
    RunQuery(state, [](BrowserController&) {});
}
BENCHMARK(BM_PresetDatabaseFullResultList)->Unit(benchmark::kMillisecond);

void BM_PresetDatabaseTextSearch(benchmark::State& state)
{
    RunQuery(state, [](BrowserController& c) { c.SetSearchText("warm pad 1"); });
}
BENCHMARK(BM_PresetDatabaseTextSearch)->Unit(benchmark::kMillisecond);

// Three filters chosen together, as a musician narrows the list: a bank, a type and a style.
void BM_PresetDatabaseThreeFilters(benchmark::State& state)
{
    RunQuery(state, [](BrowserController& c) {
        c.GetBanksFilter().SetSelectedItems({"Bank 12"}, false);
        c.GetTypesFilter().SetSelectedItems({"Pad"}, false);
        c.GetCharacteristicsFilter().SetSelectedItems({"Warm"}, false);
    });
}
BENCHMARK(BM_PresetDatabaseThreeFilters)->Unit(benchmark::kMillisecond);

void BM_PresetDatabaseTagFilter(benchmark::State& state)
{
    RunQuery(state, [](BrowserController& c) {
        c.GetFilterSelection().mTag = "Red";
        c.GetModel().mSettings.mResultMode = 2;
    });
}
BENCHMARK(BM_PresetDatabaseTagFilter)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The result query alone, rows counted and dropped: the engine's share of the full result list.
void BM_PresetDatabaseResultQueryEngineOnly(benchmark::State& state)
{
    BrowserController& controller = Populated();
    controller.ClearFilters(false);
    controller.SetSearchText("");
    controller.GetModel().mSettings.mResultMode = 0;
    // The text the browser runs for the full list with the default order: unsorted, with the
    // keys it sorts by outside the engine.
    const BrowserController::ResultQuery parts = controller.BuildResultQuery();
    const Browser::PresetResultSorter sorter(PresetQuery::BuildOrderTerms(parts.mOrder), PresetQuery::kResultSearchColumn);
    const std::string query = parts.mColumns + sorter.KeyColumns() + parts.mFrom;
    for (auto _ : state)
    {
        std::size_t count = 0;
        controller.GetModel().GetDatabase().query(query, [&count](const StatementRow&) { ++count; });
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_PresetDatabaseResultQueryEngineOnly)->Unit(benchmark::kMillisecond);

// A host's call while another connection holds the database locked must come back within
// 100 ms: creating the browser on a rollback-journal file under an exclusive lock (refused as
// busy, the browser comes later), a save's row under WAL's write lock (given up, the next scan
// indexes the file) and the deletion of an indexed preset under that lock (refused, the file
// stays). The second connection holds the same file lock another process would.
void BM_PresetDatabaseHostCallWhileLocked(benchmark::State& state)
{
    const bool rollback = state.range(0) == 1;
    const bool deletion = state.range(0) == 2;
    std::string root = (fs::temp_directory_path() / "tarsel-presetdb-lock-XXXXXX").string();
    if (!::mkdtemp(root.data()))
        throw std::runtime_error("no temporary folder");
    const std::string path = root + "/db.db3";
    const std::vector<std::string> instruments{GetInstrumentName(ThisInstrumentId, true)};
    PresetData kept;
    kept.mId.mName = "Kept";
    kept.mId.mBank = "Bank";
    kept.mId.mInstrument = ThisInstrumentId;
    const std::string keptPath = root + "/" + instruments[0] + "/User/Bank/Kept";
    fs::create_directories(fs::path(keptPath).parent_path());
    PresetData::WritePresetFile(keptPath, kept);
    BrowserController(path, nullptr, instruments).Initialize(true, false);
    std::unique_ptr<BrowserController> controller;
    {
        Database holder(path, 1000);
        if (rollback)
            holder.execute("PRAGMA journal_mode=DELETE");
        else
            controller = std::make_unique<BrowserController>(path, nullptr, instruments);
        holder.execute("BEGIN EXCLUSIVE");
        PresetDataId id;
        id.mName = "Locked";
        id.mBank = "Bank";
        id.mInstrument = ThisInstrumentId;
        for (auto _ : state)
        {
            if (rollback)
            {
                try
                {
                    BrowserController refused(path, nullptr, instruments);
                    state.SkipWithError("the locked database was opened");
                }
                catch (const DatabaseBusy&)
                {
                }
            }
            else if (deletion)
            {
                if (controller->DeletePreset(keptPath))
                    state.SkipWithError("the preset was deleted under the lock");
            }
            else
                benchmark::DoNotOptimize(controller->AddOrUpdatePreset(id, root + "/Locked", 0, true));
        }
        holder.execute("COMMIT");
    }
    controller.reset();
    std::error_code error;
    fs::remove_all(root, error);
}
// 0: a save under WAL's lock, 1: creating the browser on a locked rollback-journal file, 2: a
// deletion under WAL's lock.
BENCHMARK(BM_PresetDatabaseHostCallWhileLocked)->ArgName("call")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
