/*
 * Holds the button logic of popups apart from any widget: each handler runs the callbacks it is
 * given, skips empty ones and returns a bool. TextInputOk passes on its callback's answer, while
 * the others return true.
 */
#include "Widgets/PopupButtonCallbacks.h"

#include <locale>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

// Bytes from 0x80 up are not blanks, whatever the locale says, so trimming cannot cut a UTF-8
// character apart.
bool IsBlank(char c, const std::ctype<char>& facet)
{
    return static_cast<unsigned char>(c) < 0x80 && facet.is(std::ctype_base::space, c);
}

} // namespace

bool PopupButtonCallbacks::ProgressCancel(bool& cancelRequested, const std::function<void()>& onCancel,
                                          const std::function<void()>& hide)
{
    // Set before the callback, which can then already see the request.
    cancelRequested = true;
    if (onCancel)
        onCancel();
    if (hide)
        hide();
    return true;
}

bool PopupButtonCallbacks::TextInputOk(const std::function<bool(const std::string&)>& onOk, std::string_view typed)
{
    if (!onOk)
        return true;
    // Input of blanks alone reaches the callback as an empty string, and the callback decides
    // whether to accept it.
    return onOk(TrimBlanks(typed));
}

bool PopupButtonCallbacks::TextInputCancel(const std::function<void()>& onCancel)
{
    if (onCancel)
        onCancel();
    return true;
}

bool PopupButtonCallbacks::BankChooserOk(const std::function<void(const std::string&)>& onOk,
                                         const std::string& comboText, const std::string& defaultName)
{
    // Whoever opens the chooser should set the callback first; a missing one only closes it.
    if (onOk)
        onOk(comboText.empty() ? defaultName : comboText);
    return true;
}

std::string PopupButtonCallbacks::TrimBlanks(std::string_view text)
{
    const auto& facet = std::use_facet<std::ctype<char>>(std::locale());
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin], facet))
        ++begin;
    while (end > begin && IsBlank(text[end - 1], facet))
        --end;
    // For "  My Bank " begin stops at 2 and end at 9, which leaves "My Bank"; inner blanks stay.
    return std::string(text.substr(begin, end - begin));
}

} // namespace Norvane::JuceNorvaneLib::Widgets
