/*
 * Tests a scrolling trace in two layers: the history that condenses samples into counted points,
 * and the widget that fills it from a data parameter and paints the grid around it. The history
 * tests call Append directly and look at the points, the redraw answer and the vertices built from
 * them. The widget tests build XML, put raw bytes into the store and announce the change, which is
 * what makes the widget read them. The parameter ids are shared by the fixture and its tests, and
 * the two parameters show that a tracer follows its own one only.
 */
#include "VisualizersTestSupport.h"

#include "Widgets/Visualizers/FeedbackTracer.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using Norvane::JuceNorvaneLib::Widgets::DimmedColour;
using Norvane::JuceNorvaneLib::Widgets::FeedbackTracer;
using History = Norvane::JuceNorvaneLib::Widgets::FeedbackTracerHistory;
using Point = History::Point;

constexpr std::uint32_t kValue = 1;
constexpr std::uint32_t kOther = 2;

// Keeps just the run lengths, so that a test can compare how samples were grouped apart from their
// values.
std::vector<float> Counts(const History& h)
{
    std::vector<float> counts;
    for (const Point& p : h.GetPoints())
        counts.push_back(p.mCount);
    return counts;
}

// The anchor counts 0, so the sum is the number of samples the points stand for and has to agree
// with GetSampleCount.
float Total(const History& h)
{
    const std::vector<float> c = Counts(h);
    return std::accumulate(c.begin(), c.end(), 0.0f);
}

std::vector<float> Ramp(std::size_t count, float from, float step)
{
    std::vector<float> r(count);
    for (std::size_t i = 0; i < count; ++i)
        r[i] = from + step * static_cast<float>(i);
    return r;
}

TEST(FeedbackTracerHistoryTest, RunsOfUpToEightSamplesStandForTheSamplesCounted)
{
    // The first block starts with an anchor at its first value, then that value again.
    History first(100);
    // Two values are at hand but only the first is appended, so one sample yields two points: the
    // anchor with count 0 and the sample with count 1.
    const std::vector<float> two{0.5f, 0.5f};
    first.Append(two.data(), 1);
    EXPECT_EQ(first.GetPoints(), (std::deque<Point>{{0, 0.5f}, {1, 0.5f}}));

    // A ramp: the anchor, a point of one sample, then runs of eight.
    History ramp(1000);
    // 34 samples split as 1 + 4 × 8 + 1; the last run stays short. A point carries the value of
    // the last sample in its run, hence the check against the ramp's end.
    const std::vector<float> r = Ramp(34, 0.0f, 0.01f);
    ramp.Append(r.data(), r.size());
    EXPECT_EQ(Counts(ramp), (std::vector<float>{0, 1, 8, 8, 8, 8, 1}));
    EXPECT_FLOAT_EQ(ramp.GetPoints().back().mValue, r.back());
    EXPECT_EQ(Total(ramp), 34.0f);

    // A full history drops as many samples as a block brings: whole points, then part of one,
    // whose value at the new start becomes the anchor.
    History full(17);
    const std::vector<float> start = Ramp(17, 0.0f, 0.01f);
    full.Append(start.data(), start.size());
    ASSERT_EQ(Counts(full), (std::vector<float>{0, 1, 8, 8}));
    // Four samples have to go: the point of one sample, then three of the eight in the next run.
    // That run climbs from 0 to 0.08, so three eighths along it the anchor becomes 0.03, and 5 + 8
    // + 4 samples remain.
    const std::vector<float> more = Ramp(4, 0.17f, 0.01f);
    full.Append(more.data(), more.size());
    EXPECT_EQ(full.GetSampleCount(), 17u);
    EXPECT_EQ(Total(full), 17.0f);
    EXPECT_EQ(full.GetPoints().front().mCount, 0.0f);
    EXPECT_NEAR(full.GetPoints().front().mValue, 0.03f, 1e-5f) << "where the run of the first kept sample starts";

    // A block longer than the whole history: what is kept stands for exactly the history's size.
    History small(100);
    // Samples 50 to 149 are kept. The anchor holds the value just before them, sample 49, which is
    // 0.49.
    const std::vector<float> block = Ramp(150, 0.0f, 0.01f);
    small.Append(block.data(), block.size());
    EXPECT_EQ(small.GetSampleCount(), 100u);
    EXPECT_EQ(Total(small), 100.0f);
    EXPECT_NEAR(small.GetPoints().front().mValue, 0.49f, 1e-4f);
    // A history without room for a sample is refused on construction.
    EXPECT_THROW(History(0), std::invalid_argument);
}

TEST(FeedbackTracerHistoryTest, AFullTraceThatStaysFlatIsDrawnOnceUntilItChanges)
{
    History h(16);
    const std::vector<float> flat(16, 0.25f);
    EXPECT_EQ(h.Append(flat.data(), 8), History::Redraw::Yes) << "not full yet";
    EXPECT_EQ(h.Append(flat.data(), 8), History::Redraw::Yes) << "full and flat for the first time";
    // Scrolling a flat, full trace changes no pixel, so no redraw is asked for, even when a block
    // replaces the whole history as the next one does.
    EXPECT_EQ(h.Append(flat.data(), 4), History::Redraw::No);
    EXPECT_EQ(h.Append(flat.data(), 16), History::Redraw::No);
    const std::vector<float> other(16, 0.75f);
    EXPECT_EQ(h.Append(other.data(), 4), History::Redraw::Yes) << "no longer flat";
    // The new value fills all 16 samples here, so the trace is flat again, but the picture last
    // drawn still showed the step from 0.25. One more redraw is due before the answer turns to No.
    EXPECT_EQ(h.Append(other.data(), 16), History::Redraw::Yes) << "flat at another value";
    EXPECT_EQ(h.Append(other.data(), 16), History::Redraw::No);
}

TEST(FeedbackTracerHistoryTest, VerticesStartWhereTheHistoryStartsAndFollowThePointsCounts)
{
    std::vector<float> xy;
    // Counts 0, 8, 8 of values 0.2, 0.4, 0.6 in a 16-sample history, 160 wide: the ramp's first
    // sample was dropped, and the anchor took its place.
    History built(16);
    // 17 samples for a history of 16, climbing by 0.025 each: the eighth after the first is 0.4
    // and the sixteenth 0.6.
    std::vector<float> runs(1, 0.2f);
    for (int i = 1; i <= 16; ++i)
        runs.push_back(0.2f + 0.025f * static_cast<float>(i));
    built.Append(runs.data(), runs.size());
    ASSERT_EQ(Counts(built), (std::vector<float>{0, 8, 8}));
    built.BuildVertices(160.0f, 96.0f, 2.0f, false, 1024, xy);
    // Unipolar values are stretched to -1..1 as 2v - 1 before scaling by 96 and shifting by 2: 0.2
    // becomes -0.6 and 0.4 becomes -0.2. The start appears twice, and the vertex at 80 lies 8 of
    // 16 samples across 160.
    const float low = -0.6f * 96.0f + 2.0f;
    const std::vector<float> expected{0.0f, low, 0.0f, low, 80.0f, -0.2f * 96.0f + 2.0f};
    ASSERT_EQ(xy.size(), expected.size());
    for (std::size_t i = 0; i < xy.size(); ++i)
        EXPECT_NEAR(xy[i], expected[i], 1e-3f) << i;
    // A quarter-full history starts three quarters across; the vertex count is capped.
    History quarter(1000);
    // 250 samples jumping between two values condense to 34 points, well above the cap of 5 used
    // further down. With 750 of 1000 samples still absent, the trace starts at 0.75 × 400 = 300.
    const std::vector<float> noise = [] {
        std::vector<float> v(250);
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = (i % 2 == 0) ? 0.1f : 0.9f;
        return v;
    }();
    quarter.Append(noise.data(), noise.size());
    quarter.BuildVertices(400.0f, 100.0f, 0.0f, true, 1024, xy);
    EXPECT_EQ(xy[0], 300.0f);
    EXPECT_FLOAT_EQ(xy[1], 10.0f) << "bipolar values map as they are";
    quarter.BuildVertices(400.0f, 100.0f, 0.0f, true, 5, xy);
    // Two floats per vertex: 5 vertices fill 10 entries.
    EXPECT_EQ(xy.size(), 10u);
}

class FeedbackTracerTest : public VisualizersTest::VisualizerFixture
{
protected:
    FeedbackTracerTest()
    {
        AddDataParam(kValue, "Value", 16);
        AddDataParam(kOther, "Other", 16);
    }
    // The bytes must be in place before the announcement, because the tracer reads them in
    // response to it. Their number may differ from the 16 declared for the parameter.
    void Feed(const std::vector<unsigned char>& bytes)
    {
        mStore.mParams[kValue].mData = bytes;
        mStore.Announce(kValue);
    }
    // Copies the floats' raw memory, the form in which a tracer of the default data type expects
    // its blocks.
    void FeedFloats(const std::vector<float>& values)
    {
        std::vector<unsigned char> bytes(values.size() * sizeof(float));
        std::memcpy(bytes.data(), values.data(), bytes.size());
        Feed(bytes);
    }
};

TEST_F(FeedbackTracerTest, AttributesAreReadAndBadOnesRefused)
{
    ASSERT_TRUE(Build(R"(<feedbacktracer title="a" param="Value" x="0" y="0" w="200" h="50" graduation-color="ff00ff00"
        line-thickness="2" horizontal-grid="32" vertical-grid="4" bipolar="1" feedback-data-type="byte"/>
      <feedbacktracer title="b" param="Value" x="0" y="60" w="100" h="50" feedback-history-size="300"
        line-thickness-relative-to-width="0" grid-color="ff0000ff"/>)"))
        << LastError();
    auto* a = Find<FeedbackTracer>("a");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->IsOpenGLRendered());
    EXPECT_EQ(a->GetLook().mGrid, juce::Colour(0xff00ff00)) << "the grid takes the graduation colour";
    EXPECT_EQ(a->GetDataType(), FeedbackTracer::DataType::Byte);
    EXPECT_EQ(a->GetHistory().GetSize(), 16u) << "the data parameter's size";
    EXPECT_NEAR(a->GetTraceThickness(), 2.0f, 1e-5f) << "a fraction of the width, that width's pixels";
    // The relative thickness is stored as a fraction of the width: 2 / 200 = 0.01.
    EXPECT_NEAR(a->GetLook().mLineThickness, 0.01f, 1e-6f);
    auto* b = Find<FeedbackTracer>("b");
    EXPECT_EQ(b->GetHistory().GetSize(), 300u);
    EXPECT_EQ(b->GetLook().mGrid, juce::Colour(0xff0000ff));
    EXPECT_EQ(b->GetTraceThickness(), 1.0f);

    // One fault per build: the type name is case-sensitive, and the grid counts have a lower and
    // an upper limit.
    for (const char* bad : {R"(feedback-data-type="Float")", R"(horizontal-grid="0")", R"(vertical-grid="5000")"})
    {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Build(std::string(R"(<feedbacktracer title="c" param="Value" x="0" y="0" w="10" h="10" )") + bad +
                           "/>"));
    }
    // LastError belongs to the latest build, so this covers the last entry of the list only.
    EXPECT_NE(LastError().find("vertical-grid"), std::string::npos) << LastError();
}

TEST_F(FeedbackTracerTest, BlocksOfFloatsOrBytesFeedTheHistoryUnlessHidden)
{
    ASSERT_TRUE(Build(R"(<feedbacktracer title="f" param="Value" x="0" y="0" w="100" h="40" feedback-history-size="64"/>
        <feedbacktracer title="b" param="Other" x="0" y="50" w="100" h="40" feedback-data-type="byte"/>)"))
        << LastError();
    auto* floats = Find<FeedbackTracer>("f");
    auto* bytes = Find<FeedbackTracer>("b");
    // Six bytes hold one float; the rest is ignored. Not a number enters as 0.
    Feed({0, 0, 0x80, 0x3f, 1, 2});
    EXPECT_EQ(floats->GetHistory().GetSampleCount(), 1u);
    EXPECT_EQ(floats->GetHistory().GetPoints().back().mValue, 1.0f);
    FeedFloats({std::nanf("")});
    EXPECT_EQ(floats->GetHistory().GetPoints().back().mValue, 0.0f);
    // Bytes are scaled by 255, so 0 and 255 reach the two ends of the range 0 to 1.
    mStore.mParams[kOther].mData = {0, 255};
    mStore.Announce(kOther);
    EXPECT_EQ(bytes->GetHistory().GetPoints().front().mValue, 0.0f);
    EXPECT_EQ(bytes->GetHistory().GetPoints().back().mValue, 1.0f);
    EXPECT_EQ(floats->GetHistory().GetSampleCount(), 2u) << "another parameter's change is not its data";

    const int before = floats->GetRedrawRequests();
    FeedFloats({0.5f, 0.25f});
    EXPECT_GT(floats->GetRedrawRequests(), before);
    // Hidden: emptied, and later data are ignored until shown again.
    EXPECT_TRUE(floats->RegisterSlotImpl("ShowFeedback"));
    floats->ShowFeedback(false);
    EXPECT_TRUE(floats->GetHistory().GetPoints().empty());
    FeedFloats({0.5f});
    EXPECT_EQ(floats->GetHistory().GetSampleCount(), 0u);
    floats->ShowFeedback(true);
    FeedFloats({0.5f});
    EXPECT_EQ(floats->GetHistory().GetSampleCount(), 1u);

    floats->SetFeedbackColour("ff00ff00");
    EXPECT_EQ(floats->GetLook().mFeedback, juce::Colour(0xff00ff00));
    // A colour name is not understood and gives transparent black; the green set before does not
    // survive.
    floats->SetFeedbackColour("green");
    EXPECT_EQ(floats->GetLook().mFeedback, juce::Colour(0x00000000));
}

TEST_F(FeedbackTracerTest, TheGridAndMarksArePaintedWhereTheirCountsAndThePolarityPutThem)
{
    // 128 × 0.35 = 44.8, which rounds to 45.
    EXPECT_EQ(DimmedColour(juce::Colour(0x80FFFFFF), 0.35f).getAlpha(), 45);
    EXPECT_EQ(DimmedColour(juce::Colour(0xFFFFFFFF), 0.5f).getAlpha(), 128) << "127.5 rounds to even";
    ASSERT_TRUE(Build(R"(<feedbacktracer title="g" param="Value" x="0" y="0" w="322" h="100" bg-color="ff000000"
        grid-color="ffffffff" graduation-color="00000000" center-color="ffff0000" horizontal-grid="32"
        line-thickness-relative-to-width="0" line-thickness="4"/>)"))
        << LastError();
    const juce::Image image = UiTest::RenderSnapshot(*mRoot, {0, 0, 322, 100});
    // Line i stands at i × 320 / 32 + 1, its brightness by its place in the bar.
    const auto brightness = [&](int line) { return image.getPixelAt(line * 10 + 2, 50).getBrightness(); };
    // Every eighth line has full brightness, the fourth between them 0.675, halfway between 0.35
    // and 1, and the others tested 0.35.
    EXPECT_GT(brightness(0), 0.95f);
    EXPECT_GT(brightness(8), 0.95f);
    EXPECT_NEAR(brightness(4), 0.675f, 0.03f);
    EXPECT_NEAR(brightness(2), 0.35f, 0.03f);
    EXPECT_NEAR(brightness(3), 0.35f, 0.03f);
    EXPECT_LT(image.getPixelAt(7, 50).getBrightness(), 0.05f) << "between the lines";
    // The centre line of a unipolar trace lies at the bottom: 0.75 T + (H - 2T) = 95.
    EXPECT_GT(image.getPixelAt(100, 96).getRed(), 0xC0);
    EXPECT_LT(image.getPixelAt(100, 50).getRed(), 0x20);
    auto* tracer = Find<FeedbackTracer>("g");
    // The polarity can change after the build; the next snapshot of the same tree shows the moved
    // centre line.
    tracer->SetBipolar(true);
    const juce::Image bipolar = UiTest::RenderSnapshot(*mRoot, {0, 0, 322, 100});
    EXPECT_GT(bipolar.getPixelAt(100, 49).getRed(), 0xC0) << "in the middle: 0.75 T + (H - 2T) / 2 = 49";
}

} // namespace
