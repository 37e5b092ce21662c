#include "PerformanceManagerImpl.h"

#include "CLog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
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

void PerformanceManagerImpl::ClearDataPoints()
{
    std::lock_guard lock(mMutex);
    mValues.clear();
}

void PerformanceManagerImpl::StartRecording(const std::string& name, RecordingOptions options)
{
    std::lock_guard lock(mMutex);
    // Blocks queued before the start belong to the history, not to the new run.
    DrainLocked();
    if (mRecording.load(std::memory_order_acquire))
        CSingleton<CLog>::GetInstance().Log(
            "performance", CLog::Warning,
            "Starting a new recording while another was active. Discarding previous with name:",
            mActiveRecordingName);
    ClearRecordingLocked();
    mActiveRecordingName = name;
    mRecordingAudio.store(options.mWithAudio, std::memory_order_release);
    mRecording.store(true, std::memory_order_release);
}

void PerformanceManagerImpl::StopRecording()
{
    std::lock_guard lock(mMutex);
    // What the audio thread queued before the stop still belongs to the run.
    DrainLocked();
    if (!mRecording.load(std::memory_order_acquire))
        CSingleton<CLog>::GetInstance().Log("performance", CLog::Warning,
                                            "Stopped recording, but no recording was started.");
    mRecording.store(false, std::memory_order_release);
    mRecordingAudio.store(false, std::memory_order_release);
    mLastRecordingName = std::move(mActiveRecordingName);
    mActiveRecordingName.clear();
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

std::size_t PerformanceManagerImpl::Update()
{
    std::lock_guard lock(mMutex);
    return DrainLocked();
}

std::size_t PerformanceManagerImpl::GetAudioHistoryCapacity() const
{
    std::lock_guard lock(mMutex);
    return mAudioHistory.capacity();
}

std::size_t PerformanceManagerImpl::DrainLocked()
{
    const bool recording = mRecording.load(std::memory_order_acquire);
    if (recording && mAudioRecording.capacity() == 0)
        mAudioRecording.reserve(kRecordingReserve);
    std::size_t taken = 0;
    AudioStatistics record;
    while (mAudioQueue->Pop(record))
    {
        if (recording)
            mAudioRecording.push_back(record);
        mAudioHistory.push_back(record);
        ++taken;
    }
    if (recording && mAudioRecording.size() >= kRecordingReserve)
        CSingleton<CLog>::GetInstance().Log(
            "performance", CLog::Warning,
            "Reserve size was reached for recording. Recording is too long and will cause a reallocation.");
    if (taken > 0 && mAudioHistory.back().mNumSamples != 0)
    {
        // About one second of blocks at the current rate and block size.
        const std::size_t blocksPerSecond =
            static_cast<std::size_t>(mAudioHistory.back().mSampleRate) / mAudioHistory.back().mNumSamples;
        if (blocksPerSecond != mAudioHistory.capacity())
            mAudioHistory.rset_capacity(blocksPerSecond);
    }
    return taken;
}

void PerformanceManagerImpl::ClearRecordingLocked()
{
    mAudioRecording.clear();
    mLastRecordingName.clear();
}

namespace {

std::string JsonText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
    {
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += c;
        }
        else if (static_cast<unsigned char>(c) < 0x20)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        }
        else
            out += c;
    }
    return out;
}

// A stream's default float form; JSON has no spelling for NaN or infinity.
void WriteNumber(std::ostream& out, float value)
{
    if (std::isfinite(value))
        out << value;
    else
        out << "null";
}

class ReportWriter
{
public:
    void DataPoint(std::string_view name, std::string_view unit, const std::vector<float>& values)
    {
        mBody << (mFirst ? "" : ",") << std::string(12, ' ') << "{\n";
        mFirst = false;
        mBody << std::string(14, ' ') << "\"name\": \"" << JsonText(name) << "\",\n";
        mBody << std::string(14, ' ') << "\"unit\": \"" << JsonText(unit) << "\",\n";
        mBody << std::string(14, ' ') << "\"values\":[";
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            if (i > 0)
                mBody << ',';
            WriteNumber(mBody, values[i]);
        }
        mBody << "]\n" << std::string(12, ' ') << "}\n";
    }

    std::string Document(const std::string& testName, const std::string& date) const
    {
        std::ostringstream out;
        out << "{\n"
            << "  \"testSuites\": [\n"
            << "    {\n"
            << "      \"name\": \"Tarsel3\",\n"
            << "      \"date\": \"" << date << "\",\n"
            << "      \"tests\": [\n"
            << "        {\n"
            << "          \"name\": \"" << JsonText(testName) << "\",\n"
            << "          \"dataPoints\": [\n"
            << mBody.str() << "          ]\n"
            << "        }\n"
            << "      ]\n"
            << "    }\n"
            << "  ]\n"
            << "}\n";
        return out.str();
    }

private:
    std::ostringstream mBody;
    bool mFirst = true;
};

std::string LocalDateNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

template <class Records>
std::vector<float> Field(const Records& records, const std::function<float(const AudioStatistics&)>& field)
{
    std::vector<float> values;
    values.reserve(records.size());
    for (const AudioStatistics& record : records)
        values.push_back(field(record));
    return values;
}

template <class Records>
void WriteAudio(ReportWriter& writer, const Records& records)
{
    if (records.empty())
        return;
    writer.DataPoint("AudioProcessing:total time", "ms", Field(records, [](const auto& r) { return r.mTotalTimeMs; }));
    std::vector<float> sizes = Field(records, [](const auto& r) { return static_cast<float>(r.mNumSamples); });
    if (std::all_of(sizes.begin(), sizes.end(), [&](float size) { return size == sizes.front(); }))
        sizes.resize(1);
    writer.DataPoint("AudioProcessing:NumSamples", "count", sizes);
    writer.DataPoint("AudioProcessing:MainSlot", "us/sample",
                     Field(records, [](const auto& r) { return r.mMainSlotUsPerSample; }));
    writer.DataPoint("AudioProcessing:SlotA", "us/sample", Field(records, [](const auto& r) { return r.mSlotAUsPerSample; }));
    writer.DataPoint("AudioProcessing:SlotB", "us/sample", Field(records, [](const auto& r) { return r.mSlotBUsPerSample; }));
}

} // namespace

std::string PerformanceManagerImpl::BuildReportLocked(std::uint64_t flags) const
{
    ReportWriter writer;
    if (flags & ReportNamedDataPoints)
    {
        for (const auto& [name, point] : mValues)
        {
            const std::string unit(point.mUnit.data(),
                                   std::find(point.mUnit.begin(), point.mUnit.end(), '\0') - point.mUnit.begin());
            writer.DataPoint(name, unit, {point.mValue});
        }
    }
    const bool fromRecording = !(flags & ReportFromHistory) && !mAudioRecording.empty();
    if (flags & ReportAudio)
    {
        if (fromRecording)
            WriteAudio(writer, mAudioRecording);
        else
            WriteAudio(writer, mAudioHistory);
    }
    if (flags & ReportFrames)
    {
        // No renderer hands frame records to this recorder: the frame data points stay empty.
        for (const char* name : {"RenderFrame", "RenderFrame::MessageManagerLock", "RenderFrame::Repaint",
                                 "RenderFrame::RenderOpenGL", "RenderFrame::SwapBuffers", "GPU"})
            writer.DataPoint(name, "ms", {});
    }
    return writer.Document(mLastRecordingName.empty() ? std::string("Unnamed") : mLastRecordingName, LocalDateNow());
}

bool PerformanceManagerImpl::WriteReport(const char* path, std::uint64_t flags)
{
    std::lock_guard lock(mMutex);
    DrainLocked();
    const std::string report = BuildReportLocked(flags);
    bool written = true;
    if (path != nullptr && *path != '\0')
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << report;
        file.flush();
        written = file.good();
        if (!written)
            CSingleton<CLog>::GetInstance().Log("performance", CLog::Error, "Failed to open file for write:", path);
    }
    else
        CSingleton<CLog>::GetInstance().Log("performance", CLog::Notice, "Stats dump:\n", report);
    if (flags & ClearAfterReport)
        ClearRecordingLocked();
    return written;
}

} // namespace Norvane::JuceNorvaneLib::Performance
