#include "VisualizersTestSupport.h"

#include "Widgets/Visualizers/FeedbackTracer.h"
#include "Widgets/Visualizers/Oscilloscope.h"
#include "Widgets/Visualizers/SampleMarker.h"
#include "Widgets/Visualizers/SampleWaveformViewer.h"
#include "Widgets/Visualizers/Spectrum.h"
#include "Widgets/Visualizers/StreamFeedbackTracer.h"
#include "WavFixture.h"
#include "ui/OpenGLViewTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Norvane::JuceNorvaneLib::Widgets::FeedbackTracer;
using Norvane::JuceNorvaneLib::Widgets::Oscilloscope;
using Norvane::JuceNorvaneLib::Widgets::SampleMarker;
using Norvane::JuceNorvaneLib::Widgets::SampleWaveformViewer;
using Norvane::JuceNorvaneLib::Widgets::Spectrum;
using Norvane::JuceNorvaneLib::Widgets::StreamFeedbackTracer;
using VisualizersTest::FeedbackStream;

constexpr std::uint32_t kOut = 1;
constexpr std::uint32_t kFrequencies = 2;
constexpr std::uint32_t kTrace = 3;
constexpr std::uint32_t kAudioStream = 4;
constexpr std::uint32_t kValueStream = 5;
constexpr std::uint32_t kPath = 6;
constexpr std::uint64_t kOutHandle = 41;
constexpr std::uint64_t kAudioHandle = 42;
constexpr std::uint64_t kValueHandle = 43;

// The tolerance of a picture drawn through OpenGL against the toolkit's (compared through the box
// blur of ComparePictures): the two rasterise edges differently (the toolkit antialiases, OpenGL
// does not) and interpolate a shading across a quad bilinearly or over two triangles, so a channel
// may be off by more than 48 on at most 1 % of the pixels (measured: at most 0.05 %), and by 5 on
// average (measured 1.9 to 3.9 for the tracers and the spectra below).
constexpr int kFarChannel = 48;
constexpr double kFarFraction = 0.01;
constexpr double kMeanDifference = 5.0;

class OpenGLVisualizersTest : public VisualizersTest::VisualizerFixture
{
protected:
    void SetUp() override
    {
        CSingleton<Norvane::Resources>::GetInstance().AddNewResourcesPath(TARSEL_RESOURCES_FOLDER);
        AddDataParam(kOut, "Out", 8);
        AddDataParam(kFrequencies, "Frequencies", 16);
        AddDataParam(kTrace, "Trace", 16 * sizeof(float));
        AddDataParam(kAudioStream, "AudioStream", 8);
        AddDataParam(kValueStream, "ValueStream", 8);
        AddDataParam(kPath, "Path", 256);
    }

    // The widget's picture through OpenGL: moved from the built tree into a view with an OpenGL
    // context, one frame read back (the toolkit's painting over it is left out), then given back.
    juce::Image DrawThroughOpenGL(const std::string& title, int width, int height)
    {
        std::unique_ptr<VisualizersTest::DUI::SmartComponent> widget(mRoot->ReleaseChild(title));
        if (widget == nullptr)
            return {};
        UiTest::GlWindow gl(width, height);
        if (!gl.WaitUntilReady())
            return {};
        widget->setBounds(0, 0, width, height);
        gl.view.addAndMakeVisible(*widget);
        widget->InitRenderContext();
        const juce::Image frame = gl.view.ReadNextFrame();
        gl.view.removeChildComponent(widget.get());
        return frame;
    }

    // The widget drawn through OpenGL agrees with its toolkit painting within the tolerance above,
    // and shows: at least minLit pixels lit, as many as the toolkit lights within a fiftieth of the
    // area.
    void ExpectTheToolkitsPicture(const std::string& title, int width, int height, int minLit, const char* what)
    {
        const juce::Image software = UiTest::RenderSnapshot(*Find(title));
        const juce::Image openGL = DrawThroughOpenGL(title, width, height);
        ASSERT_TRUE(openGL.isValid());
        const VisualizersTest::PictureDifference d = VisualizersTest::ComparePictures(software, openGL, kFarChannel);
        EXPECT_LE(d.mFarFraction, kFarFraction);
        EXPECT_LE(d.mMean, kMeanDifference);
        EXPECT_GT(d.mLitB, minLit) << what;
        EXPECT_NEAR(d.mLitA, d.mLitB, width * height / 50);
    }
};

// The stream tracer's traces through OpenGL are the toolkit's picture of the same columns, within
// the tolerance above: a shaded unipolar band with its outline under a line with its fading fill;
// a bipolar band mirrored with its middle base line; a plain band. Grid lines stay the toolkit's.
TEST_F(OpenGLVisualizersTest, TheStreamTracerThroughOpenGLDrawsTheToolkitsPicture)
{
    SKIP_WITHOUT_DISPLAY();
    struct Case
    {
        const char* name;
        const char* attributes;
    };
    const Case cases[] = {
        {"unipolar, shaded, outlined, line with fill",
         R"(AudioStream0-color="ff30c0ff" AudioStream0-line-color="ffffffff" ValStream0-color="ffff4000"
            ValStream0-gradient="1" ValStream0-gradient-alpha="0.8")"},
        {"bipolar, mirrored", R"(bipolar="1" border-color="ff00ff00" AudioStream0-color="c0ffff00"
            AudioStream0-mirror="1" ValStream0-color="ffff00ff" ValStream0-gradient="1")"},
        {"plain band", R"(AudioStream0-color="ff2080ff" AudioStream0-plain="1" ValStream0-color="ffffffff")"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FeedbackStream& audio = AddStream(kAudioHandle, 48000.0f);
        FeedbackStream& value = AddStream(kValueHandle, 48000.0f);
        ASSERT_TRUE(Build(std::string(R"(<streamfeedbacktracer title="tracer" x="0" y="0" w="300" h="100"
            nb-audio-streams="1" nb-val-streams="1" nb-seconds-shown="0.3" y-relative-padding="0.1" bg-color="ff000000" )") +
                          c.attributes + R"(><multiple_params title="AudioStream0" param="AudioStream"/>
            <multiple_params title="ValStream0" param="ValueStream"/></streamfeedbacktracer>)"))
            << LastError();
        auto* tracer = Find<StreamFeedbackTracer>("tracer");
        ASSERT_NE(tracer, nullptr);
        BindStream(kAudioStream, kAudioHandle);
        BindStream(kValueStream, kValueHandle);
        for (std::size_t played = 0; played < 14400; played += 4800)
        {
            const std::vector<float> band = VisualizersTest::Sine(40.0, 0.6, 48000.0, 4800, played);
            const std::vector<float> line = VisualizersTest::Sine(7.0, 0.25, 48000.0, 4800, played, 0.4);
            audio.Write(band.data(), band.size());
            value.Write(line.data(), line.size());
            ASSERT_EQ(tracer->Pull(), 100u);
        }
        ExpectTheToolkitsPicture("tracer", 300, 100, 300 * 100 / 10, "the traces cover a good part of the area");
    }
    // "opengl" 0 (a tracer on a panel that paints its background): the OpenGL pass draws nothing
    // of it, the toolkit paints the traces.
    FeedbackStream& audio = AddStream(kAudioHandle, 48000.0f);
    ASSERT_TRUE(Build(R"(<streamfeedbacktracer title="tracer" w="300" h="100" nb-audio-streams="1"
        nb-seconds-shown="0.3" opengl="0" AudioStream0-color="ffffffff" AudioStream0-plain="1">
        <multiple_params title="AudioStream0" param="AudioStream"/></streamfeedbacktracer>)"))
        << LastError();
    BindStream(kAudioStream, kAudioHandle);
    const std::vector<float> block(4800, 0.9f);
    for (int k = 0; k < 3; ++k)
    {
        audio.Write(block.data(), block.size());
        ASSERT_EQ(Find<StreamFeedbackTracer>("tracer")->Pull(), 100u);
    }
    const juce::Image frame = DrawThroughOpenGL("tracer", 300, 100);
    ASSERT_TRUE(frame.isValid());
    EXPECT_LT(frame.getPixelAt(150, 50).getRed(), 0x30) << "not drawn in the OpenGL pass";
}

// The OpenGL scope draws its trace where its geometry puts it: the trace's own pixel is lit in the
// trace colour, a pixel far above it within the scope stays the background.
TEST_F(OpenGLVisualizersTest, TheOscilloscopeTraceIsLitWhereItsGeometrySaysAndNowhereElse)
{
    SKIP_WITHOUT_DISPLAY();
    FeedbackStream& stream = AddStream(kOutHandle, 44100.0f);
    ASSERT_TRUE(Build(R"(<opengl_oscilloscope title="scope" x="0" y="0" w="200" h="100">
        <multiple_params param="Out"/><multiple_params param="Frequencies"/></opengl_oscilloscope>)"))
        << LastError();
    std::unique_ptr<Oscilloscope> scope(dynamic_cast<Oscilloscope*>(mRoot->ReleaseChild("scope")));
    ASSERT_NE(scope, nullptr);
    std::chrono::nanoseconds now{std::chrono::seconds(1)};
    scope->SetClock([&now] { return now; });
    scope->UpdateAfterChildrenLoading();
    SetFloats(kFrequencies, {441.0f, 0.0f, 0.0f, 0.0f});
    BindStream(kOut, kOutHandle);
    std::size_t played = 0;
    for (int tick = 0; tick < 10; ++tick)
    {
        const std::vector<float> block = VisualizersTest::Sine(441.0, 0.6, 44100.0, 882, played);
        played += block.size();
        stream.Write(block.data(), block.size());
        now += std::chrono::milliseconds(20);
        scope->Tick(true);
    }
    const std::vector<float> values = scope->GetTrace().GetDisplayValues();
    ASSERT_EQ(values.size(), 200u);
    // A quarter period in: the crest, 0.6 of half the height above the middle.
    const auto crest = static_cast<std::size_t>(std::max_element(values.begin(), values.end() - 2) - values.begin());
    ASSERT_GT(values[crest], 0.55f);

    UiTest::GlWindow gl(200, 100);
    ASSERT_TRUE(gl.WaitUntilReady());
    scope->setBounds(0, 0, 200, 100);
    gl.view.addAndMakeVisible(*scope);
    scope->InitRenderContext();
    const juce::Image frame = gl.view.ReadNextFrame();
    const int x = static_cast<int>(crest);
    const int y = 100 - static_cast<int>(values[crest] * 50.0f + 50.0f);
    int litGreen = 0;
    for (int dy = -2; dy <= 2; ++dy)
        litGreen = std::max(litGreen, static_cast<int>(frame.getPixelAt(x, y + dy).getGreen()));
    EXPECT_GT(litGreen, 0xC0) << "the trace at " << x << "," << y;
    EXPECT_LT(frame.getPixelAt(x, 100 - 5).getGreen(), 0x30) << "far below the crest, outside every band";
    gl.view.removeChildComponent(scope.get());
}

// The feedback tracer's trace through its program: a history held at 0.75 lights the row three
// quarters up between the margins in the trace colour, across the part of the width the history
// fills; left of where it starts and far below, the background stays.
TEST_F(OpenGLVisualizersTest, TheFeedbackTraceIsLitAtItsValueFromWhereTheHistoryStarts)
{
    SKIP_WITHOUT_DISPLAY();
    ASSERT_TRUE(Build(R"(<feedbacktracer title="trace" param="Trace" x="0" y="0" w="200" h="100"
        feedback-color="ff00ff00" feedback-history-size="32" line-thickness="4"
        line-thickness-relative-to-width="0"/>)"))
        << LastError();
    std::unique_ptr<FeedbackTracer> tracer(dynamic_cast<FeedbackTracer*>(mRoot->ReleaseChild("trace")));
    ASSERT_NE(tracer, nullptr);
    SetFloats(kTrace, std::vector<float>(16, 0.75f));
    ASSERT_EQ(tracer->GetHistory().GetSampleCount(), 16u);

    UiTest::GlWindow gl(200, 100);
    ASSERT_TRUE(gl.WaitUntilReady());
    tracer->setBounds(0, 0, 200, 100);
    gl.view.addAndMakeVisible(*tracer);
    tracer->InitRenderContext();
    const juce::Image frame = gl.view.ReadNextFrame();
    // T = 4: 0.75 lies 4 + 0.75 × 92 = 73 px above the bottom, row 27 from the top.
    int lit = 0;
    for (int dy = -2; dy <= 2; ++dy)
        lit = std::max(lit, static_cast<int>(frame.getPixelAt(125, 27 + dy).getGreen()));
    EXPECT_GT(lit, 0xC0) << "the trace at 125,27";
    EXPECT_LT(frame.getPixelAt(125, 80).getGreen(), 0x30) << "far below the trace";
    EXPECT_LT(frame.getPixelAt(40, 27).getGreen(), 0x30) << "left of where a half-full history starts";
    gl.view.removeChildComponent(tracer.get());
}

// The spectrum's grid and curves through OpenGL are the toolkit's picture, within the tolerance
// above, in every display mode (the labels are the toolkit's in both, so they are left out here).
TEST_F(OpenGLVisualizersTest, TheSpectrumThroughOpenGLDrawsTheToolkitsPicture)
{
    SKIP_WITHOUT_DISPLAY();
    const char* const modes[] = {
        R"(display-mode="curve")",
        R"(display-mode="gradient")",
        R"(display-mode="plain-curve" fill-pretty-alpha="1")",
        R"(display-mode="curve-gradient" want-exp-alpha-mapping="1")",
        R"(display-mode="plain-curve-outlined" spectrum-outline-color="ffffffff" flip-curve="1")",
    };
    for (const char* mode : modes)
    {
        SCOPED_TRACE(mode);
        FeedbackStream& stream = AddStream(kOutHandle, 48000.0f);
        ASSERT_TRUE(Build(std::string(R"(<spectrum title="spectrum" param="Out" x="0" y="0" w="300" h="100"
            bg-color="ff000000" spectrum-color="ff30c0ff" grid-color="ff808080" bold-lines-highlight-color="ffc0c0c0"
            min-db="-96" max-db="0" display-frequency-labels="0" display-amplitude-labels="0" )") + mode + "/>"))
            << LastError();
        auto* spectrum = Find<Spectrum>("spectrum");
        ASSERT_NE(spectrum, nullptr);
        BindStream(kOut, kOutHandle);
        std::size_t played = 0;
        for (int block = 0; block < 40; ++block)
        {
            std::vector<float> samples = VisualizersTest::Sine(440.0, 0.3, 48000.0, 480, played);
            const std::vector<float> high = VisualizersTest::Sine(5000.0, 0.1, 48000.0, 480, played);
            for (std::size_t i = 0; i < samples.size(); ++i)
                samples[i] += high[i];
            played += samples.size();
            ASSERT_EQ(stream.Write(samples.data(), samples.size()), samples.size());
            if (block % 10 == 9)
                spectrum->Pull();
        }
        ASSERT_TRUE(spectrum->GetAnalysis().HasSignal(0));
        ExpectTheToolkitsPicture("spectrum", 300, 100, 300 * 100 / 50, "the grid and the curve show");
    }
}

// The sample markers in the OpenGL pass: the sample start's line lit in its colour at a quarter of
// the width, the sample between the markers untouched, the part before the start shaded in the
// foreground colour.
TEST_F(OpenGLVisualizersTest, TheSampleMarkersAreLitAtTheirPositionsAndShadeOutside)
{
    SKIP_WITHOUT_DISPLAY();
    mStore.mParams[20] = UiTest::NamedParam("S", 0.25f, 0.0f);
    mStore.mParams[21] = UiTest::NamedParam("E", 0.75f, 1.0f);
    ASSERT_TRUE(Build(R"(<samplemarker title="m" x="0" y="0" w="200" h="100" sample-marker-color="ff00ff00"
        fg-color="ff0000ff"><multiple_params title="Sample Start" param="S"/>
        <multiple_params title="Sample End" param="E"/></samplemarker>)"))
        << LastError();
    std::unique_ptr<SampleMarker> marker(dynamic_cast<SampleMarker*>(mRoot->ReleaseChild("m")));
    ASSERT_NE(marker, nullptr);

    UiTest::GlWindow gl(200, 100);
    ASSERT_TRUE(gl.WaitUntilReady());
    marker->setBounds(0, 0, 200, 100);
    gl.view.addAndMakeVisible(*marker);
    marker->InitRenderContext();
    const juce::Image frame = gl.view.ReadNextFrame();
    EXPECT_GT(frame.getPixelAt(50, 50).getGreen(), 0xC0) << "the sample start's line";
    EXPECT_LT(frame.getPixelAt(100, 50).getGreen(), 0x30) << "between the markers";
    EXPECT_LT(frame.getPixelAt(100, 50).getBlue(), 0x30) << "between the markers";
    EXPECT_GT(frame.getPixelAt(20, 50).getBlue(), 0xC0) << "shaded before the start";
    gl.view.removeChildComponent(marker.get());
}

// The sample waveform viewer through OpenGL is the toolkit's picture of the same display data,
// within the tolerance above: the zigzag through the columns' extremes of a whole file, and the
// curve through the samples of a zoomed window, each with its centre line and its glow (bands
// fading out beside the curve, strokes beyond the columns: the toolkit fades its wider strokes
// alike). The pass announces the zoom a load asked for once it has drawn; with "opengl" 0 it draws
// nothing and the toolkit paints the viewer.
TEST_F(OpenGLVisualizersTest, TheSampleWaveformThroughOpenGLDrawsTheToolkitsPicture)
{
    SKIP_WITHOUT_DISPLAY();
    TestSupport::Wav wav;
    wav.mRate = 44100;
    // A tone whose level swells and falls three times, so that the columns' extremes vary.
    const std::vector<float> tone = VisualizersTest::Sine(441.0, 0.5, 44100.0, 44100);
    const std::vector<float> swell = VisualizersTest::Sine(3.0, 0.3, 44100.0, 44100);
    for (std::size_t i = 0; i < tone.size(); ++i)
        wav.mSamples.push_back(static_cast<std::int32_t>(std::lround((tone[i] + swell[i]) * 32767.0f)));
    const std::string path = mFolder.Write("tone.wav", wav.Bytes());
    struct Case
    {
        const char* name;
        double length;
        double start;
        bool pointMode;
        const char* glow;
    };
    const Case cases[] = {
        {"columns", 1.0, 0.0, false, "ff2080ff"},
        {"points", 0.002, 0.5, true, "ff2080ff"},
        {"points with a bright glow", 0.002, 0.25, true, "ffffff00"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Build(std::string(R"(<samplewaveformviewer title="wave" param="Path" x="0" y="0" w="400" h="100"
            curve-color="ff80e0ff" bg-color="ff000000" glow-color=")") + c.glow + R"("/>)"))
            << LastError();
        auto* viewer = Find<SampleWaveformViewer>("wave");
        ASSERT_NE(viewer, nullptr);
        SetPath(kPath, path);
        viewer->LoadPending();
        ASSERT_EQ(viewer->GetSampleCount(), 44100.0);
        // Swollen in to its full height, which the drawing through OpenGL would otherwise catch
        // part way (its wait runs the timers).
        while (viewer->IsAnimating())
            viewer->StepAnimation();
        viewer->SetZoom(c.length, c.start);
        viewer->ComputeDisplayData();
        ASSERT_EQ(viewer->IsPointMode(), c.pointMode);
        ExpectTheToolkitsPicture("wave", 400, 100, 400 * 100 / 50, "the waveform shows");
    }

    // The glow, faint in the comparison, lights pixels beside a blue curve in its own yellow.
    const auto drawPoints = [&](const std::string& glow) {
        EXPECT_TRUE(Build(R"(<samplewaveformviewer title="wave" param="Path" x="0" y="0" w="400" h="100"
            curve-color="ff0000ff" glow-color=")" + glow + R"("/>)"))
            << LastError();
        auto* viewer = Find<SampleWaveformViewer>("wave");
        SetPath(kPath, path);
        viewer->LoadPending();
        while (viewer->IsAnimating())
            viewer->StepAnimation();
        viewer->SetZoom(0.002, 0.5);
        return DrawThroughOpenGL("wave", 400, 100);
    };
    const juce::Image glowing = drawPoints("ffffff00");
    const juce::Image plain = drawPoints("00000000");
    ASSERT_TRUE(glowing.isValid() && plain.isValid());
    int yellowed = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 400; ++x)
            yellowed += glowing.getPixelAt(x, y).getRed() > plain.getPixelAt(x, y).getRed() + 0x18 ? 1 : 0;
    EXPECT_GT(yellowed, 400) << "a band on each side of the curve";

    ASSERT_TRUE(Build(R"(<samplewaveformviewer title="wave" param="Path" x="0" y="0" w="400" h="100"
        curve-color="ffffffff"/>)"))
        << LastError();
    std::vector<std::pair<double, double>> zooms;
    UiTest::SignalOf<void(double, double)>(*Find("wave"), "ZoomChanged").connect([&zooms](double l, double s) {
        zooms.emplace_back(l, s);
    });
    SetPath(kPath, path);
    Find<SampleWaveformViewer>("wave")->LoadPending();
    ASSERT_EQ(zooms.size(), 1u) << "the load announces the whole file";
    ASSERT_TRUE(DrawThroughOpenGL("wave", 400, 100).isValid());
    EXPECT_EQ(zooms, (std::vector<std::pair<double, double>>{{1.0, 0.0}, {1.0, 0.0}})) << "and the drawing again";

    ASSERT_TRUE(Build(R"(<samplewaveformviewer title="wave" param="Path" x="0" y="0" w="400" h="100"
        curve-color="ffffffff" opengl="0"/>)"))
        << LastError();
    SetPath(kPath, path);
    Find<SampleWaveformViewer>("wave")->LoadPending();
    const juce::Image frame = DrawThroughOpenGL("wave", 400, 100);
    ASSERT_TRUE(frame.isValid());
    int lit = 0;
    for (int y = 0; y < 100; ++y)
        lit = std::max(lit, static_cast<int>(frame.getPixelAt(200, y).getRed()));
    EXPECT_LT(lit, 0x30) << "not drawn in the OpenGL pass";
}

// Without an OpenGL pass (the software renderer) the toolkit paints the same trace.
TEST_F(OpenGLVisualizersTest, TheSoftwareRendererPaintsTheFeedbackTraceToo)
{
    ASSERT_TRUE(Build(R"(<feedbacktracer title="trace" param="Trace" x="0" y="0" w="200" h="100"
        feedback-color="ff00ff00" feedback-history-size="32" line-thickness="4"
        line-thickness-relative-to-width="0"/>)"))
        << LastError();
    auto* tracer = Find<FeedbackTracer>("trace");
    ASSERT_NE(tracer, nullptr);
    SetFloats(kTrace, std::vector<float>(16, 0.75f));
    const juce::Image shot = UiTest::RenderSnapshot(*tracer);
    int lit = 0;
    for (int dy = -2; dy <= 2; ++dy)
        lit = std::max(lit, static_cast<int>(shot.getPixelAt(125, 27 + dy).getGreen()));
    EXPECT_GT(lit, 0xC0) << "the trace at 125,27";
    EXPECT_LT(shot.getPixelAt(125, 80).getGreen(), 0x30) << "far below the trace";
    EXPECT_LT(shot.getPixelAt(40, 27).getGreen(), 0x30) << "left of where a half-full history starts";
}

} // namespace
