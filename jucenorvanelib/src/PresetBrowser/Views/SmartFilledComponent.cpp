/*
 * Joins a list of chips to one of the browser's filter controllers. Outwards, the chips are made
 * from the filter's items, selection and matching set, and clicks go back to the filter as
 * toggles; inwards, the nested View lets the filter fill, highlight and update the list. The
 * selection lives in the filter and the chips hold a copy, so a change must be followed by Refresh
 * or UpdateItem to show. The controller is looked up by name at each use and may be null, which
 * the callers check.
 */
#include "PresetBrowser/Views/SmartFilledComponent.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/ViewGuard.h"

#include <CException.h>
#include <XMLUtils.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {

using FilterOf = SmartFilledController& (*)(PresetBrowserController&);

// The key is the "filter" word of a layout, which need not match the getter: "instruments" is
// answered by GetVariationsFilter. The lambdas capture nothing, so they convert to plain function
// pointers.
const std::map<std::string, FilterOf>& Filters()
{
    static const std::map<std::string, FilterOf> filters = {
        {"banks", [](PresetBrowserController& b) -> SmartFilledController& { return b.GetBanksFilter(); }},
        {"types", [](PresetBrowserController& b) -> SmartFilledController& { return b.GetTypesFilter(); }},
        {"subtypes", [](PresetBrowserController& b) -> SmartFilledController& { return b.GetSubtypesFilter(); }},
        {"characteristics",
         [](PresetBrowserController& b) -> SmartFilledController& { return b.GetCharacteristicsFilter(); }},
        {"designers", [](PresetBrowserController& b) -> SmartFilledController& { return b.GetDesignersFilter(); }},
        {"artists", [](PresetBrowserController& b) -> SmartFilledController& { return b.GetArtistsFilter(); }},
        {"instruments", [](PresetBrowserController& b) -> SmartFilledController& { return b.GetVariationsFilter(); }},
        {"soundbanks", [](PresetBrowserController& b) -> SmartFilledController& { return b.GetSoundBanksFilter(); }},
    };
    return filters;
}

// How a chip of the filter's item shows: on when the item is chosen; usable while the filter
// narrows nothing yet or the item still matches the result.
struct ChipFlags
{
    bool mSelected = false;
    bool mMatching = true;
};

ChipFlags FlagsOfItem(const SmartFilledController& filter, const std::string& item)
{
    // An empty matching set means no narrowing, not that nothing matches. With {"Pad"} the item
    // "Pad" is usable and "Bass" is dimmed; with an empty set both are usable.
    const std::set<std::string>& matching = filter.GetMatching();
    return {filter.GetSelection().count(item) != 0, matching.empty() || matching.count(item) != 0};
}

} // namespace

// The filter name is not checked here, Create does that through ReadFilter; an empty one makes the
// list unbound. The preset manager is only borrowed.
SmartFilledComponent::SmartFilledComponent(const std::string& name, IPresetManager* presetManager, std::string filter,
                                           const Look& look)
    : SimpleFilledComponent(name, look), mPresetManager(presetManager), mFilter(std::move(filter))
{
}

// The filter holds a raw pointer to mView. This body runs before the members are destroyed, so the
// view is still alive while it is taken out.
SmartFilledComponent::~SmartFilledComponent()
{
    // The filters keep their views: a list that goes leaves them first.
    if (PresetBrowserController* browser = FindBrowser(mPresetManager))
        browser->ForgetFilterView(&mView);
}

// Shorter than the table in Filters: "artists", "instruments" and "soundbanks" can be bound but
// have no place in this order.
const std::vector<std::string>& SmartFilledComponent::FilterNames()
{
    // A subtype chosen in the types panel is a filter of its own: its chip follows its type's.
    static const std::vector<std::string> names = {"banks", "types", "subtypes", "characteristics", "designers"};
    return names;
}

// The match is exact and case-sensitive, and the empty name is not known.
bool SmartFilledComponent::IsKnownFilter(const std::string& filter)
{
    return Filters().count(filter) != 0;
}

std::unique_ptr<SmartFilledComponent> SmartFilledComponent::Create(const rapidxml::xml_node<>& node,
                                                                   const std::string& name,
                                                                   DeclarativeUI::SShared& shared,
                                                                   IPresetManager* presetManager)
{
    return std::make_unique<SmartFilledComponent>(name, presetManager, ReadFilter(node, name, shared),
                                                  ReadLook(node, name, shared));
}

std::string SmartFilledComponent::ReadFilter(const rapidxml::xml_node<>& node, const std::string& name,
                                             DeclarativeUI::SShared& shared)
{
    // The browser's own names say which filter their list shows.
    const std::string filter = XMLUtils::GetStringAttribute(shared, "filter", &node, shared.GetStyleOf(&node),
                                                            PresetBrowserController::FilterOfViewName(name));
    // The names in the message are written by hand: an entry added to Filters has to be added here
    // too.
    if (!IsKnownFilter(filter))
        throw CException("[SmartFilledComponent] " + name + ": unknown filter \"" + filter
                             + "\" (banks, types, subtypes, characteristics, designers, artists, instruments or "
                               "soundbanks)",
                         "SmartFilledComponent", __LINE__);
    return filter;
}

void SmartFilledComponent::SelectDefault(const std::string& name)
{
    // Without its filter the list still starts on the name, as it would with it.
    if (SmartFilledController* filter = FilterNamed(mFilter); filter == nullptr)
        SetSelectedNames({name});
    else
    {
        filter->SetSelectedItems({name}, true);
        // The chips are collected again before listeners are told, so whoever reads the list on
        // the change sees the new selection.
        Refresh();
        NotifyChanged();
    }
    EmitSelectedNames();
}

void SmartFilledComponent::ClearSelection(ClearOptions options)
{
    // A bound list whose browser cannot be found gets null here as well, and then clears the
    // selection of the base list.
    SmartFilledController* filter = IsBound() ? FilterNamed(mFilter) : nullptr;
    if (filter == nullptr)
        return SimpleFilledComponent::ClearSelection(options);
    filter->ClearSelection(options.mRefilter);
    Refresh();
}

bool SmartFilledComponent::ShowsOnlySelected() const
{
    // An unbound list answers false, whatever mOnlySelected says.
    const SmartFilledController* filter = IsBound() ? FilterNamed(mFilter) : nullptr;
    return filter != nullptr && (!filter->IsEnabled() || mOnlySelected);
}

std::string SmartFilledComponent::ItemPicturePath(const std::string& name)
{
    return GetItemImagePath(name, PictureQuery{});
}

// Null without a browser or for a name outside the table, the empty one included. The controller
// belongs to the browser: use the pointer at once and do not keep it.
SmartFilledController* SmartFilledComponent::FilterNamed(const std::string& filter) const
{
    PresetBrowserController* browser = FindBrowser(mPresetManager);
    const auto found = Filters().find(filter);
    return browser == nullptr || found == Filters().end() ? nullptr : &found->second(*browser);
}

// Without a filter name of its own, the list asks each filter in turn whether it holds this view.
// The table is sorted by key, so if several did, the alphabetically first would win.
SmartFilledController* SmartFilledComponent::BoundFilter()
{
    if (IsBound())
        return FilterNamed(mFilter);
    for (const auto& [filter, of] : Filters())
        if (SmartFilledController* controller = FilterNamed(filter); controller != nullptr && controller->HasView(&mView))
            return controller;
    return nullptr;
}

std::vector<SmartFilledComponent::Chip> SmartFilledComponent::CollectChips() const
{
    if (!IsBound())
        return SimpleFilledComponent::CollectChips();
    std::vector<Chip> chips;
    if (const SmartFilledController* filter = FilterNamed(mFilter))
    {
        // An optional, not an emptiness test: a list filled with no items shows none, while one
        // never filled falls back to the filter's own items.
        for (const std::string& item : mViewItems ? *mViewItems : filter->GetItems())
        {
            const ChipFlags flags = FlagsOfItem(*filter, item);
            // The chip carries its filter's name, by which ToggleChip finds the controller again.
            chips.push_back({item, {}, flags.mSelected, flags.mMatching, mFilter, false});
        }
    }
    // Added after the filter's items, and UpdateItem counts it in the same place.
    AppendLastElement(chips);
    return chips;
}

void SmartFilledComponent::ToggleChip(const Chip& chip, bool addToSelection)
{
    // A chip that names a filter goes to that filter even when the list itself is unbound.
    if (!IsBound() && chip.mFilter.empty())
    {
        SimpleFilledComponent::ToggleChip(chip, addToSelection);
        return;
    }
    SmartFilledController* filter = FilterNamed(chip.mFilter.empty() ? mFilter : chip.mFilter);
    if (filter == nullptr)
        return;
    // Tested before the preview case, so a removable chip leaves the selection in a preview list
    // too.
    if (chip.mRemovable)
        return RemoveFromFilter(chip);
    // A preview list tells of its items and keeps none chosen.
    if (GetLook().mColours.mPreviewPanel)
        return RequestItemDescription(chip);
    // The filter hears of the click, with the close and Ctrl states, before its selection changes.
    filter->OnItemClicked(GetLook().mColours.mCloseOnClick, addToSelection);
    filter->ToggleItem(chip.mName, addToSelection, true, true);
}

void SmartFilledComponent::RequestItemDescription(const Chip& chip)
{
    SmartFilledController* filter = FilterNamed(chip.mFilter.empty() ? mFilter : chip.mFilter);
    const auto& chips = GetChips();
    // The position and bounds come from the chips as laid out, so the chip is found there by name;
    // of equal names the first one counts.
    const auto found =
        std::find_if(chips.begin(), chips.end(), [&](const Chip& shown) { return shown.mName == chip.mName; });
    if (filter == nullptr || found == chips.end())
        return;
    const int t = static_cast<int>(found - chips.begin());
    const int n = GetLook().mColumns;
    const int first = GetFirstVisible();
    SmartFilledController::ItemDescriptionRequest request;
    // A list showing every row places its items by the grid, even when it pages otherwise.
    if (n > 0 && IsPaging() && GetRowCount() > 0 && first <= t)
    {
        // With 3 columns and first visible chip 6, chip 6 opens the row and chip 8 ends it (8 + 1
        // == 6 + 3).
        request.mFirstInRow = t == first;
        request.mLastInRow = t + 1 == first + n;
    }
    else if (n > 0)
    {
        // With 4 columns, chip 4 opens a row (4 % 4 == 0) and chip 7 ends it (8 % 4 == 0). The
        // test for n > 0 also keeps the modulo from dividing by zero.
        request.mFirstInRow = t % n == 0;
        request.mLastInRow = (t + 1) % n == 0;
    }
    request.mSize = GetLook().mLayout.mElementResize ? 100.0f : 10.0f * GetScale();
    const juce::Component* top = getTopLevelComponent();
    // Halves are cut to whole pixels: a 51 by 30 chip at (20, 40) has its centre at (45, 55). The
    // point is in this list's coordinates until getLocalPoint converts it to those of the
    // top-level component.
    const juce::Point<int> centre = found->mBounds.getPosition() + juce::Point<int>(found->mBounds.getWidth() / 2,
                                                                                     found->mBounds.getHeight() / 2);
    const juce::Point<int> anchor = top != nullptr ? top->getLocalPoint(this, centre) : centre;
    request.mAnchorX = anchor.x;
    request.mAnchorY = anchor.y;
    request.mName = chip.mName;
    filter->ShowItemDescription(request);
}

// Turns an index of the filter into a position among the shown chips. It goes by name because the
// two need not agree; an item with an empty name finds no chip.
std::optional<std::size_t> SmartFilledComponent::ChipOfItem(int index) const
{
    const SmartFilledController* filter = FilterNamed(mFilter);
    if (filter == nullptr)
        return std::nullopt;
    const std::string name = filter->GetItemAt(index);
    const auto& chips = GetChips();
    const auto found = std::find_if(chips.begin(), chips.end(),
                                    [&](const Chip& chip) { return !name.empty() && chip.mName == name; });
    return found == chips.end() ? std::nullopt : std::optional(static_cast<std::size_t>(found - chips.begin()));
}

// ---- the list as its filter's view

std::string SmartFilledComponent::View::GetViewName() const
{
    return mOwner.getName().toStdString();
}

void SmartFilledComponent::View::FillItems(const std::vector<std::string>& items)
{
    // Read before the refill, which may take away the item that has the keyboard; the answer is
    // needed at the end to pass the focus on.
    const bool itemHadKeyboard = mOwner.ItemHasKeyboard();
    // Must be stored before the refresh, since CollectChips reads the items from here.
    mOwner.mViewItems = items;
    mOwner.RefreshAfterFill();
    mOwner.FitScrollAreaAfterFill();
    mOwner.PassKeyboardOnAfterEmptyingFill(itemHadKeyboard);
}

void SmartFilledComponent::View::HighlightItem(int index, float /*offset*/)
{
    // No focused item (a negative index) clears the highlight; one past the filter's items is a
    // stale index and changes nothing.
    const SmartFilledController* filter = mOwner.FilterNamed(mOwner.mFilter);
    if (filter != nullptr && index >= static_cast<int>(filter->GetItems().size()))
        return;
    // An item without a chip hands on an empty optional, just as a cleared highlight does.
    mOwner.HighlightChip(mOwner.ChipOfItem(index));
}

void SmartFilledComponent::View::ShowItemInView(int index)
{
    if (const auto chip = mOwner.ChipOfItem(index))
        mOwner.ShowChipInView(*chip);
}

void SmartFilledComponent::View::UpdateItem(int index)
{
    const SmartFilledController* filter = mOwner.FilterNamed(mOwner.mFilter);
    // The filter's index counts the names it filled the list with (the extra last item after
    // them); one past those is a stale index the caller has to hear of.
    const std::size_t names = mOwner.mViewItems ? mOwner.mViewItems->size()
                              : filter != nullptr ? filter->GetItems().size()
                                                  : 0;
    const std::size_t items = names + (mOwner.GetLook().mLayout.mLastElement ? 1 : 0);
    // With 5 names and the extra last item, 0 to 5 are accepted and 6 throws; without the extra
    // item 5 throws already.
    if (index < 0 || static_cast<std::size_t>(index) >= items)
        throw std::out_of_range(kIndexOutOfRange);
    const auto chip = mOwner.ChipOfItem(index);
    // An index in range whose item has no chip is no error: there is nothing to update.
    if (filter == nullptr || !chip)
        return;
    // The chip is changed in place, without a Refresh, so the chips are not collected again for
    // one item.
    Chip& shown = mOwner.GetMutableChips()[*chip];
    const ChipFlags flags = FlagsOfItem(*filter, shown.mName);
    shown.mSelected = flags.mSelected;
    shown.mMatching = flags.mMatching;
    mOwner.UpdateItemChild(*chip);
    // Its title may stand outside its bounds.
    mOwner.repaint();
}

bool SmartFilledComponent::View::IsLayoutEnabled() const
{
    // A disabled list, or one inside a disabled panel, keeps the layout it has.
    return mOwner.isEnabled();
}

void SmartFilledComponent::View::SetShown(bool shown)
{
    mOwner.setVisible(shown);
}

void SmartFilledComponent::View::SetShowOnlySelected(bool onlySelected)
{
    // Only stored: RefreshLayout is the call that starts a refresh.
    mOwner.mOnlySelected = onlySelected;
}

void SmartFilledComponent::View::RefreshLayout()
{
    mOwner.Refresh();
}

void SmartFilledComponent::View::DetachFromParent()
{
    // JUCE does not delete a removed child, so the list still belongs to its owner, and nothing
    // here unregisters the view.
    if (juce::Component* parent = mOwner.getParentComponent())
        parent->removeChildComponent(&mOwner);
}

bool SmartFilledComponent::View::IsItemDisabled(const std::string& /*name*/) const
{
    // The name plays no part: items are disabled together with their list.
    return !mOwner.isEnabled();
}

std::string SmartFilledComponent::View::GetItemImagePath(const std::string& name) const
{
    // Goes through the virtual ItemPicturePath, so a derived list can hand on another picture.
    return mOwner.ItemPicturePath(name);
}

// The selection is checked first because ToggleItem would add an item that is not selected.
void SmartFilledComponent::RemoveFromFilter(const Chip& chip)
{
    SmartFilledController* filter = FilterNamed(chip.mFilter.empty() ? mFilter : chip.mFilter);
    // Off whatever the selection mode: toggling a selected item removes it.
    if (filter != nullptr && filter->GetSelection().count(chip.mName) != 0)
        filter->ToggleItem(chip.mName, true, true, true);
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
