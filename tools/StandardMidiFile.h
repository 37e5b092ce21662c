#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Norvane::Tools {

// A note-on or note-off of a standard MIDI file, at its time from the start of the file.
struct MidiFileNote
{
    double mSeconds = 0.0;
    std::uint8_t mStatus = 0;
    std::uint8_t mKey = 0;
    std::uint8_t mVelocity = 0;
};

struct MidiFileNotes
{
    // In the order they sound.
    std::vector<MidiFileNote> mNotes;
    // Empty when the file was read whole; otherwise why it is refused, and no notes.
    std::string mError;
};

// Reads a standard MIDI file of format 0 or 1 with a ticks-per-quarter division: its note-ons,
// note-offs and tempo changes, everything else skipped. A file cut short, a track running past
// the file or an event running past its track is refused with the reason: played, it would leave
// notes hanging with no word.
MidiFileNotes ReadStandardMidiFile(const std::vector<std::uint8_t>& bytes);

} // namespace Norvane::Tools
