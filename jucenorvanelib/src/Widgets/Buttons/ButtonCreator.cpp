#include "Widgets/Buttons/ButtonCreator.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/MidiAssignable.h"
#include "DeclarativeUI/ParametersAttributes.h"

#include <CException.h>
#include <XMLUtils.h>

#include <functional>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets::Buttons {

namespace {

using Generator = DeclarativeUI::IParameterControllerGenerator;
using Maker = std::function<std::unique_ptr<IButton>(const std::string&, Generator*, const std::vector<std::uint32_t>&)>;

// The button types, compared whole and with exact case in this order; the empty type is the plain
// button.
const std::vector<std::pair<std::string, Maker>>& ButtonTypes()
{
    static const std::vector<std::pair<std::string, Maker>> types{
        {"", [](const std::string& name, Generator* generator, const std::vector<std::uint32_t>& ids) {
             return std::make_unique<IButton>(name, generator, ids);
         }},
    };
    return types;
}

} // namespace

std::unique_ptr<IButton> CreateButton(const rapidxml::xml_node<>& element, const std::string& name,
                                      DeclarativeUI::SShared& shared)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&element);
    const std::string type = XMLUtils::GetStringAttribute(shared, "type", &element, style, "");
    const Maker* maker = nullptr;
    for (const auto& [typeName, make] : ButtonTypes())
        if (typeName == type)
            maker = &make;
    if (maker == nullptr)
        NORVANE_THROW("IButton: Button unknown type='" + type + "'");
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&element, name, shared, "param");
    const bool bound = parameters.mParamId != DeclarativeUI::SParameterAttribute::kNoParam;
    std::unique_ptr<IButton> button = (*maker)(name, bound ? parameters.mGenerator : nullptr,
                                               bound ? std::vector<std::uint32_t>{parameters.mParamId}
                                                     : std::vector<std::uint32_t>{});
    if (bound)
    {
        DeclarativeUI::IViewControlled::SetParamIdsFromAttributes(&element, name, shared, parameters, button.get(),
                                                                  false);
        // The learn marking asks the controller whether its parameter can be learnt at all.
        if (DeclarativeUI::MidiAssignable* assignable = button->GetMidiAssignable(0))
            assignable->RefreshAssignment(button->GetParameterControllerAt(0));
    }
    if (shared.mRecordUsedComponents)
    {
        shared.mUsedComponents.insert("IButton");
        if (!type.empty())
            shared.mUsedComponents.insert("IButton_" + type);
    }
    return button;
}

std::unique_ptr<DeclarativeUI::SmartComponent> CreateButtonWidget(const DeclarativeUI::ComponentRequest& request)
{
    DeclarativeUI::SShared& shared = request.builder.GetContext();
    std::unique_ptr<IButton> button = CreateButton(request.node, request.name, shared);
    // The editor's learn manager marks the bound parameter while MIDI learn is on.
    if (IMidiAssignmentManager* manager = request.builder.GetMidiAssignmentManager(); manager != nullptr)
        if (DeclarativeUI::MidiAssignable* assignable = button->GetMidiAssignable(0))
            assignable->Init(manager, button.get(), button->GetParameterControllerAt(0));
    button->SetAttributes(request.node, request.name, shared);
    return button;
}

} // namespace Norvane::JuceNorvaneLib::Widgets::Buttons
