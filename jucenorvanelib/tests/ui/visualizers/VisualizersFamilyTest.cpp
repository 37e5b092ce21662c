/*
 * Builds three rows of widgets from markup, feeds them made-up signals and checks the result both
 * by class and by pixel. One test looks up each tag's widget by its title and compares its exact
 * type, over several rebuilds. The other writes tones and envelopes into two streams, steps the
 * widgets by hand, renders the first row and looks for the curves at computed positions, then
 * renders the other two rows and joins all three in one gallery image. Positions and colours in
 * the markup and numbers in the checks depend on each other, so a widget that is moved or
 * recoloured needs its checks changed too.
 */
#include "SamplesManagerFixture.h"
#include "VisualizersTestSupport.h"
#include "WavFixture.h"
#include "ui/ImageTestSupport.h"
#include "ui/SmartComponentTestSupport.h"
#include "ui/GalleryPageSupport.h"

#include "Widgets/Visualizers/CircularBandsViewer.h"
#include "Widgets/Visualizers/EnvFollowerVisualizer.h"
#include "Widgets/Visualizers/FeedbackTracer.h"
#include "Widgets/Visualizers/Oscilloscope.h"
#include "Widgets/Visualizers/SampleLoader.h"
#include "Widgets/Visualizers/SampleMarker.h"
#include "Widgets/Visualizers/SampleViewer.h"
#include "Widgets/Visualizers/SampleWaveformViewer.h"
#include "Widgets/Visualizers/Spectrum.h"
#include "Widgets/Visualizers/StreamFeedbackTracer.h"
#include "Widgets/Visualizers/SyncedTimeRuler.h"
#include "Widgets/Visualizers/TimeRuler.h"
#include "Widgets/Visualizers/VarloWaveDrawer.h"
#include "Widgets/Visualizers/VoiceModulator.h"
#include "Widgets/Visualizers/WaveformDisplay.h"
#include "Widgets/Visualizers/ZoomRuler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <typeindex>

namespace {

using namespace Norvane::JuceNorvaneLib::Widgets;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using VisualizersTest::FeedbackStream;

// The markup names a parameter, while the store and the tests use its id; the fixture's
// constructor ties the two together.
constexpr std::uint32_t kOut = 1;
constexpr std::uint32_t kSide = 2;
constexpr std::uint32_t kFrequencies = 3;
constexpr std::uint32_t kPath = 4;
constexpr std::uint32_t kThreshold = 5;
constexpr std::uint32_t kShape = 6;
constexpr std::uint32_t kPhase = 7;
constexpr std::uint32_t kTrace = 8;
// The sample markers' roles, the wave drawer's eight values, the loader's sample.
constexpr std::uint32_t kMarkers = 30;
// The seven markers use ids 30 to 36 and the eight wave values 40 to 47, so neither run reaches
// the next base.
constexpr std::uint32_t kWave = 40;
constexpr std::uint32_t kSample = 50;
constexpr std::uint64_t kOutHandle = 21;
constexpr std::uint64_t kSideHandle = 22;

// Every tag of the family once, then the spectrum in its other looks, for the gallery.
constexpr const char* kFamily = R"(
  <spectrum title="t_spectrum" param="Out" x="10" y="10" w="380" h="170" bg-color="ff101418" min-db="-96" max-db="0"
      spectrum-color="ffffc060"/>
  <spectrum title="two_streams" x="410" y="10" w="380" h="170" bg-color="ff101418" min-db="-96"
      max-db="0" display-mode="plain-curve-outlined" spectrum-color-1="8040a0ff" spectrum-outline-color-1="ff80c0ff"
      spectrum-color-2="80ff6040" spectrum-outline-color-2="ffffa080" fill-pretty-alpha="1">
    <multiple_params param="Out"/><multiple_params param="Side"/></spectrum>
  <spectrum title="gradient" param="Out" x="10" y="190" w="250" h="100" bg-color="ff101418" min-db="-96" max-db="0"
      display-mode="gradient" spectrum-color="ff40ff80"/>
  <spectrum title="curve_gradient" param="Out" x="270" y="190" w="250" h="100" bg-color="ff101418" min-db="-96"
      max-db="0" display-mode="curve-gradient" spectrum-color="ffff40c0" want-exp-alpha-mapping="1"/>
  <spectrum title="linear_flipped" param="Out" x="530" y="190" w="260" h="100" bg-color="ff101418" min-db="-96"
      max-db="0" frequency-axis="lin" flip-curve="1" display-mode="plain-curve" spectrum-color="ff60e0e0"
      frequency-labels-on-top="0"/>
  <oscilloscope title="t_oscilloscope" x="10" y="300" w="380" h="200" bg-color="ff101010">
    <multiple_params param="Out"/><multiple_params param="Frequencies"/></oscilloscope>
  <opengl_oscilloscope title="t_opengl_oscilloscope" x="410" y="300" w="90" h="70" bg-color="ff101010">
    <multiple_params param="Out"/><multiple_params param="Frequencies"/></opengl_oscilloscope>
  <voicemodulator title="t_voicemodulator" param="Shape" x="410" y="375" w="90" h="15" active-color="ffffe040">
    <smartcomponent title="v0" x="0" y="0" w="20" h="15" fg-color="ff404040"/>
    <smartcomponent title="v1" x="23" y="0" w="20" h="15" fg-color="ff404040"/>
    <smartcomponent title="v2" x="46" y="0" w="20" h="15" fg-color="ff404040"/>
    <smartcomponent title="v3" x="69" y="0" w="20" h="15" fg-color="ff404040"/>
  </voicemodulator>
  <waveformdisplay title="t_waveformdisplay" x="510" y="300" w="85" h="90" bg-color="ff181c20" wave-color="ffff9040"
      axis-color="ff505860"><multiple_params title="WaveForm" param="Shape"/><multiple_params title="Phase" param="Phase"/>
  </waveformdisplay>
  <env-follower-visualizer title="t_env-follower-visualizer" x="605" y="300" w="185" h="90" bg-color="ff101418"
      AudioStream0-color="ff40a060" ValStream0-color="ffffffff" threshold-color="ffff4040" y-relative-padding="0">
    <multiple_params title="audio-in" param="Out"/><multiple_params title="env-follower-out" param="Side"/>
    <multiple_params title="threshold" param="Threshold"/></env-follower-visualizer>
  <samplewaveformviewer title="t_samplewaveformviewer" param="Path" x="410" y="400" w="380" h="100" bg-color="ff101418"
      curve-color="ff80e0ff" glow-color="ff2080ff"/>
  <streamfeedbacktracer title="t_streamfeedbacktracer" x="10" y="510" w="780" h="80" bg-color="ff101418"
      nb-audio-streams="1" nb-val-streams="1" nb-seconds-shown="2" bipolar="1" AudioStream0-color="ff3080ff"
      AudioStream0-line-color="ffa0c8ff" AudioStream0-line-thickness="1" ValStream0-color="ffffd040"
      ValStream0-value-computing-type="max" grid-lines-color="ff303840" x-grid-lines="0.5,1,1.5" y-grid-lines="0">
    <multiple_params title="AudioStream0" param="Out"/><multiple_params title="ValStream0" param="Side"/>
  </streamfeedbacktracer>
)";

// The second row of the gallery, beneath the first (the root holds 800 x 600): the feedback
// tracers, unipolar, bipolar and hidden; the sample views over a sample memory.
constexpr int kSecondRowHeight = 200;
// Passed to Build apart from the row itself. The memory-index joins each memory to its viewer: 1
// goes with t_sampleviewer, 2 with t_discretesampleviewer, and both memories take their sample
// from Path.
constexpr const char* kSecondRowShared = R"(
  <multi_sample_memory title="Samples" memory-index="1"><multiple_params title="sample-path-1" param="Path"/>
  </multi_sample_memory>
  <swappable_sample_memory title="Swapped" memory-index="2"><multiple_params title="sample-path-1" param="Path"/>
    <multiple_params title="selected-slot" param="Phase"/></swappable_sample_memory>
)";
constexpr const char* kSecondRow = R"(
  <feedbacktracer title="t_feedbacktracer" param="Trace" x="10" y="5" w="280" h="90" bg-color="ff101418"
      feedback-color="ff40e0a0" graduation-color="60ffffff" grid-color="40ffffff" horizontal-grid="16" vertical-grid="4"
      line-thickness="0.008"/>
  <feedbacktracer title="bipolar_tracer" param="Trace" x="410" y="5" w="185" h="90" bg-color="ff101418"
      feedback-color="ffff8040" graduation-color="60ffffff" center-color="c0ffd040" bipolar="1" horizontal-grid="12"
      graduation-gradient="1" line-thickness="0.015"/>
  <feedbacktracer title="hidden_tracer" param="Trace" x="605" y="5" w="185" h="90" bg-color="ff101418"
      graduation-color="60ffffff" horizontal-grid="32" line-thickness="0.015"/>
  <sampleviewer title="t_sampleviewer" memory-index="1" listen-slot="0" x="10" y="130" w="380" h="65"
      bg-color="ff101418" curve-color="ff80e0ff"/>
  <smartcomponent title="steps_window" x="410" y="131" w="380" h="24">
    <syncedtimeruler title="t_syncedtimeruler" x="0" y="0" w="380" h="24" ruler_height="14" length="64" resolution="16"
        default_zoom="2" bg-color="ff202830" fg-color="ffc0c8d0" marker-text-color="ffa0ffc0" text-fontsize="9"/>
  </smartcomponent>
  <discretesampleviewer title="t_discretesampleviewer" memory-index="2" listen-slot="all" x="410" y="157" w="380"
      h="38" bg-color="ff101418" curve-color="ffffc060" rounded-corners-size="2"/>
  <smartcomponent title="time_window" x="410" y="105" w="380" h="24">
    <timeruler title="t_timeruler" x="0" y="0" w="380" h="24" max_time="10" ruler_height="24" bg-color="ff202830"
        fg-color="ffc0c8d0" marker-text-color="ffffe0a0" marker-line-color="ffc0c8d0" text-fontsize="10"/>
  </smartcomponent>
  <zoomruler title="t_zoomruler" x="10" y="105" w="380" h="24" bg-color="ff202830" fg-color="ffc0c8d0"
      text-color="ffc0c8d0" text-fontsize="10" max-value="2"/>
  <circular-bands-view title="t_circular-bands-view" x="300" y="5" w="90" h="90" nb-bands="4" curve-color="ff60ff60">
    <multiple_params title="Band0" param="Shape"/><multiple_params title="Band2" param="Phase"/></circular-bands-view>
)";

// The third row: the sample markers over a backing, with the loop on (hovered, filled) and off
// (faint, with the play line); the wave drawer; the sample loader.
constexpr int kThirdRowHeight = 120;
// Put together at run time because the strip's path is known only once the fixture has written the
// file.
std::string ThirdRow(const std::string& strip)
{
    std::string markerParams;
    // The position in this list ties a role to its parameter, so it must keep the order of the
    // constructor's marks: M3 is the loop end at 0.7 and M4 the loop switch.
    const char* roles[] = {"Sample Start", "Sample End", "Loop Start", "Loop End", "Loop Active", "Tune Position",
                           "Feedback"};
    for (int k = 0; k < 7; ++k)
        markerParams += std::string(R"(<multiple_params title=")") + roles[k] + R"(" param="M)" + std::to_string(k) + R"("/>)";
    // Eight parameters to match nb-sliders="8"; with any other number the drawer would only
    // display its row.
    std::string waveParams;
    for (int k = 0; k < 8; ++k)
        waveParams += R"(<multiple_params param="W)" + std::to_string(k) + R"("/>)";
    return R"(<smartcomponent title="marker_backing" x="10" y="5" w="380" h="90" bg-color="ff101418"/>
      <samplemarker title="t_samplemarker" x="10" y="5" w="380" h="90" fg-color="50000000" loop-fill-color="3040a0ff"
          sample-marker-color="ffffd040" loop-marker-color="ff40c0ff" with-bottom-line="1" loop-markers-shape="full">)" +
           markerParams + R"(</samplemarker>
      <smartcomponent title="faint_backing" x="410" y="5" w="185" h="90" bg-color="ff101418"/>
      <samplemarker title="faint_marker" x="410" y="5" w="185" h="90" sample-marker-color="ffff8080">)" +
           markerParams + R"(</samplemarker>
      <smartcomponent title="wave_backing" x="605" y="5" w="185" h="90" bg-color="ff101418"/>
      <varlo-wavedrawer title="t_varlo-wavedrawer" x="605" y="5" w="185" h="90" nb-sliders="8" image=")" +
           strip + R"(">)" + waveParams + R"(</varlo-wavedrawer>
      <sampleloader title="t_sampleloader" param="Sample" show-message-popup="0" x="10" y="100" w="120" h="16"
          bg-color="ff304050" text="Load sample" text-color="ffe0e8f0"/>)";
}

// Each key is a tag, and the widget to check carries the title "t_" plus that tag. Widgets with
// other titles are further looks for the gallery and are not looked up here. A new tag needs an
// entry here and a "t_" widget in exactly one of the rows.
const std::map<std::string, std::type_index> kFamilyClasses = {
    {"samplemarker", typeid(SampleMarker)},
    {"varlo-wavedrawer", typeid(VarloWaveDrawer)},
    {"sampleloader", typeid(SampleLoader)},
    {"feedbacktracer", typeid(FeedbackTracer)},
    {"sampleviewer", typeid(SampleViewer)},
    {"circular-bands-view", typeid(CircularBandsViewer)},
    {"zoomruler", typeid(ZoomRuler)},
    {"timeruler", typeid(TimeRuler)},
    {"syncedtimeruler", typeid(SyncedTimeRuler)},
    {"discretesampleviewer", typeid(DiscreteSampleViewer)},
    {"spectrum", typeid(Spectrum)},
    {"oscilloscope", typeid(Oscilloscope)},
    {"opengl_oscilloscope", typeid(OpenGLOscilloscope)},
    {"streamfeedbacktracer", typeid(StreamFeedbackTracer)},
    {"samplewaveformviewer", typeid(SampleWaveformViewer)},
    {"env-follower-visualizer", typeid(EnvFollowerVisualizer)},
    {"waveformdisplay", typeid(WaveformDisplay)},
    {"voicemodulator", typeid(VoiceModulator)},
};

// The rows take turns in one root: each is built, fed and rendered before the next one replaces
// it.
class VisualizersFamilyTest : public VisualizersTest::VisualizerFixture
{
protected:
    // The second row built and fed: the tracers' history of a slow wobble (the trace itself is
    // drawn in the OpenGL pass, so the snapshot shows their grids and marks).
    juce::Image SecondRow()
    {
        // This replaces the tree built before, so widget pointers taken from that tree must not be
        // used afterwards. A failed build gives an invalid image.
        if (!Build(kSecondRow, kSecondRowShared))
            return {};
        // The sample views show (in the OpenGL pass) the path's sample, when the test gave one.
        mStore.Announce(kPath);
        // One block fills the Trace parameter exactly, as it is declared with room for 64 floats.
        std::vector<float> wobble(64);
        for (int block = 0; block < 4; ++block)
        {
            // The sample number runs on across blocks (block 1 starts at 64), so the sine has no
            // jump where two blocks meet. The values stay between 0.1 and 0.9, and the 256 of them
            // cover about two periods.
            for (std::size_t i = 0; i < wobble.size(); ++i)
                wobble[i] = 0.5f + 0.4f * static_cast<float>(std::sin(0.05 * static_cast<double>(block * 64 + i)));
            SetFloats(kTrace, wobble);
        }
        Find<FeedbackTracer>("hidden_tracer")->ShowFeedback(false);
        // The time ruler zoomed 4 times, scrolled to its second quarter (2.5 to 5).
        Find<TimeRuler>("t_timeruler")->SetZoomWindow(0.25, 0.25);
        return UiTest::RenderSnapshot(*mRoot, {0, 0, 800, kSecondRowHeight});
    }

    VisualizersFamilyTest()
    {
        AddDataParam(kOut, "Out", 8);
        AddDataParam(kSide, "Side", 8);
        // Room for the four floats that the gallery test writes.
        AddDataParam(kFrequencies, "Frequencies", 16);
        AddDataParam(kPath, "Path", 256);
        // The value 0.85 lies outside the range of -60 to 0 set below, so it is a position within
        // that range and not a level.
        UiTest::StoredParam threshold = UiTest::NamedParam("Threshold", 0.85f, 0.85f);
        threshold.mMin = -60.0f;
        threshold.mMax = 0.0f;
        mStore.mParams[kThreshold] = threshold;
        mStore.mParams[kShape] = UiTest::NamedParam("Shape", 0.25f, 0.0f);
        mStore.mParams[kPhase] = UiTest::NamedParam("Phase", 0.0f, 0.0f);
        AddDataParam(kTrace, "Trace", 64 * sizeof(float));
        // In the order of the roles in ThirdRow: start 0.1, end 0.9, loop 0.35 to 0.7, loop on,
        // tune position 0.5, feedback 0.6.
        const float marks[] = {0.1f, 0.9f, 0.35f, 0.7f, 1.0f, 0.5f, 0.6f};
        for (std::uint32_t k = 0; k < 7; ++k)
            mStore.mParams[kMarkers + k] = UiTest::NamedParam("M" + std::to_string(k), marks[k], marks[k]);
        // The values follow a sine between 0.05 and 0.95, so the caps stand at clearly different
        // heights: W0 is at 0.5 and W2 at about 0.95.
        for (std::uint32_t k = 0; k < 8; ++k)
            mStore.mParams[kWave + k] = UiTest::NamedParam(
                "W" + std::to_string(k), 0.5f + 0.45f * static_cast<float>(std::sin(0.8 * k)), 0.5f);
        AddDataParam(kSample, "Sample", 0);
        mSamplesManager = &mSamples;
        // Eight caps shading from orange to blue.
        std::vector<std::string> caps;
        // Dividing by 7 makes the first cap pure orange and the last pure blue. Red and blue
        // change by equal and opposite amounts on the way, so their sum stays near 319 for each
        // cap, which the gallery test relies on.
        for (int k = 0; k < 8; ++k)
            caps.push_back(ImageTest::Png(20, 8, juce::Colour(0xffff9040).interpolatedWith(juce::Colour(0xff4080ff), k / 7.0f)));
        mStrip = mFolder.Write("caps.nstr", ImageTest::Strip(caps));
    }

    // The third row built: the first marker hovered on its loop end, the second with its loop off.
    juce::Image ThirdRowImage()
    {
        if (!Build(ThirdRow(mStrip)))
            return {};
        // Calling the slot by its name puts the marker in its hovered state without a mouse.
        UiTest::SlotOf<void()>(*Find("t_samplemarker"), "LoopEndHover")();
        // The second marker alone hears the loop turned off.
        auto* faint = Find<SampleMarker>("faint_marker");
        // Both markers share M4, and announcing a change would reach the two of them. The value is
        // therefore changed silently, only the faint marker is told to read it, and it is then put
        // back for the other one.
        mStore.mParams[kMarkers + 4].mValue = 0.0f;
        faint->OnParamValueChanged(kMarkers + 4);
        mStore.mParams[kMarkers + 4].mValue = 1.0f;
        return UiTest::RenderSnapshot(*mRoot, {0, 0, 800, kThirdRowHeight});
    }

    // Built from the base fixture's store, which exists before this member does. The constructor
    // then passes its address on to the base.
    VisualizersTest::FixtureSamplesManager mSamples{mStore, {kSample}};
    std::string mStrip;
};

TEST_F(VisualizersFamilyTest, EveryTagOfTheFamilyBuildsItsOwnClassAgainAndAgain)
{
    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE(round);
        std::size_t found = 0;
        const std::string third = ThirdRow(mStrip);
        // kFamily comes last because the checks after the loops look for its oscilloscopes in the
        // tree that is still standing.
        for (const auto& [rows, shared] : {std::pair{std::string(kSecondRow), kSecondRowShared}, std::pair{third, ""},
                                           std::pair{std::string(kFamily), ""}})
        {
            ASSERT_TRUE(Build(rows, shared)) << LastError();
            for (const auto& [tag, type] : kFamilyClasses)
                if (SmartComponent* component = Find("t_" + tag))
                {
                    // Each tag's widget stands in one row only: 7 in the second, 3 in the third
                    // and 8 in the first make the 18 entries of the map. A widget missing from its
                    // row, or a row left over from the build before, would change the sum.
                    ++found;
                    // The dynamic type has to match exactly, so a base class built in place of its
                    // derived class fails here.
                    EXPECT_EQ(std::type_index(typeid(*component)), type) << tag;
                }
        }
        EXPECT_EQ(found, kFamilyClasses.size());
    }
    EXPECT_TRUE(Find("t_opengl_oscilloscope")->IsOpenGLRendered());
    EXPECT_FALSE(Find("t_oscilloscope")->IsOpenGLRendered());
}

TEST_F(VisualizersFamilyTest, TheGalleryShowsEveryWidgetWithItsSignal)
{
    FeedbackStream& out = AddStream(kOutHandle, 48000.0f);
    FeedbackStream& side = AddStream(kSideHandle, 48000.0f);
    ASSERT_TRUE(Build(kFamily)) << LastError();
    // 220 Hz is the base note of the tone written below. One period is 48000 / 220, about 218
    // samples, and the scopes are expected to show just that.
    SetFloats(kFrequencies, {220.0f, 0.0f, 0.0f, 0.0f});
    std::chrono::nanoseconds now{std::chrono::seconds(5)};
    for (const char* scope : {"t_oscilloscope", "t_opengl_oscilloscope"})
    {
        // The scopes read this variable as their time, so they move on only when the test advances
        // it.
        Find<Oscilloscope>(scope)->SetClock([&now] { return now; });
        Find<Oscilloscope>(scope)->UpdateAfterChildrenLoading();
    }
    BindStream(kOut, kOutHandle);
    BindStream(kSide, kSideHandle);
    // A rich tone on one stream, a lower one with noise on the other; every display drains the
    // output stream in turn from a copy of the same signal.
    std::vector<float> tone(48000);
    std::vector<float> low(48000);
    // The fixed seed gives the same noise in each run, which keeps the picture repeatable.
    juce::Random random(3);
    for (std::size_t i = 0; i < tone.size(); ++i)
    {
        const double t = static_cast<double>(i) / 48000.0;
        // 660 and 3300 are 3 and 15 times 220, so the sum repeats with each period of the base
        // note and its trace can start at the same point each time.
        tone[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 220 * t) + 0.1 * std::sin(2 * std::numbers::pi * 660 * t)
                                     + 0.03 * std::sin(2 * std::numbers::pi * 3300 * t));
        low[i] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 110 * t) + 0.01 * (random.nextFloat() - 0.5f));
    }
    for (const char* name : {"t_spectrum", "two_streams", "gradient", "curve_gradient", "linear_flipped"})
    {
        auto* spectrum = Find<Spectrum>(name);
        // One second goes in as ten blocks of 0.1 s with a pull after each, so the streams needn't
        // hold the whole second at once.
        for (std::size_t at = 0; at < tone.size(); at += 4800)
        {
            out.Write(tone.data() + at, 4800);
            side.Write(low.data() + at, 4800);
            spectrum->Pull();
        }
        // Only two_streams listens to Side. What the other spectra leave there is read out, or the
        // next display would get old samples ahead of its own.
        while (side.Read(low.data(), 1) == 1) {}
    }
    for (const char* name : {"t_oscilloscope", "t_opengl_oscilloscope"})
    {
        auto* scope = Find<Oscilloscope>(name);
        // 960 samples are 20 ms at 48000 Hz, the same step the clock takes, so signal and time
        // stay together. The limit of 12000 samples allows twelve blocks, or 0.24 s.
        for (std::size_t at = 0; at + 960 <= tone.size() / 4; at += 960)
        {
            out.Write(tone.data() + at, 960);
            now += std::chrono::milliseconds(20);
            scope->Tick(true);
        }
    }

    // The tracer: a swelling tone as a band, its slow envelope as a line.
    auto* tracer = Find<StreamFeedbackTracer>("t_streamfeedbacktracer");
    // Empties what the scopes may have left, so the tracers start with the band.
    while (out.Read(tone.data(), 1) == 1) {}
    // 96000 samples are 2 s, the span that t_streamfeedbacktracer shows, so the band fills its
    // width once.
    std::vector<float> band(96000);
    std::vector<float> envelope(96000);
    for (std::size_t i = 0; i < band.size(); ++i)
    {
        const double t = static_cast<double>(i) / 48000.0;
        // Swings between 0.05 and 0.95 at 0.75 Hz: it peaks at 1/3 s, is lowest at 1 s and peaks
        // again at 5/3 s. The pixel checks on the band use the first two of these moments.
        const double swell = 0.5 + 0.45 * std::sin(2 * std::numbers::pi * 0.75 * t);
        band[i] = static_cast<float>(swell * std::sin(2 * std::numbers::pi * 55 * t));
        envelope[i] = static_cast<float>(swell);
    }
    auto* follower = Find<EnvFollowerVisualizer>("t_env-follower-visualizer");
    // Has the follower take up the threshold, which no change has announced since it was built.
    follower->OnParamValueChanged(kThreshold);
    // The cast gives both entries one type, which the braced list needs. The two widgets read the
    // same two streams, so each gets the full signal written anew.
    for (StreamFeedbackTracer* shown : {tracer, static_cast<StreamFeedbackTracer*>(follower)})
        for (std::size_t at = 0; at < band.size(); at += 4800)
        {
            out.Write(band.data() + at, 4800);
            side.Write(envelope.data() + at, 4800);
            shown->Pull();
        }

    // The waveform viewer: a plucked tone, loud at first, fading out.
    TestSupport::Wav pluck;
    // One second of sound: the level falls from 30000 by a factor of e^-4, to less than 2 % of
    // that at the end.
    pluck.mRate = 44100;
    for (int i = 0; i < 44100; ++i)
        pluck.mSamples.push_back(static_cast<std::int32_t>(
            30000.0 * std::exp(-4.0 * i / 44100.0) * std::sin(2 * std::numbers::pi * 220 * i / 44100.0)));
    const std::string pluckPath = mFolder.Write("pluck.wav", pluck.Bytes());
    // The parameter holds the bare bytes of the path with no closing zero, and the viewer hears of
    // it through the announcement that follows.
    mStore.mParams[kPath].mData.assign(pluckPath.begin(), pluckPath.end());
    mStore.Announce(kPath);
    auto* viewer = Find<SampleWaveformViewer>("t_samplewaveformviewer");
    // Loading and animation are driven by hand to their end, so the snapshot shows the finished
    // curve and not a frame on the way.
    viewer->LoadPending();
    while (viewer->IsAnimating())
        viewer->StepAnimation();

    auto* voices = Find<VoiceModulator>("t_voicemodulator");
    voices->UpdateAfterChildrenLoading();
    // The value is the one already stored; setting it again after the voices have been updated
    // passes it on to them.
    mStore.SetFromHost(kShape, 0.25f); // the triangle
    mStore.SetFromHost(kPhase, 0.0f);
    Find("t_waveformdisplay")->UpdateAfterChildrenLoading();

    // The snapshot has to be taken while kFamily is still built, as the later rows replace it. The
    // checks below read this image in root coordinates, so they add each widget's own x and y.
    const juce::Image gallery = UiTest::RenderSnapshot(*mRoot);

    // The spectrum's curve stands at the 220 Hz column, high above its floor.
    auto* spectrum = Find<Spectrum>("t_spectrum");
    // The 10 is the spectrum's left edge in the root.
    const int x = 10 + static_cast<int>(std::lround(spectrum->GetAnalysis().XOfFrequency(220.0f)));
    int curveTop = -1;
    // Scans down from the top edge and stops at the first pixel in the curve's orange. The dark
    // background passes neither limit, and if nothing matches, curveTop stays -1 and the next
    // check fails.
    for (int y = 10; y < 180 && curveTop < 0; ++y)
        if (gallery.getPixelAt(x, y).getRed() > 0xC0 && gallery.getPixelAt(x, y).getGreen() > 0x90)
            curveTop = y;
    EXPECT_GT(curveTop, 10);
    EXPECT_LT(curveTop, 10 + 170 / 3) << "the peak is in the top third";
    // The scope shows one period of the tone: its line starts at the middle, rising, and reaches
    // the tone's peak within the width.
    bool start = false;
    // The scope spans y 300 to 500, so its middle is 400; four pixels either way leave room for
    // the thickness and slope of the line.
    for (int y = 396; y <= 404; ++y)
        start = start || gallery.getPixelAt(11, y).getGreen() > 0x80;
    EXPECT_TRUE(start);
    const auto* scope = Find<Oscilloscope>("t_oscilloscope");
    const auto& v = scope->GetTrace().GetDisplayValues();
    // Stops here when there is no trace, since the lines below read the first and the largest
    // value.
    ASSERT_FALSE(v.empty());
    EXPECT_NEAR(v[0], 0.0f, 0.05f);
    const auto top = std::max_element(v.begin(), v.end());
    EXPECT_GT(*top, 0.4f);
    // The trace has one value to a pixel column, so the index of the peak is also its distance
    // from the left edge.
    const int peakX = 10 + static_cast<int>(top - v.begin());
    // Full scale is half the height, 100 pixels: a peak of 0.5 would stand at 400 - 50 = 350.
    const int peakY = 300 + 100 - static_cast<int>(*top * 100.0f);
    bool lit = false;
    for (int y = peakY - 3; y <= peakY + 3; ++y)
        lit = lit || gallery.getPixelAt(peakX, y).getGreen() > 0x80;
    EXPECT_TRUE(lit) << peakX << "," << peakY;
    EXPECT_LT(gallery.getPixelAt(peakX, 400).getGreen(), 0x40) << "the line left the middle there";
    // The viewer's zigzag reaches 0.4 of its height from the middle where the pluck starts, and
    // stays near the middle where it has faded.
    const auto cyan = [&](int x, int y) { return gallery.getPixelAt(x, y).getGreen() > 0xA0; };
    // The viewer's middle is at 400 + 50 = 450. Near the left edge the pluck is still loud and has
    // to reach 34 pixels up; at x 785, almost one second in, it has faded too far to reach 20.
    EXPECT_TRUE(cyan(412, 450 - 34));
    EXPECT_FALSE(cyan(785, 450 - 20));
    // The tracer's band is wide where the tone swells and thin where it fades.
    const auto blue = [&](int x, int y) { return gallery.getPixelAt(x, y).getBlue() > 0xA0; };
    // Half the tracer's height is 40 pixels. At 1/3 s the swell of 0.95 reaches up to 38 of them,
    // beyond the 30 tested; at 1 s the swell of 0.05 comes to only 2.
    const int middle = 510 + 40;
    EXPECT_TRUE(blue(10 + 780 * 1 / 6, middle - 30)) << "the swell at 0.33 s reaches near the top";
    EXPECT_FALSE(blue(10 + 780 * 1 / 2, middle - 30)) << "the fade at 1 s stays near the middle";

    // The file: the family, and beneath it the second row.
    const juce::Image secondRow = SecondRow();
    const juce::Image thirdRow = ThirdRowImage();
    ASSERT_TRUE(thirdRow.isValid()) << LastError();
    // The markers and caps where their geometry puts them: the hovered loop end of the first
    // marker (at 0.7 of 380 px) lit, the caps in their rows.
    auto* marker = Find<SampleMarker>("t_samplemarker");
    // The marker is looked up after ThirdRowImage, in the tree which that image was drawn from.
    // Its own mapping gives the x, and the check looks at half of its 90 pixels of height.
    const int loopEndX = 10 + static_cast<int>(marker->PositionToX(0.7f));
    EXPECT_GT(thirdRow.getPixelAt(loopEndX, 5 + 45).getBlue(), 0xC0);
    auto* drawer = Find<VarloWaveDrawer>("t_varlo-wavedrawer");
    // Takes the cap's place in the drawer, transform included. The x is then scaled from the
    // drawer's own width to the 185 pixels it covers in the row.
    const juce::Rectangle<int> cap = drawer->GetCap(2)->getBoundsInParent();
    const juce::Colour capColour = thirdRow.getPixelAt(605 + cap.getCentreX() * 185 / drawer->getWidth(), 5 + cap.getCentreY());
    // The sum is about 319 for a cap in any of the eight shades, but only 0x10 + 0x18 = 40 for the
    // backing, so 0x100 separates them whichever shade is hit.
    EXPECT_GT(capColour.getRed() + capColour.getBlue(), 0x100) << "a cap, not the backing";
    juce::Image whole(juce::Image::ARGB, gallery.getWidth(), gallery.getHeight() + kSecondRowHeight + kThirdRowHeight,
                      true);
    {
        // The block ends the drawing context before the image is written out.
        juce::Graphics g(whole);
        g.drawImageAt(gallery, 0, 0);
        g.drawImageAt(secondRow, 0, gallery.getHeight());
        g.drawImageAt(thirdRow, 0, gallery.getHeight() + kSecondRowHeight);
    }
    UiTest::WriteGalleryPage(whole, "gallery-visualizers.png");
}

} // namespace
