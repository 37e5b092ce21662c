// The one road of every parameter change, and the host-facing edit operations around it.

#include "VST3/BaseController.h"
#include "VST3/EntryGuard.h"

#include "Macros/ParamMappingMgr.h"
#include "NorvaneProcessor/PlugInsManager.h"
#include "NorvaneProcessor/ProcessDataManager.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParamIdLookup.h"
#include "Preset/PresetManager.h"
#include "VST3/BaseControllerMessageListener.h"
#include "VST3/ControllerCallbacks.h"

#include "CLog.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <utility>

namespace Norvane::WrapperLib {

using namespace Steinberg;

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

bool IsRecordedOrigin(std::uint32_t origin)
{
    return origin != BaseController::kOriginSilent && origin != BaseController::kOriginSilentAction &&
           origin != BaseController::kOriginMacroSilent;
}

// A change the musician made: one edit made at once, or a step of an editor control's gesture.
bool IsMusiciansEdit(std::uint32_t origin)
{
    return origin == BaseController::kOriginSingleGesture || origin >= BaseController::kOriginFirstAction;
}

} // namespace

void BaseController::SetParamValue(std::int32_t origin, ParamId id, const ParamValue& value)
{
    ParamValue copy(value);
    SetParamValue(static_cast<std::uint32_t>(origin), id, copy);
}

bool BaseController::SetParamValue(std::uint32_t origin, ParamId id, ParamValue& value)
{
    if (!IsMessageThread())
    {
        if (mMessageListener)
        {
            mMessageListener->Post(new PostMessageToMessageQueue(
                eSetParamValue, static_cast<std::int32_t>(origin), static_cast<std::int32_t>(id), std::move(value)));
            value = ParamValue(0.0f);
            return true;
        }
    }
    std::uint32_t slot = 0;
    if (!mParams.GetDescriptorProxy().GetSlotIdFromParamId(id, slot))
    {
        Log().Log("internal", CLog::Error, "ParameterDescriptors:789 [GetSlotIdFromParamId] out of range slot id ",
                  "\n[LOG] ## outSlotId = ", slot, "\n[LOG] ## mSlotNb = ", mParams.GetDescriptorProxy().GetSlotNb());
        return false;
    }
    return ApplyParamValue(origin, id, value, mParams.FindParamInterface(id, 0), slot);
}

bool BaseController::ApplyParamValue(std::uint32_t origin, ParamId id, ParamValue& value, BaseParameter* parameter,
                                     std::uint32_t slot)
{
    if (parameter == nullptr)
        return false;

    struct ChangeDepth
    {
        BaseController& owner;
        explicit ChangeDepth(BaseController& o) : owner(o) { ++owner.mApplyDepth; }
        ~ChangeDepth()
        {
            if (--owner.mApplyDepth == 0)
                owner.mTransferredIds.clear();
        }
        ChangeDepth(const ChangeDepth&) = delete;
        ChangeDepth& operator=(const ChangeDepth&) = delete;
    } depth{*this};

    // A semitone the musician or the host chose plays as that semitone; a value the instrument
    // restores (a preset, a state, an undo) keeps its float, and so its sound. A host's value equal
    // to the one held is the instrument's own coming back, as the processor takes it
    // (WholeUnitHostValues). The host keeps its own value: the engine raises it as this does.
    if (IsChosenValue(origin) && !(origin == kOriginHost && parameter->GetValue() == value))
        RaiseToWholeUnit(id, value);

    // The values the macros give a destination they drive are not the host's to record: its
    // automation would fight the macros'. A musician's own turn of that destination is an edit like
    // any other: the host records it, can undo it, and hands it to the engine.
    const bool hostParam = slot == 0 && !IsInternalParamId(id);
    const auto toldAsEdit = [&] {
        return IsMusiciansEdit(origin) || !mParamMappingMgr->FindMappingRecord(id).IsMacroDrivenDestination();
    };
    // Inside a gesture the widget opened (BeginEdit), a value is one more step of that gesture.
    const bool singleGesture = origin == kOriginSingleGesture && !IsInternalParamId(id) && !IsUnderEdit(id);

    if (IsRecordedOrigin(origin))
    {
        if (singleGesture)
            beginEdit(id);
        RecordParameterUndo(origin, id, value, false);
    }

    const ParameterDescriptor& d = mParams.DescriptorOf(id);
    const std::uint64_t capacity = d.mDefaultValue.IsFloat() ? sizeof(float) : d.mDefaultValue.GetLength();
    const std::uint64_t size = value.IsFloat() ? sizeof(float) : value.GetLength();
    if (d.mDefaultValue.IsData() != value.IsData())
    {
        Log().Log("parameters", CLog::Error, "Invalid parameter type", parameter->GetName());
        return false;
    }
    if (!d.HasFlag(ParamFlags::VariableSize) && size > capacity)
    {
        Log().Log("parameters", CLog::Error, "parameter value size set (", size,
                  ") is bigger than the param data descriptor size (", capacity, ")", parameter->GetName());
        return false;
    }

    if (mHostType == 7 && origin == kOriginEngine && (d.mHostFlags & HostFlags::ProgramChange) != 0)
    {
        HandleProgramChange(id, mMidiInputChannel, value.GetFloat());
        return true;
    }

    const bool automation = origin == kOriginHost && !IsInternalParamId(id) && mParamIdAutomation == kNoParamId;
    if (automation)
    {
        Log().Log("parameters", CLog::Info, "Set mParamIdAutomation to ", id);
        mParamIdAutomation = id;
    }
    struct AutomationReset
    {
        BaseController& owner;
        std::uint32_t origin;
        ParamId id;
        ~AutomationReset()
        {
            if (origin == kOriginHost && owner.mParamIdAutomation == id)
            {
                CSingleton<CLog>::GetInstance().Log("parameters", CLog::Info, "Reset mParamIdAutomation to -1");
                owner.mParamIdAutomation = kNoParamId;
            }
        }
    } automationReset{*this, origin, id};

    // The preset becomes modified by edits, not by the instrument's own bookkeeping.
    const bool modifiedByOrigin =
        IsRecordedOrigin(origin) && (origin != kOriginEngine || d.updatepresetchangefromengine);
    if (mPresetManager && modifiedByOrigin &&
        d.HasFlag(ParamFlags::SavedInState | ParamFlags::SavedInPreset | ParamFlags::SavedInPrefFile) &&
        !d.HasFlag(ParamFlags::NotSetModified) && !mPresetManager->IsPresetBeingApplied() && !mParams.IsSlotLoading() &&
        !mMappingLoad && !mParamMappingMgr->mLoadingMappings && (!(parameter->GetValue() == value) || origin == kOriginHost))
        mPresetManager->MarkPresetModified(id, static_cast<int>(slot), 0);

    ParamSet& set = mParams.Live();
    if (origin == kOriginMidiTakeover)
    {
        // A hardware control's position is shown, not applied.
        set.mListeners.Notify(id, value, static_cast<std::int32_t>(origin));
    }
    else
    {
        parameter->StoreValue(value, static_cast<std::int32_t>(origin));
        if (origin != kOriginSilent && origin != kOriginSilentAction)
        {
            parameter->SetPendingChange(true);
            set.mListeners.Notify(id, parameter->GetValue(), static_cast<std::int32_t>(origin));
            parameter->SetPendingChange(false);
        }
    }
    // A value the host is not told of (a hardware control's, the engine's) is still one it reads.
    if (mValueMirror && slot == 0 && origin != kOriginMidiTakeover)
        mValueMirror->ValueTaken(id);
    const ParamValue& q = parameter->GetValue();
    if (mProcessDataManager && origin != kOriginMidiTakeover && q.IsFloat() && d.mMapping.ShowsWholeUnitsDown())
        mProcessDataManager->HoldWholeUnitValue(id, q.GetFloat());
    if (slot == 0 && origin != kOriginMidiTakeover)
        ReportNoteToConsole(id, q);
    if (slot == 0 && id == mParams.Live().mReserved[0].mState[ReservedState::MultiCore])
        PublishMultiCoreRequest();

    ApplyPartTransfer(origin, id, slot, *parameter, d);

    if (origin > kOriginSingleGesture && id == mParams.Live().mReserved[0].mInternal[ReservedInternal::MidiChannel])
    {
        const ReservedIdTables::MidiControllerId& allSoundsOff =
            mParams.Live().mReserved[0].mMidiControllers[MidiControllerRow::AllSoundsOff][0];
        if (allSoundsOff.mFound)
        {
            ParamValue on(1.0f);
            SetParamValue(static_cast<std::uint32_t>(kOriginInternal), allSoundsOff.mId, on);
            ParamValue off(0.0f);
            SetParamValue(static_cast<std::uint32_t>(kOriginInternal), allSoundsOff.mId, off);
        }
        // Notes held on the computer keyboard started on the old channel; released later on the
        // new one, they would hang.
        ReleaseComputerKeyboardNotes();
    }

    {
        // The manager's writes may come back to this parameter; it works on the value applied here.
        const ParamValue applied(q);
        HandParamChangeToMacros(origin, id, applied, d);
    }

    if (origin == kOriginMidiTakeover)
        return false;

    bool announce = origin > kOriginSingleGesture || origin == kOriginInternal || origin == kOriginMacro ||
                    origin == kOriginSingleGesture;
    // Host kind 3 keeps a wheel it moved itself only when the move is announced back to it; the
    // wheels are not automatable there, so the echo cannot start a loop of automation.
    if (mHostType == 3 &&
        (origin == kOriginMidiController ||
         (origin == kOriginHost && (d.mHostFlags & HostFlags::CanAutomate) == 0 && slot == 0 &&
          mParams.Live().mReserved[0].IsWheelParam(id))))
        announce = true;
    announce = announce && mInitialized.load() && !mTerminating.load();
    const bool always = d.HasFlag(ParamFlags::IsAudioSamplePath);

    if ((always || announce || origin == kOriginEngine) && mInitialized.load() &&
        d.HasFlag(ParamFlags::SavedInPrefFile))
        mParams.SaveSlotPreferenceParams(slot, id);

    if (always || announce)
    {
        if (hostParam)
        {
            if (mHostType == 7 && mParamIdAutomation != kNoParamId && mParamIdAutomation != id)
            {
                Log().Log("parameters", CLog::Warning, "dont performEdit ", id, " (", parameter->GetName(),
                          ") during parameter ", mParamIdAutomation, " automation. Send directly to the processor.");
                PushParamToProcessor(id, q);
            }
            else if (toldAsEdit())
            {
                mPerformEditParamId = id;
                Log().Log("parameters", CLog::Notice, "[performEdit] ", id, " ", parameter->GetName());
                const tresult result = performEdit(id, q.GetFloat());
                mPerformEditParamId = kNoParamId;
                if (result != kResultOk && !mMappingLoad)
                    Log().Log("message", CLog::Warning, "could not send vst param perform edit : id ", id, " name ",
                              parameter->GetName(), " value ", q.GetFloat());
            }
        }
        else
        {
            // The slot's instrument, as this thread knows it: the playing processor records are the
            // audio thread's to exchange.
            // A part's macro moved by an action or by the macro manager still goes on: the audio side
            // derives nothing from a value pushed here (each destination arrives as its own write), and
            // the value it caches is where its relative controllers and pick-up start and what it
            // evaluates the other macros of a chain with. Held back, those would work on a stale value.
            if (slot < kSlotCount && mParams.IsSlotUsed(slot))
            {
                const std::optional<float> converted =
                    mParams.Live().mSlots[slot].mActions.mValueConverter.Convert(id, q);
                if (converted)
                    PushParamToProcessor(id, ParamValue(*converted));
                else
                    PushParamToProcessor(id, q);
            }
        }
    }

    if (singleGesture)
        endEdit(id);
    return true;
}

bool BaseController::SetChosenParamValue(std::uint32_t origin, ParamId id, ParamValue& value)
{
    ++mChosenValueDepth;
    const bool applied = SetParamValue(origin, id, value);
    --mChosenValueDepth;
    return applied;
}

bool BaseController::IsChosenValue(std::uint32_t origin) const
{
    // The changes a chosen value brings about in turn are the instrument's own.
    return origin == kOriginHost || origin == kOriginSingleGesture || (mChosenValueDepth > 0 && mApplyDepth == 1);
}

bool BaseController::RaiseToWholeUnit(ParamId id, ParamValue& value) const
{
    if (!value.IsFloat())
        return false;
    const float written = value.GetFloat();
    const float reaching = mParams.DescriptorOf(id).mMapping.ReachingWholeUnit(written);
    if (reaching == written)
        return false;
    value = ParamValue(reaching);
    return true;
}

void BaseController::PushParamToProcessor(ParamId id, const ParamValue& value)
{
    const void* bytes = value.IsFloat() ? static_cast<const void*>(value.GetData()) : value.GetData();
    const std::uint64_t size = value.IsFloat() ? sizeof(float) : value.GetLength();
    const BaseParameter* parameter = mParams.FindParamInterface(id, 0);
    const std::string name = parameter ? parameter->GetName() : std::string();
    if (!mPlugInsManager || !mProcessDataManager)
    {
        Log().Log("parameters", CLog::Error, "Processor: could not process internal paramdata (id:", id,
                  ", name:", name, ") PluginManager or ProcessDataMgr not initialized");
        return;
    }
    if (!mProcessDataManager->PushParamDataToProcessorFromUIThread(id, bytes, size))
        Log().Log("parameters", CLog::Error, "Processor: could not process internal paramdata (id:", id,
                  ", name:", name, ")");
}

tresult PLUGIN_API BaseController::setParamNormalized(Vst::ParamID id, Vst::ParamValue value)
{
    return GuardEntry("IEditController::setParamNormalized", kResultFalse, [&]() -> tresult {
        {
            // Set now, and again once the opening load has run on the message thread.
            std::lock_guard lock(mOpeningLoadMutex);
            if (mOpeningLoadPending)
                mHostValuesBeforeOpening.emplace_back(id, value);
        }
        if (mPresetManager && mPresetManager->IsPresetBeingApplied())
        {
            Log().Log("parameters", CLog::Info, "Preset is loading : do not process host event.");
            return kResultFalse;
        }
        Log().Log("parameters", CLog::Info, "Controller::setParamNormalized(cc:", id, ") ", value);
        if (std::isnan(value))
            return kResultFalse;
        if (value < 0.0 || value > 1.0)
            return value == -1.0 ? kResultOk : kResultFalse;

        const InstrumentId instrument = mParams.Live().mSlots[0].mInstrumentId;
        if (const ParameterDescriptors* descriptors = FindParameterDescriptors(instrument);
            descriptors != nullptr && descriptors->mFirstMIDIHelper != 0xFFFFFFFFu)
        {
            const ParamId first = descriptors->mFirstMIDIHelper;
            if (id >= first && id < first + 2080)
            {
                if (IsMessageThread() || !mMessageListener)
                    return HandleMidiCcHelperValue(id, value);
                // The controllers' assignments, takeover and learning live on the message thread;
                // the host reads its value back at once.
                if (VstParam* helper = mParams.FindHostParameter(id))
                    helper->TakeHostValue(value);
                RunOnMessageThreadLater([this, id, value] { HandleMidiCcHelperValue(id, value); });
                return kResultOk;
            }
        }
        if (HandleProgramChange(id, mMidiInputChannel, static_cast<float>(value)))
            return kResultOk;

        const ParameterDescriptors* descriptors = FindParameterDescriptors(instrument);
        if (descriptors != nullptr && descriptors->mFirstMIDIHelper != 0xFFFFFFFFu)
            RunOnMessageThreadLater(
                [this, id, first = descriptors->mFirstMIDIHelper] { ReleaseControllersOf(id, first); });

        // Read as any thread may: the value held and the host's own, which may be a newer one not
        // applied yet (a value equal to the one held then still takes the newer one's place).
        VstParam* parameter = mParams.FindHostParameter(id);
        const bool equal = parameter != nullptr ? static_cast<double>(parameter->ReadFloatFromAnyThread()) == value &&
                                                      parameter->GetHostValue() == value
                                                : static_cast<double>(mParams.GetParamFloatValue(id)) == value;
        if (equal)
        {
            Log().Log("parameters", CLog::Info, " setParamNormalized ", id, "] IGNORED (equal value) ", value);
            return kResultOk;
        }
        if (IsUnderEdit(id))
        {
            Log().Log("parameters", CLog::Info, " setParamNormalized ", id, "] IGNORED (param under edition) ", value);
            return kResultOk;
        }
        if (parameter == nullptr || id >= kParamIdsPerSlot)
            return kResultFalse;
        // The host's side at once, for its read back; the SDK's value follows on the message thread,
        // where the value is applied.
        parameter->TakeHostValue(value);
        ParamValue newValue(static_cast<float>(value));
        SetParamValue(static_cast<std::uint32_t>(kOriginHost), id, newValue);
        return kResultOk;
    });
}

void BaseController::ReleaseControllersOf(ParamId id, ParamId firstHelper)
{
    for (const auto& [controller, channel] :
         GetCurrentMidiConfig(false).GetAssignedControllers(static_cast<std::int32_t>(id), 0))
    {
        Log().Log("midi", CLog::Info, "setParamNormalized[", 2653, "] Unassigned param id ", id, " cc ", controller,
                  " chan ", channel);
        ParamValue forget(-1.0f);
        SetParamValue(static_cast<std::uint32_t>(kOriginHost),
                      firstHelper + static_cast<ParamId>(channel * 130 + controller), forget);
    }
}

Vst::ParamValue PLUGIN_API BaseController::getParamNormalized(Vst::ParamID id)
{
    const VstParam* parameter = mParams.FindHostParameter(id);
    if (parameter == nullptr)
        return 0.0;
    // The host's side of the value: what setParamNormalized took at once, and what the message
    // thread applied since. A value the host set from a thread of its own reaches the parameter
    // only when the message thread comes to it; read back before then, the old value would tell a
    // host that copies every value (at activation) to play its edits undone.
    return parameter->GetHostValue();
}

bool OpenGestures::Open(ParamId id)
{
    const std::lock_guard lock(mMutex);
    if (std::find(mIds.begin(), mIds.end(), id) != mIds.end())
        return false;
    mIds.push_back(id);
    return true;
}

bool OpenGestures::Close(ParamId id)
{
    const std::lock_guard lock(mMutex);
    const auto open = std::find(mIds.begin(), mIds.end(), id);
    if (open == mIds.end())
        return false;
    mIds.erase(open);
    return true;
}

bool OpenGestures::IsOpen(ParamId id) const
{
    const std::lock_guard lock(mMutex);
    return std::find(mIds.begin(), mIds.end(), id) != mIds.end();
}

ParamId OpenGestures::Last() const
{
    const std::lock_guard lock(mMutex);
    return mIds.empty() ? kNoParamId : mIds.back();
}

// Gestures of several parameters may be open together (a widget that edits two at once): each
// begins and ends on its own, so the host never sees a gesture that does not end.
void BaseController::BeginEdit(std::int32_t origin, ParamId id)
{
    const ParameterDescriptor& d = mParams.DescriptorOf(id);
    const ParamId h = GetHostEditParamId(d, id);
    if (h != kNoParamId && !IsInternalParamId(h) && h < kParamIdsPerSlot && mOpenGestures.Open(h))
    {
        Log().Log("parameters", CLog::Notice, "[BeginEdit] ", h);
        beginEdit(h);
    }
    if (mUndoRecordingEnabled && PassesUndoGate(static_cast<std::uint32_t>(origin), d))
        mUndoSystem.BeginEditGesture(id);
}

void BaseController::EndEdit(std::int32_t origin, ParamId id)
{
    const ParameterDescriptor& d = mParams.DescriptorOf(id);
    const ParamId h = GetHostEditParamId(d, id);
    if (h != kNoParamId && !IsInternalParamId(h) && h < kParamIdsPerSlot)
    {
        if (!IsUnderEdit(h))
            Log().Log("parameters", CLog::Error, "[EndEdit] Trying to end parameter ", h, " whose edit never began");
        else
        {
            // Closed once the host knows: a value it sends back from inside endEdit is still the gesture's.
            Log().Log("parameters", CLog::Notice, "[EndEdit] ", h);
            endEdit(h);
            mOpenGestures.Close(h);
        }
    }
    if (mUndoRecordingEnabled && PassesUndoGate(static_cast<std::uint32_t>(origin), d))
        mUndoSystem.EndEditGesture(id);
}

bool BaseController::SetPresetLoading(std::uint32_t slot, std::uint32_t origin, const std::function<void()>& callback)
{
    if (slot >= kSlotCount)
        return false;
    const std::optional<ParamId> loadingParam =
        slot != 0 && !mApplyingStateData ? mParams.GetReservedStateParamId(ReservedState::PresetLoading, slot) : std::nullopt;
    if (loadingParam)
    {
        Log().Log("gui", CLog::Notice, "[Controller] set param PresetLoading to 1");
        ParamValue on(1.0f);
        SetParamValue(static_cast<std::uint32_t>(kOriginMacroSilent), *loadingParam, on);
    }
    SlotState& state = mParams.Live().mSlots[slot];
    state.mRefresh = false;
    if (state.mInstrumentId != 0)
    {
        const auto announce = [&](BaseParameter& parameter, const ParameterDescriptor& d, bool host) {
            if (d.HasFlag(ParamFlags::IgnoreOnLoad))
                return;
            const bool changedOnly = d.HasFlag(ParamFlags::OptimizeLoad);
            if (changedOnly && !parameter.IsChanged())
                return;
            if (origin == kOriginSilentAction)
            {
                const bool wanted = d.HasFlag(ParamFlags::SavedInPreset) ||
                                    (!host && mInitialized.load() && mApplyingStateData &&
                                     d.HasFlag(ParamFlags::SavedInState));
                if (!wanted)
                    return;
            }
            mParams.Live().mListeners.Notify(parameter.GetId(), parameter.GetValue(), static_cast<std::int32_t>(origin));
        };
        for (InternalParam& parameter : state.mInternalParams)
            announce(parameter, mParams.DescriptorOf(parameter.GetId()), false);
        if (callback)
            callback();
        if (slot == 0)
        {
            for (int32 i = 0; i < parameters.getParameterCount(); ++i)
                if (auto* host = dynamic_cast<VstParam*>(parameters.getParameterByIndex(i)))
                    announce(*host, mParams.DescriptorOf(host->GetId()), true);
        }
        else
            for (VstParam& parameter : state.mVstParams)
                announce(parameter, mParams.DescriptorOf(parameter.GetId()), true);
    }
    if (loadingParam)
    {
        Log().Log("gui", CLog::Notice, "[Controller] set param PresetLoading to 0");
        ParamValue off(0.0f);
        SetParamValue(static_cast<std::uint32_t>(kOriginMacroSilent), *loadingParam, off);
    }
    return true;
}

void BaseController::AnnounceUnheardValues(std::uint32_t origin)
{
    SlotState& state = mParams.Live().mSlots[0];
    if (state.mInstrumentId == 0)
        return;
    if (state.mRefresh)
    {
        SetPresetLoading(0, origin);
        return;
    }
    const auto announce = [&](const BaseParameter& parameter) {
        const std::int32_t last = parameter.GetLastOrigin();
        if (last != kOriginSilent && last != kOriginSilentAction)
            return;
        if (mParams.DescriptorOf(parameter.GetId()).HasFlag(ParamFlags::IgnoreOnLoad))
            return;
        mParams.Live().mListeners.Notify(parameter.GetId(), parameter.GetValue(), static_cast<std::int32_t>(origin));
    };
    for (const InternalParam& parameter : state.mInternalParams)
        announce(parameter);
    for (int32 i = 0; i < parameters.getParameterCount(); ++i)
        if (const auto* host = dynamic_cast<const VstParam*>(parameters.getParameterByIndex(i)))
            announce(*host);
}

void BaseController::PostControllerRequest(std::int32_t kind, std::int32_t argument, float value)
{
    if (kind == eUpdateSlots)
        for (SlotState& slot : mParams.Live().mSlots)
            slot.mRefresh = true;
    const bool update = kind == eUpdateSlots;
    auto* request = new PostMessageToMessageQueue(kind, argument, update ? 0 : -1, ParamValue(update ? 0.0f : value));
    if (!IsMessageThread() && mMessageListener)
    {
        mMessageListener->Post(request);
        return;
    }
    const std::unique_ptr<PostMessageToMessageQueue> owned(request);
    HandleMessage(*owned);
}

} // namespace Norvane::WrapperLib
