#pragma once

#include "NorvaneProcessor/ControllerRoutes.h"
#include "NorvaneProcessor/FeedbackStream.h"
#include "NorvaneProcessor/IMacroMappings.h"
#include "NorvaneProcessor/IProcessDataResets.h"
#include "NorvaneProcessor/ISlotProcessData.h"
#include "NorvaneProcessor/NorvaneProcessData.h"
#include "NorvaneProcessor/OutputMessageArena.h"
#include "NorvaneProcessor/ProcessDataQueues.h"
#include "NorvaneProcessor/WholeUnitHostValues.h"
#include "Memory/ResidentAllocator.h"
#include "Params/ParamIds.h"
#include "Streams/WakeBell.h"
#include "NorvaneProcessor/ToolkitInitialiser.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace Steinberg::Vst {
struct ProcessData;
class IParameterChanges;
class IParamValueQueue;
} // namespace Steinberg::Vst

namespace Norvane::WrapperLib {

class IProcessingController;
class IProcessorSlots;
class OutputMidiQueues;
class PlugInHandler;
class ParameterDescriptors;
class ProcessDataWithBuffers;
struct ParameterDescriptor;

// Turns one host block into the engine record of each processor slot (audio, parameter points,
// values from the user interface, MIDI) and the engine's output back into host MIDI, values for
// the user interface and hardware feedback. Owns every ring between the user interface and the
// audio thread, and a 20 ms timer on the message thread that delivers engine output.
//
// Per host block and slot, on the thread that processes the slot: SetUpNorvaneProcessData,
// SetUpMidi, the handler's Process, TearDownNorvaneProcessData.
class ProcessDataManager : public juce::Timer,
                           public ISlotProcessData,
                           public IProcessDataResets,
                           private ICachedParamValues
{
public:
    static constexpr std::uint32_t kQueueSlots = 4;
    static constexpr std::uint32_t kCachedSlots = 3;
    static constexpr std::uint32_t kKeys = 128;

    // Event codes of SetUpMidi, owned by the slot mixer.
    enum EventCode : std::int32_t
    {
        kPassAll = 0,
        kHoldNextNoteOn = 1,
        kHoldAll = 2,
        kNoteOffsOnly = 4,
    };

    // MIDI echoed to the host: what each slot sends and on which channel.
    struct SlotMidiOutput
    {
        std::uint8_t mChannel = 0;
        bool mOverrideChannel = false;
        std::int32_t mSlotMode = 1; // 0 the MIDI the engine got, 1 the engine's MIDI output, 2 nothing
    };

    // Rings for the first engineSlots slots (at least one, at most kQueueSlots): the instrument's
    // engine slots. A slot beyond them has none; what is meant for it is dropped.
    explicit ProcessDataManager(std::uint32_t engineSlots = kQueueSlots);
    ~ProcessDataManager() override;
    ProcessDataManager(const ProcessDataManager&) = delete;
    ProcessDataManager& operator=(const ProcessDataManager&) = delete;

    // Message thread.
    void SetUp(IProcessingController* controller, IProcessorSlots* processorSlots);
    // Message thread, whenever a slot's instrument is set up; the caller keeps the slot from
    // being processed meanwhile. Sizes the slot's output-message reserve for the instrument.
    void InitSlotValues(std::uint32_t slot);

    // Audio side, in this order per block and slot.
    bool SetUpNorvaneProcessData(Steinberg::Vst::ProcessData& host, ProcessDataWithBuffers& record, std::uint32_t slot,
                                 PlugInHandler* handler, bool withParameters) override;
    void SetUpAudio(Steinberg::Vst::ProcessData& host, ProcessDataWithBuffers& record, PlugInHandler* handler) override;
    bool SetUpParams(const HostParameterLists& lists, ProcessDataWithBuffers& record, std::uint32_t slot,
                     PlugInHandler* handler) override;
    void SetUpMidi(Steinberg::Vst::ProcessData& host, ProcessDataWithBuffers& record, std::uint32_t slot,
                   PlugInHandler* handler, std::int32_t& eventCode) override;
    // True when a note-on was held back under kHoldNextNoteOn.
    bool PushMidiEvent(std::uint32_t slot, PlugInHandler* handler, ProcessDataWithBuffers& record,
                       const Processor::NorvaneMidiEvent& event, std::int32_t& eventCode, bool fromQueueOrHost);
    bool TearDownNorvaneProcessData(ProcessDataWithBuffers& record, Steinberg::Vst::ProcessData& host,
                                    std::uint32_t slot, PlugInHandler* handler, bool collect) override;
    bool AddParameterPacketOnOutputQueue(std::uint32_t slot, ParamId id, std::int32_t sampleOffset,
                                         float value) override;
    void CollectNoteEvents(std::uint32_t slot, std::span<const Processor::NorvaneMidiEvent> events);

    // Message thread: the value the instrument now holds of a parameter; only those the engine
    // takes in whole units counted down are kept (see WholeUnitHostValues).
    void HoldWholeUnitValue(ParamId id, float value);
    // Message thread: the same for each such parameter of the slot, read from the controller (after
    // values stored without a change of their own: a preset's, a set of parameters swapped in).
    void HoldWholeUnitValues(std::uint32_t slot) override;
    // Message thread: the host set this controller's MIDI CC helper on the controller as well. True
    // when the controller's own assignment path applies it: the processor has not taken the
    // controller first (see ControllerRoutes).
    bool TakeControllerForController(std::int32_t controller, std::int32_t channel)
    {
        return mControllerRoutes.TakeForController(controller, channel);
    }
    // Message thread: a parameter the engine receives changed on the user-interface side.
    bool PushParamDataToProcessorFromUIThread(ParamId id, const void* bytes, std::uint64_t size);
    // The drain of what the audio thread sends back (engine values and messages, returned data
    // copies, the controller's pending engine values, the controllers heard while learning, the
    // values controllers the host handed the processor alone applied: the last of each parameter
    // per drain) and of
    // the lines the audio path owes the log (AudioFaults): every 20 ms while anything comes back. It
    // sleeps once half a second of drains found nothing, and the end of the block that leaves
    // something again wakes it (WakeIfPending).
    void timerCallback() override;
    static constexpr int kIdleDrainsBeforeSleep = 25;
    // Audio thread, at the end of each host block: a block that left work for the drain (in its
    // rings, or what the caller knows of: a note for the activity pulse, a failure to log, engine
    // values read back) wakes a sleeping drain. Neither locks, allocates nor waits.
    void WakeIfPending(bool callerHasWork);
    // Message thread: whether the drain's timer runs.
    bool IsDraining() const { return isTimerRunning(); }
    // Message thread: empties the slot's rings. Rings the audio thread reads are emptied by the
    // audio thread itself at the slot's next block, up to what was queued before this call.
    void ClearQueues(std::uint32_t slot, bool includingNotes) override;
    // Message thread, once a state or preset has sent every value it sets towards the engines:
    // values the engines computed before they had taken those values (a formant band derived from
    // the vowel the host had set before the state) are dropped instead of reaching the parameters.
    void FenceEngineOutputs();
    // Message thread: gives an output message's payload back to the store it was carved from (the
    // slot's arena or its reserve). Throws std::logic_error.
    static void ReleaseMessage(OutputMessageArena& store, OutputMessage& message);

    // The most bytes a slot's output-message reserve holds; a message may take half of them.
    static constexpr std::uint64_t kMessageReserveLimit = 4u << 20;

    // Message thread, while the slot is not processed.
    void ResizeFeedbackStreams(std::uint32_t slot, std::size_t count);
    // Gives back the stream it replaces: its displays may still be reading it (see
    // EngineStreamBinder::Retire).
    std::unique_ptr<FeedbackStream> CreateFeedbackStream(std::uint32_t slot, std::size_t index, std::size_t capacity);
    FeedbackStream* GetFeedbackStream(std::uint32_t slot, std::size_t index);
    std::size_t GetFeedbackStreamCount(std::uint32_t slot) const
    {
        return slot < kQueueSlots ? mFeedbackStreams[slot].size() : 0;
    }

    // Notes held on a slot, as the last MIDI set-up of the slot left them.
    std::uint32_t GetHeldNoteCount(std::uint32_t slot) const override { return mHeldNoteCount[slot]; }
    bool IsNoteHeld(std::uint32_t slot, std::uint32_t key) const { return mHeldNotes[slot].test(key); }
    // Any thread: the keys sounding on a slot (bit k of word k / 64), as the audio thread last set
    // them; a copy of the held notes made for the displays, which cannot read the audio thread's.
    std::array<std::uint64_t, 2> GetSoundingKeys(std::uint32_t slot) const
    {
        if (slot >= kQueueSlots)
            return {};
        return {mSoundingKeys[slot][0].load(std::memory_order_relaxed),
                mSoundingKeys[slot][1].load(std::memory_order_relaxed)};
    }

    // The most frequencies kept of an engine's report.
    static constexpr std::size_t kPlayedFrequencies = 16;
    // Any thread: the frequencies a slot's engine played in its last block, as the audio thread
    // last copied them, into `frequencies` (the rest 0); -1 when the engine does not tell, and the
    // displays take the sounding keys. While a swap fades an engine out beside the new one, the
    // notes it still sounds follow the new engine's (each pitch once). A list read while the next
    // block's replaces it may mix the two: the displays are drawn again from the next one.
    int GetPlayedFrequencies(std::uint32_t slot, std::array<float, kPlayedFrequencies>& frequencies) const;

    void SetMidiOutputEnabled(bool enabled) { mMidiOutputEnabled = enabled; }
    void SetMidiOutputMode(std::int32_t mode) { mMidiOutputMode = mode; }
    void SetSlotMidiOutput(std::uint32_t slot, const SlotMidiOutput& settings) { mSlotMidiOutput[slot] = settings; }

    // A slot the manager has rings for (see the constructor).
    SlotQueues& GetSlotQueues(std::uint32_t slot) { return *mQueues->mSlots[slot]; }
    bool HasSlotQueues(std::uint32_t slot) const { return QueuesOf(slot) != nullptr; }
    OutputMessageArena& GetArena(std::uint32_t slot) { return *mArenas[slot]; }
    // Null until the slot's instrument is set up with a data parameter the engine may send.
    const OutputMessageArena* GetMessageReserve(std::uint32_t slot) const { return mReserves[slot].get(); }
    bool IsOutputOverflowing(std::uint32_t slot) const { return mOutputOverflow[slot].load(std::memory_order_acquire); }

    // The slot's cached value of a parameter (0 when unknown); audio side.
    float ReadCachedValue(ParamId id) const override;

protected:
    virtual void OnIdleHook() {}
    virtual void OnBeforeMidiInput(std::uint32_t, PlugInHandler*, Steinberg::Vst::ProcessData&, ProcessDataWithBuffers&,
                                   std::int32_t)
    {
    }
    virtual void OnBeforeMidiToHost(std::uint32_t, ProcessDataWithBuffers&, Steinberg::Vst::ProcessData&) {}
    // Asked for every event that is not a note on or off; true lets it into the engine.
    virtual bool AcceptMidiEvent(std::uint32_t, PlugInHandler*, ProcessDataWithBuffers&, Processor::MidiWord,
                                 std::int32_t, bool)
    {
        return true;
    }

private:
    // The slot's rings; null for a slot without.
    SlotQueues* QueuesOf(std::uint32_t slot) const
    {
        return slot < mQueues->mSlots.size() ? mQueues->mSlots[slot].get() : nullptr;
    }

    struct NoteEntry
    {
        std::int64_t mId = -1;
        std::int32_t mSampleOffset = 0;
        float mValue = 0.0f;
        std::uint8_t mChannel = 0;
    };

    struct CachedValues
    {
        std::vector<float> mVst;
        std::vector<std::int32_t> mInternal;
    };

    void WriteCachedValue(ParamId id, float value) override;
    void UpdateMappedValues(ParamId id, float value);
    void ForwardParamValue(ProcessDataWithBuffers& record, ParamId id, std::int32_t sampleOffset, std::uint32_t slot,
                           PlugInHandler* handler, float value);
    bool AddEnginePoints(ProcessDataWithBuffers& record, PlugInHandler& handler, ParamId id,
                         const ParameterDescriptor& descriptor, std::int32_t sampleOffset, float value);
    void PerformClearRequests(std::uint32_t slot, bool notes);
    void ReadUiValues(ProcessDataWithBuffers& record, std::uint32_t slot, PlugInHandler* handler);
    void ReadHostChanges(const HostParameterLists& lists, ProcessDataWithBuffers& record, std::uint32_t slot,
                         PlugInHandler* handler, bool& result);
    // Where a host queue's controller values go back to the host: the host's list (none when the
    // host gave none or is not told of the parameter), and the parameter's queue in it once taken.
    struct ControllerValueToHost
    {
        Steinberg::Vst::IParameterChanges* mList = nullptr;
        Steinberg::Vst::IParamValueQueue* mQueue = nullptr;
    };
    // The audio thread, for each value a controller's assignment applied that nobody else saw (the
    // host handed the controller to the processor alone): the value goes to the message thread, and
    // to the host.
    void ReportControllerValue(std::uint32_t slot, const OutputValue& value, ControllerValueToHost& toHost);
    void SendMacroDestinations(ProcessDataWithBuffers& record, std::uint32_t slot, PlugInHandler* handler,
                               ParamId source, float value, std::int32_t sampleOffset, std::int32_t pointCount);
    void ReadHostEvents(Steinberg::Vst::ProcessData& host, ProcessDataWithBuffers& record, std::uint32_t slot,
                        PlugInHandler* handler, std::int32_t& eventCode);
    void CollectOutputMessages(ProcessDataWithBuffers& record, std::uint32_t slot, InstrumentId instrument);
    void CollectOutputValues(ProcessDataWithBuffers& record, std::uint32_t slot, PlugInHandler& handler);
    void SendMidiToHost(ProcessDataWithBuffers& record, Steinberg::Vst::ProcessData& host, std::uint32_t slot);
    void PublishNoteDisplay(ProcessDataWithBuffers& record, std::uint32_t slot);
    // The audio thread, after a slot's block: the engine's played frequencies for the displays;
    // those of an engine whose output is not collected (one fading out) are kept apart.
    void KeepPlayedFrequencies(std::uint32_t slot, const PlugInHandler& handler, bool collected);
    bool PushOutputValue(std::uint32_t slot, const OutputValue& value);
    // True when it took anything.
    bool DrainSlotForTimer(std::uint32_t slot);
    // The drain: a controller's value kept until the drain ends, in the place of the parameter's
    // earlier one, then handed to the controller.
    void KeepControllerValue(const OutputValue& value);
    void DeliverControllerValues();
    // The controllers the audio thread heard while learning, handed to the controller to learn;
    // true when there were any.
    bool LearnHeardControllers();
    bool HasWorkForTimer() const;
    void SleepUnlessPending();
    void Wake();
    void DrainOutputMessages(std::uint32_t slot, bool deliver);
    void SizeMessageReserve(std::uint32_t slot, const ParameterDescriptors& descriptors);
    bool PushKeyboardNote(ParamId id, std::uint32_t slot, float value);
    bool SetEngineDirectly(std::uint32_t slot, const ParameterDescriptor& descriptor, ParamId id, const void* bytes,
                           std::uint64_t size);
    std::uint8_t SelectedMidiChannel() const;

    ToolkitInitialiser mJuce;
    std::atomic<bool> mIsSetUp{false};
    IProcessingController* mController = nullptr;
    IProcessorSlots* mProcessorSlots = nullptr;
    OutputMidiQueues* mOutputMidi = nullptr;

    ResidentPtr<ProcessDataQueues> mQueues;
    // Rung by the audio thread's end of block while the drain sleeps.
    JuceNorvaneLib::WakeBell mDrainBell{[this] { Wake(); }};
    // Message thread: drains in a row that found nothing.
    int mIdleDrains = 0;
    // Set by the audio thread when a block left work the rings do not show (the caller's).
    std::atomic<bool> mCallerWork{false};
    std::array<std::unique_ptr<OutputMessageArena>, kQueueSlots> mArenas;
    // Per slot: the payloads of output messages that may not be lost and that the arena had no
    // room for (larger than its payloads, or met with it full). Sized when the slot's instrument is
    // set up, for a queue's worth of the instrument's largest such message (up to
    // kMessageReserveLimit): such a message finds room while the queue does. The audio thread never
    // allocates: a message neither store can take is dropped and counted (AudioFault::OutputMessageLost).
    std::array<std::unique_ptr<OutputMessageArena>, kQueueSlots> mReserves;
    std::array<std::atomic<bool>, kQueueSlots> mOutputOverflow{};
    // Per slot: engine output values that had taken fewer parameter inputs than this are stale.
    std::array<std::atomic<std::uint64_t>, kQueueSlots> mOutputFence{};
    std::array<std::vector<std::unique_ptr<FeedbackStream>>, kQueueSlots> mFeedbackStreams;

    std::array<MacroDestination, IMacroMappings::kMaxDestinations> mMacroDestinations{};
    std::array<CachedValues, kCachedSlots> mCachedValues;
    std::array<WholeUnitHostValues, kCachedSlots> mWholeUnits;

    ControllerRoutes mControllerRoutes;
    // Message thread: the controllers' values of the drain under way (see KeepControllerValue).
    std::vector<OutputValue> mControllerValues;

    std::optional<ParamId> mAllSoundsOffId;
    std::optional<ParamId> mAllNotesOffId;
    std::optional<ParamId> mMidiChannelId;
    // The "MIDI Channel" selection as the message thread last set it, read by the audio thread.
    std::atomic<float> mMidiChannelValue{0.0f};
    std::array<std::optional<ParamId>, kQueueSlots> mFirstNoteParam;

    bool mMidiOutputEnabled = true;
    std::int32_t mMidiOutputMode = 2;
    std::array<SlotMidiOutput, kQueueSlots> mSlotMidiOutput{};

    std::array<std::bitset<kKeys>, kQueueSlots> mHeldNotes{};
    std::array<std::uint32_t, kQueueSlots> mHeldNoteCount{};
    std::array<std::array<std::atomic<std::uint64_t>, 2>, kQueueSlots> mSoundingKeys{};
    struct PlayedFrequencies
    {
        std::atomic<int> mCount{-1};
        std::array<std::atomic<float>, kPlayedFrequencies> mValues{};
        // The collected engine's reports counted: its own list's number, or the one a fading
        // engine's list was written beside. Nothing writes a fading list once the fade is over,
        // and its number falls behind.
        std::atomic<std::uint64_t> mReport{0};
    };
    std::array<PlayedFrequencies, kQueueSlots> mPlayedFrequencies{};
    std::array<PlayedFrequencies, kQueueSlots> mFadingFrequencies{};

    std::array<NoteEntry, kKeys> mNoteTable{};
    bool mPolyPressureLookedUp = false;
    std::optional<ParamId> mPolyPressureId;
};

} // namespace Norvane::WrapperLib
