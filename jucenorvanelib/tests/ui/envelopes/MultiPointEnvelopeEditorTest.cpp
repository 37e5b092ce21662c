// The multi-point envelope editor base over an in-memory model: the segment shape and the
// handle's place checked against their closed forms, rebuilding from the model, adding points by
// clicking the background, removing them with Ctrl or the right button, moving and carrying them,
// relative times, the bend handles' drag rule and an outline rebuilt only when it changes.

#include "Widgets/Envelopes/IMultiPointEnvelopeEditor.h"

#include "ui/envelopes/EnvelopesTestSupport.h"
#include "ui/SmartComponentTestSupport.h"
#include "ui/UiTestHarness.h"
#include "ui/listsmeters/ListsMetersTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace MultiPointTest {

using Norvane::JuceNorvaneLib::Widgets::DraggablePoint;
using Norvane::JuceNorvaneLib::Widgets::IMultiPointEnvelopeEditor;
namespace EnvelopeCurve = Norvane::JuceNorvaneLib::Widgets::EnvelopeCurve;

// The segment shape by its definition, in double precision.
double Shape(double y0, double y1, double t, double s)
{
    // At s 0 the numerator is 0 and the result is y0; at s 1 numerator and denominator cancel and
    // it is y1. A tension t of 0 would make this 0 / 0, so callers must pass a tension other than
    // 0 and check the straight line separately.
    return y0 + (y1 - y0) * (std::exp(t * s) - 1.0) / (std::exp(t) - 1.0);
}

// An editor of 400 x 200 whose envelope lives in mModel; points of 16 px (level margin 8).
class ModelEditor : public IMultiPointEnvelopeEditor, public IMultiPointEnvelopeEditor::EnvelopeListener
{
public:
    // All values are normalised. curves[i] bends the segment from point i to point i + 1, so n
    // points use n - 1 curves. Only the first count entries are active; the constructor pads the
    // vectors to the capacity.
    struct Model
    {
        std::vector<float> x, y, curves;
        int count = 0;
    };

    // The order matters: the getters index the vectors without a bounds check, so the vectors
    // reach full capacity before UpdateAfterChildrenLoading lets the base class work from the
    // model. The listener and the PointMoved connection are also in place by then, so whatever the
    // first build announces is logged too.
    ModelEditor(Model model, int maxPoints = 6, bool constrained = true) : IMultiPointEnvelopeEditor("Mseg"),
                                                                            mModel(std::move(model))
    {
        SetCapacity(maxPoints);
        mModel.x.resize(static_cast<std::size_t>(maxPoints));
        mModel.y.resize(static_cast<std::size_t>(maxPoints));
        // A curve of 0.5 is tension 0, so the padded segments are straight, while the padded times
        // and levels are 0.
        mModel.curves.resize(static_cast<std::size_t>(maxPoints), 0.5f);
        mWidgetsScale = 0.25f;
        mSegmentColour = juce::Colour(0xff4fc3f7);
        mConstrainedLastPoint = constrained;
        setSize(400, 200);
        AddEnvelopeListener(this);
        mPointMovedConnection =
            UiTest::SignalOf<void(int)>(*this, "PointMoved").connect([this](int i) { mMoved.push_back(i); });
        UpdateAfterChildrenLoading();
    }

    int GetActivePointCount() override { return mModel.count; }
    float GetPointX(int i) override { return mModel.x[static_cast<std::size_t>(i)]; }
    float GetPointY(int i) override { return mModel.y[static_cast<std::size_t>(i)]; }
    float GetSegmentCurve(int i) override { return mModel.curves[static_cast<std::size_t>(i)]; }
    float ScreenXToValue(int x, int) override { return static_cast<float>(x) / static_cast<float>(getWidth()); }
    // The inverse of the level mapping. With height 200 and margin 8 there are 184 usable pixels:
    // y 8 gives level 1, y 100 gives 0.5 and y 192 gives 0. Nothing is clamped here, so a y inside
    // the margin gives a value outside 0..1.
    float ScreenYToValue(int y) override
    {
        return 1.0f - static_cast<float>(y - LevelMargin()) / static_cast<float>(getHeight() - 2 * LevelMargin());
    }
    // Reads the editor's stored time, not the model's, so a point that the editor has moved but
    // not yet pushed is placed where the editor has it.
    int ValueToScreenX(int i) override { return static_cast<int>(GetStoredX(i) * static_cast<float>(getWidth())); }
    int ValueToScreenY(int i) override
    {
        return static_cast<int>((1.0f - GetStoredLevel(i)) * static_cast<float>(getHeight() - 2 * LevelMargin()))
               + LevelMargin();
    }
    // Copies from the editor's stores to the model, the opposite way to the getters. The log in
    // mPushes lets a test check which points were written and in what order.
    void PushPointToParams(int i) override
    {
        mPushes.push_back(i);
        mModel.x[static_cast<std::size_t>(i)] = GetStoredX(i);
        mModel.y[static_cast<std::size_t>(i)] = GetStoredLevel(i);
    }
    void PushActivePointCount() override { mModel.count = GetActiveCount(); }
    void PushSegmentCurve(int i) override
    {
        // The update comes before the copy because GetStoredCurve reads the store: the model must
        // receive the handle's present bend and not the value stored earlier.
        UpdateSegmentCurve(i);
        mModel.curves[static_cast<std::size_t>(i)] = GetStoredCurve(i);
        ++mCurvePushes;
    }
    bool CanRemoveLastPoint() override { return mLastRemovable; }

    void PointInserted(int index) override { mEvents.push_back("inserted " + std::to_string(index)); }
    // The return value decides whether the removal goes ahead: false keeps the point. The call is
    // logged in both cases.
    bool PointRemoving(int index) override
    {
        mEvents.push_back("removing " + std::to_string(index));
        return !mVeto;
    }
    void PointPlaced(const juce::Component&, int) override {}

    // Test access to the modes.
    void SetModes(bool xRelative, bool onMouseUp)
    {
        // Sets the flags only and rebuilds nothing, so a test that needs existing points or
        // handles to take up a new setting calls RebuildPoints afterwards.
        mXRelative = xRelative;
        mSetValueOnMouseUp = onMouseUp;
    }
    void SetMaxTension(float t) { mMaxTension = t; }

    Model mModel;
    std::vector<int> mPushes, mMoved;
    std::vector<std::string> mEvents;
    int mCurvePushes = 0;
    bool mVeto = false;
    bool mLastRemovable = false;
    // Declared last and therefore destroyed first: the slot writes to mMoved through this, so it
    // must be disconnected before mMoved is gone.
    boost::signals2::scoped_connection mPointMovedConnection;
};

// Points at times 0, 0.25, 0.5, 1 and levels 0, 1, 0.5, 0.
ModelEditor::Model FourPoints()
{
    // On the 400 x 200 editor the centres are (0, 192), (100, 8), (200, 100) and (400, 192). For
    // point 2 the height is (1 - 0.5) * 184 + 8 = 100. Segment 0 rises, segments 1 and 2 fall.
    return {{0.0f, 0.25f, 0.5f, 1.0f}, {0.0f, 1.0f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.5f}, 4};
}

class MultiPointEnvelopeEditorTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    // A press on point i, a drag by `by` and the release, through the point's own handlers.
    static void DragPoint(ModelEditor& editor, int i, juce::Point<float> by,
                          juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        DraggablePoint& point = *editor.GetPointComponentAt(i);
        // The middle of a 16 px point, in the point's own coordinates, so `by` is exactly the
        // distance dragged.
        const juce::Point<float> down(8.0f, 8.0f);
        point.mouseDown(EnvelopesTest::DragEvent(point, down, down, mods));
        point.mouseDrag(EnvelopesTest::DragEvent(point, down, down + by, mods));
        // The release carries no modifiers, so an action that happens on release, such as
        // Ctrl-click removal, has to rest on what was held during the press and the drag.
        point.mouseUp(EnvelopesTest::DragEvent(point, down, down + by, {}));
    }
};

TEST_F(MultiPointEnvelopeEditorTest, TheSegmentShapeIsTheExponentialCurveOfItsTension)
{
    // Zero is left out because the reference formula has no value there. Small tensions on both
    // sides of it check that the curve approaches the straight line smoothly.
    for (const float t : {-8.0f, -1.0f, -0.01f, 0.01f, 1.0f, 5.0f, 10.0f})
        for (const float s : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f})
        {
            SCOPED_TRACE("t " + std::to_string(t) + " s " + std::to_string(s));
            EXPECT_NEAR(EnvelopeCurve::ShapeY(0.0f, 150.0f, 100.0f, 20.0f, t, 100.0f * s), Shape(150.0, 20.0, t, s),
                        2e-3);
        }
    // A quarter of the way from 10 to 90: 10 + 80 * 0.25 = 30.
    EXPECT_FLOAT_EQ(EnvelopeCurve::ShapeY(0, 10, 100, 90, 0.0f, 25.0f), 30.0f) << "straight";
    // Evaluating e^1000 directly overflows to infinity and would give NaN. The limit of the shape
    // is the start level for a large positive tension and the end level for a large negative one,
    // and the results must match it exactly.
    EXPECT_EQ(EnvelopeCurve::ShapeY(0, 10, 100, 90, 1000.0f, 60.0f), 10.0f) << "a step held at the start";
    EXPECT_EQ(EnvelopeCurve::ShapeY(0, 10, 100, 90, -1000.0f, 60.0f), 90.0f) << "a step at the end level";
    const struct
    {
        float curve, max, tension;
    } conversions[] = {{0.5f, 10.0f, 0.0f}, {1.0f, 10.0f, 10.0f}, {0.0f, 10.0f, -10.0f}, {0.75f, 4.0f, 2.0f}};
    // Tension is (2 * curve - 1) * max, checked in both directions. Curve 0.75 with maximum 4
    // gives 0.5 * 4 = 2, and back (2 / 4 + 1) / 2 = 0.75.
    for (const auto& c : conversions)
    {
        EXPECT_FLOAT_EQ(EnvelopeCurve::TensionOfCurve(c.curve, c.max), c.tension);
        EXPECT_FLOAT_EQ(EnvelopeCurve::CurveOfTension(c.tension, c.max), c.curve);
    }
    // A maximum of 0 would mean dividing by zero on the way back; the answer is defined as 0.
    EXPECT_EQ(EnvelopeCurve::CurveOfTension(3.0f, 0.0f), 0.0f);
}

TEST_F(MultiPointEnvelopeEditorTest, TheEditorFollowsItsModelAndPinsTheLastPointToTheRightEdge)
{
    ModelEditor::Model model = FourPoints();
    // A last time other than 1 makes the pinning visible: the editor has to override it.
    model.x[3] = 0.7f;
    ModelEditor editor(model);
    ASSERT_EQ(editor.GetActiveCount(), 4);
    EXPECT_EQ(editor.PointCentre(0), juce::Point<int>(0, 192));
    EXPECT_EQ(editor.PointCentre(1), juce::Point<int>(100, 8));
    EXPECT_EQ(editor.PointCentre(3).x, 400) << "constrained: time 1 whatever the model says";
    // Building the editor corrected the last time in its own store only. The rebuild with true
    // then writes, and only point 3 differs from the model, so it is the only index pushed.
    EXPECT_TRUE(editor.mPushes.empty());
    editor.RebuildPoints(true);
    EXPECT_EQ(editor.mPushes, std::vector<int>{3});
    EXPECT_EQ(editor.mModel.x[3], 1.0f);
    // A straight segment's handle sits at the middle of its points.
    const auto* handle = editor.GetSegment(1);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->getBounds().getCentre().x, 150);
    // Points 1 and 2 stand at y 8 and y 100, so the middle is 54. The tolerance of 1 allows for
    // whole-pixel bounds.
    EXPECT_NEAR(handle->getBounds().getCentre().y, 54, 1);
    // Fewer points than the minimum in the model: the minimum.
    ModelEditor::Model empty;
    // The constructor pads even this empty model to six zeroed entries, so the two minimum points
    // have values to read although count is 0.
    ModelEditor two(empty);
    EXPECT_EQ(two.GetActiveCount(), 2);
    // The model grows and shrinks: the editor follows, keeping its last point.
    editor.mModel = FourPoints();
    // The assignment replaced the padded vectors with short ones, so they are padded again by hand
    // before the editor can read past their end.
    editor.mModel.x.resize(6);
    editor.mModel.y.resize(6);
    editor.mModel.curves.resize(6, 0.5f);
    editor.SetActivePointCount(2);
    EXPECT_EQ(editor.GetActiveCount(), 2);
    // Two points have one segment, index 0, so index 1 gives null.
    EXPECT_EQ(editor.GetSegment(1), nullptr);
}

// With the default maximum tension 10, curve 1 puts the handle (e^5 - 1) / (e^10 - 1), about
// 0.0067, of the way from the start level to the end level.
TEST_F(MultiPointEnvelopeEditorTest, ABentSegmentsHandleSitsOnTheCurve)
{
    ModelEditor::Model model = FourPoints();
    model.curves[0] = 1.0f;
    ModelEditor editor(model);
    const auto* handle = editor.GetSegment(0);
    const double fraction = (std::exp(5.0) - 1.0) / (std::exp(10.0) - 1.0);
    EXPECT_NEAR(fraction, 0.0067, 1e-4);
    const double y0 = 192.0, y1 = 8.0;
    // The fraction moves the handle only 184 * 0.0067, about 1.2 px, from y 192. A handle on the
    // straight line would be at y 100, so a tolerance of 1 px still tells the two apart.
    EXPECT_NEAR(handle->getY() + handle->getHeight() / 2, y0 + (y1 - y0) * fraction, 1.0);
    EXPECT_FLOAT_EQ(handle->GetTension(), 10.0f);
}

TEST_F(MultiPointEnvelopeEditorTest, ClickingTheBackgroundAddsAPointThatTheSameGestureDrags)
{
    ModelEditor editor(FourPoints());
    // Between points 1 (x 100) and 2 (x 200): the new point is index 2 and inherits curve[1].
    editor.mModel.curves[1] = 0.8f;
    // The editor works from its own stores, so the changed curve has to be read in before the
    // click can inherit it.
    editor.RebuildPoints(false);
    editor.mouseDown(EnvelopesTest::DragEvent(editor, {150, 100}, {150, 100}));
    EXPECT_EQ(editor.GetActiveCount(), 5);
    EXPECT_EQ(editor.mEvents, std::vector<std::string>{"inserted 2"});
    EXPECT_EQ(editor.mModel.count, 5) << "committed";
    // x 150 of 400 is 0.375, and y 100 is 1 - 92 / 184 = 0.5.
    EXPECT_NEAR(editor.GetStoredX(2), 0.375f, 1e-6f);
    EXPECT_NEAR(editor.GetStoredLevel(2), 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(editor.GetStoredCurve(1), 0.8f) << "the curve before";
    EXPECT_FLOAT_EQ(editor.GetStoredCurve(2), 0.5f) << "a straight curve after";
    EXPECT_EQ(editor.GetSelectedPoint(), 2);
    // The drag goes to the editor and not to the new point, because the press began on the
    // background. The editor itself has to move the point it has just added: x 160 of 400 is 0.4.
    editor.mouseDrag(EnvelopesTest::DragEvent(editor, {150, 100}, {160, 60}));
    editor.mouseUp(EnvelopesTest::DragEvent(editor, {150, 100}, {160, 60}, {}));
    EXPECT_NEAR(editor.mModel.x[2], 0.4f, 1e-6f) << "dragged by the same gesture";
    // Full: nothing is added.
    editor.mouseDown(EnvelopesTest::DragEvent(editor, {300, 100}, {300, 100}));
    editor.mouseUp(EnvelopesTest::DragEvent(editor, {300, 100}, {300, 100}, {}));
    EXPECT_EQ(editor.GetActiveCount(), 6);
    // The click at x 300 took the sixth and last place of the capacity. From here AddPoint returns
    // -1 and leaves the count alone.
    EXPECT_EQ(editor.AddPoint(50, 50, true, 0.5f, 0.5f), -1);
    EXPECT_EQ(editor.GetActiveCount(), 6);
}

TEST_F(MultiPointEnvelopeEditorTest, ACtrlOrRightClickRemovesAPointOnReleaseUnlessItMayNotGo)
{
    struct Case
    {
        const char* what;
        int point;
        juce::ModifierKeys mods;
        bool veto;
        int count;
    };
    const juce::ModifierKeys ctrl(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    const Case cases[] = {
        {"Ctrl-click", 1, ctrl, false, 3},
        {"right-click", 2, right, false, 3},
        {"the first point never", 0, ctrl, false, 4},
        {"the pinned last point never", 3, ctrl, false, 4},
        {"a listener's veto", 1, ctrl, true, 4},
        {"a plain click", 1, juce::ModifierKeys::leftButtonModifier, false, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new editor for each case, so that a removal or a veto does not carry over into the
        // next.
        ModelEditor editor(FourPoints());
        editor.mVeto = c.veto;
        // A drag by zero distance amounts to a click on the point.
        DragPoint(editor, c.point, {0.0f, 0.0f}, c.mods);
        EXPECT_EQ(editor.GetActiveCount(), c.count);
    }
    ModelEditor editor(FourPoints());
    DragPoint(editor, 1, {0.0f, 0.0f}, ctrl);
    EXPECT_EQ(editor.mModel.count, 3);
    EXPECT_EQ(editor.mModel.x[1], 0.5f) << "the stores shifted down and were pushed";
    DragPoint(editor, 1, {0.0f, 0.0f}, ctrl);
    EXPECT_EQ(editor.GetActiveCount(), 2) << "down to the minimum";
    // Index 1 is now the pinned last point and the count is at its minimum, so the click must
    // change nothing.
    DragPoint(editor, 1, {0.0f, 0.0f}, ctrl);
    EXPECT_EQ(editor.GetActiveCount(), 2);
}

// Without shift a point stops at its neighbours; with shift (absolute times, last point free)
// it carries every following point by the same time, each at most 1.
TEST_F(MultiPointEnvelopeEditorTest, DraggingAPointStopsAtItsNeighboursOrCarriesTheFollowingOnes)
{
    ModelEditor editor(FourPoints(), 6, false);
    editor.mModel.x[3] = 0.9f;
    editor.RebuildPoints(false);
    // 250 px is 0.625 of the width, which would take point 1 from 0.25 to 0.875, well past point 2
    // at 0.5.
    DragPoint(editor, 1, {250.0f, 0.0f});
    EXPECT_NEAR(editor.mModel.x[1], 0.5f, 1e-6f) << "stopped at point 2";
    ModelEditor carrying(FourPoints(), 6, false);
    carrying.mModel.x[3] = 0.9f;
    carrying.RebuildPoints(false);
    // Drops what was announced while the editor was built and rebuilt, so that only the drag is
    // counted.
    carrying.mMoved.clear();
    // 40 px is 0.1 in time: 0.25, 0.5 and 0.9 become 0.35, 0.6 and 1.0.
    DragPoint(carrying, 1, {40.0f, 0.0f}, juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    EXPECT_NEAR(carrying.mModel.x[1], 0.35f, 1e-6f);
    EXPECT_NEAR(carrying.mModel.x[2], 0.6f, 1e-6f);
    EXPECT_NEAR(carrying.mModel.x[3], 1.0f, 1e-6f) << "at most 1";
    EXPECT_GE(std::count(carrying.mMoved.begin(), carrying.mMoved.end(), 1), 2)
        << "placed and announced: PointMoved twice for the dragged point";
    // A double-click puts a unipolar point's level at 0.
    DraggablePoint& point = *carrying.GetPointComponentAt(1);
    point.mouseDoubleClick(ListsMetersTest::MouseOn(point));
    EXPECT_EQ(carrying.mModel.y[1], 0.0f);
    carrying.SetBipolar(true);
    point.mouseDoubleClick(ListsMetersTest::MouseOn(point));
    EXPECT_EQ(carrying.mModel.y[1], 0.5f) << "bipolar: the centre";
}

TEST_F(MultiPointEnvelopeEditorTest, InRelativeTimesAddingAndRemovingAPointLeavesTheOthersInPlace)
{
    // Relative times: 0, +0.25, +0.25, +0.5.
    ModelEditor::Model model = {{0.0f, 0.25f, 0.25f, 0.5f}, {0.0f, 1.0f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.5f}, 4};
    // Added up, these are the times 0, 0.25, 0.5 and 1 of FourPoints.
    ModelEditor editor(model, 6, false);
    editor.SetModes(true, false);
    const int k = editor.AddPoint(40, 100, true, 0.5f, 0.5f);
    ASSERT_EQ(k, 1);
    // The new point lies 0.1 after point 0. The point after it was at 0.25, so its relative time
    // shrinks to 0.25 - 0.1 = 0.15; removing the new point adds the 0.1 back.
    EXPECT_NEAR(editor.GetStoredX(1), 0.1f, 1e-6f);
    EXPECT_NEAR(editor.GetStoredX(2), 0.15f, 1e-6f) << "the next point keeps its place";
    editor.RemovePoint(1, true);
    EXPECT_NEAR(editor.GetStoredX(1), 0.25f, 1e-6f);
    EXPECT_NEAR(editor.GetStoredX(2), 0.25f, 1e-6f);
}

// Dragging a handle 50 px up bends a rising segment to e^-1 - 1 and a falling one to e - 1,
// a tenth of that in log scale with Ctrl; a double-click straightens it and pushes at once.
TEST_F(MultiPointEnvelopeEditorTest, BendHandlesFollowTheTensionRuleAndPushTheirCurve)
{
    struct Case
    {
        const char* what;
        int segment;
        juce::ModifierKeys mods;
        double tension;
    };
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    const juce::ModifierKeys ctrl(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    // The signs differ because up must bend either segment upwards. A negative tension makes a
    // rising segment climb early, and a positive one makes a falling segment hold its high start
    // for longer.
    const Case cases[] = {
        {"rising", 0, left, std::exp(-1.0) - 1.0},
        {"falling", 1, left, std::exp(1.0) - 1.0},
        {"rising, fine", 0, ctrl, std::exp(-0.1) - 1.0},
        {"falling, fine", 1, ctrl, std::exp(0.1) - 1.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ModelEditor editor(FourPoints());
        auto& handle = *editor.GetSegment(c.segment);
        const juce::Point<float> down(13.0f, 19.0f);
        handle.mouseDown(EnvelopesTest::DragEvent(handle, down, down, c.mods));
        EXPECT_TRUE(handle.IsPointerFreed());
        handle.mouseDrag(EnvelopesTest::DragEvent(handle, down, down - juce::Point<float>(0.0f, 50.0f), c.mods));
        EXPECT_NEAR(handle.GetTension(), c.tension, 1e-5);
        // The inverse conversion with maximum 10: the rising case has tension about -0.632 and so
        // curve 9.368 / 20, about 0.468.
        EXPECT_NEAR(editor.mModel.curves[static_cast<std::size_t>(c.segment)], (10.0 + c.tension) / 20.0, 1e-5)
            << "pushed while dragging";
        handle.mouseUp(EnvelopesTest::DragEvent(handle, down, down - juce::Point<float>(0.0f, 50.0f), {}));
        EXPECT_FALSE(handle.IsPointerFreed());
    }
    ModelEditor editor(FourPoints());
    editor.SetModes(false, true);
    editor.SetMaxTension(2.0f);
    // The new maximum must reach the existing handles before the drag, since the setters above
    // only store their values.
    editor.RebuildPoints(false);
    auto& handle = *editor.GetSegment(0);
    const juce::Point<float> down(13.0f, 19.0f);
    handle.mouseDown(EnvelopesTest::DragEvent(handle, down, down));
    // At one unit of exponent per 50 px this drag would reach e^100 - 1, so the result shows the
    // limit at work. Downwards on a rising segment is the positive side.
    handle.mouseDrag(EnvelopesTest::DragEvent(handle, down, down + juce::Point<float>(0.0f, 5000.0f)));
    EXPECT_FLOAT_EQ(handle.GetTension(), 2.0f) << "within the maximum";
    EXPECT_EQ(editor.mCurvePushes, 0) << "pushed on release only";
    handle.mouseUp(EnvelopesTest::DragEvent(handle, down, down + juce::Point<float>(0.0f, 5000.0f), {}));
    EXPECT_EQ(editor.mCurvePushes, 1);
    // Tension 2 at maximum 2 is the end of the range, curve 1.
    EXPECT_FLOAT_EQ(editor.mModel.curves[0], 1.0f);
    handle.mouseDoubleClick(ListsMetersTest::MouseOn(handle));
    EXPECT_EQ(handle.GetTension(), 0.0f);
    EXPECT_FLOAT_EQ(editor.mModel.curves[0], 0.5f) << "straight, pushed at once";
}

TEST_F(MultiPointEnvelopeEditorTest, TheOutlineIsRebuiltOnlyWhenItChangesAndDrawsTheCurve)
{
    ModelEditor editor(FourPoints());
    // Construction has already built the outline, so the checks compare with this count and not
    // with zero.
    const int rebuilds = editor.GetPathRebuilds();
    editor.PlacePoint(2);
    EXPECT_EQ(editor.GetPathRebuilds(), rebuilds) << "the same outline: no repaint";
    // Moves point 2 from y 100 up to y 44, so the outline really differs.
    editor.mModel.y[2] = 0.8f;
    editor.RebuildPoints(false);
    EXPECT_GT(editor.GetPathRebuilds(), rebuilds);
    const juce::Image shot = UiTest::RenderSnapshot(editor);
    // The segment from point 0 (0, 192) to point 1 (100, 8) passes (50, 100): drawn there.
    EXPECT_GT(shot.getPixelAt(50, 100).getBlue(), 100) << shot.getPixelAt(50, 100).toString();
    // x 100 is the peak at y 8, so y 150 lies well inside the filled area.
    EXPECT_GT(shot.getPixelAt(100, 150).getAlpha(), 0) << "the fill under it";
    // At x 20 the outline is at about y 155, far below this pixel.
    EXPECT_EQ(shot.getPixelAt(20, 20).getAlpha(), 0) << "nothing above it";
}

} // namespace MultiPointTest
