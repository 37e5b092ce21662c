/*
 * Keeps a matrix of modulation sources and destinations in step with the widgets that show it. A
 * cell is a parameter whose id is computed from the first id of its block, and two selection
 * parameters say which source or destination is on display. HandleParamChange turns a selection
 * into ShowSrc, which binds destination widgets to one source's cells, or ShowDest, which binds
 * source widgets to one destination's cells. Mouse hover sets shared fields and starts timers,
 * whose callback previews through the same two methods. The constructor must resolve the blocks
 * and register the slots before it binds widgets.
 */
#include "Actions/ModulationManager.h"

#include "Preset/ScopedUndoTransaction.h"
#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/SignalConnector.h"
#include "DeclarativeUI/SignatureTraits.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/ButtonControlled.h"
#include "Widgets/ModulationManagerDest.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Actions {

namespace DUI = DeclarativeUI;

namespace {

constexpr std::uint32_t kNoParam = DUI::IViewControlled::kNoParam;

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

// The source the description's faults name.
constexpr const char* kModulationManagerSource = "jucenorvanelib/src/actions/ModulationManager";

// The line number passed on is the one in this function, the same for all callers, so the message
// has to tell which check failed.
[[noreturn]] void Refuse(const std::string& message)
{
    throw CException(message, kModulationManagerSource, __LINE__);
}

// The role names go in front of the caller's own names, so their positions do not shift with what
// the caller adds. BindCell relies on this when it passes a Role as an entry index.
DUI::ParamAttributesWithExpectedNames WithRoleNames(DUI::ParamAttributesWithExpectedNames parameters)
{
    const auto& roles = ModulationManager::RoleNames();
    parameters.mExpectedNames.insert(parameters.mExpectedNames.begin(), roles.begin(), roles.end());
    return parameters;
}

// The normalised value a bound button writes to select item index (value 0 selects nothing).
float OnValueFor(DUI::IViewControlled& button, std::uint64_t index)
{
    const DUI::IParameterController* controller = button.GetParameterControllerAt(0);
    const int n = controller != nullptr ? controller->GetNbDiscreteValues() : 0;
    // The inverse of DecodeIndex. With 4 sources the parameter has n = 5 values, so index 0 gives
    // 1/4 = 0.25 and index 3 gives 4/4 = 1.0. With n of 1 or less there is nothing to select, and
    // the test also avoids a division by zero.
    return n > 1 ? static_cast<float>(index + 1) / static_cast<float>(n - 1) : 0.0f;
}

std::string NameOf(const DUI::SmartComponent& component)
{
    return component.getName().toStdString();
}

} // namespace

const std::vector<std::string>& ModulationManager::RoleNames()
{
    // The order matters, because a Role serves as the position in this list. A new name needs a
    // matching Role at the same place.
    static const std::vector<std::string> names{"first-amount",   "current-mod-src",     "current-mod-dest",
                                                "first-activated", "first-dest-assigned", "first-sidechain",
                                                "first-sidechain-amount", "first-sidechain-activated"};
    return names;
}

// The order of the body matters: the block starts come first because IsBound and Cell read them,
// the slots come before the widget bindings because those connect to slots by name, and the first
// display comes last because it writes to widgets that must already be bound.
ModulationManager::ModulationManager(const std::string& name, DUI::IParameterControllerGenerator* generator,
                                     DUI::ParamAttributesWithExpectedNames parameters,
                                     ModulationManagerAttributes attributes, UndoSystemGetter undo)
    : ModulationManagerAttributes(std::move(attributes)), ISmartComponentListener(name),
      IViewControlledWithParamList(generator, WithRoleNames(std::move(parameters))), mUndo(std::move(undo))
{
    // A lookup from destination index to title. It holds pointers into mDestTitles, so an entry
    // must be cleared before its title is erased, as onSmartComponentDeleted does.
    mDestTitleByIndex.assign(mDestCount, nullptr);
    // If two titles share a destination index, the first one met keeps the entry, and its neutral
    // amount and groups then speak for that destination. A title with an index past the count gets
    // no entry.
    for (auto& [component, title] : mDestTitles)
        if (title.mDestIndex < mDestCount && mDestTitleByIndex[title.mDestIndex] == nullptr)
            mDestTitleByIndex[title.mDestIndex] = &title;
    // Without assign groups, IsSrcAssignable can skip all its checks until LockSrc switches them
    // on.
    mAssignmentConstraints = !mSrcAssignGroups.empty();
    mSrcLocks.assign(mSrcCount, 0);

    CheckRequiredParam(*this, name, kCurrentModSrc);
    CheckRequiredParam(*this, name, kFirstAmount);
    // The starts are copied once into members because BindCell later points the same role entries
    // at other cells. The signed 64-bit type holds the whole 32-bit id range and still leaves -1
    // for a block that is not bound.
    const auto blockStart = [this](Role role) {
        const std::uint32_t id = RoleId(role);
        return id == kNoParam ? std::int64_t{-1} : static_cast<std::int64_t>(id);
    };
    mFirstAmount = blockStart(kFirstAmount);
    mFirstActivated = blockStart(kFirstActivated);
    mFirstSidechain = blockStart(kFirstSidechain);
    mFirstSidechainAmount = blockStart(kFirstSidechainAmount);
    mFirstSidechainActivated = blockStart(kFirstSidechainActivated);

    RegisterSignal("FocusedSrc", DUI::SignatureOf<void(int)>, &mFocusedSrcSignal);
    RegisterSignal("HoveredDest", DUI::SignatureOf<void(int)>, &mHoveredDestSignal);
    // Lets a listener ask for the focus again without a change, for example after it connects
    // late. A hovered source wins over the selected one.
    RegisterSlot("NotifyFocusedSrc", DUI::SignatureOf<void()>, std::function<void()>([this] {
                     EmitFocusedSrc(mHoveredSrc >= 0 ? mHoveredSrc : mCurrentSrc);
                 }));
    // Writing 0 picks the parameter's first value, which stands for no source.
    RegisterSlot("UnselectModSrc", DUI::SignatureOf<void()>, std::function<void()>([this] {
                     DUI::GuiBorder::Run("UnselectModSrc", [this] { SetParamValueById(static_cast<int>(RoleId(kCurrentModSrc)), true, 0.0f); });
                 }));
    RegisterSlot("SrcAmountChanged", DUI::SignatureOf<void(int, float)>, std::function<void(int, float)>([this](int id, float v) {
                     DUI::GuiBorder::Run("SrcAmountChanged", [&] { SrcAmountChanged(id, v); });
                 }));
    // The value is dropped because SidechainCellChanged needs just the id to find the destination
    // and reads the cells again itself.
    RegisterSlot("SrcSCAmountChanged", DUI::SignatureOf<void(int, float)>, std::function<void(int, float)>([this](int id, float) {
                     DUI::GuiBorder::Run("SrcSCAmountChanged", [&] { SidechainCellChanged(mFirstSidechainAmount, id); });
                 }));
    RegisterSlot("SrcSCChanged", DUI::SignatureOf<void(int, float)>, std::function<void(int, float)>([this](int id, float) {
                     DUI::GuiBorder::Run("SrcSCChanged", [&] { SidechainCellChanged(mFirstSidechain, id); });
                 }));
    RegisterSlot("LockSrc", DUI::SignatureOf<void(int, int)>, std::function<void(int, int)>([this](int s, int locked) {
                     DUI::GuiBorder::Run("LockSrc", [&] { LockSrc(s, locked); });
                 }));
    // The two signals exist only with this flag, so code that emits them tests the same flag
    // first.
    if (mSignalAssignedToDst)
    {
        RegisterSignal("SrcAssignedToCurrentDst", DUI::SignatureOf<void(int, int)>, &mSrcAssignedToCurrentDstSignal);
        RegisterSignal("AtLeastOneSrcAssignedToCurrentDst", DUI::SignatureOf<void(int)>, &mAtLeastOneSrcAssignedSignal);
    }
    RegisterSlot("SetCurrentSrcHovered", DUI::SignatureOf<void(int)>,
                 std::function<void(int)>([this](int s) { SetCurrentSrcHovered(s); }));

    // The counts are checked before any widget is touched, since OnValueFor and DecodeIndex give
    // matching indices only if the parameters have one value per item plus one for none.
    Validate();
    BindSourceWidgets();
    BindDestinationWidgets();
    // Shows the state the parameters already have, as no change notice is due for it. The
    // destination is handled last, so if it still holds a choice beside a selected source, the
    // source is cleared.
    HandleParamChange(RoleId(kCurrentModSrc));
    if (IsBound(kCurrentModDest))
        HandleParamChange(RoleId(kCurrentModDest));
}

ModulationManager::~ModulationManager()
{
    *mAlive = false;
    // A timer that fired later would read hover fields and widget lists that are being destroyed.
    stopTimer(kFocusHoveredSrc);
    stopTimer(kShowHoveredDest);
    stopTimer(kFocusHoveredSrcOnDest);
    // The slots' functions refer to members that die before the Slots base.
    DisconnectIncoming();
}

// The five block roles are answered from the saved starts, not from their entries, because
// BindCell may have left an entry on another cell or on no parameter at all. The remaining roles
// are looked up by their id.
bool ModulationManager::IsBound(Role role) const
{
    switch (role)
    {
    case kFirstAmount: return mFirstAmount >= 0;
    case kFirstActivated: return mFirstActivated >= 0;
    case kFirstSidechain: return mFirstSidechain >= 0;
    case kFirstSidechainAmount: return mFirstSidechainAmount >= 0;
    case kFirstSidechainActivated: return mFirstSidechainActivated >= 0;
    default: return RoleId(role) != kNoParam;
    }
}

void ModulationManager::Validate()
{
    const std::string& name = GetListenerName();
    const int srcValues = GetParamNbDiscreteValues(static_cast<int>(RoleId(kCurrentModSrc)));
    // For 8 sources the parameter must have 9 discrete values. The negative test comes first
    // because a negative count would turn into a huge number in the unsigned comparison.
    if (srcValues < 0 || static_cast<std::uint64_t>(srcValues) != mSrcCount + 1)
        Refuse(name + ": modulationmanager has " + std::to_string(mSrcCount) +
               " sources, but the param for current mod source has " + std::to_string(srcValues) +
               " discrete values. It should have " + std::to_string(mSrcCount + 1) +
               " values. (counting the value 0 for no src)");
    // The current destination parameter is optional. Without it there is no destination selection
    // to check.
    if (!IsBound(kCurrentModDest))
        return;
    const int destValues = GetParamNbDiscreteValues(static_cast<int>(RoleId(kCurrentModDest)));
    if (destValues < 0 || static_cast<std::uint64_t>(destValues) != mDestCount + 1)
        Refuse(name + ": modulationmanager has " + std::to_string(mDestCount) +
               " destinations, but the param for current mod dest has " + std::to_string(destValues) +
               " discrete values. It should have " + std::to_string(mDestCount + 1) +
               " values. (counting the value 0 for no dest)");
}

void ModulationManager::Listen(DUI::SmartComponent* component)
{
    if (component != nullptr)
        component->AddListener(this);
}

// Connects the view's change signal to a slot of this manager. A view that is not a SmartComponent
// is passed over quietly, while a component that cannot be connected is refused with an exception,
// which ends the construction.
void ModulationManager::ConnectAmountSignal(DUI::IViewControlled* view, const std::string& slot, const char* error)
{
    auto* component = dynamic_cast<DUI::SmartComponent*>(view);
    if (component == nullptr)
        return;
    if (!DUI::SignalConnector(*component, *this).Connect("ParameterValueChangedWithParamId", slot))
        Refuse(error);
}

void ModulationManager::BindSourceWidgets()
{
    const std::string& name = GetListenerName();
    const std::uint32_t srcParam = RoleId(kCurrentModSrc);
    for (const SrcTitle& title : mSrcTitles)
    {
        Widgets::ButtonControlled& button = *title.mButton;
        // The entry count is tested first, so that a button without parameters is refused before
        // its entry 0 is read.
        if (button.GetNumEntries() == 0 || button.GetParamIdFromIdx(0) != srcParam)
            Refuse(name + ": src " + std::to_string(title.mSrcIndex) + ": component " + NameOf(button) +
                   " should be a buttoncontrolled" + " connected to the current-mod-src param.");
        // The on value depends on the source index, so two buttons on the same parameter differ by
        // it alone. The button is notified by hand afterwards, because the parameter itself has
        // not changed.
        button.mStateOnValue = OnValueFor(button, title.mSrcIndex);
        button.OnParamValueChanged(srcParam);
        // Listened to in any case, so that a title that goes is forgotten; hovering counts only
        // with "hover-on-src".
        Listen(&button);
    }
    for (const SrcAmount& amount : mSrcAmounts)
    {
        ConnectAmountSignal(amount.mView, "SrcAmountChanged",
                            "ModulationManager: Src Amount component should have a signal ParameterValueChangedWithParamId");
        Listen(amount.mComponent);
    }
    // Without the block there is no first id to measure a changed id against, so the slot would
    // have nothing to decode.
    if (IsBound(kFirstSidechainAmount))
        for (const SrcSidechainAmount& amount : mSrcSidechainAmounts)
            ConnectAmountSignal(amount.mView, "SrcSCAmountChanged",
                                "ModulationManager: Src SC Amount component should have a signal ParameterValueChangedWithParamId");
    // The same condition as for the side-chain amounts: the connection is of use only if the block
    // exists.
    if (IsBound(kFirstSidechain))
        for (const SrcSidechain& sidechain : mSrcSidechains)
            ConnectAmountSignal(sidechain.mView, "SrcSCChanged",
                                "ModulationManager: Src Amount component should have a signal ParameterValueChangedWithParamId");
    if (IsBound(kFirstActivated))
        for (const SrcActivated& activated : mSrcActivated)
            ConnectAmountSignal(activated.mView, "SrcSCAmountChanged",
                                "ModulationManager: Src Activated component should have a signal ParameterValueChangedWithParamId");
    // The manager binds and enables these widgets later: it must hear when one goes.
    for (const SrcSidechainAmount& amount : mSrcSidechainAmounts)
        Listen(amount.mComponent);
    for (const SrcSidechain& sidechain : mSrcSidechains)
        Listen(sidechain.mComponent);
    for (const SrcActivated& activated : mSrcActivated)
        Listen(activated.mComponent);
}

void ModulationManager::BindDestinationWidgets()
{
    const std::string& name = GetListenerName();
    // Every title and select is listened to, whatever the flags, so that one that goes is
    // forgotten before the manager binds or enables it again; the hover and click handlers count
    // a title only with "hover-on-src" or its only-one-src flag, and a select only with a
    // current-destination parameter.
    for (auto& [component, title] : mDestTitles)
    {
        Listen(component);
        const int assignedIndex = title.mDest->GetDestAssignedParamIndex();
        // This block has one parameter per destination and not one per pair, so the source plays
        // no part. With a first id of 200, destination 3 gets 203. The binding therefore holds for
        // the whole life of the title and is not repeated in ShowSrc.
        if (IsBound(kFirstDestAssigned) && assignedIndex >= 0)
            title.mView->SetParamIdForIndex(static_cast<std::size_t>(assignedIndex),
                                            RoleId(kFirstDestAssigned) + static_cast<std::uint32_t>(title.mDestIndex), true);
    }
    const std::uint32_t destParam = RoleId(kCurrentModDest);
    for (auto& [component, select] : mDestSelects)
    {
        Listen(component);
        // Without the parameter a select cannot choose anything, so it is only listened to.
        if (!IsBound(kCurrentModDest))
            continue;
        // A select of another kind is accepted, but it gets no on value and no check of its
        // parameter.
        auto* button = dynamic_cast<Widgets::ButtonControlled*>(component);
        if (button == nullptr)
            continue;
        if (button->GetNumEntries() == 0 || button->GetParamIdFromIdx(0) != destParam)
            Refuse(name + ": dest " + std::to_string(select.mDestIndex) + ": 'select' component " + NameOf(*button) +
                   " should be a buttoncontrolled" + " connected to the current-mod-dest param.");
        button->mStateOnValue = OnValueFor(*button, select.mDestIndex);
        button->OnParamValueChanged(destParam);
    }
}

// ---- cells

std::int64_t ModulationManager::Cell(std::int64_t block, std::int64_t src, std::int64_t dest) const
{
    // Sources run fastest within a block. With block 100, 4 sources, source 2 and destination 3
    // the id is 100 + 2 + 3 * 4 = 114. SrcAmountChanged and SidechainCellChanged undo this sum, so
    // the three must change together.
    if (src < 0 || static_cast<std::uint64_t>(src) >= mSrcCount)
    {
        Log().Log("param", CLog::Error, "ModulationManager: out of range src index.");
        return -1;
    }
    if (dest < 0 || static_cast<std::uint64_t>(dest) >= mDestCount)
    {
        Log().Log("param", CLog::Error, "ModulationManager: out of range dest index.");
        return -1;
    }
    // A block that is not bound is an allowed setup, so this case returns -1 without a log entry,
    // unlike an index out of range.
    if (block < 0)
        return -1;
    return block + src + dest * static_cast<std::int64_t>(mSrcCount);
}

// The manager has one entry per role and moves it from cell to cell. The returned controller
// belongs to the requested cell, and the next call for the same role moves the entry on, so use
// the result before that. A bad cell leaves the entry without a parameter and returns null.
DUI::IParameterController* ModulationManager::BindCell(Role role, std::int64_t block, std::int64_t src,
                                                       std::int64_t dest)
{
    const std::int64_t cell = Cell(block, src, dest);
    SetParamIdForIndex(role, cell < 0 ? kNoParam : static_cast<std::uint32_t>(cell), true);
    return cell < 0 ? nullptr : GetParameterControllerAt(role);
}

// An empty result means that there is no such cell, which a returned 0 could not express, since 0
// is a valid amount.
std::optional<float> ModulationManager::ReadCell(Role role, std::int64_t block, std::int64_t src, std::int64_t dest)
{
    if (const DUI::IParameterController* controller = BindCell(role, block, src, dest))
        return controller->GetValue();
    return std::nullopt;
}

void ModulationManager::WriteCell(Role role, std::int64_t block, std::int64_t src, std::int64_t dest, float value)
{
    if (DUI::IParameterController* controller = BindCell(role, block, src, dest))
        controller->SetValueFromGui(false, value);
}

// Turns a selection parameter into a zero-based index, or -1 for no selection.
std::int64_t ModulationManager::DecodeIndex(std::uint32_t paramId)
{
    const DUI::IParameterController* controller = GetParameterController(static_cast<int>(paramId));
    const int n = controller->GetNbDiscreteValues();
    if (n <= 0)
        return -1;
    // With n = 5 a value of 0.5 gives 2.5, cut to 2, which is index 1. The value 1.0 gives 5, one
    // past the last step, so the minimum brings it back to 4, which is index 3.
    const auto k = std::min<std::int64_t>(n - 1, static_cast<std::int64_t>(controller->GetValue() * static_cast<float>(n)));
    return k >= 1 ? k - 1 : -1;
}

// The neutral amount is the value at which a cell counts as not modulated. It is set per
// destination by its title, and 0.5 is used for a destination out of range.
float ModulationManager::NeutralAmount(std::int64_t dest) const
{
    if (dest < 0 || static_cast<std::uint64_t>(dest) >= mDestTitleByIndex.size())
        return 0.5f;
    // The entry is null if no title was given for this destination or if its title has been
    // deleted.
    const DestTitle* title = mDestTitleByIndex[static_cast<std::size_t>(dest)];
    return title != nullptr ? title->mDest->GetNeutralAmount() : 0.5f;
}

// A cell that cannot be read counts as not modulated.
float ModulationManager::Amount(std::int64_t src, std::int64_t dest)
{
    return ReadCell(kFirstAmount, mFirstAmount, src, dest).value_or(NeutralAmount(dest));
}

// ---- parameters

void ModulationManager::OnParamValueChanged(std::uint32_t paramId)
{
    DUI::GuiBorder::Run("OnParamValueChanged", [&] { HandleParamChange(paramId); });
}

// Keeps the two selections exclusive: a new source clears the destination and a new destination
// clears the source. The constructor and the hover timer also call this to show the current state
// again.
void ModulationManager::HandleParamChange(std::uint32_t paramId)
{
    if (paramId == kNoParam)
        return;
    if (paramId == RoleId(kCurrentModSrc))
    {
        mCurrentSrc = DecodeIndex(paramId);
        ShowSrc(mCurrentSrc, -1);
        // Only a real selection clears the other side. When the cleared parameter comes back
        // through here it decodes to -1 and clears nothing, so the two writes cannot chase each
        // other.
        if (mCurrentSrc >= 0 && mCurrentDest >= 0 && IsBound(kCurrentModDest))
            SetParamValueById(static_cast<int>(RoleId(kCurrentModDest)), true, 0.0f);
        EmitFocusedSrc(mCurrentSrc);
    }
    else if (IsBound(kCurrentModDest) && paramId == RoleId(kCurrentModDest))
    {
        mCurrentDest = DecodeIndex(paramId);
        ShowDest(mCurrentDest);
        // A cleared destination stops here and leaves the source selection alone.
        if (mCurrentDest < 0)
            return;
        // A selected destination replaces the hover preview, so a preview still waiting for its
        // timer is dropped.
        mHoveredDest = -1;
        stopTimer(kShowHoveredDest);
        if (mCurrentSrc >= 0)
            SetParamValueById(static_cast<int>(RoleId(kCurrentModSrc)), true, 0.0f);
    }
}

void ModulationManager::EmitFocusedSrc(std::int64_t src)
{
    // The signal counts from 1 and keeps 0 for none, so source 2 is sent as 3. HoveredDest uses
    // the same numbering.
    mFocusedSrcSignal(src >= 0 ? static_cast<int>(src + 1) : 0);
}

// ---- display

void ModulationManager::ShowSrc(std::int64_t src, std::int64_t destFilter)
{
    // A destFilter of -1 updates all titles. Another value limits the change to that destination
    // and leaves the other titles on the source they showed before.
    for (auto& [component, title] : mDestTitles)
    {
        const auto d = static_cast<std::int64_t>(title.mDestIndex);
        if (destFilter >= 0 && d != destFilter)
            continue;
        // With no source the titles are made unassignable, but their amount entries stay bound to
        // the last cells.
        if (src < 0)
        {
            title.mDest->SetAssignable(false);
            continue;
        }
        // A negative index means that the title has no entry for this kind of parameter.
        const int amountIndex = title.mDest->GetAmountParamIndex();
        if (amountIndex >= 0)
        {
            const std::int64_t cell = Cell(mFirstAmount, src, d);
            title.mView->SetParamIdForIndex(static_cast<std::size_t>(amountIndex),
                                            cell < 0 ? kNoParam : static_cast<std::uint32_t>(cell), true);
        }
        const int activatedIndex = title.mDest->GetActivatedParamIndex();
        if (IsBound(kFirstActivated) && activatedIndex >= 0)
        {
            const std::int64_t cell = Cell(mFirstActivated, src, d);
            title.mView->SetParamIdForIndex(static_cast<std::size_t>(activatedIndex),
                                            cell < 0 ? kNoParam : static_cast<std::uint32_t>(cell), true);
        }
        // Asked for each title on its own, since the answer depends on the title's groups and on
        // the amount already in the cell.
        title.mDest->SetAssignable(IsSrcAssignable(src, title));
    }
}

// The tests run from the strongest to the weakest: no constraints at all, an existing modulation,
// the lock, then the groups.
bool ModulationManager::IsSrcAssignable(std::int64_t src, const DestTitle& title)
{
    if (!mAssignmentConstraints)
        return true;
    const auto d = static_cast<std::int64_t>(title.mDestIndex);
    // This comes before the lock and the groups, so that a modulation already in place can still
    // be edited or taken back when its source is locked or in a foreign group.
    if (Amount(src, d) != NeutralAmount(d))
        return true;
    if (src >= 0 && static_cast<std::size_t>(src) < mSrcLocks.size() && mSrcLocks[static_cast<std::size_t>(src)] != 0)
        return false;
    const auto groups = std::find_if(mSrcAssignGroups.begin(), mSrcAssignGroups.end(), [src](const SrcAssignGroups& g) {
        return static_cast<std::int64_t>(g.mSrcIndex) == src;
    });
    // A source without groups, or with an empty list, may go to any destination.
    if (groups == mSrcAssignGroups.end() || groups->mGroups.empty())
        return true;
    // One shared group is enough. Source groups 1 and 3 match title groups 3 and 5 through 3,
    // while source group 2 alone would not match.
    return std::any_of(groups->mGroups.begin(), groups->mGroups.end(), [&title](std::int32_t group) {
        return std::find(title.mGroups.begin(), title.mGroups.end(), group) != title.mGroups.end();
    });
}

void ModulationManager::ColourSourceTitles(std::uint64_t src, bool assigned)
{
    // The loop does not stop at the first match, so several buttons for the same source stay the
    // same colour.
    for (const SrcTitle& title : mSrcTitles)
        if (title.mSrcIndex == src)
            title.mButton->SetColourOverride(assigned ? mAssignedColour : mDefaultColour);
}

void ModulationManager::ShowDest(std::int64_t dest)
{
    // Sent before the early returns, so that the end of a hover is reported too. A selected
    // destination suppresses the hover and sends 0.
    mHoveredDestSignal(mHoveredDest >= 0 && mCurrentDest < 0 ? static_cast<int>(mHoveredDest + 1) : 0);
    // No destination resets the colours and the per-source flags. The source widgets keep their
    // last binding and enabled state.
    if (dest < 0)
    {
        if (mColoursUsed)
            for (const SrcTitle& title : mSrcTitles)
                title.mButton->SetColourOverride(mDefaultColour);
        if (mSignalAssignedToDst)
            for (std::uint64_t s = 0; s < mSrcCount; ++s)
                mSrcAssignedToCurrentDstSignal(0, static_cast<int>(s));
        return;
    }
    // Past this point the code needs a title, because the neutral amount comes from it.
    if (static_cast<std::uint64_t>(dest) >= mDestTitleByIndex.size())
        return;
    const DestTitle* title = mDestTitleByIndex[static_cast<std::size_t>(dest)];
    if (title == nullptr || title->mDest == nullptr)
        return;
    const float neutral = title->mDest->GetNeutralAmount();
    // Worked out once per source, because up to four kinds of widget below share the answer.
    std::vector<bool> assignable(mSrcCount, true);
    if (mAssignmentConstraints)
        for (std::uint64_t s = 0; s < mSrcCount; ++s)
            assignable[s] = IsSrcAssignable(static_cast<std::int64_t>(s), *title);
    // A widget whose source index is past the source count is disabled here instead of reading
    // beyond the vector.
    const auto assignableSrc = [&assignable](std::uint64_t s) { return s < assignable.size() && assignable[s]; };

    if (mColoursUsed)
        for (const SrcTitle& srcTitle : mSrcTitles)
            srcTitle.mButton->SetColourOverride(Amount(static_cast<std::int64_t>(srcTitle.mSrcIndex), dest) == neutral
                                                    ? mDefaultColour
                                                    : mAssignedColour);
    // Without a valid cell the widget is detached, as it would otherwise go on editing the cell of
    // the destination shown before.
    const auto bindWidget = [&](DUI::IViewControlled& view, std::size_t slot, std::int64_t block, std::uint64_t s) {
        const std::int64_t cell = Cell(block, static_cast<std::int64_t>(s), dest);
        view.SetParamIdForIndex(slot, cell < 0 ? kNoParam : static_cast<std::uint32_t>(cell), true);
    };
    for (const SrcAmount& amount : mSrcAmounts)
    {
        bindWidget(*amount.mView, 0, mFirstAmount, amount.mSrcIndex);
        amount.mComponent->setEnabled(assignableSrc(amount.mSrcIndex));
    }
    for (const SrcSidechainAmount& amount : mSrcSidechainAmounts)
    {
        // A negative slot means that there is nothing to bind, yet the component is still enabled
        // or disabled with its source.
        if (amount.mParamSlot >= 0)
            bindWidget(*amount.mView, static_cast<std::size_t>(amount.mParamSlot), mFirstSidechainAmount, amount.mSrcIndex);
        amount.mComponent->setEnabled(assignableSrc(amount.mSrcIndex));
    }
    for (const SrcSidechain& sidechain : mSrcSidechains)
    {
        bindWidget(*sidechain.mView, 0, mFirstSidechain, sidechain.mSrcIndex);
        sidechain.mComponent->setEnabled(assignableSrc(sidechain.mSrcIndex));
    }
    for (const SrcActivated& activated : mSrcActivated)
    {
        bindWidget(*activated.mView, 0, mFirstActivated, activated.mSrcIndex);
        activated.mComponent->setEnabled(assignableSrc(activated.mSrcIndex));
    }
    if (mSignalAssignedToDst)
        NotifySrcsAssignedToDest(dest, neutral);
}

void ModulationManager::NotifySrcsAssignedToDest(std::int64_t dest, float neutral)
{
    // A source is assigned if its own amount differs from neutral or if another source's cell uses
    // it as a side-chain. The flags are gathered for all sources before anything is sent, because
    // one row can mark a source that the loop has already passed.
    std::vector<bool> assigned(mSrcCount, false);
    const bool sidechains = IsBound(kFirstSidechain) && IsBound(kFirstSidechainAmount);
    for (std::uint64_t s = 0; s < mSrcCount; ++s)
    {
        const auto src = static_cast<std::int64_t>(s);
        if (Amount(src, dest) != neutral)
            assigned[s] = true;
        if (!sidechains)
            continue;
        const DUI::IParameterController* chosen = BindCell(kFirstSidechain, mFirstSidechain, src, dest);
        // Index 0 means no side-chain and g means source g - 1. If the cell of source 0 holds 3
        // and its side-chain amount is not zero, source 2 is marked.
        const int g = chosen != nullptr ? chosen->GetDiscreteIndex() : 0;
        if (g == 0)
            continue;
        const DUI::IParameterController* amount = BindCell(kFirstSidechainAmount, mFirstSidechainAmount, src, dest);
        // A side-chain choice past the sources names none of them.
        if (amount != nullptr && amount->GetPlainValue() != 0.0f && static_cast<std::uint64_t>(g - 1) < mSrcCount)
            assigned[static_cast<std::size_t>(g - 1)] = true;
    }
    mAtLeastOneSrcAssignedSignal(std::find(assigned.begin(), assigned.end(), true) != assigned.end() ? 1 : 0);
    // Here the source is sent counted from 0, unlike in FocusedSrc, because the first argument
    // already carries yes or no.
    for (std::uint64_t s = 0; s < mSrcCount; ++s)
        mSrcAssignedToCurrentDstSignal(assigned[s] ? 1 : 0, static_cast<int>(s));
}

// ---- slots

void ModulationManager::SrcAmountChanged(int paramId, float value)
{
    if (!IsBound(kFirstAmount) || mSrcCount == 0)
        return;
    // Signals carry the id as an int, so an id above the int range arrives negative, and the cast
    // to unsigned restores it before the block start is taken off.
    const std::int64_t t = static_cast<std::int64_t>(static_cast<std::uint32_t>(paramId)) - mFirstAmount;
    if (t < 0 || static_cast<std::uint64_t>(t) >= mSrcCount * mDestCount)
        return;
    // Undoes Cell: with block 100 and 4 sources, id 114 leaves 14, so the destination is 14 / 4 =
    // 3 and the source 14 % 4 = 2.
    const auto d = t / static_cast<std::int64_t>(mSrcCount);
    const auto s = static_cast<std::uint64_t>(t % static_cast<std::int64_t>(mSrcCount));
    const float neutral = NeutralAmount(d);
    if (mColoursUsed)
        ColourSourceTitles(s, value != neutral);
    if (!mSignalAssignedToDst || d != mCurrentDest)
        return;
    // With side-chains a source may stay assigned through another source's cell even when its own
    // amount returns to neutral, so all flags are worked out again. Otherwise the flag follows
    // from this amount alone.
    if (IsBound(kFirstSidechain) && IsBound(kFirstSidechainAmount))
        NotifySrcsAssignedToDest(d, neutral);
    else
        mSrcAssignedToCurrentDstSignal(value != neutral ? 1 : 0, static_cast<int>(s));
}

void ModulationManager::SidechainCellChanged(std::int64_t block, int paramId)
{
    if (block < 0 || mSrcCount == 0)
        return;
    const std::int64_t t = static_cast<std::int64_t>(static_cast<std::uint32_t>(paramId)) - block;
    if (t < 0 || static_cast<std::uint64_t>(t) >= mSrcCount * mDestCount)
        return;
    // Only the destination is needed, since a changed side-chain can affect the flag of a source
    // other than the one that owns the cell.
    const auto d = t / static_cast<std::int64_t>(mSrcCount);
    if (mSignalAssignedToDst && d == mCurrentDest)
        NotifySrcsAssignedToDest(d, NeutralAmount(d));
}

void ModulationManager::LockSrc(int src, int locked)
{
    if (src < 0 || static_cast<std::size_t>(src) >= mSrcLocks.size())
    {
        Log().Log("gui", CLog::Error, GetListenerName(), ": LockSrc: no source ", src);
        return;
    }
    // IsSrcAssignable ignores the locks while constraints are off, so the first call switches them
    // on, even if no groups were given. They stay on after an unlock.
    mAssignmentConstraints = true;
    const std::uint8_t flag = locked > 0 ? 1 : 0;
    // Compared before the store, so that repeating the same lock state does not rebuild the
    // display.
    const bool changed = mSrcLocks[static_cast<std::size_t>(src)] != flag;
    mSrcLocks[static_cast<std::size_t>(src)] = flag;
    if (changed && src == mCurrentSrc)
        ShowSrc(src, -1);
}

void ModulationManager::SetCurrentSrcHovered(int src)
{
    // Kept apart from mHoveredSrc, so that a hover reported from outside and one over the
    // manager's own titles do not overwrite each other. A negative value ends the external hover.
    mExternallyHoveredSrc = src;
    startTimer(kFocusHoveredSrc, kHoverDelayMs);
}

// ---- mouse and timers

const ModulationManager::DestTitle* ModulationManager::FindDestTitle(DUI::SmartComponent* component) const
{
    const auto found = mDestTitles.find(component);
    return found == mDestTitles.end() ? nullptr : &found->second;
}

const ModulationManager::DestSelect* ModulationManager::FindDestSelect(DUI::SmartComponent* component) const
{
    const auto found = mDestSelects.find(component);
    return found == mDestSelects.end() ? nullptr : &found->second;
}

void ModulationManager::onSmartComponentMouseEnter(DUI::SmartComponent* component, const juce::MouseEvent&)
{
    DUI::GuiBorder::Run("onSmartComponentMouseEnter", [&] {
        const auto srcTitle = std::find_if(mSrcTitles.begin(), mSrcTitles.end(), [component](const SrcTitle& t) {
            return static_cast<DUI::SmartComponent*>(t.mButton) == component;
        });
        // Without mHoverOnSrc a source title falls through to the later cases.
        if (mHoverOnSrc && srcTitle != mSrcTitles.end())
        {
            mHoveredSrc = static_cast<std::int64_t>(srcTitle->mSrcIndex);
            startTimer(kFocusHoveredSrc, kHoverDelayMs);
            return;
        }
        const auto amount = std::find_if(mSrcAmounts.begin(), mSrcAmounts.end(),
                                         [component](const SrcAmount& a) { return a.mComponent == component; });
        if (amount != mSrcAmounts.end())
        {
            // Over an amount widget the preview is limited to the selected destination: the source
            // is shown on that one title when the timer fires. With no destination selected,
            // nothing is previewed.
            if (mCurrentDest >= 0)
            {
                mHoveredSrc = static_cast<std::int64_t>(amount->mSrcIndex);
                mHoveredDest = mCurrentDest;
                startTimer(kFocusHoveredSrcOnDest, kHoverDelayMs);
            }
            return;
        }
        // Hovering a destination previews it only while none is selected, so a selection is not
        // disturbed by mouse movement.
        if (mCurrentDest >= 0)
            return;
        const DestTitle* title = FindDestTitle(component);
        const DestSelect* select = FindDestSelect(component);
        // The title is tried first, so a component registered both as title and as select counts
        // as a title if its flags allow hovering.
        if (title != nullptr && (mHoverOnSrc || title->mOnlyOneSrc))
            mHoveredDest = static_cast<std::int64_t>(title->mDestIndex);
        else if (select != nullptr && IsBound(kCurrentModDest))
            mHoveredDest = static_cast<std::int64_t>(select->mDestIndex);
        else
            return;
        startTimer(kShowHoveredDest, kHoverDelayMs);
    });
}

void ModulationManager::onSmartComponentMouseExit(DUI::SmartComponent* component, const juce::MouseEvent&)
{
    DUI::GuiBorder::Run("onSmartComponentMouseExit", [&] {
        const bool isSrcTitle = std::any_of(mSrcTitles.begin(), mSrcTitles.end(), [component](const SrcTitle& t) {
            return static_cast<DUI::SmartComponent*>(t.mButton) == component;
        });
        if (mHoverOnSrc && isSrcTitle)
        {
            if (mHoveredSrc >= 0)
            {
                // Clearing waits for the timer as well. If the mouse enters the next title within
                // the delay, mHoveredSrc is set again and the same timer restarts, so the display
                // moves straight to the new source without showing the selected one in between.
                mHoveredSrc = -1;
                startTimer(kFocusHoveredSrc, kHoverDelayMs);
            }
            return;
        }
        const bool isAmount = std::any_of(mSrcAmounts.begin(), mSrcAmounts.end(),
                                          [component](const SrcAmount& a) { return a.mComponent == component; });
        if (isAmount)
        {
            // Both fields were set on entry, so both are cleared, and two timers bring back the
            // source view and the destination view.
            mHoveredSrc = -1;
            mHoveredDest = -1;
            startTimer(kFocusHoveredSrc, kHoverDelayMs);
            startTimer(kShowHoveredDest, kHoverDelayMs);
            return;
        }
        if (mCurrentDest >= 0)
            return;
        const DestTitle* title = FindDestTitle(component);
        const bool isDest = (title != nullptr && (mHoverOnSrc || title->mOnlyOneSrc))
                            || (FindDestSelect(component) != nullptr && IsBound(kCurrentModDest));
        if (isDest && mHoveredDest >= 0)
        {
            mHoveredDest = -1;
            startTimer(kShowHoveredDest, kHoverDelayMs);
        }
    });
}

void ModulationManager::timerCallback(int timerId)
{
    // JUCE timers repeat until stopped, so this makes each one fire once per start.
    stopTimer(timerId);
    DUI::GuiBorder::Run("timerCallback", [&] {
        switch (timerId)
        {
        case kFocusHoveredSrc:
        {
            // The manager's own hover wins over the one reported through SetCurrentSrcHovered.
            const std::int64_t hovered = mHoveredSrc >= 0 ? mHoveredSrc : mExternallyHoveredSrc;
            if (hovered >= 0)
            {
                EmitFocusedSrc(hovered);
                ShowSrc(hovered, -1);
            }
            else
            {
                EmitFocusedSrc(mCurrentSrc);
                // Reads the parameter again and binds the titles to the selected source, which
                // ends the preview. With no source selected it makes the titles unassignable.
                HandleParamChange(RoleId(kCurrentModSrc));
            }
            return;
        }
        case kShowHoveredDest:
            // The selection is read when the timer fires, so a destination chosen during the delay
            // wins over the hovered one. If both are -1, ShowDest resets the display.
            ShowDest(mCurrentDest >= 0 ? mCurrentDest : mHoveredDest);
            return;
        case kFocusHoveredSrcOnDest:
            // The mouse may have left during the delay, as leaving clears the two fields but does
            // not stop this timer.
            if (mHoveredSrc >= 0 && mHoveredDest >= 0)
            {
                EmitFocusedSrc(mHoveredSrc);
                ShowSrc(mHoveredSrc, mHoveredDest);
            }
            return;
        default:
            return;
        }
    });
}

void ModulationManager::onSmartComponentDeleted(DUI::SmartComponent* component)
{
    // The table entries are cleared before the erase, because they point into the element that is
    // about to go. Afterwards NeutralAmount falls back to 0.5 for this destination and ShowDest
    // returns early.
    if (const auto title = mDestTitles.find(component); title != mDestTitles.end())
    {
        for (DestTitle*& entry : mDestTitleByIndex)
            if (entry == &title->second)
                entry = nullptr;
        mDestTitles.erase(title);
    }
    mDestSelects.erase(component);
    // Removes at most one entry, while eraseAll below removes each entry for the component. All of
    // these compare addresses and call nothing on the component that is going away.
    const auto eraseFirst = [](auto& list, auto matches) {
        const auto found = std::find_if(list.begin(), list.end(), matches);
        if (found != list.end())
            list.erase(found);
    };
    eraseFirst(mSrcTitles, [component](const SrcTitle& t) { return static_cast<DUI::SmartComponent*>(t.mButton) == component; });
    eraseFirst(mSrcAmounts, [component](const SrcAmount& a) { return a.mComponent == component; });
    // These are bound and enabled later too: a widget that went must not be reached again.
    const auto eraseAll = [component](auto& list) {
        std::erase_if(list, [component](const auto& entry) { return entry.mComponent == component; });
    };
    eraseAll(mSrcSidechains);
    eraseAll(mSrcSidechainAmounts);
    eraseAll(mSrcActivated);
    eraseAll(mMiscComponents);
}

} // namespace Norvane::JuceNorvaneLib::Actions
