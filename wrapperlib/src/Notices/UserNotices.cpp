#include "Notices/UserNotices.h"

#include "Notices/INoticeHost.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/UIBuilder.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Dialogs/MessagePopup.h"

#include "CLog.h"
#include "CSingleton.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace Norvane::WrapperLib {

using JuceNorvaneLib::Dialogs::MessagePopup;
namespace MessageKind = JuceNorvaneLib::Dialogs::MessageKind;

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

constexpr const char* kMissingFilesMessage = "Some files are missing\nSoftware can be used but you might miss some content.";

// The popup emptied to the error look, with this title and message.
void FillErrorPopup(MessagePopup& popup, const std::string& title, const std::string& message)
{
    popup.Reset(MessageKind::Error);
    if (JuceNorvaneLib::DeclarativeUI::SmartComponent* titleComponent = popup.GetTitleComponent())
        titleComponent->SetText(title);
    popup.SetMessage(message);
}

bool ClosesThePopup()
{
    return true;
}

} // namespace

MessagePopup* UserNotices::FindMessagePopup() const
{
    if (mBuilder == nullptr)
        return nullptr;
    const auto& components = mBuilder->GetContext().mComponents;
    const auto found = components.find(kMessagePopupName);
    return found == components.end() ? nullptr : dynamic_cast<MessagePopup*>(found->second);
}

void UserNotices::NotifySampleRateUnsupported()
{
    if (mHost.IsSampleRateSupported())
        return;
    mShownNotice = UserNotice{SampleRateRange::kNoticeTitle, mHost.GetSupportedSampleRates().NoticeMessage()};
    Log().Log("audio_engine", CLog::Warning, mShownNotice->mTitle, ": ", mShownNotice->mMessage);
    if (mBuilder != nullptr)
    {
        MessagePopup* popup = FindMessagePopup();
        if (popup == nullptr)
            throw std::runtime_error(std::string("Mandatory component ") + kMessagePopupName + " not found");
        FillErrorPopup(*popup, mShownNotice->mTitle, mShownNotice->mMessage);
        popup->SetButton(0, "Ok", [this] { return OnSampleRateNoticeOk(); }, true, true);
        popup->Show();
    }
    mHost.TellHostLatencyChanged();
}

bool UserNotices::OnSampleRateNoticeOk()
{
    // Only the standalone application has audio settings the user could be taken to.
    if (!mHost.IsStandalone() || mBuilder == nullptr)
        return true;
    const SampleRateRange& rates = mHost.GetSupportedSampleRates();
    mHost.SendSampleRateRange(rates.MinimumHz(), rates.MaximumHz());
    mHost.OpenAudioSettings();
    return true;
}

void UserNotices::HideSampleRateNotice()
{
    const std::weak_ptr<const void> alive = mAliveToken;
    mHost.RunOnMessageThread([this, alive] {
        if (!alive.lock())
            return;
        // Another message shown since stays: the title tells the notice apart.
        if (mShownNotice && mShownNotice->mTitle == SampleRateRange::kNoticeTitle)
            mShownNotice.reset();
        MessagePopup* popup = FindMessagePopup();
        if (popup == nullptr || popup->GetTitleComponent() == nullptr)
            return;
        if (popup->GetTitleComponent()->GetText() == SampleRateRange::kNoticeTitle)
            popup->Hide();
    });
}

void UserNotices::ShowPortFailureNotice(const PortFailure& failure)
{
    const std::optional<std::string>& requested = failure.mRequestedPort;
    const std::string port = requested.value_or(failure.mControllerName);
    Log().Log("midi", CLog::Warning, "Information: Couldn't open port ", port, ".");
    MessagePopup* popup = FindMessagePopup();
    if (popup == nullptr)
        return;
    // The standalone application, or a failure without them, has no port library's words to give.
    std::string message = "Couldn't open port " + port + ".";
    if (!mHost.IsStandalone() && requested)
        message = failure.mLibraryWords.value_or(std::move(message));
    FillErrorPopup(*popup, "Information", message);
    popup->SetButton(1, "Cancel", ClosesThePopup, true, true);
    const std::weak_ptr<const void> alive = mAliveToken;
    // The popup's button and the delayed retry reach the host, which runs them and so outlives
    // them, and the failure's own retry, never these notices, which may be gone by then: the retry
    // then tries nothing.
    popup->SetButton(
        0, "Retry",
        [host = &mHost, alive, retry = failure.mRetry] {
            host->RunAfter(kPortRetryDelayMs, [host, alive, retry] {
                if (alive.lock() && !host->IsTerminating() && retry)
                    retry();
            });
            return true;
        },
        true, true);
    popup->Show();
}

void UserNotices::DisplayMissingFilePopup()
{
    Log().Log("midi", CLog::Warning,
              "The MIDI port library is missing: the controllers are reached through the system's MIDI ports");
    const std::weak_ptr<const void> alive = mAliveToken;
    mHost.RunWhenEditorCreated([this, alive] {
        if (alive.lock())
            ShowMissingFilesNotice();
    });
}

void UserNotices::PostRefusedFileNotice(std::string message)
{
    if (message.empty())
        return;
    const std::weak_ptr<const void> alive = mAliveToken;
    mHost.RunWhenEditorCreated([this, alive, message = std::move(message)] {
        if (alive.lock())
            ShowRefusedFileNotice(message);
    });
}

void UserNotices::ShowRefusedFileNotice(const std::string& message)
{
    Log().Log("gui", CLog::Warning, message);
    MessagePopup* popup = FindMessagePopup();
    if (popup == nullptr)
        return;
    FillErrorPopup(*popup, "Information", message);
    popup->Show();
}

void UserNotices::ShowMissingFilesNotice()
{
    // The notice needs nothing of the presets: shown in an editor whose preset browser is not made
    // (or without a preset manager), it must not stop the editor's creation it runs in.
    Log().Log("gui", CLog::Warning, kMissingFilesMessage);
    MessagePopup* popup = FindMessagePopup();
    if (popup == nullptr)
        return;
    // No reinstall address is known to this build, so "Ok" is the only choice offered.
    FillErrorPopup(*popup, "Error", kMissingFilesMessage);
    popup->Show();
}

} // namespace Norvane::WrapperLib
