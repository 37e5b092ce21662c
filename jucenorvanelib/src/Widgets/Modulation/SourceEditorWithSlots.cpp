/*
 * Lists, adds and removes modulations for a source editor whose routing is a grid of slots per
 * destination. A slot is a pair of parameters, a source and an amount, and the id of the amount is
 * the handle that callers receive on assigning and give back on removing. No list of routings is
 * kept in this class: reads go through the slot layout and edits go out as parameter writes.
 */
#include "Widgets/Modulation/SourceEditorWithSlots.h"

#include "DeclarativeUI/IParameterController.h"
#include "Widgets/Modulation/ModulationDragEdit.h"

namespace Norvane::JuceNorvaneLib::Widgets {

// SourceEditorBase is first in the class's base list, so it is already built when the slot
// controller receives this pointer and the three counts.
SourceEditorWithSlots::SourceEditorWithSlots(const rapidxml::xml_node<>* node, const std::string& name,
                                             DeclarativeUI::SShared& shared,
                                             const DeclarativeUI::SParameterAttribute& declared)
    : SourceEditorBase(node, name, shared)
    , ModulationSlotsParamController(declared.mGenerator, this, declared, mNbDest, mNbSrc, mSrcLimit)
{
}

std::unique_ptr<SourceEditorWithSlots> SourceEditorWithSlots::Create(const rapidxml::xml_node<>& node,
                                                                     const std::string& name,
                                                                     DeclarativeUI::SShared& shared)
{
    return std::make_unique<SourceEditorWithSlots>(
        &node, name, shared, DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param"));
}

std::vector<ModulationInfo> SourceEditorWithSlots::GetModulationsOfDestination(std::uint32_t dest)
{
    std::vector<ModulationInfo> out;
    if (dest >= GetLayout().mNbDest)
        return out;
    for (std::uint32_t s = 0; s < GetLayout().mSrcLimit; ++s)
    {
        const int source = SourceOf(s, dest);
        // A negative source marks a slot with nothing to report: with slots 0 and 2 in use and
        // slot 1 free, the result has two entries, in slot order.
        if (source < 0)
            continue;
        ModulationInfo info;
        info.mSource = static_cast<std::uint8_t>(source);
        info.mAmountId = static_cast<std::int32_t>(IdAt(s, dest, ModulationSlotsLayout::kAmount));
        out.push_back(info);
    }
    return out;
}

std::optional<std::int32_t> SourceEditorWithSlots::AssignModulation(std::uint8_t source, std::uint32_t dest)
{
    // The qualified name is needed: a bare AssignModulation would call this override again without
    // end.
    const int slot = ModulationSlotsParamController::AssignModulation(source, dest);
    if (slot < 0)
        return std::nullopt;
    return static_cast<std::int32_t>(IdAt(static_cast<std::uint32_t>(slot), dest, ModulationSlotsLayout::kAmount));
}

void SourceEditorWithSlots::RemoveModulation(std::int32_t amountId)
{
    for (std::uint32_t s = 0; s < GetLayout().mSrcLimit; ++s)
        for (std::uint32_t d = 0; d < GetLayout().mNbDest; ++d)
            if (static_cast<std::int32_t>(IdAt(s, d, ModulationSlotsLayout::kAmount)) == amountId)
            {
                // Both parameters of the slot are written, the amount before the source; an id
                // that matches no slot changes nothing.
                SetParamValueById(amountId, false, kNoModulation);
                SetParamValueById(static_cast<int>(IdAt(s, d, ModulationSlotsLayout::kSource)), false, 0.0f);
                return;
            }
}

void SourceEditorWithSlots::SetParamValueById(int paramId, bool notify, float value)
{
    WriteModulationParam(*this, paramId, value, notify);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
