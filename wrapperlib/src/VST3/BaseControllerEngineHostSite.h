/*
 * Connects the engine hosting to the plug-in object, both while an engine is set up and while it
 * plays. At set-up, the buses are reset to a fixed pair and the engine's own are added after them,
 * and the supported rate range is stored, which then bounds the processing rate. During play,
 * values from MIDI controllers and from the engine enter the same change call, told apart by their
 * origin. The site holds only a reference to its owner, so the owner's parts must exist before the
 * calls that use them.
 */
#pragma once

#include "EngineHosting/EngineBusLayout.h"
#include "EngineHosting/EngineHost.h"
#include "EngineHosting/IEngineHostSite.h"
#include "EngineStreams/EngineStreamBinder.h"
#include "EngineStreams/ProcessDataStreams.h"
#include "HostLink/HostLink.h"
#include "HostLink/WrapperHostNames.h"
#include "PresetHosting/PresetHosting.h"
#include "Standalone/StandaloneHost.h"
#include "VST3/BaseController.h"
#include "VST3/BaseControllerParametersModifier.h"
#include "VST3/BaseControllerProcessingBridge.h"
#include "Processing/SampleRateRange.h"

#include "ParamModel/ReservedIdTables.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParameterDescriptor.h"
#include "actions/SlotActions.h"

#include "PerformanceManagerImpl.h"

#include <pluginterfaces/vst/vstspeaker.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace Norvane::WrapperLib {

// What the engine hosting reaches of the plug-in object: the parts it hands the managers, the
// component's buses and supported rates, the parameter sets and the road of changes. On the threads
// of the hosting's calls (EngineHosting/EngineHost.h).
struct BaseController::EngineHostSite final : IEngineHostSite
{
    // Slot numbers from the hosting index the parameter sets directly, so the two counts must
    // agree, or the build stops here.
    static_assert(EngineHost::kSlotCount == kSlotCount);

    explicit EngineHostSite(BaseController& owner) : mOwner(owner) {}

    // BaseControllerProcessing.cpp, where the adaptors' holder is known.
    IParametersModifier& ParametersModifier() override;
    JuceNorvaneLib::Performance::IPerformanceManager& PerformanceRecorder() override
    {
        return mOwner.mPerformance.Recorder();
    }
    // The same bridge object also answers as the takeover reset below, so both interfaces work on
    // one shared state.
    IProcessingController& ProcessingController() override { return *mOwner.mProcessingBridge; }
    IMidiTakeoverReset& TakeoverReset() override { return *mOwner.mProcessingBridge; }
    void ConnectEngineInput(ProcessDataManager* processData) override { mOwner.mEngineInlet.Connect(processData); }
    const EngineCache* FindEngineCache() const override
    {
        // The cache is found through slot 0's actions in the live set, and the call takes no slot
        // to choose another.
        return mOwner.mParams.Live().mSlots[0].mActions.FindEngineCache();
    }
    std::optional<ParamId> GetCpuParamId() const override
    {
        return mOwner.mParams.GetReservedInternalParamId(ReservedInternal::Cpu, 0);
    }
    float GetProcessingRate() const override
    {
        // The result depends on the range stored last: with 44100 to 96000, a host rate of 192000
        // gives 96000 and 48000 stays as it is. The host's double is narrowed to float before the
        // clamp.
        return mOwner.mSampleRates.Range().Clamp(static_cast<float>(mOwner.mProcessSetup.sampleRate));
    }

    // Must run before AddEngineBuses, which only appends: called after it, this would take the
    // engine's buses away again.
    void ResetBuses() override
    {
        namespace Vst = Steinberg::Vst;
        // Without this, a repeated set-up would add a second stereo output and a second MIDI
        // input.
        mOwner.RemoveAllBusses();
        mOwner.AddAudioOutput(STR16("Stereo Out"), Vst::SpeakerArr::kStereo, Vst::kMain, Vst::BusInfo::kDefaultActive);
        // 16 is the number of channels on the event bus, one for each MIDI channel.
        mOwner.AddEventInput(STR16("Midi In"), 16, Vst::kMain, Vst::BusInfo::kDefaultActive);
    }
    EngineHostKind GetHostKind() const override
    {
        return {.mVst2Wrapper = mOwner.mHostLink->GetHostName() == kVst2WrapperName,
                .mStandalone = mOwner.mHostLink->IsStandalone(),
                .mAAXWrapper = mOwner.mHostLink->IsAAXWrapper()};
    }
    void AddEngineBuses(const EngineBusLayout& layout) override
    {
        namespace Vst = Steinberg::Vst;
        // Hosts address buses by index in the order they were added. With a stereo input the
        // sidechain is audio input 1, and without one it is input 0, so swapping these steps would
        // swap the indices.
        if (layout.mStereoInput)
            mOwner.AddAudioInput(STR16("Stereo In"), Vst::SpeakerArr::kStereo, Vst::kMain,
                                 Vst::BusInfo::kDefaultActive);
        // Width and role are chosen separately: a sidechain with neither flag set is a stereo
        // auxiliary bus, and one with both is a mono main bus.
        if (layout.mSidechain)
            mOwner.AddAudioInput(STR16("Sidechain"),
                                 layout.mSidechain->mMono ? Vst::SpeakerArr::kMono : Vst::SpeakerArr::kStereo,
                                 layout.mSidechain->mMainBus ? Vst::kMain : Vst::kAux, Vst::BusInfo::kDefaultActive);
        if (layout.mMidiOutput)
            mOwner.AddEventOutput(STR16("Midi Out"), 0, Vst::kMain, Vst::BusInfo::kDefaultActive);
    }
    void SetSupportedSampleRates(float minimum, float maximum) override
    {
        mOwner.mSampleRates.SetRange(SampleRateRange{minimum, maximum});
    }
    std::pair<std::int32_t, std::int32_t> GetSupportedSampleRateBounds() const override
    {
        // Whole hertz, lowest first, although the range is set from floats.
        return {mOwner.mSampleRates.Range().MinimumHz(), mOwner.mSampleRates.Range().MaximumHz()};
    }
    void TellStandaloneMinSampleRate(std::int32_t hertz) override
    {
        // The address is that of this call's own argument and is good only until the call returns.
        // Anything kept for later must be a copy of the bytes.
        mOwner.mStandalone->SendOrStore(StandaloneHost::kMinSampleRate, &hertz, sizeof(hertz));
    }
    void TellStandaloneMaxSampleRate(std::int32_t hertz) override
    {
        mOwner.mStandalone->SendOrStore(StandaloneHost::kMaxSampleRate, &hertz, sizeof(hertz));
    }

    InstrumentId GetSlotInstrument(std::uint32_t slot) const override
    {
        // The slot is not checked and must be below kSlotCount.
        return mOwner.mParams.Live().mSlots[slot].mInstrumentId;
    }
    SlotData GetSlotContext(std::uint32_t slot) const override { return mOwner.mParams.GetSlotContext(slot); }
    void SetPolyLimiterInstrument(std::uint32_t slot, InstrumentId instrument, bool bothParts) override
    {
        // The limiter takes the choice as a number, 1 for both parts and 0 otherwise.
        mOwner.mParams.Live().mSlots[slot].mActions.mPolyLimiter.SetInstrument(instrument, bothParts ? 1 : 0);
    }
    bool IsRestoringState() const override { return mOwner.mPresetHosting->IsRestoringState(); }

    std::optional<ParamId> GetNoteActivityParamId() const override
    {
        return mOwner.mParams.GetReservedStateParamId(ReservedState::MidiEvent, 0);
    }
    void ApplyMidiControllerValue(ParamId id, ParamValue& value) override
    {
        // The value is passed on by reference, not copied here, so the caller's own variable is
        // what the change call works on.
        mOwner.mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginMidiController), id, value);
    }
    void PublishHeldNoteFrequencies(ProcessDataManager* processData) override
    {
        ProcessDataStreams engine{processData};
        mOwner.mEngineStreams->PublishHeldNoteFrequencies(engine.IfAny());
    }
    bool IsPresetLoading() const override { return mOwner.mPresetHosting->GetPresetLoadingFlag(); }
    const ParameterDescriptor& DescriptorOf(ParamId id) const override { return mOwner.mParams.DescriptorOf(id); }
    std::optional<ParamValue> GetParamValue(ParamId id) const override
    {
        // The value is copied out, so the caller holds no pointer into the parameter. An unknown
        // id gives an empty optional, which can't be mistaken for a real value of 0.
        const BaseParameter* parameter = mOwner.mParams.FindParamInterface(id);
        return parameter ? std::optional<ParamValue>(parameter->GetValue()) : std::nullopt;
    }
    void ApplyEngineValue(ParamId id, ParamValue& value) override
    {
        // The origin is the only difference from the MIDI controller path above. Mixing them up
        // would present the engine's own output as a player's move.
        mOwner.mChanges.SetParamValue(static_cast<std::uint32_t>(kOriginEngine), id, value);
    }

private:
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
