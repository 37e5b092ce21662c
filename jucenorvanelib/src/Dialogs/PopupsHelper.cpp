/*
 * Looks up shared popups by name in the GUI's component table, and fills and shows the message
 * popup on request. InitPopups must run before OpenMessagePopup, which does nothing while its
 * pointer is null. The progress popup's prefix has to be set before InitPopups, since it is part
 * of the name looked up.
 */
#include "Dialogs/PopupsHelper.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "Dialogs/MessagePopup.h"
#include "Dialogs/ProgressBarPopup.h"
#include "Dialogs/TextInputPopup.h"

namespace Norvane::JuceNorvaneLib::Dialogs {

namespace {

template <class Popup>
Popup* FindShared(const DeclarativeUI::SShared& shared, const std::string& name)
{
    const auto found = shared.mComponents.find(name);
    return found == shared.mComponents.end() ? nullptr : dynamic_cast<Popup*>(found->second);
}

bool ReturnsTrue()
{
    return true;
}

} // namespace

void PopupsHelper::InitPopups(const DeclarativeUI::ISharedContext& context)
{
    // A context of another class leaves the pointers as they were, whereas a successful cast
    // overwrites the three of them, with null for a popup not found.
    const auto* shared = dynamic_cast<const DeclarativeUI::SShared*>(&context);
    if (shared == nullptr)
        return;
    mMessagePopup = FindShared<MessagePopup>(*shared, "MessagePopup");
    mTextInputPopup = FindShared<TextInputPopup>(*shared, "TextInputPopup");
    mProgressBarPopup = FindShared<ProgressBarPopup>(*shared, mProgressPopupPrefix + "ProgressBarPopup");
}

void PopupsHelper::OpenMessagePopup(const std::string& title, const std::string& message, bool wait,
                                    std::int32_t kind)
{
    if (mMessagePopup == nullptr)
        return;
    mMessagePopup->Reset(kind);
    if (DeclarativeUI::SmartComponent* titleComponent = mMessagePopup->GetTitleComponent())
        titleComponent->SetText(title);
    if (DeclarativeUI::SmartComponent* messageComponent = mMessagePopup->GetMessageComponent())
    {
        messageComponent->setVisible(!message.empty());
        messageComponent->SetText(message);
        mMessagePopup->ResizeToMessage(message);
    }
    // Both cases set button 0, so a popup last opened with wait gets its "Ok" back on the next
    // plain message.
    if (wait)
        mMessagePopup->SetButton(0, "Please wait", ReturnsTrue, false, true);
    else
        mMessagePopup->SetButton(0, "Ok", ReturnsTrue, true, true);
    mMessagePopup->Show();
}

} // namespace Norvane::JuceNorvaneLib::Dialogs
