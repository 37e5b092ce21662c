// The requesting threads and the audio call meet only in each slot's swap state and busy flags.
// The audio thread never waits for any of this: it tries the slot's flags and leaves the request
// for the next block when it cannot take them.

#include "EngineHosting/EngineExchange.h"

#include "EngineHosting/IEngineExchangeSite.h"

#include "CLog.h"
#include "CSingleton.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace Norvane::WrapperLib {

namespace {

constexpr auto kSwapWaitLimit = std::chrono::microseconds(500'000);
constexpr auto kSwapPoll = std::chrono::milliseconds(1);

CLog& Log()
{
    return CSingleton<CLog>::GetInstance();
}

} // namespace

EngineExchange::EngineExchange(IEngineExchangeSite& site) : mSite(site) {}

// ---- the audio side

void EngineExchange::ServeEngineExchanges(const BlockSettings& settings)
{
    mSwapState.mode = settings.mTransitionKind;
    mSwapState.waitForLoad = settings.mWaitForLoad;
    mSwapState.hostKind = settings.mHostKind;
    mSwapState.multiCore = settings.mMultiCore;
    ServeEngineExchanges();
}

void EngineExchange::ServeEngineExchanges()
{
    // Without smooth transitions no exchange is served: the request waits for a block that has them.
    if (mSwapState.mode == 0)
        return;
    const std::uint32_t slots = std::min(mSite.GetSlotCount(), kSlotCount);
    for (std::uint32_t i = 0; i < slots; ++i)
    {
        if (mSwapStates[i].load(std::memory_order_acquire) != kSwapRequested)
            continue;
        // A request for slot 0 serves every requested slot with it: a multi preset goes live whole.
        for (std::uint32_t j = i; j < slots; ++j)
            if ((j == i || i == 0) && mSwapStates[j].load(std::memory_order_acquire) == kSwapRequested)
                ExchangeOnAudioThread(j);
    }
}

void EngineExchange::ExchangeOnAudioThread(std::uint32_t slot)
{
    SlotBusyFlag& active = mSite.GetPlayingBusy(slot);
    // Another thread works on the playing processor: the next block serves the request.
    if (!active.TryAcquireForAudio())
        return;
    ProcessorInstance& current = mSite.GetPlayingRecord(slot);
    ProcessorInstance& prepared = mSite.GetPreparedRecord(slot);
    ProcessorInstance& outgoing = mSite.GetOutgoingRecord(slot);
    SlotBusyFlag& retiring = mSite.GetOutgoingBusy(slot);
    // The exchange moves records only: no processor is made or destroyed on this thread.
    if (mSwapState.state[slot] == SlotSwapState::Steady && retiring.TryAcquireForAudio())
    {
        std::swap(current, outgoing);
        std::swap(current, prepared);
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
        std::swap(current, prepared);
    active.ReleaseFromAudio();
    SlotEngineIds& ids = mEngineIds[slot];
    ids.mPrevious = ids.mCurrent;
    ids.mCurrent = ids.mRequested;
    mSwapStates[slot].store(kSwapServed, std::memory_order_release);
}

void EngineExchange::AdvanceEngineFades(std::int32_t frames)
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
        mSwapStates[slot].compare_exchange_strong(served, kSwapReleasable, std::memory_order_acq_rel);
    }
}

void EngineExchange::ResetEngineExchanges()
{
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        mSwapState.state[slot] = SlotSwapState::Steady;
        mSwapState.fadeKind[slot] = SlotSwapState::NoFade;
        mSwapState.fadeGain[slot] = 0.0f;
        // An exchange still waiting for a block will get none: its requester releases.
        mSwapStates[slot].store(kSwapReleasable, std::memory_order_release);
    }
}

void EngineExchange::SetSampleRate(float rate)
{
    mSwapState.fastFadeStep = static_cast<float>(1.0 / (0.005 * static_cast<double>(rate)));
    mSwapState.slowFadeStep = 0.5f / rate;
}

// ---- the requesting side

EngineExchange::SlotEngineIds EngineExchange::GetSlotEngineIds(std::uint32_t slot) const
{
    return slot < kSlotCount ? mEngineIds[slot] : SlotEngineIds{};
}

void EngineExchange::RequestSlot0EngineSwap(const std::array<std::int32_t, kSlotCount>& engineIds, bool preparedSet)
{
    std::array<bool, kSlotCount> taking{};
    bool any = false;
    for (std::uint32_t slot = 0; slot < kSlotCount; ++slot)
        if ((taking[slot] = mSite.IsEngineSwapPending(slot, preparedSet)))
            any = true;
    if (!any)
        return;
    if (!mSite.IsAudioRunning())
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
            mSwapStates[slot].store(kSwapRequested, std::memory_order_release);
        }
    WaitForEngineExchange(0, kSlotCount);
    if (!ReleaseRetiredProcessors())
        mSite.StartRetiredProcessorsTimer();
}

void EngineExchange::RequestSlotEngineSwap(std::uint32_t slot, std::int32_t engineId, bool preparedSet)
{
    if (slot >= kSlotCount || !mSite.IsEngineSwapPending(slot, preparedSet))
        return;
    if (!mSite.IsAudioRunning())
    {
        ExchangeWithoutAudio(slot, engineId);
        return;
    }
    mEngineIds[slot].mRequested = engineId;
    mSwapStates[slot].store(kSwapRequested, std::memory_order_release);
    WaitForEngineExchange(slot, slot + 1);
    if (!ReleaseRetiredProcessors())
        mSite.StartRetiredProcessorsTimer();
}

bool EngineExchange::WaitForEngineExchange(std::uint32_t first, std::uint32_t last)
{
    const auto pending = [&] {
        for (std::uint32_t slot = first; slot < last; ++slot)
            if (mSwapStates[slot].load(std::memory_order_acquire) == kSwapRequested)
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
        mSwapStates[slot].compare_exchange_strong(requested, kSwapIdle, std::memory_order_acq_rel);
    }
    return false;
}

void EngineExchange::ExchangeWithoutAudio(std::uint32_t slot, std::int32_t engineId)
{
    if (mSite.HasProcessorManager() && slot < mSite.GetSlotCount())
    {
        // An audio call that starts meanwhile skips the slot for its block.
        ScopedSlotHold active(&mSite.GetPlayingBusy(slot));
        ScopedSlotHold retiring(&mSite.GetOutgoingBusy(slot));
        ProcessorInstance& current = mSite.GetPlayingRecord(slot);
        ProcessorInstance& outgoing = mSite.GetOutgoingRecord(slot);
        std::swap(current, outgoing);
        std::swap(current, mSite.GetPreparedRecord(slot));
        // Nothing plays the outgoing processor: it goes back at once rather than waiting for a
        // fade that no block will run.
        if (outgoing.mHandler)
        {
            const std::lock_guard lock(mEngineReleaseMutex);
            ProcessorInstance released = std::move(outgoing);
            mSite.ReturnToEngineCache(std::move(released));
        }
    }
    SlotEngineIds& ids = mEngineIds[slot];
    ids.mPrevious = ids.mCurrent;
    ids.mCurrent = engineId;
}

bool EngineExchange::ReleaseRetiredProcessors()
{
    if (!mSite.HasProcessorManager())
        return true;
    bool complete = true;
    const std::uint32_t slots = std::min(mSite.GetSlotCount(), kSlotCount);
    for (std::uint32_t slot = 0; slot < slots; ++slot)
    {
        std::int32_t releasable = kSwapReleasable;
        // One thread releases a slot: the timer and the requester may both get here.
        if (mSwapStates[slot].compare_exchange_strong(releasable, -1, std::memory_order_acq_rel))
        {
            {
                const std::lock_guard lock(mEngineReleaseMutex);
                mSite.ReturnOutgoingToEngineCache(slot);
            }
            mSwapStates[slot].store(kSwapIdle, std::memory_order_release);
        }
        else if (releasable != kSwapIdle)
            complete = false;
    }
    return complete;
}

void EngineExchange::ReleasePreparedProcessors()
{
    if (!mSite.HasProcessorManager())
        return;
    const std::lock_guard lock(mEngineReleaseMutex);
    for (std::uint32_t slot = 0; slot < mSite.GetSlotCount(); ++slot)
    {
        ProcessorInstance& record = mSite.GetPreparedRecord(slot);
        if (record.mHandler)
        {
            ProcessorInstance released = std::move(record);
            mSite.ReturnToEngineCache(std::move(released));
        }
    }
}

void EngineExchange::SetSlotProcessingLocks(bool take, std::uint32_t slot)
{
    if (slot == 0 && !take)
        mSite.PublishMultiCoreRequest();
    if (!mSite.HasMixer() || !mSite.HasProcessorManager())
        return;
    const std::uint32_t count = mSite.GetSlotCount();
    const std::uint32_t last = slot == 0 ? count : slot + 1;
    for (std::uint32_t s = slot; s < last && s < count; ++s)
    {
        SlotBusyFlag& flag = mSite.GetPlayingBusy(s);
        if (take)
            flag.AcquireForOtherThread();
        else
            flag.ReleaseFromOtherThread();
    }
}

} // namespace Norvane::WrapperLib
