#include "Actions/DiscreteConstantConverter.h"

#include "CException.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "XMLUtils.h"

namespace Norvane::JuceNorvaneLib::Actions {

DiscreteConstantConverter::DiscreteConstantConverter(const std::string& name, EType type,
                                                     std::vector<SChildInfo> children, int constant)
    : DiscreteSignalConverter(name, type, std::move(children)), mConstant(constant)
{
}

std::unique_ptr<DiscreteConstantConverter> DiscreteConstantConverter::Create(const rapidxml::xml_node<>& node,
                                                                             const std::string& name,
                                                                             DeclarativeUI::SShared& shared,
                                                                             const ChildWalker& walker)
{
    EType type = EType::String;
    std::vector<SChildInfo> children;
    GetTypeAndChildrenInfo(node, name, shared, type, children, walker);
    const int constant = XMLUtils::GetRequiredAttributeValue<int>(
        "constant", &node, nullptr, shared.GetNumericConstants(), static_cast<int>(children.size()), {});
    if (constant < 0)
        throw CException(name + ": attribute constant must be positive.", "DiscreteParamConverter", 417);
    return std::make_unique<DiscreteConstantConverter>(name, type, std::move(children), constant);
}

bool DiscreteConstantConverter::ConnectDestination(DeclarativeUI::Slots& destination, const std::string& slotName)
{
    const bool connected = DiscreteSignalConverter::ConnectDestination(destination, slotName);
    Convert(mConstant);
    return connected;
}

} // namespace Norvane::JuceNorvaneLib::Actions
