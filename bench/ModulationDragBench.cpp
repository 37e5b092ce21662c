// A modulation source dragged across 50 destination knobs: at each one the source editor tries
// the new modulation, lays itself out over the destination and takes the trial back on leaving;
// the whole drag is one edit. Built through the interface builder over a parameter store.
#include "ParamBindingTestSupport.h"
#include "builder/ParamStoreBuilder.h"

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/ViewComp.h"
#include "Widgets/Modulation/ModulationDragDest.h"
#include "Widgets/Modulation/ModulationDragSource.h"
#include "Widgets/Modulation/SourceEditorWithSlots.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;
namespace W = Norvane::JuceNorvaneLib::Widgets;
namespace fs = std::filesystem;

// The description text further down carries the same count as the literal nb-dest="50", so a
// change here has to be made there too.
constexpr int kDestinations = 50;

juce::ScopedJuceInitialiser_GUI& ModulationToolkit()
{
    // Never shut down: see the builder benchmark.
    static auto* const toolkit = new juce::ScopedJuceInitialiser_GUI;
    return *toolkit;
}

// Destination d: amounts 1000 + 2 d (+ slot), source selectors 2000 + 2 d (+ slot), two slots.
std::string WriteModulationDescription(UiTest::ParamStore& store)
{
    std::string pattern = (fs::temp_directory_path() / "modulation-bench-XXXXXX").string();
    // mkdtemp replaces the six X characters inside the string itself, so from here on pattern
    // holds the name of the directory just created. Each run therefore writes into a directory of
    // its own.
    if (::mkdtemp(pattern.data()) == nullptr)
        std::abort();
    // All the knobs share these two parameters; only the amounts and source selectors below are
    // separate for each destination.
    store.mParams[1] = UiTest::NamedParam("Level", 0.5f, 0.5f);
    store.mParams[2] = UiTest::NamedParam("ModAmount", 0.5f, 0.5f);
    std::string params, dests;
    for (int d = 0; d < kDestinations; ++d)
    {
        for (int h = 0; h < 2; ++h)
        {
            // Two ids per destination keep the slots side by side: destination 49, slot 1 gives
            // 99, hence amount 1099 and selector 2099. The amounts would run into the selectors
            // only from 500 destinations on.
            const auto id = static_cast<std::uint32_t>(2 * d + h);
            store.mParams[1000 + id] = UiTest::NamedParam("Amt" + std::to_string(id), 0.5f, 0.5f);
            store.mParams[2000 + id] = UiTest::NamedParam("Src" + std::to_string(id), 0.0f, 0.0f);
            store.mParams[2000 + id].mItems = {"None", "A", "B", "C"};
        }
        // Only slot 0 of each destination is named in the description, so destination 3
        // contributes Amt6 and Src6. The slot 1 parameters, one id higher, are found in the store
        // alone.
        params += "<multiple_params param=\"Amt" + std::to_string(2 * d) + "\"/><multiple_params param=\"Src"
                  + std::to_string(2 * d) + "\"/>";
        // Ten destinations to a row at a pitch of 55, which leaves 5 between boxes 50 wide.
        // Destination 37 falls in column 7 and row 3, at x 395 and y 225; the last one ends at 555
        // by 330, inside the 600 by 400 root.
        dests += "<modulation_drag_dest title=\"Dest" + std::to_string(d) + "\" dest-index=\"" + std::to_string(d)
                 + "\" source-editor-name=\"SE\" x=\"" + std::to_string(10 + 55 * (d % 10)) + "\" y=\""
                 + std::to_string(60 + 55 * (d / 10))
                 + "\" w=\"50\" h=\"50\"><softknob title=\"Knob" + std::to_string(d)
                 + "\" type=\"modulation\" param=\"Level\" x=\"5\" y=\"5\" w=\"40\" h=\"40\">"
                   "<multiple_params param=\"ModAmount\" title=\"mod-amount\"/></softknob></modulation_drag_dest>";
    }
    // The figures and titles here have to agree with the rest: nb-src="3" counts the items A, B
    // and C without None, src-limit="2" matches the two slots, and the title SE is the one each
    // destination gives as its source-editor-name.
    std::string text = R"(<rootnode syntax_version="2"><components x="0" y="0" w="600" h="400">)"
                       R"(<draggable_modulation_container title="Root" x="0" y="0" w="600" h="400">)"
                       R"(<modulation_drag_source title="Handle" source-index="1" x="10" y="10" w="40" h="20"/>)"
                       + dests
                       + R"(<source-editor-with-slots title="SE" nb-src="3" nb-dest="50" src-limit="2" knob-size="40" x="0" y="0" w="200" h="120" )"
                         R"(src-colors="ffe53935,ff43a047,ff1e88e5">)"
                       + params
                       + R"(<smartcomponent title="SE Background" x="0" y="0" w="200" h="120">)"
                         R"(<softknob title="SE Amount 1" param="Level" x="0" y="0" w="40" h="40"/>)"
                         R"(<softknob title="SE Amount 2" param="Level" x="0" y="0" w="40" h="40"/>)"
                         R"(</smartcomponent></source-editor-with-slots></draggable_modulation_container></components></rootnode>)";
    const fs::path file = fs::path(pattern) / "Modulation_gui.xml";
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the path is returned and the builder reads it.
    std::ofstream(file) << text;
    return file.string();
}

// Goal: well under a 60 Hz frame (16.7 ms) per destination crossed.
void BM_ModulationDragAcross50Destinations(benchmark::State& state)
{
    ModulationToolkit();
    UiTest::ParamStore store;
    // This also fills the store, so it has to come before BuildUI, whose description refers to the
    // parameters by name.
    const std::string file = WriteModulationDescription(store);
    auto root = std::make_unique<DUI::ViewComp>("root");
    root->setSize(600, 400);
    auto builder = std::make_unique<UiTest::ParamStoreBuilder>(store, root.get());
    if (!builder->BuildUI(file, "", "", false, nullptr))
    {
        state.SkipWithError(builder->GetLastError().c_str());
        return;
    }
    auto* handle = dynamic_cast<W::ModulationDragSource*>(builder->FindComponent("Handle"));
    auto* editor = dynamic_cast<W::SourceEditorWithSlots*>(builder->FindComponent("SE"));
    std::vector<W::ModulationDragDestComponent*> dests;
    for (int d = 0; d < kDestinations; ++d)
        dests.push_back(dynamic_cast<W::ModulationDragDestComponent*>(builder->FindComponent("Dest" + std::to_string(d))));
    // One set of details serves every enter and exit: an empty description, the handle as the
    // source component and the origin as the position.
    const juce::DragAndDropTarget::SourceDetails drag(juce::var(), handle, {});
    for (auto _ : state)
    {
        handle->GetDragEdit().Begin({});
        // The handle's edit is made the current one once it has begun and before the first
        // destination is entered, so that all 50 crossings fall between one Begin and one End.
        W::SetCurrentModulationDragEdit(&handle->GetDragEdit());
        for (W::ModulationDragDestComponent* d : dests)
        {
            // Leaving directly after entering takes each trial back before the next destination is
            // tried, so trials do not pile up along the drag.
            d->itemDragEnter(drag);
            d->itemDragExit(drag);
        }
        handle->GetDragEdit().End();
        benchmark::DoNotOptimize(editor->GetEntries().size());
    }
    // Each crossing tries a modulation (source and amount) and takes it back: four gestures' ends.
    if (store.mGestures.size() < static_cast<std::size_t>(4 * kDestinations))
        state.SkipWithError("the drag tried nothing");
    state.counters["gestures_per_drag"] =
        static_cast<double>(store.mGestures.size()) / static_cast<double>(state.iterations());
    // The inverted rate gives seconds per destination: 10 drags of 5 ms cross 500 destinations in
    // 0.05 s, which is reported as 100 microseconds.
    state.counters["per_destination"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kDestinations,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    root->DeleteAllChildren();
}
BENCHMARK(BM_ModulationDragAcross50Destinations)->Unit(benchmark::kMillisecond);

} // namespace
