#pragma once

#include "Actions/DiscreteSignalConverter.h"
#include "DeclarativeUI/IViewControlled.h"

namespace Norvane::JuceNorvaneLib::Actions {

// A discrete converter whose index is the item index of one discrete parameter, converted on every
// change of it (unless "signal_on_param_changed" is off) and once when the whole GUI is loaded. Its
// slots "SetParamValue" and "SetParamValue_<i>" set that parameter by item index.
//
// Thread: the message thread only.
class DiscreteParamConverter : public DeclarativeUI::IViewControlled, public DiscreteSignalConverter
{
public:
    DiscreteParamConverter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           std::uint32_t paramId, EType type, std::vector<SChildInfo> children);
    ~DiscreteParamConverter() override;

    // Throws CException for a parameter that is not discrete or whose item count differs from the
    // children (a "string" or "int" converter without children gets one child per item).
    static std::unique_ptr<DiscreteParamConverter> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                          DeclarativeUI::SShared& shared,
                                                          const ChildWalker& walker = {});

    void OnParamValueChanged(std::uint32_t paramId) override;
    void onAllGUILoaded() override;

    void SetParamValue(int index);
    int GetCurrentIndex() const;

private:
    void RegisterParamSlots();

    bool mSignalOnParamChanged = true;
};

} // namespace Norvane::JuceNorvaneLib::Actions
