// The step piano roll on a real builder over a parameter store: notes added, erased, moved,
// copied and resized with synthetic mouse events and keys, the grids read back from the data
// parameters with a decoder of their own (rows x steps native floats), what stored blocks may
// bring, the slots and signals, and the gallery of its states.
#include "ui/listsmeters/ListsMetersTestSupport.h"
#include "ui/CountingUndo.h"
#include "ui/GalleryPageSupport.h"
#include "Widgets/Sequencers/PianoRoll.h"
#include "Widgets/Sequencers/SequencerDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <tuple>

namespace {

using namespace Norvane::JuceNorvaneLib::Widgets;
using ListsMetersTest::MouseOn;
using UiTest::SignalOf;
using UiTest::SlotOf;

constexpr std::uint32_t kRunning = 1;
constexpr std::uint32_t kCurrent = 2;
constexpr std::uint32_t kInStep = 3;
constexpr std::uint32_t kState = 4;
constexpr std::uint32_t kP1 = 5;
constexpr std::uint32_t kP2 = 6;
constexpr std::uint32_t kTrack = 7;
constexpr std::uint32_t kPoly = 8;
constexpr std::uint32_t kOnOff = 9;
// 4 rows by 16 steps on 320 x 80 pixels: cells of 20 x 20.
constexpr int kRows = 4;
// Together with kRows this gives 64 cells. A cell is addressed as row * kSteps + step, in each of
// the three grids.
constexpr int kSteps = 16;
constexpr float kCell = 20.0f;

// Turns values into the bytes a data parameter holds. Copying the memory keeps the exact bit
// patterns, so values such as not-a-number and infinity survive.
std::vector<std::uint8_t> Floats(const std::vector<float>& values)
{
    std::vector<std::uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// The way back. Bytes after the last whole float are dropped.
std::vector<float> Unfloat(const std::vector<std::uint8_t>& bytes)
{
    std::vector<float> values(bytes.size() / 4);
    std::memcpy(values.data(), bytes.data(), values.size() * 4);
    return values;
}

// With no roles named, all eight below are bound; otherwise only those listed, which is how a test
// leaves out a parameter. The polyrhythm role is not among them and has its own helper.
std::string StepRoll(const std::string& attributes = "", const std::vector<std::string>& roles = {})
{
    static const std::vector<std::pair<std::string, std::string>> all = {
        {"IsRunning", "S_run"},         {"PositionPointerCurrentStep", "S_cur"}, {"PositionPointerInStep", "S_in"},
        {"SequencerState", "S_state"},  {"SequencerParam1State", "S_p1"},        {"SequencerParam2State", "S_p2"},
        {"TrackLength", "S_track"},     {"OnOff", "S_on"}};
    std::string params;
    for (const auto& [title, param] : all)
        if (roles.empty() || std::find(roles.begin(), roles.end(), title) != roles.end())
            params += R"(<multiple_params title=")" + title + R"(" param=")" + param + R"("/>)";
    return R"(<pianoroll title="steps" x="0" y="0" w="320" h="80" rows-count="4" steps-count="16"
               steps-color="ff3a8fe8" )"
           + attributes + ">" + params + "</pianoroll>";
}

// Replaces the first occurrence. The text must contain it: with nothing found, replace() throws
// for a position past the end.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    return text.replace(text.find(from), from.size(), to);
}

// Slips one more parameter in just before the closing tag.
std::string WithPolyrhythm(const std::string& roll)
{
    return Replaced(roll, "</pianoroll>", R"(<multiple_params title="SequencerPolyrhythm" param="S_poly"/></pianoroll>)");
}

class StepPianoRollTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    StepPianoRollTest()
    {
        AddParam(kRunning, "S_run", 0.0f);
        AddParam(kCurrent, "S_cur", 0.0f);
        AddParam(kInStep, "S_in", 0.0f);
        // The three grids are blocks of 4 x 16 floats, 256 bytes, filled with zeros: no notes, and
        // both values at 0.
        for (const auto& [id, name] : {std::pair{kState, "S_state"}, {kP1, "S_p1"}, {kP2, "S_p2"}})
        {
            AddParam(id, name, 0.0f);
            mStore.mParams[id].mDataSize = kRows * kSteps * 4;
            mStore.mParams[id].mData.assign(kRows * kSteps * 4, 0);
        }
        // The items are named 1 to 16 but indexed from 0, so index i is a track of i + 1 steps.
        // The value 1.0 is the full 16.
        std::vector<std::string> lengths;
        for (int i = 1; i <= kSteps; ++i)
            lengths.push_back(std::to_string(i));
        AddParam(kTrack, "S_track", 1.0f, lengths);
        AddParam(kPoly, "S_poly", 0.0f);
        AddParam(kOnOff, "S_on", 1.0f);
    }

    PianoRoll* BuildRoll(const std::string& attributes = "", const std::vector<std::string>& roles = {})
    {
        // Building again replaces the roll under test, so a test that does so must take the new
        // pointer.
        if (!Build(StepRoll(attributes, roles)))
            return nullptr;
        auto* roll = Find<PianoRoll>("steps");
        if (roll != nullptr)
            roll->SetUndoSystem([this] { return &mUndo; });
        return roll;
    }
    // Decodes a fresh copy on each call, so it shows what the store holds now rather than what the
    // roll believes.
    std::vector<float> Grid(std::uint32_t id) { return Unfloat(mStore.mParams[id].mData); }
    float Length(int row, int step) { return Grid(kState)[static_cast<std::size_t>(row * kSteps + step)]; }
    float P1(int row, int step) { return Grid(kP1)[static_cast<std::size_t>(row * kSteps + step)]; }
    // Notes as (row, step, length), written by the host.
    void Store(const std::vector<std::tuple<int, int, float>>& notes, std::vector<float> p1 = {})
    {
        // Starts from an empty grid: notes from an earlier call are gone, whereas param1 keeps its
        // old block when none is passed.
        std::vector<float> lengths(kRows * kSteps, 0.0f);
        for (const auto& [row, step, length] : notes)
            lengths[static_cast<std::size_t>(row * kSteps + step)] = length;
        mStore.mParams[kState].mData = Floats(lengths);
        // Changing the block is not enough. The announcement is what makes the roll read it.
        mStore.Announce(kState);
        if (!p1.empty())
        {
            mStore.mParams[kP1].mData = Floats(p1);
            mStore.Announce(kP1);
        }
        // The logs are emptied last, so what is counted afterwards comes from the edit that
        // follows.
        mUndo.mNames.clear();
        mStore.mGestures.clear();
        mStore.mDataWrites.clear();
    }
    // The y is 12 of 20 pixels down, below the top quarter that drags a value; the x is the middle
    // of the cell, away from both resizing edges.
    static juce::Point<float> Mid(int row, float step) { return {step * kCell + kCell / 2.0f, row * kCell + 12.0f}; }
    void Click(PianoRoll& roll, juce::Point<float> at, juce::ModifierKeys mods = {})
    {
        roll.mouseMove(MouseOn(roll, at.x, at.y, mods));
        roll.mouseDown(MouseOn(roll, at.x, at.y, mods));
        roll.mouseUp(MouseOn(roll, at.x, at.y, mods));
    }
    // An event of a drag pressed at from.
    static juce::MouseEvent Dragged(PianoRoll& roll, juce::Point<float> at, juce::Point<float> from,
                                    juce::ModifierKeys mods = {})
    {
        // Takes the press point as well as the current one, because a roll measures a drag from
        // where it began.
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, &roll, &roll, now, from, now, 1, false);
    }
    // Hover, press, `points` drag events evenly up to `to`, release.
    void Drag(PianoRoll& roll, juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods = {},
              int points = 2)
    {
        roll.mouseMove(MouseOn(roll, from.x, from.y, mods));
        roll.mouseDown(MouseOn(roll, from.x, from.y, mods));
        // The points are spread evenly and the last one is exactly at the end. Few points on a
        // long way jump over cells, so a test that needs each cell visited must pass more.
        for (int i = 1; i <= points; ++i)
            roll.mouseDrag(Dragged(roll, from + (to - from) * (static_cast<float>(i) / static_cast<float>(points)), from,
                                   mods));
        // The release is at the end point and still carries the press point.
        roll.mouseUp(Dragged(roll, to, from, mods));
    }
    // One undo step, and for each parameter written exactly one gesture.
    void ExpectOneStep(std::set<std::uint32_t> written)
    {
        EXPECT_EQ(mUndo.mNames, std::vector<std::string>{"Edit Notes"});
        EXPECT_FALSE(mUndo.mOpen);
        // Collects the parameters whose gesture was opened. Comparing the set below finds a
        // parameter written needlessly as well as one left out.
        std::set<std::uint32_t> begun;
        for (const auto& [id, begin] : mStore.mGestures)
            if (begin && !begun.insert(id).second)
                ADD_FAILURE() << "a second gesture on " << id;
        EXPECT_EQ(begun, written);
        // An edit that began but never ended would leave the host holding the parameter.
        EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    }

    UiTest::CountingUndo mUndo;
};

TEST_F(StepPianoRollTest, DescriptionsThatCannotMakeAStepRollAreRefused)
{
    struct Case
    {
        const char* what;
        std::string description;
        std::string error;
    };
    // The expected size in the second case is 16 x 32 cells of 4 bytes = 2048, whereas the store's
    // block has 256.
    const std::vector<Case> cases = {
        {"a required parameter missing",
         StepRoll("", {"IsRunning", "PositionPointerCurrentStep", "PositionPointerInStep"}),
         "unable to find mandatory parameter(s) : IsRunning, PositionPointerCurrentStep"},
        {"a grid of another size", R"(<pianoroll title="steps" rows-count="16" steps-count="32">
            <multiple_params title="IsRunning" param="S_run"/><multiple_params title="PositionPointerCurrentStep" param="S_cur"/>
            <multiple_params title="PositionPointerInStep" param="S_in"/><multiple_params title="SequencerState" param="S_state"/>
            </pianoroll>)",
         "Parameter SequencerState expected size is 2048"},
        {"polyrhythm without track lengths",
         WithPolyrhythm(
             StepRoll("", {"IsRunning", "PositionPointerCurrentStep", "PositionPointerInStep", "SequencerState"})),
         "Piano Roll Polyrhythm : Parameter TrackLength mandatory"},
        {"free draw with multi-select", StepRoll(R"(free-draw="1" multi-select="1" max-steps-per-column="1")"),
         "steps : can't have both free-draw mode and multiselect"},
        {"free draw on several rows without a polyphony of one", StepRoll(R"(free-draw="1")"),
         "steps : can't be both polyphonic and free-draw mode"},
        // A negative count would become a huge unsigned one, a huge one a grid of gigabytes.
        {"negative rows", Replaced(StepRoll(), R"(rows-count="4")", R"(rows-count="-4")"),
         "rows-count must be 0..128"},
        {"steps past the ceiling", Replaced(StepRoll(), R"(steps-count="16")", R"(steps-count="99999")"),
         "steps-count 0..4096"},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(Build(c.description)) << c.what;
        // The message is checked too, so a description refused for another reason does not count.
        EXPECT_NE(LastError().find(c.error), std::string::npos) << c.what << ": " << LastError();
    }
    // Free draw is accepted once the polyphony is one, so the refusals above come from the
    // combination and not from the attribute alone.
    EXPECT_NE(BuildRoll(R"(free-draw="1" max-steps-per-column="1")"), nullptr) << LastError();
}

TEST_F(StepPianoRollTest, AClickAddsANoteAsOneUndoStepAndAClickOnItChangesNothing)
{
    // The two defaults differ from each other and from the stored 0, so a swapped or unwritten
    // value shows.
    PianoRoll* roll = BuildRoll(R"(param1-default-val="0.25" param2-default-val="0.75")");
    ASSERT_NE(roll, nullptr) << LastError();
    Click(*roll, Mid(1, 3));
    EXPECT_EQ(Length(1, 3), 1.0f);
    EXPECT_EQ(P1(1, 3), 0.25f);
    EXPECT_EQ(Grid(kP2)[1 * kSteps + 3], 0.75f);
    // The new note changes three grids: its length and its two values. The edit is still a single
    // step.
    ExpectOneStep({kState, kP1, kP2});
    // Empties the logs so that the second click is judged on its own.
    mUndo.mNames.clear();
    mStore.mGestures.clear();
    mStore.mDataWrites.clear();
    Click(*roll, Mid(1, 3));
    EXPECT_TRUE(mStore.mDataWrites.empty()) << "a click on a note adds nothing";
    EXPECT_TRUE(mUndo.mNames.empty());
    // A right click erases it; a right drag erases every note it passes over.
    // A right click erases it (its values are the defaults already); a right drag erases every
    // note it passes over, their values back to the defaults.
    Click(*roll, Mid(1, 3), juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(Length(1, 3), 0.0f);
    ExpectOneStep({kState});
    Store({{2, 1, 1}, {2, 4, 2}, {2, 8, 1}, {2, 12, 1}});
    // The way is 168 pixels and the 16 points are 10.5 apart, less than a cell of 20, so no step
    // is passed over. It ends in step 9, short of the note at 12.
    Drag(*roll, {22.0f, 52.0f}, Mid(2, 9), juce::ModifierKeys::rightButtonModifier, 16);
    // The note at step 4 is two steps long and is erased whole, wherever in it the mouse passed.
    for (const int s : {1, 4, 8})
        EXPECT_EQ(Length(2, s), 0.0f) << s;
    EXPECT_EQ(Length(2, 12), 1.0f);
    // The cell held 0 before, so 0.25 shows that erasing writes the default rather than leaving
    // the value alone.
    EXPECT_EQ(P1(2, 4), 0.25f);
    ExpectOneStep({kState, kP1, kP2});
}

TEST_F(StepPianoRollTest, EdgesResizeAndMovesKeepTheRowFreeOfOverlaps)
{
    PianoRoll* roll = BuildRoll(R"(param1-default-val="0.1")");
    ASSERT_NE(roll, nullptr) << LastError();
    // The default fills the grid except for the four cells of the note from step 4, so a moved or
    // reset value is visible.
    std::vector<float> p1(kRows * kSteps, 0.1f);
    for (int s = 4; s < 8; ++s)
        p1[static_cast<std::size_t>(s)] = 0.6f;
    // Right edge of a 4-step note two cells on: 6 steps, the note starting in them erased.
    Store({{0, 4, 4}, {0, 9, 1}}, p1);
    // The press at x 157 is in the last 3 pixels of cell 7, where the note ends. The release at
    // 190 is in cell 9, so the note covers steps 4 to 9.
    Drag(*roll, {7 * kCell + 17.0f, 10.0f}, {9 * kCell + 10.0f, 10.0f});
    EXPECT_EQ(Length(0, 4), 6.0f);
    EXPECT_EQ(Length(0, 9), 0.0f);
    ExpectOneStep({kState, kP1});
    // Left edge from step 4 to step 2: the note ends where it ended, keeps its values, and the
    // note from step 0 that covered step 2 is cut to end there.
    Store({{0, 0, 3}, {0, 4, 4}}, p1);
    // x 83 is 3 pixels into the note's first cell, which takes hold of the left edge.
    Drag(*roll, {4 * kCell + 3.0f, 10.0f}, {2 * kCell + 3.0f, 10.0f});
    // The note covered steps 0 to 2. With the other one now starting at 2, it keeps steps 0 and 1.
    EXPECT_EQ(Length(0, 0), 2.0f);
    // The end stays at step 8, so a start at 2 gives 8 - 2 = 6 steps.
    EXPECT_EQ(Length(0, 2), 6.0f);
    EXPECT_EQ(Length(0, 4), 0.0f);
    EXPECT_FLOAT_EQ(P1(0, 2), 0.6f);
    EXPECT_FLOAT_EQ(P1(0, 4), 0.1f) << "the cells the start left get the default";
    // Alt-drag copies; a move whose note would run past the last step is refused.
    Store({{1, 2, 2}});
    Drag(*roll, Mid(1, 2), Mid(3, 6), juce::ModifierKeys::altModifier);
    // The original stays where it was, which is what tells a copy from a move.
    EXPECT_EQ(Length(1, 2), 2.0f);
    EXPECT_EQ(Length(3, 6), 2.0f);
    Store({{1, 2, 4}});
    // The mouse moves 13 steps, which would put the start at 15. A note of four steps can begin no
    // later than 16 - 4 = 12.
    Drag(*roll, Mid(1, 2), Mid(1, 15));
    EXPECT_EQ(Length(1, 2), 0.0f);
    EXPECT_EQ(Length(1, 12), 4.0f) << "held at the last step that fits";
}

TEST_F(StepPianoRollTest, APolyphonyOfTwoRefusesAThirdNoteInAColumn)
{
    PianoRoll* roll = BuildRoll(R"(max-steps-per-column="2")");
    ASSERT_NE(roll, nullptr) << LastError();
    // Column 5 is full with two notes; column 7 holds the one that will be dragged there.
    Store({{0, 5, 1}, {1, 5, 1}, {2, 7, 1}});
    Click(*roll, Mid(3, 5));
    EXPECT_EQ(Length(3, 5), 0.0f);
    EXPECT_TRUE(mUndo.mNames.empty()) << "nothing changed";
    // The limit holds for moves as well as for new notes. The refused note goes back to its place
    // instead of being lost.
    Drag(*roll, Mid(2, 7), Mid(2, 5));
    EXPECT_EQ(Length(2, 7), 1.0f);
    EXPECT_EQ(Length(2, 5), 0.0f);
}

TEST_F(StepPianoRollTest, ASelectionIsBandedMovedWholeAndDeleted)
{
    // The keyboard shortcuts and the band each need their attribute; without them the keys below
    // would have no effect to test.
    PianoRoll* roll = BuildRoll(R"(multi-select="1" enable-del-key="1" enable-select-all="1")");
    ASSERT_NE(roll, nullptr) << LastError();
    EXPECT_TRUE(roll->getWantsKeyboardFocus());
    // Two touching notes and one apart; the band from an empty cell covers the first two.
    Store({{1, 2, 1}, {1, 3, 2}, {3, 10, 1}});
    // The band spans rows 0 to 2 and steps 1 to 4. The note at row 3, step 10 is outside it in
    // both directions.
    Drag(*roll, Mid(0, 1), Mid(2, 4));
    ASSERT_EQ(roll->GetSelection().size(), 2u);
    EXPECT_TRUE(mStore.mDataWrites.empty()) << "selecting writes nothing";
    // Moved one step right together: moved one by one, the first would erase the second.
    Drag(*roll, Mid(1, 2), Mid(1, 3));
    // The first note lands on step 3, where the second one was, so both must be taken out before
    // either is put down.
    EXPECT_EQ(Length(1, 2), 0.0f);
    EXPECT_EQ(Length(1, 3), 1.0f);
    EXPECT_EQ(Length(1, 4), 2.0f);
    // Only the lengths are written: param1 and param2 are 0 in each cell, so moving them changes
    // nothing.
    ExpectOneStep({kState});
    // A press outside the selection only clears it.
    Click(*roll, Mid(0, 0));
    EXPECT_TRUE(roll->GetSelection().empty());
    // With a selection present the click is used up by clearing it and does not add a note.
    EXPECT_EQ(Length(0, 0), 0.0f);
    // Ctrl+A selects every note and leaves the key to the parent; Delete erases them.
    EXPECT_FALSE(roll->keyPressed(juce::KeyPress('a', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ(roll->GetSelection().size(), 3u);
    mUndo.mNames.clear();
    mStore.mGestures.clear();
    // Delete is consumed, unlike Ctrl+A before it, which returned false although it had selected
    // the notes.
    EXPECT_TRUE(roll->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    for (const float v : Grid(kState))
        ASSERT_EQ(v, 0.0f);
    ExpectOneStep({kState});
}

TEST_F(StepPianoRollTest, FreeDrawReplacesTheColumnAndValueDragsFollowTheSensitivity)
{
    PianoRoll* roll = BuildRoll(R"(free-draw="1" max-steps-per-column="1")");
    ASSERT_NE(roll, nullptr) << LastError();
    std::vector<float> p2(kRows * kSteps, 0.0f);
    // A param2 of 0.9 on the note that is about to be replaced, so its origin can be recognised in
    // the new note.
    p2[0 * kSteps + 3] = 0.9f;
    Store({{0, 3, 1}});
    // Written after Store, which handles only the lengths and param1.
    mStore.mParams[kP2].mData = Floats(p2);
    mStore.Announce(kP2);
    // The two drag points fall in steps 2 and 3, so the stroke crosses the column of the old note.
    Drag(*roll, Mid(2, 1), Mid(2, 3));
    // One note to a column: drawing in row 2 takes the note out of row 0 at the same step.
    EXPECT_EQ(Length(0, 3), 0.0f);
    EXPECT_EQ(Length(2, 3), 1.0f);
    // In free draw param1 follows the row drawn on: row 2 gives 2 / 127.
    EXPECT_FLOAT_EQ(P1(2, 3), 2.0f / 127.0f);
    EXPECT_FLOAT_EQ(Grid(kP2)[2 * kSteps + 3], 0.9f) << "taken from the replaced note";
    ExpectOneStep({kState, kP1, kP2});
    // The top quarter of a note drags param1: 50 pixels up at 0.004 a pixel is 0.2 over all its cells.
    ASSERT_NE(roll = BuildRoll(), nullptr) << LastError();
    // Without free draw now. The 0.3 in each cell is the start that the drag adds to.
    Store({{1, 4, 3}}, std::vector<float>(kRows * kSteps, 0.3f));
    // x 100 is the start of cell 5, in the middle of the note and away from its edges. The drag
    // ends at y -28, above the roll, and must still count in full.
    Drag(*roll, {5 * kCell, 1 * kCell + 2.0f}, {5 * kCell, 1 * kCell + 2.0f - 50.0f});
    for (const int s : {4, 5, 6})
        EXPECT_NEAR(P1(1, s), 0.5f, 1e-5f) << s;
    // Dragging a value must leave the note itself alone.
    EXPECT_EQ(Length(1, 4), 3.0f);
    // With Shift, param2 instead.
    Drag(*roll, {5 * kCell, 1 * kCell + 2.0f}, {5 * kCell, 1 * kCell + 2.0f - 50.0f}, juce::ModifierKeys::shiftModifier);
    // param2 was 0 in this row, so the same 50 pixels give 0.2, up to the note's last cell.
    EXPECT_NEAR(Grid(kP2)[1 * kSteps + 6], 0.2f, 1e-5f);
    // Still the result of the drag before: with Shift, param1 is not touched.
    EXPECT_NEAR(P1(1, 4), 0.5f, 1e-5f);
}

TEST_F(StepPianoRollTest, PlaybackAndTrackLengthsFollowTheirParametersWithoutNeedlessWork)
{
    PianoRoll* roll = BuildRoll();
    ASSERT_NE(roll, nullptr) << LastError();
    std::vector<int> steps;
    SignalOf<void(int)>(*roll, "CurrentStepChanged").connect([&steps](int s) { steps.push_back(s); });
    // The position is 0.5 x 15 = 7.5, which falls in step 7. It is sent twice so that the repeat
    // can be shown to stay silent.
    mStore.SetFromHost(kCurrent, 0.5f);
    mStore.SetFromHost(kCurrent, 0.5f);
    EXPECT_EQ(steps, std::vector<int>{7}) << "7.5 once; the same value again emits nothing";
    // A discrete track length at index 7 gives every row 8 steps; a commit writes it back.
    mStore.SetFromHost(kTrack, 7.5f / 16.0f);
    // The sent value lies between two items and is taken as index 7, hence 7 + 1 = 8 steps.
    EXPECT_EQ(roll->GetTrackLengths(), std::vector<float>(kRows, 8.0f));
    Click(*roll, Mid(0, 0));
    // What is written back is the exact place of index 7 of 16 items, 7 / 15, and no longer the
    // uneven value that the host sent.
    EXPECT_FLOAT_EQ(mStore.mParams[kTrack].mValue, 7.0f / 15.0f);
    // What a preset may bring: lengths that are no numbers, negative or past the row's end, a
    // block of another size.
    std::vector<float> lengths(kRows * kSteps, 0.0f);
    // Not a number compares false with anything, so a plain range check might let it through. It
    // has to end up as no note.
    lengths[0] = std::nanf("");
    lengths[1] = -3.0f;
    // Finite but far too long: from step 14 there are 16 - 14 = 2 steps left, and the note is cut
    // to that.
    lengths[kSteps + 14] = 1e30f;
    // Infinity is treated as no number and dropped, not cut to the row's end like the large finite
    // length.
    lengths[2 * kSteps + 2] = std::numeric_limits<float>::infinity();
    mStore.mParams[kState].mData = Floats(lengths);
    mStore.Announce(kState);
    EXPECT_EQ(roll->GetLengths().At(0, 0), 0.0f);
    EXPECT_EQ(roll->GetLengths().At(0, 1), 0.0f);
    EXPECT_EQ(roll->GetLengths().At(1, 14), 2.0f);
    EXPECT_EQ(roll->GetLengths().At(2, 2), 0.0f);
    // 12 bytes instead of 256. The roll must keep the grid it has rather than read past the end of
    // the block.
    mStore.mParams[kState].mData.resize(12);
    mStore.Announce(kState);
    EXPECT_EQ(roll->GetLengths().At(1, 14), 2.0f) << "a short block is not read";
    // Painting has to get through with the grid these blocks left behind.
    const juce::Image shot = UiTest::RenderSnapshot(*roll);
    EXPECT_EQ(shot.getWidth(), 320);
}

TEST_F(StepPianoRollTest, PolyrhythmOffGivesEveryRowTheLongestTrack)
{
    // With polyrhythm, these three hold a float for each row instead of a single value. They are
    // changed before the build, which checks the sizes.
    for (const std::uint32_t id : {kTrack, kCurrent, kInStep})
    {
        mStore.mParams[id].mItems.clear();
        mStore.mParams[id].mDataSize = kRows * 4;
        mStore.mParams[id].mData = Floats({8, 16, 12, 4});
    }
    ASSERT_TRUE(Build(WithPolyrhythm(StepRoll())))
        << LastError();
    auto* roll = Find<PianoRoll>("steps");
    // The lengths were put into the store silently, so they are announced before being relied on.
    mStore.Announce(kTrack);
    mStore.SetFromHost(kPoly, 1.0f);
    EXPECT_EQ(roll->GetTrackLengths(), (std::vector<float>{8, 16, 12, 4}));
    // The longest of 8, 16, 12 and 4 is 16.
    mStore.SetFromHost(kPoly, 0.0f);
    EXPECT_EQ(roll->GetTrackLengths(), std::vector<float>(kRows, 16.0f));
    // The common length is written back to the parameter too, so the four separate lengths are no
    // longer in the store.
    EXPECT_EQ(Unfloat(mStore.mParams[kTrack].mData), std::vector<float>(kRows, 16.0f));
}

TEST_F(StepPianoRollTest, TheEditedNoteSignalsAndSlotsReachTheSelectedStep)
{
    PianoRoll* roll = BuildRoll();
    ASSERT_NE(roll, nullptr) << LastError();
    // The three signals describe one step together, so each is recorded and the last entry
    // compared.
    std::vector<std::string> infos;
    std::vector<int> on;
    std::vector<double> lengths;
    SignalOf<void(const std::string&)>(*roll, "CurrentEditedStepInfo").connect([&](const std::string& s) {
        infos.push_back(s);
    });
    SignalOf<void(int)>(*roll, "CurrentEditedNoteOn").connect([&](int v) { on.push_back(v); });
    SignalOf<void(double)>(*roll, "CurrentEditedLength").connect([&](double v) { lengths.push_back(v); });
    Store({{0, 0, 2}});
    // Nothing has been hovered or pressed yet, so the report falls back to the first cell, which
    // holds the note of two steps.
    roll->NotifyEditedStep();
    EXPECT_EQ(infos.back(), "[0,0]") << "no edited note reports row 0, step 0";
    EXPECT_EQ(on.back(), 1);
    // The length goes out as a share of the row's 16 steps.
    EXPECT_DOUBLE_EQ(lengths.back(), 2.0 / 16.0);
    // The slot writes at the hovered note; a row outside the grid is ignored.
    roll->mouseMove(MouseOn(*roll, Mid(0, 0).x, Mid(0, 0).y));
    // The slot takes the same share: 0.25 x 16 = 4 steps, written to the hovered note at row 0,
    // step 0.
    SlotOf<void(int, float)>(*roll, "CurrentEditedLengthChanged")(0, 0.25f);
    EXPECT_EQ(Length(0, 0), 4.0f);
    ExpectOneStep({kState});
    // Rows run from 0 to 3, so 4 and -1 lie just outside at either end and must not reach the
    // grid; the call for row 3 is the one that writes.
    SlotOf<void(double, int)>(*roll, "Param1TrackChanged")(0.5, 4);
    SlotOf<void(double, int)>(*roll, "Param1TrackChanged")(0.5, -1);
    SlotOf<void(double, int)>(*roll, "Param1TrackChanged")(0.5, 3);
    // The last step is checked because the slot sets the whole row, not one cell.
    EXPECT_EQ(P1(3, 15), 0.5f);
    // The neighbouring row keeps its 0, so the rejected calls did not spill into it.
    EXPECT_EQ(P1(2, 15), 0.0f);
}

TEST_F(StepPianoRollTest, TheGalleryShowsEveryState)
{
    const std::vector<std::string> states = {"notes, values as text", "edited note dragged", "band over a selection",
                                             "key rows, playing, short track", "off"};
    constexpr int kTileW = 340;
    constexpr int kTileH = 100;
    // Each state takes a tile of 100 pixels and 16 for its caption: five of them make 580.
    juce::Image page(juce::Image::ARGB, kTileW, static_cast<int>(states.size()) * (kTileH + 16), true);
    juce::Graphics g(page);
    g.fillAll(juce::Colour(0xff14171a));
    // Takes the picture of whatever the roll shows at the time of the call, so each tile must be
    // taken before the next state is set up. The bare shot is returned because the checks use the
    // roll's coordinates, without the page's margin and caption.
    const auto tile = [&](std::size_t index) {
        const int y = static_cast<int>(index) * (kTileH + 16);
        const juce::Image shot = UiTest::RenderSnapshot(*mRoot, {0, 0, 320, 80});
        g.drawImageAt(shot, 10, y + 16);
        g.setColour(juce::Colour(0xffb0b8c0));
        g.setFont(11.0f);
        g.drawText(states[index], 10, y, 320, 16, juce::Justification::centredLeft);
        return shot;
    };
    // Param1 shown as its plain value, 0..16.
    mStore.mParams[kP1].mMax = 16.0f;
    // Several display options are on at once so that the tiles show them together; the asserts
    // then pick out one at a time.
    PianoRoll* roll = BuildRoll(R"(show-param-in-step="1" show-param2-as-velocity="1" multi-select="1"
                                   edited-note-color="ffffe070" color-key-rows="1" text-color="ffffffff")");
    ASSERT_NE(roll, nullptr) << LastError();
    std::vector<float> p1(kRows * kSteps, 0.25f);
    std::vector<float> p2(kRows * kSteps, 1.0f);
    p1[0 * kSteps + 1] = 0.5f;
    // One note gets a lower param2 than the others, which hold 1.0, so the fainter drawing can be
    // compared.
    p2[2 * kSteps + 6] = 0.4f;
    // The length 0 at row 3, step 12 is no note and must leave its cell empty.
    Store({{0, 1, 2}, {1, 4, 3}, {2, 6, 1}, {3, 12, 0}}, p1);
    mStore.mParams[kP2].mData = Floats(p2);
    mStore.Announce(kP2);
    const juce::Image notes = tile(0);
    // x 85 and y 23 are just inside the note's upper left corner at 80, 20, away from the text in
    // it.
    EXPECT_TRUE(UiTest::PixelIs(notes, 4 * 20 + 5, 23, juce::Colour(0xff3a8fe8), 3)) << "the note from step 4";
    EXPECT_FALSE(UiTest::PixelIs(notes, 6 * 20 + 2, 43, juce::Colour(0xff3a8fe8), 30)) << "param2 0.4 is fainter";
    // x 78 is 2 pixels left of the note, so the fill must not spread into the cell before it.
    EXPECT_FALSE(UiTest::PixelIs(notes, 4 * 20 - 2, 30, juce::Colour(0xff3a8fe8), 30)) << "before the note";
    // A press on the note and a drag of two steps: the outline follows, the grid waits for the release.
    roll->mouseMove(MouseOn(*roll, Mid(1, 5).x, Mid(1, 5).y));
    roll->mouseDown(MouseOn(*roll, Mid(1, 5).x, Mid(1, 5).y));
    // There is no release yet: the tile is taken in the middle of the drag.
    roll->mouseDrag(Dragged(*roll, Mid(1, 7), Mid(1, 5)));
    const juce::Image dragged = tile(1);
    // The note began at step 4 and was dragged two cells, so its outline starts at step 6, x 120.
    EXPECT_TRUE(UiTest::PixelIs(dragged, 6 * 20, 30, juce::Colour(0xffffe070), 20)) << "the outline two steps on";
    // The grid still has the note at its old step; the move is committed by the release below.
    EXPECT_EQ(roll->GetLengths().At(1, 4), 3.0f);
    roll->mouseUp(Dragged(*roll, Mid(1, 7), Mid(1, 5)));
    EXPECT_EQ(roll->GetLengths().At(1, 6), 3.0f);
    // Row 0, step 0 is empty, so this press opens a band instead of taking hold of a note.
    roll->mouseMove(MouseOn(*roll, Mid(0, 0).x, Mid(0, 0).y));
    roll->mouseDown(MouseOn(*roll, Mid(0, 0).x, Mid(0, 0).y));
    roll->mouseDrag(Dragged(*roll, Mid(2, 8), Mid(0, 0)));
    const juce::Image band = tile(2);
    EXPECT_TRUE(UiTest::PixelIs(band, 0, 30, juce::Colour(0xffffffff), 10)) << "the band's white outline";
    roll->mouseUp(Dragged(*roll, Mid(2, 8), Mid(0, 0)));
    // Clears the selection left by the band, so it does not show in the next tile.
    Click(*roll, Mid(3, 15));
    mStore.SetFromHost(kRunning, 1.0f);
    // Step 3 of 0 to 15, and half a step more from the next parameter: 3.5 x 20 = 70 pixels.
    mStore.SetFromHost(kCurrent, 3.0f / 15.0f);
    mStore.SetFromHost(kInStep, 0.5f);
    // Taken as index 11, a track of 12 steps. It ends at x 240, and the steps from 12 on are drawn
    // as inactive.
    mStore.SetFromHost(kTrack, 11.5f / 16.0f);
    const juce::Image playing = tile(3);
    EXPECT_TRUE(UiTest::PixelIs(playing, 3 * 20 + 10, 70, juce::Colour(0xffff4040), 10)) << "the play line at 3.5";
    EXPECT_TRUE(UiTest::PixelIs(playing, 12 * 20, 10, juce::Colour(0xffffffff), 10)) << "the track's end";
    // Step 14 lies beyond the 12 steps of the track.
    EXPECT_TRUE(UiTest::PixelIs(playing, 14 * 20, 10, juce::Colour(0xff404040), 2)) << "the inactive steps";
    // Rows 1 and 3 of the key pattern are black keys: darker than rows 0 and 2.
    EXPECT_TRUE(UiTest::PixelIs(playing, 2, 30, SequencerDrawing::DarkenedKey(juce::Colour(0xff4c4c4c)), 2));
    // Switched off while still playing; the last tile must show the cover over the grid, not the
    // state before it.
    mStore.SetFromHost(kOnOff, 0.0f);
    const juce::Image off = tile(4);
    EXPECT_TRUE(UiTest::PixelIs(off, 5 * 20, 30, juce::Colour(0xff404040), 2)) << "off covers the notes";
    UiTest::WriteGalleryPage(page, "gallery-steprolls.png");
}

} // namespace
