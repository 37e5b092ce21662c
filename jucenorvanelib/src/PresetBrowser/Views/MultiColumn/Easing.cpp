/*
 * Turns a normalised time into an eased position by looking a curve up in a table. GetEasingType
 * maps a curve name to its index in kEasingNames, and ApplyEasing uses that index to call the
 * function at the same place in kCurves, so both arrays must keep the same order and length. The
 * curves share a few helpers and keep no state, so a call depends on its arguments alone.
 */
#include "PresetBrowser/Views/MultiColumn/Easing.h"

#include <cmath>

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kThirteenHalfPi = 20.420353f;
constexpr float kThirteenPi = 40.840706f;
constexpr float kSixth = 0.16666667f;

// The thresholds are compared in double precision so that the segment boundaries sit exactly at
// 4/11 and 8/11 whatever float rounding the caller's time carries.
float Bounce(float x)
{
    const double wide = x;
    if (wide < 4.0 / 11.0)
        return 7.5625f * x * x;
    // Each segment starts where the one before it ends, at height 1: at x = 4/11 the first gives
    // 7.5625 * 16/121 = 1, and this one 1.2 - 3.6 + 3.4 = 1. A change to one coefficient opens a
    // jump at the boundary.
    if (wide < 8.0 / 11.0)
        return (9.075f * x - 9.9f) * x + 3.4f;
    if (wide < 0.9)
        return (12.066482f * x - 19.635458f) * x + 8.898061f;
    return (10.8f * x - 20.52f) * x + 10.72f;
}

float Power(float p, int n)
{
    float r = 1.0f;
    for (int i = 0; i < n; ++i)
        r *= p;
    return r;
}

// In and out halves of the polynomial families, so that the table below stays one line a curve.
float InOutPower(float p, int n)
{
    // Only odd n fits: at p = 0.5 the second half has f = -1 and gives 0.5 * -1 + 1 = 0.5, where
    // the first half ends. An even power would give 1.5, so the quartic curve has its own lambda
    // below.
    if (p < 0.5f)
        return Power(2.0f, n - 1) * Power(p, n);
    const float f = 2.0f * p - 2.0f;
    return 0.5f * Power(f, n) + 1.0f;
}

// Back-in mirrors back-out: it dips below 0 just after the start, as back-out overshoots 1 just
// before the end, and meets both ends exactly.
float BackIn(float p)
{
    return p * p * p - p * std::sin(p * kPi) * kSixth;
}

using Curve = float (*)(float);

// The position in this table is the easing index: entry 0 is the identity and entry 30 the last
// bounce. The circular entries take square roots that turn negative for p outside 0..1 and then
// give NaN.
constexpr std::array<Curve, 31> kCurves{
    [](float p) { return p; },
    [](float p) { return p * p; },
    [](float p) { return (2.0f - p) * p; },
    [](float p) { return p < 0.5f ? 2.0f * p * p : (4.0f - 2.0f * p) * p - 1.0f; },
    [](float p) { return p * p * p; },
    [](float p) { const float f = p - 1.0f; return f * f * f + 1.0f; },
    [](float p) { return InOutPower(p, 3); },
    [](float p) { return Power(p, 4); },
    [](float p) { const float f = p - 1.0f; return f * f * f * (1.0f - p) + 1.0f; },
    [](float p) {
        if (p < 0.5f)
            return 8.0f * Power(p, 4);
        const float f = p - 1.0f;
        return -8.0f * Power(f, 4) + 1.0f;
    },
    [](float p) { return Power(p, 5); },
    [](float p) { return Power(p - 1.0f, 5) + 1.0f; },
    [](float p) { return InOutPower(p, 5); },
    [](float p) { return std::sin(p * kHalfPi - kHalfPi) + 1.0f; },
    [](float p) { return std::sin(p * kHalfPi); },
    [](float p) { return 0.5f - 0.5f * std::cos(p * kPi); },
    [](float p) { return 1.0f - std::sqrt(1.0f - p * p); },
    [](float p) { return std::sqrt((2.0f - p) * p); },
    [](float p) {
        if (p < 0.5f)
            return 0.5f - 0.5f * std::sqrt(1.0f - 4.0f * p * p);
        return 0.5f * std::sqrt((2.0f * p - 1.0f) * (3.0f - 2.0f * p)) + 0.5f;
    },
    [](float p) { return p == 0.0f ? p : std::exp2(10.0f * p - 10.0f); },
    [](float p) { return p == 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * p); },
    [](float p) {
        // 2^-10 is about 0.001, not 0, so without this test the curve would start at about 0.0005
        // and end as far short of 1.
        if (p == 0.0f || p == 1.0f)
            return p;
        if (p < 0.5f)
            return 0.5f * std::exp2(20.0f * p - 10.0f);
        return 1.0f - 0.5f * std::exp2(10.0f - 20.0f * p);
    },
    [](float p) { return std::sin(kThirteenHalfPi * p) * std::exp2(10.0f * p - 10.0f); },
    [](float p) { return std::sin(-kThirteenHalfPi * p - kThirteenHalfPi) * std::exp2(-10.0f * p) + 1.0f; },
    [](float p) {
        if (p < 0.5f)
            return 0.5f * std::sin(kThirteenPi * p) * std::exp2(20.0f * p - 10.0f);
        return 0.5f * std::sin(-kThirteenPi * p) * std::exp2(10.0f - 20.0f * p) + 1.0f;
    },
    BackIn,
    [](float p) { const float f = 1.0f - p; return 1.0f - f * f * f + f * std::sin(f * kPi) * kSixth; },
    [](float p) {
        if (p < 0.5f)
            return 4.0f * p * p * p - p * std::sin(2.0f * kPi * p);
        const float f = 2.0f - 2.0f * p;
        return 1.0f - 0.5f * (f * f * f - f * std::sin(f * kPi));
    },
    [](float p) { return 1.0f - Bounce(1.0f - p); },
    Bounce,
    [](float p) { return p < 0.5f ? 0.5f - 0.5f * Bounce(1.0f - 2.0f * p) : 0.5f * Bounce(2.0f * p - 1.0f) + 0.5f; },
};

} // namespace

int GetEasingType(std::string_view name)
{
    for (std::size_t i = 0; i < kEasingNames.size(); ++i)
        if (kEasingNames[i] == name)
            return static_cast<int>(i);
    return 0;
}

float ApplyEasing(int easing, float t)
{
    // Index 0 takes this way out as well, with the same result as the identity entry. The signed
    // comparison comes before the cast, so a negative index can't become a huge unsigned one.
    if (easing < 1 || easing >= static_cast<int>(kCurves.size()))
        return t;
    return kCurves[static_cast<std::size_t>(easing)](t);
}

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
