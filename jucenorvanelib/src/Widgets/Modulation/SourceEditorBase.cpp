/*
 * Turns the routing read by a concrete editor form into the list mEntries, and drives hover, drag
 * and signal behaviour from that list. Entry k belongs to amount knob k, side-chain knob k and
 * drop zone k, so the code goes from widget to modulation by index alone. UpdateModulationList
 * rebuilds the list, and the other methods see the routing as it was at that moment. Hovering
 * records the knob and starts a timer, whose tick lights the modulation on the owner's displays. A
 * separate registry maps destination indices to the widgets that show them, and both sides must
 * drop their pointers when either is destroyed.
 */
#include "Widgets/Modulation/SourceEditorBase.h"

#include "CException.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "LookAndFeel/NColour.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"
#include "Widgets/Modulation/IDragSource.h"
#include "Widgets/Modulation/ModulationDragDest.h"
#include "Widgets/Modulation/SidechainDropZone.h"
#include "Widgets/Sliders/views/SoftKnob.h"
#include "stlutils/StringUtils.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kSourceEditorAttributes = "SourceEditorAttributes";

// The items of a list attribute, constants resolved, empty items dropped.
std::vector<std::string> SourceEditorListItems(const NodeAttributes& a, std::string_view attribute)
{
    std::vector<std::string> items;
    if (!a.Has(attribute))
        return items;
    for (std::string& item : stlutils::SplitAtCommas(a.Text(attribute)))
    {
        // Dropping an empty item moves the later ones down a place: "red,,blue" yields two items,
        // which the count check on src-colors then refuses for three sources.
        item = stlutils::TrimChars(item, " \t\r\n");
        if (!item.empty())
            items.push_back(std::move(item));
    }
    return items;
}

std::uint8_t SourceEditorIndexItem(DeclarativeUI::SShared& shared, const std::string& item, const char* attribute)
{
    const double v = XMLUtils::EvaluateExpression(shared, item);
    // Written as a negated comparison so that NaN is refused too; converting a value outside
    // 0..255 to a byte would be undefined. Fractions are truncated, so 2.9 gives index 2.
    if (!(v >= 0.0) || v > 255.0)
        throw CException(std::string("attribute ") + attribute + " too big: " + item + " (max 255)",
                         kSourceEditorAttributes, __LINE__);
    return static_cast<std::uint8_t>(v);
}

int SourceEditorSize(const NodeAttributes& a, const char* attribute, int fallback)
{
    const double v = a.Number(attribute, fallback);
    // The upper test is negated to catch NaN as well. The bound is the largest int, which keeps
    // the truncating cast below defined.
    if (!(v <= 2147483647.0) || v < 0.0)
        throw CException(std::string("attribute ") + attribute + " too big: " + std::to_string(v)
                             + " (max 2147483647)",
                         kSourceEditorAttributes, __LINE__);
    return static_cast<int>(v);
}

} // namespace

SourceEditorBase::SourceEditorBase(const rapidxml::xml_node<>* node, const std::string& name,
                                   DeclarativeUI::SShared& shared)
    : IModulationEditor(node, name, shared), ISmartComponentListener(name + "_Listener")
{
    // The attributes are read first because the slots registered next check their source index
    // against the sizes of these lists.
    ReadAttributes(node, shared);
    RegisterSignalsAndSlots(shared);
}

SourceEditorBase::~SourceEditorBase()
{
    // Each registered destination is told to drop its pointer to this editor. ForgetSourceEditor
    // must not call back into UnregisterDestination, which would erase from the list being walked
    // here.
    for (auto& [dest, list] : mDestinationDisplays)
        for (ModulationDragDest* d : list)
            d->ForgetSourceEditor(*this);
    // The slots capture this and write to members that are destroyed right after this body, so
    // they have to be cut off here.
    DisconnectIncoming();
}

void SourceEditorBase::ReadAttributes(const rapidxml::xml_node<>* node, DeclarativeUI::SShared& shared)
{
    // Defaults before any attribute is read: no source is bipolar, and the sources are displayed
    // in index order, for example 0, 1, 2 when mNbSrc is 3.
    mSrcBipolar.assign(mNbSrc, false);
    for (std::uint32_t s = 0; s < mNbSrc; ++s)
        mSrcDisplayed.push_back(static_cast<std::uint8_t>(s));
    if (node == nullptr)
    {
        // Without a node there are no colours to read, so an editor without a node can be built
        // only when it has no sources.
        if (mNbSrc != 0)
            throw CException("[SourceEditorBase] must define a color for each source through the attribute src-colors",
                             kSourceEditorAttributes, 21);
        return;
    }
    const NodeAttributes a(*node, shared);
    // The member's present value is handed in as the fallback, so the defaults live in
    // SourceEditorAttributes alone.
    mKnobSize = SourceEditorSize(a, "knob-size", mKnobSize);
    mSidechainKnobSize = SourceEditorSize(a, "sidechain-knob-size", mSidechainKnobSize);
    mSpaceBetweenKnobs = SourceEditorSize(a, "space-between-knobs", mSpaceBetweenKnobs);
    const double perRow = a.Number("max-knob-per-row", mMaxKnobPerRow);
    // The layout divides by the row length.
    if (!(perRow >= 1.0) || perRow > 255.0)
        throw CException("[SourceEditorBase] max-knob-per-row must lie in 1..255", kSourceEditorAttributes, __LINE__);
    // Truncated after the range check: 4.7 gives 4, while 0.5 has already been refused instead of
    // becoming 0.
    mMaxKnobPerRow = static_cast<std::uint8_t>(perRow);
    mBgMargin = SourceEditorSize(a, "bg-margin", mBgMargin);
    mMargin = SourceEditorSize(a, "margin", mMargin);
    a.ReadColour("sidechain-zone-bg-color", mSidechainZoneBgColour);
    for (const std::string& item : SourceEditorListItems(a, "src-colors"))
        mSrcColours.push_back(LookAndFeel::NColour::ParseColour(shared, item));
    if (mSrcColours.size() != mNbSrc)
        throw CException("[SourceEditorBase] must define a color for each source through the attribute src-colors",
                         kSourceEditorAttributes, 21);
    // Unlike colours, tooltips may be left out entirely. The list then stays empty,
    // GetSourceTooltip returns an empty text and the SetSrcTooltip slot ignores its calls.
    mSrcTooltips = SourceEditorListItems(a, "src-tooltips");
    if (!mSrcTooltips.empty() && mSrcTooltips.size() != mNbSrc)
        throw CException("[SourceEditorBase] must define a tooltip for each source through the attribute src-tooltips",
                         kSourceEditorAttributes, 25);
    if (a.Has("src-displayed"))
    {
        // The written list replaces the default one, keeping its order and any duplicates: "2,0"
        // displays source 2 and then source 0.
        mSrcDisplayed.clear();
        for (const std::string& item : SourceEditorListItems(a, "src-displayed"))
            mSrcDisplayed.push_back(SourceEditorIndexItem(shared, item, "src-displayed"));
    }
    for (const std::string& item : SourceEditorListItems(a, "src-bipolar"))
    {
        const std::uint8_t index = SourceEditorIndexItem(shared, item, "src-bipolar");
        // Checked before the write because indexing the vector does no bounds check. Sources that
        // are not listed stay false: "0,2" with three sources gives true, false, true.
        if (index >= mNbSrc)
            throw CException("[SourceEditorBase] source index " + std::to_string(index) + " out of range",
                             kSourceEditorAttributes, 38);
        mSrcBipolar[index] = true;
    }
}

void SourceEditorBase::RegisterSignalsAndSlots(DeclarativeUI::SShared& shared)
{
    mSrcAssignedToCurrentDst = CreateSignal<void(int, int)>("SrcAssignedToCurrentDst");
    mOneAmountIsHovered = CreateSignal<void(int)>("OneAmountIsHovered");
    mSrcIsEdited = CreateSignal<void(int, int)>("SrcIsEdited");
    CreateSlot<void(int, int)>("SetSrcIsBipolar", [this](int source, int on) {
        if (source >= 0 && static_cast<std::uint32_t>(source) < mNbSrc)
            mSrcBipolar[static_cast<std::size_t>(source)] = on != 0;
    });
    CreateSlot<void(const std::string&, int)>("SetSrcTooltip", [this](const std::string& text, int source) {
        if (source >= 0 && static_cast<std::size_t>(source) < mSrcTooltips.size())
            mSrcTooltips[static_cast<std::size_t>(source)] = text;
    });
    // The slot keeps this pointer for parsing colour texts later, so the shared object must
    // outlive the last call of SetSrcColor.
    DeclarativeUI::SShared* context = &shared;
    CreateSlot<void(const std::string&, int)>("SetSrcColor", [this, context](const std::string& text, int source) {
        // Entries hold copies of their colours, so knobs take the new one after the next
        // UpdateModulationList, while ShowModulationOnDestination reads this list directly.
        if (source >= 0 && static_cast<std::size_t>(source) < mSrcColours.size())
            mSrcColours[static_cast<std::size_t>(source)] = LookAndFeel::NColour::ParseColour(*context, text);
    });
    mEditedModAmountId = CreateSignal<void(int, int)>("EditedModAmountId");
    mEditedModAmountDestId = CreateSignal<void(int, int)>("EditedModAmountDestId");
    mEditedModAmountSrc = CreateSignal<void(int)>("EditedModAmountSrc");
}

bool SourceEditorBase::ListsConsistent() const
{
    // Guards the loops that use one index for all three lists. Three empty lists count as
    // consistent, and those loops then do nothing.
    return mSidechainKnobs.size() == mAmountKnobs.size() && mDropZones.size() == mAmountKnobs.size();
}

bool SourceEditorBase::IsSourceUnassigned(std::uint8_t source) const
{
    // Answers from the last list built, not from the live routing; with no entries, a source
    // counts as unassigned.
    return std::none_of(mEntries.begin(), mEntries.end(),
                        [source](const DisplayedModulation& e) { return e.mInfo.mSource == source; });
}

std::string SourceEditorBase::GetSourceTooltip(std::uint8_t source, std::uint32_t, std::int32_t)
{
    // The destination and amount id are ignored here; they are there for forms that override this
    // with a text for one modulation.
    return source < mSrcTooltips.size() ? mSrcTooltips[source] : std::string();
}

void SourceEditorBase::UpdateModulationList()
{
    mEntries.clear();
    // An index beyond the colour list gets the fallback instead of reading past the end: grey for
    // a source, blue for a side-chain.
    const auto colourOf = [this](std::uint8_t s, juce::Colour fallback) {
        return s < mSrcColours.size() ? mSrcColours[s] : fallback;
    };
    for (const ModulationInfo& info : GetModulationsOfDestination(static_cast<std::uint32_t>(GetCurrentIndex())))
    {
        DisplayedModulation entry;
        entry.mInfo = info;
        entry.mColour = colourOf(info.mSource, juce::Colour(0xff808080u));
        entry.mSidechainColour = info.mHasSidechain ? colourOf(info.mSidechainSource, juce::Colour(0xff0000ffu))
                                                    : juce::Colour(0xff0000ffu);
        // True for at most the entries that carry the tried amount id; with no trial running, no
        // entry is marked.
        entry.mEdited = mEditedAmountId && *mEditedAmountId == info.mAmountId;
        mEntries.push_back(entry);
        // Entries are bytes wide, as the knob indices are.
        if (mEntries.size() == 255)
            break;
    }
    // Each zone keys its side-chain edits by the slot of the modulation it sits under; a zone
    // without an entry keeps no key of a modulation that is gone.
    if (ListsConsistent())
        for (std::size_t k = 0; k < mDropZones.size(); ++k)
            mDropZones[k]->SetSlot(k < mEntries.size() ? mEntries[k].mInfo.mSlot : std::nullopt);
}

void SourceEditorBase::setVisible(bool visible)
{
    // Signals are sent as (state, source). With three sources of which only source 1 is assigned,
    // showing sends (0,0), (1,1), (0,2), and hiding sends 0 for all three. The state comes from
    // mEntries, so the list should be up to date before the panel is shown.
    for (std::uint32_t s = 0; s < mNbSrc; ++s)
        Emit("SrcIsEdited", mSrcIsEdited, visible && !IsSourceUnassigned(static_cast<std::uint8_t>(s)) ? 1 : 0,
             static_cast<int>(s));
    IModulationEditor::setVisible(visible);
}

void SourceEditorBase::Hide()
{
    setVisible(false);
    mDragOver = false;
    mDropZonesVisible = false;
    // The clean-up works on the current destination, so it is skipped when no owner is attached or
    // the editor has no side-chain knobs.
    if (!mSidechainKnobs.empty() && GetOwner() != nullptr)
        RemoveUnusedSidechains();
}

void SourceEditorBase::RemoveUnusedSidechains()
{
    // Works on a copy, because the form's RemoveUnusedSidechain may lead to UpdateModulationList,
    // which clears mEntries and would invalidate the iteration.
    const auto entries = mEntries;
    for (const DisplayedModulation& e : entries)
        if (e.mInfo.mHasSidechain)
            RemoveUnusedSidechain(e.mInfo.mSource, static_cast<std::uint32_t>(GetCurrentIndex()), e.mInfo.mSlot);
}

void SourceEditorBase::SetDropZonesVisible(bool visible)
{
    // The flag is recorded before the consistency check, so the wish is kept even when the widgets
    // cannot be updated.
    mDropZonesVisible = visible;
    if (!ListsConsistent())
        return;
    // Stops at the shorter list: with 3 entries and 8 knobs, the last 5 rows are left untouched.
    for (std::size_t k = 0; k < mEntries.size() && k < mAmountKnobs.size(); ++k)
    {
        mDropZones[k]->setVisible(visible);
        PaintKnob(*mAmountKnobs[k], mEntries[k].mColour);
        PaintKnob(*mSidechainKnobs[k], mEntries[k].mSidechainColour);
    }
}

void SourceEditorBase::GroupMouseEnter(const juce::MouseEvent& e)
{
    IModulationEditor::GroupMouseEnter(e);
    // The signals wait for the timer, so a pointer that crosses the panel in under 100 ms sends
    // none: GroupMouseExit stops this timer first.
    startTimer(kEnterTimer, kHoverDelayMs);
}

void SourceEditorBase::GroupMouseExit(const juce::MouseEvent& e)
{
    IModulationEditor::GroupMouseExit(e);
    DeclarativeUI::GuiBorder::Run("SourceEditorBase exit", [&] {
        // A pending enter tick must be cancelled, or it could report a hover again after the leave
        // tick has sent 0.
        stopTimer(kEnterTimer);
        startTimer(kLeaveTimer, kHoverDelayMs);
        RemoveUnusedSidechains();
    });
}

void SourceEditorBase::EmitAssignedSources()
{
    for (std::uint32_t i = 0; i < mSrcLimit; ++i)
    {
        // Both the hovered modulation's source and its side-chain source count as on. With a limit
        // of 4, source 2 hovered and side-chain source 0, the signals are (1,0), (0,1), (1,2),
        // (0,3).
        const bool on = i == mHoveredSource || (mHoveredSidechainSource && i == *mHoveredSidechainSource);
        Emit("SrcAssignedToCurrentDst", mSrcAssignedToCurrentDst, on ? 1 : 0, static_cast<int>(i));
    }
}

void SourceEditorBase::onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* c, const juce::MouseEvent&)
{
    if (GetOwner() == nullptr || mEntries.empty())
        return;
    std::optional<std::size_t> found;
    // Either knob of a row selects that row's entry. The size check on the side-chain knobs lets
    // editors without them work, and knobs beyond the entries match nothing.
    for (std::size_t i = 0; i < mEntries.size() && i < mAmountKnobs.size() && !found; ++i)
        if (static_cast<DeclarativeUI::SmartComponent*>(mAmountKnobs[i]) == c
            || (i < mSidechainKnobs.size() && static_cast<DeclarativeUI::SmartComponent*>(mSidechainKnobs[i]) == c))
            found = i;
    if (!found)
        return;
    // This reference points into mEntries and is used between the signals below, so their
    // listeners must not rebuild the list while being called.
    const DisplayedModulation& entry = mEntries[*found];
    startTimer(kKnobTimer, kHoverDelayMs);
    // Fits a byte because UpdateModulationList stops at 255 entries, so the highest index is 254.
    mHoveredKnob = static_cast<std::uint8_t>(*found);
    mHoveredSource = entry.mInfo.mSource;
    if (!mSidechainKnobs.empty() && entry.mInfo.mHasSidechain)
        mHoveredSidechainSource = entry.mInfo.mSidechainSource;
    else
        mHoveredSidechainSource.reset();
    EmitAssignedSources();
    Emit("OneAmountIsHovered", mOneAmountIsHovered, 1);
    // These go out at once, whereas lighting the owner's displays waits for kKnobTimer. The 1 in
    // EditedModAmountDestId is answered by a 0 when the pointer leaves the knob.
    Emit("EditedModAmountId", mEditedModAmountId, entry.mInfo.mAmountId, GetCurrentIndex());
    Emit("EditedModAmountDestId", mEditedModAmountDestId, 1, GetCurrentIndex());
    Emit("EditedModAmountSrc", mEditedModAmountSrc, static_cast<int>(entry.mInfo.mSource));
}

void SourceEditorBase::onSmartComponentMouseExit(DeclarativeUI::SmartComponent*, const juce::MouseEvent&)
{
    Emit("EditedModAmountDestId", mEditedModAmountDestId, 0, GetCurrentIndex());
    ClearModulationOnOwner();
    // Without this, a tick still pending from the enter could light the modulation again after it
    // was cleared.
    stopTimer(kKnobTimer);
    mHoveredKnob.reset();
    mHoveredSidechainSource.reset();
}

void SourceEditorBase::OnTimer(int timerId)
{
    switch (timerId)
    {
    case kEnterTimer:
        EmitAssignedSources();
        Emit("OneAmountIsHovered", mOneAmountIsHovered, 1);
        break;
    case kLeaveTimer:
        Emit("OneAmountIsHovered", mOneAmountIsHovered, 0);
        break;
    case kKnobTimer:
        // The list may have been rebuilt shorter since the knob was entered, so the stored index
        // is checked again before use.
        if (mHoveredKnob && *mHoveredKnob < mEntries.size())
            ShowModulationOnOwner(mEntries[*mHoveredKnob]);
        break;
    default:
        // Timer ids other than the three above belong to the base class and must be passed on.
        IModulationEditor::OnTimer(timerId);
    }
}

bool SourceEditorBase::isInterestedInDragSource(const SourceDetails& details)
{
    return ModulationDragOf(details) != nullptr;
}

void SourceEditorBase::itemDragExit(const SourceDetails& details)
{
    DeclarativeUI::GuiBorder::Run("SourceEditorBase drag exit", [&] {
        IDragSource* source = ModulationDragOf(details);
        // The drag can leave this target for one of its own children, such as a drop zone; it is
        // then still over the editor and nothing should change.
        if (source == nullptr || source->IsDraggedOver(*this))
            return;
        juce::Component* owner = GetOwner() != nullptr ? GetOwner()->GetComponent() : nullptr;
        // Over the owner, the panel stays open with its zones switched off and its content
        // refreshed; anywhere else it is hidden, which also removes unused side-chains.
        if (owner != nullptr && source->IsDraggedOver(*owner))
        {
            mDropZonesVisible = false;
            UpdateContent();
        }
        else
            Hide();
    });
}

void SourceEditorBase::itemDropped(const SourceDetails&)
{
    DeclarativeUI::GuiBorder::Run("SourceEditorBase drop", [&] {
        // Writes no routing itself; it just ends the drag state and repaints the knobs in their
        // entry colours.
        SetDropZonesVisible(false);
        mDragOver = false;
    });
}

// ---- destinations

void SourceEditorBase::RegisterDestination(std::uint32_t dest, ModulationDragDest& destination)
{
    // Creates the list on first use. Registering the same widget twice under one index has no
    // effect, but it may appear under several indices.
    auto& list = mDestinationDisplays[dest];
    if (std::find(list.begin(), list.end(), &destination) == list.end())
        list.push_back(&destination);
}

void SourceEditorBase::UnregisterDestination(ModulationDragDest& destination)
{
    // All lists are searched, since a destination may sit under more than one index. Emptied lists
    // stay in the map.
    for (auto& [dest, list] : mDestinationDisplays)
        list.erase(std::remove(list.begin(), list.end(), &destination), list.end());
    // The owner is a separate pointer outside the registry, so it has to be dropped as well when
    // the leaving destination is the owner.
    if (GetOwner() == &destination)
        Forget(destination);
}

const std::vector<ModulationDragDest*>* SourceEditorBase::DestinationsOf(std::uint32_t dest) const
{
    const auto found = mDestinationDisplays.find(dest);
    // Null means the index was never registered; once its destinations have left, the result is an
    // empty list instead. The pointer refers to the live list, which later registrations change.
    return found != mDestinationDisplays.end() ? &found->second : nullptr;
}

void SourceEditorBase::ShowModulationOnDestination(std::uint32_t dest, std::uint8_t source, std::int32_t amountId)
{
    const auto* list = DestinationsOf(dest);
    if (list == nullptr || source >= mSrcColours.size())
        return;
    const bool bipolar = source < mSrcBipolar.size() && mSrcBipolar[source];
    // The amount id also serves as the activation id here, while ShowModulationOnOwner passes the
    // entry's own activation id or none.
    for (ModulationDragDest* d : *list)
        ApplyModulationToDisplays(d->GetDisplays(), amountId, amountId, mSrcColours[source], bipolar);
}

void SourceEditorBase::ClearModulationOnDestination(std::uint32_t dest)
{
    if (const auto* list = DestinationsOf(dest))
        for (ModulationDragDest* d : *list)
            d->ClearModulationDisplay();
}

void SourceEditorBase::ShowModulationOnOwner(const DisplayedModulation& entry)
{
    // The cast gives null both when there is no owner and when the owner is not a modulation
    // destination; in either case nothing is lit.
    auto* dest = dynamic_cast<ModulationDragDest*>(GetOwner());
    if (dest == nullptr)
        return;
    const std::uint8_t s = entry.mInfo.mSource;
    // The activation id is passed only when the form reported one, so its default of -1 never
    // reaches the displays as an id.
    ApplyModulationToDisplays(dest->GetDisplays(), entry.mInfo.mAmountId,
                              entry.mInfo.mHasActivation ? std::optional<std::int32_t>(entry.mInfo.mActivationId)
                                                         : std::nullopt,
                              entry.mColour, s < mSrcBipolar.size() && mSrcBipolar[s]);
}

void SourceEditorBase::ClearModulationOnOwner()
{
    if (auto* dest = dynamic_cast<ModulationDragDest*>(GetOwner()))
        dest->ClearModulationDisplay();
}

} // namespace Norvane::JuceNorvaneLib::Widgets
