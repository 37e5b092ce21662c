// The engine hosting: the managers' set-up, the slots' connection to their processors, and the
// engine's values on their way in and out.

#include "EngineHosting/EngineHost.h"
#include "EngineHosting/EngineBusLayout.h"
#include "EngineHosting/IEngineHostSite.h"

#include "NorvaneProcessor/EngineValueLists.h"
#include "NorvaneProcessor/IMidiTakeoverReset.h"
#include "NorvaneProcessor/IParametersModifier.h"
#include "NorvaneProcessor/IProcessingController.h"
#include "NorvaneProcessor/PlugInHandler.h"
#include "NorvaneProcessor/PlugInsManager.h"
#include "NorvaneProcessor/PlugInsMixer.h"
#include "NorvaneProcessor/SlotBusyFlag.h"
#include "NorvaneProcessor/ProcessDataManager.h"
#include "Params/ParameterDescriptor.h"
#include "actions/EngineCache.h"

#include "CLog.h"
#include "IPerformanceManager.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

namespace Norvane::WrapperLib {


EngineHost::EngineHost(IEngineHostSite& site) : mSite(site) {}

EngineHost::~EngineHost()
{
    Release();
}

void EngineHost::StopOutputTimer()
{
    if (mProcessData)
        mProcessData->stopTimer();
}

void EngineHost::Release()
{
    // The values pushed from here on are logged, not queued on a manager that goes.
    mSite.ConnectEngineInput(nullptr);
    mMixer.reset();
    mManager.reset();
    mProcessData.reset();
}

void EngineHost::SetCpuLoadWanted(bool wanted)
{
    mCpuLoadWanted.store(wanted);
    if (mMixer)
        mMixer->SetCpuLoadWanted(wanted);
}

bool EngineHost::InitProcessing()
{
    mSite.ResetBuses();

    mMixer.reset();
    mManager = std::make_unique<PlugInsManager>();
    if (!mManager->Init(&mSite.ParametersModifier(), &mSite.PerformanceRecorder()))
    {
        NORVANE_LOG("init", CLog::Error, "mPlugInsManager->Init(this) failed: ");
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    const bool loaded = mManager->LoadPlugInsFactories();
    if (!loaded)
    {
        NORVANE_LOG("init", CLog::Error, "mPlugInsManager->LoadPlugInsFactories() failed: ");
        return false;
    }
    mSite.PerformanceRecorder().AddValue(
        "Audio Engine Creation", "ms",
        std::floor(std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count()));
    if (const EngineCache* cache = mSite.FindEngineCache())
    {
        mManager->SetEngineCacheSettings(cache->GetSettings());
        mManager->InitEngineCache();
    }

    mProcessData = std::make_unique<ProcessDataManager>(mManager->GetSlotCount());
    mSite.ConnectEngineInput(mProcessData.get());
    mProcessData->SetUp(&mSite.ProcessingController(), mManager.get());
    mMixer = std::make_unique<PlugInsMixer>(*mManager, *mProcessData);
    mMixer->SetPerformanceManager(&mSite.PerformanceRecorder());
    mMixer->SetMidiTakeoverReset(&mSite.TakeoverReset());
    if (const std::optional<ParamId> cpu = mSite.GetCpuParamId())
        mMixer->SetCpuParamId(*cpu);
    mMixer->SetCpuLoadWanted(mCpuLoadWanted.load());
    mMixer->SetSampleRate(mSite.GetProcessingRate(), std::nullopt);
    // No slot lock is taken for what follows: the manager was made above, inside initialize, which
    // a host calls before it may activate the instance, so no audio call can hold its slots. Nor is
    // a preview player made: the instrument plays no audio previews into its output. The streams'
    // places are sized here; the streams themselves come with the host's rate (setupProcessing).
    for (std::uint32_t slot = 0; slot < mManager->GetSlotCount(); ++slot)
        if (PlugInHandler* handler = mManager->GetActiveHandler(slot))
            mProcessData->ResizeFeedbackStreams(slot, static_cast<std::size_t>(handler->GetInfo().mLayoutC));

    PlugInHandler* main = mManager->GetSlotCount() > 0 ? mManager->GetActiveHandler(0) : nullptr;
    if (main == nullptr)
        return true;
    const Processor::Info_V6& info = main->GetInfo();
    // An engine that reports no usable range keeps the default one rather than refusing every rate.
    if (info.mMinSampleRate > 0.0f && info.mMinSampleRate <= info.mMaxSampleRate)
        mSite.SetSupportedSampleRates(info.mMinSampleRate, info.mMaxSampleRate);
    TellStandaloneSampleRates();
    mSite.AddEngineBuses(ChooseEngineBusLayout(info, mSite.GetHostKind()));
    return true;
}

std::optional<std::uint32_t> EngineHost::GetProcessorSlotCount() const
{
    return mManager ? std::optional<std::uint32_t>(mManager->GetSlotCount()) : std::nullopt;
}

std::uint32_t EngineHost::GetEngineSlotCount() const
{
    return GetProcessorSlotCount().value_or(1);
}

std::int32_t EngineHost::GetTransitionKind() const
{
    return mManager ? mManager->GetTransitionKind() : 0;
}

bool EngineHost::WaitsForAsyncLoad() const
{
    return mManager && mManager->GetWaitForAsyncLoad();
}

bool EngineHost::HasEngineValuesToSwap() const
{
    return mManager && mManager->HasEngineValuesToSwap();
}

bool EngineHost::SetUpMainSlotInEngine(const SlotData& slot)
{
    if (mManager == nullptr)
        return SetUpSlotsInEngine(slot);
    ScopedSlotHold hold(mManager->GetActiveBusyFlag(0));
    return SetUpSlotsInEngine(slot);
}

bool EngineHost::SetUpSlotsInEngine(const SlotData& slotData, const SlotConnectCallback* callback)
{
    if (!mManager)
        return true;
    const bool bothParts = mSite.GetSlotInstrument(1) != 0 && mSite.GetSlotInstrument(2) != 0;
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
        mSite.SetPolyLimiterInstrument(slot, mSite.GetSlotInstrument(slot), bothParts);

    bool result = true;
    const auto setUp = [&](std::uint32_t slot) {
        std::vector<ProcessorInstance>& active = mManager->GetActiveInstances();
        if (slot < active.size() && mSite.GetSlotInstrument(slot) != 0 && active[slot].mHandler)
        {
            const SlotData context = slot == slotData.mSlotIndex ? slotData : mSite.GetSlotContext(slot);
            result = mManager->ConnectSlotProcessor(active[slot], !mSite.IsRestoringState(), context,
                                                    callback ? *callback : SlotConnectCallback{}) &&
                     result;
        }
        if (mProcessData && slot < mManager->GetSlotCount())
            mProcessData->InitSlotValues(slot);
    };
    if (slotData.mSlotIndex != 0)
        setUp(slotData.mSlotIndex);
    else
        for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
            setUp(slot);
    return result;
}

std::int32_t EngineHost::GetMainEngineLatency() const
{
    if (mManager && mManager->GetSlotCount() > 0)
        if (const PlugInHandler* handler = mManager->GetActiveHandler(0))
            return handler->GetLatency();
    return 0;
}

void EngineHost::TellStandaloneSampleRates()
{
    // The application offers only the rates the instrument accepts, the kept default ones too.
    const std::pair<std::int32_t, std::int32_t> bounds = mSite.GetSupportedSampleRateBounds();
    mSite.TellStandaloneMinSampleRate(bounds.first);
    mSite.TellStandaloneMaxSampleRate(bounds.second);
}

void EngineHost::PulseNoteActivity(const DeliveryNews& news)
{
    // The pulse of the last blocks' notes, on the message thread where values change.
    if (!news.mNotesCame)
        return;
    if (const std::optional<ParamId> id = mSite.GetNoteActivityParamId())
    {
        ParamValue pulse(1.0f);
        mSite.ApplyMidiControllerValue(*id, pulse);
    }
}

void EngineHost::DeliverPendingEngineValues(const DeliveryNews& news)
{
    PulseNoteActivity(news);
    mSite.PublishHeldNoteFrequencies(mProcessData.get());
    // A load writes the whole sound; what the engine computed for the sound before it would undo
    // part of it.
    if (!mManager || mSite.IsPresetLoading())
        return;
    ApplyEngineValueLists(mManager->SwapEngineValueLists());
}

void EngineHost::ApplyEngineValueLists(const std::vector<EngineValueLists>& lists)
{
    if (mSite.IsPresetLoading())
        return;
    for (std::uint32_t slot = 0; slot < lists.size() && slot < kSlotCount; ++slot)
    {
        if (mSite.GetSlotInstrument(slot) == 0)
            continue;
        for (const EngineValueEntry& entry : lists[slot].mListA)
            ApplyEngineOutputValue(slot, entry);
        // The audio side reads the second list only where it is wanted: elsewhere it holds old values.
        if (WantsSecondEngineValueList(slot))
            for (const EngineValueEntry& entry : lists[slot].mListB)
                ApplyEngineOutputValue(slot, entry);
    }
}

void EngineHost::ApplyEngineOutputValue(std::uint32_t slot, const EngineValueEntry& entry)
{
    const ParamId id = MakeSlotParamId(entry.mParamIndex, slot);
    ParamValue value(entry.mValue);
    if (value.IsFloat())
    {
        value.SetFloat(PlugInHandler::ScaleIProcessorValueToParam(mSite.DescriptorOf(id), entry.mEngineValueCount,
                                                                  value.GetFloat(),
                                                                  {mSite.GetSlotInstrument(slot), id}));
        // The same value again would only wake the parameter's listeners and the host.
        const std::optional<ParamValue> current = mSite.GetParamValue(id);
        if (current && current->IsFloat() && current->GetFloat() == value.GetFloat())
            return;
    }
    mSite.ApplyEngineValue(id, value);
}

bool EngineHost::WantsSecondEngineValueList(std::uint32_t slot) const
{
    return slot < kSlotCount && mSecondEngineList[slot].load(std::memory_order_relaxed);
}

void EngineHost::SetSecondEngineListWanted(std::uint32_t slot, bool wanted)
{
    if (slot < kSlotCount)
        mSecondEngineList[slot].store(wanted, std::memory_order_relaxed);
}

} // namespace Norvane::WrapperLib
