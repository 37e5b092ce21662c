/*
 * Runs a column of rows and manages their look, selection and removal, leaving to derived classes
 * how rows are filled, placed and acted on when chosen. The look gathers in mStyle from the node's
 * attributes, then from the drawables once the children are loaded, and its size-dependent part is
 * read again at layout. AddItem hands that style to each new row, so it has to be current before
 * rows are made. Clicks go through OnItemClicked to SelectItem, while removals pass through a
 * popup to RemoveItem. InitAfterAllGUILoaded finds the popup and the viewport, so removal and
 * scrolling do nothing before it has run.
 */
#include "SampleBrowser/Views/NewSampleBrowserList.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilderUtils.h"
#include "Dialogs/IMessagePopup.h"
#include "Dialogs/MessagePopup.h"
#include "Graphics/FilledDrawable.h"
#include "LookAndFeel/NColour.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "DeclarativeUI/Builder/NodeAttributes.h"
#include "Widgets/ListsMeters/ZoomableComponent.h"

#include <CException.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <system_error>

namespace Norvane::JuceNorvaneLib::SampleBrowser {

namespace {

// The colour of the first fill up the drawable chain that sets one, or fallback.
juce::Colour FillColourOr(const Graphics::FilledDrawable& fill, juce::Colour fallback)
{
    // Drawables that are not fills, and fills without a colour of their own, are stepped over. If
    // fill sets no colour but its parent does, the parent's is returned and the grandparent is not
    // asked.
    for (const Graphics::IDrawable* drawable = &fill; drawable != nullptr; drawable = drawable->GetParent())
        if (const auto* filled = dynamic_cast<const Graphics::FilledDrawable*>(drawable); filled && filled->HasOwnColour())
            return filled->GetColour();
    return fallback;
}

} // namespace

NewSampleBrowserList::NewSampleBrowserList(const std::string& name) : SmartComponent(name)
{
    // One lambda registers all three slots; the pointer to member says which colour of mStyle a
    // slot writes. The handler changes mStyle alone, so a row takes the new colour when its look
    // is next set from there.
    const auto colourSlot = [this](const char* slot, juce::Colour ItemStyle::*field) {
        // A colour that does not parse keeps the current one.
        CreateSlot<void(const std::string&)>(slot, [this, field](const std::string& text) {
            if (const auto parsed = LookAndFeel::NColour::TryParseColour(text))
                mStyle.*field = *parsed;
        });
    };
    colourSlot("SetTextColorSelected", &ItemStyle::selectedTextColour);
    colourSlot("SetBorderColorSelected", &ItemStyle::selectedBorderColour);
    colourSlot("SetBgColorSelected", &ItemStyle::selectedBgColour);
}

// The derived part is already destroyed here, so OnItemDeleted resolves to this class's empty
// version. A derived class that needs the call for its last rows has to remove them in its own
// destructor, for instance with RemoveItems(0, mItems.size()).
NewSampleBrowserList::~NewSampleBrowserList()
{
    DeleteItems();
}

void NewSampleBrowserList::ReadListAttributes(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared)
{
    const Widgets::NodeAttributes a(node, shared);
    a.ReadColour("text-color-selected", mStyle.selectedTextColour);
    a.ReadColour("border-color-selected", mStyle.selectedBorderColour);
    a.ReadColour("bg-color-selected", mStyle.selectedBgColour);
    // The current value is passed as the fallback, so an absent attribute leaves the size as it
    // was.
    mStyle.itemHeight = static_cast<float>(a.Number("item-height", mStyle.itemHeight));
    mStyle.itemPaddingX = static_cast<float>(a.Number("item-padding-x", mStyle.itemPaddingX));
    mStyle.itemPaddingY = static_cast<float>(a.Number("item-padding-y", mStyle.itemPaddingY));
    mStyle.displayIcon = a.Bool("display-icon", mStyle.displayIcon);
    // Unlike the sizes above, this falls back to a fixed 14, so reading a node without the
    // attribute drops an earlier font size.
    mStyle.fontSize = static_cast<float>(a.Number("fontsize", 14.0));
    mStyle.sampleIcon = a.Text("sample-icon", mStyle.sampleIcon);
    mStyle.folderIcon = a.Text("folder-icon", mStyle.folderIcon);
}

NewSampleBrowserItem* NewSampleBrowserList::GetItem(std::size_t index) const
{
    // The bounds check also covers kNoSelection, which is the largest index value and so gives
    // null.
    return index < mItems.size() ? mItems[index].get() : nullptr;
}

void NewSampleBrowserList::ChooseItem(std::size_t index, bool choose)
{
    if (NewSampleBrowserItem* item = GetItem(index))
    {
        // SelectItem reports nothing back, so the index is stored even when the derived class
        // declined the row.
        SelectItem(item, choose);
        SetSelectedIndex(index, choose);
    }
}

void NewSampleBrowserList::DeleteItems()
{
    for (const auto& item : mItems)
    {
        // The hook and the removal from the parent need a live row; clear() destroys the rows only
        // after the loop. The selected index and name are left as they are.
        OnItemDeleted(item.get());
        removeChildComponent(item.get());
    }
    mItems.clear();
}

void NewSampleBrowserList::RemoveItems(std::size_t first, std::size_t last)
{
    // Clamping lets a caller pass a large last to mean "to the end": with 5 rows, first 3 and last
    // 10 become 3 and 5, and rows 3 and 4 go.
    last = std::min(last, mItems.size());
    if (first >= last)
        return;
    for (std::size_t i = first; i < last; ++i)
    {
        OnItemDeleted(mItems[i].get());
        removeChildComponent(mItems[i].get());
    }
    mItems.erase(mItems.begin() + static_cast<std::ptrdiff_t>(first), mItems.begin() + static_cast<std::ptrdiff_t>(last));
}

void NewSampleBrowserList::SetRootFolder(const std::string& path, bool force, bool factory, bool addNone)
{
    if (path == mRootFolder && !force)
        return;
    // Stored before the folder is checked, so after a failed attempt the same path is tried again
    // only with force.
    mRootFolder = path;
    DeleteItems();
    // Has to come before RefreshItems, because AddItem builds each row from mStyle.
    ReadLayoutStyle();
    // With an error code, exists() reports a failure as false instead of throwing, so an
    // unreadable path gives an empty list.
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(path, error))
        return;
    RefreshItems(factory, addNone);
    // The list is sized here from the height LayoutItems returned. The flag makes LayoutChildren
    // skip its own row layout if setBounds leads to it, so the rows are not laid out twice.
    mSuspendLayout = true;
    const int height = LayoutItems();
    setBounds(getX(), getY(), getWidth(), height);
    mSuspendLayout = false;
}

NewSampleBrowserItem& NewSampleBrowserList::AddItem(const std::string& name, const ItemKind& kind, bool removable,
                                                    std::size_t position)
{
    auto item = std::make_unique<NewSampleBrowserItem>(name, kind, mStyle, mSoundDesignMode);
    // The reference stays valid after the pointer is moved into mItems, since the row itself stays
    // where it was allocated.
    NewSampleBrowserItem& added = *item;
    added.SetClickListener(this);
    if (removable)
        added.SetContainer(this);
    addAndMakeVisible(added);
    // The default position is the largest size value, so it lands here and appends; a smaller one
    // shifts the later rows by one index.
    if (position >= mItems.size())
        mItems.push_back(std::move(item));
    else
        mItems.insert(mItems.begin() + static_cast<std::ptrdiff_t>(position), std::move(item));
    return added;
}

void NewSampleBrowserList::SelectItemByName(const std::string& name, bool /*notify*/)
{
    if (name.empty())
    {
        ClearSelection();
        return;
    }
    MarkRowsShownAs(name, [](const std::string& rowName) { return rowName; });
}

void NewSampleBrowserList::MarkRowsShownAs(const std::string& name,
                                           const std::function<std::string(const std::string&)>& shown)
{
    // Reset first, so that a name no row shows leaves no selection behind. With rows A, B, A,
    // marking "A" gives rows 0 and 2 the selected look and ends with mSelectedIndex 2.
    mSelectedName.clear();
    mSelectedIndex = kNoSelection;
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        NewSampleBrowserItem& item = *mItems[i];
        if (shown(item.getName().toStdString()) == name)
        {
            mSelectedName = name;
            mSelectedIndex = i;
            // The last argument is the hover colour; passing the selected background keeps a
            // selected row unchanged under the mouse.
            item.SetLook(mStyle.selectedTextColour, mStyle.selectedBgColour, mStyle.selectedBorderColour,
                         mStyle.selectedBgColour);
        }
        else
            item.SetLook(mStyle.textColour, mStyle.bgColour, mStyle.borderColour, mStyle.hoverColour);
    }
}

void NewSampleBrowserList::ClearSelection()
{
    if (mSelectedIndex == kNoSelection)
        return;
    // The index may point past the end once rows have been removed; GetItem then gives null and
    // only the stored selection is reset.
    if (NewSampleBrowserItem* item = GetItem(static_cast<std::size_t>(mSelectedIndex)))
        item->SetLook(mStyle.textColour, mStyle.bgColour, mStyle.borderColour, mStyle.hoverColour);
    mSelectedIndex = kNoSelection;
    mSelectedName.clear();
    repaint();
}

void NewSampleBrowserList::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    // The cast is to a reference, so a context of another type throws std::bad_cast here.
    const auto& shared = dynamic_cast<const DeclarativeUI::SShared&>(context);
    mMessagePopup = dynamic_cast<Dialogs::MessagePopup*>(
        DeclarativeUI::GetRequiredComponent(shared, "MessagePopup", "", ""));
    if (mMessagePopup == nullptr)
        throw CException("Mandatory component MessagePopup not found", "NewSampleBrowserList", __LINE__);
    juce::Component* parent = getParentComponent();
    // Plain JUCE components in between are passed over; the nearest SmartComponent above is the
    // one that has to be the zoomable component.
    while (parent != nullptr && dynamic_cast<SmartComponent*>(parent) == nullptr)
        parent = parent->getParentComponent();
    mViewport = dynamic_cast<Widgets::ZoomableComponent*>(parent);
    if (mViewport == nullptr)
        throw CException("Parent of SampleBrowserList \"" + getName().toStdString() +
                             "\" should be a zoomablecomponent",
                         "NewSampleBrowserList", __LINE__);
}

void NewSampleBrowserList::UpdateAfterChildrenLoading()
{
    // The base class goes first, so its own step is complete before the drawables are read.
    SmartComponent::UpdateAfterChildrenLoading();
    ReadDrawableStyle();
}

void NewSampleBrowserList::ReadDrawableStyle()
{
    // The rows' normal look is the list's own drawable, and what the list leaves unset is taken from
    // the drawables of the widgets around it, as any widget's look is.
    const ItemStyle initial;
    mStyle.justification = GetTextPart().GetJustification();
    mStyle.textColour = GetTextPart().GetColour();
    // Only a hover colour of the list's own: its hover look would otherwise resolve to its background.
    const Graphics::FilledDrawable& hover = GetHoverDrawable().GetBackground();
    mStyle.hoverColour = hover.HasOwnColour() ? hover.GetColour() : initial.hoverColour;
    mStyle.borderColour = GetBorder().GetColour();
    mStyle.bgColour = FillColourOr(GetBackground(), initial.bgColour);
    ReadLayoutStyle();
}

void NewSampleBrowserList::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (mSuspendLayout)
        return;
    // The font, border and scale have to be in mStyle before LayoutItems, which derived classes
    // use to pass the style on to the rows.
    ReadLayoutStyle();
    mStyle.scale = GetScale();
    LayoutItems();
}

void NewSampleBrowserList::ReadLayoutStyle()
{
    // What depends on the size and scale of the list: its text font, its text area's x, and its
    // border and corners in pixels.
    mStyle.font = GetTextPart().GetFont();
    mStyle.textX = static_cast<int>(GetTextPart().GetDrawingRectangle().getX());
    // A border the list's look leaves off gives the rows none either, whatever its thickness.
    mStyle.borderThickness = GetBorderOn() ? GetBorder().GetScaledThickness() : 0.0f;
    mStyle.cornerSize = GetScaledCornerSize();
}

void NewSampleBrowserList::setVisible(bool shouldBeVisible)
{
    // Showing the list brings its selected row into view.
    if (mViewport != nullptr && mSelectedIndex < mItems.size())
    {
        // front() is valid because an index below size() means there is at least one row. All rows
        // are taken to be as high as the first: for row 4 at height 30 the scroll call gets 120
        // and 90.
        const int h = mItems.front()->getHeight();
        mViewport->AutoScroll(0, h * static_cast<int>(mSelectedIndex), 3 * h, INT_MAX);
    }
    SmartComponent::setVisible(shouldBeVisible);
}

void NewSampleBrowserList::ScrollToItem(const NewSampleBrowserItem& item)
{
    // Passes the middle of the row and half its height: a row at y 60 with height 30 gives 75 and
    // 15.
    if (mViewport != nullptr)
        mViewport->AutoScroll(item.getX(), item.getY() + item.getHeight() / 2, item.getHeight() / 2, getHeight());
}

void NewSampleBrowserList::TakeFocusForSelection()
{
    // Leaving early protects the remembered setting: a second call while focused would store the
    // true set below, and focusLost would then leave the list wanting focus.
    if (hasKeyboardFocus(false))
        return;
    mRestoreKeyboardFocus = getWantsKeyboardFocus();
    setWantsKeyboardFocus(true);
    grabKeyboardFocus();
}

void NewSampleBrowserList::OnItemClicked(NewSampleBrowserItem* item)
{
    // Compared by name, so clicking the row that is already selected does not select it again.
    if (item != nullptr && item->getName().toStdString() != mSelectedName)
        SelectItem(item, false);
}

void NewSampleBrowserList::onItemRemoved(NewSampleBrowserItem* item)
{
    if (item == nullptr || mMessagePopup == nullptr)
        return;
    // The name, not the row: the rows may be rebuilt before the user answers.
    const std::string name = item->getName().toStdString();
    // Becomes null if the list is deleted while the popup is open, so a late answer does nothing.
    juce::Component::SafePointer<NewSampleBrowserList> self(this);
    Browser::Views::Question question;
    question.mKind = Dialogs::MessageKind::Delete;
    question.mMessage = GetDeleteConfirmationText(name);
    question.mOnOk = [self, name] {
        if (self != nullptr)
            Browser::Views::RunUserAction("NewSampleBrowserList remove", nullptr, [&] { self->RemoveItem(name); });
    };
    Browser::Views::Ask(*mMessagePopup, question);
}

} // namespace Norvane::JuceNorvaneLib::SampleBrowser
