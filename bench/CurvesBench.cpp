// The curve editor: a repaint of a 32-point curve with its fill and glow, and one pencil step on a
// 1,024-point curve (the stored curve and the editor's paths rebuilt), both through the toolkit's
// software renderer.
#include "ParamBindingTestSupport.h"
#include "SmartComponentTree.h"
#include "Widgets/Curves/CurveEditor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

using Norvane::Bench::Toolkit;
namespace W = Norvane::JuceNorvaneLib::Widgets;

std::unique_ptr<W::CurveEditor> MakeEditor(UiTest::ParamStore& store, int points)
{
    std::vector<float> curve;
    for (int i = 0; i < points; ++i)
        curve.push_back(0.7f * std::sin(static_cast<float>(i) * 6.2831855f / static_cast<float>(points)));
    store.mParams[1] = UiTest::NamedParam("Curve", 0.0f, 0.0f);
    store.mParams[1].mDataSize = static_cast<std::uint32_t>(curve.size() * 4);
    store.mParams[1].mData.resize(curve.size() * 4);
    std::memcpy(store.mParams[1].mData.data(), curve.data(), curve.size() * 4);
    auto editor = std::make_unique<W::CurveEditor>("curve", std::vector<std::uint32_t>{1},
                                                   std::vector<std::string>{"Curve"}, W::CurveEditor::Attributes{},
                                                   &store);
    editor->setSize(600, 200);
    editor->UpdateAfterChildrenLoading();
    editor->OnParamValueChanged(1);
    return editor;
}

// Goal: well under a 60 Hz frame (16.7 ms).
void BM_CurveEditorRepaint32(benchmark::State& state)
{
    Toolkit();
    UiTest::ParamStore store;
    auto editor = MakeEditor(store, 32);
    juce::Image image(juce::Image::ARGB, 600, 200, true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        editor->PaintBackground(g);
    }
}
BENCHMARK(BM_CurveEditorRepaint32)->Unit(benchmark::kMicrosecond);

// Goal: under 2 ms a step.
void BM_CurveEditorPencilStep1024(benchmark::State& state)
{
    Toolkit();
    UiTest::ParamStore store;
    auto editor = MakeEditor(store, 1024);
    const juce::Time now = juce::Time::getCurrentTime();
    const auto event = [&](float x, float y) {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {x, y}, {}, 0, 0, 0, 0, 0,
                                editor.get(), editor.get(), now, {10.0f, 100.0f}, now, 1, false);
    };
    editor->mouseDown(event(10.0f, 100.0f));
    float x = 10.0f;
    for (auto _ : state)
    {
        x = x > 590.0f ? 10.0f : x + 3.0f;
        editor->mouseDrag(event(x, 100.0f + 60.0f * std::sin(x * 0.05f)));
    }
    editor->mouseUp(event(x, 100.0f));
}
BENCHMARK(BM_CurveEditorPencilStep1024)->Unit(benchmark::kMicrosecond);

} // namespace
