#include "PresetBrowser/Views/FilterListItem.h"

#include "DeclarativeUI/GuiBorder.h"

#include <utility>

namespace Norvane::JuceNorvaneLib::Browser::Views {

using DeclarativeUI::GuiBorder;

class FilterListItem::Handler final : public juce::AccessibilityHandler
{
public:
    explicit Handler(FilterListItem& item)
        : juce::AccessibilityHandler(item, juce::AccessibilityRole::button, MakeActions(item)), mItem(item)
    {
    }
    juce::AccessibleState getCurrentState() const override
    {
        juce::AccessibleState state = juce::AccessibilityHandler::getCurrentState().withSelectable();
        return mItem.GetToggleState() ? state.withSelected() : state;
    }

private:
    static juce::AccessibilityActions MakeActions(FilterListItem& item)
    {
        // The usable flag and the actions are read when the action runs: a fill may change both.
        return juce::AccessibilityActions()
            .addAction(juce::AccessibilityActionType::press,
                       [&item] {
                           if (item.mUsable && item.mActions.mPress)
                               item.mActions.mPress(item.mIndex);
                       })
            .addAction(juce::AccessibilityActionType::focus, [&item] {
                if (item.mActions.mFocus)
                    item.mActions.mFocus(item.mIndex);
            });
    }
    FilterListItem& mItem;
};

FilterListItem::FilterListItem(const std::string& name, std::size_t index, Actions actions)
    : EditableButton(name, false), mIndex(index), mActions(std::move(actions))
{
    // A screen reader's focus reaches the item as keyboard focus (the toolkit grabs it), which goes
    // on to the list at once; a click gives the keyboard to the list itself (mouseDown).
    setWantsKeyboardFocus(true);
    setMouseClickGrabsKeyboardFocus(false);
    // The face keeps inside the bounds; unclipped, its anti-aliased edges come out exactly as the
    // list would draw them itself (a clip on the very edge takes a shade off the last column).
    setPaintingIsUnclipped(true);
}

FilterListItem::~FilterListItem() = default;

void FilterListItem::Show(const State& state)
{
    if (GetDisplayLimit() != state.mDisplayLimit)
        SetDisplayLimit(state.mDisplayLimit);
    if (mShownName != state.mName)
    {
        mShownName = state.mName;
        SetText(state.mName);
    }
    const juce::String title = juce::String::fromUTF8(state.mTitle.c_str());
    if (getTitle() != title)
        setTitle(title);
    setBounds(state.mBounds);
    setVisible(!state.mBounds.isEmpty());
    if (GetToggleState() != state.mSelected)
        SetToggleState(state.mSelected);
    if (GetTextPart().GetColour() != state.mTextColour)
    {
        GetTextPart().WriteColour(state.mTextColour);
        repaint();
    }
    mUsable = state.mUsable;
    if (isEnabled() != state.mUsable)
        setEnabled(state.mUsable);
}

void FilterListItem::PaintBackground(juce::Graphics& g)
{
    if (mActions.mPaint)
    {
        // The list draws in its own coordinates: the icon comes back to the item's.
        const juce::Graphics::ScopedSaveState state(g);
        mActions.mPaint(g, mIndex);
    }
    // The list's declared drawables, copied onto the item, go over the face the list drew.
    for (const auto& drawable : GetExtraDrawables())
        drawable->Draw(g);
    PaintIcon(g);
}

// ---- what the list hears

void FilterListItem::mouseEnter(const juce::MouseEvent& e)
{
    // Over the item is over the list at that place: the list's hover follows the pointer.
    if (juce::Component* list = List())
        list->mouseMove(e.getEventRelativeTo(list));
}

void FilterListItem::mouseExit(const juce::MouseEvent& e)
{
    if (juce::Component* list = List())
        list->mouseExit(e.getEventRelativeTo(list));
}

void FilterListItem::mouseMove(const juce::MouseEvent& e)
{
    if (juce::Component* list = List())
        list->mouseMove(e.getEventRelativeTo(list));
}

void FilterListItem::mouseDown(const juce::MouseEvent& e)
{
    juce::Component* list = List();
    if (list == nullptr)
        return;
    // As a press on the list itself would: the list takes the keyboard, the item never does.
    if (list->getWantsKeyboardFocus() && list->getMouseClickGrabsKeyboardFocus() && list->isEnabled()
        && !list->hasKeyboardFocus(false))
        list->grabKeyboardFocus();
    // The press toggles the item (the list's refresh sets this item's state). Nothing of this item
    // is touched afterwards: the press may rebuild what holds the list.
    GuiBorder::Run("FilterListItem::mouseDown", [&] { list->mouseDown(e.getEventRelativeTo(list)); });
}

void FilterListItem::mouseDrag(const juce::MouseEvent& e)
{
    if (juce::Component* list = List())
        list->mouseDrag(e.getEventRelativeTo(list));
}

void FilterListItem::mouseUp(const juce::MouseEvent& e)
{
    // A context click's release (a kind's menu). Nothing of this item is touched afterwards: what
    // the menu does may rebuild what holds the list.
    GuiBorder::Run("FilterListItem::mouseUp", [&] {
        if (juce::Component* list = List())
            list->mouseUp(e.getEventRelativeTo(list));
    });
}

void FilterListItem::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (juce::Component* list = List())
        list->mouseDoubleClick(e.getEventRelativeTo(list));
}

bool FilterListItem::hitTest(int x, int y)
{
    // The whole rectangle is the item (its face has no picture whose alpha would say otherwise).
    return juce::Component::hitTest(x, y);
}

void FilterListItem::focusGained(FocusChangeType /*cause*/)
{
    if (mActions.mFocus)
        mActions.mFocus(mIndex);
}

bool FilterListItem::keyPressed(const juce::KeyPress& key)
{
    // Not handled here, the toolkit hands the key to the list (Return and Space act on this item).
    if (key.getKeyCode() != juce::KeyPress::tabKey || GetAccessibilityLayer() == nullptr)
        return false;
    return EditableButton::keyPressed(key);
}

std::unique_ptr<juce::AccessibilityHandler> FilterListItem::createAccessibilityHandler()
{
    return std::make_unique<Handler>(*this);
}

} // namespace Norvane::JuceNorvaneLib::Browser::Views
