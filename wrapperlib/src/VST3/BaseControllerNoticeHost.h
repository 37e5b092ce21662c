/*
 * Lets the notices act on the plug-in object without knowing which part does the work. Sample rate
 * questions go to the rate object, host and standalone requests to their links, and work to be run
 * later takes one of three routes: the editor's creation, the message thread or a timer. The
 * object holds just a reference to its owner, which must outlive it.
 */
#pragma once

#include "EditorViews/EditorViews.h"
#include "EditorViews/HostEditorView.h"
#include "Notices/INoticeHost.h"
#include "Processing/AudioProcessing.h"
#include "Standalone/StandaloneHost.h"
#include "VST3/BaseController.h"
#include "EditorHost/JucedBaseView.h"
#include "HostLink/HostLink.h"
#include "Messages/MessageThreadHop.h"

#include <juce_events/juce_events.h>

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <utility>

namespace Norvane::WrapperLib {

// What the user's notices reach of the plug-in object, answered by the parts that own each.
// Message thread; RunOnMessageThread from any thread.
struct BaseController::NoticeHost final : INoticeHost
{
    explicit NoticeHost(BaseController& owner) : mOwner(owner) {}

    const SampleRateRange& GetSupportedSampleRates() const override { return mOwner.mSampleRates.Range(); }
    bool IsSampleRateSupported() const override { return mOwner.mSampleRates.IsSupported(); }
    void TellHostLatencyChanged() override { mOwner.Host().RestartComponent(Steinberg::Vst::kLatencyChanged); }

    bool IsStandalone() const override { return mOwner.Host().IsStandalone(); }
    void SendSampleRateRange(std::int32_t minimumHz, std::int32_t maximumHz) override
    {
        // Each bound goes separately under its own code, minimum first.
        mOwner.Standalone().SendOrStore(StandaloneHost::kMinSampleRate, &minimumHz, sizeof(minimumHz));
        mOwner.Standalone().SendOrStore(StandaloneHost::kMaxSampleRate, &maximumHz, sizeof(maximumHz));
    }
    // The editor's own request, which reaches the application through the plug-in object.
    void OpenAudioSettings() override
    {
        // With no view open the request is dropped, not kept for later.
        if (JucedBaseView* view = mOwner.mHostView->GetOpenView())
            view->OpenAudioSettings();
    }

    bool IsTerminating() const override { return mOwner.IsTerminating(); }

    void RunWhenEditorCreated(std::function<void()> work) override
    {
        mOwner.mEditorViews->PostDeferredAction(std::move(work));
    }
    void RunOnMessageThread(std::function<void()> work) override
    {
        // On the message thread the work runs before this returns; from any other thread it is
        // posted, since the second argument says posting is possible. Capturing by reference lets
        // the posting branch move the work into the queue without a copy.
        MessageThreadHop{mOwner.IsMessageThread(), true}.RunHereOrPost(
            [&work] { work(); }, [&work] { juce::MessageManager::callAsync(std::move(work)); });
    }
    void RunAfter(int delayMs, std::function<void()> work) override
    {
        // The timer gives back no handle to cancel with, so the work must check for itself that
        // what it uses still exists, as ShowPortFailureNotice does with its alive token.
        juce::Timer::callAfterDelay(delayMs, std::move(work));
    }

private:
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
