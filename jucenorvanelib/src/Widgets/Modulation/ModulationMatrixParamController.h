#pragma once

#include "DeclarativeUI/IViewControlled.h"
#include "DeclarativeUI/ParametersAttributes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SmartComponent;
}

namespace Norvane::JuceNorvaneLib::Widgets {

// The binding of a matrix-form modulation editor: each kind of cell parameter (amount, on/off,
// curve, ranges) is a block of consecutive parameters of which the description declares the first,
// F; the cell of source s and destination d is F + s + d * nb-src. Only the block heads and one
// getter position are bound: a cell is read by pointing the getter at it.
//
// Refused at build (CException): fewer than two sources or destinations, and a declared block
// whose last cell, F + nb-src * nb-dest - 1, is not a parameter of the instrument (every cell of the
// block must exist: a short block would read and write unrelated parameters).
//
// Thread: the message thread only.
class ModulationMatrixParamController : public DeclarativeUI::IViewControlled
{
public:
    enum Position : std::uint32_t
    {
        kFirstAmount = 0,
        kFirstActivated,
        kFirstCurve,
        kFirstSourceActivated,
        kFirstMinRange,
        kFirstMaxRange,
        kDestNames,
        kPresetLoading,
        kGetter,
        kPositions,
    };
    static constexpr float kNewAmount = 0.625f;

    ModulationMatrixParamController(DeclarativeUI::IParameterControllerGenerator* generator,
                                    DeclarativeUI::SmartComponent* owner, const DeclarativeUI::SParameterAttribute& declared,
                                    std::uint32_t nbDest, std::uint32_t nbSrc);

    static const std::vector<std::string>& ExpectedNames();
    // F + s + d * nb-src, or -1 for an undeclared block; out of range indices log
    // "ModulationMatrixParamController: out of range src index." (or dest) and give -1.
    static std::uint32_t CellId(std::uint32_t first, std::uint32_t source, std::uint32_t dest, std::uint32_t nbSrc,
                                std::uint32_t nbDest);
    std::uint32_t CellOf(Position block, std::uint32_t source, std::uint32_t dest) const;
    // The value of a cell, read through the getter; NaN for no cell.
    float ReadCell(Position block, std::uint32_t source, std::uint32_t dest);
    // Writes a new modulation of source into dest's amount cell; the cell, -1 when none.
    std::uint32_t AssignModulation(std::uint32_t source, std::uint32_t dest);

    void OnParamValueChanged(std::uint32_t paramId) override;
    virtual void OnPresetLoadingChanged(bool /*loading*/) {}

    std::uint32_t GetNbDest() const { return mNbDest; }
    std::uint32_t GetNbSrc() const { return mNbSrc; }

private:
    std::uint32_t mNbDest;
    std::uint32_t mNbSrc;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
