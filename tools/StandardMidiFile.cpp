/*
 * Turns the bytes of a standard MIDI file into note events timed in seconds. The header and each
 * track are checked and read into one list of notes and tempo changes stamped in ticks; the list
 * is then sorted by tick and walked once, converting ticks to seconds under the tempo in force. A
 * fault found while parsing is thrown as a Refusal and becomes the result's error text.
 */
#include "StandardMidiFile.h"

#include <algorithm>
#include <stdexcept>

namespace Norvane::Tools {

namespace {

// Why the file is refused; caught once, at the top.
struct Refusal : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// One entry of the merged list: mTempo tells whether mTempoValue or mNote counts. The note's own
// time stays 0 until ticks become seconds.
struct TickEvent
{
    std::uint64_t mTick = 0;
    bool mTempo = false;
    // The tempo in microseconds a quarter, or the note's three bytes.
    std::uint32_t mTempoValue = 0;
    MidiFileNote mNote;
};

// Reads one track's bytes, each read checked against the end of the track.
class TrackReader
{
public:
    TrackReader(const std::vector<std::uint8_t>& bytes, std::size_t begin, std::size_t end, std::uint32_t track)
        : mBytes(bytes), mPosition(begin), mEnd(end), mTrack(track)
    {
    }

    bool AtEnd() const { return mPosition >= mEnd; }

    std::uint8_t Byte()
    {
        if (mPosition >= mEnd)
            throw Refusal("an event of track " + std::to_string(mTrack) + " runs past the end of the track");
        return mBytes[mPosition++];
    }

    // Does not advance. At the end of the track it gives 0, which has no status bit, so the caller
    // goes on to refuse the event, at the latest in its next Byte call.
    std::uint8_t Peek() const { return mPosition < mEnd ? mBytes[mPosition] : 0; }

    // A variable-length quantity: at most four bytes of seven bits each.
    std::uint32_t Quantity()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
        {
            // The high bit says another byte follows: 0x81 0x48 gives 1 * 128 + 72 = 200.
            const std::uint8_t byte = Byte();
            value = (value << 7) | (byte & 0x7F);
            if (!(byte & 0x80))
                return value;
        }
        throw Refusal("track " + std::to_string(mTrack) + " holds a length or time of more than four bytes");
    }

    void Skip(std::uint32_t count)
    {
        // Compared with what is left, not by adding count to the position, so a huge length cannot
        // overflow; mPosition never passes mEnd.
        if (count > mEnd - mPosition)
            throw Refusal("an event of track " + std::to_string(mTrack) + " runs past the end of the track");
        mPosition += count;
    }

    std::uint32_t Track() const { return mTrack; }

private:
    // A reference, so the file's bytes must outlive the reader.
    const std::vector<std::uint8_t>& mBytes;
    std::size_t mPosition;
    std::size_t mEnd;
    std::uint32_t mTrack;
};

// Unchecked: the caller makes sure that count bytes exist from at.
std::uint32_t BigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int count)
{
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

// A meta event or a system-exclusive message: only the tempo is kept.
void ReadMetaOrSysEx(TrackReader& track, std::uint8_t status, std::uint64_t tick, std::vector<TickEvent>& events)
{
    // Only a meta event has a type byte. A system-exclusive message gets type 0, which cannot
    // match the tempo's 0x51, so it is skipped by its length.
    const std::uint8_t type = status == 0xFF ? track.Byte() : 0;
    const std::uint32_t length = track.Quantity();
    if (type != 0x51 || length != 3)
    {
        track.Skip(length);
        return;
    }
    // Three bytes, highest first: 07 A1 20 is 500000 microseconds a quarter, 120 quarters a
    // minute.
    std::uint32_t tempo = 0;
    for (int i = 0; i < 3; ++i)
        tempo = (tempo << 8) | track.Byte();
    events.push_back({.mTick = tick, .mTempo = true, .mTempoValue = tempo, .mNote = {}});
}

void ReadTrack(TrackReader track, std::vector<TickEvent>& events)
{
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    while (!track.AtEnd())
    {
        // Times are stored as distances from the previous event, so those of skipped events must
        // be added as well.
        tick += track.Quantity();
        std::uint8_t status = track.Peek();
        // Without the high bit the byte is already data and the last channel status applies again;
        // it is left unread for the data reads below.
        if (status & 0x80)
            track.Byte();
        else if (running == 0)
            throw Refusal("track " + std::to_string(track.Track()) + " has an event without a status byte");
        else
            status = running;
        if (status == 0xFF || status == 0xF0 || status == 0xF7)
        {
            ReadMetaOrSysEx(track, status, tick, events);
            continue;
        }
        running = status;
        // Program change and channel pressure carry one data byte. Reading two would swallow the
        // next event's time and put the rest of the track out of step.
        const bool oneDataByte = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0;
        const std::uint8_t first = track.Byte();
        const std::uint8_t second = oneDataByte ? 0 : track.Byte();
        // Other channel messages are dropped once their bytes are consumed. A note-on of velocity
        // 0 is passed on unchanged.
        if ((status & 0xF0) == 0x90 || (status & 0xF0) == 0x80)
            events.push_back({.mTick = tick, .mNote = {0.0, status, first, second}});
    }
}

std::vector<TickEvent> ReadEvents(const std::vector<std::uint8_t>& bytes, std::uint32_t& division)
{
    if (bytes.size() < 4 || !std::equal(bytes.begin(), bytes.begin() + 4, "MThd"))
        throw Refusal("it is not a standard MIDI file (it does not start with MThd)");
    if (bytes.size() < 14)
        throw Refusal("its header is cut short");
    const std::uint32_t headerLength = BigEndian(bytes, 4, 4);
    const std::uint32_t tracks = BigEndian(bytes, 10, 2);
    division = BigEndian(bytes, 12, 2);
    if (headerLength < 6)
        throw Refusal("its header is shorter than a standard MIDI file's");
    if ((division & 0x8000) || division == 0)
        throw Refusal("it counts time in time-code frames, which are not played");
    // The announced length is followed, not a fixed 6, so a longer header is stepped over.
    std::size_t position = 8 + std::size_t{headerLength};
    std::vector<TickEvent> events;
    for (std::uint32_t t = 1; t <= tracks; ++t)
    {
        if (position + 8 > bytes.size())
            throw Refusal("the header announces " + std::to_string(tracks) + " tracks and the file ends before track " +
                          std::to_string(t) + ": it is cut short");
        if (!std::equal(bytes.begin() + std::ptrdiff_t(position), bytes.begin() + std::ptrdiff_t(position + 4), "MTrk"))
            throw Refusal("track " + std::to_string(t) + " does not start with MTrk");
        const std::uint32_t length = BigEndian(bytes, position + 4, 4);
        const std::size_t begin = position + 8;
        // The check above guarantees begin is within the file, so the subtraction cannot wrap.
        if (length > bytes.size() - begin)
            throw Refusal("track " + std::to_string(t) + " announces " + std::to_string(length) + " bytes and the file holds " +
                          std::to_string(bytes.size() - begin) + " more: it is cut short");
        ReadTrack(TrackReader(bytes, begin, begin + length, t), events);
        position = begin + length;
    }
    return events;
}

} // namespace

MidiFileNotes ReadStandardMidiFile(const std::vector<std::uint8_t>& bytes)
{
    std::uint32_t division = 0;
    std::vector<TickEvent> events;
    try
    {
        events = ReadEvents(bytes, division);
    }
    catch (const Refusal& refusal)
    {
        // Notes of tracks read before the fault are dropped as well: a refused file yields none.
        return {.mNotes = {}, .mError = refusal.what()};
    }
    // Each track counts from tick 0, so the tracks are merged here. Stability keeps file order
    // within a tick, so a tempo in the first track takes effect before later tracks' notes at that
    // tick.
    std::stable_sort(events.begin(), events.end(), [](const TickEvent& a, const TickEvent& b) { return a.mTick < b.mTick; });
    MidiFileNotes read;
    // The tempo that holds until the file sets one: 120 quarters a minute.
    double microsPerQuarter = 500000.0;
    double seconds = 0.0;
    std::uint64_t lastTick = 0;
    for (const TickEvent& event : events)
    {
        // The stretch since the last event is added before a tempo event changes the rate, so a
        // new tempo affects only later ticks. With 480 ticks a quarter at 500000, 960 ticks add 1
        // second.
        seconds += double(event.mTick - lastTick) * microsPerQuarter / 1e6 / division;
        lastTick = event.mTick;
        if (event.mTempo)
            microsPerQuarter = event.mTempoValue;
        else
            read.mNotes.push_back({seconds, event.mNote.mStatus, event.mNote.mKey, event.mNote.mVelocity});
    }
    return read;
}

} // namespace Norvane::Tools
