#pragma once

#include "Widgets/Modulation/DestinationEditorBase.h"
#include "Widgets/Modulation/ModulationMatrixParamController.h"

#include <memory>

namespace Norvane::JuceNorvaneLib::Widgets {

// The destination editor over a matrix routing ("destination-editor-with-matrix"): every
// destination whose amount cell for the source is not 0.5; with "allow-hiding-dests" the slot
// "HideDest" (destination, flag) leaves destinations out of the listing.
//
// Thread: the message thread only.
class DestinationEditorWithMatrix : public DestinationEditorBase, public ModulationMatrixParamController
{
public:
    static constexpr float kNoModulationAmount = 0.5f;

    DestinationEditorWithMatrix(const rapidxml::xml_node<>* node, const std::string& name,
                                DeclarativeUI::SShared& shared, const DeclarativeUI::SParameterAttribute& declared);
    static std::unique_ptr<DestinationEditorWithMatrix> Create(const rapidxml::xml_node<>& node,
                                                               const std::string& name, DeclarativeUI::SShared& shared);

    std::vector<DestinationModulation> GetModulationsForSource(int source) override;
    int GetSourceOnOffParamId(int source) override;
    void SetParamValueById(int paramId, bool notify, float value) override;
    bool IsHidden(std::uint32_t dest) const { return dest < mHiddenDests.size() && mHiddenDests[dest] != 0; }

private:
    std::vector<std::uint8_t> mHiddenDests;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
