#pragma once

#include <cstdint>

namespace Norvane::MappingTools {

// The numbers by which descriptions and code ask for a mapping. They are not the holder's type
// indexes: both number the same classes, in different orders.
enum class PotardMappingKind : std::uint32_t
{
    LinearUnitRange = 0, // linear, and the holder's range forced to 0..1
    Linear = 1,          // "linear"
    Polynomial = 2,      // "X"
    InvPolynomial = 3,   // "InvX"
    Exponential = 4,     // "Exp"
    BipolarExp = 5,      // "BipolarExp"
    BipolarPolynomial = 6, // "BipolarX"
    BipolarVariableCenterInvPow = 7, // "BipolarVariableCenterInvPow"
    PotA = 8,            // "PotA"
    EnveloppeTime = 9,   // "EnveloppeTime"
    MixerTime = 10,      // "MixerTime"
    VuMeter = 11,        // "VuMeter"
    Harmonic = 12,       // "Harmonic"
    Reverse = 13,        // "reverse"
    PiecewiseLinear = 14, // "PiecewiseLinear"
    Inverse = 15,        // "Inverse"
    StToFreq = 16,       // "StToFreq"
};

inline constexpr std::uint32_t kLastPotardMappingKind = 16;

} // namespace Norvane::MappingTools
