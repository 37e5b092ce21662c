/*
 * Maps the editor's questions and edits onto blocks of consecutive parameters, one block per role,
 * where only the first id of each is declared. Cell turns a source and a destination into a
 * parameter id, and the query, assign and remove methods work on that id. They share the kGetter
 * position, which is rebound to whichever cell is used next, so its binding means nothing between
 * calls. The constructor settles the destination count before it checks the blocks, since the
 * check needs it. The current source and destination parameters set mContentLocked, which stops
 * the base editor from updating its content.
 */
#include "Widgets/Modulation/SourceEditorWithMatrix.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/IViewControlledWithParamList.h"
#include "Widgets/Modulation/ModulationDragEdit.h"

namespace Norvane::JuceNorvaneLib::Widgets {

// The order has to match the Position enum: the names are resolved to positions by it, and
// CheckBlocks indexes this list with a Position for its message.
const std::vector<std::string>& SourceEditorWithMatrix::ExpectedNames()
{
    static const std::vector<std::string> names = {"first-amount",
                                                   "first-activated",
                                                   "first-sidechain",
                                                   "first-sidechain-amount",
                                                   "first-sidechain-activated",
                                                   "current-mod-src",
                                                   "current-mod-dest",
                                                   "__param_getter__"};
    return names;
}

SourceEditorWithMatrix::SourceEditorWithMatrix(const rapidxml::xml_node<>* node, const std::string& name,
                                               DeclarativeUI::SShared& shared,
                                               const DeclarativeUI::SParameterAttribute& declared)
    : SourceEditorBase(node, name, shared)
    , IViewControlled(declared.mGenerator,
                      DeclarativeUI::IViewControlledWithParamList::IdsByRole({declared, ExpectedNames()}), this)
{
    DeclarativeUI::IViewControlledWithParamList::CheckRequiredParam(*this, name, kFirstAmount);
    if (Declared(kCurrentModDest))
    {
        const int values = GetParameterController(static_cast<int>(GetParamIdFromIdx(kCurrentModDest)))
                               ->GetNbDiscreteValues();
        // Value 0 is "none": fewer than two values leave no destination (and 0 - 1 would wrap).
        if (values < 2)
            throw CException(name + ": current-mod-dest needs at least two values", "SourceEditorWithMatrix",
                             __LINE__);
        // One value is "none", so a parameter with 9 values gives 8 destinations.
        mNbDest = static_cast<std::uint32_t>(values - 1);
    }
    CheckBlocks();
    // CheckBlocks leaves the getter on the last cell it probed, so it is put back on a parameter
    // known to exist.
    SetParamIdForIndex(kGetter, GetParamIdFromIdx(kFirstAmount), true);
}

SourceEditorWithMatrix::~SourceEditorWithMatrix() = default;

// A description the constructor refuses reaches the caller as an exception, not as a null pointer.
std::unique_ptr<SourceEditorWithMatrix> SourceEditorWithMatrix::Create(const rapidxml::xml_node<>& node,
                                                                       const std::string& name,
                                                                       DeclarativeUI::SShared& shared)
{
    return std::make_unique<SourceEditorWithMatrix>(
        &node, name, shared, DeclarativeUI::ReadParametersAttributes(&node, name, shared, "param"));
}

// Probes only the last cell of each declared block; undeclared blocks are skipped. The loop relies
// on the five block positions being consecutive in the enum.
void SourceEditorWithMatrix::CheckBlocks()
{
    // Every cell of a declared block must be a parameter: a short block would edit others.
    for (std::uint32_t block = kFirstAmount; block <= kFirstSidechainActivated; ++block)
    {
        const std::uint32_t first = GetParamIdFromIdx(static_cast<int>(block));
        if (first == kNoParam)
            continue;
        // Computed in 64 bits so that a large first id cannot wrap round to a small, existing one.
        // A block from 100 with 4 sources and 8 destinations ends at 100 + 32 - 1 = 131.
        const std::uint64_t last = std::uint64_t{first} + std::uint64_t{mNbSrc} * mNbDest - 1;
        bool exists = mNbSrc > 0 && mNbDest > 0 && last < kNoParam;
        if (exists)
        {
            SetParamIdForIndex(kGetter, static_cast<std::uint32_t>(last), false);
            exists = GetParameterControllerAt(kGetter)->HasName();
        }
        if (!exists)
            throw CException(getName().toStdString() + ": the block " + ExpectedNames()[block] + " from parameter "
                                 + std::to_string(first) + " has no parameter for its last cell",
                             "SourceEditorWithMatrix", __LINE__);
    }
}

// Sources are adjacent and destinations are mNbSrc apart: with 4 sources, source 2 of destination
// 3 is first + 2 + 12. An index out of range is logged, while an undeclared block gives kNoParam
// silently because it is a normal case.
std::uint32_t SourceEditorWithMatrix::Cell(Position block, std::uint32_t source, std::uint32_t dest)
{
    if (source >= mNbSrc)
    {
        ::LogError("param", "SourceEditorWithMatrix: out of range src index.");
        return kNoParam;
    }
    if (dest >= mNbDest)
    {
        ::LogError("param", "SourceEditorWithMatrix: out of range dest index.");
        return kNoParam;
    }
    const std::uint32_t first = GetParamIdFromIdx(static_cast<int>(block));
    return first == kNoParam ? kNoParam : first + source + dest * mNbSrc;
}

// Rebinds kGetter as a side effect. The cell must not be kNoParam; callers test that first.
float SourceEditorWithMatrix::Read(std::uint32_t cell)
{
    SetParamIdForIndex(kGetter, cell, true);
    return GetParameterController(static_cast<int>(cell))->GetValue();
}

// Lists the displayed sources, in their display order, whose amount differs from kNoModulation.
// The comparison is exact: 0.5 means no modulation, and any other value, however close, is listed.
std::vector<ModulationInfo> SourceEditorWithMatrix::GetModulationsOfDestination(std::uint32_t d)
{
    std::vector<ModulationInfo> out;
    if (d >= mNbDest)
        return out;
    for (std::uint8_t s : mSrcDisplayed)
    {
        const std::uint32_t amount = Cell(kFirstAmount, s, d);
        if (amount == kNoParam || Read(amount) == kNoModulation)
            continue;
        ModulationInfo info;
        info.mSource = s;
        info.mAmountId = static_cast<std::int32_t>(amount);
        info.mActivationId = static_cast<std::int32_t>(Cell(kFirstActivated, s, d));
        info.mHasActivation = true;
        const std::uint32_t sc = Cell(kFirstSidechain, s, d), scAmount = Cell(kFirstSidechainAmount, s, d);
        if (sc != kNoParam && scAmount != kNoParam)
        {
            SetParamIdForIndex(kGetter, sc, true);
            const int index = GetParameterController(static_cast<int>(sc))->GetDiscreteIndex();
            // A side-chain counts only with both a chosen source and a non-neutral amount.
            // Selector index 0 is "none", so index 3 stands for source 2.
            if (index != 0 && Read(scAmount) != kNoModulation)
            {
                info.mHasSidechain = true;
                info.mSidechainSource = static_cast<std::uint8_t>(index - 1);
                info.mSidechainAmountId = static_cast<std::int32_t>(scAmount);
                if (Declared(kFirstSidechainActivated))
                {
                    info.mSidechainActivationId = static_cast<std::int32_t>(Cell(kFirstSidechainActivated, s, d));
                    info.mHasSidechainActivation = true;
                }
            }
        }
        out.push_back(info);
    }
    return out;
}

// Without an activation block a modulation has no switch and counts as active; otherwise 0.5 and
// above is on.
bool SourceEditorWithMatrix::IsModulationActivated(std::uint8_t source, std::uint32_t dest)
{
    const std::uint32_t cell = Cell(kFirstActivated, source, dest);
    return cell == kNoParam || Read(cell) >= 0.5f;
}

bool SourceEditorWithMatrix::IsSidechainActivated(std::uint8_t source, std::uint32_t dest)
{
    const std::uint32_t cell = Cell(kFirstSidechainActivated, source, dest);
    return cell == kNoParam || Read(cell) >= 0.5f;
}

// Writing kNewAmount is what creates the modulation: it differs from kNoModulation, so the next
// listing includes this source. The returned id is the amount's cell, the one RemoveModulation
// takes.
std::optional<std::int32_t> SourceEditorWithMatrix::AssignModulation(std::uint8_t source, std::uint32_t dest)
{
    const std::uint32_t cell = Cell(kFirstAmount, source, dest);
    if (cell == kNoParam)
        return std::nullopt;
    SetParamIdForIndex(kGetter, cell, true);
    SetParamValueById(static_cast<int>(cell), false, kNewAmount);
    return static_cast<std::int32_t>(cell);
}

std::optional<std::int32_t> SourceEditorWithMatrix::AssignSidechain(std::uint8_t source, std::uint32_t dest,
                                                                    std::uint8_t sidechainSource,
                                                                    std::optional<std::int32_t>)
{
    const std::uint32_t scAmount = Cell(kFirstSidechainAmount, source, dest);
    const std::uint32_t sc = Cell(kFirstSidechain, source, dest);
    if (scAmount == kNoParam || sc == kNoParam || mNbSrc == 0)
        return std::nullopt;
    // The amount is written before the selector, so it already holds its starting value when the
    // selector leaves "none".
    SetParamIdForIndex(kGetter, scAmount, true);
    SetParamValueById(static_cast<int>(scAmount), false, kNewSidechainAmount);
    SetParamIdForIndex(kGetter, sc, true);
    // The inverse of the index less one in GetModulationsOfDestination, as a fraction of the
    // highest index. With 4 sources, source 2 becomes 3 / 4 = 0.75, which is index 3 of a selector
    // with 5 values.
    SetParamValueById(static_cast<int>(sc), false,
                      static_cast<float>(sidechainSource + 1) / static_cast<float>(mNbSrc));
    if (const std::uint32_t on = Cell(kFirstSidechainActivated, source, dest); on != kNoParam)
    {
        SetParamIdForIndex(kGetter, on, true);
        SetParamValueById(static_cast<int>(on), false, 1.0f);
    }
    // The id returned is the selector's cell, not the amount's, because clearing the selector is
    // how RemoveSidechain works.
    return static_cast<std::int32_t>(sc);
}

// Removal writes the neutral 0.5; writing 0 would leave a value that still counts as a modulation.
void SourceEditorWithMatrix::RemoveModulation(std::int32_t amountId)
{
    SetParamIdForIndex(kGetter, static_cast<std::uint32_t>(amountId), true);
    SetParamValueById(amountId, false, kNoModulation);
}

// Sets the selector to "none" and leaves the side-chain amount as it was; AssignSidechain
// overwrites that amount when a new one is made.
void SourceEditorWithMatrix::RemoveSidechain(std::int32_t id, std::optional<std::int32_t>)
{
    SetParamIdForIndex(kGetter, static_cast<std::uint32_t>(id), true);
    SetParamValueById(id, false, 0.0f);
}

// Clears the selector when its amount is neutral or when the modulation itself is gone. Both
// conditions may hold, and then the second write just repeats the first. It does nothing unless
// all three blocks are declared.
void SourceEditorWithMatrix::RemoveUnusedSidechain(std::uint8_t source, std::uint32_t dest,
                                                   std::optional<std::int32_t> slot)
{
    const std::uint32_t sc = Cell(kFirstSidechain, source, dest), scAmount = Cell(kFirstSidechainAmount, source, dest);
    const std::uint32_t amount = Cell(kFirstAmount, source, dest);
    if (sc == kNoParam || scAmount == kNoParam || amount == kNoParam)
        return;
    SetParamIdForIndex(kGetter, sc, true);
    const int index = GetParameterController(static_cast<int>(sc))->GetDiscreteIndex();
    if (index != 0 && Read(scAmount) == kNoModulation)
        RemoveSidechain(static_cast<std::int32_t>(sc), slot);
    // A side-chain does not outlive its modulation.
    if (Read(amount) == kNoModulation)
        RemoveSidechain(static_cast<std::int32_t>(sc), slot);
}

void SourceEditorWithMatrix::OnParamValueChanged(std::uint32_t paramId)
{
    const std::uint32_t src = GetParamIdFromIdx(kCurrentModSrc), dst = GetParamIdFromIdx(kCurrentModDest);
    if (src == kNoParam || dst == kNoParam || (paramId != src && paramId != dst))
        return;
    // Either parameter above 0 locks the content, and both have to be back at 0 to release it.
    // Releasing does not show the editor again by itself; that is left to a later UpdateContent.
    mContentLocked = GetParameterController(static_cast<int>(src))->GetValue() > 0.0f
                     || GetParameterController(static_cast<int>(dst))->GetValue() > 0.0f;
    if (mContentLocked)
        Hide();
}

// The single path for writes from this class, whose own calls all pass false for notify.
void SourceEditorWithMatrix::SetParamValueById(int paramId, bool notify, float value)
{
    WriteModulationParam(*this, paramId, value, notify);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
