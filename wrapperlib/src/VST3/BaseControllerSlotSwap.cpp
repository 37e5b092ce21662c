// The two parameter sets of a slot: the preset manager prepares a preset in the loading set on
// its thread, then the sets are exchanged on the message thread so the new sound takes over at once.

#include "VST3/BaseController.h"
#include "EditorViews/MainEditor.h"

#include "EngineStreams/EngineStreamBinder.h"
#include "Macros/MacroHosting.h"
#include "Macros/ParamMappingMgr.h"
#include "NorvaneProcessor/PlugInsManager.h"
#include "NorvaneProcessor/ProcessDataManager.h"
#include "Params/InstrumentParamDescArray.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetManager.h"
#include "VST3/EditorGui.h"
#include "VST3/JucedUIBuilder.h"
#include "actions/SamplesManager.h"

#include "CLog.h"
#include "CSingleton.h"

#include <exception>
#include <utility>
#include <vector>

namespace Norvane::WrapperLib {

using namespace Steinberg;

namespace {

// Exchanges the parameters of two SDK containers, keeping each object's references.
void SwapContainers(Vst::ParameterContainer& a, Vst::ParameterContainer& b)
{
    const auto take = [](Vst::ParameterContainer& container) {
        std::vector<IPtr<Vst::Parameter>> taken;
        for (int32 i = 0; i < container.getParameterCount(); ++i)
            taken.emplace_back(container.getParameterByIndex(i));
        container.removeAll();
        return taken;
    };
    const std::vector<IPtr<Vst::Parameter>> fromA = take(a);
    const std::vector<IPtr<Vst::Parameter>> fromB = take(b);
    const auto give = [](Vst::ParameterContainer& container, const std::vector<IPtr<Vst::Parameter>>& list) {
        container.init(static_cast<int32>(list.size()));
        for (const IPtr<Vst::Parameter>& parameter : list)
        {
            parameter->addRef(); // the container takes one reference of its own
            container.addParameter(parameter.get());
        }
    };
    give(a, fromB);
    give(b, fromA);
}

} // namespace

void BaseController::SwapSlotSets(std::uint32_t slot, bool swapParameters)
{
    if (slot >= kSlotCount)
        return;
    const bool keepNotes = mPlugInsManager && mPlugInsManager->GetConfigurationValue();
    if (slot == 0 && mProcessDataManager)
        mProcessDataManager->ClearQueues(0, !keepNotes);

    SlotState& live = mParams.Live().mSlots[slot];
    SlotState& loading = mParams.Loading().mSlots[slot];
    bool rebuildView = false;
    bool otherInstrument = false;
    if (swapParameters)
    {
        const bool sameInstrument = live.mInstrumentId == loading.mInstrumentId;
        otherInstrument = !sameInstrument;
        // Another instrument: its macros start afresh, and a part's view, bound to the parameters
        // about to go, is taken down; one that was shown is built again for the new instrument below.
        // Slot 0's view is the editor's main interface, which has no slot places to take down.
        if (!sameInstrument)
        {
            GetParamMappingMgr().ClearSlot(slot, false);
            // A part's settings kept in its preferences file, not all saved as they changed, are
            // saved before its parameters and preferences make way.
            if (const ParameterDescriptors* descriptors =
                    slot != 0 && live.mInstrumentId != 0 ? FindParameterDescriptors(live.mInstrumentId) : nullptr;
                descriptors != nullptr && !descriptors->GetPrefFileParams().empty())
                mParams.SaveSlotPreferenceParams(slot);
            rebuildView = slot != 0 && IsSlotViewOpen(slot);
            if (slot != 0)
                CloseSlotView(slot, false);
        }
        // A part reloaded with its instrument keeps playing its samples: what follows them moves on to
        // the prepared manager instead of hearing that they went.
        if (slot != 0 && live.mInstrumentId == loading.mInstrumentId && live.mActions.mSamplesManager)
            live.mActions.mSamplesManager->HandListenersTo(loading.mActions.mSamplesManager.get());
        if (slot != 0)
            live.mActions.Clear();
        mParams.Live().mListeners.MergeSlotFrom(mParams.Loading().mListeners, slot);
        mParams.Live().mReserved[slot].Swap(mParams.Loading().mReserved[slot]);
        std::swap(live.mInternalParams, loading.mInternalParams);
        std::swap(live.mVstParams, loading.mVstParams);
        if (slot != 0)
        {
            std::swap(live.mActions, loading.mActions);
            std::swap(live.mPreferences, loading.mPreferences);
            // A part prepared on the preset loader's thread made its samples manager there, unheard
            // by the missing-sample popup (a reloaded part's popup followed it above): it is heard
            // from now on, and tells at once of the samples it misses.
            if (!sameInstrument && live.mActions.mSamplesManager)
                if (JucedUIBuilder* builder = GetGuiBuilder())
                    builder->RegisterWithSamplePopup(*live.mActions.mSamplesManager, true);
        }
        std::swap(live.mInstrumentId, loading.mInstrumentId);
        std::swap(live.mEngineSwapPending, loading.mEngineSwapPending);
        if (slot == 0)
        {
            SwapContainers(parameters, mParams.ContainerOf(true));
            // A host set still on its way is applied to the parameter now live: neither set's
            // parameter waits for it any more.
            for (std::vector<VstParam>* set : {&live.mVstParams, &loading.mVstParams})
                for (VstParam& parameter : *set)
                    parameter.ForgetHostSets();
        }
        ShowSwappedValues(slot);
        if (mProcessDataManager)
            mProcessDataManager->HoldWholeUnitValues(slot);
    }

    // The processors were exchanged before this, while the values were still being prepared: a
    // load of the same instrument prepares its processor with the loading set's values on the
    // loader's thread and the audio thread swaps it in between two blocks with a fade
    // (ExchangeEnginesForLoad), and a part taking another instrument gets its processor when the
    // part is set to it (PutPartProcessor), its old one going back to the engine cache there.
    // What is left here is the request's mark. The feedback streams keep the count set when
    // processing was set up: this engine hands over no feedback buffers (its layout count is 0),
    // so no exchange changes it; the streams of the sound now in force are bound again below.
    if (live.mEngineSwapPending)
        live.mEngineSwapPending = false;

    if (slot != 0)
    {
        if (mProcessDataManager)
            mProcessDataManager->ClearQueues(slot, !keepNotes);
        SetSlotActive(slot + 1, static_cast<std::int32_t>(live.mInstrumentId));
    }
    // The part's macros start afresh for the instrument now live (its previous pages went above).
    if (otherInstrument && slot != 0)
        mMacros->BuildPartPages(slot);
    if (slot == 0)
        PublishMultiCoreRequest();
    // The parameters now in force were prepared without the streams, which belong to this instance.
    if (swapParameters && (slot == 0 || live.mInstrumentId != 0))
    {
        try
        {
            mEngineStreams->Bind(live.mInstrumentId, slot);
        }
        catch (const std::exception& e)
        {
            CSingleton<CLog>::GetInstance().Log("parameters", CLog::Error,
                                                "The stream parameters could not be bound: ", e.what());
        }
    }
    if (rebuildView && live.mInstrumentId != 0)
    {
        const std::string name = JuceNorvaneLib::GetInstrumentName(live.mInstrumentId, true);
        BuildSlotView(slot, name, false);
        // Built for the instrument it now holds: showing the part again keeps it.
        if (IsSlotViewOpen(slot) && mMainEditor->GetGui() != nullptr)
            mMainEditor->GetGui()->mSlots[slot].mInstrumentName = name;
    }
}

// The preset's values went into the loading set, whose listeners the editor's bindings are not:
// they heard nothing, and a control that keeps what it shows (a list's text) would go on showing
// the previous preset. The other live listeners act on changes and follow the load's own steps.
void BaseController::ShowSwappedValues(std::uint32_t slot)
{
    if (slot >= ParamListenerTables::kSlots)
        return;
    std::vector<ParamId> changed;
    for (const auto& [id, listeners] : mParams.Live().mListeners.GetSlotTable(slot))
    {
        const BaseParameter* now = mParams.FindParamInterface(id, 0);
        const BaseParameter* before = mParams.FindParamInterface(id, 1);
        if (now != nullptr && (before == nullptr || !(before->GetValue() == now->GetValue())))
            changed.push_back(id);
    }
    // A binding told may make or drop others: the ids are gathered first.
    for (const ParamId id : changed)
        if (const BaseParameter* now = mParams.FindParamInterface(id, 0))
            mParams.Live().mListeners.NotifyShowingOnly(id, ParamValue(now->GetValue()), kOriginInternal);
}

std::pair<BaseParameter*, BaseParameter*> BaseController::GetLiveAndLoadingParams(const SlotData& slot,
                                                                                  ParamId id) const
{
    (void)slot;
    return {mParams.FindParamInterface(id, 0), mParams.FindParamInterface(id, 1)};
}

void BaseController::SyncLoadingSetAfterLoad(std::uint32_t slot)
{
    // The loaded values are the sound now: an edit after the load is taken back to them, never to
    // a value the history recorded before the load.
    mHistory.ForgetLastValues();
    if (slot >= kSlotCount || mParams.Live().mSlots[slot].mInstrumentId != mParams.Loading().mSlots[slot].mInstrumentId)
        return;
    DiscardLoadingSet(slot);
}

void BaseController::DiscardLoadingSet(std::uint32_t slot)
{
    if (slot >= kSlotCount)
        return;
    const SlotState& live = mParams.Live().mSlots[slot];
    SlotState& loading = mParams.Loading().mSlots[slot];
    if (live.mInstrumentId != loading.mInstrumentId)
        mParams.CreateSlotParameters(SlotData{slot, live.mInstrumentId, true}, live.mInstrumentId);
    // Every parameter follows the live set, whichever of the description's lists it is in (the
    // descriptions here name none): the next load starts from exactly what plays. A restored
    // state is no exception: it was applied to the live set, and a parameter left behind here
    // would bring the sound from before the state back with the next preset.
    const auto copy = [&](ParamId id) {
        const BaseParameter* from = mParams.FindParamInterface(id, 0);
        BaseParameter* to = mParams.FindParamInterface(id, 1);
        if (!from || !to)
            return;
        if (!(to->GetValue() == from->GetValue()))
        {
            to->StoreValue(from->GetValue(), kOriginSilent);
            to->SetChanged(from->IsChanged());
        }
        // The same value, not changed in the live set: the mark an earlier load left here is no
        // change any more, and would go live with the next load of a preset that does not set it.
        else if (!from->IsChanged())
            to->SetChanged(false);
    };
    for (const InternalParam& parameter : live.mInternalParams)
        copy(parameter.GetId());
    if (slot == 0)
    {
        for (int32 i = 0; i < parameters.getParameterCount(); ++i)
            copy(static_cast<ParamId>(i));
    }
    else
        for (const VstParam& parameter : live.mVstParams)
            copy(parameter.GetId());
}

} // namespace Norvane::WrapperLib
