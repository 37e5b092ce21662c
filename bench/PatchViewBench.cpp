// The patch view as the editor builds it: a cable manager over a 1568 x 848 page of 60 input and 60
// output jacks, every input plugged, so that 60 cables hang and all 120 jacks hold their plugs.
// BM_PatchViewPaint paints the whole view (goal: under a frame, 16 ms); BM_PatchViewIdle is the
// manager's poll once its cables rest under a still pointer: the poll asks to stop (counter
// "polling" 0), and from then on nothing runs until the pointer moves.
#include "ParamBindingTestSupport.h"
#include "builder/ParamStoreBuilder.h"
#include "SmartComponentTree.h"

#include "DeclarativeUI/ViewComp.h"
#include "Widgets/CablesKeyboards/CableManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Norvane::Bench::Toolkit;
using Norvane::JuceNorvaneLib::Widgets::CableManager;

constexpr int kJacks = 60;
constexpr int kWidth = 1568;
constexpr int kHeight = 848;

struct PatchView
{
    PatchView()
    {
        Toolkit();
        std::vector<std::string> sources = {"None"};
        for (int k = 1; k <= kJacks; ++k)
            sources.push_back("Source " + std::to_string(k));
        std::string params;
        std::string jacks;
        std::mt19937 random(7);
        std::uniform_int_distribution<int> x(10, kWidth - 20), y(10, kHeight - 20);
        for (int i = 1; i <= kJacks; ++i)
        {
            store.mParams[static_cast<std::uint32_t>(i)] = UiTest::NamedParam("In " + std::to_string(i), 0.0f, 0.0f);
            store.mParams[static_cast<std::uint32_t>(i)].mItems = sources;
            store.mParams[static_cast<std::uint32_t>(i)].mValue = static_cast<float>(i) / static_cast<float>(kJacks);
            params += R"(<multiple_params param="In )" + std::to_string(i) + R"("/>)";
            jacks += R"(<cableinput title="Patch In )" + std::to_string(i) + R"(" param="In )" + std::to_string(i)
                     + R"(" x=")" + std::to_string(x(random)) + R"(" y=")" + std::to_string(y(random))
                     + R"(" w="8" h="8" none-index="0" bg-color="ffe6e6e6"/>)";
            jacks += R"(<cableoutput title="Patch Out )" + std::to_string(i) + R"(" out-target="Source )" + std::to_string(i)
                     + R"(" x=")" + std::to_string(x(random)) + R"(" y=")" + std::to_string(y(random))
                     + R"(" w="8" h="8" bg-color="ffe0584f" cable-color="ff)" + (i % 2 == 0 ? "e0584f" : "4fc3f7") + R"("/>)";
        }
        std::string pattern = (fs::temp_directory_path() / "patch-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        const fs::path file = fs::path(pattern) / "Patch_gui.xml";
        std::ofstream(file) << R"(<rootnode syntax_version="2"><components x="0" y="0" w="1568" h="848">)"
                            << R"(<cablemanager title="Patch" x="0" y="0" w="1568" h="848" nb-inputs="60" nb-outputs="60" )"
                            << R"(none-index="0" unplug-hidden="0">)" << params
                            << R"(<smartcomponent title="Page" x="0" y="0" w="1568" h="848" bg-color="ff2a2f36">)" << jacks
                            << "</smartcomponent></cablemanager></components></rootnode>";
        root = std::make_unique<Norvane::JuceNorvaneLib::DeclarativeUI::ViewComp>("root");
        root->setSize(kWidth, kHeight);
        builder = std::make_unique<UiTest::ParamStoreBuilder>(store, root.get());
        if (!builder->BuildUI(file.string(), "", "", false, nullptr))
            error = builder->GetLastError();
        fs::remove_all(pattern);
        manager = dynamic_cast<CableManager*>(builder->FindComponent("Patch"));
        if (manager == nullptr && error.empty())
            error = "no cable manager";
    }
    ~PatchView()
    {
        builder.reset();
        root->DeleteAllChildren();
    }
    // Lets the cables fall into place under a still pointer away from them.
    std::int64_t Settle()
    {
        std::int64_t now = 1000;
        for (int tick = 0; tick < 4000 && manager->Poll(now += CableManager::kPollMs, {-100, -100}, false); ++tick)
        {
        }
        return now;
    }

    UiTest::ParamStore store;
    std::unique_ptr<Norvane::JuceNorvaneLib::DeclarativeUI::ViewComp> root;
    std::unique_ptr<UiTest::ParamStoreBuilder> builder;
    CableManager* manager = nullptr;
    std::string error;
};

void BM_PatchViewPaint(benchmark::State& state)
{
    PatchView view;
    if (!view.error.empty())
    {
        state.SkipWithError(view.error.c_str());
        return;
    }
    view.Settle();
    juce::Image image(juce::Image::ARGB, kWidth, kHeight, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g(image);
        view.manager->paintEntireComponent(g, false);
        benchmark::DoNotOptimize(image.getPixelAt(kWidth / 2, kHeight / 2));
    }
    state.counters["cables"] = view.manager->CountDrawnCables();
    state.counters["plugs"] = static_cast<double>(view.manager->GetPlugs().CountPlugs());
}
BENCHMARK(BM_PatchViewPaint)->Unit(benchmark::kMillisecond);

void BM_PatchViewIdle(benchmark::State& state)
{
    PatchView view;
    if (!view.error.empty())
    {
        state.SkipWithError(view.error.c_str());
        return;
    }
    std::int64_t now = view.Settle();
    bool polling = false;
    for (auto _ : state)
        polling = view.manager->Poll(now += CableManager::kPollMs, {-100, -100}, false) || polling;
    // A poll the timer would not even make: it stopped at the first one that asked.
    state.counters["polling"] = polling ? 1.0 : 0.0;
}
BENCHMARK(BM_PatchViewIdle)->Unit(benchmark::kMicrosecond);

} // namespace
