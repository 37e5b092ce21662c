#pragma once

#include <cstdint>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class ISharedContext;
}

namespace Norvane::JuceNorvaneLib::Dialogs {

class MessagePopup;
class ProgressBarPopup;
class TextInputPopup;

// A base of the widgets that open the GUI's shared popups: it finds them once the whole GUI is
// built ("MessagePopup", "TextInputPopup" and "<prefix>ProgressBarPopup") and opens a message with
// one call. The pointers are not owned, null until InitPopups and not refreshed afterwards.
//
// Thread: the message thread only.
class PopupsHelper
{
public:
    virtual ~PopupsHelper() = default;

    // The owning widget calls it from its InitAfterAllGUILoaded. A name that is not registered,
    // or registered with another class, leaves its pointer null.
    virtual void InitPopups(const DeclarativeUI::ISharedContext& context);

    // Nothing without a message popup. With wait the popup shows no button: the caller closes it.
    // The kind (a MessageKind) gives the popup's icon; Info (6) unless said.
    void OpenMessagePopup(const std::string& title, const std::string& message, bool wait, std::int32_t kind = 6);

    MessagePopup* GetMessagePopup() const { return mMessagePopup; }
    TextInputPopup* GetTextInputPopup() const { return mTextInputPopup; }
    ProgressBarPopup* GetProgressBarPopup() const { return mProgressBarPopup; }
    void SetProgressPopupPrefix(std::string prefix) { mProgressPopupPrefix = std::move(prefix); }

protected:
    MessagePopup* mMessagePopup = nullptr;
    TextInputPopup* mTextInputPopup = nullptr;
    ProgressBarPopup* mProgressBarPopup = nullptr;
    std::string mProgressPopupPrefix;
};

} // namespace Norvane::JuceNorvaneLib::Dialogs
