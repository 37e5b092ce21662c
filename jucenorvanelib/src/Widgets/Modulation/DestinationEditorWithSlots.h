#pragma once

#include "Widgets/Modulation/DestinationEditorBase.h"
#include "Widgets/Modulation/ModulationSlotsParamController.h"

#include <memory>

namespace Norvane::JuceNorvaneLib::Widgets {

// The destination editor over a slot-based routing ("destination-editor-with-slots"): the
// destinations a source modulates, by destination then slot; the source's on/off in the on/off
// form.
//
// Thread: the message thread only.
class DestinationEditorWithSlots : public DestinationEditorBase, public ModulationSlotsParamController
{
public:
    DestinationEditorWithSlots(const rapidxml::xml_node<>* node, const std::string& name,
                               DeclarativeUI::SShared& shared, const DeclarativeUI::SParameterAttribute& declared);
    static std::unique_ptr<DestinationEditorWithSlots> Create(const rapidxml::xml_node<>& node,
                                                              const std::string& name, DeclarativeUI::SShared& shared);

    std::vector<DestinationModulation> GetModulationsForSource(int source) override;
    int GetSourceOnOffParamId(int source) override;
    void SetParamValueById(int paramId, bool notify, float value) override;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
