/*
 * Carries parameters, MIDI, audio pointers and data messages between the host, the user interface
 * and the engine of each slot. Before a block the audio thread fills an engine record from the
 * host's lists and from rings the message thread writes; after it, the record's outputs go into
 * rings that a timer on the message thread drains. Each ring has one reader, so the message thread
 * clears the audio thread's rings by leaving marks. SetUp must come first, then InitSlotValues for
 * a slot whose instrument changed. The timer sleeps when idle and a bell wakes it.
 */
#include "NorvaneProcessor/ProcessDataManager.h"

#include "CLog.h"
#include "NorvaneProcessor/AudioFaults.h"
#include "NorvaneProcessor/DescriptorRoles.h"
#include "NorvaneProcessor/IProcessingController.h"
#include "NorvaneProcessor/IProcessorSlots.h"
#include "NorvaneProcessor/MidiLearnWatch.h"
#include "NorvaneProcessor/OutputMidiQueues.h"
#include "NorvaneProcessor/PlugInHandler.h"
#include "NorvaneProcessor/ProcessDataWithBuffers.h"
#include "NorvaneProcessor/SlotBusyFlag.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParamIdLookup.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace Norvane::WrapperLib {

namespace {

using Processor::MidiData1;
using Processor::MidiData2;
using Processor::MidiStatus;
using Processor::MidiWord;
using Processor::NorvaneMidiEvent;

constexpr std::uint32_t kMidiCcHelperControllers = 130;
// The helper ids run channel by channel: channel 2, controller 5 is helper 2 * 130 + 5 = 265, and
// the last one is 15 * 130 + 129 = 2079.
constexpr std::uint32_t kMidiCcHelperCount = 16 * kMidiCcHelperControllers;
constexpr std::int32_t kMidiChannelReservedIndex = 5;
constexpr std::int32_t kFirstNoteReservedIndex = 0;
// Equals 64 / 127, the normalised form of controller value 64, which therefore moves a relative
// parameter by nothing.
constexpr float kRelativeCentre = 0.503937f;
constexpr std::int32_t kTimerPeriodMs = 20;
// The drain loops run while their budget is at least 0, so one pass takes one entry more than the
// constant: 513 messages and 514 values.
constexpr int kTimerMessageBudget = 512;
constexpr int kTimerValueBudget = 513;
// Bounds the walk along linked parameters, so that links forming a circle cannot hold the audio
// thread.
constexpr int kMaxLinkSteps = 16;
constexpr std::uint8_t kPolyPressureController = 131;

std::uint32_t SlotOfParam(ParamId id)
{
    // The internal flag is masked off first, or the id of an internal parameter would divide into
    // a slot far out of range.
    return (id & ~kInternalParamBit) / kParamIdsPerSlot;
}

// A fault whose line names the parameter, by the instrument of the slot the id points into: the
// instrument the descriptor the audio path read comes from.
void RaiseNamingFault(const IProcessingController& controller, AudioFault fault, ParamId id, AudioFaultSite site = {})
{
    AudioFaults::Shared().RaiseNaming(fault, controller.GetSlotInstrumentId(SlotOfParam(id)), id, site);
}

bool IsNoteOnOrOff(MidiWord word)
{
    // The low four bits are the channel, so 0x93 counts as a note-on like 0x90.
    const std::uint8_t status = MidiStatus(word) & 0xF0;
    return status == 0x80 || status == 0x90;
}

bool IsSoundingNoteOn(MidiWord word)
{
    // By MIDI convention a note-on with velocity 0 is a release, so it does not count as sounding.
    return (MidiStatus(word) & 0xF0) == 0x90 && MidiData2(word) > 0;
}

// A note-on velocity from a normalised value. A note-on never turns into a note-off: any
// velocity above 0 sounds at least at 1.
std::uint8_t NoteOnVelocity(float velocity)
{
    // A velocity of 0.5 gives 63. One of 0.001 scales to 0 and is raised to 1.
    const int scaled = int(velocity * 127.0f);
    return std::uint8_t(std::clamp(scaled, 1, 127));
}

Steinberg::Vst::LegacyMIDICCOutEvent MakeControllerOut(std::uint8_t controller, std::int16_t channel, std::uint8_t value,
                                                       std::uint8_t value2)
{
    Steinberg::Vst::LegacyMIDICCOutEvent out{};
    out.controlNumber = controller;
    out.channel = Steinberg::int8(channel);
    out.value = Steinberg::int8(value);
    out.value2 = Steinberg::int8(value2);
    return out;
}

NorvaneMidiEvent MakeEvent(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::int32_t offset)
{
    // The last field is the message length in bytes. Every message built here has a status and two
    // data bytes.
    return NorvaneMidiEvent{Processor::MakeMidiWord(status, data1, data2), offset, 3};
}

// The descriptor of a slot's parameter id in its instrument's descriptors.
const ParameterDescriptor& DescriptorOfSlotParam(const ParameterDescriptors& descriptors, ParamId id)
{
    // The descriptors belong to an instrument, not a slot, so the slot's share of the id is
    // dropped while the internal flag is kept.
    return descriptors.GetDescriptor(ParamIndexOf(id) | (id & kInternalParamBit));
}

// The largest output message of the instrument's engine that may not be lost: the declared size of
// a data parameter the engine receives (the controller takes no more from the engine, unless the
// size may vary, where the declared one is all that is known beforehand).
std::uint64_t LargestKeptMessage(const ParameterDescriptors& descriptors)
{
    std::uint64_t largest = 0;
    const auto consider = [&](const ParameterDescriptor& descriptor) {
        if (descriptor.IsSentToEngine() && descriptor.mDefaultValue.IsData() &&
            !descriptor.mCanLoseMessageFromProcessor)
            largest = std::max(largest, descriptor.mDefaultValue.GetLength());
    };
    for (ParamId index = 0; index < descriptors.GetNbVstParams(); ++index)
        consider(descriptors.GetDescriptor(index));
    for (ParamId index = 0; index < descriptors.GetNbInternalParams(); ++index)
        consider(descriptors.GetDescriptor(index | kInternalParamBit));
    return largest;
}

// Room for as many of the largest message as the output queue holds, with the one the drain is
// delivering and the one being carved: whatever the arena holds, such a message always finds room
// while the queue does (a payload fits while the bytes in use leave the main block one payload).
OutputMessageArena::Sizes MessageReserveSizes(std::uint64_t largest)
{
    constexpr std::uint64_t kLimit = ProcessDataManager::kMessageReserveLimit;
    // Holding the payload to half the limit keeps the bounds of the clamp below in order, since
    // payload is then at most kLimit - payload; std::clamp is undefined when they cross. A largest
    // message of 0 gives two zero sizes, which SizeMessageReserve takes as no reserve needed.
    const std::uint64_t payload = std::min(largest, kLimit / 2);
    const std::uint64_t main =
        std::clamp<std::uint64_t>((SlotQueues::kOutputMessages + 2) * payload, payload, kLimit - payload);
    return {main, payload};
}

} // namespace

ProcessDataManager::ProcessDataManager(std::uint32_t engineSlots)
    : mQueues(MakeResident<ProcessDataQueues>())
{
    // At least one slot gets queues and at most kQueueSlots do. The others stay null, which is why
    // the methods here test QueuesOf before they touch a slot. The arenas are made for every slot
    // regardless.
    const std::uint32_t slots = std::clamp<std::uint32_t>(engineSlots, 1, kQueueSlots);
    for (std::uint32_t slot = 0; slot < slots; ++slot)
        mQueues->mSlots[slot] = MakeResident<SlotQueues>();
    for (auto& arena : mArenas)
        arena = std::make_unique<OutputMessageArena>();
    mControllerValues.reserve(16);
    // The timer ticks before SetUp has run; until then its callback logs a line and returns.
    startTimer(kTimerPeriodMs);
}

ProcessDataManager::~ProcessDataManager()
{
    CSingleton<CLog>::GetInstance().Log("exit", CLog::Debug, "In : ", Norvane::Detail::SourceFileName(__FILE__), ':',
                                        __LINE__, " [~ProcessDataManager] ");
    // Before anything the drain reads goes: a ring the message thread took may be running the
    // drain on it right now, and the rings below must have one reader.
    mDrainBell.Close();
    stopTimer();
    // No block runs any more: this thread is now the only reader of every ring, so it may empty
    // the audio thread's rings itself and free the data copies still in them.
    for (std::uint32_t slot = 0; slot < kQueueSlots; ++slot)
    {
        if (QueuesOf(slot) == nullptr)
            continue;
        SlotQueues& queues = *QueuesOf(slot);
        DataMessage message;
        while (queues.mMessageInputQueue.Pop(message))
            FreeDataMessageCopy(message.mData);
        // Plain values own no memory and can be discarded, unlike the data messages above, whose
        // copies had to be freed one by one.
        queues.mParamInputQueue.DiscardAll();
        queues.mForwardedValues.DiscardAll();
        queues.mUiNotes.DiscardAll();
        queues.mHeldBackNotes.DiscardAll();
        // Empties the output side: the returned copies are freed, the messages are released to
        // their arenas without delivery, and the values are dropped.
        ClearQueues(slot, true);
    }
    CSingleton<CLog>::GetInstance().Log("exit", CLog::Debug, "Out : ", Norvane::Detail::SourceFileName(__FILE__),
                                        ':', __LINE__, " [~ProcessDataManager] ");
}

void ProcessDataManager::SetUp(IProcessingController* controller, IProcessorSlots* processorSlots)
{
    // A null controller leaves the object as it was and not set up.
    if (controller == nullptr)
        return;
    if (mIsSetUp.load(std::memory_order_acquire))
        NORVANE_LOG("internal", CLog::Error, "second call to this function processDataManager::SetUp should not happen");
    mController = controller;
    mOutputMidi = controller->GetOutputMidiManager();
    mMidiChannelId = controller->GetReservedInternalParamId(0, kMidiChannelReservedIndex);
    // Without this parameter there is no channel filter, and events of every channel pass.
    if (!mMidiChannelId)
        NORVANE_LOG("internal", CLog::Error, "Couldn't find \"MIDI Channel\" reserved param.");
    else
        mMidiChannelValue.store(controller->GetParamValue(*mMidiChannelId).GetFloat(), std::memory_order_release);
    // Only the main slot's first note is looked up here. InitSlotValues does it for whichever slot
    // it is given.
    mFirstNoteParam[0] = controller->GetReservedStateParamId(0, kFirstNoteReservedIndex);
    mProcessorSlots = processorSlots;
    // Stored last and with release order: a thread that reads the flag with acquire order then
    // also sees the plain members written above.
    mIsSetUp.store(true, std::memory_order_release);
}

void ProcessDataManager::InitSlotValues(std::uint32_t slot)
{
    // Rebuilds what the audio path knows about one slot from the controller's current values. It
    // resizes the very vectors the audio thread reads, so the slot must not be processed
    // meanwhile. An instrument without descriptors leaves the earlier cache in place.
    if (mController == nullptr || slot >= kCachedSlots)
        return;
    if (slot == 0 && mOutputMidi != nullptr)
        mOutputMidi->SendAllNotesOffOnAudioMidiOutputQueue();
    const InstrumentId instrument = mController->GetSlotInstrumentId(slot);
    const ParameterDescriptors* descriptors = FindParameterDescriptors(instrument);
    if (descriptors == nullptr)
        return;
    // Done while the descriptors are at hand, as the reserve depends on the largest data message
    // this instrument's engine may send.
    SizeMessageReserve(slot, *descriptors);

    CachedValues& cached = mCachedValues[slot];
    // Sized to the instrument here, so that the later reads and writes only have to check an index
    // and never grow a vector on the audio thread.
    cached.mVst.assign(descriptors->GetNbVstParams(), 0.0f);
    cached.mInternal.assign(descriptors->GetNbInternalParams(), 0);
    std::vector<WholeUnitHostValues::Marked> wholeUnits;
    for (std::uint32_t index = 0; index < cached.mVst.size(); ++index)
    {
        const ParamId id = slot * kParamIdsPerSlot + index;
        cached.mVst[index] = mController->GetParamValue(id).GetFloat();
        // Parameters that show whole units are gathered with their current values, and the set is
        // built in one go after the loop. ReadHostChanges asks it for the value to apply when the
        // host sends one of them.
        if (mController->GetParamDescriptorById(id).mMapping.ShowsWholeUnitsDown())
            wholeUnits.push_back({id, cached.mVst[index]});
    }
    mWholeUnits[slot].Build(wholeUnits);
    for (std::uint32_t index = 0; index < cached.mInternal.size(); ++index)
    {
        const ParamValue value = mController->GetParamValue((slot * kParamIdsPerSlot + index) | kInternalParamBit);
        // Internal values are kept as raw 32-bit patterns, which ReadCachedValue turns back into a
        // float. A value of any other length cannot be held that way and stays 0.
        if (value.GetLength() == 4)
            std::memcpy(&cached.mInternal[index], value.GetData(), 4);
    }
    mAllSoundsOffId = GetParamIdFromName(instrument, "VST3_CtrlAllSoundsOff");
    mAllNotesOffId = GetParamIdFromName(instrument, "VST3_CtrlAllNotesOff");
    // The id may be absent for an instrument without a keyboard display. The users of
    // mFirstNoteParam test it before adding a key to it.
    mFirstNoteParam[slot] = mController->GetReservedStateParamId(slot, kFirstNoteReservedIndex);
    if (mMidiChannelId)
        mMidiChannelValue.store(mController->GetParamValue(*mMidiChannelId).GetFloat(), std::memory_order_release);
}

// ---------------------------------------------------------------------------------------------
// Cached values

void ProcessDataManager::HoldWholeUnitValue(ParamId id, float value)
{
    // An id of a slot beyond the cached ones is ignored.
    if (const std::uint32_t slot = SlotOfParam(id); slot < kCachedSlots)
        mWholeUnits[slot].Hold(id, value);
}

void ProcessDataManager::HoldWholeUnitValues(std::uint32_t slot)
{
    if (mController == nullptr || slot >= kCachedSlots)
        return;
    // Refreshes the held values from the controller for the ids InitSlotValues collected. A value
    // that is not a float is passed over and the earlier one stays.
    for (const ParamId id : mWholeUnits[slot].Ids())
        if (const ParamValue value = mController->GetParamValue(id); value.IsFloat())
            mWholeUnits[slot].Hold(id, value.GetFloat());
}

float ProcessDataManager::ReadCachedValue(ParamId id) const
{
    const std::uint32_t slot = SlotOfParam(id);
    // An unknown slot or index reads as 0, so a caller cannot tell it from a parameter that really
    // is at 0.
    if (slot >= kCachedSlots)
        return 0.0f;
    const std::uint32_t index = ParamIndexOf(id);
    const CachedValues& cached = mCachedValues[slot];
    if (IsInternalParamId(id))
        return index < cached.mInternal.size() ? std::bit_cast<float>(cached.mInternal[index]) : 0.0f;
    return index < cached.mVst.size() ? cached.mVst[index] : 0.0f;
}

void ProcessDataManager::WriteCachedValue(ParamId id, float value)
{
    const std::uint32_t slot = SlotOfParam(id);
    // Out-of-range ids are dropped without a fault, mirroring the read. Together they keep a stale
    // id from reaching past a cache sized for another instrument.
    if (slot >= kCachedSlots)
        return;
    const std::uint32_t index = ParamIndexOf(id);
    CachedValues& cached = mCachedValues[slot];
    if (IsInternalParamId(id))
    {
        if (index < cached.mInternal.size())
            cached.mInternal[index] = std::bit_cast<std::int32_t>(value);
    }
    else if (index < cached.mVst.size())
    {
        cached.mVst[index] = value;
    }
}

void ProcessDataManager::UpdateMappedValues(ParamId id, float value)
{
    // The part destinations of a main macro belong to a three-part instrument; this one has its
    // main slot only, so the macro manager's single-source update is all there is to follow.
    WriteCachedValue(id, value);
    // The macro manager is handed this object as well, so the new value is in the cache before it
    // is called and a read of the source gives the value now set.
    if (IMacroMappings* macros = mController != nullptr ? mController->GetParamMappingMgr() : nullptr)
        macros->UpdateDependentValues(id, value, *this);
}

// ---------------------------------------------------------------------------------------------
// Input: record, audio, parameters

bool ProcessDataManager::SetUpNorvaneProcessData(Steinberg::Vst::ProcessData& host, ProcessDataWithBuffers& record,
                                                 std::uint32_t slot, PlugInHandler* handler, bool withParameters)
{
    // This runs on the audio thread: its faults are counted, and the drain writes their lines.
    if (!mIsSetUp.load(std::memory_order_acquire))
        AudioFaults::Shared().Raise(AudioFault::ProcessDataNotSetUp, -1, 0, NORVANE_AUDIO_FAULT_SITE);
    // Without queues neither the audio nor the parameters are prepared. The false return means the
    // record still holds whatever it held before.
    if (QueuesOf(slot) == nullptr)
    {
        AudioFaults::Shared().Raise(AudioFault::NotAnAudioThreadSlot, -1, 0, NORVANE_AUDIO_FAULT_SITE);
        return false;
    }

    // The record is used again block after block, and its counts say how long each list is, so
    // zeroing them empties the lists without touching their storage. The data copies of the last
    // block must have gone back through TearDownNorvaneProcessData by now, as this list held their
    // pointers.
    Processor::NorvaneProcessData& data = record.Data();
    data.mMidiEventCount = 0;
    data.mMidiOutputCount = 0;
    data.mParameterPointCount = 0;
    data.mOutputValueCount = 0;
    data.mOutputMessageCount = 0;
    data.mDataParameterChangeCount = 0;

    SetUpAudio(host, record, handler);

    bool result = true;
    if (withParameters)
    {
        // Only an unknown or unconnected host parameter makes the result false. The record is
        // filled all the same and the block can be rendered.
        result = SetUpParams({.mFromHost = host.inputParameterChanges,
                              .mToHost = host.outputParameterChanges,
                              .mOffline = host.processMode == Steinberg::Vst::kOffline},
                             record, slot, handler);
    }

    data.mMidiOutputCount = 0;
    if (data.mSlotMidiOutputCount > ProcessDataWithBuffers::kMaxSlotMidiOutputs)
        AudioFaults::Shared().RaiseShowing(AudioFault::RecordSlotMidiOutputs, data.mSlotMidiOutputCount,
                                           ProcessDataWithBuffers::kMaxSlotMidiOutputs, NORVANE_AUDIO_FAULT_SITE);
    if (data.mSlotMidiOutputs != nullptr)
    {
        // The count comes from the record, so it is held to the number of lists that exist before
        // any of them is written.
        const std::uint32_t lists = std::min(data.mSlotMidiOutputCount, ProcessDataWithBuffers::kMaxSlotMidiOutputs);
        for (std::uint32_t i = 0; i < lists; ++i)
            data.mSlotMidiOutputs[i].mCount = 0;
    }
    return result;
}

void ProcessDataManager::SetUpAudio(Steinberg::Vst::ProcessData& host, ProcessDataWithBuffers& record,
                                    PlugInHandler* handler)
{
    Processor::NorvaneProcessData& data = record.Data();
    data.mFrameCount = host.numSamples;

    // Connects up to two channels of a bus; a null first channel or a wider bus connects none.
    const auto connect = [](const Steinberg::Vst::AudioBusBuffers& bus, float** pointers, AudioFault refusal,
                            bool logNone) -> std::uint32_t {
        // The last flag is true for the output bus alone: an output without channels raises a
        // fault, while an input without channels is quietly left unconnected. In each refused case
        // the count returned is 0, so the engine is told of no channel whose pointer was not set.
        const std::int32_t channels = bus.numChannels;
        if (channels > 2 || (channels == 0 && logNone))
        {
            AudioFaults::Shared().RaiseShowing(refusal, channels);
            return 0;
        }
        if (channels <= 0 || pointers == nullptr || bus.channelBuffers32 == nullptr ||
            bus.channelBuffers32[0] == nullptr)
            return 0;
        for (std::int32_t c = 0; c < channels; ++c)
            pointers[c] = bus.channelBuffers32[c];
        return std::uint32_t(channels);
    };

    const bool hasOutput = host.numOutputs > 0 && host.outputs != nullptr;
    // Reads the counts the record came in with, so it has to stand before the connects below,
    // which overwrite them with what the host really offers.
    const bool sideChainOnly = data.mInputChannelCount == 0 && data.mSideChainChannelCount > 0;
    const Steinberg::Vst::AudioBusBuffers* mainInput = nullptr;
    const Steinberg::Vst::AudioBusBuffers* auxInput = nullptr;
    if (host.numInputs > 0 && host.inputs != nullptr)
    {
        // An engine with a side chain but no main input gets the host's first input bus as its
        // side chain. Otherwise the first bus is the main input and a second one, if present, the
        // side chain. A handler of interface version 0 is given no input at all.
        if (sideChainOnly)
        {
            auxInput = &host.inputs[0];
        }
        else if (handler == nullptr || handler->GetInfo().mInterfaceVersion > 0)
        {
            mainInput = &host.inputs[0];
            if (host.numInputs > 1)
                auxInput = &host.inputs[1];
        }
    }

    if (!hasOutput)
    {
        // Without an output bus the input counts are cleared too, so the engine does not read
        // pointers left from an earlier block.
        AudioFaults::Shared().Raise(AudioFault::NoOutputBus);
        data.mOutputChannelCount = 0;
        data.mInputChannelCount = 0;
        data.mSideChainChannelCount = 0;
    }
    else
    {
        data.mOutputChannelCount = connect(host.outputs[0], data.mOutputs, AudioFault::UnsupportedBusChannels, true);
        data.mInputChannelCount =
            mainInput != nullptr
                ? std::int32_t(connect(*mainInput, data.mInputs, AudioFault::UnsupportedBusChannels, false))
                : 0;
        data.mSideChainChannelCount =
            auxInput != nullptr
                ? connect(*auxInput, data.mSideChainInputs, AudioFault::UnsupportedAuxChannels, false)
                : 0;
    }

    // Set for each block from the handler in use; without a handler they are cleared, or a record
    // used before would keep pointing at the channels of another engine.
    if (handler != nullptr)
    {
        data.mFeedbackChannels = handler->GetFeedbackChannels();
        data.mFeedbackChannelCount = handler->GetInfo().mLayoutC;
    }
    else
    {
        data.mFeedbackChannels = nullptr;
        data.mFeedbackChannelCount = 0;
    }
}

void ProcessDataManager::PerformClearRequests(std::uint32_t slot, bool notes)
{
    // ClearQueues runs on the message thread, which must not pop from rings the audio thread
    // reads. It stores how far each ring had been written, and this thread discards up to there:
    // with a mark of 12 and 9 entries read, three are dropped and a thirteenth survives. Meeting
    // the same mark again in a later block drops nothing, as the read count has passed it.
    if (QueuesOf(slot) == nullptr)
        return;
    SlotQueues& queues = *QueuesOf(slot);
    SlotClearRequest& request = mQueues->mClearRequests[slot];
    if (notes)
    {
        // Notes are cleared from SetUpMidi and values from SetUpParams, each just before its rings
        // are read, so nothing cleared is applied first.
        queues.mUiNotes.DiscardUpTo(request.mUiNotesMark.load(std::memory_order_acquire));
        queues.mHeldBackNotes.DiscardUpTo(request.mHeldBackMark.load(std::memory_order_acquire));
        return;
    }
    queues.mParamInputQueue.DiscardUpTo(request.mParamInputMark.load(std::memory_order_acquire));
    queues.mForwardedValues.DiscardUpTo(request.mForwardedMark.load(std::memory_order_acquire));
    // Data copies are freed by the message thread: they go back through the returned ring, and
    // whatever does not fit there waits for the next block.
    const std::uint64_t mark = request.mMessageInputMark.load(std::memory_order_acquire);
    // When the returned ring is full the loop stops with the read count below the mark, and the
    // next call carries on from there.
    while (queues.mMessageInputQueue.ReadCount() < mark && !queues.mReturnedDataMessages.IsFull())
    {
        DataMessage message;
        if (!queues.mMessageInputQueue.Pop(message))
            break;
        queues.mReturnedDataMessages.Push(message);
    }
}

bool ProcessDataManager::AddEnginePoints(ProcessDataWithBuffers& record, PlugInHandler& handler, ParamId id,
                                         const ParameterDescriptor& descriptor, std::int32_t sampleOffset, float value)
{
    Processor::NorvaneParameterPoint point;
    // False means that no packet could be made for this parameter. A full record raises its own
    // fault and still returns true, so callers do not report the same loss twice.
    if (!handler.CreateParameterPacket(descriptor, {mController->GetSlotInstrumentId(SlotOfParam(id)), id}, point,
                                       value))
        return false;
    point.mSampleOffset = sampleOffset;
    if (!record.AddParameterPoint(point))
    {
        RaiseNamingFault(*mController, AudioFault::ParamInputOverflow, id, NORVANE_AUDIO_FAULT_SITE);
        return true;
    }
    // One parameter may drive two engine indices, both with the same value and offset. A parameter
    // can thus take two places in the record, which is why ReadUiValues goes on only while more
    // than one is free.
    if (descriptor.mSecondEngineIndex)
    {
        point.mIndex = *descriptor.mSecondEngineIndex;
        if (!record.AddParameterPoint(point))
            RaiseNamingFault(*mController, AudioFault::ParamInputOverflow, id, NORVANE_AUDIO_FAULT_SITE);
    }
    return true;
}

void ProcessDataManager::ReadUiValues(ProcessDataWithBuffers& record, std::uint32_t slot, PlugInHandler* handler)
{
    // Applies what the message thread sent first, then what other slots forwarded, both before the
    // host's own changes of this block.
    if (QueuesOf(slot) == nullptr)
        return;
    SlotQueues& queues = *QueuesOf(slot);
    Processor::NorvaneProcessData& data = record.Data();
    const InstrumentId instrument =
        handler != nullptr ? InstrumentId(handler->GetInstrumentId()) : mController->GetSlotInstrumentId(slot);

    // Values that find no room stay in the ring for the next block and are not lost.
    while (ProcessDataWithBuffers::kMaxParameterPoints - data.mParameterPointCount > 1)
    {
        UiParamValue value;
        if (!queues.mParamInputQueue.Pop(value))
            break;
        // The value was queued for the instrument the slot held at that time. After a swap the
        // same id can mean another parameter, so it is dropped with a fault.
        if (value.mInstrument != instrument)
        {
            AudioFaults::Shared().Raise(AudioFault::UiValueOfOtherInstrument);
            continue;
        }
        // The cached value follows the user interface too, so that relative controllers and
        // takeover start from what the user set last.
        WriteCachedValue(value.mId, value.mValue);
        // Without a handler the value is still taken from the ring and cached; only the engine
        // point is left out.
        if (handler == nullptr)
            continue;
        const ParameterDescriptor& descriptor = mController->GetParamDescriptorById(value.mId);
        AddEnginePoints(record, *handler, value.mId, descriptor, 0, value.mValue);
    }

    // If the record filled up before all interface values were read, the forwarded ones wait too,
    // so they cannot overtake older interface values.
    if (!queues.mParamInputQueue.IsEmpty())
        return;
    while (ProcessDataWithBuffers::kMaxParameterPoints - data.mParameterPointCount > 1)
    {
        ForwardedValue value;
        if (!queues.mForwardedValues.Pop(value))
            break;
        WriteCachedValue(value.mId, value.mValue);
        // The forwarded value keeps its sample offset from the sending slot, while interface
        // values above are placed at the start of the block.
        if (handler == nullptr)
            continue;
        const ParameterDescriptor& descriptor = mController->GetParamDescriptorById(value.mId);
        AddEnginePoints(record, *handler, value.mId, descriptor, value.mSampleOffset, value.mValue);
    }
}

bool ProcessDataManager::SetUpParams(const HostParameterLists& lists, ProcessDataWithBuffers& record,
                                     std::uint32_t slot, PlugInHandler* handler)
{
    // The order below matters: the clear marks come first so that nothing cleared is applied, then
    // data messages and interface values, and the host's changes last, so that for a parameter set
    // by both the host's value ends up in the cache.
    if (QueuesOf(slot) == nullptr || mController == nullptr)
        return true;
    PerformClearRequests(slot, false);

    SlotQueues& queues = *QueuesOf(slot);
    // Data copies taken now come back through the returned ring after the block; take no more
    // than it can hold, so that the audio thread never has to free one itself.
    const std::size_t returnRoom = SlotQueues::kDataMessages - queues.mReturnedDataMessages.Size();
    const std::size_t dataBudget = std::min<std::size_t>(ProcessDataWithBuffers::kMaxDataParameterChanges, returnRoom);
    for (std::size_t i = 0; i < dataBudget; ++i)
    {
        // The message is looked at first and popped only once the record has taken it, so one the
        // record refuses stays queued with its copy still owned by the ring.
        const DataMessage* message = queues.mMessageInputQueue.Front();
        if (message == nullptr)
            break;
        if (!record.AddDataParameterChange({message->mEngineIndex, message->mSize, message->mData}))
            break;
        DataMessage taken;
        queues.mMessageInputQueue.Pop(taken);
    }

    ReadUiValues(record, slot, handler);

    bool result = true;
    // A block without a host list is a success.
    if (lists.mFromHost != nullptr)
        ReadHostChanges(lists, record, slot, handler, result);
    return result;
}

void ProcessDataManager::ReadHostChanges(const HostParameterLists& lists, ProcessDataWithBuffers& record,
                                         std::uint32_t slot, PlugInHandler* handler, bool& result)
{
    // Every queue in the list is one parameter with its points in this block. A queue is first
    // resolved to a target, directly or through a MIDI controller helper, then tested for whether
    // it concerns this slot, and only then are its points turned into engine points, macro
    // destinations and reports. The list holds the parameters of all slots, so most of the skips
    // below are ordinary and raise no fault.
    Steinberg::Vst::IParameterChanges& changes = *lists.mFromHost;
    const bool offline = lists.mOffline;
    const Steinberg::int32 queueCount = changes.getParameterCount();
    if (queueCount <= 0)
        return;

    const bool switchOn = mController->IsMidiControllerSwitchOn();
    MidiLearnWatch* const learn = mController->GetMidiLearnWatch();
    const InstrumentId slotInstrument =
        handler != nullptr ? InstrumentId(handler->GetInstrumentId()) : mController->GetSlotInstrumentId(slot);
    // An instrument without descriptors, or with no MIDI helpers, leaves firstHelper empty, and
    // every id is then taken as an ordinary parameter.
    const ParameterDescriptors* slotDescriptors = FindParameterDescriptors(slotInstrument);
    std::optional<ParamId> firstHelper;
    if (slotDescriptors != nullptr && slotDescriptors->mFirstMIDIHelper != 0xFFFFFFFFu)
        firstHelper = slot * kParamIdsPerSlot + slotDescriptors->mFirstMIDIHelper;
    if (IMacroMappings* macros = mController->GetParamMappingMgr())
        macros->ConsumeChangeFlag();

    const std::uint32_t slotCount = mProcessorSlots != nullptr ? mProcessorSlots->GetSlotCount() : 0;
    Processor::NorvaneProcessData& data = record.Data();
    // What a controller's value reported now was applied after: a state sent after it fences it out.
    const std::uint64_t inputsTaken = QueuesOf(slot)->mParamInputQueue.ReadCount();

    for (Steinberg::int32 q = 0; q < queueCount; ++q)
    {
        Steinberg::Vst::IParamValueQueue* queue = changes.getParameterData(q);
        if (queue == nullptr)
            continue;
        const Steinberg::int32 pointCount = queue->getPointCount();
        if (pointCount <= 0)
            continue;

        ParamId target = queue->getParameterId();
        bool viaHelper = false;
        MidiCcAssignment assignment;
        std::int32_t controller = 0;
        std::int32_t channel = 0;
        if (firstHelper && target >= *firstHelper && target < *firstHelper + kMidiCcHelperCount &&
            mIsSetUp.load(std::memory_order_relaxed))
        {
            // With the first helper at 1000, target 1265 is helper 265: channel 2, controller 5.
            // Both count from 0.
            const std::uint32_t helper = target - *firstHelper;
            channel = std::int32_t(helper / kMidiCcHelperControllers);
            controller = std::int32_t(helper % kMidiCcHelperControllers);
            if (learn != nullptr && learn->IsLearning())
            {
                // The controller is being learned: it drives nothing meanwhile, and the message
                // thread learns it (the main slot's, the one the host maps controllers to).
                if (slot == 0)
                    learn->Heard(controller, channel);
                continue;
            }
            assignment = mController->GetMidiAssignment(controller, channel);
            // A controller that is not assigned, is assigned but inactive, or has a negative
            // target drives nothing, and none does while the controller switch is on.
            if (!assignment.mFound || !assignment.mActive || switchOn || assignment.mTargetId < 0)
                continue;
            target = ParamId(assignment.mTargetId);
            viaHelper = true;
            // When rendering offline, modes 1 and 2 are treated as mode 0. Mode 3 stays, since it
            // decides how the controller's value is read and not only when it takes hold.
            if (offline && (assignment.mTakeoverMode == 1 || assignment.mTakeoverMode == 2))
                assignment.mTakeoverMode = 0;
        }

        const ParameterDescriptor& descriptor = mController->GetParamDescriptorById(target);
        // An empty name marks a descriptor for an id the instrument does not have.
        if (descriptor.name.empty())
        {
            AudioFaults::Shared().Raise(AudioFault::UnknownHostParam);
            result = false;
            continue;
        }
        const bool notSent = descriptor.mProcessorTarget == ProcessorTarget::NotTransmitted;
        if (!notSent)
        {
            if (slot >= slotCount)
            {
                AudioFaults::Shared().Raise(AudioFault::InvalidProcessorSlot);
                // A parameter tied to one processor cannot be placed without a slot and is
                // skipped; one tied to none goes on to the test of its engine index.
                if (descriptor.mProcessorIndex >= 0)
                    continue;
            }
            else if (descriptor.mProcessorIndex >= 0 &&
                     descriptor.mProcessorIndex != mProcessorSlots->GetSlotProcessorId(slot))
            {
                // The parameter belongs to the processor of another slot, whose own pass over the
                // same list takes it.
                continue;
            }
            // A parameter meant for the engine but without an index there cannot be delivered. The
            // fault names it and the overall result turns false.
            if (descriptor.mEngineIndex < 0)
            {
                RaiseNamingFault(*mController, AudioFault::UnconnectedParam, target, NORVANE_AUDIO_FAULT_SITE);
                result = false;
                continue;
            }
        }
        else if (slot != 0 && descriptor.mProcessorIndex < 0)
        {
            // A parameter no engine receives and no processor owns is handled in the main slot's
            // pass alone, or it would be shown once per slot.
            continue;
        }

        IMacroMappings* macros = mController->GetParamMappingMgr();
        // A target reached through a controller is offered to the macros in any case, while one
        // the host sets directly must be a macro source both by its descriptor and by the macro
        // manager.
        const bool isMacroSource =
            macros != nullptr &&
            ((DescriptorRoles::IsMacroSource(descriptor) && macros->IsMacroSource(target)) || viaHelper);
        // Only a part slot withholds a value, and only for a parameter that is sent to an engine
        // and whose descriptor asks for it.
        const bool forwarded = !(slot != 0 && !notSent && DescriptorRoles::KeepsPartSlotsFromForwarding(descriptor));
        // A controller the host hands the processor alone: nobody else sees the values applied. One it
        // sends both ways is applied by the side that came first. Told from the pass of the slot the
        // parameter belongs to: the host's changes reach the other slots' engines too, and a slot
        // that did not render the last block reads them once more.
        const bool reported = viaHelper && SlotOfParam(target) == slot &&
                              mControllerRoutes.TakeForProcessor(controller, channel);
        // The host knows the main slot's parameters alone.
        ControllerValueToHost toHost{reported && target < kParamIdsPerSlot ? lists.mToHost : nullptr};

        for (Steinberg::int32 p = 0; p < pointCount; ++p)
        {
            Steinberg::int32 offset = 0;
            Steinberg::Vst::ParamValue point = 0.0;
            if (queue->getPoint(p, offset, point) != Steinberg::kResultOk)
            {
                // One unreadable point costs only itself; the remaining points of the queue are
                // still applied.
                AudioFaults::Shared().Raise(AudioFault::UnreadableHostEvent);
                continue;
            }
            float value = float(point);
            if (viaHelper)
            {
                // The controller's 0 to 1 is stretched onto the assignment's range: from 0.2 to
                // 0.8 a point of 0.25 gives 0.35. A minimum above the maximum makes the range
                // negative and so reverses the controller: from 1 to 0 the same point gives 0.75.
                const float range = assignment.mMaximum - assignment.mMinimum;
                value = assignment.mMinimum + value * range;
                if (assignment.mTakeoverMode == 3)
                {
                    // Two's-complement steps: the configuration turns the controller's value into the
                    // parameter's, as the controller's own side does.
                    float converted = ReadCachedValue(target);
                    mController->ApplyMidiTakeover(controller, channel, 3, converted, value);
                    value = converted;
                }
                if (assignment.mRelative)
                {
                    // Starts from the raw point, not from the stretched value. At full range,
                    // controller value 65 is 0.511811, which is 0.007874 above the centre, so a
                    // parameter at 0.5 moves to 0.507874. Each forwarded point writes the cache,
                    // so several steps in one block add up.
                    value = (float(point) - kRelativeCentre) * range + ReadCachedValue(target);
                    // The limits are sorted first because a reversed assignment has its minimum
                    // above its maximum, which std::clamp does not allow.
                    value = std::clamp(value, std::min(assignment.mMinimum, assignment.mMaximum),
                                       std::max(assignment.mMinimum, assignment.mMaximum));
                }
                else if (assignment.mTakeoverMode != 3)
                {
                    float applied = ReadCachedValue(target);
                    // Until the controller has taken over, the point is dropped whole: no engine
                    // point, no macro update, no report to the controller or the host.
                    if (!mController->ApplyMidiTakeover(controller, channel, assignment.mTakeoverMode, applied, value))
                        continue;
                    value = applied;
                }
            }
            else if (const std::uint32_t owner = SlotOfParam(target); owner < kCachedSlots)
            {
                // A semitone the host chose plays as that semitone; the instrument holds it so too.
                value = mWholeUnits[owner].Take(target, descriptor.mMapping, value);
            }
            if (slot == 0 && ((mAllNotesOffId && target == *mAllNotesOffId) ||
                              (mAllSoundsOffId && target == *mAllSoundsOffId)))
            {
                // Whatever value the host sent, the engine gets a 1 followed by a 0 at the same
                // sample offset. The parameter so returns to rest, and the next request is again a
                // rise from 0.
                ForwardParamValue(record, target, offset, slot, handler, 1.0f);
                value = 0.0f;
            }
            if (forwarded)
            {
                // The engine point comes first and the cache after it. The cache has to be written
                // for every point, as the next relative step or takeover test starts from it.
                ForwardParamValue(record, target, offset, slot, handler, value);
                UpdateMappedValues(target, value);
            }
            if (isMacroSource)
                SendMacroDestinations(record, slot, handler, target, value, offset, pointCount);
            // Channel and controller are packed into one number like the helper ids, so channel 2,
            // controller 5 becomes 265. Being 0 or more, it lets the drain tell this entry from a
            // value the engine reported.
            if (reported)
                ReportControllerValue(slot,
                                      {.mId = target,
                                       .mSampleOffset = offset,
                                       .mValue = value,
                                       .mController = channel * std::int32_t(kMidiCcHelperControllers) + controller,
                                       .mInputsTaken = inputsTaken},
                                      toHost);
        }
        (void)data;
    }
}

void ProcessDataManager::ReportControllerValue(std::uint32_t slot, const OutputValue& value, ControllerValueToHost& toHost)
{
    // The value goes two ways: through the output ring to the controller, and into the host's
    // output list where there is one. A full ring does not keep the value from the host.
    if (!PushOutputValue(slot, value))
    {
        AudioFaults::Shared().Raise(AudioFault::ParamOutputQueueFull, std::int32_t(value.mId));
        // While this flag is up the engine's output values of the slot are not collected. The next
        // drain of the slot lowers it.
        mOutputOverflow[slot].store(true, std::memory_order_release);
    }
    if (toHost.mList == nullptr)
        return;
    // The queue is kept in toHost, so the later points of the same parameter are added to it and
    // no second queue is opened for them.
    Steinberg::int32 index = 0;
    // Taken at the first value: a queue without a point is no value for the host.
    if (toHost.mQueue == nullptr)
        toHost.mQueue = toHost.mList->addParameterData(value.mId, index);
    if (toHost.mQueue != nullptr)
        toHost.mQueue->addPoint(value.mSampleOffset, value.mValue, index);
}

void ProcessDataManager::SendMacroDestinations(ProcessDataWithBuffers& record, std::uint32_t slot,
                                               PlugInHandler* handler, ParamId source, float value,
                                               std::int32_t sampleOffset, std::int32_t pointCount)
{
    IMacroMappings* macros = mController->GetParamMappingMgr();
    // The destinations are written into a member array of fixed size, so nothing is allocated
    // here. The count is held to that size before it is used as a bound.
    const std::size_t found = std::min(macros->ComputeDestinations(source, value, this, mMacroDestinations),
                                       mMacroDestinations.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < found; ++i)
    {
        const ParameterDescriptor& descriptor = mController->GetParamDescriptorById(mMacroDestinations[i].mId);
        const bool notSent = descriptor.mProcessorTarget == ProcessorTarget::NotTransmitted;
        // A destination in this slot that no engine receives and that has no linked parameter
        // leads nowhere and is dropped. The rest are moved to the front of the same array.
        if (SlotOfParam(mMacroDestinations[i].mId) == slot && notSent && descriptor.singleid < 0)
            continue;
        mMacroDestinations[kept++] = mMacroDestinations[i];
    }
    if (kept == 0)
        return;
    const std::size_t room = ProcessDataWithBuffers::kMaxParameterPoints - record.Data().mParameterPointCount;
    // Asks for room for all points of the queue times all destinations: 4 points on 3 destinations
    // need 12 free places. When they are not there, none of the destinations moves, so a macro
    // does not leave half of its targets behind.
    if (room < std::size_t(pointCount) * kept)
    {
        RaiseNamingFault(*mController, AudioFault::MacroInputOverflow, source);
        return;
    }
    for (std::size_t i = 0; i < kept; ++i)
    {
        ParamId id = mMacroDestinations[i].mId;
        float destinationValue = mMacroDestinations[i].mValue;
        const ParameterDescriptor* descriptor = &mController->GetParamDescriptorById(id);
        if (descriptor->mProcessorTarget == ProcessorTarget::NotTransmitted)
        {
            // A destination kept from the engine drives its linked parameter, inverted.
            if (const auto linked = DescriptorRoles::LinkedParamId(*descriptor, id))
            {
                // A destination value of 0.3 thus sets the linked parameter to 0.7.
                destinationValue = 1.0f - destinationValue;
                id = *linked;
                descriptor = &mController->GetParamDescriptorById(id);
            }
        }
        // The cache is written for every destination, but only those of the slot being prepared
        // get an engine point, as the record belongs to that slot's engine.
        WriteCachedValue(id, destinationValue);
        if (handler != nullptr && SlotOfParam(id) == slot)
            AddEnginePoints(record, *handler, id, *descriptor, sampleOffset, destinationValue);
    }
}

void ProcessDataManager::ForwardParamValue(ProcessDataWithBuffers& record, ParamId id, std::int32_t sampleOffset,
                                           std::uint32_t slot, PlugInHandler* handler, float value)
{
    if (mProcessorSlots == nullptr)
        return;
    // The slot is taken from the id as it came in, before any link is followed, and decides which
    // engine receives the value in the end.
    const std::uint32_t paramSlot = SlotOfParam(id);
    if (paramSlot >= kQueueSlots || paramSlot >= mController->GetSlotCount())
    {
        AudioFaults::Shared().RaiseShowing(AudioFault::ParamIdOutOfRange, id, paramSlot);
        return;
    }

    const ParameterDescriptor* descriptor = &mController->GetParamDescriptorById(id);
    // Walks from a parameter the engine does not receive to the one it stands for, inverting the
    // value at every step: 0.3 becomes 0.7 after one link and 0.3 again after two.
    for (int step = 0; descriptor->mProcessorTarget == ProcessorTarget::NotTransmitted; ++step)
    {
        const auto linked = DescriptorRoles::LinkedParamId(*descriptor, id);
        if (!linked || step >= kMaxLinkSteps)
        {
            // At the end of the links an unsent parameter goes no further, unless its descriptor
            // says it shows such values; then the value is sent to the controller through the
            // output ring.
            if (!DescriptorRoles::ShowsUnsentValues(*descriptor))
                return;
            if (!PushOutputValue(paramSlot, {id, sampleOffset, value}))
                AudioFaults::Shared().Raise(AudioFault::ParamOutputQueueFull, std::int32_t(id));
            break;
        }
        id = *linked;
        value = 1.0f - value;
        descriptor = &mController->GetParamDescriptorById(id);
    }

    // Values for the slot being prepared go straight into its record. Those for another slot are
    // put into that slot's forwarding ring, which its ReadUiValues empties when its own record is
    // prepared.
    if (paramSlot == slot)
    {
        if (handler == nullptr)
            return;
        if (!AddEnginePoints(record, *handler, id, *descriptor, sampleOffset, value))
            RaiseNamingFault(*mController, AudioFault::ParamPacketFailed, id);
        return;
    }
    if (SlotQueues* queues = QueuesOf(paramSlot))
        queues->mForwardedValues.Push({id, value, sampleOffset});
}

// ---------------------------------------------------------------------------------------------
// MIDI input

std::uint8_t ProcessDataManager::SelectedMidiChannel() const
{
    // The result is 0 for all channels or the chosen channel counted from 1: a parameter value of
    // 0 gives 0, 0.5 gives 8 and 1 gives 16.
    if (!mMidiChannelId)
        return 0;
    return std::uint8_t(std::clamp(int(mMidiChannelValue.load(std::memory_order_acquire) * 16.0f), 0, 16));
}

void ProcessDataManager::SetUpMidi(Steinberg::Vst::ProcessData& host, ProcessDataWithBuffers& record,
                                   std::uint32_t slot, PlugInHandler* handler, std::int32_t& eventCode)
{
    // Events enter in a fixed order: notes held back in earlier blocks, notes from the on-screen
    // keyboard, then the host's events. All pass through PushMidiEvent, which may change eventCode
    // on the way and so decide what becomes of the events after it.
    if (QueuesOf(slot) == nullptr)
        return;
    PerformClearRequests(slot, true);
    SlotQueues& queues = *QueuesOf(slot);

    if (eventCode != kHoldAll)
    {
        // Only what was held back before this block is replayed; what is held back again now
        // waits for a later block.
        const std::uint64_t end = queues.mHeldBackNotes.WriteCount();
        // The code is tested again before every pop because a replayed note-on can itself start a
        // new hold. The notes not yet popped then stay in the ring in their order.
        NorvaneMidiEvent event;
        while (eventCode != kHoldAll && queues.mHeldBackNotes.ReadCount() < end && queues.mHeldBackNotes.Pop(event))
            PushMidiEvent(slot, handler, record, event, eventCode, true);
    }

    // Called even while everything is held, between the replayed notes and the new ones.
    OnBeforeMidiInput(slot, handler, host, record, eventCode);
    // During a hold the keyboard notes simply stay in their own ring and are read once the hold is
    // over.
    if (eventCode != kHoldAll)
    {
        NorvaneMidiEvent event;
        while (queues.mUiNotes.Pop(event))
            PushMidiEvent(slot, handler, record, event, eventCode, true);
    }

    // The host's events are read even during a hold, because its list is gone after this block:
    // PushMidiEvent copies them into the held-back ring.
    ReadHostEvents(host, record, slot, handler, eventCode);
}

void ProcessDataManager::ReadHostEvents(Steinberg::Vst::ProcessData& host, ProcessDataWithBuffers& record,
                                        std::uint32_t slot, PlugInHandler* handler, std::int32_t& eventCode)
{
    Steinberg::Vst::IEventList* events = host.inputEvents;
    if (events == nullptr)
        return;
    // Events already added in this block, such as replayed notes, have used up part of the record,
    // so only the rest is open to the host. The events beyond it are dropped from the end, with
    // one fault for the block.
    const std::int32_t room = std::int32_t(ProcessDataWithBuffers::kMaxMidiEvents - record.Data().mMidiEventCount);
    std::int32_t count = events->getEventCount();
    if (count > room)
    {
        AudioFaults::Shared().Raise(AudioFault::MidiInputOverflow);
        count = std::max(room, 0);
    }
    // Read once, so that a change of the channel parameter does not split the events of one block.
    const std::uint8_t selected = SelectedMidiChannel();

    for (std::int32_t i = 0; i < count; ++i)
    {
        Steinberg::Vst::Event event{};
        if (events->getEvent(i, event) != Steinberg::kResultOk)
        {
            AudioFaults::Shared().Raise(AudioFault::UnreadableHostEvent);
            continue;
        }
        std::uint8_t status = 0;
        std::int16_t channel = 0;
        std::uint8_t data1 = 0;
        std::uint8_t data2 = 0;
        switch (event.type)
        {
        case Steinberg::Vst::Event::kNoteOnEvent:
            channel = event.noteOn.channel;
            // The channel in the status byte has four bits, while the full number is kept in
            // channel for the filter below.
            status = std::uint8_t(0x90 | (channel & 0x0F));
            data1 = std::uint8_t(event.noteOn.pitch & 0x7F);
            data2 = NoteOnVelocity(event.noteOn.velocity);
            break;
        case Steinberg::Vst::Event::kNoteOffEvent:
            channel = event.noteOff.channel;
            status = std::uint8_t(0x80 | (channel & 0x0F));
            data1 = std::uint8_t(event.noteOff.pitch & 0x7F);
            // A release velocity may well be 0, so unlike a note-on it has no lower limit of 1.
            data2 = std::uint8_t(std::clamp(int(event.noteOff.velocity * 127.0f), 0, 127));
            break;
        case Steinberg::Vst::Event::kPolyPressureEvent:
            channel = event.polyPressure.channel;
            status = std::uint8_t(0xA0 | (channel & 0x0F));
            data1 = std::uint8_t(event.polyPressure.pitch & 0x7F);
            data2 = std::uint8_t(std::clamp(int(event.polyPressure.pressure * 127.0f), 0, 127));
            break;
        // The events passed over are not logged, nor is each note and its channel: this runs on
        // the audio thread, where a log line would take the log's lock and allocate (and write the
        // file) once per event.
        case Steinberg::Vst::Event::kDataEvent:
        default:
            continue;
        }

        if (mMidiChannelId)
        {
            // The selection counts from 1 and the host's channels from 0: a selection of 3 lets
            // channel 2 through. A selection of 0 lets every channel through.
            if (selected != 0 && selected != channel + 1)
                continue;
        }
        PushMidiEvent(slot, handler, record, MakeEvent(status, data1, data2, event.sampleOffset), eventCode, true);
    }
}

bool ProcessDataManager::PushMidiEvent(std::uint32_t slot, PlugInHandler* handler, ProcessDataWithBuffers& record,
                                       const NorvaneMidiEvent& event, std::int32_t& eventCode, bool fromQueueOrHost)
{
    // Returns true for just one event: the note-on that turned kHoldNextNoteOn into kHoldAll.
    // False says nothing about whether the event reached the record.
    if (QueuesOf(slot) == nullptr)
        return false;
    SlotQueues& queues = *QueuesOf(slot);
    if (eventCode == kHoldAll)
    {
        // The sample offset is reset to 0, since it refers to a block that will be over when the
        // event is replayed. Events that come neither from a queue nor from the host are not kept.
        if (fromQueueOrHost)
            queues.mHeldBackNotes.Push({event.mMidiWord, 0, event.mLength});
        return false;
    }

    const MidiWord word = event.mMidiWord;
    if (IsNoteOnOrOff(word))
    {
        const std::uint8_t key = MidiData1(word) & 0x7F;
        if (IsSoundingNoteOn(word))
        {
            // The count goes up only when the key was not held, so a repeated note-on does not
            // count twice and one release brings it back down.
            if (!mHeldNotes[slot].test(key))
                ++mHeldNoteCount[slot];
            mHeldNotes[slot].set(key);
            // The same keys are mirrored into atomic 64-bit words that other threads can read
            // without a lock. Key 70 is bit 6 of word 1.
            mSoundingKeys[slot][key >> 6].fetch_or(std::uint64_t{1} << (key & 63), std::memory_order_relaxed);
        }
        else if (mHeldNotes[slot].test(key))
        {
            // Reached only for a key that is held, so a stray release cannot take the count below
            // 0.
            mHeldNotes[slot].reset(key);
            --mHeldNoteCount[slot];
            mSoundingKeys[slot][key >> 6].fetch_and(~(std::uint64_t{1} << (key & 63)), std::memory_order_relaxed);
        }
    }
    else if (!AcceptMidiEvent(slot, handler, record, word, event.mSampleOffset, fromQueueOrHost))
    {
        return false;
    }

    // Stands after the key bookkeeping: a part slot whose instrument id is 0 still tracks its
    // keys, although its events are not passed on unless the configuration value is set.
    if (slot != 0 && mController != nullptr && mController->GetSlotInstrumentId(slot) == 0 &&
        !(mProcessorSlots != nullptr && mProcessorSlots->GetConfigurationValue()))
        return false;

    const bool soundingNoteOn = IsSoundingNoteOn(word);
    // kHoldNextNoteOn keeps back sounding note-ons and lets all else through. kNoteOffsOnly lets
    // releases through and nothing more, so controllers are kept back as well.
    const bool passes = !(soundingNoteOn && (eventCode == kHoldNextNoteOn || eventCode == kNoteOffsOnly)) &&
                        !(eventCode == kNoteOffsOnly && !IsNoteOnOrOff(word));
    if (passes)
        record.AddMidiEvent(event);

    if (eventCode == kHoldNextNoteOn && soundingNoteOn && fromQueueOrHost)
    {
        // The first note-on of the hold is stored, and the code turns to kHoldAll so that whatever
        // follows queues up behind it. Were later events let through, a release could reach the
        // engine before its own note.
        queues.mHeldBackNotes.Push({word, 0, event.mLength});
        eventCode = kHoldAll;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Output

bool ProcessDataManager::PushOutputValue(std::uint32_t slot, const OutputValue& value)
{
    SlotQueues* queues = QueuesOf(slot);
    // A slot without queues and a full ring both give false.
    return queues != nullptr && queues->mParamOutputQueue.Push(value);
}

bool ProcessDataManager::TearDownNorvaneProcessData(ProcessDataWithBuffers& record, Steinberg::Vst::ProcessData& host,
                                                    std::uint32_t slot, PlugInHandler* handler, bool collect)
{
    Processor::NorvaneProcessData& data = record.Data();
    if (QueuesOf(slot) == nullptr)
    {
        AudioFaults::Shared().RaiseShowing(AudioFault::TearDownOfUnknownSlot, slot);
        return false;
    }

    // The data copies the engine was given go back to be freed whatever else fails, or they
    // would be lost when the record is next reset.
    SlotQueues& queues = *QueuesOf(slot);
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < data.mDataParameterChangeCount; ++i)
    {
        // Copies the ring has no room for are moved to the front of the record's list and stay
        // counted there, so their pointers are not dropped here.
        const Processor::DataParameterChange& change = data.mDataParameterChanges[i];
        const DataMessage message{change.mIndex, change.mSize, static_cast<std::byte*>(const_cast<void*>(change.mData))};
        if (!queues.mReturnedDataMessages.Push(message))
            data.mDataParameterChanges[kept++] = change;
    }
    data.mDataParameterChangeCount = kept;

    // A null handler is looked up as instrument 0. An unknown instrument ends the work here, after
    // the data copies have been handed back.
    const InstrumentId instrument = handler != nullptr ? InstrumentId(handler->GetInstrumentId()) : 0;
    if (FindParameterDescriptors(instrument) == nullptr)
    {
        AudioFaults::Shared().RaiseShowing(AudioFault::TearDownOfUnknownInstrument, instrument);
        return false;
    }

    if (collect)
    {
        // Messages are collected even while the overflow flag is up, since it concerns the ring of
        // values only.
        CollectOutputMessages(record, slot, instrument);
        if (!mOutputOverflow[slot].load(std::memory_order_acquire))
            CollectOutputValues(record, slot, *handler);

        std::vector<std::unique_ptr<FeedbackStream>>& streams = mFeedbackStreams[slot];
        if (data.mFeedbackChannelCount > 0)
        {
            // ResizeFeedbackStreams must have made at least as many streams as the engine has
            // channels. Otherwise none is written, and a fault is raised in place of reading past
            // the vector.
            if (std::size_t(data.mFeedbackChannelCount) > streams.size())
            {
                AudioFaults::Shared().Raise(AudioFault::TooManyFeedbackStreams);
            }
            else if (data.mFeedbackChannels != nullptr)
            {
                for (std::int32_t c = 0; c < data.mFeedbackChannelCount; ++c)
                    if (streams[c] != nullptr && data.mFeedbackChannels[c] != nullptr)
                        streams[c]->Write(data.mFeedbackChannels[c], std::size_t(std::max(data.mFrameCount, 0)));
            }
        }
    }
    // What was not collected is dropped here, so the outputs of one block cannot be taken again
    // with the next.
    data.mOutputMessageCount = 0;
    data.mOutputValueCount = 0;
    if (handler != nullptr)
        KeepPlayedFrequencies(slot, *handler, collect);

    SendMidiToHost(record, host, slot);

    // Both first-note ids are needed, because the notes of a part slot are also shown on the main
    // keyboard by the distance between the two.
    if ((collect || slot == 0) && mFirstNoteParam[0] && mFirstNoteParam[slot])
        PublishNoteDisplay(record, slot);

    if (mOutputMidi != nullptr && mOutputMidi->HasPendingOutput())
        mOutputMidi->WakeOutputThread();
    return true;
}

void ProcessDataManager::KeepPlayedFrequencies(std::uint32_t slot, const PlugInHandler& handler, bool collected)
{
    // Starts zeroed, so the places the handler does not fill are stored as 0 and no frequency of
    // an earlier block remains there.
    std::array<float, kPlayedFrequencies> read{};
    const int count = handler.ReadPlayedFrequencies(read.data(), static_cast<std::int32_t>(read.size()));
    // The engine in use and the one being faded out keep separate lists, and GetPlayedFrequencies
    // joins them.
    PlayedFrequencies& kept = collected ? mPlayedFrequencies[slot] : mFadingFrequencies[slot];
    for (std::size_t i = 0; i < read.size(); ++i)
        kept.mValues[i].store(read[i], std::memory_order_relaxed);
    // One writer, this thread: the collected report's number moves on only here.
    const std::uint64_t report = mPlayedFrequencies[slot].mReport.load(std::memory_order_relaxed);
    // A fading engine's list is stamped with the number of the latest collected report, which lets
    // the reader tell how old it is. If that number stands at 7, a fading list gets 7 and the next
    // collected one 8.
    kept.mReport.store(collected ? report + 1 : report, std::memory_order_relaxed);
    // Stored last with release order: a reader that acquires the count also sees the frequencies
    // and the report number stored before it.
    kept.mCount.store(count, std::memory_order_release);
}

int ProcessDataManager::GetPlayedFrequencies(std::uint32_t slot,
                                             std::array<float, kPlayedFrequencies>& frequencies) const
{
    frequencies.fill(0.0f);
    // An unknown slot gives -1, and a negative count kept from the handler is returned as it is.
    // In both cases the array is all zeros.
    if (slot >= kQueueSlots)
        return -1;
    const PlayedFrequencies& kept = mPlayedFrequencies[slot];
    const int count = std::min(kept.mCount.load(std::memory_order_acquire), static_cast<int>(frequencies.size()));
    for (int i = 0; i < count; ++i)
        frequencies[static_cast<std::size_t>(i)] = kept.mValues[static_cast<std::size_t>(i)].load(std::memory_order_relaxed);
    if (count < 0)
        return count;
    // A fading engine's list counts while it was written beside the collected report just made or
    // the one before (the lanes of a block finish in either order).
    const PlayedFrequencies& fading = mFadingFrequencies[slot];
    const int extra = std::min(fading.mCount.load(std::memory_order_acquire), static_cast<int>(kPlayedFrequencies));
    // With the collected report at 8, a fading list stamped 7 or 8 is still current and one
    // stamped 6 is left out.
    const bool current =
        fading.mReport.load(std::memory_order_relaxed) + 1 >= kept.mReport.load(std::memory_order_relaxed);
    int total = count;
    for (int i = 0; current && i < extra && total < static_cast<int>(frequencies.size()); ++i)
    {
        const float f = fading.mValues[static_cast<std::size_t>(i)].load(std::memory_order_relaxed);
        // The same note from both engines is one pitch on the list.
        const auto same = [f](float listed) { return std::abs(listed - f) <= 0.001f * f; };
        // Two pitches within a thousandth of each other are one: beside 440, a reading of 440.3 is
        // left out and 441 is added. Zeros are skipped, and the list stops at the size of the
        // array.
        if (f > 0.0f && std::none_of(frequencies.begin(), frequencies.begin() + total, same))
            frequencies[static_cast<std::size_t>(total++)] = f;
    }
    return total;
}

void ProcessDataManager::CollectOutputMessages(ProcessDataWithBuffers& record, std::uint32_t slot,
                                               InstrumentId instrument)
{
    Processor::NorvaneProcessData& data = record.Data();
    if (data.mOutputMessageCount == 0 || data.mOutputMessages == nullptr)
        return;
    if (QueuesOf(slot) == nullptr)
        return;
    SlotQueues& queues = *QueuesOf(slot);
    OutputMessageArena& arena = *mArenas[slot];
    OutputMessageArena* reserve = mReserves[slot].get();
    // One fault for the whole block. The messages that still fit are queued, and the surplus is
    // dropped by the test for a full ring in the loop.
    if (data.mOutputMessageCount > SlotQueues::kOutputMessages - queues.mMessageOutputQueue.Size())
        AudioFaults::Shared().Raise(AudioFault::OutputMessageOverflow);
    const ParameterDescriptors& descriptors = GetParameterDescriptors(instrument);

    for (std::uint32_t i = 0; i < data.mOutputMessageCount; ++i)
    {
        const Processor::DataParameterChange& message = data.mOutputMessages[i];
        ParamId id = kNoParamId;
        // An engine index that belongs to no parameter of the instrument costs only this message.
        if (!GetParamIdFromEngineIndex(instrument, slot, message.mIndex, id) || id == kNoParamId)
        {
            AudioFaults::Shared().RaiseShowing(AudioFault::UnknownEngineOutput, message.mIndex);
            continue;
        }
        // Checked before taking arena room: room taken for a message that is then dropped would
        // break the order in which the message thread gives the room back.
        if (queues.mMessageOutputQueue.IsFull())
            continue;
        // A negative size counts as empty.
        const std::uint64_t size = std::uint64_t(std::max<std::int64_t>(message.mSize, 0));
        // The common arena is tried first. The reserve is kept for messages that may not be lost,
        // so those that may be are dropped without a fault when the arena is full.
        std::byte* payload = arena.Take(size);
        const bool fromArena = payload != nullptr;
        if (!fromArena)
        {
            if (DescriptorOfSlotParam(descriptors, id).mCanLoseMessageFromProcessor)
                continue;
            payload = reserve != nullptr ? reserve->Take(size) : nullptr;
            if (payload == nullptr)
            {
                const auto amount = std::uint32_t(std::min<std::uint64_t>(size, 0xFFFFFFFFu));
                // The size is stored in 32 bits for the log line and saturates at the largest
                // value, so a huge size does not wrap into a small one.
                AudioFaults::Shared().RaiseNaming(AudioFault::OutputMessageLost,
                                                  {{instrument, id}, {}, nullptr, amount});
                continue;
            }
        }
        // The payload is copied into the arena, so the queued entry does not point into the
        // engine's own memory.
        if (size > 0 && message.mData != nullptr)
            std::memcpy(payload, message.mData, size);
        // The entry records which store it came from, as DrainOutputMessages has to release it to
        // the same one.
        queues.mMessageOutputQueue.Push({id, fromArena, std::int64_t(size), payload, !fromArena});
    }
}

void ProcessDataManager::CollectOutputValues(ProcessDataWithBuffers& record, std::uint32_t slot,
                                             PlugInHandler& handler)
{
    Processor::NorvaneProcessData& data = record.Data();
    if (data.mOutputValueCount == 0 || data.mOutputValues == nullptr)
        return;
    const InstrumentId instrument = InstrumentId(handler.GetInstrumentId());
    const ParameterDescriptors& descriptors = GetParameterDescriptors(instrument);

    for (std::uint32_t i = 0; i < data.mOutputValueCount; ++i)
    {
        const Processor::ParameterChange& change = data.mOutputValues[i];
        ParamId id = kNoParamId;
        if (!GetParamIdFromEngineIndex(instrument, slot, change.mIndex, id) || id == kNoParamId)
        {
            AudioFaults::Shared().RaiseShowing(AudioFault::UnknownEngineOutput, change.mIndex);
            continue;
        }
        const ParameterDescriptor& descriptor = DescriptorOfSlotParam(descriptors, id);
        // The number of steps a parameter has decides how its engine value is scaled.
        // Pre-processor parameters have their own lookup; for others, an index missing from the
        // map leaves the count at 0.
        std::uint32_t valueCount = 0;
        if (descriptor.mProcessorTarget == ProcessorTarget::PreProcessor)
            valueCount = handler.GetPreProcessorValueCount(std::uint32_t(change.mIndex));
        else
        {
            const ParamInfoMap& infos = handler.GetParamInfoMap(descriptor.mProcessorTarget);
            if (const auto found = infos.find(std::uint32_t(change.mIndex)); found != infos.end())
                valueCount = found->second.mValueCount;
        }
        const float value =
            PlugInHandler::ScaleIProcessorValueToParam(descriptor, valueCount, change.mValue, {instrument, id});
        // Each value carries how many interface values the engine had been given when it was
        // produced. The drain compares that number with the fence to drop reports older than a
        // newly sent state.
        const OutputValue output{.mId = id,
                                 .mSampleOffset = std::int32_t(change.mSampleOffset),
                                 .mValue = value,
                                 .mInputsTaken = QueuesOf(slot)->mParamInputQueue.ReadCount()};
        if (!PushOutputValue(slot, output))
        {
            AudioFaults::Shared().Raise(AudioFault::ParamOutputQueueFull, std::int32_t(id));
            // A full ring ends the collection for this block, and the flag skips that of later
            // blocks until the message thread has drained the slot.
            mOutputOverflow[slot].store(true, std::memory_order_release);
            break;
        }
        // Reached only for a value that was queued, so the hardware is not sent one the controller
        // does not get.
        if (mOutputMidi != nullptr && DescriptorRoles::AsksForHardwareFeedback(descriptor))
            mOutputMidi->AddParameterPacketOnAudioMidiOutputQueue({id, output.mSampleOffset, value, 0});
    }
}

void ProcessDataManager::SendMidiToHost(ProcessDataWithBuffers& record, Steinberg::Vst::ProcessData& host,
                                        std::uint32_t slot)
{
    // Mode 0 sends nothing to the host at all.
    if (host.outputEvents == nullptr || !mMidiOutputEnabled || mMidiOutputMode == 0)
        return;
    OnBeforeMidiToHost(slot, record, host);
    const SlotMidiOutput& settings = mSlotMidiOutput[slot];
    // Mode 1 sends from the main slot only and mode 3 not from here; otherwise a slot's own mode 2
    // silences that slot. The settings are read after the hook above, so they are those in force
    // when it returns.
    if (mMidiOutputMode == 3 || (mMidiOutputMode == 1 && slot != 0) || settings.mSlotMode == 2)
        return;

    const Processor::NorvaneProcessData& data = record.Data();
    // Either the events the engine was given are echoed, or the ones the engine made itself are
    // sent.
    const bool echoInput = mMidiOutputMode == 1 || settings.mSlotMode == 0;
    const NorvaneMidiEvent* events = echoInput ? data.mMidiEvents : data.mMidiOutputEvents;
    const std::uint32_t count = echoInput ? data.mMidiEventCount : data.mMidiOutputCount;
    if (events == nullptr)
        return;
    // A part slot that overrides the channel uses its own; any other uses the main slot's
    // settings. Where those do not override it either, the event keeps the channel it came with.
    const SlotMidiOutput& channelSource =
        (slot != 0 && settings.mOverrideChannel) ? settings : mSlotMidiOutput[0];

    for (std::uint32_t i = 0; i < count; ++i)
    {
        const MidiWord word = events[i].mMidiWord;
        const std::uint8_t status = MidiStatus(word);
        const std::uint8_t data1 = MidiData1(word);
        const std::uint8_t data2 = MidiData2(word);
        const std::int16_t channel =
            channelSource.mOverrideChannel ? std::int16_t(channelSource.mChannel) : std::int16_t(status & 0x0F);

        Steinberg::Vst::Event out{};
        out.busIndex = 0;
        out.sampleOffset = events[i].mSampleOffset;
        switch (status & 0xF0)
        {
        case 0x90:
            // A note-on with velocity 0 falls through and goes out as a note-off with a release
            // velocity of 0.
            if (data2 > 0)
            {
                out.type = Steinberg::Vst::Event::kNoteOnEvent;
                out.noteOn = {channel, std::int16_t(data1), 0.0f, float(data2) * (1.0f / 127.0f), 0, -1};
                break;
            }
            [[fallthrough]];
        case 0x80:
            out.type = Steinberg::Vst::Event::kNoteOffEvent;
            out.noteOff = {channel, std::int16_t(data1), float(data2) / 127.0f, -1, 0.0f};
            break;
        case 0xA0:
            // Polyphonic pressure concerns a single key, so the key travels in the first value and
            // the pressure in the second.
            out.midiCCOut = MakeControllerOut(Steinberg::Vst::kCtrlPolyPressure, channel, data1, data2);
            break;
        case 0xB0:
            out.midiCCOut = MakeControllerOut(data1, channel, data2, 0);
            break;
        case 0xD0:
            out.midiCCOut = MakeControllerOut(Steinberg::Vst::kAfterTouch, channel, data1, 0);
            break;
        case 0xE0:
            // The two data bytes of a pitch bend are passed on in MIDI order, the low seven bits
            // first.
            out.midiCCOut = MakeControllerOut(Steinberg::Vst::kPitchBend, channel, data1, data2);
            break;
        default:
            // Program changes and system messages have no case here and are not sent.
            continue;
        }
        // The two note cases have set their type already; the controller-like ones share the type
        // set here.
        if ((status & 0xF0) != 0x80 && (status & 0xF0) != 0x90)
            out.type = Steinberg::Vst::Event::kLegacyMIDICCOutEvent;
        host.outputEvents->addEvent(out);
    }
}

void ProcessDataManager::PublishNoteDisplay(ProcessDataWithBuffers& record, std::uint32_t slot)
{
    // The table holds one entry per key, so a key struck several times in a block is published
    // once, with its last state.
    for (NoteEntry& entry : mNoteTable)
        entry = NoteEntry{};
    const Processor::NorvaneProcessData& data = record.Data();
    // The engine's own events go in first and its input after them, so where both touch a key the
    // input decides what is shown.
    if (data.mMidiOutputEvents != nullptr)
        CollectNoteEvents(slot, {data.mMidiOutputEvents, data.mMidiOutputCount});
    if (data.mMidiEvents != nullptr)
        CollectNoteEvents(slot, {data.mMidiEvents, data.mMidiEventCount});

    for (const NoteEntry& entry : mNoteTable)
    {
        // A negative id marks a key that no event of this block touched.
        if (entry.mId < 0)
            continue;
        const ParamId id = ParamId(entry.mId);
        if (!PushOutputValue(slot, {id, 0, entry.mValue}))
            AudioFaults::Shared().Raise(AudioFault::ParamOutputQueueFull, std::int32_t(id));
        // A key keeps its distance from the first note: with the part's first note at 5000 and the
        // main one at 100, part id 5060 is also published as 160.
        if (slot != 0)
        {
            // The main keyboard shows the notes of the parts too.
            const ParamId mirrored = id - *mFirstNoteParam[slot] + *mFirstNoteParam[0];
            if (!PushOutputValue(slot, {mirrored, 0, entry.mValue}))
                AudioFaults::Shared().Raise(AudioFault::ParamOutputQueueFull, std::int32_t(mirrored));
        }
    }
}

void ProcessDataManager::CollectNoteEvents(std::uint32_t slot, std::span<const NorvaneMidiEvent> events)
{
    if (slot >= kQueueSlots)
        return;
    if (!mPolyPressureLookedUp && mController != nullptr)
    {
        // Set before the search, so an instrument without a poly pressure group is not searched
        // again in every block.
        mPolyPressureLookedUp = true;
        if (const ParameterDescriptors* descriptors = FindParameterDescriptors(mController->GetSlotInstrumentId(slot)))
        {
            const auto& groups = descriptors->GetMidiChannelGroups();
            if (const auto found = groups.find(kPolyPressureController); found != groups.end() && !found->second.empty())
                mPolyPressureId = slot * kParamIdsPerSlot + found->second.front();
        }
    }
    const bool hardware = mOutputMidi != nullptr && mOutputMidi->IsActive();
    for (const NorvaneMidiEvent& event : events)
    {
        const MidiWord word = event.mMidiWord;
        const std::uint8_t key = MidiData1(word) & 0x7F;
        const std::uint8_t velocity = MidiData2(word);
        const std::uint8_t channel = MidiStatus(word) & 0x0F;
        if (IsNoteOnOrOff(word))
        {
            // A slot without a keyboard display has no id to give the key, so its notes are passed
            // over.
            if (!mFirstNoteParam[slot])
                continue;
            const bool on = IsSoundingNoteOn(word);
            NoteEntry& entry = mNoteTable[key];
            // A release is stored as the value 0, not as a cleared entry, so that the display is
            // told to let the key up.
            entry = {std::int64_t(*mFirstNoteParam[slot] + key), 0, on ? float(velocity) / 127.0f : 0.0f, channel};
            if (hardware)
            {
                mOutputMidi->AddParameterPacketOnAudioMidiOutputQueue(
                    {ParamId(entry.mId), 0, entry.mValue, std::int32_t(channel)});
                // Only protocol 1 gets the note itself as well as the parameter packet. Its
                // velocity is 0 for a release, whatever release velocity came in.
                if (mOutputMidi->GetProtocol() == 1)
                    mOutputMidi->SendNote(key, on ? velocity : 0, on, slot, channel);
            }
        }
        else if ((MidiStatus(word) & 0xF0) == 0xA0 && hardware && mPolyPressureId)
        {
            // The last field carries the key the pressure belongs to, where the note packets above
            // carry the channel.
            mOutputMidi->AddParameterPacketOnAudioMidiOutputQueue(
                {*mPolyPressureId, 0, float(velocity) / 127.0f, std::int32_t(key)});
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Message thread

void ProcessDataManager::ReleaseMessage(OutputMessageArena& store, OutputMessage& message)
{
    // An entry without a payload was never taken from a store. The exception is caught for the
    // slot in timerCallback.
    if (message.mPayload == nullptr)
        throw std::logic_error("invalid free");
    // The size must be the one the payload was taken with, so it is read before the entry is
    // cleared.
    store.Release(message.mPayload, std::uint64_t(message.mSize));
    message = OutputMessage{};
}

void ProcessDataManager::SizeMessageReserve(std::uint32_t slot, const ParameterDescriptors& descriptors)
{
    if (QueuesOf(slot) == nullptr)
        return;
    const OutputMessageArena::Sizes sizes = MessageReserveSizes(LargestKeptMessage(descriptors));
    const std::unique_ptr<OutputMessageArena>& reserve = mReserves[slot];
    // The reserve only grows. One that already holds the largest message of the new instrument is
    // kept, and an instrument without such messages needs none.
    if (sizes.mMaxPayload == 0 || (reserve != nullptr && reserve->GetSizes().mMaxPayload >= sizes.mMaxPayload))
        return;
    // The slot is not processed meanwhile: what it sent before is delivered first, so that no
    // message still points into the reserve that goes.
    while (!QueuesOf(slot)->mMessageOutputQueue.IsEmpty())
        DrainOutputMessages(slot, mController != nullptr);
    // Allocated on the calling thread ahead of time, so that the audio thread only takes room from
    // it.
    mReserves[slot] = std::make_unique<OutputMessageArena>(sizes);
}

bool ProcessDataManager::PushKeyboardNote(ParamId id, std::uint32_t slot, float value)
{
    // The caller has checked that the id lies within the keys of this slot's keyboard, so the
    // difference is a valid key number.
    const std::uint32_t key = id - *mFirstNoteParam[slot];
    // A pressed key never turns into a release: any value above 0 plays at velocity 1 or more.
    const std::uint8_t velocity = value > 0.0f ? NoteOnVelocity(value) : 0;
    const std::uint8_t status = velocity != 0 ? 0x90 : 0x80;
    const NorvaneMidiEvent event = MakeEvent(status, std::uint8_t(key), velocity, 0);
    if (slot == 0)
    {
        // The main keyboard plays every slot that has queues; a part's keyboard plays only its own
        // slot.
        for (const ResidentPtr<SlotQueues>& queues : mQueues->mSlots)
            if (queues != nullptr)
                queues->mUiNotes.Push(event);
    }
    else if (SlotQueues* queues = QueuesOf(slot))
    {
        queues->mUiNotes.Push(event);
    }
    return true;
}

bool ProcessDataManager::SetEngineDirectly(std::uint32_t slot, const ParameterDescriptor& descriptor, ParamId id,
                                           const void* bytes, std::uint64_t size)
{
    if (mProcessorSlots == nullptr)
        return false;
    // The host may start a block at any moment: hold the slot's record so that no block runs
    // while this thread calls the engine.
    ScopedSlotHold hold(mProcessorSlots->GetActiveBusyFlag(slot));
    // Fetched only once the hold is in place, so the handler used is the one the slot has while it
    // is held.
    PlugInHandler* handler = mProcessorSlots->GetActiveHandler(slot);
    if (handler == nullptr)
        return false;
    // A float goes through the same packet conversion as on the audio path, so the engine gets the
    // same scaled value whether or not the host is processing.
    if (size == sizeof(float) && descriptor.mDefaultValue.IsFloat())
    {
        float value = 0.0f;
        std::memcpy(&value, bytes, sizeof value);
        Processor::NorvaneParameterPoint point;
        if (!handler->CreateParameterPacket(descriptor, {mController->GetSlotInstrumentId(slot), id}, point, value))
        {
            CSingleton<CLog>::GetInstance().Log("message", CLog::Error, "PushParamDataToProcessorFromUIThread",
                                                " CreateParamPacket failed for param ", descriptor.name);
            return false;
        }
        return handler->SetParameter(descriptor, point.mValue);
    }
    // The engine takes the size as a 32-bit variable by reference, hence the local copy.
    std::int32_t byteSize = std::int32_t(size);
    return handler->SetDataParameter(std::uint32_t(descriptor.mEngineIndex), bytes, byteSize);
}

bool ProcessDataManager::PushParamDataToProcessorFromUIThread(ParamId id, const void* bytes, std::uint64_t size)
{
    CLog& log = CSingleton<CLog>::GetInstance();
    // Only logged here; what stops the call is the missing controller tested below.
    if (!mIsSetUp.load(std::memory_order_acquire))
        log.Log("message", CLog::Error, "you need to call setup first to use the base processor ptr");
    if (mController == nullptr)
        return false;

    const std::uint32_t slot = SlotOfParam(id);
    const std::uint32_t slotCount = mController->GetSlotCount();
    // The slot is checked before the descriptor is fetched, so an id beyond the instrument's slots
    // is not looked up.
    if (slot >= slotCount)
    {
        log.Log("internal", CLog::Error, "out of range slot id ", slot, " ", slotCount);
        log.Log("internal", CLog::Error, "out of range param id ", id, "\n[LOG] ## ", "slot_id", " = ", slot);
        return false;
    }
    const ParameterDescriptor& descriptor = mController->GetParamDescriptorById(id);
    if (descriptor.name.empty())
    {
        log.Log("internal", CLog::Error, "message could not be delivered because descriptor does not exist for param ");
        return false;
    }
    if (mMidiChannelId && id == *mMidiChannelId && size == sizeof(float) && bytes != nullptr)
    {
        float value = 0.0f;
        std::memcpy(&value, bytes, sizeof value);
        // The channel filter is kept in an atomic of its own, so the audio thread sees the change
        // when it next reads the host's events.
        mMidiChannelValue.store(value, std::memory_order_release);
    }

    if (descriptor.mProcessorTarget == ProcessorTarget::NotTransmitted)
    {
        // A parameter no engine receives may still be a key of the on-screen keyboard, which is
        // played as a note. Anything else is logged and counted as handled.
        if (slot < kQueueSlots && mFirstNoteParam[slot] && id >= *mFirstNoteParam[slot] &&
            id < *mFirstNoteParam[slot] + kKeys && size == sizeof(float) && bytes != nullptr)
        {
            float value = 0.0f;
            std::memcpy(&value, bytes, sizeof value);
            return PushKeyboardNote(id, slot, value);
        }
        log.Log("internal", CLog::Info, "this message is not handled yet for param ", descriptor.name);
        return true;
    }

    const std::uint64_t declaredSize = descriptor.mDefaultValue.GetLength();
    // More bytes than the parameter declares are refused unless its size may vary. Fewer are let
    // through.
    if (size > declaredSize && !descriptor.HasFlag(ParamFlags::VariableSize))
    {
        log.Log("internal", CLog::Error, "message and data size are not coherent for param ", descriptor.name);
        return false;
    }
    if (QueuesOf(slot) == nullptr)
    {
        log.Log("process", CLog::Error, "Slot id not defined ", slot);
        return false;
    }

    SlotQueues& queues = *QueuesOf(slot);
    if (descriptor.mDefaultValue.IsFloat())
    {
        // While the host does not process, no block would empty the ring, so the engine is set
        // from this thread under the slot's hold.
        if (!mController->IsProcessingActive())
            return SetEngineDirectly(slot, descriptor, id, bytes, size);
        float value = 0.0f;
        // A missing or too short value is sent as 0.
        if (bytes != nullptr && size >= sizeof value)
            std::memcpy(&value, bytes, sizeof value);
        // The instrument goes along so that ReadUiValues can drop the value if the slot holds
        // another one by the time it is read.
        if (!queues.mParamInputQueue.Push({mController->GetSlotInstrumentId(slot), id, value}))
        {
            log.Log("message", CLog::Error, "PushParamDataToProcessorFromUIThread",
                    " Push failed in mParamInputQueue for param ", descriptor.name);
            return false;
        }
        return true;
    }

    log.Log("parameters", CLog::Info, "Controller::pushToProcessQueue Data (", descriptor.name, ")");
    if (!mController->IsProcessingActive())
        return SetEngineDirectly(slot, descriptor, id, bytes, size);
    // The copy travels with the ring entry to the engine and comes back through the returned ring,
    // and only the message thread frees it. If the push fails, it is still owned here and freed at
    // once.
    std::byte* copy = MakeDataMessageCopy(bytes, size);
    NORVANE_LOG("message", CLog::Debug, " Push on message queue ", descriptor.name, " : data ");
    if (!queues.mMessageInputQueue.Push({descriptor.mEngineIndex, std::int64_t(size), copy}))
    {
        FreeDataMessageCopy(copy);
        log.Log("message", CLog::Error, "PushParamDataToProcessorFromUIThread",
                " Push failed in mMessageInputQueue for param ", descriptor.name);
        return false;
    }
    return true;
}

void ProcessDataManager::DrainOutputMessages(std::uint32_t slot, bool deliver)
{
    if (QueuesOf(slot) == nullptr)
        return;
    SlotQueues& queues = *QueuesOf(slot);
    OutputMessageArena& arena = *mArenas[slot];
    int budget = kTimerMessageBudget;
    OutputMessage message;
    // When delivering, a pass is bounded by the budget so that a flood of messages cannot hold the
    // message thread. Without delivery the ring is emptied completely.
    while ((!deliver || budget >= 0) && queues.mMessageOutputQueue.Pop(message))
    {
        if (deliver)
            --budget;
        // An entry from the reserve must find the reserve it was taken from, which is why
        // SizeMessageReserve drains the ring before replacing it.
        if (message.mFromReserve && mReserves[slot] == nullptr)
            throw std::logic_error("invalid free");
        OutputMessageArena& store = message.mFromReserve ? *mReserves[slot] : arena;
        // Room goes back in the order it was taken. A payload other than the next one expected
        // means that an earlier one was never released.
        if (message.mPayload != store.ExpectedPayload())
            throw std::logic_error("forgot to free");
        if (deliver && mController != nullptr)
        {
            ParamValue value;
            value.SetData(message.mPayload, std::uint64_t(message.mSize));
            // Delivered before the payload is released, as the audio thread may reuse that room
            // straight after.
            mController->SetParamValueFromEngine(message.mId, value);
        }
        ReleaseMessage(store, message);
    }
    // Logged when the pass used up its whole budget, that is after 513 messages. What remains in
    // the ring is taken by the next tick.
    if (deliver && budget < 0)
        CSingleton<CLog>::GetInstance().Log("message", CLog::Error, "Condition failed  => ", "nb_messages_max >= 0",
                                            "\nin file : ", Norvane::Detail::SourceFileName(__FILE__), ":", __LINE__,
                                            "\n", Norvane::Detail::SourceFileName(__FILE__), ':', __LINE__,
                                            " [timerCallback] ",
                                            "too many messages pushed on mMessageOutputQueue by audioengine");
}

bool ProcessDataManager::DrainSlotForTimer(std::uint32_t slot)
{
    if (QueuesOf(slot) == nullptr)
        return false;
    SlotQueues& queues = *QueuesOf(slot);
    // Noted before anything is taken out; afterwards the rings would look empty and the drain
    // would count as idle.
    const bool took = !queues.mReturnedDataMessages.IsEmpty() || !queues.mMessageOutputQueue.IsEmpty() ||
                      !queues.mParamOutputQueue.IsEmpty();
    DataMessage returned;
    // Here the data copies the engine has finished with are freed, on the thread that made them.
    while (queues.mReturnedDataMessages.Pop(returned))
        FreeDataMessageCopy(returned.mData);

    DrainOutputMessages(slot, true);

    int budget = kTimerValueBudget;
    OutputValue value;
    // Read once for the pass. With a fence of 12, a value produced when 11 interface values had
    // been taken is dropped and one produced after 12 is delivered.
    const std::uint64_t fence = mOutputFence[slot].load(std::memory_order_acquire);
    while (budget >= 0 && queues.mParamOutputQueue.Pop(value))
    {
        --budget;
        if (value.mInputsTaken < fence)
            continue;
        // Controller values are gathered and delivered after the loop, once per parameter. Engine
        // values are delivered one by one.
        if (value.mController >= 0)
            KeepControllerValue(value);
        else
            mController->SetParamValueFromEngine(value.mId, ParamValue(value.mValue));
    }
    DeliverControllerValues();
    // Lowered only after the ring has been read, so that the audio thread starts collecting again
    // when there is room.
    mOutputOverflow[slot].store(false, std::memory_order_release);
    return took;
}

void ProcessDataManager::KeepControllerValue(const OutputValue& value)
{
    // A knob turned applies a value every block: the parameter and the host take the last.
    const auto kept = std::find_if(mControllerValues.begin(), mControllerValues.end(),
                                   [&](const OutputValue& earlier) { return earlier.mId == value.mId; });
    // The newer value replaces the older one in its place, so the delivery keeps the order in
    // which the parameters first appeared in this pass.
    if (kept != mControllerValues.end())
        *kept = value;
    else
        mControllerValues.push_back(value);
}

void ProcessDataManager::DeliverControllerValues()
{
    for (const OutputValue& value : mControllerValues)
        mController->SetParamValueFromController(value.mId, value.mValue);
    // Cleared but not shrunk, so the room is used again by the next pass.
    mControllerValues.clear();
}

bool ProcessDataManager::LearnHeardControllers()
{
    MidiLearnWatch* learn = mController->GetMidiLearnWatch();
    // The return value tells timerCallback whether there was anything to learn, which counts as
    // work.
    if (learn == nullptr || !learn->HasHeard())
        return false;
    learn->TakeHeard([this](std::int32_t controller, std::int32_t channel) {
        mController->LearnHeardController(controller, channel);
    });
    return true;
}

bool ProcessDataManager::HasWorkForTimer() const
{
    // Only looks and takes nothing, so it can be asked by a thread that is not the reader of these
    // rings.
    if (AudioFaults::Shared().HasPending())
        return true;
    for (std::uint32_t slot = 0; slot < kCachedSlots; ++slot)
    {
        if (QueuesOf(slot) == nullptr)
            continue;
        const SlotQueues& queues = *QueuesOf(slot);
        if (!queues.mReturnedDataMessages.IsEmpty() || !queues.mMessageOutputQueue.IsEmpty() ||
            !queues.mParamOutputQueue.IsEmpty())
            return true;
    }
    const MidiLearnWatch* learn = mController != nullptr ? mController->GetMidiLearnWatch() : nullptr;
    return learn != nullptr && learn->HasHeard();
}

void ProcessDataManager::WakeIfPending(bool callerHasWork)
{
    // Stored before the bell is looked at, while SleepUnlessPending arms the bell first and reads
    // this mark afterwards.
    if (callerHasWork)
        mCallerWork.store(true, std::memory_order_release);
    // Awake, the drain takes the work at its next tick: one read of the bell here.
    if (mDrainBell.IsArmed() && (callerHasWork || HasWorkForTimer()))
        mDrainBell.Ring();
}

void ProcessDataManager::SleepUnlessPending()
{
    // A drain that no bell could wake again goes on ticking.
    if (!mDrainBell.IsListening())
        return;
    // The timer stops before the bell is armed. The check after the arming then finds what arrived
    // in between, and this thread wakes the drain itself only if it could take the bell back.
    stopTimer();
    mDrainBell.Arm();
    // What a block left between the last drain and the arming would ring nobody.
    if ((HasWorkForTimer() || mCallerWork.load(std::memory_order_acquire)) && mDrainBell.Disarm())
        Wake();
}

void ProcessDataManager::Wake()
{
    // Starts the idle count afresh, so that the drain ticks for a while before it may sleep again.
    mIdleDrains = 0;
    if (!isTimerRunning())
        startTimer(kTimerPeriodMs);
    // The work that woke the drain is taken now, not a period later.
    timerCallback();
}

void ProcessDataManager::timerCallback()
{
    CLog& log = CSingleton<CLog>::GetInstance();
    // The timer runs from construction; what SetUp writes is read only once it has published it.
    if (!mIsSetUp.load(std::memory_order_acquire))
    {
        log.Log("message", CLog::Error, "you need to call setup first");
        return;
    }
    log.Log("message", CLog::Debug, "run ProcessDataManager::timerCallback");
    if (mController == nullptr)
        return;
    // Taken and cleared in one step, so a mark set while this pass runs is kept for the next one.
    bool took = mCallerWork.exchange(false, std::memory_order_acq_rel);
    // The lines the audio path owes the log are written here, never on the audio thread.
    took = AudioFaults::Shared().LogPending() || took;
    for (std::uint32_t slot = 0; slot < kCachedSlots; ++slot)
    {
        try
        {
            // The drain stands before the "or": with the operands the other way round, a slot
            // would not be drained once an earlier one had reported work.
            took = DrainSlotForTimer(slot) || took;
        }
        catch (const std::exception&)
        {
            // A failure counts as work, so the drain does not fall asleep over it. As the catch is
            // inside the loop, the other slots are still served.
            took = true;
            NORVANE_LOG("message", CLog::Error, "ProcessDataManager::timerCallback working quit unexpectedly");
        }
    }
    if (mIsSetUp.load(std::memory_order_acquire))
        mController->DeliverPendingEngineValues();
    took = LearnHeardControllers() || took;
    mIdleDrains = took ? 0 : mIdleDrains + 1;
    // After enough idle ticks in a row the timer gives way to the bell. A direct call while the
    // timer is stopped does not start that step.
    if (mIdleDrains >= kIdleDrainsBeforeSleep && isTimerRunning())
        SleepUnlessPending();
}

void ProcessDataManager::ClearQueues(std::uint32_t slot, bool includingNotes)
{
    if (QueuesOf(slot) == nullptr)
        return;
    SlotQueues& queues = *QueuesOf(slot);
    SlotClearRequest& request = mQueues->mClearRequests[slot];
    // The rings the audio thread reads are only marked here, with their present write counts.
    // PerformClearRequests does the discarding, so entries pushed after this call survive.
    request.mMessageInputMark.store(queues.mMessageInputQueue.WriteCount(), std::memory_order_release);
    request.mParamInputMark.store(queues.mParamInputQueue.WriteCount(), std::memory_order_release);
    request.mForwardedMark.store(queues.mForwardedValues.WriteCount(), std::memory_order_release);
    // Notes are cleared only on request, so a caller can drop pending values and still have
    // held-back notes played later.
    if (includingNotes)
    {
        request.mUiNotesMark.store(queues.mUiNotes.WriteCount(), std::memory_order_release);
        request.mHeldBackMark.store(queues.mHeldBackNotes.WriteCount(), std::memory_order_release);
    }

    // The rings below are read by the message thread, so they can be emptied at once. The messages
    // are released without being delivered.
    DataMessage returned;
    while (queues.mReturnedDataMessages.Pop(returned))
        FreeDataMessageCopy(returned.mData);
    DrainOutputMessages(slot, false);
    queues.mParamOutputQueue.DiscardAll();
}

void ProcessDataManager::FenceEngineOutputs()
{
    for (std::uint32_t slot = 0; slot < kQueueSlots; ++slot)
        if (const SlotQueues* queues = QueuesOf(slot))
            mOutputFence[slot].store(queues->mParamInputQueue.WriteCount(), std::memory_order_release);
}

void ProcessDataManager::ResizeFeedbackStreams(std::uint32_t slot, std::size_t count)
{
    // Shrinking the list destroys the streams at its end, and new places start out empty until
    // CreateFeedbackStream fills them. An unknown slot is ignored.
    if (slot < kQueueSlots)
        mFeedbackStreams[slot].resize(count);
}

std::unique_ptr<FeedbackStream> ProcessDataManager::CreateFeedbackStream(std::uint32_t slot, std::size_t index,
                                                                         std::size_t capacity)
{
    if (slot >= kQueueSlots || index >= mFeedbackStreams[slot].size())
        return nullptr;
    // Hands the previous stream to the caller, who so decides when it is destroyed. Null means
    // that the place was empty or does not exist; the list must have been sized by
    // ResizeFeedbackStreams first.
    return std::exchange(mFeedbackStreams[slot][index], std::make_unique<FeedbackStream>(capacity));
}

FeedbackStream* ProcessDataManager::GetFeedbackStream(std::uint32_t slot, std::size_t index)
{
    if (slot >= kQueueSlots || index >= mFeedbackStreams[slot].size())
        return nullptr;
    // The stream stays owned by the list, so the pointer holds only until the stream is replaced
    // or the list is made shorter.
    return mFeedbackStreams[slot][index].get();
}

bool ProcessDataManager::AddParameterPacketOnOutputQueue(std::uint32_t slot, ParamId id, std::int32_t sampleOffset,
                                                         float value)
{
    // A slot without queues gives false without a fault. A full ring raises one, but does not set
    // the overflow flag that pauses the collection of engine values.
    if (QueuesOf(slot) == nullptr)
        return false;
    if (QueuesOf(slot)->mParamOutputQueue.Push(OutputValue{id, sampleOffset, value}))
        return true;
    NORVANE_AUDIO_FAULT_AT(AudioFault::OutputPacketQueueFull, std::int32_t(id), 0);
    return false;
}

} // namespace Norvane::WrapperLib
