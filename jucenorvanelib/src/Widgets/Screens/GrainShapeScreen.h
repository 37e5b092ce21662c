#pragma once

#include "Widgets/Screens/IShapeScreen.h"

namespace Norvane::JuceNorvaneLib::Widgets {

// A grain's amplitude envelope: triangle, linear and sine trapezoids, Gaussian, windowed sinc (its
// side lobes below a raised zero line), exponential rise and fall, and two attack-decay shapes.
//
// Thread: as the base.
class GrainShapeScreen final : public IShapeScreen
{
public:
    static constexpr std::size_t kShapeCount = 9;
    static constexpr std::uint32_t kSinc = 4;

    // Throws CException for a bad "shape-order" and for a parameter title that is no role.
    static std::unique_ptr<GrainShapeScreen> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);
    GrainShapeScreen(const std::string& name, DeclarativeUI::SShared& shared,
                     const DeclarativeUI::ParamAttributesWithExpectedNames& parameters,
                     const rapidxml::xml_node<>& node);

    // The shape's value at t for the bending value p.
    static float Shape(std::uint32_t index, float t, float p);

protected:
    float ValueAt(float t, float x) const override;
    void PlaceCurve(float height) override;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
