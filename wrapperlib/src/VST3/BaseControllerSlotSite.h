/*
 * Serves the slots' hosting and the building of a slot's actions by passing each request to the
 * collaborator that owns the matter. Parameter sets come from the parameter model, engines and
 * process data from the engine host, swaps and the cache lock from the engine exchange, and views
 * from the editor. Building actions loops back, since the builder is given this same object as its
 * site. No progress of a part's set-up is kept here, so the order of the steps is the caller's to
 * keep.
 */
#pragma once

#include "Slots/ISlotActionsSite.h"
#include "Slots/SlotActionsBuilder.h"
#include "EditorViews/EditorViews.h"
#include "EngineHosting/EngineExchange.h"
#include "EditorViews/MainEditor.h"
#include "EngineHosting/EngineHost.h"
#include "EngineStreams/EngineStreamBinder.h"
#include "EngineStreams/ProcessDataStreams.h"
#include "HostValues/EditHistory.h"
#include "HostValues/ParamChangePath.h"
#include "Macros/MacroHosting.h"
#include "Macros/ParamMappingMgr.h"
#include "MidiMapping/MidiMapping.h"
#include "MidiMapping/PartMidiControllers.h"
#include "MidiOut/OutputMidiManager.h"
#include "NorvaneProcessor/ContentLoader.h"
#include "NorvaneProcessor/ISlotEngines.h"
#include "NorvaneProcessor/PlugInsManager.h"
#include "NorvaneProcessor/ProcessDataManager.h"
#include "OutputMidi/OutputMidiHosting.h"
#include "PresetHosting/PresetHosting.h"
#include "Preset/PresetManager.h"
#include "Services/ControllerServices.h"
#include "Startup/ResourceFiles.h"
#include "Slots/ISlotHostingSite.h"
#include "Slots/SlotParamSetter.h"
#include "Slots/SlotValueAnnouncer.h"
#include "State/StateKeeper.h"
#include "VST3/BaseController.h"
#include "EditorHost/JucedUIBuilder.h"

#include "PerformanceManagerImpl.h"
#include "HostLink/HostLink.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace Norvane::WrapperLib {

// What the slots' hosting reaches of the plug-in object: its parameter sets and engine managers,
// the engine exchange, the macro hosting, the stream binder, the editor's part views and the
// object's own steps of a part's set-up, and what a slot's actions are built from. On the threads
// of the hosting's calls (SlotHosting.h): the part views and the macros only from the message
// thread's calls.
struct BaseController::SlotSite final : ISlotHostingSite, ISlotActionsSite
{
    static_assert(ISlotHostingSite::kSlotCount == kSlotCount);

    explicit SlotSite(BaseController& owner) : mOwner(owner) {}

    // ParamReads, SlotSets and ActionsStore are faces of the same parameter model, so what is
    // changed through one is seen through the others.
    const IParamReads& ParamReads() const override { return mOwner.mParams; }
    ISlotSets& SlotSets() override { return mOwner.mParams; }
    ISlotEngines* GetPlugInsManager() const override { return mOwner.mEngineHost->Manager(); }
    // Can be null, so the result has to be tested before use, as TryApplyValueToParam does.
    IProcessDataResets* GetProcessDataResets() const override { return mOwner.mEngineHost->ProcessData(); }
    MultiCoreRequest& MultiCore() override { return mOwner.mEngineHost->MultiCore(); }
    JuceNorvaneLib::Performance::IPerformanceManager* PerformanceRecorder() override
    {
        // The address of an existing recorder, so the pointer is never null; it stays the property
        // of the performance part.
        return &mOwner.mPerformance.Recorder();
    }
    bool IsProcessingActive() const override { return mOwner.mProcessingActivity.IsActive(); }

    // The lock passes to the caller, who has to keep the returned object while working on the
    // cache, as PutPartProcessor does. Dropping the result would unlock at once.
    std::unique_lock<std::mutex> LockEngineCache() override { return mOwner.mEngineExchange->LockEngineCache(); }
    void RequestSlot0EngineSwap(const std::array<std::int32_t, kSlotCount>& engineIds) override
    {
        // The array has an id for each slot, although the request is about slot 0. The closing
        // true is fixed here, as in RequestSlotEngineSwap, so the hosting has no choice in it.
        mOwner.mEngineExchange->RequestSlot0EngineSwap(engineIds, true);
    }
    void RequestSlotEngineSwap(std::uint32_t slot, std::int32_t engineId) override
    {
        mOwner.mEngineExchange->RequestSlotEngineSwap(slot, engineId, true);
    }
    void ReleasePreparedProcessors() override { mOwner.mEngineExchange->ReleasePreparedProcessors(); }

    // A live slot's macros are bound to its parameters, so they have to be cleared before those
    // are replaced. The pages are built again only once the new parameters are there.
    void ClearSlotMacros(std::uint32_t slot) override { mOwner.mMacros->Manager().ClearSlot(slot, false); }
    void BuildPartMacroPages(std::uint32_t slot) override { mOwner.mMacros->BuildPartPages(slot); }

    void BindStreams(InstrumentId instrument, std::uint32_t slot) override
    {
        // There may be no process data, so the binder gets the streams through IfAny and not as a
        // certainty.
        ProcessDataStreams engine{mOwner.mEngineHost->ProcessData()};
        mOwner.mEngineStreams->Bind(instrument, slot, engine.IfAny());
    }

    bool IsSlotViewOpen(std::uint32_t slot) const override { return mOwner.mEditorViews->IsSlotViewOpen(slot); }
    // Like the macros, an open part view is bound to the slot's parameters and has to go before
    // they are replaced.
    void CloseSlotView(std::uint32_t slot) override { mOwner.mEditorViews->CloseSlotView(slot, false); }
    void RebuildSlotView(std::uint32_t slot, const std::string& instrumentName) override
    {
        mOwner.mEditorViews->RebuildSlotView(slot, instrumentName);
    }
    void HearMissingSamples(SamplesManager& samples) override
    {
        // Without a builder the request is dropped and not remembered, so the samples manager has
        // to be announced again once there is one.
        if (JucedUIBuilder* builder = mOwner.mMainEditor->GetBuilder())
            builder->RegisterWithSamplePopup(samples, true);
    }

    void SetSlotActive(std::uint32_t slotNumber, std::int32_t active) override
    {
        mOwner.mSlotParams->SetSlotActive(slotNumber, active);
    }
    void ForgetHistoryValues() override { mOwner.mHistory.ForgetLastValues(); }
    void AnnounceSlotValues(std::uint32_t slot, std::uint32_t origin) override
    {
        mOwner.mSlotAnnouncer->AnnounceSlotValues(slot, origin);
    }
    void ResetControllerTakeover() override { mOwner.mMidi->ResetTakeoverStates(); }
    void BuildSlotView(std::uint32_t slot, const std::string& instrumentName) override
    {
        mOwner.mEditorViews->BuildSlotView(slot, instrumentName, false);
    }
    ILoadedPresetNews* GetLoadedPresetNews() const override { return mOwner.mPresetHosting->Manager(); }
    void CreateParamActions(const SlotData& slot, const std::string& instrumentName) override
    {
        // The builder lives for this one statement and reaches the plug-in object through the
        // reference to this site. It must not be kept beyond Build.
        SlotActionsBuilder(*this).Build(slot, instrumentName);
    }
    ISlotActionsStore& ActionsStore() override { return mOwner.mParams; }
    IActionsController& ActionsController() override { return mOwner.Actions(); }
    std::string MainActionsFile() const override { return mOwner.mResources.ParamActionsXml(); }
    bool IsMessageThread() const override { return mOwner.IsMessageThread(); }
    void HearSamplesInEditor(SamplesManager& samples) override
    {
        // The same registration as in HearMissingSamples except for the last argument, so the two
        // calls are not interchangeable.
        if (JucedUIBuilder* builder = mOwner.mMainEditor->GetBuilder())
            builder->RegisterWithSamplePopup(samples, false);
    }
    // Fills the controller table of one part in the set being worked on. With slot 2 and prepared
    // true, that is mReserved[2] of the loading set, and the table of the part still playing is
    // left alone.
    void FillPartMidiControllerTable(std::uint32_t slot, bool prepared, InstrumentId instrument,
                                     const std::string& instrumentName) override
    {
        ParamSet& set = mOwner.mParams.SetOf(prepared);
        // The main instrument is read from slot 0 of the same set, not from the live one, since a
        // load may bring another. Slot 0 must therefore have its instrument in that set before the
        // parts' tables are filled.
        PartMidiControllerSource source{slot, instrument, instrumentName, set.mSlots[0].mInstrumentId};
        // Without an output MIDI manager the source keeps the controller name it was created with,
        // and the table is filled all the same.
        if (const OutputMidiManager* output = mOwner.mOutputMidi->GetOutputMidiManager())
            source.mControllerName = output->GetCurrentControllerName();
        FillPartMidiControllers(set.mReserved[slot], source);
    }
    void ApplySlotPreferenceParams(std::uint32_t slot) override { mOwner.mSlotParams->ApplyPreferenceParams(slot); }
    std::unique_ptr<ContentLoader> CreatePartContentLoader(InstrumentId instrument) override
    {
        // The caller owns the loader. The controller names come from the same services that create
        // it.
        return mOwner.mServices->CreateContentLoader(instrument, false, mOwner.mServices->ControllerNames());
    }

    void TellLoadGoesToEngine(std::uint32_t slot) override { mOwner.mChanges.TellLoadGoesToEngine(slot); }
    void PushSlotValuesToEngine(std::uint32_t slot) override { mOwner.mSlotAnnouncer->PushSlotValuesToEngine(slot); }
    bool IsHostAwaitingState() const override { return mOwner.mState->IsHostAwaitingState(); }
    // One notice covers all values: the host reads them again by itself, so no edit is sent for
    // each parameter here.
    void TellHostValuesChanged() override { mOwner.Host().RestartComponent(Steinberg::Vst::kParamValuesChanged); }

private:
    // Not owned; it is set once and must stay valid for the whole life of this site.
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
