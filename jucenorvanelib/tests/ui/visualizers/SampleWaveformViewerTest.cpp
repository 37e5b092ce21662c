/*
 * Tests a waveform viewer that loads its audio file from a path held in a data parameter. SetPath
 * stores the bytes, announces the change and runs the pending load at once; ComputeDisplayData
 * then turns the samples and the current zoom into either minimum and maximum columns or single
 * points. BuildViewer connects the viewer's signals before any path is set, so the vectors of the
 * fixture hold what each load announced. Zooms are sent through the viewer's NewZoom slot.
 */
#include "VisualizersTestSupport.h"

#include "AllocationCounter.h"
#include "Widgets/Visualizers/SampleWaveformViewer.h"
#include "WavFixture.h"
#include "ui/ParamBlockTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <limits>

namespace {

using Norvane::JuceNorvaneLib::Widgets::SampleWaveformViewer;
using TestSupport::Wav;

constexpr std::uint32_t kPath = 1;

class SampleWaveformViewerTest : public VisualizersTest::VisualizerFixture
{
protected:
    // The parameter has to exist before the markup that names it is built.
    SampleWaveformViewerTest() { AddDataParam(kPath, "Path", 256); }

    // Uses EXPECT because GoogleTest's fatal assertions need a function returning void. A failed
    // build can therefore return null, with no signal connected.
    SampleWaveformViewer* BuildViewer()
    {
        EXPECT_TRUE(Build(R"(<samplewaveformviewer title="wave" param="Path" x="0" y="0" w="400" h="100"
            curve-color="ff80e0ff" glow-color="ff2080ff" bg-color="ff101418"/>)"))
            << LastError();
        auto* viewer = Find<SampleWaveformViewer>("wave");
        if (viewer != nullptr)
        {
            UiTest::SignalOf<void(double, double)>(*viewer, "ZoomChanged").connect([this](double l, double s) {
                mZooms.emplace_back(l, s);
            });
            UiTest::SignalOf<void(int)>(*viewer, "EmptySample").connect([this](int e) { mEmpty.push_back(e); });
            UiTest::SignalOf<void(int)>(*viewer, "SampleLength").connect([this](int n) { mLengths.push_back(n); });
        }
        return viewer;
    }
    // The path as the parameter stores it: its bytes in a block of 256, zeros after.
    void SetPath(SampleWaveformViewer& viewer, const std::string& path)
    {
        auto& data = mStore.mParams[kPath].mData;
        // Refilled with zeros first, so a shorter path is not followed by the tail of a longer
        // earlier one.
        data.assign(256, 0);
        std::copy(path.begin(), path.end(), data.begin());
        // The announcement leaves the load pending, and LoadPending carries it out here, so a test
        // can look at the samples straight after this call.
        mStore.Announce(kPath);
        viewer.LoadPending();
    }
    std::string Write(const std::string& name, const Wav& wav)
    {
        return mFolder.Write(name, wav.Bytes());
    }
    // The 441 Hz part repeats every 100 frames, so a 110-frame column sees a whole period, while
    // the 3 Hz part makes the extremes differ from column to column. The second channel has
    // another level and sign, which tells the two apart.
    static Wav Tone(int frames, int channels = 1)
    {
        Wav wav;
        wav.mChannels = channels;
        wav.mRate = 44100;
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                wav.mSamples.push_back(static_cast<std::int32_t>(
                    std::lround((c == 0 ? 20000.0 : -9000.0) * std::sin(2 * std::numbers::pi * 441 * i / 44100.0)
                                + 3000.0 * std::sin(2 * std::numbers::pi * 3 * i / 44100.0))));
        return wav;
    }

    std::vector<std::pair<double, double>> mZooms;
    std::vector<int> mEmpty;
    std::vector<int> mLengths;
};

TEST_F(SampleWaveformViewerTest, ColumnsHoldTheFilesExtremesAndAZoomedViewItsSamples)
{
    SampleWaveformViewer* viewer = BuildViewer();
    ASSERT_NE(viewer, nullptr);
    const Wav wav = Tone(44100);
    SetPath(*viewer, Write("tone.wav", wav));
    ASSERT_EQ(viewer->GetSampleCount(), 44100.0);
    EXPECT_EQ(mLengths, std::vector<int>{44100});
    viewer->ComputeDisplayData();
    ASSERT_FALSE(viewer->IsPointMode());
    // One column fewer than the 400 px of width, so 398 is the last index.
    ASSERT_EQ(viewer->GetUpper().size(), 399u);
    // Column i covers [floor(max(110.25 i - 1, 0)), floor(110.25 (i + 1))) of the file's samples.
    for (const std::size_t i : {0u, 1u, 57u, 200u, 398u})
    {
        // Each column starts about one frame early and so overlaps its left neighbour: column 1
        // covers frames 109 to 219, although column 0 already reached 109.
        const auto first = static_cast<std::size_t>(std::max(110.25 * i - 1.0, 0.0));
        const auto last = static_cast<std::size_t>(std::min(110.25 * (i + 1), 44099.0));
        const auto [mn, mx] = std::minmax_element(wav.mSamples.begin() + static_cast<std::ptrdiff_t>(first),
                                                  wav.mSamples.begin() + static_cast<std::ptrdiff_t>(last));
        // Display y grows downwards, so values are negated and the largest sample gives the upper
        // edge.
        EXPECT_FLOAT_EQ(viewer->GetUpper()[i], -static_cast<float>(*mx) / 32768.0f) << i;
        EXPECT_FLOAT_EQ(viewer->GetLower()[i], -static_cast<float>(*mn) / 32768.0f) << i;
    }

    // Zoomed into 220.5 samples from the middle: one point per sample, the first half a sample
    // before the left edge. Taking a zoom announces none.
    const std::size_t zoomsBefore = mZooms.size();
    UiTest::SlotOf<void(double, double)>(*viewer, "NewZoom")(0.005, 0.5);
    EXPECT_EQ(mZooms.size(), zoomsBefore);
    viewer->ComputeDisplayData();
    ASSERT_TRUE(viewer->IsPointMode());
    const auto& points = viewer->GetPoints();
    ASSERT_GT(points.size(), 200u);
    // 220.5 samples over 400 px put the points about 1.81 px apart, so half a sample to the left
    // is x = -0.91.
    EXPECT_NEAR(points[0].x, -0.5f * 400.0f / 220.5f, 1e-3f);
    EXPECT_FLOAT_EQ(points[0].y, -static_cast<float>(wav.mSamples[22050]) / 32768.0f);
    // The last point lies on or past the right edge, so the line has no gap there.
    EXPECT_GE(points.back().x, 400.0f);
    // 0.00001 of 44100 is 0.44 samples, less than one, and gives the flat line from edge to edge.
    UiTest::SlotOf<void(double, double)>(*viewer, "NewZoom")(0.00001, 0.0);
    viewer->ComputeDisplayData();
    EXPECT_EQ(viewer->GetPoints(), (std::vector<juce::Point<float>>{{0.0f, 0.0f}, {400.0f, 0.0f}}));
}

TEST_F(SampleWaveformViewerTest, LoadsOnceSwellsInAndShowsTheSecondChannelOfAStereoFile)
{
    SampleWaveformViewer* viewer = BuildViewer();
    const Wav stereo = Tone(1000, 2);
    const std::string path = Write("stereo.wav", stereo);
    SetPath(*viewer, path);
    ASSERT_EQ(viewer->GetSamples().size(), 1000u);
    // Samples are interleaved, so frame 100 of the second channel is at index 2 × 100 + 1 = 201.
    EXPECT_FLOAT_EQ(viewer->GetSamples()[100], static_cast<float>(stereo.mSamples[201]) / 32768.0f);
    EXPECT_EQ(mZooms.front(), std::make_pair(1.0, 0.0));
    EXPECT_TRUE(viewer->IsAnimating());
    // The amplitude passes 1 at the eighth step and falls back from there. The eleventh step sets
    // it to exactly 1 and ends the animation, so nothing is left running on a rounding remainder.
    const std::vector<float> expected = {0.0f, 0.317f, 0.566f, 0.751f, 0.879f, 0.958f, 0.999f, 1.013f, 1.012f, 1.004f};
    for (const float amplitude : expected)
    {
        viewer->StepAnimation();
        EXPECT_NEAR(viewer->GetAmplitude(), amplitude, 0.002f);
    }
    viewer->StepAnimation();
    EXPECT_EQ(viewer->GetAmplitude(), 1.0f);
    EXPECT_FALSE(viewer->IsAnimating());
    // The same path again is not read again.
    SetPath(*viewer, path);
    // Each load announces a length, so a single entry shows that the second announcement of this
    // path read nothing.
    EXPECT_EQ(mLengths.size(), 1u);
    // An empty path says so, clears the view, and a click on it asks for a file.
    int clicks = 0;
    UiTest::SignalOf<void()>(*viewer, "ClickOnEmptyWaveform").connect([&clicks] { ++clicks; });
    // With a sample loaded, a click asks for nothing; the same click after the path is emptied
    // does.
    viewer->mouseDown(ListsMetersTest::MouseOn(*viewer));
    EXPECT_EQ(clicks, 0);
    SetPath(*viewer, "");
    EXPECT_EQ(mEmpty.back(), 1);
    EXPECT_TRUE(viewer->GetSamples().empty());
    viewer->mouseDown(ListsMetersTest::MouseOn(*viewer));
    EXPECT_EQ(clicks, 1);
}

TEST_F(SampleWaveformViewerTest, PathsThatAreNotReadableAudioLeaveTheViewEmptyAtOnce)
{
    SampleWaveformViewer* viewer = BuildViewer();
    const std::string fifo = (mFolder.Path() / "fifo.wav").string();
    // Opening a FIFO for reading blocks until a writer appears. There is none here, so a viewer
    // that opened the path before checking its kind would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A well-formed WAV with three channels, refused for its channel count rather than its format.
    Wav wide = Tone(300, 3);
    for (const std::string& path : {fifo, Write("three.wav", wide), mFolder.Write("text.wav", "not audio")})
    {
        SCOPED_TRACE(path);
        SetPath(*viewer, path);
        EXPECT_TRUE(viewer->GetSamples().empty());
        // The lengths are kept over the whole loop, so none of the three paths may announce one.
        EXPECT_TRUE(mLengths.empty());
    }
    mStore.mParams[2] = UiTest::NamedParam("Level", 0.5f, 0.5f);
    // Either a failed build or a missing widget counts as refusal; the text checked next ties it
    // to the parameter's kind.
    EXPECT_FALSE(Build(R"(<samplewaveformviewer title="plain" param="Level"/>)") && Find("plain") != nullptr);
    EXPECT_NE(LastError().find("plain: the path parameter must hold data"), std::string::npos) << LastError();
}

#ifndef TARSEL_WITHOUT_ALLOCATION_COUNTER
// Once laid out, the display data of any zoom fit in the room the layout made: a frame or a new
// zoom allocates nothing. Zooms that are not numbers show the flat line, and windows past either
// end of the file show nothing, instead of reading outside the samples.
TEST_F(SampleWaveformViewerTest, ZoomsOnceLaidOutAllocateNothingAndWindowsOutsideTheFileReadNoSample)
{
    SampleWaveformViewer* viewer = BuildViewer();
    ASSERT_NE(viewer, nullptr);
    SetPath(*viewer, Write("tone.wav", Tone(44100)));
    // The layout makes the room for the display data, so it runs before anything is counted.
    viewer->LayoutChildren();
    enum Shows
    {
        kColumns,
        kPoints,
        kFlatLine,
        kNothing,
    };
    struct Case
    {
        const char* name;
        double length;
        double start;
        Shows shows;
        std::size_t atLeast; // columns or points
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Lengths are fractions of 44100 samples: 0.009 is 396.9 samples, just under one per pixel,
    // hence points, and 0.0002 is 8.8. Adding 0.001 to 1e30 gives 1e30 again in a double, so that
    // window has no width.
    const Case cases[] = {
        {"whole file", 1.0, 0.0, kColumns, 399},
        {"nearly a sample a pixel", 0.009, 0.0, kPoints, 397},
        {"a few samples", 0.0002, 0.7, kPoints, 9},
        {"less than a sample", 0.00001, 0.0, kFlatLine, 2},
        {"the whole file again", 1.0, 0.0, kColumns, 399},
        {"length not a number", nan, 0.0, kFlatLine, 2},
        {"start not a number", 0.5, nan, kFlatLine, 2},
        {"endless", inf, 0.0, kFlatLine, 2},
        {"past the end", 0.001, 2.0, kNothing, 0},
        {"before the start", 0.001, -2.0, kNothing, 0},
        {"a window lost in the start's rounding", 0.001, 1e30, kFlatLine, 2},
    };
    const std::vector<juce::Point<float>> flat{{0.0f, 0.0f}, {400.0f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UiTest::SlotOf<void(double, double)>(*viewer, "NewZoom")(c.length, c.start);
        // Starts after the slot call, so the count covers the computation alone.
        TestSupport::AllocationCounter counter;
        viewer->ComputeDisplayData();
        EXPECT_EQ(counter.Count(), 0u);
        // Point mode also stands for the flat line and for the empty view, so the columns case is
        // the single one that reports false.
        ASSERT_EQ(viewer->IsPointMode(), c.shows != kColumns);
        const auto& points = viewer->GetPoints();
        switch (c.shows)
        {
        // The number of columns is fixed by the width and compared exactly, while points may
        // include extra ones beyond the edges.
        case kColumns: EXPECT_EQ(viewer->GetUpper().size(), c.atLeast); break;
        case kPoints: EXPECT_GE(points.size(), c.atLeast); break;
        case kFlatLine: EXPECT_EQ(points, flat); break;
        case kNothing: EXPECT_TRUE(points.empty()); break;
        }
    }
}
#endif

} // namespace
