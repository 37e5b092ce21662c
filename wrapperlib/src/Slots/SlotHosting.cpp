// The two parameter sets of a slot: the preset manager prepares a preset in the loading set on its
// thread, then the sets are exchanged on the message thread so the new sound takes over at once.
// What a slot holds when a preset names its instrument: the parameters of the part instrument read
// from its own description, its preferences folder, its actions and its engine processor.

#include "Slots/SlotHosting.h"

#include "NorvaneProcessor/ContentLoader.h"
#include "NorvaneProcessor/IProcessDataResets.h"
#include "NorvaneProcessor/MultiCoreRequest.h"
#include "NorvaneProcessor/ISlotEngines.h"
#include "NorvaneProcessor/ProcessorDescriptors.h"
#include "NorvaneProcessor/ProcessorInstance.h"
#include "NorvaneProcessor/SlotBusyFlag.h"
#include "ParamModel/BaseParameter.h"
#include "ParamModel/IParamReads.h"
#include "ParamModel/ISlotSets.h"
#include "ParamModel/ParamSet.h"
#include "ParamModel/ReservedIdTables.h"
#include "ParamModel/VstParam.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamValue.h"
#include "Preset/ILoadedPresetNews.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetData.h"
#include "Slots/MultiCorePublishing.h"
#include "actions/SamplesManager.h"

#include "CLog.h"
#include "CSingleton.h"
#include "CTiming.h"
#include "MachineWideFolder.h"
#include "MultiThreadLoader.h"
#include "Resources.h"
#include "stlutils/PathUtils.h"

#include <public.sdk/source/vst/vstparameters.h>

#include <cstddef>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

namespace Norvane::WrapperLib {

namespace {

// Exchanges the parameters of two SDK containers, keeping each object's references.
void SwapSlotContainers(Steinberg::Vst::ParameterContainer& a, Steinberg::Vst::ParameterContainer& b)
{
    using Steinberg::IPtr;
    using Steinberg::Vst::Parameter;
    using Steinberg::Vst::ParameterContainer;
    const auto take = [](ParameterContainer& container) {
        std::vector<IPtr<Parameter>> taken;
        for (Steinberg::int32 i = 0; i < container.getParameterCount(); ++i)
            taken.emplace_back(container.getParameterByIndex(i));
        container.removeAll();
        return taken;
    };
    const std::vector<IPtr<Parameter>> fromA = take(a);
    const std::vector<IPtr<Parameter>> fromB = take(b);
    const auto give = [](ParameterContainer& container, const std::vector<IPtr<Parameter>>& list) {
        container.init(static_cast<Steinberg::int32>(list.size()));
        for (const IPtr<Parameter>& parameter : list)
        {
            parameter->addRef(); // the container takes one reference of its own
            container.addParameter(parameter.get());
        }
    };
    give(a, fromB);
    give(b, fromA);
}

std::string SlotInstrumentNameOf(InstrumentId instrument)
{
    return instrument != 0 ? JuceNorvaneLib::GetInstrumentName(instrument, true) : std::string();
}

bool SlotHasPreferenceParams(InstrumentId instrument)
{
    const ParameterDescriptors* descriptors = instrument != 0 ? FindParameterDescriptors(instrument) : nullptr;
    return descriptors != nullptr && !descriptors->GetPrefFileParams().empty();
}

// The folder the resource lookups start from is the caller's again when this goes out of scope.
class SlotResourcesFolderGuard
{
public:
    SlotResourcesFolderGuard()
        : mFolder(CSingleton<Resources>::GetInstance().GetResourcesFolder())
    {
    }
    ~SlotResourcesFolderGuard()
    {
        if (!mFolder.empty())
            CSingleton<Resources>::GetInstance().AddNewResourcesPath(mFolder);
    }
    SlotResourcesFolderGuard(const SlotResourcesFolderGuard&) = delete;
    SlotResourcesFolderGuard& operator=(const SlotResourcesFolderGuard&) = delete;

private:
    std::string mFolder;
};

} // namespace

// ---- the two sets of a slot

void SlotHosting::SwapSlotSets(std::uint32_t slot, bool swapParameters)
{
    if (slot >= kSlotCount)
        return;
    ISlotSets& sets = mSite.SlotSets();
    ISlotEngines* plugIns = mSite.GetPlugInsManager();
    IProcessDataResets* processData = mSite.GetProcessDataResets();
    const bool keepNotes = plugIns && plugIns->GetConfigurationValue();
    if (slot == 0 && processData)
        processData->ClearQueues(0, !keepNotes);

    SlotState& live = sets.SetOf(false).mSlots[slot];
    SlotState& loading = sets.SetOf(true).mSlots[slot];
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
            mSite.ClearSlotMacros(slot);
            // A part's settings kept in its preferences file, not all saved as they changed, are
            // saved before its parameters and preferences make way.
            if (slot != 0 && SlotHasPreferenceParams(live.mInstrumentId))
                sets.SaveSlotPreferenceParams(slot, std::nullopt);
            rebuildView = slot != 0 && mSite.IsSlotViewOpen(slot);
            if (slot != 0)
                mSite.CloseSlotView(slot);
        }
        // A part reloaded with its instrument keeps playing its samples: what follows them moves on to
        // the prepared manager instead of hearing that they went.
        if (slot != 0 && live.mInstrumentId == loading.mInstrumentId && live.mActions.mSamplesManager)
            live.mActions.mSamplesManager->HandListenersTo(loading.mActions.mSamplesManager.get());
        if (slot != 0)
            live.mActions.Clear();
        sets.SetOf(false).mListeners.MergeSlotFrom(sets.SetOf(true).mListeners, slot);
        sets.SetOf(false).mReserved[slot].Swap(sets.SetOf(true).mReserved[slot]);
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
                mSite.HearMissingSamples(*live.mActions.mSamplesManager);
        }
        std::swap(live.mInstrumentId, loading.mInstrumentId);
        std::swap(live.mEngineSwapPending, loading.mEngineSwapPending);
        if (slot == 0)
        {
            SwapSlotContainers(sets.ContainerOf(false), sets.ContainerOf(true));
            // A host set still on its way is applied to the parameter now live: neither set's
            // parameter waits for it any more.
            for (std::vector<VstParam>* set : {&live.mVstParams, &loading.mVstParams})
                for (VstParam& parameter : *set)
                    parameter.ForgetHostSets();
        }
        ShowSwappedValues(slot);
        if (processData)
            processData->HoldWholeUnitValues(slot);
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
        if (processData)
            processData->ClearQueues(slot, !keepNotes);
        mSite.SetSlotActive(slot + 1, static_cast<std::int32_t>(live.mInstrumentId));
    }
    // The part's macros start afresh for the instrument now live (its previous pages went above).
    if (otherInstrument && slot != 0)
        mSite.BuildPartMacroPages(slot);
    if (slot == 0)
        PublishMultiCoreRequest();
    // The parameters now in force were prepared without the streams, which belong to this instance.
    if (swapParameters && (slot == 0 || live.mInstrumentId != 0))
    {
        try
        {
            mSite.BindStreams(live.mInstrumentId, slot);
        }
        catch (const std::exception& e)
        {
            CSingleton<CLog>::GetInstance().Log("parameters", CLog::Error,
                                                "The stream parameters could not be bound: ", e.what());
        }
    }
    if (rebuildView && live.mInstrumentId != 0)
        mSite.RebuildSlotView(slot, JuceNorvaneLib::GetInstrumentName(live.mInstrumentId, true));
}

// The preset's values went into the loading set, whose listeners the editor's bindings are not:
// they heard nothing, and a control that keeps what it shows (a list's text) would go on showing
// the previous preset. The other live listeners act on changes and follow the load's own steps.
void SlotHosting::ShowSwappedValues(std::uint32_t slot)
{
    if (slot >= ParamListenerTables::kSlots)
        return;
    const IParamReads& params = mSite.ParamReads();
    ParamListenerTables& listenerTables = mSite.SlotSets().SetOf(false).mListeners;
    std::vector<ParamId> changed;
    for (const auto& [id, listeners] : listenerTables.GetSlotTable(slot))
    {
        const BaseParameter* now = params.FindParamInterface(id, 0);
        const BaseParameter* before = params.FindParamInterface(id, 1);
        if (now != nullptr && (before == nullptr || !(before->GetValue() == now->GetValue())))
            changed.push_back(id);
    }
    // A binding told may make or drop others: the ids are gathered first.
    for (const ParamId id : changed)
        if (const BaseParameter* now = params.FindParamInterface(id, 0))
            listenerTables.NotifyShowingOnly(id, ParamValue(now->GetValue()), kOriginInternal);
}

void SlotHosting::PublishMultiCoreRequest()
{
    Norvane::WrapperLib::PublishMultiCoreRequest(mSite.ParamReads(), mSite.MultiCore());
}

std::pair<BaseParameter*, BaseParameter*> SlotHosting::GetLiveAndLoadingParams(const SlotData& slot,
                                                                               ParamId id) const
{
    (void)slot;
    const IParamReads& params = mSite.ParamReads();
    return {params.FindParamInterface(id, 0), params.FindParamInterface(id, 1)};
}

void SlotHosting::SyncLoadingSetAfterLoad(std::uint32_t slot)
{
    // The loaded values are the sound now: an edit after the load is taken back to them, never to
    // a value the history recorded before the load.
    mSite.ForgetHistoryValues();
    const IParamReads& params = mSite.ParamReads();
    if (slot >= kSlotCount ||
        params.GetSlotState(slot, false).mInstrumentId != params.GetSlotState(slot, true).mInstrumentId)
        return;
    DiscardLoadingSet(slot);
}

void SlotHosting::DiscardLoadingSet(std::uint32_t slot)
{
    if (slot >= kSlotCount)
        return;
    ISlotSets& sets = mSite.SlotSets();
    const IParamReads& params = mSite.ParamReads();
    const SlotState& live = params.GetSlotState(slot, false);
    const SlotState& loading = params.GetSlotState(slot, true);
    if (live.mInstrumentId != loading.mInstrumentId)
        sets.CreateSlotParameters(SlotData{slot, live.mInstrumentId, true}, live.mInstrumentId);
    // Every parameter follows the live set, whichever of the description's lists it is in (the
    // descriptions here name none): the next load starts from exactly what plays. A restored
    // state is no exception: it was applied to the live set, and a parameter left behind here
    // would bring the sound from before the state back with the next preset.
    const auto copy = [&params](ParamId id) {
        const BaseParameter* from = params.FindParamInterface(id, 0);
        BaseParameter* to = params.FindParamInterface(id, 1);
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
        const Steinberg::Vst::ParameterContainer& hostParameters = sets.ContainerOf(false);
        for (Steinberg::int32 i = 0; i < hostParameters.getParameterCount(); ++i)
            copy(static_cast<ParamId>(i));
    }
    else
        for (const VstParam& parameter : live.mVstParams)
            copy(parameter.GetId());
}

// ---- the engine for a load

bool SlotHosting::PrepareSlotEngine(std::uint32_t slot)
{
    const IParamReads& params = mSite.ParamReads();
    ISlotEngines* plugIns = mSite.GetPlugInsManager();
    const SlotState& loading = params.GetSlotState(slot, true);
    if (!plugIns || slot >= plugIns->GetSlotCount() || loading.mInstrumentId == 0 ||
        loading.mInstrumentId != params.GetSlotState(slot, false).mInstrumentId)
        return false;
    const std::int32_t processorId = plugIns->GetSlotProcessorId(slot);
    if (processorId < 0)
        return false;
    ProcessorInstance& prepared = plugIns->GetStagingInstances()[slot];
    {
        const auto lock = mSite.LockEngineCache();
        if (!plugIns->PutProcessorInstanceInSlot(prepared, processorId, loading.mInstrumentId))
            return false;
    }
    // The loading set's values: the new processor sounds the loaded preset from its first block.
    return plugIns->ConnectSlotProcessor(prepared, true, SlotData{slot, loading.mInstrumentId, true});
}

void SlotHosting::ExchangeEnginesForLoad(const std::vector<std::uint32_t>& slots)
{
    // Smooth transitions are off for the instrument, or no audio runs and nothing could click: the
    // loaded values reach the playing engine.
    ISlotEngines* plugIns = mSite.GetPlugInsManager();
    if (!plugIns || plugIns->GetTransitionKind() == 0 || !mSite.IsProcessingActive())
        return;
    std::array<std::int32_t, kSlotCount> engineIds{};
    bool slot0 = false;
    for (const std::uint32_t slot : slots)
    {
        if (slot >= kSlotCount)
            continue;
        SlotState& loading = mSite.SlotSets().SetOf(true).mSlots[slot];
        loading.mEngineSwapPending = PrepareSlotEngine(slot);
        engineIds[slot] = plugIns->GetSlotProcessorId(slot);
        slot0 = slot0 || slot == 0;
    }
    if (slot0)
        mSite.RequestSlot0EngineSwap(engineIds);
    else
        for (const std::uint32_t slot : slots)
            if (slot < kSlotCount)
                mSite.RequestSlotEngineSwap(slot, engineIds[slot]);
    mSite.ReleasePreparedProcessors();
}

void SlotHosting::SendSlotValuesToEngine(std::uint32_t slot)
{
    if (slot >= kSlotCount)
        return;
    mSite.TellLoadGoesToEngine(slot);
    mSite.PushSlotValuesToEngine(slot);
    // The host read the values before the load changed them, with or without an engine. A host
    // waiting in setState for this load is told on its own thread when it ends.
    if (!mSite.IsHostAwaitingState())
        mSite.TellHostValuesChanged();
}

// ---- a slot's instrument

void SlotHosting::SetSlotInstrument(std::uint32_t slot, InstrumentId instrument)
{
    if (slot >= kSlotCount)
        return;
    ISlotSets& sets = mSite.SlotSets();
    ISlotEngines* plugIns = mSite.GetPlugInsManager();
    const bool prepared = mSite.ParamReads().GetActiveParamSet() == 1;
    SlotState& state = sets.SetOf(prepared).mSlots[slot];
    const bool ready = plugIns && plugIns->GetSlotCount() > 0;
    const bool changed = instrument != sets.SetOf(false).mSlots[slot].mInstrumentId;
    state.mProcessorChanged = ready || changed;
    // Slot 0 always plays the main instrument: a load only needs its parameters in the set it
    // fills (present already but for a first load), and its engine is prepared and exchanged by the
    // load itself (ExchangeEnginesForLoad), not put into the engine slot anew here.
    if (slot == 0)
    {
        sets.CreateSlotParameters(SlotData{slot, instrument, prepared}, instrument);
        return;
    }
    SetPartInstrument(slot, instrument, prepared, changed);
}

void SlotHosting::SetPartInstrument(std::uint32_t slot, InstrumentId instrument, bool prepared, bool changed)
{
    ISlotSets& sets = mSite.SlotSets();
    ISlotEngines* plugIns = mSite.GetPlugInsManager();
    SlotState& state = sets.SetOf(prepared).mSlots[slot];
    state.mInstrumentChanged = changed;
    const std::string name = SlotInstrumentNameOf(instrument);
    const std::int32_t processor =
        name.empty() ? -1 : CSingleton<ProcessorDescriptors>::GetInstance().FindByFullName(name).mProcessorId;
    bool preload = false;
    if (plugIns && state.mProcessorChanged && slot < plugIns->GetSlotCount())
    {
        const ProcessorInstance& engine = plugIns->GetActiveInstances()[slot];
        preload = !(engine.mProcessorId == processor && engine.mHandler);
    }
    if (name.empty())
        state.mActions.Clear();
    if (preload)
        PutPartProcessor(slot, -1, 0);

    const SlotResourcesFolderGuard resourcesFolder;
    const bool differs = state.mInstrumentId != instrument;
    const bool reload = differs || (!name.empty() && prepared);
    InstrumentId loaded = instrument;
    if (reload)
    {
        const JuceNorvaneLib::Performance::ScopedTimer timer(("Reload params " + name).c_str(),
                                                             mSite.PerformanceRecorder(), CLog::Info);
        // The macros and the part's view are bound to the parameters about to be replaced. A part
        // prepared for a load keeps playing until it goes live (SwapSlotSets), and is let go there.
        if (!prepared)
            mSite.ClearSlotMacros(slot);
        // The part's settings kept in its preferences file go with its parameters: what the host
        // or a controller moved was not saved as it changed.
        if (!prepared && SlotHasPreferenceParams(sets.SetOf(false).mSlots[slot].mInstrumentId))
            sets.SaveSlotPreferenceParams(slot, std::nullopt);
        const InstrumentParamFile file = LoadInstrumentParamFile(instrument);
        loaded = file.mLoaded ? instrument : 0;
        if (!prepared)
            mSite.CloseSlotView(slot);
        // The live set is filled in place rather than swapped with the loading set, which belongs
        // to the loads; the preset manager keeps no mark of a lone part playing (nothing reads one).
        sets.CreateSlotParameters(SlotData{slot, loaded, prepared}, loaded);
        mSite.FillPartMidiControllerTable(slot, prepared, loaded, name);
        if (!name.empty() && !file.mPath.empty())
            SetPartPreferencesFolder(slot, prepared, name, file.mPath);
    }
    // The macro manager's tables belong to the message thread: a part prepared on the loader's
    // thread gets its macro pages once it goes live (SwapSlotSets).
    if (changed && !prepared)
        mSite.BuildPartMacroPages(slot);
    if (!name.empty() && loaded != 0 && (prepared || differs))
    {
        try
        {
            mSite.CreateParamActions(SlotData{slot, loaded, prepared}, name);
        }
        catch (const std::exception& e)
        {
            // The reading logged the fault; the part plays without its actions.
            CSingleton<CLog>::GetInstance().Log("param", CLog::Error, "The actions of '", name,
                                                "' could not be created: ", e.what());
        }
    }

    if (preload)
    {
        const JuceNorvaneLib::Performance::ScopedTimer timer(("Preload engine " + name).c_str(),
                                                             mSite.PerformanceRecorder(), CLog::Info);
        PutPartProcessor(slot, processor, reload ? loaded : instrument);
    }
    if (reload && loaded != 0)
    {
        state.mPreferences.Load();
        if (!prepared)
            mSite.ApplySlotPreferenceParams(slot);
    }
}

void SlotHosting::PutPartProcessor(std::uint32_t slot, std::int32_t processorId, InstrumentId instrument)
{
    ISlotEngines& plugIns = *mSite.GetPlugInsManager();
    ScopedSlotHold hold(plugIns.GetActiveBusyFlag(slot));
    const auto lock = mSite.LockEngineCache();
    plugIns.PutProcessorInstanceInSlot(plugIns.GetActiveInstances()[slot], processorId, instrument);
}

void SlotHosting::ApplyPreferenceParamsHeld(std::uint32_t slot)
{
    ScopedSlotHold hold(mSite.GetPlugInsManager()->GetActiveBusyFlag(slot));
    mSite.ApplySlotPreferenceParams(slot);
}

void SlotHosting::SetPartPreferencesFolder(std::uint32_t slot, bool prepared, const std::string& name,
                                           const std::string& paramFile)
{
    Preferences& preferences = mSite.SlotSets().SetOf(prepared).mSlots[slot].mPreferences;
    const MachineWideFolder machine = MachineWideFolder::OfThisProcess();
    // The installation's folder of the part, only where no other user could have put it.
    if (machine.CheckFolder(name) == FileRefusal::None)
    {
        preferences.SetFolder(machine.PathOf(name) + "/tmp");
        return;
    }
    std::error_code error;
    // An instrument that was never installed for the user keeps its settings beside its description.
    const std::string paramFolder = stlutils::GetParentFolder(paramFile);
    preferences.SetPath(paramFolder);
    const std::filesystem::path tmp = std::filesystem::path(stlutils::GetParentFolder(paramFolder)) / "tmp";
    if (!std::filesystem::exists(tmp, error))
        std::filesystem::create_directories(tmp, error);
}

InstrumentParamFile SlotHosting::LoadInstrumentParamFile(InstrumentId instrument)
{
    const std::string name = SlotInstrumentNameOf(instrument);
    if (name.empty())
        return {};
    Resources& resources = CSingleton<Resources>::GetInstance();
    std::string path;
    if (!resources.GetFilePath(name + ".xml", path, false, true))
        return {};
    if (MultiThreadLoader::GetLoadStatus(path) == MultiThreadLoader::Loaded)
        return {true, path};

    // Includes of the description are found beside it; the lookups start from the caller's
    // folder again on every way out.
    const SlotResourcesFolderGuard resourcesFolder;
    resources.AddNewResourcesPath(stlutils::GetParentFolder(path));
    const std::unique_ptr<ContentLoader> loader = mSite.CreatePartContentLoader(instrument);
    ParameterDescriptors* descriptors = nullptr;
    if (loader->LoadOnce(path, {}) == MultiThreadLoader::Loaded)
        descriptors = FindParameterDescriptors(instrument);
    if (descriptors == nullptr)
    {
        CSingleton<CLog>::GetInstance().Log("param", CLog::Error, "The parameter file '", path,
                                            "' has not been parsed correctly");
        return {false, path};
    }
    descriptors->ClearFlagOnAll(ParamFlags::MidiAssignable);
    return {true, path};
}

bool SlotHosting::UpdateSlots(std::uint32_t slot, std::int32_t mode, const std::function<void()>& callback)
{
    constexpr std::uint32_t kEverySlot = 0xFFFFFFFFu;
    const IParamReads& params = mSite.ParamReads();
    const bool every = slot == 0 || slot == kEverySlot;
    if (!every && slot >= kSlotCount)
        return false;
    // The slots whose views asked for a refresh are announced again, the mode being the origin of
    // the announcement.
    for (std::uint32_t s = every ? 0 : slot; s < (every ? kSlotCount : slot + 1); ++s)
        if (params.GetSlotState(s, false).mRefresh && params.GetSlotState(s, false).mInstrumentId != 0)
        {
            mSite.AnnounceSlotValues(s, static_cast<std::uint32_t>(mode));
            if (callback)
                callback();
        }
    if (mode != kOriginSilentAction)
        return true;

    const std::uint32_t target = every ? 0 : slot;
    ILoadedPresetNews* presets = mSite.GetLoadedPresetNews();
    // No hook is called for a part without an instrument or after the tracking reset: this
    // instrument has nothing to do in either (its one engine slot has no parts).
    if (target == 0)
    {
        // A new sound: no controller is caught by its parameter any more.
        mSite.ResetControllerTakeover();
    }
    else if (presets)
    {
        const std::size_t parts = presets->GetCurrentPartCount();
        if (parts < target)
            CSingleton<CLog>::GetInstance().Log("preset", CLog::Info, "Cannot get instrument on slot ", target,
                                                " - only ", parts, " slots availables");
    }
    // One part only: the part views of slots 1 and 2 are built again for what they now hold. The
    // preset manager hears of no part occupancy: only the two-part instruments' presets are
    // multi-part sounds (PresetManager::IsCurrentPresetMulti), and this one-slot instrument's parts
    // never hold an instrument.
    for (const std::uint32_t part : {1u, 2u})
        if (mSite.IsSlotViewOpen(part) && params.GetSlotState(part, false).mInstrumentId != 0)
            mSite.BuildSlotView(part,
                                JuceNorvaneLib::GetInstrumentName(params.GetSlotState(part, false).mInstrumentId, true));
    if (presets)
        presets->TellCurrentPresetLoaded();
    return true;
}

bool SlotHosting::RefreshSlots(std::uint32_t slot, std::int32_t mode, const std::function<void()>& callback)
{
    ParamSet& live = mSite.SlotSets().SetOf(false);
    if (slot < kSlotCount)
        live.mSlots[slot].mRefresh = true;
    if (slot == 0)
        live.mSlots[1].mRefresh = live.mSlots[2].mRefresh = true;
    return UpdateSlots(slot, mode, callback);
}

} // namespace Norvane::WrapperLib
