#pragma once

// Probes into single engine modules, for the tests of the libraries above the engine (the editor's
// screens are held to what the modules compute). Each probe runs one module alone, for one voice,
// set up the way the engine sets it from the stored (0…1) values of its parameters through the
// engine's own curves. Tests only: the probes' library (tarsel_module_probes) is linked by test
// programs, never by the engine library or the bundle, which reach the engine through IProcessor.
// Thread: any thread; every call owns the module it runs.

#include <cstddef>
#include <vector>

namespace Norvane::Processor::Testing {

// The sample rate every probe runs its module at.
inline constexpr int kProbeSampleRate = 48000;

// The stored values of one filter's parameters.
struct FilterProbeSettings
{
    float mSelect = 0.0f; // the model
    float mType = 0.0f;   // the multimode model's type
    float mCutoff = 0.0f;
    float mResonance = 0.0f;
    float mGain = 0.5f;
};

// The impulse response of one filter voice once its cutoff and coefficients reached their targets
// (2^16 samples at kProbeSampleRate, the slow cutoff drift off).
struct FilterImpulseResponse
{
    std::vector<float> mSamples;

    // The magnitude of the response at a frequency (Hz), in dB.
    double MagnitudeDb(double frequency) const;
};

FilterImpulseResponse MeasureFilter(const FilterProbeSettings& settings);

// One cycle of an LFO's triangle output at 1 Hz, one value a module block, from the block where
// its square goes up (the start of the rise).
struct LfoTriangleCycle
{
    std::vector<float> mBlocks;

    // The output at a phase (0…1 of the cycle from the start of the rise), linear between blocks.
    double At(double phase) const;
};

LfoTriangleCycle RecordLfoTriangle(float storedWidth);

// The share of the cycle (0…0.5) the engine's curve gives an LFO's stored width.
float LfoPulseWidth(float storedWidth);

} // namespace Norvane::Processor::Testing
