// The filter lists' keyboard navigation and what a screen reader hears of it.
#include "PresetBrowser/Views/SimpleFilledComponent.h"

#include "DeclarativeUI/SmartComponentAH.h"
#include "PresetBrowser/Views/FilterListItem.h"
#include "PresetBrowser/Views/ViewGuard.h"
#include "Widgets/ListsMeters/ZoomableComponent.h"

namespace Norvane::JuceNorvaneLib::Browser::Views {

class SimpleFilledComponent::SimpleFilledComponentDefaultAH final : public DeclarativeUI::SmartComponentAH
{
public:
    explicit SimpleFilledComponentDefaultAH(SimpleFilledComponent& list)
        : SmartComponentAH(list, juce::AccessibilityRole::button)
    {
    }
};

class SimpleFilledComponent::SimpleFilledComponentIgnoredAH final : public DeclarativeUI::SmartComponentAH
{
public:
    explicit SimpleFilledComponentIgnoredAH(SimpleFilledComponent& list)
        : SmartComponentAH(list, juce::AccessibilityRole::ignored)
    {
    }
};

void SimpleFilledComponent::SetArrowNavigation(bool on)
{
    if (mLook.mArrowNavigation == on)
        return;
    mLook.mArrowNavigation = on;
    if (!on)
        mFocusedChip.reset();
    invalidateAccessibilityHandler();
    repaint();
}

void SimpleFilledComponent::SetItemTitleEnding(const std::string& ending)
{
    mItemHint = ending;
    UpdateItemChildren();
    if (mFocusedChip)
        DescribeFocusedChip();
}

bool SimpleFilledComponent::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const bool plain = !key.getModifiers().isAnyModifierKeyDown();
    // Return or Space act on the item the keyboard is on, however the list is walked. With no item
    // focused they are not the list's and go on to its parents (a default button of the page, the
    // host); the component's own Return would click the list's middle, an item the user never chose.
    const bool activate = code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey;
    if (plain && activate && mFocusedChip)
    {
        RunUserAction("SimpleFilledComponent key", this, [&] { ActivateFocusedChip(); });
        return true;
    }
    if (plain && activate && mLook.mArrowNavigation)
        return false;
    if (code == juce::KeyPress::tabKey && mLook.mArrowNavigation)
        return LeaveItemsByTab(key);
    // In a keyboard layer the items are the layer's stops: its own Tab walk reaches them.
    if (code == juce::KeyPress::tabKey && !ItemsAreKeyboardStops())
        return WalkItemsByTab(key);
    if (!mLook.mArrowNavigation)
        return SmartComponent::keyPressed(key);
    const bool previous = code == juce::KeyPress::upKey || code == juce::KeyPress::leftKey;
    const bool next = code == juce::KeyPress::downKey || code == juce::KeyPress::rightKey;
    const bool edge = code == juce::KeyPress::homeKey || code == juce::KeyPress::endKey;
    if (!plain || !(previous || next || edge))
        return SmartComponent::keyPressed(key);
    RunUserAction("SimpleFilledComponent key", this, [&] {
        if (edge)
            FocusEdgeItem(code == juce::KeyPress::homeKey);
        else if (!mFocusedChip)
            FocusEdgeItem(next);
        else
            MoveFocus(next);
    });
    return true;
}

bool SimpleFilledComponent::LeaveItemsByTab(const juce::KeyPress& key)
{
    // From an item, Tab first comes back to the list itself, so that a second Tab leaves it:
    // the list is one stop of the editor's order, its items are reached with the arrows.
    if (!mFocusedChip)
        return SmartComponent::keyPressed(key);
    RunUserAction("SimpleFilledComponent key", this, [&] { FocusWidget(); });
    return true;
}

bool SimpleFilledComponent::WalkItemsByTab(const juce::KeyPress& key)
{
    // Without arrow navigation the items follow the list in the editor's order: Tab goes from the
    // list to its first item and on, Shift+Tab back to the list; past either end the editor's
    // own order takes over.
    const juce::ModifierKeys mods = key.getModifiers();
    if (mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return SmartComponent::keyPressed(key);
    const bool next = !mods.isShiftDown();
    std::optional<std::size_t> target;
    if (!mFocusedChip)
        target = next ? FindFocusableChip(0, true) : std::nullopt;
    else if (next)
        target = FindFocusableChip(*mFocusedChip + 1, true);
    else if (*mFocusedChip > 0)
        target = FindFocusableChip(*mFocusedChip - 1, false);
    // Back from the first item: the list itself.
    const bool toWidget = !target && mFocusedChip && !next;
    if (!target && !toWidget)
    {
        mFocusedChip.reset();
        DescribeFocusedChip();
        repaint();
        return SmartComponent::keyPressed(key);
    }
    RunUserAction("SimpleFilledComponent key", this, [&] { target ? FocusChip(*target) : FocusWidget(); });
    return true;
}

bool SimpleFilledComponent::TakesKeyboardFocus(const Chip& chip) const
{
    if (IsDisabledInTree() && !GetReactToMouseWhenDisabled())
        return false;
    return chip.mMatching || chip.mSelected || mLook.mColours.mNotMatching != NotMatching::Obscure;
}

std::optional<std::size_t> SimpleFilledComponent::FindFocusableChip(std::size_t from, bool next) const
{
    for (std::size_t i = from; i < mChips.size(); next ? ++i : --i)
    {
        if (TakesKeyboardFocus(mChips[i]))
            return i;
        if (!next && i == 0)
            break;
    }
    return std::nullopt;
}

void SimpleFilledComponent::FocusEdgeItem(bool next)
{
    if (mChips.empty())
        return;
    if (const std::optional<std::size_t> edge = FindFocusableChip(next ? 0 : mChips.size() - 1, next))
        FocusChip(*edge);
}

void SimpleFilledComponent::MoveFocus(bool next)
{
    if (mChips.empty())
        return;
    const std::size_t from = std::min(mFocusedChip.value_or(0), mChips.size() - 1);
    // Items the keyboard cannot rest on (dimmed, disabled) are stepped over; with none further
    // the focus stays where it is.
    std::optional<std::size_t> target;
    if (next)
        target = FindFocusableChip(from + 1, true);
    else if (from > 0)
        target = FindFocusableChip(from - 1, false);
    FocusChip(target.value_or(from));
}

void SimpleFilledComponent::FocusWidget()
{
    mFocusedChip.reset();
    if (isShowing() && !hasKeyboardFocus(false))
        grabKeyboardFocus();
    DescribeFocusedChip();
    repaint();
}

void SimpleFilledComponent::OnItemFocusGained(std::size_t index)
{
    FocusChip(index);
    if (!ItemsAreKeyboardStops() && !hasKeyboardFocus(false))
        grabKeyboardFocus();
}

void SimpleFilledComponent::FocusChip(std::size_t index)
{
    if (index >= mChips.size())
        return;
    mFocusedChip = index;
    TurnPageTo(index);
    ShowChipInView(index);
    DescribeFocusedChip();
    repaint();
}

void SimpleFilledComponent::ShowChipInView(std::size_t index)
{
    // Large enough that one step always brings the item in, however far it is.
    constexpr int kMaxScrollStep = 10000;
    auto* scroll = findParentComponentOfClass<Widgets::ZoomableComponent>();
    if (scroll == nullptr || index >= mChips.size())
        return;
    const juce::Component* content = scroll->GetAttached();
    if (content == nullptr || !(content == this || content->isParentOf(this)))
        return;
    // An item within its own height of the top or bottom, or beyond it, is brought to just inside
    // that edge (the view's middle leaves the other axis alone).
    const juce::Rectangle<int> chip = content->getLocalArea(this, mChips[index].mBounds);
    scroll->AutoScroll(scroll->GetViewArea().getCentreX(), chip.getY(), chip.getHeight(), kMaxScrollStep);
    // Across a strip that scrolls sideways the whole item comes in: its right end, then its left,
    // which wins when the item is wider than the view.
    const int middle = scroll->GetViewArea().getCentreY();
    scroll->AutoScroll(chip.getRight(), middle, 1, kMaxScrollStep);
    scroll->AutoScroll(chip.getX(), middle, 1, kMaxScrollStep);
}

void SimpleFilledComponent::ActivateFocusedChip()
{
    if (!mFocusedChip || *mFocusedChip >= mChips.size() || !IsChipUsable(mChips[*mFocusedChip]))
        return;
    // A copy: the click refreshes the chips.
    OnChipPressed(Chip(mChips[*mFocusedChip]), juce::ModifierKeys());
}

void SimpleFilledComponent::ForgetFocusedChip()
{
    if (!mFocusedChip)
        return;
    mFocusedChip.reset();
    DescribeFocusedChip();
}

std::string SimpleFilledComponent::GetFocusedChipName() const
{
    return mFocusedChip && *mFocusedChip < mChips.size() ? mChips[*mFocusedChip].mName : std::string();
}

void SimpleFilledComponent::DescribeFocusedChip()
{
    const std::string title =
        mFocusedChip && *mFocusedChip < mChips.size() ? mChips[*mFocusedChip].mName + mItemHint
                                                      : getName().toStdString() + kNavigationHint;
    SetAccessibilityTexts(title, "", "", true);
}

void SimpleFilledComponent::PaintKeyboardFocus(juce::Graphics& g) const
{
    if (!mFocusedChip || *mFocusedChip >= mChips.size() || !hasKeyboardFocus(true))
        return;
    // Drawn at the UI scale, so that its corners follow the item's own.
    const float scale = GetScale();
    g.setColour(juce::Colour(kFocusFrameColour));
    g.drawRoundedRectangle(mChips[*mFocusedChip].mBounds.toFloat().reduced(scale), mLook.mColours.mCornerSize * scale,
                           2.0f * scale);
}

void SimpleFilledComponent::focusGained(FocusChangeType cause)
{
    // Where the items are stops of their own, the keyboard on the list is on none of them.
    if (ItemsAreKeyboardStops())
        mFocusedChip.reset();
    DescribeFocusedChip();
    repaint();
    SmartComponent::focusGained(cause);
}

void SimpleFilledComponent::focusLost(FocusChangeType cause)
{
    // The keyboard went to another component, or the list went out of sight with it (its view
    // left, its panel closed): no item has it any more, so the list is entered again as the list
    // (a Tab from it then leaves at once) and a screen reader hears the list. A window that loses
    // the focus gives it back to the same item, and the list's item children hand it
    // straight back to the list.
    const juce::Component* now = getCurrentlyFocusedComponent();
    if (now != nullptr ? now != this && !isParentOf(now) : !isShowing())
        ForgetFocusedChip();
    repaint();
    SmartComponent::focusLost(cause);
}

void SimpleFilledComponent::focusOfChildComponentChanged(FocusChangeType cause)
{
    // As focusLost: the keyboard gone elsewhere, not the window's focus lost for a while.
    const juce::Component* now = getCurrentlyFocusedComponent();
    if (ItemsAreKeyboardStops() && (now != nullptr ? now != this && !isParentOf(now) : !isShowing()))
        ForgetFocusedChip();
    repaint();
    SmartComponent::focusOfChildComponentChanged(cause);
}

std::unique_ptr<juce::AccessibilityHandler> SimpleFilledComponent::createAccessibilityHandler()
{
    if (mLook.mArrowNavigation)
        return std::make_unique<SimpleFilledComponentDefaultAH>(*this);
    return std::make_unique<SimpleFilledComponentIgnoredAH>(*this);
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
