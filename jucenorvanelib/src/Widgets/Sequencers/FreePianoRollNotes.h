#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace juce {
class InputStream;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// One note of the free piano roll. Times are in steps from the pattern start; the input pitch is
// what the user placed, the pitch what sounds after snapping it to the scale.
struct FreePianoRollNote
{
    static constexpr std::uint8_t kSelected = 1;
    // Drawn with its hue turned by half a turn; never set by the editor, cleared by a press.
    static constexpr std::uint8_t kMarked = 2;
    static constexpr std::uint8_t kHovered = 4;

    float start = 0.0f;
    float length = 0.0f;
    std::uint8_t pitch = 0;
    std::uint8_t velocity = 100;
    std::uint8_t channel = 0;
    std::uint8_t flags = 0;
    std::uint8_t inputPitch = 0;

    float End() const { return start + length; }
    bool IsSelected() const { return (flags & kSelected) != 0; }
    void SetSelected(bool on) { flags = static_cast<std::uint8_t>(on ? flags | kSelected : flags & ~kSelected); }
    // The fields the data parameter stores (the input pitch is not one of them).
    bool SameStored(const FreePianoRollNote& o) const
    {
        return start == o.start && length == o.length && pitch == o.pitch && velocity == o.velocity
               && channel == o.channel && flags == o.flags;
    }
};

// A fixed-capacity note list: only the first count entries are notes. Copied whole, never
// allocated, so that edits on the message thread stay cheap and bounded.
struct FreePianoRollNoteList
{
    static constexpr std::uint32_t kCapacity = 1024;

    std::uint32_t count = 0;
    std::array<FreePianoRollNote, kCapacity> notes{};

    FreePianoRollNote& operator[](std::size_t i) { return notes[i]; }
    const FreePianoRollNote& operator[](std::size_t i) const { return notes[i]; }
    FreePianoRollNote* begin() { return notes.data(); }
    FreePianoRollNote* end() { return notes.data() + count; }
    const FreePianoRollNote* begin() const { return notes.data(); }
    const FreePianoRollNote* end() const { return notes.data() + count; }
    bool Full() const { return count >= kCapacity; }
    // False (and nothing added) when full.
    bool Append(const FreePianoRollNote& note);
    bool AnySelected() const;
    // Whether both lists store the same notes, input pitches included.
    bool SameNotes(const FreePianoRollNoteList& other) const;
};

// The time span of the selected notes; start = end when nothing is selected (start is then the
// edit cursor).
struct FreePianoRollRange
{
    float start = 0.0f;
    float end = 0.0f;
    bool Empty() const { return start == end; }
    bool operator==(const FreePianoRollRange&) const = default;
};

// Where the notes live: the rows shown and the pattern's longest length. A note exists while its
// start is below the longest length; a note marked for deletion starts past it.
struct FreePianoRollGrid
{
    int rows = 128;
    int minNote = 0;
    int trackMaxLength = 32;

    int TopNote() const { return minNote + rows - 1; }
    bool Shows(int pitch) const { return pitch >= minNote && pitch <= TopNote(); }
    float DeletedStart() const { return static_cast<float>(trackMaxLength) + 1.0f; }
};

// The operations the editor, its commands and the import share; pure functions on lists.
namespace FreePianoRollNotes {

// The "Data" parameter: a count, then 1024 records of 12 bytes (start, length, pitch, velocity,
// channel, flags), little-endian.
constexpr std::size_t kDataSize = 4 + FreePianoRollNoteList::kCapacity * 12;
using DataBuffer = std::array<std::uint8_t, kDataSize>;

// Writes the count and the first count records; the records after them keep what the buffer held.
// The hover and marked bits are the editor's own state and are never stored.
void Write(const FreePianoRollNoteList& list, DataBuffer& buffer);
// Copies at most the buffer's size of data into it and reads the notes it holds. What a preset or
// a host may bring is made safe here: the count is bounded by the bytes present and the capacity,
// notes with a start that is not a finite number at or after 0, or with a pitch above 127, are
// dropped; lengths are at least 0.1, velocities 1..127, channels at most 16. Loaded notes are
// never selected and their input pitch is their pitch.
void Read(const void* data, std::size_t size, DataBuffer& buffer, FreePianoRollNoteList& list);

// The scale table: bit n set when pitch class n belongs to the scale. An index outside the table
// selects every pitch class.
constexpr std::size_t kScaleCount = 18;
std::uint64_t ScaleMask(int scale);
bool InScale(int pitch, int scale);
// Snaps the input pitch into the scale: mode 0 down, 3 up, 1 the nearer (ties down), 2 the nearer
// (ties up).
int SnapPitch(int inputPitch, int scale, int mode);
void SnapAll(FreePianoRollNoteList& list, int scale, int mode);

// Resolves the overlaps of note n with the other notes of its pitch: selected ones shorten or push
// note n, unselected ones are shortened or marked for deletion.
void RepairOverlaps(FreePianoRollNoteList& list, std::size_t n, const FreePianoRollGrid& grid);
// Sorts by start and drops the notes at or after the longest length (the marked ones).
void Purge(FreePianoRollNoteList& list, const FreePianoRollGrid& grid);
// The span of the selected notes; an empty range at 0 when none is.
FreePianoRollRange SelectedSpan(const FreePianoRollNoteList& list);
// The range widened to cover the selected notes, its start at least 0; 0..0 when it ends up
// inverted.
FreePianoRollRange CoverSelected(FreePianoRollRange range, const FreePianoRollNoteList& list);
// Adds change to the velocity of every selected note, each kept within 1..127.
void ChangeSelectedVelocities(FreePianoRollNoteList& list, int change);
// A displacement snapped against the fraction f of the edge it moves: the edge lands on its own
// fraction one step lower, the grid line in between, or its own fraction one step higher.
float SnapDisplacement(float dx, float f);

// Why an import failed.
enum class ImportError { None, Invalid };
// Reads a standard MIDI file: every note with a matching note-off, one step a quarter note, notes
// ending at or after the longest length left out. A file with a time format other than ticks per
// quarter note is refused, as is anything the reader cannot parse; list is untouched then.
ImportError ReadMidiFile(juce::InputStream& in, const FreePianoRollGrid& grid, FreePianoRollNoteList& list);
// Lifts or lowers the input pitches by whole octaves so that they fit the rows shown when they
// can; returns the octave shift applied in semitones (0 for none).
int FitOctaves(FreePianoRollNoteList& list, const FreePianoRollGrid& grid);

} // namespace FreePianoRollNotes

} // namespace Norvane::JuceNorvaneLib::Widgets
