/*
 * Computes an envelope's height from a position, a shape index and a bending value. Shape is a
 * pure function, and ValueAt feeds it the screen's current index and bending value. PlaceCurve
 * sets the baseline and amplitude that put those heights on the component. The formulas expect t
 * and p within 0..1.
 */
#include "Widgets/Screens/GrainShapeScreen.h"

#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kThreeHalfPi = 4.712389f;
constexpr float kTenPi = 31.415928f;

// Rises from 0 at u = 0 to 1 at u = p / 2, with a flat slope at both ends.
float SineRamp(float u, float p)
{
    return 0.5f * std::sin(kTwoPi * u / p + kThreeHalfPi) + 0.5f;
}

// Fades in over the first tenth and out over the last: t = 0.05 gives 0.5.
float Window(float t)
{
    if (t < 0.1f)
        return 0.5f * std::sin(kTenPi * t + kThreeHalfPi) + 0.5f;
    if (1.0f - t < 0.1f)
        return 0.5f * std::sin(kTenPi * (1.0f - t) + kThreeHalfPi) + 0.5f;
    return 1.0f;
}

} // namespace

GrainShapeScreen::GrainShapeScreen(const std::string& name, DeclarativeUI::SShared& shared,
                                   const DeclarativeUI::ParamAttributesWithExpectedNames& parameters,
                                   const rapidxml::xml_node<>& node)
    : IShapeScreen(name, shared, parameters, node,
                   {kShapeCount, 76.0f / 255.0f, "[GrainShapeScreen] grainshapescreen"})
{
}

std::unique_ptr<GrainShapeScreen> GrainShapeScreen::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    return std::make_unique<GrainShapeScreen>(name, shared, ReadParameters(node, name, shared), node);
}

float GrainShapeScreen::Shape(std::uint32_t index, float t, float p)
{
    // Keeps the bend at 0.001 or more, so that neither exp(k) - 1 nor sigma below becomes zero.
    const float pp = 0.999f * p + 0.001f;
    const float k = 10.0f * pp;
    const float e = 1.0f / (std::exp(k) - 1.0f);
    switch (index)
    {
    case 0: {
        // The peak b runs from 0.001 to 0.999, so neither slope divides by zero.
        const float a = 0.998f * p;
        const float b = a + 0.001f;
        return t <= b ? t / b : (t - 1.0f) / (a - 0.999f);
    }
    case 1:
    case 2: {
        // With p 0 there are no ramps and no division by r; with p 1 they meet in the middle.
        const float r = 0.5f * p;
        const bool sine = index == 2;
        if (t < r)
            return sine ? SineRamp(t, p) : t / r;
        if (1.0f - t < r)
            return sine ? SineRamp(1.0f - t, p) : (1.0f - t) / r;
        return 1.0f;
    }
    case 3: {
        const float sigma = 0.25f * pp;
        return std::exp(-0.5f * (t - 0.5f) * (t - 0.5f) / (sigma * sigma));
    }
    case kSinc: {
        const float d = t - 0.5f;
        // The quotient below would be 0 / 0 here; 1 is its limit.
        if (d == 0.0f)
            return 1.0f;
        const float c = 28.274334f * p + 3.1415927f;
        // Ten pi is five whole turns and leaves the sine's value as it is.
        return Window(t) * std::sin(c * d + kTenPi) / (c * d);
    }
    case 5: return (std::exp(k * t) - 1.0f) * e;
    case 6: return (std::exp(k * (1.0f - t)) - 1.0f) * e;
    // A linear attack over the first quarter, then a decay whose exponent runs from k at t = 0.25
    // to 0 at t = 1. Case 8 is its mirror image.
    case 7:
        if (t < 0.25f)
            return 4.0f * t;
        return t < 1.0f ? (std::exp(k * (1.3333334f - 1.3333334f * t)) - 1.0f) * e : 0.0f;
    case 8: {
        const float u = 1.0f - t;
        if (u < 0.25f)
            return 4.0f * u;
        return u < 1.0f ? (std::exp(13.333334f * pp * t) - 1.0f) * e : 0.0f;
    }
    default: return 0.0f;
    }
}

float GrainShapeScreen::ValueAt(float t, float /*x*/) const
{
    return Shape(mShapeIndex, t, mShapeParamValue);
}

void GrainShapeScreen::PlaceCurve(float height)
{
    // The sinc's side lobes go below zero: its zero line is raised, its top kept.
    const bool sinc = mShapeIndex == kSinc;
    // Both pairs add up to 0.9, so a peak of 1 lands at the same height for each shape.
    mBaseline = (sinc ? 0.2f : 0.1f) * height;
    mAmplitude = (sinc ? 0.7f : 0.8f) * height;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
