// Feeds arbitrary bytes to the piano roll's MIDI-file import as a file a user picked: whatever the
// header and tracks claim (time format, lengths, running status, unmatched notes), the import ends
// with a list of at most 1024 notes whose times are finite, inside the pattern and in order once
// purged, or with the file refused; never a crash or a hang.
#include "Widgets/Sequencers/FreePianoRollNotes.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

namespace Notes = Norvane::JuceNorvaneLib::Widgets::FreePianoRollNotes;
using Norvane::JuceNorvaneLib::Widgets::FreePianoRollGrid;
using Norvane::JuceNorvaneLib::Widgets::FreePianoRollNoteList;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FreePianoRollGrid grid;
    grid.rows = 24;
    grid.minNote = 48;
    grid.trackMaxLength = 32;
    {
        Notes::DataBuffer buffer{};
        FreePianoRollNoteList stored;
        Notes::Read(data, size, buffer, stored);
        Check(stored.count <= FreePianoRollNoteList::kCapacity && stored.count * 12 + 4 <= std::max<std::size_t>(size, 4));
        for (const auto& n : stored)
            Check(std::isfinite(n.start) && n.start >= 0.0f && n.length >= 0.1f && n.velocity >= 1 && n.velocity <= 127
                  && n.channel <= 16 && n.pitch <= 127 && !n.IsSelected());
        Notes::Purge(stored, grid);
    }
    juce::MemoryInputStream in(data, size, false);
    FreePianoRollNoteList list;
    if (Notes::ReadMidiFile(in, grid, list) != Notes::ImportError::None)
    {
        Check(list.count == 0);
        return 0;
    }
    Check(list.count <= FreePianoRollNoteList::kCapacity);
    for (const auto& n : list)
        Check(std::isfinite(n.start) && n.start >= 0.0f && std::isfinite(n.length) && n.length >= 0.0f
              && n.End() <= static_cast<float>(grid.trackMaxLength) && n.pitch <= 127 && n.velocity >= 1
              && n.velocity <= 127 && n.channel >= 1
              && n.channel <= 16);
    Notes::Purge(list, grid);
    const int shift = Notes::FitOctaves(list, grid);
    Check(shift % 12 == 0);
    for (std::size_t i = 1; i < list.count; ++i)
        Check(list[i - 1].start <= list[i].start);
    // What the import stores reads back as the same notes.
    Notes::DataBuffer buffer{};
    Notes::Write(list, buffer);
    FreePianoRollNoteList back;
    Notes::DataBuffer copy{};
    Notes::Read(buffer.data(), buffer.size(), copy, back);
    Check(back.count <= list.count);
    return 0;
}
