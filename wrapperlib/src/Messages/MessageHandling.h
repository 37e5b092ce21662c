#pragma once

#include "Params/ParamValue.h"
#include "Messages/ControllerCallbacks.h"

#include <functional>
#include <string>

namespace Norvane::WrapperLib {

class IMessageSite;

// The work the message thread does for the instrument: each request posted to it from another
// thread is handed to its handler by kind (an unknown kind is dropped), and the message listener's
// timers run their polling work here, each stopping its timer once nothing is left to do. It
// reaches the instrument only through the site it is handed, which outlives it.
//
// Threads: the message thread only (the listener's handleMessage and timerCallback, or a caller
// already there), but RunOnMessageThreadLater, which any thread calls. What a handler throws reaches the caller, but for the two requests that tell
// their failure in the log (the slots' update, the sample rate notice).
class MessageHandling final
{
public:
    explicit MessageHandling(IMessageSite& site) : mSite(site) {}
    MessageHandling(const MessageHandling&) = delete;
    MessageHandling& operator=(const MessageHandling&) = delete;

    void HandleMessage(const PostMessageToMessageQueue& message);
    // The listener's timers (BaseControllerMessageListener's ids).
    void OnListenerTimer(int timerId);

    // A mono (1), mono-to-stereo (0.5) or stereo (0, for the one host kind that sends it) insert
    // takes the default preset of its layout, unless the host gave a state; other values are told
    // in the log and load nothing.
    void LoadMonoStereoDefaultPreset(const ParamValue& value);
    // The focus timer: the open editor's root view takes the keyboard focus (so that its shortcuts
    // reach it) unless the focus is already inside it. False once there is nothing more to ask: the
    // focus is inside, or no editor shows.
    bool AskFocusForRootView();
    // The MIDI controller a state or a preset names becomes slot 0's "MIDI Controller" choice: its
    // item of that name, case and a two-digit key count ignored, else the first item; written only
    // when it changes. The browser is told it is connected; without a browser (one may start
    // later) that is logged.
    void SelectMidiControllerByName(const std::string& name);
    // Runs work on the message thread: at once when called there or when there is no queue to post
    // to, else posted without waiting, in order with the other requests (a state saved on the host's
    // thread waits for them). Any thread.
    void RunOnMessageThreadLater(std::function<void()> work);

private:
    using Handler = void (MessageHandling::*)(const PostMessageToMessageQueue&);
    static Handler HandlerOf(std::int32_t kind);

    void OnSetParamValue(const PostMessageToMessageQueue& message);
    void OnSetParamValueFromAnyThread(const PostMessageToMessageQueue& message);
    void OnApplyState(const PostMessageToMessageQueue& message);
    void OnUpdateSlots(const PostMessageToMessageQueue& message);
    void OnNotifySampleRateUnsupported(const PostMessageToMessageQueue& message);
    void OnLoadMonoStereoDefaultPreset(const PostMessageToMessageQueue& message);
    void OnChooseHardwareController(const PostMessageToMessageQueue& message);
    void OnShowHardwareReadOut(const PostMessageToMessageQueue& message);
    void OnShowHardwarePresetState(const PostMessageToMessageQueue& message);
    // The "Variations" parameters of slot 0 take the value, and the current preset the variation it
    // stands for.
    void SelectVariation(float variation);

    IMessageSite& mSite;
};

} // namespace Norvane::WrapperLib
