#pragma once

// The measured loops the slider benchmarks share: every slider showing a new value before the
// editor repaints, and a drag up and down the range one pixel per event.

#include "ParamBindingTestSupport.h"

#include "DeclarativeUI/SmartComponent.h"

#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace Norvane::Bench {

template <class Slider>
void RepaintRounds(benchmark::State& state, UiTest::ParamStore& store, std::vector<std::unique_ptr<Slider>>& sliders,
                   juce::Component& root)
{
    juce::Image image(juce::Image::ARGB, root.getWidth(), root.getHeight(), true);
    int round = 0;
    const int count = static_cast<int>(sliders.size());
    for (auto _ : state)
    {
        // Every slider shows a new value, as during automation of all of them.
        for (int i = 0; i < count; ++i)
        {
            const auto id = static_cast<std::uint32_t>(i);
            store.mParams[id].mValue = static_cast<float>((i + round) % 10) / 10.0f;
            sliders[static_cast<std::size_t>(i)]->OnParamValueChanged(id);
        }
        ++round;
        juce::Graphics g(image);
        root.paintEntireComponent(g, false);
        benchmark::DoNotOptimize(image.getPixelAt(root.getWidth() / 2, root.getHeight() / 2));
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// Press at the centre of a 50 x 50 slider, then one drag event per round, one pixel apart.
inline void DragRounds(benchmark::State& state, juce::Component& slider, UiTest::ParamStore& store, std::uint32_t id)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto event = [&](float y) {
        return juce::MouseEvent(source, {25.0f, y}, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f,
                                0.0f, 0.0f, 0.0f, 0.0f, &slider, &slider, juce::Time(), {25.0f, 25.0f}, juce::Time(),
                                1, false);
    };
    slider.mouseDown(event(25.0f));
    float y = 25.0f;
    float step = -1.0f;
    for (auto _ : state)
    {
        y += step;
        if (y < -90.0f || y > 140.0f)
            step = -step;
        slider.mouseDrag(event(y));
        benchmark::DoNotOptimize(store.mParams[id].mValue);
        if (store.mWrites.size() > 4096)
            store.mWrites.clear();
    }
    slider.mouseUp(event(y));
    store.mWrites.clear();
}

} // namespace Norvane::Bench
