/*
 * Drives a MouseBoundsScroll with a stand-alone editor and a TimeRuler and checks how far the
 * ruler slides when a dragged point nears an edge of its visible part. PointEditor::Drag works out
 * a position, stores a drag event and calls mouseDrag; the action then asks for position, index
 * and event through IMouseBoundsScrollComp. A timer tick takes another path: the stored event is
 * replayed on the point, FollowingPoint::mouseDrag calls Drag again and the ruler moves once more.
 * The action looks up its two components by name in mShared, so the fixture registers them before
 * Make runs.
 */
#include "Actions/MouseBoundsScroll.h"
#include "Widgets/DraggablePoint.h"
#include "Widgets/IMouseBoundsScrollComp.h"
#include "Widgets/Visualizers/TimeRuler.h"

#include "ActionTestSupport.h"
#include "ui/ButtonTestSupport.h"

namespace {

using Norvane::JuceNorvaneLib::Actions::MouseBoundsScroll;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using Norvane::JuceNorvaneLib::Testing::ErrorOf;
using Norvane::JuceNorvaneLib::Widgets::DraggablePoint;
using Norvane::JuceNorvaneLib::Widgets::IMouseBoundsScrollComp;
using Norvane::JuceNorvaneLib::Widgets::TimeRuler;

class PointEditor;

// A point that follows its drag origin plus the mouse movement its editor holds.
class FollowingPoint : public DraggablePoint
{
public:
    FollowingPoint(PointEditor& editor) : DraggablePoint("Point"), mEditor(editor) {}
    void mouseDrag(const juce::MouseEvent& event) override;

    // Counts the calls that arrive through the point. A test calling PointEditor::Drag directly
    // does not pass here, which tells replays by the timer from drags by the user.
    int mDrags = 0;

private:
    PointEditor& mEditor;
};

// An editor with one point (index 1) whose position is the point's origin plus the movement.
class PointEditor : public SmartComponent, public IMouseBoundsScrollComp
{
public:
    // Half of these 12 px, so 6, enters the expected ruler positions: the edge of the point has to
    // stay visible, not just its centre.
    PointEditor() : SmartComponent("Editor") { mPoint.SetPointSize(12.0f); }

    int GetDraggedPointPosition() const override { return mPosition; }
    int GetDraggedPointIndex() const override { return mIndex; }
    const juce::MouseEvent* GetLastDragEvent() const override { return mLastDrag.get(); }
    // Index 1 is the point; for another index, such as the -1 of an idle editor, the answer is
    // null and there is no size to take half of.
    DraggablePoint* GetPoint(int index) override { return index == 1 ? &mPoint : nullptr; }

    // The user drags the point: the editor records it and tells its listeners.
    void Drag()
    {
        // The origin is read again on every call, so once the action has shifted it, a replay
        // yields a new position although mMovement is unchanged.
        mPosition = mPoint.GetDragOrigin().x + mMovement;
        mLastDrag = std::make_unique<juce::MouseEvent>(ButtonTest::MouseAt(*this, {1.0f, 1.0f}));
        mouseDrag(*mLastDrag);
    }

    FollowingPoint mPoint{*this};
    int mPosition = 0;
    int mIndex = 1;
    int mMovement = 0;
    std::unique_ptr<juce::MouseEvent> mLastDrag;
};

// Defined down here because the body needs the complete PointEditor. The event passed in can be
// the one mLastDrag owns, which Drag replaces, so the parameter is left unread.
void FollowingPoint::mouseDrag(const juce::MouseEvent&)
{
    ++mDrags;
    mEditor.Drag();
}

class MouseBoundsScrollTest : public ActionTest::ActionFixture
{
protected:
    MouseBoundsScrollTest()
    {
        mShared.mComponents["Editor"] = mEditor.get();
        mShared.mComponents["Ruler"] = &mRuler;
        mShared.mComponents["Plain"] = &mPlain;
    }

    std::unique_ptr<MouseBoundsScroll> Make(const std::string& attributes = R"(dragged-comp="Editor" time-ruler="Ruler")")
    {
        return MouseBoundsScroll::Create(Parse("<mouseboundsscroll " + attributes + "/>"), "scroll", mShared);
    }

    // The ruler at x, width wide, showing visible pixels.
    void Ruler(int x, int width, int visible)
    {
        mRuler.setBounds(x, 5, width, 20);
        mRuler.SetVisibleWidth(visible);
    }

    // Held by pointer so that a test can destroy the editor while the action still exists.
    std::unique_ptr<PointEditor> mEditor = std::make_unique<PointEditor>();
    TimeRuler mRuler{"Ruler"};
    SmartComponent mPlain{"Plain"};
};

TEST_F(MouseBoundsScrollTest, ADragNearAnEdgeScrollsTheRulerByTheDistanceOutside)
{
    struct Case
    {
        const char* name;
        int x;
        int width;
        int position;
        int index;
        int movedX;
    };
    // With x at -100, ruler pixels 100 to 300 show. A point at 90 begins at 84, which is 16 px
    // outside, so x becomes -84. At 300 it ends at 306, and x becomes -106. The ruler stops at 0
    // on one side and at 200 - 400 = -200 on the other.
    for (const Case& c : std::vector<Case>{
             {"10 px before the start, half a point of 6", -100, 400, 90, 1, -84},
             {"limited by how far the ruler is scrolled", -10, 400, 0, 1, 0},
             {"a ruler at 0 never scrolls further", 0, 400, -5, 1, 0},
             {"inside the visible part", -100, 400, 150, 1, -100},
             {"6 px before the end", -100, 400, 300, 1, -106},
             {"limited by the end of the ruler", -195, 400, 395, 1, -200},
             {"no dragged point: no half point", -100, 400, -10, -1, 0},
         })
    {
        Ruler(c.x, c.width, 200);
        // One ruler serves all cases and its anchor carries over from the previous one, hence the
        // comparison of differences.
        const int pending = mRuler.GetAnchorPosition();
        mEditor->mIndex = c.index;
        mEditor->mPoint.SetDragOrigin({c.position, 0});
        const auto scroll = Make();
        mEditor->Drag();
        EXPECT_EQ(mRuler.getX(), c.movedX) << c.name;
        EXPECT_EQ(mRuler.GetAnchorPosition() - pending, c.movedX - c.x) << c.name;
        EXPECT_EQ(mRuler.getY(), 5) << c.name;
        EXPECT_EQ(mRuler.getWidth(), c.width) << c.name;
        EXPECT_TRUE(scroll->isTimerRunning()) << c.name;
    }
}

TEST_F(MouseBoundsScrollTest, EachTickScrollsOnceAndMovesThePointAlong)
{
    Ruler(-300, 600, 200);
    mEditor->mPoint.SetDragOrigin({280, 0});
    const auto scroll = Make();
    mEditor->Drag();
    EXPECT_EQ(mRuler.getX(), -274);
    EXPECT_EQ(scroll->GetScrollAmount(), 0) << "the point now lies half a point inside";

    mEditor->mMovement = -30;
    mEditor->Drag();
    EXPECT_EQ(mRuler.getX(), -244);
    EXPECT_EQ(mEditor->mPoint.mDrags, 0);
    // A tick first shifts the origin by the last scroll, from 280 to 250. The replay then puts the
    // point at 250 - 30 = 220, whose edge at 214 lies 30 px before the visible start of 244, so
    // the ruler moves by 30 again.
    for (const int expected : {-214, -184})
    {
        scroll->timerCallback();
        EXPECT_EQ(mRuler.getX(), expected);
    }
    EXPECT_EQ(mEditor->mPoint.mDrags, 2) << "the last drag replayed once per tick";
    EXPECT_EQ(mEditor->mPoint.GetDragOrigin().x, 220);
    // The sum of the four scrolls: 26 + 30 + 30 + 30.
    EXPECT_EQ(mRuler.GetAnchorPosition(), 116);
}

TEST_F(MouseBoundsScrollTest, ReleasingTheMouseStopsTheTimerAndADestroyedEditorEndsScrolling)
{
    Ruler(-100, 400, 200);
    mEditor->mPoint.SetDragOrigin({150, 0});
    const auto scroll = Make();
    mEditor->Drag();
    ASSERT_TRUE(scroll->isTimerRunning());
    mEditor->mouseUp(ButtonTest::MouseAt(*mEditor, {1.0f, 1.0f}));
    EXPECT_FALSE(scroll->isTimerRunning());
    mEditor->Drag();
    EXPECT_TRUE(scroll->isTimerRunning()) << "a new drag restarts it";

    mEditor->mPoint.SetDragOrigin({-50, 0});
    mEditor.reset();
    scroll->timerCallback();
    EXPECT_EQ(mRuler.getX(), -100);
}

TEST_F(MouseBoundsScrollTest, DescriptionsNamingNoEditorOrNoRulerAreRefused)
{
    struct Case
    {
        const char* attributes;
        const char* error;
    };
    for (const Case& c : std::vector<Case>{
             {R"(time-ruler="Ruler")", "Attribute (dragged-comp) required not defined"},
             {R"(dragged-comp="Editor")", "Attribute (time-ruler) required not defined"},
             {R"(dragged-comp="Nowhere" time-ruler="Ruler")", "Dragged Comp Nowhere not found for MouseBoundsScroll scroll"},
             {R"(dragged-comp="Plain" time-ruler="Ruler")", "Dragged Comp Plain is not a IMouseDragAutoComp "},
             {R"(dragged-comp="Editor" time-ruler="Nowhere")", "TimeRuler Nowhere not found for MouseBoundsScroll scroll"},
             {R"(dragged-comp="Editor" time-ruler="Plain")", "TimerRuler Plain is not a TimeRuler "},
         })
        EXPECT_NE(ErrorOf([&] { Make(c.attributes); }).find(c.error), std::string::npos)
            << c.attributes << ": " << ErrorOf([&] { Make(c.attributes); });
    // A null component has no name to print, which leaves two blanks in the message.
    EXPECT_EQ(ErrorOf([&] { MouseBoundsScroll("scroll", mRuler, nullptr); }), "Dragged Comp  is NULL ");
    EXPECT_EQ(ErrorOf([&] { MouseBoundsScroll("scroll", mRuler, &mPlain); }),
              "Dragged Comp Plain is not a IMouseDragAutoComp ");
}

} // namespace
