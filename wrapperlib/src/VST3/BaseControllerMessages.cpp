// The message thread: the listener that hands the requests posted from other threads and its
// timers to the message handling, and the host's run loop.

#include "VST3/BaseController.h"
#include "EditorViews/EditorViews.h"
#include "PresetHosting/PresetHosting.h"
#include "Messages/MessageHandling.h"
#include "Messages/MessageRequestKind.h"
#include "Params/ParamValue.h"
#include "MidiMapping/MidiMapping.h"
#include "VST3/BaseControllerMessageListener.h"
#include "Messages/ControllerCallbacks.h"
#include "State/StateKeeper.h"

#include "NorvaneProcessor/PlugInsManager.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetBrowserController.h"
#include "Preset/PresetManager.h"

#include "CLog.h"

#include <exception>
#include <stdexcept>

namespace Norvane::WrapperLib {

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

// The last border before the toolkit's loop: an exception that crossed it would end the host.
template <class Work>
void RunGuarded(const char* where, Work&& work)
{
    // Each message or timer tick gets its own guard, so one that throws is logged and the next is
    // still served.
    try
    {
        work();
    }
    catch (const std::exception& e)
    {
        Log().Log("message", CLog::Error, "Exception caught in ", where, ": ", e.what());
    }
    catch (...)
    {
        // Catches thrown objects that do not derive from std::exception and so carry no text to
        // log.
        Log().Log("message", CLog::Error, "Exception caught in ", where, ": unknown exception");
    }
}

} // namespace

// ---- The listener

BaseControllerMessageListener::BaseControllerMessageListener(BaseController& controller) : mController(controller)
{
    // Post may be used here because mRequests is already built when the constructor's body runs.
    Post(new PostMessageToMessageQueue(eOpeningRequest, 0, 0, ParamValue(0.0f)));
}

BaseControllerMessageListener::~BaseControllerMessageListener()
{
    // Stops the timers while the members still exist. Left to the base class, that would happen
    // only after mRequests is destroyed. A timer id added later belongs in this list too.
    for (const int timer : {kRetiredEnginesTimer, kLikeFromHardwareTimer, kEditorFocusTimer, kPartButtonLongPressTimer})
        stopTimer(timer);
}

void BaseControllerMessageListener::Post(juce::Message* message)
{
    // Counting must come first. Once posted, the message may run and be deleted on the message
    // thread at any moment, so it could no longer be read here, and Ran could come before Posted.
    mRequests.Posted(*message);
    postMessage(message);
}

void BaseControllerMessageListener::handleMessage(const juce::Message& message)
{
    RunGuarded("handleMessage", [&] {
        // The message's class selects the work. A message of another class does nothing, yet it is
        // still counted as run below.
        if (const auto* state = dynamic_cast<const ApplyStateRequest*>(&message))
            mController.State().ApplyStateRecord(state->mRecord);
        else if (const auto* request = dynamic_cast<const PostMessageToMessageQueue*>(&message))
            mController.Messages().HandleMessage(*request);
        else if (const auto* work = dynamic_cast<const WorkRequest*>(&message))
            work->mWork();
    });
    // Stands outside the guarded work so that a request that threw is counted too; otherwise
    // WaitForPosted would wait until its limit for a request that is already over.
    mRequests.Ran(message);
}

void BaseControllerMessageListener::timerCallback(int timerId)
{
    // Ticks are not entered in mRequests, so WaitForPosted does not wait for them.
    RunGuarded("timerCallback", [&] { mController.Messages().OnListenerTimer(timerId); });
}

} // namespace Norvane::WrapperLib
