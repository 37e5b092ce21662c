#include "PresetBrowser/Views/SimpleFilledComponent.h"

#include "DeclarativeUI/AccessibilityLayer.h"
#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "PresetBrowser/Views/FilterListItem.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "Graphics/CopyDrawable.h"
#include "Graphics/DrawableLine.h"
#include "Graphics/TextDrawable.h"
#include "LookAndFeel/NColour.h"
#include "Widgets/ListsMeters/ZoomableComponent.h"

#include <XMLUtils.h>

#include <algorithm>
#include <utility>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {

// Read as every other widget reads its colours: named colours, constants and mixes as well as hex.
juce::Colour ReadFilledListColour(DeclarativeUI::SShared& shared, const rapidxml::xml_node<>& node, const char* name,
                                  juce::Colour fallback)
{
    return LookAndFeel::NColour::FindColourFromAttribute(name, &node, shared.GetStyleOf(&node), shared)
        .value_or(fallback);
}

// Larger than any screen: a larger size is a typo in the description.
constexpr int kLargestFilledListSize = 4096;

} // namespace

SimpleFilledComponent::SimpleFilledComponent(const std::string& name, const Look& look)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mLook(look)
{
    setWantsKeyboardFocus(true);
    // For a screen reader the items are the list's children; for the keyboard the list stays one
    // stop (Tab from outside never enters it: the items only pass the focus on).
    setFocusContainerType(FocusContainerType::keyboardFocusContainer);
    // One row high until the description places it; with no items yet there is nothing to lay out.
    const juce::ScopedValueSetter<bool> noLayout(mInLayout, true);
    setSize(getWidth(), mLook.mChipHeight);
}

SimpleFilledComponent::~SimpleFilledComponent() = default;

std::unique_ptr<SimpleFilledComponent> SimpleFilledComponent::Create(const rapidxml::xml_node<>& node,
                                                                     const std::string& name,
                                                                     DeclarativeUI::SShared& shared)
{
    auto list = std::make_unique<SimpleFilledComponent>(name, ReadLook(node, name, shared));
    list->FillItems(ReadItems(node, shared));
    return list;
}

SimpleFilledComponent::Look SimpleFilledComponent::ReadLook(const rapidxml::xml_node<>& node, const std::string& name,
                                                            DeclarativeUI::SShared& shared)
{
    // Every kind lays its rows out from this height: without it a list would silently draw rows
    // of a size nobody chose.
    XMLUtils::CheckRequiredAttribute(
        XMLUtils::FindAttributeOrStyle("item-h", &node, shared.GetStyleOf(&node)), __FILE__, __LINE__, "item-h",
        name);
    Look look;
    look.mText = ReadFilledListColour(shared, node, "text-color", look.mText);
    look.mChip = ReadFilledListColour(shared, node, "item-color", look.mChip);
    look.mActiveChip = ReadFilledListColour(shared, node, "item-active-color", look.mActiveChip);
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    const auto size = [&](const char* attribute, int fallback) {
        return std::max(0, XMLUtils::GetAttributeValue<int>(attribute, &node, style, shared.GetNumericConstants(),
                                                            fallback, kLargestFilledListSize));
    };
    look.mChipHeight = std::max(1, size("item-h", look.mChipHeight));
    look.mGap = size("padding", look.mGap);
    look.mColumns = size("elem-by-row", look.mColumns);
    look.mDefaultSelected = XMLUtils::GetStringAttribute(shared, "default-selected", &node, style, "");
    look.mArrowNavigation =
        XMLUtils::GetBoolAttributeValue("arrow-navigation", &node, style, true, shared.GetNumericConstants());
    // Read only when given: a description without an icon loads no icon font for its items.
    if (XMLUtils::HasAttributeWithPrefix("icon-", &node, style))
        look.mItemIcon = Widgets::GetIconAttribute(node, shared);
    ReadLayoutSettings(node, shared, look);
    ReadLookColours(node, shared, look);
    return look;
}

std::string SimpleFilledComponent::JoinNames(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ",") + name;
    return text;
}

std::vector<std::string> SimpleFilledComponent::SplitNames(const std::string& text)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= text.size())
    {
        const std::size_t end = std::min(text.find(',', start), text.size());
        if (end > start)
            names.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

std::vector<std::string> SimpleFilledComponent::ReadItems(const rapidxml::xml_node<>& node,
                                                          DeclarativeUI::SShared& shared)
{
    return SplitNames(XMLUtils::GetStringAttribute(shared, "items", &node, shared.GetStyleOf(&node), ""));
}

// ---- own items and selection

void SimpleFilledComponent::FillItems(std::vector<std::string> names, FillOptions options)
{
    const bool itemHadKeyboard = ItemHasKeyboard();
    mItems = std::move(names);
    std::erase_if(mSelected, [this](const std::string& name) {
        return std::find(mItems.begin(), mItems.end(), name) == mItems.end();
    });
    RefreshAfterFill();
    ApplyFillRecording(options);
    FitScrollAreaAfterFill();
    PassKeyboardOnAfterEmptyingFill(itemHadKeyboard);
}

void SimpleFilledComponent::ApplyFillRecording(FillOptions options)
{
    mRecording = options.mRecord;
    if (options.mClearRecorded)
        mRecordedChanges.clear();
}

void SimpleFilledComponent::RecordChange(const std::string& name, int state)
{
    if (!mRecording || name.empty() || name == kPlaceholderName)
        return;
    const auto known = std::find_if(mRecordedChanges.begin(), mRecordedChanges.end(),
                                    [&](const RecordedChange& change) { return change.first == name; });
    if (known != mRecordedChanges.end())
        known->second = state;
    else
        mRecordedChanges.emplace_back(name, state);
}

bool SimpleFilledComponent::ItemHasKeyboard() const
{
    // An item that is a keyboard stop of its own holds the keyboard itself.
    return mFocusedChip.has_value() && hasKeyboardFocus(true);
}

void SimpleFilledComponent::PassKeyboardOnAfterEmptyingFill(bool itemHadKeyboard)
{
    if (!itemHadKeyboard || !mChips.empty() || mLook.mArrowNavigation || GetAccessibilityLayer() == nullptr
        || !hasKeyboardFocus(false))
        return;
    SmartComponent::keyPressed(juce::KeyPress(juce::KeyPress::tabKey));
}

void SimpleFilledComponent::FitScrollAreaAfterFill()
{
    if (mScrollArea != nullptr && mScrollArea->isShowing())
        mScrollArea->FitToReferenceChild();
}

void SimpleFilledComponent::EmitIsEmpty()
{
    const bool empty = mEmptyThreshold >= 0 && mFilledCount == static_cast<std::size_t>(mEmptyThreshold);
    Emit("SimpleFilledComponent IsEmpty", mSignals.isEmpty, empty ? 1 : 0);
}

std::vector<std::string> SimpleFilledComponent::GetSelectedNames() const
{
    std::vector<std::string> names;
    for (const Chip& chip : mChips)
        if (chip.mSelected && !IsExtraItem(chip))
            names.push_back(chip.mName);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

void SimpleFilledComponent::ClearSelection(ClearOptions /*options*/)
{
    SetSelectedNames({});
}

std::vector<SimpleFilledComponent::Chip> SimpleFilledComponent::CollectChips() const
{
    std::vector<Chip> chips;
    for (const std::string& item : mItems)
        chips.push_back({item, {}, mSelected.count(item) != 0, true, {}, false});
    AppendLastElement(chips);
    return chips;
}

void SimpleFilledComponent::ToggleChip(const Chip& chip, bool /*addToSelection*/)
{
    // Every item toggles by itself: the list never makes its selection single. A preview panel's
    // items only report the click.
    if (mLook.mColours.mPreviewPanel || std::find(mItems.begin(), mItems.end(), chip.mName) == mItems.end())
        return;
    if (!mSelected.erase(chip.mName))
        mSelected.insert(chip.mName);
}

// ---- refresh and layout

void SimpleFilledComponent::Refresh(RefreshOptions options)
{
    const std::optional<std::size_t> focusedBefore = mFocusedChip;
    const std::string focusedNameBefore = GetFocusedChipName();
    mChips = CollectChips();
    // A name without text (a preset without subtype) would be a blank item nobody can read.
    std::erase_if(mChips, [](const Chip& chip) { return chip.mName.empty(); });
    mFilledCount = mChips.size();
    DropHiddenChips();
    if (options.mAfterFill)
        EmitIsEmpty();
    UpdatePagesAfterFill();
    // A fill keeps the keyboard's place, within the items there are now.
    if (mFocusedChip && *mFocusedChip >= mChips.size())
        mFocusedChip = mChips.empty() ? std::nullopt : std::optional<std::size_t>(mChips.size() - 1);
    // The keyboard's item went, or another stands at its place: a screen reader hears what the
    // keyboard is on now (the list itself when no item is left).
    if (focusedBefore && (mFocusedChip != focusedBefore || GetFocusedChipName() != focusedNameBefore))
        DescribeFocusedChip();
    // The title colour goes out before the layout, so that a title beside the list has it when
    // "Reorganized" moves what follows the list.
    EmitListenersColor();
    resized();
    repaint();
    EmitComponentChanged();
}

void SimpleFilledComponent::resized()
{
    // The list's own resize to its rows comes back here: the items are placed already.
    if (mInLayout)
        return;
    RelayoutItems();
    OnLaidOut();
}

void SimpleFilledComponent::UpdateItemChildren()
{
    const FilterListItem::Actions actions{
        [this](juce::Graphics& g, std::size_t index) { PaintItemChild(g, index); },
        [this](std::size_t index) {
            RunUserAction("SimpleFilledComponent accessibility press", this, [&] {
                // A copy: the click may refresh the chips.
                if (index < mChips.size() && IsChipUsable(mChips[index]))
                    OnChipPressed(Chip(mChips[index]), juce::ModifierKeys());
            });
        },
        [this](std::size_t index) { OnItemFocusGained(index); }};
    mItemChildren.reserve(mChips.size());
    while (mItemChildren.size() < mChips.size())
    {
        const std::string name = getName().toStdString() + " filters button " + std::to_string(mItemChildren.size());
        mItemChildren.push_back(std::make_unique<FilterListItem>(name, mItemChildren.size(), actions));
        mItemChildren.back()->SetFieldRestriction(mItemFieldRestriction);
        // The icon keeps the size the description gives: turning two equal sizes into a share of
        // the item's width would draw a 20-pixel icon 400 pixels tall in a wide item.
        if (mLook.mItemIcon)
            mItemChildren.back()->SetIconAttributes(*mLook.mItemIcon);
        CopyBorderOffset(*mItemChildren.back());
        SetItemTextDisplay(*mItemChildren.back(), GetTextDisplay());
        mItemChildren.back()->AddListener(this);
        AddItemTemplates(*mItemChildren.back());
        addChildComponent(*mItemChildren.back());
    }
    mShownItemChildren = mChips.size();
    for (std::size_t i = 0; i < mItemChildren.size(); ++i)
        UpdateItemChild(i);
    ShowTitles();
}

void SimpleFilledComponent::UpdateItemChild(std::size_t index)
{
    if (index >= mItemChildren.size())
        throw std::out_of_range(kIndexOutOfRange);
    // No in-update guard: the selection is the list's own, and an item tells the list only of clicks
    // and focus it gains, never of the state, text or look set here, so nothing comes back.
    FilterListItem& item = *mItemChildren[index];
    if (index >= mChips.size() || index >= mShownItemChildren)
    {
        item.setVisible(false);
        return;
    }
    Chip& chip = mChips[index];
    // The placeholder is where a new name is typed, in any list; an item that showed it and now
    // shows a name ends its edit and is read-only again.
    if (const bool editable = chip.mName == kPlaceholderName; item.IsEditable() != editable)
        item.SetEditable(editable);
    item.Show({.mName = chip.mName,
               .mTitle = chip.mName + mItemHint,
               .mBounds = chip.mBounds,
               .mUsable = IsChipUsable(chip),
               .mSelected = chip.mSelected,
               .mDisplayLimit = mLook.mColours.mEllipsizeAfter,
               .mTextColour = ChipTextColourOf(chip)});
    JoinKeyboardLayer(item);
    // A round item is a picture or a shape: its name is its title's, outside it.
    SetItemTextDisplay(item, !mLook.mLayout.mElementResize);
    chip.mNameInside = item.GetTextDisplay();
    if (mLook.mLayout.mTitleOutside)
        DeleteStrayChildren(item, chip.mName);
    if (mLook.mLayout.mElementResize)
    {
        // A round item is placed again at each update: its border keeps the list's offset.
        CopyBorderOffset(item);
        ShowItemPicture(item, chip.mName);
    }
    // The item's own text (what its editor opens on) sits where the list writes its names.
    if (Graphics::TextDrawable& text = item.GetTextPart(); text.GetJustification() != ItemJustification().getFlags())
        text.GetAttributesMap().GetAttributeAccessor("text-justify").setter(text, ItemJustification().getFlags());
    StyleItem(item, chip.mName, chip.mSelected, IsChipShown(chip));
}

void SimpleFilledComponent::JoinKeyboardLayer(FilterListItem& item)
{
    DeclarativeUI::AccessibilityLayer* layer = GetAccessibilityLayer();
    if (mLook.mArrowNavigation || layer == nullptr || layer->Holds(item))
        return;
    const std::optional<std::size_t> own = layer->PositionOf(*this);
    if (!own)
        return;
    // A layer that holds none of the items yet (the list moved to another one) takes the first
    // right after the list.
    if (std::none_of(mItemChildren.begin(), mItemChildren.end(),
                     [&](const std::unique_ptr<FilterListItem>& other) { return layer->Holds(*other); }))
        mLayerInsertOffset = 1;
    if (layer->InsertComponent(item, *own + static_cast<std::size_t>(mLayerInsertOffset)))
        ++mLayerInsertOffset;
}

void SimpleFilledComponent::CopyBorderOffset(FilterListItem& item) const
{
    // Given at the list's scale, kept at the item's: the same offset in pixels on both.
    item.GetAttributesMap().GetAttributeAccessor("border-offset").setter(item, GetScaledBorderOffset());
}

void SimpleFilledComponent::SetItemTextDisplay(FilterListItem& item, bool on)
{
    if (item.IsEditing() || item.GetTextDisplay() == on)
        return;
    item.GetAttributesMap().GetAttributeAccessor("text-display").setter(item, on);
    item.repaint();
}

void SimpleFilledComponent::DeleteStrayChildren(FilterListItem& item, const std::string& name)
{
    // An item reused for another name must not keep what was made for the name it showed before:
    // only its name's title and nested list stay. Its own parts (its text field, its cross) are
    // not children it owns, and DeleteChild leaves them; a bound list inside a child leaves its
    // filter as it is destroyed.
    const std::string list = getName().toStdString();
    const std::set<std::string> kept = {list + " title " + name, list + " subtypes filter zoomable " + name};
    std::vector<DeclarativeUI::SmartComponent*> stray;
    for (juce::Component* child : item.getChildren())
        if (auto* smart = dynamic_cast<DeclarativeUI::SmartComponent*>(child);
            smart != nullptr && kept.count(smart->getName().toStdString()) == 0)
            stray.push_back(smart);
    for (DeclarativeUI::SmartComponent* child : stray)
        item.DeleteChild(child);
}

bool SimpleFilledComponent::ItemsAreKeyboardStops() const
{
    return !mLook.mArrowNavigation && GetAccessibilityLayer() != nullptr;
}

void SimpleFilledComponent::ShowItemPicture(FilterListItem& item, const std::string& name)
{
    // The item is reused for whatever name a fill puts there: a name without a picture (nor a
    // "default" one) must not keep the picture of the name it showed before.
    const std::string path = GetItemImagePath(name, PictureQuery{.mHover = false, .mUseDefault = true});
    if (path.empty() || !item.SetImagePath("bg-image", path))
    {
        item.RemoveImagePath("bg-image");
        item.RemoveImagePath("bg-image-hover");
    }
}

void SimpleFilledComponent::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    mItemTemplates = ReleaseExtraDrawables();
    FitItemTemplates();
    // The description's "items" were made with the list, before its drawables and look were read.
    for (const auto& item : mItemChildren)
    {
        AddItemTemplates(*item);
        CopyBorderOffset(*item);
    }
}

void SimpleFilledComponent::FitItemTemplates()
{
    const int columns = mLook.mColumns;
    if (columns < 1 || mItemTemplates.empty())
        return;
    const float scale = GetScale();
    const float cellWidth =
        (static_cast<float>(getWidth()) - static_cast<float>(columns - 1) * static_cast<float>(mLook.mGap) * scale)
        / static_cast<float>(columns);
    const juce::Rectangle<float> cell(0.0f, 0.0f, std::max(0.0f, cellWidth), static_cast<float>(mLook.mChipHeight));
    for (const auto& pattern : mItemTemplates)
    {
        // A line keeps its shape, scaled to the cell; any other drawable covers the cell.
        pattern->SetBounds(cell);
        if (dynamic_cast<const Graphics::DrawableLine*>(pattern.get()) == nullptr)
            pattern->SetSubBounds(cell);
        pattern->SetScaleProvider(FindScaleProvider());
    }
}

void SimpleFilledComponent::AddItemTemplates(FilterListItem& item) const
{
    // Where each template sits in its cell; the item's bounds, once it has them, carry it.
    for (const auto& pattern : mItemTemplates)
        if (std::unique_ptr<Graphics::IDrawable> copy = Graphics::CopyDrawable(*pattern))
        {
            copy->SetScaleProvider(item.FindScaleProvider());
            item.AddExtraDrawable(std::move(copy));
        }
    item.UpdateDrawableBounds();
}

FilterListItem* SimpleFilledComponent::GetItemChild(std::size_t index) const
{
    return index < mShownItemChildren ? mItemChildren[index].get() : nullptr;
}

// ---- painting

// The items and their titles are the children's faces (PaintItemChild, PaintTitle); the list draws
// only its own background, and the keyboard's frame over them.
void SimpleFilledComponent::paintOverChildren(juce::Graphics& g)
{
    PaintKeyboardFocus(g);
    SmartComponent::paintOverChildren(g);
}

void SimpleFilledComponent::PaintItemChild(juce::Graphics& g, std::size_t index)
{
    if (index >= mChips.size() || index >= mItemChildren.size())
        return;
    // The kinds draw in the list's coordinates: the child's origin moves back to the list's.
    g.setOrigin(-mItemChildren[index]->getPosition());
    PaintChip(g, mChips[index]);
}

void SimpleFilledComponent::PaintChip(juce::Graphics& g, const Chip& chip)
{
    PaintShapedChip(g, chip);
}

// ---- clicks

const SimpleFilledComponent::Chip* SimpleFilledComponent::ChipAt(juce::Point<int> position) const
{
    for (const Chip& chip : mChips)
        if (chip.mBounds.contains(position) || TitleTakesClick(chip, position))
            return &chip;
    return nullptr;
}

void SimpleFilledComponent::mouseDown(const juce::MouseEvent& e)
{
    // An item toggles as the primary button goes down, as every toggle of the editor does; the
    // release then changes nothing. A right-button (context) press, or the middle button, never
    // changes the selection. Ctrl with the primary button is the command key here and adds to the
    // selection.
    if (e.mods.isPopupMenu() || !e.mods.isLeftButtonDown())
        return;
    RunUserAction("SimpleFilledComponent press", this, [&] {
        // A copy: the press may refresh the chips.
        const Chip* chip = ChipAt(e.getPosition());
        if (chip != nullptr && IsChipUsable(*chip))
            OnChipPressed(Chip(*chip), e.mods);
    });
}

void SimpleFilledComponent::mouseUp(const juce::MouseEvent& e)
{
    // The release of a context click opens a kind's menu (or nothing); the release carries the
    // button it ends.
    if (!e.mods.isPopupMenu())
        return;
    RunUserAction("SimpleFilledComponent context click", this, [&] {
        const Chip* chip = ChipAt(e.getPosition());
        if (chip != nullptr && IsChipUsable(*chip))
            OnChipContextClick(Chip(*chip));
    });
}

void SimpleFilledComponent::OnChipPressed(const Chip& chip, const juce::ModifierKeys& mods)
{
    ClickChip(chip, mLook.mColours.mCommandAddsToSelection && mods.isCommandDown());
}

void SimpleFilledComponent::ClickItem(const std::string& item, bool addToSelection)
{
    const auto shown =
        std::find_if(mChips.begin(), mChips.end(), [&](const Chip& chip) { return chip.mName == item; });
    ClickChip(shown != mChips.end() ? Chip(*shown) : Chip{item, {}, false, true, {}, false}, addToSelection);
}

void SimpleFilledComponent::ClickChip(const Chip& clicked, bool addToSelection)
{
    // A copy: the caller may hand one of this list's own chips, which the toggle's refresh replaces.
    const Chip chip = clicked;
    // The extra last item is no value of the list: its owner decides what it does.
    if (chip.mLastElement)
    {
        Emit("SimpleFilledComponent LastAdditionalElementClicked", mLayoutSignals.lastAdditionalElementClicked);
        return;
    }
    ToggleChip(chip, addToSelection);
    Refresh();
    if (ReportsClicksAsSelection())
        EmitSelection(chip);
    NotifyChanged();
}

void SimpleFilledComponent::NotifyChanged()
{
    if (mChanged)
        mChanged();
}

std::vector<std::string> SimpleFilledComponent::GetItemNames() const
{
    std::vector<std::string> names = mItems;
    if (mLook.mLayout.mLastElement)
        names.push_back(mLook.mLayout.mLastElementName);
    return names;
}

void SimpleFilledComponent::EmitSelection(const Chip& chip)
{
    const auto now = std::find_if(mChips.begin(), mChips.end(), [&](const Chip& c) { return c.mName == chip.mName; });
    const int state = now != mChips.end() && now->mSelected ? 1 : 0;
    // The placeholder of a new name is no name: adding or removing it means nothing to the owner.
    RecordChange(chip.mName, state);
    if (!chip.mName.empty() && chip.mName != kPlaceholderName)
        Emit("SimpleFilledComponent AddOrRemoveNames", mSignals.addOrRemoveNames, chip.mName, state);
    Emit("SimpleFilledComponent SelectedNames", mSignals.selectedNames, JoinNames(GetSelectedNames()));
    Emit("SimpleFilledComponent ElementClicked", mSignals.elementClicked);
    Emit("SimpleFilledComponent ElementClickedString", mSignals.elementClickedString, chip.mName);
}

void SimpleFilledComponent::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    SmartComponent::InitAfterAllGUILoaded(context);
    InitPopups(context);
    InitPages();
    // The width at load is not kept: every layout reads the current width, and nothing else asks
    // what it was.
    // The nearest component of the description around the list (the viewport between them is
    // none): only a scroll area the list is the content of fits itself to it.
    auto* enclosing = findParentComponentOfClass<DeclarativeUI::SmartComponent>();
    mScrollArea = dynamic_cast<Widgets::ZoomableComponent*>(enclosing);
    TakeInheritedTextColour();
    // The description's panels learn at once whether the list starts empty.
    RefreshAfterFill();
    if (mLook.mDefaultSelected.empty())
        return;
    RunUserAction("SimpleFilledComponent default-selected", nullptr, [&] { SelectDefault(mLook.mDefaultSelected); });
}

void SimpleFilledComponent::TakeInheritedTextColour()
{
    // Unset all the way up (a list no description placed, or none of its widgets gives one), the
    // drawing's colour is transparent black: the look's own colour stays.
    if (const juce::Colour drawn = GetTextPart().GetColour(); drawn.getARGB() != 0)
        mLook.mText = drawn;
}

void SimpleFilledComponent::SelectDefault(const std::string& /*name*/)
{
    // A plain list starts with what its owner fills and selects: "default-selected" is the setting
    // of the kinds a browser's filter drives.
}

void SimpleFilledComponent::EmitSelectedNames()
{
    Emit("SimpleFilledComponent SelectedNames", mSignals.selectedNames, JoinNames(GetSelectedNames()));
}

// ---- signals and slots

bool SimpleFilledComponent::RegisterSignalImpl(const std::string& name)
{
    if (RegisterLayoutSignal(name))
        return true;
    using TextSignal = boost::signals2::signal<void(const std::string&)>*;
    static const std::map<std::string, TextSignal ListSignals::*> textSignals = {
        {"SelectedNames", &ListSignals::selectedNames},
        {"ElementClickedString", &ListSignals::elementClickedString},
        {"UpdateListenersColor", &ListSignals::updateListenersColor},
        {"ComponentChanged", &ListSignals::componentChanged},
    };
    if (const auto text = textSignals.find(name); text != textSignals.end())
    {
        mSignals.*(text->second) = CreateSignal<void(const std::string&)>(name);
        return true;
    }
    if (name == "AddOrRemoveNames")
        mSignals.addOrRemoveNames = CreateSignal<void(const std::string&, int)>(name);
    else if (name == "ElementClicked")
        mSignals.elementClicked = CreateSignal<void()>(name);
    else if (name == "IsEmpty")
        mSignals.isEmpty = CreateSignal<void(int)>(name);
    else
        return SmartComponent::RegisterSignalImpl(name);
    return true;
}

bool SimpleFilledComponent::RegisterSlotImpl(const std::string& name)
{
    if (RegisterLayoutSlot(name))
        return true;
    if (name == "FillWithNames")
        CreateSlot<void(const std::string&)>(name, [this](const std::string& text) {
            RunUserAction("SimpleFilledComponent FillWithNames", this, [&] {
                const std::vector<std::string> names = SplitNames(text);
                mSelected = std::set<std::string>(names.begin(), names.end());
                FillItems(names, FillOptions{.mRecord = false, .mClearRecorded = true});
            });
        });
    else if (name == "SelectedNames")
        CreateSlot<void(const std::string&)>(name, [this](const std::string& text) {
            RunUserAction("SimpleFilledComponent SelectedNames", this, [&] { SetSelectedNames(SplitNames(text)); });
        });
    else if (name == "ClearSelection")
        CreateSlot<void()>(name, [this] {
            RunUserAction("SimpleFilledComponent ClearSelection", this, [&] { ClearSelection({}); });
        });
    else if (name == "ClearSelectionAndRefilter")
        CreateSlot<void()>(name, [this] {
            RunUserAction("SimpleFilledComponent ClearSelectionAndRefilter", this,
                          [&] { ClearSelection({.mRefilter = true}); });
        });
    // The argument of the two focus slots is not used: they serve any int signal (a tab's switch).
    else if (name == "FocusFirstButton")
        CreateSlot<void(int)>(name, [this](int) {
            RunUserAction("SimpleFilledComponent FocusFirstButton", this, [&] { FocusEdgeItem(true); });
        });
    else if (name == "GrabKeyboardFocus")
        CreateSlot<void(int)>(name, [this](int) {
            RunUserAction("SimpleFilledComponent GrabKeyboardFocus", this, [&] { grabKeyboardFocus(); });
        });
    else if (name == "SetTextColorActive")
        CreateSlot<void(const std::string&)>(name, [this](const std::string& text) {
            RunUserAction("SimpleFilledComponent SetTextColorActive", this, [&] { SetTextColorActive(text); });
        });
    else
        return SmartComponent::RegisterSlotImpl(name);
    return true;
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
