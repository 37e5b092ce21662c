#include "math/Easing.h"

#include <array>
#include <cmath>

namespace Norvane::Easing {

namespace {

constexpr std::array<std::string_view, 31> kNames = {
    "Linear",          "InQuad",           "OutQuad",           "InOutQuad",          "InCubic",
    "OutCubic",        "InOutCubic",       "InQuart",           "OutQuart",           "InOutQuart",
    "InQuint",         "OutQuint",         "InOutQuint",        "SineEaseIn",         "SineEaseOut",
    "SineEaseInOut",   "CircularEaseIn",   "CircularEaseOut",   "CircularEaseInOut",  "ExponentialEaseIn",
    "ExponentialEaseOut", "ExponentialEaseInOut", "ElasticEaseIn", "ElasticEaseOut",  "ElasticEaseInOut",
    "BackEaseIn",      "BackEaseOut",      "BackEaseInOut",     "BounceEaseIn",       "BounceEaseOut",
    "BounceEaseInOut",
};

// Rounded constants, so that every curve gives the same single-precision value wherever it runs:
// animations started on two machines must land on the same pixels.
constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kElasticHalf = 20.420353f; // 13 pi / 2
constexpr float kElastic = 40.840706f;     // 13 pi

float Cube(float x)
{
    return x * x * x;
}

float Fifth(float x)
{
    return x * x * x * x * x;
}

// The thresholds are compared in double precision: 4/11 and 8/11 rounded to float would move a
// sample across a seam. The segments are evaluated nested, (a·x − b)·x + c, as the curves are
// defined: the expanded form rounds differently by up to two millionths.
float BounceOut(float x)
{
    const double d = x;
    if (d < 4.0 / 11.0)
        return 7.5625f * (x * x);
    if (d < 8.0 / 11.0)
        return (9.075f * x - 9.9f) * x + 3.4f;
    if (d < 0.9)
        return (12.066482f * x - 19.635458f) * x + 8.898061f;
    return (10.8f * x - 20.52f) * x + 10.72f;
}

// One half of the in-and-out back curve, before scaling: f³ − f·sin(πf).
float BackHalf(float f)
{
    return Cube(f) - f * std::sin(kPi * f);
}

using Curve = float (*)(float);

// In the order of the names, from InQuad on.
constexpr std::array<Curve, 30> kCurves = {
    [](float p) { return p * p; },
    [](float p) { return (2.0f - p) * p; },
    [](float p) { return p < 0.5f ? 2.0f * (p * p) : (4.0f - 2.0f * p) * p - 1.0f; },
    [](float p) { return Cube(p); },
    [](float p) { return Cube(p - 1.0f) + 1.0f; },
    [](float p) { return p < 0.5f ? 4.0f * Cube(p) : 0.5f * Cube(2.0f * p - 2.0f) + 1.0f; },
    [](float p) { return p * p * p * p; },
    [](float p) { return (1.0f - p) * Cube(p - 1.0f) + 1.0f; },
    [](float p) {
        if (p < 0.5f)
            return 8.0f * (p * p * p * p);
        const float f = (p - 1.0f) * (p - 1.0f);
        return 1.0f - 8.0f * (f * f);
    },
    [](float p) { return Fifth(p); },
    [](float p) { return Fifth(p - 1.0f) + 1.0f; },
    [](float p) { return p < 0.5f ? 16.0f * Fifth(p) : 0.5f * Fifth(2.0f * p - 2.0f) + 1.0f; },
    [](float p) { return std::sin(p * kHalfPi - kHalfPi) + 1.0f; },
    [](float p) { return std::sin(p * kHalfPi); },
    [](float p) { return 0.5f - 0.5f * std::cos(p * kPi); },
    [](float p) { return 1.0f - std::sqrt(1.0f - p * p); },
    [](float p) { return std::sqrt((2.0f - p) * p); },
    [](float p) {
        return p < 0.5f ? 0.5f - 0.5f * std::sqrt(1.0f - 4.0f * (p * p))
                        : 0.5f * std::sqrt((2.0f * p - 1.0f) * (3.0f - 2.0f * p)) + 0.5f;
    },
    [](float p) { return p == 0.0f ? p : std::exp2(10.0f * p - 10.0f); },
    [](float p) { return p == 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * p); },
    [](float p) {
        if (p == 0.0f || p == 1.0f)
            return p;
        return p < 0.5f ? 0.5f * std::exp2(20.0f * p - 10.0f) : 1.0f - 0.5f * std::exp2(10.0f - 20.0f * p);
    },
    [](float p) { return std::sin(kElasticHalf * p) * std::exp2(10.0f * p - 10.0f); },
    [](float p) { return std::sin(-kElasticHalf * p - kElasticHalf) * std::exp2(-10.0f * p) + 1.0f; },
    [](float p) {
        return p < 0.5f ? 0.5f * std::sin(kElastic * p) * std::exp2(20.0f * p - 10.0f)
                        : 0.5f * std::sin(-kElastic * p) * std::exp2(10.0f - 20.0f * p) + 1.0f;
    },
    // In and out weigh the sine term by a sixth so that they end at 1; in-and-out by one, which
    // reaches the ends through its halves.
    [](float p) { return Cube(p) - p * std::sin(kPi * p) / 6.0f; },
    [](float p) {
        const float f = 1.0f - p;
        return 1.0f - (Cube(f) - f * std::sin(kPi * f) / 6.0f);
    },
    [](float p) { return p < 0.5f ? 0.5f * BackHalf(2.0f * p) : 1.0f - 0.5f * BackHalf(2.0f - 2.0f * p); },
    [](float p) { return 1.0f - BounceOut(1.0f - p); },
    [](float p) { return BounceOut(p); },
    [](float p) { return p < 0.5f ? 0.5f - 0.5f * BounceOut(1.0f - 2.0f * p) : 0.5f * BounceOut(2.0f * p - 1.0f) + 0.5f; },
};

} // namespace

EasingType GetEasingType(std::string_view name)
{
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name)
            return static_cast<EasingType>(i);
    return Linear;
}

float ApplyEasing(EasingType type, float p)
{
    if (type < InQuad || type > BounceEaseInOut)
        return p;
    return kCurves[type - 1](p);
}

} // namespace Norvane::Easing
