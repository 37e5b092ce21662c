// The breakpoint curve editors on a real builder: the basic editor's points (add, order, clamp,
// pin, remove, the 32-point limit), its gapped paths and its resize; the velocity editor's
// parameters (steps of 1/127, the count, following host changes, refusals), one host gesture per
// parameter and one undo step per action, and the played velocities' markers.

#include "Widgets/Curves/BasicCurveEditor.h"
#include "Widgets/Curves/DeprecatedVelocityCurveEditor.h"
#include "Widgets/Curves/VelocityCurveEditor.h"

#include "ui/curves/CurvesTestSupport.h"
#include "ui/listsmeters/ListsMetersTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace BreakpointCurveEditorsTests {

using Norvane::JuceNorvaneLib::Widgets::BasicCurveEditor;
using Norvane::JuceNorvaneLib::Widgets::DeprecatedVelocityCurveEditor;
using Norvane::JuceNorvaneLib::Widgets::VelocityCurveFiles;
using Norvane::JuceNorvaneLib::Widgets::DraggablePoint;
using Norvane::JuceNorvaneLib::Widgets::VelocityCurveEditor;
using ListsMetersTest::MouseOn;

const juce::ModifierKeys kLeft(juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys kRight(juce::ModifierKeys::rightButtonModifier);
const juce::ModifierKeys kCtrlLeft(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);

class BreakpointCurveEditorsTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    BasicCurveEditor* BuildBasic(const std::string& attributes, int w = 200, int h = 100)
    {
        if (!Build(R"(<basiccurveeditor title="Curve" x="0" y="0" w=")" + std::to_string(w) + R"(" h=")"
                   + std::to_string(h) + R"(" fg-color="ff4fc3f7" )" + attributes + "/>"))
            return nullptr;
        return Find<BasicCurveEditor>("Curve");
    }
    VelocityCurveEditor* BuildVelocity(const std::string& attributes = R"(firstxaxisfixed="1" lastxaxisfixed="1")")
    {
        if (!Build(R"(<velocitycurveeditor title="Vel" x="0" y="0" w="254" h="127" fg-color="ff4fc3f7" )" + attributes
                   + ">" + mVel.Xml() + "</velocitycurveeditor>"))
            return nullptr;
        auto* editor = Find<VelocityCurveEditor>("Vel");
        if (editor != nullptr)
            editor->SetUndoSystem([this] { return &mUndo; });
        return editor;
    }
    static std::vector<juce::Point<int>> CentresOf(const BasicCurveEditor& e)
    {
        std::vector<juce::Point<int>> centres;
        for (int i = 0; i < e.GetPointCount(); ++i)
            centres.push_back(e.CentreOf(i));
        return centres;
    }
    // A click (press and release) at (x, y) of the editor.
    static void Click(BasicCurveEditor& e, int x, int y, juce::ModifierKeys mods = kLeft)
    {
        e.mouseDown(MouseOn(e, static_cast<float>(x), static_cast<float>(y), mods));
        e.mouseUp(MouseOn(e, static_cast<float>(x), static_cast<float>(y), mods));
    }
    // A press on point i with mods (removal with Ctrl or the right button).
    static void PressPoint(BasicCurveEditor& e, int i, juce::ModifierKeys mods)
    {
        DraggablePoint* p = e.GetPointAt(i);
        p->mouseDown(MouseOn(*p, static_cast<float>(p->getWidth() / 2), static_cast<float>(p->getWidth() / 2), mods));
    }
    // Point i dragged by (dx, dy) and released.
    static void DragPoint(BasicCurveEditor& e, int i, int dx, int dy)
    {
        DraggablePoint* p = e.GetPointAt(i);
        const float c = static_cast<float>(p->getWidth() / 2);
        const juce::Time now = juce::Time::getCurrentTime();
        p->mouseDown(MouseOn(*p, c, c, kLeft));
        const juce::MouseEvent drag(juce::Desktop::getInstance().getMainMouseSource(),
                                    {c + static_cast<float>(dx), c + static_cast<float>(dy)}, kLeft, 0.0f, 0.0f, 0.0f,
                                    0.0f, 0.0f, p, p, now, {c, c}, now, 1, false);
        p->mouseDrag(drag);
        p->mouseUp(drag);
    }
    float Value(std::uint32_t id) { return mStore.mParams[id].mValue; }
    void SetFromHost(std::uint32_t id, float v) { mStore.SetFromHost(id, v); }

    CurvesTest::VelocityParams mVel;
    CurvesTest::CountingUndo mUndo;
};

// After loading: two points at pixels (0, 1) and (1, 0), the pinned ends at the edges.
TEST_F(BreakpointCurveEditorsTest, LoadingMakesTwoPointsAndPinnedEndsGoToTheEdges)
{
    struct Case
    {
        const char* attributes;
        std::vector<juce::Point<int>> centres;
    };
    const std::vector<Case> cases = {
        {"", {{0, 1}, {1, 0}}},
        {R"(lastxaxisfixed="1")", {{0, 1}, {200, 0}}},
        {R"(lastxaxisfixed="true" firstxaxisfixed="yes")", {{0, 1}, {1, 0}}},
    };
    for (const Case& c : cases)
    {
        BasicCurveEditor* e = BuildBasic(c.attributes);
        ASSERT_NE(e, nullptr) << LastError();
        EXPECT_EQ(CentresOf(*e), c.centres) << c.attributes;
        EXPECT_EQ(e->GetPointAt(0)->getWidth(), BasicCurveEditor::kDefaultBaseSize);
        EXPECT_EQ(e->GetPointAt(1)->getName(), "Curve1");
    }
}

TEST_F(BreakpointCurveEditorsTest, ClicksAddOrderedClampedPointsAndRemoveOnlyInnerOnes)
{
    BasicCurveEditor* e = BuildBasic(R"(firstxaxisfixed="1" lastxaxisfixed="1")");
    ASSERT_NE(e, nullptr) << LastError();
    Click(*e, 100, 20);
    Click(*e, 50, 80);
    EXPECT_EQ(CentresOf(*e), (std::vector<juce::Point<int>>{{0, 1}, {50, 80}, {100, 20}, {200, 0}}));
    for (int i = 0; i < e->GetPointCount(); ++i)
        EXPECT_EQ(e->GetPointAt(i)->GetIndex(), i);
    // A point dragged past its neighbour stops at the neighbour's centre; below the editor at its edge.
    DragPoint(*e, 1, 90, 60);
    EXPECT_EQ(e->CentreOf(1), juce::Point<int>(100, 100));

    // Removal: the ends stay, an inner point goes with Ctrl or the right button.
    PressPoint(*e, 0, kRight);
    PressPoint(*e, 3, kCtrlLeft);
    EXPECT_EQ(e->GetPointCount(), 4);
    PressPoint(*e, 2, kRight);
    PressPoint(*e, 1, kCtrlLeft);
    EXPECT_EQ(CentresOf(*e), (std::vector<juce::Point<int>>{{0, 1}, {200, 0}}));
    // A Ctrl-click on empty space adds nothing.
    Click(*e, 60, 60, kCtrlLeft);
    EXPECT_EQ(e->GetPointCount(), 2);

    for (int i = 0; i < 40; ++i)
        Click(*e, 5 + 4 * i, 50);
    EXPECT_EQ(e->GetPointCount(), BasicCurveEditor::kMaxPoints);
}

// A gap of 5 at the reference height 100, drawn at 200: each segment loses 10 pixels at both
// ends; the fill is not gapped. A resize from 100 x 100 to 200 x 200 doubles every centre and the
// point size (75 becomes 76).
TEST_F(BreakpointCurveEditorsTest, GapsScaleWithTheHeightAndResizeScalesCentresAndPoints)
{
    BasicCurveEditor* e = BuildBasic(R"(gap-size="5" lastxaxisfixed="1")", 100, 100);
    ASSERT_NE(e, nullptr) << LastError();
    Click(*e, 50, 50);
    e->setSize(200, 200);
    EXPECT_EQ(CentresOf(*e), (std::vector<juce::Point<int>>{{0, 2}, {100, 100}, {200, 0}}));
    EXPECT_EQ(e->GetPointAt(1)->getWidth(), 100);
    const juce::Rectangle<float> curve = e->GetPaths().mCurve.getBounds();
    // The first segment (0, 2) -> (100, 100) starts 10 pixels along it; the last ends 10 before (200, 0).
    EXPECT_NEAR(curve.getX(), 7.0f, 0.01f);
    EXPECT_NEAR(curve.getRight(), 192.0f, 0.01f);
    EXPECT_EQ(e->GetPaths().mFill.getBounds(), juce::Rectangle<float>(0.0f, 0.0f, 200.0f, 200.0f));
    e->setSize(150, 150);
    EXPECT_EQ(e->GetPointAt(0)->getWidth(), 76);
}

TEST_F(BreakpointCurveEditorsTest, VelocityEditsWriteStepsOf127thAsOneGestureAndOneUndoStep)
{
    mVel.AddTo(mStore);
    mStore.mParams[mVel.Y(1)].mValue = 1.0f;
    VelocityCurveEditor* e = BuildVelocity();
    ASSERT_NE(e, nullptr) << LastError();
    EXPECT_EQ(CentresOf(*e), (std::vector<juce::Point<int>>{{0, 127}, {254, 0}}));
    mStore.mWrites.clear();
    mStore.mGestures.clear();
    // Press on empty space, drag the new point, release: one action.
    e->mouseDown(MouseOn(*e, 100.0f, 60.0f, kLeft));
    const juce::Time now = juce::Time::getCurrentTime();
    e->mouseDrag(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {131.0f, 40.0f}, kLeft, 0.0f, 0.0f,
                                  0.0f, 0.0f, 0.0f, e, e, now, {100.0f, 60.0f}, now, 1, false));
    EXPECT_TRUE(e->IsEditing());
    e->mouseUp(MouseOn(*e, 131.0f, 40.0f, kLeft));
    EXPECT_FALSE(e->IsEditing());
    EXPECT_EQ(mUndo.mBegun, 1);
    EXPECT_EQ(mUndo.mClosed, 1);
    std::set<std::uint32_t> begun, ended;
    for (const auto& [id, begin] : mStore.mGestures)
        EXPECT_TRUE((begin ? begun : ended).insert(id).second) << "a second gesture on " << id;
    EXPECT_EQ(begun, ended);
    EXPECT_EQ(begun, (std::set<std::uint32_t>{mVel.Count(), mVel.X(0), mVel.Y(0), mVel.X(1), mVel.Y(1), mVel.X(2),
                                              mVel.Y(2)}));
    EXPECT_FLOAT_EQ(Value(mVel.Count()), 0.75f) << "three of four points";
    // 131 of 254 pixels is 65.5 steps, rounded away from zero; the corners write 0 and 1.
    EXPECT_FLOAT_EQ(Value(mVel.X(1)), 66.0f / 127.0f);
    EXPECT_FLOAT_EQ(Value(mVel.Y(1)), 87.0f / 127.0f);
    EXPECT_FLOAT_EQ(Value(mVel.X(0)), 0.0f);
    EXPECT_FLOAT_EQ(Value(mVel.Y(0)), 0.0f);
    EXPECT_FLOAT_EQ(Value(mVel.X(2)), 1.0f);
    EXPECT_FLOAT_EQ(Value(mVel.Y(2)), 1.0f);
    for (const auto& w : mStore.mWrites)
        EXPECT_FALSE(w.mNotify) << "the editor refreshes itself";

    // Removing a point is one action of its own.
    PressPoint(*e, 1, kRight);
    EXPECT_EQ(mUndo.mBegun, 2);
    EXPECT_EQ(mUndo.mClosed, 2);
    EXPECT_FALSE(e->IsEditing());
    EXPECT_FLOAT_EQ(Value(mVel.Count()), 0.5f);
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);

    // A fifth click with four points adds nothing.
    Click(*e, 60, 60);
    Click(*e, 120, 60);
    Click(*e, 180, 60);
    EXPECT_EQ(e->GetPointCount(), 4);
    EXPECT_FLOAT_EQ(Value(mVel.Count()), 1.0f);
}

TEST_F(BreakpointCurveEditorsTest, VelocityEditorFollowsTheHostAndClampsACountBeyondItsPairs)
{
    mVel.AddTo(mStore, 0.75f);
    mStore.mParams[mVel.X(1)].mValue = 0.5f;
    mStore.mParams[mVel.Y(1)].mValue = 0.25f;
    mStore.mParams[mVel.X(2)].mValue = 0.3f; // the last point's x is read as 1
    mStore.mParams[mVel.Y(2)].mValue = 1.0f;
    VelocityCurveEditor* e = BuildVelocity("");
    ASSERT_NE(e, nullptr) << LastError();
    EXPECT_EQ(CentresOf(*e), (std::vector<juce::Point<int>>{{0, 127}, {127, 95}, {254, 0}}));

    SetFromHost(mVel.Y(1), 0.5f);
    EXPECT_EQ(e->CentreOf(1), juce::Point<int>(127, 63));
    // A count whose index is 0 or 1 leaves the points; 4 makes four.
    for (const float count : {0.0f, 0.25f})
    {
        SetFromHost(mVel.Count(), count);
        EXPECT_EQ(e->GetPointCount(), 3);
    }
    SetFromHost(mVel.Count(), 1.0f);
    EXPECT_EQ(e->GetPointCount(), 4);
    EXPECT_TRUE(mStore.mWrites.empty()) << "following the host writes nothing";
    EXPECT_EQ(mUndo.mBegun, 0);

    // A count list longer than the pairs: at most the pairs' points.
    mVel.mMaxPoints = 6;
    mVel.AddTo(mStore, 1.0f);
    ASSERT_TRUE(Build(R"(<velocitycurveeditor title="Short" w="100" h="100">)" + mVel.Xml(2)
                      + "</velocitycurveeditor>"))
        << LastError();
    EXPECT_EQ(Find<VelocityCurveEditor>("Short")->GetPointCount(), 2);
}

TEST_F(BreakpointCurveEditorsTest, VelocityListsWithoutTheirIndicatorsCountOrPairsAreRefused)
{
    mVel.AddTo(mStore);
    const std::vector<std::string> lists = {
        mVel.Xml(0),
        mVel.Xml(1),
        mVel.Xml(2, false),
        mVel.Xml(2) + R"(<multiple_params param="X3"/>)",
    };
    for (const std::string& list : lists)
    {
        EXPECT_FALSE(Build(R"(<velocitycurveeditor title="Vel" w="100" h="100">)" + list + "</velocitycurveeditor>"));
        EXPECT_NE(LastError().find("Velocity curve editor - Wrong number of curve parameters"), std::string::npos)
            << LastError();
    }
    EXPECT_TRUE(mStore.mLive.empty()) << "refused before any controller is made";
}

TEST_F(BreakpointCurveEditorsTest, PlayedVelocitiesShowAndFadeOverTwentyTicks)
{
    mVel.AddTo(mStore);
    VelocityCurveEditor* e = BuildVelocity();
    ASSERT_NE(e, nullptr) << LastError();
    SetFromHost(mVel.Indicator(3), 0.0f);
    SetFromHost(mVel.Indicator(4), 1.5f);
    EXPECT_FALSE(e->IsFading()) << "a note off or a value outside (0, 1] shows nothing";
    SetFromHost(mVel.Indicator(3), 0.5f);
    SetFromHost(mVel.Indicator(9), 0.5f);
    EXPECT_TRUE(e->IsFading());
    for (int tick = 0; tick < 10; ++tick)
        e->timerCallback();
    SetFromHost(mVel.Indicator(9), 0.5f);
    EXPECT_EQ(e->GetMarkers().Counter(3), 10);
    EXPECT_EQ(e->GetMarkers().Counter(9), 20);
    for (int tick = 0; tick < 19; ++tick)
        e->timerCallback();
    EXPECT_TRUE(e->IsFading());
    e->timerCallback();
    EXPECT_FALSE(e->IsFading());
    EXPECT_TRUE(mStore.mWrites.empty());
}

// Hidden or destroyed mid-drag, the action still ends: no gesture or undo step stays open.
TEST_F(BreakpointCurveEditorsTest, AVelocityDragEndsWhenTheEditorIsHiddenOrDestroyed)
{
    mVel.AddTo(mStore);
    VelocityCurveEditor* e = BuildVelocity();
    ASSERT_NE(e, nullptr) << LastError();
    e->mouseDown(MouseOn(*e, 100.0f, 60.0f, kLeft));
    e->setVisible(false);
    EXPECT_FALSE(e->IsEditing());
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    EXPECT_EQ(mUndo.mBegun, mUndo.mClosed);
    e->setVisible(true);
    e->mouseDown(MouseOn(*e, 150.0f, 60.0f, kLeft));
    EXPECT_GT(mStore.mBeginEdits, mStore.mEndEdits);
    mStoreBuilder.reset();
    mRoot->DeleteAllChildren();
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    EXPECT_EQ(mUndo.mBegun, mUndo.mClosed);
}

// The first generation: points by their top-left corners within the free travel, unquantised
// values, a click that adds without dragging, counts that stack new points at the bottom-right.
class DeprecatedVelocityEditorTest : public BreakpointCurveEditorsTest
{
protected:
    DeprecatedVelocityCurveEditor& Make(const BasicCurveEditor::Options& options = {})
    {
        // The stored curve runs from the bottom-left to the top-right corner.
        mStore.mParams[mVel.X(1)].mValue = 1.0f;
        mStore.mParams[mVel.Y(1)].mValue = 1.0f;
        mEditor = std::make_unique<DeprecatedVelocityCurveEditor>("Old", options, &mStore, mVel.Ids());
        mEditor->setBounds(0, 0, 240, 140);
        mEditor->UpdateAfterChildrenLoading();
        mEditor->SetUndoSystem([this] { return &mUndo; });
        return *mEditor;
    }
    ~DeprecatedVelocityEditorTest() override { mEditor.reset(); }
    std::unique_ptr<DeprecatedVelocityCurveEditor> mEditor;
};

TEST_F(DeprecatedVelocityEditorTest, ClicksAddCentredPointsAndWriteUnsteppedValuesAsOneAction)
{
    mVel.AddTo(mStore);
    auto& e = Make();
    // Points of 40 pixels: the curve runs from the bottom-left corner to the top-right one.
    EXPECT_EQ(e.GetPointAt(0)->getPosition(), juce::Point<int>(0, 100));
    EXPECT_EQ(e.GetPointAt(1)->getPosition(), juce::Point<int>(200, 0));
    e.mouseDown(MouseOn(e, 120.0f, 70.0f, kLeft));
    e.mouseUp(MouseOn(e, 120.0f, 70.0f, kLeft));
    ASSERT_EQ(e.GetPointCount(), 3);
    EXPECT_EQ(e.GetPointAt(1)->getPosition(), juce::Point<int>(100, 50)) << "centred on the pointer";
    EXPECT_EQ(mUndo.mBegun, 1);
    EXPECT_FLOAT_EQ(Value(mVel.X(1)), 0.5f);
    EXPECT_FLOAT_EQ(Value(mVel.Y(1)), 0.5f);
    EXPECT_FLOAT_EQ(Value(mVel.Count()), 0.75f);
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);

    // The last point dragged past the right edge lands at width - point and writes 1.
    auto* last = e.GetPointAt(2);
    last->mouseDown(MouseOn(*last, 5.0f, 5.0f, kLeft));
    const juce::Time now = juce::Time::getCurrentTime();
    last->mouseDrag(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {90.0f, 45.0f}, kLeft, 0.0f,
                                     0.0f, 0.0f, 0.0f, 0.0f, last, last, now, {5.0f, 5.0f}, now, 1, false));
    last->mouseUp(MouseOn(*last, 90.0f, 45.0f, kLeft));
    EXPECT_EQ(e.GetPointAt(2)->getX(), 200);
    EXPECT_FLOAT_EQ(Value(mVel.X(2)), 1.0f);
    EXPECT_EQ(mUndo.mBegun, 2);
    EXPECT_EQ(mUndo.mClosed, 2);

    // A right click on empty space adds nothing; a Ctrl-click adds as any left click does (only a
    // press on a point removes).
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    e.mouseDown(MouseOn(e, 150.0f, 30.0f, right));
    e.mouseUp(MouseOn(e, 150.0f, 30.0f, right));
    EXPECT_EQ(e.GetPointCount(), 3);
    const juce::ModifierKeys ctrlLeft(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    e.mouseDown(MouseOn(e, 60.0f, 90.0f, ctrlLeft));
    e.mouseUp(MouseOn(e, 60.0f, 90.0f, ctrlLeft));
    ASSERT_EQ(e.GetPointCount(), 4);
    EXPECT_EQ(e.GetPointAt(1)->getPosition(), juce::Point<int>(40, 70));
    EXPECT_FLOAT_EQ(Value(mVel.Count()), 1.0f);
    EXPECT_EQ(mUndo.mBegun, 3);
}

TEST_F(DeprecatedVelocityEditorTest, ParametersAreClampedBetweenNeighboursAndCountsStackNewPoints)
{
    mVel.AddTo(mStore);
    auto& e = Make();
    SetFromHost(mVel.Count(), 1.0f);
    ASSERT_EQ(e.GetPointCount(), 4);
    EXPECT_EQ(e.GetPointAt(3)->getPosition(), juce::Point<int>(200, 100)) << "new points wait at the bottom-right";
    SetFromHost(mVel.X(1), 0.3f);
    SetFromHost(mVel.X(2), 0.2f);
    EXPECT_EQ(e.GetPointAt(2)->getX(), e.GetPointAt(1)->getX()) << "kept right of its left neighbour";
    EXPECT_TRUE(mStore.mWrites.empty());

    // A curve from a file reaches the parameters as one undo step; a curve the pairs cannot hold is refused.
    EXPECT_TRUE(e.LoadPoints({{0.0f, 0.0f}, {0.5f, 0.8f}, {1.0f, 1.0f}}));
    EXPECT_EQ(e.GetPointCount(), 3);
    EXPECT_EQ(mUndo.mBegun, 1);
    EXPECT_FLOAT_EQ(Value(mVel.Count()), 0.75f);
    EXPECT_NEAR(Value(mVel.Y(1)), 0.8f, 0.011f) << "whole pixels of a travel of 100";
    EXPECT_FALSE(e.LoadPoints({{0.0f, 0.0f}, {0.2f, 0.2f}, {0.4f, 0.4f}, {0.6f, 0.6f}, {1.0f, 1.0f}}));
    EXPECT_FALSE(e.LoadPoints({{0.0f, 0.0f}}));
    EXPECT_EQ(mUndo.mBegun, 1);
}

// One stored curve read by both generations at the same size: the first places its points by
// their top-left corners within the free travel (width and height less a point of 40) and keeps
// the last x as stored (the inner point then held left of it), the second by their centres over
// the whole editor with the last x pinned at 1. Interfaces made with the first keep its reading.
TEST_F(DeprecatedVelocityEditorTest, EachGenerationReadsAStoredCurveItsOwnWay)
{
    mVel.AddTo(mStore, 0.75f);
    const std::vector<std::pair<float, float>> stored = {{0.0f, 0.0f}, {0.5f, 0.25f}, {0.3f, 1.0f}};
    for (std::size_t i = 0; i < stored.size(); ++i)
    {
        mStore.mParams[mVel.X(static_cast<int>(i))].mValue = stored[i].first;
        mStore.mParams[mVel.Y(static_cast<int>(i))].mValue = stored[i].second;
    }
    mEditor = std::make_unique<DeprecatedVelocityCurveEditor>("Old", BasicCurveEditor::Options{}, &mStore, mVel.Ids());
    mEditor->setBounds(0, 0, 240, 140);
    mEditor->UpdateAfterChildrenLoading();
    VelocityCurveEditor* current = BuildVelocity("");
    ASSERT_NE(current, nullptr) << LastError();
    current->setBounds(0, 0, 240, 140);
    current->UpdateAfterChildrenLoading();

    std::vector<juce::Point<int>> old;
    for (const auto& c : mEditor->Centres())
        old.emplace_back(c.mX, c.mY);
    EXPECT_EQ(old, (std::vector<juce::Point<int>>{{20, 120}, {80, 95}, {80, 20}}));
    EXPECT_EQ(CentresOf(*current), (std::vector<juce::Point<int>>{{0, 140}, {120, 105}, {240, 0}}));
    EXPECT_TRUE(mStore.mWrites.empty()) << "reading writes nothing";
}

} // namespace BreakpointCurveEditorsTests
