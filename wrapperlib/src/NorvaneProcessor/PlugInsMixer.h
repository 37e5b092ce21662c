#pragma once

#include "NorvaneProcessor/ISlotProcessData.h"
#include "NorvaneProcessor/ProcessDataWithBuffers.h"
#include "NorvaneProcessor/SlotSwapState.h"
#include "Params/ParamIds.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <pluginterfaces/vst/ivstaudioprocessor.h>

namespace Norvane {
class PerfMeasureSet;
}
namespace Norvane::JuceNorvaneLib::Performance {
class IPerformanceManager;
}

namespace Norvane::WrapperLib {

class PlugInHandler;
class PlugInsManager;
class SlotBusyFlag;
class IMidiTakeoverReset;

// Runs the engine processors of every slot for one host block: the main slot into the host's
// outputs, the part slots into buffers that become the main engine's inputs, the engine a swap
// retired faded out beside the new one. On the audio thread it never locks (but for waking the
// "Slot B" thread), never allocates and never waits for another thread longer than one block:
// an engine another thread is working on is skipped for the block.
class PlugInsMixer
{
public:
    static constexpr std::int32_t kMaxFrames = 4096;
    static constexpr std::uint32_t kLanes = 4;
    enum LaneIndex : std::uint32_t
    {
        MainLane = 0,
        PartLaneA = 1,
        PartLaneB = 2,
        RetiringMainLane = 3
    };

    PlugInsMixer(PlugInsManager& manager, ISlotProcessData& processData);
    ~PlugInsMixer();
    PlugInsMixer(const PlugInsMixer&) = delete;
    PlugInsMixer& operator=(const PlugInsMixer&) = delete;

    // Audio thread, once per host block with samples and outputs. True when a main engine rendered.
    bool Process(Steinberg::Vst::ProcessData& host, SlotSwapState& swap);
    // How many engine records the lanes hold (each some 300 KB resident), for tests.
    std::size_t GetRecordCount() const;

    // Audio thread, for a host block without audio that carries parameter changes.
    void ApplyHostParameterChanges(Steinberg::Vst::IParameterChanges* changes);

    // While the host does not process.
    void SetSlotThreads(bool on);
    void SetSampleRate(float sampleRate, std::optional<std::int32_t> fixedBlockSize);
    void SetCpuParamId(ParamId id) { mCpuParamId = id; }
    // Any thread: whether the load is sent to the controller every half second of audio. Only a
    // shown editor with a meter of it shows it; otherwise each value would wake the message thread
    // for nothing.
    void SetCpuLoadWanted(bool wanted) { mCpuLoadWanted.store(wanted, std::memory_order_relaxed); }
    bool IsCpuLoadWanted() const { return mCpuLoadWanted.load(std::memory_order_relaxed); }
    // The mixer's measures of its own time (on the thread that processes, or while it does not).
    const PerfMeasureSet& GetMeasures() const;
    // A full statistics queue is warned of once per process. A test of that warning starts from a
    // process that has given none; while no instance processes.
    static void ForgetStatisticsQueueWarningForTests();
    // Not owned; none (the default) records no per-block statistics.
    void SetPerformanceManager(JuceNorvaneLib::Performance::IPerformanceManager* recorder) { mRecorder = recorder; }
    // Not owned; the controller's MIDI-learn manager, told of every start of playback.
    void SetMidiTakeoverReset(IMidiTakeoverReset* midiLearn) { mMidiLearn = midiLearn; }

    bool AreThreadsRunning() const { return mThreadsRunning; }
    // The smoothed load last published, as a fraction of real time.
    float GetCpuValue() const { return mCpuValue; }
    std::int32_t GetReadBackPeriod() const { return mReadBackPeriod; }

private:
    static constexpr std::int32_t kBlockHandedOver = 0;
    static constexpr std::int32_t kBlockDone = 1;
    static constexpr std::int32_t kStopAsked = 2;

    struct Lane
    {
        std::uint32_t slot = 0;
        bool retiring = false;
        // kBlockHandedOver from the hand-over of a block to the slot thread until it is rendered,
        // then kBlockDone; kStopAsked once a stop wants the thread gone. The slot thread sleeps on
        // it itself (a futex), so that the audio thread hands a block over with a store and a wake,
        // never taking a lock the slot thread may hold. The stop and the end of a block both change
        // this one word with read-modify-writes: a stop can never be written over by a block that
        // ends at the same moment, which a separate stop flag beside a plain store allowed.
        std::atomic<std::int32_t> done{kBlockHandedOver};
        bool active = false;
        // Handed to the slot thread and not back yet: its buffers and flag stay untouched.
        bool inFlight = false;
        // The lane's engine record (some 300 KB of resident lists); the part lanes have one only
        // where the instrument has part slots.
        std::unique_ptr<ProcessDataWithBuffers> data;
        PlugInHandler* handler = nullptr;
        SlotBusyFlag* claimed = nullptr;
        std::int32_t eventCode = 0;
        std::int64_t cost = 0;
        float load = 0.0f;
        std::array<float*, 2> outputs{};
        std::array<float*, 4> inputs{};
        std::array<float*, 2> aux{};
    };
    using Stereo = std::array<std::vector<float>, 2>;

    bool ProcessBlock(Steinberg::Vst::ProcessData& host, SlotSwapState& swap);
    bool AcquireActive(std::uint32_t slot, Lane& lane, SlotSwapState& swap);
    bool AcquireRetiring(std::uint32_t slot, Lane& lane, SlotSwapState& swap);
    void IdleSlot(std::uint32_t slot, Steinberg::Vst::ProcessData& host, SlotSwapState& swap);
    bool ApplyHostChangesToSlot(std::uint32_t slot, PlugInHandler& handler, const HostParameterLists& changes);
    void PrepareLane(std::uint32_t laneIndex, Steinberg::Vst::ProcessData& host, SlotSwapState& swap);
    void SetUpLaneMidi(std::uint32_t laneIndex, Steinberg::Vst::ProcessData& host, SlotSwapState& swap);
    void RenderLane(Lane& lane, std::uint32_t measure);
    void FinishLane(Lane& lane, Steinberg::Vst::ProcessData& host, const SlotSwapState& swap);
    bool HandOverLaneB(std::int32_t frames);
    void CollectLateLaneB(Steinberg::Vst::ProcessData& host);
    void ReleaseLane(Lane& lane);
    void ReleaseAll();
    void StartFade(SlotSwapState& swap, std::uint32_t slot, std::int32_t kind) const;
    bool EverySlotReady(const SlotSwapState& swap) const;
    void ZeroHostOutputs(Steinberg::Vst::ProcessData& host, std::int32_t frames) const;
    void StatisticsStart(std::int32_t frames);
    void StatisticsEnd(const Steinberg::Vst::ProcessData& host);
    void UpdateTransportLatch(const Steinberg::Vst::ProcessData& host);
    void StartSwitchFade(SlotSwapState& swap, std::uint32_t slot) const;
    void SlotThreadMain(std::uint32_t laneIndex);
    static std::uint32_t MeasureOf(const Lane& lane) { return lane.slot + 3 * (lane.retiring ? 1 : 0) + 1; }

    PlugInsManager& mManager;
    ISlotProcessData& mProcessData;
    // The record of a part slot's host changes between blocks; only with part slots.
    std::unique_ptr<ProcessDataWithBuffers> mSpare;
    Stereo mPartA;
    Stereo mPartB;
    Stereo mRetiringMain;
    Stereo mScratchOutput;
    std::vector<float> mSilence;
    std::array<Lane, kLanes> mLanes;
    std::uint32_t mSlotCount = 0;
    std::array<std::int32_t, SlotSwapState::kSlots> mPartEventCode{};
    bool mMainRenderedLastBlock = false;
    // The slots an idle pass of this block already gave the host's changes to: their render reads
    // them no more (a relative controller read twice would step twice).
    std::array<bool, SlotSwapState::kSlots> mHostChangesTaken{};

    float mSampleRate = 44100.0f;
    std::int32_t mReadBackPeriod = 1320;
    std::int32_t mReadBackCounter = 0;
    std::array<bool, SlotSwapState::kSlots> mReadBackDue{};

    bool mThreadsRunning = false;
    std::array<std::thread, 2> mSlotThreads;

    // Statistics.
    std::unique_ptr<PerfMeasureSet> mMeasures;
    std::int32_t mBudgetFrames = 0;
    std::int64_t mProcessStart = 0;
    float mAverageLoad = 0.0f;
    float mAccumulatedFrames = 0.0f;
    float mHighestThreadLoad = 0.0f;
    float mCpuValue = 0.0f;
    ParamId mCpuParamId = kNoParamId;
    std::atomic<bool> mCpuLoadWanted{false};
    JuceNorvaneLib::Performance::IPerformanceManager* mRecorder = nullptr;

    IMidiTakeoverReset* mMidiLearn = nullptr;

    // Split host blocks: the bus records of one part of a block above kMaxFrames.
    static constexpr std::size_t kMaxBuses = 8;
    static constexpr std::size_t kMaxChannels = 8;
    std::array<std::array<float*, kMaxChannels>, kMaxBuses> mSplitInputChannels{};
    std::array<std::array<float*, kMaxChannels>, kMaxBuses> mSplitOutputChannels{};
    std::array<Steinberg::Vst::AudioBusBuffers, kMaxBuses> mSplitInputs{};
    std::array<Steinberg::Vst::AudioBusBuffers, kMaxBuses> mSplitOutputs{};
};

} // namespace Norvane::WrapperLib
