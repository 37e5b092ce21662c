// The step piano rolls: a software repaint of a 128 x 128 grid holding 10,000 notes, and a commit
// of the per-note kind over 64 steps of 6 slots (1,216 values looked at, the 384 pitches and 384
// velocities changed and written) as one undo step.
#include "ParamBindingTestSupport.h"
#include "SmartComponentTree.h"
#include "Widgets/Sequencers/PianoRoll.h"
#include "Widgets/Sequencers/PianoRollWithFloatParams.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

using Norvane::Bench::Toolkit;
namespace W = Norvane::JuceNorvaneLib::Widgets;
namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;

DUI::ParamAttributesWithExpectedNames StepRollParameters(UiTest::ParamStore& store, const std::vector<std::string>& names)
{
    DUI::ParamAttributesWithExpectedNames parameters;
    parameters.mAttributes.mGenerator = &store;
    parameters.mExpectedNames = names;
    for (std::uint32_t i = 0; i < names.size(); ++i)
    {
        store.mParams[i + 1] = UiTest::NamedParam(names[i], 0.0f, 0.0f);
        parameters.mAttributes.mParamIds.push_back(i + 1);
        parameters.mAttributes.mParamNames.push_back(names[i]);
    }
    return parameters;
}

// Goal: under 12 ms a repaint of 1,200 x 600 pixels.
void BM_StepRollPaint(benchmark::State& state)
{
    Toolkit();
    constexpr int kCells = 128;
    UiTest::ParamStore store;
    DUI::ParamAttributesWithExpectedNames parameters = StepRollParameters(store, W::PianoRoll::RoleNames());
    std::vector<float> lengths(kCells * kCells, 0.0f);
    for (std::size_t k = 0; k < 10000; ++k)
        lengths[(k * 13) % lengths.size()] = 1.0f;
    std::vector<std::uint8_t> data(lengths.size() * 4);
    std::memcpy(data.data(), lengths.data(), data.size());
    for (const std::uint32_t id : {4u, 5u, 6u})
    {
        store.mParams[id].mDataSize = static_cast<std::uint32_t>(data.size());
        store.mParams[id].mData = data;
    }
    auto roll = std::make_unique<W::PianoRoll>("steps", parameters, kCells, kCells, W::PianoRoll::SOptions{});
    roll->CheckGridSizes();
    roll->Initialize();
    roll->LoadParameters();
    roll->setSize(1200, 600);
    juce::Image image(juce::Image::ARGB, 1200, 600, true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        roll->paint(g);
    }
    state.counters["notes"] = 10000;
}
BENCHMARK(BM_StepRollPaint)->Unit(benchmark::kMicrosecond);

// Goal: under 5 ms a commit.
void BM_FloatRollCommit(benchmark::State& state)
{
    Toolkit();
    constexpr int kSteps = 64;
    constexpr int kSlots = 6;
    UiTest::ParamStore store;
    DUI::ParamAttributesWithExpectedNames parameters =
        StepRollParameters(store, W::PianoRollWithFloatParams::ExpectedNames(kSteps, kSlots));
    auto roll = std::make_unique<W::PianoRollWithFloatParams>("roll", parameters, 128, kSteps, kSlots,
                                                              W::PianoRoll::SOptions{});
    roll->setSize(1200, 600);
    // Six notes a step, moved a row up or down and given another velocity at each pass.
    int pass = 0;
    std::size_t writes = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        writes = store.mWrites.size();
        store.mWrites.clear();
        const int shift = pass++ % 2;
        for (int s = 0; s < kSteps; ++s)
            for (int r = 0; r < 128; ++r)
            {
                roll->RemoveNote(r, s, false);
                if (r % 20 == shift && r < 120)
                {
                    roll->AddNote(r, s);
                    roll->DragParam1(r, s, shift == 0 ? 0.3f : 0.6f);
                }
            }
        state.ResumeTiming();
        roll->CommitToParameters();
    }
    state.counters["writes"] = static_cast<double>(writes);
}
BENCHMARK(BM_FloatRollCommit)->Unit(benchmark::kMicrosecond);

} // namespace
