/*
 * Connects the host's calls to one synth engine: creation, sample rate, MIDI, parameter names and
 * audio blocks all pass through here. Notes, pressure, transport gates and rate changes fill
 * fields of the single command record mCommand and then dispatch it, so a sender must set what its
 * command needs before each dispatch. Audio takes a different path: Render copies the host's input
 * into fixed blocks, lets the engine fill a whole block, and copies back what was asked for.
 * Create must run first, because Render leaves the engine alone until mReady is set.
 */
#include "TarselProcessor.h"

#include "CLog.h"
#include "DenormalGuard.h"
#include "ParameterIds.h"
#include "ParameterTable.h"
#include "ParameterTexts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Norvane::Processor {

// 850 fields of 4 bytes give 3400. GetStateBlock reports this byte size, so changing the field
// count changes the state layout the host sees.
static_assert(sizeof(float) * TarselProcessor::kStateFieldCount == 3400);
static_assert(TarselProcessor::kParameterCount == kParameterCount && TarselProcessor::kStateFieldCount == kStateFieldCount);

std::unique_ptr<TarselProcessor> TarselProcessor::Create()
{
    auto processor = std::make_unique<TarselProcessor>();
    // A non-zero result destroys the half-built processor on return, and the caller gets null.
    if (processor->SetUpEngine() != 0)
        return nullptr;
    processor->FinishCreation();
    return processor;
}

TarselProcessor::TarselProcessor()
    : mInfo(std::make_unique<Info_V6>())
{
    mInfo->mInterfaceVersion = kInterfaceVersion;
    mInfo->mLayoutA = 2;
    mInfo->mLayoutD = 2;
    // Render caps its work at this same constant, so the size announced to the host and the size
    // rendered must change together.
    mInfo->mBlockSize = kBlockLength;
    mInfo->mMinSampleRate = 44100.0f;
    mInfo->mMaxSampleRate = 96000.0f;
    mInfoV6 = mInfo.get();
}

TarselProcessor::~TarselProcessor()
{
    // The logger goes with mLogUser after the engine, and the information record last.
    mEngine.Release();
    // This raw pointer aliases the record owned by mInfo, so it is cleared before the members are
    // destroyed and cannot dangle.
    mInfoV6 = nullptr;
}

int TarselProcessor::SetUpEngine()
{
    // Tables and buffers are built here, once, for 44100 Hz; a later rate only re-prepares them.
    constexpr std::int64_t kChannelCount = 2;
    return mEngine.Setup(kChannelCount);
}

void TarselProcessor::FinishCreation()
{
    const float defaultRate = kDefaultSampleRate;
    // The engine gets its rate before mReady opens the way to rendering.
    SetSampleRate(&defaultRate);
    mReady = true;
    // FollowTransport compares against this value: a first block at 120 re-applies nothing, while
    // one at 125 refreshes the tempo-synchronised parameters.
    mTempo = 120.0;
    mTransportRunning = 0;
    mRenderInProgress = 0;
}

const Info* TarselProcessor::GetInfo()
{
    return mInfo.get();
}

bool TarselProcessor::SetSampleRate(const float* sampleRate)
{
    float rate = sampleRate ? *sampleRate : 0.0f;
    // A null pointer was turned into 0 above, so null, 0 and NaN all end at 44100. NaN needs its
    // own test because it compares unequal to everything. The call still returns true after the
    // replacement.
    if (rate == 0.0f || std::isnan(rate))
    {
        rate = kDefaultSampleRate;
        CSingleton<CLog>::GetInstance().Log("dsp", CLog::Warning,
                                            "You're trying to set sample rate to 0, which is not supported. We "
                                            "automatically force sample rate to 44100");
    }
    mSampleRate = rate;
    mCommand.mSampleRate = rate;
    mEngine.Dispatch(mCommand, static_cast<std::uint64_t>(EngineCommand::SampleRate));
    return true;
}

bool TarselProcessor::GetParameterName(std::int32_t index, ParameterNameRecord* record)
{
    // With an unknown index or no record, the call fails before anything is written to the record.
    const char* name = ParameterName(index);
    if (!name || !record)
        return false;
    std::memcpy(record->mName, name, std::strlen(name) + 1);
    if (index == Param::TOOLTIP_TEXT)
    {
        // The one data parameter: the host learns the size of its content from the record.
        record->mDataKind = 0;
        record->mDataSize = static_cast<std::int64_t>(sizeof(mTooltipText));
    }
    return true;
}

bool TarselProcessor::GetParameterNameAndId(std::int32_t index, std::int32_t* id, ParameterNameRecord* record)
{
    // Unlike the interface default, the id is written even when the name is not found.
    if (id)
        *id = index;
    return GetParameterName(index, record);
}

std::int32_t TarselProcessor::GetNbParameters()
{
    return kParameterCount;
}

bool TarselProcessor::ProcessMidiEvent(const MidiWord* word)
{
    if (!word)
        return true;
    // The high half of the status selects the event and the low half the channel: 0x93 is a
    // note-on for channel 3.
    const std::uint8_t status = MidiStatus(*word);
    const std::int32_t data1 = MidiData1(*word) & 0x7F;
    const std::int32_t data2 = MidiData2(*word);
    const std::int32_t channel = status & 0x0F;
    switch (status & 0xF0)
    {
    case 0x80:
        // The release velocity is dropped, since NoteOnOff takes velocity 0 to mean note-off.
        NoteOnOff(data1, 0, channel);
        break;
    case 0x90:
        NoteOnOff(data1, data2 & 0x7F, channel); // velocity 0 is a note-off
        break;
    case 0xA0:
        PolyPressure(data1, static_cast<std::int8_t>(data2));
        break;
    default:
        break; // controllers reach the engine as parameters through the host
    }
    return true;
}

bool TarselProcessor::OnInitialize()
{
    // The reset comes first, so that the initial patch is applied on top of it and is not wiped by
    // it.
    Reset();
    LoadInitPatch();
    return true;
}

bool TarselProcessor::GetNotifications(void** buffer, std::int32_t* count)
{
    if (mNotificationCount == 0)
        return false;
    if (buffer)
        *buffer = mNotificationBuffer;
    if (count)
        *count = mNotificationCount;
    // Reading consumes the notifications: the count drops to 0 even if both pointers are null, and
    // the next call returns false until new ones arrive.
    mNotificationCount = 0;
    return true;
}

bool TarselProcessor::ProcessV6(NorvaneProcessData*)
{
    return false;
}

bool TarselProcessor::IsAsyncLoading()
{
    return false;
}

void TarselProcessor::ReservedSlot37()
{
}

bool TarselProcessor::Process(NorvaneProcessData* data)
{
    Render(data->mSideChainInputs, data->mOutputs, data->mFrameCount, &data->mTransport);
    return true;
}

void TarselProcessor::Render(float** inputs, float** outputs, std::int32_t frameCount,
                             const NorvaneTransport* transport)
{
    // The flag is cleared only at the end of this function, so a non-zero value here means an
    // earlier call never got that far.
    if (mRenderInProgress != 0)
        mEngine.AllNotesOffAndFlush(); // the previous block was abandoned: start from silence
    mRenderInProgress = 1;

    // A negative count becomes 0 before the conversion to an unsigned type, where it would turn
    // into a huge length.
    const auto frames = static_cast<std::size_t>(std::max<std::int32_t>(frameCount, 0));
    float* out[2] = {outputs ? outputs[0] : nullptr, outputs ? outputs[1] : nullptr};
    // Clearing first means that a processor that is not ready or is disabled outputs silence, as
    // do any frames past the engine's block. For 64 frames, 44 are rendered and the last 20 stay
    // at zero.
    for (float* channel : out)
        if (channel)
            std::fill_n(channel, frames, 0.0f);

    if (mReady && mRenderDisabled == 0)
    {
        const DenormalGuard flushDenormals;
        // The transport is followed before the engine renders, so a new tempo or a start already
        // applies to this block.
        if (transport)
            FollowTransport(*transport);

        // Never read or write past the host's buffers: the block goes through the processor's own.
        const std::size_t copied = std::min<std::size_t>(frames, kBlockLength);
        const float* in[2] = {nullptr, nullptr};
        for (std::size_t c = 0; c < 2; ++c)
        {
            if (!inputs || !inputs[c])
                continue;
            std::copy_n(inputs[c], copied, mBlockInputs[c].begin());
            // The engine reads a whole block, so the tail is zeroed to keep old input out. With 16
            // frames, the other 28 are cleared.
            std::fill(mBlockInputs[c].begin() + static_cast<std::ptrdiff_t>(copied), mBlockInputs[c].end(), 0.0f);
            in[c] = mBlockInputs[c].data();
        }
        mEngine.Render(in[0], in[1], mBlockOutputs[0].data(), mBlockOutputs[1].data());
        for (std::size_t c = 0; c < 2; ++c)
            if (out[c])
                std::copy_n(mBlockOutputs[c].begin(), copied, out[c]);
    }
    mRenderInProgress = 0;
}

void TarselProcessor::FollowTransport(const NorvaneTransport& transport)
{
    const double tempo = transport.mTempo;
    if (tempo != mTempo)
    {
        // The stored tempo stays within 1 to 350: 400 becomes 350 and 0 becomes 1.
        mTempo = tempo > 350.0 ? 350.0 : (tempo >= 1.0 ? tempo : 1.0); // NaN too: 1.0
        // The tempo-synchronised parameters read the stored tempo when they are applied.
        for (const std::int32_t index :
             {Param::DELAI_SYNC_TEMPO, Param::SYNC_TEMPO_LFO1, Param::SYNC_TEMPO_LFO2, Param::SYNC_TEMPO_SEQUENCEUR})
        {
            float value = 0.0f;
            // Setting a parameter to the value it already has makes it apply again with the new
            // tempo.
            if (GetParameter(index, &value))
                SetParameter(index, value);
        }
    }
    // Only a change of the playing state sends gates, so a block that continues playing or stays
    // stopped sends none.
    if (mTransportRunning == 0 && transport.mPlaying != 0)
        TransportStart();
    else if (mTransportRunning == 1 && transport.mPlaying == 0)
        TransportStop();
}

void TarselProcessor::GetStateBlock(float** data, std::int32_t* size)
{
    // The caller gets the live array, not a copy; writing through it does not by itself send
    // anything to the engine. The size is in bytes, not fields.
    if (data)
        *data = mStateBlock.data();
    if (size)
        *size = static_cast<std::int32_t>(sizeof(mStateBlock));
}

void TarselProcessor::NoteOnOff(std::int32_t note, std::int32_t velocity, std::int32_t)
{
    mCommand.mNote = note;
    mCommand.mVelocity = velocity;
    // mMode is also used by the transport gates, so it is set anew for each note. The channel is
    // ignored, so notes from all channels are treated alike.
    mCommand.mMode = velocity != 0 ? kNoteOnEvent : kNoteOffEvent;
    mEngine.Dispatch(mCommand, static_cast<std::uint64_t>(EngineCommand::NoteEvent));
}

void TarselProcessor::PolyPressure(std::int32_t note, std::int32_t value)
{
    mCommand.mNote = note;
    // Scales 0 to 127 onto 0 to 1: 127 gives 1.0 and 64 about 0.504.
    mCommand.mPressure = static_cast<float>(value) * (1.0f / 127.0f);
    mEngine.Dispatch(mCommand, static_cast<std::uint64_t>(EngineCommand::Aftertouch));
}

void TarselProcessor::TransportStart()
{
    // Both the host and FollowTransport can call this, so a second start while running must not
    // send the gates again.
    if (mTransportRunning != 0)
        return;
    SendTransportGates(1, 0);
    mTransportRunning = 1;
}

void TarselProcessor::TransportStop()
{
    if (mTransportRunning != 1)
        return;
    SendTransportGates(0, 1);
    mTransportRunning = 0;
}

void TarselProcessor::SendTransportGates(std::int64_t first, std::int64_t second)
{
    // One record serves both gates, so mMode is rewritten between the two dispatches. A start
    // sends 1 then 0, a stop 0 then 1.
    mCommand.mMode = first;
    mEngine.Dispatch(mCommand, static_cast<std::uint64_t>(EngineCommand::TransportGate1));
    mCommand.mMode = second;
    mEngine.Dispatch(mCommand, static_cast<std::uint64_t>(EngineCommand::TransportGate2));
}

void TarselProcessor::ValueToText(std::int32_t index, float)
{
    // The text always shows the stored value, whatever value the caller passes.
    WriteParameterText(index, mStateBlock.data(), mValueText, sizeof(mValueText));
}

} // namespace Norvane::Processor
