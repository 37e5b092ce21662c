// The free piano roll: one drag step that moves 1,024 selected notes (the working list copied
// afresh, the move with its bounds, the overlap repair of every selected note and the listeners
// told), and a repaint of a 1,200 x 600 roll holding them, through the toolkit's software renderer.
#include "ParamBindingTestSupport.h"
#include "SmartComponentTree.h"
#include "Widgets/Sequencers/FreePianoRoll.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

using Norvane::Bench::Toolkit;
namespace W = Norvane::JuceNorvaneLib::Widgets;
namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;

// 1,024 notes on 128 rows over 64 steps, all selected.
std::unique_ptr<W::FreePianoRoll> MakeRoll(UiTest::ParamStore& store)
{
    const std::vector<std::string>& names = W::FreePianoRoll::RoleNames();
    DUI::ParamAttributesWithExpectedNames parameters;
    parameters.mAttributes.mGenerator = &store;
    parameters.mExpectedNames = names;
    for (std::uint32_t i = 0; i < names.size(); ++i)
    {
        store.mParams[i + 1] = UiTest::NamedParam(names[i], 0.0f, 0.0f);
        parameters.mAttributes.mParamIds.push_back(i + 1);
        parameters.mAttributes.mParamNames.push_back(names[i]);
    }
    store.mParams[4].mItems.assign(64, "step");
    store.mParams[4].mValue = 1.0f;
    std::vector<std::uint8_t> data(W::FreePianoRollNotes::kDataSize, 0);
    const std::uint32_t count = 1024;
    std::memcpy(data.data(), &count, 4);
    for (std::uint32_t k = 0; k < count; ++k)
    {
        const float start = static_cast<float>(k % 64) * 0.5f + 8.0f;
        const float length = 0.45f;
        std::uint8_t* r = data.data() + 4 + 12 * k;
        std::memcpy(r, &start, 4);
        std::memcpy(r + 4, &length, 4);
        r[8] = static_cast<std::uint8_t>(k / 8);
        r[9] = static_cast<std::uint8_t>(1 + k % 127);
    }
    store.mParams[3].mDataSize = static_cast<std::uint32_t>(data.size());
    store.mParams[3].mData = data;
    W::FreePianoRoll::Options options;
    options.grid.trackMaxLength = 64;
    auto roll = std::make_unique<W::FreePianoRoll>("roll", parameters, options);
    roll->setSize(1200, 600);
    roll->keyPressed(juce::KeyPress('a', juce::ModifierKeys::ctrlModifier, 0));
    return roll;
}

juce::MouseEvent RollEvent(W::FreePianoRoll& roll, juce::Point<float> at, juce::Point<float> down)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0, 0, 0, 0, 0, &roll, &roll,
                            now, down, now, 1, false);
}

// Goal: under 2 ms a step.
void BM_FreeRollDrag(benchmark::State& state)
{
    Toolkit();
    UiTest::ParamStore store;
    auto roll = MakeRoll(store);
    // The first note: step 8 (x 150), pitch 0 (the bottom row).
    const juce::Point<float> down{153.0f, 598.0f};
    roll->mouseDown(RollEvent(*roll, down, down));
    float dx = 0.0f;
    for (auto _ : state)
    {
        dx = dx > 300.0f ? 0.0f : dx + 7.0f;
        roll->mouseDrag(RollEvent(*roll, {down.x + dx, down.y - 40.0f}, down));
    }
    roll->mouseUp(RollEvent(*roll, down, down));
    state.counters["notes"] = static_cast<double>(roll->GetNotes().count);
}
BENCHMARK(BM_FreeRollDrag)->Unit(benchmark::kMicrosecond);

// Goal: under 8 ms a repaint.
void BM_FreeRollPaint(benchmark::State& state)
{
    Toolkit();
    UiTest::ParamStore store;
    auto roll = MakeRoll(store);
    juce::Image image(juce::Image::ARGB, 1200, 600, true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        roll->PaintBackground(g);
    }
}
BENCHMARK(BM_FreeRollPaint)->Unit(benchmark::kMicrosecond);

} // namespace
