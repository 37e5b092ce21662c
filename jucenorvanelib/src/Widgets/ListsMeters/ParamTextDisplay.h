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

// A read-only label showing one parameter's value as text ("paramtext"): the engine's formatted
// value text, or the text a data parameter holds. It shows the current value from the start.
//
// Thread: the message thread only.
class ParamTextDisplay : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    ParamTextDisplay(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     std::uint32_t paramId);
    ~ParamTextDisplay() override;

    static std::unique_ptr<ParamTextDisplay> Create(const rapidxml::xml_node<>& element, const std::string& name,
                                                    DeclarativeUI::SShared& shared);

    void OnParamValueChanged(std::uint32_t paramId) override;
    // The generic text attributes are read after the creator: the value is shown again after them.
    void SetWidgetAttributes() override { OnParamValueChanged(kNoParam); }
};

} // namespace Norvane::JuceNorvaneLib::Widgets
