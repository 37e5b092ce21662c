/*
 * Checks two waveform widgets both as numbers and as pixels. Most tests build a viewer from markup
 * next to the shared memory element, write a WAV into the fixture's folder, store its path in a
 * parameter and then compare the columns after an explicit RebuildColumns. The geometry test skips
 * files and hands columns straight to BuildGeometry, and the long-sample test puts its own memory
 * behind a viewer made by hand. The last two tests paint the same half-loud file, one through
 * OpenGL and one through the software renderer.
 */
#include "VisualizersTestSupport.h"
#include "WavFixture.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/SignalInfo.h"
#include "Widgets/Visualizers/SampleViewer.h"
#include "ui/OpenGLViewTestSupport.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <cmath>

namespace {

using Norvane::JuceNorvaneLib::Widgets::DiscreteSampleViewer;
using Norvane::JuceNorvaneLib::Widgets::ISampleViewer;
using Norvane::JuceNorvaneLib::Widgets::LoadedSample;
using Norvane::JuceNorvaneLib::Widgets::MultiSampleMemory;
using Norvane::JuceNorvaneLib::Widgets::SampleColumn;
using Norvane::JuceNorvaneLib::Widgets::SampleViewer;

// Parameter ids. SetUp registers them as "Path1" and "Path2", the names the memory's markup refers
// to, so ids, names and markup have to change together.
constexpr std::uint32_t kPath1 = 1;
constexpr std::uint32_t kPath2 = 2;

// The viewers find this memory by its memory-index of 1. Its first path is slot 0, so a viewer
// with listen-slot 0 shows the file stored in kPath1.
constexpr const char* kMemory = R"(<multi_sample_memory title="Samples" memory-index="1">
    <multiple_params title="sample-path-1" param="Path1"/><multiple_params title="sample-path-2" param="Path2"/>
    </multi_sample_memory>)";

// Gives typed access to a signal that the widget publishes by name. An unknown name gives null.
template <class F>
boost::signals2::signal<F>* SignalOf(Norvane::JuceNorvaneLib::DeclarativeUI::Signals& owner, const std::string& name)
{
    Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
    if (!owner.GetSignal(name, info))
        return nullptr;
    // The any holds a pointer to the signal, and the cast needs the exact type: an F that differs
    // from the declared signature throws boost::bad_any_cast.
    return boost::any_cast<boost::signals2::signal<F>*>(info.mValue);
}

class SampleViewerTest : public VisualizersTest::VisualizerFixture
{
protected:
    void SetUp() override
    {
        CSingleton<Norvane::Resources>::GetInstance().AddNewResourcesPath(TARSEL_RESOURCES_FOLDER);
        AddDataParam(kPath1, "Path1", 512);
        AddDataParam(kPath2, "Path2", 512);
    }
    // A mono 16-bit file of samples (full scale 32767).
    std::string WriteMono(const std::string& name, const std::vector<std::int32_t>& samples, std::uint32_t rate)
    {
        // Channel count and bit depth stay at the defaults of Wav, so the mono 16-bit result
        // depends on those defaults.
        TestSupport::Wav wav;
        wav.mRate = rate;
        wav.mSamples = samples;
        return mFolder.Write(name, wav.Bytes());
    }
};

// One view goes through the full file, a deep zoom, a window past the end and an emptied slot. The
// order matters, because the recorded lengths add up over the steps and the columns reference is
// read again after later rebuilds.
TEST_F(SampleViewerTest, ColumnsHoldTheExtremesOfTheirFramesOrTheInterpolatedValueWhenZoomedIn)
{
    ASSERT_TRUE(Build(R"(<sampleviewer title="view" memory-index="1" listen-slot="0" x="0" y="0" w="400" h="100"
        curve-color="ff00ff00"/>)", kMemory))
        << LastError();
    auto* view = Find<SampleViewer>("view");
    ASSERT_NE(view, nullptr);
    std::vector<int> lengths;
    std::vector<std::pair<double, double>> zooms;
    // Connected before the path is set, because loading the file is what announces the length and
    // the zoom; a later connection would miss them.
    SignalOf<void(int)>(*view, "SampleLength")->connect([&](int frames) { lengths.push_back(frames); });
    SignalOf<void(double, double)>(*view, "ZoomChanged")->connect([&](double l, double s) { zooms.emplace_back(l, s); });
    double seconds = 0.0;
    SignalOf<void(double)>(*view, "LengthChanged")->connect([&](double s) { seconds = s; });

    std::vector<std::int32_t> noise(44100);
    // The fixed seed repeats the same noise in each run. nextInt(65535) gives 0 to 65534, so the
    // samples lie between -32767 and 32767.
    juce::Random random(7);
    for (std::int32_t& s : noise)
        s = random.nextInt(65535) - 32767;
    SetPath(kPath1, WriteMono("noise.wav", noise, 44100));
    // 44100 frames at 44100 Hz make one second, and a newly loaded file starts fully zoomed out:
    // length 1.0 from start 0.0.
    EXPECT_EQ(lengths, std::vector<int>{44100});
    EXPECT_EQ(zooms, (std::vector<std::pair<double, double>>{{1.0, 0.0}}));
    EXPECT_DOUBLE_EQ(seconds, 1.0);
    view->RebuildColumns();
    const auto& columns = view->GetColumns();
    // One column per pixel of width for the first channel; the second channel of a mono file stays
    // empty.
    ASSERT_EQ(columns[0].size(), 400u);
    EXPECT_TRUE(columns[1].empty());
    // Each column covers the frames up to its truncated running position (110.25 a column),
    // reduced here independently from the file's own samples.
    for (std::size_t j = 0; j < 400; ++j)
    {
        // Column 0 takes frames 0 to 109 and column 3 takes 330 to 440, so columns hold 110 or 111
        // frames and no frame is skipped or shared.
        const auto from = static_cast<std::size_t>(std::floor(110.25 * static_cast<double>(j)));
        const auto to = static_cast<std::size_t>(std::floor(110.25 * static_cast<double>(j + 1)));
        const auto [lo, hi] = std::minmax_element(noise.begin() + static_cast<std::ptrdiff_t>(from),
                                                  noise.begin() + static_cast<std::ptrdiff_t>(to));
        // Sixteen-bit samples are divided by 32768, so 32767 reads slightly under 1. The tolerance
        // is far below one step (about 3e-5), so a boundary off by one frame shows wherever it
        // changes an extreme.
        ASSERT_NEAR(columns[0][j].min, *lo / 32768.0f, 1e-6f) << j;
        ASSERT_NEAR(columns[0][j].max, *hi / 32768.0f, 1e-6f) << j;
    }
    // 44.1 frames over 400 columns: each column one interpolated value.
    view->SetZoom(0.001, 0.5);
    view->RebuildColumns();
    ASSERT_EQ(columns[0].size(), 400u);
    for (const SampleColumn& c : columns[0])
        ASSERT_EQ(c.min, c.max);
    EXPECT_NEAR(columns[0][0].min, noise[22050] / 32768.0f, 1e-6f) << "the first column starts on its frame";

    // A zoom reaching past the end shows silence there, never stale or huge values.
    view->SetZoom(1.0, 0.5);
    view->RebuildColumns();
    EXPECT_EQ(columns[0].back(), (SampleColumn{399.0f, 0.0f, 0.0f}));

    // An emptied slot: no columns, a length of 0.
    SetPath(kPath1, "");
    EXPECT_EQ(lengths.back(), 0);
    view->RebuildColumns();
    EXPECT_TRUE(view->GetColumns()[0].empty());
    view->SetListenSlot(-1);
    view->RebuildColumns();
    EXPECT_TRUE(view->GetColumns()[0].empty()) << "every slot: no one sample to show";
    // Eight hex digits with alpha first give an opaque blue. Text that is not such a number gives
    // white with zero alpha instead of keeping the previous colour.
    view->SetCurveColour("ff0000ff");
    EXPECT_EQ(view->GetCurveColour().Current(), juce::Colour(0xff0000ff));
    view->SetCurveColour("blue");
    EXPECT_EQ(view->GetCurveColour().Current(), juce::Colour(0x00ffffff));
}

// A memory that holds one long sample without reading a file.
class FixedMemory final : public MultiSampleMemory
{
public:
    using MultiSampleMemory::MultiSampleMemory;
    // Ignores the slot and hands out the member itself, so the pointer is valid for as long as
    // this memory lives.
    const LoadedSample* GetSample(std::uint64_t) const override { return &mFixed; }
    LoadedSample mFixed;
};

TEST_F(SampleViewerTest, PositionsPastTwoToTheTwentyFourFramesStillAdvance)
{
    ASSERT_TRUE(Build("", kMemory)) << LastError();
    FixedMemory memory({"Fixed", 9, 0}, mStoreBuilder.get(), {kPath1}, {kPath1}, nullptr);
    // A float holds each whole number only up to 2^24 = 16777216; above that 2^24 + 1 rounds back
    // to 2^24. The 4096 further frames leave room for a window beyond that limit.
    const std::size_t frames = (1u << 24) + 4096;
    memory.mFixed.mChannelMode = LoadedSample::Mono;
    memory.mFixed.mFrameCount = frames;
    memory.mFixed.mFirst.resize(frames);
    // A ramp that repeats after 4096 frames makes the value tell the frame. 2^24 is a multiple of
    // 4096, so frame 2^24 + 100 holds 100/4096.
    for (std::size_t i = 0; i < frames; ++i)
        memory.mFixed.mFirst[i] = static_cast<float>(i % 4096) / 4096.0f;
    // The view points at the memory, so it is declared after it and destroyed before it.
    SampleViewer view("long", &memory, 0);
    view.setBounds(0, 0, 400, 100);
    // Made without markup, the view gets its bounds and its layout by hand before columns are
    // asked for; the 400 px width sets their number.
    view.LayoutChildren();
    // 200 frames over 400 columns, two columns a frame, from frame 2^24 + 100.
    view.SetZoom(200.0 / frames, static_cast<double>((1u << 24) + 100) / frames);
    view.RebuildColumns();
    const auto& columns = view.GetColumns()[0];
    ASSERT_EQ(columns.size(), 400u);
    // Column 398 lies 398 / 2 = 199 frames after the first, hence 299. The tolerance of 1e-4 is
    // under half a frame's step of 1/4096, so a position one frame off fails.
    EXPECT_NEAR(columns[0].min, 100.0f / 4096.0f, 1e-4f);
    EXPECT_NEAR(columns[398].min, 299.0f / 4096.0f, 1e-4f) << "the window still moved on";
    // Columns 1 and 3 are one frame apart, so equal values here would mean a position that stands
    // still.
    EXPECT_GT(columns[3].min, columns[1].min);
}

TEST_F(SampleViewerTest, TheSilhouetteAndTheBarsSpanTheirColumnsValues)
{
    ASSERT_TRUE(Build(R"(<sampleviewer title="outline" memory-index="1" listen-slot="0" x="0" y="0" w="400" h="100"/>
        <discretesampleviewer title="bars" memory-index="1" listen-slot="0" x="0" y="100" w="400" h="100"/>
        <discretesampleviewer title="rounded" memory-index="1" listen-slot="0" x="0" y="200" w="400" h="100"
            rounded-corners-size="2"/>
        <discretesampleviewer title="pills" memory-index="1" listen-slot="0" x="0" y="300" w="400" h="100"
            rounded-corners-size="10"/>)",
                      kMemory))
        << LastError();
    auto* outline = Find<SampleViewer>("outline");
    // 100 px: margins of 5, a = 45 about the centre 50; a silent column is 4 px thick.
    outline->BuildGeometry({{0, -1.0f, 1.0f}, {1, 0.0f, 0.0f}}, {});
    EXPECT_EQ(outline->GetOutlines()[0], (std::vector<float>{0, 95, 1, 50, 1, 46, 0, 5}));
    EXPECT_TRUE(outline->GetOutlines()[1].empty());

    auto* bars = Find<DiscreteSampleViewer>("bars");
    EXPECT_EQ(bars->GetTemplate().size(), 8u) << "square corners: four points";
    // Silence except for column 395, so the last bar alone has height.
    std::vector<SampleColumn> columns(400);
    for (std::size_t i = 0; i < columns.size(); ++i)
        columns[i] = {static_cast<float>(i), i == 395 ? -1.0f : 0.0f, i == 395 ? 1.0f : 0.0f};
    bars->BuildGeometry(columns, {});
    // Pitch 10: 40 bars, four triangles each; the last spans columns 390..399, full scale.
    ASSERT_EQ(bars->GetTriangles().size(), 40u * 4u * 6u);
    const std::vector<float>& t = bars->GetTriangles();
    // Both start at the opposite edge, so the checks pass only if vertices really reach 100 and 0.
    // The bars use the full height, without the silhouette's margins of 5.
    float top = 0.0f, bottom = 100.0f;
    for (std::size_t i = 39 * 24; i < t.size(); i += 2)
    {
        top = std::max(top, t[i + 1]);
        bottom = std::min(bottom, t[i + 1]);
    }
    EXPECT_FLOAT_EQ(top, 100.0f);
    EXPECT_FLOAT_EQ(bottom, 0.0f);
    // A silent bar is a square of the bar's width about the middle.
    EXPECT_FLOAT_EQ(t[1], 50.0f);
    // The first bar covers x 0 to 6 of its pitch of 10, which leaves a gap of 4 before the next.
    float left = 400.0f, right = 0.0f;
    for (std::size_t i = 0; i < 24; i += 2)
    {
        left = std::min(left, t[i]);
        right = std::max(right, t[i]);
    }
    EXPECT_FLOAT_EQ(left, 0.0f);
    EXPECT_FLOAT_EQ(right, 6.0f);
    for (const auto& [name, floats] : {std::pair{"rounded", 24u}, std::pair{"pills", 32u}})
    {
        // 12 points (3 a corner) for a radius of 2; 16 (4 a corner) just below half the width.
        auto* view = Find<DiscreteSampleViewer>(name);
        // The radius of 10 asked for by "pills" is more than half the 6 px bar, so it is reduced.
        // More template points mean more triangles: 40 × 12 × 6 floats for "rounded" and 40 × 16 ×
        // 6 for "pills".
        view->BuildGeometry(columns, {});
        EXPECT_EQ(view->GetTemplate().size(), floats) << name;
        EXPECT_EQ(view->GetTriangles().size(), 40u * floats / 2u * 6u) << name;
    }
    // A bar width of zero and a missing listen-slot are both refused when the element is built.
    EXPECT_FALSE(Build(R"(<discretesampleviewer title="bad" memory-index="1" listen-slot="0" bar-width="0"/>)", kMemory));
    EXPECT_FALSE(Build(R"(<sampleviewer title="bad" memory-index="1"/>)", kMemory));
}

// Drawn through OpenGL: the silhouette of a loud sample lights its column near the top, and the
// band between its peak and the component's top edge stays the background.
TEST_F(SampleViewerTest, TheSilhouetteIsLitWhereTheSampleIsAndNowhereElse)
{
    SKIP_WITHOUT_DISPLAY();
    ASSERT_TRUE(Build(R"(<sampleviewer title="view" memory-index="1" listen-slot="0" x="0" y="0" w="200" h="100"
        curve-color="ff00ff00"/>)", kMemory))
        << LastError();
    // Loud (0.8) in the first half, silent after it.
    std::vector<std::int32_t> samples(8000, 0);
    // 26214 / 32768 is 0.8. The sign flips with each frame, so each 40-frame column of the loud
    // half contains both extremes and is drawn at full extent; the sound ends at x = 100.
    for (std::size_t i = 0; i < 4000; ++i)
        samples[i] = (i % 2 == 0) ? 26214 : -26214;
    SetPath(kPath1, WriteMono("half.wav", samples, 8000));
    // Ownership moves from the built tree to the test, which lets the view be placed in the OpenGL
    // window.
    std::unique_ptr<SampleViewer> view(dynamic_cast<SampleViewer*>(mRoot->ReleaseChild("view")));
    ASSERT_NE(view, nullptr);
    UiTest::GlWindow gl(200, 100);
    ASSERT_TRUE(gl.WaitUntilReady());
    view->setBounds(0, 0, 200, 100);
    gl.view.addAndMakeVisible(*view);
    // Called once the window is ready and the view is its child, and before the first frame is
    // read.
    view->InitRenderContext();
    const juce::Image frame = gl.view.ReadNextFrame();
    // 0.8 × 45 above the centre: 86 px up, row 14 from the top; row 20 is inside the silhouette.
    EXPECT_GT(frame.getPixelAt(50, 20).getGreen(), 0xC0);
    EXPECT_LT(frame.getPixelAt(50, 8).getGreen(), 0x30) << "above the peak";
    EXPECT_LT(frame.getPixelAt(150, 20).getGreen(), 0x30) << "the silent half is a thin line at the middle";
    // The window is declared after the view and is destroyed first, so the view is detached before
    // either goes.
    gl.view.removeChildComponent(view.get());
}

// Without an OpenGL pass (the software renderer) the toolkit paints the same silhouette and bars.
TEST_F(SampleViewerTest, TheSoftwareRendererPaintsTheSilhouetteAndTheBarsToo)
{
    // Both widgets show slot 0, so one path feeds them. Each snapshot has its own coordinates, so
    // row 20 means the same height in both although the bars lie 100 px lower.
    ASSERT_TRUE(Build(R"(<sampleviewer title="view" memory-index="1" listen-slot="0" x="0" y="0" w="200" h="100"
        curve-color="ff00ff00"/><discretesampleviewer title="bars" memory-index="1" listen-slot="0" x="0" y="100"
        w="200" h="100" curve-color="ff00ff00"/>)",
                      kMemory))
        << LastError();
    std::vector<std::int32_t> samples(8000, 0);
    for (std::size_t i = 0; i < 4000; ++i)
        samples[i] = (i % 2 == 0) ? 26214 : -26214;
    SetPath(kPath1, WriteMono("half.wav", samples, 8000));
    const juce::Image outline = UiTest::RenderSnapshot(*Find<SampleViewer>("view"));
    EXPECT_GT(outline.getPixelAt(50, 20).getGreen(), 0xC0) << "inside the loud half";
    EXPECT_LT(outline.getPixelAt(50, 8).getGreen(), 0x30) << "above the peak";
    EXPECT_LT(outline.getPixelAt(150, 20).getGreen(), 0x30) << "the silent half";
    const juce::Image bars = UiTest::RenderSnapshot(*Find<DiscreteSampleViewer>("bars"));
    int lit = 0;
    // Ten bars of 6 px fit in the loud half, at most about 60 lit pixels; asking for more than 20
    // allows for gaps and soft edges.
    for (int x = 0; x < 100; ++x)
        lit += bars.getPixelAt(x, 20).getGreen() > 0xC0 ? 1 : 0;
    EXPECT_GT(lit, 20) << "the loud half's bars reach row 20";
    // Starts two bar pitches after the border at x = 100, clear of the last loud bar.
    for (int x = 120; x < 200; ++x)
        EXPECT_LT(bars.getPixelAt(x, 20).getGreen(), 0x30) << x;
}

} // namespace
