// Mouse handling of the result list: the click protocol, hover and the scrolling of texts that do
// not fit, and the drag of the selected rows.
#include "Widgets/ResultList.h"

#include "DeclarativeUI/GuiBorder.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Norvane::JuceNorvaneLib::Widgets {

using DeclarativeUI::GuiBorder;

// A release is tried in a fixed order: the end of a drag, a double click, a release below the
// rows, then a change of selection followed by the click report. Each earlier case returns, so a
// release that ends a drag never alters the selection here.
void ResultList::mouseUp(const juce::MouseEvent& e)
{
    GuiBorder::Run("mouseUp", [&] {
        // A refusal holds for one press; clearing it lets the next press try to drag again.
        mDragRefused = false;
        if (EndDrag())
            return;
        const int count = mRowsModel.GetNbRows();
        const int at = RowAt(e.y);
        // A position above the rows counts as row 0, and one below them is capped at count. With 3
        // rows, a release in the empty area gives row 3, which the row >= count test further down
        // discards.
        const int row = at < 0 ? 0 : std::min(at, count);
        const std::int64_t now = e.eventTime.toMilliseconds();
        const bool doubleClick = now - mLastMouseUpMs < kDoubleClickMs && row == mLastClickedRow;
        mLastMouseUpMs = now;
        if (doubleClick)
        {
            // In this mode the first click is still waiting on its timer. Cancelling it means the
            // double click is reported alone, not after a single click.
            if (mClickDelayMode == 1)
            {
                stopTimer(kClickDelayTimer);
                mPendingRow = -1;
            }
            OnRowClicked(kDoubleClick, row, e.x, e.mods);
            return;
        }
        if (row >= count)
            return;
        // Only the platform's context click opens the menu: Ctrl is Command here, and a Ctrl+click
        // adds the row to the selection. A context click on a selected row keeps the selection,
        // so that the menu acts on all of it.
        const bool popup = e.mods.isPopupMenu();
        // Storing -1 after a context click keeps a quick second release on that row from being
        // taken for a double click.
        mLastClickedRow = popup ? -1 : row;
        if (!mSelectionFrozen && !(popup && IsRowSelected(row)))
        {
            if (mMultiSelection && e.mods.isCommandDown())
            {
                ToggleRowSelection(row);
                NotifySelectionChanged(mSelection);
            }
            else if (mMultiSelection && e.mods.isShiftDown() && !mSelection.empty())
            {
                SelectRange(row);
                NotifySelectionChanged(mSelection);
            }
            else
            {
                // A disabled or blank row leaves the selection as it was, and the return also
                // skips the click report.
                if (!IsRowEnabled(row) || mRowsModel.GetText(row, 0).empty())
                    return;
                // Clearing comes first because toggling a row that is already selected would
                // deselect it.
                ClearSelectionAndTell();
                ToggleRowSelection(row);
                NotifySelectionChanged(mSelection);
            }
        }
        // The selection has already changed; only the report waits, for as long as a second click
        // could still make this a double click. Position and modifiers are stored because the
        // event is gone when timerCallback fires.
        if (!popup && mClickDelayMode == 1)
        {
            mPendingRow = row;
            mPendingX = e.x;
            mPendingMods = e.mods;
            startTimer(kClickDelayTimer, static_cast<int>(kDoubleClickMs));
            return;
        }
        OnRowClicked(popup ? kPopupClick : kClick, row, e.x, e.mods);
    });
}

// Decides whether a click is reported; the selection was settled before, in mouseUp. Rows whose
// first column is empty are ignored for every kind of click.
void ResultList::OnRowClicked(int kind, int row, int /*x*/, const juce::ModifierKeys& mods)
{
    if (mRowsModel.GetText(row, 0).empty())
        return;
    if (kind == kDoubleClick)
    {
        if (IsRowEnabled(row))
        {
            NotifyRowClicked(row, kDoubleClick);
            Emit("ListDoubleClicked", mListDoubleClicked);
        }
        return;
    }
    if (kind == kPopupClick && !mPopupClicksAsClicks)
        return;
    // A click that extends a multiple selection is not reported as a row click. Listeners learn of
    // it through the selection change alone.
    const bool extended =
        mMultiSelection && (mods.isCommandDown() || (mods.isShiftDown() && !mSelection.empty()));
    if (!extended && IsRowEnabled(row))
    {
        // Restarts the text scrolling cycle at its initial pause.
        mElapsedMs = 0.0f;
        NotifyRowClicked(row, kind);
    }
}

void ResultList::mouseMove(const juce::MouseEvent& e)
{
    GuiBorder::Run("mouseMove", [&] {
        const int at = RowAt(e.y);
        const int count = mRowsModel.GetNbRows();
        // The two calls see the position differently: the hover state takes the capped row, where
        // count stands for the area below the rows, while the listeners get -1 for that value.
        UpdateHover(at < 0 ? 0 : std::min(at, count));
        NotifyHoveredRowChanged(at == count ? -1 : at);
    });
}

void ResultList::UpdateHover(int row)
{
    // Without this return every small mouse move within a row would restart the scrolling.
    if (row == mHoveredRow)
        return;
    // Must run before mScrollingRow changes, since it resets the offsets for the row stored there.
    StopTextScrolling();
    mScrollingRow = row;
    const int rowHeight = GetRowHeight();
    repaint(0, mHoveredRow * rowHeight, getWidth(), rowHeight);
    repaint(0, row * rowHeight, getWidth(), rowHeight);
    mHoveredRow = row;
    const juce::Font font = mFont.withHeight(static_cast<float>(getWidth()) * mFontSize);
    int overflow = 0;
    for (std::size_t column = 0; column < mColumns.size(); ++column)
    {
        const auto text = juce::String::fromUTF8(mRowsModel.GetText(row, static_cast<int>(column)).c_str());
        // Negative room is the overflow, so the minimum finds the widest one. A text of 150 pixels
        // in a column of 120 gives -30, and the scroll then lasts 30 times kTextScrollMsPerPixel.
        // If every text fits, overflow stays 0 and no timer starts.
        const int room = GetColumnTextWidth(static_cast<int>(column))
                         - static_cast<int>(std::ceil(font.getStringWidthFloat(text)));
        overflow = std::min(overflow, room);
    }
    mLargestOverflow = overflow;
    if (overflow < 0)
    {
        mElapsedMs = 0.0f;
        mTextScrollDuration = -kTextScrollMsPerPixel * static_cast<float>(overflow);
        startTimer(kTextScrollTimer, static_cast<int>(kTextScrollStepMs));
    }
}

void ResultList::StopTextScrolling()
{
    stopTimer(kTextScrollTimer);
    SetScrollOffset(mScrollingRow, 0);
}

void ResultList::mouseExit(const juce::MouseEvent& e)
{
    GuiBorder::Run("mouseExit", [&] {
        if (mHoveredRow < 0)
            return;
        StopTextScrolling();
        const int rowHeight = GetRowHeight();
        repaint(0, mHoveredRow * rowHeight, getWidth(), rowHeight);
        mHoveredRow = -1;
        NotifyHoveredRowChanged(-1);
    });
    // Runs even if no row was hovered, because the return above leaves just the lambda.
    SmartComponent::mouseExit(e);
}

void ResultList::timerCallback(int timerId)
{
    GuiBorder::Run("timerCallback", [&] {
        if (timerId == kClickDelayTimer)
        {
            // JUCE timers repeat until stopped, and the delayed click must be reported once. The
            // pending row is also cleared before the report, so code called from it finds no click
            // waiting.
            stopTimer(kClickDelayTimer);
            const int row = mPendingRow;
            mPendingRow = -1;
            if (row >= 0)
                OnRowClicked(kClick, row, mPendingX, mPendingMods);
            return;
        }
        if (timerId != kTextScrollTimer || mTextScrollDuration <= 0.0f)
            return;
        // t stays 0 during the first pause, rises to 1 over the scroll duration and stays there
        // for a second pause, after which the elapsed time returns to 0 and the text jumps back.
        // With an overflow of -30, t = 0.5 gives an offset of -15. The check above rules out a
        // division by zero.
        const float t = std::clamp((mElapsedMs - kTextScrollPauseMs) / mTextScrollDuration, 0.0f, 1.0f);
        SetScrollOffset(mScrollingRow, static_cast<int>(t * static_cast<float>(mLargestOverflow)));
        mElapsedMs += kTextScrollStepMs;
        if (mElapsedMs > 2.0f * kTextScrollPauseMs + mTextScrollDuration)
            mElapsedMs = 0.0f;
    });
}

void ResultList::SetScrollOffset(int row, int offset)
{
    if (!mScrollOverflowingText || row < 0 || row >= mRowsModel.GetNbRows())
        return;
    mScrollOffsets.resize(mColumns.size(), 0);
    const juce::Font font = mFont.withHeight(static_cast<float>(getWidth()) * mFontSize);
    for (std::size_t column = 0; column < mColumns.size(); ++column)
    {
        const auto text = juce::String::fromUTF8(mRowsModel.GetText(row, static_cast<int>(column)).c_str());
        const int textWidth = mColumns[column].textWidth;
        const int pixels = static_cast<int>(std::ceil(font.getStringWidthFloat(text)));
        // Each column stops at its own end. For an offset of -30, a column that overflows by 10
        // gets max(-30, -10) = -10 and waits there while a longer text scrolls on.
        if (pixels >= textWidth)
            mScrollOffsets[column] = std::max(offset, textWidth - pixels);
    }
    const int rowHeight = GetRowHeight();
    repaint(0, mHoveredRow * rowHeight, getWidth(), rowHeight);
}

// Called repeatedly during a press, but it tries to start a drag at most once: either flag, in
// progress or refused, turns later calls away until mouseUp.
void ResultList::mouseDrag(const juce::MouseEvent& e)
{
    GuiBorder::Run("mouseDrag", [&] {
        if (!mDragEnabled || mDragInProgress || mDragRefused)
            return;
        // The distance is rounded first, so 6.4 pixels still count as a click and 6.6 begin a
        // drag.
        if (juce::roundToInt(e.getOffsetFromDragStart().toFloat().getDistanceFromOrigin()) <= 6)
            return;
        auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
        // The row the press was on: a quick hand is past it by the time the drag starts.
        const int row = RowAt(e.getMouseDownY());
        if (container == nullptr || row < 0 || row >= mRowsModel.GetNbRows())
            return;
        // Refused until StartDragging says otherwise: only a drag that began makes the release its end.
        mDragRefused = true;
        // The selection is changed temporarily to work out which rows to drag. With row 2
        // selected, dragging row 5 takes row 5 alone, and row 2 is selected again afterwards.
        // Listeners are told of both changes.
        const std::vector<int> saved = mSelection;
        if (e.mods.isCommandDown())
            ToggleRowSelection(row);
        else if (e.mods.isShiftDown() && !mSelection.empty())
            SelectRange(row);
        else if (!IsRowSelected(row))
            mSelection = {row};
        NotifySelectionChanged(mSelection);
        // Command-dragging the sole selected row can empty the selection. The old one is then
        // restored, and the flag set above keeps the rest of this press from trying again.
        if (mSelection.empty() || mRowsModel.GetNbRows() == 0)
        {
            mSelection = saved;
            NotifySelectionChanged(mSelection);
            return;
        }
        // A sorted copy, so the dragged rows are in ascending order while the selection keeps its
        // own.
        mDraggedRows = mSelection;
        std::sort(mDraggedRows.begin(), mDraggedRows.end());
        juce::Point<int> offset;
        const juce::Image image = CreateDragImage(e.getPosition(), offset);
        // The drag takes the rows it starts from (a row nobody had selected among them); the
        // selection is the user's again once the drag has them.
        mDragInProgress = StartDragging(container, image, offset);
        mDragRefused = !mDragInProgress;
        mSelection = saved;
        NotifySelectionChanged(mSelection);
        UpdateAccessibilityTitle();
    });
}

// Returning true tells mouseUp that the release belonged to a drag and is not a click. The flag is
// cleared before DragEnded, so that code called from there already sees the drag as over.
bool ResultList::EndDrag()
{
    if (!mDragInProgress)
        return false;
    mDragInProgress = false;
    DragEnded();
    return true;
}

// Starts a drag of given rows without touching the selection, unlike mouseDrag. A drag already
// under way is left alone, with its rows, and the result is false. The rows are stored before
// StartDragging so that they are in place when the drag begins.
bool ResultList::DragRows(std::vector<int> rows, juce::DragAndDropContainer* container, const juce::Image& image,
                          juce::Point<int> offset)
{
    if (mDragInProgress)
        return false;
    std::sort(rows.begin(), rows.end());
    mDraggedRows = std::move(rows);
    mDragInProgress = StartDragging(container, image, offset);
    return mDragInProgress;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
