// The multi-segment envelope editor: one drag step of an inner point of a 32-point envelope in a
// 600 x 250 editor, which re-places the point and rebuilds the outline (goal: under 3 ms), and
// painting that editor's outline with its 24 px glow and its fill; the same drag and paint for a
// 32-point function editor whose every step rewrites its 868-byte data block.
#include "LookAndFeel/NLookAndFeel.h"
#include "ParamBindingTestSupport.h"
#include "SmartComponentTree.h"
#include "Widgets/Envelopes/IMultiPointEnvelopeEditor.h"
#include "Widgets/Envelopes/ParamDataFunctionEditor.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using Norvane::Bench::Toolkit;
using Norvane::JuceNorvaneLib::Widgets::IMultiPointEnvelopeEditor;

constexpr int kPoints = 32;

// Thirty-two points of alternating level, every segment bent, kept in memory.
class BenchEnvelope final : public IMultiPointEnvelopeEditor
{
public:
    BenchEnvelope() : IMultiPointEnvelopeEditor("Bench")
    {
        SetCapacity(kPoints);
        mWidgetsScale = 0.25f;
        mSegmentColour = juce::Colour(0xff4fc3f7);
        setSize(600, 250);
        UpdateAfterChildrenLoading();
    }
    int GetActivePointCount() override { return kPoints; }
    float GetPointX(int i) override { return static_cast<float>(i) / static_cast<float>(kPoints - 1); }
    float GetPointY(int i) override { return i % 2 == 0 ? 0.1f : 0.9f; }
    float GetSegmentCurve(int i) override { return i % 3 == 0 ? 0.5f : 0.8f; }
    float ScreenXToValue(int x, int) override { return static_cast<float>(x) / static_cast<float>(getWidth()); }
    float ScreenYToValue(int y) override { return 1.0f - static_cast<float>(y) / static_cast<float>(getHeight()); }
    int ValueToScreenX(int i) override { return static_cast<int>(GetStoredX(i) * static_cast<float>(getWidth())); }
    int ValueToScreenY(int i) override
    {
        return static_cast<int>((1.0f - GetStoredLevel(i)) * static_cast<float>(getHeight()));
    }
    void PushPointToParams(int) override {}
    void PushActivePointCount() override {}
    void PushSegmentCurve(int) override {}
};

void BM_MsegDrag(benchmark::State& state)
{
    Toolkit();
    BenchEnvelope editor;
    const int x = editor.PointCentre(16).x;
    int step = 0;
    for (auto _ : state)
    {
        ++step;
        editor.MovePoint(x + (step % 2 == 0 ? 3 : -3), 60 + step % 50, 16, true, false);
        benchmark::DoNotOptimize(editor.GetEnvelopePath());
    }
}
BENCHMARK(BM_MsegDrag)->Unit(benchmark::kMicrosecond);

void BM_MsegPaint(benchmark::State& state)
{
    Toolkit();
    BenchEnvelope editor;
    juce::Image image(juce::Image::ARGB, 600, 250, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g(image);
        editor.PaintEnvelope(g);
    }
    // The glow's look and feel goes before the toolkit does.
    Norvane::JuceNorvaneLib::LookAndFeel::NLookAndFeel::DestroyInstance();
}
BENCHMARK(BM_MsegPaint)->Unit(benchmark::kMicrosecond);

namespace W = Norvane::JuceNorvaneLib::Widgets;

// Thirty-two points of alternating level, every other segment bent, in a 600 x 250 editor.
std::unique_ptr<W::ParamDataFunctionEditor> MakeFunctionEditor(UiTest::ParamStore& store)
{
    W::FunctionDataBlock block;
    block.mCount = kPoints;
    for (std::uint32_t i = 0; i < kPoints; ++i)
        block.mRecords[i] = {static_cast<float>(i) / static_cast<float>(kPoints), i % 2 == 0 ? 0.1f : 0.9f,
                             i % 2 == 0 ? 0.5f : 0.503f};
    store.mParams[1] = UiTest::NamedParam("Function", 0.0f, 0.0f);
    store.mParams[1].mDataSize = W::FunctionDataBlock::kSize;
    store.mParams[1].mData = block.ToBytes(W::FunctionDataBlock::kSize);
    Norvane::JuceNorvaneLib::DeclarativeUI::ParamAttributesWithExpectedNames parameters;
    parameters.mAttributes.mParamIds = {1};
    parameters.mAttributes.mParamNames = {"function-data"};
    parameters.mAttributes.mGenerator = &store;
    parameters.mExpectedNames = W::FunctionEditor::RoleNames();
    parameters.mExpectedNames.push_back("function-data");
    W::FunctionEditorAttributes attributes;
    attributes.mPointSize = 16;
    attributes.mSegmentHandleSize = 12;
    auto editor = std::make_unique<W::ParamDataFunctionEditor>("Fn", attributes, &store, parameters, nullptr);
    editor->setSize(600, 250);
    editor->UpdateAfterChildrenLoading();
    return editor;
}

void BM_FunctionEditorDrag(benchmark::State& state)
{
    Toolkit();
    UiTest::ParamStore store;
    auto editor = MakeFunctionEditor(store);
    const float x = editor->Points()[16].mScreenX;
    int step = 0;
    for (auto _ : state)
    {
        ++step;
        editor->Points().MovePoint(16, x + (step % 2 == 0 ? 3.0f : -3.0f), 60.0f + static_cast<float>(step % 50), false);
        // Re-places the handle, rewrites the block and marks the curve for tessellation.
        editor->UpdateSegmentPosition(16);
        benchmark::DoNotOptimize(editor->Tessellate());
        store.mDataWrites.clear();
    }
}
BENCHMARK(BM_FunctionEditorDrag)->Unit(benchmark::kMicrosecond);

void BM_FunctionEditorPaint(benchmark::State& state)
{
    Toolkit();
    UiTest::ParamStore store;
    auto editor = MakeFunctionEditor(store);
    juce::Image image(juce::Image::ARGB, 600, 250, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g(image);
        editor->PaintBackground(g);
    }
}
BENCHMARK(BM_FunctionEditorPaint)->Unit(benchmark::kMicrosecond);

} // namespace
