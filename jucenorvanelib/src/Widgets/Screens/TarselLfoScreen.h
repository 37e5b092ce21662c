#pragma once

#include "Widgets/Screens/LfoShapeScreen.h"

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Widgets {

// The cycle of one of the instrument's LFOs as its engine makes it ("lfoscreen_tarsel"). The
// engine's width bends the triangle: it rises for that share of the cycle and falls for the rest,
// so the Symmetry role shows the width through the parameter's own mapping (0 .. 0.5) rather than
// its normalised value. The LFO has no shape, phase or smoothing parameter: the description picks
// the wave and binds the width alone, which leaves the screen a display.
//
// Thread: as the base.
class TarselLfoScreen final : public LfoShapeScreen
{
public:
    using LfoShapeScreen::LfoShapeScreen;

    // Throws as the base.
    static std::unique_ptr<TarselLfoScreen> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);

protected:
    float SymmetryOf(DeclarativeUI::IParameterController& controller) override;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
