/*
 * Renders each host block through a main engine fed by part engines, and carries the change from
 * an old engine to its replacement. A slot is claimed through its busy flag, its lane's record is
 * filled with audio pointers, transport and MIDI, the engine runs, fades are applied, and the
 * claim is released when the block ends. Part lanes render before the main lanes, whose inputs are
 * the part buffers. Lane B can render on its own thread, with the atomic word lane.done passing
 * ownership; a late lane stays in flight and keeps its claim until a later block collects it.
 * SlotSwapState carries the swap's progress between blocks.
 */
#include "NorvaneProcessor/PlugInsMixer.h"

#include "CLog.h"
#include "CSingleton.h"
#include "IPerformanceManager.h"
#include "NorvaneProcessor/AudioFaults.h"
#include "NorvaneProcessor/IMidiTakeoverReset.h"
#include "NorvaneProcessor/PlugInHandler.h"
#include "NorvaneProcessor/PlugInsManager.h"
#include "PerfMeasureSet.h"

#include <NorvaneProcessor/IProcessor.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <algorithm>
#include <chrono>
#include <immintrin.h>

namespace Norvane::WrapperLib {

namespace {

using Steinberg::Vst::ProcessContext;
using Steinberg::Vst::ProcessData;

CLog& Logger()
{
    return CSingleton<CLog>::GetInstance();
}

// Each value is the position of its name in MeasureNames, so inserting or reordering names there
// means renumbering here: 7 is "audio wait" and 8 is "callback".
enum Measure : std::uint32_t
{
    MeasureProcess = 0,
    MeasureAudioWait = 7,
    MeasureCallback = 8,
};

const std::vector<std::string>& MeasureNames()
{
    static const std::vector<std::string> names{"process",    "slot0",      "slot1",       "slot2",      "slot0'",
                                                "slot1'",     "slot2'",     "audio wait",  "callback",   "slot1 wait",
                                                "slot2 wait", "slot1 sleep", "slot2 sleep"};
    return names;
}

// The block and slot timings read the steady clock: on Linux x86-64 it is normally the
// processor's time-stamp counter read through the kernel's user-space page, with no system call
// and no lock, and it comes already in nanoseconds. The bare counter would need its rate measured
// at start-up and is not steady across cores and sleep states on every machine.
std::int64_t NowNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One warning for every instance of the process: a recorder that cannot keep up would
// otherwise flood the log from every audio thread.
std::atomic<bool> gStatisticsQueueFullWarned{false};

// The mask drops the channel. A note-on with velocity 0 ends a note by MIDI convention, so 0x93
// with a second data byte of 0 counts as a note-off as well.
bool IsNoteOff(Processor::MidiWord word)
{
    const std::uint8_t status = Processor::MidiStatus(word) & 0xF0;
    return status == 0x80 || (status == 0x90 && Processor::MidiData2(word) == 0);
}


} // namespace

PlugInsMixer::PlugInsMixer(PlugInsManager& manager, ISlotProcessData& processData)
    : mManager(manager)
    , mProcessData(processData)
    , mSilence(kMaxFrames, 0.0f)
{
    // The buffers get their full length here, so the block path only writes into them and has no
    // need to resize them.
    for (Stereo* buffer : {&mPartA, &mPartB, &mRetiringMain, &mScratchOutput})
        for (auto& channel : *buffer)
            channel.assign(kMaxFrames, 0.0f);
    // The slot count is the instrument's from its load on: an instrument of one engine never
    // renders a part lane.
    const bool parts = mManager.GetSlotCount() >= 2;
    for (Lane& lane : mLanes)
    {
        // Inputs start on the shared silence, so an input that no lane buffer is assigned to still
        // points at readable memory.
        lane.inputs.fill(mSilence.data());
        lane.aux.fill(mSilence.data());
        if (parts || &lane == &mLanes[MainLane] || &lane == &mLanes[RetiringMainLane])
            lane.data = std::make_unique<ProcessDataWithBuffers>();
    }
    if (parts)
        mSpare = std::make_unique<ProcessDataWithBuffers>();
    mMeasures = PerfLogger::CreateMeasureSet(MeasureNames(), PerfMeasureSet::Microseconds);
}

// The slot thread works on the lanes and their records, so it has to be joined before these
// members are destroyed.
PlugInsMixer::~PlugInsMixer()
{
    SetSlotThreads(false);
}

// Gives two for an instrument of one engine, whose part lanes hold no record; with part slots
// every lane and the spare are counted.
std::size_t PlugInsMixer::GetRecordCount() const
{
    const auto lanes = std::count_if(mLanes.begin(), mLanes.end(), [](const Lane& lane) { return lane.data != nullptr; });
    return static_cast<std::size_t>(lanes) + (mSpare != nullptr ? 1 : 0);
}

// ---- threads and set-up ---------------------------------------------------------------------

void PlugInsMixer::SetSlotThreads(bool on)
{
    const std::uint32_t slots = mManager.GetSlotCount();
    Lane& laneB = mLanes[PartLaneB];
    if (on && slots >= 2 && !mThreadsRunning)
    {
        // The word is set to a value other than kBlockDone before the thread starts, so the spin
        // below ends only on the thread's own first store. If it ended on a leftover kBlockDone, a
        // block handed over early could be overwritten by that first store and be lost.
        laneB.done.store(kBlockHandedOver);
        mSlotThreads[1] = std::thread(&PlugInsMixer::SlotThreadMain, this, static_cast<std::uint32_t>(PartLaneB));
        while (laneB.done.load(std::memory_order_acquire) != kBlockDone)
            _mm_pause();
    }
    else if (!on && mThreadsRunning)
    {
        Lane& main = mLanes[MainLane];
        if (main.active)
        {
            mManager.GetActiveBusy(0).ReleaseFromAudio();
            main.active = false;
        }
        main.data->Data().mFrameCount = 0;
        // The callback measure runs from the start of one block to the start of the next, so the
        // one still open when processing stops is closed here and does not include the pause.
        mMeasures->Stop(MeasureCallback);
        if (slots >= 2)
        {
            if (mSlotThreads[1].joinable())
            {
                // Whatever the thread does now (asleep, rendering a late block, about to sleep), the
                // stop is in the word it sleeps on and its block's end cannot write over it.
                laneB.done.exchange(kStopAsked);
                laneB.done.notify_one();
                mSlotThreads[1].join();
            }
            // The lane fields are cleared only after the join, because until then the thread may
            // still read the lane's handler and record or write its load.
            laneB.inFlight = false;
            for (std::uint32_t s = 1; s < SlotSwapState::kSlots; ++s)
                mManager.GetActiveBusy(s).ReleaseFromAudio();
            for (std::uint32_t s = 0; s < SlotSwapState::kSlots; ++s)
                mManager.GetRetiringBusy(s).ReleaseFromAudio();
            for (Lane& lane : mLanes)
            {
                lane.active = false;
                lane.claimed = nullptr;
            }
        }
    }
    // The flag is set for an instrument of one engine too, although no thread starts for it. It
    // does not prove by itself that lane B has a thread; ProcessBlock also tests joinable() before
    // it hands over.
    mThreadsRunning = on;
}

// Ownership of the lane follows lane.done: kBlockHandedOver gives the lane to this thread,
// kBlockDone gives it back to the audio thread, and kStopAsked ends the loop. The lane's plain
// fields are not atomic, so this thread may touch them only between a hand-over and its own store
// of kBlockDone.
void PlugInsMixer::SlotThreadMain(std::uint32_t laneIndex)
{
    Lane& lane = mLanes[laneIndex];
    // Real-time priority when the system grants it; without it the thread works as before.
    sched_param parameters{};
    int policy = 0;
    if (pthread_getschedparam(pthread_self(), &policy, &parameters) == 0)
    {
        const int low = sched_get_priority_min(SCHED_RR);
        const int high = sched_get_priority_max(SCHED_RR);
        // Takes nine tenths of the range: with Linux's round-robin limits of 1 and 99 this is 1 +
        // 98 * 9 / 10 = 89 in integer arithmetic.
        parameters.sched_priority = low + (high - low) * 9 / 10;
        pthread_setschedparam(pthread_self(), SCHED_RR, &parameters);
    }
    pthread_setname_np(pthread_self(), laneIndex == PartLaneB ? "Slot B" : "Slot A");

    lane.done.store(kBlockDone, std::memory_order_release);
    for (;;)
    {
        // Returns at once when a block or the stop came before the thread got here. Sequentially
        // consistent with the hand-over's store, so that its wake is never skipped for a waiter
        // that the waker does not see yet.
        lane.done.wait(kBlockDone, std::memory_order_seq_cst);
        if (lane.done.load(std::memory_order_acquire) == kStopAsked)
            return;
        if (lane.active && lane.handler)
        {
            const std::int64_t start = NowNanoseconds();
            RenderLane(lane, MeasureOf(lane));
            const std::int64_t micros = (NowNanoseconds() - start) / 1000;
            const auto& data = lane.data->Data();
            // The load is the render time as a share of the block's duration. For 480 frames at
            // 48000 Hz, which last 10 ms, 5000 microseconds give 0.5; an empty block gives 0
            // instead of a division by zero.
            lane.load = data.mFrameCount > 0 ? static_cast<float>(micros) * data.mHeader.mSampleRate /
                                                   (static_cast<float>(data.mFrameCount) * 1'000'000.0f)
                                             : 0.0f;
        }
        // Done only if no stop came while the block rendered: a stop asked then is not lost under
        // the block's end, the thread leaves instead of sleeping on a wake that already came.
        std::int32_t expected = kBlockHandedOver;
        // The release half makes the rendered audio, the cost and the load visible to the audio
        // thread, which reads kBlockDone with acquire before it touches them.
        if (!lane.done.compare_exchange_strong(expected, kBlockDone, std::memory_order_acq_rel,
                                               std::memory_order_acquire))
            return;
    }
}

void PlugInsMixer::SetSampleRate(float sampleRate, std::optional<std::int32_t> fixedBlockSize)
{
    Logger().Log("init", CLog::Notice, "PlugInsMixer : set sample rate to ", std::to_string(sampleRate));
    mSampleRate = sampleRate;
    float rate = sampleRate;
    std::optional<std::uint32_t> fixed;
    if (fixedBlockSize && *fixedBlockSize > 0)
        fixed = static_cast<std::uint32_t>(*fixedBlockSize);
    mManager.SetSampleRate(rate, fixed);
    mMeasures->SetName("process@" + std::to_string(static_cast<std::int64_t>(sampleRate)));
    // The read-back period is 30 ms counted in frames, about 1440 at 48000 Hz.
    mReadBackPeriod = static_cast<std::int32_t>(sampleRate * 0.03f);
    mReadBackCounter = 0;
    // The budgets are a block's duration at the old rate: the next block sets them again, also
    // when its size is the one they were set for.
    mBudgetFrames = 0;
}

const PerfMeasureSet& PlugInsMixer::GetMeasures() const
{
    return *mMeasures;
}

// ---- one host block ---------------------------------------------------------------------------

bool PlugInsMixer::Process(ProcessData& host, SlotSwapState& swap)
{
    if (host.numSamples <= kMaxFrames)
        return ProcessBlock(host, swap);

    // A block longer than the mix buffers is rendered in parts. The host's events and parameter
    // changes all go with the first part, with their own sample offsets.
    AudioFaults::Shared().RaiseShowing(AudioFault::HostBlockInParts, host.numSamples, 0);
    ProcessData part = host;
    bool rendered = false;
    for (std::int32_t offset = 0; offset < host.numSamples; offset += kMaxFrames)
    {
        part.numSamples = std::min(kMaxFrames, host.numSamples - offset);
        // Copies the bus descriptions into the mixer's own arrays and advances the channel
        // pointers by the offset, so the host's structures stay unchanged. Counts are clamped to
        // the array sizes, and a null channel stays null instead of turning into an offset from
        // null.
        const auto shift = [offset](Steinberg::Vst::AudioBusBuffers* buses, std::int32_t count,
                                    std::array<Steinberg::Vst::AudioBusBuffers, kMaxBuses>& into,
                                    std::array<std::array<float*, kMaxChannels>, kMaxBuses>& channels) {
            const auto n = static_cast<std::size_t>(std::clamp<std::int32_t>(count, 0, kMaxBuses));
            for (std::size_t b = 0; b < n; ++b)
            {
                into[b] = buses[b];
                const auto c = static_cast<std::size_t>(std::clamp<std::int32_t>(buses[b].numChannels, 0, kMaxChannels));
                into[b].numChannels = static_cast<Steinberg::int32>(c);
                for (std::size_t i = 0; i < c; ++i)
                    channels[b][i] = buses[b].channelBuffers32[i] ? buses[b].channelBuffers32[i] + offset : nullptr;
                into[b].channelBuffers32 = channels[b].data();
            }
            return static_cast<Steinberg::int32>(n);
        };
        part.numInputs = host.inputs ? shift(host.inputs, host.numInputs, mSplitInputs, mSplitInputChannels) : 0;
        part.inputs = part.numInputs > 0 ? mSplitInputs.data() : nullptr;
        part.numOutputs = host.outputs ? shift(host.outputs, host.numOutputs, mSplitOutputs, mSplitOutputChannels) : 0;
        part.outputs = part.numOutputs > 0 ? mSplitOutputs.data() : nullptr;
        if (offset > 0)
        {
            // Left in place, the same changes and events would be applied again with every further
            // part.
            part.inputParameterChanges = nullptr;
            part.inputEvents = nullptr;
        }
        // The call stands on the left of the || so that each part is rendered even when an earlier
        // one has already set the result.
        rendered = ProcessBlock(part, swap) || rendered;
    }
    return rendered;
}

bool PlugInsMixer::ProcessBlock(ProcessData& host, SlotSwapState& swap)
{
    const std::int32_t frames = host.numSamples;
    const std::uint32_t n = mSlotCount = mManager.GetSlotCount();
    StatisticsStart(frames);
    mHighestThreadLoad = 0.0f;
    // A lane B still in flight keeps its active mark and its claim: the slot thread is working
    // with the lane, and CollectLateLaneB needs the claim to release it.
    for (Lane& lane : mLanes)
        if (&lane != &mLanes[PartLaneB] || !lane.inFlight)
        {
            lane.active = false;
            lane.claimed = nullptr;
        }
    mPartEventCode.fill(0);
    mHostChangesTaken.fill(false);
    UpdateTransportLatch(host);

    const bool offline = host.processMode == Steinberg::Vst::kOffline;
    if (!offline || swap.hostKind == 4)
    {
        mReadBackCounter += frames;
        if (mReadBackCounter > mReadBackPeriod)
        {
            mReadBackDue.fill(true);
            // With a period of 1440 and blocks of 512, the third block brings the counter to 1536,
            // marks the read-back due and leaves 96. The loop handles blocks longer than a period,
            // and its test for a positive period keeps it from running forever when the period is
            // 0.
            while (mReadBackCounter > mReadBackPeriod && mReadBackPeriod > 0)
                mReadBackCounter -= mReadBackPeriod;
        }
    }

    // Collecting comes before the buffers are cleared and the lanes are taken, so a lane that has
    // finished meanwhile gets a clean buffer and can be used again in this same block.
    if (mLanes[PartLaneB].inFlight)
        CollectLateLaneB(host);
    // A part lane that does not render must leave silence, since the main engine reads these
    // buffers and a crossing adds one to the other. Buffer B is left alone while the slot thread
    // may still write to it.
    if (n >= 2)
    {
        for (auto& channel : mPartA)
            std::fill_n(channel.begin(), frames, 0.0f);
        if (!mLanes[PartLaneB].inFlight)
            for (auto& channel : mPartB)
                std::fill_n(channel.begin(), frames, 0.0f);
    }

    try
    {
        // A main engine that is loading or did not render last time gets its parameter changes and
        // load check through IdleSlot, which also decides whether it is ready. One that is
        // rendering counts as ready until the claim below says otherwise.
        if (swap.state[0] == SlotSwapState::Loading || !mMainRenderedLastBlock)
            IdleSlot(0, host, swap);
        else
            swap.ready[0] = true;
        for (std::uint32_t s = 1; s < n && s < SlotSwapState::kSlots; ++s)
        {
            swap.ready[s] = true;
            if (swap.state[s] == SlotSwapState::Loading)
                IdleSlot(s, host, swap);
        }

        Lane& main = mLanes[MainLane];
        Lane& retiringMain = mLanes[RetiringMainLane];
        // Both main lanes are prepared here but rendered after the parts; their inputs are only
        // pointers, which the part lanes fill in between. The new main engine's MIDI must be set
        // up before the retiring one's, because a crossing retiring engine picks its note-offs out
        // of the new engine's record.
        if (swap.state[0] != SlotSwapState::Loading && AcquireActive(0, main, swap))
        {
            PrepareLane(MainLane, host, swap);
            SetUpLaneMidi(MainLane, host, swap);
        }
        if (swap.state[0] != SlotSwapState::Steady && AcquireRetiring(0, retiringMain, swap))
        {
            PrepareLane(RetiringMainLane, host, swap);
            SetUpLaneMidi(RetiringMainLane, host, swap);
        }

        if (!main.active && !retiringMain.active)
        {
            // Nothing renders: the host must not play back whatever its buffers held.
            ZeroHostOutputs(host, frames);
            // Without a main engine the parts have nothing to play into, so they are not rendered.
            // The cleared flag sends the next block through IdleSlot for slot 0, so the engine
            // still gets the host's parameter changes.
            mMainRenderedLastBlock = false;
            ReleaseAll();
            StatisticsEnd(host);
            return false;
        }

        Lane& laneA = mLanes[PartLaneA];
        Lane& laneB = mLanes[PartLaneB];
        if (n >= 2)
        {
            const auto take = [&](Lane& lane, std::uint32_t slot, bool retiring) {
                lane.slot = slot;
                lane.retiring = retiring;
                if (retiring ? AcquireRetiring(slot, lane, swap) : AcquireActive(slot, lane, swap))
                {
                    PrepareLane(static_cast<std::uint32_t>(&lane - mLanes.data()), host, swap);
                    mPartEventCode[slot] = lane.eventCode;
                }
            };
            // While a part slot crosses, both lanes serve that slot: for slot 1 the new engine is
            // in B and the old one in A, for slot 2 it is the other way round. PrepareLane picks
            // the main engines' inputs by this layout. Both lanes share the slot's entry in
            // mPartEventCode, and the retiring one is taken second, so its code is the one that
            // stands.
            if (swap.state[1] == SlotSwapState::Crossing)
            {
                if (!laneB.inFlight)
                    take(laneB, 1, false);
                take(laneA, 1, true);
            }
            else if (swap.state[2] == SlotSwapState::Crossing)
            {
                take(laneA, 2, false);
                if (!laneB.inFlight)
                    take(laneB, 2, true);
            }
            else
            {
                // Without a crossing, slot 1 uses lane A and slot 2 lane B. A slot that is not
                // steady is still loading its new engine, so the old one is rendered.
                take(laneA, 1, swap.state[1] != SlotSwapState::Steady);
                if (!laneB.inFlight)
                    take(laneB, 2, swap.state[2] != SlotSwapState::Steady);
            }
            if (laneA.active)
            {
                SetUpLaneMidi(PartLaneA, host, swap);
                RenderLane(laneA, MeasureOf(laneA));
                FinishLane(laneA, host, swap);
            }
            if (laneB.active && !laneB.inFlight)
            {
                SetUpLaneMidi(PartLaneB, host, swap);
                // The thread is used only when lane A is active as well; a single active part lane
                // stays on the calling thread.
                if (swap.multiCore && laneA.active && mThreadsRunning && mSlotThreads[1].joinable())
                {
                    // When the time limit passes first, the lane now belongs to the slot thread.
                    // Its record is therefore not torn down here and its load is not read; a later
                    // block collects it.
                    if (HandOverLaneB(frames))
                    {
                        FinishLane(laneB, host, swap);
                        mHighestThreadLoad = std::max(mHighestThreadLoad, laneB.load);
                    }
                }
                else
                {
                    RenderLane(laneB, MeasureOf(laneB));
                    FinishLane(laneB, host, swap);
                }
            }
            // The old and the new part engine are summed into the buffer the main engine reads for
            // that slot: A for slot 1, B for slot 2. While slot 0 crosses too they stay apart,
            // since the old main engine takes the old part and the new one the new part.
            if (swap.state[0] != SlotSwapState::Crossing && !laneB.inFlight)
            {
                const auto add = [frames](Stereo& into, const Stereo& from) {
                    for (std::size_t c = 0; c < 2; ++c)
                        for (std::int32_t i = 0; i < frames; ++i)
                            into[c][static_cast<std::size_t>(i)] += from[c][static_cast<std::size_t>(i)];
                };
                if (swap.state[1] == SlotSwapState::Crossing)
                    add(mPartA, mPartB);
                else if (swap.state[2] == SlotSwapState::Crossing)
                    add(mPartB, mPartA);
            }
        }

        if (main.active)
        {
            RenderLane(main, MeasureOf(main));
            FinishLane(main, host, swap);
        }
        else
            ZeroHostOutputs(host, frames);
        // While slot 0 loads, the retiring engine renders straight into the host's outputs, which
        // is why they are zeroed before this point and not after. While slot 0 crosses, the new
        // engine has already written there, so the old one renders into its own buffer and is
        // added on top.
        if (retiringMain.active)
        {
            RenderLane(retiringMain, MeasureOf(retiringMain));
            FinishLane(retiringMain, host, swap);
            if (swap.state[0] == SlotSwapState::Crossing && host.numOutputs > 0 && host.outputs)
                for (std::int32_t c = 0; c < std::min<std::int32_t>(2, host.outputs[0].numChannels); ++c)
                    if (float* out = host.outputs[0].channelBuffers32[c])
                        for (std::int32_t i = 0; i < frames; ++i)
                            out[i] += mRetiringMain[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)];
        }
        mMainRenderedLastBlock = main.active;

        // The values are read while the slots are still claimed, so this has to come before
        // ReleaseAll. The due mark is cleared only when the read-back succeeds; otherwise it is
        // tried again in the next block.
        for (Lane* lane : {&main, &laneA, &laneB, &retiringMain})
            if (lane->active && !lane->retiring && !lane->inFlight && lane->slot < SlotSwapState::kSlots &&
                mReadBackDue[lane->slot] && mManager.ReadBackEngineValues(lane->slot))
                mReadBackDue[lane->slot] = false;

        // A switch asked for during MIDI set-up takes effect only here, because the lanes of this
        // block were taken and routed by the old states. From the next block on both engines
        // render.
        if (swap.switchRequested)
        {
            for (std::int32_t& state : swap.state)
                if (state == SlotSwapState::Loading)
                    state = SlotSwapState::Crossing;
            swap.switchRequested = false;
        }
        // A watched parameter change starts the fade at once in mode 0, otherwise when every slot
        // is ready; until then the trigger stays set. If slot 0 is changing, only its fade is
        // started, as the parts are heard through the main engine.
        if (swap.fadeTriggerChanged == 1 && (swap.mode == 0 || EverySlotReady(swap)))
        {
            if (swap.state[0] != SlotSwapState::Steady)
                StartFade(swap, 0, SlotSwapState::FastFade);
            else
                for (std::uint32_t s = 1; s < n && s < SlotSwapState::kSlots; ++s)
                    if (swap.state[s] != SlotSwapState::Steady)
                        StartFade(swap, s, SlotSwapState::FastFade);
            swap.fadeTriggerChanged = 0;
        }
    }
    catch (...)
    {
        // Without this an exception from an engine would leave the slots claimed after the block
        // is gone.
        ReleaseAll();
        throw;
    }
    ReleaseAll();
    StatisticsEnd(host);
    return true;
}

// ---- slots and lanes --------------------------------------------------------------------------

bool PlugInsMixer::AcquireActive(std::uint32_t slot, Lane& lane, SlotSwapState& swap)
{
    lane.active = false;
    lane.handler = nullptr;
    lane.claimed = nullptr;
    lane.slot = slot;
    lane.retiring = false;
    swap.loading[slot] = false;
    // The instance record is read only after the claim succeeds, since whoever holds the flag may
    // be exchanging the engine. Note that ready reports the claim alone: a claimed slot without an
    // initialized engine still counts as ready here.
    SlotBusyFlag& flag = mManager.GetActiveBusy(slot);
    const bool claimed = flag.TryAcquireForAudio();
    swap.ready[slot] = claimed;
    if (!claimed)
        return false;
    if (slot >= mManager.GetSlotCount())
        AudioFaults::Shared().Raise(AudioFault::InvalidProcessorSlot);
    else
    {
        lane.handler = mManager.GetActiveInstances()[slot].mHandler.get();
        lane.active = lane.handler != nullptr && lane.handler->IsInitialized();
        if (lane.active)
            swap.loading[slot] = lane.handler->UpdateAsyncLoadState();
    }
    // An engine that cannot render gives its claim back at once. lane.claimed then stays null, so
    // ReleaseLane does not release the flag a second time.
    if (!lane.active)
        flag.ReleaseFromAudio();
    else
        lane.claimed = &flag;
    return lane.active;
}

bool PlugInsMixer::AcquireRetiring(std::uint32_t slot, Lane& lane, SlotSwapState& swap)
{
    lane.active = false;
    lane.handler = nullptr;
    lane.claimed = nullptr;
    lane.slot = slot;
    lane.retiring = true;
    SlotBusyFlag& flag = mManager.GetRetiringBusy(slot);
    if (flag.TryAcquireForAudio())
    {
        if (slot >= mManager.GetSlotCount())
            AudioFaults::Shared().Raise(AudioFault::InvalidProcessorSlot);
        else
        {
            lane.handler = mManager.GetRetiringInstances()[slot].mHandler.get();
            lane.active = lane.handler != nullptr && lane.handler->IsInitialized();
        }
        if (lane.active)
            lane.claimed = &flag;
        else
            flag.ReleaseFromAudio();
    }
    // With no old engine to hear, nothing is left to fade out: slot 0 starts its fast fade, and a
    // part slot goes directly to gain 0, the end of the fade. In modes other than 0 a part slot
    // waits for every slot to be ready.
    if (!lane.active)
    {
        if (slot == 0)
        {
            swap.fadeTriggerChanged = 0;
            StartFade(swap, 0, SlotSwapState::FastFade);
        }
        else if (swap.mode == 0 || EverySlotReady(swap))
        {
            swap.fadeKind[slot] = SlotSwapState::FastFade;
            swap.fadeGain[slot] = 0.0f;
        }
    }
    return lane.active;
}

// Serves an engine before it is rendered again: it passes on the host's parameter changes and asks
// how far loading has come, under a short claim of its own. A slot that is busy elsewhere is
// reported as neither ready nor loading.
void PlugInsMixer::IdleSlot(std::uint32_t slot, ProcessData& host, SlotSwapState& swap)
{
    SlotBusyFlag& flag = mManager.GetActiveBusy(slot);
    if (!flag.TryAcquireForAudio())
    {
        swap.ready[slot] = false;
        swap.loading[slot] = false;
        return;
    }
    PlugInHandler* handler = slot < mManager.GetSlotCount() ? mManager.GetActiveInstances()[slot].mHandler.get()
                                                             : nullptr;
    if (slot >= mManager.GetSlotCount())
    {
        AudioFaults::Shared().Raise(AudioFault::InvalidProcessorSlot);
        swap.loading[slot] = false;
    }
    else if (handler && handler->IsInitialized())
    {
        if (host.inputParameterChanges)
        {
            const bool watched = ApplyHostChangesToSlot(slot, *handler,
                                                        {.mFromHost = host.inputParameterChanges,
                                                         .mToHost = host.outputParameterChanges,
                                                         .mOffline = host.processMode == Steinberg::Vst::kOffline});
            // The slot may still render in this block, as slot 0 does after a silent one.
            // PrepareLane then leaves the host's changes out, so they are not applied twice.
            if (slot < SlotSwapState::kSlots)
                mHostChangesTaken[slot] = true;
            // Once raised, the trigger survives later blocks without a watched change, until a
            // fade is started or the trigger is cleared.
            swap.fadeTriggerChanged = swap.fadeTriggerChanged == 1 || watched ? 1 : 0;
        }
        if (handler->UpdateAsyncLoadState())
        {
            swap.loading[slot] = true;
            swap.ready[slot] = !swap.waitForLoad;
            // The version test guards the cast: an engine with a lower interface version does not
            // offer the newer interface.
            if (handler->GetInfo().mInterfaceVersion >= 7)
                static_cast<Processor::IProcessor_V7*>(handler->GetProcessor())->ReservedSlot37();
        }
        else
        {
            swap.loading[slot] = false;
            swap.ready[slot] = true;
        }
    }
    flag.ReleaseFromAudio();
}

bool PlugInsMixer::ApplyHostChangesToSlot(std::uint32_t slot, PlugInHandler& handler,
                                          const HostParameterLists& changes)
{
    // Slot 0 borrows the main lane's record, which is refilled before it renders. Part slots use
    // the spare, because lane B's record may still be out on the slot thread. An instrument of one
    // engine has no spare, so a part slot yields false.
    ProcessDataWithBuffers* const kept = slot == 0 ? mLanes[MainLane].data.get() : mSpare.get();
    if (kept == nullptr)
        return false;
    ProcessDataWithBuffers& record = *kept;
    record.ClearEvents();
    mProcessData.SetUpParams(changes, record, slot, &handler);
    Processor::NorvaneProcessData& data = record.Data();
    bool watched = false;
    // The send stands on the left of the || so that all points are delivered, also after the first
    // watched one.
    for (std::uint32_t i = 0; i < data.mParameterPointCount; ++i)
        watched = handler.SendParameterPacket(data.mParameterPoints[i]) || watched;
    for (std::uint32_t i = 0; i < data.mDataParameterChangeCount; ++i)
    {
        const Processor::DataParameterChange& change = data.mDataParameterChanges[i];
        auto size = static_cast<std::int32_t>(change.mSize);
        handler.SetDataParameter(static_cast<std::uint32_t>(change.mIndex), change.mData, size);
    }
    // The counts go back to zero so that changes already delivered do not remain in a record that
    // is used again.
    data.mParameterPointCount = 0;
    data.mDataParameterChangeCount = 0;
    return watched;
}

// Delivers the changes without rendering. A slot whose flag is held elsewhere is skipped, not
// waited for, so its engine does not get this set of changes from here.
void PlugInsMixer::ApplyHostParameterChanges(Steinberg::Vst::IParameterChanges* changes)
{
    for (std::uint32_t slot = 0; slot < mManager.GetSlotCount(); ++slot)
    {
        SlotBusyFlag& flag = mManager.GetActiveBusy(slot);
        if (!flag.TryAcquireForAudio())
            continue;
        PlugInHandler* handler = mManager.GetActiveInstances()[slot].mHandler.get();
        if (handler && handler->IsInitialized())
            ApplyHostChangesToSlot(slot, *handler, {.mFromHost = changes});
        flag.ReleaseFromAudio();
    }
}

// Uses the slot count that ProcessBlock stored at its start. Besides the ready marks it requires a
// handler in slot 0, so an empty instrument is not ready although no slot objects.
bool PlugInsMixer::EverySlotReady(const SlotSwapState& swap) const
{
    for (std::uint32_t s = 0; s < std::min<std::uint32_t>(mSlotCount, SlotSwapState::kSlots); ++s)
        if (!swap.ready[s])
            return false;
    return !mManager.GetActiveInstances().empty() && mManager.GetActiveInstances()[0].mHandler != nullptr;
}

// A fast fade takes over a running slow one but keeps its gain: a slow fade at 0.6 goes on quickly
// from 0.6, without a jump back to 1. A slow fade starts only when none is running, so it cannot
// slow down or restart a fast one.
void PlugInsMixer::StartFade(SlotSwapState& swap, std::uint32_t slot, std::int32_t kind) const
{
    std::int32_t& current = swap.fadeKind[slot];
    if (kind == SlotSwapState::FastFade)
    {
        if (current == SlotSwapState::NoFade)
            swap.fadeGain[slot] = 1.0f;
        if (current != SlotSwapState::FastFade)
            current = SlotSwapState::FastFade;
    }
    else if (current == SlotSwapState::NoFade)
    {
        swap.fadeGain[slot] = 1.0f;
        current = kind;
    }
}

void PlugInsMixer::PrepareLane(std::uint32_t laneIndex, ProcessData& host, SlotSwapState& swap)
{
    Lane& lane = mLanes[laneIndex];
    const std::uint32_t slot = lane.slot;
    PlugInHandler& handler = *lane.handler;
    const Processor::Info_V6& info = handler.GetInfo();
    const std::int32_t version = info.mInterfaceVersion;
    Processor::NorvaneProcessData& data = lane.data->Data();
    const std::int32_t frames = host.numSamples;

    // The main lanes were pointed at the part buffers in earlier blocks, so the inputs go back to
    // silence before they are assigned again.
    lane.inputs.fill(mSilence.data());
    data.mOutputs = lane.outputs.data();
    data.mOutputChannelCount = 2;
    data.mInputs = lane.inputs.data();
    data.mInputChannelCount = std::clamp<std::int32_t>(info.mLayoutB, 0, 4);
    if (version >= 4)
    {
        data.mSideChainInputs = lane.aux.data();
        data.mSideChainChannelCount = static_cast<std::uint32_t>(std::clamp<std::int32_t>(info.mLayoutD, 0, 2));
    }
    if (version >= 5)
    {
        // Asking for more MIDI outputs than the record holds raises a fault with both numbers, and
        // the engine then gets only as many as there are.
        if (info.mLayoutE > static_cast<std::int32_t>(ProcessDataWithBuffers::kMaxSlotMidiOutputs))
            AudioFaults::Shared().RaiseShowing(AudioFault::TooManySlotMidiOutputs, info.mLayoutE,
                                               ProcessDataWithBuffers::kMaxSlotMidiOutputs);
        data.mSlotMidiOutputCount = static_cast<std::uint32_t>(
            std::clamp<std::int32_t>(info.mLayoutE, 0, ProcessDataWithBuffers::kMaxSlotMidiOutputs));
    }
    data.mFrameCount = frames;

    // Transport: without a context the previous values stay.
    const bool recordTransport = version >= 3;
    if (const ProcessContext* context = host.processContext)
    {
        const float rate = static_cast<float>(context->sampleRate);
        const bool tempoValid = (context->state & ProcessContext::kTempoValid) != 0;
        const float tempo = tempoValid ? static_cast<float>(context->tempo) : 120.0f;
        const bool playing = (context->state & ProcessContext::kPlaying) != 0;
        if (recordTransport)
        {
            data.mTransport.mSampleRate = rate;
            data.mTransport.mTempo = tempo;
            data.mTransport.mPlaying = playing ? 1 : 0;
            const bool musicValid = (context->state & ProcessContext::kProjectTimeMusicValid) != 0;
            // While playing without a valid musical position, the position is worked out from the
            // sample position. At 48000 Hz and 120 beats per minute, sample 96000 gives 96000 *
            // 120 / (48000 * 60) = 4 quarter notes. A missing tempo counts as 120.
            data.mTransport.mPositionInQuarterNotes =
                !playing || (tempoValid && musicValid)
                    ? static_cast<float>(context->projectTimeMusic)
                    : static_cast<float>(static_cast<double>(context->projectTimeSamples) * tempo / (rate * 60.0));
        }
        else
        {
            data.mHeader.mSampleRate = rate;
            data.mHeader.mTempo = tempo;
            data.mHeader.mPlaying = playing ? 1 : 0;
        }
    }
    const std::int32_t offline = host.processMode == Steinberg::Vst::kOffline ? 1 : 0;
    if (recordTransport)
    {
        data.mTransport.mOffline = offline;
        data.mHeader.mOffline = offline;
        // The header repeats the transport fields from interface version 3 on. The copy is outside
        // the context test, so without a context the header shows the values kept from the last
        // one.
        data.mHeader.mSampleRate = data.mTransport.mSampleRate;
        data.mHeader.mTempo = data.mTransport.mTempo;
        data.mHeader.mPlaying = data.mTransport.mPlaying;
    }
    else
        data.mHeader.mOffline = offline;

    // Event code.
    lane.eventCode = ISlotProcessData::kPassAll;
    // Engines that are not retiring, and those in mode 0, pass everything. A retiring engine also
    // does so while its replacement loads and some slot is not ready, so playing goes on unchanged
    // until the switch is possible.
    if (lane.retiring && swap.mode != 0 &&
        (swap.state[slot] != SlotSwapState::Loading || EverySlotReady(swap)))
    {
        // "auto" holds back like "switch at first note" while the new engine waits, and lets the
        // old one ring like "play both" once both render.
        const bool loading = swap.state[slot] == SlotSwapState::Loading;
        // The next note-on is waited for only while neither slot 0 nor this slot is fading. Once a
        // fade runs the switch has begun, and the code becomes kHoldAll.
        if (swap.mode == 1 || (swap.mode == 3 && loading))
            lane.eventCode = !EverySlotReady(swap) ? ISlotProcessData::kPassAll
                             : swap.fadeKind[0] == 0 && swap.fadeKind[slot] == 0 ? ISlotProcessData::kHoldNextNoteOn
                                                                                  : ISlotProcessData::kHoldAll;
        else if (swap.mode == 3)
            lane.eventCode = ISlotProcessData::kRinging;
        else if (swap.mode == 2)
            lane.eventCode = swap.state[slot] != SlotSwapState::Loading ? ISlotProcessData::kRinging
                                                                       : ISlotProcessData::kHoldNextNoteOn;
    }

    const bool crossing = swap.state[slot] == SlotSwapState::Crossing;
    if (!lane.retiring || !crossing)
    {
        // Works on a copy of the host's block, so the list can be left out for this slot alone
        // while the other slots still get it.
        ProcessData withoutTakenChanges = host;
        if (slot < SlotSwapState::kSlots && mHostChangesTaken[slot])
            withoutTakenChanges.inputParameterChanges = nullptr;
        mProcessData.SetUpNorvaneProcessData(withoutTakenChanges, *lane.data, slot, lane.handler, !lane.retiring);
    }
    else
    {
        // A crossing retiring engine gets audio but no parameter changes or new events. Its MIDI
        // output counts are reset here because the full set-up in the other branch is not called.
        lane.data->ClearEvents();
        mProcessData.SetUpAudio(host, *lane.data, lane.handler);
        for (std::uint32_t i = 0; i < data.mSlotMidiOutputCount && data.mSlotMidiOutputs; ++i)
            data.mSlotMidiOutputs[i].mCount = 0;
    }

    // Outputs.
    float** hostOutputs = host.numOutputs > 0 && host.outputs ? host.outputs[0].channelBuffers32 : nullptr;
    const std::int32_t hostChannels = hostOutputs ? host.outputs[0].numChannels : 0;
    // Part lanes write to their own buffers. The retiring main engine needs its own only while
    // slot 0 crosses; otherwise it falls through to the host's channels, as the new one does not
    // render. A channel the host lacks is replaced by scratch memory, so the engine gets two
    // usable pointers even with a mono or missing bus.
    const auto outputOf = [&](std::size_t c) -> float* {
        switch (laneIndex)
        {
        case PartLaneA: return mPartA[c].data();
        case PartLaneB: return mPartB[c].data();
        case RetiringMainLane:
            if (swap.state[0] == SlotSwapState::Crossing)
                return mRetiringMain[c].data();
            [[fallthrough]];
        default:
            return static_cast<std::int32_t>(c) < hostChannels && hostOutputs[c] ? hostOutputs[c]
                                                                                 : mScratchOutput[c].data();
        }
    };
    lane.outputs = {outputOf(0), outputOf(1)};

    // Inputs of the main engine: the part engines' audio.
    if (slot == 0 && mSlotCount >= 2)
    {
        // Never more than the engine takes: its re-buffering refuses a record with more.
        data.mInputChannelCount = std::min(static_cast<std::int32_t>(2 * mSlotCount - 2), std::clamp<std::int32_t>(info.mLayoutB, 0, 4));
        float* const partA[2] = {mPartA[0].data(), mPartA[1].data()};
        float* const partB[2] = {mPartB[0].data(), mPartB[1].data()};
        float* const silence[2] = {mSilence.data(), mSilence.data()};
        // Pair 0 normally carries slot 1 and pair 1 slot 2. Only the pointers are chosen here; the
        // part lanes render into the buffers later in the block, before the main engine reads
        // them.
        const float* const* pair0 = partA;
        const float* const* pair1 = partB;
        const bool retiring = laneIndex == RetiringMainLane;
        if (swap.mode != 0)
        {
            // The routing follows the lane layout of a crossing. With slots 0 and 1 both at 2,
            // buffer A holds the old part and B the new one, so the retiring main engine reads A
            // and the new one B, both with silence in pair 1. With only slot 1 at 2, A holds the
            // sum and becomes pair 0.
            const auto& st = swap.state;
            if (st[0] == 2 && st[1] == 2)
                pair0 = retiring ? partA : partB, pair1 = silence;
            else if (st[0] == 2 && st[2] == 2)
                pair0 = silence, pair1 = retiring ? partB : partA;
            else if (st[0] == 2 && st[1] == 1)
                pair0 = retiring ? partA : silence, pair1 = retiring ? silence : partB;
            else if (st[0] == 2)
                pair0 = retiring ? silence : partA, pair1 = retiring ? partB : silence;
            // Also for the retiring main engine while slot 0 loads: with a crossing part slot, part
            // buffer B holds only that slot's new engine (A holds both), which is no input of the
            // other part's pair.
            else if (st[1] == 2)
                pair0 = partA, pair1 = silence;
            else if (st[2] == 2)
                pair0 = silence, pair1 = partB;
        }
        // While lane B is still out on its thread its buffer is not ours to read.
        if (mLanes[PartLaneB].inFlight)
        {
            if (pair0 == partB)
                pair0 = silence;
            if (pair1 == partB)
                pair1 = silence;
        }
        lane.inputs = {const_cast<float*>(pair0[0]), const_cast<float*>(pair0[1]), const_cast<float*>(pair1[0]),
                       const_cast<float*>(pair1[1])};
    }
}

void PlugInsMixer::SetUpLaneMidi(std::uint32_t laneIndex, ProcessData& host, SlotSwapState& swap)
{
    Lane& lane = mLanes[laneIndex];
    const std::uint32_t slot = lane.slot;
    const bool crossing = swap.state[slot] == SlotSwapState::Crossing;
    // The code is a reference, because SetUpMidi may change it and the comparison with the earlier
    // value further down is how a switching note is noticed. Part slots keep it by slot, so both
    // lanes of a crossing slot work on the same code.
    std::int32_t& code = (slot == 0) ? lane.eventCode : mPartEventCode[slot];
    const std::int32_t before = code;
    // Notes the slot's engine holds as the block starts, before the one that may be held back.
    const std::uint32_t heldBefore = swap.mode == 3 ? mProcessData.GetHeldNoteCount(slot) : 0;
    if (!lane.retiring || !crossing)
        mProcessData.SetUpMidi(host, *lane.data, slot, lane.handler, code);
    else if (slot == 0)
    {
        // The retiring main engine only hears the notes end that it still holds.
        const Processor::NorvaneProcessData& main = mLanes[MainLane].data->Data();
        for (std::uint32_t i = 0; i < main.mMidiEventCount; ++i)
        {
            const Processor::NorvaneMidiEvent& event = main.mMidiEvents[i];
            if (!IsNoteOff(event.mMidiWord))
                continue;
            lane.data->AddMidiEvent(event);
            const std::uint32_t note = Processor::MidiData1(event.mMidiWord) & 0x7F;
            // The held notes are a bit set: note 60 is bit 60 of word 0, note 72 is bit 8 of word
            // 1. The counter goes down only when the bit was set, so a repeated note-off cannot
            // push it below the true number.
            std::uint64_t& bits = swap.heldNotes[note / 64];
            const std::uint64_t bit = std::uint64_t{1} << (note % 64);
            if ((bits & bit) != 0)
            {
                bits &= ~bit;
                --swap.heldNoteCount;
            }
        }
    }
    const bool relevant = slot == 0 || swap.state[slot] != SlotSwapState::Steady;
    // This change of code means that a note-on was held back in this block. Depending on the mode
    // it either asks for both engines to play side by side from the next block, or starts the fast
    // fade from the old engine to the new one.
    if (before == ISlotProcessData::kHoldNextNoteOn && code == ISlotProcessData::kHoldAll)
    {
        // "auto": a note played while the old engine still holds notes lets those ring on beside
        // the new engine; a note played into silence switches at once.
        if (swap.mode == 2 || (swap.mode == 3 && heldBefore > 0))
            swap.switchRequested = true;
        else if ((swap.mode == 1 || swap.mode == 3) && relevant)
            StartSwitchFade(swap, slot);
    }
    else if ((swap.mode == 2 || swap.mode == 3) && code == ISlotProcessData::kRinging)
    {
        // The slow fade begins when the old engine has no held notes left. A crossing main engine
        // has its own count in the swap state; a crossing part engine counts as holding none, so
        // its fade can start immediately, unless slot 0 is crossing.
        const std::int32_t held = lane.retiring && crossing
                                      ? (slot == 0 ? swap.heldNoteCount : 0)
                                      : static_cast<std::int32_t>(mProcessData.GetHeldNoteCount(slot));
        if (held == 0 && (slot == 0 || swap.state[0] != SlotSwapState::Crossing))
        {
            swap.fadeTriggerChanged = 0;
            StartFade(swap, slot, SlotSwapState::SlowFade);
        }
    }
}

// If the main engine is being exchanged as well, its fade stands in for the part's, because the
// parts are heard through it.
void PlugInsMixer::StartSwitchFade(SlotSwapState& swap, std::uint32_t slot) const
{
    swap.fadeTriggerChanged = 0;
    StartFade(swap, swap.state[0] != SlotSwapState::Steady ? 0 : slot, SlotSwapState::FastFade);
}

void PlugInsMixer::RenderLane(Lane& lane, std::uint32_t measure)
{
    mMeasures->Start(measure);
    const std::int64_t start = NowNanoseconds();
    lane.handler->Process(lane.data->Data());
    const std::int64_t duration = NowNanoseconds() - start;
    mMeasures->Stop(measure);
    // An engine may run several of its own blocks in one call, or none while samples are still
    // being gathered, hence the guard. Two blocks of 64 samples in 256000 ns give 2000 ns per
    // sample.
    const std::int64_t samples = static_cast<std::int64_t>(lane.handler->GetRebufferizer().GetBlocksRunInLastCall()) *
                                 lane.handler->GetInfo().mBlockSize;
    lane.cost = samples > 0 ? duration / samples : 0;
}

void PlugInsMixer::FinishLane(Lane& lane, ProcessData& host, const SlotSwapState& swap)
{
    mProcessData.TearDownNorvaneProcessData(*lane.data, host, lane.slot, lane.handler, !lane.retiring);
    // In modes other than 0 only the retiring engine fades and the new one plays at full level; in
    // mode 0 the fade applies to either.
    if (swap.mode != 0 && !lane.retiring)
        return;
    const std::int32_t kind = swap.fadeKind[lane.slot];
    if (kind == SlotSwapState::NoFade)
        return;
    const float step = kind == SlotSwapState::FastFade ? swap.fastFadeStep : swap.slowFadeStep;
    const float gain = swap.fadeGain[lane.slot];
    const std::int32_t frames = lane.data->Data().mFrameCount;
    for (float* channel : lane.outputs)
    {
        if (!channel)
            continue;
        // The ramp falls by one step per frame: from gain 1 with a step of 0.001, frame 500 is
        // scaled by 0.5. The swap state is const here, so the gain for the next block has to be
        // advanced outside this method.
        if (gain <= 0.0f)
            std::fill_n(channel, frames, 0.0f);
        else
            for (std::int32_t i = 0; i < frames; ++i)
                channel[i] *= std::clamp(gain - static_cast<float>(i) * step, 0.0f, 1.0f);
    }
}

// Gives the prepared lane to the slot thread and spins until it is done or the block's own
// duration has passed, about 10.67 ms for 512 frames at 48000 Hz. Everything the thread reads must
// be in the lane before the store below.
bool PlugInsMixer::HandOverLaneB(std::int32_t frames)
{
    Lane& lane = mLanes[PartLaneB];
    // Sequentially consistent: the wake below looks whether the slot thread sleeps, which must not
    // be read before this store is seen (a wake skipped for a thread that then sleeps on the old
    // value would leave the lane late for no reason).
    lane.done.store(kBlockHandedOver, std::memory_order_seq_cst);
    lane.done.notify_one();
    mMeasures->Start(MeasureAudioWait);
    // Never longer than the block lasts in real time: past that the host's deadline is gone anyway.
    const std::int64_t limit =
        NowNanoseconds() + static_cast<std::int64_t>(static_cast<double>(frames) * 1e9 / std::max(mSampleRate, 1.0f));
    bool done = false;
    while (!(done = lane.done.load(std::memory_order_acquire) == kBlockDone))
    {
        _mm_pause();
        if (NowNanoseconds() > limit)
            break;
    }
    mMeasures->Stop(MeasureAudioWait);
    // From here on the lane belongs to the slot thread across blocks: its record, buffer and claim
    // must stay untouched until lane.done reads kBlockDone.
    if (!done)
        lane.inFlight = true;
    return done;
}

// Looks once and does not wait, so a lane that is still rendering is simply tried again in the
// next block. The claim it kept all this time is released only after the record has been emptied.
void PlugInsMixer::CollectLateLaneB(ProcessData& host)
{
    Lane& lane = mLanes[PartLaneB];
    if (lane.done.load(std::memory_order_acquire) != kBlockDone)
        return;
    // Its output belonged to a block that is gone: the record is emptied without collecting.
    mProcessData.TearDownNorvaneProcessData(*lane.data, host, lane.slot, lane.handler, false);
    lane.inFlight = false;
    lane.active = false;
    if (lane.claimed)
        lane.claimed->ReleaseFromAudio();
    lane.claimed = nullptr;
}

// A lane in flight keeps its claim, as the slot thread is still running that engine and nobody
// else may take it away.
void PlugInsMixer::ReleaseLane(Lane& lane)
{
    if (lane.inFlight)
        return;
    if (lane.claimed)
        lane.claimed->ReleaseFromAudio();
    lane.claimed = nullptr;
}

// Claims are set to null once released, so calling this for lanes that hold none does nothing.
void PlugInsMixer::ReleaseAll()
{
    for (std::uint32_t index : {PartLaneA, PartLaneB, RetiringMainLane, MainLane})
        ReleaseLane(mLanes[index]);
}

// Clears all output buses, not only the first one the engines write to, and skips null channels.
void PlugInsMixer::ZeroHostOutputs(ProcessData& host, std::int32_t frames) const
{
    if (!host.outputs)
        return;
    for (std::int32_t b = 0; b < host.numOutputs; ++b)
        for (std::int32_t c = 0; c < host.outputs[b].numChannels; ++c)
            if (float* channel = host.outputs[b].channelBuffers32 ? host.outputs[b].channelBuffers32[c] : nullptr)
                std::fill_n(channel, frames, 0.0f);
}

// ---- statistics -------------------------------------------------------------------------------

void PlugInsMixer::ForgetStatisticsQueueWarningForTests()
{
    // The flag is shared by the whole process and outlives any mixer, so a warning raised earlier
    // would otherwise suppress the next one.
    gStatisticsQueueFullWarned.store(false, std::memory_order_relaxed);
}

void PlugInsMixer::StatisticsStart(std::int32_t frames)
{
    if (frames != mBudgetFrames)
    {
        mBudgetFrames = frames;
        const std::int64_t micros = static_cast<std::int64_t>(static_cast<double>(frames) * 1'000'000.0 /
                                                              static_cast<double>(std::max(mSampleRate, 1.0f)));
        // The reference is the block's duration in nanoseconds, 10,000,000 for 480 frames at 48000
        // Hz. It is set for the measures up to the audio wait and only when the block size or the
        // rate has changed.
        for (std::uint32_t m = 0; m <= MeasureAudioWait; ++m)
            mMeasures->SetReference(m, micros * 1000);
    }
    // Stopping and restarting here makes the callback measure the distance between two block
    // starts, including the time spent outside this class.
    mMeasures->Stop(MeasureCallback);
    mMeasures->Start(MeasureCallback);
    mMeasures->Start(MeasureProcess);
    mProcessStart = NowNanoseconds();
}

void PlugInsMixer::UpdateTransportLatch(const ProcessData& host)
{
    if (mMidiLearn == nullptr)
        return;
    const bool offline = host.processMode == Steinberg::Vst::kOffline;
    // Without a context (and online) the transport is unknown: the latch keeps its state.
    if (!offline && host.processContext == nullptr)
        return;
    // Offline rendering counts as playing. It is tested first, so the context is not read when an
    // offline host sends none.
    mMidiLearn->UpdateTakeoverForTransport(offline ||
                                           (host.processContext->state & ProcessContext::kPlaying) != 0);
}

void PlugInsMixer::StatisticsEnd(const ProcessData& host)
{
    const std::int32_t frames = host.numSamples;
    mMeasures->Stop(MeasureProcess);
    const std::int64_t elapsedNanoseconds = NowNanoseconds() - mProcessStart;
    const auto elapsed = static_cast<float>(elapsedNanoseconds);
    float load = frames > 0 ? elapsed * 0.000000001f * mSampleRate / static_cast<float>(frames) : 0.0f;
    // Lane B's thread may have been busier than the whole block on this thread suggests, so the
    // higher of the two loads counts.
    load = std::max(load, mHighestThreadLoad);
    // Each block moves the average by a tenth: 0.2 with a new load of 0.7 becomes 0.07 + 0.18 =
    // 0.25. The result is published once per half second of audio, so the rate of updates does not
    // depend on the block size.
    mAverageLoad = 0.1f * load + 0.9f * mAverageLoad;
    mAccumulatedFrames += static_cast<float>(frames);
    if (mAccumulatedFrames >= mSampleRate * 0.5f)
    {
        mAccumulatedFrames = 0.0f;
        mCpuValue = mAverageLoad;
        // A full queue drops the value; the process data logs it.
        if (mCpuParamId != kNoParamId && mCpuLoadWanted.load(std::memory_order_relaxed))
            mProcessData.AddParameterPacketOnOutputQueue(0, mCpuParamId, 0, mCpuValue);
    }

    if (mRecorder == nullptr || !mRecorder->IsRecordingAudio())
        return;
    // Converts nanoseconds per sample to microseconds, 2000 to 2. A lane in flight reports 0,
    // because its thread may be writing the cost at this moment.
    const auto costOf = [this](std::uint32_t index) {
        const Lane& lane = mLanes[index];
        return lane.active && !lane.inFlight ? static_cast<float>(lane.cost) * 0.001f : 0.0f;
    };
    JuceNorvaneLib::Performance::AudioStatistics record;
    record.mTotalTimeMs = static_cast<float>(elapsedNanoseconds) * 0.000001f;
    record.mMainSlotUsPerSample = costOf(MainLane);
    record.mSlotAUsPerSample = costOf(PartLaneA);
    record.mSlotBUsPerSample = costOf(PartLaneB);
    record.mRetiringMainUsPerSample = costOf(RetiringMainLane);
    record.mNumSamples = static_cast<std::uint16_t>(frames & 0xFFFF);
    record.mInputBusCount = static_cast<std::uint16_t>(host.numInputs & 0xFFFF);
    record.mSampleRate = mSampleRate;
    // The exchange runs only after a failed push, so a record that fits leaves the flag alone and
    // the first failure in the process is the one that raises the fault.
    if (!mRecorder->PushAudioStatistics(record) && !gStatisticsQueueFullWarned.exchange(true, std::memory_order_relaxed))
        AudioFaults::Shared().Raise(AudioFault::StatisticsQueueFull);
}

} // namespace Norvane::WrapperLib
