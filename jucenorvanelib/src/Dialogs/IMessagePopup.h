#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SmartComponent;
}

namespace Norvane::JuceNorvaneLib::Widgets {
class ButtonBase;
}

namespace Norvane::JuceNorvaneLib::Dialogs {

// Selects the default title and icon of a message-like popup. Values other than those named
// here give the Info look (callers use 6).
namespace MessageKind {
inline constexpr std::int32_t Save = 0;
inline constexpr std::int32_t Delete = 1;
inline constexpr std::int32_t Error = 4;
inline constexpr std::int32_t Warning = 5;
inline constexpr std::int32_t Info = 6;
} // namespace MessageKind

// The shared part of every message-like popup (plain messages, text input, progress, pack
// choice): a title with an icon, a message text that the popup grows or shrinks to, up to three
// buttons with callbacks and an optional checkbox. The popup is an overlay declared once in the
// GUI description and re-used: code resets it to a kind, fills it and shows it; a button whose
// callback returns true closes it when it closes on click.
//
// The children are found by name below the popup ("<title> Title", "<title> Message",
// "<title> Buttons 1"..., see FindChildren); none is owned here, they live in the GUI tree.
//
// Thread: the message thread only.
class IMessagePopup
{
public:
    using Callback = std::function<bool()>;

    struct ButtonSlot
    {
        Widgets::ButtonBase* mButton = nullptr;
        Callback mCallback;
        bool mCloseOnClick = true;
    };

    // Filled by the code that opens the popup when it wants a checkbox: set mEnabled, show the
    // container, set the text, the callback and the buttons whose click runs it while ticked.
    struct Checkbox
    {
        bool mEnabled = false;
        DeclarativeUI::SmartComponent* mContainer = nullptr;
        Widgets::ButtonBase* mBox = nullptr;
        DeclarativeUI::SmartComponent* mText = nullptr;
        Callback mCallback = [] { return true; };
        std::vector<std::int32_t> mButtonIndices;

        // Disabled, container hidden, text empty, a callback returning true, no buttons.
        void Reset();
    };

    static constexpr int kButtonCount = 3;

    virtual DeclarativeUI::SmartComponent* GetComponent() = 0;
    virtual const DeclarativeUI::SmartComponent* GetComponent() const = 0;
    virtual ~IMessagePopup() = default;

    // The default content of kind: its title and icon, an empty hidden message, one "Ok" button
    // that closes the popup, the checkbox cleared.
    virtual void Reset(std::int32_t kind);
    // Finds the children by the popup's title and ends with Reset(MessageKind::Info). Throws CException when
    // the title lacks GetKindName() or when the title or message child is missing.
    virtual void FindChildren();
    // The class name that the popup's title must contain.
    virtual const std::string GetKindName() const = 0;

    // Configures button index (0..2); a missing button keeps nothing, not even the callback. An
    // empty callback counts as one that returns true.
    void SetButton(int index, std::string_view label, const Callback& callback, bool visible, bool closeOnClick);
    // Shows text (the message is hidden when it is empty) and resizes the popup to it.
    void SetMessage(std::string_view text);
    // With auto-resize: the message grows to the text's height plus 15 % of the chrome, the popup
    // by as much at its bottom; the buttons keep their distance to the bottom edge.
    void ResizeToMessage(std::string_view text);
    // The click handling of the three buttons; the popup class calls it from its click listener.
    void OnButtonClicked(const DeclarativeUI::SmartComponent* component);

    DeclarativeUI::SmartComponent* GetTitleComponent() const { return mTitle; }
    DeclarativeUI::SmartComponent* GetTitleIconComponent() const { return mTitleIcon; }
    DeclarativeUI::SmartComponent* GetMessageComponent() const { return mMessage; }
    DeclarativeUI::SmartComponent* GetSeparatorComponent() const { return mSeparator; }
    Widgets::ButtonBase* GetButton(int index) const;
    Checkbox& GetCheckbox() { return mCheckbox; }
    int GetChromeHeight() const { return mChromeHeight; }
    bool IsResizing() const { return mResizing; }
    bool GetAutoResize() const { return mAutoResize; }
    void SetAutoResize(bool on) { mAutoResize = on; }

    // The title text and the icon glyph (UTF-8) of a kind.
    static std::string_view KindTitle(std::int32_t kind);
    static std::string_view KindGlyph(std::int32_t kind);

protected:
    IMessagePopup() = default;
    IMessagePopup(const IMessagePopup&) = delete;
    IMessagePopup& operator=(const IMessagePopup&) = delete;

    // Popup height minus message height; the derived class refreshes it after its layouts.
    void TakeChromeHeight();

    DeclarativeUI::SmartComponent* mTitle = nullptr;
    DeclarativeUI::SmartComponent* mTitleIcon = nullptr;
    DeclarativeUI::SmartComponent* mMessage = nullptr;
    DeclarativeUI::SmartComponent* mSeparator = nullptr;
    std::array<ButtonSlot, kButtonCount> mButtons;
    Checkbox mCheckbox;
    bool mResizing = false;
    std::int32_t mChromeHeight = 0;
    bool mAutoResize = true;
};

} // namespace Norvane::JuceNorvaneLib::Dialogs
