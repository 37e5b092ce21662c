#include "PerformanceManagerImpl.h"

#include <limits>
#include <vector>

namespace Norvane::JuceNorvaneLib::Performance {

// One producer (the audio thread) and one consumer (the reporter): the producer never waits.
struct PerformanceManagerImpl::AudioQueue
{
    // The counts on their own cache lines, so the two threads do not fight over one line.
    alignas(64) std::atomic<std::uint64_t> mWrite{0};
    alignas(64) std::atomic<std::uint64_t> mRead{0};
    std::vector<AudioStatistics> mItems = std::vector<AudioStatistics>(kAudioQueueCapacity);

    bool Push(const AudioStatistics& item)
    {
        const std::uint64_t write = mWrite.load(std::memory_order_relaxed);
        if (write - mRead.load(std::memory_order_acquire) >= kAudioQueueCapacity)
            return false;
        mItems[write % kAudioQueueCapacity] = item;
        mWrite.store(write + 1, std::memory_order_release);
        return true;
    }
    bool Pop(AudioStatistics& item)
    {
        const std::uint64_t read = mRead.load(std::memory_order_relaxed);
        if (read == mWrite.load(std::memory_order_acquire))
            return false;
        item = mItems[read % kAudioQueueCapacity];
        mRead.store(read + 1, std::memory_order_release);
        return true;
    }
};

PerformanceManagerImpl::PerformanceManagerImpl()
    : mAudioQueue(std::make_unique<AudioQueue>())
{
}

PerformanceManagerImpl::~PerformanceManagerImpl() = default;

void PerformanceManagerImpl::AddValue(const char* name, const char* unit, float value)
{
    std::lock_guard lock(mMutex);
    DataPoint& point = mValues[name ? name : ""];
    point.mUnit = {};
    if (unit)
    {
        for (std::size_t i = 0; i < point.mUnit.size() && unit[i] != '\0'; ++i)
            point.mUnit[i] = unit[i];
    }
    point.mValue = value;
    if (point.mCount < std::numeric_limits<std::uint16_t>::max())
        ++point.mCount;
}

std::optional<PerformanceManagerImpl::DataPoint> PerformanceManagerImpl::FindValue(const std::string& name) const
{
    std::lock_guard lock(mMutex);
    const auto it = mValues.find(name);
    if (it == mValues.end())
        return std::nullopt;
    return it->second;
}

void PerformanceManagerImpl::StartRecording(bool withAudio)
{
    mRecordingAudio.store(withAudio, std::memory_order_release);
    mRecording.store(true, std::memory_order_release);
}

void PerformanceManagerImpl::StopRecording()
{
    mRecording.store(false, std::memory_order_release);
    mRecordingAudio.store(false, std::memory_order_release);
}

bool PerformanceManagerImpl::IsRecordingAudio() const
{
    return mRecording.load(std::memory_order_acquire) && mRecordingAudio.load(std::memory_order_acquire);
}

bool PerformanceManagerImpl::PushAudioStatistics(const AudioStatistics& statistics)
{
    return mAudioQueue->Push(statistics);
}

std::size_t PerformanceManagerImpl::ReportAudioStatistics()
{
    std::size_t taken = 0;
    AudioStatistics record;
    while (mAudioQueue->Pop(record))
    {
        AddValue("AudioProcessing:total time", "ms", record.mTotalTimeMs);
        AddValue("AudioProcessing:NumSamples", "count", static_cast<float>(record.mNumSamples));
        AddValue("AudioProcessing:MainSlot", "us/sample", record.mMainSlotUsPerSample);
        AddValue("AudioProcessing:SlotA", "us/sample", record.mSlotAUsPerSample);
        AddValue("AudioProcessing:SlotB", "us/sample", record.mSlotBUsPerSample);
        ++taken;
    }
    return taken;
}

} // namespace Norvane::JuceNorvaneLib::Performance
