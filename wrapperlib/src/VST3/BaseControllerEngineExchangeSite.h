#pragma once

#include "EngineHosting/EngineExchange.h"
#include "EngineHosting/EngineHost.h"
#include "EngineHosting/IEngineExchangeSite.h"
#include "Messages/MessageThreadHop.h"
#include "NorvaneProcessor/PlugInsManager.h"
#include "Slots/MultiCorePublishing.h"
#include "VST3/BaseController.h"
#include "VST3/BaseControllerMessageListener.h"

#include <atomic>
#include <cstdint>
#include <utility>

namespace Norvane::WrapperLib {

// What the engine exchange reaches of the plug-in object: the processor manager's slot records and
// engine cache, the parameter sets' engine-swap marks, whether the host runs audio, and the
// object's own hook before an exchange. The records and flags are read on the audio thread too
// (the manager's vectors are sized at initialise, before any audio call); the rest on the
// requesting threads.
struct BaseController::EngineExchangeSite final : IEngineExchangeSite
{
    static_assert(EngineExchange::kSlotCount == kSlotCount);

    explicit EngineExchangeSite(BaseController& owner) : mOwner(owner) {}

    bool HasProcessorManager() const override { return mOwner.mEngineHost->Manager() != nullptr; }
    // No manager, no slot records: the exchange serves none.
    std::uint32_t GetSlotCount() const override { return mOwner.mEngineHost->GetProcessorSlotCount().value_or(0); }
    ProcessorInstance& GetPlayingRecord(std::uint32_t slot) override
    {
        return mOwner.mEngineHost->Manager()->GetActiveInstances()[slot];
    }
    ProcessorInstance& GetPreparedRecord(std::uint32_t slot) override
    {
        return mOwner.mEngineHost->Manager()->GetStagingInstances()[slot];
    }
    ProcessorInstance& GetOutgoingRecord(std::uint32_t slot) override
    {
        return mOwner.mEngineHost->Manager()->GetRetiringInstances()[slot];
    }
    SlotBusyFlag& GetPlayingBusy(std::uint32_t slot) override { return mOwner.mEngineHost->Manager()->GetActiveBusy(slot); }
    SlotBusyFlag& GetOutgoingBusy(std::uint32_t slot) override
    {
        return mOwner.mEngineHost->Manager()->GetRetiringBusy(slot);
    }
    void ReturnToEngineCache(ProcessorInstance&& record) override
    {
        mOwner.mEngineHost->Manager()->AddToCacheOrDestroy(std::move(record));
    }
    void ReturnOutgoingToEngineCache(std::uint32_t slot) override
    {
        mOwner.mEngineHost->Manager()->RemoveProcessorFromSlot(slot);
    }
    bool HasMixer() const override { return mOwner.mEngineHost->Mixer() != nullptr; }

    bool IsEngineSwapPending(std::uint32_t slot, bool preparedSet) const override
    {
        return mOwner.mParams.SetOf(preparedSet).mSlots[slot].mEngineSwapPending;
    }
    bool IsAudioRunning() const override { return mOwner.mProcessingActivity.IsActive(); }
    void PublishMultiCoreRequest() override
    {
        Norvane::WrapperLib::PublishMultiCoreRequest(mOwner.mParams, mOwner.mEngineHost->MultiCore());
    }
    void StartRetiredProcessorsTimer() override
    {
        BaseController& owner = mOwner;
        PostWhileAlive(mOwner.mAliveToken, [&owner] {
            if (owner.mMessageListener)
                owner.mMessageListener->startTimer(BaseControllerMessageListener::kRetiredEnginesTimer,
                                                   BaseControllerMessageListener::kRetiredEnginesPeriodMs);
        });
    }

private:
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
