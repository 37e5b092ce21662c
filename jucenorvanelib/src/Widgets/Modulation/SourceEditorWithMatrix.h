#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "Widgets/Modulation/SourceEditorBase.h"

#include <memory>

namespace Norvane::JuceNorvaneLib::Widgets {

// The source editor over a matrix routing ("source-editor-with-matrix"): the cells of the
// destination for each displayed source, with side-chains. While "current-mod-src" or
// "current-mod-dest" is above 0 the editor stays closed; a declared "current-mod-dest" sets the
// destination count (its values less one).
//
// Refused at build (CException): no "first-amount", a declared block whose last cell is no
// parameter, and a "current-mod-dest" of fewer than two values.
//
// Thread: the message thread only.
class SourceEditorWithMatrix : public SourceEditorBase, public DeclarativeUI::IViewControlled
{
public:
    enum Position : std::uint32_t
    {
        kFirstAmount = 0,
        kFirstActivated,
        kFirstSidechain,
        kFirstSidechainAmount,
        kFirstSidechainActivated,
        kCurrentModSrc,
        kCurrentModDest,
        kGetter,
    };
    static constexpr float kNoModulation = 0.5f;
    static constexpr float kNewAmount = 0.625f;
    static constexpr float kNewSidechainAmount = 0.75f;

    SourceEditorWithMatrix(const rapidxml::xml_node<>* node, const std::string& name, DeclarativeUI::SShared& shared,
                           const DeclarativeUI::SParameterAttribute& declared);
    ~SourceEditorWithMatrix() override;
    static std::unique_ptr<SourceEditorWithMatrix> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                          DeclarativeUI::SShared& shared);
    static const std::vector<std::string>& ExpectedNames();

    std::vector<ModulationInfo> GetModulationsOfDestination(std::uint32_t dest) override;
    bool IsModulationActivated(std::uint8_t source, std::uint32_t dest) override;
    bool IsSidechainActivated(std::uint8_t source, std::uint32_t dest) override;
    std::optional<std::int32_t> AssignModulation(std::uint8_t source, std::uint32_t dest) override;
    std::optional<std::int32_t> AssignSidechain(std::uint8_t source, std::uint32_t dest, std::uint8_t sidechainSource,
                                                std::optional<std::int32_t> slot) override;
    void RemoveModulation(std::int32_t amountId) override;
    void RemoveSidechain(std::int32_t id, std::optional<std::int32_t> slot) override;
    void RemoveUnusedSidechain(std::uint8_t source, std::uint32_t dest, std::optional<std::int32_t> slot) override;
    void OnParamValueChanged(std::uint32_t paramId) override;
    void SetParamValueById(int paramId, bool notify, float value) override;

    // The cell of source and dest in a block, kNoParam for an undeclared block or out of range.
    std::uint32_t Cell(Position block, std::uint32_t source, std::uint32_t dest);

private:
    void CheckBlocks();
    float Read(std::uint32_t cell);
    bool Declared(Position p) const { return GetParamIdFromIdx(static_cast<int>(p)) != kNoParam; }
};

} // namespace Norvane::JuceNorvaneLib::Widgets
