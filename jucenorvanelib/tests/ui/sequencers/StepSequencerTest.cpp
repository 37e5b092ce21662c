// The step sequencer on a real builder over a parameter store: eight bar sliders bound to their
// step parameters, edited by strokes of the draw, line and erase tools through the sliders' own
// mouse events, the one-shot slots, the playing step and the grid.
#include "ui/listsmeters/ListsMetersTestSupport.h"
#include "ui/SmartComponentTestSupport.h"
#include "ui/CountingUndo.h"
#include "DeclarativeUI/MidiAssignable.h"
#include "Widgets/ISlider.h"
#include "Widgets/Screens/CombFilterScreen.h"
#include "Widgets/Screens/DispersionPanel.h"
#include "Widgets/Screens/DistortionScreen.h"
#include "Widgets/Screens/DravelFilterScreen.h"
#include "Widgets/Screens/EQSpectrum.h"
#include "Widgets/Screens/FormantFilterScreen.h"
#include "Widgets/Screens/GrainShapeScreen.h"
#include "Widgets/Screens/LfoShapeScreen.h"
#include "Widgets/Screens/LoFiFilterScreen.h"
#include "Widgets/Screens/MultiBandEQ.h"
#include "Widgets/Screens/MultiModeBiquadScreen.h"
#include "Widgets/Screens/ParamEQ.h"
#include "Widgets/Screens/PhaserFilterScreen.h"
#include "Widgets/Screens/ReverbScreen.h"
#include "Widgets/Screens/TarselFilterScreen.h"
#include "Widgets/Screens/SurgeonFilterScreen.h"
#include "Widgets/Screens/TessanFilterScreen.h"
#include "Widgets/Screens/ClusterFilterScreen.h"
#include "Widgets/Screens/TarselLfoScreen.h"
#include "Widgets/Screens/TranceGateShapeScreen.h"
#include "Widgets/Sequencers/Histogram.h"
#include "Widgets/Sequencers/StepSequencer.h"
#include "ui/GalleryPageSupport.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <map>
#include <string>
#include <typeindex>

namespace {

using namespace Norvane::JuceNorvaneLib::Widgets;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using ListsMetersTest::MouseOn;
using UiTest::SlotOf;

// The ids keep clear of the others the tests register: 1 to 8 belong to the step parameters and 31
// to 38 to the step lights. A new id must avoid both ranges, because the fixture addresses the
// store by id.
constexpr std::uint32_t kLength = 20;
constexpr std::uint32_t kPosition = 21;
constexpr std::uint32_t kHorizontalGrid = 22;
constexpr std::uint32_t kVerticalGrid = 23;
constexpr std::uint32_t kWords = 24;
constexpr std::uint32_t kStreamIn = 25;
constexpr std::uint32_t kStreamOut = 26;
// The pitch is 4 pixels wider than a step, which leaves a gap between neighbours. Eight steps span
// 7 x 40 + 36 = 316 pixels, exactly the width given to the sequencer below, so changing either
// value means changing that width too.
constexpr int kStepWidth = 36;
constexpr int kStepPitch = 40;
// At 100 pixels a pointer's y reads directly as a value: y 0 is 1.0, y 20 is 0.8, y 60 is 0.4 and
// y 100 is 0.0. The expected values in the stroke tests rest on this.
constexpr int kHeight = 100;

// The tag text is pasted right after the opening bracket, so it carries the element name together
// with any extra attributes of the step. Titles count from zero and parameters from one: the step
// titled s2 is bound to Step3 and sits at x 80.
std::string Steps(int count, const std::string& tag = "fader style=\"kVerticalBar\"")
{
    std::string steps;
    for (int i = 0; i < count; ++i)
        steps += "<" + tag + " title=\"s" + std::to_string(i) + "\" param=\"Step" + std::to_string(i + 1) + "\" x=\"" + std::to_string(kStepPitch * i) + "\" y=\"0\" w=\""
                 + std::to_string(kStepWidth) + "\" h=\"" + std::to_string(kHeight)
                 + "\" fg-color=\"ff40a0ff\" bg-color=\"ff303030\"/>";
    return steps;
}

// The parameters are written ahead of the steps, and the step count is independent of the max-step
// attribute, so that a mismatch can be described on purpose. The origin of 10, 10 has to be added
// whenever a test reads pixels from a snapshot of the root.
std::string Sequencer(const std::string& attributes, const std::string& params, int steps = 8,
                      const std::string& tag = "fader style=\"kVerticalBar\"")
{
    return "<step-sequencer title=\"seq\" x=\"10\" y=\"10\" w=\"316\" h=\"100\" " + attributes + ">" + params
           + Steps(steps, tag) + "</step-sequencer>";
}

// The parameters carry no titles, so their order gives them their roles: length, position,
// horizontal grid, vertical grid. The reset value of 0.5 is what the erase tool and the EraseAll
// slot write.
const std::string kEight = Sequencer(
    R"(max-step="8" min-step="1" link="0" accent="0" current-color="ffffffff" grid-color="ff808080"
       horizontal-grid="8" vertical-grid="4" reset-value="0.5")",
    R"(<multiple_params param="Length"/><multiple_params param="Position"/><multiple_params param="HGrid"/>
       <multiple_params param="VGrid"/>)");

using UiTest::CountingUndo;

class StepSequencerTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    // The parameters are registered before any description is built, because the descriptions
    // refer to them by name.
    StepSequencerTest()
    {
        // Steps start at 0.5, so a step that no stroke has touched can be recognised by that
        // value. It equals the reset value as well, so an erase only shows on a step that was
        // drawn to something else first.
        for (std::uint32_t i = 1; i <= 8; ++i)
            AddParam(i, "Step" + std::to_string(i), 0.5f);
        // A full length parameter means max-step, so all eight steps are active unless a test
        // shortens the row.
        AddParam(kLength, "Length", 1.0f);
        AddParam(kPosition, "Position", 0.0f, {"1", "2", "3", "4", "5", "6", "7", "8"});
        // The value texts are the divisions themselves, and the normalized value picks one of
        // them: 0 gives 1, 0.49 falls on the third entry and gives 4, and 1 gives 16.
        AddParam(kHorizontalGrid, "HGrid", 0.0f, {"1", "2", "4", "8", "16"});
        AddParam(kVerticalGrid, "VGrid", 0.0f, {"1", "2", "3", "4"});
        // These texts are not numbers. The refusal test passes the parameter where a grid division
        // is expected, and the dispersion panel uses it as an ordinary choice.
        AddParam(kWords, "Words", 0.0f, {"one", "two"});
        // The lo-fi screen's two streams: data parameters no stream is bound to yet.
        for (const std::uint32_t id : {kStreamIn, kStreamOut})
        {
            AddParam(id, id == kStreamIn ? "StreamIn" : "StreamOut", 0.0f);
            mStore.mParams[id].mDataSize = 8;
        }
    }

    // Returns null when the description is refused, which some tests expect, so callers check the
    // result before using it. The reason is then in LastError().
    StepSequencer* BuildSequencer(const std::string& description = kEight)
    {
        if (!Build(description))
            return nullptr;
        auto* sequencer = Find<StepSequencer>("seq");
        // The undo system is handed over after the build as a callback that returns the fixture's
        // own recorder. Every stroke or slot run after this point is therefore recorded in mUndo.
        if (sequencer != nullptr)
            sequencer->SetUndoSystem([this] { return &mUndo; });
        return sequencer;
    }

    // The index counts from zero, whereas Value() below takes the parameter id, which counts from
    // one: StepAt(2) and Value(3) belong to the same step. The lookup is dereferenced unchecked,
    // so the step must have been built.
    SmartComponent& StepAt(int i) { return *Find("s" + std::to_string(i)); }
    // Reads the store and not the widget, so an expectation on it proves that an edit reached the
    // parameter.
    float Value(std::uint32_t step) { return mStore.mParams[step].mValue; }

    // A stroke as the toolkit delivers it: pressed on one step, dragged and released over others,
    // every event going to the pressed step (positions in the sequencer's coordinates).
    void Stroke(std::vector<juce::Point<int>> points, juce::ModifierKeys mods = {})
    {
        // Integer division finds the pressed step and counts the gap as part of the step on its
        // left: x 210 gives 210 / 40 = 5, the step titled s5 with parameter 6. The list must hold
        // at least one point, and that point must lie over an existing step.
        const int pressed = points.front().x / kStepPitch;
        SmartComponent& step = StepAt(pressed);
        // Events carry positions relative to the component that receives them. With step s5
        // pressed, whose origin is at x 200, the sequencer point (50, 100) is delivered as (-150,
        // 100), so positions left of the pressed step are negative.
        const juce::Point<float> origin = step.getPosition().toFloat();
        // The press position goes into each event of the stroke, as the toolkit does it, so a drag
        // distance is measured from the press and not from the previous event.
        const juce::Point<float> down = points.front().toFloat() - origin;
        const juce::Time now = juce::Time::getCurrentTime();
        auto event = [&](juce::Point<int> p) {
            const juce::Point<float> at = p.toFloat() - origin;
            return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f,
                                    0.0f, 0.0f, &step, &step, now, down, now, 1, false);
        };
        step.mouseDown(event(points.front()));
        // The first point was the press, so the drags start at the second. The release repeats the
        // last point and adds no movement of its own.
        for (std::size_t i = 1; i < points.size(); ++i)
            step.mouseDrag(event(points[i]));
        step.mouseUp(event(points.back()));
    }

    // Records the name of each undo step, how many were closed and whether one is open now.
    CountingUndo mUndo;
};

// The line runs from the press to the latest pointer position, so only the first and last points
// shape the result. The middle point, at height 0.4 over step 4, must leave no trace: step 4 ends
// at 0.5, halfway between 1.0 on step 6 and 0.0 on step 2.
TEST_F(StepSequencerTest, TheLineToolWritesAnEvenRampAsOneUndoStepWithOneGesturePerStep)
{
    StepSequencer* sequencer = BuildSequencer();
    ASSERT_NE(sequencer, nullptr) << LastError();
    sequencer->SelectCurrentTool(StepSequencer::kLine);
    // From the top of step 6 to the bottom of step 2.
    Stroke({{5 * kStepPitch + 10, 0}, {3 * kStepPitch + 10, 60}, {1 * kStepPitch + 10, kHeight}});
    // Five steps take part, so the ramp moves by 1.0 / 4 = 0.25 a step. Steps 1, 7 and 8 lie
    // outside the line and keep their 0.5.
    const std::vector<float> expected = {0.5f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 0.5f, 0.5f};
    for (std::uint32_t i = 0; i < 8; ++i)
        EXPECT_NEAR(Value(i + 1), expected[i], 1e-6) << "step " << i + 1;
    EXPECT_EQ(mUndo.mNames, std::vector<std::string>{"Edit Steps"});
    EXPECT_EQ(mUndo.mClosed, 1);
    // Each crossed step opened the gesture of its stroke once and closed it (the pressed slider also
    // opens and closes one of its own at the press).
    for (std::uint32_t id = 2; id <= 6; ++id)
    {
        // The store logs each gesture as a pair of parameter id and a flag, true for the begin and
        // false for the end, so counting equal pairs gives the begins and ends of one parameter.
        const auto begins = std::count(mStore.mGestures.begin(), mStore.mGestures.end(), std::make_pair(id, true));
        const auto ends = std::count(mStore.mGestures.begin(), mStore.mGestures.end(), std::make_pair(id, false));
        // Step 6 is the pressed one, so it counts two gestures: its own at the press and the one
        // of the stroke. The other crossed steps have just the stroke's, even though two drag
        // events passed over some of them.
        EXPECT_EQ(begins, id == 6 ? 2 : 1) << id << ::testing::PrintToString(mStore.mGestures);
        EXPECT_EQ(ends, begins) << id;
    }
    // Equal totals show that no gesture was left open on any parameter, including those outside
    // the loop above.
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    // Dragging back rewrites only the line that is left: steps 2 and 3 keep what they had.
    Stroke({{5 * kStepPitch + 10, 0}, {1 * kStepPitch + 10, kHeight}, {3 * kStepPitch + 10, kHeight}});
    // The shorter line now falls from 1.0 on step 6 to 0.0 on step 4, so step 5 lands on 0.5
    // instead of 0.75. Step 3 keeps the 0.25 of the longer line, because going back does not
    // restore what was there before the stroke.
    EXPECT_NEAR(Value(2), 0.0f, 1e-6);
    EXPECT_NEAR(Value(3), 0.25f, 1e-6);
    EXPECT_NEAR(Value(4), 0.0f, 1e-6);
    EXPECT_NEAR(Value(5), 0.5f, 1e-6);
    EXPECT_NEAR(Value(6), 1.0f, 1e-6);
}

// While MIDI learn picks parameters by click, a press on a step picks that step's parameter; the
// stroke it starts draws nothing, on that step or on the steps it crosses.
TEST_F(StepSequencerTest, WhileLearningAPressOnAStepPicksItsParameterAndDrawsNothing)
{
    StepSequencer* sequencer = BuildSequencer();
    ASSERT_NE(sequencer, nullptr) << LastError();
    // Switches learn mode directly on the first MIDI assignable of each step's binding, with 1 for
    // on and 0 for off. The steps need it individually because the press is answered by the step
    // under the pointer.
    const auto learning = [this](bool on) {
        for (int i = 0; i < 8; ++i)
            if (auto* slider = dynamic_cast<Norvane::JuceNorvaneLib::Widgets::ISlider*>(&StepAt(i)))
                slider->GetSliderBinding().GetMidiAssignable(0)->OnLearnModeChanged(on ? 1.0f : 0.0f);
    };
    learning(true);
    // Pressed at x 90, which is step index 2 and so parameter 3, then dragged to step index 5. Had
    // it drawn, the two ends would hold 0.1 and 0.9.
    Stroke({{2 * kStepPitch + 10, 90}, {5 * kStepPitch + 10, 10}});
    ASSERT_FALSE(mStore.mSelections.empty());
    EXPECT_EQ(mStore.mSelections.back().first, 3u) << "step 3's parameter picked";
    // An exact comparison is right here: nothing may write the parameters, and 0.5 has an exact
    // float representation.
    for (std::uint32_t i = 1; i <= 8; ++i)
        EXPECT_EQ(Value(i), 0.5f) << i;
    // A press that picks a parameter must not leave an empty undo step behind either.
    EXPECT_TRUE(mUndo.mNames.empty());
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    // Learning over, the same stroke draws again.
    learning(false);
    // Both points are the same, so the stroke stays on step 3 and would set it to about 0.1. This
    // shows that the learn mode left no lasting block on drawing.
    Stroke({{2 * kStepPitch + 10, 90}, {2 * kStepPitch + 10, 90}});
    EXPECT_NE(Value(3), 0.5f);
}

// Uses another slider class for the steps and expects the same ramp as the bar faders, which shows
// that the stroke does not depend on the kind of slider. Only the press and one drag are sent, so
// steps 3 to 5 are filled in without an event of their own.
TEST_F(StepSequencerTest, SoftBarStepsTakeTheSameStrokes)
{
    StepSequencer* sequencer = BuildSequencer(Sequencer(R"(max-step="8" min-step="8" link="0" accent="0")",
                                                        R"(<multiple_params param="Length"/><multiple_params param="Position"/>)",
                                                        8, R"(softbar bg-color="ff2a2f36")"));
    ASSERT_NE(sequencer, nullptr) << LastError();
    // The step's own dragging is switched off while it sits in the row. Otherwise the slider and
    // the stroke would both write the same parameter from the same mouse events.
    EXPECT_TRUE(dynamic_cast<ISlider&>(StepAt(3)).IsDragIgnored());
    sequencer->SelectCurrentTool(StepSequencer::kLine);
    Stroke({{5 * kStepPitch + 10, 0}, {1 * kStepPitch + 10, kHeight}});
    const std::vector<float> expected = {0.5f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 0.5f, 0.5f};
    for (std::uint32_t i = 0; i < 8; ++i)
        EXPECT_NEAR(Value(i + 1), expected[i], 1e-6) << "step " << i + 1;
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    EXPECT_EQ(mUndo.mNames, std::vector<std::string>{"Edit Steps"});
}

// A step that would jump to the pointer on a press of its own leaves the press to the row: the pressed
// step is written once, by the stroke, inside its undo step.
TEST_F(StepSequencerTest, AStepThatJumpsToThePointerLeavesThePressToTheRowsStroke)
{
    StepSequencer* sequencer = BuildSequencer(Sequencer(R"(max-step="8" min-step="8" link="0" accent="0")",
                                                        R"(<multiple_params param="Length"/><multiple_params param="Position"/>)",
                                                        8, R"(softbar type="fader" fader-size="4" jump-to-mouse="1" bg-color="ff2a2f36")"));
    ASSERT_NE(sequencer, nullptr) << LastError();
    // Empties the log after the build, so the count below covers the stroke alone.
    mStore.mWrites.clear();
    // The press at y 20 is worth 1 - 20 / 100 = 0.8 on step 4, and the drag to y 40 is worth 0.6
    // on step 5.
    Stroke({{3 * kStepPitch + 10, 20}, {4 * kStepPitch + 10, 40}});
    // A third write would mean that the pressed slider had also jumped to the pointer by itself,
    // or that the release wrote again. The order matters as well: the pressed step comes first.
    ASSERT_EQ(mStore.mWrites.size(), 2u) << "one write a step";
    EXPECT_EQ(mStore.mWrites[0].mParamId, 4u);
    EXPECT_NEAR(mStore.mWrites[0].mValue, 0.8f, 1e-6);
    EXPECT_EQ(mStore.mWrites[1].mParamId, 5u);
    EXPECT_NEAR(mStore.mWrites[1].mValue, 0.6f, 1e-6);
    EXPECT_EQ(mUndo.mNames, std::vector<std::string>{"Edit Steps"});
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
}

// No tool is selected before the first stroke, so this also relies on a new sequencer starting
// with the draw tool.
TEST_F(StepSequencerTest, DrawAndEraseFollowThePointerAcrossSteps)
{
    StepSequencer* sequencer = BuildSequencer();
    ASSERT_NE(sequencer, nullptr) << LastError();
    // Draw: top of step 3 down to the bottom of step 5 (and past the widget: clamped to 0).
    Stroke({{2 * kStepPitch + 5, 0}, {3 * kStepPitch + 5, 50}, {4 * kStepPitch + 5, kHeight + 40}});
    EXPECT_NEAR(Value(3), 1.0f, 1e-6);
    EXPECT_NEAR(Value(4), 0.5f, 1e-6);
    EXPECT_NEAR(Value(5), 0.0f, 1e-6);
    // A gap between steps belongs to the step on its left.
    EXPECT_EQ(sequencer->StepUnder(kStepPitch - 2), 0u);
    // The first step covers x 0 to 39, gap included, so x 40 is the first pixel of the second.
    // Beyond the row the result stays on the last index, 7, so callers can use it as an index
    // without checking the right edge.
    EXPECT_EQ(sequencer->StepUnder(kStepPitch), 1u);
    EXPECT_EQ(sequencer->StepUnder(10000), 7u);
    sequencer->SelectCurrentTool(StepSequencer::kErase);
    // The two heights differ widely, 10 and 90, yet both steps must end at the reset value of 0.5:
    // the erase tool uses only the pointer's x.
    Stroke({{2 * kStepPitch + 5, 10}, {4 * kStepPitch + 5, 90}});
    EXPECT_NEAR(Value(3), 0.5f, 1e-6);
    EXPECT_NEAR(Value(5), 0.5f, 1e-6);
    // Tools outside 0..2 are ignored.
    sequencer->SelectCurrentTool(3);
    // Values on both sides of the valid range are tried, and the tool must remain the last valid
    // one, not fall back to draw.
    sequencer->SelectCurrentTool(-1);
    EXPECT_EQ(sequencer->GetTool(), StepSequencer::kErase);
}

// A quick stroke reaches the sequencer as events several steps apart: draw and erase write every
// step the pointer crossed, as one undo step with each step's gesture closed.
TEST_F(StepSequencerTest, AQuickStrokeWritesEveryStepItCrossed)
{
    StepSequencer* sequencer = BuildSequencer();
    ASSERT_NE(sequencer, nullptr) << LastError();
    // From the top of step 1 to the bottom of step 5 in one drag event.
    Stroke({{1 * kStepPitch + 10, 0}, {5 * kStepPitch + 10, kHeight}});
    // Between two events the values follow the straight line joining them. From 1.0 on step 2 to
    // 0.0 on step 6 the steps in between get 0.75, 0.5 and 0.25.
    const std::vector<float> drawn = {0.5f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.5f, 0.5f};
    for (std::uint32_t i = 0; i < 8; ++i)
        EXPECT_NEAR(Value(i + 1), drawn[i], 1e-6) << "step " << i;
    EXPECT_EQ(mUndo.mNames, std::vector<std::string>{"Edit Steps"});
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);

    // Erase back over them the other way, again in one event.
    sequencer->SelectCurrentTool(StepSequencer::kErase);
    // Pressed on step 6 and dragged left to step 3, so the crossed range also has to be filled
    // when the index falls.
    Stroke({{5 * kStepPitch + 10, 30}, {2 * kStepPitch + 10, 30}});
    // Step 2 keeps its drawn 1.0, which shows that the fill stops at the step under the pointer
    // and goes no further.
    const std::vector<float> erased = {0.5f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    for (std::uint32_t i = 0; i < 8; ++i)
        EXPECT_NEAR(Value(i + 1), erased[i], 1e-6) << "step " << i;
    // Two strokes give two entries with the same name: strokes are not merged into one undo step,
    // even when they follow each other directly.
    EXPECT_EQ(mUndo.mNames, (std::vector<std::string>{"Edit Steps", "Edit Steps"}));
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
}

TEST_F(StepSequencerTest, APopupClickWithTheDrawToolIsLeftToTheStepAndTheToolComesBack)
{
    StepSequencer* sequencer = BuildSequencer();
    ASSERT_NE(sequencer, nullptr) << LastError();
    // With the left button this stroke would draw 1.0 on step 2, which is what the check on
    // Value(2) below rules out. The pressed step's own value is not checked, as the click is left
    // to that step.
    Stroke({{10, 0}, {50, 0}}, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
    // The row steps aside only for the duration of the click, so after the release the selected
    // tool must be draw again.
    EXPECT_EQ(sequencer->GetTool(), StepSequencer::kDraw);
    // The step had its own dragging for the click and gave it back at the release.
    EXPECT_TRUE(dynamic_cast<ISlider&>(StepAt(0)).IsDragIgnored());
    EXPECT_NEAR(Value(2), 0.5f, 1e-6);
    EXPECT_TRUE(mUndo.mNames.empty());
}

// "glow-on-axis": the middle line gets the look and feel's halo, which tints the gaps between the
// steps above and below it; without it the line is two pixels and no more.
TEST_F(StepSequencerTest, TheAxisGlowsWithGlowOnAxisAndIsAPlainLineWithout)
{
    const auto tintBesideTheAxis = [this](const std::string& glow) {
        // The gradient is off and the grid colour fully transparent, so the axis is what can add
        // red in the gap. The raw string ends in a space, so the glow attribute can be appended
        // directly.
        const std::string description = Sequencer(
            R"(max-step="8" min-step="1" link="0" accent="0" draw-gradient="0" axis-color="ffff2020" grid-color="00000000" )" + glow,
            "<multiple_params param=\"Length\"/><multiple_params param=\"Position\"/>"
            "<multiple_params param=\"HGrid\"/><multiple_params param=\"VGrid\"/>");
        // EXPECT is used because an ASSERT returns without a value, which does not compile in a
        // lambda that returns an int.
        EXPECT_NE(BuildSequencer(description), nullptr) << LastError();
        const juce::Image shot = UiTest::RenderSnapshot(*mRoot);
        // The gap right of the first step, 6 pixels above and below the line (y 50 in the sequencer).
        int red = 0;
        // Sums both sides of the line. Six pixels is far enough to miss the two-pixel line itself
        // and near enough to be reached by the halo.
        for (const int dy : {-6, 6})
            red += shot.getPixelAt(10 + kStepWidth + 2, 10 + kHeight / 2 + dy).getRed();
        // The x is 10 + 36 + 2 = 48, the middle of the 4-pixel gap, where no bar covers the line.
        // The y is 10 + 50 = 60, the line's height in root coordinates.
        const juce::Colour onLine = shot.getPixelAt(10 + kStepWidth + 2, 10 + kHeight / 2);
        EXPECT_GT(onLine.getRed(), 200) << "the line itself in the axis colour";
        return red;
    };
    // The picture without the glow serves as the baseline, so the test does not depend on how much
    // red the background has. The margin of 20 covers the sum of the two pixels.
    const int plain = tintBesideTheAxis("");
    EXPECT_GT(tintBesideTheAxis(R"(glow-on-axis="1")"), plain + 20) << "the halo reaches beside the line";
}

// A stroke that leaves the pressed step keeps that step's parameter on the value line (its binding
// does not close its display on the exit) and gives the display its close back at the release.
TEST_F(StepSequencerTest, AStrokeAcrossStepsKeepsThePressedStepsDisplayUntilTheRelease)
{
    ASSERT_NE(BuildSequencer(), nullptr) << LastError();
    SmartComponent& first = StepAt(0);
    auto& binding = dynamic_cast<ISlider&>(first).GetSliderBinding();
    ASSERT_TRUE(binding.GetTooltipClose());
    const juce::Time now = juce::Time::getCurrentTime();
    // Events are built by hand here because Stroke() runs through to the release and leaves no
    // room for checks in between. The first step starts at x 0 of the sequencer, so its local
    // positions equal those of the sequencer.
    const auto event = [&](juce::Point<float> at) {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, &first, &first, now, {5.0f, 20.0f}, now, 1, false);
    };
    first.mouseDown(event({5.0f, 20.0f}));
    first.mouseDrag(event({10.0f, 30.0f}));
    EXPECT_TRUE(binding.GetTooltipClose()) << "still over the pressed step";
    // x 85 lies over the third step, but the event still goes to the first, which received the
    // press. That is the only way the pressed step learns that the pointer has left it.
    first.mouseDrag(event({2.0f * kStepPitch + 5.0f, 40.0f}));
    EXPECT_FALSE(binding.GetTooltipClose()) << "the stroke went on over other steps";
    // Released away from the pressed step, so the display's close must come back without the
    // pointer returning first.
    first.mouseUp(event({2.0f * kStepPitch + 5.0f, 40.0f}));
    EXPECT_TRUE(binding.GetTooltipClose());
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
}

TEST_F(StepSequencerTest, TheSlotsEditEveryStepAsOneUndoStepAndCloseTheirGestures)
{
    StepSequencer* sequencer = BuildSequencer();
    ASSERT_NE(sequencer, nullptr) << LastError();
    // The values are placed straight in the store, so this setup adds nothing to the edit counts
    // checked at the end. Each step gets a distinct value, 0.1 to 0.8, so a shift in the wrong
    // direction would show.
    for (std::uint32_t i = 1; i <= 8; ++i)
        mStore.mParams[i].mValue = 0.1f * static_cast<float>(i);
    // Shifting wraps around: step 1 takes the 0.2 of step 2, and step 8 takes the 0.1 that step 1
    // had. ShiftRight then brings back the starting row, so step 8 holds 0.8 again.
    SlotOf<void()>(*sequencer, "ShiftLeft")();
    EXPECT_NEAR(Value(1), 0.2f, 1e-6);
    EXPECT_NEAR(Value(8), 0.1f, 1e-6);
    SlotOf<void()>(*sequencer, "ShiftRight")();
    EXPECT_NEAR(Value(1), 0.1f, 1e-6);
    EXPECT_NEAR(Value(8), 0.8f, 1e-6);
    SlotOf<void()>(*sequencer, "EraseAll")();
    for (std::uint32_t i = 1; i <= 8; ++i)
        EXPECT_FLOAT_EQ(Value(i), 0.5f);
    SlotOf<void()>(*sequencer, "Randomize")();
    for (std::uint32_t i = 1; i <= 8; ++i)
    {
        // Random values lie in the half-open range from 0 up to but not including 1. The values
        // themselves are not predictable, so only the range can be checked.
        EXPECT_GE(Value(i), 0.0f);
        EXPECT_LT(Value(i), 1.0f);
    }
    EXPECT_EQ(mUndo.mNames,
              (std::vector<std::string>{"Shift Steps Left", "Shift Steps Right", "Erase Steps", "Randomize Steps"}));
    // No gesture stays open waiting for a release over a step.
    EXPECT_EQ(mStore.mBeginEdits, 32);
    // Four slots ran over eight steps each, which makes 4 x 8 = 32 gestures, each opened and
    // closed once.
    EXPECT_EQ(mStore.mEndEdits, 32);
}

TEST_F(StepSequencerTest, PlayingStepLengthAndGridFollowTheirParameters)
{
    StepSequencer* sequencer = BuildSequencer();
    ASSERT_NE(sequencer, nullptr) << LastError();
    // The playing step is the whole part of value times eight: 2.5 / 8 gives 2.5 and so index 2.
    // Aiming at the middle of a step's range keeps rounding from tipping the result to a
    // neighbour.
    mStore.SetFromHost(kPosition, 2.5f / 8.0f);
    EXPECT_EQ(sequencer->GetPlayingPosition(), 2u);
    // The playing step shows the current-color, while its neighbour keeps the foreground from its
    // own description.
    EXPECT_EQ(StepAt(2).GetCurrentDrawable().GetForeground().GetColour(), juce::Colour(0xffffffff));
    EXPECT_EQ(StepAt(1).GetCurrentDrawable().GetForeground().GetColour(), juce::Colour(0xff40a0ff));
    // min-step 1, max-step 8: half the length parameter gives 1 + 3.5, rounded away from zero.
    mStore.SetFromHost(kLength, 0.5f);
    EXPECT_EQ(sequencer->GetLength(), 5u);
    mStore.SetFromHost(kHorizontalGrid, 1.0f);
    EXPECT_EQ(sequencer->GetHorizontalGrid(), 16u);
    mStore.SetFromHost(kHorizontalGrid, 0.49f);
    EXPECT_EQ(sequencer->GetHorizontalGrid(), 4u);
    mStore.SetFromHost(kVerticalGrid, 1.0f);
    EXPECT_EQ(sequencer->GetVerticalGrid(), 4u);
    // A position beyond the range, or not a number, never picks a step that does not exist.
    mStore.SetFromHost(kPosition, 7.0f);
    EXPECT_EQ(sequencer->GetPlayingPosition(), 7u);
    mStore.SetFromHost(kPosition, std::nanf(""));
    EXPECT_EQ(sequencer->GetPlayingPosition(), 0u);
    for (const auto& [i, h, factor] : {std::tuple{4u, 16u, 1.0f}, std::tuple{5u, 16u, 0.35f}, std::tuple{3u, 5u, 1.0f},
                                      std::tuple{4u, 32u, 0.675f}, std::tuple{8u, 24u, 1.0f}, std::tuple{3u, 12u, 1.0f}})
        EXPECT_FLOAT_EQ(StepSequencer::GridLineAlphaFactor(i, h), factor) << i << " of " << h;
}

// An engine that reports its playing step as one light per step: the lit light is the step shown,
// and the step stays while every light is dark between two steps.
TEST_F(StepSequencerTest, ThePlayingStepFollowsTheLitStepLight)
{
    std::string lights;
    // The lights have to be registered before the build, like all parameters a description names.
    // Their ids run from 31, so light id minus 31 is the step index.
    for (std::uint32_t i = 0; i < 8; ++i)
    {
        AddParam(31 + i, "Light" + std::to_string(i + 1), 0.0f);
        lights += "<multiple_params param=\"Light" + std::to_string(i + 1) + "\"/>";
    }
    // Parameters are taken by position, so the four places for length, position and the two grids
    // are filled with -1 to make the lights start at the fifth. With no length parameter and
    // min-step equal to max-step, the length stays 8, and the grid falls back to one division.
    StepSequencer* sequencer = BuildSequencer(Sequencer(
        R"(max-step="8" min-step="8" link="0" accent="0" position-lights="1" current-color="ffffffff")",
        R"(<multiple_params param="-1"/><multiple_params param="-1"/><multiple_params param="-1"/>
           <multiple_params param="-1"/>)" + lights));
    ASSERT_NE(sequencer, nullptr) << LastError();
    EXPECT_EQ(sequencer->GetLength(), 8u);
    EXPECT_EQ(sequencer->GetHorizontalGrid(), 1u);
    // The order covers a move to the next step, a jump back to the first and a jump to the last,
    // so the result cannot come from merely counting lights.
    for (const std::uint32_t step : {3u, 4u, 0u, 7u})
    {
        // One light is switched on and off again before the next one, so there is never more than
        // one lit and each change passes through a fully dark moment.
        mStore.SetFromHost(31 + step, 1.0f);
        EXPECT_EQ(sequencer->GetPlayingPosition(), step);
        mStore.SetFromHost(31 + step, 0.0f);
        EXPECT_EQ(sequencer->GetPlayingPosition(), step) << "a dark moment between steps keeps the step";
    }
    // Too few lights for the steps is no sequencer.
    EXPECT_EQ(BuildSequencer(Sequencer(R"(max-step="8" min-step="8" link="0" accent="0" position-lights="1")",
                                       R"(<multiple_params param="-1"/><multiple_params param="-1"/>
                                          <multiple_params param="Light1"/>)")),
              nullptr);
}

TEST_F(StepSequencerTest, DescriptionsThatCannotMakeASequencerAreRefused)
{
    // The message is a fragment to look for in the error text, so the wording around it may change
    // without touching this table.
    struct Case
    {
        std::string description;
        const char* message;
    };
    // The two parameters shared by the cases, without grids. Each description then has one thing
    // wrong, so the error found can be tied to it.
    const std::string two = R"(<multiple_params param="Length"/><multiple_params param="Position"/>)";
    // The step count matches max-step where that is not the subject: the max-step 1 case is built
    // with one step, so it fails on the minimum and not on the count. The Words parameter stands
    // third, the place of the horizontal grid, whose texts must be numbers.
    for (const Case& c : {
             Case{Sequencer(R"(max-step="1" min-step="1" link="0" accent="0")", two, 1), "at least 2"},
             Case{Sequencer(R"(min-step="1" link="0" accent="0")", two), "Missing attribute max-step"},
             Case{Sequencer(R"(max-step="8" min-step="9" link="0" accent="0")", two), "min-step <= max-step"},
             Case{Sequencer(R"(max-step="-3" min-step="0" link="0" accent="0")", two), "min-step <= max-step"},
             Case{Sequencer(R"(max-step="8" min-step="1" accent="0")", two), "Not enough link parameters"},
             Case{Sequencer(R"(max-step="8" min-step="1" link="0")", two), "Not enough accent parameters"},
             Case{Sequencer(R"(max-step="8" min-step="1" link="0" accent="0")", two, 7), "Incompatible number"},
             Case{Sequencer(R"(max-step="8" min-step="1" link="0" accent="0")",
                            two + R"(<multiple_params param="Words"/>)"),
                  "is not a division"},
         })
    {
        SCOPED_TRACE(c.message);
        EXPECT_FALSE(Build(c.description));
        // A failed build alone is not enough, since a description could be refused for another
        // reason. The message shows that the intended check was the one that fired.
        EXPECT_NE(LastError().find(c.message), std::string::npos) << LastError();
    }
}

TEST_F(StepSequencerTest, ASequencerRemovedMidStrokeClosesItsGesturesAndItsUndoStep)
{
    StepSequencer* sequencer = BuildSequencer();
    ASSERT_NE(sequencer, nullptr) << LastError();
    // Positions are local to the step here, and the stroke stays on step 2. No release follows, so
    // its gesture and undo step are still open when the sequencer goes away.
    SmartComponent& step = StepAt(1);
    step.mouseDown(MouseOn(step, 5, 10));
    step.mouseDrag(MouseOn(step, 5, 20));
    EXPECT_TRUE(mUndo.mOpen);
    // The builder goes first and the components after it, so closing the open stroke has to work
    // without the builder.
    mStoreBuilder.reset();
    mRoot->DeleteAllChildren();
    EXPECT_FALSE(mUndo.mOpen);
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
}

} // namespace

namespace {

// Every tag of the screens and sequencers built so far, with the class it must make.
const std::map<std::string, std::type_index> kScreenSequencerClasses = {
    {"filterscreen_multimode", typeid(MultiModeBiquadScreen)},
    {"filterscreen_comb", typeid(CombFilterScreen)},
    {"filterscreen_dravel", typeid(DravelFilterScreen)},
    {"filterscreen_formant", typeid(FormantFilterScreen)},
    {"filterscreen_phaser", typeid(PhaserFilterScreen)},
    {"filterscreen_tarsel", typeid(TarselFilterScreen)},
    {"filterscreen_surgeon", typeid(SurgeonFilterScreen)},
    {"filterscreen_tessan", typeid(TessanFilterScreen)},
    {"filterscreen_cluster", typeid(ClusterFilterScreen)},
    {"distortion-screen", typeid(DistortionScreen)},
    {"reverb-screen", typeid(ReverbScreen)},
    {"grainshapescreen", typeid(GrainShapeScreen)},
    {"trancegateshapescreen", typeid(TranceGateShapeScreen)},
    {"param-eq", typeid(ParamEQ)},
    {"lfoscreen", typeid(LfoShapeScreen)},
    {"lfoscreen_tarsel", typeid(TarselLfoScreen)},
    {"eq_spectrum", typeid(EQSpectrum)},
    {"filterscreen_lofi", typeid(LoFiFilterScreen)},
    {"multibandeq", typeid(MultiBandEQ)},
    {"dispersion_panel", typeid(DispersionPanel)},
    {"step-sequencer", typeid(StepSequencer)},
    {"histogram", typeid(Histogram)},
};

// The titles are "t_" plus the tag, which lets the test below derive them from the class map; only
// the sequencer keeps the title seq. Many components share the same step parameters. The
// sequencer, the multimode screen and the two histograms lie within 340 x 400 pixels, the area of
// the gallery picture, and the rest start at x 400 and stay out of it.
const std::string kScreenSequencerFamily = R"(
  <filterscreen_multimode title="t_filterscreen_multimode" x="10" y="130" w="316" h="100" mode="eLP24"
      default-cutoff-mapping="1"
      fg-color="ff40c0ff" bg-color="ff606060"><multiple_params title="Cutoff" param="Step1"/>
      <multiple_params title="Resonance" param="Step2"/></filterscreen_multimode>)"
    + Sequencer(R"(max-step="8" min-step="1" link="0" accent="0" current-color="ffffffff" grid-color="ff808080"
       horizontal-grid="8" vertical-grid="4" axis-color="ffffa000" gradient-alpha="0.5")",
                R"(<multiple_params param="Length"/><multiple_params param="Position"/>)")
    + R"(<filterscreen_comb title="t_filterscreen_comb" x="400" y="0" w="50" h="50"/>
        <filterscreen_dravel title="t_filterscreen_dravel" x="400" y="60" w="50" h="50"/>
        <filterscreen_formant title="t_filterscreen_formant" x="400" y="120" w="50" h="50"/>
        <filterscreen_phaser title="t_filterscreen_phaser" x="400" y="180" w="50" h="50"/>
        <filterscreen_tarsel title="t_filterscreen_tarsel" x="400" y="240" w="50" h="50"/>
        <filterscreen_surgeon title="t_filterscreen_surgeon" x="580" y="0" w="50" h="50"/>
        <filterscreen_tessan title="t_filterscreen_tessan" x="580" y="60" w="50" h="50"/>
        <filterscreen_cluster title="t_filterscreen_cluster" x="580" y="120" w="50" h="50"/>
        <distortion-screen title="t_distortion-screen" x="460" y="0" w="50" h="50" param="Step1"/>
        <reverb-screen title="t_reverb-screen" x="460" y="60" w="50" h="50"><multiple_params param="Step1"/>
          <multiple_params param="Step2"/></reverb-screen>
        <grainshapescreen title="t_grainshapescreen" x="460" y="120" w="50" h="50"/>
        <trancegateshapescreen title="t_trancegateshapescreen" x="460" y="180" w="50" h="50"/>
        <lfoscreen title="t_lfoscreen" x="520" y="0" w="50" h="50"><multiple_params title="Shape" param="Step1"/>
          <multiple_params title="ShapeEdit" param="Step2"/></lfoscreen>
        <eq_spectrum title="t_eq_spectrum" x="580" y="180" w="50" h="50" nb-spectrum-streams="0"
          filter-curve-type="simple-hp-lp"><multiple_params title="High Pass Frequency" param="Step1"/>
          <multiple_params title="Low Pass Frequency" param="Step2"/></eq_spectrum>
        <filterscreen_lofi title="t_filterscreen_lofi" x="640" y="0" w="50" h="50">
          <multiple_params title="audio-input" param="StreamIn"/><multiple_params title="audio-output" param="StreamOut"/>
          <multiple_params title="freq" param="Step1"/><multiple_params title="freq-cont" param="Step2"/>
          <multiple_params title="jitter" param="Step3"/><multiple_params title="pre-filter-on" param="Step4"/>
          <multiple_params title="pre-filter-freq" param="Step5"/><multiple_params title="post-filter-on" param="Step6"/>
          <multiple_params title="post-filter-freq" param="Step7"/></filterscreen_lofi>
        <multibandeq title="t_multibandeq" x="640" y="60" w="50" h="50"><band type="Peak">
          <multiple_params title="Freq" param="Step1"/><multiple_params title="Gain" param="Step2"/></band></multibandeq>
        <dispersion_panel title="t_dispersion_panel" x="700" y="0" w="50" h="50" nb-voices="0">
          <multiple_params title="Dispersion_ParameterSelection" param="Words"/>
          <multiple_params title="A" param="StreamIn"/><multiple_params title="B" param="StreamOut"/></dispersion_panel>
        <lfoscreen_tarsel title="t_lfoscreen_tarsel" x="520" y="60" w="50" h="50" waveforms="Triangle">
          <multiple_params title="Symmetry" param="Step1"/></lfoscreen_tarsel>
        <param-eq title="t_param-eq" x="460" y="240" w="50" h="50"><multiple_params param="Step1"/><multiple_params param="Step2"/><multiple_params param="Step3"/><multiple_params param="Step4"/><multiple_params param="Step5"/><multiple_params param="Step6"/><multiple_params param="Step7"/><multiple_params param="Step8"/><multiple_params param="Step1"/><multiple_params param="Step2"/><multiple_params param="Step3"/><multiple_params param="Step4"/><multiple_params param="Step5"/><multiple_params param="Step6"/><multiple_params param="Step7"/><multiple_params param="Step8"/><multiple_params param="Step1"/><multiple_params param="Step2"/></param-eq>)"
    + R"(<histogram title="t_histogram" x="10" y="240" w="316" h="80" bars-count="8" signed="1" fg-color="ff80ff80"
          bg-color="ff202020"><multiple_params param="Step1"/><multiple_params param="Step2"/>
          <multiple_params param="Step3"/><multiple_params param="Step4"/><multiple_params param="Step5"/>
          <multiple_params param="Step6"/><multiple_params param="Step7"/><multiple_params param="Step8"/></histogram>
        <histogram title="locked_histogram" x="10" y="330" w="316" h="60" bars-count="8" fg-color="ffffa040"
          bg-color="ff202020"><multiple_params param="Step1"/><multiple_params param="Step2"/>
          <multiple_params param="Step3"/><multiple_params param="Step4"/><multiple_params param="Step5"/>
          <multiple_params param="Step6"/><multiple_params param="Step7"/><multiple_params param="Step8"/></histogram>)";

// The repeated builds replace one complete family with the next in the same fixture, so they also
// exercise tearing down every one of these classes while their shared parameters live on.
TEST_F(StepSequencerTest, EveryTagOfTheFamilyBuildsItsOwnClassAgainAndAgain)
{
    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_TRUE(Build(kScreenSequencerFamily)) << LastError();
        for (const auto& [tag, type] : kScreenSequencerClasses)
        {
            SmartComponent* component = Find(tag == "step-sequencer" ? std::string("seq") : "t_" + tag);
            ASSERT_NE(component, nullptr) << tag;
            // Applied to a dereferenced object, typeid gives its actual class, so a tag that made
            // a base class or a subclass of the expected one would fail here.
            EXPECT_EQ(std::type_index(typeid(*component)), type) << tag;
        }
    }
}

TEST_F(StepSequencerTest, TheGalleryShowsTheSequencerPlayingWithAShortenedLength)
{
    // Set in the store before the build, so the widgets have to pick up their first state from it
    // without a change being sent. 5.5 / 8 places the playing step at index 5, the sixth bar.
    mStore.mParams[kPosition].mValue = 5.5f / 8.0f;
    mStore.mParams[kLength].mValue = 6.0f / 7.0f; // 1 + 7 x 6/7 = 7 steps
    // The values rise from 0.2 to 0.9, so even the lowest bar is 20 pixels high and the pixel row
    // checked below crosses all bars.
    for (std::uint32_t i = 1; i <= 8; ++i)
        mStore.mParams[i].mValue = 0.1f + 0.1f * static_cast<float>(i);
    ASSERT_TRUE(Build(kScreenSequencerFamily)) << LastError();
    auto* sequencer = Find<StepSequencer>("seq");
    EXPECT_EQ(sequencer->GetLength(), 7u);
    // The harmonic bars: signed around their middle line, and a series with the even harmonics locked.
    Find<Histogram>("locked_histogram")->SetRestriction(1);
    juce::Image gallery(juce::Image::ARGB, 340, 400, true);
    {
        // The graphics context lives in its own block so that it is finished with the image before
        // the image is written out and its pixels are read.
        juce::Graphics g(gallery);
        g.fillAll(juce::Colour(0xff181818));
        g.drawImageAt(UiTest::RenderSnapshot(*mRoot), 0, 0);
    }
    UiTest::WriteGalleryPage(gallery, "gallery-sequencers.png");
    // The playing step's bar in the current colour, a plain step's in its own, the dimmed eighth.
    const int top = 10 + kHeight - 5;
    EXPECT_TRUE(UiTest::PixelIs(gallery, 10 + 5 * kStepPitch + 18, top, juce::Colour(0xffffffff), 40));
    EXPECT_TRUE(UiTest::PixelIs(gallery, 10 + 1 * kStepPitch + 18, top, juce::Colour(0xff40a0ff), 60));
    // The eighth step is beyond the length of 7, so although its bar is the highest, it must not
    // appear in the plain step colour.
    EXPECT_FALSE(UiTest::PixelIs(gallery, 10 + 7 * kStepPitch + 18, top, juce::Colour(0xff40a0ff), 60));
    // Signed bars: the eighth (0.9) above the middle line, the first (0.2) below it.
    EXPECT_TRUE(UiTest::PixelIs(gallery, 10 + 316 - 20, 240 + 20, juce::Colour(0xff80ff80), 30));
    // The histogram spans y 240 to 320 with its middle line at 280. The first bar, at 0.2, reaches
    // 0.3 x 80 = 24 pixels down from it, so y 290 is painted. The next check, at y 270, makes sure
    // the same bar does not extend upwards too.
    EXPECT_TRUE(UiTest::PixelIs(gallery, 10 + 20, 240 + 50, juce::Colour(0xff80ff80), 30));
    EXPECT_FALSE(UiTest::PixelIs(gallery, 10 + 20, 240 + 30, juce::Colour(0xff80ff80), 30));
}

} // namespace
