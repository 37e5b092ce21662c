#pragma once

#include "NorvaneProcessor/EngineCacheSettings.h"
#include "NorvaneProcessor/EngineValueLists.h"
#include "NorvaneProcessor/IEngineCacheConfig.h"
#include "NorvaneProcessor/IProcessorSlots.h"
#include "NorvaneProcessor/ISlotEngines.h"
#include "NorvaneProcessor/PluginCache.h"
#include "NorvaneProcessor/PrePlugInHandler.h"
#include "NorvaneProcessor/ProcessorInstance.h"
#include "NorvaneProcessor/SlotBusyFlag.h"
#include "NorvaneProcessor/SlotData.h"
#include "Params/ParameterDescriptors.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane {
class DynamicLibrary;
}

namespace Norvane::WrapperLib {

class IParametersModifier;

// Called before and after the values a slot connection sends to its engine.
struct SlotConnectCallback
{
    void (*mFunction)(void* context) = nullptr;
    void* mContext = nullptr;
    bool mEnabled = false;
};

// Owns every engine processor of one plug-in instance: the engine libraries and their factories,
// the processor records of each slot (active, retiring, staging), the engine cache with its
// collector, and the engine values read back for the user interface. Everything but the
// audio-thread operations runs on the message thread; the audio thread reaches the active and
// retiring records only under the slots' busy flags.
// A value the binding of a slot owes its freshly bound engine: the connection sends it once, in its
// own pass when that pass carries the parameter, else just before that pass.
struct SlotBindingValue
{
    const ParameterDescriptor* mDescriptor = nullptr;
    ParamId mParamId = 0;
    // Data values go to this engine index; floats follow the descriptor's binding.
    std::int32_t mDataIndex = -1;
    ParamValue mValue;
};

class PlugInsManager : public ISlotEngines, public IEngineCacheConfig
{
public:
    static constexpr std::uint32_t kMaxSlots = 3;
    using PerformanceRecorder = PlugInHandler::PerformanceRecorder;
    // Resolves an instrument name of the instrument table to its id (0 when unknown).
    using InstrumentIdResolver = std::function<InstrumentId(std::string_view)>;
    using ConnectCallback = SlotConnectCallback;

    PlugInsManager();
    ~PlugInsManager() override;
    PlugInsManager(const PlugInsManager&) = delete;
    PlugInsManager& operator=(const PlugInsManager&) = delete;

    bool Init(IParametersModifier* controller, PerformanceRecorder* recorder);
    bool LoadPlugInsFactories();
    bool PutProcessorInstanceInSlot(ProcessorInstance& record, std::int32_t processorId, InstrumentId instrumentId) final;
    bool CreateProcessorInstance(ProcessorInstance& record, std::int32_t processorId, InstrumentId instrumentId,
                                 bool legacyInformation);
    bool SetUpPluginSlot(ProcessorInstance& record);
    bool CreateParameterPacketForSlot(std::uint32_t slot, const ParameterDescriptor& descriptor, AudioFaultParam param,
                                      Processor::NorvaneParameterPoint& packet, float hostValue);

    // Engine cache.
    void InitEngineCache();
    bool AddToCacheOrDestroy(ProcessorInstance&& record);
    bool EvictOneCachedEngine();
    std::uint32_t CountLiveInstances(std::int32_t processorId) const;
    void SetEngineCacheSettings(EngineCacheSettings settings) override;
    const EngineCacheSettings& GetEngineCacheSettings() const override { return mCacheSettings; }

    // Binding and connection.
    // Binding resolves engine indices only; the values it owes the engine are appended to owed.
    bool InitBindingParamId(ProcessorInstance& record, ParamId paramId, std::uint32_t slot, ParamId descriptorIndex,
                            const ParameterDescriptor& descriptor, ParameterDescriptors& descriptors,
                            const SlotData& slotData, std::vector<SlotBindingValue>& owed);
    bool ReportParamNotInEngine(ParameterDescriptors& descriptors, ParamId descriptorIndex,
                                const ParameterDescriptor& descriptor, const PlugInHandler& handler);
    bool BindSlotParameters(ProcessorInstance& record, const SlotData& slotData, std::vector<SlotBindingValue>& owed);
    bool ConnectSlotProcessor(ProcessorInstance& record, bool secondLists, const SlotData& slotData,
                              ConnectCallback callback);
    // Without a call before and after the values.
    bool ConnectSlotProcessor(ProcessorInstance& record, bool secondLists, const SlotData& slotData) final
    {
        return ConnectSlotProcessor(record, secondLists, slotData, ConnectCallback{});
    }
    // Reads the entry's value from the engine in place; true when it differs from what the entry held.
    static bool ReadEngineValue(PlugInHandler& handler, EngineValueEntry& entry);
    // Audio thread: reads the slot's engine values into the audio side's buffer; false when the
    // slot was skipped (no processor, or the user-interface side holds the buffer). Only a read that
    // changed a value leaves the lists to swap, so that an engine whose values stand still wakes
    // nobody on the message thread while the host plays.
    bool ReadBackEngineValues(std::uint32_t slot);
    // Message thread: a copy of the values read back most recently. Taken under the guard that slot
    // connections (on whichever thread the host initialises from) rebuild the lists under.
    std::vector<EngineValueLists> SwapEngineValueLists();
    // Any thread: whether engine values were read back since the last swap.
    bool HasEngineValuesToSwap() const { return mEngineValueSwapPending.load(std::memory_order_acquire); }

    // Set-up and slot services for the mixer.
    bool SetSampleRate(float& sampleRate, std::optional<std::uint32_t> fixedBlockSize);
    // Non-audio thread: releases the slot's retiring processor once no block uses it.
    void RemoveProcessorFromSlot(std::uint32_t slot);

    // IProcessorSlots
    std::uint32_t GetSlotCount() const override { return static_cast<std::uint32_t>(mActiveInstances.size()); }
    PlugInHandler* GetActiveHandler(std::uint32_t slot) override;
    std::int32_t GetSlotProcessorId(std::uint32_t slot) const override;
    SlotBusyFlag* GetActiveBusyFlag(std::uint32_t slot) override;
    bool GetConfigurationValue() const override { return mConfigurationValue; }
    void SetConfigurationValue(bool value) { mConfigurationValue = value; }

    std::vector<ProcessorInstance>& GetActiveInstances() final { return mActiveInstances; }
    std::vector<ProcessorInstance>& GetRetiringInstances() { return mRetiringInstances; }
    std::vector<ProcessorInstance>& GetStagingInstances() final { return mStagingInstances; }
    SlotBusyFlag& GetActiveBusy(std::uint32_t slot) { return mActiveBusy[slot]; }
    SlotBusyFlag& GetRetiringBusy(std::uint32_t slot) { return mRetiringBusy[slot]; }
    PluginCache& GetCache() { return mCache; }
    PrePlugInHandler* GetPreProcessorHandler() const { return mPreProcessorHandler.get(); }
    std::int32_t GetTransitionKind() const final { return mCacheSettings.mTransitionKind; }
    bool GetWaitForAsyncLoad() const { return mCacheSettings.mWaitForAsyncLoad; }
    float GetSampleRate() const { return mSampleRate; }
    void SetInstrumentIdResolver(InstrumentIdResolver resolver) { mInstrumentIdResolver = std::move(resolver); }

private:
    struct FirstBlockBuffers
    {
        std::vector<std::vector<float>> mChannels;
        std::vector<float*> mPointers;
        void Resize(std::int32_t channels, std::int32_t frames);
    };

    void CreateCachedEngineTask(std::int32_t processorId, ProcessorInstance& holder);
    std::int32_t MainProcessorId() const;
    std::uint32_t CountRecordsWithHandler() const;
    std::uint32_t CountRecordsOf(std::int32_t processorId) const;
    void BuildEngineValueLists(std::uint32_t slot, const ProcessorInstance& record, const SlotData& slotData);
    void LockAllEngineValueFlags(std::int32_t owner);
    void UnlockAllEngineValueFlags();
    void RunFirstBlock(PlugInHandler& handler);

    IParametersModifier* mController = nullptr;
    PerformanceRecorder* mRecorder = nullptr;
    float mSampleRate = 44100.0f;
    std::optional<std::uint32_t> mFixedBlockSize;
    bool mFactoriesLoaded = false;
    bool mConfigurationValue = false;
    std::vector<std::unique_ptr<DynamicLibrary>> mLibraries;
    std::map<std::int32_t, PlugInFactories> mPlugInFactories;
    std::unique_ptr<PrePlugInHandler> mPreProcessorHandler;
    // Serialises the creation of the shared pre-processor handler between cache tasks.
    std::mutex mHandlerCreationMutex;
    std::vector<ProcessorInstance> mActiveInstances;
    std::vector<ProcessorInstance> mRetiringInstances;
    std::vector<ProcessorInstance> mStagingInstances;
    PluginCache mCache;
    EngineCacheSettings mCacheSettings;
    // [0] written by the audio thread, [1] read by the user-interface side.
    std::array<std::vector<EngineValueLists>, 2> mEngineValues;
    // Between the non-audio threads only: the audio thread is kept off by the engine value flags.
    std::mutex mEngineValueListsGuard;
    std::array<std::atomic<std::int32_t>, kMaxSlots> mEngineValueFlags{};
    std::atomic<bool> mEngineValueSwapPending{false};
    std::array<SlotBusyFlag, kMaxSlots> mActiveBusy;
    std::array<SlotBusyFlag, kMaxSlots> mRetiringBusy;
    std::array<FirstBlockBuffers, 3> mFirstBlockBuffers;
    InstrumentIdResolver mInstrumentIdResolver;
};

// Finds an engine library only inside the bundle's and the install's resource folders; a relative
// path that starts with "./" is tried once more without it.
bool ResolveEngineLibraryPath(const std::string& libraryPath, std::string& resolved);

} // namespace Norvane::WrapperLib
