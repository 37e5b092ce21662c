#pragma once

#include "Dialogs/NorvaneDialog.h"

#include <memory>
#include <string>

namespace Norvane::JuceNorvaneLib::Dialogs {

// The ready-made dialog with the buttons "Don't show this again" (hidden unless asked for),
// "Cancel" and "Ok" (indices 0, 1, 2). "Ok" first checks every text field as a name; a failed
// check shows its message in bold red with "Ok" disabled and keeps the dialog open. Return in a
// text field clicks "Ok", Escape clicks "Cancel".
//
// Thread: the message thread only.
class OkCancelDialog : public NorvaneDialog
{
public:
    static constexpr std::size_t kExtraButton = 0;
    static constexpr std::size_t kCancelButton = 1;
    static constexpr std::size_t kOkButton = 2;

    OkCancelDialog(const std::string& name, const juce::String& description, Callback okCallback,
                   const std::string& okText, const std::string& cancelText, bool showExtraButton,
                   Callback extraCallback, const std::string& extraText);

    // The creator of "okcanceldialog". A missing "window-title" throws CException.
    static std::unique_ptr<OkCancelDialog> Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    void SetDescription(const juce::String& text, int height = -1) override;
    void ShowError(const juce::String& text, bool okEnabled) override;
    // A 25 high field of at most 32 characters that the name check applies to.
    virtual void AddTextField(const std::string& name, const std::string& label, const std::string& text);
    using NorvaneDialog::AddTextField;
    bool ValidateText(const std::string& text);

    void buttonClicked(juce::Button* button) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
};

} // namespace Norvane::JuceNorvaneLib::Dialogs
