#include "VisualizersTestSupport.h"

#include "Streams/SoundWatch.h"
#include "Widgets/Visualizers/Oscilloscope.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace juce {
// The toolkit's "serve the next event" step (its message loop's body); not in its headers.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace {

using VisualizersTest::FeedbackStream;

using Norvane::JuceNorvaneLib::Widgets::OpenGLOscilloscope;
using Norvane::JuceNorvaneLib::Widgets::Oscilloscope;
using Norvane::JuceNorvaneLib::Widgets::OscilloscopeTrace;

constexpr std::uint32_t kOut = 1;
constexpr std::uint32_t kFrequencies = 2;
constexpr std::uint32_t kLevel = 3;
constexpr std::uint64_t kOutHandle = 11;
constexpr double kRate = 44100.0;

std::string Params(const std::string& stream, const std::string& frequencies)
{
    return R"(<multiple_params param=")" + stream + R"("/><multiple_params param=")" + frequencies + R"("/>)";
}

class OscilloscopeTest : public VisualizersTest::VisualizerFixture
{
protected:
    OscilloscopeTest()
    {
        AddDataParam(kOut, "Out", 8);
        AddDataParam(kFrequencies, "Frequencies", 16);
        mStore.mParams[kLevel] = UiTest::NamedParam("Level", 0.5f, 0.5f);
    }

    Oscilloscope* BuildScope(const std::string& tag = "oscilloscope", const std::string& extra = "")
    {
        EXPECT_TRUE(Build("<" + tag + R"( title="scope" x="0" y="0" w="200" h="100" )" + extra + ">"
                          + R"(<multiple_params param="Out"/><multiple_params param="Frequencies"/></)" + tag + ">"))
            << LastError();
        Oscilloscope* scope = Find<Oscilloscope>("scope");
        if (scope != nullptr)
            scope->SetClock([this] { return mNow; });
        return scope;
    }

    // Ticks of 20 ms, the stream written with what the audio thread made in that time.
    void Run(Oscilloscope& scope, FeedbackStream& stream, int ticks, const std::function<float(double)>& signal,
             bool showing = true)
    {
        for (int t = 0; t < ticks; ++t)
        {
            const auto block = static_cast<std::size_t>(kRate * 0.02);
            std::vector<float> samples(block);
            for (std::size_t i = 0; i < block; ++i)
                samples[i] = signal(static_cast<double>(mPlayed + i) / kRate);
            stream.Write(samples.data(), samples.size());
            mPlayed += block;
            mNow += std::chrono::milliseconds(20);
            scope.Tick(showing);
        }
    }

    // The scope loaded and bound to a fresh stream, told the sound is at 440 Hz.
    FeedbackStream& BindAt440(Oscilloscope& scope)
    {
        scope.UpdateAfterChildrenLoading();
        FeedbackStream& stream = AddStream(kOutHandle, static_cast<float>(kRate));
        SetFloats(kFrequencies, {440.0f, 0.0f, 0.0f, 0.0f});
        BindStream(kOut, kOutHandle);
        return stream;
    }

    static std::function<float(double)> SineAt(double frequency, double amplitude, double offset)
    {
        return [=](double t) { return static_cast<float>(offset + amplitude * std::sin(2.0 * std::numbers::pi * frequency * t)); };
    }

    std::chrono::nanoseconds mNow{std::chrono::seconds(100)};
    std::size_t mPlayed = 0;
};

TEST_F(OscilloscopeTest, FrequenciesMergeIntoOnePeriodThatSetsTheWindow)
{
    struct Case
    {
        std::vector<float> frequencies;
        int window;
    };
    for (const Case& c : {Case{{440.0f, 0.0f, 0.0f, 0.0f}, 100}, Case{{100.0f, 200.0f, 0.0f, 0.0f}, 3528},
                          Case{{0.0f, 0.0f, 0.0f, 0.0f}, 882}, Case{{}, 882}})
    {
        SCOPED_TRACE(c.window);
        Oscilloscope* scope = BuildScope();
        ASSERT_NE(scope, nullptr);
        scope->UpdateAfterChildrenLoading();
        FeedbackStream& stream = AddStream(kOutHandle, static_cast<float>(kRate));
        if (!c.frequencies.empty())
            SetFloats(kFrequencies, c.frequencies);
        BindStream(kOut, kOutHandle);
        EXPECT_TRUE(scope->IsPulling());
        Run(*scope, stream, 1, SineAt(440.0, 0.5, 0.0));
        EXPECT_EQ(scope->GetTrace().GetWindowLength(), c.window);
    }
}

TEST_F(OscilloscopeTest, TheTriggerPutsColumnZeroAtTheCrossingAndTheWidthHoldsOnePeriod)
{
    struct Case
    {
        const char* what;
        std::function<float(double)> signal;
        float level;
        bool rising;
    };
    const std::vector<Case> cases = {
        {"a sine lifted by 0.3", SineAt(440.0, 0.5, 0.3), 0.0f, true},
        {"between 0.2 and 0.6", SineAt(440.0, 0.2, 0.4), 0.4f, true},
        {"between -0.6 and -0.2", SineAt(440.0, 0.2, -0.4), -0.4f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Oscilloscope* scope = BuildScope();
        FeedbackStream& stream = BindAt440(*scope);
        Run(*scope, stream, 10, c.signal);
        const OscilloscopeTrace& trace = scope->GetTrace();
        ASSERT_EQ(trace.GetWindowLength(), 100);
        EXPECT_NEAR(trace.GetTriggerLevel(), c.level, 0.01f);
        const std::vector<float>& v = trace.GetDisplayValues();
        ASSERT_EQ(v.size(), 200u);
        EXPECT_NEAR(v[0], c.level, 0.02f);
        EXPECT_EQ(v[3] > v[0], c.rising);
        // One period across the width: the signal crosses its level in that direction once.
        int crossings = 0;
        for (std::size_t i = 1; i + 1 < v.size(); ++i)
            if (c.rising ? (v[i] < c.level && v[i + 1] >= c.level) : (v[i] > c.level && v[i + 1] <= c.level))
                ++crossings;
        EXPECT_LE(crossings, 1);
        const auto [low, high] = std::minmax_element(v.begin(), v.end() - 2);
        EXPECT_NEAR(*high - *low, c.level == 0.0f ? 1.0f : 0.4f, 0.02f) << "a whole period is shown";
    }
}

TEST_F(OscilloscopeTest, SilenceIsResampledOnceUntilTheScopeShowsAgain)
{
    Oscilloscope* scope = BuildScope();
    FeedbackStream& stream = BindAt440(*scope);
    Run(*scope, stream, 5, SineAt(440.0, 0.5, 0.0));
    EXPECT_NE(scope->GetTrace().GetDisplayValues()[50], 0.0f);
    const auto silence = [](double) { return 0.0f; };
    Run(*scope, stream, 10, silence);
    ASSERT_TRUE(scope->GetTrace().WasSilent());
    EXPECT_EQ(scope->GetTrace().GetDisplayValues()[50], 0.0f);
    // Values written behind its back stay until a tick resamples: silence twice does not.
    Run(*scope, stream, 1, silence);
    EXPECT_TRUE(scope->GetTrace().WasSilent());
    scope->OnShowingChanged(true);
    Run(*scope, stream, 1, silence);
    EXPECT_EQ(scope->GetTrace().GetDisplayValues()[50], 0.0f);
}

// An open editor with nothing playing: once silence shows, the scope pulls seldom; the first
// sound brings its own period back, and so does the scope showing again.
TEST_F(OscilloscopeTest, SilenceSlowsThePullAndASoundRestoresIt)
{
    Oscilloscope* scope = BuildScope();
    FeedbackStream& stream = BindAt440(*scope);
    ASSERT_TRUE(scope->IsPulling());
    EXPECT_EQ(scope->GetPullPeriodMs(), Oscilloscope::kPullMs);
    const auto silence = [](double) { return 0.0f; };
    Run(*scope, stream, 5, SineAt(440.0, 0.5, 0.0));
    Run(*scope, stream, 2 * Norvane::JuceNorvaneLib::Widgets::PullPacer::kQuietPulls, silence);
    EXPECT_EQ(scope->GetPullPeriodMs(), Norvane::JuceNorvaneLib::Widgets::PullPacer::kIdlePeriodMs);
    Run(*scope, stream, 1, SineAt(440.0, 0.5, 0.0));
    EXPECT_EQ(scope->GetPullPeriodMs(), Oscilloscope::kPullMs) << "the sound shows at once";
    Run(*scope, stream, 2 * Norvane::JuceNorvaneLib::Widgets::PullPacer::kQuietPulls, silence);
    scope->OnShowingChanged(true);
    EXPECT_EQ(scope->GetPullPeriodMs(), Oscilloscope::kPullMs) << "shown again";
}

// With a stream whose writer can wake it, a quiet scope stops pulling: silence written to the
// stream leaves it waiting, the first sound brings its own period back. Not seen, it pulls
// nothing; seen again, it pulls at its own period.
TEST_F(OscilloscopeTest, AQuietScopeWaitsForSoundAndAHiddenOneForItsShowing)
{
    Norvane::JuceNorvaneLib::SoundWatch watch;
    ASSERT_TRUE(watch.CanWake());
    Oscilloscope* scope = BuildScope();
    FeedbackStream& stream = BindAt440(*scope);
    stream.SetSoundWatch(&watch);
    const auto silence = [](double) { return 0.0f; };
    const auto serve = [] {
        for (int turn = 0; turn < 100 && juce::dispatchNextMessageOnSystemQueue(true); ++turn)
        {
        }
    };
    Run(*scope, stream, 5, SineAt(440.0, 0.5, 0.0));
    EXPECT_FALSE(scope->IsWaitingForSound());
    Run(*scope, stream, 2 * Norvane::JuceNorvaneLib::Widgets::PullPacer::kQuietPulls, silence);
    EXPECT_TRUE(scope->IsWaitingForSound());
    EXPECT_FALSE(scope->IsPulling());

    std::vector<float> block(882, 0.0f);
    stream.Write(block.data(), block.size());
    serve();
    EXPECT_TRUE(scope->IsWaitingForSound()) << "silence woke the scope";
    block[400] = 0.25f;
    stream.Write(block.data(), block.size());
    for (int turn = 0; turn < 1000 && scope->IsWaitingForSound(); ++turn)
        juce::dispatchNextMessageOnSystemQueue(true);
    EXPECT_FALSE(scope->IsWaitingForSound());
    ASSERT_TRUE(scope->IsPulling());
    EXPECT_EQ(scope->GetPullPeriodMs(), Oscilloscope::kPullMs);

    scope->OnShowingChanged(false);
    EXPECT_FALSE(scope->IsPulling());
    scope->OnShowingChanged(true);
    ASSERT_TRUE(scope->IsPulling());
    EXPECT_EQ(scope->GetPullPeriodMs(), Oscilloscope::kPullMs);
    // Waiting when it is hidden and the scope goes: the watch forgets it.
    Run(*scope, stream, 2 * Norvane::JuceNorvaneLib::Widgets::PullPacer::kQuietPulls, silence);
    ASSERT_TRUE(scope->IsWaitingForSound());
    ASSERT_TRUE(Build(R"(<smartcomponent title="other" x="0" y="0" w="10" h="10"/>)"));
    block[400] = 0.5f;
    stream.Write(block.data(), block.size());
    serve();
    stream.SetSoundWatch(nullptr);
}

// The scope asks for its stream until it has one, only while it shows: hidden (its page left, the
// editor closed) it stops asking, so that nothing of a closed editor ticks, and shown again it asks
// again; a stream bound while it was hidden is its own once it shows, with nothing more to ask.
TEST_F(OscilloscopeTest, AScopeAsksForItsStreamOnlyWhileItShows)
{
    Oscilloscope* scope = BuildScope();
    ASSERT_NE(scope, nullptr);
    scope->UpdateAfterChildrenLoading();
    EXPECT_TRUE(scope->IsWaitingForStream());
    scope->OnShowingChanged(false);
    EXPECT_FALSE(scope->IsWaitingForStream()) << "the hidden scope still asks";
    scope->OnShowingChanged(true);
    EXPECT_TRUE(scope->IsWaitingForStream()) << "shown again, the scope no longer asks";

    scope->OnShowingChanged(false);
    AddStream(kOutHandle, static_cast<float>(kRate));
    BindStream(kOut, kOutHandle);
    scope->OnShowingChanged(true);
    EXPECT_FALSE(scope->IsWaitingForStream());
    EXPECT_NE(scope->GetStream(), nullptr);
    EXPECT_TRUE(scope->IsPulling());
}

TEST_F(OscilloscopeTest, APauseLongerThanTwoSecondsStillReadsAndNeverMoreThanTheStreamHolds)
{
    Oscilloscope* scope = BuildScope();
    FeedbackStream& stream = BindAt440(*scope);
    const std::vector<float> full = VisualizersTest::Sine(440.0, 0.5, kRate, stream.GetCapacity());
    stream.Write(full.data(), full.size());
    // 3 s in nanoseconds does not fit 32 bits; the read takes what the stream holds.
    mNow += std::chrono::seconds(3);
    scope->Tick(true);
    EXPECT_EQ(stream.GetAvailable(), 0u);
    EXPECT_GT(scope->GetTrace().GetDisplayValues()[25], 0.3f);
}

TEST_F(OscilloscopeTest, ScopesWithoutTwoParametersOrWithoutAFrequencyBlockAreRefused)
{
    EXPECT_FALSE(Build(R"(<oscilloscope title="one"><multiple_params param="Out"/></oscilloscope>)") && Find("one") != nullptr);
    EXPECT_NE(LastError().find("one: an oscilloscope needs a stream parameter and a frequency parameter"),
              std::string::npos)
        << LastError();
    EXPECT_FALSE(Build(R"(<oscilloscope title="plain">)" + Params("Out", "Level") + "</oscilloscope>") && Find("plain") != nullptr);
    EXPECT_NE(LastError().find("[Oscilloscope] Paremeter used for frequencies data is not a data."), std::string::npos)
        << LastError();
    ASSERT_TRUE(Build(R"(<oscilloscope title="z" zoom="2">)" + Params("Out", "Frequencies") + "</oscilloscope>")) << LastError();
    EXPECT_EQ(Find<Oscilloscope>("z")->GetZoom(), 2.0f);
    ASSERT_TRUE(Build(R"(<oscilloscope title="z" zoom="big">)" + Params("Out", "Frequencies") + "</oscilloscope>")) << LastError();
    EXPECT_EQ(Find<Oscilloscope>("z")->GetZoom(), 0.0f);
}

TEST_F(OscilloscopeTest, TheOpenGLBandsFollowTheTraceAndItsEnvelope)
{
    std::vector<float> values(150);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = 0.5f * std::sin(2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / 150.0f);
    const OpenGLOscilloscope::Bands bands = OpenGLOscilloscope::BuildBands(values, 1.0f, 150, 100, 1.0f);
    const auto& trace = bands.mLines[OpenGLOscilloscope::Bands::Trace];
    ASSERT_EQ(trace.size(), 149u);
    EXPECT_EQ(trace[0], juce::Point<float>(0.0f, 50.0f));
    EXPECT_NEAR(trace[37].y, 50.0f + 25.0f * std::sin(2.0f * std::numbers::pi_v<float> * 37.0f / 150.0f), 1e-3f);
    EXPECT_NEAR(bands.mLines[OpenGLOscilloscope::Bands::Above][37].y, trace[37].y + 5.0f, 1e-3f);
    // The envelope steps every tenth column, 30 % of half the height beyond the trace's extremes.
    const auto& upper = bands.mLines[OpenGLOscilloscope::Bands::Upper];
    EXPECT_EQ(upper.size(), bands.mLines[OpenGLOscilloscope::Bands::Middle].size());
    EXPECT_EQ(upper.size(), 1u + 14u + 1u);
    const auto& lower = bands.mLines[OpenGLOscilloscope::Bands::Lower];
    ASSERT_EQ(lower.size(), upper.size());
    for (std::size_t i = 0; i < upper.size(); ++i)
        EXPECT_GE(upper[i].y - lower[i].y, 2.0f * 0.3f * 50.0f - 1e-3f) << i;
    // Narrow scopes (no envelope step) draw without dividing by zero.
    const OpenGLOscilloscope::Bands narrow = OpenGLOscilloscope::BuildBands(values, 1.0f, 10, 100, 1.0f);
    EXPECT_EQ(narrow.mLines[OpenGLOscilloscope::Bands::Trace].size(), 9u);
}

// Without an OpenGL pass the OpenGL scope paints its trace in software: the crest's pixel is lit
// in the trace colour, a pixel far below it stays the background.
TEST_F(OscilloscopeTest, TheOpenGLScopePaintsItsTraceUnderTheSoftwareRendererToo)
{
    Oscilloscope* scope = BuildScope("opengl_oscilloscope", R"(bg-color="#ff000000")");
    ASSERT_NE(scope, nullptr);
    FeedbackStream& stream = BindAt440(*scope);
    Run(*scope, stream, 10, SineAt(440.0, 0.6, 0.0));
    const std::vector<float>& values = scope->GetTrace().GetDisplayValues();
    ASSERT_EQ(values.size(), 200u);
    const auto crest = static_cast<std::size_t>(std::max_element(values.begin(), values.end() - 2) - values.begin());
    ASSERT_GT(values[crest], 0.55f);
    const juce::Image shot = UiTest::RenderSnapshot(*scope);
    const int x = static_cast<int>(crest);
    const int y = 100 - static_cast<int>(values[crest] * 50.0f + 50.0f);
    int litGreen = 0;
    for (int dy = -2; dy <= 2; ++dy)
        litGreen = std::max(litGreen, static_cast<int>(shot.getPixelAt(x, y + dy).getGreen()));
    EXPECT_GT(litGreen, 0xC0) << "the trace at " << x << "," << y;
    EXPECT_LT(shot.getPixelAt(x, 100 - 5).getGreen(), 0x30) << "far below the crest, outside every band";
}

} // namespace
