#pragma once

#include "NorvaneProcessor/SlotSwapState.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>

namespace Norvane::WrapperLib {

class IEngineExchangeSite;

// Exchanges a slot's playing processor for the prepared one a preset load made. While audio runs
// the requester raises the slot's swap state and waits (half a second at most, by the injected
// clock) for the audio call, which moves the records between two blocks and fades the outgoing
// processor out; once its fade has ended a thread that may wait hands it back to the engine cache.
// Without audio the exchange happens at once on the requesting thread. It reaches the instrument
// only through the site it is handed, which outlives it.
//
// Threads: the requests, the releases and the locks on any thread but the audio one (the loader's,
// the message thread); the audio calls (ServeEngineExchanges, AdvanceEngineFades and the swap
// state the mixer reads) only on the audio thread, where they never allocate, lock or wait: the
// two sides meet in the per-slot swap states alone. ResetEngineExchanges and the fade steps on
// the host's set-up thread while no audio runs.
class EngineExchange
{
public:
    static constexpr std::uint32_t kSlotCount = SlotSwapState::kSlots;

    // Swap states of a slot: requested by a non-audio thread, served by the audio call, then the
    // outgoing processor may be released (once its fade has ended); -1 while one thread releases it.
    static constexpr std::int32_t kSwapIdle = 0;
    static constexpr std::int32_t kSwapRequested = 1;
    static constexpr std::int32_t kSwapServed = 2;
    static constexpr std::int32_t kSwapReleasable = 3;

    // Engine ids of a slot: before the last exchange, playing now, asked for by a pending request.
    struct SlotEngineIds
    {
        std::int32_t mPrevious = 0;
        std::int32_t mCurrent = 0;
        std::int32_t mRequested = 0;
    };
    // The steady clock a request's half-second wait for the audio call is measured by.
    using ExchangeClock = std::function<std::chrono::steady_clock::time_point()>;

    explicit EngineExchange(IEngineExchangeSite& site);
    EngineExchange(const EngineExchange&) = delete;
    EngineExchange& operator=(const EngineExchange&) = delete;

    // ---- The requesting side (any thread but the audio one)
    // Exchanges the prepared processors of the slots that take part (their engine-swap mark in the
    // named set) for the playing ones: through the audio call, which fades the outgoing ones out,
    // when audio runs (waiting for it at most half a second), at once otherwise. Outgoing
    // processors that have faded out go back to the engine cache; the others are asked for again
    // by the site's timer.
    void RequestSlot0EngineSwap(const std::array<std::int32_t, kSlotCount>& engineIds, bool preparedSet);
    void RequestSlotEngineSwap(std::uint32_t slot, std::int32_t engineId, bool preparedSet);
    // Hands every prepared processor still waiting back to the engine cache.
    void ReleasePreparedProcessors();
    // Takes (waiting for the block in progress) or releases the slot's processing lock; slot 0
    // stands for every slot.
    void SetSlotProcessingLocks(bool take, std::uint32_t slot);
    // The outgoing processors whose fade has ended go back to the engine cache; false while one
    // is still requested or fading.
    bool ReleaseRetiredProcessors();
    SlotEngineIds GetSlotEngineIds(std::uint32_t slot) const;
    // Set before the first request (tests give their own); the requesting threads read it.
    void SetExchangeClock(ExchangeClock clock) { mExchangeClock = std::move(clock); }
    // Guards the engine cache and the prepared records, which the loader and message threads reach;
    // whoever puts a processor into a record or takes one out holds it.
    [[nodiscard]] std::unique_lock<std::mutex> LockEngineCache() { return std::unique_lock(mEngineReleaseMutex); }
    // Per slot: 1 while an exchange waits for the audio call, 3 once the old engine has faded out.
    std::array<std::atomic<std::int32_t>, kSlotCount>& GetSwapStates() { return mSwapStates; }

    // ---- The audio side (audio thread)
    // The mixer's record of the slots' modes and fades, handed to it with every block.
    SlotSwapState& SwapState() { return mSwapState; }
    // What each block's swap state takes from the rest of the instrument before the exchanges are
    // served: the processor manager's transition kind and its wait for asynchronous loads, the
    // host's kind, the processing's multi-core request.
    struct BlockSettings
    {
        // The kind of smooth transition (SlotSwapState::mode); 0 serves no exchange.
        std::int32_t mTransitionKind = 0;
        bool mWaitForLoad = false;
        std::int32_t mHostKind = 0;
        bool mMultiCore = false;
    };
    // Serves the requested exchanges before the block renders (none without smooth transitions).
    void ServeEngineExchanges();
    // The same once the block's settings are in the swap state the mixer reads.
    void ServeEngineExchanges(const BlockSettings& settings);
    // After the block: the fades move on by its frames; a slot whose fade ended may be released.
    void AdvanceEngineFades(std::int32_t frames);

    // ---- Set-up thread, while no audio runs
    // Every exchange and fade ends; an exchange still waiting for a block gets none.
    void ResetEngineExchanges();
    // The fades' steps for the processing rate.
    void SetSampleRate(float rate);

private:
    void ExchangeOnAudioThread(std::uint32_t slot);
    void ExchangeWithoutAudio(std::uint32_t slot, std::int32_t engineId);
    bool WaitForEngineExchange(std::uint32_t first, std::uint32_t last);

    IEngineExchangeSite& mSite;
    SlotSwapState mSwapState;
    std::array<std::atomic<std::int32_t>, kSlotCount> mSwapStates{};
    // Written by the requester before it raises the swap state, by the audio call as it serves it.
    std::array<SlotEngineIds, kSlotCount> mEngineIds{};
    ExchangeClock mExchangeClock = [] { return std::chrono::steady_clock::now(); };
    std::mutex mEngineReleaseMutex;
};

} // namespace Norvane::WrapperLib
