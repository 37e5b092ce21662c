#include "VisualizersTestSupport.h"

#include "Widgets/Visualizers/SampleMarker.h"
#include "Widgets/Visualizers/ZoomRuler.h"
#include "ui/CountingUndo.h"
#include "ui/GeneralWidgetsTestSupport.h"
#include "ui/SmartComponentTestSupport.h"

#include <gtest/gtest.h>

namespace {

using GeneralWidgetsTest::MouseAt;
using Norvane::JuceNorvaneLib::Widgets::SampleMarker;

enum : std::uint32_t { kStart = 1, kEnd, kLoopStart, kLoopEnd, kLoopOn, kTune, kPlay };

struct Positions
{
    float s, e, ls, le;
};

class SampleMarkerTest : public VisualizersTest::VisualizerFixture
{
protected:
    SampleMarkerTest()
    {
        const std::array<const char*, 7> names = {"Start", "End", "LoopS", "LoopE", "LoopOn", "Tune", "Play"};
        for (std::uint32_t id = kStart; id <= kPlay; ++id)
            mStore.mParams[id] = UiTest::NamedParam(names[id - 1], 0.0f, id == kStart ? 0.0f : 1.0f);
    }

    // A 200 x 100 marker over the seven roles; the positions given before it is built.
    SampleMarker* Make(Positions p, const std::string& attributes = "", bool withLoopOn = true)
    {
        mStore.mParams[kStart].mValue = p.s;
        mStore.mParams[kEnd].mValue = p.e;
        mStore.mParams[kLoopStart].mValue = p.ls;
        mStore.mParams[kLoopEnd].mValue = p.le;
        const std::string loopOn = withLoopOn ? R"(<multiple_params title="Loop Active" param="LoopOn"/>)" : "";
        const bool built = Build(R"(<samplemarker title="m" x="0" y="0" w="200" h="100" )" + attributes + R"(>
            <multiple_params title="Sample Start" param="Start"/><multiple_params title="Sample End" param="End"/>
            <multiple_params title="Loop Start" param="LoopS"/><multiple_params title="Loop End" param="LoopE"/>)" +
                                 loopOn + R"(<multiple_params title="Tune Position" param="Tune"/>
            <multiple_params title="Feedback" param="Play"/></samplemarker>)");
        EXPECT_TRUE(built) << LastError();
        SampleMarker* marker = Find<SampleMarker>("m");
        if (marker != nullptr)
            marker->SetUndoSystem([this] { return &mUndo; });
        return marker;
    }
    // Hovers at from, drags through the x positions (at the same height), lets go.
    void Drag(SampleMarker& m, juce::Point<float> from, const std::vector<float>& xs)
    {
        m.mouseMove(MouseAt(m, from, from));
        for (const float x : xs)
            m.mouseDrag(MouseAt(m, {x, from.y}, from));
        m.mouseUp(MouseAt(m, {xs.empty() ? from.x : xs.back(), from.y}, from));
    }
    Positions Stored()
    {
        return {mStore.mParams[kStart].mValue, mStore.mParams[kEnd].mValue, mStore.mParams[kLoopStart].mValue,
                mStore.mParams[kLoopEnd].mValue};
    }
    static void ExpectPositions(const SampleMarker& m, Positions want)
    {
        EXPECT_NEAR(m.GetPosition(SampleMarker::kSampleStart), want.s, 1e-5f);
        EXPECT_NEAR(m.GetPosition(SampleMarker::kSampleEnd), want.e, 1e-5f);
        EXPECT_NEAR(m.GetPosition(SampleMarker::kLoopStart), want.ls, 1e-5f);
        EXPECT_NEAR(m.GetPosition(SampleMarker::kLoopEnd), want.le, 1e-5f);
    }

    UiTest::CountingUndo mUndo;
};

// Drags through the bound parameters: each marker stops at its neighbours with the gap, pushes the
// loop along, and the parameters end where the markers are; a drag is one undo step and one host
// gesture per parameter it wrote, every write inside it.
TEST_F(SampleMarkerTest, DragsKeepTheMarkersInOrderAndAreOneGestureAndOneUndoStep)
{
    struct Case
    {
        const char* what;
        Positions from;
        std::string attributes;
        juce::Point<float> press;
        std::vector<float> xs;
        Positions want;
    };
    const std::vector<Case> cases = {
        {"start past the end stops a gap before it, carrying the loop", {0.1f, 0.9f, 0.3f, 0.6f}, "", {20, 10},
         {160, 190}, {0.8f, 0.9f, 0.8f, 0.9f}},
        {"end below the loop pulls it down", {0.1f, 0.9f, 0.3f, 0.6f}, "", {180, 10}, {40}, {0.1f, 0.2f, 0.1f, 0.2f}},
        {"loop start keeps the loop's length until the loop end meets the sample end", {0.0f, 0.8f, 0.2f, 0.4f},
         R"(preserve-loop-size="1")", {40, 95}, {80, 180}, {0.0f, 0.8f, 0.8f, 0.8f}},
        {"loop end never passes the sample end", {0.0f, 0.5f, 0.2f, 0.4f}, "", {80, 95}, {190}, {0.0f, 0.5f, 0.2f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SampleMarker* m = Make(c.from, R"(min-loop-w="10" )" + c.attributes);
        ASSERT_NE(m, nullptr);
        UiTest::SlotOf<void(int)>(*m, "SampleLength")(100);
        EXPECT_NEAR(m->GetMinimumGap(), 0.1f, 1e-6f);
        if (c.attributes.find("preserve") != std::string::npos)
        {
            UiTest::SlotOf<void(int)>(*m, "SampleLength")(0);
            mStore.SetFromHost(kLoopEnd, c.from.le); // the loop's length is learned from the parameters
        }
        mStore.mWrites.clear();
        mStore.mGestures.clear();
        const int steps = mUndo.mClosed;
        Drag(*m, c.press, c.xs);
        ExpectPositions(*m, c.want);
        const Positions stored = Stored();
        EXPECT_NEAR(stored.s, c.want.s, 1e-5f);
        EXPECT_NEAR(stored.e, c.want.e, 1e-5f);
        EXPECT_NEAR(stored.ls, c.want.ls, 1e-5f);
        EXPECT_NEAR(stored.le, c.want.le, 1e-5f);
        EXPECT_EQ(mUndo.mClosed, steps + 1);
        EXPECT_FALSE(mUndo.mOpen);
        ASSERT_FALSE(mStore.mGestures.empty());
        std::set<std::uint32_t> open;
        std::set<std::uint32_t> written;
        for (const auto& w : mStore.mWrites)
            written.insert(w.mParamId);
        for (const auto& [id, begin] : mStore.mGestures)
        {
            if (begin)
            {
                EXPECT_TRUE(open.insert(id).second) << "one gesture for " << id;
            }
        }
        EXPECT_EQ(open, written);
        EXPECT_EQ(std::count_if(mStore.mGestures.begin(), mStore.mGestures.end(), [](auto& g) { return !g.second; }),
                  static_cast<long>(open.size()));
        EXPECT_FALSE(mStore.mGestures.back().second);
    }
}

// Hidden mid-drag, itself or the view holding it, the marker ends the drag's gestures and its undo
// step: the release may never come.
TEST_F(SampleMarkerTest, HiddenMidDragTheMarkerEndsItsGesturesAndUndoStep)
{
    for (const bool itself : {true, false})
    {
        SCOPED_TRACE(itself ? "the marker hidden" : "its view hidden");
        SampleMarker* m = Make({0.1f, 0.9f, 0.3f, 0.6f}, R"(min-loop-w="10")");
        ASSERT_NE(m, nullptr);
        mStore.mGestures.clear();
        const int steps = mUndo.mClosed;
        m->mouseMove(MouseAt(*m, {20, 10}, {20, 10}));
        m->mouseDrag(MouseAt(*m, {60, 10}, {20, 10}));
        ASSERT_TRUE(mUndo.mOpen);
        if (itself)
            m->setVisible(false);
        else
            m->OnShowingChanged(false);
        EXPECT_FALSE(mUndo.mOpen);
        EXPECT_EQ(mUndo.mClosed, steps + 1);
        const auto begun = std::count_if(mStore.mGestures.begin(), mStore.mGestures.end(), [](auto& g) { return g.second; });
        EXPECT_GT(begun, 0);
        EXPECT_EQ(static_cast<long>(mStore.mGestures.size()), 2 * begun) << "every gesture begun has ended";
    }
}

// The marker a press takes where markers lie on top of each other, and clicks beside every marker
// pass through to the view underneath.
TEST_F(SampleMarkerTest, PressesOnOverlappingMarkersTakeTheOneThatCanMove)
{
    SampleMarker* m = Make({0.0f, 0.0f, 0.0f, 1.0f});
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->FindMarkerAt(2, 50), SampleMarker::kSampleEnd);
    EXPECT_EQ(m->FindMarkerAt(150, 50), SampleMarker::kNone);
    EXPECT_FALSE(m->hitTest(150, 50));
    EXPECT_TRUE(m->hitTest(2, 50));
    m = Make({0.5f, 1.0f, 0.5f, 0.5f});
    EXPECT_EQ(m->FindMarkerAt(101, 80), SampleMarker::kLoopEnd);
    // A handle: the sample-end triangle points left from the top of its line.
    m = Make({0.25f, 0.75f, 0.25f, 0.75f});
    EXPECT_EQ(m->FindMarkerAt(150 - 10, 7.5f), SampleMarker::kSampleEnd);
    EXPECT_EQ(m->FindMarkerAt(150 + 20, 7.5f), SampleMarker::kNone);
    // Hidden loop markers cannot be grabbed.
    m = Make({0.0f, 1.0f, 0.5f, 0.7f}, R"(hide-loop-markers-when-unactive="1")");
    EXPECT_EQ(m->FindMarkerAt(100, 90), SampleMarker::kNone);
}

// Values from the host are kept within the constraints and written back when changed; with the
// update locked they only move the markers.
TEST_F(SampleMarkerTest, HostValuesAreConstrainedAndWrittenBackUnlessLocked)
{
    SampleMarker* m = Make({0.1f, 0.9f, 0.3f, 0.6f});
    ASSERT_NE(m, nullptr);
    mStore.mWrites.clear();
    mStore.SetFromHost(kLoopStart, 0.05f);
    EXPECT_NEAR(m->GetPosition(SampleMarker::kLoopStart), 0.1f, 1e-6f);
    ASSERT_EQ(mStore.mWrites.size(), 1u);
    EXPECT_EQ(mStore.mWrites[0].mParamId, kLoopStart);
    EXPECT_NEAR(mStore.mWrites[0].mValue, 0.1f, 1e-6f);
    EXPECT_TRUE(mStore.mGestures.empty()) << "a correction of the host's value is no user gesture";

    mStore.SetFromHost(kStart, 0.95f); // past the end: clamped, and the loop is carried
    EXPECT_NEAR(m->GetPosition(SampleMarker::kSampleStart), 0.9f, 1e-6f);
    EXPECT_NEAR(Stored().ls, 0.9f, 1e-6f);

    UiTest::SlotOf<void(int)>(*m, "LockUpdate")(1);
    mStore.mWrites.clear();
    mStore.SetFromHost(kLoopStart, 0.05f);
    EXPECT_NEAR(m->GetPosition(SampleMarker::kLoopStart), 0.05f, 1e-6f);
    EXPECT_TRUE(mStore.mWrites.empty());

    // Constraints off: "MarkerChanged" does nothing.
    UiTest::SlotOf<void(int)>(*m, "LockUpdate")(0);
    UiTest::SlotOf<void()>(*m, "DeactivateConstraints")();
    UiTest::SlotOf<void(int, float)>(*m, "MarkerChanged")(static_cast<int>(kEnd), 0.0f);
    EXPECT_TRUE(mStore.mWrites.empty());
    UiTest::SlotOf<void()>(*m, "ActivateConstraints")();
    UiTest::SlotOf<void(int, float)>(*m, "MarkerChanged")(static_cast<int>(kEnd), 2.0f);
    EXPECT_NEAR(Stored().e, 1.0f, 1e-6f);
    // Not a number: the marker stays where it was, and so does its parameter.
    UiTest::SlotOf<void(int, float)>(*m, "MarkerChanged")(static_cast<int>(kEnd), std::nanf(""));
    EXPECT_NEAR(Stored().e, 1.0f, 1e-6f);
    EXPECT_NEAR(m->GetPosition(SampleMarker::kSampleEnd), 1.0f, 1e-6f);
}

TEST_F(SampleMarkerTest, TheMinimumGapFollowsTheSampleLength)
{
    SampleMarker* frames = Make({0, 1, 0, 1}, R"(min-loop-w="2.9")");
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->GetOptions().minLoopWidthSamples, 2);
    const auto length = UiTest::SlotOf<void(int)>(*frames, "SampleLength");
    for (const auto& [count, gap] : std::vector<std::pair<int, float>>{{0, 0.0f}, {-5, 0.0f}, {1, 1.0f}, {200, 0.01f}})
    {
        length(count);
        EXPECT_NEAR(frames->GetMinimumGap(), gap, 1e-7f) << count;
    }
    SampleMarker* ms = Make({0, 1, 0, 1}, R"(min-loop-w-in-ms="1")");
    const auto lengthAndRate = UiTest::SlotOf<void(double, double)>(*ms, "SampleLengthAndSR");
    lengthAndRate(44100.0, 44100.0);
    EXPECT_NEAR(ms->GetMinimumGap(), 0.001f, 1e-7f);
    lengthAndRate(0.5, 44100.0);
    EXPECT_EQ(ms->GetMinimumGap(), 0.0f);
    lengthAndRate(std::nan(""), 44100.0);
    EXPECT_EQ(ms->GetMinimumGap(), 0.0f);
}

// The loop, pushed while it was off and hidden, jumps to the sample range when it is turned on; a
// double click puts a marker back to its default in one undo step.
TEST_F(SampleMarkerTest, TurningTheLoopOnAfterAPushResetsItAndADoubleClickResets)
{
    SampleMarker* m = Make({0.1f, 0.9f, 0.3f, 0.6f}, R"(hide-loop-markers-when-unactive="1")");
    ASSERT_NE(m, nullptr);
    Drag(*m, {20, 10}, {100}); // the start at 0.5 pushes the loop start
    EXPECT_NEAR(Stored().ls, 0.5f, 1e-6f);
    mStore.mWrites.clear();
    mStore.SetFromHost(kLoopOn, 1.0f);
    EXPECT_TRUE(m->IsLoopActive());
    const Positions stored = Stored();
    EXPECT_NEAR(stored.ls, 0.5f, 1e-6f);
    EXPECT_NEAR(stored.le, 0.9f, 1e-6f);
    ASSERT_GE(mStore.mWrites.size(), 2u);
    EXPECT_TRUE(mStore.mWrites[0].mNotify);

    const int steps = mUndo.mClosed;
    m->mouseMove(MouseAt(*m, {180, 10}, {180, 10}));
    m->mouseDoubleClick(MouseAt(*m, {180, 10}, {180, 10}));
    EXPECT_NEAR(Stored().e, 1.0f, 1e-6f) << "the end's default";
    EXPECT_EQ(mUndo.mClosed, steps + 1);
}

// Zoom: "NewZoom" moves the markers (without answering), "SendOptimalZoom" asks for the sample range.
TEST_F(SampleMarkerTest, TheMarkersFollowTheZoomAndAskForTheSampleRange)
{
    SampleMarker* m = Make({0.25f, 0.75f, 0.25f, 0.75f});
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->PositionToX(0.5f), 100.0f);
    UiTest::SlotOf<void(double, double)>(*m, "NewZoom")(0.5, 0.25);
    EXPECT_FLOAT_EQ(m->PositionToX(0.5f), 100.0f);
    EXPECT_FLOAT_EQ(m->PositionToX(0.25f), 0.0f);
    EXPECT_FLOAT_EQ(m->GetHandle(SampleMarker::kSampleEnd)[0][0].x, 200.0f);
    UiTest::SlotOf<void(double, double)>(*m, "NewZoom")(0.0, 0.1); // no width: ignored
    EXPECT_FLOAT_EQ(m->PositionToX(0.25f), 0.0f);
    std::vector<std::pair<double, double>> asked;
    UiTest::SignalOf<void(double, double)>(*m, "OptimalZoom").connect([&](double l, double s) { asked.emplace_back(l, s); });
    UiTest::SlotOf<void()>(*m, "SendOptimalZoom")();
    EXPECT_EQ(asked, (std::vector<std::pair<double, double>>{{0.5, 0.25}}));
}

TEST_F(SampleMarkerTest, CreationRefusesWhatCannotWork)
{
    EXPECT_FALSE(Build(R"(<samplemarker title="bare" x="0" y="0" w="10" h="10"/>)"));
    EXPECT_NE(LastError().find("Missing parameters for component 'bare'"), std::string::npos) << LastError();
    EXPECT_FALSE(Build(R"(<samplemarker title="both" param="Start" min-loop-w="3" min-loop-w-in-ms="1"/>)"));
    EXPECT_NE(LastError().find("are exclusive for component both"), std::string::npos) << LastError();
}

// The frame's geometry: handle shapes, the shading outside, hover and inactive loop colours, the
// tune and play lines.
TEST_F(SampleMarkerTest, TheFrameDrawsWhatTheStateSays)
{
    SampleMarker* m = Make({0.25f, 0.75f, 0.4f, 0.6f}, R"(loop-markers-shape="full")");
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->GetHandle(SampleMarker::kLoopStart)[0][2].y, (1.0f - 0.075f) * 100.0f);
    EXPECT_EQ(Make({0.25f, 0.75f, 0.4f, 0.6f}, R"(loop-markers-shape="Full")")->GetOptions().loopMarkersShape, 0);
    m = Make({0.25f, 0.75f, 0.4f, 0.6f});
    EXPECT_FLOAT_EQ(m->GetHandle(SampleMarker::kLoopStart)[0][2].y, 100.0f);
    EXPECT_EQ(m->HoverColourOf(juce::Colour(0xff000000)), juce::Colour(0xff000000).interpolatedWith(juce::Colours::white, 0.5f));

    std::vector<SampleMarker::Piece> frame;
    m->BuildFrame(2.0f, frame);
    // Shading (transparent without a foreground colour), four lines with four handles, the tune
    // line; the play position 0 draws nothing.
    ASSERT_EQ(frame.size(), 2u + 8u + 1u);
    EXPECT_EQ(frame[0].colour.getAlpha(), 0);
    EXPECT_EQ(frame[0].rect, juce::Rectangle<float>(0, 0, 50, 100));
    EXPECT_EQ(frame[2].rect, juce::Rectangle<float>(49, 0, 2, 100));
    EXPECT_EQ(frame[6].colour.getAlpha(), 0x66) << "an inactive loop is faint";
    mStore.SetFromHost(kPlay, 0.5f);
    mStore.SetFromHost(kLoopOn, 1.0f);
    m->BuildFrame(2.0f, frame);
    ASSERT_EQ(frame.size(), 2u + 8u + 2u);
    EXPECT_EQ(frame[6].colour.getAlpha(), 0xff);
    EXPECT_EQ(frame.back().rect.getCentreX(), 100.0f);

    mStore.mParams[kPlay].mValue = 0.0f;
    m = Make({0.25f, 0.75f, 0.4f, 0.6f}, R"(fg-color="00ffffff" hide-loop-markers-when-unactive="1" with-bottom-line="1")",
             false);
    m->BuildFrame(2.0f, frame);
    EXPECT_EQ(frame[0].colour, juce::Colour(0x33D3D3D3));
    ASSERT_EQ(frame.size(), 2u + 4u + 1u + 1u) << "no loop markers, a bottom line and the tune line";
    EXPECT_EQ(frame[6].rect, juce::Rectangle<float>(50, 98, 100, 2));
}

// In a description: a zoom ruler's zoom moves the markers, and the markers' request zooms the
// ruler onto the sample range.
TEST_F(SampleMarkerTest, AZoomRulerWiredBothWaysZoomsTheMarkersAndOntoTheSample)
{
    mStore.mParams[kStart].mValue = 0.2f;
    mStore.mParams[kEnd].mValue = 0.6f;
    ASSERT_TRUE(Build(R"(<zoomruler title="z" x="0" y="0" w="200" h="20"/>
        <samplemarker title="m" x="0" y="20" w="200" h="100"><multiple_params title="Sample Start" param="Start"/>
        <multiple_params title="Sample End" param="End"/></samplemarker>)",
                      "",
                      R"(<connect src="z" signal="ZoomChanged" dest="m" slot="NewZoom"/>
        <connect src="m" signal="OptimalZoom" dest="z" slot="NewZoom"/>)"))
        << LastError();
    auto* ruler = Find<Norvane::JuceNorvaneLib::Widgets::ZoomRuler>("z");
    auto* m = Find<SampleMarker>("m");
    ASSERT_NE(ruler, nullptr);
    ASSERT_NE(m, nullptr);
    UiTest::SlotOf<void()>(*m, "SendOptimalZoom")();
    EXPECT_NEAR(ruler->GetZoomStart(), 0.2, 1e-6);
    EXPECT_NEAR(ruler->GetZoomEnd(), 0.6, 1e-6);
    EXPECT_FLOAT_EQ(m->PositionToX(0.2f), 40.0f) << "the ruler follows without answering: the markers keep the whole view";
    // A drag on the ruler pans it; the markers follow.
    ruler->mouseDown(MouseAt(*ruler, {100, 10}, {100, 10}));
    ruler->mouseDrag(MouseAt(*ruler, {150, 10}, {100, 10}));
    ruler->mouseUp(MouseAt(*ruler, {150, 10}, {100, 10}));
    const double start = ruler->GetZoomStart();
    const double length = ruler->GetZoomEnd() - start;
    EXPECT_LT(start, 0.2);
    EXPECT_NEAR(m->PositionToX(0.2f), (0.2 - start) * 200.0 / length, 1e-3);
}

} // namespace
