// The one road of every parameter change, and the host's edit gestures around it.

#include "HostValues/ParamChangePath.h"

#include "HostValues/EditHistory.h"
#include "HostValues/IChangePoster.h"
#include "HostValues/IEditedSound.h"
#include "HostValues/IEngineFeed.h"
#include "HostValues/IHostEdits.h"
#include "HostValues/IMacroRouting.h"
#include "HostValues/IProgramChanges.h"
#include "HostValues/InstanceLife.h"
#include "ParamModel/ParameterModel.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParameterDescriptor.h"

#include "CLog.h"

#include <juce_events/juce_events.h>

#include <optional>

namespace Norvane::WrapperLib {

namespace {

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

bool IsRecordedOrigin(std::uint32_t origin)
{
    return origin != kOriginSilent && origin != kOriginSilentAction && origin != kOriginMacroSilent;
}

// A change the musician made: one edit made at once, or a step of an editor control's gesture.
bool IsMusiciansEdit(std::uint32_t origin)
{
    return origin == kOriginSingleGesture || origin >= kOriginFirstAction;
}

bool IsMessageThread()
{
    juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager == nullptr || manager->isThisTheMessageThread();
}

// The host kinds that hear of changes in their own ways: one that sends its program changes as
// engine values, one that keeps a wheel it moved itself only when the move is announced back.
constexpr std::int32_t kProgramChangesAsEngineValuesHost = 7;
constexpr std::int32_t kWheelEchoHost = 3;

} // namespace

ParamChangePath::ParamChangePath(ParameterModel& params, EditHistory& history, const InstanceLife& life)
    : mParams(params), mHistory(history), mLife(life)
{
}

void ParamChangePath::Connect(const Routes& routes)
{
    mHost = &routes.mHost;
    mMacros = &routes.mMacros;
    mEngine = &routes.mEngine;
    mSound = &routes.mSound;
    mPrograms = &routes.mPrograms;
    mPoster = &routes.mPoster;
}

bool ParamChangePath::SetParamValue(std::uint32_t origin, ParamId id, ParamValue& value)
{
    if (!IsMessageThread() && mPoster->PostChange(origin, id, std::move(value), false))
    {
        value = ParamValue(0.0f);
        return true;
    }
    std::uint32_t slot = 0;
    if (!mParams.GetDescriptorProxy().GetSlotIdFromParamId(id, slot))
    {
        Log().Log("internal", CLog::Error, "ParameterDescriptors:789 [GetSlotIdFromParamId] out of range slot id ",
                  "\n[LOG] ## outSlotId = ", slot, "\n[LOG] ## mSlotNb = ", mParams.GetDescriptorProxy().GetSlotNb());
        return false;
    }
    return Apply(origin, id, value, mParams.FindParamInterface(id, 0), slot);
}

bool ParamChangePath::SetParamValueFromAnyThread(std::uint32_t origin, ParamId id, ParamValue& value)
{
    if (!IsMessageThread() && mPoster->PostChange(origin, id, std::move(value), true))
    {
        value = ParamValue(0.0f);
        return true;
    }
    const std::uint32_t slot = (id & ~(kInternalParamBit | 0x3fu)) / kParamIdsPerSlot;
    if (slot >= ParameterModel::kSlotCount)
    {
        Log().Log("internal", CLog::Error, "out of range param id ", id, ". Deduced slot id :", slot);
        return false;
    }
    BaseParameter* parameter = mParams.FindParamInterface(id, 0);
    if (parameter == nullptr)
        return false;
    // A data value for a float parameter, or the other way round, is refused as it is.
    if (parameter->GetValue().IsData() != value.IsData())
        return false;
    if (parameter->GetValue() == value)
        return true;
    return Apply(origin, id, value, parameter, slot);
}

bool ParamChangePath::SetChosenParamValue(std::uint32_t origin, ParamId id, ParamValue& value)
{
    ++mChosenValueDepth;
    const bool applied = SetParamValue(origin, id, value);
    --mChosenValueDepth;
    return applied;
}

bool ParamChangePath::Apply(std::uint32_t origin, ParamId id, ParamValue& value, BaseParameter* parameter,
                            std::uint32_t slot)
{
    if (parameter == nullptr)
        return false;

    struct ChangeDepth
    {
        ParamChangePath& path;
        explicit ChangeDepth(ParamChangePath& p) : path(p)
        {
            if (path.mApplyDepth++ == 0)
                ++path.mOuterChanges;
        }
        ~ChangeDepth() { --path.mApplyDepth; }
        ChangeDepth(const ChangeDepth&) = delete;
        ChangeDepth& operator=(const ChangeDepth&) = delete;
    } depth{*this};

    // A semitone the musician or the host chose plays as that semitone; a value the instrument
    // restores (a preset, a state, an undo) keeps its float, and so its sound. A host's value equal
    // to the one held is the instrument's own coming back, as the processor takes it
    // (WholeUnitHostValues). The host keeps its own value: the engine raises it as this does.
    if (IsChosenValue(origin) && !(origin == kOriginHost && parameter->GetValue() == value))
        RaiseToWholeUnit(id, value);

    // Inside a gesture the widget opened (BeginEdit), a value is one more step of that gesture.
    const bool singleGesture = origin == kOriginSingleGesture && !IsInternalParamId(id) && !IsUnderEdit(id);

    if (IsRecordedOrigin(origin))
    {
        if (singleGesture)
            mHost->BeginHostGesture(id);
        mHistory.RecordParameterUndo(origin, id, value, false);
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

    if (mHostKind == kProgramChangesAsEngineValuesHost && origin == kOriginEngine &&
        (d.mHostFlags & HostFlags::ProgramChange) != 0)
    {
        mPrograms->HandleProgramChange(id, value.GetFloat());
        return true;
    }

    const bool automation = origin == kOriginHost && !IsInternalParamId(id) && mAutomatedId == kNoParamId;
    if (automation)
    {
        Log().Log("parameters", CLog::Info, "Set mParamIdAutomation to ", id);
        mAutomatedId = id;
    }
    struct AutomationReset
    {
        ParamChangePath& path;
        std::uint32_t origin;
        ParamId id;
        ~AutomationReset()
        {
            if (origin == kOriginHost && path.mAutomatedId == id)
            {
                Log().Log("parameters", CLog::Info, "Reset mParamIdAutomation to -1");
                path.mAutomatedId = kNoParamId;
            }
        }
    } automationReset{*this, origin, id};

    // The preset becomes modified by edits, not by the instrument's own bookkeeping.
    const bool modifiedByOrigin =
        IsRecordedOrigin(origin) && (origin != kOriginEngine || d.updatepresetchangefromengine);
    if (mSound->HasPresets() && modifiedByOrigin &&
        d.HasFlag(ParamFlags::SavedInState | ParamFlags::SavedInPreset | ParamFlags::SavedInPrefFile) &&
        !d.HasFlag(ParamFlags::NotSetModified) && !mSound->IsPresetBeingApplied() && !mParams.IsSlotLoading() &&
        !mMacros->IsReloadingMappings() && !mMacros->IsManagerLoadingMappings() &&
        (!(parameter->GetValue() == value) || origin == kOriginHost))
        mSound->MarkPresetModified(id, slot);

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
    {
        mValueMirror->ValueTaken(id);
        if (origin == kOriginSilent || origin == kOriginSilentAction)
            mValueMirror->ValueStoredSilently(id);
    }
    const ParamValue& q = parameter->GetValue();
    if (origin != kOriginMidiTakeover && q.IsFloat() && d.mMapping.ShowsWholeUnitsDown())
        mEngine->HoldWholeUnitValue(id, q.GetFloat());

    for (const Follower& follower : mFollowers)
        follower(AppliedChange{origin, id, slot, *parameter, d});

    {
        // The macros' writes may come back to this parameter; they work on the value applied here.
        const ParamValue applied(q);
        mMacros->HandChangeToMacros(origin, id, applied, d);
    }

    if (origin == kOriginMidiTakeover)
        return false;

    bool announce = origin > kOriginSingleGesture || origin == kOriginInternal || origin == kOriginMacro ||
                    origin == kOriginSingleGesture;
    // The wheel-echo host keeps a wheel it moved itself only when the move is announced back to it;
    // the wheels are not automatable there, so the echo cannot start a loop of automation.
    if (mHostKind == kWheelEchoHost &&
        (origin == kOriginMidiController ||
         (origin == kOriginHost && (d.mHostFlags & HostFlags::CanAutomate) == 0 && slot == 0 &&
          set.mReserved[0].IsWheelParam(id))))
        announce = true;
    announce = announce && mLife.IsLive();
    const bool always = d.HasFlag(ParamFlags::IsAudioSamplePath);

    if ((always || announce || origin == kOriginEngine) && mLife.IsInitialized() &&
        d.HasFlag(ParamFlags::SavedInPrefFile))
        mParams.SaveSlotPreferenceParams(slot, id);

    if (always || announce)
        TellHostAndEngine(origin, id, slot, *parameter);

    if (singleGesture)
        mHost->EndHostGesture(id);
    return true;
}

void ParamChangePath::TellLoadGoesToEngine(std::uint32_t slot)
{
    if (mValueMirror && slot == 0)
        mValueMirror->LoadGoesToEngine();
}

void ParamChangePath::TellHostAndEngine(std::uint32_t origin, ParamId id, std::uint32_t slot,
                                        const BaseParameter& parameter)
{
    const ParamValue& q = parameter.GetValue();
    if (slot != 0 || IsInternalParamId(id))
    {
        // The slot's instrument, as this thread knows it: the playing processor records are the
        // audio thread's to exchange.
        // A part's macro moved by an action or by the macro manager still goes on: the audio side
        // derives nothing from a value pushed here (each destination arrives as its own write), and
        // the value it caches is where its relative controllers and pick-up start and what it
        // evaluates the other macros of a chain with. Held back, those would work on a stale value.
        if (slot < ParameterModel::kSlotCount && mParams.IsSlotUsed(slot))
        {
            const std::optional<float> converted = mParams.Live().mSlots[slot].mActions.mValueConverter.Convert(id, q);
            mEngine->PushParamToProcessor(id, converted ? ParamValue(*converted) : q);
        }
        return;
    }
    if (mHostKind == kProgramChangesAsEngineValuesHost && mAutomatedId != kNoParamId && mAutomatedId != id)
    {
        Log().Log("parameters", CLog::Warning, "dont performEdit ", id, " (", parameter.GetName(),
                  ") during parameter ", mAutomatedId, " automation. Send directly to the processor.");
        mEngine->PushParamToProcessor(id, q);
    }
    else if (IsMusiciansEdit(origin) || !mMacros->IsMacroDriven(id))
    {
        // The values the macros give a destination they drive are not the host's to record: its
        // automation would fight the macros'. A musician's own turn of that destination is an edit like
        // any other: the host records it, can undo it, and hands it to the engine.
        Log().Log("parameters", CLog::Notice, "[performEdit] ", id, " ", parameter.GetName());
        if (!mHost->PerformHostEdit(id, q.GetFloat()) && !mMacros->IsReloadingMappings())
            Log().Log("message", CLog::Warning, "could not send vst param perform edit : id ", id, " name ",
                      parameter.GetName(), " value ", q.GetFloat());
    }
}

void ParamChangePath::TellValueChangedUntold(ParamId id)
{
    if (mValueMirror != nullptr && id < kParamIdsPerSlot)
        mValueMirror->ValueChangedUntold(id);
}

bool ParamChangePath::IsChosenValue(std::uint32_t origin) const
{
    // The changes a chosen value brings about in turn are the instrument's own.
    return origin == kOriginHost || origin == kOriginSingleGesture || (mChosenValueDepth > 0 && mApplyDepth == 1);
}

void ParamChangePath::RaiseToWholeUnit(ParamId id, ParamValue& value) const
{
    if (!value.IsFloat())
        return;
    const float written = value.GetFloat();
    const float reaching = mParams.DescriptorOf(id).mMapping.ReachingWholeUnit(written);
    if (reaching != written)
        value = ParamValue(reaching);
}

void ParamChangePath::BeginEdit(std::int32_t origin, ParamId id)
{
    const ParameterDescriptor& d = mParams.DescriptorOf(id);
    const ParamId h = mMacros->HostEditParamId(d, id);
    if (h != kNoParamId && !IsInternalParamId(h) && h < kParamIdsPerSlot && mOpenGestures.Open(h))
    {
        Log().Log("parameters", CLog::Notice, "[BeginEdit] ", h);
        mHost->BeginHostGesture(h);
    }
    mHistory.BeginGesture(static_cast<std::uint32_t>(origin), id, d);
}

void ParamChangePath::CloseHostGesture(ParamId id)
{
    mHost->EndHostGesture(id);
    mOpenGestures.Close(id);
}

void ParamChangePath::EndEdit(std::int32_t origin, ParamId id)
{
    const ParameterDescriptor& d = mParams.DescriptorOf(id);
    const ParamId h = mMacros->HostEditParamId(d, id);
    if (h != kNoParamId && !IsInternalParamId(h) && h < kParamIdsPerSlot)
    {
        if (!IsUnderEdit(h))
            Log().Log("parameters", CLog::Error, "[EndEdit] Trying to end parameter ", h, " whose edit never began");
        else
        {
            // Closed once the host knows: a value it sends back from inside endEdit is still the gesture's.
            Log().Log("parameters", CLog::Notice, "[EndEdit] ", h);
            mHost->EndHostGesture(h);
            mOpenGestures.Close(h);
        }
    }
    mHistory.EndGesture(static_cast<std::uint32_t>(origin), id, d);
}

} // namespace Norvane::WrapperLib
