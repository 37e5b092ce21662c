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

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi / 2.0f;

float BounceOut(float p)
{
    const double d = p;
    if (d < 4.0 / 11.0)
        return 7.5625f * p * p;
    if (d < 8.0 / 11.0)
        return 9.075f * p * p - 9.9f * p + 3.4f;
    if (d < 0.9)
        return 12.066482f * p * p - 19.635458f * p + 8.898061f;
    return 10.8f * p * p - 20.52f * p + 10.72f;
}

using Curve = float (*)(float);

// In the order of the names, from InQuad on.
constexpr std::array<Curve, 30> kCurves = {
    [](float p) { return p * p; },
    [](float p) { return (2.0f - p) * p; },
    [](float p) { return p < 0.5f ? 2.0f * p * p : (4.0f - 2.0f * p) * p - 1.0f; },
    [](float p) { return p * p * p; },
    [](float p) { const float f = p - 1.0f; return f * f * f + 1.0f; },
    [](float p) {
        const float f = 2.0f * p - 2.0f;
        return p < 0.5f ? 4.0f * p * p * p : 0.5f * f * f * f + 1.0f;
    },
    [](float p) { return p * p * p * p; },
    [](float p) { const float f = p - 1.0f; return 1.0f + (1.0f - p) * f * f * f; },
    [](float p) {
        const float f = p - 1.0f;
        return p < 0.5f ? 8.0f * p * p * p * p : 1.0f - 8.0f * f * f * f * f;
    },
    [](float p) { return p * p * p * p * p; },
    [](float p) { const float f = p - 1.0f; return f * f * f * f * f + 1.0f; },
    [](float p) {
        const float f = 2.0f * p - 2.0f;
        return p < 0.5f ? 16.0f * p * p * p * p * p : 0.5f * f * f * f * f * f + 1.0f;
    },
    [](float p) { return std::sin((p - 1.0f) * kHalfPi) + 1.0f; },
    [](float p) { return std::sin(p * kHalfPi); },
    [](float p) { return 0.5f - 0.5f * std::cos(p * kPi); },
    [](float p) { return 1.0f - std::sqrt(1.0f - p * p); },
    [](float p) { return std::sqrt((2.0f - p) * p); },
    [](float p) {
        return p < 0.5f ? 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * p * p))
                        : 0.5f * std::sqrt((2.0f * p - 1.0f) * (3.0f - 2.0f * p)) + 0.5f;
    },
    [](float p) { return p == 0.0f ? 0.0f : std::exp2(10.0f * p - 10.0f); },
    [](float p) { return p == 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * p); },
    [](float p) {
        if (p == 0.0f || p == 1.0f)
            return p;
        return p < 0.5f ? 0.5f * std::exp2(20.0f * p - 10.0f) : 1.0f - 0.5f * std::exp2(10.0f - 20.0f * p);
    },
    [](float p) { return std::sin(13.0f * kHalfPi * p) * std::exp2(10.0f * p - 10.0f); },
    [](float p) { return std::sin(-13.0f * kHalfPi * (p + 1.0f)) * std::exp2(-10.0f * p) + 1.0f; },
    [](float p) {
        return p < 0.5f ? 0.5f * std::sin(13.0f * kPi * p) * std::exp2(20.0f * p - 10.0f)
                        : 0.5f * std::sin(-13.0f * kPi * p) * std::exp2(10.0f - 20.0f * p) + 1.0f;
    },
    // The mirror of the out curve below, so that it ends at 1.
    [](float p) { return p * p * p - p * std::sin(p * kPi) / 6.0f; },
    [](float p) {
        const float f = 1.0f - p;
        return 1.0f + f * (std::sin(f * kPi) / 6.0f - f * f);
    },
    [](float p) {
        if (p < 0.5f)
            return p * ((2.0f * p) * (2.0f * p) - std::sin(2.0f * kPi * p));
        const float f = 2.0f - 2.0f * p;
        return 1.0f - 0.5f * f * (f * f - std::sin(f * kPi));
    },
    [](float p) { return 1.0f - BounceOut(1.0f - p); },
    [](float p) { return BounceOut(p); },
    [](float p) { return p < 0.5f ? 0.5f * (1.0f - BounceOut(1.0f - 2.0f * p)) : 0.5f * BounceOut(2.0f * p - 1.0f) + 0.5f; },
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
