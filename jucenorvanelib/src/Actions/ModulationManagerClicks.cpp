// Clicks on the modulation manager's destinations: keeping one source on a destination that asks
// for it, and the removal menu of a destination select.
#include "Actions/ModulationManager.h"

#include "Preset/ScopedUndoTransaction.h"
#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/ModulationManagerDest.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Norvane::JuceNorvaneLib::Actions {

namespace DUI = DeclarativeUI;

namespace {

// Right button or Ctrl: the toolkit's own test is the right button only on this platform.
bool IsPopupMenuClick(const juce::MouseEvent& e)
{
    return e.mods.isRightButtonDown() || e.mods.isCtrlDown();
}

} // namespace

// A title marked for one source takes the click whole, even when no source is current. The menu is
// therefore reached only from other components, and a component that is neither title nor select
// does nothing.
void ModulationManager::onSmartComponentClicked(DUI::SmartComponent* component, const juce::MouseEvent& e)
{
    DUI::GuiBorder::Run("onSmartComponentClicked", [&] {
        if (const DestTitle* title = FindDestTitle(component); title != nullptr && title->mOnlyOneSrc)
        {
            // With -1 as the current source, the loop in KeepOnlyCurrentSrc would skip nothing and
            // reset every amount of the destination.
            if (mCurrentSrc >= 0)
                KeepOnlyCurrentSrc(*title);
            return;
        }
        // Without a current-destination parameter the selects are heard only so that one that
        // goes is forgotten: they open no menu.
        const DestSelect* select = FindDestSelect(component);
        if (mAllowRemovePopup && select != nullptr && IsBound(kCurrentModDest) && IsPopupMenuClick(e))
            ShowRemovalMenu(*component, select->mDestIndex);
    });
}

// Sets the amount of each source but the current one to the neutral value of this destination.
// With 4 sources and current source 2, the cells of 0, 1 and 3 are written. Only amounts change:
// activation and sidechain cells keep their values.
void ModulationManager::KeepOnlyCurrentSrc(const DestTitle& title)
{
    const float neutral = title.mDest->GetNeutralAmount();
    const auto d = static_cast<std::int64_t>(title.mDestIndex);
    ScopedUndoTransaction transaction(Undo(), "Keep One Modulation Source");
    for (std::uint64_t s = 0; s < mSrcCount; ++s)
        if (static_cast<std::int64_t>(s) != mCurrentSrc)
            WriteCell(kFirstAmount, mFirstAmount, static_cast<std::int64_t>(s), d, neutral);
}

// Item ids encode the later action: 1 to n remove the listed source at that place, then come the
// group actions. If sources 0 and 2 are assigned, mListed is {1, 3}, ids 1 and 2 remove them, 3
// mutes all, 4 unmutes all and 5 removes all. ApplyRemovalMenuChoice decodes the same numbers, so
// both must change together.
ModulationManager::RemovalMenu ModulationManager::BuildRemovalMenu(std::uint64_t destIndex)
{
    RemovalMenu menu;
    menu.mDestIndex = destIndex;
    const auto d = static_cast<std::int64_t>(destIndex);
    const float neutral = NeutralAmount(d);
    for (std::uint64_t s = 0; s < mSrcCount; ++s)
        if (Amount(static_cast<std::int64_t>(s), d) != neutral)
            menu.mListed.push_back(static_cast<std::int64_t>(s + 1));
    if (menu.mListed.empty())
    {
        menu.mItems.push_back({1, "No modulation assigned", false, false, false});
        return menu;
    }
    // Entry 0 of the parameter's list stands for no source, so index + 1 picks the name directly.
    // A list that is too short falls back to the number.
    const auto& names = GetParamItemList(static_cast<int>(RoleId(kCurrentModSrc)));
    menu.mItems.push_back({0, "Modulators", true, true, false});
    const auto n = static_cast<int>(menu.mListed.size());
    for (int k = 1; k <= n; ++k)
    {
        const auto listed = static_cast<std::size_t>(menu.mListed[static_cast<std::size_t>(k - 1)]);
        const std::string source = listed < names.size() ? names[listed] : std::to_string(listed);
        menu.mItems.push_back({k, "Remove " + source, true, false, false});
    }
    menu.mItems.push_back({0, {}, true, false, true});
    menu.mItems.push_back({n + 1, "Mute All", true, false, false});
    menu.mItems.push_back({n + 2, "Unmute All", true, false, false});
    // For a single source this would only repeat its own removal item.
    if (n >= 2)
        menu.mItems.push_back({n + 3, "Remove All", true, false, false});
    return menu;
}

// Puts the whole cell back to its unassigned state, skipping roles without a parameter. Activation
// goes to 1, not 0, so that a source assigned here again does not start muted. It opens no
// transaction: the caller groups the writes.
void ModulationManager::RemoveSrc(std::int64_t src, std::int64_t dest, float neutral)
{
    WriteCell(kFirstAmount, mFirstAmount, src, dest, neutral);
    if (IsBound(kFirstActivated))
        WriteCell(kFirstActivated, mFirstActivated, src, dest, 1.0f);
    if (IsBound(kFirstSidechain))
        WriteCell(kFirstSidechain, mFirstSidechain, src, dest, 0.0f);
    if (IsBound(kFirstSidechainAmount))
        WriteCell(kFirstSidechainAmount, mFirstSidechainAmount, src, dest, neutral);
    if (IsBound(kFirstSidechainActivated))
        WriteCell(kFirstSidechainActivated, mFirstSidechainActivated, src, dest, 1.0f);
}

// Works from the list taken when the menu was built, not from the present amounts, so an id still
// means the source the user saw. An id outside the offered range, such as 4 when n is 1, returns
// without a refresh.
void ModulationManager::ApplyRemovalMenuChoice(const RemovalMenu& menu, int chosenId)
{
    const auto n = static_cast<int>(menu.mListed.size());
    if (chosenId <= 0 || n == 0)
        return;
    const auto d = static_cast<std::int64_t>(menu.mDestIndex);
    const float neutral = NeutralAmount(d);
    // Listed values are source index + 1, hence the subtraction. Sources without an assignment are
    // left as they are.
    const auto setActivation = [&](float value) {
        if (!IsBound(kFirstActivated))
            return;
        for (const std::int64_t listed : menu.mListed)
            WriteCell(kFirstActivated, mFirstActivated, listed - 1, d, value);
    };
    {
        if (chosenId <= n)
        {
            ScopedUndoTransaction transaction(Undo(), "Remove Modulation");
            RemoveSrc(menu.mListed[static_cast<std::size_t>(chosenId - 1)] - 1, d, neutral);
        }
        else if (chosenId == n + 1)
        {
            ScopedUndoTransaction transaction(Undo(), "Mute All Modulations");
            setActivation(0.0f);
        }
        else if (chosenId == n + 2)
        {
            ScopedUndoTransaction transaction(Undo(), "Unmute All Modulations");
            setActivation(1.0f);
        }
        else if (chosenId == n + 3 && n >= 2)
        {
            ScopedUndoTransaction transaction(Undo(), "Remove All Modulations");
            for (const std::int64_t listed : menu.mListed)
                RemoveSrc(listed - 1, d, neutral);
        }
        else
            return;
    }
    // Each transaction ends with its branch, so this refresh runs after the undo step is complete.
    ShowDest(d);
}

// The menu is shown without a nested loop: the choice arrives later, once the manager is known
// to be alive.
void ModulationManager::ShowRemovalMenu(DUI::SmartComponent& select, std::uint64_t destIndex)
{
    RemovalMenu menu = BuildRemovalMenu(destIndex);
    juce::PopupMenu popup;
    popup.setLookAndFeel(&select.getLookAndFeel());
    for (const RemovalMenu::Item& item : menu.mItems)
    {
        if (item.mIsHeader)
            popup.addSectionHeader(item.mText);
        else if (item.mIsSeparator)
            popup.addSeparator();
        else
            popup.addItem(item.mId, item.mText, item.mEnabled);
    }
    const auto options = juce::PopupMenu::Options().withMousePosition();
    if (menu.mListed.empty())
    {
        popup.showMenuAsync(options);
        return;
    }
    // The callback owns copies of the alive flag and the menu, because this function has returned
    // by the time a choice arrives. The flag has to be tested before any member is touched.
    popup.showMenuAsync(options, [this, alive = mAlive, menu = std::move(menu)](int chosenId) {
        if (!*alive)
            return;
        DUI::GuiBorder::Run("modulation removal menu", [&] { ApplyRemovalMenuChoice(menu, chosenId); });
    });
}

} // namespace Norvane::JuceNorvaneLib::Actions
