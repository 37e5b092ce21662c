// The piano-roll family on a real builder over a parameter store: the free roll's notes drawn,
// moved and nudged with synthetic mouse events and keys, its commands, the MIDI-file import and
// what a stored "Data" block may bring; its velocity lane, range strip and velocity viewer; the
// piano ruler over a zoomable view; the rhythmic pattern editor; and the family's gallery. The
// "Data" bytes are read back here with a decoder of the stored format of its own.
#include "ui/listsmeters/ListsMetersTestSupport.h"
#include "ui/CountingUndo.h"
#include "ui/GalleryPageSupport.h"
#include "Widgets/Sequencers/FreePianoRoll.h"
#include "Widgets/Sequencers/FreePianoRollRangeDisplay.h"
#include "Widgets/Sequencers/FreeVelocityRoll.h"
#include "Widgets/Sequencers/PianoRoll.h"
#include "Widgets/Sequencers/PianoRollWithFloatParams.h"
#include "Widgets/Sequencers/PianoRuler.h"
#include "Widgets/Sequencers/RhythmicPatternEditor.h"
#include "Widgets/Sequencers/Scales.h"
#include "Widgets/Sequencers/SequencerDrawing.h"
#include "Widgets/Sequencers/TranceGateSequencerEditor.h"
#include "Widgets/Button.h"
#include "Widgets/Sequencers/VelocityRollWithFloatParams.h"
#include "Widgets/Sequencers/VelocityViewer.h"
#include "Widgets/ListsMeters/ZoomableComponent.h"

#include <gtest/gtest.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <map>
#include <typeindex>

namespace {

using namespace Norvane::JuceNorvaneLib::Widgets;
using ListsMetersTest::MouseOn;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using UiTest::SignalOf;
using UiTest::SlotOf;

// These ids key mStore.mParams and tag the entries of mStore.mGestures and mStore.mDataWrites, so
// two parameters of one fixture must not share a number. The gate's ids stand here too because its
// fixture derives from the roll's and lives on the same store.
constexpr std::uint32_t kRunning = 1;
constexpr std::uint32_t kPlay = 2;
constexpr std::uint32_t kData = 3;
constexpr std::uint32_t kLength = 4;
constexpr std::uint32_t kScale = 5;
constexpr std::uint32_t kMode = 6;
constexpr std::uint32_t kGateSteps = 50;
constexpr std::uint32_t kGateTies = 51;
constexpr std::uint32_t kGateCount = 52;
constexpr std::uint32_t kGateCurrent = 53;
constexpr std::uint32_t kGateLeft = 54;
constexpr std::uint32_t kGateRight = 55;
// The stored block is a four-byte count followed by 1024 records of twelve bytes: 4 + 1024 * 12 =
// 12292. Encode and Decode both rest on this layout, and the roll refuses to build on a parameter
// declared with 12288 bytes.
constexpr std::size_t kDataBytes = 12292;
// 24 rows from C3 (48) to B4 (71) over 32 steps: each cell is 10 x 10 pixels.
constexpr int kCell = 10;

// One note as the tests spell it, in the order of the stored record. The defaults let a case give
// just start, length and pitch. Pitch, velocity, channel and flags are ints here but one byte each
// in the block; in the flags, 1 is the selected bit.
struct StoredNote
{
    float start;
    float length;
    int pitch;
    int velocity = 100;
    int channel = 0;
    int flags = 0;
};

// Builds a block and can make it lie in two ways: count replaces the true number of notes, and
// size cuts the finished block. The default count 0xFFFFFFFF stands for "as many as given", so
// that one value cannot be stored as a false count. At most 1024 notes may be passed, since the
// records are copied into a buffer of fixed size without a check.
std::vector<std::uint8_t> Encode(const std::vector<StoredNote>& notes, std::uint32_t count = 0xFFFFFFFFu,
                                 std::size_t size = kDataBytes)
{
    std::vector<std::uint8_t> bytes(kDataBytes, 0);
    const std::uint32_t n = count == 0xFFFFFFFFu ? static_cast<std::uint32_t>(notes.size()) : count;
    std::memcpy(bytes.data(), &n, 4);
    for (std::size_t k = 0; k < notes.size(); ++k)
    {
        // Record k begins after the four count bytes: record 0 at byte 4, record 1 at byte 16. The
        // two floats take the first eight bytes and the four single-byte fields the rest.
        std::uint8_t* r = bytes.data() + 4 + 12 * k;
        std::memcpy(r, &notes[k].start, 4);
        std::memcpy(r + 4, &notes[k].length, 4);
        // The cast keeps the low eight bits. A pitch of 200 therefore reaches the roll as 200,
        // which the loading test needs as a byte that is no MIDI note.
        r[8] = static_cast<std::uint8_t>(notes[k].pitch);
        r[9] = static_cast<std::uint8_t>(notes[k].velocity);
        r[10] = static_cast<std::uint8_t>(notes[k].channel);
        r[11] = static_cast<std::uint8_t>(notes[k].flags);
    }
    // The cut comes last, after the records are written at full size, so a short block still holds
    // correct bytes up to where it ends.
    bytes.resize(size);
    return bytes;
}

// The inverse of Encode, kept apart from the widget's own reader so that a mistake there cannot
// hide itself. A block of any other size than 12292 decodes to no notes, so a write of the wrong
// length shows up as a wrong note count.
std::vector<StoredNote> Decode(const std::vector<std::uint8_t>& bytes)
{
    std::vector<StoredNote> notes;
    if (bytes.size() != kDataBytes)
        return notes;
    std::uint32_t n = 0;
    std::memcpy(&n, bytes.data(), 4);
    // The stored count is not trusted alone: at k = 1023 the record starts at 4 + 12 * 1023 =
    // 12280 and ends exactly at 12292, so the second bound keeps the reads inside the block.
    for (std::uint32_t k = 0; k < n && k < 1024; ++k)
    {
        const std::uint8_t* r = bytes.data() + 4 + 12 * k;
        StoredNote note{};
        std::memcpy(&note.start, r, 4);
        std::memcpy(&note.length, r + 4, 4);
        note.pitch = r[8];
        note.velocity = r[9];
        note.channel = r[10];
        note.flags = r[11];
        notes.push_back(note);
    }
    return notes;
}

// Labels run from 1 while item indices run from 0: Numbers(32) has "8" at index 7. Values computed
// for these parameters further down have to allow for that shift.
std::vector<std::string> Numbers(int count)
{
    std::vector<std::string> items;
    for (int i = 1; i <= count; ++i)
        items.push_back(std::to_string(i));
    return items;
}

// A caller's attributes replace the default ones entirely, they are not merged. A case that passes
// just rows-count therefore also leaves out the colours, the lowest note and the longest length.
std::string Roll(const std::string& attributes = R"(rows-count="24" min-midi-note="48" track-max-length="32"
                                                  notes-color="ff3a8fe8" edited-note-color="ffffe070")")
{
    std::string params;
    // The role is used twice, as the child's title and behind "P_" as the parameter's name. Its
    // spelling, "CurentPosition" included, has to agree with the names added to the store by the
    // fixture, or the binding finds nothing.
    for (const char* role : {"IsRunning", "CurentPosition", "Data", "TrackLength", "Scale", "ScaleMode"})
        params += std::string(R"(<multiple_params title=")") + role + R"(" param="P_)" + role + R"("/>)";
    return R"(<freepianoroll title="roll" x="0" y="0" w="320" h="240" )" + attributes + ">" + params
           + "</freepianoroll>";
}

// Puts a roll on a store whose data, gestures and writes can be inspected. Tests drive the roll
// with direct calls of its mouse and key handlers, then compare three records: the bytes in the
// store, the begin and end of edit gestures, and the names collected by mUndo.
class FreePianoRollTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    FreePianoRollTest()
    {
        AddParam(kRunning, "P_IsRunning", 0.0f);
        AddParam(kPlay, "P_CurentPosition", 0.0f);
        AddParam(kData, "P_Data", 0.0f);
        mStore.mParams[kData].mDataSize = kDataBytes;
        // An empty roll is a full-size block with a count of zero, not an empty vector. Decode
        // would give no notes for both, but the parameter is declared with 12292 bytes and starts
        // out matching that.
        mStore.mParams[kData].mData = Encode({});
        // The value 1.0 selects the last of the 32 labels, so a new roll has a track of 32 steps
        // and the whole grid can be edited unless a test shortens it.
        AddParam(kLength, "P_TrackLength", 1.0f, Numbers(32));
        AddParam(kScale, "P_Scale", 0.0f, Numbers(18));
        AddParam(kMode, "P_ScaleMode", 0.0f, Numbers(4));
        // The trance gate's: 32 steps and 32 ties, a count of 2..32 steps, the playing step, the rotations.
        for (const std::uint32_t id : {kGateSteps, kGateTies})
        {
            AddParam(id, id == kGateSteps ? "G_steps" : "G_ties", 0.0f);
            mStore.mParams[id].mDataSize = 32;
            mStore.mParams[id].mData.assign(32, 0);
        }
        std::vector<std::string> counts;
        for (int n = 2; n <= 32; ++n)
            counts.push_back(std::to_string(n));
        // The labels start at 2, so index i means i + 2 steps: index 0 is 2 steps, index 14 is 16
        // and index 30 is 32. The value 1.0 starts the ring at 32.
        AddParam(kGateCount, "G_nb-steps", 1.0f, counts);
        AddParam(kGateCurrent, "G_current-step", 0.0f, Numbers(32));
        AddParam(kGateLeft, "G_rotate-left", 0.0f, {"off", "on"});
        AddParam(kGateRight, "G_rotate-right", 0.0f, {"off", "on"});
    }

    // Returns null when the description is refused or holds no roll titled "roll", so tests assert
    // on it before use. The undo system is handed over after the build as a callback returning
    // mUndo, whose list of names then shows what the roll committed.
    FreePianoRoll* BuildRoll(const std::string& description = Roll())
    {
        if (!Build(description))
            return nullptr;
        auto* roll = Find<FreePianoRoll>("roll");
        if (roll != nullptr)
            roll->SetUndoSystem([this] { return &mUndo; });
        return roll;
    }
    // Changes the bytes in place and then announces them, the way a host or preset brings in new
    // data. This path does not add to mDataWrites, which lets tests load notes first and still
    // demand that the list stays empty afterwards.
    void Store(const std::vector<StoredNote>& notes)
    {
        mStore.mParams[kData].mData = Encode(notes);
        mStore.Announce(kData);
    }
    // Reads what was written to the parameter, not what the roll holds in memory. The two differ
    // while a drag is under way, so tests of live changes look at GetNotes instead.
    std::vector<StoredNote> Stored() { return Decode(mStore.mParams[kData].mData); }
    // Maps a step and a pitch to the roll's pixels. The y lies in the middle of the row, the x
    // exactly at the step given: Cell(3.5, 60) is (35, 115), the middle of step 3, with 11 rows of
    // 10 pixels above it and half a row added.
    static juce::Point<float> Cell(float step, int pitch)
    {
        return {step * kCell, static_cast<float>((71 - pitch) * kCell + kCell / 2)};
    }
    juce::MouseEvent At(FreePianoRoll& roll, juce::Point<float> p, juce::ModifierKeys mods = {})
    {
        return MouseOn(roll, p.x, p.y, mods);
    }
    // Sends two drag events, halfway and at the target, so a handler that adds up movements
    // instead of measuring from the press would end in the wrong place. The same modifiers go with
    // press, drags and release.
    void Drag(FreePianoRoll& roll, juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods = {})
    {
        roll.mouseDown(At(roll, from, mods));
        roll.mouseDrag(At(roll, (from + to) / 2.0f, mods));
        roll.mouseDrag(At(roll, to, mods));
        roll.mouseUp(At(roll, to, mods));
    }
    // Counts the begins, or the ends, of edit gestures on the note block alone. Gestures on other
    // parameters, such as the track length changed by a duplicate, do not disturb the figure.
    long DataGestures(bool begin) const
    {
        return std::count(mStore.mGestures.begin(), mStore.mGestures.end(), std::make_pair(kData, begin));
    }
    // Checks that edits, undo steps and gestures agree: steps names in total, the last one equal
    // to name, none left open, and as many begins as ends. The counts run from the start of the
    // lists, so a test with earlier edits clears mNames and mGestures first. The ASSERT guards the
    // call of back() on an empty list, and its failure leaves just this helper.
    void ExpectOneStep(const std::string& name, std::size_t steps = 1)
    {
        ASSERT_EQ(mUndo.mNames.size(), steps);
        EXPECT_EQ(mUndo.mNames.back(), name);
        EXPECT_FALSE(mUndo.mOpen);
        EXPECT_EQ(DataGestures(true), static_cast<long>(steps));
        EXPECT_EQ(DataGestures(false), static_cast<long>(steps));
    }

    UiTest::CountingUndo mUndo;
};

TEST_F(FreePianoRollTest, DescriptionsThatCannotMakeARollAreRefused)
{
    struct Case
    {
        std::string attributes;
        const char* message;
    };
    for (const Case& c : {
             Case{R"(rows-count="0")", "Number of rows should be between 1 and 128"},
             Case{R"(rows-count="129")", "Number of rows should be between 1 and 128"},
             Case{R"(rows-count="128" min-midi-note="1")", "Minimum midi note should be smaller than 128 - 128"},
             Case{R"(rows-count="4" min-midi-note="-1")", "Minimum midi note should positive or null"},
             Case{R"(track-max-length="-2")", "Track length note should positive or null"},
             // Every position is a fraction of the longest length.
             Case{R"(track-max-length="0")", "Track length note should not be null"},
         })
    {
        SCOPED_TRACE(c.attributes);
        EXPECT_FALSE(Build(Roll(c.attributes)));
        EXPECT_NE(LastError().find(c.message), std::string::npos) << LastError();
    }
    // The highest start that still fits: 24 rows from 104 end at note 127. This accepts the border
    // that the case of 128 rows from note 1 oversteps by one.
    EXPECT_NE(BuildRoll(Roll(R"(rows-count="24" min-midi-note="104")")), nullptr) << LastError();
    // 12288 is 1024 records without the four count bytes, close enough to look right. The
    // parameter is checked at build time, so the same description that builds elsewhere is now
    // refused.
    mStore.mParams[kData].mDataSize = 12288;
    EXPECT_FALSE(Build(Roll()));
    EXPECT_NE(LastError().find("data param must be size of 12292"), std::string::npos) << LastError();
}

// What a preset or a host stores is made safe before it reaches the sort and the painting.
TEST_F(FreePianoRollTest, AStoredBlockIsReadWithinItsBytesAndUnsafeNotesAreDropped)
{
    FreePianoRoll* roll = BuildRoll();
    ASSERT_NE(roll, nullptr) << LastError();
    const float nan = std::nanf("");
    // Six records go in and two come out. The notes with a start that is not a number, negative or
    // infinite are dropped, as is pitch 200. The last note is mended instead: length 0 becomes
    // 0.1, velocity 0 becomes 1 and channel 99 becomes 16. NaN matters most, since it compares
    // false with everything and would break the order a sort relies on.
    Store({{1.0f, 2.0f, 60, 90, 3, 1},
           {nan, 1.0f, 61},
           {-1.0f, 1.0f, 62},
           {std::numeric_limits<float>::infinity(), 1.0f, 63},
           {2.0f, 1.0f, 200},
           {3.0f, 0.0f, 64, 0, 99}});
    const FreePianoRollNoteList& notes = roll->GetNotes();
    ASSERT_EQ(notes.count, 2u);
    EXPECT_FALSE(notes[0].IsSelected()) << "loaded notes are never selected";
    EXPECT_EQ(notes[0].channel, 3);
    EXPECT_FLOAT_EQ(notes[1].length, 0.1f);
    EXPECT_EQ(notes[1].velocity, 1);
    EXPECT_EQ(notes[1].channel, 16);
    // A count larger than the records the block carries reads only what is there.
    mStore.mParams[kData].mData = Encode({{1.0f, 1.0f, 60}, {2.0f, 1.0f, 61}}, 900, 4 + 2 * 12);
    mStore.Announce(kData);
    EXPECT_EQ(roll->GetNotes().count, 2u);
    // An empty value lacks even the count. It has to load as no notes, and the two notes of the
    // step before must not linger.
    mStore.mParams[kData].mData = {};
    mStore.Announce(kData);
    EXPECT_EQ(roll->GetNotes().count, 0u);
    // Loading never writes back.
    EXPECT_TRUE(mStore.mDataWrites.empty());
}

TEST_F(FreePianoRollTest, ADoubleClickDrawsAndDeletesNotesInTheScaleAsOneUndoStepEach)
{
    FreePianoRoll* roll = BuildRoll();
    ASSERT_NE(roll, nullptr) << LastError();
    // The click lies in the middle of step 3. The new note takes the start of that step and a
    // length of one step, not the pointer's exact position.
    roll->mouseDoubleClick(At(*roll, Cell(3.5f, 60)));
    std::vector<StoredNote> stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_FLOAT_EQ(stored[0].start, 3.0f);
    EXPECT_FLOAT_EQ(stored[0].length, 1.0f);
    EXPECT_EQ(stored[0].pitch, 60);
    EXPECT_EQ(stored[0].velocity, 100);
    EXPECT_EQ(stored[0].flags, 1) << "drawn selected, never with the hover bit";
    ExpectOneStep("Edit Notes");
    // Drawing also moves the roll's range onto the new note, from its start to its end.
    EXPECT_EQ(roll->GetRange(), (FreePianoRollRange{3.0f, 4.0f}));
    // Scale 1 (C major): 61 is out of it and adds nothing.
    mStore.SetFromHost(kScale, 1.5f / 18.0f);
    // The number is taken after the scale change, because a change of scale may itself write the
    // block. What follows then counts just the double click.
    const std::size_t writes = mStore.mDataWrites.size();
    roll->mouseDoubleClick(At(*roll, Cell(6.5f, 61)));
    EXPECT_EQ(Stored().size(), 1u);
    EXPECT_EQ(mStore.mDataWrites.size(), writes);
    // The pointer is inside the note drawn before, so the same gesture now removes it. Pitch 60
    // belongs to the new scale and was left where it was.
    roll->mouseDoubleClick(At(*roll, Cell(3.5f, 60)));
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    // Beside a short note that starts inside the same step: that note gives way to the new one.
    Store({{3.5f, 0.25f, 60, 40}, {3.0f, 1.0f, 62, 40}});
    // The old note covers 3.5 to 3.75, so a click at 3.9 misses it and draws instead of deleting.
    // The drawn note fills 3 to 4 and overlaps the old one, which must go. Velocity 100 against
    // the stored 40 tells below which of the two is left.
    roll->mouseDoubleClick(At(*roll, Cell(3.9f, 60)));
    stored = Stored();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_FLOAT_EQ(stored[0].start, 3.0f);
    EXPECT_EQ(stored[0].pitch, 62) << "another pitch stays";
    EXPECT_FLOAT_EQ(stored[1].start, 3.0f);
    EXPECT_FLOAT_EQ(stored[1].length, 1.0f);
    EXPECT_EQ(stored[1].pitch, 60);
    EXPECT_EQ(stored[1].velocity, 100);
}

TEST_F(FreePianoRollTest, HoveringAndClickingInPlaceWriteNothing)
{
    FreePianoRoll* roll = BuildRoll();
    ASSERT_NE(roll, nullptr) << LastError();
    Store({{2.0f, 2.0f, 60}});
    roll->mouseMove(At(*roll, Cell(3.0f, 60)));
    // The hover lives as a flag on the note in memory. It must stay out of the stored block, or
    // merely passing over the roll would mark the preset as changed.
    EXPECT_NE(roll->GetNotes()[0].flags & FreePianoRollNote::kHovered, 0);
    roll->mouseExit(At(*roll, Cell(3.0f, 60)));
    // Pressed and released at the press point in move mode: the note stays, the parameter too.
    roll->mouseDown(At(*roll, Cell(3.0f, 60)));
    // The note runs from 2 to 4 and is pressed at 3, outside the edge zones, so this is a move. A
    // press nearer an end would start a resize and check something else.
    EXPECT_EQ(roll->GetDragMode(), FreePianoRoll::kMove);
    roll->mouseUp(At(*roll, Cell(3.0f, 60)));
    EXPECT_TRUE(mStore.mDataWrites.empty());
    EXPECT_TRUE(mUndo.mNames.empty());
    // No gesture may be opened for a click without movement. An empty begin and end would still
    // tell the host that the user had touched the parameter.
    EXPECT_EQ(mStore.mBeginEdits, 0);
}

TEST_F(FreePianoRollTest, MovingFollowsTheThresholdsAndStaysInsideTheGrid)
{
    FreePianoRoll* roll = BuildRoll();
    ASSERT_NE(roll, nullptr) << LastError();
    Store({{2.0f, 2.0f, 60}, {8.0f, 1.0f, 64}});
    // Under 0.2 step from the grid: no move at all.
    Drag(*roll, Cell(3.0f, 60), Cell(3.15f, 60));
    // A write is accepted here provided the start is still 2. What counts is that a movement of
    // 0.15 step leaves the note alone.
    EXPECT_TRUE(mStore.mDataWrites.empty() || Stored()[0].start == 2.0f);
    // Between 0.2 and 1 step: exactly with the mouse.
    Drag(*roll, Cell(3.0f, 60), Cell(3.6f, 60));
    EXPECT_NEAR(Stored()[0].start, 2.6f, 1e-4);
    // Beyond one step it snaps: from 2.6 (fraction 0.6) by 2.2 lands on the grid line at 5. (The
    // press is in the note's middle: near its edges it would resize.)
    Drag(*roll, Cell(3.6f, 60), Cell(5.8f, 62));
    std::vector<StoredNote> s = Stored();
    EXPECT_NEAR(s[0].start, 5.0f, 1e-4);
    // Two rows up take pitch 60 to 62, and this happens in the same drag as the horizontal snap.
    // The note is still at index 0 because its start, 5, lies before 8.
    EXPECT_EQ(s[0].pitch, 62);
    // Never past the top row or the end: the whole selection stops at the first bound.
    Drag(*roll, Cell(6.0f, 62), Cell(40.0f, 90));
    // The note spans 5 to 7 and is dragged 34 steps right and 28 rows up. It stops at start 30 and
    // pitch 71. It has now passed the note at 8 and stands last, hence back().
    s = Stored();
    EXPECT_NEAR(s.back().start + s.back().length, 32.0f, 1e-4);
    EXPECT_EQ(s.back().pitch, 71);
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    // The exact number of edits is left open, because the first tiny drag may or may not count as
    // one. The undo steps must still match the gestures one for one.
    EXPECT_EQ(mUndo.mNames.size(), static_cast<std::size_t>(DataGestures(true)));
}

TEST_F(FreePianoRollTest, AltDragCopiesTheSelectionAndALassoInvertsIt)
{
    FreePianoRoll* roll = BuildRoll();
    ASSERT_NE(roll, nullptr) << LastError();
    Store({{0.0f, 1.0f, 60}, {1.0f, 1.0f, 62}, {2.0f, 1.0f, 64}});
    // Ctrl+A selects the three notes, so the Alt drag that starts on the first of them carries the
    // whole selection along.
    ASSERT_TRUE(roll->keyPressed(juce::KeyPress('a', juce::ModifierKeys::ctrlModifier, 0)));
    // The pointer travels four steps, so the copies land at 4, 5 and 6 while the originals stay at
    // 0, 1 and 2 and lose their selection. That makes index 3 the first copy.
    Drag(*roll, Cell(0.5f, 60), Cell(4.5f, 60), juce::ModifierKeys::altModifier);
    std::vector<StoredNote> s = Stored();
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(std::count_if(s.begin(), s.end(), [](const StoredNote& n) { return n.flags == 1; }), 3);
    EXPECT_FLOAT_EQ(s[3].start, 4.0f);
    EXPECT_EQ(s[3].flags, 1) << "the moved copies are the selected ones";
    // A shift-press deselects the selected note under it; the drag that follows makes a lasso, which
    // inverts what it covers against the state after the press.
    Drag(*roll, Cell(4.5f, 60), Cell(5.5f, 63), juce::ModifierKeys::shiftModifier);
    // The lasso covers steps 4.5 to 5.5 and pitches 60 to 63. The copy at 4 was deselected by the
    // press and is inverted back to selected. The one at 5 was selected and loses it. The one at 6
    // has pitch 64, lies outside and keeps its flag.
    s = Stored();
    EXPECT_EQ(s[3].flags, 1);
    EXPECT_EQ(s[4].flags, 0);
    EXPECT_EQ(s[5].flags, 1);
}

TEST_F(FreePianoRollTest, EdgesVelocitiesAndTheClipboardKeysEditTheSelection)
{
    FreePianoRoll* roll = BuildRoll();
    ASSERT_NE(roll, nullptr) << LastError();
    Store({{2.0f, 2.0f, 60, 64}, {6.0f, 1.0f, 62, 100}});
    // The right edge (within 30% of the note's width) by 1.5 steps: past one step it snaps to the
    // nearer grid line, 2 steps on.
    Drag(*roll, Cell(3.9f, 60), Cell(5.4f, 60));
    EXPECT_FLOAT_EQ(Stored()[0].length, 4.0f);
    // The left edge never leaves less than 0.1 step.
    Drag(*roll, Cell(2.1f, 60), Cell(9.0f, 60), juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ(roll->GetDragMode(), FreePianoRoll::kVelocity) << "Ctrl on a note drags its velocity";
    // Velocity: up by a twentieth of the height adds 127 (kept at 127).
    EXPECT_EQ(Stored()[0].velocity, 64);
    // The roll is 240 pixels high, so a twentieth is 12 pixels: 64 + 127 is held at 127. The
    // opposite drag of 24 pixels takes off twice the range and stops at 1, since a velocity of 0
    // would mean note off in MIDI.
    Drag(*roll, Cell(3.0f, 60), Cell(3.0f, 60) - juce::Point<float>(0.0f, 12.0f), juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ(Stored()[0].velocity, 127);
    Drag(*roll, Cell(2.5f, 60), Cell(2.5f, 60) + juce::Point<float>(0.0f, 24.0f), juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ(Stored()[0].velocity, 1);
    // After the earlier resize the note spans 2 to 6. Its left edge is pulled by 6.8 steps, past
    // its own end, and stops 0.1 before it at 5.9. The right end stays fixed, so start and length
    // change together.
    Drag(*roll, Cell(2.2f, 60), Cell(9.0f, 60));
    EXPECT_NEAR(Stored()[0].length, 0.1f, 1e-5);
    EXPECT_NEAR(Stored()[0].start, 5.9f, 1e-5);
    // Copy, cut and paste: the cut note comes back where the cursor stands, selected.
    const auto key = [&](char c) { return roll->keyPressed(juce::KeyPress(c, juce::ModifierKeys::ctrlModifier, 0)); };
    // A click without movement on the second note makes it the whole selection: after the cut that
    // follows, one note is left.
    roll->mouseDown(At(*roll, Cell(6.5f, 62)));
    roll->mouseUp(At(*roll, Cell(6.5f, 62)));
    ASSERT_TRUE(key('x'));
    ASSERT_EQ(Stored().size(), 1u);
    // A click on an empty cell sets the cursor to step 12. Its row, 50, does not matter to the
    // paste: the pasted note takes its start from the cursor and keeps its own pitch 62.
    roll->mouseDown(At(*roll, Cell(12.0f, 50)));
    roll->mouseUp(At(*roll, Cell(12.0f, 50)));
    ASSERT_TRUE(key('v'));
    std::vector<StoredNote> s = Stored();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_FLOAT_EQ(s[1].start, 12.0f);
    EXPECT_EQ(s[1].pitch, 62);
    EXPECT_EQ(s[1].flags, 1);
    ASSERT_TRUE(roll->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(Stored().size(), 1u);
    // A key the roll has no use for must be reported as not handled, so that JUCE can offer it to
    // other components.
    EXPECT_FALSE(roll->keyPressed(juce::KeyPress('q')));
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    // What the roll stores reads back as the same notes: a stored preset comes back unchanged.
    const std::vector<std::uint8_t> bytes = mStore.mParams[kData].mData;
    // The roll reloads its own bytes and is then told to apply the scale. Scale 0 holds all twelve
    // pitch classes, so no pitch may change, and any difference in the block would come from
    // reading and writing it.
    mStore.Announce(kData);
    SlotOf<void()>(*roll, "applyscale")();
    EXPECT_EQ(mStore.mParams[kData].mData, bytes);
}

TEST_F(FreePianoRollTest, ArrowsNudgeBetweenTheNoteOwnFractionAndTheGrid)
{
    FreePianoRoll* roll = BuildRoll();
    ASSERT_NE(roll, nullptr) << LastError();
    EXPECT_FALSE(roll->keyPressed(juce::KeyPress(juce::KeyPress::rightKey))) << "nothing selected";
    Store({{0.25f, 1.0f, 71}});
    ASSERT_TRUE(roll->keyPressed(juce::KeyPress('a', juce::ModifierKeys::ctrlModifier, 0)));
    // Right alternates between grid lines and the note's own offset of 0.25: from 0.25 to 1, then
    // 1.25, then 2. The offset has to be remembered, because once the note stands on the grid its
    // start no longer shows it.
    for (const float expected : {1.0f, 1.25f, 2.0f})
    {
        ASSERT_TRUE(roll->keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
        EXPECT_FLOAT_EQ(Stored()[0].start, expected);
    }
    ExpectOneStep("Edit Notes", 3);
    // The top row: Up moves nothing and keeps the offsets (Left still goes back to 1.25).
    ASSERT_TRUE(roll->keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(Stored()[0].pitch, 71);
    ASSERT_TRUE(roll->keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
    EXPECT_FLOAT_EQ(Stored()[0].start, 1.25f);
    // With Shift the arrow changes the length instead of the start: 1 becomes 2 while the note
    // stays at 1.25.
    ASSERT_TRUE(roll->keyPressed(juce::KeyPress(juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FLOAT_EQ(Stored()[0].length, 2.0f);
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
}

TEST_F(FreePianoRollTest, TheCommandsEditTheWholePatternAsOneUndoStep)
{
    FreePianoRoll* roll = BuildRoll();
    ASSERT_NE(roll, nullptr) << LastError();
    // One command on one pattern. The starts and lengths are given in stored order, and a flags
    // value of 1 in before means "select this note", which the loop does by mouse because loading
    // clears the bit.
    struct Case
    {
        const char* slot;
        std::vector<StoredNote> before;
        float trackLength; // normalised "TrackLength"
        std::vector<float> starts;
        std::vector<float> lengths;
        const char* undo;
    };
    // Normalised value of the label "8" among 32: index 7 divided by the last index 31. The line
    // after it does the same for 16 steps.
    const float len8 = 7.0f / 31.0f;
    const float len16 = 15.0f / 31.0f;
    // Legato stretches a note to the next start and the last one to the track's end: at 8 steps, a
    // note at 5 gets length 3. With nothing selected it treats the whole pattern. Duplicate
    // without a selection copies one track length later, 0 to 16 and 10 to 26. With a selection
    // the copy follows directly, 2 to 3.
    for (const Case& c : {
             Case{"legato", {{0, 1, 60, 100, 0, 1}, {2, 1, 62, 100, 0, 1}, {5, 1, 64, 100, 0, 1}}, len8,
                  {0, 2, 5}, {2, 3, 3}, "Legato"},
             Case{"legato", {{1, 1, 60}, {4, 1, 62}}, len8, {1, 4}, {3, 4}, "Legato"},
             Case{"duplicate", {{0, 1, 60}, {10, 2, 62}}, len16, {0, 10, 16, 26}, {1, 2, 1, 2}, "Duplicate Notes"},
             Case{"duplicate", {{2, 1, 60, 100, 0, 1}}, len16, {2, 3}, {1, 1}, "Duplicate Notes"},
         })
    {
        SCOPED_TRACE(std::string(c.slot) + " of " + std::to_string(c.before.size()));
        // The length is set anew for each case, since duplicating the full pattern doubles it.
        // Without this the last case would start from 32 steps instead of 16.
        mStore.mParams[kLength].mValue = c.trackLength;
        mStore.Announce(kLength);
        mStore.mParams[kData].mData = Encode(c.before);
        mStore.Announce(kData);
        // Selected bits are dropped on load: select what the case selects through the keys.
        for (std::size_t i = 0; i < c.before.size(); ++i)
            if (c.before[i].flags == 1)
                roll->mouseDown(At(*roll, Cell(c.before[i].start + 0.5f, c.before[i].pitch),
                                   juce::ModifierKeys::shiftModifier)),
                    roll->mouseUp(At(*roll, Cell(c.before[i].start + 0.5f, c.before[i].pitch)));
        // The clicks that made the selection are not part of the command, so the records are
        // emptied right before the slot is called and ExpectOneStep can count from zero.
        mUndo.mNames.clear();
        mStore.mGestures.clear();
        SlotOf<void()>(*roll, c.slot)();
        const std::vector<StoredNote> s = Stored();
        ASSERT_EQ(s.size(), c.starts.size());
        for (std::size_t i = 0; i < s.size(); ++i)
        {
            EXPECT_FLOAT_EQ(s[i].start, c.starts[i]) << i;
            EXPECT_FLOAT_EQ(s[i].length, c.lengths[i]) << i;
        }
        ExpectOneStep(c.undo);
    }
    // Duplicating the whole 16 steps doubled the track to 32 and left the copies unselected.
    EXPECT_EQ(roll->GetTrackLength(), 16) << "the last case duplicated a selection, keeping the length";
    mStore.mParams[kData].mData = Encode({{0, 1, 60}});
    mStore.Announce(kData);
    // Nothing is selected and the track has 16 steps, so the copy goes to step 16 and the track
    // grows to 32. The parameter must follow as well: 1.0 is the normalised value of the last
    // label.
    SlotOf<void()>(*roll, "duplicate")();
    EXPECT_EQ(roll->GetTrackLength(), 32);
    EXPECT_NEAR(mStore.mParams[kLength].mValue, 1.0f, 1e-6);
    for (const StoredNote& n : Stored())
        EXPECT_EQ(n.flags, 0);
    // Transposing past the top row moves nothing; clear keeps the range shown.
    mStore.mParams[kData].mData = Encode({{0, 1, 60}, {1, 1, 71}});
    mStore.Announce(kData);
    SlotOf<void(int)>(*roll, "transpose")(12);
    EXPECT_EQ(Stored()[1].pitch, 71);
    // An octave down fits exactly, since 60 lands on 48, the lowest row. Both ends of the rows are
    // therefore reached, one refused and one allowed.
    SlotOf<void(int)>(*roll, "transpose")(-12);
    EXPECT_EQ(Stored()[0].pitch, 48);
    // A click on an empty cell leaves a range without width, from 7 to 7. Clearing removes the
    // notes but must leave this cursor where the user put it.
    roll->mouseDown(At(*roll, Cell(7.0f, 50)));
    roll->mouseUp(At(*roll, Cell(7.0f, 50)));
    SlotOf<void()>(*roll, "clear")();
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(roll->GetRange(), (FreePianoRollRange{7.0f, 7.0f}));
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
}

TEST_F(FreePianoRollTest, PitchesSnapToTheScaleByMode)
{
    namespace N = FreePianoRollNotes;
    struct Case
    {
        int input, scale, mode, expected;
    };
    // Pitch 61 lies equally far from 60 and 62 in scale 1, so it shows how a mode breaks a tie:
    // modes 0 and 1 go down, 2 and 3 go up. Mode 1 is not simply "down": in scale 13, 63 goes
    // three down to 60 but 64 three up to 67. Results stay within 0 to 127, and the unknown scale
    // 99 leaves 70 unchanged.
    for (const Case& c : {Case{61, 1, 1, 60}, Case{61, 1, 2, 62}, Case{61, 1, 0, 60}, Case{61, 1, 3, 62},
                          Case{127, 9, 3, 127}, Case{0, 13, 0, 0}, Case{66, 13, 1, 67}, Case{64, 13, 1, 67}, Case{63, 13, 1, 60},
                          Case{63, 5, 2, 64}, Case{70, 99, 0, 70}})
        EXPECT_EQ(N::SnapPitch(c.input, c.scale, c.mode), c.expected) << c.input << " " << c.scale << " " << c.mode;
    // A mask has one bit per pitch class, counted from C. 4095 has the twelve lowest bits set.
    // 2741 is 1 + 4 + 16 + 32 + 128 + 512 + 2048, the bits 0, 2, 4, 5, 7, 9 and 11, which are the
    // white keys.
    EXPECT_EQ(N::ScaleMask(0), 4095u);
    EXPECT_EQ(N::ScaleMask(1), 2741u);
    // A change of "Scale" rewrites every pitch from its input pitch and writes the block once.
    FreePianoRoll* roll = BuildRoll();
    ASSERT_NE(roll, nullptr) << LastError();
    Store({{0, 1, 61}, {1, 1, 66}});
    mStore.SetFromHost(kScale, 1.5f / 18.0f);
    ASSERT_EQ(mStore.mDataWrites.size(), 1u);
    EXPECT_EQ(Stored()[0].pitch, 60);
    EXPECT_EQ(Stored()[1].pitch, 65);
    // The values lie in the middle of an item's share, here item 3 of 4, so rounding cannot pick a
    // neighbour. The pitches go to 62 and 67 because they are snapped again from the loaded 61 and
    // 66. Snapping the already moved 60 and 65 would change nothing, as both are in the scale.
    mStore.SetFromHost(kMode, 3.5f / 4.0f);
    EXPECT_EQ(Stored()[0].pitch, 62);
    EXPECT_EQ(Stored()[1].pitch, 67);
}

TEST_F(FreePianoRollTest, OverlapsResolveAgainstTheMovedNote)
{
    namespace N = FreePianoRollNotes;
    FreePianoRollGrid grid;
    FreePianoRollNoteList list;
    const auto note = [](float start, float length, bool selected) {
        FreePianoRollNote n;
        n.start = start;
        n.length = length;
        n.pitch = 60;
        n.SetSelected(selected);
        return n;
    };
    // The moved note covers 3 to 5 and is the one at index 0 that RepairOverlaps is told to
    // respect. The second note would keep just 0.05 step before it and is removed, while the
    // third, from 2 to 4, is cut to length 1.
    list.Append(note(3.0f, 2.0f, true));
    list.Append(note(2.95f, 1.0f, false));
    list.Append(note(2.0f, 2.0f, false));
    N::RepairOverlaps(list, 0, grid);
    // The list is checked after both calls, when the removed note no longer takes up an index and
    // the notes stand in order of start. That is why the moved note, first before, is now at index
    // 1.
    N::Purge(list, grid);
    ASSERT_EQ(list.count, 2u);
    EXPECT_FLOAT_EQ(list[0].start, 2.0f);
    EXPECT_FLOAT_EQ(list[0].length, 1.0f) << "shortened to end where the moved note starts";
    EXPECT_FLOAT_EQ(list[1].start, 3.0f);
}

// A ruler of two octaves from C3 beside a zoomable view of 100 px showing 400 px of content.
const std::string kRuler = R"(<zoomablecomponent title="Zoom" attached_comp="Content" x="60" y="0" w="200" h="100">
      <smartcomponent title="Content" w="200" h="400" check-bounds="0" bg-color="ff303840"/></zoomablecomponent>
    <pianoruler title="ruler" x="0" y="0" w="50" h="240" zoomable-comp="Zoom" minimum-midi-note="48" nb-notes="24"
      max-zoom="2" white-keys-color="ffe8e8e8" black-keys-color="ff202020" text-color="ffd0d0d0"
      border-color="ff60c0ff" bg-color="ff383838"/>)";

TEST_F(FreePianoRollTest, TheRulerNamesTheKeysAndScrollsOrZoomsItsView)
{
    // The octave is the note number divided by 12, less 2: 60 gives 3 and 0 gives -2. For 127 the
    // quotient is 10 and the remainder 7, hence G8.
    EXPECT_EQ(PianoRuler::NoteName(60), "C3");
    EXPECT_EQ(PianoRuler::NoteName(127), "G8");
    EXPECT_EQ(PianoRuler::NoteName(0), "C-2");
    EXPECT_EQ(PianoRuler::NoteName(61), "C#3");
    ASSERT_TRUE(Build(kRuler)) << LastError();
    auto* ruler = Find<PianoRuler>("ruler");
    ASSERT_NE(ruler, nullptr);
    // The ruler works on the component inside the view, so the results are read from its position
    // and height, not from the ruler.
    SmartComponent* content = Find<ZoomableComponent>("Zoom")->GetAttached();
    ASSERT_NE(content, nullptr);
    // There is no release between drags. The next press takes new reference values, and without
    // that the second drag would still measure from the first one's start.
    const auto drag = [&](juce::Point<float> from, juce::Point<float> to) {
        ruler->mouseDown(MouseOn(*ruler, from.x, from.y));
        ruler->mouseDrag(MouseOn(*ruler, to.x, to.y));
    };
    // Mostly vertical: scrolls by the vertical distance.
    drag({20, 50}, {23, 40});
    EXPECT_EQ(content->getY(), -10);
    EXPECT_EQ(content->getHeight(), 400);
    // Mostly horizontal: 1% per pixel to the right.
    drag({20, 0}, {30, 3});
    // Ten pixels to the right are 10 percent: 400 becomes 440. The three pixels downwards are
    // ignored, because the larger distance decides between zooming and scrolling.
    EXPECT_EQ(content->getHeight(), 440);
    // Never beyond max-zoom times the declared height, never shorter than the view.
    drag({0, 0}, {400, 0});
    // 400 pixels would mean five times 440. The height stops at 800, twice the declared 400, so
    // the limit is measured from the declared height and not from the current one.
    EXPECT_EQ(content->getHeight(), 800);
    drag({0, 0}, {300, 0});
    EXPECT_EQ(content->getHeight(), 800);
    drag({400, 0}, {0, 0});
    EXPECT_EQ(content->getHeight(), 100);
    UiTest::SlotOf<void(int)>(*ruler, "SetHoveredNote")(60);
    EXPECT_EQ(ruler->GetHoveredNote(), 60);
    // A negative number clears the highlight and is stored as -1, whatever it was, so callers have
    // one value to compare with.
    UiTest::SlotOf<void(int)>(*ruler, "SetHoveredNote")(-5);
    EXPECT_EQ(ruler->GetHoveredNote(), -1);
    // A key range outside the MIDI notes would paint for ever.
    EXPECT_FALSE(Build(R"(<pianoruler title="r" zoomable-comp="Zoom" nb-notes="100000000"/>)"));
    EXPECT_NE(LastError().find("the keys must lie within the MIDI notes"), std::string::npos) << LastError();
}

// Drives the editor over two parameters: a record of 17 bytes, with the length in byte 0 and steps
// 0 to 15 in bytes 1 to 16, and a discrete length with the labels 1 to 16. Step k is therefore
// looked up at index k + 1 in these tests.
class RhythmicPatternEditorTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    static constexpr std::uint32_t kPattern = 40;
    static constexpr std::uint32_t kSteps = 41;
    RhythmicPatternEditorTest()
    {
        AddParam(kPattern, "P_pattern", 0.0f);
        mStore.mParams[kPattern].mDataSize = 17;
        mStore.mParams[kPattern].mData.assign(17, 0);
        mStore.mParams[kPattern].mData[0] = 4;
        AddParam(kSteps, "P_length", 0.0f, Numbers(16));
        // A label that begins with a number and goes on with text still has to pass as a length.
        // The refusal test shows the other side with "four", where there is no digit to read.
        mStore.mParams[kSteps].mItems[15] = "16 steps";
    }
    // Twelve buttons in rows, the second row nested in a sub-container.
    RhythmicPatternEditor* BuildEditor()
    {
        std::string buttons;
        std::string nested;
        // The first six buttons become direct children and the other six go into an inner
        // container. Titles keep counting through both, so "b6" is the first nested one and must
        // end up as step 6.
        for (int k = 0; k < 12; ++k)
            (k < 6 ? buttons : nested) += "<button title=\"b" + std::to_string(k) + "\" x=\"" + std::to_string(20 * (k % 6))
                                          + "\" y=\"0\" w=\"18\" h=\"18\"/>";
        if (!Build(R"(<rhythmic-pattern-editor title="rpe" x="0" y="0" w="120" h="40">
                <multiple_params title="pattern" param="P_pattern"/><multiple_params title="length" param="P_length"/>)"
                   + buttons + R"(<smartcomponent title="row" x="0" y="20" w="120" h="20">)" + nested
                   + "</smartcomponent></rhythmic-pattern-editor>"))
            return nullptr;
        return Find<RhythmicPatternEditor>("rpe");
    }
    // Press and release at the same inner point of an 18 by 18 button, sent to the button itself,
    // so the editor learns of it the way it does from a real click.
    void Click(int k)
    {
        auto* b = Find<Button>("b" + std::to_string(k));
        b->mouseDown(MouseOn(*b, 5, 5));
        b->mouseUp(MouseOn(*b, 5, 5));
    }
};

TEST_F(RhythmicPatternEditorTest, StepsInsideTheLengthWriteThePatternAndTheLengthEnablesThem)
{
    RhythmicPatternEditor* editor = BuildEditor();
    ASSERT_NE(editor, nullptr) << LastError();
    ASSERT_EQ(editor->GetSteps().size(), 12u);
    EXPECT_EQ(editor->GetSteps()[6], Find<Button>("b6")) << "nested buttons follow, depth first";
    // Value 7.5 / 16 is the middle of item 7, labelled "8". The length goes into byte 0 and the
    // whole record is written, 17 bytes, although just one of them changed.
    mStore.SetFromHost(kSteps, 7.5f / 16.0f);
    ASSERT_FALSE(mStore.mDataWrites.empty());
    EXPECT_EQ(mStore.mDataWrites.back().second.size(), 17u);
    EXPECT_EQ(mStore.mDataWrites.back().second[0], 8);
    // Button b7 is the eighth step and the last one inside the length; b8 is the first one
    // outside.
    EXPECT_TRUE(Find<Button>("b7")->isEnabled());
    EXPECT_FALSE(Find<Button>("b8")->isEnabled());
    const std::size_t writes = mStore.mDataWrites.size();
    mStore.SetFromHost(kSteps, 7.5f / 16.0f);
    EXPECT_EQ(mStore.mDataWrites.size(), writes) << "the same length again does nothing";
    Click(2);
    EXPECT_EQ(mStore.mDataWrites.back().second[3], 1);
    // Past the length: kept, written with the next change.
    Find<Button>("b10")->setEnabled(true);
    // The editor has disabled this button, so it was switched on by hand above to let the click
    // through. The step is remembered in byte 11 of the editor's record even though the length is
    // 8.
    Click(10);
    EXPECT_EQ(editor->GetRecord()[11], 1);
    // Growing the length to 12 brings step 10 inside. One write has to carry both the new length
    // and the step remembered earlier.
    const std::size_t before = mStore.mDataWrites.size();
    mStore.SetFromHost(kSteps, 11.5f / 16.0f);
    ASSERT_EQ(mStore.mDataWrites.size(), before + 1);
    EXPECT_EQ(mStore.mDataWrites.back().second[11], 1);
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    // A stored pattern shows on the buttons; a length byte not offered selects the last length.
    std::vector<std::uint8_t> stored(17, 0);
    // 30 is not among the labels 1 to 16, so the last one is chosen, whose normalised value 1.0 is
    // checked below. Byte 1 + 4 belongs to button b4.
    stored[0] = 30;
    stored[1 + 4] = 1;
    mStore.mParams[kPattern].mData = stored;
    mStore.Announce(kPattern);
    EXPECT_TRUE(Find<Button>("b4")->GetToggleState());
    EXPECT_FALSE(Find<Button>("b2")->GetToggleState());
    EXPECT_FLOAT_EQ(mStore.mParams[kSteps].mValue, 1.0f);
    // A longer value than the record never writes past it.
    mStore.mParams[kPattern].mData.assign(200, 1);
    mStore.Announce(kPattern);
    // Index 64 shows that the editor's own record is longer than the 17 bytes the parameter
    // declares. The value of 200 bytes is longer still, so the copy has to be bounded by the
    // record, not by the incoming size.
    EXPECT_EQ(editor->GetRecord()[64], 1);
}

TEST_F(RhythmicPatternEditorTest, LengthsThatAreNoNumbersRefuseTheEditor)
{
    // The defects pile up in the store and are reported in order. An unreadable label comes first,
    // then a parameter without labels, and once the data size is 0 that is named even though the
    // labels are still absent, so the data parameter is checked before the length.
    mStore.mParams[kSteps].mItems[3] = "four";
    EXPECT_EQ(BuildEditor(), nullptr);
    EXPECT_NE(LastError().find("[RhythmicPatternEditor] rpe: the length parameter must have integer discrete values"),
              std::string::npos)
        << LastError();
    mStore.mParams[kSteps].mItems.clear();
    EXPECT_EQ(BuildEditor(), nullptr);
    EXPECT_NE(LastError().find("needs to have a discrete parameter for the pattern length"), std::string::npos);
    mStore.mParams[kPattern].mDataSize = 0;
    EXPECT_EQ(BuildEditor(), nullptr);
    EXPECT_NE(LastError().find("needs to have a data parameter"), std::string::npos);
}

// Describes a gate of 200 by 200 pixels, which puts the ring's centre at (100, 100), the point On
// measures from. The roles serve both as child titles and, behind "G_", as parameter names.
std::string Gate()
{
    std::string params;
    for (const char* role : {"steps", "ties", "nb-steps", "current-step", "rotate-left", "rotate-right"})
        params += std::string(R"(<multiple_params title=")") + role + R"(" param="G_)" + role + R"("/>)";
    return R"(<trance-gate-sequencer-editor title="gate" x="0" y="0" w="200" h="200" step-on-color="ff40a0ff"
               step-off-color="ff303030" step-hover-color="ff808080" step-current-color-on="ffffa040"
               step-current-color-off="ff805020">)"
           + params + "</trance-gate-sequencer-editor>";
}

// Derives from the roll's fixture for its store and mUndo, which already hold the gate's six
// parameters. The roll itself is not built here.
class TranceGateTest : public FreePianoRollTest
{
protected:
    TranceGateSequencerEditor* BuildGate()
    {
        if (!Build(Gate()))
            return nullptr;
        auto* gate = Find<TranceGateSequencerEditor>("gate");
        if (gate != nullptr)
            gate->SetUndoSystem([this] { return &mUndo; });
        return gate;
    }
    // Replaces both blocks completely: entries not listed become 0, including those past the
    // current count. Indices must lie in 0 to 31. A tie at i joins step i to step i + 1.
    void SetSteps(std::vector<int> on, std::vector<int> tied = {})
    {
        std::vector<std::uint8_t> steps(32, 0);
        std::vector<std::uint8_t> ties(32, 0);
        for (const int i : on)
            steps[static_cast<std::size_t>(i)] = 1;
        for (const int i : tied)
            ties[static_cast<std::size_t>(i)] = 1;
        mStore.mParams[kGateSteps].mData = steps;
        mStore.Announce(kGateSteps);
        mStore.mParams[kGateTies].mData = ties;
        mStore.Announce(kGateTies);
    }
    // Turns a count into the middle of its item's share: 8 steps are item 6 of 31, so 6.5 / 31.
    // The half keeps the choice clear of the border between two items.
    void SetCount(int n) { mStore.SetFromHost(kGateCount, (static_cast<float>(n - 2) + 0.5f) / 31.0f); }
    // The middle of step i's segment on a ring of n steps.
    static juce::Point<float> On(int i, int n)
    {
        // The angle starts at the top and runs clockwise, which is why sine serves x and cosine is
        // subtracted for y. Step 0 of 4 lies at 45 degrees, near (162, 38). The radius of 88
        // pixels falls within the band of the ring.
        const float a = (static_cast<float>(i) + 0.5f) * juce::MathConstants<float>::twoPi / static_cast<float>(n);
        return {100.0f + 88.0f * std::sin(a), 100.0f - 88.0f * std::cos(a)};
    }
    std::uint8_t Step(int i) { return mStore.mParams[kGateSteps].mData[static_cast<std::size_t>(i)]; }
    std::uint8_t Tie(int i) { return mStore.mParams[kGateTies].mData[static_cast<std::size_t>(i)]; }
};

TEST_F(TranceGateTest, TheCountAndTiedRunsShapeTheRing)
{
    TranceGateSequencerEditor* gate = BuildGate();
    ASSERT_NE(gate, nullptr) << LastError();
    // The two ends and the middle of the value range: 0.5 falls on item 15 of 31, labelled 17.
    for (const auto& [value, count] : {std::pair{0.0f, 2}, std::pair{0.5f, 17}, std::pair{1.0f, 32}})
    {
        mStore.SetFromHost(kGateCount, value);
        EXPECT_EQ(gate->GetSegmentCount(), count) << value;
    }
    SetCount(8);
    // Ties at 0 and 1 chain three steps into one run. The first step carries the shape of the
    // whole run and the others have an empty one, so the run is painted once and without seams.
    SetSteps({0, 1, 2}, {0, 1});
    EXPECT_FALSE(gate->GetMergedSegment(0).isEmpty());
    EXPECT_TRUE(gate->GetMergedSegment(1).isEmpty());
    EXPECT_TRUE(gate->GetMergedSegment(2).isEmpty());
    // The run covers steps 0 to 2: the middle of step 2 is inside it.
    EXPECT_TRUE(gate->GetMergedSegment(0).contains(On(2, 8)));
    // Without the tie at 1 the run ends after step 1, and step 2 gets a shape of its own again.
    SetSteps({0, 1, 2}, {0});
    EXPECT_TRUE(gate->GetMergedSegment(1).isEmpty());
    EXPECT_FALSE(gate->GetMergedSegment(2).isEmpty());
    EXPECT_EQ(gate->StepAt(On(5, 8)), 5);
    EXPECT_EQ(gate->StepAt({100.0f, 100.0f}), -1) << "the ring's hole";
    // A playing step past the ring marks nothing and paints.
    mStore.SetFromHost(kGateCurrent, 1.0f);
    EXPECT_EQ(gate->GetPlayingStep(), 31);
    // The step marked as playing is 31 while the ring has 8. Painting into an image makes the gate
    // look that step up, so an index taken without a check would show here.
    juce::Image image(juce::Image::ARGB, 200, 200, true);
    juce::Graphics g(image);
    gate->PaintBackground(g);
}

TEST_F(TranceGateTest, SlotsRotateAndDoubleThePatternAsOneUndoStepEach)
{
    TranceGateSequencerEditor* gate = BuildGate();
    ASSERT_NE(gate, nullptr) << LastError();
    SetCount(4);
    SetSteps({3}, {});
    mStore.mParams[kGateSteps].mData[9] = 1;
    mStore.Announce(kGateSteps);
    // Rotation wraps within the count of 4, so step 3 comes round to 0. Entry 9 lies outside the
    // ring and must neither move nor be lost, as it returns when the count is raised.
    UiTest::SlotOf<void()>(*gate, "RotateRight")();
    EXPECT_EQ(Step(0), 1);
    EXPECT_EQ(Step(3), 0);
    EXPECT_EQ(Step(9), 1) << "entries past the length stay";
    EXPECT_EQ(mUndo.mNames, std::vector<std::string>{"Rotate Gate Right"});
    EXPECT_EQ(std::count(mStore.mGestures.begin(), mStore.mGestures.end(), std::make_pair(kGateSteps, true)), 1);
    SetCount(8);
    // Steps 0, 2 and 7 reappear at 8, 10 and 15, and the tie at 6 at 14. The tie at 7 joined the
    // last step to what follows. After doubling, that would be step 8, so it is cleared in the
    // first copy.
    SetSteps({0, 2, 7}, {6, 7});
    UiTest::SlotOf<void()>(*gate, "DuplicateSequence")();
    EXPECT_EQ(Step(8), 1);
    EXPECT_EQ(Step(10), 1);
    EXPECT_EQ(Step(15), 1);
    EXPECT_EQ(Tie(7), 0) << "the first copy does not tie into the second";
    EXPECT_EQ(Tie(14), 1);
    EXPECT_EQ(gate->GetSegmentCount(), 16);
    // The count goes out as its value (index 14 of 2..32), never as bytes into a number.
    EXPECT_EQ(mStore.mParams[kGateCount].mData.size(), 0u);
    // The label "16" has index 14. The tolerance of 1 leaves open how an index is turned into a
    // normalised value but still catches a number that is far off.
    EXPECT_NEAR(mStore.mParams[kGateCount].mValue * 31.0f, 14.0f, 1.0f);
    // Twice 17 is 34, more than the 32 entries of the blocks. The slot then does nothing at all
    // instead of copying a part.
    SetCount(17);
    const std::size_t writes = mStore.mDataWrites.size();
    UiTest::SlotOf<void()>(*gate, "DuplicateSequence")();
    EXPECT_EQ(mStore.mDataWrites.size(), writes) << "17 steps do not fit twice";
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
}

TEST_F(TranceGateTest, ClicksAndDragsPaintTieAndRestoreSteps)
{
    TranceGateSequencerEditor* gate = BuildGate();
    ASSERT_NE(gate, nullptr) << LastError();
    SetCount(8);
    SetSteps({2}, {});
    // A click on an on step switches it off at the release; moving out first keeps it.
    gate->mouseDown(MouseOn(*gate, On(2, 8).x, On(2, 8).y));
    gate->mouseUp(MouseOn(*gate, On(2, 8).x, On(2, 8).y));
    EXPECT_EQ(Step(2), 0);
    SetSteps({2}, {});
    // The first click and its undo step are dropped here, so the drag that follows can be held to
    // a single "Edit Gate", whatever it changes on the way.
    mUndo.mNames.clear();
    mStore.mGestures.clear();
    // From the on step 2 clockwise to 3: 3 on and 2 tied to it; back to 2: restored.
    gate->mouseDown(MouseOn(*gate, On(2, 8).x, On(2, 8).y));
    gate->mouseDrag(MouseOn(*gate, On(3, 8).x, On(3, 8).y));
    EXPECT_EQ(Step(3), 1);
    EXPECT_EQ(Tie(2), 1);
    // Going back undoes what the drag did to step 3 and to the tie at 2. The gate must therefore
    // remember the state from before the drag and not just set steps as it passes.
    gate->mouseDrag(MouseOn(*gate, On(2, 8).x, On(2, 8).y));
    EXPECT_EQ(Step(3), 0);
    EXPECT_EQ(Tie(2), 0);
    gate->mouseUp(MouseOn(*gate, On(2, 8).x, On(2, 8).y));
    EXPECT_EQ(Step(2), 1) << "a drag is no click";
    EXPECT_EQ(mUndo.mNames, std::vector<std::string>{"Edit Gate"});
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    // A right drag over three steps erases them with their ties.
    SetSteps({4, 5, 6}, {4, 5});
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    gate->mouseDown(MouseOn(*gate, On(4, 8).x, On(4, 8).y, right));
    gate->mouseDrag(MouseOn(*gate, On(5, 8).x, On(5, 8).y, right));
    gate->mouseDrag(MouseOn(*gate, On(6, 8).x, On(6, 8).y, right));
    gate->mouseUp(MouseOn(*gate, On(6, 8).x, On(6, 8).y, right));
    for (const int i : {4, 5, 6})
        EXPECT_EQ(Step(i), 0) << i;
    // Both ties have to go with their steps; one left behind would join steps again as soon as
    // they were switched on.
    EXPECT_EQ(Tie(4), 0);
    EXPECT_EQ(Tie(5), 0);
}

// The roll with its velocity lane (100 px high, circles of 20 px) and its range strip below it.
std::string Family(const std::string& lane = "roll")
{
    // The roll comes first in the markup, then the parts that refer to it by title. The lane
    // begins at y = 250 and the strip at 360. The gallery's pixel checks add these offsets by
    // hand, so they must move together with the layout.
    return Roll()
           + R"(<freevelocityroll title="lane" x="0" y="250" w="320" h="100" free-piano-roll=")" + lane
           + R"(" track-max-length="32" pretty-alpha="1" pretty-alpha-amount="0.3" pretty-alpha-color="ff40a0ff"
                notes-color="ff3a8fe8" edited-note-color="ffd0d0d0" hovered-note-color="ffffe070">
                <multiple_params title="IsRunning" param="P_IsRunning"/>
                <multiple_params title="CurentPosition" param="P_CurentPosition"/>
                <multiple_params title="TrackLength" param="P_TrackLength"/></freevelocityroll>
              <freepianoroll-rangedisplay title="strip" x="0" y="360" w="320" h="24" free-piano-roll="roll"
                track-max-length="32" range-color="66ffffff" range-height="12" cursor-height="14" cursor-width="8"/>
              <velocityviewer title="viewer" x="330" y="230" w="40" h="120" notes-height="20" text-color="ffffffff"
                border-color="ffffa040"/>)";
}

class FreeVelocityRollTest : public FreePianoRollTest
{
protected:
    // Builds the whole family, gives the roll its undo system through BuildRoll and returns the
    // lane. The lane argument is the title the lane looks for; one that matches nothing still
    // gives a lane, but without a roll.
    FreeVelocityRoll* BuildLane(const std::string& lane = "roll")
    {
        if (BuildRoll(Family(lane)) == nullptr)
            return nullptr;
        return Find<FreeVelocityRoll>("lane");
    }
    // The lane's pixel of a note's handle: its velocity's band, a little after its start.
    static juce::Point<float> Handle(float start, int velocity)
    {
        // Velocity 1 maps to 0 and 127 to 126/127. For 64 this gives about 0.496, and 95 * 0.504 +
        // 2 puts the handle near y = 50 in the 100 pixel lane. Louder notes lie higher.
        const float v = static_cast<float>(velocity - 1) / 127.0f;
        return {start * kCell + 2.0f, 95.0f * (1.0f - v) + 2.0f};
    }
};

TEST_F(FreeVelocityRollTest, HoveringTheLaneAndLeavingItWritesNothing)
{
    FreeVelocityRoll* lane = BuildLane();
    ASSERT_NE(lane, nullptr) << LastError();
    Store({{2, 2, 60, 64}});
    lane->mouseMove(MouseOn(*lane, Handle(2, 64).x, Handle(2, 64).y));
    // The roll shows the hovered note with its turned hue.
    EXPECT_NE(Find<FreePianoRoll>("roll")->GetNotes()[0].flags & FreePianoRollNote::kMarked, 0);
    lane->mouseExit(MouseOn(*lane, 400, 400));
    EXPECT_TRUE(mStore.mDataWrites.empty());
    EXPECT_TRUE(mUndo.mNames.empty());
    // Leaving has to clear the whole flag byte of the roll's note. A mark left behind would be
    // stored with the next real edit.
    EXPECT_EQ(Find<FreePianoRoll>("roll")->GetNotes()[0].flags, 0);
}

TEST_F(FreeVelocityRollTest, DraggingASelectedBarChangesTheVelocitiesAsOneUndoStep)
{
    FreeVelocityRoll* lane = BuildLane();
    ASSERT_NE(lane, nullptr) << LastError();
    std::vector<std::pair<int, int>> spans;
    SignalOf<void(int, int)>(*lane, "SelectedVelocityRangeChanged").connect([&](int low, int high) {
        spans.emplace_back(low, high);
    });
    // An unselected note that starts nearer the pointer loses to the selected one under it.
    Store({{2, 4, 60, 64}, {3, 2, 62, 64}});
    // With nothing selected the lane reports 128 and -1. The low end lies above the high end, so
    // the receiver can tell an empty span from a real one.
    EXPECT_EQ(spans.back(), std::make_pair(128, -1));
    FreePianoRoll* roll = Find<FreePianoRoll>("roll");
    roll->mouseDown(At(*roll, Cell(2.5f, 60)));
    roll->mouseUp(At(*roll, Cell(2.5f, 60)));
    // Both notes have velocity 64 and cover step 3.5. The second starts at 3 and is nearer, yet
    // index 0 wins because the click in the roll selected it.
    EXPECT_EQ(lane->HitTest(3.5f * kCell, Handle(3, 64).y), 0);
    mUndo.mNames.clear();
    mStore.mGestures.clear();
    const juce::Point<float> from = Handle(3.5f, 64);
    lane->mouseDown(MouseOn(*lane, from.x, from.y));
    // 40 of the 95 usable pixels are 40 / 95 * 127, about 53 velocities, so 64 becomes 117.
    lane->mouseDrag(MouseOn(*lane, from.x, from.y - 40.0f));
    // Shown live in the roll, not written yet.
    EXPECT_EQ(roll->GetNotes()[0].velocity, 64 + 53);
    EXPECT_TRUE(mStore.mDataWrites.empty());
    // The full 95 pixels add 127, measured from the velocity at the press and not from the 117
    // shown meanwhile. The result is held at 127, and the store is written at the release.
    lane->mouseDrag(MouseOn(*lane, from.x, from.y - 95.0f));
    lane->mouseUp(MouseOn(*lane, from.x, from.y - 95.0f));
    std::vector<StoredNote> s = Stored();
    EXPECT_EQ(s[0].velocity, 127);
    EXPECT_EQ(s[1].velocity, 64) << "unselected";
    EXPECT_EQ(spans.back(), std::make_pair(127, 127));
    ExpectOneStep("Edit Velocities");
    // Down by the same amount: 1 at the lowest.
    lane->mouseDown(MouseOn(*lane, Handle(2.5f, 127).x, Handle(2.5f, 127).y));
    lane->mouseDrag(MouseOn(*lane, Handle(2.5f, 127).x, Handle(2.5f, 127).y + 200.0f));
    lane->mouseUp(MouseOn(*lane, Handle(2.5f, 127).x, Handle(2.5f, 127).y + 200.0f));
    EXPECT_EQ(Stored()[0].velocity, 1);
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
}

TEST_F(FreeVelocityRollTest, ALassoSelectsTheNotesWhoseHeadsItCoversInEitherDirection)
{
    FreeVelocityRoll* lane = BuildLane();
    ASSERT_NE(lane, nullptr) << LastError();
    // The first two notes have heads at the same height, near y = 50, inside a lasso that reaches
    // 10 pixels up and down from there. Velocity 120 has its head near y = 8, outside it.
    Store({{2, 4, 60, 64}, {8, 2, 62, 64}, {12, 1, 64, 120}});
    const float y = Handle(0, 64).y;
    // From step 1 to step 4: only the head of the first note (the second starts at 8).
    for (const auto& [a, b] : {std::pair{1.0f, 9.0f}, std::pair{9.0f, 1.0f}})
    {
        // The lasso spans steps 1 to 9 and takes in the heads at 2 and 8. The second round draws
        // it from right to left, and the range must still come out as 1 to 9, with the smaller end
        // first.
        lane->mouseDown(MouseOn(*lane, a * kCell, y - 10.0f));
        lane->mouseDrag(MouseOn(*lane, b * kCell, y + 10.0f));
        EXPECT_EQ(lane->GetRange(), (FreePianoRollRange{1.0f, 9.0f}));
        lane->mouseUp(MouseOn(*lane, b * kCell, y + 10.0f));
        const std::vector<StoredNote> s = Stored();
        EXPECT_EQ(s[0].flags, 1);
        EXPECT_EQ(s[1].flags, 1);
        EXPECT_EQ(s[2].flags, 0) << "a louder head lies above the lasso";
    }
    // Covering only a tail (past the first 0.05 step) selects nothing.
    lane->mouseDown(MouseOn(*lane, 3.0f * kCell, y - 10.0f));
    lane->mouseDrag(MouseOn(*lane, 5.0f * kCell, y + 10.0f));
    lane->mouseUp(MouseOn(*lane, 5.0f * kCell, y + 10.0f));
    // The first note runs from 2 to 6 and the lasso from 3 to 5, so it touches just the bar. The
    // selection from the rounds before is replaced, not kept.
    EXPECT_EQ(Stored()[0].flags, 0);
    // The strip follows the roll's range.
    EXPECT_EQ(Find<FreePianoRollRangeDisplay>("strip")->GetRange(), (FreePianoRollRange{3.0f, 5.0f}));
}

TEST_F(FreeVelocityRollTest, AnUnlinkedLaneEditsItsOwnCopyOnly)
{
    FreeVelocityRoll* lane = BuildLane("nothing-of-that-name");
    ASSERT_NE(lane, nullptr) << LastError();
    FreePianoRollNoteList list;
    FreePianoRollNote note;
    note.start = 1.0f;
    note.length = 2.0f;
    note.velocity = 64;
    note.SetSelected(true);
    list.Append(note);
    // No roll is there to send notes, so the list is handed to the lane directly. The drag then
    // changes the lane's copy, and neither the roll's notes nor the stored block may be touched.
    lane->OnNotesChanged(list);
    lane->mouseDown(MouseOn(*lane, Handle(1.5f, 64).x, Handle(1.5f, 64).y));
    lane->mouseDrag(MouseOn(*lane, Handle(1.5f, 64).x, Handle(1.5f, 64).y - 50.0f));
    lane->mouseUp(MouseOn(*lane, Handle(1.5f, 64).x, Handle(1.5f, 64).y - 50.0f));
    EXPECT_GT(lane->GetNotes()[0].velocity, 64);
    EXPECT_TRUE(mStore.mDataWrites.empty());
}

TEST_F(FreeVelocityRollTest, TheStripBandCoversTheRangeAndTheSelectedNotes)
{
    ASSERT_NE(BuildLane(), nullptr) << LastError();
    auto* strip = Find<FreePianoRollRangeDisplay>("strip");
    FreePianoRollNoteList list;
    for (const auto& [start, length] : {std::pair{1.0f, 1.0f}, std::pair{7.0f, 1.5f}})
    {
        FreePianoRollNote n;
        n.start = start;
        n.length = length;
        n.SetSelected(true);
        list.Append(n);
    }
    strip->OnNotesChanged(list);
    strip->OnRangeChanged({2.0f, 6.0f});
    // The band is the union of both inputs: the selected notes reach from 1 to 7 + 1.5 = 8.5, and
    // the range from 2 to 6 lies inside that.
    EXPECT_EQ(strip->Band(), (FreePianoRollRange{1.0f, 8.5f}));
    strip->OnNotesChanged({});
    // With no notes and a range whose end lies before its start, the band must come out empty
    // instead of being turned round and drawn.
    strip->OnRangeChanged({6.0f, 2.0f});
    EXPECT_FALSE(strip->Band().start < strip->Band().end);
}

TEST_F(FreeVelocityRollTest, TheViewerMarksOneVelocityOrASpanKeptApart)
{
    ASSERT_NE(BuildLane(), nullptr) << LastError();
    auto* viewer = Find<VelocityViewer>("viewer");
    ASSERT_NE(viewer, nullptr);
    viewer->SetSelectedVelocityRange(1, 1);
    ASSERT_TRUE(viewer->HasMarks());
    VelocityViewer::Marks m = viewer->ComputeMarks();
    // The viewer is 120 pixels high and a note 20, so the lowest mark sits half a note above the
    // bottom: 120 - 10 = 110. Its text would reach past the edge and is held at 120 less its own
    // height.
    EXPECT_EQ(m.tickLow, 110);
    EXPECT_EQ(m.textLow, 120 - m.textHeight);
    // One end outside 1 to 127 is enough to hide the marks. The pair 5 and 128 shows that a valid
    // low end does not rescue the span.
    for (const auto& [low, high] : {std::pair{128, 128}, std::pair{0, 0}, std::pair{5, 128}})
    {
        viewer->SetSelectedVelocityRange(low, high);
        EXPECT_FALSE(viewer->HasMarks()) << low << ".." << high;
    }
    viewer->SetSelectedVelocityRange(64, 65);
    m = viewer->ComputeMarks();
    EXPECT_FALSE(m.single);
    // Velocities 64 and 65 are less than a pixel apart, so their labels would cover each other.
    // They are pushed apart by the height of a text, with one pixel allowed for rounding.
    EXPECT_GE(m.textLow - m.textHigh, m.textHeight - 1);
    viewer->SetSelectedVelocityRange(126, 127);
    m = viewer->ComputeMarks();
    EXPECT_EQ(m.textHigh, 0) << "shifted down as a pair";
    viewer->SetSelectedVelocityRange(1, 2);
    m = viewer->ComputeMarks();
    EXPECT_EQ(m.textLow, 120 - m.textHeight) << "shifted up as a pair";
    // The lane's span reaches it through its slot.
    UiTest::SlotOf<void(int, int)>(*viewer, "SetSelectedVelocityRange")(30, 90);
    EXPECT_TRUE(viewer->HasMarks());
}

TEST_F(FreeVelocityRollTest, EveryTagOfTheFamilyBuildsItsOwnClass)
{
    // The rhythmic editor's parameters belong to another fixture, so they are added here under the
    // same names. The ids must stay clear of the roll's 1 to 6 and the gate's 50 to 55.
    AddParam(40, "P_pattern", 0.0f);
    mStore.mParams[40].mDataSize = 17;
    AddParam(41, "P_length", 0.0f, Numbers(16));
    const std::string rhythm = R"(<rhythmic-pattern-editor title="rpe" x="400" y="0" w="120" h="20">
        <multiple_params title="pattern" param="P_pattern"/><multiple_params title="length" param="P_length"/>
        <button title="b0" w="18" h="18"/></rhythmic-pattern-editor>)";
    // The step rolls over one step of one slot and a 2 x 2 grid, the scale picker over its mask.
    for (const auto& [id, name] : std::vector<std::pair<std::uint32_t, std::string>>{
             {60, "T_run"}, {61, "T_cur"}, {62, "T_in"}, {63, "T_state"}, {66, "T_len"}, {67, "T_vel"},
             {68, "T_step"}, {69, "T_track"}, {70, "T_on"}})
        AddParam(id, name, 0.0f);
    mStore.mParams[63].mDataSize = 16;
    AddParam(64, "T_pitch", 1.0f, Numbers(129));
    // The picker has twelve keys, on or off, which gives 2 to the power of 12 = 4096 possible
    // masks, one item for each.
    AddParam(71, "T_mask", 0.0f, Numbers(4096));
    std::string perNote;
    for (const auto& [title, param] : std::vector<std::pair<std::string, std::string>>{
             {"IsRunning", "T_run"}, {"PositionPointerCurrentStep", "T_cur"}, {"PositionPointerInStep", "T_in"},
             {"Pitch_S0_I0", "T_pitch"}, {"Length_S0_I0", "T_len"}, {"Velocity_S0_I0", "T_vel"},
             {"StepState_S0", "T_step"}, {"TrackLength", "T_track"}, {"OnOff", "T_on"}})
        perNote += R"(<multiple_params title=")" + title + R"(" param=")" + param + R"("/>)";
    std::string keys;
    // The buttons' titles begin with "keys_", the title of the scales element around them, just as
    // the slider's title begins with "vroll". Renaming a parent means renaming these children too.
    for (const char* k : {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"})
        keys += std::string(R"(<button title="keys_)") + k + R"(" w="8" h="8"/>)";
    const std::string stepRolls =
        R"(<pianoroll title="steps" x="0" y="400" w="40" h="20" rows-count="2" steps-count="2">
             <multiple_params title="IsRunning" param="T_run"/><multiple_params title="PositionPointerCurrentStep" param="T_cur"/>
             <multiple_params title="PositionPointerInStep" param="T_in"/><multiple_params title="SequencerState" param="T_state"/>
           </pianoroll>
           <pianoroll title="froll" param-type="float" x="0" y="430" w="40" h="20" rows-count="4" steps-count="1"
             max-steps-per-column="1">)"
        + perNote + R"(</pianoroll>
           <velocityroll title="vroll" x="0" y="460" w="40" h="20" steps-count="1" max-steps-per-column="1">)"
        + perNote + R"(<slider title="vroll_Slider_S0_I0" type="fader" param="T_vel" w="10" h="20" fader-size="4"/></velocityroll>
           <scales title="keys" x="0" y="490" w="100" h="10"><multiple_params title="user-scale-data" param="T_mask"/>)"
        + keys + "</scales>";
    // Maps a tag to the title to look for and the exact class expected behind it. The tag
    // pianoroll stands here twice, since param-type="float" selects a different class for the same
    // tag.
    const std::map<std::string, std::pair<std::string, std::type_index>> tags = {
        {"pianoroll", {"steps", typeid(PianoRoll)}},
        {"pianoroll param-type=\"float\"", {"froll", typeid(PianoRollWithFloatParams)}},
        {"velocityroll", {"vroll", typeid(VelocityRollWithFloatParams)}},
        {"scales", {"keys", typeid(Scales)}},
        {"freepianoroll", {"roll", typeid(FreePianoRoll)}},
        {"freevelocityroll", {"lane", typeid(FreeVelocityRoll)}},
        {"freepianoroll-rangedisplay", {"strip", typeid(FreePianoRollRangeDisplay)}},
        {"velocityviewer", {"viewer", typeid(VelocityViewer)}},
        {"pianoruler", {"ruler", typeid(PianoRuler)}},
        {"rhythmic-pattern-editor", {"rpe", typeid(RhythmicPatternEditor)}},
    };
    // The page is built three times on one store. Rebuilding has to let go of the former
    // components and find the companions' roll anew, which a single build would not show.
    for (int round = 0; round < 3; ++round)
    {
        ASSERT_TRUE(Build(Family() + kRuler + rhythm + stepRolls)) << LastError();
        for (const auto& [tag, expected] : tags)
        {
            SmartComponent* component = Find(expected.first);
            ASSERT_NE(component, nullptr) << tag;
            // Dereferencing the base pointer makes typeid report the dynamic type. This is
            // stricter than a cast: a class derived from the expected one would fail too.
            EXPECT_EQ(std::type_index(typeid(*component)), expected.second) << tag;
        }
        // The companions found their roll.
        EXPECT_EQ(Find<FreeVelocityRoll>("lane")->GetPianoRoll(), Find<FreePianoRoll>("roll"));
        EXPECT_EQ(Find<FreePianoRollRangeDisplay>("strip")->GetPianoRoll(), Find<FreePianoRoll>("roll"));
    }
}

class FreePianoRollImportTest : public FreePianoRollTest
{
protected:
    // Writes a one-track MIDI file from triples of on tick, off tick and pitch, on channel 2 with
    // velocity 90, and returns its path. Just the sign of format matters when it is not positive:
    // the time base is then frames, 25 a second with 40 parts.
    std::string WriteMidi(const std::string& name, std::vector<std::tuple<int, int, int>> notes, int format = 480)
    {
        juce::MidiMessageSequence track;
        for (const auto& [on, off, pitch] : notes)
        {
            track.addEvent(juce::MidiMessage::noteOn(2, pitch, static_cast<juce::uint8>(90)), on);
            track.addEvent(juce::MidiMessage::noteOff(2, pitch), off);
        }
        track.updateMatchedPairs();
        juce::MidiFile file;
        if (format > 0)
            file.setTicksPerQuarterNote(format);
        else
            file.setSmpteTimeFormat(25, 40);
        file.addTrack(track);
        const juce::File out(juce::String((mFolder.Path() / name).string()));
        // A JUCE FileOutputStream opens an existing file at its end. Without the deletion a second
        // file of the same name would be appended to the first.
        out.deleteFile();
        juce::FileOutputStream stream(out);
        file.writeTo(stream);
        // The stream is closed when the function returns, before the caller passes the path on, so
        // the import sees the complete file.
        return out.getFullPathName().toStdString();
    }
};

TEST_F(FreePianoRollImportTest, NotesComeInQuarterNoteStepsAndLiftedIntoTheRows)
{
    FreePianoRoll* roll = BuildRoll();
    ASSERT_NE(roll, nullptr) << LastError();
    // Ticks are divided by the 480 of a quarter note: 960 becomes step 2 and the 480 ticks up to
    // 1440 a length of 1. Velocity and channel come over unchanged.
    SlotOf<void(const std::string&)>(*roll, "loadfile")(WriteMidi("one.mid", {{960, 1440, 60}}));
    std::vector<StoredNote> s = Stored();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_FLOAT_EQ(s[0].start, 2.0f);
    EXPECT_FLOAT_EQ(s[0].length, 1.0f);
    EXPECT_EQ(s[0].velocity, 90);
    EXPECT_EQ(s[0].channel, 2);
    ExpectOneStep("Import MIDI File");
    // An octave below the rows is lifted by 12; a note that ends past the longest length is left out.
    SlotOf<void(const std::string&)>(*roll, "loadfile")(
        WriteMidi("low.mid", {{0, 480, 40}, {480, 960, 45}, {480 * 31, 480 * 33, 45}}));
    // The rows begin at 48, so 40 and 45 become 52 and 57. The third note would end at step 33,
    // beyond the 32 of the grid, and is missing. The note of the first file is gone as well: an
    // import replaces the pattern.
    s = Stored();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].pitch, 52);
    EXPECT_EQ(s[1].pitch, 57);
}

// Found by the import's fuzzer: a track whose running status leaves data bytes past 127 where a
// note number stands. Only real MIDI notes come in.
TEST(FreePianoRollMidiTest, DataBytesPast127AreNoNotes)
{
    static const std::uint8_t kFile[] = {
        0x4d, 0x54, 0x68, 0x64, 0x00, 0x00, 0x00, 0x06, 0x00, 0x01, 0x00, 0x02, 0x00, 0x60, 0x4d, 0x54, 0x72,
        0x6b, 0x00, 0x00, 0x00, 0x13, 0x00, 0x91, 0x00, 0xff, 0x2f, 0x00, 0x4d, 0x54, 0x72, 0x6b, 0x00, 0x00,
        0x2b, 0x10, 0x00, 0x00, 0xff, 0x2f, 0x00, 0x4d, 0x54, 0x72, 0x6b, 0x00, 0x00, 0x00, 0x10, 0x00, 0xc2,
        0x05, 0x78, 0x97, 0x92, 0x7f, 0x54, 0x33, 0x82, 0x78, 0x97, 0x92, 0x7f, 0x54, 0x33};
    // The last argument tells JUCE not to copy the bytes. The array is static and outlives the
    // stream, so reading it in place is fine.
    juce::MemoryInputStream in(kFile, sizeof(kFile), false);
    FreePianoRollNoteList list;
    ASSERT_EQ(FreePianoRollNotes::ReadMidiFile(in, FreePianoRollGrid{}, list), FreePianoRollNotes::ImportError::None);
    // Guards the loop below, which would pass without checking anything if the list were empty.
    EXPECT_GE(list.count, 1u);
    for (const FreePianoRollNote& n : list)
    {
        EXPECT_LE(n.pitch, 127);
        EXPECT_GE(n.velocity, 1);
        EXPECT_LE(n.velocity, 127);
    }
}

TEST_F(FreePianoRollImportTest, WhatIsNoMidiFileIsRefusedAndTheNotesStay)
{
    FreePianoRoll* roll = BuildRoll();
    ASSERT_NE(roll, nullptr) << LastError();
    Store({{0, 1, 60}});
    const std::string fifo = (mFolder.Path() / "pipe.mid").string();
    // The pipe exists as a path but has no writer. It must be told apart from a regular file
    // before it is opened, since opening it for reading would wait.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string text = mFolder.Write("text.mid", "MThd but not really a MIDI file");
    struct Case
    {
        std::string path;
        const char* reason;
    };
    // The parent of the pipe serves as a path that exists but is a folder. It is spelled the way
    // JUCE returns it, so the comparison with the message below matches.
    const std::string folder = juce::File(juce::String(fifo)).getParentDirectory().getFullPathName().toStdString();
    for (const Case& c : {Case{"", ". The file may be missing."},
                          Case{folder, ". The file may be missing."},
                          Case{folder + "/absent.mid", ". The file may be missing."},
                          // A pipe without a writer would block the editor for ever.
                          Case{fifo, ". The file may be corrupted."},
                          Case{text, ". The file is not a valid MIDI file."},
                          // Time in frames, not in ticks per quarter note.
                          Case{WriteMidi("smpte.mid", {{0, 40, 60}}, -25), ". The file is not a valid MIDI file."}})
    {
        SCOPED_TRACE(c.path);
        SlotOf<void(const std::string&)>(*roll, "loadfile")(c.path);
        // The path stands in the message as it was passed, also when it is empty. The roll keeps
        // the text, so it can be read after the slot has returned.
        EXPECT_EQ(roll->GetLastMessage(), "An error occured when trying to open the file " + c.path + c.reason);
        EXPECT_EQ(roll->GetNotes().count, 1u);
    }
    EXPECT_TRUE(mStore.mDataWrites.empty());
}

TEST_F(FreeVelocityRollTest, TheGalleryShowsEveryState)
{
    ASSERT_NE(BuildLane(), nullptr) << LastError();
    FreePianoRoll* roll = Find<FreePianoRoll>("roll");
    auto* lane = Find<FreeVelocityRoll>("lane");
    // The captions also fix the tile numbers: tile(k) uses entry k. A state put in between shifts
    // the indices passed further down.
    const std::vector<std::string> states = {"empty, cursor at 4", "notes by velocity", "C major, playing",
                                             "track of 20 steps", "roll lasso", "lane hover", "lane lasso",
                                             "ruler", "ruler, C3 hovered", "trance gate, tied run playing"};
    constexpr int kLeft = 4;
    constexpr int kTop = 16;
    constexpr int kTileW = 390;
    constexpr int kTileH = 390;
    // Four tiles a row, each captioned above.
    constexpr int kColumns = 4;
    // Division rounded up: ten states in four columns give (10 + 3) / 4 = 3 rows, the last one
    // partly filled.
    const int rows = (static_cast<int>(states.size()) + kColumns - 1) / kColumns;
    juce::Image page(juce::Image::ARGB, kLeft + kTileW * kColumns, rows * (kTop + kTileH), true);
    juce::Graphics g(page);
    g.fillAll(juce::Colour(0xff14171a));
    // Takes a picture of the page as it is now, places it under its caption and returns it for the
    // pixel checks. Tile 5 goes to column 1 of row 1, at x = 394 and y = 406. The area of 380 by
    // 384 just reaches the strip's lower edge at 360 + 24.
    const auto tile = [&](std::size_t index) {
        const int x = kLeft + static_cast<int>(index % kColumns) * kTileW;
        const int y = static_cast<int>(index / kColumns) * (kTop + kTileH);
        const juce::Image shot = UiTest::RenderSnapshot(*mRoot, {0, 0, 380, 384});
        g.drawImageAt(shot, x, y + kTop);
        g.setColour(juce::Colour(0xffb0b8c0));
        g.setFont(11.0f);
        g.drawText(states[index], x, y, 380, kTop, juce::Justification::centred);
        return shot;
    };
    roll->mouseDown(At(*roll, Cell(4.0f, 50)));
    roll->mouseUp(At(*roll, Cell(4.0f, 50)));
    const juce::Image empty = tile(0);
    // The click was at step 4, so the cursor stands at x = 40 in the roll. The strip shares the
    // width and the scale, hence the same x in the next check.
    EXPECT_TRUE(UiTest::PixelIs(empty, 40, 200, juce::Colour(0xffffffff), 10)) << "the edit cursor";
    EXPECT_TRUE(UiTest::PixelIs(empty, 40, 381, juce::Colour(0xffffffff), 10)) << "the strip's cursor";
    // Velocities of 127, 64 and 10 for the colours, a length of 0.05 for the smallest note, and a
    // wide note to select. The pitches belong to C major, so the scale chosen later moves none of
    // them.
    Store({{0, 2, 60, 127}, {2, 2, 62, 64}, {4, 2, 64, 10}, {6, 0.05f, 65, 100}, {8, 4, 67, 100}});
    roll->mouseDown(At(*roll, Cell(9.0f, 67)));
    roll->mouseUp(At(*roll, Cell(9.0f, 67)));
    const juce::Image notes = tile(1);
    const juce::Point<float> loud = Cell(1.0f, 60);
    EXPECT_TRUE(UiTest::PixelIs(notes, static_cast<int>(loud.x), static_cast<int>(loud.y),
                                roll->GetNoteColour(1.0f), 3));
    EXPECT_TRUE(UiTest::PixelIs(notes, 80, static_cast<int>(Cell(0, 67).y) - 4, juce::Colour(0xffffe070), 10))
        << "the selected note's outline";
    // x = 50 lies in the middle of the note at 4 with velocity 10. The next check samples the note
    // with velocity 64 at x = 30 and demands a clearly different colour.
    const juce::Colour quiet = notes.getPixelAt(50, static_cast<int>(Cell(0, 64).y));
    EXPECT_FALSE(UiTest::PixelIs(notes, 30, static_cast<int>(Cell(0, 62).y), quiet, 8)) << "velocities 64 and 10 differ";
    // The selected note's circle in the lane is filled, the strip marks it along its top.
    const float v = 99.0f / 127.0f;
    EXPECT_TRUE(UiTest::PixelIs(notes, 90, 250 + static_cast<int>((1.0f - v) * 80.0f + 10.0f), lane->GetNoteColour(v), 3));
    EXPECT_TRUE(UiTest::PixelIs(notes, 100, 361, juce::Colour(0xffffffff), 10));
    mStore.SetFromHost(kScale, 1.5f / 18.0f);
    mStore.SetFromHost(kRunning, 1.0f);
    // 10.5 of 32 steps is x = 105 in the 320 pixel width. The half step keeps the line away from
    // the grid line at 100, where a mix-up could pass.
    mStore.SetFromHost(kPlay, 10.5f / 32.0f);
    const juce::Image playing = tile(2);
    EXPECT_TRUE(UiTest::PixelIs(playing, 105, 5, juce::Colour(0xffff4040), 10)) << "the play line";
    EXPECT_TRUE(UiTest::PixelIs(playing, 105, 255, juce::Colour(0xffff4040), 10)) << "also in the lane";
    // C major tints its rows a quarter towards the notes' colour; a black key outside it is only darker.
    const juce::Colour dark(0xff4c4c4c);
    EXPECT_TRUE(UiTest::PixelIs(playing, 245, static_cast<int>(Cell(0, 60).y),
                                dark.interpolatedWith(juce::Colour(0xff3a8fe8), 0.25f), 2))
        << "C3, in the scale";
    EXPECT_TRUE(UiTest::PixelIs(playing, 245, static_cast<int>(Cell(0, 61).y),
                                Norvane::JuceNorvaneLib::Widgets::SequencerDrawing::DarkenedKey(dark), 2))
        << "C#3, a black key outside it";
    mStore.SetFromHost(kLength, 19.5f / 32.0f);
    EXPECT_EQ(roll->GetTrackLength(), 20);
    const juce::Image shorter = tile(3);
    EXPECT_TRUE(UiTest::PixelIs(shorter, 250, 5, juce::Colour(0xff404040), 2)) << "the inactive steps";
    // The track now ends after step 20, which is x = 200. The check before it samples x = 250,
    // well inside the greyed part.
    EXPECT_TRUE(UiTest::PixelIs(shorter, 200, 5, juce::Colour(0xffffffff), 10)) << "the track's end";
    roll->mouseDown(At(*roll, Cell(2.5f, 62), juce::ModifierKeys::shiftModifier));
    roll->mouseDrag(At(*roll, Cell(7.0f, 65), juce::ModifierKeys::shiftModifier));
    // The picture is taken between drag and release, because the lasso is drawn just while the
    // button is held. The lane's lasso in tile 6 is treated the same way.
    tile(4);
    roll->mouseUp(At(*roll, Cell(7.0f, 65), juce::ModifierKeys::shiftModifier));
    EXPECT_EQ(roll->GetDragMode(), FreePianoRoll::kNone);
    lane->mouseMove(MouseOn(*lane, Handle(2.5f, 64).x, Handle(2.5f, 64).y));
    // The markup does not connect the lane to the viewer, so its span is set by hand to fit the
    // state shown.
    Find<VelocityViewer>("viewer")->SetSelectedVelocityRange(64, 64);
    tile(5);
    lane->mouseExit(MouseOn(*lane, 400, 400));
    lane->mouseDown(MouseOn(*lane, 1.0f * kCell, 20.0f));
    lane->mouseDrag(MouseOn(*lane, 9.0f * kCell, 90.0f));
    Find<VelocityViewer>("viewer")->SetSelectedVelocityRange(10, 127);
    tile(6);
    lane->mouseUp(MouseOn(*lane, 9.0f * kCell, 90.0f));
    // This builds a new page. The pointers roll and lane belong to the former one and must not be
    // used from here on.
    ASSERT_TRUE(Build(kRuler)) << LastError();
    const juce::Image keys = tile(7);
    // 24 keys on 240 pixels are 10 pixels each from the top down: y = 5 is note 71 and y = 15 is
    // note 70.
    EXPECT_TRUE(UiTest::PixelIs(keys, 40, 5, juce::Colour(0xffe8e8e8), 2)) << "B4, a white key";
    EXPECT_TRUE(UiTest::PixelIs(keys, 40, 15, juce::Colour(0xff202020), 2)) << "A#4, a black key";
    UiTest::SlotOf<void(int)>(*Find<PianoRuler>("ruler"), "SetHoveredNote")(60);
    tile(8);
    ASSERT_TRUE(Build(Gate())) << LastError();
    mStore.SetFromHost(kGateCount, 14.5f / 31.0f);
    std::vector<std::uint8_t> steps(32, 0);
    for (const int i : {0, 1, 2, 5, 8, 9, 12})
        steps[static_cast<std::size_t>(i)] = 1;
    std::vector<std::uint8_t> ties(32, 0);
    // Steps 0 to 2 form one run and 8 and 9 another, while 5 and 12 stand alone. The ring of 16
    // thus shows tied and single steps together.
    ties[0] = ties[1] = ties[8] = 1;
    mStore.mParams[kGateSteps].mData = steps;
    mStore.Announce(kGateSteps);
    mStore.mParams[kGateTies].mData = ties;
    mStore.Announce(kGateTies);
    mStore.SetFromHost(kGateCurrent, 5.5f / 32.0f);
    const juce::Image gate = tile(9);
    // The point is the middle of step 1 of 16: 1.5 / 16 of a turn is 33.75 degrees, and with the
    // radius of 88 this gives about (149, 27). Step 1 has no shape of its own, so its colour must
    // come from the run that starts at 0.
    EXPECT_TRUE(UiTest::PixelIs(gate, 149, 27, juce::Colour(0xff40a0ff), 3))
        << "step 1 on, inside the run from step 0";
    UiTest::WriteGalleryPage(page, "gallery-pianorolls.png");
}

} // namespace
