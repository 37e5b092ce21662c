// The piano roll and the velocity roll over a sequencer's per-note parameters (a Pitch, Length and
// Velocity parameter per step and note slot, a StepState per step) on a real builder over a
// parameter store: what a commit writes slot by slot, how a step's column is read back, the edited
// note shared as a (step, slot) pair, and the faders of the velocity roll.
#include "ui/listsmeters/ListsMetersTestSupport.h"
#include "ui/CountingUndo.h"
#include "ui/GalleryPageSupport.h"
#include "Widgets/Sequencers/PianoRollWithFloatParams.h"
#include "Widgets/Sequencers/VelocityRollWithFloatParams.h"
#include "Widgets/Sliders/ISlider.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace Norvane::JuceNorvaneLib::Widgets;
using ListsMetersTest::MouseOn;
using UiTest::SignalOf;
using UiTest::SlotOf;

// 4 rows (notes 0..3, row 0 the highest) by 4 steps with 3 slots a step, on 160 x 80 pixels:
// cells of 40 x 20.
constexpr int kRows = 4;
// With kSlots this gives twelve slots. Slot i of step s is number s * kSlots + i, from 0 to 11, in
// the pitch, length and velocity ids alike.
constexpr int kSteps = 4;
constexpr int kSlots = 3;
// The id bases lie 100 apart, well over the twelve slots of a kind, so base + slot number cannot
// run into the next kind.
constexpr std::uint32_t kPitch = 100;
constexpr std::uint32_t kLength = 200;
constexpr std::uint32_t kVelocity = 300;
constexpr std::uint32_t kState = 400;
constexpr std::uint32_t kTrack = 500;
constexpr std::uint32_t kOn = 501;

// Builds names such as Pitch_S1_I2 for step 1, slot 2. The parameters add an "R_" in front, while
// the titles that the roll looks for go without it.
std::string Id(const char* kind, int step, int slot)
{
    return std::string(kind) + "_S" + std::to_string(step) + "_I" + std::to_string(slot);
}

// Makes a discrete parameter of count values, with index i at i / (count - 1).
std::vector<std::string> Items(int count)
{
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i)
        items.push_back(std::to_string(i));
    return items;
}

class SequencerParamRollsTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    // One pitch more than there are rows: indices 0 to 3 are notes and index 4, at the value 1.0,
    // means that the slot is free. A derived fixture with more rows passes its own count.
    explicit SequencerParamRollsTest(int pitches = kRows + 1)
    {
        AddParam(1, "R_run", 0.0f);
        AddParam(2, "R_cur", 0.0f);
        AddParam(3, "R_in", 0.0f);
        for (int s = 0; s < kSteps; ++s)
        {
            for (int i = 0; i < kSlots; ++i)
            {
                const auto k = static_cast<std::uint32_t>(s * kSlots + i);
                // Starting at 1.0 leaves each slot without a note until a test fills it.
                AddParam(kPitch + k, "R_" + Id("Pitch", s, i), 1.0f, Items(pitches));
                // Index d stands for d + 1 steps and sits at d / 127, so the shortest note is
                // index 0.
                AddParam(kLength + k, "R_" + Id("Length", s, i), 0.0f, Items(128));
                AddParam(kVelocity + k, "R_" + Id("Velocity", s, i), 0.5f);
            }
            // There is one state for a step, shared by its three slots. At 0 the step does not
            // play.
            AddParam(kState + static_cast<std::uint32_t>(s), "R_StepState_S" + std::to_string(s), 0.0f);
        }
        // Four items with the value at the last one: the track is all four steps long.
        AddParam(kTrack, "R_TrackLength", 1.0f, Items(kSteps));
        AddParam(kOn, "R_OnOff", 1.0f);
    }
    static std::string Params()
    {
        std::string params;
        // The titles come from the class's own list, so the description follows its naming. Only
        // the three playback names differ from their parameters and are mapped to the short ones;
        // the others just get the prefix.
        for (const std::string& name : PianoRollWithFloatParams::ExpectedNames(kSteps, kSlots))
        {
            std::string param = name;
            if (name == "IsRunning")
                param = "run";
            else if (name == "PositionPointerCurrentStep")
                param = "cur";
            else if (name == "PositionPointerInStep")
                param = "in";
            params += R"(<multiple_params title=")" + name + R"(" param="R_)" + param + R"("/>)";
        }
        return params;
    }
    PianoRollWithFloatParams* BuildRoll(const std::string& attributes = "")
    {
        // The default for param2, the velocity here, is 0.7 while the store starts at 0.5, so a
        // new note's velocity can be told from an untouched one.
        const std::string description = R"(<pianoroll title="roll" param-type="float" x="0" y="0" w="160" h="80"
            rows-count="4" steps-count="4" max-steps-per-column="3" param2-default-val="0.7" )"
                                        + attributes + ">" + Params() + "</pianoroll>";
        if (!Build(description))
            return nullptr;
        // The undo system is handed over after the build, before the test edits anything.
        auto* roll = Find<PianoRollWithFloatParams>("roll");
        if (roll != nullptr)
            roll->SetUndoSystem([this] { return &mUndo; });
        return roll;
    }
    float& Value(std::uint32_t id) { return mStore.mParams[id].mValue; }
    // Returns the normalized pitch: n / 4 for note n, and 1.0 for a slot without a note.
    float Pitch(int step, int slot) { return Value(kPitch + static_cast<std::uint32_t>(step * kSlots + slot)); }
    // A slot holding note n, d + 1 steps long, from the host.
    void HostNote(int step, int slot, int note, int d, float velocity = 0.5f)
    {
        // The pitch, length and velocity of a slot share this number; the state is addressed by
        // the step alone.
        const auto k = static_cast<std::uint32_t>(step * kSlots + slot);
        // Five items have four intervals, hence the division by the row count: note 2 is 0.5.
        mStore.SetFromHost(kPitch + k, static_cast<float>(note) / kRows);
        mStore.SetFromHost(kLength + k, static_cast<float>(d) / 127.0f);
        mStore.SetFromHost(kVelocity + k, velocity);
        // Set after the slot's values, so the step is switched on with its note already complete.
        mStore.SetFromHost(kState + static_cast<std::uint32_t>(step), 1.0f);
    }
    // Rows count down from the highest note, so note 3 is row 0. The y lies 12 of 20 pixels down,
    // clear of the top quarter, where a press would drag the velocity.
    static juce::Point<float> Cell(int note, int step) { return {step * 40.0f + 20.0f, (kRows - 1 - note) * 20.0f + 12.0f}; }
    // The move comes first, as with a real mouse, so that the roll knows the hovered cell before
    // the button goes down.
    void Click(PianoRoll& roll, juce::Point<float> at, juce::ModifierKeys mods = {})
    {
        roll.mouseMove(MouseOn(roll, at.x, at.y, mods));
        roll.mouseDown(MouseOn(roll, at.x, at.y, mods));
        roll.mouseUp(MouseOn(roll, at.x, at.y, mods));
    }
    // Clears the logs only. The parameter values and the notes stay as they are.
    void Forget()
    {
        mUndo.mNames.clear();
        mStore.mGestures.clear();
        mStore.mWrites.clear();
    }

    UiTest::CountingUndo mUndo;
};

TEST_F(SequencerParamRollsTest, ACommitWritesTheStepSlotsFromTheLowestNoteUpAsOneUndoStep)
{
    PianoRollWithFloatParams* roll = BuildRoll();
    ASSERT_NE(roll, nullptr) << LastError();
    // Counts the roles ahead of the track length: 3 for playback, 3 kinds for 12 slots and 4
    // states make 43, which is its zero-based index.
    EXPECT_EQ(roll->GetIndices().trackLength, 3 + 3 * kSteps * kSlots + kSteps);
    // The notes are entered as 3, 0 and then 2, neither rising nor falling, so slots filled in the
    // order of entry would fail the checks below.
    Click(*roll, Cell(3, 0));
    Click(*roll, Cell(0, 0));
    Forget();
    Click(*roll, Cell(2, 0));
    // Slots 0, 1, 2 hold notes 0, 2, 3; the new note's length index is 0, its velocity the default.
    EXPECT_FLOAT_EQ(Pitch(0, 0), 0.0f);
    // Note 2 goes between the two that were there and pushes note 3 from slot 1 to slot 2.
    EXPECT_FLOAT_EQ(Pitch(0, 1), 2.0f / kRows);
    EXPECT_FLOAT_EQ(Pitch(0, 2), 3.0f / kRows);
    // Slot 1 belonged to note 3 before the click, so its velocity had to be rewritten along with
    // its pitch.
    EXPECT_FLOAT_EQ(Value(kVelocity + 1), 0.7f);
    EXPECT_EQ(Value(kState), 1.0f);
    EXPECT_EQ(mUndo.mNames, std::vector<std::string>{"Edit Notes"});
    std::set<std::uint32_t> begun;
    // A commit may touch many parameters, but each may be opened just once; a failed insert shows
    // a second opening.
    for (const auto& [id, begin] : mStore.mGestures)
        if (begin && !begun.insert(id).second)
            ADD_FAILURE() << "a second gesture on " << id;
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    // Keeps the two checks before it from passing on an empty log.
    EXPECT_FALSE(begun.empty());
    // Note 2 is row 4 - 1 - 2 = 1. Length index 0 reads back as one step.
    EXPECT_EQ(roll->GetLengths().At(1, 0), 1.0f);
    // Erasing the middle note moves the top one down to slot 1; the free slot's pitch says no note.
    Forget();
    Click(*roll, Cell(2, 0), juce::ModifierKeys::rightButtonModifier);
    EXPECT_FLOAT_EQ(Pitch(0, 1), 3.0f / kRows);
    // 1.0 is index 4, one past the highest note, which marks the slot as free.
    EXPECT_FLOAT_EQ(Pitch(0, 2), 1.0f);
    EXPECT_EQ(mUndo.mNames.size(), 1u);
}

TEST_F(SequencerParamRollsTest, AStepIsReadFromItsSlotsWhenItPlays)
{
    PianoRollWithFloatParams* roll = BuildRoll(R"(length-in-half-steps="1")");
    ASSERT_NE(roll, nullptr) << LastError();
    // Step 1, slot 0 holds note 2, which is row 1, with length index 4: (4 + 1) / 2 = 2.5 steps.
    HostNote(1, 0, 2, 4, 0.9f);
    EXPECT_EQ(roll->GetLengths().At(1, 1), 2.5f) << "index 4 in half steps";
    EXPECT_FLOAT_EQ(roll->GetParam2().At(1, 1), 0.9f);
    // A pitch index of the row count or more is no note; a step at 0.5 or below shows none.
    mStore.SetFromHost(kPitch + 3 * kSlots, 1.0f);
    // The step plays now, so it is the pitch index 4 alone that keeps the column empty.
    mStore.SetFromHost(kState + 3, 1.0f);
    for (int r = 0; r < kRows; ++r)
        EXPECT_EQ(roll->GetLengths().At(r, 3), 0.0f);
    // Exactly 0.5 still counts as off. The slots keep their values, so the note can come back when
    // the state rises again.
    mStore.SetFromHost(kState + 1, 0.5f);
    EXPECT_EQ(roll->GetLengths().At(1, 1), 0.0f);
    mStore.SetFromHost(kState + 1, 1.0f);
    // A note too long for the steps left stops at the last step.
    HostNote(3, 0, 0, 100);
    // Index 100 would be 50.5 steps, but the note starts at step 3 of 0 to 3 and one step is left.
    EXPECT_EQ(roll->GetLengths().At(3, 3), 1.0f);
    // Written back in half steps: 2.5 steps is index 4.
    Forget();
    // The note is named by step 1 and slot 0, and the roll turns that into the grid cell it was
    // read into, row 1.
    roll->SetEditedNote(1, 0);
    EXPECT_EQ(roll->GetEditedCell().row, 1);
    // An edit at another step commits the roll; the length in step 1 must come through unchanged:
    // 2.5 * 2 - 1 = 4.
    Click(*roll, Cell(0, 2));
    EXPECT_FLOAT_EQ(Value(kLength + kSlots), 4.0f / 127.0f);
}

// The host reports every value the roll writes while the commit still runs: a column rebuilt from
// half-written slots would lose notes.
TEST_F(SequencerParamRollsTest, ValuesReportedDuringACommitRebuildTheColumnOnceItEnds)
{
    PianoRollWithFloatParams* roll = BuildRoll();
    ASSERT_NE(roll, nullptr) << LastError();
    HostNote(0, 0, 2, 0);
    HostNote(0, 1, 3, 0);
    // Switched on after the two host notes, so that it is the roll's own writes that come back as
    // reports.
    mStore.mEchoWrites = true;
    // Note 0 is the lowest and shifts both others up a slot. After the first write the slots would
    // read 0, 3, none: note 2 would be lost if the column were rebuilt at that moment.
    Click(*roll, Cell(0, 0));
    EXPECT_FLOAT_EQ(Pitch(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(Pitch(0, 1), 2.0f / kRows);
    EXPECT_FLOAT_EQ(Pitch(0, 2), 3.0f / kRows);
    // The grid must agree with the slots once the commit is over. kRows - 1 - note turns each note
    // into its row.
    for (const int note : {0, 2, 3})
        EXPECT_EQ(roll->GetLengths().At(kRows - 1 - note, 0), 1.0f) << note;
}

TEST_F(SequencerParamRollsTest, TheEditedNoteTravelsAsAStepAndSlotPair)
{
    PianoRollWithFloatParams* roll = BuildRoll();
    ASSERT_NE(roll, nullptr) << LastError();
    // Slot 0 holds note 1, two steps long, and slot 1 holds note 3, so the slots rise with the
    // pitch as a commit would leave them.
    HostNote(2, 0, 1, 1);
    HostNote(2, 1, 3, 0);
    std::vector<std::pair<int, int>> pairs;
    SignalOf<void(int, int)>(*roll, "CurentNoteChanged").connect([&](int s, int i) { pairs.emplace_back(s, i); });
    // Slot 1 of step 2 is note 3, the top row, hence row 0 below.
    SlotOf<void(int, int)>(*roll, "SetEditedNote")(2, 1);
    EXPECT_EQ(roll->GetEditedCell().row, 0);
    EXPECT_EQ(roll->GetSelectedStep().step, 2);
    EXPECT_TRUE(pairs.empty()) << "the slot emits nothing";
    roll->NotifyEditedStep();
    // The pair (-1, -1) goes out first and the edited note after it, so a listener sees a reset
    // before each new note.
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{-1, -1}, {2, 1}}));
    // The note's top quarter drags its velocity in this roll: 25 pixels up is 0.1.
    const juce::Point<float> top{2 * 40.0f + 20.0f, (kRows - 1 - 1) * 20.0f + 2.0f};
    // Note 1 is row 2, from y 40 to 60, and the press at 42 is within its top 5 pixels.
    roll->mouseMove(MouseOn(*roll, top.x, top.y));
    roll->mouseDown(MouseOn(*roll, top.x, top.y));
    const juce::Time now = juce::Time::getCurrentTime();
    // The event carries both the current point and the press point, since a drag is measured from
    // where the button went down.
    const juce::MouseEvent up(juce::Desktop::getInstance().getMainMouseSource(), top - juce::Point<float>(0, 25), {},
                              0.0f, 0.0f, 0.0f, 0.0f, 0.0f, roll, roll, now, top, now, 1, false);
    roll->mouseDrag(up);
    roll->mouseUp(up);
    // The velocity was 0.5 and gains 0.1. The target is slot 0, the note under the mouse, although
    // slot 1 was the edited one before the press.
    EXPECT_NEAR(Value(kVelocity + 2 * kSlots), 0.6f, 1e-5f);
    // An edit dropped from outside: the note's step stops playing.
    SlotOf<void(int, int)>(*roll, "SetEditedNote")(2, 0);
    // With the state at 0 the column empties, so the edited cell no longer holds a note and both
    // the cell and the slot must be given up.
    mStore.SetFromHost(kState + 2, 0.0f);
    EXPECT_EQ(roll->GetEditedCell().row, -1);
    EXPECT_EQ(roll->GetEditedSlot(), (std::pair{-1, -1}));
}

class VelocityRollTest : public SequencerParamRollsTest
{
protected:
    // 128 notes plus one index for none: index 128, at 1.0, is a free slot.
    VelocityRollTest() : SequencerParamRollsTest(129) {}
    // Faders for every slot, 20 pixels apart, 100 pixels high.
    VelocityRollWithFloatParams* BuildLane(int faders = kSteps * kSlots)
    {
        // The lane finds a fader by its own title, then _Slider_S, the step, _I and the slot. k /
        // kSlots and k % kSlots split the running number: 5 is step 1, slot 2.
        std::string children;
        for (int k = 0; k < faders; ++k)
            children += R"(<slider title="lane_Slider_S)" + std::to_string(k / kSlots) + "_I" + std::to_string(k % kSlots)
                        + R"(" type="fader" param="R_)" + Id("Velocity", k / kSlots, k % kSlots) + R"(" x=")"
                        + std::to_string(k * 20) + R"(" y="0" w="10" h="100" fader-size="10" fader-color="#ff808080"/>)";
        // The count of faders can fall short of the twelve slots on purpose, in which case the
        // build is refused and null comes back.
        if (!Build(R"(<velocityroll title="lane" x="0" y="0" w="640" h="100" steps-count="4" max-steps-per-column="3"
                       steps-color="ff3a8fe8" edited-note-color="ffffe070">)"
                   + Params() + children + "</velocityroll>"))
            return nullptr;
        auto* lane = Find<VelocityRollWithFloatParams>("lane");
        if (lane != nullptr)
            lane->SetFaderUndoSystem([this] { return &mUndo; });
        return lane;
    }
    // The counterpart of HostNote for 129 pitch items: note n sits at n / 128 rather than n /
    // kRows.
    void HostLaneNote(int step, int slot, int note, int d, float velocity = 0.5f)
    {
        const auto k = static_cast<std::uint32_t>(step * kSlots + slot);
        mStore.SetFromHost(kPitch + k, static_cast<float>(note) / 128.0f);
        mStore.SetFromHost(kLength + k, static_cast<float>(d) / 127.0f);
        mStore.SetFromHost(kVelocity + k, velocity);
        mStore.SetFromHost(kState + static_cast<std::uint32_t>(step), 1.0f);
    }
};

TEST_F(VelocityRollTest, FadersShowTheNotesThatPlayAsWideAsTheyAreLong)
{
    // Eleven faders for twelve slots: the last one, step 3 slot 2, is missing.
    EXPECT_EQ(BuildLane(kSteps * kSlots - 1), nullptr);
    EXPECT_NE(LastError().find("Missing sliders"), std::string::npos) << LastError();
    VelocityRollWithFloatParams* lane = BuildLane();
    ASSERT_NE(lane, nullptr) << LastError();
    Sliders::ISlider* fader = lane->GetFader(1, 2);
    ASSERT_NE(fader, nullptr);
    EXPECT_FALSE(fader->isVisible()) << "pitch index 128: no note";
    HostLaneNote(1, 2, 60, 0, 0.25f);
    EXPECT_TRUE(fader->isVisible());
    EXPECT_EQ(fader->getWidth(), 80) << "trunc(640 x 0.5 x 1 / 4)";
    // Length index 2 is three steps, so the width becomes 640 x 0.5 x 3 / 4 = 240.
    mStore.SetFromHost(kLength + 1 * kSlots + 2, 2.0f / 127.0f);
    EXPECT_EQ(fader->getWidth(), 240);
    // A step state of exactly 0 hides the step's first fader; 0.3 does not.
    HostLaneNote(2, 0, 61, 0);
    // The threshold differs from the piano roll's: there a step at 0.5 or below shows no notes,
    // here a low state that is not 0 still shows the fader.
    mStore.SetFromHost(kState + 2, 0.3f);
    EXPECT_TRUE(lane->GetFader(2, 0)->isVisible());
    mStore.SetFromHost(kState + 2, 0.0f);
    EXPECT_FALSE(lane->GetFader(2, 0)->isVisible());
    // The step's other faders follow its state too.
    HostLaneNote(2, 1, 62, 0);
    mStore.SetFromHost(kState + 2, 0.0f);
    EXPECT_FALSE(lane->GetFader(2, 1)->isVisible());
    // Only the state is sent again; the pitch kept in the slot is enough to bring the fader back.
    mStore.SetFromHost(kState + 2, 1.0f);
    EXPECT_TRUE(lane->GetFader(2, 1)->isVisible());
}

TEST_F(VelocityRollTest, ClickedFadersAreSelectedAndMoveTogetherAsOneUndoStep)
{
    VelocityRollWithFloatParams* lane = BuildLane();
    ASSERT_NE(lane, nullptr) << LastError();
    // Gives the three steps the velocities 0.2, 0.4 and 0.6, far enough from both ends that a
    // small drag is not cut off.
    for (int step = 0; step < 3; ++step)
        HostLaneNote(step, 0, 60, 0, 0.2f + 0.2f * static_cast<float>(step));
    std::vector<std::pair<int, int>> pairs;
    SignalOf<void(int, int)>(*lane, "CurentNoteChanged").connect([&](int s, int i) { pairs.emplace_back(s, i); });
    Sliders::ISlider* first = lane->GetFader(0, 0);
    lane->onSmartComponentClicked(first, MouseOn(*first));
    // A reset pair goes out before the clicked one, as in the piano roll.
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{-1, -1}, {0, 0}}));
    lane->onSmartComponentClicked(first, MouseOn(*first));
    EXPECT_EQ(pairs.size(), 2u) << "a selected fader clicked again";
    // A pair of -1 clears the selection.
    SlotOf<void(int, int)>(*lane, "SetEditedNote")(-1, -1);
    EXPECT_TRUE(lane->GetSelectedFaders().empty());
    // Unlike a single edited note, the faders add up: three calls leave three selected.
    for (int step = 0; step < 3; ++step)
        SlotOf<void(int, int)>(*lane, "SetEditedNote")(step, 0);
    ASSERT_EQ(lane->GetSelectedFaders().size(), 3u);
    Forget();
    // Dragging the middle fader by 10 pixels drags the other two by the same 10 pixels.
    Sliders::ISlider* middle = lane->GetFader(1, 0);
    // The press must land on the thumb of the middle fader, so the point is worked out for its
    // value of 0.4.
    const juce::Point<float> at = middle->GetThumbBounds(0.4f, 2.0f).getCentre();
    const juce::Time now = juce::Time::getCurrentTime();
    // Each event keeps the press point, whatever its own position, so the drag distance is
    // measured from the thumb.
    const auto event = [&](juce::Point<float> p) {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                middle, middle, now, at, now, 1, false);
    };
    middle->mouseDown(event(at));
    // Up is negative y, which raises the value.
    middle->mouseDrag(event(at + juce::Point<float>(0, -10)));
    middle->mouseUp(event(at + juce::Point<float>(0, -10)));
    // The move is measured on the dragged fader rather than calculated, and the other two are
    // compared with it.
    const float moved = Value(kVelocity + 1 * kSlots) - 0.4f;
    // Without this, three faders that did not move would pass the comparisons.
    EXPECT_GT(moved, 0.01f);
    // The same pixels, each value then held to its parameter's precision.
    EXPECT_NEAR(Value(kVelocity) - 0.2f, moved, 0.005f);
    EXPECT_NEAR(Value(kVelocity + 2 * kSlots) - 0.6f, moved, 0.005f);
    EXPECT_EQ(mUndo.mNames, std::vector<std::string>{"Edit Velocities"});
    EXPECT_FALSE(mUndo.mOpen);
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    std::set<std::uint32_t> begun;
    for (const auto& [id, begin] : mStore.mGestures)
        if (begin && !begun.insert(id).second)
            ADD_FAILURE() << "a second gesture on " << id;
    // One gesture for each of the three selected slots, with ids three apart because each is slot
    // 0 of its step.
    EXPECT_EQ(begun, (std::set<std::uint32_t>{kVelocity, kVelocity + kSlots, kVelocity + 2 * kSlots}));
}

// The roll over the per-note parameters with its notes coloured by velocity, and the velocity roll
// under it with its faders (one selected), playing.
TEST_F(VelocityRollTest, TheGalleryShowsTheNoteRollAndItsFaders)
{
    // 128 rows on 256 pixels make each row 2 pixels high. Both elements use the same parameters,
    // so one host note reaches the roll and the lane alike.
    const std::string rollElement = R"(<pianoroll title="roll" param-type="float" x="0" y="0" w="640" h="256"
        rows-count="128" steps-count="4" max-steps-per-column="3" show-param2-as-velocity="1" steps-color="ff3a8fe8"
        color-key-rows="1">)" + Params() + "</pianoroll>";
    std::string children;
    // Steps lie 160 pixels apart and the slots of a step are shifted by 4, so faders of one step
    // overlap but can be told apart.
    for (int k = 0; k < kSteps * kSlots; ++k)
        children += R"(<slider title="lane_Slider_S)" + std::to_string(k / kSlots) + "_I" + std::to_string(k % kSlots)
                    + R"(" type="fader" param="R_)" + Id("Velocity", k / kSlots, k % kSlots) + R"(" x=")"
                    + std::to_string((k / kSlots) * 160 + (k % kSlots) * 4) + R"(" y="0" w="10" h="100" fader-size="8"
                    fader-color="#ff808080"/>)";
    ASSERT_TRUE(Build(rollElement + R"(<velocityroll title="lane" x="0" y="270" w="640" h="100" steps-count="4"
                       max-steps-per-column="3" steps-color="ff3a8fe8" edited-note-color="ffffe070">)"
                      + Params() + children + "</velocityroll>"))
        << LastError();
    auto* lane = Find<VelocityRollWithFloatParams>("lane");
    // Two steps long, so the pixel at x 40 is well inside the note, which spans 0 to 320.
    HostLaneNote(0, 0, 60, 1, 0.9f);
    HostLaneNote(0, 1, 67, 0, 0.3f);
    HostLaneNote(2, 0, 64, 3, 0.6f);
    mStore.SetFromHost(1, 1.0f);
    // The current step runs from 0 to 3, so 1/3 is step 1. The line then stands at 1 x 160 pixels.
    mStore.SetFromHost(2, 1.0f / 3.0f);
    lane->SelectFader(2, 0);
    lane->resized();
    // The snapshot spans both elements, with the lane starting at y 270; the pixel checks below
    // therefore use the page's coordinates.
    const juce::Image page = UiTest::RenderSnapshot(*mRoot, {0, 0, 640, 370});
    const PianoRoll& roll = *Find<PianoRoll>("roll");
    EXPECT_EQ(roll.GetLengths().At(127 - 60, 0), 2.0f);
    // Note 60 is row 127 - 60 = 67, drawn at y 134 and 135; the check takes the lower of the two
    // lines.
    EXPECT_TRUE(UiTest::PixelIs(page, 40, 2 * (127 - 60) + 1, roll.GetVelocityColour(0.9f), 40)) << "the loud note";
    // x 320 is where step 2 begins. The note there is 64, on another row, so this row must not
    // have the colour of the loud note.
    EXPECT_FALSE(UiTest::PixelIs(page, 320, 2 * (127 - 60) + 1, roll.GetVelocityColour(0.9f), 10)) << "no note there";
    EXPECT_TRUE(lane->GetFader(2, 0)->isVisible());
    // Step 1 was never given a note, even though it is the one being played.
    EXPECT_FALSE(lane->GetFader(1, 0)->isVisible());
    EXPECT_TRUE(UiTest::PixelIs(page, 160, 270 + 50, juce::Colour(0xffff4040), 48)) << "the lane's play line";
    UiTest::WriteGalleryPage(page, "gallery-noterolls.png");
}

} // namespace
