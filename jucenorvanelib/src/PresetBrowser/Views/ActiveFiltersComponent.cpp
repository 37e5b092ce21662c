/*
 * Turns the browser's active-filter list into a row of chips, and clicks and keys on the chips
 * into removals or a return to the search bar. The row keeps no entries of its own: CollectChips
 * reads them from the model and ToggleChip looks the clicked one up there again. Binding is tried
 * once the editor is loaded. If no browser exists by then, the row listens to the preset manager
 * and tries again at each change until one does.
 */
#include "PresetBrowser/Views/ActiveFiltersComponent.h"

#include "PresetBrowser/Filters/SmartFilledController.h"
#include "PresetBrowser/IBrowserPage.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/Views/ViewGuard.h"

namespace Norvane::JuceNorvaneLib::Browser::Views {

ActiveFiltersComponent::ActiveFiltersComponent(const std::string& name, IPresetManager* presetManager,
                                               const Look& look)
    : SmartFilledComponent(name, presetManager, {}, look)
{
    SetItemHint(kActiveFilterHint);
}

ActiveFiltersComponent::~ActiveFiltersComponent()
{
    // A row that was never bound may still be listening; for one that is not, the erase changes
    // nothing. The view is cleared below only while it is this row, so that another row bound
    // since keeps its place.
    if (IPresetManager* manager = GetPresetManager())
        manager->mListeners.erase(this);
    // Only through the browser the manager holds now: a browser gone first took its list along.
    if (ActiveFiltersModel* model = Model(); model != nullptr && model->GetView() == this)
        model->SetView(nullptr);
}

// Looked up at each use and not stored, because the browser can start after this row or go before
// it. Callers must handle null.
ActiveFiltersModel* ActiveFiltersComponent::Model() const
{
    PresetBrowserController* browser = FindBrowser(GetPresetManager());
    return browser != nullptr ? &browser->GetActiveFilters() : nullptr;
}

std::unique_ptr<ActiveFiltersComponent> ActiveFiltersComponent::Create(const rapidxml::xml_node<>& node,
                                                                       const std::string& name,
                                                                       DeclarativeUI::SShared& shared,
                                                                       IPresetManager* presetManager)
{
    return std::make_unique<ActiveFiltersComponent>(name, presetManager, ReadLook(node, name, shared));
}

void ActiveFiltersComponent::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    SmartFilledComponent::InitAfterAllGUILoaded(context);
    // Without a browser yet the row would follow only the page's refreshes, not the list's own
    // changes (a chip removed, the filters cleared by the hardware).
    if (!BindToModel() && GetPresetManager() != nullptr)
        GetPresetManager()->mListeners.insert(this);
}

bool ActiveFiltersComponent::BindToModel()
{
    ActiveFiltersModel* model = Model();
    if (model == nullptr)
        return false;
    // Set as the view first, so that the refresh can already reach this row.
    model->SetView(this);
    model->Refresh();
    return true;
}

void ActiveFiltersComponent::OnPresetManagerChanged()
{
    RunUserAction("ActiveFiltersComponent browser started", nullptr, [&] {
        if (BindToModel())
            GetPresetManager()->mListeners.erase(this);
    });
}

void ActiveFiltersComponent::ShowActiveFilters(const std::vector<std::string>&)
{
    // The chips are read from the list's entries, with their kinds.
    RefreshAfterFill();
}

bool ActiveFiltersComponent::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const bool plain = !key.getModifiers().isAnyModifierKeyDown();
    // Empty when no chip has the focus; both edge tests below are then false and the base class
    // gets the arrow.
    const std::optional<std::size_t> focused = GetFocusedChip();
    const bool leavesFirst = plain && code == juce::KeyPress::leftKey && focused == 0u;
    // Of three chips, Right leaves from index 2 (2 + 1 == 3). A single chip is both first and
    // last, so either arrow leaves it.
    const bool leavesLast = plain && code == juce::KeyPress::rightKey && focused && *focused + 1 == GetChips().size();
    // Tab goes back whatever the modifiers: Shift+Tab too.
    if (code != juce::KeyPress::tabKey && !leavesFirst && !leavesLast)
        return SmartFilledComponent::keyPressed(key);
    RunUserAction("ActiveFiltersComponent key", this, [&] {
        if (PresetBrowserController* browser = FindBrowser(GetPresetManager()))
            if (IBrowserPage* page = browser->GetAttachedPage())
                page->ReturnToSearchBar(code != juce::KeyPress::tabKey);
    });
    // The key counts as used even when no browser or page is there to take the focus.
    return true;
}

// The category's display name set on each chip is what ToggleChip compares, so the two must change
// together.
std::vector<SmartFilledComponent::Chip> ActiveFiltersComponent::CollectChips() const
{
    std::vector<Chip> chips;
    if (const ActiveFiltersModel* model = Model())
        for (const ActiveFiltersModel::Entry& entry : model->GetEntries())
            chips.push_back({entry.mValue, {}, true, true, SearchFilters::InfoOf(entry.mCategory).mDisplayName,
                             GetLook().mLayout.mCross});
    // Alone, the extra chip would stand for a filter that is not there.
    if (!chips.empty())
        AppendLastElement(chips);
    return chips;
}

void ActiveFiltersComponent::ToggleChip(const Chip& chip, bool /*addToSelection*/)
{
    ActiveFiltersModel* model = Model();
    if (model == nullptr)
        return;
    // Value and category must both match: with a bank and a type both called "Bass", the value
    // alone would remove whichever was chosen first. The loop ends at the removal, since the list
    // it walks has changed. A chip whose entry is already gone does nothing.
    const std::vector<ActiveFiltersModel::Entry>& entries = model->GetEntries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].mValue == chip.mName && chip.mFilter == SearchFilters::InfoOf(entries[i].mCategory).mDisplayName)
        {
            model->RemoveAt(i, true);
            return;
        }
}

juce::Colour ActiveFiltersComponent::ChipTextColour(const Chip& chip, ChipState state) const
{
    const Look& look = GetLook();
    // Tested before the hover, so the extra chip keeps its colour under the pointer.
    if (chip.mLastElement)
        return look.mText;
    if (state.mHovered && !IsUnsetFilledListColour(look.mColours.mTextActive))
        return look.mColours.mTextActive;
    return FilledListColourOr(look.mColours.mTitleText, look.mText);
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
