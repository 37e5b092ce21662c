// The preset menu of a loader opened over the generated 10,000 presets in 50 banks: one opening
// builds every bank's branches (about 40,000 items) from one read of the presets. The counter
// "queries" is the number of statements one opening sends to the database.
#include "GeneratedPresetTree.h"
#include "Database/Database.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/Pickers/PresetPopupMenu.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace {

using Norvane::JuceNorvaneLib::Database;
using Norvane::JuceNorvaneLib::IPresetManager;
using Norvane::JuceNorvaneLib::Browser::Views::Pickers::PresetPopupMenu;

class MenuPresets final : public IPresetManager
{
public:
    MenuPresets() : IPresetManager(nullptr) {}
};

struct MenuOver10k
{
    MenuOver10k()
    {
        static BenchSupport::GeneratedTree tree;
        auto browser = std::make_unique<Norvane::JuceNorvaneLib::Browser::PresetBrowserController>(
            tree.Database(), nullptr,
            std::vector<std::string>{Norvane::JuceNorvaneLib::GetInstrumentName(Norvane::JuceNorvaneLib::ThisInstrumentId,
                                                                                true)});
        browser->Initialize(true, false);
        presets.mPresetBrowserController = std::move(browser);
        presets.mCurrentPreset.mId.mInstrument = Norvane::JuceNorvaneLib::ThisInstrumentId;
        menu = std::make_unique<PresetPopupMenu>(presets, PresetPopupMenu::kAll, true);
    }

    juce::ScopedJuceInitialiser_GUI juce;
    MenuPresets presets;
    std::unique_ptr<PresetPopupMenu> menu;
};

void BM_PresetPopupMenuOpen10k(benchmark::State& state)
{
    static MenuOver10k fixture;
    std::uint64_t queries = 0;
    for (auto _ : state)
    {
        const std::uint64_t before = Database::StatementsOnThisThread();
        juce::PopupMenu built = fixture.menu->Build(PresetPopupMenu::kBanks);
        queries = Database::StatementsOnThisThread() - before;
        benchmark::DoNotOptimize(built);
    }
    state.counters["queries"] = static_cast<double>(queries);
    state.counters["entries"] = static_cast<double>(fixture.menu->GetEntries().size());
}
BENCHMARK(BM_PresetPopupMenuOpen10k)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
