#include "PresetBrowser/Views/MultiColumn/MCBBrowserListContainer.h"

#include "PresetBrowser/Views/MultiColumn/IMCBBrowser.h"
#include "PresetBrowser/Views/MultiColumn/MCBSeparator.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"

#include <algorithm>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

namespace {

// A text that does not start with a hexadecimal number gives the unset colour.
juce::Colour ParseHexColour(const std::string& text)
{
    std::size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos)
        return juce::Colour(0x00FFFFFF);
    if (text.compare(at, 2, "0x") == 0 || text.compare(at, 2, "0X") == 0)
        at += 2;
    if (at >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[at])))
        return juce::Colour(0x00FFFFFF);
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str() + at, nullptr, 16);
    if (errno == ERANGE)
        return juce::Colour(0x00FFFFFF);
    return juce::Colour(static_cast<juce::uint32>(value & 0xFFFFFFFFull));
}

} // namespace

MCBBrowserListContainer::MCBBrowserListContainer(const std::string& name, int gridColumns)
    : SmartComponent(name), mGridColumns(std::max(gridColumns, 1))
{
    addAndMakeVisible(mContent);
    mContent.setInterceptsMouseClicks(false, true);
    setWantsKeyboardFocus(true);
}

MCBBrowserListContainer::~MCBBrowserListContainer() = default;

std::unique_ptr<MCBBrowserListContainer> MCBBrowserListContainer::Create(const rapidxml::xml_node<>& node,
                                                                         const std::string& name,
                                                                         DeclarativeUI::SShared& shared)
{
    const Widgets::NodeAttributes a(node, shared);
    return std::make_unique<MCBBrowserListContainer>(name, a.Int("number-of-column", 1));
}

std::unique_ptr<MCBBrowserListContainer> MCBBrowserListContainer::Clone(const std::string& name) const
{
    auto clone = std::make_unique<MCBBrowserListContainer>(name, 1);
    clone->setSize(getWidth(), getHeight());
    clone->mSeparatorHeight = mSeparatorHeight;
    clone->mSeparatorColour = mSeparatorColour;
    clone->mColumnSeparatorWidth = mColumnSeparatorWidth;
    clone->mColumnSeparatorColour = mColumnSeparatorColour;
    return clone;
}

void MCBBrowserListContainer::SetBrowser(IMCBBrowser* browser, std::size_t index)
{
    mBrowser = browser;
    mListIndex = index;
}

void MCBBrowserListContainer::SetItemTemplate(std::unique_ptr<MCBBrowserItem> item)
{
    mItemTemplate = std::move(item);
}

void MCBBrowserListContainer::SetRowSeparator(const MCBSeparator* separator)
{
    mSeparatorHeight = separator != nullptr && !separator->mIsVertical ? std::max(separator->getHeight(), 1) : 0;
    mSeparatorColour = separator != nullptr ? separator->mColour : juce::Colour(0x00FFFFFF);
}

void MCBBrowserListContainer::SetColumnSeparator(const MCBSeparator* separator)
{
    mColumnSeparatorWidth = separator != nullptr ? std::max(separator->getWidth(), 1) : 0;
    mColumnSeparatorColour = separator != nullptr ? separator->mColour : juce::Colour(0x00FFFFFF);
}

void MCBBrowserListContainer::SetSeparator(const MCBSeparator* separator)
{
    if (separator != nullptr && separator->mIsVertical)
        SetColumnSeparator(separator);
    else
        SetRowSeparator(separator);
}

int MCBBrowserListContainer::GetRowStride() const
{
    return mItemTemplate != nullptr ? mItemTemplate->getHeight() + mSeparatorHeight : 0;
}

int MCBBrowserListContainer::RowsPerPage() const
{
    const int stride = GetRowStride();
    return stride > 0 ? std::max(getHeight() / stride, 1) : 1;
}

int MCBBrowserListContainer::GetContentHeight() const
{
    const auto rows = static_cast<int>((mItems.size() + static_cast<std::size_t>(mGridColumns) - 1) /
                                       static_cast<std::size_t>(mGridColumns));
    return std::max(rows * GetRowStride() - mSeparatorHeight, 0);
}

void MCBBrowserListContainer::SetItemCount(std::size_t count)
{
    if (count != 0)
        setVisible(true);
    mContent.removeAllChildren();
    mItems.clear();
    mSelected = -1;
    mPreSelected = -1;
    mItems.resize(count);
    mScrollTop = 0;
    mContent.setBounds(0, 0, getWidth(), GetContentHeight());
    CreateItemsAround(0);
    repaint();
}

MCBBrowserItem* MCBBrowserListContainer::MakeItem(std::size_t index)
{
    if (mItemTemplate == nullptr || mBrowser == nullptr)
        return nullptr;
    const IMCBBrowser::ItemInfo info = mBrowser->GetItemInfo(mListIndex, static_cast<std::int64_t>(index));
    std::unique_ptr<MCBBrowserItem> item = mItemTemplate->Clone(info.mName);
    item->SetEntry(this, static_cast<std::int64_t>(index), info.mLeaf, info.mRemovable, info.mFactory);
    item->LayoutInGrid({0, 0, mGridColumns > 1 ? mItemTemplate->getWidth() : getWidth(), mItemTemplate->getHeight()},
                       static_cast<int>(index), mGridColumns, {GetColumnGap(), mSeparatorHeight});
    const MCBBrowserOptions& options = mBrowser->GetOptions();
    if (info.mLeaf)
        item->SetIconTexts(options.mLeafIconText, options.mLeafIconTextActive);
    else
        item->SetIconTexts(options.mNodeIconText, options.mNodeIconTextActive);
    mContent.addAndMakeVisible(*item);
    mItems[index] = std::move(item);
    return mItems[index].get();
}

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
    return index < mItems.size() ? mItems[index].get() : nullptr;
}

std::size_t MCBBrowserListContainer::GetNumMadeItems() const
{
    return static_cast<std::size_t>(std::count_if(mItems.begin(), mItems.end(), [](const auto& i) { return i != nullptr; }));
}

void MCBBrowserListContainer::MarkItem(std::int64_t index, BrowserItemState state)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mItems.size())
        return;
    auto slot = static_cast<std::size_t>(index);
    if (mItems[slot] == nullptr)
        CreateItemsAround(slot);
    if (mItems[slot] == nullptr)
        MakeItem(slot);
    if (mItems[slot] != nullptr)
        mItems[slot]->SetItemState(state);
}

void MCBBrowserListContainer::EmitText(boost::signals2::signal<void(const std::string&)>* signal, std::int64_t index)
{
    if (MCBBrowserItem* item = index >= 0 ? GetItem(static_cast<std::size_t>(index)) : nullptr)
        Emit("MCBBrowserListContainer", signal, item->GetItemText());
}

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
    if (mSelected != index)
        MarkItem(mSelected, BrowserItemState::Selected);
}

void MCBBrowserListContainer::ScrollTo(int top)
{
    const int maxTop = std::max(GetContentHeight() - getHeight(), 0);
    mScrollTop = std::clamp(top, 0, maxTop);
    mContent.setTopLeftPosition(0, -mScrollTop);
    const int stride = GetRowStride();
    if (stride > 0)
        CreateItemsAround(static_cast<std::size_t>(mScrollTop / stride) * static_cast<std::size_t>(mGridColumns));
}

void MCBBrowserListContainer::ScrollToPreSelected(bool centre, bool upwards)
{
    MCBBrowserItem* item = mPreSelected >= 0 ? GetItem(static_cast<std::size_t>(mPreSelected)) : nullptr;
    if (item == nullptr)
        return;
    const int page = RowsPerPage();
    const int margin = centre ? page / 2 + 1 : upwards ? -(page / 4) : page / 4 + 1;
    const int stride = GetRowStride();
    const int wanted = item->getY() + margin * stride;
    // Just far enough to bring the wanted line into view.
    if (wanted < mScrollTop)
        ScrollTo(wanted);
    else if (wanted + stride > mScrollTop + getHeight())
        ScrollTo(wanted + stride - getHeight());
    if (item->getY() < mScrollTop)
        ScrollTo(item->getY());
    else if (item->getBottom() > mScrollTop + getHeight())
        ScrollTo(item->getBottom() - getHeight());
    repaint();
}

void MCBBrowserListContainer::SetItemsBGActiveColor(const std::string& text)
{
    const juce::Colour colour = ParseHexColour(text);
    if (mItemTemplate != nullptr)
        mItemTemplate->SetActiveBackground(colour);
    for (auto& item : mItems)
        if (item != nullptr)
            item->SetActiveBackground(colour);
}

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
        CreateSlot<void(const std::string&)>(name, [this](const std::string& text) { SetItemsBGActiveColor(text); });
        return true;
    }
    return SmartComponent::RegisterSlotImpl(name);
}

void MCBBrowserListContainer::resized()
{
    mContent.setBounds(0, -mScrollTop, getWidth(), GetContentHeight());
    for (auto& item : mItems)
        if (item != nullptr && mGridColumns < 2)
            item->setSize(getWidth(), item->getHeight());
}

void MCBBrowserListContainer::paint(juce::Graphics& g)
{
    PaintColumnSeparators(g);
    if (mSeparatorHeight == 0 || mSeparatorColour.isTransparent())
        return;
    g.setColour(mSeparatorColour);
    const int stride = GetRowStride();
    const int end = std::min(getHeight(), GetContentHeight() - mScrollTop);
    for (int y = stride - mSeparatorHeight - mScrollTop; y < end; y += stride)
        if (y >= 0)
            g.fillRect(0, y, getWidth(), mSeparatorHeight);
}

void MCBBrowserListContainer::PaintColumnSeparators(juce::Graphics& g) const
{
    const int gap = GetColumnGap();
    if (gap == 0 || mColumnSeparatorColour.isTransparent() || mItemTemplate == nullptr)
        return;
    // Each line stands beside the two entries of the grid row it separates, as high as they are.
    g.setColour(mColumnSeparatorColour);
    const int stride = GetRowStride();
    const int width = mItemTemplate->getWidth();
    const auto count = static_cast<int>(mItems.size());
    const int firstRow = std::max(mScrollTop / std::max(stride, 1), 0);
    for (int row = firstRow; row * mGridColumns < count && row * stride - mScrollTop < getHeight(); ++row)
        for (int column = 1; column < mGridColumns && row * mGridColumns + column < count; ++column)
            g.fillRect(column * (width + gap) - gap, row * stride - mScrollTop, gap, mItemTemplate->getHeight());
}

void MCBBrowserListContainer::mouseWheelMove(const juce::MouseEvent& /*e*/, const juce::MouseWheelDetails& wheel)
{
    ScrollTo(mScrollTop - static_cast<int>(wheel.deltaY * 200.0f));
}

void MCBBrowserListContainer::mouseEnter(const juce::MouseEvent& e)
{
    if (mBrowser != nullptr)
        mBrowser->mouseEnter(e.getEventRelativeTo(mBrowser));
}

bool MCBBrowserListContainer::keyPressed(const juce::KeyPress& key)
{
    if (mBrowser == nullptr)
        return false;
    bool used = false;
    Views::RunUserAction("MCBBrowserListContainer key", nullptr, [&] { used = mBrowser->keyPressed(key); });
    return used;
}

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
