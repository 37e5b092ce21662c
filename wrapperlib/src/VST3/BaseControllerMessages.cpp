// The message thread: the listener that hands the requests posted from other threads and its
// timers to the message handling, the slots' update, and the host's run loop.

#include "VST3/BaseController.h"
#include "EditorViews/EditorViews.h"
#include "PresetHosting/PresetHosting.h"
#include "Messages/MessageHandling.h"
#include "MidiMapping/MidiMapping.h"
#include "VST3/BaseControllerMessageListener.h"
#include "VST3/ControllerCallbacks.h"
#include "State/StateKeeper.h"

#include "NorvaneProcessor/PlugInsManager.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetBrowserController.h"
#include "Preset/PresetManager.h"

#include "CLog.h"

#include <exception>
#include <stdexcept>
#include <thread>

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
        Log().Log("message", CLog::Error, "Exception caught in ", where, ": unknown exception");
    }
}

} // namespace

// ---- The listener

BaseControllerMessageListener::~BaseControllerMessageListener()
{
    for (const int timer : {kRetiredEnginesTimer, kLikeFromHardwareTimer, kEditorFocusTimer, kPartButtonLongPressTimer})
        stopTimer(timer);
}

void BaseControllerMessageListener::Post(juce::Message* message)
{
    mPosted.fetch_add(1);
    Track(*message, true);
    postMessage(message);
}

void BaseControllerMessageListener::Track(const juce::Message& message, bool posted)
{
    if (const auto* state = dynamic_cast<const ApplyStateRequest*>(&message))
    {
        if (posted)
            mChanges.StatePosted(state->mRecord);
        else
            mChanges.StateApplied();
        return;
    }
    const auto* request = dynamic_cast<const PostMessageToMessageQueue*>(&message);
    // A hardware control's takeover position is shown, never applied.
    if (request == nullptr ||
        (request->mKind != BaseController::eSetParamValue &&
         request->mKind != BaseController::eSetParamValueFromAnyThread) ||
        request->mFirst == kOriginMidiTakeover)
        return;
    const auto id = static_cast<ParamId>(request->mSecond);
    if (posted)
        mChanges.ValuePosted(id, static_cast<std::uint32_t>(request->mFirst), request->mValue);
    else
        mChanges.ValueApplied(id);
}

bool BaseControllerMessageListener::WaitForPosted(std::chrono::milliseconds limit) const
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (mPosted.load() > 0)
    {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void BaseControllerMessageListener::handleMessage(const juce::Message& message)
{
    RunGuarded("handleMessage", [&] {
        if (const auto* state = dynamic_cast<const ApplyStateRequest*>(&message))
            mController.State().ApplyStateRecord(state->mRecord);
        else if (const auto* request = dynamic_cast<const PostMessageToMessageQueue*>(&message))
            mController.Messages().HandleMessage(*request);
        else if (const auto* work = dynamic_cast<const WorkRequest*>(&message))
            work->mWork();
    });
    Track(message, false);
    mPosted.fetch_sub(1);
}

void BaseControllerMessageListener::timerCallback(int timerId)
{
    RunGuarded("timerCallback", [&] { mController.Messages().OnListenerTimer(timerId); });
}

// ---- Requests

bool BaseController::UpdateSlots(std::uint32_t slot, std::int32_t mode, const std::function<void()>& callback)
{
    constexpr std::uint32_t kEverySlot = 0xFFFFFFFFu;
    const bool every = slot == 0 || slot == kEverySlot;
    if (!every && slot >= kSlotCount)
        return false;
    // The slots whose views asked for a refresh are announced again, the mode being the origin of
    // the announcement.
    for (std::uint32_t s = every ? 0 : slot; s < (every ? kSlotCount : slot + 1); ++s)
        if (mParams.Live().mSlots[s].mRefresh && mParams.Live().mSlots[s].mInstrumentId != 0)
        {
            SetPresetLoading(s, static_cast<std::uint32_t>(mode));
            if (callback)
                callback();
        }
    if (mode != kOriginSilentAction)
        return true;

    const std::uint32_t target = every ? 0 : slot;
    // No hook is called for a part without an instrument or after the tracking reset: this
    // instrument has nothing to do in either (its one engine slot has no parts).
    if (target == 0)
    {
        // A new sound: no controller is caught by its parameter any more.
        mMidi->ResetTakeoverStates();
    }
    else if (mPresetHosting->Manager())
    {
        const std::vector<JuceNorvaneLib::PresetDataId>& parts = mPresetHosting->Manager()->mCurrentPreset.mChildren;
        if (parts.size() < target)
            Log().Log("preset", CLog::Info, "Cannot get instrument on slot ", target, " - only ", parts.size(),
                      " slots availables");
    }
    // One part only: the part views of slots 1 and 2 are built again for what they now hold. The
    // preset manager hears of no part occupancy: only the two-part instruments' presets are
    // multi-part sounds (PresetManager::IsCurrentPresetMulti), and this one-slot instrument's parts
    // never hold an instrument.
    for (const std::uint32_t part : {1u, 2u})
        if (mEditorViews->IsSlotViewOpen(part) && mParams.Live().mSlots[part].mInstrumentId != 0)
            mEditorViews->BuildSlotView(
                part, JuceNorvaneLib::GetInstrumentName(mParams.Live().mSlots[part].mInstrumentId, true), false);
    if (!mPresetHosting->Manager())
        return true;
    if (!mPresetHosting->Manager()->mPresetBrowserController)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    mPresetHosting->Manager()->mPresetBrowserController->OnPresetLoaded(mPresetHosting->Manager()->mCurrentPreset);
    mPresetHosting->Manager()->NotifyPresetLoaded();
    return true;
}

} // namespace Norvane::WrapperLib
