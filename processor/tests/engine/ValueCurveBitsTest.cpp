// Every value curve of the engine and of the display texts, held to the exact bits it has always
// given: a preset must play and read the same after any rewrite of how the curves are written. The
// inputs are a dense grid of 0 … 1, every break point of every curve with its float neighbours, and a
// sweep over the whole float line (negative values, values above 1, subnormals, infinities, NaNs),
// since a stored value may be anything. Each curve's outputs over those inputs fold into one digest
// recorded here; a failure names the curve and prints the digest it now gives.
#include "DisplayCurves.h"
#include "ParameterConversions.h"
#include "ValueCurves.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <vector>

using namespace Norvane::Processor;

namespace {

std::vector<float> Inputs()
{
    std::vector<float> inputs;
    // 0 … 1 in steps of 2^-16: every one of these is a float exactly.
    for (int i = 0; i <= 65536; ++i)
        inputs.push_back(static_cast<float>(i) / 65536.0f);
    // Break points (the centred curves break at 0.5 ± d) with three floats either side; a bound
    // compared as a double lies between two floats, both of which are among these.
    const std::initializer_list<float> breaks = {0.01f, 0.05f, 0.075f, 0.1f, 0.175f, 0.2f, 0.3f,
                                                 0.45f, 0.5f,  0.55f,  0.7f, 0.8f,   0.9f, 0.95f};
    auto around = [&inputs](float at) {
        float below = at;
        float above = at;
        inputs.push_back(at);
        for (int step = 0; step < 3; ++step)
        {
            below = std::nextafter(below, -1.0f);
            above = std::nextafter(above, 2.0f);
            inputs.push_back(below);
            inputs.push_back(above);
        }
    };
    for (const float at : breaks)
    {
        around(at);
        around(0.5f + at);
        around(0.5f - at);
    }
    // Every 65536th bit pattern: both zeros, subnormals, every binade of both signs, both
    // infinities and NaNs.
    for (std::uint32_t high = 0; high < 65536; ++high)
        inputs.push_back(std::bit_cast<float>(high << 16));
    return inputs;
}

// The formant bands' way back to stored values takes hertz, decibels and resonance, so it is held
// over grids of those units (-100 … 22100 at 1/16, fine steps through the gains and resonances),
// its break points with three floats either side, and the same sweep over the whole float line.
std::vector<float> UnitInputs()
{
    std::vector<float> inputs;
    for (int i = -1600; i <= 22100 * 16; ++i)
        inputs.push_back(static_cast<float>(i) / 16.0f);
    for (int i = -100 * 1024; i <= 100 * 1024; ++i)
        inputs.push_back(static_cast<float>(i) / 1024.0f);
    for (const float at : {40.0f, 200.0f, 1000.0f, -20.0f, 0.0f, 6.0f, 4.0f, 18.0f, 19.8f})
    {
        float below = at;
        float above = at;
        inputs.push_back(at);
        for (int step = 0; step < 3; ++step)
        {
            below = std::nextafter(below, -std::numeric_limits<float>::infinity());
            above = std::nextafter(above, std::numeric_limits<float>::infinity());
            inputs.push_back(below);
            inputs.push_back(above);
        }
    }
    for (std::uint32_t high = 0; high < 65536; ++high)
        inputs.push_back(std::bit_cast<float>(high << 16));
    return inputs;
}

std::uint64_t Digest(float (*curve)(float), const std::vector<float>& inputs)
{
    std::uint64_t hash = 14695981039346656037ull; // 64-bit FNV-1a over the output bits
    for (const float x : inputs)
    {
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(curve(x));
        for (int shift = 0; shift < 32; shift += 8)
        {
            hash ^= (bits >> shift) & 0xffu;
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

struct RecordedCurve
{
    const char* name;
    float (*curve)(float);
    std::uint64_t digest;
};

// clang-format off
const RecordedCurve kCurves[] = {
    {"engine envelope time", EnvelopeTimeCurve, 0x875cce3fe35417ccull},
    {"engine release time", ReleaseTimeCurve, 0xb3d040793f02927eull},
    {"engine level", LevelDbCurve, 0x6918ffb82ef0c108ull},
    {"engine gain", GainDbCurve, 0x668a4e7ff3bc27f1ull},
    {"engine cutoff", CutoffCurve, 0x21ffd2ac9d5df1dbull},
    {"engine resonance", ResonanceCurve, 0x4577cb6d9aebbc39ull},
    {"engine pulse width", PulseWidthCurve, 0xb388a376922abd9eull},
    {"engine lfo rate", LfoRateCurve, 0xa3314d22270169f2ull},
    {"engine lfo delay", LfoDelayCurve, 0x4959edefff615f88ull},
    {"engine step time", StepTimeCurve, 0x5a83c9e98973755full},
    {"engine follower time", FollowerTimeCurve, 0x699748209ff8aa8full},
    {"engine ring frequency", RingFrequencyCurve, 0xb5ece36e16990b1dull},
    {"bipolar amount", BipolarAmountCurve, 0x7cd39511fe0a7465ull},
    {"stepped octave", SteppedOctaveCurve, 0xf965e68794bdc900ull},
    {"fine tune ratio", FineTuneRatioCurve, 0x225be46bc930daffull},
    {"ratio", RatioCurve, 0xeb65a49b42764b8eull},
    {"tempo division", TempoDivisionCurve, 0x97ac2dabc8096892ull},
    {"effect level", EffectLevelDbCurve, 0x6918ffb82ef0c108ull},
    {"modulation rate", ModulationRateCurve, 0x4cb19b9cd08a99e6ull},
    {"chorus delay", ChorusDelayCurve, 0x1112b7c4bfba2652ull},
    {"phaser sweep", PhaserSweepCurve, 0x21ffd2ac9d5df1dbull},
    {"text envelope time", DisplayCurves::EnvelopeTimeMs, 0xc7abf7b13aa0c332ull},
    {"text slope time", DisplayCurves::SlopeTimeMs, 0x875cce3fe35417ccull},
    {"text release time", DisplayCurves::ReleaseTimeMs, 0xd3763088ac3f8ea0ull},
    {"text delay time", DisplayCurves::DelayTimeMs, 0x4959edefff615f88ull},
    {"text follower time", DisplayCurves::FollowerTimeMs, 0x699748209ff8aa8full},
    {"text sequencer sustain", DisplayCurves::SequencerSustainMs, 0xa900f8e9ca39ab4full},
    {"text rate", DisplayCurves::RateHz, 0xa3314d22270169f2ull},
    {"text ring", DisplayCurves::RingHz, 0x7e4a99f884f552c1ull},
    {"text gain", DisplayCurves::GainDb, 0x310bfbe00e125159ull},
    {"text resonance", DisplayCurves::ResonanceValue, 0x3264ba28659e43feull},
    {"text width", DisplayCurves::WidthValue, 0xcb7cd5f4baf242a6ull},
};

const RecordedCurve kCurvesFromUnits[] = {
    {"formant frequency to value", FormantFrequencyToValue, 0x95bbee0b20ce5058ull},
    {"formant gain to value", FormantGainToValue, 0x58a80e224e2e718bull},
    {"formant resonance to value", FormantResonanceToValue, 0xa73aa4b48ee28bacull},
};
// clang-format on

} // namespace

TEST(ValueCurveBits, EveryCurveGivesItsRecordedBitsOverTheWholeGrid)
{
    const std::vector<float> inputs = Inputs();
    for (const RecordedCurve& c : kCurves)
        EXPECT_EQ(Digest(c.curve, inputs), c.digest)
            << c.name << ": 0x" << std::hex << Digest(c.curve, inputs) << "ull";
    const std::vector<float> unitInputs = UnitInputs();
    for (const RecordedCurve& c : kCurvesFromUnits)
        EXPECT_EQ(Digest(c.curve, unitInputs), c.digest)
            << c.name << ": 0x" << std::hex << Digest(c.curve, unitInputs) << "ull";
}
