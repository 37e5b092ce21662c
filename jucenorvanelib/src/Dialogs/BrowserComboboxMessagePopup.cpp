/*
 * Runs a modal-style question for a name, built from XML and wired up once its children exist.
 * UpdateAfterChildrenLoading finds the combobox, sets the two buttons and registers the popup as
 * listener; clicks, Return and Escape then arrive through the listener and key overrides. The Ok
 * button and Return meet in Confirm, which hands the text to the stored callback. Show starts a
 * timer whose single useful tick moves the focus, and Hide cancels it.
 */
#include "Dialogs/BrowserComboboxMessagePopup.h"

#include "DeclarativeUI/Builder/ComponentTable.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/GuiBorder.h"
#include "Widgets/BrowserCombobox.h"
#include "Widgets/ButtonBase.h"
#include "Widgets/PopupButtonCallbacks.h"
#include "Widgets/TextBox.h"

#include <CException.h>
#include <SharedConstants.h>

namespace Norvane::JuceNorvaneLib::Dialogs {

using DeclarativeUI::SmartComponent;

namespace {

// keyPressed reads these flags again: without kCloseOnEscape, Escape would no longer hide the
// popup.
constexpr std::uint8_t kOptions = Widgets::NTopLevelComponent::kCloseOnEscape
                                  | Widgets::NTopLevelComponent::kDarkeningParent
                                  | Widgets::NTopLevelComponent::kCenterOnOpening;

// The whole action of Cancel: it returns the same result as the Ok handler but never reaches the
// OK callback.
bool ReturnsTrue()
{
    return true;
}

// Return or Escape with a modifier held is not taken as confirm or cancel. Command is the same
// flag as Ctrl in JUCE except on Apple systems, hence both tests.
bool Plain(const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    return !modifiers.isShiftDown() && !modifiers.isCtrlDown() && !modifiers.isAltDown() && !modifiers.isCommandDown();
}

} // namespace

BrowserComboboxMessagePopup::BrowserComboboxMessagePopup(const std::string& name) : NTopLevelComponent(name, kOptions)
{
}

BrowserComboboxMessagePopup::~BrowserComboboxMessagePopup()
{
    // Stopped while the object is still whole, so that no tick can reach a partly destroyed popup.
    stopTimer();
}

std::unique_ptr<BrowserComboboxMessagePopup> BrowserComboboxMessagePopup::Create(const rapidxml::xml_node<>& node,
                                                                                 const std::string& name,
                                                                                 DeclarativeUI::SShared& shared)
{
    auto popup = std::make_unique<BrowserComboboxMessagePopup>(name);
    // Loading follows construction, so virtual calls made during it reach this class's overrides.
    // If it throws, the unique_ptr frees the popup.
    popup->InitFromXML(node, name, shared);
    return popup;
}

std::unique_ptr<SmartComponent> CreateBrowserComboboxMessagePopup(const DeclarativeUI::ComponentRequest& request)
{
    return BrowserComboboxMessagePopup::Create(request.node, request.name, request.builder.GetContext());
}

void BrowserComboboxMessagePopup::UpdateAfterChildrenLoading()
{
    NTopLevelComponent::UpdateAfterChildrenLoading();
    FindChildren();
    // The cast gives null both for a missing child and for a child of another type, so one test
    // covers both.
    mCombobox = dynamic_cast<Widgets::BrowserCombobox*>(FindChild(kComboboxName, true));
    if (mCombobox == nullptr)
        throw CException("Missing mandatory BrowserCombobox in BrowserComboboxMessagePopup",
                         "BrowserComboboxMessagePopup", 108);
    // The indexes 0 and 1 are the ones onSmartComponentClicked compares against, so they must
    // change together.
    SetButton(
        0, "Ok",
        [this] {
            Confirm();
            return true;
        },
        true, true);
    SetButton(1, "Cancel", ReturnsTrue, true, true);
    mCombobox->AddListener(this);
    Widgets::TextBox* text = mCombobox->GetTextChild();
    // The text field is optional at this point; without it the popup loads, but Confirm does
    // nothing.
    if (text != nullptr)
    {
        text->AddListener(this);
        text->SetAllowedCharacters(kMaxNameLength, std::string(AllowedNameCharacters));
    }
    if (Widgets::ButtonBase* ok = GetButton(0))
        ok->AddListener(this);
}

void BrowserComboboxMessagePopup::LayoutChildren()
{
    if (IsResizing())
        return;
    NTopLevelComponent::LayoutChildren();
    TakeChromeHeight();
}

void BrowserComboboxMessagePopup::Confirm()
{
    if (mCombobox == nullptr || mCombobox->GetTextChild() == nullptr)
        return;
    // A copy: the callback may set another one.
    const OkCallback callback = mOkCallback;
    // Both the typed text and the default name are passed on; the choice between them is made in
    // BankChooserOk.
    Widgets::PopupButtonCallbacks::BankChooserOk(callback, mCombobox->GetTextChild()->GetText(), mDefaultName);
}

// Matches by component name, not by address. The argument must not be null;
// onSmartComponentReturnKey tests that first.
bool BrowserComboboxMessagePopup::IsOwnTextField(const SmartComponent* component) const
{
    const Widgets::TextBox* text = mCombobox == nullptr ? nullptr : mCombobox->GetTextChild();
    return text != nullptr && component->getName() == text->getName();
}

void BrowserComboboxMessagePopup::onSmartComponentReturnKey(SmartComponent* component)
{
    // The popup itself is accepted because keyPressed forwards its own Return through here.
    if (component == nullptr || (component != this && !IsOwnTextField(component)))
        return;
    DeclarativeUI::GuiBorder::Run("BrowserComboboxMessagePopup::onSmartComponentReturnKey", [this] {
        // Confirm runs before Hide; if it throws, Hide is skipped.
        Confirm();
        Hide();
    });
}

bool BrowserComboboxMessagePopup::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey && Plain(key) && HasOption(kCloseOnEscape))
    {
        Hide();
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::returnKey && Plain(key))
    {
        onSmartComponentReturnKey(this);
        return true;
    }
    // The call names SmartComponent, so any key handling in NTopLevelComponent is bypassed.
    const bool used = SmartComponent::keyPressed(key);
    return used || HasOption(kCaptureAllKeys);
}

void BrowserComboboxMessagePopup::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // Null is ruled out first, as it would otherwise equal the null that GetButton can return for
    // a missing button.
    if (component == nullptr || (component != GetButton(0) && component != GetButton(1)))
        return;
    DeclarativeUI::GuiBorder::Run("BrowserComboboxMessagePopup::onSmartComponentClicked",
                                  [&] { OnButtonClicked(component); });
}

void BrowserComboboxMessagePopup::Show()
{
    NTopLevelComponent::Show();
    if (mCombobox != nullptr)
        startTimer(kFocusDelayMs);
}

void BrowserComboboxMessagePopup::Hide()
{
    // Cancels a pending tick, so that a popup closed within the delay does not grab the focus
    // afterwards.
    stopTimer();
    NTopLevelComponent::Hide();
}

void BrowserComboboxMessagePopup::timerCallback()
{
    DeclarativeUI::GuiBorder::Run("BrowserComboboxMessagePopup::timerCallback", [this] { FocusTextField(); });
}

void BrowserComboboxMessagePopup::FocusTextField()
{
    // A JUCE timer repeats until stopped; stopping it here makes it fire once per Show.
    stopTimer();
    if (mCombobox != nullptr && mCombobox->GetTextChild() != nullptr)
        mCombobox->GetTextChild()->SetEditing(true);
    grabKeyboardFocus();
}

} // namespace Norvane::JuceNorvaneLib::Dialogs
