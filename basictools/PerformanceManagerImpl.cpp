/*
 * Takes audio and frame statistics from the threads that produce them and turns them into
 * histories, recordings, summaries and a JSON report. Producers push into rings without a lock;
 * DrainLocked, run under mMutex, moves the records on into bounded histories and, during a run,
 * into recordings as well. ComputeStatistics condenses the histories, and WriteReport prints
 * either the recordings or the histories. Named values take a separate path: AddValue keeps the
 * latest one per name in a map. For a named report the order is StartRecording, StopRecording,
 * WriteReport, because the run's name reaches the report at the stop.
 */
#include "PerformanceManagerImpl.h"

#include "CLog.h"
#include "PerformanceManagersThread.h"

#include <boost/circular_buffer.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <vector>

namespace Norvane::JuceNorvaneLib::Performance {

namespace {

// "First onscreen paint" counts from here, as close to the process's start as this library gets.
const std::chrono::steady_clock::time_point gProcessStart = std::chrono::steady_clock::now();

// One producer (the audio or the render thread) and one consumer (the drain): the producer never
// waits, and a full ring drops the newest record.
template <class Record, std::size_t Capacity>
class StatsRing
{
public:
    bool Push(const Record& item)
    {
        // Relaxed is enough, as the producer is the one thread that writes this count.
        const std::uint64_t write = mWrite.load(std::memory_order_relaxed);
        // Both counts keep growing and are reduced to a slot by the modulo, so their difference is
        // the number of waiting records. With a capacity of 4, write 6 and read 3 mean three
        // records, and the next goes to slot 2. The acquire pairs with the release in Pop, so a
        // slot is reused after its old record has been copied out.
        if (write - mRead.load(std::memory_order_acquire) >= Capacity)
            return false;
        mItems[write % Capacity] = item;
        // Published after the record is in place: a consumer that sees the new count also sees the
        // whole record. Storing the count first would let Pop read a half-written slot.
        mWrite.store(write + 1, std::memory_order_release);
        return true;
    }
    bool Pop(Record& item)
    {
        const std::uint64_t read = mRead.load(std::memory_order_relaxed);
        // Equal counts mean an empty ring, and item is left as it was.
        if (read == mWrite.load(std::memory_order_acquire))
            return false;
        item = mItems[read % Capacity];
        // Hands the slot back to the producer, so it has to follow the copy.
        mRead.store(read + 1, std::memory_order_release);
        return true;
    }

private:
    // The counts on their own cache lines, so the two threads do not fight over one line.
    alignas(64) std::atomic<std::uint64_t> mWrite{0};
    alignas(64) std::atomic<std::uint64_t> mRead{0};
    // Allocated once with the ring, so that Push has nothing to allocate on the producer's thread.
    std::unique_ptr<Record[]> mItems = std::make_unique<Record[]>(Capacity);
};

template <class Record, std::size_t Capacity>
struct StatsChannel
{
    StatsRing<Record, Capacity> mRing;
    boost::circular_buffer<Record> mHistory{PerformanceManagerImpl::kHistoryCapacity};
    std::vector<Record> mRecording;
    StatisticsSummary<Record> mSummary;

    std::size_t Drain(bool recording)
    {
        // Reserved at the first drain that records, so a channel that is never recorded does not
        // pay for the memory. Clearing a recording keeps its capacity, and later runs reuse it.
        if (recording && mRecording.capacity() == 0)
            mRecording.reserve(PerformanceManagerImpl::kRecordingReserve);
        std::size_t taken = 0;
        Record record;
        // Goes on until the ring is empty, so records pushed during the loop can be taken as well.
        while (mRing.Pop(record))
        {
            if (recording)
                mRecording.push_back(record);
            // Once the history is full, the circular buffer overwrites its oldest record.
            mHistory.push_back(record);
            ++taken;
        }
        if (recording && mRecording.size() >= PerformanceManagerImpl::kRecordingReserve)
            CSingleton<CLog>::GetInstance().Log(
                "performance", CLog::Warning,
                "Reserve size was reached for recording. Recording is too long and will cause a reallocation.");
        return taken;
    }

    std::size_t CopyHistory(std::span<Record> out) const
    {
        // Copies the newest records, oldest first, and returns the size of the whole history
        // rather than the number copied. With 100 records and room for 30, the last 30 are copied
        // and 100 is returned, which tells the caller how much room all of them need.
        const std::size_t count = std::min(out.size(), mHistory.size());
        std::copy(mHistory.end() - static_cast<std::ptrdiff_t>(count), mHistory.end(), out.begin());
        return mHistory.size();
    }

    template <std::size_t N>
    void Summarize(const std::array<float Record::*, N>& fields)
    {
        // Without records the previous summary stays in place.
        if (mHistory.empty())
            return;
        StatisticsSummary<Record> summary;
        for (float Record::* field : fields)
        {
            float low = std::numeric_limits<float>::max();
            // The negated maximum, because min() of a float type is the smallest positive normal
            // value and would be wrong as a start for negative numbers.
            float high = -std::numeric_limits<float>::max();
            float mean = 0.0f;
            float k = 0.0f;
            for (const Record& record : mHistory)
            {
                const float x = record.*field;
                low = std::min(low, x);
                high = std::max(high, x);
                k += 1.0f;
                // Running mean over k values: after 2 and 4 the mean is 3, and a following 6 gives
                // (3 * 2 + 6) / 3 = 4.
                mean = (mean * (k - 1.0f) + x) / k;
            }
            summary.mMin.*field = low;
            summary.mMax.*field = high;
            summary.mMean.*field = mean;
        }
        // Assigned when every field is done, so the stored summary is replaced as a whole.
        mSummary = summary;
    }
};

// The fields ComputeStatistics condenses for audio. The report has its own list in WriteAudio,
// which has the block size but not the retiring slot, so a new timing may need adding in both
// places.
constexpr std::array<float AudioStatistics::*, 5> kAudioTimings = {
    &AudioStatistics::mTotalTimeMs, &AudioStatistics::mMainSlotUsPerSample, &AudioStatistics::mSlotAUsPerSample,
    &AudioStatistics::mSlotBUsPerSample, &AudioStatistics::mRetiringMainUsPerSample};

// The frame interval is summarised here but is not among the points WriteFrames prints.
constexpr std::array<float OpenGLFrameStatistics::*, 7> kFrameTimings = {
    &OpenGLFrameStatistics::mIntervalMs,    &OpenGLFrameStatistics::mFrameMs,
    &OpenGLFrameStatistics::mMessageManagerLockMs, &OpenGLFrameStatistics::mRepaintMs,
    &OpenGLFrameStatistics::mRenderOpenGLMs, &OpenGLFrameStatistics::mSwapBuffersMs,
    &OpenGLFrameStatistics::mGpuMs};

} // namespace

// Producers touch the rings without mMutex; the histories, recordings and summaries beside them
// are used with it held.
struct PerformanceManagerImpl::Channels
{
    StatsChannel<AudioStatistics, kAudioQueueCapacity> mAudio;
    StatsChannel<OpenGLFrameStatistics, kFrameQueueCapacity> mFrames;
};

PerformanceManagerImpl::PerformanceManagerImpl(RecorderOptions options)
    : mChannels(std::make_unique<Channels>()), mDrainThread(options.mDrainThread)
{
    // Comes after mChannels is built, since the thread may start draining as soon as it knows this
    // recorder. Without the drain thread, records wait in the rings until a call such as Update or
    // WriteReport empties them, and pushes fail once a ring is full.
    if (mDrainThread)
        PerformanceManagersThread::Instance().Register(*this);
}

PerformanceManagerImpl::~PerformanceManagerImpl()
{
    // Before anything is released: the thread may be inside a pass over this recorder.
    if (mDrainThread)
        PerformanceManagersThread::Instance().Unregister(*this);
}

void PerformanceManagerImpl::AddValue(const char* name, const char* unit, float value)
{
    std::lock_guard lock(mMutex);
    // A null name shares the entry of the empty name.
    DataPoint& point = mValues[name ? name : ""];
    // Cleared first, so that a shorter unit leaves no character of the previous one behind.
    point.mUnit = {};
    if (unit)
    {
        // The unit is cut to the two characters the array holds, with no terminator when both are
        // used: "us/sample" is kept as "us".
        for (std::size_t i = 0; i < point.mUnit.size() && unit[i] != '\0'; ++i)
            point.mUnit[i] = unit[i];
    }
    point.mValue = value;
    // Stops at 65,535 instead of wrapping to 0, which GetDataPoint would report as no value.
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

bool PerformanceManagerImpl::GetDataPoint(const std::string& name, std::array<char, 2>& unit, float& value) const
{
    std::lock_guard lock(mMutex);
    const auto it = mValues.find(name);
    // For an unknown name the caller's unit and value stay untouched.
    if (it == mValues.end())
        return false;
    unit = it->second.mUnit;
    value = it->second.mValue;
    return it->second.mCount != 0;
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
    // An active run is not an error: its records are dropped by the clearing below and the new run
    // takes over.
    if (mRecording.load(std::memory_order_acquire))
        CSingleton<CLog>::GetInstance().Log(
            "performance", CLog::Warning,
            "Starting a new recording while another was active. Discarding previous with name:",
            mActiveRecordingName);
    ClearRecordingLocked();
    mActiveRecordingName = name;
    // Stored before mRecording, which IsRecordingAudio reads first: a thread that sees this
    // start's flag also sees the matching audio choice. In the other order it could pair the new
    // run with the old choice.
    mRecordingAudio.store(options.mWithAudio, std::memory_order_release);
    mRecording.store(true, std::memory_order_release);
    if (mDrainThread)
        PerformanceManagersThread::Instance().Nudge();
}

void PerformanceManagerImpl::StopRecording()
{
    std::lock_guard lock(mMutex);
    // What the audio thread queued before the stop still belongs to the run.
    DrainLocked();
    // A stop without a run is logged and otherwise carried through like any other.
    if (!mRecording.load(std::memory_order_acquire))
        CSingleton<CLog>::GetInstance().Log("performance", CLog::Warning,
                                            "Stopped recording, but no recording was started.");
    mRecording.store(false, std::memory_order_release);
    mRecordingAudio.store(false, std::memory_order_release);
    // The report reads this name. StartRecording has emptied it, so a report written during a run
    // is titled "Unnamed".
    mLastRecordingName = std::move(mActiveRecordingName);
    // A moved-from string holds an unspecified value, so it is emptied explicitly.
    mActiveRecordingName.clear();
}

bool PerformanceManagerImpl::IsRecordingAudio() const
{
    return mRecording.load(std::memory_order_acquire) && mRecordingAudio.load(std::memory_order_acquire);
}

// Takes no lock, so the audio thread does not wait for a drain or a report. False means the ring
// was full and the record was dropped.
bool PerformanceManagerImpl::PushAudioStatistics(const AudioStatistics& statistics)
{
    return mChannels->mAudio.mRing.Push(statistics);
}

bool PerformanceManagerImpl::PushFrame(const OpenGLFrameStatistics& statistics)
{
    // A frame with both times at zero does not count as a paint, and the short circuit leaves the
    // flag pending for a later one. The exchange lets a single frame through, so the lock inside
    // AddValue is taken once and not for every frame.
    if ((statistics.mGpuMs != 0.0f || statistics.mFrameMs != 0.0f) &&
        mFirstPaintPending.exchange(false, std::memory_order_acq_rel))
    {
        const auto since = std::chrono::steady_clock::now() - gProcessStart;
        AddValue("First onscreen paint", "s",
                 static_cast<float>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() * 1e-9));
    }
    return mChannels->mFrames.mRing.Push(statistics);
}

void PerformanceManagerImpl::SetStatisticsEnabled(bool enabled)
{
    std::lock_guard lock(mMutex);
    mStatisticsEnabled = enabled;
}

bool PerformanceManagerImpl::IsEnabled() const
{
    return IsRecorderThreadRunning();
}

// A recorder built without the drain thread reports false even while that thread serves others.
bool PerformanceManagerImpl::IsRecorderThreadRunning() const
{
    return mDrainThread && PerformanceManagersThread::Instance().IsRunning();
}

// As old as the last ComputeStatistics: records drained since then are in the history but not in
// this summary.
PerformanceManagerImpl::AudioSummary PerformanceManagerImpl::GetAudioStatistics() const
{
    std::lock_guard lock(mMutex);
    return mChannels->mAudio.mSummary;
}

PerformanceManagerImpl::FrameSummary PerformanceManagerImpl::GetFrameStatistics() const
{
    std::lock_guard lock(mMutex);
    return mChannels->mFrames.mSummary;
}

std::size_t PerformanceManagerImpl::GetAudioHistory(std::span<AudioStatistics> out) const
{
    std::lock_guard lock(mMutex);
    return mChannels->mAudio.CopyHistory(out);
}

std::size_t PerformanceManagerImpl::GetFrameHistory(std::span<OpenGLFrameStatistics> out) const
{
    std::lock_guard lock(mMutex);
    return mChannels->mFrames.CopyHistory(out);
}

bool PerformanceManagerImpl::GetAdditionalStatistics(std::array<std::uint8_t, 16>& out) const
{
    // The output is zeroed even though the result is false, so the caller does not read leftovers.
    out.fill(0);
    return false;
}

// Empties the audio ring straight into the named values, so records taken here reach neither the
// history nor a recording. Each one overwrites the last: after three records the values are those
// of the third, while the counts have grown by three.
std::size_t PerformanceManagerImpl::ReportAudioStatistics()
{
    std::lock_guard lock(mMutex);
    std::size_t taken = 0;
    AudioStatistics record;
    while (mChannels->mAudio.mRing.Pop(record))
    {
        // AddValue locks mMutex again while this method holds it, so the loop relies on a mutex
        // that its own thread can lock twice.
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

void PerformanceManagerImpl::ComputeStatistics()
{
    std::lock_guard lock(mMutex);
    // Switched off, the last summaries remain readable but are no longer renewed. Draining goes on
    // as before.
    if (!mStatisticsEnabled)
        return;
    mChannels->mAudio.Summarize(kAudioTimings);
    mChannels->mFrames.Summarize(kFrameTimings);
}

std::size_t PerformanceManagerImpl::GetAudioHistoryCapacity() const
{
    std::lock_guard lock(mMutex);
    return mChannels->mAudio.mHistory.capacity();
}

std::size_t PerformanceManagerImpl::DrainLocked()
{
    // Read once, so audio and frames of one pass are treated alike even if the flag changes
    // meanwhile.
    const bool recording = mRecording.load(std::memory_order_acquire);
    auto& history = mChannels->mAudio.mHistory;
    const std::size_t taken = mChannels->mAudio.Drain(recording);
    // The newest record sets the size. A block size of zero is skipped, as it is the divisor
    // below.
    if (taken > 0 && history.back().mNumSamples != 0)
    {
        // About one second of blocks at the current rate and block size.
        const std::size_t blocksPerSecond =
            static_cast<std::size_t>(history.back().mSampleRate) / history.back().mNumSamples;
        // At 48,000 samples per second and blocks of 512, the history holds 93 blocks. When it
        // shrinks, rset_capacity drops records from the front, which are the oldest.
        if (blocksPerSecond != history.capacity())
            history.rset_capacity(blocksPerSecond);
    }
    // The frame history keeps its capacity, and the returned count covers audio alone.
    mChannels->mFrames.Drain(recording);
    return taken;
}

void PerformanceManagerImpl::ClearRecordingLocked()
{
    // Affects the recordings and the last name. The histories and the named values outlive it.
    mChannels->mAudio.mRecording.clear();
    mChannels->mFrames.mRecording.clear();
    mLastRecordingName.clear();
}

namespace {

std::string JsonText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Works byte by byte. Bytes from 0x80 up, as in UTF-8 text, are compared as unsigned and so
    // pass unchanged instead of being taken for control characters.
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

// Collects the data points in mBody as they come, then Document wraps them in the surrounding
// JSON. Points have to be added before Document is called, which copies the body as it stands.
class ReportWriter
{
public:
    void DataPoint(std::string_view name, std::string_view unit, const std::vector<float>& values)
    {
        // The comma goes before every point but the first, so none is left hanging after the last
        // one, which JSON would reject.
        mBody << (mFirst ? "" : ",") << std::string(12, ' ') << "{\n";
        mFirst = false;
        mBody << std::string(14, ' ') << "\"name\": \"" << JsonText(name) << "\",\n";
        mBody << std::string(14, ' ') << "\"unit\": \"" << JsonText(unit) << "\",\n";
        mBody << std::string(14, ' ') << "\"values\":[";
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            if (i > 0)
                mBody << ',';
            // A value that is not finite appears as null and keeps its place, so positions still
            // match the records.
            WriteNumber(mBody, values[i]);
        }
        mBody << "]\n" << std::string(12, ' ') << "}\n";
    }

    std::string Document(const std::string& testName, const std::string& date) const
    {
        std::ostringstream out;
        // The test name is escaped because it comes from the caller; the date consists of digits
        // and a dash.
        out << PerformanceManagerImpl::kReportHead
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
    // Fills the caller's own structure, unlike localtime, whose shared result another thread could
    // overwrite.
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// A template because the records come either from a vector or from a circular buffer.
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
    // No records means no audio points at all, not points with empty lists. The size check below
    // also needs at least one record.
    if (records.empty())
        return;
    writer.DataPoint("AudioProcessing:total time", "ms", Field(records, [](const auto& r) { return r.mTotalTimeMs; }));
    std::vector<float> sizes = Field(records, [](const auto& r) { return static_cast<float>(r.mNumSamples); });
    // A constant block size is written once: four blocks of 512 give [512]. As soon as one
    // differs, the whole list is written, one entry per block.
    if (std::all_of(sizes.begin(), sizes.end(), [&](float size) { return size == sizes.front(); }))
        sizes.resize(1);
    writer.DataPoint("AudioProcessing:NumSamples", "count", sizes);
    writer.DataPoint("AudioProcessing:MainSlot", "us/sample",
                     Field(records, [](const auto& r) { return r.mMainSlotUsPerSample; }));
    writer.DataPoint("AudioProcessing:SlotA", "us/sample", Field(records, [](const auto& r) { return r.mSlotAUsPerSample; }));
    writer.DataPoint("AudioProcessing:SlotB", "us/sample", Field(records, [](const auto& r) { return r.mSlotBUsPerSample; }));
}

template <class Records>
void WriteFrames(ReportWriter& writer, const Records& records)
{
    const std::pair<const char*, float OpenGLFrameStatistics::*> points[] = {
        {"RenderFrame", &OpenGLFrameStatistics::mFrameMs},
        {"RenderFrame::MessageManagerLock", &OpenGLFrameStatistics::mMessageManagerLockMs},
        {"RenderFrame::Repaint", &OpenGLFrameStatistics::mRepaintMs},
        {"RenderFrame::RenderOpenGL", &OpenGLFrameStatistics::mRenderOpenGLMs},
        {"RenderFrame::SwapBuffers", &OpenGLFrameStatistics::mSwapBuffersMs},
        {"GPU", &OpenGLFrameStatistics::mGpuMs}};
    // Every point is written even without frames, then with an empty list of values.
    for (const auto& [name, field] : points)
    {
        std::vector<float> values;
        values.reserve(records.size());
        for (const OpenGLFrameStatistics& record : records)
            values.push_back(record.*field);
        writer.DataPoint(name, "ms", values);
    }
}

} // namespace

std::string PerformanceManagerImpl::BuildReportLocked(std::uint64_t flags) const
{
    ReportWriter writer;
    if (flags & ReportNamedDataPoints)
    {
        for (const auto& [name, point] : mValues)
        {
            // A unit of two characters fills the array without a terminator, so the end is
            // searched for rather than left to a C string.
            const std::string unit(point.mUnit.data(),
                                   std::find(point.mUnit.begin(), point.mUnit.end(), '\0') - point.mUnit.begin());
            writer.DataPoint(name, unit, {point.mValue});
        }
    }
    const auto& audio = mChannels->mAudio;
    const auto& frames = mChannels->mFrames;
    // The recordings when they hold anything, the histories otherwise; a recording of frames alone
    // has no audio section.
    const bool fromHistory =
        (flags & ReportFromHistory) || (audio.mRecording.empty() && frames.mRecording.empty());
    if (flags & ReportAudio)
    {
        if (fromHistory)
            WriteAudio(writer, audio.mHistory);
        else
            WriteAudio(writer, audio.mRecording);
    }
    if (flags & ReportFrames)
    {
        if (fromHistory)
            WriteFrames(writer, frames.mHistory);
        else
            WriteFrames(writer, frames.mRecording);
    }
    return writer.Document(mLastRecordingName.empty() ? std::string("Unnamed") : mLastRecordingName, LocalDateNow());
}

bool PerformanceManagerImpl::WriteReport(const char* path, std::uint64_t flags)
{
    std::lock_guard lock(mMutex);
    // Brings in what is still queued, so the report covers records pushed up to this call.
    DrainLocked();
    const std::string report = BuildReportLocked(flags);
    bool written = true;
    if (path != nullptr && *path != '\0')
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << report;
        // Forces buffered text out before the state is tested; otherwise a full disk could show up
        // after written had been set. A file that did not open fails the same test.
        file.flush();
        written = file.good();
        if (!written)
            CSingleton<CLog>::GetInstance().Log("performance", CLog::Error, "Failed to open file for write:", path);
    }
    else
        CSingleton<CLog>::GetInstance().Log("performance", CLog::Notice, "Stats dump:\n", report);
    // Runs after the report text is built, so clearing does not affect what was just written.
    if (flags & ClearAfterReport)
        ClearRecordingLocked();
    return written;
}

} // namespace Norvane::JuceNorvaneLib::Performance
