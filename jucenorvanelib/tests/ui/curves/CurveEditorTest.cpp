// The curve editor on a real builder over a parameter store: what each tool writes into the curve
// data, one host gesture and one host undo step per drag, the editor's own undo and redo, drags
// while drawing is suspended or the editor is hidden, and its gallery.

#include "Widgets/Curves/BasicCurveEditor.h"
#include "Widgets/Curves/CurveEditor.h"
#include "Widgets/Curves/CurveMaths.h"
#include "Widgets/Curves/DeprecatedVelocityCurveEditor.h"
#include "Widgets/Curves/JoystickPath.h"
#include "Widgets/Curves/VelocityCurvePopup.h"
#include "LookAndFeel/NFont.h"
#include "Resources.h"
#include "Widgets/Curves/ModulationCurve.h"
#include "Widgets/Curves/NoteCurveData.h"
#include "Widgets/Curves/NoteCurveEditor.h"
#include "Widgets/Curves/VelocityCurveEditor.h"
#include "Widgets/Curves/VocalFilterXY.h"
#include "ui/GalleryPageSupport.h"

#include "ui/curves/CurvesTestSupport.h"
#include "ui/UiTestHarness.h"
#include "ui/listsmeters/ListsMetersTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace CurveEditorTests {

using Norvane::JuceNorvaneLib::Widgets::BasicCurveEditor;
using Norvane::JuceNorvaneLib::Widgets::CurveEditor;
using Norvane::JuceNorvaneLib::Widgets::VelocityCurveEditor;
namespace CM = Norvane::JuceNorvaneLib::Widgets::CurveMaths;

// Drives curve editors with synthetic mouse events and named slots, then compares the floats held
// in the store with values worked out here or by CurveMaths. The fixture puts a 64-float curve
// into the store, builds the editor from an XML description and announces the parameter, which
// gives the editor its first history state. Points are given in normalised coordinates from -1 to
// 1 and turned into pixels just before they are sent. Gesture and undo counters belong to the
// fixture, so they add up over a whole test. The gallery test keeps several presses held while it
// renders, then samples pixels whose positions follow the layout in its XML.
constexpr std::uint32_t kCurve = 1;
// With an even count no point sits at x = 0: the middle falls between points 31 and 32, which is
// why the half span below is 31.5.
constexpr int kPoints = 64;
// Width and height must equal the w and h in the editors' XML, here and in the gallery, or Pixel()
// aims the mouse at the wrong points.
constexpr float kWidth = 640.0f;
constexpr float kHeight = 100.0f;

using CurvesTest::CountingUndo;

// Adds a float-array parameter and mouse helpers to the store-and-builder fixture. A test builds
// its editor, sends drags and reads the result back from the store, not from the editor.
class CurveEditorTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    // A flat 0.25 differs from zero, so an untouched point can be told from one a tool has cleared
    // or a preview buffer has left at 0.
    CurveEditorTest() { SetCurve(std::vector<float>(kPoints, 0.25f)); }
    // Stores the floats as raw bytes, four per value, so 64 points become a 256-byte block. The
    // declared data size and the vector's size must agree. May be called again to replace the
    // curve, as the range tool test does for each case.
    void SetCurve(const std::vector<float>& values)
    {
        AddParam(kCurve, "Curve", 0.0f);
        mStore.mParams[kCurve].mDataSize = static_cast<std::uint32_t>(values.size() * 4);
        mStore.mParams[kCurve].mData.resize(values.size() * 4);
        std::memcpy(mStore.mParams[kCurve].mData.data(), values.data(), values.size() * 4);
    }
    // Returns a copy of the stored bytes as floats, so a curve kept from before an edit can be
    // compared with the one after it.
    std::vector<float> Curve()
    {
        std::vector<float> values(mStore.mParams[kCurve].mData.size() / 4);
        std::memcpy(values.data(), mStore.mParams[kCurve].mData.data(), values.size() * 4);
        return values;
    }
    // Returns null when the description does not build, so callers check it with ASSERT_NE and
    // print LastError(). The text in extra lands inside the opening tag and has to be written as
    // attributes.
    CurveEditor* BuildEditor(const std::string& extra = "")
    {
        if (!Build(R"(<curve-editor title="Ed" x="0" y="0" w="640" h="100" color="ff4fc3f7" )" + extra
                   + R"(><multiple_params title="Curve" param="Curve"/></curve-editor>)"))
            return nullptr;
        CurveEditor* editor = Find<CurveEditor>("Ed");
        // Installed before the announcement and before any drag, so the counter sees the first
        // edit. It hands out the fixture's own object, so the counts span the editors built in one
        // test.
        editor->SetUndoSystem([this] { return &mUndo; });
        // The editor records the state it starts from when it first hears of the curve.
        mStore.Announce(kCurve);
        return editor;
    }
    // Turns the y axis over, because pixels grow downwards: (-1, 1) becomes (0, 0), (1, -1)
    // becomes (640, 100) and (0, 0) becomes (320, 50).
    static juce::Point<float> Pixel(float xn, float yn)
    {
        return {(xn + 1.0f) * kWidth / 2.0f, (1.0f - yn) * kHeight / 2.0f};
    }
    // A press, drags through the points and the release, in normalised coordinates.
    void Drag(CurveEditor& editor, std::vector<juce::Point<float>> points)
    {
        // Points become component-local pixels here, so the tests can speak in the curve's own
        // range.
        const auto at = [&](juce::Point<float> p) {
            const juce::Point<float> px = Pixel(p.x, p.y);
            return ListsMetersTest::MouseOn(editor, px.x, px.y);
        };
        // The list must not be empty, since front() and back() are read unconditionally. A single
        // point gives a press and a release with no drag between them.
        editor.mouseDown(at(points.front()));
        // Starts at 1 because the first point has already been sent as the press.
        for (std::size_t i = 1; i < points.size(); ++i)
            editor.mouseDrag(at(points[i]));
        // Releases where the last drag ended, so the release adds no movement of its own.
        editor.mouseUp(at(points.back()));
    }
    // Half the distance between the first and last index, 63 / 2 = 31.5. Point i lies at x = i /
    // 31.5 - 1, so point 0 is at -1 and point 63 at 1.
    static float HalfSpan() { return (kPoints - 1) * 0.5f; }

    // Tells how many undo steps were closed and whether one is still open, which is how a drag
    // that never ends its step shows up.
    CountingUndo mUndo;
};

// One drag crosses the whole width, so the single move has to fill in the points between the two
// mouse positions and not just the one under the pointer.
TEST_F(CurveEditorTest, APencilStrokeWritesTheLineUnderItAsOneGestureAndOneUndoStep)
{
    CurveEditor* editor = BuildEditor();
    ASSERT_NE(editor, nullptr) << LastError();
    // The one state is the starting curve, recorded at the announcement in BuildEditor. The depth
    // of 2 further down counts from here.
    ASSERT_EQ(editor->GetUndoDepth(), 1u);
    Drag(*editor, {{-1.0f, -0.5f}, {1.0f, 0.5f}});
    const std::vector<float> curve = Curve();
    // The stroke rises from -0.5 to 0.5 over two units of x, a slope of 0.5: point 0 expects -0.5
    // and point 63 expects -0.5 + 2 * 0.5 = 0.5. The tolerance leaves room for float rounding on
    // the way through pixels.
    for (int i = 0; i < kPoints; ++i)
        EXPECT_NEAR(curve[static_cast<std::size_t>(i)], -0.5f + static_cast<float>(i) / HalfSpan() * 0.5f, 1e-5) << i;
    EXPECT_EQ(editor->GetUndoDepth(), 2u) << "one step for the whole stroke";
    EXPECT_EQ(mStore.mBeginEdits, 1);
    EXPECT_EQ(mStore.mEndEdits, 1);
    // The editor's own history and the host's undo step are separate things, so both are checked;
    // the step must also be closed once the button is up.
    EXPECT_EQ(mUndo.mClosed, 1);
    EXPECT_FALSE(mUndo.mOpen);
}

// Computes the expected curve with the same CurveMaths calls into a separate buffer, so this test
// is about which points get committed and with which arguments. The formulas themselves are
// checked in the maths tests.
TEST_F(CurveEditorTest, RangeToolsCommitTheirPreviewAfterTheFirstPointAtTheRelease)
{
    struct Case
    {
        int tool;
        juce::Point<float> press, release;
    };
    // The line appears in both directions, because a drag from right to left must give the same
    // kind of range as one from left to right.
    for (const Case& c : std::vector<Case>{{CurveEditor::kLine, {-0.5f, 0.5f}, {0.5f, -0.5f}},
                                           {CurveEditor::kLine, {0.5f, -0.5f}, {-0.5f, 0.5f}},
                                           {CurveEditor::kSine, {-0.5f, 0.2f}, {0.5f, 0.8f}},
                                           {CurveEditor::kSquare, {-0.25f, 0.0f}, {0.75f, 0.6f}},
                                           {CurveEditor::kExponential, {-0.75f, 0.0f}, {0.25f, 0.9f}}})
    {
        SCOPED_TRACE(c.tool);
        // Puts the flat curve back for each case, since the previous case has already written its
        // shape into the store.
        SetCurve(std::vector<float>(kPoints, 0.25f));
        CurveEditor* editor = BuildEditor();
        ASSERT_NE(editor, nullptr) << LastError();
        UiTest::SlotOf<void(int)>(*editor, "SetActive")(c.tool);
        // Orders the ends by x, as the tools take a rising index range. The second case presses at
        // x = 0.5 and releases at -0.5, so there the release becomes the left end.
        const juce::Point<float> left = c.press.x < c.release.x ? c.press : c.release;
        const juce::Point<float> right = c.press.x < c.release.x ? c.release : c.press;
        const int i0 = CM::PointIndex(left.x, HalfSpan()), i1 = CM::PointIndex(right.x, HalfSpan());
        std::vector<float> expected(kPoints, 0.25f);
        // Zero-filled, unlike the expected curve at 0.25, so copying a point the tool did not
        // compute would show as a difference.
        std::vector<float> preview(kPoints, 0.0f);
        // The line needs the heights of both ends; the other shapes take their height from the
        // release alone, whichever side it is on.
        if (c.tool == CurveEditor::kLine)
            CM::Line(preview, i0, i1, left.x, left.y, right.x, right.y, HalfSpan());
        else if (c.tool == CurveEditor::kSine)
            CM::Sine(preview, i0, i1, c.release.y);
        else if (c.tool == CurveEditor::kSquare)
            CM::Square(preview, i0, i1, c.release.y);
        else
            CM::Exponential(preview, i0, i1, c.release.y, 1.0f);
        // Starts one past i0, so the left end is not committed, while i1 is included. Points
        // outside the range stay at 0.25.
        for (int i = i0 + 1; i <= i1; ++i)
            expected[static_cast<std::size_t>(i)] = preview[static_cast<std::size_t>(i)];
        Drag(*editor, {c.press, c.release});
        const std::vector<float> curve = Curve();
        for (int i = 0; i < kPoints; ++i)
            EXPECT_NEAR(curve[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i)], 1e-5) << i;
        // An exact comparison, because this point must never have been rewritten, not even with a
        // value close to the old one.
        EXPECT_EQ(curve[static_cast<std::size_t>(i0)], 0.25f) << "the first point keeps its value";
    }
}

// Finishing an exponential drag moves the editor to the curvature tool by itself, and the next
// press moves it back. The test follows the tool through that cycle and then through the slot.
TEST_F(CurveEditorTest, TheExponentialsCurvatureIsAdjustedByTheNextDragWithoutAPress)
{
    CurveEditor* editor = BuildEditor();
    ASSERT_NE(editor, nullptr) << LastError();
    UiTest::SlotOf<void(int)>(*editor, "SetActive")(CurveEditor::kExponential);
    Drag(*editor, {{-0.75f, 0.0f}, {0.25f, 0.9f}});
    EXPECT_EQ(editor->GetTool(), CurveEditor::kCurvature);
    // A drag that reaches the editor without its own press (a range handle of the parent).
    const juce::Point<float> px = Pixel(0.0f, 0.2f);
    editor->mouseDown(ListsMetersTest::MouseOn(*editor, px.x, px.y));
    EXPECT_EQ(editor->GetTool(), CurveEditor::kExponential) << "a press starts a new segment";
    editor->mouseUp(ListsMetersTest::MouseOn(*editor, px.x, px.y));
    // The slot can also choose the curvature tool directly, which gives the following call a known
    // tool to leave in place.
    UiTest::SlotOf<void(int)>(*editor, "SetActive")(CurveEditor::kCurvature);
    UiTest::SlotOf<void(int)>(*editor, "SetActive")(42);
    EXPECT_EQ(editor->GetTool(), CurveEditor::kCurvature) << "unknown tools are ignored";
}

// Walks the history in order, as each step depends on the state left by the one before: undo at
// the start, redo at the end, a full round trip, then an edit made while a redo is pending.
TEST_F(CurveEditorTest, UndoStepsBackRedoForwardAndANewEditForgetsWhatCouldBeRedone)
{
    CurveEditor* editor = BuildEditor();
    ASSERT_NE(editor, nullptr) << LastError();
    const std::vector<float> start = Curve();
    // With just the starting state recorded there is nothing to go back to, and the call must
    // leave the curve as it is.
    UiTest::SlotOf<void()>(*editor, "Undo")();
    EXPECT_EQ(Curve(), start) << "nothing before the first state";
    Drag(*editor, {{-1.0f, 0.9f}, {1.0f, 0.9f}});
    const std::vector<float> drawn = Curve();
    // A redo at the newest state must neither change the curve nor record it again, hence the
    // depth check after it.
    UiTest::SlotOf<void()>(*editor, "Redo")();
    EXPECT_EQ(Curve(), drawn) << "nothing to redo right after an edit";
    EXPECT_EQ(editor->GetUndoDepth(), 2u) << "and no duplicate state";
    UiTest::SlotOf<void()>(*editor, "Undo")();
    EXPECT_EQ(Curve(), start);
    UiTest::SlotOf<void()>(*editor, "Redo")();
    EXPECT_EQ(Curve(), drawn);
    // Leaves the drawn curve waiting to be redone, so the eraser stroke below has something to
    // discard.
    UiTest::SlotOf<void()>(*editor, "Undo")();
    UiTest::SlotOf<void(int)>(*editor, "SetActive")(CurveEditor::kEraser);
    // Five separate moves after the press. With the starting state at the bottom of the history,
    // the depth can reach 3 only if one stroke records more than one state, unlike the pencil's.
    Drag(*editor, {{-1.0f, 0.0f}, {-0.8f, 0.0f}, {-0.6f, 0.0f}, {-0.4f, 0.0f}, {-0.2f, 0.0f}, {0.0f, 0.0f}});
    EXPECT_EQ(editor->GetRedoDepth(), 0u) << "the erased state replaced what could be redone";
    EXPECT_GE(editor->GetUndoDepth(), 3u) << "the eraser records each move";
    EXPECT_EQ(Curve()[0], 0.0f);
    // The history is bounded: many edits keep at most its capacity.
    UiTest::SlotOf<void(int)>(*editor, "SetActive")(CurveEditor::kPencil);
    // The starting height cycles through 0.0 to 0.6, so no stroke leaves the same curve as the one
    // before it. The number of strokes has to stay large enough to fill the history, or the
    // equality below fails.
    for (int i = 0; i < 120; ++i)
        Drag(*editor, {{-1.0f, static_cast<float>(i % 7) / 10.0f}, {1.0f, 0.1f}});
    EXPECT_EQ(editor->GetUndoDepth(), CurveEditor::kMaxSnapshots);
}

// Ends a drag in three ways without a normal drawn stroke: drawing is off, the editor is hidden,
// and the editor is destroyed. In each, the begins and ends counted by the store must balance.
TEST_F(CurveEditorTest, SuspendedOrHiddenEditorsDrawNothingAndAlwaysEndTheirGesture)
{
    CurveEditor* editor = BuildEditor();
    ASSERT_NE(editor, nullptr) << LastError();
    editor->mCanDraw = false;
    Drag(*editor, {{-1.0f, 0.9f}, {1.0f, 0.9f}});
    EXPECT_EQ(Curve(), std::vector<float>(kPoints, 0.25f));
    // The two counters are compared with each other and not with a number, so it does not matter
    // whether a suspended press opens a gesture, just that an opened one is closed.
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    editor->mCanDraw = true;
    const juce::Point<float> px = Pixel(-1.0f, 0.0f);
    editor->mouseDown(ListsMetersTest::MouseOn(*editor, px.x, px.y));
    EXPECT_TRUE(editor->IsDragging());
    // No mouseUp follows this press. Hiding the editor has to end the drag, the host gesture and
    // the undo step on its own.
    editor->setVisible(false);
    EXPECT_FALSE(editor->IsDragging());
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    EXPECT_FALSE(mUndo.mOpen);
    editor->setVisible(true);
    editor->mouseDown(ListsMetersTest::MouseOn(*editor, px.x, px.y));
    // The editor is destroyed by these two calls while its press is still held, so the pointer
    // must not be used afterwards. The store is a fixture member and outlives it, which is why its
    // counters can still be read.
    mStoreBuilder.reset();
    mRoot->DeleteAllChildren();
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits) << "destroyed mid-drag";
}

// Sets up parameters, builds one page, brings the widgets into the states to be shown, renders
// once and then samples pixels. The order matters: held presses must come before the snapshot,
// releases and clean-up after it.
TEST_F(CurveEditorTest, TheGalleryShowsTheCurveItsPreviewTheDisabledEditorAndThePads)
{
    std::vector<float> wave;
    // Point 0 is 0.6 * sin(0) = 0, which is the middle row of a 100-pixel editor. The colour
    // checks at row 50 of both editors rely on that.
    for (int i = 0; i < kPoints; ++i)
        wave.push_back(0.6f * std::sin(static_cast<float>(i) * 0.2f));
    SetCurve(wave);
    AddParam(2, "X", 0.3f);
    AddParam(3, "Y", 0.7f);
    AddParam(4, "Tracking", 0.0f);
    // The family's gallery: the editor with a preview, the disabled editor, a curve view whose
    // trail follows a position, and XY pads (their states are in gallery-curves-pads.png).
    const CurvesTest::VelocityParams vel;
    // Fills in the velocity parameters first; the loop after it then overrides some of their
    // values, so the two cannot be swapped.
    vel.AddTo(mStore, 0.75f);
    for (const auto& [id, v] : std::vector<std::pair<std::uint32_t, float>>{
             {vel.Y(0), 0.05f}, {vel.X(1), 0.35f}, {vel.Y(1), 0.7f}, {vel.X(2), 1.0f}, {vel.Y(2), 0.95f}})
        mStore.mParams[id].mValue = v;
    namespace NC = Norvane::JuceNorvaneLib::Widgets::NoteCurveData;
    NC::Curve notes;
    // Four points have three segments between them, hence three tensions.
    notes.mCount = 4;
    notes.mX = {0.0f, 0.3f, 0.6f, 1.0f};
    notes.mY = {0.8f, 0.2f, 0.5f, 0.1f};
    notes.mTension = {3.0f, 0.0f, -4.0f};
    const auto noteBlock = NC::Write(notes);
    AddParam(5, "NGui", 0.0f);
    // The declared size has to be the exact block size, because NoteCurveData::Read refuses any
    // other.
    mStore.mParams[5].mDataSize = NC::kGuiBlockSize;
    mStore.mParams[5].mData.assign(noteBlock.begin(), noteBlock.end());
    AddParam(6, "NTable", 0.0f);
    mStore.mParams[6].mDataSize = NC::kTableSize;
    mStore.mParams[6].mData.assign(NC::kTableSize, 0);
    // A joystick path of four points, the engine halfway between the second and the third.
    const std::vector<std::string> four = {"0", "1", "2", "3"};
    // The first point's parameters carry no number and the later ones end in " 1" to " 3". The XML
    // names just the unnumbered pair, so the other points depend on this naming.
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        const std::string suffix = i == 0 ? "" : " " + std::to_string(i);
        AddParam(2000 + i, "Joy First Point X" + suffix, std::vector<float>{0.05f, 0.35f, 0.7f, 0.95f}[i]);
        AddParam(2010 + i, "Joy First Point Y" + suffix, std::vector<float>{0.2f, 0.9f, 0.3f, 0.8f}[i]);
    }
    // Choices are stored normalised over four entries, index / 3: 1.0 is entry 3 and 2/3 is entry
    // 2, the third point. With a segment position of 0.5 the cursor belongs midway between (0.35,
    // 0.9) and (0.7, 0.3), at (0.525, 0.6).
    AddParam(2020, "Joy Last Active Point Index", 1.0f, four);
    AddParam(2021, "Joy Feedback Next Point", 2.0f / 3.0f, four);
    AddParam(2022, "Joy Feedback Position In Segment", 0.5f);
    AddParam(2023, "Joy Edited Point", 0.0f, four);
    // Titles are the keys for the Find calls below, and the x and y values reappear as offsets in
    // the pixel checks, so moving a widget means changing its samples too. The two modulation
    // curves take the same X and Y parameters in swapped order, which gives them different shapes.
    ASSERT_TRUE(Build(R"(<smartcomponent title="Back" x="0" y="0" w="800" h="600" bg-color="ff181818">)"
                      R"(<joystick-path title="Joy" x="440" y="490" w="210" h="105" nb-points="4" bg-color="ff263238")"
                      R"( pt-color="ffd3d3d3"><multiple_params param="Joy First Point X"/>)"
                      R"(<multiple_params param="Joy First Point Y"/><multiple_params param="Joy Last Active Point Index"/>)"
                      R"(<multiple_params param="Joy Feedback Next Point"/>)"
                      R"(<multiple_params param="Joy Feedback Position In Segment"/>)"
                      R"(<multiple_params param="Joy Edited Point"/></joystick-path>)"
                      R"(<curve-editor title="Ed" x="10" y="10" w="640" h="100" color="ff4fc3f7" glow-size="0.1">)"
                      R"(<multiple_params title="Curve" param="Curve"/></curve-editor>)"
                      R"(<curve-editor title="Off" x="10" y="120" w="640" h="100" color="ff4fc3f7">)"
                      R"(<multiple_params title="Curve" param="Curve"/></curve-editor>)"
                      R"(<curve-small-view title="View" x="10" y="230" w="400" h="120" color="ffe8d44d">)"
                      R"(<multiple_params title="Curve" param="Curve"/><multiple_params title="Tracking" param="Tracking"/>)"
                      R"(</curve-small-view>)"
                      R"(<xypad title="Pad" x="430" y="230" w="220" h="120" bg-color="ff303030" border="1" border-color="ff9aa5ae">)"
                      R"(<multiple_params title="XYPad X" param="X"/><multiple_params title="XYPad Y" param="Y"/>)"
                      R"(<smartcomponent title="Pad Pin" w="14" h="14" bg-color="ff4fc3f7" rounded-corners="15" rounded-corners-size="7"/>)"
                      R"(</xypad>)"
                      R"(<basiccurveeditor title="Basic" x="10" y="370" w="200" h="110" fg-color="ffe8d44d" gap-size="20"/>)"
                      R"(<basiccurveeditor title="Plain" x="220" y="370" w="200" h="110" fg-color="ff81c784" lastxaxisfixed="1"/>)"
                      R"(<velocitycurveeditor title="Vel" x="430" y="370" w="220" h="110" fg-color="ff4fc3f7")"
                      R"( firstxaxisfixed="1" lastxaxisfixed="1">)" + vel.Xml() + R"(</velocitycurveeditor>)"
                      R"(<notecurveeditor title="Notes" x="10" y="490" w="420" h="105" segment-color="ff81c784")"
                      R"( text-color="ffcfd8dc" max-tension="10">)" + vel.Xml(0, false)
                      + R"(<multiple_params param="NGui"/><multiple_params param="NTable"/></notecurveeditor>)"
                      R"(<modulation-curve title="Mod" x="660" y="10" w="130" h="110" line-color="ffffb74d")"
                      R"( arrow-color="ff9aa5ae" background-color="ff263238"><multiple_params param="X"/>)"
                      R"(<multiple_params param="Y"/><multiple_params param="X"/><multiple_params param="Y"/></modulation-curve>)"
                      R"(<modulation-curve title="ModHeld" x="660" y="130" w="130" h="110" line-color="ffffb74d")"
                      R"( arrow-color="ff9aa5ae" background-color="ff263238"><multiple_params param="Y"/>)"
                      R"(<multiple_params param="X"/><multiple_params param="Y"/><multiple_params param="X"/></modulation-curve>)"
                      R"(<vocalfilter title="Vowel" x="660" y="250" w="130" h="110" fg-color="ffba68c8">)"
                      R"(<multiple_params param="X"/><multiple_params param="Y"/></vocalfilter>)"
                      R"(</smartcomponent>)"))
        << LastError();
    // Announced one by one, since a trail is built up update by update. The values rise, so the
    // position moves steadily to the right and leaves its trail behind it.
    for (const float f : {100.2f, 100.4f, 100.6f, 100.8f})
    {
        mStore.mParams[4].mValue = f;
        mStore.Announce(4);
    }
    mStore.Announce(kCurve);
    auto& editor = *Find<CurveEditor>("Ed");
    // Shows the same parameter as the first editor, so the two differ in the picture by being
    // enabled or not.
    Find<CurveEditor>("Off")->setEnabled(false);
    UiTest::SlotOf<void(int)>(editor, "SetActive")(CurveEditor::kSine);
    // The sine preview spans pixels 256 to 512 of the editor: (-0.2 + 1) * 320 and (0.6 + 1) *
    // 320. The press stays held until after the snapshot, because the release would commit the
    // preview.
    const juce::Point<float> from = Pixel(-0.2f, 0.0f), to = Pixel(0.6f, 0.8f);
    editor.mouseDown(ListsMetersTest::MouseOn(editor, from.x, from.y));
    editor.mouseDrag(ListsMetersTest::MouseOn(editor, to.x, to.y));
    // The basic editors with added points (one pressed, so drawn hovered), the velocity editor
    // with a fresh and a fading played velocity.
    auto& basic = *Find<BasicCurveEditor>("Basic");
    auto& plain = *Find<BasicCurveEditor>("Plain");
    // The same three clicks go to both editors, so the gap setting can be compared on matching
    // points. Together with the two ends they make the five points counted below.
    for (BasicCurveEditor* b : {&basic, &plain})
        for (const auto& [x, y] : std::vector<std::pair<float, float>>{{60.0f, 30.0f}, {120.0f, 90.0f}, {170.0f, 20.0f}})
        {
            b->mouseDown(ListsMetersTest::MouseOn(*b, x, y, juce::ModifierKeys::leftButtonModifier));
            b->mouseUp(ListsMetersTest::MouseOn(*b, x, y, juce::ModifierKeys::leftButtonModifier));
        }
    auto& velocity = *Find<VelocityCurveEditor>("Vel");
    // The ticks are called by hand, so the fading does not depend on a running message loop. The
    // second velocity is set after them and is still fresh when the page is rendered.
    mStore.SetFromHost(vel.Indicator(1), 0.8f);
    for (int tick = 0; tick < 12; ++tick)
        velocity.timerCallback();
    mStore.SetFromHost(vel.Indicator(2), 0.3f);
    // Two played notes on the note curve: one full-height, one only glowing.
    mStore.SetFromHost(vel.Indicator(36), 1.0f);
    // A lower value than the note before it, so the picture holds both kinds of marker.
    mStore.SetFromHost(vel.Indicator(84), 0.6f);
    // The first-generation velocity editor (built by its instruments' parts, never by this
    // description), over the same parameters, with a point added.
    auto old = std::make_unique<Norvane::JuceNorvaneLib::Widgets::DeprecatedVelocityCurveEditor>(
        "Old", BasicCurveEditor::Options{}, &mStore, vel.Ids());
    // This editor does not come from the XML, so its colour, parent, bounds and
    // UpdateAfterChildrenLoading are supplied by hand before the click. Adding it to the parent
    // does not pass ownership: the unique_ptr keeps it until the test ends.
    old->GetCurrentDrawable().GetForeground().WriteColour(juce::Colour(0xffff8a65));
    Find("Back")->addAndMakeVisible(*old);
    old->setBounds(660, 370, 130, 110);
    old->UpdateAfterChildrenLoading();
    old->mouseDown(ListsMetersTest::MouseOn(*old, 40.0f, 30.0f, juce::ModifierKeys::leftButtonModifier));
    old->mouseUp(ListsMetersTest::MouseOn(*old, 40.0f, 30.0f, juce::ModifierKeys::leftButtonModifier));
    // The vocal filter's point dragged off centre.
    auto& vowel = *Find<Norvane::JuceNorvaneLib::Widgets::VocalFilterXY>("Vowel");
    vowel.mouseDown(ListsMetersTest::MouseOn(vowel, 65.0f, 55.0f, juce::ModifierKeys::leftButtonModifier));
    {
        // The event is spelled out because its press position differs from its current one: from
        // (65, 55) to (95, 30), an offset of 30 to the right and 25 up.
        const juce::Time now = juce::Time::getCurrentTime();
        vowel.mouseDrag(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {95.0f, 30.0f},
                                         juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &vowel,
                                         &vowel, now, {65.0f, 55.0f}, now, 1, false));
    }
    vowel.mouseUp(ListsMetersTest::MouseOn(vowel, 95.0f, 30.0f));
    // The second modulation curve with its control handle held.
    auto& held = *Find<Norvane::JuceNorvaneLib::Widgets::ModulationCurve>("ModHeld");
    // Asks the widget where its handle is, so the press hits it whatever the parameter values are.
    const juce::Point<int> handle = held.ToScreen(held.HandlePosition(2));
    held.mouseDown(ListsMetersTest::MouseOn(held, static_cast<float>(handle.x), static_cast<float>(handle.y),
                                            juce::ModifierKeys::leftButtonModifier));
    // Two entries of the velocity curve menu: the current factory curve and a user curve with its
    // delete glyph, the second under the pointer.
    Norvane::JuceNorvaneLib::Widgets::VelocityCurvePopupMenu menu;
    // Registered before the loop below asks for the icon font.
    Norvane::Resources::GetInstance().AddNewResourcesPath(TARSEL_SHIPPED_FONTS_FOLDER);
    for (const auto& [name, user] : std::vector<std::pair<std::string, bool>>{{"soft", false}, {"mine", true}})
    {
        // The item's index is the list size before it is added, 0 and then 1. The same size sets
        // the row: tops at 485 and 540, each 52 high, which stays within the 600-pixel page.
        auto item = std::make_unique<Norvane::JuceNorvaneLib::Widgets::VelocityCurvePopupItem>(
            name, menu, menu.mItems.size(), user, !user);
        item->mTextColour = juce::Colour(0xffcfd8dc);
        item->mHighlightTextColour = juce::Colour(0xffffcc00);
        item->mBackgroundColour = user ? juce::Colour(0x00000000) : juce::Colour(0xff7799bb);
        item->mFont = juce::Font(20.0f);
        item->mIconFont = CSingleton<Norvane::JuceNorvaneLib::LookAndFeel::NFont>::GetInstance().GetFont("Norvane.ttf");
        Find("Back")->addAndMakeVisible(*item);
        item->setBounds(660, 485 + 55 * static_cast<int>(menu.mItems.size()), 130, 52);
        // Moving the pointer leaves the component at its address, so the parent's child entry
        // stays valid.
        menu.mItems.push_back(std::move(item));
    }
    // Rendered while the sine drag and the modulation handle are still held, since both states
    // vanish on release.
    const juce::Image gallery = UiTest::RenderSnapshot(*Find("Back"));
    // The items belong to the menu and the parent merely refers to them, so they are detached
    // while they still exist.
    for (auto& item : menu.mItems)
        Find("Back")->removeChildComponent(item.get());
    held.mouseUp(ListsMetersTest::MouseOn(held, static_cast<float>(handle.x), static_cast<float>(handle.y)));
    editor.mouseUp(ListsMetersTest::MouseOn(editor, to.x, to.y));
    UiTest::WriteGalleryPage(gallery, "gallery-curves.png");
    // The curve's first point in the curve colour; the preview in magenta; the disabled copy faint.
    const juce::Colour onCurve = gallery.getPixelAt(10 + 1, 10 + 50);
    // The curve colour's blue is 0xf7 = 247 and the page's is 0x18 = 24, so 150 separates a drawn
    // point from bare background.
    EXPECT_GT(onCurve.getBlue(), 150) << onCurve.toString();
    bool magenta = false;
    for (int y = 10; y < 110 && !magenta; ++y)
    {
        // Column 400 lies inside the preview's 256 to 512. The scan runs over the full height, so
        // it needs no exact row, and the green limit rules out the curve's own colour, whose green
        // is 0xc3 = 195.
        const juce::Colour c = gallery.getPixelAt(10 + 400, y);
        magenta = c.getRed() > 150 && c.getBlue() > 150 && c.getGreen() < 100;
    }
    EXPECT_TRUE(magenta) << "no preview drawn";
    const juce::Colour faint = gallery.getPixelAt(10 + 1, 120 + 50);
    // The same point of the same curve as above, but it must stay near the background's 24 in the
    // disabled editor.
    EXPECT_LT(faint.getBlue(), 60) << faint.toString();
    // The gapped basic curve leaves its points' surroundings dark; the plain one runs through them.
    const juce::Point<int> inner = basic.CentreOf(2) + basic.getPosition();
    // CentreOf is relative to the editor, so its position is added to reach page coordinates.
    const juce::Point<int> plainInner = plain.CentreOf(2) + plain.getPosition();
    EXPECT_GT(gallery.getPixelAt(plainInner.x, plainInner.y).getGreen(), 150);
    EXPECT_EQ(basic.GetPointCount(), 5);
    // Eight pixels above the centre falls within the gap size of 20. A line running through there
    // would bring the red close to 0xe8 = 232.
    EXPECT_LT(gallery.getPixelAt(inner.x, inner.y - 8).getRed(), 120) << "the gap around a point";
    // The played velocity's light-grey line under the velocity curve, the faded one dimmer.
    const int strong = CM::VelocityMarkerX(0.3f, 220, 50);
    // Row 108 of the 110-pixel editor is close to its bottom edge, beneath the curve, so the
    // colour comes from the marker line.
    const juce::Colour line = gallery.getPixelAt(430 + strong, 370 + 108);
    EXPECT_GT(line.getRed(), 150) << line.toString();
    // The full-height note marker is solid at the bottom of the note curve's area.
    const int note = static_cast<int>(420.0f * 36.0f / 127.0f);
    // The column is 420 * 36 / 127 = 119 after truncation, with 36 being the note set to full
    // value above. Row 100 of 105 is near the bottom of the area.
    const juce::Colour marker = gallery.getPixelAt(10 + note, 490 + 100);
    EXPECT_GT(marker.getGreen(), 150) << marker.toString();
    // The modulation curve's handles in the line colour on its background.
    auto& mod = *Find<Norvane::JuceNorvaneLib::Widgets::ModulationCurve>("Mod");
    const juce::Point<int> start = mod.ToScreen(mod.HandlePosition(1)) + mod.getPosition();
    EXPECT_GT(gallery.getPixelAt(start.x, start.y).getRed(), 200);
    // A corner pixel, 2 from the right and 2 from the top, away from the curve, so the background
    // must match exactly.
    EXPECT_EQ(gallery.getPixelAt(660 + 128, 10 + 2), juce::Colour(0xff263238));
    // The first-generation editor's curve in its own colour.
    EXPECT_EQ(old->GetPointCount(), 4);
    // The joystick path: its segments and the cursor in the segment colour, the faint cross.
    auto& joy = *Find<Norvane::JuceNorvaneLib::Widgets::JoystickPath>("Joy");
    // Asserted and not just expected, because the next line dereferences the optional.
    ASSERT_TRUE(joy.CursorCentre().has_value());
    const juce::Point<int> cursor = joy.CursorCentre()->toInt() + joy.getPosition();
    // The XML sets no segment colour for this widget, so the expected value is the one the path
    // uses by itself.
    EXPECT_EQ(gallery.getPixelAt(cursor.x, cursor.y), juce::Colour(0xFF358ABE));
    // Index 3 is the fourth point, visible because the last active index is set to 3.
    EXPECT_TRUE(joy.GetPoint(3).isVisible());
    // The current menu entry on its brightened background.
    EXPECT_EQ(gallery.getPixelAt(662, 487), juce::Colour(0xff7799bb));
    // The vocal filter's dot where the drag left it.
    const juce::Colour dot = gallery.getPixelAt(660 + 89, 250 + 35);
    // The dot's colour has a red of 0xba = 186. The sample at (89, 35) is a few pixels from the
    // release at (95, 30).
    EXPECT_GT(dot.getRed(), 120) << dot.toString();
}

} // namespace CurveEditorTests
