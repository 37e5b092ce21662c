// The VST2 effect's audio side: processing set-up, and each host block turned into VST3 process
// calls with the block's events, parameter values and time information.

#include "VST2/Vst2Wrapper.h"
#include "HostEntry/EntryGuard.h"

#include "VST2/Vst2ControllerFeed.h"

#include <pluginterfaces/vst/ivstevents.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace Norvane::WrapperLib {

using namespace Steinberg;

namespace {

constexpr std::size_t kMaxAccumulatingInputs = 64;
constexpr std::uint8_t kNoteOff = 0x80;
constexpr std::uint8_t kNoteOn = 0x90;
constexpr std::uint8_t kPolyPressure = 0xA0;
constexpr std::uint8_t kControlChange = 0xB0;
constexpr std::uint8_t kProgramChange = 0xC0;
constexpr std::uint8_t kChannelPressure = 0xD0;
constexpr std::uint8_t kPitchBend = 0xE0;

// The time information a block asks the host for.
constexpr VstIntPtr kTimeRequest = kVstNanosValid | kVstPpqPosValid | kVstTempoValid | kVstBarsValid |
                                   kVstCyclePosValid | kVstTimeSigValid;

} // namespace

void Vst2Wrapper::ApplyProcessSetup()
{
    if (mActive)
        return;
    Vst::ProcessSetup setup{};
    setup.processMode = Vst::kRealtime;
    setup.symbolicSampleSize = Vst::kSample32;
    setup.maxSamplesPerBlock = mBlockSize;
    setup.sampleRate = mSampleRate;
    mProcessor->setupProcessing(setup);
    // The accumulating call renders into these first; sized here, never on the audio thread.
    mScratch.assign(static_cast<std::size_t>(mOutputs.channels), std::vector<float>(static_cast<std::size_t>(mBlockSize)));
    mScratchPointers.clear();
    for (std::vector<float>& channel : mScratch)
        mScratchPointers.push_back(channel.data());
}

void Vst2Wrapper::SetActive(bool active)
{
    if (mActive == active)
        return;
    // The controllers' parameters as the controller maps them now; the controller says when that changes.
    if (active && mMidiMapping)
        mStoredMidiMapping.Store(*mMidiMapping);
    mComponent->setActive(active);
    mActive = active;
}

void Vst2Wrapper::SetProcessing(bool processing)
{
    if (mProcessing == processing || (processing && !mActive))
        return;
    mProcessor->setProcessing(processing);
    mProcessing = processing;
}

void Vst2Wrapper::AddMidiEvent(const VstMidiEvent& midi)
{
    const std::uint8_t status = midi.midiData[0] & 0xF0;
    const auto channel = static_cast<int16>(midi.midiData[0] & 0x0F);
    const std::uint8_t data1 = midi.midiData[1] & 0x7F;
    const std::uint8_t data2 = midi.midiData[2] & 0x7F;
    const int32 offset = std::max(0, midi.deltaFrames);

    Vst::Event event{};
    event.busIndex = 0;
    event.sampleOffset = offset;
    if (status == kNoteOn && data2 > 0)
    {
        event.type = Vst::Event::kNoteOnEvent;
        event.noteOn = Vst::NoteOnEvent{channel, static_cast<int16>(data1), 0.0f, data2 / 127.0f, 0, -1};
        mHostEvents.Add(event);
        return;
    }
    if (status == kNoteOff || status == kNoteOn)
    {
        event.type = Vst::Event::kNoteOffEvent;
        const float velocity = status == kNoteOff ? data2 / 127.0f : 0.0f;
        event.noteOff = Vst::NoteOffEvent{channel, static_cast<int16>(data1), velocity, -1, 0.0f};
        mHostEvents.Add(event);
        return;
    }
    if (status == kPolyPressure)
    {
        event.type = Vst::Event::kPolyPressureEvent;
        event.polyPressure = Vst::PolyPressureEvent{channel, static_cast<int16>(data1), data2 / 127.0f, -1};
        mHostEvents.Add(event);
        return;
    }
    // A program change reaches the controller as its channel's program-change value (program /
    // 127), which the controller turns into the preset it selects, as from a VST3 host. Not the
    // processor: the controller selects presets on its message thread, fed without a lock from here.
    if (status == kProgramChange)
    {
        if (const int index = mChannelProgramIndexes[static_cast<std::size_t>(channel)]; index >= 0)
            mToController->Push(Vst2ParamChange{index, data1 / 127.0f, 0});
        return;
    }
    // Controllers reach the plug-in as the parameters it maps them to.
    Vst::CtrlNumber controller = -1;
    double value = 0.0;
    if (status == kControlChange)
    {
        controller = data1;
        value = data2 / 127.0;
    }
    else if (status == kChannelPressure)
    {
        controller = Vst::kAfterTouch;
        value = data1 / 127.0;
    }
    else if (status == kPitchBend)
    {
        controller = Vst::kPitchBend;
        value = ((data2 << 7) | data1) / 16383.0;
    }
    if (controller < 0)
        return;
    if (const Vst::ParamID id = mStoredMidiMapping.Find(channel, controller); id != Vst::kNoParamId)
        mHostChanges.Add(id, offset, value);
}

void Vst2Wrapper::FillProcessContext()
{
    mHasContext = false;
    const auto* time = reinterpret_cast<const VstTimeInfo*>(CallHost(audioMasterGetTime, 0, kTimeRequest));
    if (time == nullptr)
        return;
    Vst::ProcessContext& c = mContext;
    c = Vst::ProcessContext{};
    c.sampleRate = time->sampleRate > 0.0 ? time->sampleRate : mSampleRate;
    c.projectTimeSamples = static_cast<Vst::TSamples>(time->samplePos);
    if ((time->flags & kVstTransportPlaying) != 0)
        c.state |= Vst::ProcessContext::kPlaying;
    if ((time->flags & kVstTransportRecording) != 0)
        c.state |= Vst::ProcessContext::kRecording;
    if ((time->flags & kVstTransportCycleActive) != 0)
        c.state |= Vst::ProcessContext::kCycleActive;
    if ((time->flags & kVstNanosValid) != 0)
    {
        c.state |= Vst::ProcessContext::kSystemTimeValid;
        c.systemTime = static_cast<int64>(time->nanoSeconds);
    }
    if ((time->flags & kVstPpqPosValid) != 0)
    {
        c.state |= Vst::ProcessContext::kProjectTimeMusicValid;
        c.projectTimeMusic = time->ppqPos;
    }
    if ((time->flags & kVstTempoValid) != 0)
    {
        c.state |= Vst::ProcessContext::kTempoValid;
        c.tempo = time->tempo;
    }
    if ((time->flags & kVstBarsValid) != 0)
    {
        c.state |= Vst::ProcessContext::kBarPositionValid;
        c.barPositionMusic = time->barStartPos;
    }
    if ((time->flags & kVstCyclePosValid) != 0)
    {
        c.state |= Vst::ProcessContext::kCycleValid;
        c.cycleStartMusic = time->cycleStartPos;
        c.cycleEndMusic = time->cycleEndPos;
    }
    if ((time->flags & kVstTimeSigValid) != 0)
    {
        c.state |= Vst::ProcessContext::kTimeSigValid;
        c.timeSigNumerator = time->timeSigNumerator;
        c.timeSigDenominator = time->timeSigDenominator;
    }
    mHasContext = true;
}

void Vst2Wrapper::RenderBlock(float** inputs, float** outputs, int offset, int frames)
{
    const auto bind = [offset](BusLayout& layout, float** channels, std::vector<float*>& pointers) {
        for (std::size_t b = 0; b < layout.buffers.size(); ++b)
        {
            Vst::AudioBusBuffers& bus = layout.buffers[b];
            const auto first = static_cast<std::size_t>(layout.firstChannel[b]);
            for (int32 c = 0; c < bus.numChannels; ++c)
            {
                float* channel = channels != nullptr ? channels[first + static_cast<std::size_t>(c)] : nullptr;
                pointers[first + static_cast<std::size_t>(c)] = channel != nullptr ? channel + offset : nullptr;
            }
            bus.channelBuffers32 = pointers.data() + first;
            bus.silenceFlags = 0;
        }
    };
    bind(mInputs, inputs, mInputPointers);
    bind(mOutputs, outputs, mOutputPointers);

    // The part of the host block's events and values that falls into this slice.
    mBlockEvents.Clear();
    for (std::size_t i = 0; i < mHostEvents.Count(); ++i)
    {
        Vst::Event event{};
        mHostEvents.getEvent(static_cast<int32>(i), event);
        if (event.sampleOffset >= offset && event.sampleOffset < offset + frames)
        {
            event.sampleOffset -= offset;
            mBlockEvents.Add(event);
        }
    }
    // The host's values go in before the events' controllers: the processor applies a block's
    // values in the order it is handed them, and a move in the block that took a host value is the
    // newer one, the one the host and the controller end on.
    mBlockChanges.Clear();
    for (Vst2ParameterChanges* changes : {&mHostValueChanges, &mHostChanges})
        for (int32 q = 0; q < changes->getParameterCount(); ++q)
        {
            Vst::IParamValueQueue* queue = changes->getParameterData(q);
            for (int32 p = 0; p < queue->getPointCount(); ++p)
            {
                int32 pointOffset = 0;
                Vst::ParamValue value = 0.0;
                queue->getPoint(p, pointOffset, value);
                if (pointOffset >= offset && pointOffset < offset + frames)
                    mBlockChanges.Add(queue->getParameterId(), pointOffset - offset, value);
            }
        }

    Vst::ProcessData data{};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = frames;
    data.numInputs = static_cast<int32>(mInputs.buffers.size());
    data.numOutputs = static_cast<int32>(mOutputs.buffers.size());
    data.inputs = mInputs.buffers.empty() ? nullptr : mInputs.buffers.data();
    data.outputs = mOutputs.buffers.empty() ? nullptr : mOutputs.buffers.data();
    data.inputParameterChanges = &mBlockChanges;
    mMovedChanges.Clear();
    data.outputParameterChanges = &mMovedChanges;
    data.inputEvents = mHasEventInput ? &mBlockEvents : nullptr;
    data.processContext = mHasContext ? &mContext : nullptr;
    mProcessor->process(data);
    for (int32 q = 0; q < mMovedChanges.getParameterCount(); ++q)
    {
        Vst::IParamValueQueue* queue = mMovedChanges.getParameterData(q);
        const int index = IndexOf(queue->getParameterId());
        if (index < 0)
            continue;
        int32 pointOffset = 0;
        Vst::ParamValue value = 0.0;
        if (queue->getPoint(queue->getPointCount() - 1, pointOffset, value) == kResultOk)
            mControllerMoves.Applied(static_cast<std::size_t>(index), static_cast<float>(value));
        mHostValueOrder.Moved(static_cast<std::size_t>(index));
    }
    if (mHasContext)
    {
        mContext.projectTimeSamples += frames;
        mContext.continousTimeSamples += frames;
    }
}

std::int32_t Vst2Wrapper::RenderedOutputChannels() const
{
    std::int32_t rendered = 0;
    for (const Vst::AudioBusBuffers& bus : mOutputs.buffers)
        rendered += bus.numChannels;
    return rendered;
}

void Vst2Wrapper::ProcessReplacing(float** inputs, float** outputs, int frames)
{
    if (frames <= 0 || outputs == nullptr)
        return;
    if (!mProcessing)
    {
        for (std::int32_t c = 0; c < mOutputs.channels; ++c)
            if (outputs[c] != nullptr)
                std::fill_n(outputs[c], frames, 0.0f);
        return;
    }
    // Values set since the last block arrive at its start, before the events' own values. One set
    // before a load is older than the load's value, which went to the engine after it. While a
    // chunk is set they wait: the engine, silent while its state changes, would lose them, and those
    // set after the chunk's state went to the engine are the newer values.
    Vst2ParamChange change;
    while (!mSettingChunk.load(std::memory_order_acquire) && mToProcessor.Pop(change))
        if (change.index >= 0 && change.index < mEffect.numParams &&
            mHostValueOrder.Take(static_cast<std::size_t>(change.index), change.number))
            mHostValueChanges.Add(mParamIds[static_cast<std::size_t>(change.index)], 0, change.value);
    FillProcessContext();
    // A host block longer than the set-up promised is played in slices the processor accepts.
    const int slice = std::max(1, static_cast<int>(mBlockSize));
    for (int offset = 0; offset < frames; offset += slice)
        RenderBlock(inputs, outputs, offset, std::min(slice, frames - offset));
    for (std::int32_t c = RenderedOutputChannels(); c < mOutputs.channels; ++c)
        if (outputs[c] != nullptr)
            std::fill_n(outputs[c], frames, 0.0f);
    mHostEvents.Clear();
    mHostChanges.Clear();
    mHostValueChanges.Clear();
}

void Vst2Wrapper::ProcessAccumulating(float** inputs, float** outputs, int frames)
{
    if (frames <= 0 || outputs == nullptr || mScratchPointers.size() != static_cast<std::size_t>(mOutputs.channels))
        return;
    const int slice = std::max(1, static_cast<int>(mBlockSize));
    for (int offset = 0; offset < frames; offset += slice)
    {
        const int n = std::min(slice, frames - offset);
        std::array<float*, kMaxAccumulatingInputs> inputSlices{};
        for (std::int32_t c = 0; c < mInputs.channels && c < std::int32_t(kMaxAccumulatingInputs); ++c)
            inputSlices[static_cast<std::size_t>(c)] = inputs != nullptr && inputs[c] != nullptr ? inputs[c] + offset : nullptr;
        ProcessReplacing(inputSlices.data(), mScratchPointers.data(), n);
        for (std::int32_t c = 0; c < mOutputs.channels; ++c)
            if (outputs[c] != nullptr)
                for (int i = 0; i < n; ++i)
                    outputs[c][offset + i] += mScratch[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)];
    }
}

namespace {

// Nothing may reach the host's audio thread: a failed block is silent instead.
void SilenceFailedVst2Block(const AEffect* effect, float** outputs, int frames)
{
    for (std::int32_t c = 0; outputs != nullptr && c < effect->numOutputs; ++c)
        if (outputs[c] != nullptr && frames > 0)
            std::fill_n(outputs[c], frames, 0.0f);
}

} // namespace

void Vst2Wrapper::ProcessReplacingEntry(AEffect* effect, float** inputs, float** outputs, int frames)
{
    if (Vst2Wrapper* wrapper = From(effect))
    {
        try
        {
            ProbeEntryFault("AEffect::processReplacing");
            wrapper->ProcessReplacing(inputs, outputs, frames);
        }
        catch (const std::exception& error)
        {
            wrapper->mProcessFailures.Record(error.what(), __LINE__);
            SilenceFailedVst2Block(effect, outputs, frames);
        }
        catch (...)
        {
            wrapper->mProcessFailures.Record(nullptr, __LINE__);
            SilenceFailedVst2Block(effect, outputs, frames);
        }
    }
}

void Vst2Wrapper::ProcessAccumulatingEntry(AEffect* effect, float** inputs, float** outputs, int frames)
{
    if (Vst2Wrapper* wrapper = From(effect))
    {
        // What the block had added before it failed stays: the host's own samples cannot be told apart.
        try
        {
            ProbeEntryFault("AEffect::process");
            wrapper->ProcessAccumulating(inputs, outputs, frames);
        }
        catch (const std::exception& error)
        {
            wrapper->mProcessFailures.Record(error.what(), __LINE__);
        }
        catch (...)
        {
            wrapper->mProcessFailures.Record(nullptr, __LINE__);
        }
    }
}

} // namespace Norvane::WrapperLib
