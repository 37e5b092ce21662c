/*
 * Manages modulation as a limited number of slots per destination, each slot holding a source
 * choice and an amount. The description declares only the first slot's parameters; the ids of the
 * further slots are derived from them, named, and bound in one fixed order. The layout is worked
 * out from the number of declared ids before the base class is built, and later lookups go through
 * it. Assigning takes the first slot that reports no source, and removing resets a slot so that it
 * reports none again.
 */
#include "Widgets/Modulation/ModulationSlotsParamController.h"

#include "CException.h"
#include "DeclarativeUI/IParameterController.h"
#include "DeclarativeUI/IViewControlledWithParamList.h"
#include "DeclarativeUI/SmartComponent.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kSlotsClass = "[ModulationSlotsParamController] ";

// Decides from the number of declared ids alone whether the on/off parameters are present. The
// limits are tested before any count is computed, and a count that fits neither form is refused
// here, before anything is bound.
ModulationSlotsLayout LayoutFor(std::size_t declared, std::uint32_t nbDest, std::uint32_t nbSrc, std::uint32_t srcLimit)
{
    if (nbSrc > ModulationSlotsParamController::kMaxSources || srcLimit > ModulationSlotsParamController::kMaxSrcLimit)
        throw CException(std::string(kSlotsClass) + "nb-src must be at most 255 and src-limit at most 254",
                         "GetParamAttributesWithExpectedNames", __LINE__);
    ModulationSlotsLayout layout{nbDest, nbSrc, srcLimit, false};
    layout.mHasOnOffParams = declared == layout.OnOffCount();
    if (!layout.mHasOnOffParams && declared != layout.PlainCount())
        throw CException(std::string(kSlotsClass) + "Must declare " + std::to_string(layout.PlainCount()) + " or  "
                             + std::to_string(layout.OnOffCount()) + " param ids",
                         "GetParamAttributesWithExpectedNames", 50);
    return layout;
}

// For 4 sources and 2 destinations this gives 4 names without on/off parameters, and 4 + 2 * 3 =
// 10 with them. The source switches come first, so "dest1-src-first" is then at index 8.
std::vector<std::string> FirstSlotNames(const ModulationSlotsLayout& layout)
{
    std::vector<std::string> names;
    if (layout.mHasOnOffParams)
        for (std::uint32_t s = 0; s < layout.mNbSrc; ++s)
            names.push_back("src" + std::to_string(s) + "-activated");
    for (std::uint32_t d = 0; d < layout.mNbDest; ++d)
    {
        const std::string dest = "dest" + std::to_string(d);
        names.push_back(dest + "-amount-first");
        names.push_back(dest + "-src-first");
        if (layout.mHasOnOffParams)
            names.push_back(dest + "-activated-first");
    }
    return names;
}

// The order amount, source, on/off must be the same as in FirstSlotNames, because WithGenerated
// uses the index in this list to find the matching first-slot id.
std::vector<std::string> GeneratedNames(const ModulationSlotsLayout& layout, std::uint32_t slot, std::uint32_t dest)
{
    const std::string prefix = "dest" + std::to_string(dest) + "-INTERNAL-", h = "-" + std::to_string(slot);
    std::vector<std::string> names{prefix + "amount" + h, prefix + "src" + h};
    if (layout.mHasOnOffParams)
        names.push_back(prefix + "bypass" + h);
    return names;
}

} // namespace

// First-slot names lead, then the generated ones slot by slot and, within a slot, destination by
// destination. A source limit of 0 or 1 adds no generated names.
std::vector<std::string> ModulationSlotsLayout::ExpectedNames() const
{
    std::vector<std::string> names = FirstSlotNames(*this);
    for (std::uint32_t h = 1; h < mSrcLimit; ++h)
        for (std::uint32_t d = 0; d < mNbDest; ++d)
            for (std::string& name : GeneratedNames(*this, h, d))
                names.push_back(std::move(name));
    return names;
}

DeclarativeUI::SParameterAttribute ModulationSlotsParamController::WithGenerated(DeclarativeUI::SParameterAttribute declared,
                                                                                 const ModulationSlotsLayout& layout)
{
    // Untitled declarations fill the roles in order: give them the names of their positions.
    if (declared.mParamNames.empty() || std::all_of(declared.mParamNames.begin(), declared.mParamNames.end(),
                                                    [](const std::string& n) { return n.empty(); }))
        declared.mParamNames = FirstSlotNames(layout);
    // Sorted by role first, so that the heads can be found by computed index even when the
    // description lists its parameters in another order.
    const std::vector<std::uint32_t> byRole =
        DeclarativeUI::IViewControlledWithParamList::IdsByRole({declared, FirstSlotNames(layout)});
    for (std::uint32_t h = 1; h < layout.mSrcLimit; ++h)
        for (std::uint32_t d = 0; d < layout.mNbDest; ++d)
        {
            const std::vector<std::string> names = GeneratedNames(layout, h, d);
            for (std::uint32_t k = 0; k < names.size(); ++k)
            {
                const std::uint32_t head = byRole[layout.Stride() * d + layout.Offset() + k];
                // Slots of one field and destination are consecutive parameters: a head of 40
                // gives 42 for slot 2. A missing head stays missing, since adding h to kNoParam
                // would wrap round to a real id.
                declared.mParamIds.push_back(head == kNoParam ? kNoParam : head + h);
                declared.mParamNames.push_back(names[k]);
            }
        }
    return declared;
}

// Extends the declaration with the generated slots, then sorts it into the order of ExpectedNames,
// the order in which IdAt later looks positions up.
std::vector<std::uint32_t> ModulationSlotsParamController::Bind(const DeclarativeUI::SParameterAttribute& declared,
                                                                const ModulationSlotsLayout& layout)
{
    return DeclarativeUI::IViewControlledWithParamList::IdsByRole({WithGenerated(declared, layout), layout.ExpectedNames()});
}

// The layout is computed twice because the base class needs it before mLayout exists. Both calls
// read the size of declared, so it must not be moved from or extended in between; Bind works on
// its own copy.
ModulationSlotsParamController::ModulationSlotsParamController(DeclarativeUI::IParameterControllerGenerator* generator,
                                                               DeclarativeUI::SmartComponent* owner,
                                                               DeclarativeUI::SParameterAttribute declared,
                                                               std::uint32_t nbDest, std::uint32_t nbSrc,
                                                               std::uint32_t srcLimit)
    : IViewControlled(generator, Bind(declared, LayoutFor(declared.mParamIds.size(), nbDest, nbSrc, srcLimit)), owner)
    , mLayout(LayoutFor(declared.mParamIds.size(), nbDest, nbSrc, srcLimit))
{
    const std::string name = owner != nullptr ? owner->getName().toStdString() : std::string();
    for (std::uint32_t position = 0; position < mLayout.DeclaredCount(); ++position)
        DeclarativeUI::IViewControlledWithParamList::CheckRequiredParam(*this, name, position);
    // A source parameter needs one step per source plus step 0 for no source, so 4 sources require
    // 5 steps. This covers the generated slots as well as the declared ones.
    for (std::uint32_t h = 0; h < mLayout.mSrcLimit; ++h)
        for (std::uint32_t d = 0; d < mLayout.mNbDest; ++d)
            CheckParamDiscreteCount(static_cast<int>(IdAt(h, d, ModulationSlotsLayout::kSource)),
                                    static_cast<int>(mLayout.mNbSrc + 1));
}

// Indices out of range give kNoParam, so callers can test the id alone.
std::uint32_t ModulationSlotsParamController::IdAt(std::uint32_t slot, std::uint32_t dest,
                                                   ModulationSlotsLayout::Field field) const
{
    if (slot >= mLayout.mSrcLimit || dest >= mLayout.mNbDest)
        return kNoParam;
    return GetParamIdFromIdx(static_cast<int>(mLayout.Position(slot, dest, field)));
}

// Returns the zero-based source, or -1 when the slot modulates nothing. Step 0 means no source, so
// step 3 is source 2. A slot with a source chosen but its amount at kNoModulation also counts as
// empty, and AssignModulation may reuse it.
int ModulationSlotsParamController::SourceOf(std::uint32_t slot, std::uint32_t dest)
{
    const std::uint32_t source = IdAt(slot, dest, ModulationSlotsLayout::kSource);
    const std::uint32_t amount = IdAt(slot, dest, ModulationSlotsLayout::kAmount);
    if (source == kNoParam || amount == kNoParam)
        return -1;
    const int index = GetParameterController(static_cast<int>(source))->GetDiscreteIndex();
    return index == 0 || Value(amount) == kNoModulation ? -1 : index - 1;
}

// Returns the slot taken, or -1 when an index is out of range or no slot is left. Existing slots
// are not searched for the same source, so assigning it twice takes two slots.
int ModulationSlotsParamController::AssignModulation(std::uint32_t source, std::uint32_t dest)
{
    if (source >= mLayout.mNbSrc || dest >= mLayout.mNbDest || mLayout.mNbSrc == 0)
        return -1;
    for (std::uint32_t slot = 0; slot < mLayout.mSrcLimit; ++slot)
        if (SourceOf(slot, dest) < 0)
        {
            // Steps 0 to mNbSrc are spread evenly over 0 to 1. With 4 sources, source 2 is written
            // as 3 / 4 = 0.75, which is step 3 and reads back as source 2. The source goes before
            // the amount because a reused slot may still hold an old source, which would otherwise
            // become active for a moment.
            SetParamValueById(static_cast<int>(IdAt(slot, dest, ModulationSlotsLayout::kSource)), false,
                              static_cast<float>(source + 1) / static_cast<float>(mLayout.mNbSrc));
            SetParamValueById(static_cast<int>(IdAt(slot, dest, ModulationSlotsLayout::kAmount)), false, kNewAmount);
            return static_cast<int>(slot);
        }
    return -1;
}

// Clears both fields, either of which is enough for SourceOf to report the slot as empty. Later
// slots are not moved up, so their indices stay valid and the gap is filled by a later assignment.
// An out of range slot or destination is ignored.
void ModulationSlotsParamController::RemoveModulation(std::uint32_t slot, std::uint32_t dest)
{
    if (IdAt(slot, dest, ModulationSlotsLayout::kSource) == kNoParam)
        return;
    SetParamValueById(static_cast<int>(IdAt(slot, dest, ModulationSlotsLayout::kSource)), false, 0.0f);
    SetParamValueById(static_cast<int>(IdAt(slot, dest, ModulationSlotsLayout::kAmount)), false, kNoModulation);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
