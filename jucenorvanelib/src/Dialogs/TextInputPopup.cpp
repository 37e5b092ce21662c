/*
 * Binds a text field and two buttons into a question that is filled by Open, displayed by Show and
 * answered through callbacks. UpdateAfterChildrenLoading has to find the field first, as Open,
 * Show and OkAction skip their work on it while the pointer is null. Show starts a delay that ends
 * in FocusTextEntry, and Hide cancels it. The bool that an OK callback returns decides whether the
 * popup closes.
 */
#include "Dialogs/TextInputPopup.h"

#include "DeclarativeUI/GuiBorder.h"
#include "Widgets/PopupButtonCallbacks.h"
#include "Widgets/TextBox.h"

#include <CException.h>
#include <SharedConstants.h>

namespace Norvane::JuceNorvaneLib::Dialogs {

namespace {

// Action of a "Cancel" button that has no callback: the true result closes the popup with nothing
// else to run.
bool ReturnsTrue()
{
    return true;
}

} // namespace

TextInputPopup::TextInputPopup(const std::string& name) : NTopLevelComponent(name, kDarkeningParent)
{
}

TextInputPopup::~TextInputPopup()
{
    // The timer and the entry both call back into this object, so both ties are cut while it is
    // still whole.
    stopTimer();
    if (mTextEntry != nullptr)
        mTextEntry->RemoveListener(this);
}

std::unique_ptr<TextInputPopup> TextInputPopup::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    auto popup = std::make_unique<TextInputPopup>(name);
    popup->InitFromXML(node, name, shared);
    return popup;
}

void TextInputPopup::UpdateAfterChildrenLoading()
{
    NTopLevelComponent::UpdateAfterChildrenLoading();
    FindChildren();
    mTextEntry = dynamic_cast<Widgets::TextBox*>(FindChild(kEntryName, true));
    // The cast also gives null when a child of that name is not a TextBox, so a wrong widget type
    // ends here too.
    if (mTextEntry == nullptr)
        throw CException("Missing mandatory TextBox in TextInputPopup", "TextInputPopup", 99);
    SetButton(0, "Ok", [this] { return OkAction(); }, true, true);
    SetButton(1, "Cancel", ReturnsTrue, true, true);
    mTextEntry->AddListener(this);
}

void TextInputPopup::LayoutChildren()
{
    if (IsResizing())
        return;
    NTopLevelComponent::LayoutChildren();
    TakeChromeHeight();
}

bool TextInputPopup::OkAction()
{
    // Without a field there is no text to pass on, so the popup closes and the callback is not
    // run.
    if (mTextEntry == nullptr)
        return true;
    // A copy: the callback may open the popup again with another one.
    const OkCallback callback = mOkCallback;
    return Widgets::PopupButtonCallbacks::TextInputOk(callback, mTextEntry->GetText());
}

void TextInputPopup::Open(const OkCallback& ok, const std::string& defaultText, const std::string& title,
                          const std::string& iconGlyph, int maxLength)
{
    if (IMessagePopup::mTitle != nullptr)
    {
        IMessagePopup::mTitle->SetText(title);
        if (mTitleIcon != nullptr)
            mTitleIcon->SetText(iconGlyph);
    }
    if (mTextEntry != nullptr)
    {
        mTextEntry->SetTextBoxText(defaultText);
        mTextEntry->SetAllowedCharacters(maxLength, std::string(AllowedNameCharacters));
    }
    mOkCallback = ok;
    // Keeps the previous question's cancel action from running for this one. A caller that wants
    // its own must therefore call SetCancelCallback after Open.
    if (mCancelCallback)
        SetCancelCallback({});
}

void TextInputPopup::SetCancelCallback(const CancelCallback& callback)
{
    mCancelCallback = callback;
    if (mCancelCallback)
        SetButton(
            1, "Cancel",
            [this] {
                // Runs a copy because the callback may call Open or SetCancelCallback, which
                // replace mCancelCallback while it is still executing.
                const CancelCallback cancel = mCancelCallback;
                return Widgets::PopupButtonCallbacks::TextInputCancel(cancel);
            },
            true, true);
    else
        SetButton(1, "Cancel", ReturnsTrue, true, true);
}

void TextInputPopup::Show()
{
    NTopLevelComponent::Show();
    if (mTextEntry != nullptr)
        startTimer(kFocusDelayMs);
}

void TextInputPopup::Hide()
{
    // A popup closed within the 500 ms delay must not have its field put into editing afterwards.
    stopTimer();
    NTopLevelComponent::Hide();
    if (mTextEntry != nullptr)
        mTextEntry->SetEditing(false);
}

void TextInputPopup::timerCallback()
{
    DeclarativeUI::GuiBorder::Run("TextInputPopup::timerCallback", [this] { FocusTextEntry(); });
}

void TextInputPopup::FocusTextEntry()
{
    // A JUCE timer repeats until it is stopped, so this makes the delay fire once per Show.
    stopTimer();
    if (mTextEntry == nullptr)
        return;
    mTextEntry->SetEditing(true);
    if (mTextEntry->IsEditable() && mTextEntry->isEnabled())
    {
        mTextEntry->GetEditor().moveCaretToEnd();
        mTextEntry->repaint();
    }
}

void TextInputPopup::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    if (component == mTextEntry)
        return;
    DeclarativeUI::GuiBorder::Run("TextInputPopup::onSmartComponentClicked", [&] { OnButtonClicked(component); });
}

void TextInputPopup::onSmartComponentReturnKey(DeclarativeUI::SmartComponent* component)
{
    if (component == nullptr || component != mTextEntry)
        return;
    DeclarativeUI::GuiBorder::Run("TextInputPopup::onSmartComponentReturnKey", [&] {
        // Works on a copy for the same reason as OkAction. With no callback set, Return just
        // closes; a callback that returns false keeps the popup open for another try.
        const OkCallback callback = mOkCallback;
        if (!callback || callback(mTextEntry->GetText()))
            Hide();
    });
}

bool TextInputPopup::onSmartComponentEscapeKey(DeclarativeUI::SmartComponent*)
{
    // Closes directly, without going through the action of the "Cancel" button.
    Hide();
    return true;
}

} // namespace Norvane::JuceNorvaneLib::Dialogs
