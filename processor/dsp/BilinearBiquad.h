#pragma once

#include <array>

namespace Norvane::Processor {

// Thread: any; plain arithmetic on the caller's values, which the filters run on the audio thread: no
// allocation, lock or wait.

// Coefficients b0 b1 b2 a1 a2 of a direct-form biquad, a0 normalised to 1.
using BiquadCoefficients = std::array<double, 5>;

inline constexpr BiquadCoefficients kBiquadWire{1.0, 0.0, 0.0, 0.0, 0.0};

// Bilinear transform of the analogue prototype (n0 + n1 S + n2 S^2) / (d0 + d1 S + d2 S^2), where S is
// s divided by the pre-warped centre frequency and k = tan(pi f / sample rate).
inline BiquadCoefficients BilinearBiquad(double n0, double n1, double n2, double d0, double d1, double d2,
                                         double k)
{
    const double k2 = k * k;
    const double a0 = d0 * k2 + d1 * k + d2;
    return {(n0 * k2 + n1 * k + n2) / a0, (2.0 * n0 * k2 - 2.0 * n2) / a0, (n0 * k2 - n1 * k + n2) / a0,
            (2.0 * d0 * k2 - 2.0 * d2) / a0, (d0 * k2 - d1 * k + d2) / a0};
}

// One step of the recursion shared by every biquad of the engine.
struct BiquadHistory
{
    double mX1 = 0.0, mX2 = 0.0, mY1 = 0.0, mY2 = 0.0;

    double Step(const BiquadCoefficients& c, double x)
    {
        const double y = c[0] * x + c[1] * mX1 + c[2] * mX2 - c[3] * mY1 - c[4] * mY2;
        mX2 = mX1;
        mX1 = x;
        mY2 = mY1;
        mY1 = y;
        return y;
    }
};

} // namespace Norvane::Processor
