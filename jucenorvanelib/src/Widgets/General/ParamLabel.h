#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/SmartComponent.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// Shows one parameter as a whole number on a linear scale of its own followed by a unit
// ("param-label"): 0.25 on a 0..8 scale with unit "st" reads "2 st". The number is truncated
// toward zero and always followed by one blank. It draws through its text drawable and has no
// input of its own.
//
// Thread: the message thread only.
class ParamLabel : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    struct Attributes
    {
        std::string unit;
        std::int32_t minValue = 0;
        std::int32_t maxValue = 0;
    };

    ParamLabel(const std::string& name, const Attributes& attributes,
               DeclarativeUI::IParameterControllerGenerator* generator, std::uint32_t paramId);

    // Throws CException "Attribute (min-val) required not defined" (then max-val) when missing.
    static std::unique_ptr<ParamLabel> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                              DeclarativeUI::SShared& shared);

    void OnParamValueChanged(std::uint32_t paramId) override;

    // The text shown for a normalised value.
    static std::string TextFor(float value, const Attributes& attributes);

private:
    std::uint32_t mParamId;
    Attributes mAttributes;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
