#include "Actions/DiscreteParamConverter.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "math/ArithmeticExpression.h"
#include "xml_tools.h"

namespace Norvane::JuceNorvaneLib::Actions {

namespace DUI = DeclarativeUI;

DiscreteParamConverter::DiscreteParamConverter(const std::string& name, DUI::IParameterControllerGenerator* generator,
                                               std::uint32_t paramId, EType type, std::vector<SChildInfo> children)
    : IViewControlled(generator, {paramId}, nullptr), DiscreteSignalConverter(name, type, std::move(children))
{
}

DiscreteParamConverter::~DiscreteParamConverter()
{
    DisconnectIncoming();
}

std::unique_ptr<DiscreteParamConverter> DiscreteParamConverter::Create(const rapidxml::xml_node<>& node,
                                                                       const std::string& name, DUI::SShared& shared,
                                                                       const ChildWalker& walker)
{
    const DUI::SParameterAttribute attributes = DUI::ReadParametersAttributes(&node, name, shared, "param");
    EType type = EType::String;
    std::vector<SChildInfo> children;
    GetTypeAndChildrenInfo(node, name, shared, type, children, walker);
    auto converter = std::make_unique<DiscreteParamConverter>(name, attributes.mGenerator, attributes.mParamId, type,
                                                              std::move(children));
    const int id = static_cast<int>(attributes.mParamId);
    converter->CheckParamIsDiscrete(id);
    DUI::IParameterController* controller = converter->GetParameterController(id);
    const int count = controller->GetNbDiscreteValues();
    if (converter->GetChildren().empty() && (type == EType::String || type == EType::Int))
        for (int i = 0; i < count; ++i)
        {
            SChildInfo child;
            if (type == EType::String)
                child.mText = static_cast<std::size_t>(i) < controller->GetValueNames().size()
                                  ? controller->GetValueNames()[static_cast<std::size_t>(i)]
                                  : std::string();
            else
                child.mInt1 = i;
            converter->Children().push_back(std::move(child));
        }
    converter->CheckParamDiscreteCount(id, static_cast<int>(converter->GetChildren().size()));
    converter->RegisterParamSlots();
    if (const auto* signal = FindXmlAttribute(&node, "signal_on_param_changed"))
        converter->mSignalOnParamChanged = ParseXmlBoolWithConstants(
            {signal->value(), signal->value_size()}, "signal_on_param_changed", "discrete_param_converter",
            shared.GetNumericConstants());
    return converter;
}

void DiscreteParamConverter::RegisterParamSlots()
{
    RegisterSlot("SetParamValue", DUI::SignatureOf<void(int)>,
                 std::function<void(int)>([this](int index) { SetParamValue(index); }));
    const int count = GetParameterController(kCurrent)->GetNbDiscreteValues();
    for (int i = 0; i < count; ++i)
        RegisterSlot("SetParamValue_" + std::to_string(i), DUI::SignatureOf<void()>,
                     std::function<void()>([this, i] { SetParamValue(i); }));
    RegisterSlot("ConvertAndSignalParam", DUI::SignatureOf<void()>,
                 std::function<void()>([this] { Convert(GetCurrentIndex()); }));
}

int DiscreteParamConverter::GetCurrentIndex() const
{
    auto& self = const_cast<DiscreteParamConverter&>(*this);
    const DUI::IParameterController* controller = self.GetParameterController(kCurrent);
    return DUI::DiscreteIndexOf(controller->GetValue(), controller->GetNbDiscreteValues());
}

void DiscreteParamConverter::SetParamValue(int index)
{
    const int count = GetParameterController(kCurrent)->GetNbDiscreteValues();
    if (index < 0 || index >= count)
        return;
    const float value = count == 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(count - 1);
    SetNotifiedParamsValue(true, value);
}

void DiscreteParamConverter::OnParamValueChanged(std::uint32_t /*paramId*/)
{
    if (mSignalOnParamChanged)
        Convert(GetCurrentIndex());
}

// Called by the builder outside any toolkit callback, but a receiver's exception must not end the
// whole GUI load.
void DiscreteParamConverter::onAllGUILoaded()
{
    DUI::GuiBorder::Run("DiscreteParamConverter::onAllGUILoaded",
                        [this] { OnParamValueChanged(GetParamIdFromIdx(0)); });
}

} // namespace Norvane::JuceNorvaneLib::Actions
