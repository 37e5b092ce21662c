#pragma once

// The curves of straight segments that bend normalised parameter values (0 … 1) into engine units. The
// break points were set by ear; every constant is float32 and, unless a curve says otherwise, the
// break points are compared on the float value.
//
// Thread: any; plain arithmetic on the caller's value over constant tables, which SetParameter runs on
// the audio thread as well as on the set-up calls: no allocation, lock or wait.

namespace Norvane::Processor {

// -1 … 1 with a dead zone around the middle: results closer to 0 than 0.00009 are exactly 0, so a
// centred knob never shows -0.0000.
float BipolarAmountCurve(float x);
// 0 … 4 in plateaus joined by short ramps.
float SteppedOctaveCurve(float x);
// A ratio from 0.9405369 to 1.0594631, one equal-tempered semitone either side of 1.
float FineTuneRatioCurve(float x);
// 1/32 … 32, mirrored around 1 at the middle.
float RatioCurve(float x);
// One of -8 … -2, 1 … 9: a negative n divides the tempo by |n|, a positive one multiplies it.
float TempoDivisionCurve(float x);

// The curves of the chorus and phaser settings.
float EffectLevelDbCurve(float x);   // -100 … +12 dB
float ModulationRateCurve(float x);  // 0 … 15 Hz
float ChorusDelayCurve(float x);     // 0 … 30 ms
float PhaserSweepCurve(float x);     // 20 … 22045 Hz

} // namespace Norvane::Processor
