/*
 * Computes five step shapes from one bending value. Shape holds the formulas and needs no object;
 * ValueAt feeds it the selected index, the parameter value and the curve's width, while PlaceCurve
 * derives baseline and amplitude from the height.
 */
#include "Widgets/Screens/TranceGateShapeScreen.h"

#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

TranceGateShapeScreen::TranceGateShapeScreen(const std::string& name, DeclarativeUI::SShared& shared,
                                             const DeclarativeUI::ParamAttributesWithExpectedNames& parameters,
                                             const rapidxml::xml_node<>& node)
    : IShapeScreen(name, shared, parameters, node,
                   {kShapeCount, 50.0f / 255.0f, "[TranceGateShapeScreen] TranceGateShapeScreen"})
{
}

std::unique_ptr<TranceGateShapeScreen> TranceGateShapeScreen::Create(const rapidxml::xml_node<>& node,
                                                                     const std::string& name,
                                                                     DeclarativeUI::SShared& shared)
{
    return std::make_unique<TranceGateShapeScreen>(name, shared, ReadParameters(node, name, shared), node);
}

float TranceGateShapeScreen::Shape(std::uint32_t index, float t, float p, float x, float curveWidth)
{
    // q runs from 0.001 to 0.991 for p 0 to 1, so neither slope of case 0 divides by zero.
    const float q = 0.99f * p + 0.001f;
    const float k = 7.0f - 14.0f * q;
    const float e = 1.0f / (std::exp(k) - 1.0f);
    switch (index)
    {
    case 0: return t < q ? t / q : (t - 1.0f) / (0.99f * p - 0.999f);
    // At k 0 the exponential quotient would be 0 / 0; the straight line is its limit, and e goes
    // unused.
    case 1: return k == 0.0f ? 1.0f - t : (std::exp(k * (1.0f - t)) - 1.0f) * e;
    case 2: return k == 0.0f ? t : (std::exp(k * t) - 1.0f) * e;
    case 3: {
        const double r = 0.5000000074505806 - 0.4000000059604645 * static_cast<double>(p);
        const double u = t;
        if (u < r)
            return static_cast<float>(u / r);
        if (1.0 - u < r)
            return static_cast<float>((1.0 - u) / r);
        return 1.0f;
    }
    // The gate is open for 10 % of the curve's width at p 0 and for 85 % at p 1.
    case 4: return x < (0.75f * p + 0.1f) * curveWidth ? 1.0f : 0.0f;
    default: return 0.0f;
    }
}

float TranceGateShapeScreen::ValueAt(float t, float x) const
{
    return Shape(mShapeIndex, t, mShapeParamValue, x, mCurveWidth);
}

void TranceGateShapeScreen::PlaceCurve(float height)
{
    // A height of 100 gives baseline 10 and amplitude 80.
    mBaseline = kMarginRatio * height;
    mAmplitude = height - 2.0f * mBaseline;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
