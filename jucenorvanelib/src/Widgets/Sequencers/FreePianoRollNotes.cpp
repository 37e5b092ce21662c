/*
 * Turns note lists into the fixed byte block and back, and holds the list operations that edits
 * and imports rely on. The functions keep no state of their own: each works on the list, buffer
 * and grid passed in. Two pitches travel with each note: snapping reads the input pitch and writes
 * the sounding one, while the byte block holds the sounding pitch only. Overlap repair doesn't
 * remove a note but moves its start past the pattern's end, so a purge has to follow before such
 * notes are gone.
 */
#include "Widgets/Sequencers/FreePianoRollNotes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Norvane::JuceNorvaneLib::Widgets {

bool FreePianoRollNoteList::Append(const FreePianoRollNote& note)
{
    if (Full())
        return false;
    notes[count++] = note;
    return true;
}

bool FreePianoRollNoteList::AnySelected() const
{
    return std::any_of(begin(), end(), [](const FreePianoRollNote& n) { return n.IsSelected(); });
}

// Compares in list order, so the same notes arranged differently count as different. The flags
// take part too: a note that is merely hovered in one list makes the lists unequal.
bool FreePianoRollNoteList::SameNotes(const FreePianoRollNoteList& other) const
{
    return count == other.count && std::equal(begin(), end(), other.begin(), [](const auto& a, const auto& b) {
               return a.SameStored(b) && a.inputPitch == b.inputPitch;
           });
}

namespace FreePianoRollNotes {

namespace {

// Bit 0 is set in every entry, so pitch class 0 belongs to each scale. As an example, 2741 has
// bits 0, 2, 4, 5, 7, 9 and 11 set.
constexpr std::array<std::uint64_t, kScaleCount> kScaleMasks = {
    4095, 2741, 1453, 2477, 2733, 2773, 1717, 1709, 1451, 1387, 661, 1193, 1257, 129, 397, 2509, 2483, 1459};
constexpr float kMinLength = 0.1f;
constexpr std::size_t kRecordSize = 12;

// Record 0 starts at byte 4, after the count, and record 2 at byte 28; the last one, 1023, ends
// exactly at kDataSize.
std::size_t RecordOffset(std::size_t k)
{
    return 4 + kRecordSize * k;
}

} // namespace

// The input pitch is not written, so a list that goes through Write and Read comes back with the
// snapped pitch as its input pitch.
void Write(const FreePianoRollNoteList& list, DataBuffer& buffer)
{
    std::memcpy(buffer.data(), &list.count, 4);
    for (std::size_t k = 0; k < list.count; ++k)
    {
        const FreePianoRollNote& n = list[k];
        std::uint8_t* record = buffer.data() + RecordOffset(k);
        std::memcpy(record, &n.start, 4);
        std::memcpy(record + 4, &n.length, 4);
        record[8] = n.pitch;
        record[9] = n.velocity;
        record[10] = n.channel;
        record[11] = static_cast<std::uint8_t>(n.flags & FreePianoRollNote::kSelected);
    }
}

void Read(const void* data, std::size_t size, DataBuffer& buffer, FreePianoRollNoteList& list)
{
    const std::size_t copied = data == nullptr ? 0 : std::min(size, kDataSize);
    if (copied > 0)
        std::memcpy(buffer.data(), data, copied);
    std::uint32_t count = 0;
    if (copied >= 4)
        std::memcpy(&count, buffer.data(), 4);
    // Records beyond what the block carried would be stale bytes of an earlier value.
    const std::size_t present = copied < 4 ? 0 : (copied - 4) / kRecordSize;
    // The stored count alone can't be relied on: a 100-byte block claiming 500 notes carries (100
    // - 4) / 12 = 8 whole records, so 8 are read.
    const std::size_t n = std::min<std::size_t>({count, present, FreePianoRollNoteList::kCapacity});
    list.count = 0;
    for (std::size_t k = 0; k < n; ++k)
    {
        const std::uint8_t* record = buffer.data() + RecordOffset(k);
        FreePianoRollNote note;
        std::memcpy(&note.start, record, 4);
        std::memcpy(&note.length, record + 4, 4);
        note.pitch = record[8];
        // Dropped records leave no gap, because Append packs the rest; list.count can therefore
        // end below the stored count. The finite check comes first since a NaN start would pass
        // the comparison with 0.
        if (!std::isfinite(note.start) || note.start < 0.0f || note.pitch > 127)
            continue;
        note.length = std::isfinite(note.length) ? std::max(note.length, kMinLength) : kMinLength;
        note.velocity = std::clamp<std::uint8_t>(record[9], 1, 127);
        note.channel = std::min<std::uint8_t>(record[10], 16);
        note.flags = static_cast<std::uint8_t>(record[11] & ~FreePianoRollNote::kSelected);
        note.inputPitch = note.pitch;
        list.Append(note);
    }
}

std::uint64_t ScaleMask(int scale)
{
    return scale >= 0 && static_cast<std::size_t>(scale) < kScaleCount ? kScaleMasks[static_cast<std::size_t>(scale)]
                                                                         : kScaleMasks[0];
}

// The double modulo keeps the shift within 0..11 for negative pitches as well: -1 becomes class
// 11.
bool InScale(int pitch, int scale)
{
    return ((ScaleMask(scale) >> (((pitch % 12) + 12) % 12)) & 1u) != 0;
}

// Walks outwards from q to the nearest scale member on each side. The downward walk ends on a
// member at the latest at 0, as class 0 is in every scale. With mask 2741, 61 has 60 below and 62
// above: a tie, so mode 1 gives 60 and mode 2 gives 62. A q already in the scale is returned
// unchanged in every mode.
int SnapPitch(int q, int scale, int mode)
{
    q = std::clamp(q, 0, 127);
    int down = q;
    while (down > 0 && !InScale(down, scale))
        --down;
    int up = q;
    while (up < 127 && !InScale(up, scale))
        ++up;
    if (mode == 0)
        return down;
    if (mode == 3)
        return up;
    const int below = q - down;
    const int above = up - q;
    if (below == above)
        return mode == 2 ? up : down;
    return below < above ? down : up;
}

// Starts from the input pitch and not from the last snapped one, so changing the scale repeatedly
// doesn't make notes drift.
void SnapAll(FreePianoRollNoteList& list, int scale, int mode)
{
    for (FreePianoRollNote& n : list)
        n.pitch = static_cast<std::uint8_t>(SnapPitch(n.inputPitch, scale, mode));
}

// Changes to note n take effect at once and decide which of the later notes still overlap it, so
// the result can depend on list order. Notes that only touch don't overlap. No entry is removed or
// moved, which keeps the caller's indices valid until Purge.
void RepairOverlaps(FreePianoRollNoteList& list, std::size_t n, const FreePianoRollGrid& grid)
{
    if (n >= list.count)
        return;
    for (std::size_t i = 0; i < list.count; ++i)
    {
        FreePianoRollNote& me = list[n];
        FreePianoRollNote& other = list[i];
        if (i == n || other.pitch != me.pitch || !(other.End() > me.start && other.start < me.End())
            || !(other.length > 0.0f && me.length > 0.0f))
            continue;
        if (other.IsSelected())
        {
            if (other.start > me.start)
                me.length = other.start - me.start;
            else
            {
                // The end is saved before the start moves, so that it stays put: a note at 2..5
                // behind a selected one at 1..3 becomes 3..5.
                const float end = me.End();
                me.start = other.End();
                me.length = end - me.start;
            }
        }
        else if (other.start > me.start - kMinLength)
            other.start = grid.DeletedStart();
        else
            other.length = me.start - other.start;
    }
}

void Purge(FreePianoRollNoteList& list, const FreePianoRollGrid& grid)
{
    // Sorting gathers everything at or past the limit at the tail, so lowering the count drops it
    // all. Notes with equal starts keep their order, but indices held from before the call may now
    // mean other notes.
    std::stable_sort(list.begin(), list.end(),
                     [](const FreePianoRollNote& a, const FreePianoRollNote& b) { return a.start < b.start; });
    const float limit = static_cast<float>(grid.trackMaxLength);
    const auto kept = std::find_if(list.begin(), list.end(), [limit](const FreePianoRollNote& n) {
        return !(n.start < limit);
    });
    list.count = static_cast<std::uint32_t>(kept - list.begin());
}

FreePianoRollRange SelectedSpan(const FreePianoRollNoteList& list)
{
    bool any = false;
    FreePianoRollRange span;
    for (const FreePianoRollNote& n : list)
        if (n.IsSelected())
        {
            span.start = any ? std::min(span.start, n.start) : n.start;
            span.end = any ? std::max(span.end, n.End()) : n.End();
            any = true;
        }
    return span;
}

FreePianoRollRange CoverSelected(FreePianoRollRange range, const FreePianoRollNoteList& list)
{
    range.start = std::max(range.start, 0.0f);
    if (list.AnySelected())
    {
        const FreePianoRollRange span = SelectedSpan(list);
        range.start = std::min(range.start, span.start);
        range.end = std::max(range.end, span.end);
    }
    // Happens when the range lay before 0 and nothing is selected: -3..-1 becomes 0..-1 and then
    // 0..0.
    if (range.start > range.end)
        return {};
    return range;
}

void ChangeSelectedVelocities(FreePianoRollNoteList& list, int change)
{
    for (FreePianoRollNote& n : list)
        if (n.IsSelected())
        {
            const int v = n.velocity;
            // The change is limited per note before it is added, so the sum can't wrap the byte:
            // 120 with +20 gets +7. Differences between notes shrink once some reach a limit.
            n.velocity = static_cast<std::uint8_t>(v + std::max(1 - v, std::min(127 - v, change)));
        }
}

float SnapDisplacement(float dx, float f)
{
    const float whole = std::floor(dx);
    const float w = dx - whole;
    if (w < 0.5f * (1.0f - f))
        return whole;
    if (w >= 1.0f - 0.5f * f)
        return std::ceil(dx);
    return whole + 1.0f - f;
}

ImportError ReadMidiFile(juce::InputStream& in, const FreePianoRollGrid& grid, FreePianoRollNoteList& list)
{
    juce::MidiFile file;
    // The second argument makes JUCE pair note-ons with note-offs; the noteOffObject test below
    // depends on it.
    if (!file.readFrom(in, true))
        return ImportError::Invalid;
    // Ticks per quarter note only: an SMPTE format is negative and 0 would divide by zero.
    const int format = file.getTimeFormat();
    if (format <= 0)
        return ImportError::Invalid;
    // Ticks times this factor are quarter notes, and so steps: at 480 ticks, tick 720 is step 1.5.
    const double factor = 1.0 / format;
    const double limit = grid.trackMaxLength;
    // Filled apart from the caller's list and copied over at the end. Tracks are appended one
    // after another, so the result isn't sorted by start, and reading stops without an error once
    // the list is full.
    FreePianoRollNoteList read;
    for (int t = 0; t < file.getNumTracks() && !read.Full(); ++t)
    {
        const juce::MidiMessageSequence& track = *file.getTrack(t);
        for (int e = 0; e < track.getNumEvents() && !read.Full(); ++e)
        {
            const juce::MidiMessageSequence::MidiEventHolder& event = *track.getEventPointer(e);
            const juce::MidiMessage& m = event.message;
            if (!m.isNoteOn() || event.noteOffObject == nullptr)
                continue;
            const double start = m.getTimeStamp() * factor;
            const double end = event.noteOffObject->message.getTimeStamp() * factor;
            // A malformed file can carry data bytes past 127 where a note number or velocity stands.
            if (!(end < limit) || !(start >= 0.0) || !(end >= start) || m.getNoteNumber() > 127)
                continue;
            FreePianoRollNote note;
            note.start = static_cast<float>(start);
            note.length = static_cast<float>(end - start);
            note.pitch = static_cast<std::uint8_t>(m.getNoteNumber());
            note.inputPitch = note.pitch;
            note.velocity = std::clamp<std::uint8_t>(m.getVelocity(), 1, 127);
            note.channel = static_cast<std::uint8_t>(m.getChannel());
            note.flags = 0;
            read.Append(note);
        }
    }
    list = read;
    return ImportError::None;
}

int FitOctaves(FreePianoRollNoteList& list, const FreePianoRollGrid& grid)
{
    if (list.count == 0)
        return 0;
    const auto [loIt, hiIt] = std::minmax_element(
        list.begin(), list.end(), [](const auto& a, const auto& b) { return a.inputPitch < b.inputPitch; });
    const int lo = loIt->inputPitch;
    const int hi = hiIt->inputPitch;
    const int u = grid.minNote;
    const int v = grid.minNote + grid.rows;
    int k = 0;
    // Lifting is tried only if the highest note has an octave of room. With rows 48..71 and notes
    // 30..40, 12 is not enough and 24 gives 54..64.
    if (lo < u && hi <= v && hi + 12 < v)
    {
        for (int step = 12; step <= 132; step += 12)
        {
            k = step;
            if (hi + step >= v || lo + step >= u)
                break;
        }
    }
    else if (lo >= u && hi >= v)
    {
        for (int step = -12; step >= -132; step -= 12)
        {
            // Tested before k is set, so a step that would push the lowest note off the bottom is
            // not taken.
            if (lo + step < u)
                break;
            k = step;
            if (hi + step < v)
                break;
        }
    }
    // All or nothing: unless every note fits after the shift, the list stays as it was.
    const bool fits = std::all_of(list.begin(), list.end(), [&](const FreePianoRollNote& n) {
        return n.inputPitch + k >= u && n.inputPitch + k < v;
    });
    if (k == 0 || !fits)
        return 0;
    for (FreePianoRollNote& n : list)
    {
        n.inputPitch = static_cast<std::uint8_t>(n.inputPitch + k);
        // The sounding pitch may differ from the input pitch after snapping, so the fit above
        // doesn't bound it and it is clamped.
        n.pitch = static_cast<std::uint8_t>(std::clamp(n.pitch + k, 0, 127));
    }
    return k;
}

} // namespace FreePianoRollNotes

} // namespace Norvane::JuceNorvaneLib::Widgets
