#pragma once

// What the players play: a small patch set by parameter name and a chord with a phrase over it.
// Both players share it, so the engine played by path and the bundle played as a host does can be
// compared. They give the engine the same values (in effect: where the bundle's description
// defaults and the engine's own starting values differ, they select the same settings), the same
// sample rate and the same MIDI in the same engine blocks, so the notes, their onsets and their
// loudness agree. The waveforms do not agree sample for sample: what the engine's oscillators and
// voices hold when a note starts depends on the history of their set-up, not only on the final
// values. Re-applying an oscillator's or the voice mode's value changes that state, and so does the
// order of the voice mode and the sample-rate preparation (a preparation in mono mode leaves the
// voice differently from mono set after it). The bundle's slot connection applies the values, most
// of them twice, in the description's order, at the engine's creation rate and before the host's
// sample rate; the engine-only player applies the engine's own values once, in index order. Compare
// the two files by ear, or each player with itself (every host block size gives the same file).

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace Norvane::Tools {

struct DemoNote
{
    std::int64_t sample;
    std::uint8_t status;
    std::uint8_t key;
    std::uint8_t velocity;
};

struct DemoParameter
{
    const char* name;
    float value;
};

// Cable values select a source: round(159 v - 1).
constexpr float Cable(int source)
{
    return static_cast<float>(source + 1) / 159.0f;
}

// Voice Count item 7 of 14 ("8"): the chord's five notes and the phrase's release tails each keep a voice.
inline constexpr float kEightVoices = 7.0f / 13.0f;

// Poly voices (the instrument starts mono, which would play the chord as its last note alone); the
// first oscillator's ramp through filter 1 into VCA 1, whose envelope follows the keyboard gate.
inline constexpr std::array<DemoParameter, 12> kDemoPatch = {{
    {"POLYPHONIE", 1.0f},
    {"CHOIX_NBR_POLYPHONIE", kEightVoices},
    {"INPUT_FILTRE1", Cable(0)},
    {"INPUT_VCA1", Cable(45)},
    {"IN_TRIGG_ADSR_VCA1", Cable(77)},
    {"VOLUME_VCA1", 0.6f},
    {"FREQ_FILTRE1", 0.55f},
    {"RES_FILTRE1", 0.35f},
    {"TEMPS_RELEASE_VCA1", 0.12f},
    {"SEUIL_SUIVIT2", 0.0f},
    {"PIVOT_SUIVIT2", 60.0f / 127.0f},
    {"PENTE_SUIVIT2", 0.25f},
}};

// A chord, then a short phrase over it, ending at `seconds`; sorted by time.
inline std::vector<DemoNote> DemoNotes(double seconds, double sampleRate)
{
    const auto at = [&](double s) { return static_cast<std::int64_t>(s * sampleRate); };
    std::vector<DemoNote> notes;
    const auto note = [&](int key, double on, double off) {
        notes.push_back({at(on), 0x90, static_cast<std::uint8_t>(key), 100});
        notes.push_back({at(off), 0x80, static_cast<std::uint8_t>(key), 0});
    };
    for (int key : {48, 55, 60, 64, 67})
        note(key, 0.05, 1.6);
    const int phrase[] = {72, 71, 67, 64, 65, 67, 60, 55};
    for (int i = 0; i < 8; ++i)
        note(phrase[i], 1.8 + 0.3 * i, 1.8 + 0.3 * i + 0.25);
    note(60, 4.4, std::min(seconds, 5.5));
    note(64, 4.4, std::min(seconds, 5.5));
    std::erase_if(notes, [&](const DemoNote& e) { return e.sample >= at(seconds); });
    std::stable_sort(notes.begin(), notes.end(), [](const DemoNote& a, const DemoNote& b) { return a.sample < b.sample; });
    return notes;
}

} // namespace Norvane::Tools
