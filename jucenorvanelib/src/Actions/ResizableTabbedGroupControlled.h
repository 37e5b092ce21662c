#pragma once

#include "Actions/ResizableTabbedGroupBase.h"
#include "Actions/TabbedGroupControlled.h"

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib {

// A parameter-bound tabbed group whose base component is fitted to the page of the parameter's value.
//
// Thread: the message thread only.
class ResizableTabbedGroupControlled : public TabbedGroupControlled, public ResizableTabbedGroupBase
{
public:
    static std::unique_ptr<ResizableTabbedGroupControlled> Create(const rapidxml::xml_node<>& node,
                                                                  const std::string& name,
                                                                  DeclarativeUI::SShared& shared);

    using TabbedGroupControlled::TabbedGroupControlled;

    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void OnParamValueChanged(std::uint32_t paramId) override;
};

} // namespace Norvane::JuceNorvaneLib
