/*
 * Runs the common life of a message-like popup: finds its parts by name, fills them for a kind of
 * message, fits the height to the text and carries out the button clicks. FindChildren must come
 * first, as it sets the child pointers and measures the chrome height that the resizing builds on.
 * Reset then gives a known starting state, which SetButton and SetMessage change for the message
 * at hand. A click ends in OnButtonClicked, where the slot's callback, the checkbox and the
 * closing follow in that order.
 */
#include "Dialogs/IMessagePopup.h"

#include "DeclarativeUI/SmartComponent.h"
#include "Widgets/ButtonBase.h"

#include <CException.h>

#include <algorithm>

namespace Norvane::JuceNorvaneLib::Dialogs {

using DeclarativeUI::SmartComponent;

namespace {

// The answer of a button with nothing to do: true lets OnButtonClicked go on and close the popup.
bool ReturnsTrue()
{
    return true;
}

} // namespace

// Clears what belongs to one message and keeps the child pointers that FindChildren set. With
// mEnabled off, OnButtonClicked ignores the checkbox whatever its toggle state.
void IMessagePopup::Checkbox::Reset()
{
    mEnabled = false;
    if (mContainer != nullptr)
        mContainer->CloseComponent();
    if (mText != nullptr)
        mText->SetText("");
    mCallback = ReturnsTrue;
    mButtonIndices.clear();
}

std::string_view IMessagePopup::KindTitle(std::int32_t kind)
{
    switch (kind)
    {
    case MessageKind::Save:
        return "Save";
    case MessageKind::Delete:
        return "Delete";
    case MessageKind::Error:
        return "Error";
    case MessageKind::Warning:
        return "Warning";
    default:
        return "Info";
    }
}

std::string_view IMessagePopup::KindGlyph(std::int32_t kind)
{
    switch (kind)
    {
    case MessageKind::Save:
        return "\xEE\xA8\x9C"; // U+EA1C
    case MessageKind::Delete:
        return "\xEE\xA8\x8A"; // U+EA0A
    // Error and Warning share this glyph with Info, so for them the title alone tells the kind.
    default:
        return "\xEE\xA4\x8E"; // U+E90E
    }
}

// Gives null both for an index out of range and for a button the popup doesn't have, so callers
// need a single null test.
Widgets::ButtonBase* IMessagePopup::GetButton(int index) const
{
    return index >= 0 && index < kButtonCount ? mButtons[static_cast<std::size_t>(index)].mButton : nullptr;
}

// The chrome is all of the height that isn't message: a popup of 200 with a message of 60 has a
// chrome of 140. Without a message child it is the whole height.
void IMessagePopup::TakeChromeHeight()
{
    if (const SmartComponent* popup = GetComponent(); popup != nullptr)
        mChromeHeight = popup->getHeight() - (mMessage != nullptr ? mMessage->getHeight() : 0);
}

void IMessagePopup::FindChildren()
{
    SmartComponent* popup = GetComponent();
    const std::string title = popup->getName().toStdString();
    const std::string kind = GetKindName();
    // The kind may stand anywhere in the title: "Delete MessagePopup" passes for the kind
    // "MessagePopup". The full title, not the kind, is then the prefix of the child names.
    if (title.find(kind) == std::string::npos)
        throw CException("Popup title must have the format \"<some optional string> " + kind + "\"", "MessagePopup",
                         19);
    mTitle = popup->FindChild(title + " Title", true);
    mTitleIcon = popup->FindChild(title + " Title Icon", true);
    mMessage = popup->FindChild(title + " Message", true);
    if (mTitle == nullptr || mMessage == nullptr)
        throw CException("Missing mandatory component in IMessagePopup", "MessagePopup", 27);
    // From here on a child may be missing; its pointer stays null and is tested wherever it is
    // used.
    mSeparator = popup->FindChild(title + " Separator", true);
    // Must come before the Reset below, which already resizes the popup from mChromeHeight.
    TakeChromeHeight();
    mCheckbox.mContainer = popup->FindChild(title + " Checkbox Container", true);
    if (mCheckbox.mContainer != nullptr)
    {
        mCheckbox.mBox = dynamic_cast<Widgets::ButtonBase*>(popup->FindChild(title + " Checkbox", true));
        mCheckbox.mText = popup->FindChild(title + " Checkbox Text", true);
    }
    // The popup hears its buttons' clicks itself if its class is also a click listener; otherwise
    // no listener is added.
    auto* listener = dynamic_cast<DeclarativeUI::ISmartComponentListener*>(popup);
    for (int i = 0; i < kButtonCount; ++i)
    {
        // Names count from 1 and slots from 0: slot 0 holds "<title> Buttons 1".
        auto* button =
            dynamic_cast<Widgets::ButtonBase*>(popup->FindChild(title + " Buttons " + std::to_string(i + 1), true));
        mButtons[static_cast<std::size_t>(i)].mButton = button;
        if (button != nullptr && listener != nullptr)
            button->AddListener(listener);
    }
    Reset(MessageKind::Info);
}

void IMessagePopup::Reset(std::int32_t kind)
{
    if (mTitle != nullptr)
    {
        mTitle->SetText(KindTitle(kind));
        if (mTitleIcon != nullptr)
            mTitleIcon->SetText(KindGlyph(kind));
    }
    if (mMessage != nullptr)
    {
        mMessage->CloseComponent();
        mMessage->SetText("");
        // An empty text still leaves the message 15 % of the chrome as its height.
        ResizeToMessage("");
    }
    // SetButton opens each button it configures, so the hiding of the spare ones has to follow
    // these calls.
    SetButton(0, "Ok", ReturnsTrue, true, true);
    SetButton(1, "", ReturnsTrue, true, true);
    SetButton(2, "", ReturnsTrue, true, true);
    mCheckbox.Reset();
    const auto hide = [this](int index) {
        if (Widgets::ButtonBase* button = GetButton(index))
            button->CloseComponent();
    };
    // Leaves one button showing, the first that exists: with slot 0 present, slots 1 and 2 are
    // closed; without it slot 1 stays and slot 2 is closed.
    if (GetButton(0) != nullptr)
    {
        hide(1);
        hide(2);
    }
    else if (GetButton(1) != nullptr)
        hide(2);
}

void IMessagePopup::SetButton(int index, std::string_view label, const Callback& callback, bool visible,
                              bool closeOnClick)
{
    Widgets::ButtonBase* button = GetButton(index);
    if (button == nullptr)
        return;
    button->SetText(label);
    button->OpenComponent();
    // Set after OpenComponent, so that the caller's visible flag has the last word.
    button->setVisible(visible);
    ButtonSlot& slot = mButtons[static_cast<std::size_t>(index)];
    slot.mCallback = callback;
    slot.mCloseOnClick = closeOnClick;
}

void IMessagePopup::SetMessage(std::string_view text)
{
    if (mMessage == nullptr)
        return;
    mMessage->setVisible(!text.empty());
    mMessage->SetText(text);
    ResizeToMessage(text);
}

void IMessagePopup::ResizeToMessage(std::string_view text)
{
    SmartComponent* popup = GetComponent();
    if (!mAutoResize || popup == nullptr || mMessage == nullptr)
        return;
    // Tells the derived class's layout to keep out: the chrome height must not be measured again
    // while the popup and the message are at different stages of the change.
    mResizing = true;
    const juce::Font font = mMessage->GetTextPart().GetFont();
    const int justification = mMessage->GetTextPart().GetJustification();
    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText(font, juce::String::fromUTF8(text.data(), static_cast<int>(text.size())), 0.0f, 0.0f,
                            static_cast<float>(mMessage->getWidth()), juce::Justification(justification));
    // A text without glyphs counts as height 0 and its bounding box isn't asked for.
    const float textHeight = glyphs.getNumGlyphs() > 0 ? glyphs.getBoundingBox(0, -1, true).getHeight() : 0.0f;
    // With a chrome of 100 and a text 40 high, the message becomes 15 + 40 = 55 and the popup,
    // below, 155.
    const int messageHeight = static_cast<int>(static_cast<float>(mChromeHeight) * 0.15f + textHeight);
    mMessage->SetHeight(messageHeight);
    // The font goes back as it was laid out, at its own size: taken again as a size in points it
    // would shrink by the typeface's points factor at every message (a few messages drew 5 px text).
    mMessage->SetFont(font, false);

    // Distances to the bottom edge have to be taken before the popup changes height. A button at y
    // 160 in a popup of 200 has a gap of 40; when the popup becomes 260, the button goes to y 220.
    std::array<int, kButtonCount> gaps{};
    for (int i = 0; i < kButtonCount; ++i)
        if (const Widgets::ButtonBase* button = GetButton(i))
            gaps[static_cast<std::size_t>(i)] = popup->getHeight() - button->getY();

    popup->SetHeight(messageHeight + mChromeHeight);
    if (dynamic_cast<SmartComponent*>(popup->getParentComponent()) != nullptr)
        popup->UpdateChildRelativeBounds();
    popup->UpdateDrawableBounds();
    for (SmartComponent* part : {mTitle, mSeparator, mMessage})
        if (part != nullptr)
            part->UpdateChildRelativeBounds();
    for (int i = 0; i < kButtonCount; ++i)
        if (Widgets::ButtonBase* button = GetButton(i))
        {
            button->setTopLeftPosition(button->getX(), popup->getHeight() - gaps[static_cast<std::size_t>(i)]);
            button->UpdateChildRelativeBounds();
        }
    mResizing = false;
    popup->repaint();
}

void IMessagePopup::OnButtonClicked(const SmartComponent* component)
{
    // kButtonCount, one past the last slot, means that the click hit none of the buttons.
    int index = kButtonCount;
    // The null test matters because a missing button is null too and would otherwise match a null
    // component.
    for (int i = 0; i < kButtonCount; ++i)
        if (component != nullptr && component == GetButton(i))
            index = i;
    bool close = false;
    if (index < kButtonCount)
    {
        // Copies: the callback may set this very button anew while it runs.
        const Callback callback = mButtons[static_cast<std::size_t>(index)].mCallback;
        const bool closeOnClick = mButtons[static_cast<std::size_t>(index)].mCloseOnClick;
        // A slot without callback is taken as one that agrees.
        close = (callback ? callback() : true) && closeOnClick;
    }
    // Looked at after the button's callback has run: if that callback resets the popup, mEnabled
    // is off and the checkbox's callback is skipped.
    if (mCheckbox.mEnabled && mCheckbox.mBox != nullptr && mCheckbox.mBox->GetToggleState()
        && std::find(mCheckbox.mButtonIndices.begin(), mCheckbox.mButtonIndices.end(), index)
               != mCheckbox.mButtonIndices.end()
        && mCheckbox.mCallback)
    {
        // Copied for the same reason as the button's callback; its result isn't used, so it cannot
        // keep the popup open.
        const Callback callback = mCheckbox.mCallback;
        callback();
    }
    // Closing comes last, when both callbacks have run.
    if (close)
        if (SmartComponent* popup = GetComponent())
            popup->CloseComponent();
}

} // namespace Norvane::JuceNorvaneLib::Dialogs
