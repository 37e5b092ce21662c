/*
 * Keeps the geometry, selection and keyboard handling of a list whose rows come from a model. Row
 * positions follow from the row height, which scales with the list's width, and both hit testing
 * and scrolling use it. Selection changes go through a few methods that differ in whether they
 * tell the listeners, so a caller has to pick the right one or notify itself. Arrow keys end in
 * the same OnRowClicked hook as a click, and scrolling is left to the enclosing container when one
 * is attached to this list.
 */
#include "Widgets/ResultList.h"

#include "DeclarativeUI/GuiBorder.h"
#include "DeclarativeUI/SmartComponentAH.h"
#include "LookAndFeel/NFont.h"

#include <CLog.h>
#include <CSingleton.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace Norvane::JuceNorvaneLib::Widgets {

using DeclarativeUI::GuiBorder;

namespace {

// The handler of every list: a list role, the widget's one press action.
class ResultListAH : public DeclarativeUI::SmartComponentAH
{
public:
    explicit ResultListAH(juce::Component& list) : SmartComponentAH(list, juce::AccessibilityRole::list) {}
};

} // namespace

ResultList::ResultList(const std::string& name, const SResultListInfos& infos, ISRows& rows,
                       const std::string& firstRowFont)
    : SmartComponent(name), mRowsModel(rows), mTextHoverColour(infos.textHoverColour),
      mTextActiveColour(infos.textActiveColour), mSecondaryTextColour(infos.secondaryTextColour),
      mBgHoverColour(infos.bgHoverColour), mBgActiveColour(infos.bgActiveColour), mBarColour(infos.barColour),
      mFontName(infos.font), mFirstRowFontName(firstRowFont), mFontSize(infos.fontSize), mRowHeight(infos.rowHeight),
      mPaddingX(infos.paddingX), mNonClickableIcon(infos.nonClickableIcon)
{
    setWantsKeyboardFocus(true);
}

ResultList::~ResultList()
{
    // Both timers stop before the members their callback works on are destroyed.
    stopTimer(kClickDelayTimer);
    stopTimer(kTextScrollTimer);
}

std::unique_ptr<juce::AccessibilityHandler> ResultList::createAccessibilityHandler()
{
    return std::make_unique<ResultListAH>(*this);
}

bool ResultList::RegisterSignalImpl(const std::string& name)
{
    if (name == "ListChanged" || name == "ListDoubleClicked")
    {
        // A second request keeps the first signal and the connections made to it.
        if (auto* signal = CreateSignal<void()>(name))
            (name == "ListChanged" ? mListChanged : mListDoubleClicked) = signal;
        return true;
    }
    return SmartComponent::RegisterSignalImpl(name);
}

bool ResultList::RegisterSlotImpl(const std::string& name)
{
    // A pointer to member lets one slot body serve three colours; other names go to the base
    // class.
    juce::Colour ResultList::* target = nullptr;
    if (name == "SetTextHoverColor")
        target = &ResultList::mTextHoverColour;
    else if (name == "SetTextActiveColor")
        target = &ResultList::mTextActiveColour;
    else if (name == "SetBgActiveColor")
        target = &ResultList::mBgActiveColour;
    else
        return SmartComponent::RegisterSlotImpl(name);
    CreateSlot<void(const std::string&)>(
        name, std::function<void(const std::string&)>([this, target](const std::string& text) {
            SetColourFromSlot(this->*target, text);
        }));
    return true;
}

void ResultList::SetColourFromSlot(juce::Colour& colour, const std::string& text)
{
    colour = ParseHexSlotColour(text);
    repaint();
}

void ResultList::EmitListChanged()
{
    Emit("ListChanged", mListChanged);
}

// ---------------------------------------------------------------- lifecycle and geometry

void ResultList::UpdateAfterChildrenLoading()
{
    // The size read from the description is in layout pixels; from here on it is a share of the width.
    if (!mInitialised && getWidth() > 0)
        mFontSize /= static_cast<float>(getWidth());
    auto& fonts = LookAndFeel::NFont::GetInstance();
    mFont = fonts.GetFont(mFontName);
    if (!mFirstRowFontName.empty())
        mFirstRowFont = fonts.GetFont(mFirstRowFontName);
    // Keeps a later call from dividing the font size again: 14 pixels in a list 700 wide becomes
    // 0.02 once and must stay so.
    mInitialised = true;
}

void ResultList::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& /*context*/)
{
    LookUpScrollingContainer();
}

// The container pointer is cached, so it is looked up again whenever the list or one of its
// ancestors gets another parent.
void ResultList::parentHierarchyChanged()
{
    GuiBorder::Run("parentHierarchyChanged", [this] { LookUpScrollingContainer(); });
}

void ResultList::LookUpScrollingContainer()
{
    // A zoomable area shows the list through its viewport: the container is an ancestor, not the parent.
    mContainer = nullptr;
    for (juce::Component* c = getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (auto* container = dynamic_cast<IScrollingContainer*>(c))
        {
            // The search ends at the nearest container. If that one scrolls another component,
            // mContainer stays null and ScrollToRow does nothing.
            if (container->GetAttachedComponentName() == getName().toStdString())
                mContainer = container;
            return;
        }
}

// The described row height belongs to the initial width: 20 at a width of 400 becomes 30 when the
// list is 600 wide. Without an initial width the current one is used, which leaves the height
// unscaled. 0 means that there is no usable geometry yet.
int ResultList::GetRowHeight() const
{
    const int reference = GetInitialBounds().getWidth() > 0 ? GetInitialBounds().getWidth() : getWidth();
    if (reference <= 0 || mRowHeight <= 0)
        return 0;
    // A list drawn much narrower than its layout still gives each row a pixel: with no height at
    // all its rows could not be hit, painted or scrolled to.
    return std::max(1, static_cast<int>(static_cast<float>(getWidth()) * mRowHeight / static_cast<float>(reference)));
}

int ResultList::RowAt(int y) const
{
    // Negative y is refused before the division, which would round -5 / 30 to row 0. With rows 30
    // high, y = 65 is row 2.
    const int rowHeight = GetRowHeight();
    if (rowHeight <= 0 || y < 0)
        return -1;
    const int row = y / rowHeight;
    return row < mRowsModel.GetNbRows() + mExtraRows ? row : -1;
}

int ResultList::ScrollTargetY(int row) const
{
    return row >= 0 && row < mRowsModel.GetNbRows() + mExtraRows ? row * GetRowHeight() : 0;
}

void ResultList::ScrollToRow(int row, int maxSpeed)
{
    if (mContainer != nullptr)
        mContainer->AutoScroll(0, ScrollTargetY(row), 3 * GetRowHeight(), maxSpeed);
}

void ResultList::UpdateHeight()
{
    // Even with no rows and no extra rows the list stays one row high.
    setBounds(getX(), getY(), getWidth(), GetRowHeight() * std::max(mRowsModel.GetNbRows() + mExtraRows, 1));
}

void ResultList::LayoutChildren()
{
    // Our own height change reports back through resized() into this pass.
    if (mInLayout)
        return;
    const juce::ScopedValueSetter<bool> guard(mInLayout, true);
    // The height is settled before the base lays out the children and before the container is
    // asked to scroll.
    UpdateHeight();
    SmartComponent::LayoutChildren();
    // Each layout pass brings the first selected row, or the top, back into view unless a subclass
    // switches that off.
    if (!mSkipAutoScrollOnLayout)
        ScrollToRow(mSelection.empty() ? 0 : mSelection.front(), INT_MAX);
    LayOutResultListColumns(mColumns, getWidth(), mPaddingX);
}

int ResultList::GetColumnTextWidth(int column) const
{
    if (column < 0 || column >= static_cast<int>(mColumns.size()))
        return 0;
    return mColumns[static_cast<std::size_t>(column)].textWidth;
}

// ---------------------------------------------------------------- notifications

void ResultList::NotifyDeleteRequested(const std::vector<int>& rows)
{
    // The loop runs over a copy because a listener may add or remove listeners while it is called.
    // One removed during the loop is still called in this round, so it has to live until the loop
    // ends. The other notifications work the same way.
    for (IListener* listener : std::set<IListener*>(mListeners))
        listener->OnDeleteRequested(rows);
}

void ResultList::NotifyRowAction(int a, int b, bool flag)
{
    for (IListener* listener : std::set<IListener*>(mListeners))
        listener->OnRowAction(a, b, flag);
}

void ResultList::NotifyRowClicked(int row, int kind)
{
    for (IListener* listener : std::set<IListener*>(mListeners))
        listener->OnRowClicked(row, kind);
}

void ResultList::NotifySelectionChanged(const std::vector<int>& rows)
{
    // A listener may change the selection: each gets the one this call was made with.
    const std::vector<int> selection = rows;
    for (IListener* listener : std::set<IListener*>(mListeners))
        listener->OnSelectionChanged(selection);
}

void ResultList::NotifyHoveredRowChanged(int row)
{
    for (IListener* listener : std::set<IListener*>(mListeners))
        listener->OnRowHovered(row);
}

// ---------------------------------------------------------------- selection

bool ResultList::IsRowSelected(int row) const
{
    return std::find(mSelection.begin(), mSelection.end(), row) != mSelection.end();
}

void ResultList::AddRowToSelection(int row)
{
    // Extra rows can be hit by RowAt but not selected, and a row is never added twice here.
    // Additions tell no listener: the caller notifies once it has finished, whereas
    // RemoveRowFromSelection notifies by itself.
    if (row < 0 || row >= mRowsModel.GetNbRows() || IsRowSelected(row))
        return;
    // The order of the selection matters: the back is the row added last, from which ranges, arrow
    // keys and the accessibility title start.
    mSelection.push_back(row);
    UpdateAccessibilityTitle();
    repaint();
}

void ResultList::RemoveRowFromSelection(int row)
{
    std::erase(mSelection, row);
    UpdateAccessibilityTitle();
    NotifySelectionChanged(mSelection);
    repaint();
}

void ResultList::ToggleRowSelection(int row)
{
    if (IsRowSelected(row))
        RemoveRowFromSelection(row);
    else
        AddRowToSelection(row);
}

void ResultList::SelectRange(int row)
{
    // The range starts at the row added last and replaces the old selection. Rows are added
    // upwards, so from 5 to row 2 gives 2, 3, 4, 5 and 5 stays the start of the next range; from 2
    // to row 5 gives the same rows, and the next range starts at 5.
    const int last = mSelection.empty() ? row : mSelection.back();
    mSelection.clear();
    for (int r = std::min(last, row); r <= std::max(last, row); ++r)
        AddRowToSelection(r);
    repaint();
}

void ResultList::SetSelectedRows(const std::vector<int>& rows, bool scrollToRow)
{
    // Scrolling is decided first because it compares the new row with the old selection: selecting
    // the single row that is already selected does not move the view.
    if (scrollToRow)
    {
        if (rows.empty())
            ScrollToRow(0, INT_MAX);
        else if (rows.size() == 1 && !(mSelection.size() == 1 && mSelection.front() == rows.front()))
            ScrollToRow(rows.front(), INT_MAX);
    }
    // The rows are taken as given, without the range and duplicate checks of AddRowToSelection.
    mSelection = rows;
    // A selection replaces the highlight; an empty one leaves it as it is.
    if (!mSelection.empty())
        mHighlightedRow = -1;
    NotifySelectionChanged(mSelection);
    repaint();
}

void ResultList::ReplaceSelectionQuietly(std::vector<int> rows)
{
    mSelection = std::move(rows);
    UpdateAccessibilityTitle();
    repaint();
}

void ResultList::SetHighlightedRow(int row)
{
    mHighlightedRow = row;
    // A negative row removes the highlight and leaves the scroll position alone.
    if (row >= 0)
        ScrollToRow(row, INT_MAX);
    repaint();
}

void ResultList::SelectFirstRow()
{
    if (mRowsModel.GetNbRows() > 0)
    {
        SetSelectedRows({0}, true);
        // The selection is followed by a plain click at x = 0 without modifiers, so that
        // subclasses react as they do to the mouse.
        OnRowClicked(kClick, 0, 0, juce::ModifierKeys());
    }
    // The list takes the focus even when it has no rows.
    grabKeyboardFocus();
}

void ResultList::ClearSelectionAndTell()
{
    mSelection.clear();
    mHighlightedRow = -1;
    NotifySelectionChanged(mSelection);
    repaint();
}

void ResultList::UpdateAccessibilityTitle()
{
    // With nothing selected the last title stays.
    if (mSelection.empty())
        return;
    const int row = mSelection.back();
    juce::String title;
    // The title joins the texts of the row added last, column by column: "Name" and "Type" give
    // "Name, Type".
    for (std::size_t column = 0; column < mColumns.size(); ++column)
    {
        if (column > 0)
            title << ", ";
        title << juce::String::fromUTF8(mRowsModel.GetText(row, static_cast<int>(column)).c_str());
    }
    // Setting a title notifies assistive technology, so an unchanged one is not set again.
    if (title != getTitle())
        setTitle(title);
}

void ResultList::focusGained(FocusChangeType cause)
{
    // The model's texts may have changed since the last selection, so the title is refreshed
    // before the base handles the focus.
    GuiBorder::Run("focusGained", [this] { UpdateAccessibilityTitle(); });
    SmartComponent::focusGained(cause);
}

// ---------------------------------------------------------------- keyboard

bool ResultList::keyPressed(const juce::KeyPress& key)
{
    // done tells whether the key was dealt with here, and handled is then the answer. When done is
    // false the base class gets the key.
    bool handled = false;
    bool done = false;
    GuiBorder::Run("keyPressed", [&] {
        done = true;
        // Tab is taken only while the list itself lacks the focus, for instance when a child has
        // it. Once the list has it, Tab goes on to the base.
        if (key.getKeyCode() == juce::KeyPress::tabKey && !hasKeyboardFocus(false))
        {
            grabKeyboardFocus();
            handled = true;
            return;
        }
        if (key.getKeyCode() == juce::KeyPress::deleteKey)
        {
            if (mDeleteKeyEnabled)
                NotifyDeleteRequested(mSelection);
            // With the delete key disabled the answer is false at once, without asking the base.
            handled = mDeleteKeyEnabled;
            return;
        }
        const bool up = key.getKeyCode() == juce::KeyPress::upKey;
        const bool down = key.getKeyCode() == juce::KeyPress::downKey;
        // Extra rows are not counted, so the arrow keys do not reach them.
        const int count = mRowsModel.GetNbRows();
        if ((!up && !down) || count <= 0)
        {
            done = false;
            return;
        }
        // Without a selection both arrow keys go to the first row.
        int target = 0;
        if (!mSelection.empty())
        {
            const int last = mSelection.back();
            // Wraps at both ends. Adding count is needed because a C++ remainder keeps the sign:
            // with 5 rows, up from 0 gives -1, then 4, and down from 4 gives 0.
            target = ((last + (up ? -1 : 1)) % count + count) % count;
            const int gap = std::abs(target - last);
            // The speed limit grows with the distance: a step to the next row allows 1.5 row
            // heights, a wrap from row 0 to row 9 allows 9. With rows 30 high that is 45 and 270.
            const float f = gap < 2 ? 1.5f : static_cast<float>(gap);
            ScrollToRow(target, static_cast<int>(f * static_cast<float>(GetRowHeight())));
        }
        // Listeners first hear of an empty selection, then of the new one. The second call is
        // needed because AddRowToSelection tells nobody.
        ClearSelectionAndTell();
        AddRowToSelection(target);
        NotifySelectionChanged(mSelection);
        OnRowClicked(kClick, target, 0, juce::ModifierKeys());
        repaint();
        handled = true;
    });
    if (done)
        return handled;
    return SmartComponent::keyPressed(key);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
