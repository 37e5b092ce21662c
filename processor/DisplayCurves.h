#pragma once

// The curves the display texts are written with: a parameter's stored setting (normally 0 … 1) in
// the unit its text shows. They are the texts' own curves, not the engine's: where a text and an
// engine command bend the same setting, each keeps its own constants (see DisplayCurves.cpp).

namespace Norvane::Processor::DisplayCurves {

float EnvelopeTimeMs(float x);     // 0 ms … 265 s
float SlopeTimeMs(float x);        // 0 ms … 38.4 s
float ReleaseTimeMs(float x);      // 13.8 ms … 483 s
float DelayTimeMs(float x);        // 0 … 3000 ms
float FollowerTimeMs(float x);     // 2 … 300 ms
float SequencerSustainMs(float x); // 0 … 1250 ms
float RateHz(float x);             // 0.00625 … 20 Hz
float RingHz(float x);             // 0.01 … 5000 Hz
float GainDb(float x);             // -60 … +24 dB
float ResonanceValue(float x);     // 0 … 20
float WidthValue(float x);         // 0 … 0.5

} // namespace Norvane::Processor::DisplayCurves
