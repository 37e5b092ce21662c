/*
 * Puts a name check in front of the "Ok" button of a dialog with three fixed buttons. The
 * constructor adds the buttons in the order of their index constants, and the handlers find them
 * again through those indices. A click on "Ok" stores the field values, checks the fields and goes
 * on to the base class if they pass. A failed check runs ShowError, which disables "Ok"; typing or
 * pressing Return in a field that is not empty enables it again.
 */
#include "Dialogs/OkCancelDialog.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/GuiBorder.h"
#include "LookAndFeel/ConfigName.h"

#include <XMLUtils.h>

namespace Norvane::JuceNorvaneLib::Dialogs {

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 130;
constexpr int kDescriptionHeight = 50;
constexpr int kFieldInset = 20;
constexpr int kFieldHeight = 25;
constexpr int kFieldMaxLength = 32;

// An empty text selects the fallback: Create passes "" for the button texts and so gets "Ok" and
// "Cancel".
juce::String OrDefault(const std::string& text, const char* fallback)
{
    return juce::String::fromUTF8(text.empty() ? fallback : text.c_str());
}

bool ReturnsTrue(NorvaneDialog&)
{
    return true;
}

} // namespace

OkCancelDialog::OkCancelDialog(const std::string& name, const juce::String& description, Callback okCallback,
                               const std::string& okText, const std::string& cancelText, bool showExtraButton,
                               Callback extraCallback, const std::string& extraText)
    : NorvaneDialog(name, kWidth, kHeight, nullptr, true)
{
    SetDescription(description, kDescriptionHeight);
    SetFieldInset(kFieldInset);
    // The three calls must keep this order: a button's index is its place in the list, and
    // kExtraButton, kCancelButton and kOkButton count on 0, 1 and 2.
    AddButton(OrDefault(extraText, "Don't show this again"), std::move(extraCallback));
    AddButton(OrDefault(cancelText, "Cancel"), ReturnsTrue);
    AddButton(OrDefault(okText, "Ok"), std::move(okCallback));
    GetButton(kExtraButton)->setVisible(showExtraButton);
}

std::unique_ptr<OkCancelDialog> OkCancelDialog::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const rapidxml::xml_node<>* style = shared.GetStyleOf(&node);
    const auto* title = XMLUtils::FindAttributeOrStyle("window-title", &node, style);
    XMLUtils::CheckRequiredAttribute(title, "dialogs/OkCancelDialog", __LINE__, "window-title");
    const std::string label = XMLUtils::GetStringAttribute(shared, "label", &node, style, "");
    auto dialog = std::make_unique<OkCancelDialog>(name, juce::String::fromUTF8(label.c_str()), ReturnsTrue, "", "",
                                                   false, ReturnsTrue, "");
    dialog->mWindowTitle = XMLUtils::GetStringAttribute(shared, "window-title", &node, style, "");
    return dialog;
}

// The height argument is ignored: kDescriptionHeight applies whatever the caller passes.
void OkCancelDialog::SetDescription(const juce::String& text, int)
{
    NorvaneDialog::SetDescription(text, kDescriptionHeight);
    SetFieldInset(kFieldInset);
}

void OkCancelDialog::ShowError(const juce::String& text, bool okEnabled)
{
    if (juce::TextButton* ok = GetButton(kOkButton))
        ok->setEnabled(okEnabled);
    NorvaneDialog::ShowError(text, okEnabled);
}

// The last argument leaves the name check on; a field to be left out of it goes through the
// inherited overload with skipCheck true.
void OkCancelDialog::AddTextField(const std::string& name, const std::string& label, const std::string& text)
{
    NorvaneDialog::AddTextField(name, label, text, kFieldHeight, kFieldMaxLength, ReturnsTrue, false);
}

bool OkCancelDialog::ValidateText(const std::string& text)
{
    std::string message;
    if (LookAndFeel::ValidateConfigName(text, GetMaxNameLength(), message))
        return true;
    ShowError(juce::String::fromUTF8(message.c_str()), false);
    return false;
}

void OkCancelDialog::buttonClicked(juce::Button* button)
{
    DeclarativeUI::GuiBorder::Run("OkCancelDialog::buttonClicked", [&] {
        if (IndexOf(button) == static_cast<int>(kOkButton))
        {
            StoreFieldValues();
            // The first failing field ends the handler, so its message is the one shown and the
            // base class handler is not reached. The other buttons skip the checks and work with
            // an invalid text too.
            for (std::size_t i = 0; i < GetNumTextFields(); ++i)
                if (!IsTextFieldCheckSkipped(i) && !ValidateText(GetTextField(i)->getText().toStdString()))
                    return;
        }
        NorvaneDialog::buttonClicked(button);
    });
}

void OkCancelDialog::textEditorTextChanged(juce::TextEditor& editor)
{
    NorvaneDialog::textEditorTextChanged(editor);
    if (editor.getText().isNotEmpty())
        if (juce::TextButton* ok = GetButton(kOkButton))
            ok->setEnabled(true);
}

void OkCancelDialog::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    NorvaneDialog::textEditorReturnKeyPressed(editor);
    if (editor.getText().isEmpty())
        return;
    if (juce::TextButton* ok = GetButton(kOkButton))
    {
        // A failed check may have left "Ok" disabled, and JUCE ignores a triggered click on a
        // disabled button.
        ok->setEnabled(true);
        ok->triggerClick();
    }
}

void OkCancelDialog::textEditorEscapeKeyPressed(juce::TextEditor& editor)
{
    NorvaneDialog::textEditorEscapeKeyPressed(editor);
    if (juce::TextButton* cancel = GetButton(kCancelButton))
        cancel->triggerClick();
}

} // namespace Norvane::JuceNorvaneLib::Dialogs
