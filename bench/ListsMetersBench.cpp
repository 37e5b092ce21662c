// Lists, viewers and meters: the parameter tooltip from hover to the line's text, the log view under
// four logging threads, and a 10,000-row list scrolled inside a zoomable area.
#include "DeclarativeUI/IViewControlled.h"
#include "ParamBindingTestSupport.h"
#include "ResultListTestSupport.h"
#include "SmartComponentTree.h"
#include "listsmeters/ZoomedList.h"
#include "Widgets/AutoScrollLabel.h"
#include "Widgets/ListsMeters/LoggerOutputView.h"
#include "Widgets/ListsMeters/Tooltip.h"
#include "Widgets/ListsMeters/ZoomableComponent.h"
#include "Widgets/MessageManager.h"
#include "Widgets/ResultList.h"

#include <CLog.h>
#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Norvane::Bench::Toolkit;
using Norvane::JuceNorvaneLib::DeclarativeUI::IViewControlled;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
namespace W = Norvane::JuceNorvaneLib::Widgets;

class Knob final : public SmartComponent, public IViewControlled
{
public:
    Knob(UiTest::ParamStore& store, std::uint32_t id) : SmartComponent("Knob"), IViewControlled(&store, {id}, this) {}
    void OnParamValueChanged(std::uint32_t) override {}
};

juce::MouseEvent EventOn(juce::Component& c)
{
    const juce::Time now;
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {1.0f, 1.0f}, {}, 0.0f, 0.0f, 0.0f,
                            0.0f, 0.0f, &c, &c, now, {1.0f, 1.0f}, now, 1, false);
}

// Goal: well under a 50 ms refresh; the note's target is 0.1 ms for one refresh.
void BM_TooltipHoverToText(benchmark::State& state)
{
    Toolkit();
    UiTest::ParamStore store;
    store.mParams[7] = UiTest::NamedParam("Cutoff", 0.5f, 0.0f);
    SmartComponent root("root");
    root.setSize(800, 600);
    W::AutoScrollLabel label(W::MessageManager::kLabelName);
    root.addAndMakeVisible(label);
    W::MessageManager line(W::MessageManager::kDefaultName);
    root.addAndMakeVisible(line);
    Knob knob(store, 7);
    root.addAndMakeVisible(knob);
    W::MessageManager::Settings settings;
    settings.mDescriptionMode = W::MessageManager::ParamAndMessage;
    line.ApplySettings(settings);
    W::ParamTooltipManager manager(&line);
    manager.Register(&knob, &knob);
    const juce::MouseEvent event = EventOn(knob);
    for (auto _ : state)
    {
        manager.onSmartComponentMouseEnter(&knob, event);
        benchmark::DoNotOptimize(manager.GetLastHint().size());
        manager.onSmartComponentMouseExit(&knob, event);
    }
}
BENCHMARK(BM_TooltipHoverToText)->Unit(benchmark::kMicrosecond);

// Four threads log 10,000 lines each into the view while the message thread drains it; items are
// lines per second through the logger and the view's queue.
void BM_LoggerViewFourThreads(benchmark::State& state)
{
    Toolkit();
    CLog& log = CSingleton<CLog>::GetInstance();
    std::ostringstream sink;
    std::streambuf* console = std::cout.rdbuf(sink.rdbuf());
    {
        CLog::Settings settings;
        settings.LogInRelease = true;
        settings.LogOutputColors = false;
        settings.mCategories["bench"] = CLog::Debug;
        const std::lock_guard lock(log.GetMutex());
        log.ReplaceSettings(std::move(settings));
    }
    W::LoggerOutputView view("log");
    view.setSize(600, 400);
    log.SetOutput(&view);
    constexpr int kThreads = 4;
    constexpr int kLines = 10000;
    for (auto _ : state)
    {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&log, t] {
                for (int i = 0; i < kLines; ++i)
                    log.Log("bench", CLog::Info, "thread ", t, " line ", i);
            });
        for (std::thread& thread : threads)
            thread.join();
        view.Drain();
        sink.str({});
    }
    log.SetOutput(nullptr);
    {
        const std::lock_guard lock(log.GetMutex());
        log.ReplaceSettings(CLog::Settings{});
    }
    std::cout.rdbuf(console);
    state.SetItemsProcessed(state.iterations() * kThreads * kLines);
    state.counters["dropped"] = static_cast<double>(view.GetDroppedCount());
}
BENCHMARK(BM_LoggerViewFourThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

struct NumberedRows final : W::ISRows
{
    int GetNbRows() const override { return 10000; }
    std::string GetText(int row, int column) const override
    {
        return "Preset " + std::to_string(row) + " / " + std::to_string(column);
    }
    void RefreshRows() override {}
};

// One frame of a 10,000-row, three-column list scrolled by a row inside a zoomable area: the
// scroll and the repaint of the area. Goal: at most 3 ms per frame.
void BM_ResultListScrollInZoomable(benchmark::State& state)
{
    Toolkit();
    NumberedRows rows;
    W::ZoomableComponent zoomable("Zoom", "List", {});
    W::ResultList& list = ListsMetersTest::AttachList(zoomable, rows, UiTest::TestResultListLook(), 800, 600);
    juce::Image frame(juce::Image::ARGB, 800, 600, true, juce::SoftwareImageType());
    int row = 0;
    for (auto _ : state)
    {
        row = (row + 1) % 9000;
        zoomable.SetViewY(row * list.GetRowHeight());
        juce::Graphics g(frame);
        zoomable.paintEntireComponent(g, true);
        benchmark::DoNotOptimize(frame.getPixelAt(400, 300));
    }
}
BENCHMARK(BM_ResultListScrollInZoomable)->Unit(benchmark::kMillisecond);

} // namespace
