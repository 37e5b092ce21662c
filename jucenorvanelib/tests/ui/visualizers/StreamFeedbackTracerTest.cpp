#include "VisualizersTestSupport.h"
#include "ui/UiTestHarness.h"

#include "Widgets/Visualizers/EnvFollowerVisualizer.h"
#include "Widgets/Visualizers/StreamFeedbackTracer.h"
#include "ui/ParamBlockTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Norvane::JuceNorvaneLib::Widgets::ComputeTracerColumns;
using Norvane::JuceNorvaneLib::Widgets::EnvFollowerVisualizer;
using Norvane::JuceNorvaneLib::Widgets::StreamFeedbackTracer;
using Norvane::JuceNorvaneLib::Widgets::TracerHistory;
using Norvane::JuceNorvaneLib::Widgets::TracerLayout;
using Norvane::JuceNorvaneLib::Widgets::TracerStreamLook;
using VisualizersTest::FeedbackStream;

constexpr std::uint32_t kAudio = 1;
constexpr std::uint32_t kValue = 2;
constexpr std::uint32_t kLevel = 3;
constexpr std::uint64_t kAudioHandle = 31;
constexpr std::uint64_t kValueHandle = 32;

class StreamFeedbackTracerTest : public VisualizersTest::VisualizerFixture
{
protected:
    StreamFeedbackTracerTest()
    {
        AddDataParam(kAudio, "Audio", 8);
        AddDataParam(kValue, "Value", 8);
        mStore.mParams[kLevel] = UiTest::NamedParam("Level", 0.5f, 0.5f);
    }

    StreamFeedbackTracer* BuildTracer(const std::string& attributes = "", const std::string& seconds = "3")
    {
        EXPECT_TRUE(Build(R"(<streamfeedbacktracer title="tracer" x="0" y="0" w="300" h="100" nb-audio-streams="1"
            nb-val-streams="1" nb-seconds-shown=")" + seconds + R"(" )" + attributes + R"(>
            <multiple_params title="AudioStream0" param="Audio"/><multiple_params title="ValStream0" param="Value"/>
            </streamfeedbacktracer>)"))
            << LastError();
        return Find<StreamFeedbackTracer>("tracer");
    }

    // Values the tests can tell apart: a different pseudo-random value for every sample.
    std::vector<float> Noise(std::size_t count)
    {
        std::vector<float> v(count);
        for (float& x : v)
            x = mRandom.nextFloat() * 2.0f - 1.0f;
        return v;
    }

    juce::Random mRandom{43};
};

// 3 s at 48 kHz in 300 pixels: 480 values per column. Column c of the band reaches the exact
// largest of its 480 values, and a picture shifted by the new columns equals one computed afresh.
TEST_F(StreamFeedbackTracerTest, AColumnHoldsTheExactExtremesOfItsValuesAndShiftingEqualsRecomputing)
{
    FeedbackStream& audio = AddStream(kAudioHandle, 48000.0f);
    FeedbackStream& value = AddStream(kValueHandle, 48000.0f);
    StreamFeedbackTracer* tracer = BuildTracer(R"(bipolar="1" y-relative-padding="0" ValStream0-value-computing-type="max")");
    ASSERT_NE(tracer, nullptr);
    BindStream(kAudio, kAudioHandle);
    BindStream(kValue, kValueHandle);
    ASSERT_EQ(tracer->GetHistory(0).Size(), 144000u);

    std::vector<float> played;
    for (int round = 0; round < 40; ++round)
    {
        const std::vector<float> block = Noise(4800);
        played.insert(played.end(), block.begin(), block.end());
        audio.Write(block.data(), block.size());
        value.Write(block.data(), block.size());
        EXPECT_EQ(tracer->Pull(), 10u) << "whole columns only";
        // Draw every other round, so the dirty columns add up between frames.
        if (round % 2 == 1)
        {
            tracer->UpdatePoints(0);
            tracer->UpdatePoints(1);
            tracer->FinishFrame();
        }
    }
    tracer->UpdatePoints(0);
    const std::vector<juce::Point<float>> shifted = tracer->UpdatePoints(0);
    const std::vector<juce::Point<float>> valueShifted = tracer->UpdatePoints(1);
    std::vector<juce::Point<float>> fresh;
    ComputeTracerColumns(tracer->GetHistory(0), tracer->GetLook(0), tracer->GetLayout(), 300, fresh);
    ASSERT_EQ(fresh.size(), 600u);
    EXPECT_EQ(shifted, fresh);
    std::vector<juce::Point<float>> valueFresh;
    ComputeTracerColumns(tracer->GetHistory(1), tracer->GetLook(1), tracer->GetLayout(), 300, valueFresh);
    EXPECT_EQ(valueShifted, valueFresh);

    // The history holds the last 144000 values played; its column c covers [480c, 480c + 480).
    const TracerLayout layout = tracer->GetLayout();
    const std::size_t first = played.size() - 144000;
    for (const std::size_t c : {0u, 1u, 150u, 299u})
    {
        const auto begin = played.begin() + static_cast<std::ptrdiff_t>(first + 480 * c);
        const auto [lo, hi] = std::minmax_element(begin, begin + 480);
        EXPECT_FLOAT_EQ(fresh[c].y, layout.Y(std::max(*hi, 0.0f))) << c;
        EXPECT_FLOAT_EQ(fresh[599 - c].y, std::min(layout.Y(std::min(*lo, 0.0f)), layout.Y(std::max(*hi, 0.0f)) - 2.0f))
            << c;
        EXPECT_FLOAT_EQ(valueFresh[c].y, layout.Y(*hi)) << c;
    }
}

TEST_F(StreamFeedbackTracerTest, PullsMoveWholeColumnsAndLeaveTheRestQueued)
{
    FeedbackStream& audio = AddStream(kAudioHandle, 48000.0f);
    FeedbackStream& value = AddStream(kValueHandle, 48000.0f);
    StreamFeedbackTracer* tracer = BuildTracer("", "1.5");
    BindStream(kAudio, kAudioHandle);
    BindStream(kValue, kValueHandle);
    // 72000 values in 300 columns: 240 a column. 1000 and 700 queued: two columns from each.
    const std::vector<float> a = Noise(1000);
    audio.Write(a.data(), 1000);
    value.Write(a.data(), 700);
    EXPECT_EQ(tracer->Pull(), 2u);
    EXPECT_EQ(audio.GetAvailable(), 520u);
    EXPECT_EQ(value.GetAvailable(), 220u);
    EXPECT_EQ(tracer->GetHistory(0).At(71999), a[479]);

    // Fewer values than columns: still one value a column, never a division by zero.
    ASSERT_TRUE(Build(R"(<streamfeedbacktracer title="short" w="700" h="50" nb-audio-streams="1" nb-seconds-shown="0.01">
        <multiple_params title="AudioStream0" param="Audio"/></streamfeedbacktracer>)")) << LastError();
    auto* shortTracer = Find<StreamFeedbackTracer>("short");
    BindStream(kAudio, kAudioHandle);
    ASSERT_EQ(shortTracer->GetHistory(0).Size(), 480u);
    EXPECT_EQ(shortTracer->Pull(), 520u);
    std::vector<juce::Point<float>> points = shortTracer->UpdatePoints(0);
    EXPECT_EQ(points.size(), 1400u);
}

TEST_F(StreamFeedbackTracerTest, SlotsClearAndHideAndTheElementIsChecked)
{
    AddStream(kAudioHandle, 48000.0f);
    AddStream(kValueHandle, 48000.0f);
    StreamFeedbackTracer* tracer = BuildTracer(R"(AudioStream0-default="0.25" x-grid-lines="0.5,1,1.5")");
    BindStream(kAudio, kAudioHandle);
    BindStream(kValue, kValueHandle);
    EXPECT_EQ(tracer->GetOptions().mXGridLines, (std::vector<float>{0.5f, 1.0f, 1.5f}));
    EXPECT_EQ(tracer->GetHistory(0).At(0), 0.25f);
    UiTest::SlotOf<void(int, int)>(*tracer, "ShowStream")(1, 0);
    UiTest::SlotOf<void(int, int)>(*tracer, "ShowStream")(5, 0);
    EXPECT_FALSE(tracer->IsVisible(1));
    EXPECT_TRUE(tracer->IsVisible(0));
    UiTest::SlotOf<void()>(*tracer, "ClearDisplayBuffers")();
    EXPECT_EQ(tracer->GetDirtyColumns(), 300u);

    struct Case
    {
        const char* element;
        const char* error;
    };
    for (const Case c : {
             Case{R"(<streamfeedbacktracer title="t"/>)", "t: You must specify at least one stream"},
             Case{R"(<streamfeedbacktracer title="t" nb-audio-streams="1" y-relative-padding="0.5"><multiple_params title="AudioStream0" param="Audio"/></streamfeedbacktracer>)",
                  "y-relative-padding attribute's value must be 0 <= x < 0.5, but is 0.500000"},
             Case{R"(<streamfeedbacktracer title="t" nb-val-streams="1" ValStream0-value-computing-type="MAX"><multiple_params title="ValStream0" param="Value"/></streamfeedbacktracer>)",
                  "StreamFeedbackTracer: Attribute ValStream0-value-computing-type - value 'MAX' not expected."},
             Case{R"(<streamfeedbacktracer title="t" nb-audio-streams="1" x-grid-lines="1,a"><multiple_params title="AudioStream0" param="Audio"/></streamfeedbacktracer>)",
                  "Cannot convert a to float in attribute x-grid-lines"},
             Case{R"(<streamfeedbacktracer title="t" nb-audio-streams="1" nb-seconds-shown="100000"><multiple_params title="AudioStream0" param="Audio"/></streamfeedbacktracer>)",
                  "nb-seconds-shown must lie above 0 and at most"},
             Case{R"(<streamfeedbacktracer title="t" nb-audio-streams="1"><multiple_params title="AudioStream0" param="Level"/></streamfeedbacktracer>)",
                  "StreamFeedbackTracer : Level param must be a stream data."},
         })
    {
        SCOPED_TRACE(c.element);
        EXPECT_FALSE(Build(c.element) && Find("t") != nullptr);
        EXPECT_NE(LastError().find(c.error), std::string::npos) << LastError();
    }
}

// The follower's view: four seconds, its input and output bound by title, and its threshold in dB
// shown as a bar at the matching linear height.
TEST_F(StreamFeedbackTracerTest, TheEnvelopeFollowerViewShowsItsThresholdWhereItsDecibelsSay)
{
    UiTest::StoredParam threshold = UiTest::NamedParam("Threshold", 0.5f, 0.5f);
    threshold.mMin = -60.0f;
    threshold.mMax = 0.0f;
    mStore.mParams[kLevel] = threshold;
    AddStream(kAudioHandle, 48000.0f);
    AddStream(kValueHandle, 48000.0f);
    ASSERT_TRUE(Build(R"(<env-follower-visualizer title="env" x="0" y="0" w="200" h="100" threshold-color="ffff0000"
        bg-color="ff000000" y-relative-padding="0">
        <multiple_params title="audio-in" param="Audio"/><multiple_params title="env-follower-out" param="Value"/>
        <multiple_params title="threshold" param="Threshold"/></env-follower-visualizer>)"))
        << LastError();
    auto* view = Find<EnvFollowerVisualizer>("env");
    ASSERT_NE(view, nullptr);
    BindStream(kAudio, kAudioHandle);
    BindStream(kValue, kValueHandle);
    EXPECT_EQ(view->GetHistory(0).Size(), 192000u) << "four seconds";
    mStore.SetFromHost(kLevel, 0.5f);
    EXPECT_NEAR(view->GetThreshold(), std::pow(10.0f, -30.0f / 20.0f), 1e-4f);
    mStore.SetFromHost(kLevel, 1.0f);
    EXPECT_NEAR(view->GetThreshold(), 1.0f, 1e-4f);
    mStore.SetFromHost(kLevel, 0.9f);
    const float linear = std::pow(10.0f, -6.0f / 20.0f);
    ASSERT_NEAR(view->GetThreshold(), linear, 1e-4f);
    const juce::Image shown = UiTest::RenderSnapshot(*view);
    const int y = static_cast<int>(100.0f - 98.0f * linear - 1.5f); // the row the 2-pixel bar covers whole
    EXPECT_TRUE(UiTest::PixelIs(shown, 100, y, juce::Colour(0xffff0000), 8));
    UiTest::SlotOf<void(int)>(*view, "DisplayEnvFollowerThreshold")(0);
    EXPECT_FALSE(UiTest::PixelIs(UiTest::RenderSnapshot(*view), 100, y, juce::Colour(0xffff0000), 8));
    EXPECT_FALSE(Build(R"(<env-follower-visualizer title="half"><multiple_params title="audio-in" param="Audio"/>
        </env-follower-visualizer>)") && Find("half") != nullptr);
    EXPECT_NE(LastError().find("half: no parameter for env-follower-out"), std::string::npos) << LastError();
}

// The base line lies in the border's colour along the bottom edge, or across the middle when the
// values run both ways; nothing else is drawn before a stream has values.
TEST_F(StreamFeedbackTracerTest, TheBaseLineLiesAtTheBottomOrAcrossTheMiddleInTheBordersColour)
{
    struct Case
    {
        const char* polarity;
        int lineTop; // first row of the 2 px line in a 100 px tracer
    };
    for (const Case c : {Case{"", 98}, Case{R"(bipolar="1")", 49}})
    {
        SCOPED_TRACE(c.polarity);
        StreamFeedbackTracer* tracer =
            BuildTracer(std::string(R"(bg-color="ff000000" border-color="ffff0000" )") + c.polarity);
        ASSERT_NE(tracer, nullptr);
        const juce::Image image = UiTest::RenderSnapshot(*tracer);
        for (const int x : {10, 150, 290})
        {
            EXPECT_GT(image.getPixelAt(x, c.lineTop).getRed(), 0xC0) << x;
            EXPECT_GT(image.getPixelAt(x, c.lineTop + 1).getRed(), 0xC0) << x;
            EXPECT_LT(image.getPixelAt(x, c.lineTop - 3).getRed(), 0x40) << x;
        }
        EXPECT_LT(image.getPixelAt(150, c.lineTop == 98 ? 50 : 90).getRed(), 0x40) << "one line only";
    }
}

} // namespace
