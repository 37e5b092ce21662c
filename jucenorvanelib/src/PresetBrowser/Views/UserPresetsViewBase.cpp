#include "PresetBrowser/Views/UserPresetsViewBase.h"

#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/SignalSlotOwner.h"
#include "LookAndFeel/NColour.h"
#include "Widgets/Button.h"

#include <XMLUtils.h>

#include <algorithm>
#include <limits>

namespace Norvane::JuceNorvaneLib::Browser::Views {

namespace {

void ReadColour(DeclarativeUI::SShared& shared, const rapidxml::xml_node<>& node, const rapidxml::xml_node<>* style,
                const char* name, juce::Colour& colour)
{
    if (const auto found = LookAndFeel::NColour::FindColourFromAttribute(name, &node, style, shared))
        colour = *found;
}

void ReadFloat(DeclarativeUI::SShared& shared, const rapidxml::xml_node<>& node, const rapidxml::xml_node<>* style,
               const char* name, float& value)
{
    value = XMLUtils::GetAttributeValue<float>(name, &node, style, shared.GetNumericConstants(), value, 1.0e6f);
}

} // namespace

UserPresetsViewBase::UserPresetsViewBase(const std::string& name)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"),
      mDraggingLine(std::make_unique<DeclarativeUI::SmartComponent>(name + "_DraggingLine"))
{
    mDraggingLine->setInterceptsMouseClicks(false, false);
    mDraggingLine->setVisible(false);
    addChildComponent(*mDraggingLine);
    mIsEmpty = CreateSignal<void(int)>("IsEmpty");
}

UserPresetsViewBase::~UserPresetsViewBase()
{
    for (const auto& item : mItems)
        item->RemoveListener(this);
    if (mHeldItem != nullptr)
        mHeldItem->RemoveListener(this);
}

UserPresetsViewBase::PointerState UserPresetsViewBase::ReadPointer() const
{
    if (mPointerProbe)
        return mPointerProbe();
    const juce::MouseInputSource source = juce::Desktop::getInstance().getMainMouseSource();
    return {source.getCurrentModifiers().isAnyMouseButtonDown(), source.getComponentUnderMouse()};
}

void UserPresetsViewBase::ClearItems()
{
    const PointerState pointer = ReadPointer();
    if (pointer.mButtonDown && mHeldItem == nullptr)
    {
        // The item of a gesture in progress (a drag started on it) outlives the rebuild.
        const auto held = std::find_if(mItems.begin(), mItems.end(),
                                       [&](const auto& item) { return item.get() == pointer.mUnderPointer; });
        if (held != mItems.end())
        {
            mHeldItem = std::move(*held);
            mItems.erase(held);
            mHeldItem->setVisible(false);
            mHeldItem->RemoveListener(this);
        }
    }
    else if (!pointer.mButtonDown && mHeldItem != nullptr)
        mItems.push_back(std::move(mHeldItem));
    for (const auto& item : mItems)
    {
        item->RemoveListener(this);
        removeChildComponent(item.get());
    }
    mItems.clear();
    mSelection.clear();
    mFocusIndex = -1;
    mHoveredItem = -1;
    repaint();
    DeclarativeUI::SignalSlotOwner::Emit("UserPresetsViewBase IsEmpty", mIsEmpty, 1);
}

void UserPresetsViewBase::RefreshItemStates()
{
    for (std::size_t i = 0; i < mItems.size(); ++i)
        mItems[i]->SetToggleState(IsItemActive(static_cast<int>(i)));
}

bool UserPresetsViewBase::IsItemActive(int index) const
{
    return mSelection.count(index) != 0;
}

void UserPresetsViewBase::SelectIndex(int /*index*/) {}

void UserPresetsViewBase::OpenItemMenu(Widgets::Button& /*item*/) {}

void UserPresetsViewBase::StyleItem(Widgets::Button& item)
{
    // The items read as the list: its justification (centred when it sets none), its font size
    // and text colour, and the list's state colours; an unset colour leaves that state alone.
    Graphics::TextDrawable& text = item.GetTextPart();
    const DeclarativeUI::AttributesMap& attributes = text.GetAttributesMap();
    attributes.GetAttributeAccessor("text-justify").setter(text, GetTextPart().GetJustification());
    text.WriteFontSize(GetTextPart().GetScaledFontSize() / std::max(GetTextPart().GetScaleFactor(), 1.0e-3f));
    // The items' text is the list's, as the list's drawables resolve it, whatever the item set.
    const juce::Colour normalText = GetTextPart().GetColour();
    Widgets::ToggleAttributes toggle;
    const auto given = [](juce::Colour colour) { return colour.isTransparent() ? Widgets::kUnsetColour : colour; };
    toggle.mBackgroundActiveColour = given(mListLook.mItemActive);
    toggle.mTextColourActive = given(mListLook.mTextActive);
    toggle.mTextHoverColour = given(mListLook.mTextHover);
    item.SetToggleAttributes(toggle);
    text.WriteColour(normalText);
    // The off state is what the item shows now; states left unset fall back on it.
    item.Widgets::Button::UpdateAfterChildrenLoading();
    if (!mListLook.mItemHover.isTransparent())
        item.SetHoverColour(mListLook.mItemHover);
    // The looks take the state colours at a change of state: the item's present state takes them
    // now, so that an item under the pointer shows the hover text before it is ever switched.
    item.SetToggleState(item.GetToggleState());
    if (mListLook.mItemCornerSize > 0.0f)
    {
        // The item draws its corners at its own scale: the list's scale is carried over.
        const Graphics::IDrawable* parent = item.GetParent();
        const float parentScale = parent != nullptr ? parent->GetScaleFactor() : 1.0f;
        item.WriteCornerSize(mListLook.mItemCornerSize * GetScale() / std::max(parentScale, 1.0e-3f));
        // A corner size read from a description rounds all four corners unless others are
        // chosen; an item made here has chosen none.
        if (item.GetRoundedCorners() == 0)
            item.WriteRoundedCorners(Graphics::NDrawable::AllSides);
        // Backgrounds are filled as rectangles, and the rows paint their own marks too: the
        // whole item is cut to its rounded outline.
        item.SetClipChildren(true, false);
    }
    item.setWantsKeyboardFocus(true);
}

void UserPresetsViewBase::AddItem(std::unique_ptr<Widgets::Button> item)
{
    StyleItem(*item);
    addAndMakeVisible(*item);
    item->AddListener(this);
    mItems.push_back(std::move(item));
    // The dragging line stays over the items.
    mDraggingLine->toFront(false);
    DeclarativeUI::SignalSlotOwner::Emit("UserPresetsViewBase IsEmpty", mIsEmpty, 0);
}

int UserPresetsViewBase::GetItemIndex(const juce::Component* item) const
{
    const auto found = std::find_if(mItems.begin(), mItems.end(), [&](const auto& own) { return own.get() == item; });
    return found == mItems.end() ? -1 : static_cast<int>(found - mItems.begin());
}

void UserPresetsViewBase::ReadListAttributes(const rapidxml::xml_node<>& node, DeclarativeUI::SShared& shared)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    mListLook.mMinimumHeightComponent =
        XMLUtils::GetStringAttribute(shared, "minimum-height-component", &node, style, "");
    ReadColour(shared, node, style, "item-hover-color", mListLook.mItemHover);
    ReadColour(shared, node, style, "item-active-color", mListLook.mItemActive);
    ReadColour(shared, node, style, "text-color-hover", mListLook.mTextHover);
    ReadColour(shared, node, style, "text-color-active", mListLook.mTextActive);
    ReadColour(shared, node, style, "text-color-grey", mListLook.mTextGrey);
    ReadColour(shared, node, style, "separator-color", mListLook.mSeparator);
    ReadColour(shared, node, style, "dragging-line-color", mListLook.mDraggingLine);
    mListLook.mItemHeight = static_cast<int>(XMLUtils::GetAttributeValue<float>(
        "item-h", &node, style, shared.GetNumericConstants(), static_cast<float>(mListLook.mItemHeight), 1.0e6f));
    ReadFloat(shared, node, style, "item-rounded-corners-size", mListLook.mItemCornerSize);
    ReadFloat(shared, node, style, "item-spacing", mListLook.mItemSpacing);
    if (!mListLook.mDraggingLine.isTransparent())
        mDraggingLine->GetBackground().WriteColour(mListLook.mDraggingLine);
}

void UserPresetsViewBase::InitAfterAllGUILoaded(const DeclarativeUI::ISharedContext& context)
{
    SmartComponent::InitAfterAllGUILoaded(context);
    mMinimumHeight = nullptr;
    if (const auto* shared = dynamic_cast<const DeclarativeUI::SShared*>(&context);
        shared != nullptr && !mListLook.mMinimumHeightComponent.empty())
        if (const auto found = shared->mComponents.find(mListLook.mMinimumHeightComponent);
            found != shared->mComponents.end())
            mMinimumHeight = found->second;
    InitPopups(context);
}

int UserPresetsViewBase::GetItemPixelHeight() const
{
    return static_cast<int>(GetScale() * static_cast<float>(mListLook.mItemHeight));
}

int UserPresetsViewBase::GetItemPixelSpacing() const
{
    return static_cast<int>(GetScale() * mListLook.mItemSpacing);
}

int UserPresetsViewBase::StackItems(int top)
{
    const int h = GetItemPixelHeight();
    const int gap = GetItemPixelSpacing();
    int y = top;
    bool first = true;
    for (const auto& item : mItems)
    {
        if (!item->isVisible())
            continue;
        if (!first)
            y += gap;
        first = false;
        item->setBounds(0, y, getWidth(), h);
        y += h;
    }
    return y;
}

int UserPresetsViewBase::GetItemIndexAt(int y) const
{
    int above = std::numeric_limits<int>::min();
    for (std::size_t i = 0; i < mItems.size(); ++i)
    {
        const Widgets::Button& item = *mItems[i];
        if (!item.isVisible())
            continue;
        const int top = std::min(item.getY(), above == std::numeric_limits<int>::min() ? item.getY() : above);
        if (y >= top && y < item.getBottom())
            return static_cast<int>(i);
        above = item.getBottom();
    }
    return -1;
}

void UserPresetsViewBase::SetHoveredItem(int index)
{
    if (index < 0 || index >= static_cast<int>(mItems.size()))
        index = -1;
    if (index == mHoveredItem)
        return;
    // A hover look may differ in its text only, which the items do not repaint for by themselves.
    if (mHoveredItem >= 0 && mHoveredItem < static_cast<int>(mItems.size()))
    {
        mItems[static_cast<std::size_t>(mHoveredItem)]->SetForcedHover(false);
        mItems[static_cast<std::size_t>(mHoveredItem)]->repaint();
    }
    mHoveredItem = index;
    if (index >= 0)
    {
        mItems[static_cast<std::size_t>(index)]->SetForcedHover(true);
        mItems[static_cast<std::size_t>(index)]->repaint();
    }
}

int UserPresetsViewBase::GetSeparatorThickness() const
{
    return std::max(1, static_cast<int>(GetScale()));
}

void UserPresetsViewBase::paintOverChildren(juce::Graphics& g)
{
    SmartComponent::paintOverChildren(g);
    if (!mSeparatorsEnabled)
        return;
    const int thickness = GetSeparatorThickness();
    g.setColour(mListLook.mSeparator);
    for (const auto& item : mItems)
        if (item->isVisible())
            g.fillRect(0, item->getBottom() - thickness, getWidth(), thickness);
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
