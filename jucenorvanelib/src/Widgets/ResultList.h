#pragma once

#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/ISRows.h"
#include "Widgets/IScrollingContainer.h"
#include "Widgets/ResultListInfos.h"

#include <boost/signals2/signal.hpp>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// The base of the editor's tabular lists: rows of text columns stacked vertically, with hover
// highlight, single and multiple selection by mouse and keyboard, a click protocol that tells
// single, double and popup clicks apart, an optional drag of the selected rows, horizontal scrolling
// of texts that do not fit their column, and automatic scrolling of the container it sits in.
//
// It has no tag of its own: a subclass builds it in its creator, with the look read by
// ReadResultListInfos and a rows model it implements itself, and sets the mode flags right after
// construction. Fonts scale with the width: the font size becomes a fraction of the width once the
// children are loaded, and nothing is painted before that.
//
// Thread: the message thread only (toolkit events, its two timers, listener calls and slots).
class ResultList : public DeclarativeUI::SmartComponent, public juce::MultiTimer
{
public:
    // Kinds of a row click.
    static constexpr int kDoubleClick = 0;
    static constexpr int kClick = 1;
    static constexpr int kPopupClick = 2;
    static constexpr int kClickDelayTimer = 0;
    static constexpr int kTextScrollTimer = 1;
    static constexpr std::int64_t kDoubleClickMs = 400;

    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void OnRowClicked(int row, int kind) = 0;
        virtual void OnDeleteRequested(const std::vector<int>& selection) = 0;
        virtual void OnRowAction(int, int, bool) {}
        virtual void OnSelectionChanged(const std::vector<int>& selection) = 0;
        virtual void OnRowHovered(int row) = 0;
    };

    ResultList(const std::string& name, const SResultListInfos& infos, ISRows& rows,
               const std::string& firstRowFont = {});
    ~ResultList() override;

    void AddListener(IListener* listener) { mListeners.insert(listener); }
    void RemoveListener(IListener* listener) { mListeners.erase(listener); }
    using SmartComponent::AddListener;
    using SmartComponent::RemoveListener;

    // ---- toolkit and builder hooks ----
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void parentHierarchyChanged() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType cause) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context) override;
    void PaintBackground(juce::Graphics& g) override;
    void LayoutChildren() override;
    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;

    // ---- overridable behaviour ----
    virtual void OnRowClicked(int kind, int row, int x, const juce::ModifierKeys& mods);
    virtual bool IsRowEnabled(int /*row*/) const { return true; }
    virtual void NotifyDeleteRequested(const std::vector<int>& rows);
    virtual void NotifyRowAction(int a, int b, bool flag);
    virtual void NotifyRowClicked(int row, int kind);
    virtual void NotifySelectionChanged(const std::vector<int>& rows);
    virtual void NotifyHoveredRowChanged(int row);
    void timerCallback(int timerId) override;
    // With scrollToRow, an empty selection scrolls to the top and a new single row to that row.
    virtual void SetSelectedRows(const std::vector<int>& rows, bool scrollToRow);
    virtual void SetHighlightedRow(int row);
    virtual void UpdateAccessibilityTitle();
    virtual int GetColumnTextWidth(int column) const;
    // Called for every painted row before the hover and selection colours apply.
    virtual void AdjustRowColours(juce::Colour& /*text*/, juce::Colour& /*secondary*/, int /*row*/) const {}
    virtual void UpdateHeight();
    // True when a drag began: a list may refuse rows it cannot drag, and a refused drag leaves the
    // release to be the click it was.
    virtual bool StartDragging(juce::DragAndDropContainer* /*container*/, const juce::Image& /*image*/,
                               juce::Point<int> /*offset*/)
    {
        return false;
    }
    // The release that ends a drag StartDragging began, dropped or not.
    virtual void DragEnded() {}

    // ---- selection ----
    void SelectFirstRow();
    bool IsRowSelected(int row) const;
    void ToggleRowSelection(int row);
    void SelectRange(int row);
    void AddRowToSelection(int row);
    void RemoveRowFromSelection(int row);
    const std::vector<int>& GetSelection() const { return mSelection; }

    // ---- text scrolling and dragging ----
    void SetScrollOffset(int row, int offset);
    const std::vector<int>& GetScrollOffsets() const { return mScrollOffsets; }
    int GetScrollingRow() const { return mScrollingRow; }
    int GetLargestOverflow() const { return mLargestOverflow; }
    float GetTextScrollDuration() const { return mTextScrollDuration; }
    juce::Image CreateDragImage(juce::Point<int> position, juce::Point<int>& offset);
    // The rows of the drag in progress or of the last one, sorted.
    const std::vector<int>& GetDraggedRows() const { return mDraggedRows; }
    // Starts a drag of rows (sorted first) with that image, as a drag of the mouse does: the next
    // release ends it. False when no drag began (one is in progress already, or StartDragging
    // refused the rows): nothing is dragged then and the release stays a click.
    [[nodiscard]] bool DragRows(std::vector<int> rows, juce::DragAndDropContainer* container,
                                const juce::Image& image, juce::Point<int> offset);
    bool IsDragInProgress() const { return mDragInProgress; }

    // ---- geometry ----
    int GetRowHeight() const;
    // The height of the rows' text font ("fontsize" scaled with the list's width).
    float GetTextFontHeight() const;
    // The row under y, counting the extra rows; -1 outside.
    int RowAt(int y) const;
    // Where the container scrolls to show row: its top, or 0 for a row outside the rows and extra rows.
    int ScrollTargetY(int row) const;
    int GetHoveredRow() const { return mHoveredRow; }
    int GetHighlightedRow() const { return mHighlightedRow; }
    IScrollingContainer* GetScrollingContainer() const { return mContainer; }
    const std::vector<SResultListColumn>& GetColumns() const { return mColumns; }
    std::vector<SResultListColumn>& GetColumns() { return mColumns; }
    bool IsInitialised() const { return mInitialised; }
    ISRows& GetRows() const { return mRowsModel; }

    // Mode flags, set by subclasses right after construction.
    int mClickDelayMode = 0;
    bool mMultiSelection = true;
    bool mSelectionFrozen = false;
    bool mDeleteKeyEnabled = true;
    int mExtraRows = 1;
    bool mSkipAutoScrollOnLayout = false;
    bool mScrollOverflowingText = false;
    bool mPopupClicksAsClicks = false;
    bool mDragEnabled = false;

protected:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    // Replaces the selection without telling anyone (for owners that mirror an outside state).
    void ReplaceSelectionQuietly(std::vector<int> rows);
    void ResetHoveredRow() { mHoveredRow = -1; }
    void EmitListChanged();
    void ScrollToRow(int row, int maxSpeed);
    // Ends the drag in progress as its release does (DragEnded); false when none was in progress.
    bool EndDrag();

private:
    void LookUpScrollingContainer();
    void ClearSelectionAndTell();
    void UpdateHover(int row);
    void StopTextScrolling();
    std::pair<int, int> VisibleRows() const;
    juce::Font RowFont(int row) const;
    void PaintRowTexts(juce::Graphics& g, int row, int rowHeight);
    void SetColourFromSlot(juce::Colour& colour, const std::string& text);

    std::set<IListener*> mListeners;
    ISRows& mRowsModel;
    bool mInitialised = false;
    std::int64_t mLastMouseUpMs = 0;
    int mLastClickedRow = -1;
    int mPendingRow = -1;
    int mPendingX = 0;
    juce::ModifierKeys mPendingMods;
    juce::Colour mTextHoverColour;
    juce::Colour mTextActiveColour;
    juce::Colour mSecondaryTextColour;
    juce::Colour mBgHoverColour;
    juce::Colour mBgActiveColour;
    juce::Colour mBarColour;
    std::string mFontName;
    std::string mFirstRowFontName;
    juce::Font mFont;
    std::optional<juce::Font> mFirstRowFont;
    std::optional<juce::Font> mIconFont;
    float mFontSize = 0.0f;
    float mRowHeight = 0.0f;
    float mPaddingX = 0.0f;
    std::vector<int> mSelection;
    int mHoveredRow = -1;
    int mHighlightedRow = -1;
    std::vector<SResultListColumn> mColumns;
    IScrollingContainer* mContainer = nullptr;
    bool mInLayout = false;
    static constexpr float kTextScrollPauseMs = 500.0f;
    static constexpr float kTextScrollStepMs = 30.0f;
    static constexpr float kTextScrollMsPerPixel = 20.0f;
    float mTextScrollDuration = 0.0f;
    int mLargestOverflow = 0;
    int mScrollingRow = -1;
    float mElapsedMs = 0.0f;
    std::vector<int> mScrollOffsets;
    std::string mNonClickableIcon;
    std::vector<int> mDraggedRows;
    bool mDragInProgress = false;
    // The press's drag was refused: the moves that follow before the release do not ask again.
    bool mDragRefused = false;
    boost::signals2::signal<void()>* mListChanged = nullptr;
    boost::signals2::signal<void()>* mListDoubleClicked = nullptr;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
