// The exchange of a slot's playing processor for a prepared one. A preset load prepares the new
// processor with its values on the loader's thread; the audio call swaps it in between two blocks
// and fades the outgoing one out; the outgoing processor then goes back to the engine cache on a
// thread that may wait. The audio thread never waits for any of this: it tries the slot's flags
// and leaves the request for the next block when it cannot take them.

#include "VST3/BaseController.h"

#include "NorvaneProcessor/PlugInsManager.h"
#include "NorvaneProcessor/PlugInsMixer.h"
#include "NorvaneProcessor/ProcessDataManager.h"
#include "VST3/BaseControllerMessageListener.h"

#include "CLog.h"
#include "CSingleton.h"

#include <chrono>
#include <thread>

namespace Norvane::WrapperLib {

namespace {

// Swap states of a slot: requested by a non-audio thread, served by the audio call, then the
// outgoing processor may be released (once its fade has ended).
constexpr std::int32_t kSwapIdle = 0;
constexpr std::int32_t kSwapRequested = 1;
constexpr std::int32_t kSwapServed = 2;
constexpr std::int32_t kSwapReleasable = 3;

constexpr auto kSwapWaitLimit = std::chrono::microseconds(500'000);
constexpr auto kSwapPoll = std::chrono::milliseconds(1);

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

} // namespace

// ---- the audio side

void BaseController::ServeEngineExchanges()
{
    // Without smooth transitions no exchange is served: the request waits for a block that has them.
    if (mSwapState.mode == 0)
        return;
    const std::uint32_t slots = std::min(mPlugInsManager->GetSlotCount(), kSlotCount);
    for (std::uint32_t i = 0; i < slots; ++i)
    {
        if (mEngineSwapStates[i].load(std::memory_order_acquire) != kSwapRequested)
            continue;
        // A request for slot 0 serves every requested slot with it: a multi preset goes live whole.
        for (std::uint32_t j = i; j < slots; ++j)
            if ((j == i || i == 0) && mEngineSwapStates[j].load(std::memory_order_acquire) == kSwapRequested)
                ExchangeOnAudioThread(j);
    }
}

void BaseController::ExchangeOnAudioThread(std::uint32_t slot)
{
    SlotBusyFlag& active = mPlugInsManager->GetActiveBusy(slot);
    // Another thread works on the playing processor: the next block serves the request.
    if (!active.TryAcquireForAudio())
        return;
    std::vector<ProcessorInstance>& current = mPlugInsManager->GetActiveInstances();
    std::vector<ProcessorInstance>& prepared = mPlugInsManager->GetStagingInstances();
    std::vector<ProcessorInstance>& outgoing = mPlugInsManager->GetRetiringInstances();
    SlotBusyFlag& retiring = mPlugInsManager->GetRetiringBusy(slot);
    // The exchange moves records only: no processor is made or destroyed on this thread.
    if (mSwapState.state[slot] == SlotSwapState::Steady && retiring.TryAcquireForAudio())
    {
        std::swap(current[slot], outgoing[slot]);
        std::swap(current[slot], prepared[slot]);
        retiring.ReleaseFromAudio();
        // Both render; the outgoing one fades out, the new one starts from silence.
        mSwapState.state[slot] = SlotSwapState::Crossing;
        mSwapState.heldNotes = {};
        mSwapState.heldNoteCount = 0;
        if (mSwapState.mode == 1)
        {
            mSwapState.fadeKind[slot] = SlotSwapState::FastFade;
            mSwapState.fadeGain[slot] = 1.0f;
        }
    }
    else
        // The outgoing place is still fading or being released: the prepared processor replaces
        // the playing one directly, which goes back with the prepared ones.
        std::swap(current[slot], prepared[slot]);
    active.ReleaseFromAudio();
    SlotEngineIds& ids = mEngineIds[slot];
    ids.mPrevious = ids.mCurrent;
    ids.mCurrent = ids.mRequested;
    mEngineSwapStates[slot].store(kSwapServed, std::memory_order_release);
}

void BaseController::AdvanceEngineFades(std::int32_t frames)
{
    for (std::uint32_t slot = 0; slot < SlotSwapState::kSlots; ++slot)
    {
        std::int32_t& kind = mSwapState.fadeKind[slot];
        if (kind == SlotSwapState::NoFade)
            continue;
        const float step = kind == SlotSwapState::FastFade ? mSwapState.fastFadeStep : mSwapState.slowFadeStep;
        float& gain = mSwapState.fadeGain[slot];
        gain = std::max(0.0f, gain - step * static_cast<float>(frames));
        if (gain > 0.0f)
            continue;
        kind = SlotSwapState::NoFade;
        if (mSwapState.mode == 0)
            continue;
        mSwapState.state[slot] = SlotSwapState::Steady;
        std::int32_t served = kSwapServed;
        mEngineSwapStates[slot].compare_exchange_strong(served, kSwapReleasable, std::memory_order_acq_rel);
    }
}

void BaseController::ResetEngineExchanges()
{
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        mSwapState.state[slot] = SlotSwapState::Steady;
        mSwapState.fadeKind[slot] = SlotSwapState::NoFade;
        mSwapState.fadeGain[slot] = 0.0f;
        // An exchange still waiting for a block will get none: its requester releases.
        mEngineSwapStates[slot].store(kSwapReleasable, std::memory_order_release);
    }
}

// ---- the requesting side

BaseController::SlotEngineIds BaseController::GetSlotEngineIds(std::uint32_t slot) const
{
    return slot < kSlotCount ? mEngineIds[slot] : SlotEngineIds{};
}

void BaseController::RequestSlot0EngineSwap(const std::array<std::int32_t, kSlotCount>& engineIds, bool preparedSet)
{
    const ParamSet& set = mParams.SetOf(preparedSet);
    std::array<bool, kSlotCount> taking{};
    bool any = false;
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
        if ((taking[slot] = set.mSlots[slot].mEngineSwapPending))
        {
            OnBeforeEngineSwap(slot);
            any = true;
        }
    if (!any)
        return;
    if (!mProcessingActive.load(std::memory_order_acquire))
    {
        for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
            if (taking[slot])
                ExchangeWithoutAudio(slot, engineIds[slot]);
        return;
    }
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
        if (taking[slot])
        {
            mEngineIds[slot].mRequested = engineIds[slot];
            mEngineSwapStates[slot].store(kSwapRequested, std::memory_order_release);
        }
    WaitForEngineExchange(0, kSlotCount);
    if (!ReleaseRetiredProcessors())
        StartRetiredEnginesTimer();
}

void BaseController::RequestSlotEngineSwap(std::uint32_t slot, std::int32_t engineId, bool preparedSet)
{
    if (slot >= kSlotCount || !mParams.SetOf(preparedSet).mSlots[slot].mEngineSwapPending)
        return;
    OnBeforeEngineSwap(slot);
    if (!mProcessingActive.load(std::memory_order_acquire))
    {
        ExchangeWithoutAudio(slot, engineId);
        return;
    }
    mEngineIds[slot].mRequested = engineId;
    mEngineSwapStates[slot].store(kSwapRequested, std::memory_order_release);
    WaitForEngineExchange(slot, slot + 1);
    if (!ReleaseRetiredProcessors())
        StartRetiredEnginesTimer();
}

bool BaseController::WaitForEngineExchange(std::uint32_t first, std::uint32_t last)
{
    const auto pending = [&] {
        for (std::uint32_t slot = first; slot < last; ++slot)
            if (mEngineSwapStates[slot].load(std::memory_order_acquire) == kSwapRequested)
                return true;
        return false;
    };
    const auto start = mExchangeClock();
    while (pending() && mExchangeClock() - start < kSwapWaitLimit)
        std::this_thread::sleep_for(kSwapPoll);
    if (!pending())
        return true;
    Log().Log("internal", CLog::Error, "Timeout before end of engine swap");
    // The request is withdrawn, so that no later block swaps in a prepared processor that is
    // released once this returns; a block that served it meanwhile keeps its exchange.
    for (std::uint32_t slot = first; slot < last; ++slot)
    {
        std::int32_t requested = kSwapRequested;
        mEngineSwapStates[slot].compare_exchange_strong(requested, kSwapIdle, std::memory_order_acq_rel);
    }
    return false;
}

void BaseController::ExchangeWithoutAudio(std::uint32_t slot, std::int32_t engineId)
{
    if (mPlugInsManager && slot < mPlugInsManager->GetSlotCount())
    {
        // An audio call that starts meanwhile skips the slot for its block.
        ScopedSlotHold active(&mPlugInsManager->GetActiveBusy(slot));
        ScopedSlotHold retiring(&mPlugInsManager->GetRetiringBusy(slot));
        std::vector<ProcessorInstance>& current = mPlugInsManager->GetActiveInstances();
        std::vector<ProcessorInstance>& outgoing = mPlugInsManager->GetRetiringInstances();
        std::swap(current[slot], outgoing[slot]);
        std::swap(current[slot], mPlugInsManager->GetStagingInstances()[slot]);
        // Nothing plays the outgoing processor: it goes back at once rather than waiting for a
        // fade that no block will run.
        if (outgoing[slot].mHandler)
        {
            const std::lock_guard lock(mEngineReleaseMutex);
            ProcessorInstance released = std::move(outgoing[slot]);
            mPlugInsManager->AddToCacheOrDestroy(std::move(released));
        }
    }
    SlotEngineIds& ids = mEngineIds[slot];
    ids.mPrevious = ids.mCurrent;
    ids.mCurrent = engineId;
}

bool BaseController::ReleaseRetiredProcessors()
{
    if (!mPlugInsManager)
        return true;
    bool complete = true;
    const std::uint32_t slots = std::min(mPlugInsManager->GetSlotCount(), kSlotCount);
    for (std::uint32_t slot = 0; slot < slots; ++slot)
    {
        std::int32_t releasable = kSwapReleasable;
        // One thread releases a slot: the timer and the requester may both get here.
        if (mEngineSwapStates[slot].compare_exchange_strong(releasable, -1, std::memory_order_acq_rel))
        {
            {
                const std::lock_guard lock(mEngineReleaseMutex);
                mPlugInsManager->RemoveProcessorFromSlot(slot);
            }
            mEngineSwapStates[slot].store(kSwapIdle, std::memory_order_release);
        }
        else if (releasable != kSwapIdle)
            complete = false;
    }
    return complete;
}

void BaseController::ReleasePreparedProcessors()
{
    if (!mPlugInsManager)
        return;
    const std::lock_guard lock(mEngineReleaseMutex);
    std::vector<ProcessorInstance>& prepared = mPlugInsManager->GetStagingInstances();
    for (ProcessorInstance& record : prepared)
        if (record.mHandler)
        {
            ProcessorInstance released = std::move(record);
            mPlugInsManager->AddToCacheOrDestroy(std::move(released));
        }
}

void BaseController::SetSlotProcessingLocks(bool take, std::uint32_t slot)
{
    if (slot == 0 && !take)
        PublishMultiCoreRequest();
    if (!mPlugInsMixer || !mPlugInsManager)
        return;
    const std::uint32_t last = slot == 0 ? mPlugInsManager->GetSlotCount() : slot + 1;
    for (std::uint32_t s = slot; s < last && s < mPlugInsManager->GetSlotCount(); ++s)
    {
        SlotBusyFlag& flag = mPlugInsManager->GetActiveBusy(s);
        if (take)
            flag.AcquireForOtherThread();
        else
            flag.ReleaseFromOtherThread();
    }
}

void BaseController::StartRetiredEnginesTimer()
{
    const std::weak_ptr<const void> alive = mAliveToken;
    juce::MessageManager::callAsync([this, alive] {
        if (alive.lock() && mMessageListener)
            mMessageListener->startTimer(BaseControllerMessageListener::kRetiredEnginesTimer,
                                         BaseControllerMessageListener::kRetiredEnginesPeriodMs);
    });
}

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
        const std::lock_guard lock(mEngineReleaseMutex);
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
        RequestSlot0EngineSwap(engineIds, true);
    else
        for (const std::uint32_t slot : slots)
            if (slot < kSlotCount)
                RequestSlotEngineSwap(slot, engineIds[slot], true);
    ReleasePreparedProcessors();
}

} // namespace Norvane::WrapperLib
