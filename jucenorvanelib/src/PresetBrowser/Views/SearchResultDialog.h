#pragma once

#include "DeclarativeUI/SmartComponent.h"
#include "PresetBrowser/SearchFilters.h"

#include <rapidxml/rapidxml.hpp>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {
class IPresetManager;
namespace DeclarativeUI {
class SShared;
}
} // namespace Norvane::JuceNorvaneLib

namespace Norvane::JuceNorvaneLib::Browser::Views {

class SearchResultComponent;

// The search bar that shows the dialog: it gets the keys the dialog leaves, applies a chosen
// suggestion and takes the keyboard focus back.
class ISearchResultOwner
{
public:
    virtual ~ISearchResultOwner() = default;
    virtual bool OnDialogKey(const juce::KeyPress& key) = 0;
    // A suggestion chosen by a click or by Return on it.
    virtual void ApplySuggestion(const SearchFilters::ActiveFilter& filter) = 0;
    virtual void TakeBackFocus() = 0;
};

// The suggestion panel under the preset search bar ("search-result-dialog", one per editor, named
// "SearchResultDialog"): for a typed text, the type, subtype, style and bank names of the database
// that contain it, each a tag in its category's row. Its fourteen children are required: the rows
// "<Instrument|Type|Subtype|Style|Banks|Designer|Artist> Filter Result", each inside its zone
// "... Filter Zone"; only the zones of rows holding tags show, stacked from the top. The arrows
// walk the tags; a tag of a value already chosen is drawn in "item-text-color-active". Attributes:
// "item-bg-color", "item-text-color", "item-text-color-active", "search-result-width" (0: the
// bar's width).
//
// Thread: the message thread only (the suggestion queries run there too).
class SearchResultDialog : public DeclarativeUI::SmartComponent
{
public:
    static constexpr const char* kName = "SearchResultDialog";
    static constexpr int kItemGap = 10;
    static constexpr int kItemBaseWidth = 30;
    static constexpr int kWidthPerCharacter = 16;
    static constexpr int kItemHeight = 45;
    static constexpr float kItemTextHeight = 28.0f;
    static constexpr float kItemCornerRadius = 10.0f;
    // GetSelectedRow without a selection.
    static constexpr int kNoRow = SearchFilters::kCategoryCount;

    struct Look
    {
        juce::Colour mItemBackground{0};
        juce::Colour mItemText{0};
        juce::Colour mItemActiveText{0};
        int mResultWidth = 0;
    };

    SearchResultDialog(const std::string& name, IPresetManager* presetManager, const Look& look);
    ~SearchResultDialog() override;
    // Throws std::runtime_error without a preset manager; its browser may start later.
    static std::unique_ptr<SearchResultDialog> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                      DeclarativeUI::SShared& shared, IPresetManager* presetManager);

    // Throws std::runtime_error naming the rows, then the zones, when one is missing.
    void UpdateAfterChildrenLoading() override;
    void SetOwner(ISearchResultOwner* owner) { mOwner = owner; }
    // The browser whose names the dialog suggests; null without one.
    PresetBrowserController* GetBrowser() const;
    ISearchResultOwner* GetOwner() const { return mOwner; }

    // Refills the tags for the text and shows the dialog with its top-left corner at (x, y) of its
    // parent, or hides it when no suggestion fits.
    void ShowResults(const std::string& text, int x, int y, int width);
    void Close();
    bool IsShown() const { return mShown; }
    // The Down key: the first tag, else the first tag of the next row holding tags.
    void SelectNextRow();
    void SelectPreviousRow();
    void SelectPreviousItem();
    void SelectNextItem();
    std::optional<std::size_t> GetSelectedIndex() const { return mSelected; }
    void ClearSelection() { mSelected.reset(); }
    const SearchResultComponent* GetSelectedItem() const;
    // The row (category) of the selected tag; kNoRow without one.
    int GetSelectedRow() const;
    void RefreshItemColours();
    const std::vector<SearchResultComponent*>& GetItems() const { return mItems; }
    DeclarativeUI::SmartComponent* GetResultRow(SearchFilters::FiltersCategories category) const
    {
        return mResults[category];
    }
    // A tag chosen by a click or Return: the owner applies it.
    void ApplyItem(const SearchResultComponent& item);

    bool keyPressed(const juce::KeyPress& key) override;
    // The keyboard's focus leaving the dialog and its tags closes it.
    void focusLost(FocusChangeType cause) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;

private:
    void CloseUnlessFocusInside();
    void ClearItems();
    std::vector<std::unique_ptr<SearchResultComponent>> MakeItems(const std::string& text);
    // Places a tag at the end of its row; false when the row has no room for it.
    bool PlaceItem(SearchResultComponent& item, float scale);
    void StackVisibleZones();
    void Select(std::size_t index);
    int RowOfIndex(std::size_t index) const;

    IPresetManager* mPresetManager;
    Look mLook;
    ISearchResultOwner* mOwner = nullptr;
    std::array<DeclarativeUI::SmartComponent*, SearchFilters::kCategoryCount> mResults{};
    std::array<DeclarativeUI::SmartComponent*, SearchFilters::kCategoryCount> mZones{};
    std::vector<SearchResultComponent*> mItems;
    std::optional<std::size_t> mSelected;
    bool mShown = false;
};

} // namespace Norvane::JuceNorvaneLib::Browser::Views
