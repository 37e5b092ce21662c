// Creating every slider composition: one element per view and feature set, built through the
// interface builder over a parameter store, as the editor builds them.
#include "ParamBindingTestSupport.h"
#include "builder/ParamStoreBuilder.h"

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/ViewComp.h"
#include "Images/ImageStripFile.h"
#include "Resources.h"
#include "Widgets/Sliders/FeatureSets.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;
namespace S = Norvane::JuceNorvaneLib::Widgets::Sliders;
namespace fs = std::filesystem;

// The first call creates the toolkit and later calls return the same object. Because the static is
// a pointer, no destructor runs at exit.
juce::ScopedJuceInitialiser_GUI& CompositionsToolkit()
{
    // Never shut down: see the builder benchmark.
    static auto* const toolkit = new juce::ScopedJuceInitialiser_GUI;
    return *toolkit;
}

// The argument serves only to let the compiler deduce Tag from the set's type; its value is never
// used.
template <class Tag, class... Mixins>
std::string_view TagOf(S::FeatureSet<Tag, Mixins...>)
{
    return Tag::TypeName;
}

std::vector<std::string> SliderTypeWords()
{
    std::vector<std::string> words;
    // Unpacks a default-made tuple and appends one word per set, in tuple order. Each view is
    // copied into a string of its own, so a set added to the tuple joins the benchmark without a
    // change here.
    std::apply([&](auto... sets) { (words.push_back(std::string(TagOf(sets))), ...); }, S::FeatureSets{});
    return words;
}

// The description of every view with every set; the strip views share one strip.
std::string WriteSliderDescription(std::size_t& count)
{
    // mkdtemp replaces the six X characters in this very string, so it must be writable, and the
    // folder path may be taken from it only after the call.
    std::string pattern = (fs::temp_directory_path() / "sliders-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        std::abort();
    const fs::path folder(pattern);
    // The description names its images by bare file name, so their folder has to be on the
    // resource path before anything is built.
    Norvane::Resources::GetInstance().AddNewResourcesPath(pattern);
    {
        juce::MemoryOutputStream png;
        juce::PNGImageFormat().writeImageToStream(juce::Image(juce::Image::ARGB, 8, 8, true), png);
        std::vector<juce::MemoryBlock> frames(13, png.getMemoryBlock());
        // Both file streams buffer their writes. The end of this block destroys them, which puts
        // the complete images on disk before the description is used.
        juce::FileOutputStream strip{juce::File((folder / "strip_13.nstr").string())};
        // The writer returns a text that is empty on success; anything else ends the run, as a
        // failed mkdtemp does.
        if (!Norvane::JuceNorvaneLib::Images::WriteImageStrip(frames, strip).empty())
            std::abort();
        juce::FileOutputStream centre{juce::File((folder / "centre.png").string())};
        juce::PNGImageFormat().writeImageToStream(juce::Image(juce::Image::ARGB, 8, 8, true), centre);
    }
    const char* const views[] = {"slider",     "softbar",     "softknob",        "softimageknob",   "slidingknob",
                                 "textslider", "imageslider", "imagetextslider", "curveslopeslider"};
    std::string text = R"(<rootnode syntax_version="2"><components x="0" y="0" w="1200" h="800">)";
    count = 0;
    for (const char* view : views)
        for (const std::string& type : SliderTypeWords())
        {
            // Held as a string so that the comparisons below look at the characters, not at the
            // addresses of two literals.
            const std::string v = view;
            // Only three of the views take an image attribute; the others get an empty text here.
            const std::string image = v == "imageslider" || v == "imagetextslider" ? R"( image="strip_13.nstr")"
                                      : v == "softimageknob"                      ? R"( center-image="centre.png")"
                                                                                  : "";
            // The raw text ends in an open "</", which the view's name then completes: an
            // imageslider element closes with </imageslider>. All elements share one 40 x 40 spot,
            // as they are created but never painted here.
            text += "<" + v + image + " title=\"" + v + "-" + type + "\" type=\"" + type
                    + R"(" param="Amount" fader-size="8" x="0" y="0" w="40" h="40"><zone val-from="0" val-to="1" size="1"/>)"
                      R"(<multiple_params param="Amount" title="main"/><multiple_params param="Level" title="secondary"/>)"
                      R"(<multiple_params param="Region" title="highlighted-region"/>)"
                      // The bounds, flags and terms the linked-parameter sets need.
                      R"(<multiple_params param="Bound" title="constrain-upper"/><multiple_params param="Flag" title="mouse-down-param"/>)"
                      R"(<multiple_params param="Flag" title="Switch"/><multiple_params param="Base" title="sum-base"/>)"
                      R"(<multiple_params param="Offset" title="sum-offset"/><multiple_params param="Level" title="mod-amount"/></)"
                    + v + ">";
            // Ends at nine times the number of feature sets, one for each element written.
            ++count;
        }
    text += "</components></rootnode>";
    const fs::path file = folder / "Sliders_gui.xml";
    std::ofstream(file) << text;
    return file.string();
}

// Goal: every composition of every view in under 300 ms.
void BM_CreateAllSliderCompositions(benchmark::State& state)
{
    // The toolkit has to exist before the first component is made.
    CompositionsToolkit();
    UiTest::ParamStore store;
    // The names here must match the param attributes in the description; a parameter added there
    // needs an entry here too.
    store.mParams[1] = UiTest::NamedParam("Amount", 0.5f, 0.5f);
    store.mParams[2] = UiTest::NamedParam("Level", 0.25f, 0.25f);
    store.mParams[3] = UiTest::NamedParam("Region", 0.0f, 0.0f);
    // Region also carries a block of data; its stated size and the bytes assigned are kept equal
    // at 8.
    store.mParams[3].mDataSize = 8;
    store.mParams[3].mData.assign(8, 0);
    store.mParams[4] = UiTest::NamedParam("Bound", 1.0f, 1.0f);
    store.mParams[5] = UiTest::NamedParam("Flag", 0.0f, 0.0f);
    store.mParams[6] = UiTest::NamedParam("Base", 0.0f, 0.0f);
    store.mParams[7] = UiTest::NamedParam("Offset", 0.5f, 0.5f);
    std::size_t count = 0;
    // Written once before the loop, so neither the images nor the description file count towards
    // the time; the call also fills in the count.
    const std::string file = WriteSliderDescription(count);
    for (auto _ : state)
    {
        // The clock stands still while the empty root and the builder are made, which leaves
        // BuildUI as the only timed work.
        state.PauseTiming();
        auto root = std::make_unique<DUI::ViewComp>("root");
        root->setSize(1200, 800);
        auto builder = std::make_unique<UiTest::ParamStoreBuilder>(store, root.get());
        state.ResumeTiming();
        const bool built = builder->BuildUI(file, "", "", false, nullptr);
        state.PauseTiming();
        if (!built)
        {
            // The builder's own message becomes the reported reason, and the loop is left at once.
            state.SkipWithError(builder->GetLastError().c_str());
            break;
        }
        // Takes down the built sliders while the builder and the store still exist. The builder
        // goes next, since it was given the root's address, and the root last.
        root->DeleteAllChildren();
        builder.reset();
        root.reset();
        // Restarts the clock so that the pause opening the next round finds it running.
        state.ResumeTiming();
    }
    state.counters["sliders"] = static_cast<double>(count);
}
BENCHMARK(BM_CreateAllSliderCompositions)->Unit(benchmark::kMillisecond);

} // namespace
