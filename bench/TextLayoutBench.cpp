// Text layout: the glyphs of 1,000 labels, as a panel of parameter names and values lays them out
// on every repaint (nothing is cached between paints).
#include "DeclarativeUI/AttributesMap.h"
#include "Graphics/TextDrawable.h"
#include "LookAndFeel/NFont.h"

#include <Resources.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::Graphics::TextDrawable;
using Norvane::JuceNorvaneLib::LookAndFeel::NFont;

constexpr int kLabels = 1000;

// The toolkit for the whole run. The font registry is released before the toolkit shuts down:
// its typefaces must not outlive the font machinery.
struct FontToolkit
{
    FontToolkit() = default;
    ~FontToolkit() { CSingleton<NFont>::DestroyInstance(); }
    juce::ScopedJuceInitialiser_GUI mToolkit;
};

void StartToolkit()
{
    static FontToolkit toolkit;
}

// Labels of the shipped Inter at 12 px, 90 x 30 each, in the given layout mode.
struct Labels
{
    explicit Labels(int mode, bool ellipsize)
    {
        StartToolkit();
        CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(TARSEL_SHIPPED_FONTS_FOLDER);
        const juce::Font inter = CSingleton<NFont>::GetInstance().GetFont("Inter-Regular.ttf");
        const char* const words[] = {"Cutoff", "Resonance", "Envelope amount", "Attack", "Decay time",
                                     "Sustain level", "Release", "Oscillator 2 fine tune", "Drive", "Mix"};
        for (int i = 0; i < kLabels; ++i)
        {
            auto text = std::make_unique<TextDrawable>();
            text->WriteFont(inter);
            text->WriteFontSize(12.0f);
            text->WriteColour(juce::Colours::white);
            text->WriteEllipsize(ellipsize);
            text->SetText(std::string(words[i % 10]) + " " + std::to_string(i));
            text->SetBounds({0.0f, 0.0f, 90.0f, 30.0f});
            if (mode != TextDrawable::SingleLine)
                text->GetAttributesMap()
                    .GetAttributeAccessor(mode == TextDrawable::MultiLine ? "text-multiline" : "text-fitted")
                    .setter(*text, true);
            mTexts.push_back(std::move(text));
        }
    }

    std::vector<std::unique_ptr<TextDrawable>> mTexts;
};

void LayOut(benchmark::State& state, const Labels& labels)
{
    for (auto _ : state)
        for (const auto& text : labels.mTexts)
        {
            juce::GlyphArrangement glyphs;
            text->BuildGlyphs(glyphs, text->GetText(), true);
            benchmark::DoNotOptimize(glyphs.getNumGlyphs());
        }
    state.SetItemsProcessed(state.iterations() * kLabels);
}

// Goal: a panel of 1,000 single-line labels lays out well within a 16 ms frame.
void BM_TextLayout1000SingleLineLabels(benchmark::State& state)
{
    static const Labels labels(TextDrawable::SingleLine, true);
    LayOut(state, labels);
}
BENCHMARK(BM_TextLayout1000SingleLineLabels)->Unit(benchmark::kMillisecond);

void BM_TextLayout1000MultiLineLabels(benchmark::State& state)
{
    static const Labels labels(TextDrawable::MultiLine, true);
    LayOut(state, labels);
}
BENCHMARK(BM_TextLayout1000MultiLineLabels)->Unit(benchmark::kMillisecond);

void BM_TextLayout1000FittedLabels(benchmark::State& state)
{
    static const Labels labels(TextDrawable::Fitted, false);
    LayOut(state, labels);
}
BENCHMARK(BM_TextLayout1000FittedLabels)->Unit(benchmark::kMillisecond);

// The whole paint of the same labels into a software image.
void BM_TextDraw1000SingleLineLabels(benchmark::State& state)
{
    static const Labels labels(TextDrawable::SingleLine, true);
    juce::Image image(juce::Image::ARGB, 90, 30, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g(image);
        for (const auto& text : labels.mTexts)
            text->Draw(g);
    }
    state.SetItemsProcessed(state.iterations() * kLabels);
}
BENCHMARK(BM_TextDraw1000SingleLineLabels)->Unit(benchmark::kMillisecond);

} // namespace
