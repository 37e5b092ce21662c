/*
 * Shows one column of browser entries as rows cloned from an item template, and makes them lazily:
 * SetItemCount reserves an empty slot per entry, and scrolling or marking fills the slots around a
 * position. The content component owns the row and separator widgets, while mItems and mSeparators
 * hold plain pointers to them, so Reset has to empty both together. What a row shows is asked of
 * the browser when the row is made, so the browser, item template and separators have to be set
 * before SetItemCount. Select and PreSelect keep two indices, where -1 means none, and send the
 * entry text through signals.
 */
#include "PresetBrowser/Views/MultiColumn/MCBBrowserListContainer.h"

#include "PresetBrowser/Views/MultiColumn/IMCBBrowser.h"
#include "PresetBrowser/Views/MultiColumn/MCBSeparator.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <algorithm>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

// Reads hexadecimal ARGB text with or without "0x": " 0xFF3A6EA5" skips the blank and the prefix,
// then gives 0xFF3A6EA5. Empty, non-hexadecimal or overflowing text gives transparent white, the
// value the item look uses for an unset colour. Text after the digits is ignored.
juce::Colour ReadItemsActiveColour(const std::string& text)
{
    std::size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos)
        return juce::Colour(0x00FFFFFF);
    if (text.compare(at, 2, "0x") == 0 || text.compare(at, 2, "0X") == 0)
        at += 2;
    // strtoull would itself accept blanks or a sign here and would turn "-1" into a huge number,
    // so the first character has to be a hexadecimal digit.
    if (at >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[at])))
        return juce::Colour(0x00FFFFFF);
    // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise reject a good value.
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str() + at, nullptr, 16);
    if (errno == ERANGE)
        return juce::Colour(0x00FFFFFF);
    // Only the low 32 bits count: "1FF000000" gives 0xFF000000. Six digits such as "FF0000" leave
    // the alpha at 0.
    return juce::Colour(static_cast<juce::uint32>(value & 0xFFFFFFFFull));
}

// At least one grid column is kept, because the layout code divides by mGridColumns. The content
// bears the same name that is handed to the base class.
MCBBrowserListContainer::MCBBrowserListContainer(const std::string& name, int gridColumns)
    : ZoomableComponent(name, name + "_viewport", Options{false, false, false, false}),
      mGridColumns(std::max(gridColumns, 1))
{
    auto content = std::make_unique<DeclarativeUI::SmartComponent>(name + "_viewport");
    content->setBounds(0, 0, getWidth(), 100);
    // The column sizes and scrolls its content itself: no layout of the column re-places it.
    content->SetLayoutMode(DeclarativeUI::SmartComponent::Fixed);
    // The content itself takes no clicks, but the rows inside it do.
    content->setInterceptsMouseClicks(false, true);
    // The plain pointer is taken before AddChild moves the ownership away; mContent stays in use
    // for the column's whole life.
    mContent = content.get();
    addAndMakeVisible(*mContent);
    AddChild(std::move(content));
    AttachContent();
    setWantsKeyboardFocus(true);
}

MCBBrowserListContainer::~MCBBrowserListContainer()
{
    // The widgets go before the rest of the column, which they point back to.
    mContent->DeleteAllChildren();
}

std::unique_ptr<MCBBrowserListContainer> MCBBrowserListContainer::Create(const rapidxml::xml_node<>& node,
                                                                         const std::string& name,
                                                                         DeclarativeUI::SShared& shared)
{
    const Widgets::NodeAttributes a(node, shared);
    auto list = std::make_unique<MCBBrowserListContainer>(name, a.Int("number-of-column", 1));
    list->ReadSettings(a);
    // Read again over what the settings set: a column's bars and sizing are its own.
    list->AttachContent();
    return list;
}

// The copy is constructed with one grid column, whatever this one has. No browser, item template
// or separator is set here, and MakeItem makes no row until the first two are.
std::unique_ptr<MCBBrowserListContainer> MCBBrowserListContainer::Clone(const std::string& name) const
{
    auto clone = std::make_unique<MCBBrowserListContainer>(name, 1);
    clone->setSize(getWidth(), getHeight());
    clone->CopyAttributesFrom(*this);
    clone->AttachContent();
    clone->setBounds(getBounds());
    return clone;
}

// The base class runs first so that the column's own bounds, sizing and scroll bar settings stand
// over what it sets. It ends with Reset, so every call drops the rows and both marks.
void MCBBrowserListContainer::AttachContent()
{
    ZoomableComponent::UpdateAfterChildrenLoading();
    SetCheckBounds(false);
    SetAdaptToChildren(false, false, 0, 0);
    mContent->SetCheckBounds(true);
    Widgets::NorvaneViewport::ScrollBars bars;
    bars.showVertical = true;
    bars.showHorizontal = false;
    bars.verticalWithoutScrollBar = true;
    bars.horizontalWithoutScrollBar = false;
    GetViewport().SetScrollBars(bars);
    Reset();
}

void MCBBrowserListContainer::UpdateAfterChildrenLoading()
{
    AttachContent();
}

// A grid of two or more columns turns keyboard navigation off for the whole browser, not just for
// this column. It has no effect unless SetBrowser came before.
void MCBBrowserListContainer::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    ZoomableComponent::InitAfterAllGUILoaded(context);
    if (mGridColumns >= 2 && mBrowser != nullptr)
        mBrowser->SetKeyboardNavigation(false);
}

// Deleting the widgets leaves the pointers in both vectors dangling, so they are cleared in the
// same step. The templates stay, and no signal tells of the lost selection.
void MCBBrowserListContainer::Reset()
{
    mContent->DeleteAllChildren();
    mItems.clear();
    mSeparators.clear();
    mSelected = -1;
    mPreSelected = -1;
}

void MCBBrowserListContainer::OpenComponent()
{
    setVisible(true);
}

void MCBBrowserListContainer::CloseComponent()
{
    Reset();
    setVisible(false);
}

// The browser is not owned and has to outlive its use here. The index is what the column passes
// back to GetItemInfo to say which list it shows.
void MCBBrowserListContainer::SetBrowser(IMCBBrowser* browser, std::size_t index)
{
    mBrowser = browser;
    mListIndex = index;
}

// Rows already made are not rebuilt, yet the row stride follows the new template at once;
// SetItemCount brings the two together again.
void MCBBrowserListContainer::SetItemTemplate(std::unique_ptr<MCBBrowserItem> item)
{
    mItemTemplate = std::move(item);
}

// The column keeps its own copy, so the caller's separator is not held. Index -1 keeps the name as
// it is, and -1 columns keep the bounds.
std::unique_ptr<MCBSeparator> MCBBrowserListContainer::TemplateFrom(const MCBSeparator* separator) const
{
    if (separator == nullptr)
        return nullptr;
    auto copy = std::make_unique<MCBSeparator>(separator->getName().toStdString());
    SetUpSeparator(*copy, *separator, -1, -1);
    return copy;
}

void MCBBrowserListContainer::SetRowSeparator(const MCBSeparator* separator)
{
    mRowSeparator = TemplateFrom(separator);
    // A vertical template set as the row separator takes no room between rows.
    mSeparatorHeight = separator == nullptr || separator->mIsVertical ? 0 : std::max(separator->getHeight(), 1);
}

void MCBBrowserListContainer::SetColumnSeparator(const MCBSeparator* separator)
{
    mColumnSeparator = TemplateFrom(separator);
    mColumnSeparatorWidth = separator != nullptr ? std::max(separator->getWidth(), 1) : 0;
}

// A null separator clears the row separator only; the column separator is cleared through
// SetColumnSeparator.
void MCBBrowserListContainer::SetSeparator(const MCBSeparator* separator)
{
    if (separator != nullptr && separator->mIsVertical)
        SetColumnSeparator(separator);
    else
        SetRowSeparator(separator);
}

int MCBBrowserListContainer::ItemHeight() const
{
    return mItemTemplate != nullptr ? mItemTemplate->getHeight() : 0;
}

int MCBBrowserListContainer::ItemWidth() const
{
    return mItemTemplate != nullptr ? mItemTemplate->getWidth() : 0;
}

// The distance from one row's top to the next: a height of 24 and a separator of 1 give 25. It is
// 0 without a template, so callers test it before they divide.
int MCBBrowserListContainer::GetRowStride() const
{
    return mItemTemplate != nullptr ? ItemHeight() + mSeparatorHeight : 0;
}

// Counts whole rows only, 130 / 25 giving 5, and never less than 1, so that a page always holds
// something.
int MCBBrowserListContainer::RowsPerPage() const
{
    const int stride = GetRowStride();
    return stride > 0 ? std::max(getHeight() / stride, 1) : 1;
}

// High enough for every grid row: the last row of a grid may be short of entries.
int MCBBrowserListContainer::GetContentHeight() const
{
    // Rounds up: 10 entries in 3 grid columns give (10 + 2) / 3 = 4 rows.
    const auto rows = static_cast<int>((mItems.size() + static_cast<std::size_t>(mGridColumns) - 1) /
                                       static_cast<std::size_t>(mGridColumns));
    // No separator follows the last row: 4 rows at a stride of 25 with a separator of 1 give 99.
    // An empty list would come out negative, hence the 0.
    return std::max(rows * GetRowStride() - mSeparatorHeight, 0);
}

// One grid column: as wide as the view, so that the rows stay clear of the vertical bar. A grid:
// its entries and the gaps between them.
int MCBBrowserListContainer::ContentWidth() const
{
    if (mGridColumns < 2)
        return const_cast<MCBBrowserListContainer*>(this)->GetViewport().getMaximumVisibleWidth();
    return mGridColumns * ItemWidth() + (mGridColumns - 1) * GetColumnGap();
}

void MCBBrowserListContainer::FitContentToView()
{
    // The height first: it decides whether the vertical bar shows, and so the view's width.
    mContent->setSize(std::max(mContent->getWidth(), 1), GetContentHeight());
    mContent->setSize(ContentWidth(), GetContentHeight());
    // Grid entries keep the template's width; only the rows of a single column are stretched to
    // the view.
    if (mGridColumns >= 2)
        return;
    const int width = mContent->getWidth();
    for (MCBBrowserItem* item : mItems)
        if (item != nullptr)
            item->setSize(width, item->getHeight());
    for (MCBSeparator* separator : mSeparators)
        if (separator != nullptr)
            separator->setSize(std::max(width - separator->getX(), 0), separator->getHeight());
}

void MCBBrowserListContainer::LayoutChildren()
{
    ZoomableComponent::LayoutChildren();
    FitContentToView();
}

// Starts the column afresh with `count` unmade rows. A count of 0 empties it but leaves its
// visibility alone.
void MCBBrowserListContainer::SetItemCount(std::size_t count)
{
    if (count != 0)
        setVisible(true);
    Reset();
    mItems.assign(count, nullptr);
    mSeparators.assign(count, nullptr);
    FitContentToView();
    GetViewport().setViewPosition(0, 0);
    // The view may already stand at the top, in which case no change of the visible area would
    // make the first rows.
    CreateItemsAround(0);
    repaint();
}

juce::Rectangle<int> MCBBrowserListContainer::SeparatorBounds(const MCBSeparator& from, std::int64_t index,
                                                              int columns) const
{
    const int h = ItemHeight();
    const int w = ItemWidth();
    const int s = mSeparatorHeight;
    const int cw = GetColumnGap();
    const auto k = static_cast<int>(index);
    // A separator between rows spans the row it closes whatever the template's width (a
    // description gives only its height); one between entries stands as high as they are.
    const int rowWidth = columns >= 2 ? mGridColumns * w + (mGridColumns - 1) * cw : mContent->getWidth();
    // The separator stands before entry j = index + 1. With 3 columns, w 100, h 24, cw 4 and s 1,
    // index 3 gives j = 4, so row 1, column 1: a vertical one lies at x 100, y 25. Index 2 gives j
    // = 3, the start of row 1: a horizontal one lies at y 24.
    if (columns >= 2)
    {
        const int j = k + 1;
        const int row = j / columns;
        const int column = j % columns;
        if (from.mIsVertical)
            return {column * (w + cw) - cw, row * (h + s), cw, h};
        return {from.getX(), row * (h + s) - s, rowWidth - from.getX(), s};
    }
    // Index 1 closes the second row: with h 24 and s 1 it lies at 2 * 24 + 1 = 49, just below that
    // row's bottom.
    if (columns == 1)
        return {from.getX(), (k + 1) * h + k * s, rowWidth - from.getX(), s};
    return from.getBounds();
}

void MCBBrowserListContainer::SetUpSeparator(MCBSeparator& separator, const MCBSeparator& from, std::int64_t index,
                                             int columns) const
{
    separator.mIsVertical = from.mIsVertical;
    separator.mListNames = from.mListNames;
    separator.CopyAttributesFrom(from);
    // The pictures are no attributes: the template's files are taken by key.
    for (const char* key : {"bg-image", "bg-image-hover", "disable-bg-image"})
        separator.SetImagePath(key, from.GetImagePath(key));
    separator.mIndex = index;
    separator.setName(index < 0 ? from.getName() : from.getName() + "_" + juce::String(index));
    separator.SetLayoutMode(DeclarativeUI::SmartComponent::Fixed);
    separator.setBounds(SeparatorBounds(from, index, columns));
    separator.repaint();
}

// Slot `index` holds the separator in front of that entry, so the first entry has none. A filled
// slot is left alone, which makes repeated calls harmless.
void MCBBrowserListContainer::MakeSeparatorBefore(std::size_t index)
{
    if (index == 0 || index >= mSeparators.size() || mSeparators[index] != nullptr)
        return;
    const std::size_t n = static_cast<std::size_t>(mGridColumns);
    // In a grid, an entry that goes on the row of the one before has the separator between entries.
    const bool sameRow = n >= 2 && (index - 1) % n != n - 1;
    const MCBSeparator* from = sameRow ? mColumnSeparator.get() : mRowSeparator.get();
    if (from == nullptr || (!sameRow && mSeparatorHeight == 0))
        return;
    auto separator = std::make_unique<MCBSeparator>(from->getName().toStdString());
    SetUpSeparator(*separator, *from, static_cast<std::int64_t>(index) - 1, mGridColumns);
    mSeparators[index] = separator.get();
    mContent->addAndMakeVisible(*separator);
    mContent->AddChild(std::move(separator));
}

MCBSeparator* MCBBrowserListContainer::GetSeparatorBefore(std::size_t index) const
{
    return index < mSeparators.size() ? mSeparators[index] : nullptr;
}

// `index` has to be below mItems.size() and its slot empty: the slot is written unchecked, and a
// row already there would stay in the content as a second widget.
MCBBrowserItem* MCBBrowserListContainer::MakeItem(std::size_t index)
{
    if (mItemTemplate == nullptr || mBrowser == nullptr)
        return nullptr;
    MakeSeparatorBefore(index);
    const IMCBBrowser::ItemInfo info = mBrowser->GetItemInfo(mListIndex, static_cast<std::int64_t>(index));
    std::unique_ptr<MCBBrowserItem> item = mItemTemplate->Clone(info.mName);
    item->SetEntry(this, static_cast<std::int64_t>(index), info.mLeaf, info.mRemovable, info.mFactory);
    item->SetLayoutMode(DeclarativeUI::SmartComponent::Fixed);
    // A single column takes the content's present width, so FitContentToView has to have run
    // before.
    item->LayoutInGrid({0, 0, mGridColumns > 1 ? ItemWidth() : mContent->getWidth(), ItemHeight()},
                       static_cast<int>(index), mGridColumns, {GetColumnGap(), mSeparatorHeight});
    const MCBBrowserOptions& options = mBrowser->GetOptions();
    if (info.mLeaf)
        item->SetIconTexts(options.mLeafIconText, options.mLeafIconTextActive);
    else
        item->SetIconTexts(options.mNodeIconText, options.mNodeIconTextActive);
    MCBBrowserItem* made = item.get();
    mContent->addAndMakeVisible(*made);
    mContent->AddChild(std::move(item));
    mItems[index] = made;
    return made;
}

// Makes the missing rows from one page before `first` to two pages after it. With 5 entries a
// page, 12 gives 7 to 21, and 3 gives 0 to 14. Rows once made stay until Reset.
void MCBBrowserListContainer::CreateItemsAround(std::size_t first)
{
    if (GetRowStride() == 0)
        return;
    const std::size_t page = static_cast<std::size_t>(RowsPerPage()) * static_cast<std::size_t>(mGridColumns);
    const std::size_t start = first > page ? first - page : 0;
    const std::size_t end = std::min(start + 3 * page, mItems.size());
    for (std::size_t i = start; i < end; ++i)
        if (mItems[i] == nullptr)
            MakeItem(i);
}

MCBBrowserItem* MCBBrowserListContainer::GetItem(std::size_t index) const
{
    return index < mItems.size() ? mItems[index] : nullptr;
}

std::size_t MCBBrowserListContainer::GetNumMadeItems() const
{
    return static_cast<std::size_t>(std::count_if(mItems.begin(), mItems.end(), [](const auto* i) { return i != nullptr; }));
}

// An index of -1 or past the end is ignored, so callers can pass an old mark without checking it.
// A row not made yet is made here, with its neighbours.
void MCBBrowserListContainer::MarkItem(std::int64_t index, BrowserItemState state)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mItems.size())
        return;
    auto slot = static_cast<std::size_t>(index);
    if (mItems[slot] == nullptr)
        CreateItemsAround(slot);
    // With a stride of 0 CreateItemsAround makes nothing, but a template of no height can still be
    // cloned.
    if (mItems[slot] == nullptr)
        MakeItem(slot);
    if (mItems[slot] != nullptr)
        mItems[slot]->SetItemState(state);
}

// Sends the full entry text, not the shortened text the row may show. Nothing is sent for a row
// that is not made.
void MCBBrowserListContainer::EmitText(boost::signals2::signal<void(const std::string&)>* signal, std::int64_t index)
{
    if (MCBBrowserItem* item = index >= 0 ? GetItem(static_cast<std::size_t>(index)) : nullptr)
        Emit("MCBBrowserListContainer", signal, item->GetItemText());
}

// The old marks are removed before the new one is set; the other way round, selecting the same row
// again would leave it normal. An index outside the list is stored, but marks no row and sends no
// text.
void MCBBrowserListContainer::Select(std::int64_t index, bool alsoPreSelect)
{
    MarkItem(mSelected, BrowserItemState::Normal);
    if (alsoPreSelect)
    {
        MarkItem(mPreSelected, BrowserItemState::Normal);
        mPreSelected = index;
    }
    mSelected = index;
    if (index < 0 || static_cast<std::size_t>(index) >= mItems.size())
        return;
    MarkItem(index, index == mPreSelected ? BrowserItemState::SelectedAndPreSelected : BrowserItemState::Selected);
    EmitText(mSelectedText, index);
}

void MCBBrowserListContainer::PreSelect(std::int64_t index)
{
    // The old pre-selected row goes back to normal unless it is the selected one, which keeps
    // its selected look.
    if (mPreSelected != mSelected)
        MarkItem(mPreSelected, BrowserItemState::Normal);
    mPreSelected = index;
    if (index >= 0 && static_cast<std::size_t>(index) < mItems.size())
    {
        MarkItem(index, index == mSelected ? BrowserItemState::SelectedAndPreSelected : BrowserItemState::PreSelected);
        EmitText(mPreSelectedText, index);
    }
    // Takes the pre-selected part off the selected row. With row 3 both selected and pre-selected,
    // PreSelect(5) skips the reset above, marks 5, and puts 3 back to plain selected here.
    if (mSelected != index)
        MarkItem(mSelected, BrowserItemState::Selected);
}

int MCBBrowserListContainer::GetScrollTop() const
{
    return const_cast<MCBBrowserListContainer*>(this)->GetViewport().getViewPositionY();
}

void MCBBrowserListContainer::ScrollTo(int top)
{
    // The viewport clamps the position to the content and tells the column, which makes the rows.
    SetViewY(std::max(top, 0));
}

// Turns the view's top into the first entry there: y 260 at a stride of 25 is row 10, which is
// entry 30 in a grid of 3.
void MCBBrowserListContainer::VisibleAreaChanged(const juce::Rectangle<int>& area)
{
    ZoomableComponent::VisibleAreaChanged(area);
    const int stride = GetRowStride();
    if (stride > 0)
        CreateItemsAround(static_cast<std::size_t>(std::max(area.getY(), 0) / stride) *
                          static_cast<std::size_t>(mGridColumns));
}

void MCBBrowserListContainer::AutoScroll(int x, int y, int margin, int maxSpeed)
{
    // The rows at the view's top exist before the view moves: the move then only shows more.
    const int stride = GetRowStride();
    if (stride > 0)
        CreateItemsAround(static_cast<std::size_t>(std::max(GetScrollTop(), 0) / stride) *
                          static_cast<std::size_t>(mGridColumns));
    ZoomableComponent::AutoScroll(x, y, margin, maxSpeed);
}

// Does nothing unless the pre-selected row is made, which PreSelect sees to when it marks the row.
void MCBBrowserListContainer::ScrollToPreSelected(bool centre, bool upwards)
{
    MCBBrowserItem* item = mPreSelected >= 0 ? GetItem(static_cast<std::size_t>(mPreSelected)) : nullptr;
    if (item == nullptr)
        return;
    const int page = RowsPerPage();
    // With 8 rows a page the target lies 5 rows below the row when centring, 2 above it when
    // moving upwards and 3 below it otherwise. Centring wins over the direction.
    const int margin = centre ? page / 2 + 1 : upwards ? -(page / 4) : page / 4 + 1;
    // No border and the whole content as the speed: the view jumps just far enough to show the
    // line `margin` rows past the row.
    AutoScroll(0, item->getY() + margin * GetRowStride(), 0, std::max(GetContentHeight(), 1));
    // A row far from the view (a jump upwards into rows below it) is brought into view whole.
    const int top = GetScrollTop();
    const int viewHeight = GetViewport().getViewHeight();
    if (item->getY() < top)
        ScrollTo(item->getY());
    else if (item->getBottom() > top + viewHeight)
        ScrollTo(item->getBottom() - viewHeight);
    repaint();
}

// The template takes the colour as well, so that rows cloned later match those already made.
// Unreadable text sets transparent white on all of them.
void MCBBrowserListContainer::SetItemsBGActiveColor(const std::string& text)
{
    const juce::Colour colour = ReadItemsActiveColour(text);
    if (mItemTemplate != nullptr)
        mItemTemplate->SetActiveBackground(colour);
    for (MCBBrowserItem* item : mItems)
        if (item != nullptr)
        {
            item->SetActiveBackground(colour);
            item->repaint();
        }
}

// The signal is created when its name is asked for, and the pointer is kept for EmitText. Other
// names go on to SmartComponent.
bool MCBBrowserListContainer::RegisterSignalImpl(const std::string& name)
{
    if (name == "SelectedItemText")
    {
        mSelectedText = CreateSignal<void(const std::string&)>(name);
        return true;
    }
    if (name == "PreSelectedItemText")
    {
        mPreSelectedText = CreateSignal<void(const std::string&)>(name);
        return true;
    }
    return SmartComponent::RegisterSignalImpl(name);
}

bool MCBBrowserListContainer::RegisterSlotImpl(const std::string& name)
{
    if (name == "SetItemsBGActiveColor")
    {
        // The slot captures this column, so it must not be called once the column is gone.
        CreateSlot<void(const std::string&)>(name, [this](const std::string& text) { SetItemsBGActiveColor(text); });
        return true;
    }
    return SmartComponent::RegisterSlotImpl(name);
}

void MCBBrowserListContainer::mouseEnter(const juce::MouseEvent& e)
{
    // The event's position is converted to the browser's coordinates before the browser sees it.
    if (mBrowser != nullptr)
        mBrowser->mouseEnter(e.getEventRelativeTo(mBrowser));
    ZoomableComponent::mouseEnter(e);
}

// The base class sees the key first, but its answer is dropped: only the browser decides whether
// the key is used. On false, JUCE offers the key to the parent components.
bool MCBBrowserListContainer::keyPressed(const juce::KeyPress& key)
{
    ZoomableComponent::keyPressed(key);
    if (mBrowser == nullptr)
        return false;
    bool used = false;
    Views::RunUserAction("MCBBrowserListContainer key", nullptr, [&] { used = mBrowser->keyPressed(key); });
    return used;
}

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
