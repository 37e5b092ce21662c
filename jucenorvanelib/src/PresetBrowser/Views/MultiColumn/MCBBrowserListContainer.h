#pragma once

// One column of a multi-column browser: the entries of one tree level, one row each (or a grid of
// "number-of-column" entries a row). The column is a zoomable area: its content, named after the
// column followed by "_viewport", scrolls vertically in the area's viewport, with a vertical scroll
// bar when the rows do not fit. Row widgets are cloned from the column's item template for about
// three pages around the visible rows only, so a column of thousands of entries opens at once;
// separator widgets cloned from the separator templates (their border sides, fill, background
// image and text) stand between the rows, and in a grid between the entries of a row. The column
// marks a selected and a pre-selected row and scrolls to bring the pre-selected row into view.
//
// Signals: "SelectedItemText", "PreSelectedItemText" (text). Slot: "SetItemsBGActiveColor" (text).
// Thread: the message thread only.

#include "PresetBrowser/Views/MultiColumn/MCBBrowserItem.h"
#include "Widgets/ListsMeters/ZoomableComponent.h"

#include <juce_graphics/juce_graphics.h>

#include <rapidxml/rapidxml.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

class IMCBBrowser;
class MCBTreeNode;
class MCBSeparator;

// The colour a "SetItemsBGActiveColor" text names: an unsigned hexadecimal number (leading blanks
// and "0x" allowed, read up to the first other character) whose low 32 bits are ARGB; a text
// without such a number, or one too large for 64 bits, gives transparent white.
juce::Colour ReadItemsActiveColour(const std::string& text);

class MCBBrowserListContainer : public Widgets::ZoomableComponent
{
public:
    explicit MCBBrowserListContainer(const std::string& name, int gridColumns = 1);
    ~MCBBrowserListContainer() override;
    static std::unique_ptr<MCBBrowserListContainer> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                           DeclarativeUI::SShared& shared);

    // A column of one grid column with this column's size, look and attributes, without entries,
    // templates or browser.
    std::unique_ptr<MCBBrowserListContainer> Clone(const std::string& name) const;

    void SetBrowser(IMCBBrowser* browser, std::size_t index);
    IMCBBrowser* GetBrowser() const { return mBrowser; }
    std::size_t GetListIndex() const { return mListIndex; }
    void SetItemTemplate(std::unique_ptr<MCBBrowserItem> item);
    MCBBrowserItem* GetItemTemplate() const { return mItemTemplate.get(); }
    // The separator between rows (a horizontal one: its height is the gap between rows) and, in a
    // grid of several columns, the one between the entries of a row (a vertical one: its width is
    // the gap between entries). The column keeps a copy of the template; null removes it.
    void SetRowSeparator(const MCBSeparator* separator);
    void SetColumnSeparator(const MCBSeparator* separator);
    // A vertical separator goes between the grid's columns, any other between its rows.
    void SetSeparator(const MCBSeparator* separator);
    const MCBSeparator* GetRowSeparator() const { return mRowSeparator.get(); }
    const MCBSeparator* GetColumnSeparator() const { return mColumnSeparator.get(); }
    int GetColumnGap() const { return mGridColumns > 1 ? mColumnSeparatorWidth : 0; }
    int GetGridColumns() const { return mGridColumns; }
    // The folder whose children the column lists (not owned; reset at every rebuild).
    void SetShownParent(const MCBTreeNode* parent) { mShownParent = parent; }
    const MCBTreeNode* GetShownParent() const { return mShownParent; }

    // Drops every row and separator widget, sizes the content for count entries and makes the
    // first pages.
    void SetItemCount(std::size_t count);
    std::size_t GetItemCount() const { return mItems.size(); }
    // Makes the missing widgets from about one page before the entry `first` to two pages after it.
    void CreateItemsAround(std::size_t first);
    void Select(std::int64_t index, bool alsoPreSelect);
    void PreSelect(std::int64_t index);
    std::int64_t GetSelectedIndex() const { return mSelected; }
    std::int64_t GetPreSelectedIndex() const { return mPreSelected; }
    MCBBrowserItem* GetItem(std::size_t index) const;
    std::size_t GetNumMadeItems() const;
    // The separator widget before entry `index` (null when none is made there).
    MCBSeparator* GetSeparatorBefore(std::size_t index) const;
    void ScrollToPreSelected(bool centre, bool upwards);
    // Puts content y `top` at the top of the view (clamped to the content).
    void ScrollTo(int top);
    int GetScrollTop() const;
    int GetRowStride() const;
    int GetContentHeight() const;
    DeclarativeUI::SmartComponent& GetContent() const { return *mContent; }
    // Gives the item template and every row the on-state background colour `text` names (see
    // ReadItemsActiveColour).
    void SetItemsBGActiveColor(const std::string& text);

    // The template's look on `separator` (its attributes, among them border sides, fill, background
    // image and text, and whether it is vertical), named after the template and `index` (the
    // template's own name for -1), then placed as the separator after entry `index`; with `columns`
    // below 1 it takes the template's bounds. The browser turns a declared separator into a
    // template so (index -1).
    void SetUpSeparator(MCBSeparator& separator, const MCBSeparator& from, std::int64_t index, int columns) const;

    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;
    // The viewport, the content and the lists' fixed settings: a vertical bar only, vertical
    // scrolling without one, the column following no child's size. Every widget goes.
    void UpdateAfterChildrenLoading() override;
    // A grid column leaves the keys to its rows' clicks: the browser answers none itself.
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void LayoutChildren() override;
    void VisibleAreaChanged(const juce::Rectangle<int>& newVisibleArea) override;
    // Makes the rows around the view's top before the viewport scrolls towards (x, y).
    void AutoScroll(int x, int y, int margin, int maxSpeed) override;
    // A column has no zoom buttons.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void OpenComponent() override;
    // Hidden, the column drops its widgets and marks.
    void CloseComponent() override;
    void mouseEnter(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;

private:
    void Reset();
    void AttachContent();
    // A template of the separator's look and bounds, kept by the column (null for none).
    std::unique_ptr<MCBSeparator> TemplateFrom(const MCBSeparator* separator) const;
    void FitContentToView();
    int ContentWidth() const;
    int ItemHeight() const;
    int ItemWidth() const;
    juce::Rectangle<int> SeparatorBounds(const MCBSeparator& from, std::int64_t index, int columns) const;
    void MakeSeparatorBefore(std::size_t index);
    void MarkItem(std::int64_t index, BrowserItemState state);
    MCBBrowserItem* MakeItem(std::size_t index);
    int RowsPerPage() const;
    void EmitText(boost::signals2::signal<void(const std::string&)>* signal, std::int64_t index);

    // Owned by the column's child table; the rows and separators are the content's owned children.
    DeclarativeUI::SmartComponent* mContent = nullptr;
    std::vector<MCBBrowserItem*> mItems;
    // Indexed by the entry the separator follows; null where none was made.
    std::vector<MCBSeparator*> mSeparators;
    std::unique_ptr<MCBBrowserItem> mItemTemplate;
    std::unique_ptr<MCBSeparator> mRowSeparator;
    std::unique_ptr<MCBSeparator> mColumnSeparator;
    IMCBBrowser* mBrowser = nullptr;
    const MCBTreeNode* mShownParent = nullptr;
    std::size_t mListIndex = 0;
    int mGridColumns = 1;
    std::int64_t mSelected = -1;
    std::int64_t mPreSelected = -1;
    int mSeparatorHeight = 0;
    int mColumnSeparatorWidth = 0;
    boost::signals2::signal<void(const std::string&)>* mSelectedText = nullptr;
    boost::signals2::signal<void(const std::string&)>* mPreSelectedText = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
