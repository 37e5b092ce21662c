/*
 * Builds an LFO display from its XML node and takes the bend of the drawn wave from the bound
 * parameter's plain value.
 */
#include "Widgets/Screens/TarselLfoScreen.h"

#include "DeclarativeUI/IParameterController.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

std::unique_ptr<TarselLfoScreen> TarselLfoScreen::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    return std::make_unique<TarselLfoScreen>(name, ReadParameters(node, name, shared), ReadOptions(node, name, shared));
}

float TarselLfoScreen::SymmetryOf(DeclarativeUI::IParameterController& controller)
{
    const float width = controller.GetValueMapping().NormalizedToPlain(std::clamp(controller.GetValue(), 0.0f, 1.0f));
    // std::clamp would let NaN through, so a mapping that yields no finite number gives the even
    // bend 0.5.
    return std::isfinite(width) ? std::clamp(width, 0.0f, 1.0f) : 0.5f;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
