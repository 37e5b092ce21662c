#pragma once

#include "Widgets/Modulation/ModulationSlotsParamController.h"
#include "Widgets/Modulation/SourceEditorBase.h"

#include <memory>

namespace Norvane::JuceNorvaneLib::Widgets {

// The source editor over a slot-based routing ("source-editor-with-slots"): a destination's
// modulations are its slots holding a source with an amount other than 0.5; a dragged source takes
// the first free slot. The routing lives in the parameters only.
//
// Thread: the message thread only.
class SourceEditorWithSlots : public SourceEditorBase, public ModulationSlotsParamController
{
public:
    SourceEditorWithSlots(const rapidxml::xml_node<>* node, const std::string& name, DeclarativeUI::SShared& shared,
                          const DeclarativeUI::SParameterAttribute& declared);
    static std::unique_ptr<SourceEditorWithSlots> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                         DeclarativeUI::SShared& shared);

    std::vector<ModulationInfo> GetModulationsOfDestination(std::uint32_t dest) override;
    std::optional<std::int32_t> AssignModulation(std::uint8_t source, std::uint32_t dest) override;
    std::optional<std::int32_t> AssignSidechain(std::uint8_t, std::uint32_t, std::uint8_t,
                                                std::optional<std::int32_t>) override
    {
        return std::nullopt;
    }
    void RemoveModulation(std::int32_t amountId) override;
    void RemoveSidechain(std::int32_t, std::optional<std::int32_t>) override {}
    void RemoveUnusedSidechain(std::uint8_t, std::uint32_t, std::optional<std::int32_t>) override {}
    void SetParamValueById(int paramId, bool notify, float value) override;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
