// Flex container: one layout pass over many children, and one step of its resize animation.
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Flex.h"
#include "DeclarativeUI/ViewComp.h"
#include "SmartComponentTree.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;
using Norvane::Bench::Toolkit;

struct FlexColumn
{
    explicit FlexColumn(int children, DUI::Flex::Clock clock = &std::chrono::steady_clock::now)
    {
        root.setSize(400, 400);
        auto owned = std::make_unique<DUI::Flex>("column", std::move(clock));
        flex = owned.get();
        flex->setBounds(0, 0, 200, 400);
        root.addAndMakeVisible(*flex);
        root.AddChild(std::move(owned));
        flex->SetDirection(2);
        for (int i = 0; i < children; ++i)
        {
            auto child = std::make_unique<DUI::SmartComponent>("item" + std::to_string(i));
            child->setBounds(0, 0, 180, 20);
            DUI::SmartComponent::FlexItemSettings settings;
            settings.flex = i % 3 == 0 ? 1 : -1;
            settings.marginTop = settings.marginBottom = 1;
            settings.marginLeft = settings.marginRight = 0;
            child->SetFlexItem(settings);
            flex->addAndMakeVisible(*child);
            flex->AddChild(std::move(child));
        }
    }

    void Ready()
    {
        DUI::SShared::Setup setup;
        setup.mRootComponent = &root;
        DUI::SShared shared(setup);
        flex->InitAfterAllGUILoaded(shared);
    }

    DUI::ViewComp root{"root"};
    DUI::Flex* flex = nullptr;
};

// Goal: at most 2 ms for 500 children, their own layout included.
void BM_FlexLayout(benchmark::State& state)
{
    Toolkit();
    FlexColumn column(static_cast<int>(state.range(0)));
    column.Ready();
    for (auto _ : state)
        column.flex->UpdateLayout();
}
BENCHMARK(BM_FlexLayout)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

// One tick of an adapting column's resize animation: only the container is resized, the children
// keep their places until the animation ends.
void BM_FlexAnimationStep(benchmark::State& state)
{
    Toolkit();
    auto now = std::chrono::steady_clock::time_point(std::chrono::seconds(1));
    FlexColumn column(200, [&now] { return now; });
    column.flex->SetAdaptToChildrenLength(true);
    column.flex->SetAnimateResize(true);
    column.flex->SetAnimationDuration(1000);
    column.Ready();
    for (auto _ : state)
    {
        if (!column.flex->IsAnimating())
        {
            // A shrunk container animates back to its content's length.
            state.PauseTiming();
            column.flex->setSize(200, 10);
            state.ResumeTiming();
        }
        now += std::chrono::milliseconds(1);
        column.flex->timerCallback();
    }
}
BENCHMARK(BM_FlexAnimationStep)->Unit(benchmark::kMicrosecond);

} // namespace
