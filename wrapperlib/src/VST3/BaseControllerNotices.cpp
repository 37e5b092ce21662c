// The notices the user must see: an unsupported sample rate, a hardware controller's port that
// could not be opened, missing files. Each is shown in the editor's one shared message popup;
// while no interface is built they wait (the rate notice is shown again at every opening, the
// others run with the editor's deferred calls).

#include "VST3/BaseController.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/SmartComponent.h"
#include "Dialogs/MessagePopup.h"
#include "MidiOut/OutputMidiManager.h"
#include "Preset/PresetManager.h"
#include "VST3/JucedBaseView.h"
#include "VST3/JucedUIBuilder.h"

#include "CLog.h"
#include "CSingleton.h"

#include <juce_events/juce_events.h>

#include <stdexcept>
#include <string>

namespace Norvane::WrapperLib {

using JuceNorvaneLib::Dialogs::MessagePopup;
namespace MessageKind = JuceNorvaneLib::Dialogs::MessageKind;

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

constexpr const char* kMessagePopupName = "MessagePopup";
constexpr const char* kMissingFilesMessage = "Some files are missing\nSoftware can be used but you might miss some content.";
// The port is tried again after this long: the application holding it may just be letting go.
constexpr int kPortRetryDelayMs = 200;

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

MessagePopup* BaseController::FindMessagePopup() const
{
    JucedUIBuilder* builder = GetGuiBuilder();
    if (builder == nullptr)
        return nullptr;
    const auto& components = builder->GetContext().mComponents;
    const auto found = components.find(kMessagePopupName);
    return found == components.end() ? nullptr : dynamic_cast<MessagePopup*>(found->second);
}

void BaseController::NotifySamplerateUnsupported()
{
    if (mSampleRateSupported.load(std::memory_order_acquire))
        return;
    mShownNotice = UserNotice{SampleRateRange::kNoticeTitle, mSampleRates.NoticeMessage()};
    Log().Log("audio_engine", CLog::Warning, mShownNotice->mTitle, ": ", mShownNotice->mMessage);
    if (GetGuiBuilder() != nullptr)
    {
        MessagePopup* popup = FindMessagePopup();
        if (popup == nullptr)
            throw std::runtime_error(std::string("Mandatory component ") + kMessagePopupName + " not found");
        FillErrorPopup(*popup, mShownNotice->mTitle, mShownNotice->mMessage);
        popup->SetButton(0, "Ok", [this] { return OnSampleRateNoticeOk(); }, true, true);
        popup->Show();
    }
    RestartHostComponent(Steinberg::Vst::kLatencyChanged);
}

bool BaseController::OnSampleRateNoticeOk()
{
    // Only the standalone application has audio settings the user could be taken to.
    if (mHostName != kStandaloneName || GetRootView() == nullptr)
        return true;
    const std::int32_t minimum = mSampleRates.MinimumHz();
    const std::int32_t maximum = mSampleRates.MaximumHz();
    SendOrStore(kMinSampleRate, &minimum, sizeof(minimum));
    SendOrStore(kMaxSampleRate, &maximum, sizeof(maximum));
    // The editor's own request, which reaches the application through this controller.
    if (JucedBaseView* view = GetOpenView())
        view->OpenAudioSettings();
    return true;
}

void BaseController::HideSampleRateNotice()
{
    const auto hide = [this] {
        // Another message shown since stays: the title tells the notice apart.
        if (mShownNotice && mShownNotice->mTitle == SampleRateRange::kNoticeTitle)
            mShownNotice.reset();
        MessagePopup* popup = FindMessagePopup();
        if (popup == nullptr || popup->GetTitleComponent() == nullptr)
            return;
        if (popup->GetTitleComponent()->GetText() == SampleRateRange::kNoticeTitle)
            popup->Hide();
    };
    if (IsMessageThread())
    {
        hide();
        return;
    }
    const std::weak_ptr<const void> alive = mAliveToken;
    juce::MessageManager::callAsync([alive, hide] {
        if (alive.lock())
            hide();
    });
}

void BaseController::ShowPortFailureNotice(const std::string& portName)
{
    const std::string port = mOutputMidiManager ? mOutputMidiManager->GetRequestedOutputName() : portName;
    Log().Log("midi", CLog::Warning, "Information: Couldn't open port ", port, ".");
    MessagePopup* popup = FindMessagePopup();
    if (popup == nullptr)
        return;
    const std::string message = mHostName == kStandaloneName || !mOutputMidiManager
                                    ? "Couldn't open port " + port + "."
                                    : mOutputMidiManager->GetOpenErrorMessage(port);
    FillErrorPopup(*popup, "Information", message);
    popup->SetButton(1, "Cancel", ClosesThePopup, true, true);
    const std::weak_ptr<const void> alive = mAliveToken;
    popup->SetButton(
        0, "Retry",
        [this, alive, portName] {
            juce::Timer::callAfterDelay(kPortRetryDelayMs, [this, alive, portName] {
                if (alive.lock() && !IsTerminating())
                    TryOpenMidiPort(portName);
            });
            return true;
        },
        true, true);
    popup->Show();
}

void BaseController::DisplayMissingFilePopup()
{
    Log().Log("midi", CLog::Warning,
              "The MIDI port library is missing: the controllers are reached through the system's MIDI ports");
    PostDeferredEditorAction([](BaseController& controller) { controller.ShowMissingFilesNotice(); });
}

void BaseController::ShowRefusedFileNotice(const std::string& message)
{
    Log().Log("gui", CLog::Warning, message);
    MessagePopup* popup = FindMessagePopup();
    if (popup == nullptr)
        return;
    FillErrorPopup(*popup, "Information", message);
    popup->Show();
}

void BaseController::ShowMissingFilesNotice()
{
    // Throws when the browser controller is missing, which stops the editor's creation.
    JuceNorvaneLib::IPresetManager* manager = GetPresetManager();
    if (manager == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    manager->GetPresetBrowserController();
    Log().Log("gui", CLog::Warning, kMissingFilesMessage);
    MessagePopup* popup = FindMessagePopup();
    if (popup == nullptr)
        return;
    // No reinstall address is known to this build, so "Ok" is the only choice offered.
    FillErrorPopup(*popup, "Error", kMissingFilesMessage);
    popup->Show();
}

} // namespace Norvane::WrapperLib
