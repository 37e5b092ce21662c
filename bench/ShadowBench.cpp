// The shadow renderer around a 400 x 300 component, and the image manager's header and strip reads.
#include "Graphics/ShadowEffect.h"
#include "Images/ImageDimensions.h"
#include "Images/ImageStripFile.h"

#include <benchmark/benchmark.h>

namespace {

using Norvane::JuceNorvaneLib::Graphics::ShadowEffect;

const juce::DropShadow kShadow(juce::Colours::black.withAlpha(0.5f), 16, {3, 5});
// Leaves 24 pixels free on each side of the 448 x 348 canvas (448 - 24 - 400 = 24). The shadow's
// radius of 16 plus its downward offset of 5 comes to 21, which fits in that margin.
const juce::Rectangle<float> kComponent(24.0f, 24.0f, 400.0f, 300.0f);

juce::Image Canvas()
{
    // The software image type keeps the pixels in ordinary memory and the drawing on JUCE's own
    // renderer, whatever the platform's native image type is.
    return juce::Image(juce::Image::ARGB, 448, 348, true, juce::SoftwareImageType());
}

void BM_ShadowForPath400x300(benchmark::State& state)
{
    juce::Image canvas = Canvas();
    juce::Path shape;
    shape.addRoundedRectangle(kComponent, 8.0f);
    for (auto _ : state)
    {
        // The canvas is not cleared between rounds, so shadows build up on it and no clearing time
        // is measured. Creating the graphics context is part of the measure.
        juce::Graphics g(canvas);
        ShadowEffect::DrawForPath(kShadow, g, shape, state.range(0) != 0);
    }
}
BENCHMARK(BM_ShadowForPath400x300)->Arg(0)->Arg(1)->ArgName("inner")->Unit(benchmark::kMicrosecond);

// A button-sized shape.
void BM_ShadowForPath200x60(benchmark::State& state)
{
    // A margin of 20 pixels surrounds the 200 x 60 shape.
    juce::Image canvas(juce::Image::ARGB, 240, 100, true, juce::SoftwareImageType());
    juce::Path shape;
    shape.addRoundedRectangle(20.0f, 20.0f, 200.0f, 60.0f, 6.0f);
    for (auto _ : state)
    {
        juce::Graphics g(canvas);
        ShadowEffect::DrawForPath(kShadow, g, shape, false);
    }
}
BENCHMARK(BM_ShadowForPath200x60)->Unit(benchmark::kMicrosecond);

// Uses the same bounds and shadow as the 400 x 300 path case, but with square corners and no path,
// so the two results can be set side by side.
void BM_ShadowForRectangle400x300(benchmark::State& state)
{
    juce::Image canvas = Canvas();
    for (auto _ : state)
    {
        juce::Graphics g(canvas);
        ShadowEffect::DrawForRectangle(kShadow, g, kComponent, state.range(0) != 0);
    }
}
BENCHMARK(BM_ShadowForRectangle400x300)->Arg(0)->Arg(1)->ArgName("inner")->Unit(benchmark::kMicrosecond);

void BM_ShadowForEllipse400x300(benchmark::State& state)
{
    juce::Image canvas = Canvas();
    for (auto _ : state)
    {
        juce::Graphics g(canvas);
        ShadowEffect::DrawForEllipse(kShadow, g, kComponent, false);
    }
}
BENCHMARK(BM_ShadowForEllipse400x300)->Unit(benchmark::kMicrosecond);

// One flat colour compresses very well, so the encoded image is far smaller than detailed artwork
// of the same side would be.
std::string PngOf(int side)
{
    juce::Image image(juce::Image::ARGB, side, side, true, juce::SoftwareImageType());
    image.clear(image.getBounds(), juce::Colours::orange);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    // The length is passed along because PNG data contains zero bytes, at which a plain C string
    // would end.
    return {static_cast<const char*>(out.getData()), out.getDataSize()};
}

void BM_ImageHeaderSize(benchmark::State& state)
{
    const std::string png = PngOf(128);
    for (auto _ : state)
    {
        // The stream refers to the string's bytes without copying them, so the string must outlive
        // it. A new stream each round starts reading at the beginning again.
        juce::MemoryInputStream in(png.data(), png.size(), false);
        Norvane::JuceNorvaneLib::Images::ImageSize size;
        benchmark::DoNotOptimize(Norvane::JuceNorvaneLib::Images::ReadImageHeaderSize(in, size));
    }
}
BENCHMARK(BM_ImageHeaderSize);

// First decode of a 128 x 128 frame from a strip of 64.
void BM_StripFrameDecode128(benchmark::State& state)
{
    const std::string frame = PngOf(128);
    // All 64 frames hold the same encoded bytes, so the choice of frame does not change the
    // decoding work.
    std::vector<juce::MemoryBlock> frames(64, juce::MemoryBlock(frame.data(), frame.size()));
    juce::MemoryOutputStream strip;
    Norvane::JuceNorvaneLib::Images::WriteImageStrip(frames, strip);
    for (auto _ : state)
    {
        juce::MemoryInputStream in(strip.getData(), strip.getDataSize(), false);
        // Asks for a frame well inside the strip, from a fresh stream each round, so no read
        // position carries over.
        benchmark::DoNotOptimize(Norvane::JuceNorvaneLib::Images::ReadImageStripFrame(in, 40, "bench.nstr"));
    }
}
BENCHMARK(BM_StripFrameDecode128)->Unit(benchmark::kMicrosecond);

} // namespace
