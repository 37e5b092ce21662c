// The multi-segment envelope editor: one drag step of an inner point of a 32-point envelope in a
// 600 x 250 editor, which re-places the point and rebuilds the outline (goal: under 3 ms), and
// painting that editor's outline with its 24 px glow and its fill.
#include "LookAndFeel/NLookAndFeel.h"
#include "SmartComponentTree.h"
#include "Widgets/Envelopes/IMultiPointEnvelopeEditor.h"

#include <benchmark/benchmark.h>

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

} // namespace
