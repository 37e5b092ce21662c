/*
 * Builds the two kinds of input jack from their description element: ReadSettings gathers the
 * parameter id and the two optional value indexes, and the Create functions pass them to the
 * constructors. The indexes are not compared with the parameter's values here;
 * CableManager::BindInput does that when it binds the jack. The stackable kind also carries a
 * second parameter id and a one-place occupancy flag, set by AddCable and cleared by RemoveCable.
 */
#include "Widgets/CablesKeyboards/CableInput.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/ParametersAttributes.h"
#include "LookAndFeel/NColour.h"

#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Widgets {

CableInput::CableInput(const std::string& name, const Settings& settings) : CableJack(name, 0x99FF0000u), mSettings(settings)
{
}

CableInput::~CableInput() = default;

// A null secondParamId means the caller wants one parameter only, and the list is then not looked
// at.
CableInput::Settings CableInput::ReadSettings(const rapidxml::xml_node<>& node, const std::string& name,
                                              DeclarativeUI::SShared& shared, std::uint32_t* secondParamId)
{
    const DeclarativeUI::SParameterAttribute parameters =
        DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param");
    Settings settings;
    settings.mParamId = parameters.mParamId;
    if (secondParamId != nullptr)
    {
        // The second parameter is the second of the list, or the list's first after a "param".
        std::vector<std::uint32_t> ids = parameters.mParamIds;
        // With "param" 5 and the list {7, 9} the ids become {5, 7, 9} and the second is 7; with
        // "param" 7 they stay {7, 9} and the second is 9. A single id gives kNoParam.
        if (parameters.mParamId != DeclarativeUI::SParameterAttribute::kNoParam
            && (ids.empty() || ids.front() != parameters.mParamId))
            ids.insert(ids.begin(), parameters.mParamId);
        *secondParamId = ids.size() > 1 ? ids[1] : DeclarativeUI::SParameterAttribute::kNoParam;
    }
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    // Text without leading digits reads as 0, a real value index; the default of -1 stays only
    // when the attribute is absent from both the node and its style.
    if (const auto* none = XMLUtils::FindAttributeOrStyle("none-index", &node, style))
        settings.mNoneIndex = std::atoi(none->value());
    if (const auto* bypass = XMLUtils::FindAttributeOrStyle("bypass-index", &node, style))
        settings.mBypassIndex = std::atoi(bypass->value());
    return settings;
}

std::unique_ptr<CableInput> CableInput::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                               DeclarativeUI::SShared& shared)
{
    return std::make_unique<CableInput>(name, ReadSettings(node, name, shared, nullptr));
}

StackableCableInput::StackableCableInput(const std::string& name, const Settings& settings,
                                         std::uint32_t secondParamId)
    : CableInput(name, settings), IStackableCableIO(0x99FF0000u), mSecondParamId(secondParamId)
{
    RegisterHighlightSlot(*this);
}

std::unique_ptr<StackableCableInput> StackableCableInput::Create(const rapidxml::xml_node<>& node,
                                                                 const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    std::uint32_t second = DeclarativeUI::SParameterAttribute::kNoParam;
    const Settings settings = ReadSettings(node, name, shared, &second);
    auto jack = std::make_unique<StackableCableInput>(name, settings, second);
    if (const auto* colour = XMLUtils::FindAttributeOrStyle("highlight-color", &node, shared.GetStyleOf(&node)))
        jack->SetHighlightColour(LookAndFeel::NColour::ParseColourAttribute(colour, shared).getARGB());
    return jack;
}

// Does not test whether the place is taken: a second call still leaves one cable counted, and a
// single RemoveCable frees the jack. CanAddCable gives the answer beforehand.
int StackableCableInput::AddCable()
{
    mIsFree = false;
    return 0;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
