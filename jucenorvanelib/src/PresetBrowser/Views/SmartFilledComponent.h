#pragma once

#include "PresetBrowser/Views/SimpleFilledComponent.h"

#include "PresetBrowser/Filters/IFilterView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
class SmartFilledController;
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::Browser::Views {

// A filter panel of the preset browser ("smartfilledcomponent"): the list of SimpleFilledComponent
// bound to one of the browser's filters ("filter": banks, types, subtypes, characteristics,
// designers, artists, instruments, or soundbanks, the banks of the sound-banks page). The browser
// page binds it as a view of its filter once the editor is built, by its name (the browser's
// names, "List Packs Filter", "List Characteristics Styles Filter", "Home Types Filter", ...) or
// by its "filter": a group's view lists that group's characteristics, a home view the filter's
// home items, any other the filter's items. The selection is the filter's. A click selects an
// item (Ctrl adds it to the selection), a click on a selected one removes it; with
// "close-on-click" a single choice closes the page's filter panels, and the page shows its button
// back to the results during a multiple choice (Ctrl, or a filter of multiple selection). A
// "preview-panel" list selects nothing: a click asks the page to show the item's description. Items the other filters leave without results
// are drawn dimmed. Drawing, keys and signals are the list's. Kinds made without a filter (empty)
// and never bound work as the unbound list.
//
// Thread: the message thread only.
class SmartFilledComponent : public SimpleFilledComponent
{
public:
    SmartFilledComponent(const std::string& name, IPresetManager* presetManager, std::string filter, const Look& look);
    ~SmartFilledComponent() override;
    // Throws CException for an unknown "filter".
    static std::unique_ptr<SmartFilledComponent> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                        DeclarativeUI::SShared& shared, IPresetManager* presetManager);
    // The "filter" of a node, or of a name the browser binds ("List Packs Filter": "banks") when
    // the node has none; throws CException for an unknown one.
    static std::string ReadFilter(const rapidxml::xml_node<>& node, const std::string& name,
                                  DeclarativeUI::SShared& shared);
    static bool IsKnownFilter(const std::string& filter);
    // The filters a panel may show, in the order the active filters list them.
    static const std::vector<std::string>& FilterNames();
    bool IsBound() const { return !mFilter.empty(); }
    // The list as its filter sees it: the browser page binds it (PresetBrowserController::
    // setBrowserComponent), the filter fills it.
    IFilterView& GetFilterView() { return mView; }
    const std::string& GetFilterName() const { return mFilter; }
    // What the filter filled the list with; none before it was bound.
    const std::optional<std::vector<std::string>>& GetViewItems() const { return mViewItems; }
    // Bound: the filter's selection is cleared (with refilter the browser's query runs again).
    void ClearSelection(ClearOptions options) override;

protected:
    // The panel's own filter's items here.
    std::vector<Chip> CollectChips() const override;
    // The filter's answer to the click: a plain click replaces its selection, Ctrl adds; a removable
    // chip leaves the selection.
    void ToggleChip(const Chip& chip, bool addToSelection) override;
    SmartFilledController* FilterNamed(const std::string& filter) const;
    // The filter this list is a view of: its own "filter", else the one the browser bound it to by
    // its name; null while unbound.
    SmartFilledController* BoundFilter();
    // The chip's item leaves its filter's selection (the chip's filter, else the panel's).
    void RemoveFromFilter(const Chip& chip);
    // The filter's selection becomes the named item, the browser told.
    void SelectDefault(const std::string& name) override;
    // The filter is switched off, or its layout folded with a selection: only what it has
    // selected shows.
    bool ShowsOnlySelected() const override;
    // The picture of an item the filter hands on (its description's); the list's "image-path" one.
    virtual std::string ItemPicturePath(const std::string& name);
    IPresetManager* GetPresetManager() const { return mPresetManager; }
    const std::string& GetFilter() const { return mFilter; }

private:
    // The list as its filter sees it (a view of the filter).
    class View final : public IFilterView
    {
    public:
        explicit View(SmartFilledComponent& owner) : mOwner(owner) {}
        std::string GetViewName() const override;
        void FillItems(const std::vector<std::string>& items) override;
        void HighlightItem(int index, float offset) override;
        void ShowItemInView(int index) override;
        void UpdateItem(int index) override;
        bool IsLayoutEnabled() const override;
        void SetShown(bool shown) override;
        void SetShowOnlySelected(bool onlySelected) override;
        void RefreshLayout() override;
        void DetachFromParent() override;
        bool IsItemDisabled(const std::string& name) const override;
        std::string GetItemImagePath(const std::string& name) const override;

    private:
        SmartFilledComponent& mOwner;
    };

    // The description a "preview-panel" click asks for: the item's centre in the editor, where it
    // stands in its row ("elem-by-row" columns; a paged list's row starts at its first visible).
    void RequestItemDescription(const Chip& chip);
    // The chip of the filter's item index; none when it does not show.
    std::optional<std::size_t> ChipOfItem(int index) const;

    IPresetManager* mPresetManager;
    std::string mFilter;
    View mView{*this};
    // The items the filter filled the list with (a group's or the home page's); unfilled, the
    // filter's own items.
    std::optional<std::vector<std::string>> mViewItems;
    bool mOnlySelected = false;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
