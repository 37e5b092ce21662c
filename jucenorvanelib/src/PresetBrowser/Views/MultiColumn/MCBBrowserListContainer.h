#pragma once

// One column of a multi-column browser: the entries of one tree level, one row each. Row widgets
// are cloned from the column's item template for about three pages around the visible rows only,
// so a column of thousands of entries opens at once. The column marks a selected and a
// pre-selected row and scrolls vertically (wheel, or to bring the pre-selected row into view).
//
// Signals: "SelectedItemText", "PreSelectedItemText" (text). Slot: "SetItemsBGActiveColor" (text).
// Thread: the message thread only.

#include "DeclarativeUI/SmartComponent.h"
#include "PresetBrowser/Views/MultiColumn/MCBBrowserItem.h"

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

class MCBBrowserListContainer : public DeclarativeUI::SmartComponent
{
public:
    explicit MCBBrowserListContainer(const std::string& name, int gridColumns = 1);
    ~MCBBrowserListContainer() override;
    static std::unique_ptr<MCBBrowserListContainer> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                           DeclarativeUI::SShared& shared);

    // A column of one grid column, this column's size and look, without entries or templates.
    std::unique_ptr<MCBBrowserListContainer> Clone(const std::string& name) const;

    void SetBrowser(IMCBBrowser* browser, std::size_t index);
    IMCBBrowser* GetBrowser() const { return mBrowser; }
    std::size_t GetListIndex() const { return mListIndex; }
    void SetItemTemplate(std::unique_ptr<MCBBrowserItem> item);
    MCBBrowserItem* GetItemTemplate() const { return mItemTemplate.get(); }
    // The line between rows (a horizontal separator: its height and colour) and, in a grid of
    // several columns, the line between the entries of a row (a vertical one: its width).
    void SetRowSeparator(const MCBSeparator* separator);
    void SetColumnSeparator(const MCBSeparator* separator);
    // A vertical separator goes between the grid's columns, any other between its rows.
    void SetSeparator(const MCBSeparator* separator);
    int GetColumnGap() const { return mGridColumns > 1 ? mColumnSeparatorWidth : 0; }
    int GetGridColumns() const { return mGridColumns; }
    // The folder whose children the column lists (not owned; reset at every rebuild).
    void SetShownParent(const MCBTreeNode* parent) { mShownParent = parent; }
    const MCBTreeNode* GetShownParent() const { return mShownParent; }

    // Drops every row widget, sizes the content for count entries and makes the first pages.
    void SetItemCount(std::size_t count);
    std::size_t GetItemCount() const { return mItems.size(); }
    void CreateItemsAround(std::size_t first);
    void Select(std::int64_t index, bool alsoPreSelect);
    void PreSelect(std::int64_t index);
    std::int64_t GetSelectedIndex() const { return mSelected; }
    std::int64_t GetPreSelectedIndex() const { return mPreSelected; }
    MCBBrowserItem* GetItem(std::size_t index) const;
    std::size_t GetNumMadeItems() const;
    void ScrollToPreSelected(bool centre, bool upwards);
    void ScrollTo(int top);
    int GetScrollTop() const { return mScrollTop; }
    int GetRowStride() const;
    int GetContentHeight() const;
    void SetItemsBGActiveColor(const std::string& text);

    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;
    void resized() override;
    void paint(juce::Graphics& g) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;

private:
    void MarkItem(std::int64_t index, BrowserItemState state);
    void PaintColumnSeparators(juce::Graphics& g) const;
    MCBBrowserItem* MakeItem(std::size_t index);
    int RowsPerPage() const;
    void EmitText(boost::signals2::signal<void(const std::string&)>* signal, std::int64_t index);

    juce::Component mContent;
    std::vector<std::unique_ptr<MCBBrowserItem>> mItems;
    std::unique_ptr<MCBBrowserItem> mItemTemplate;
    IMCBBrowser* mBrowser = nullptr;
    const MCBTreeNode* mShownParent = nullptr;
    std::size_t mListIndex = 0;
    int mGridColumns = 1;
    std::int64_t mSelected = -1;
    std::int64_t mPreSelected = -1;
    int mScrollTop = 0;
    int mSeparatorHeight = 0;
    juce::Colour mSeparatorColour = juce::Colour(0x00FFFFFF);
    int mColumnSeparatorWidth = 0;
    juce::Colour mColumnSeparatorColour = juce::Colour(0x00FFFFFF);
    boost::signals2::signal<void(const std::string&)>* mSelectedText = nullptr;
    boost::signals2::signal<void(const std::string&)>* mPreSelectedText = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
