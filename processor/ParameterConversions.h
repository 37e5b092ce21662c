#pragma once

// Conversions from stored parameter values (normally 0 … 1) into the units of the engine commands.
// Curves are straight segments between break points; the lower bound of a segment belongs to it, a
// value below 0 extends the first segment and one above 1 the last. Codes saturate at their end codes,
// so no stored value, however wild, leaves a table.
//
// Thread: any; plain arithmetic on the caller's value over constant tables, which SetParameter runs on
// the audio thread as well as on the set-up calls: no allocation, lock or wait.

#include <cstdint>

namespace Norvane::Processor {

float EnvelopeTimeCurve(float x);  // 0 … 38415 ms
float ReleaseTimeCurve(float x);   // 2 … 70000 ms
float LevelDbCurve(float x);       // -100 … +12 dB
float GainDbCurve(float x);        // -60 … +24 dB
float CutoffCurve(float x);        // 20 … 22045 Hz
float ResonanceCurve(float x);     // 0 … 20
float PulseWidthCurve(float x);    // 0 … 0.5
float LfoRateCurve(float x);       // 0.00625 … 20 Hz
float LfoDelayCurve(float x);      // 0 … 3000 ms
float StepTimeCurve(float x);      // 0 … 5000 ms
float FollowerTimeCurve(float x);  // 2 … 300 ms
float RingFrequencyCurve(float x); // 0.01 … 5000 Hz

// Back from a formant band's units to its stored value (a band at 1000 Hz reads 0.3): the engine
// writes its bands back through these after each block.
float FormantFrequencyToValue(float hz);
float FormantGainToValue(float db);
float FormantResonanceToValue(float resonance);

std::int64_t SwitchOn(float x);  // 1 from 0.5
std::int64_t SwitchOff(float x); // 1 below 0.5
std::int64_t ThirdsCode(float x);
std::int64_t FifthsCode(float x);
std::int64_t SixthsCode(float x);
std::int64_t RowCode(float x);
std::int64_t NoteNumber(float x);
// 0 below 1/3, 1 up to 2/3, 2 from there, with the bounds as doubles.
std::int64_t ThirdsCodeDouble(float x);

} // namespace Norvane::Processor
