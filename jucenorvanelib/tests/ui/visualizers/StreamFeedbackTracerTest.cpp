#include "VisualizersTestSupport.h"
#include "ui/UiTestHarness.h"

#include "Widgets/Visualizers/EnvFollowerVisualizer.h"
#include "Widgets/Visualizers/StreamFeedbackTracer.h"
#include "Widgets/Visualizers/TracerGeometry.h"
#include "ui/ParamBlockTestSupport.h"
#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Norvane::JuceNorvaneLib::Widgets::BandShade;
using Norvane::JuceNorvaneLib::Widgets::BuildTracerVertices;
using Norvane::JuceNorvaneLib::Widgets::ComputeTracerColumns;
using Norvane::JuceNorvaneLib::Widgets::FadingFill;
using Norvane::JuceNorvaneLib::Widgets::ShadeStrip;
using Norvane::JuceNorvaneLib::Widgets::TracerVertices;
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

// The shading under a band and the fill under a line, as the OpenGL pass draws them: a quad strip
// over the whole area, each vertex's alpha the colour's alpha byte times its factor, rounded to the
// nearest with ties to even (253 × 0.5 = 126.5 gives 126).
TEST(TracerShadeTest, TheStripsAlphasFollowTheirTablesOfFactors)
{
    struct Case
    {
        const char* name;
        ShadeStrip strip;
        std::vector<std::array<float, 3>> vertices; // x, y, alpha byte
    };
    const juce::Colour colour(0xFD102030); // alpha 253
    const std::vector<Case> cases{
        {"band, unipolar", BandShade(colour, 300.0f, 100.0f, false),
         {{0, 0, 126}, {300, 0, 253}, {0, 100, 101}, {300, 100, 202}}},
        {"band, bipolar", BandShade(colour, 300.0f, 100.0f, true),
         {{0, 0, 101}, {300, 0, 202}, {0, 50, 126}, {300, 50, 253}, {0, 100, 101}, {300, 100, 202}}},
        {"fill, unipolar", FadingFill(colour, 0.5f, 300.0f, 100.0f, false),
         {{0, 0, 126}, {300, 0, 126}, {0, 100, 0}, {300, 100, 0}}},
        {"fill, bipolar", FadingFill(colour, 0.5f, 300.0f, 100.0f, true),
         {{0, 0, 126}, {300, 0, 126}, {0, 50, 0}, {300, 50, 0}, {0, 100, 126}, {300, 100, 126}}},
        // A factor above 1 stops at an opaque 255.
        {"fill, gradient alpha 2", FadingFill(colour, 2.0f, 300.0f, 100.0f, false),
         {{0, 0, 255}, {300, 0, 255}, {0, 100, 0}, {300, 100, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.strip.mCount, c.vertices.size());
        for (std::size_t i = 0; i < c.vertices.size(); ++i)
        {
            const ShadeStrip::Vertex& v = c.strip.mVertices[i];
            EXPECT_EQ(v.x, c.vertices[i][0]) << i;
            EXPECT_EQ(v.y, c.vertices[i][1]) << i;
            EXPECT_FLOAT_EQ(v.alpha * 255.0f, c.vertices[i][2]) << i;
        }
    }
    // Between the vertices the alpha runs linearly: the bipolar band is brightest along the middle
    // and at the right edge.
    const ShadeStrip bipolar = BandShade(juce::Colour(0xFF000000), 300.0f, 100.0f, true);
    EXPECT_FLOAT_EQ(bipolar.AlphaAt(150.0f, 50.0f), (128.0f + 255.0f) / 2.0f / 255.0f);
    EXPECT_FLOAT_EQ(bipolar.AlphaAt(300.0f, 25.0f), (204.0f + 255.0f) / 2.0f / 255.0f);
    EXPECT_GT(bipolar.AlphaAt(150.0f, 50.0f), bipolar.AlphaAt(150.0f, 20.0f));
    EXPECT_GT(bipolar.AlphaAt(150.0f, 50.0f), bipolar.AlphaAt(150.0f, 80.0f));
}

// The vertex lists of a stream from its points: a band's closed outline (every point and the first
// again), a line's stroke, the area down to the base line, and the band's outline stroke along the
// top edge (unipolar) or all round (bipolar), only when the line colour shows.
TEST(TracerVerticesTest, TheListsFollowThePointsAndTheLook)
{
    struct Case
    {
        const char* name;
        bool audio;
        bool bipolar;
        juce::Colour lineColour;
        bool gradient;
        std::size_t outlineFloatsAtLeast; // 0: no outline
        float base;
    };
    const std::vector<Case> cases{
        {"band, no line colour", true, false, juce::Colour(0x00FFFFFF), false, 0, 0.0f},
        {"band, unipolar outline", true, false, juce::Colour(0xFFFFFFFF), false, 4 * 9, 0.0f},
        {"band, bipolar outline", true, true, juce::Colour(0xFFFFFFFF), false, 4 * 19, 0.0f},
        {"line with gradient, unipolar", false, false, juce::Colour(0x00FFFFFF), true, 0, 0.0f},
        {"line with gradient, bipolar", false, true, juce::Colour(0x00FFFFFF), true, 0, 25.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TracerStreamLook look;
        look.mAudio = c.audio;
        look.mLineColour = c.lineColour;
        look.mGradient = c.gradient;
        look.mThickness = 2.0f;
        TracerLayout layout;
        layout.mWidth = 10;
        layout.mHeight = 50;
        layout.mBipolar = c.bipolar;
        std::vector<juce::Point<float>> points;
        for (int x = 0; x < 10; ++x)
            points.emplace_back(static_cast<float>(x), 30.0f + static_cast<float>(x % 3));
        if (c.audio)
            for (int x = 9; x >= 0; --x)
                points.emplace_back(static_cast<float>(x), 10.0f);
        TracerVertices v;
        v.Reserve(points.size());
        BuildTracerVertices(look, layout, points, v);
        if (c.audio)
        {
            ASSERT_EQ(v.mTrace.size(), 2 * points.size() + 2);
            for (std::size_t i = 0; i < points.size(); ++i)
                EXPECT_EQ(juce::Point<float>(v.mTrace[2 * i], v.mTrace[2 * i + 1]), points[i]) << i;
            EXPECT_EQ(juce::Point<float>(v.mTrace[2 * points.size()], v.mTrace[2 * points.size() + 1]), points[0]);
        }
        else
        {
            // A stroke 2 px wide: every vertex within 1 px (and the miters) of the line's heights.
            ASSERT_GE(v.mTrace.size(), 4 * 9u);
            for (std::size_t i = 1; i < v.mTrace.size(); i += 2)
                EXPECT_NEAR(v.mTrace[i], 31.0f, 3.5f) << i;
        }
        if (c.gradient)
        {
            ASSERT_EQ(v.mGradient.size(), 2 * points.size() + 4);
            const std::size_t n = v.mGradient.size();
            EXPECT_EQ(juce::Point<float>(v.mGradient[n - 4], v.mGradient[n - 3]), juce::Point<float>(10.0f, c.base));
            EXPECT_EQ(juce::Point<float>(v.mGradient[n - 2], v.mGradient[n - 1]), juce::Point<float>(0.0f, c.base));
        }
        else
            EXPECT_TRUE(v.mGradient.empty());
        if (c.outlineFloatsAtLeast == 0)
        {
            EXPECT_TRUE(v.mOutline.empty());
            continue;
        }
        ASSERT_GE(v.mOutline.size(), c.outlineFloatsAtLeast);
        // The unipolar outline keeps to the top edge (heights 30..32); the bipolar one reaches the
        // bottom edge at 10 too.
        float lowest = 1e9f;
        for (std::size_t i = 1; i < v.mOutline.size(); i += 2)
            lowest = std::min(lowest, v.mOutline[i]);
        if (c.bipolar)
            EXPECT_LT(lowest, 11.5f);
        else
            EXPECT_GT(lowest, 27.0f);
    }
}

#ifndef TARSEL_WITHOUT_ALLOCATION_COUNTER
// The geometry a frame of the OpenGL pass computes (the new columns, then every vertex list) reuses
// the room the layout made: with values arriving frame after frame nothing is allocated.
TEST_F(StreamFeedbackTracerTest, AFramesGeometryAllocatesNothingOnceLaidOut)
{
    FeedbackStream& audio = AddStream(kAudioHandle, 48000.0f);
    FeedbackStream& value = AddStream(kValueHandle, 48000.0f);
    StreamFeedbackTracer* tracer = BuildTracer(
        R"(bipolar="1" AudioStream0-line-color="ffffffff" ValStream0-gradient="1")");
    ASSERT_NE(tracer, nullptr);
    BindStream(kAudio, kAudioHandle);
    BindStream(kValue, kValueHandle);
    for (int frame = 0; frame < 20; ++frame)
    {
        const std::vector<float> block = Noise(4800);
        audio.Write(block.data(), block.size());
        value.Write(block.data(), block.size());
        ASSERT_EQ(tracer->Pull(), 10u);
        TestSupport::AllocationCounter counter;
        tracer->UpdateGeometry();
        EXPECT_EQ(counter.Count(), 0u) << "frame " << frame;
    }
    EXPECT_FALSE(tracer->GetVertices(0).mOutline.empty());
    EXPECT_FALSE(tracer->GetVertices(1).mGradient.empty());
}
#endif

} // namespace
