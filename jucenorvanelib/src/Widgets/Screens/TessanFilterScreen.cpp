/*
 * Computes the curve of a two-pole high-pass or low-pass filter. Create builds the screen and then
 * reads its common attributes, OnScreenParamChanged keeps the selector's step in mType, and
 * ComputeResponse turns cutoff, resonance and mType into one value per requested frequency.
 */
#include "Widgets/Screens/TessanFilterScreen.h"

#include "DeclarativeUI/ParametersAttributes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets {

TessanFilterScreen::TessanFilterScreen(const std::string& name,
                                       DeclarativeUI::ParamAttributesWithExpectedNames parameters)
    : IFilterScreen(name, std::move(parameters))
{
}

std::unique_ptr<TessanFilterScreen> TessanFilterScreen::Create(const rapidxml::xml_node<>& node,
                                                               const std::string& name, DeclarativeUI::SShared& shared)
{
    DeclarativeUI::ParamAttributesWithExpectedNames parameters{
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param"), {"Type"}};
    auto screen = std::make_unique<TessanFilterScreen>(name, std::move(parameters));
    screen->ReadCommonAttributes(node, shared);
    return screen;
}

float TessanFilterScreen::QOfPosition(float position)
{
    const float p = std::clamp(position, 0.0f, 1.0f);
    // Position 0 gives 0.1 and 1 gives 15; position 0.5 gives 0.1 + 14.9 * 11.18 / 147.4, about
    // 1.23.
    return 0.1f + 14.9f * (std::exp(5.0f * p) - 1.0f) / (std::exp(5.0f) - 1.0f);
}

void TessanFilterScreen::OnScreenParamChanged(std::uint32_t paramId, bool& dirty)
{
    if (paramId == RoleId(kFirstOwnRole))
        Store(mType, StepIndexOf(paramId), dirty);
}

void TessanFilterScreen::ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& out)
{
    const float q = QOfPosition(ResonanceHolder().PlainToNormalized(GetResonance()));
    const float g = std::max(GetCutoff(), 20.001f);
    // The cap at 2 keeps r from going negative; a low-pass reaches it at q 4, a high-pass at about
    // 2.67.
    const float d = std::min(q * (mType == kHighPass ? 0.75f : 0.5f), 2.0f);
    const float r = 2.0f - d;
    const float g2 = g * g;
    for (std::size_t i = 0; i < frequencies.size(); ++i)
    {
        const float f = frequencies[i];
        const float s = f * f;
        const float den = (g2 - s) * (g2 - s) + (f * r * g) * (f * r * g);
        float num = 0.0f;
        // For the low-pass num equals g2 * sqrt(den), so the quotient is 1 at f 0 and 1 / r at the
        // cutoff.
        if (mType == kLowPass)
            num = std::hypot(g2 * (s - g2), f * g2 * g * r);
        else if (mType == kHighPass)
            num = std::hypot(f * g * (s * (1.0f - d) + g2), s * s + s * (1.0f - d) * g2);
        out[i] = 10.0f * std::log10(num / den);
    }
}

} // namespace Norvane::JuceNorvaneLib::Widgets
