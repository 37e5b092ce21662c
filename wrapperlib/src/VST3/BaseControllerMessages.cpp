// The message thread: requests posted from other threads, the listener's timers, the restore of
// a state on the message thread, and the host's run loop.

#include "VST3/BaseController.h"
#include "EngineHosting/EngineExchange.h"
#include "Macros/MacroHosting.h"
#include "MidiMapping/MidiMapping.h"
#include "Preset/PresetTaxonomy.h"
#include "VST3/BaseControllerMessageListener.h"
#include "Params/DiagnosticLog.h"
#include "VST3/ControllerCallbacks.h"
#include "Preset/IStateBrowser.h"
#include "VST3/JucedViewComp.h"
#include "VST3/StateStream.h"
#include "Notices/UserNotices.h"
#include "State/StateKeeper.h"

#include "NorvaneProcessor/PlugInsManager.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetBrowserController.h"
#include "Preset/PresetManager.h"

#include "CLog.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <regex>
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

// Hardware-controller names saved by earlier releases, in their current form.
std::string CurrentControllerName(const std::string& saved)
{
    if (saved == "Tonedeck 3")
        return "Tonedeck mk3";
    if (saved == "Tonedeck 25" || saved == "Tonedeck 49" || saved == "Tonedeck 61" || saved == "Tonedeck 88")
        return "Tonedeck";
    if (saved == "Tonedeck mkII 88")
        return "Tonedeck mkII";
    if (saved == "Palmkeys MKII")
        return "Palmkeys mkII";
    return saved;
}

// Index of "MidiControllerName" among the reserved internal parameters.
constexpr std::int32_t kMidiControllerNameIndex = 8;

// A saved name is untrusted: it is cut before it reaches the pattern matcher.
constexpr std::size_t kMaxControllerNameBytes = 256;

std::string ToUpper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string DataText(const ParamValue& value)
{
    if (!value.IsData())
        return {};
    const auto* bytes = reinterpret_cast<const char*>(value.GetData());
    const std::string text(bytes, static_cast<std::size_t>(value.GetLength()));
    return text.substr(0, text.find('\0'));
}

IStateBrowser* StateBrowserOf(JuceNorvaneLib::IPresetManager* manager)
{
    return manager != nullptr ? dynamic_cast<IStateBrowser*>(manager->mPresetBrowserController.get()) : nullptr;
}

[[noreturn]] void ThrowNoBrowser()
{
    throw std::runtime_error("The preset Browser Controller hasn't been created yet");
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
            mController.ApplyStateRecord(state->mRecord);
        else if (const auto* request = dynamic_cast<const PostMessageToMessageQueue*>(&message))
            mController.HandleMessage(*request);
        else if (const auto* work = dynamic_cast<const WorkRequest*>(&message))
            work->mWork();
    });
    Track(message, false);
    mPosted.fetch_sub(1);
}

void BaseControllerMessageListener::timerCallback(int timerId)
{
    RunGuarded("timerCallback", [&] { mController.OnListenerTimer(timerId); });
}

// ---- Requests

void BaseController::HandleMessage(const PostMessageToMessageQueue& message)
{
    switch (message.mKind)
    {
    case eSetParamValue:
    {
        ParamValue value = message.mValue;
        mChanges.SetParamValue(static_cast<std::uint32_t>(message.mFirst), static_cast<ParamId>(message.mSecond), value);
        break;
    }
    case eChooseHardwareController:
        ChooseHardwareController();
        break;
    case eShowHardwareReadOut:
        ShowHardwareReadOut(static_cast<ParamId>(message.mSecond), message.mFirst & 0xFF, (message.mFirst & 0x100) != 0,
                            message.mValue.GetFloat());
        break;
    case eShowHardwarePresetState:
        ShowHardwarePresetState();
        break;
    case eSetParamValueFromAnyThread:
    {
        ParamValue value = message.mValue;
        mChanges.SetParamValueFromAnyThread(static_cast<std::uint32_t>(message.mFirst), static_cast<ParamId>(message.mSecond),
                                   value);
        break;
    }
    case eApplyState:
        ApplyStateRecord(mState->GetReceivedState());
        break;
    case eUpdateSlots:
        // A request posted from another thread: what goes wrong is told, never thrown at the loop.
        try
        {
            UpdateSlots(static_cast<std::uint32_t>(message.mSecond), message.mFirst);
        }
        catch (const std::exception& e)
        {
            Log().Log("preset", CLog::Error, "The slots could not be updated: ", e.what());
        }
        break;
    case eNotifySamplerateUnsupported:
        // Handled at once inside the host's setupProcessing on the message thread: an interface
        // without the popup must not fail the host's call.
        try
        {
            mNotices->NotifySampleRateUnsupported();
        }
        catch (const std::exception& e)
        {
            Log().Log("gui", CLog::Error, "The unsupported sample rate notice could not be shown: ", e.what());
        }
        break;
    case eLoadMonoStereoDefaultPreset:
        LoadMonoStereoDefaultPreset(message.mValue);
        break;
    default:
        break;
    }
}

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
    else if (mPresetManager)
    {
        const std::vector<JuceNorvaneLib::PresetDataId>& parts = mPresetManager->mCurrentPreset.mChildren;
        if (parts.size() < target)
            Log().Log("preset", CLog::Info, "Cannot get instrument on slot ", target, " - only ", parts.size(),
                      " slots availables");
    }
    // One part only: the part views of slots 1 and 2 are built again for what they now hold. The
    // preset manager hears of no part occupancy: only the two-part instruments' presets are
    // multi-part sounds (PresetManager::IsCurrentPresetMulti), and this one-slot instrument's parts
    // never hold an instrument.
    for (const std::uint32_t part : {1u, 2u})
        if (IsSlotViewOpen(part) && mParams.Live().mSlots[part].mInstrumentId != 0)
            BuildSlotView(part, JuceNorvaneLib::GetInstrumentName(mParams.Live().mSlots[part].mInstrumentId, true), false);
    if (!mPresetManager)
        return true;
    if (!mPresetManager->mPresetBrowserController)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    mPresetManager->mPresetBrowserController->OnPresetLoaded(mPresetManager->mCurrentPreset);
    mPresetManager->NotifyPresetLoaded();
    return true;
}

bool BaseController::ApplyStateRecord(JuceNorvaneLib::PresetData record)
{
    // Cleared however the restore ends.
    struct RestoringScope
    {
        bool& flag;
        explicit RestoringScope(bool& f) : flag(f) { flag = true; }
        ~RestoringScope() { flag = false; }
    } restoring(mRestoringState);

    // The MIDI configuration of the state is applied below, not loaded as a preset value.
    std::optional<std::string> midiConfig;
    if (const auto found = record.mDataParamValues.find(kStateMidiConfig); found != record.mDataParamValues.end())
        midiConfig = found->second;

    // A state applied after setState returned is loaded as a preset, whose load tells the host to
    // read the values again.
    const bool applied = mState->SetStateFromPresetData(record, true);
    if (!applied)
        Log().Log("state", CLog::Warning, "The restored state could not be applied");

    if (mHostName != kStandaloneName)
    {
        const BaseParameter& nameParameter = mParams.GetReservedInternalParamInterface(kMidiControllerNameIndex, 0);
        const std::string saved = DataText(nameParameter.GetValue());
        Log().Log("state", CLog::Notice, "Midi controller saved in state ", saved);
        SelectMidiControllerByName(CurrentControllerName(saved));
    }

    if (midiConfig)
    {
        // Untrusted text: the reader bounds its size, depth and ranges and refuses it whole.
        if (!mMidi->SetCurrentMidiConfigFromXml(*midiConfig))
            Log().Log("state", CLog::Warning, "The MIDI configuration of the state was refused");
    }
    else if (mHostName != kStandaloneName)
    {
        const std::string fallback = mMidi->GetCurrentFallbackMidiConfigName();
        if (!fallback.empty())
            mMidi->SetCurrentMidiConfigName(JuceNorvaneLib::MidiConfigKey{fallback, false});
    }
    mMacros->ReloadMappings(0);
    return applied;
}

void BaseController::SelectMidiControllerByName(const std::string& name)
{
    if (const std::optional<ParamId> id = mParams.GetReservedInternalParamId(ReservedInternal::MidiController, 0))
    {
        BaseParameter* controllerParam = mParams.FindParamInterface(*id, 0);
        // The model is chosen before anything is written: passing through the generic one would
        // close the controller's port and open it again, with its init and close messages.
        float target = 0.0f;
        if (controllerParam != nullptr && name.size() <= kMaxControllerNameBytes)
        {
            static const std::regex keyCount("( [1-9][1-9] )", std::regex::ECMAScript);
            const std::string key = ToUpper(std::regex_replace(name, keyCount, " "));
            const std::vector<std::string>& items = controllerParam->GetValueList().mTexts;
            for (std::size_t i = 0; i < items.size(); ++i)
            {
                if (ToUpper(items[i]) != key)
                    continue;
                target = items.size() > 1 ? static_cast<float>(i) / static_cast<float>(items.size() - 1) : 0.0f;
                break;
            }
        }
        const ParamValue& current = controllerParam != nullptr ? controllerParam->GetValue() : ParamValue(-1.0f);
        if (!current.IsFloat() || current.GetFloat() != target)
        {
            ParamValue selected(target);
            mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), *id, selected);
        }
    }

    // The browser shows the connected controller. A state restore calls this, and a browser may
    // start only later (another process holding its database): its absence is logged, not thrown.
    if (mPresetManager != nullptr && mPresetManager->mPresetBrowserController != nullptr)
        mPresetManager->mPresetBrowserController->SetConnectedControllerName(name);
    else
        Log().Log("state", CLog::Info, "No preset browser to tell the connected controller ", name);
}

void BaseController::LoadMonoStereoDefaultPreset(const ParamValue& value)
{
    float v = -1.0f;
    if (value.IsData())
        Log().Log("internal", CLog::Error, "GetFloat called on a ParamValue containing data.");
    else
        v = value.GetFloat();
    const bool accepted = v == 1.0f || v == 0.5f || (v == 0.0f && mChanges.GetHostKind() == 10);
    if (!accepted)
    {
        Log().Log("preset", CLog::Warning,
                  "Unknown value sent to message eLoadMonoStereoDefaultPreset in BaseController, will not load a "
                  "default preset.");
        return;
    }
    if (mState->IsStateReceived())
        return;

    const std::vector<const char*> names = v == 1.0f   ? std::vector<const char*>{"Mono", JuceNorvaneLib::FactoryBankName}
                                           : v == 0.5f ? std::vector<const char*>{"MonoToStereo", "Stereo", JuceNorvaneLib::FactoryBankName}
                                                       : std::vector<const char*>{"Stereo", JuceNorvaneLib::FactoryBankName};
    for (const char* name : names)
        if (LoadDefaultPreset(name))
            break;
    DiagnosticLog::LogStateCall("[loadMonoStereoDefault] Bank:", mDefaultPresetData.mId.mBank,
                                mDefaultPresetData.mId.mName);

    for (const InternalParam& parameter : mParams.Live().mSlots[0].mInternalParams)
        if (parameter.GetName() == "Variations")
        {
            ParamValue variation(v);
            mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), parameter.GetId(), variation);
        }
    if (const JuceNorvaneLib::VariationSet* variations = JuceNorvaneLib::FindInstrumentVariations(2);
        variations != nullptr && mPresetManager != nullptr)
    {
        const auto n = static_cast<float>(variations->variationNames.size());
        mPresetManager->mCurrentPreset.mId.mVariationIdx = static_cast<std::int32_t>((n - 1.0f) * v);
    }
    mState->SetStateFromPresetData(mDefaultPresetData, false);
}

void BaseController::ToggleLikeFromHardware(bool stopTimer)
{
    if (mPresetManager == nullptr)
        return;
    if (mPresetManager->mPresetBrowserController == nullptr)
        ThrowNoBrowser();
    if (IStateBrowser* browser = StateBrowserOf(mPresetManager.get()); browser != nullptr && browser->IsReadyForLikeToggle())
        browser->ToggleLikeCurrentPreset();
    if (stopTimer && mMessageListener)
        mMessageListener->stopTimer(BaseControllerMessageListener::kLikeFromHardwareTimer);
}

bool BaseController::AskFocusForRootView()
{
    // A closed editor is asked again when it opens: nothing ticks meanwhile.
    JucedViewComp* root = GetRootView();
    if (root == nullptr || !root->isShowing())
        return false;
    const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == root || (focused != nullptr && root->isParentOf(focused)))
        return false;
    root->grabKeyboardFocus();
    return true;
}

void BaseController::OnListenerTimer(int timerId)
{
    switch (timerId)
    {
    case BaseControllerMessageListener::kRetiredEnginesTimer:
        if (mEngineExchange->ReleaseRetiredProcessors() && mMessageListener)
            mMessageListener->stopTimer(timerId);
        break;
    case BaseControllerMessageListener::kLikeFromHardwareTimer:
        mHardware->OnHardwareLongPress();
        break;
    case BaseControllerMessageListener::kPartButtonLongPressTimer:
        mHardware->OnPartButtonLongPress();
        break;
    case BaseControllerMessageListener::kEditorFocusTimer:
        if (!AskFocusForRootView() && mMessageListener)
            mMessageListener->stopTimer(timerId);
        break;
    default:
        break;
    }
}

// ---- The host's run loop

void BaseController::AttachHostRunLoop(Steinberg::FUnknown* context)
{
    Steinberg::IPtr<Steinberg::Linux::IRunLoop> runLoop = LinuxMessageThread::QueryRunLoop(context);
    if (runLoop == nullptr || mHostRunLoop == runLoop)
        return;
    DetachHostRunLoop();
    if (LinuxMessageThread::Acquire()->AttachHostRunLoop(runLoop))
        mHostRunLoop = runLoop;
}

void BaseController::DetachHostRunLoop()
{
    if (mHostRunLoop == nullptr)
        return;
    LinuxMessageThread::Acquire()->DetachHostRunLoop(mHostRunLoop);
    mHostRunLoop = nullptr;
}

} // namespace Norvane::WrapperLib
