/*
 * Lists what one source modulates by scanning that source's cells in a source-by-destination
 * matrix of parameters. The editor base brings the counts read from the node, and the matrix
 * controller brings cell ids and current values. Each listing is built afresh from those values
 * and carries parameter ids, not the amounts themselves.
 */
#include "Widgets/Modulation/DestinationEditorWithMatrix.h"

#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"
#include "Widgets/Modulation/ModulationDragEdit.h"

namespace Norvane::JuceNorvaneLib::Widgets {

// DestinationEditorBase has to be initialised first, because the matrix controller is handed the
// counts it has read from the node.
DestinationEditorWithMatrix::DestinationEditorWithMatrix(const rapidxml::xml_node<>* node, const std::string& name,
                                                         DeclarativeUI::SShared& shared,
                                                         const DeclarativeUI::SParameterAttribute& declared)
    : DestinationEditorBase(node, name, shared)
    , ModulationMatrixParamController(declared.mGenerator, this, declared, ModulationEditorAttributes::mNbDest,
                                      ModulationEditorAttributes::mNbSrc)
{
    // When a kDestNames parameter is declared, its value names replace the names held by the base.
    const std::uint32_t names = GetParamIdFromIdx(kDestNames);
    if (names != kNoParam)
        mDestNames = GetParameterController(static_cast<int>(names))->GetValueNames();
    if (node != nullptr && NodeAttributes(*node, shared).Bool("allow-hiding-dests", false))
    {
        // Without the attribute this vector stays empty, so IsHidden answers false for every
        // destination.
        mHiddenDests.assign(ModulationEditorAttributes::mNbDest, 0);
        CreateSlot<void(int, int)>("HideDest", [this](int dest, int flag) {
            if (dest >= 0 && static_cast<std::size_t>(dest) < mHiddenDests.size())
                mHiddenDests[static_cast<std::size_t>(dest)] = static_cast<std::uint8_t>(flag);
        });
    }
}

std::unique_ptr<DestinationEditorWithMatrix> DestinationEditorWithMatrix::Create(const rapidxml::xml_node<>& node,
                                                                                 const std::string& name,
                                                                                 DeclarativeUI::SShared& shared)
{
    return std::make_unique<DestinationEditorWithMatrix>(
        &node, name, shared, DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param"));
}

std::vector<DestinationModulation> DestinationEditorWithMatrix::GetModulationsForSource(int source)
{
    std::vector<DestinationModulation> out;
    if (source < 0 || static_cast<std::uint32_t>(source) >= GetNbSrc())
        return out;
    const auto s = static_cast<std::uint32_t>(source);
    for (std::uint32_t d = 0; d < GetNbDest(); ++d)
    {
        // The comparison is exact: amounts 0.5, 0.7 and 0.5 for three visible destinations list
        // destination 1 alone.
        if (IsHidden(d) || ReadCell(kFirstAmount, s, d) == kNoModulationAmount)
            continue;
        DestinationModulation m;
        m.mAmountId = static_cast<std::int32_t>(CellOf(kFirstAmount, s, d));
        m.mOnOffId = static_cast<std::int32_t>(CellOf(kFirstActivated, s, d));
        m.mDestIndex = d;
        // A destination beyond the end of the names is still listed, with an empty name.
        m.mDestName = d < mDestNames.size() ? mDestNames[d] : std::string();
        out.push_back(std::move(m));
    }
    return out;
}

int DestinationEditorWithMatrix::GetSourceOnOffParamId(int source)
{
    if (source < 0 || static_cast<std::uint32_t>(source) >= GetNbSrc())
        return -1;
    // This on/off belongs to the source as a whole, so the destination coordinate is fixed at 0.
    return static_cast<int>(CellOf(kFirstSourceActivated, static_cast<std::uint32_t>(source), 0));
}

void DestinationEditorWithMatrix::SetParamValueById(int paramId, bool notify, float value)
{
    WriteModulationParam(*this, paramId, value, notify);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
