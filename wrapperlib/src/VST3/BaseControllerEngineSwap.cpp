// A preset load's part of the exchange of a slot's playing processor: the new processor is
// prepared with the loaded values on the loader's thread, then handed to the engine exchange, which
// swaps it in through the audio call (EngineHosting/EngineExchange.h).

#include "VST3/BaseController.h"

#include "EngineHosting/EngineExchange.h"
#include "NorvaneProcessor/PlugInsManager.h"
#include "NorvaneProcessor/ProcessorInstance.h"
#include "NorvaneProcessor/SlotData.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Norvane::WrapperLib {

// ---- preset loads

bool BaseController::PrepareSlotEngine(std::uint32_t slot)
{
    const SlotState& loading = mParams.Loading().mSlots[slot];
    if (!mPlugInsManager || slot >= mPlugInsManager->GetSlotCount() || loading.mInstrumentId == 0 ||
        loading.mInstrumentId != mParams.Live().mSlots[slot].mInstrumentId)
        return false;
    const std::int32_t processorId = mPlugInsManager->GetSlotProcessorId(slot);
    if (processorId < 0)
        return false;
    ProcessorInstance& prepared = mPlugInsManager->GetStagingInstances()[slot];
    {
        const auto lock = mEngineExchange->LockEngineCache();
        if (!mPlugInsManager->PutProcessorInstanceInSlot(prepared, processorId, loading.mInstrumentId))
            return false;
    }
    // The loading set's values: the new processor sounds the loaded preset from its first block.
    return mPlugInsManager->ConnectSlotProcessor(prepared, true, SlotData{slot, loading.mInstrumentId, true});
}

void BaseController::ExchangeEnginesForLoad(const std::vector<std::uint32_t>& slots)
{
    // Smooth transitions are off for the instrument, or no audio runs and nothing could click: the
    // loaded values reach the playing engine.
    if (!mPlugInsManager || mPlugInsManager->GetTransitionKind() == 0 ||
        !mProcessingActive.load(std::memory_order_acquire))
        return;
    std::array<std::int32_t, kSlotCount> engineIds{};
    bool slot0 = false;
    for (const std::uint32_t slot : slots)
    {
        if (slot >= kSlotCount)
            continue;
        SlotState& loading = mParams.Loading().mSlots[slot];
        loading.mEngineSwapPending = PrepareSlotEngine(slot);
        engineIds[slot] = mPlugInsManager->GetSlotProcessorId(slot);
        slot0 = slot0 || slot == 0;
    }
    if (slot0)
        mEngineExchange->RequestSlot0EngineSwap(engineIds, true);
    else
        for (const std::uint32_t slot : slots)
            if (slot < kSlotCount)
                mEngineExchange->RequestSlotEngineSwap(slot, engineIds[slot], true);
    mEngineExchange->ReleasePreparedProcessors();
}

} // namespace Norvane::WrapperLib
