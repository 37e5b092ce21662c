/*
 * Passes on values that the live parameters already hold, either to the live set's listeners or to
 * the slot's engine. The announcing methods and PushSlotValuesToEngine each give VisitSlotParams a
 * filter that decides, parameter by parameter, what is sent. The slot's mRefresh flag links the
 * two announcing methods: while it is set for slot 0, AnnounceUnheardValues hands over to
 * AnnounceSlotValues, which clears it and announces far more than the silently stored values.
 */
#include "Slots/SlotValueAnnouncer.h"

#include "ParamModel/BaseParameter.h"
#include "ParamModel/IParamReads.h"
#include "ParamModel/ISlotSets.h"
#include "ParamModel/ParamSet.h"
#include "ParamModel/ReservedIdTables.h"
#include "ParamModel/VstParam.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamValue.h"
#include "Params/ParameterDescriptor.h"

#include <public.sdk/source/vst/vstparameters.h>

#include "CLog.h"
#include "CSingleton.h"

#include <optional>

namespace Norvane::WrapperLib {

namespace {

void LogLoadingMark(const char* text)
{
    CSingleton<CLog>::GetInstance().Log("gui", CLog::Notice, text);
}

} // namespace

// Visits the internal parameters first, then the host ones, with between run once in the middle.
// Slot 0's host parameters live in the live set's container, a part's in its own mVstParams. The
// slot is not checked here, so callers must pass one below kSlotCount.
void SlotValueAnnouncer::VisitSlotParams(std::uint32_t slot,
                                         const std::function<void(BaseParameter&, bool host)>& visit,
                                         const std::function<void()>& between)
{
    SlotState& state = mSets.SetOf(false).mSlots[slot];
    for (InternalParam& parameter : state.mInternalParams)
        visit(parameter, false);
    // An empty std::function throws when called, so callers without a callback rely on this test.
    if (between)
        between();
    if (slot == 0)
    {
        Steinberg::Vst::ParameterContainer& hostParameters = mSets.ContainerOf(false);
        // The cast passes over container entries that are not VstParam.
        for (Steinberg::int32 i = 0; i < hostParameters.getParameterCount(); ++i)
            if (auto* host = dynamic_cast<VstParam*>(hostParameters.getParameterByIndex(i)))
                visit(*host, true);
    }
    else
        for (VstParam& parameter : state.mVstParams)
            visit(parameter, true);
}

bool SlotValueAnnouncer::AnnounceSlotValues(std::uint32_t slot, std::uint32_t origin,
                                            const std::function<void()>& callback)
{
    if (slot >= kSlotCount)
        return false;
    // The part's interface shows a load in progress while its values arrive one by one. Slot 0 has
    // no such mark, and a host's state is the host's load, which shows none.
    const std::optional<ParamId> loadingParam =
        slot != 0 && !mSite.IsRestoringState() ? mParams.GetReservedStateParamId(ReservedState::PresetLoading, slot)
                                               : std::nullopt;
    if (loadingParam)
    {
        LogLoadingMark("[Controller] set param PresetLoading to 1");
        ParamValue on(1.0f);
        mSite.SetParamValue(static_cast<std::uint32_t>(kOriginMacroSilent), *loadingParam, on);
    }
    SlotState& state = mSets.SetOf(false).mSlots[slot];
    // Cleared before the first notice, so a refresh requested by a listener during the
    // announcement is not wiped out. It is cleared for a slot without an instrument too.
    state.mRefresh = false;
    // Without an instrument nothing is announced and the callback does not run, yet a loading mark
    // that was set is still taken back and the result is true.
    if (state.mInstrumentId != 0)
    {
        const auto announce = [this, origin](BaseParameter& parameter, bool host) {
            const ParameterDescriptor& d = mParams.DescriptorOf(parameter.GetId());
            if (d.HasFlag(ParamFlags::IgnoreOnLoad))
                return;
            if (d.HasFlag(ParamFlags::OptimizeLoad) && !parameter.IsChanged())
                return;
            // Only this origin narrows the choice to saved parameters. One flagged SavedInState
            // but not SavedInPreset is announced if it is internal and an initialized site is
            // restoring state; a host parameter with the same flags is left out.
            if (origin == kOriginSilentAction)
            {
                const bool wanted = d.HasFlag(ParamFlags::SavedInPreset) ||
                                    (!host && mSite.IsInitialized() && mSite.IsRestoringState() &&
                                     d.HasFlag(ParamFlags::SavedInState));
                if (!wanted)
                    return;
            }
            mSets.SetOf(false).mListeners.Notify(parameter.GetId(), parameter.GetValue(),
                                                 static_cast<std::int32_t>(origin));
        };
        // The callback goes in as between, so it runs after the internal values and before the
        // host ones.
        VisitSlotParams(slot, announce, callback);
    }
    // Tests the id chosen at the start instead of asking IsRestoringState again, so a mark that
    // was switched on is switched off even if that state has changed meanwhile.
    if (loadingParam)
    {
        LogLoadingMark("[Controller] set param PresetLoading to 0");
        ParamValue off(0.0f);
        mSite.SetParamValue(static_cast<std::uint32_t>(kOriginMacroSilent), *loadingParam, off);
    }
    return true;
}

void SlotValueAnnouncer::AnnounceUnheardValues(std::uint32_t origin)
{
    const SlotState& state = mParams.GetSlotState(0, false);
    if (state.mInstrumentId == 0)
        return;
    if (state.mRefresh)
    {
        // The full announcement takes the place of the pass below; without the return, silently
        // stored values could be told twice.
        AnnounceSlotValues(0, origin);
        return;
    }
    const auto announce = [this, origin](const BaseParameter& parameter, bool) {
        // The origin of the last store picks the parameter: a preference stored with
        // kOriginSilentAction qualifies, a value last stored with kOriginInternal does not.
        // Listeners then receive the caller's origin, not the silent one.
        const std::int32_t last = parameter.GetLastOrigin();
        if (last != kOriginSilent && last != kOriginSilentAction)
            return;
        if (mParams.DescriptorOf(parameter.GetId()).HasFlag(ParamFlags::IgnoreOnLoad))
            return;
        mSets.SetOf(false).mListeners.Notify(parameter.GetId(), parameter.GetValue(),
                                             static_cast<std::int32_t>(origin));
    };
    VisitSlotParams(0, announce);
}

void SlotValueAnnouncer::PushSlotValuesToEngine(std::uint32_t slot)
{
    if (slot >= kSlotCount || !mSite.HasSlotEngine(slot))
        return;
    // The live set supplies both the values and the converter, so this belongs after a swap, once
    // the loaded values are the live ones.
    const SlotState& state = mParams.GetSlotState(slot, false);
    // The way an edit reaches the engine, for every value the engine takes: a load stores its
    // values without announcing them one by one.
    const auto send = [this, &state](const BaseParameter& parameter, bool) {
        const ParamId id = parameter.GetId();
        const ParameterDescriptor& descriptor = mParams.DescriptorOf(id);
        if (descriptor.mProcessorTarget == ProcessorTarget::NotTransmitted)
            return;
        // Only what a load writes: the others kept the value the engine has. Some of them are
        // events the host played (all notes off, sustain), which the engine would play again
        // into the notes of its next block.
        if (!descriptor.HasFlag(ParamFlags::SavedInPreset) && !descriptor.HasFlag(ParamFlags::SavedInState) &&
            !descriptor.HasFlag(ParamFlags::ResetOnLoad))
            return;
        const ParamValue& value = parameter.GetValue();
        const std::optional<float> converted = state.mActions.mValueConverter.Convert(id, value);
        // The test is whether a conversion exists, not what it yields: a converted 0.0 is sent as
        // 0.0, and only a missing result falls back to the stored value, which may be data.
        mSite.PushParamToEngine(id, converted ? ParamValue(*converted) : value);
    };
    // No callback is given, so the internal values are followed directly by the host ones.
    VisitSlotParams(slot, send);
}

} // namespace Norvane::WrapperLib
