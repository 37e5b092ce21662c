/*
 * Lists the destinations of one source by searching the slots of each destination for that source.
 * The node's counts pass through the editor base into the slots controller, whose layout then
 * bounds the search and tells whether on/off parameters exist.
 */
#include "Widgets/Modulation/DestinationEditorWithSlots.h"

#include "Widgets/Modulation/ModulationDragEdit.h"

namespace Norvane::JuceNorvaneLib::Widgets {

// Base order matters: the counts and the source limit handed to the slots controller are members
// filled by DestinationEditorBase.
DestinationEditorWithSlots::DestinationEditorWithSlots(const rapidxml::xml_node<>* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared,
                                                       const DeclarativeUI::SParameterAttribute& declared)
    : DestinationEditorBase(node, name, shared)
    , ModulationSlotsParamController(declared.mGenerator, this, declared, mNbDest, mNbSrc, mSrcLimit)
{
}

std::unique_ptr<DestinationEditorWithSlots> DestinationEditorWithSlots::Create(const rapidxml::xml_node<>& node,
                                                                               const std::string& name,
                                                                               DeclarativeUI::SShared& shared)
{
    return std::make_unique<DestinationEditorWithSlots>(
        &node, name, shared, DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param"));
}

std::vector<DestinationModulation> DestinationEditorWithSlots::GetModulationsForSource(int source)
{
    std::vector<DestinationModulation> out;
    const ModulationSlotsLayout& layout = GetLayout();
    // Here s is a slot of destination d, not a source index. With source 3 in slots 0 and 2 of
    // destination 1, two entries with mDestIndex 1 come out, slot 0 first.
    for (std::uint32_t d = 0; d < layout.mNbDest; ++d)
        for (std::uint32_t s = 0; s < layout.mSrcLimit; ++s)
        {
            // A negative source matches nothing, even if SourceOf gives the same negative number
            // for a slot.
            if (SourceOf(s, d) != source || source < 0)
                continue;
            DestinationModulation m;
            m.mAmountId = static_cast<std::int32_t>(IdAt(s, d, ModulationSlotsLayout::kAmount));
            m.mOnOffId = layout.mHasOnOffParams ? static_cast<std::int32_t>(IdAt(s, d, ModulationSlotsLayout::kSlotOnOff))
                                                : -1;
            m.mDestIndex = d;
            m.mDestName = d < mDestNames.size() ? mDestNames[d] : std::string();
            out.push_back(std::move(m));
        }
    return out;
}

int DestinationEditorWithSlots::GetSourceOnOffParamId(int source)
{
    if (!GetLayout().mHasOnOffParams || source < 0 || static_cast<std::uint32_t>(source) >= GetLayout().mNbSrc)
        return -1;
    // The source index serves directly as the parameter index: source 2 takes the id at index 2.
    return static_cast<int>(GetParamIdFromIdx(source));
}

void DestinationEditorWithSlots::SetParamValueById(int paramId, bool notify, float value)
{
    WriteModulationParam(*this, paramId, value, notify);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
