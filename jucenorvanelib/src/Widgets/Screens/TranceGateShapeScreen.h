#pragma once

#include "Widgets/Screens/IShapeScreen.h"

namespace Norvane::JuceNorvaneLib::Widgets {

// A trance-gate step's shape: a triangle with a movable peak, curved fall and rise, a trapezoid
// and a gate of variable length.
//
// Thread: as the base.
class TranceGateShapeScreen final : public IShapeScreen
{
public:
    static constexpr std::size_t kShapeCount = 5;
    static constexpr float kMarginRatio = 0.1f;

    // Throws CException for a bad "shape-order" and for a parameter title that is no role.
    static std::unique_ptr<TranceGateShapeScreen> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                         DeclarativeUI::SShared& shared);
    TranceGateShapeScreen(const std::string& name, DeclarativeUI::SShared& shared,
                          const DeclarativeUI::ParamAttributesWithExpectedNames& parameters,
                          const rapidxml::xml_node<>& node);

    // The shape's value at t for the bending value p; x the pixel column, curveWidth the curve's
    // width (the gate's end is a column).
    static float Shape(std::uint32_t index, float t, float p, float x, float curveWidth);

protected:
    float ValueAt(float t, float x) const override;
    void PlaceCurve(float height) override;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
