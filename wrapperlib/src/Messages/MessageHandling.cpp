// The message thread's work: the posted requests by kind and the listener's timers.

#include "Messages/MessageHandling.h"

#include "Messages/ControllerByName.h"
#include "Messages/IMessageSite.h"
#include "Messages/ListenerTimers.h"
#include "Messages/MessageRequestKind.h"
#include "Messages/MessageThreadHop.h"
#include "Params/DiagnosticLog.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "Preset/IMessagePresets.h"
#include "Preset/IPresetManager.h"
#include "Instruments/InstrumentTable.h"
#include "Preset/PresetBrowserController.h"
#include "Preset/PresetTaxonomy.h"

#include "CLog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::WrapperLib {

namespace {

CLog& MessageLog()
{
    return CSingleton<CLog>::GetInstance();
}

// The instrument whose variations the layouts' default presets stand for.
constexpr std::int64_t kLayoutVariationsInstrument = 2;

} // namespace

// Looks up the member function for a request kind; a kind outside the table gives null. The
// entries must stand in the order of the enumerators, because the position alone selects the
// handler.
MessageHandling::Handler MessageHandling::HandlerOf(std::int32_t kind)
{
    // Indexed by the request's kind.
    static constexpr std::array<Handler, 9> kHandlers{
        &MessageHandling::OnSetParamValue,              // eSetParamValue
        &MessageHandling::OnSetParamValueFromAnyThread, // eSetParamValueFromAnyThread
        &MessageHandling::OnApplyState,                 // eApplyState
        &MessageHandling::OnUpdateSlots,                // eUpdateSlots
        &MessageHandling::OnNotifySampleRateUnsupported, // eNotifySamplerateUnsupported
        &MessageHandling::OnLoadMonoStereoDefaultPreset, // eLoadMonoStereoDefaultPreset
        &MessageHandling::OnChooseHardwareController,   // eChooseHardwareController
        &MessageHandling::OnShowHardwareReadOut,        // eShowHardwareReadOut
        &MessageHandling::OnShowHardwarePresetState,    // eShowHardwarePresetState
    };
    // Stops the build when the table's length no longer matches the last kind. It compares lengths
    // only, so two swapped entries would still compile.
    static_assert(eShowHardwarePresetState + 1 == kHandlers.size());
    if (kind < 0 || static_cast<std::size_t>(kind) >= kHandlers.size())
        return nullptr;
    return kHandlers[static_cast<std::size_t>(kind)];
}

void MessageHandling::HandleMessage(const PostMessageToMessageQueue& message)
{
    // A kind without a handler is dropped silently.
    if (const Handler handler = HandlerOf(message.mKind))
        (this->*handler)(message);
}

void MessageHandling::OnSetParamValue(const PostMessageToMessageQueue& message)
{
    // The message's value is const while the site takes a mutable reference, hence the local copy.
    // Here mFirst is the origin and mSecond the parameter id.
    ParamValue value = message.mValue;
    mSite.SetParamValue(static_cast<std::uint32_t>(message.mFirst), static_cast<ParamId>(message.mSecond), value);
}

void MessageHandling::OnSetParamValueFromAnyThread(const PostMessageToMessageQueue& message)
{
    ParamValue value = message.mValue;
    mSite.SetParamValueFromAnyThread(static_cast<std::uint32_t>(message.mFirst), static_cast<ParamId>(message.mSecond),
                                     value);
}

void MessageHandling::OnApplyState(const PostMessageToMessageQueue& /*message*/)
{
    // The request carries no state of its own: the site applies whichever one it received last,
    // even if that arrived after the request was posted.
    mSite.ApplyReceivedState();
}

void MessageHandling::OnUpdateSlots(const PostMessageToMessageQueue& message)
{
    // A request posted from another thread: what goes wrong is told, never thrown at the loop.
    try
    {
        // The fields are crossed over: mSecond holds the slot and mFirst the mode.
        mSite.UpdateSlots(static_cast<std::uint32_t>(message.mSecond), message.mFirst);
    }
    catch (const std::exception& e)
    {
        MessageLog().Log("preset", CLog::Error, "The slots could not be updated: ", e.what());
    }
}

void MessageHandling::OnNotifySampleRateUnsupported(const PostMessageToMessageQueue& /*message*/)
{
    // Handled at once inside the host's setupProcessing on the message thread: an interface
    // without the popup must not fail the host's call.
    try
    {
        mSite.NotifySampleRateUnsupported();
    }
    catch (const std::exception& e)
    {
        MessageLog().Log("gui", CLog::Error, "The unsupported sample rate notice could not be shown: ", e.what());
    }
}

void MessageHandling::OnLoadMonoStereoDefaultPreset(const PostMessageToMessageQueue& message)
{
    LoadMonoStereoDefaultPreset(message.mValue);
}

void MessageHandling::OnChooseHardwareController(const PostMessageToMessageQueue& /*message*/)
{
    mSite.ChooseHardwareController();
}

void MessageHandling::OnShowHardwareReadOut(const PostMessageToMessageQueue& message)
{
    // mFirst packs two things: the low byte is the controller and bit 8 tells whether the value
    // was applied. For example, 0x14A gives controller 74 with applied true.
    mSite.ShowHardwareReadOut(static_cast<ParamId>(message.mSecond), message.mFirst & 0xFF,
                              (message.mFirst & 0x100) != 0, message.mValue.GetFloat());
}

void MessageHandling::OnShowHardwarePresetState(const PostMessageToMessageQueue& /*message*/)
{
    mSite.ShowHardwarePresetState();
}

void MessageHandling::LoadMonoStereoDefaultPreset(const ParamValue& value)
{
    // Stays at -1 when the value holds data, which matches none of the accepted values, so such a
    // request ends at the warning below.
    float v = -1.0f;
    if (value.IsData())
        MessageLog().Log("internal", CLog::Error, "GetFloat called on a ParamValue containing data.");
    else
        v = value.GetFloat();
    // The comparisons are exact, so a value such as 0.4 is refused rather than taken for the
    // nearest layout. Zero counts only for host kind 10.
    const bool accepted = v == 1.0f || v == 0.5f || (v == 0.0f && mSite.GetHostKind() == 10);
    if (!accepted)
    {
        MessageLog().Log("preset", CLog::Warning,
                         "Unknown value sent to message eLoadMonoStereoDefaultPreset in BaseController, will not "
                         "load a default preset.");
        return;
    }
    // Tested again when the request is handled, since the host may have given its state while the
    // request was waiting in the queue.
    if (mSite.IsStateReceived())
        return;

    // Banks in order of preference, the factory bank last. For 0.5 the search runs MonoToStereo,
    // Stereo, then the factory bank; for 1 it starts at Mono.
    const std::vector<const char*> names = v == 1.0f   ? std::vector<const char*>{"Mono", JuceNorvaneLib::FactoryBankName}
                                           : v == 0.5f ? std::vector<const char*>{"MonoToStereo", "Stereo", JuceNorvaneLib::FactoryBankName}
                                                       : std::vector<const char*>{"Stereo", JuceNorvaneLib::FactoryBankName};
    // The first bank that has a default preset ends the search, so later names are not read and
    // cannot replace it.
    for (const char* name : names)
        if (mSite.LoadDefaultPreset(name))
            break;
    const JuceNorvaneLib::PresetData& preset = mSite.GetDefaultPreset();
    DiagnosticLog::LogStateCall("[loadMonoStereoDefault] Bank:", preset.mId.mBank, preset.mId.mName);
    // The number that chose the banks also serves as the position among the variations.
    SelectVariation(v);
    mSite.ApplyDefaultPreset();
}

// Records the variation in two forms: the slot's parameters take the position from 0 to 1 as it
// is, while the presets take a whole index worked out from the number of variations.
void MessageHandling::SelectVariation(float variation)
{
    // There may be none or several parameters of that name; each gets a fresh value, because the
    // site receives it by mutable reference and could change it.
    for (const ParamId id : mSite.FindSlotInternalParamIds("Variations"))
    {
        ParamValue value(variation);
        mSite.SetParamValue(static_cast<std::uint32_t>(kOriginInternal), id, value);
    }
    IMessagePresets* presets = mSite.GetMessagePresets();
    // Without a variation set there is no count to scale by, and before initialize or after
    // terminate there are no presets to tell. The parameters above are written in either case.
    if (const JuceNorvaneLib::VariationSet* variations = mSite.FindInstrumentVariations(kLayoutVariationsInstrument);
        variations != nullptr && presets != nullptr)
    {
        // The value spans the variations: 0 the first, 1 the last.
        const auto n = static_cast<float>(variations->variationNames.size());
        // Three variations map 0, 0.5 and 1 to the indices 0, 1 and 2. The cast truncates: with
        // four, 0.5 gives 1.5 and so index 1.
        presets->SetCurrentVariation(static_cast<std::int32_t>((n - 1.0f) * variation));
    }
}

void MessageHandling::SelectMidiControllerByName(const std::string& name)
{
    SelectControllerNamed(mSite, name);
}

void MessageHandling::RunOnMessageThreadLater(std::function<void()> work)
{
    // Both lambdas borrow the parameter, but the posting one moves the work into the queue, so
    // what is queued does not refer to this call's stack.
    MessageThreadHop{mSite.IsMessageThread(), mSite.HasMessageQueue()}.RunHereOrPost(
        [&work] { work(); }, [&] { mSite.PostWork(std::move(work)); });
}

// Returns true while another timer tick is wanted, false once the caller may stop the timer:
// either there is no visible root view or the focus is already inside it.
bool MessageHandling::AskFocusForRootView()
{
    // A closed editor is asked again when it opens: nothing ticks meanwhile.
    juce::Component* root = mSite.GetRootView();
    if (root == nullptr || !root->isShowing())
        return false;
    const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    // Focus on a child counts as well; taking it back to the root would interrupt typing in a text
    // field there.
    if (focused == root || (focused != nullptr && root->isParentOf(focused)))
        return false;
    root->grabKeyboardFocus();
    // Asking does not prove that the focus arrived, so the next tick looks again and asks once
    // more if needed.
    return true;
}

// The two polling timers, for retired engines and editor focus, are stopped from here when their
// work is done. The long-press cases only pass the event to the site and leave their timers alone.
void MessageHandling::OnListenerTimer(int timerId)
{
    switch (timerId)
    {
    case ListenerTimers::kRetiredEnginesTimer:
        // Engines may still be fading out, so the timer keeps ticking until the site reports that
        // none is left.
        if (mSite.ReleaseRetiredProcessors())
            mSite.StopTimer(timerId);
        break;
    case ListenerTimers::kLikeFromHardwareTimer:
        mSite.OnHardwareLongPress();
        break;
    case ListenerTimers::kPartButtonLongPressTimer:
        mSite.OnPartButtonLongPress();
        break;
    case ListenerTimers::kEditorFocusTimer:
        if (!AskFocusForRootView())
            mSite.StopTimer(timerId);
        break;
    default:
        break;
    }
}

} // namespace Norvane::WrapperLib
