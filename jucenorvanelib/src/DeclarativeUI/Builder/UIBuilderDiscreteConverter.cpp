// The discrete-converter step of the actions.
#include "DeclarativeUI/Builder/UIBuilder.h"

#include "Actions/DiscreteConstantConverter.h"
#include "Actions/DiscreteParamConverter.h"
#include "CException.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/BuilderSteps.h"

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

std::unique_ptr<ISmartComponentListener> UIBuilder::BuildDiscreteConverter(const rapidxml::xml_node<>& node,
                                                                           const std::string& name,
                                                                           bool isParamConverter)
{
    using Actions::DiscreteSignalConverter;
    const DiscreteSignalConverter::ChildWalker walker = [this](const rapidxml::xml_node<>& parent,
                                                               const std::function<void(const rapidxml::xml_node<>&)>& visit) {
        BuilderSteps::ProcessChildren(*this, parent, "child", 0, visit);
    };
    std::unique_ptr<DiscreteSignalConverter> converter;
    if (isParamConverter)
        converter = Actions::DiscreteParamConverter::Create(node, name, mShared, walker);
    else if (std::string_view(node.name(), node.name_size()) == "discrete_constant_converter")
        converter = Actions::DiscreteConstantConverter::Create(node, name, mShared, walker);
    else
        converter = DiscreteSignalConverter::Create(node, name, mShared, walker);

    std::string signal, source;
    if (Signals* signals = GetConnectorSource(mShared, node, signal, source))
        if (!converter->ConnectSource(*signals, signal))
            throw CException("Cannot connect signal " + signal + " from component (" + source
                                 + ") to discrete converter (" + name + ")",
                             __FILE__, __LINE__);
    std::string slot, destination;
    if (Slots* slots = GetConnectorDestination(mShared, node, slot, destination))
        if (!converter->ConnectDestination(*slots, slot))
            throw CException("Cannot connect discrete converter (" + name + ") to slot " + slot + " for component ("
                                 + destination + ")",
                             __FILE__, __LINE__);
    return converter;
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
