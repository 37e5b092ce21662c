// The preset browser's views over the generated 10,000 presets: a keystroke in the search bar
// (no query until typing pauses), the settled search to the refreshed result list, and the page's
// first paint: a new result list over the whole database, filled and drawn once; the search
// suggestions' queries after a pause (types, subtypes, styles and banks containing the text).
#include "GeneratedPresetTree.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/PresetBrowser.h"
#include "PresetBrowser/Views/PresetBrowserResultList.h"
#include "PresetBrowser/SearchFilters.h"
#include "PresetBrowser/Views/SmartSearchBarPresetBrowser.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace {

namespace Views = Norvane::JuceNorvaneLib::Browser::Views;
using Norvane::JuceNorvaneLib::IPresetManager;

class BenchPresets final : public IPresetManager
{
public:
    BenchPresets() : IPresetManager(nullptr) {}
};

// The page's search bar and list over a populated browser, built once.
struct BrowserViews
{
    BrowserViews()
    {
        static BenchSupport::GeneratedTree tree;
        auto browser = std::make_unique<Norvane::JuceNorvaneLib::Browser::PresetBrowserController>(
            tree.Database(), nullptr,
            std::vector<std::string>{Norvane::JuceNorvaneLib::GetInstrumentName(Norvane::JuceNorvaneLib::ThisInstrumentId,
                                                                                true)});
        browser->Initialize(true, false);
        browser->SetBrowserOpen(true);
        presets.mPresetBrowserController = std::move(browser);
        Norvane::JuceNorvaneLib::Widgets::TextBox::STextBoxAttribute record;
        record.mEditable = true;
        bar = std::make_unique<Views::SmartSearchBarPresetBrowser>("searchbar", record);
        Norvane::JuceNorvaneLib::Widgets::SResultListInfos infos;
        infos.font = "DejaVu Sans";
        infos.fontSize = 12.0f;
        infos.rowHeight = 24.0f;
        list = std::make_unique<Views::PresetBrowserResultList>("PRL Body", infos, &presets);
        list->setBounds(0, 0, 1200, 800);
        page = std::make_unique<Views::PresetBrowser>("PresetBrowser", &presets);
        bar->SetHandlers({[this](const std::string& text) {
                              page->Search(text);
                              list->RefreshRows();
                          },
                          {},
                          {},
                          {}});
    }
    void Type(const std::string& text)
    {
        bar->GetEditor().setText(juce::String(text), false);
        bar->textEditorTextChanged(bar->GetEditor());
    }

    juce::ScopedJuceInitialiser_GUI juce;
    BenchPresets presets;
    std::unique_ptr<Views::SmartSearchBarPresetBrowser> bar;
    std::unique_ptr<Views::PresetBrowserResultList> list;
    std::unique_ptr<Views::PresetBrowser> page;
};

BrowserViews& Views10k()
{
    static BrowserViews views;
    return views;
}

void BM_BrowserSearchKeystroke(benchmark::State& state)
{
    BrowserViews& views = Views10k();
    int n = 0;
    for (auto _ : state)
        views.Type("warm pad " + std::to_string(n++ % 10));
    views.bar->SettleNow();
}
BENCHMARK(BM_BrowserSearchKeystroke)->Unit(benchmark::kMicrosecond);

// From the end of the typing pause to the list showing the new rows: one query and the refresh.
void BM_BrowserSearchSettled(benchmark::State& state)
{
    BrowserViews& views = Views10k();
    const char* texts[] = {"warm pad", "preset 1"};
    int n = 0;
    for (auto _ : state)
    {
        views.Type(texts[n++ % 2]);
        views.bar->SettleNow();
        benchmark::DoNotOptimize(views.list->GetNbRows());
    }
}
BENCHMARK(BM_BrowserSearchSettled)->Unit(benchmark::kMillisecond);

void BM_BrowserPageFirstPaint(benchmark::State& state)
{
    BrowserViews& views = Views10k();
    views.Type("");
    views.bar->SettleNow();
    Norvane::JuceNorvaneLib::Widgets::SResultListInfos infos;
    infos.font = "DejaVu Sans";
    infos.fontSize = 12.0f;
    infos.rowHeight = 24.0f;
    juce::Image target(juce::Image::ARGB, 1200, 800, true, juce::SoftwareImageType());
    int rows = 0;
    for (auto _ : state)
    {
        Views::PresetBrowserResultList list("PRL Body", infos, &views.presets);
        list.setBounds(0, 0, 1200, 800);
        list.setVisible(true);
        list.UpdateAfterChildrenLoading();
        list.RefreshRows();
        juce::Graphics g(target);
        list.paintEntireComponent(g, false);
        rows = list.GetNbRows();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_BrowserPageFirstPaint)->Unit(benchmark::kMillisecond);

// The four suggestion queries of one pause: a text with names ("ba") and one without ("zzz").
void BM_BrowserSearchSuggestions(benchmark::State& state)
{
    namespace SearchFilters = Views::SearchFilters;
    auto& browser = *Views10k().presets.mPresetBrowserController;
    const std::string text = state.range(0) == 0 ? "ba" : "zzz";
    std::size_t names = 0;
    for (auto _ : state)
    {
        names = 0;
        for (const SearchFilters::FiltersCategories category :
             {SearchFilters::Type, SearchFilters::Subtype, SearchFilters::Style, SearchFilters::Bank})
            names += SearchFilters::QueryCategoryNames(
                         category, text, static_cast<Norvane::JuceNorvaneLib::Browser::PresetBrowserController&>(browser))
                         .size();
    }
    state.counters["names"] = static_cast<double>(names);
}
BENCHMARK(BM_BrowserSearchSuggestions)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
