#include "TarselProcessor.h"

#include "CLog.h"
#include "ParameterIds.h"
#include "ParameterTable.h"
#include "ParameterTexts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Norvane::Processor {

static_assert(sizeof(float) * TarselProcessor::kStateFieldCount == 3400);
static_assert(TarselProcessor::kParameterCount == kParameterCount && TarselProcessor::kStateFieldCount == kStateFieldCount);

std::unique_ptr<TarselProcessor> TarselProcessor::Create()
{
    auto processor = std::make_unique<TarselProcessor>();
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
    mInfo->mBlockSize = kBlockLength;
    mInfo->mMinSampleRate = 44100.0f;
    mInfo->mMaxSampleRate = 96000.0f;
    mInfoV6 = mInfo.get();
}

TarselProcessor::~TarselProcessor()
{
    // The logger goes with mLogUser after the engine, and the information record last.
    mEngine.Release();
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
    SetSampleRate(&defaultRate);
    mReady = true;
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

bool TarselProcessor::ProcessMidiEvent(const MidiWord*)
{
    return true; // notes and key pressure come with the note handling
}

bool TarselProcessor::OnInitialize()
{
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

void TarselProcessor::Render(float**, float** outputs, std::int32_t frameCount, const NorvaneTransport*)
{
    mRenderInProgress = 1;
    const auto frames = static_cast<std::size_t>(std::max<std::int32_t>(frameCount, 0));
    for (int channel = 0; channel < 2; ++channel)
        if (outputs && outputs[channel])
            std::fill_n(outputs[channel], frames, 0.0f);
    // Tempo, transport edges and the engine block itself are rendered here once the block
    // renderer exists.
    mRenderInProgress = 0;
}

void TarselProcessor::GetStateBlock(float** data, std::int32_t* size)
{
    if (data)
        *data = mStateBlock.data();
    if (size)
        *size = static_cast<std::int32_t>(sizeof(mStateBlock));
}

void TarselProcessor::NoteOnOff(std::int32_t, std::int32_t, std::int32_t)
{
    // Note commands come with the note handling.
}

void TarselProcessor::PolyPressure(std::int32_t, std::int32_t)
{
    // Key pressure commands come with the note handling.
}

void TarselProcessor::TransportStart()
{
    // Transport gates come with the engine commands.
}

void TarselProcessor::TransportStop()
{
    // Transport gates come with the engine commands.
}

void TarselProcessor::ValueToText(std::int32_t index, float)
{
    // The text always shows the stored value, whatever value the caller passes.
    WriteParameterText(index, mStateBlock.data(), mValueText, sizeof(mValueText));
}

} // namespace Norvane::Processor
