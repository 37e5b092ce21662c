#pragma once

#include "Actions/Positionner.h"
#include "DeclarativeUI/IViewControlled.h"

#include <cstdint>

namespace Norvane::JuceNorvaneLib::Actions {

// A positionner whose layout follows one discrete parameter: item n selects the n-th layout of the
// layout list, applied at every change of the parameter, at every resize of the parent and once
// the whole GUI is loaded. It offers no "UseLayout" slot.
//
// Thread: the message thread only.
class PositionnerControlled : public Positionner, public DeclarativeUI::IViewControlled
{
public:
    // Throws CException when the parameter is not discrete or its item count is not the length of
    // the layout list.
    PositionnerControlled(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                          std::uint32_t paramId, std::vector<PositionnerLayout> layouts,
                          std::vector<std::string> layoutList, DeclarativeUI::SmartComponent* parent);

    bool RegisterSlotImpl(const std::string& name) override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;
    void onAllGUILoaded() override;
};

} // namespace Norvane::JuceNorvaneLib::Actions
