#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Norvane::JuceNorvaneLib::Widgets {

// What the buttons of the progress, text-input and bank-chooser popups do; each answers whether
// the popup may close. The popups install them on their buttons when their children are loaded.
//
// Thread: the message thread only.
class PopupButtonCallbacks
{
public:
    // The popups' type names, also the names other widgets find them by.
    static constexpr const char* kProgressBarPopup = "ProgressBarPopup";
    static constexpr const char* kTextInputPopup = "TextInputPopup";
    static constexpr const char* kBrowserComboboxMessagePopup = "BrowserComboboxMessagePopup";

    // Cancel of the progress popup: marks the cancel request, runs the cancel callback when there
    // is one, then hides the popup.
    static bool ProgressCancel(bool& cancelRequested, const std::function<void()>& onCancel,
                               const std::function<void()>& hide);

    // Ok of the text-input popup: the typed text without its leading and trailing blanks goes to
    // onOk, whose answer decides; without onOk the popup just closes.
    static bool TextInputOk(const std::function<bool(const std::string&)>& onOk, std::string_view typed);

    // Cancel of the text-input popup.
    static bool TextInputCancel(const std::function<void()>& onCancel);

    // Ok of the bank chooser: the combobox's text, or defaultName when it is empty, goes to onOk.
    // Without onOk the popup just closes.
    static bool BankChooserOk(const std::function<void(const std::string&)>& onOk, const std::string& comboText,
                              const std::string& defaultName);

    // text without the leading and trailing characters the global locale calls spaces; bytes of
    // 0x80 and above (parts of UTF-8 characters) are never taken for spaces.
    static std::string TrimBlanks(std::string_view text);
};

} // namespace Norvane::JuceNorvaneLib::Widgets
