/*
 * Maps source and destination pairs onto blocks of consecutive parameters and reads or writes
 * single cells through one movable getter binding. The constructor orders the declared ids by role
 * and then probes the end of each declared block. After that, reads and assignments compute a cell
 * id, point the getter at it and go through the controller for that id. The getter is shared
 * state: it stays on the last cell used until the next call moves it.
 */
#include "Widgets/Modulation/ModulationMatrixParamController.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/IViewControlledWithParamList.h"
#include "DeclarativeUI/SmartComponent.h"

#include <cmath>
#include <limits>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Puts the declared ids in the order of ExpectedNames, which is what lets the rest of the class
// look them up by Position.
std::vector<std::uint32_t> Ordered(const DeclarativeUI::SParameterAttribute& declared)
{
    return DeclarativeUI::IViewControlledWithParamList::IdsByRole(
        {declared, ModulationMatrixParamController::ExpectedNames()});
}

std::string NameOf(const DeclarativeUI::SmartComponent* owner)
{
    return owner != nullptr ? owner->getName().toStdString() : std::string("ModulationMatrixParamController");
}

} // namespace

const std::vector<std::string>& ModulationMatrixParamController::ExpectedNames()
{
    // The order must match the Position enum, because the names are indexed by it; the getter's
    // name therefore sits at index 8, kGetter.
    static const std::vector<std::string> names = {
        "first-amount",   "first-activated", "first-curve",  "first-source-activated",    "first-min-range",
        "first-max-range", "dest-names",     "preset-loading", "__internal-param-getter__"};
    return names;
}

ModulationMatrixParamController::ModulationMatrixParamController(DeclarativeUI::IParameterControllerGenerator* generator,
                                                                 DeclarativeUI::SmartComponent* owner,
                                                                 const DeclarativeUI::SParameterAttribute& declared,
                                                                 std::uint32_t nbDest, std::uint32_t nbSrc)
    : IViewControlled(generator, Ordered(declared), owner), mNbDest(nbDest), mNbSrc(nbSrc)
{
    // With both counts at least 2, the cell count below is never zero and the "- 1" cannot wrap.
    if (nbDest < 2 || nbSrc < 2)
        throw CException(NameOf(owner) + ": a modulation matrix needs at least two sources and two destinations",
                         "widgets/ModulationMatrixParamController", __LINE__);
    // The source on/off block has one parameter per source; the cell blocks one per cell.
    for (std::uint32_t block = kFirstAmount; block <= kFirstMaxRange; ++block)
    {
        const std::uint32_t first = GetParamIdFromIdx(static_cast<int>(block));
        if (first == kNoParam)
            continue;
        // Computed in 64 bits, so that large counts cannot wrap round to a small id that happens
        // to exist. With first = 100, 4 sources and 3 destinations, a cell block ends at 100 + 12
        // - 1 = 111, and the source on/off block at 103.
        const std::uint64_t cells = block == kFirstSourceActivated ? nbSrc : std::uint64_t{nbSrc} * nbDest;
        const std::uint64_t last = std::uint64_t{first} + cells - 1;
        bool exists = last < kNoParam;
        if (exists)
        {
            // The getter doubles as a probe: it is pointed at the last id, and the controller
            // found there must have a name. The narrowing is harmless because last was just
            // checked to be below kNoParam.
            SetParamIdForIndex(kGetter, static_cast<std::uint32_t>(last), false);
            exists = GetParameterControllerAt(kGetter)->HasName();
        }
        if (!exists)
            throw CException(NameOf(owner) + ": the block " + ExpectedNames()[block] + " from parameter "
                                 + std::to_string(first) + " has no parameter " + std::to_string(last)
                                 + " for its last cell",
                             "widgets/ModulationMatrixParamController", __LINE__);
    }
    // Takes the getter off the last probed cell, so that it starts out bound to no parameter.
    SetParamIdForIndex(kGetter, kNoParam, false);
}

// The source index runs fastest. With first = 100, 4 sources and 3 destinations, source 2 into
// destination 1 is 100 + 2 + 1 * 4 = 106. The ranges are tested before the undeclared block, so a
// bad index is logged even when the block has no parameters.
std::uint32_t ModulationMatrixParamController::CellId(std::uint32_t first, std::uint32_t source, std::uint32_t dest,
                                                      std::uint32_t nbSrc, std::uint32_t nbDest)
{
    if (source >= nbSrc)
    {
        ::LogError("param", "ModulationMatrixParamController: out of range src index.");
        return kNoParam;
    }
    if (dest >= nbDest)
    {
        ::LogError("param", "ModulationMatrixParamController: out of range dest index.");
        return kNoParam;
    }
    if (first == kNoParam)
        return kNoParam;
    return first + source + dest * nbSrc;
}

std::uint32_t ModulationMatrixParamController::CellOf(Position block, std::uint32_t source, std::uint32_t dest) const
{
    const std::uint32_t first = GetParamIdFromIdx(static_cast<int>(block));
    // This block has a single row, so dest is replaced by 0 and whatever the caller passed for it
    // is ignored.
    if (block == kFirstSourceActivated)
        return CellId(first, source, 0, mNbSrc, 1);
    return CellId(first, source, dest, mNbSrc, mNbDest);
}

float ModulationMatrixParamController::ReadCell(Position block, std::uint32_t source, std::uint32_t dest)
{
    const std::uint32_t cell = CellOf(block, source, dest);
    // NaN compares unequal to everything, itself included, so callers have to test for it with
    // std::isnan.
    if (cell == kNoParam)
        return std::numeric_limits<float>::quiet_NaN();
    // The getter has to be moved before the controller is looked up by id, since cells other than
    // the block heads have no binding of their own.
    SetParamIdForIndex(kGetter, cell, true);
    return GetParameterController(static_cast<int>(cell))->GetValue();
}

// Overwrites whatever amount the cell held, without looking at it first. Only the amount is
// written; the on/off, curve and range cells keep their values.
std::uint32_t ModulationMatrixParamController::AssignModulation(std::uint32_t source, std::uint32_t dest)
{
    const std::uint32_t cell = CellOf(kFirstAmount, source, dest);
    if (cell == kNoParam)
        return kNoParam;
    SetParamIdForIndex(kGetter, cell, true);
    SetParamValueById(static_cast<int>(cell), false, kNewAmount);
    return cell;
}

void ModulationMatrixParamController::OnParamValueChanged(std::uint32_t paramId)
{
    const std::uint32_t loading = GetParamIdFromIdx(kPresetLoading);
    // The first test keeps an undeclared preset-loading role from matching a change reported with
    // kNoParam.
    if (loading != kNoParam && paramId == loading)
        OnPresetLoadingChanged(GetParameterController(static_cast<int>(paramId))->GetValue() > 0.5f);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
