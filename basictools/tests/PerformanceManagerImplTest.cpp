/*
 * Drives a performance recorder through its named data points, its queue of audio records and the
 * JSON report it writes. Values go in by name and come back as unit, latest value and count. Audio
 * records pass through a bounded queue and end up as data points or in a report, taken from a
 * recording or from a running history. The report tests write to a file in a temporary folder,
 * read it back as text and compare strings, so they depend on layout and order as much as on the
 * values.
 */
#include "PerformanceManagerImpl.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <regex>
#include <thread>
#include <vector>

using Norvane::JuceNorvaneLib::Performance::PerformanceManagerImpl;

// The four cases share one recorder and one name, so each add must replace the unit and value of
// the one before while the count runs on from 1 to 4. Units are cut to two characters, "micros" to
// 'm' and 'i', and a shorter one is filled up with '\0'.
TEST(PerformanceManagerImpl, KeepsLatestValueAndTwoUnitCharacters)
{
    PerformanceManagerImpl recorder;
    EXPECT_FALSE(recorder.FindValue("Audio Engine Creation").has_value());

    struct Case
    {
        const char* unit;
        std::array<char, 2> kept;
    };
    const Case cases[] = {{"ms", {'m', 's'}}, {"s", {'s', '\0'}}, {"micros", {'m', 'i'}}, {"", {'\0', '\0'}}};
    std::uint16_t expectedCount = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.unit);
        recorder.AddValue("Audio Engine Creation", c.unit, 2.5f + expectedCount);
        ++expectedCount;
        const auto point = recorder.FindValue("Audio Engine Creation");
        ASSERT_TRUE(point.has_value());
        EXPECT_EQ(point->mUnit, c.kept);
        // The count was raised just before, so taking 1 off gives back the value added: 2.5 in the
        // first pass, 5.5 in the fourth.
        EXPECT_EQ(point->mValue, 2.5f + expectedCount - 1);
        EXPECT_EQ(point->mCount, expectedCount);
    }
    // Names are matched with their case: the lower-case spelling finds nothing although the point
    // exists.
    EXPECT_FALSE(recorder.FindValue("audio engine creation").has_value());
}

TEST(PerformanceManagerImpl, CountStopsAtItsMaximum)
{
    PerformanceManagerImpl recorder;
    // Five adds more than a 16-bit count can hold. The count has to stay at 65535 instead of
    // wrapping round to 4, while the value goes on following the adds up to the last, 65539, which
    // a float holds exactly.
    for (int i = 0; i < 65540; ++i)
        recorder.AddValue("tick", "ms", static_cast<float>(i));
    const auto point = recorder.FindValue("tick");
    ASSERT_TRUE(point.has_value());
    EXPECT_EQ(point->mCount, 65535);
    EXPECT_EQ(point->mValue, 65539.0f);
}

TEST(PerformanceManagerImpl, ConcurrentAddsAreAllCounted)
{
    PerformanceManagerImpl recorder;
    std::vector<std::thread> threads;
    // Eight threads add to one common name and to one name each, so new names enter the table
    // while others are being counted. t is captured by value because the loop changes it while the
    // threads run.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 1000; ++i)
            {
                recorder.AddValue("shared", "ms", 1.0f);
                recorder.AddValue(("own" + std::to_string(t)).c_str(), "ms", 1.0f);
            }
        });
    // Joining before the lookups makes the totals exact: 8 times 1000 for the common name, 1000
    // for each own one. A lost update would show as a lower count.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(recorder.FindValue("shared")->mCount, 8000);
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(recorder.FindValue("own" + std::to_string(t))->mCount, 1000);
}

TEST(PerformanceManagerImpl, AudioStatisticsAreTakenOnlyWhileRecordingAudio)
{
    PerformanceManagerImpl recorder;
    EXPECT_FALSE(recorder.IsRecordingAudio());
    // The options of the latest start decide: the second start comes with no stop in between and
    // switches audio on, which is what a recording takes when no options are given.
    recorder.StartRecording("without audio", {.mWithAudio = false});
    EXPECT_FALSE(recorder.IsRecordingAudio());
    recorder.StartRecording("with audio");
    EXPECT_TRUE(recorder.IsRecordingAudio());
    recorder.StopRecording();
    EXPECT_FALSE(recorder.IsRecordingAudio());
}

TEST(PerformanceManagerImpl, AudioStatisticsQueueHoldsItsCapacityAndReportsUnderTheirNames)
{
    using Norvane::JuceNorvaneLib::Performance::AudioStatistics;
    // With the drain thread running, records could leave the queue during the loop, and neither
    // the refused push nor the number reported could be relied on.
    PerformanceManagerImpl recorder({.mDrainThread = false});
    AudioStatistics record;
    record.mTotalTimeMs = 0.5f;
    record.mMainSlotUsPerSample = 0.25f;
    record.mSlotAUsPerSample = 0.125f;
    record.mSlotBUsPerSample = 0.0625f;
    for (std::size_t i = 0; i < PerformanceManagerImpl::kAudioQueueCapacity; ++i)
    {
        // The block size doubles as a serial number. A data point keeps the latest value, so the
        // 4095 expected below shows that the last record pushed was also the last one reported.
        record.mNumSamples = static_cast<std::uint16_t>(i);
        ASSERT_TRUE(recorder.PushAudioStatistics(record)) << i;
    }
    // A full queue answers false and does not take the record: the report on the next line still
    // returns the capacity, not one more.
    EXPECT_FALSE(recorder.PushAudioStatistics(record));

    EXPECT_EQ(recorder.ReportAudioStatistics(), PerformanceManagerImpl::kAudioQueueCapacity);
    struct Expected
    {
        const char* name;
        std::array<char, 2> unit;
        float value;
    };
    // One record feeds five data points, so each of them counts once per record. The four timings
    // are powers of two, which a float holds exactly, so they can be compared without a tolerance.
    for (const Expected& e : {Expected{"AudioProcessing:total time", {'m', 's'}, 0.5f},
                              Expected{"AudioProcessing:NumSamples", {'c', 'o'}, 4095.0f},
                              Expected{"AudioProcessing:MainSlot", {'u', 's'}, 0.25f},
                              Expected{"AudioProcessing:SlotA", {'u', 's'}, 0.125f},
                              Expected{"AudioProcessing:SlotB", {'u', 's'}, 0.0625f}})
    {
        SCOPED_TRACE(e.name);
        const auto point = recorder.FindValue(e.name);
        ASSERT_TRUE(point.has_value());
        EXPECT_EQ(point->mUnit, e.unit);
        EXPECT_EQ(point->mValue, e.value);
        EXPECT_EQ(point->mCount, PerformanceManagerImpl::kAudioQueueCapacity);
    }
    // Room again once reported.
    EXPECT_TRUE(recorder.PushAudioStatistics(record));
    EXPECT_EQ(recorder.ReportAudioStatistics(), 1u);
    EXPECT_EQ(recorder.ReportAudioStatistics(), 0u);
}

TEST(PerformanceManagerImpl, AudioStatisticsPassBetweenTwoThreadsIntact)
{
    using Norvane::JuceNorvaneLib::Performance::AudioStatistics;
    PerformanceManagerImpl recorder({.mDrainThread = false});
    constexpr int kRecords = 20000;
    std::thread producer([&] {
        AudioStatistics record;
        // i moves on only after an accepted push, so a record refused by the full queue is offered
        // again with the same number.
        for (int i = 1; i <= kRecords;)
        {
            record.mTotalTimeMs = static_cast<float>(i);
            if (recorder.PushAudioStatistics(record))
                ++i;
        }
    });
    std::size_t taken = 0;
    // This loop has to come before the join: 20000 records exceed the queue's capacity, so the
    // producer can finish only while this thread takes records out. It also needs the drain thread
    // off, as records taken elsewhere would be missing from the sum and the loop would not end.
    while (taken < kRecords)
        taken += recorder.ReportAudioStatistics();
    producer.join();
    EXPECT_EQ(taken, static_cast<std::size_t>(kRecords));
    EXPECT_EQ(recorder.FindValue("AudioProcessing:total time")->mValue, static_cast<float>(kRecords));
}

namespace {

using Norvane::JuceNorvaneLib::Performance::AudioStatistics;

std::string ReadText(const std::filesystem::path& path)
{
    // If the file cannot be opened the result is empty, and the caller's search or comparison
    // fails. The stream-buffer iterators keep spaces and line ends, which the exact comparisons
    // need.
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The report's date changes every second; the rest of the document is fixed.
std::string WithoutDate(std::string report)
{
    // A date in any other form than eight digits, a dash and six digits stays in the text and
    // fails the comparison.
    return std::regex_replace(report, std::regex("\"date\": \"[0-9]{8}-[0-9]{6}\""), "\"date\": \"D\"");
}

void PushBlocks(PerformanceManagerImpl& recorder, std::initializer_list<std::uint16_t> sizes, float totalMs)
{
    for (const std::uint16_t size : sizes)
    {
        // The rate is set because the length of the audio history is worked out from rate and
        // block size. A failed ASSERT_TRUE below leaves this function only; the calling test goes
        // on.
        AudioStatistics record;
        record.mTotalTimeMs = totalMs;
        record.mNumSamples = size;
        record.mSampleRate = 48000.0f;
        ASSERT_TRUE(recorder.PushAudioStatistics(record));
    }
}

} // namespace

// Two adds under one name leave a single value, 2.5, and no recording was started, so the test is
// called "Unnamed". Audio is asked for as well, but with no blocks pushed its section is left out,
// whereas the frame names appear with empty lists.
TEST(PerformanceManagerImpl, ReportIsTheDocumentOfTheNamedAndFrameDataPoints)
{
    TestSupport::TempFolder folder;
    PerformanceManagerImpl recorder;
    recorder.AddValue("tick", "msec", 1.0f);
    recorder.AddValue("tick", "msec", 2.5f);
    const std::string path = (folder.Path() / "perflog.json").string();
    ASSERT_TRUE(recorder.WriteReport(path.c_str(), PerformanceManagerImpl::ReportNamedDataPoints |
                                                       PerformanceManagerImpl::ReportFrames |
                                                       PerformanceManagerImpl::ReportAudio));
    std::string expected = "{\n"
                           "  \"testSuites\": [\n"
                           "    {\n"
                           "      \"name\": \"Tarsel3\",\n"
                           "      \"date\": \"D\",\n"
                           "      \"tests\": [\n"
                           "        {\n"
                           "          \"name\": \"Unnamed\",\n"
                           "          \"dataPoints\": [\n"
                           "            {\n"
                           "              \"name\": \"tick\",\n"
                           "              \"unit\": \"ms\",\n"
                           "              \"values\":[2.5]\n"
                           "            }\n";
    // Each frame entry brings its own leading comma, because the data point before it ends without
    // one. The order of the names is part of the comparison.
    for (const char* frame : {"RenderFrame", "RenderFrame::MessageManagerLock", "RenderFrame::Repaint",
                              "RenderFrame::RenderOpenGL", "RenderFrame::SwapBuffers", "GPU"})
        expected += std::string(",            {\n              \"name\": \"") + frame +
                    "\",\n              \"unit\": \"ms\",\n              \"values\":[]\n            }\n";
    expected += "          ]\n        }\n      ]\n    }\n  ]\n}\n";
    EXPECT_EQ(WithoutDate(ReadText(path)), expected);
}

TEST(PerformanceManagerImpl, ReportTakesTheRecordingWhenItHoldsBlocksAndTheHistoryOtherwise)
{
    TestSupport::TempFolder folder;
    const std::string path = (folder.Path() / "report.json").string();
    constexpr std::uint64_t kAudioOnly = PerformanceManagerImpl::ReportAudio;
    PerformanceManagerImpl recorder;

    PushBlocks(recorder, {512, 512, 512}, 1.0f);
    // The blocks may still wait in the queue or have been taken by the drain thread already; the
    // report must show all three either way.
    ASSERT_TRUE(recorder.WriteReport(path.c_str(), kAudioOnly));
    std::string report = ReadText(path);
    // Every block of one size: the size once. About one second of 512-sample blocks at 48 kHz.
    EXPECT_NE(report.find("\"name\": \"AudioProcessing:NumSamples\",\n              \"unit\": \"count\",\n"
                          "              \"values\":[512]\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("\"values\":[1,1,1]"), std::string::npos) << report;
    EXPECT_EQ(recorder.GetAudioHistoryCapacity(), 93u);

    recorder.StartRecording("Run");
    PushBlocks(recorder, {512, 256}, 2.0f);
    recorder.StopRecording();
    ASSERT_TRUE(recorder.WriteReport(path.c_str(), kAudioOnly | PerformanceManagerImpl::ClearAfterReport));
    report = ReadText(path);
    EXPECT_NE(report.find("\"name\": \"Run\""), std::string::npos) << report;
    EXPECT_NE(report.find("\"values\":[2,2]"), std::string::npos) << report;
    EXPECT_NE(report.find("\"values\":[512,256]"), std::string::npos) << report;
    // The last block had 256 samples: 48000 / 256 is 187.5, cut to 187. The capacity follows the
    // newest block size, not the first.
    EXPECT_EQ(recorder.GetAudioHistoryCapacity(), 187u);

    // Cleared: the history again, under no name.
    ASSERT_TRUE(recorder.WriteReport(path.c_str(), kAudioOnly));
    report = ReadText(path);
    EXPECT_NE(report.find("\"name\": \"Unnamed\""), std::string::npos) << report;
    // Blocks pushed during the recording went into the history too, and clearing removed just the
    // recording, so the three earlier blocks and the two recorded ones stand in order of arrival.
    EXPECT_NE(report.find("\"values\":[1,1,1,2,2]"), std::string::npos) << report;
}

TEST(PerformanceManagerImpl, ReportStaysWellFormedAndAFailedWriteIsReportedButStillClears)
{
    TestSupport::TempFolder folder;
    PerformanceManagerImpl recorder;
    // The quotes, the backslash and the line feed need escaping inside a JSON string, and JSON has
    // no number for NaN, so the value is written as null.
    recorder.AddValue("say \"hi\"\\\n", "s", std::numeric_limits<float>::quiet_NaN());
    recorder.StartRecording("first");
    recorder.StopRecording();
    const std::string missing = (folder.Path() / "no" / "such" / "report.json").string();
    // The folders above the file do not exist, so the write fails. The clear flag is carried out
    // all the same: the next report says "Unnamed" where "first" would otherwise stand.
    EXPECT_FALSE(recorder.WriteReport(missing.c_str(), PerformanceManagerImpl::ReportNamedDataPoints |
                                                           PerformanceManagerImpl::ClearAfterReport));

    const std::string path = (folder.Path() / "report.json").string();
    ASSERT_TRUE(recorder.WriteReport(path.c_str(), PerformanceManagerImpl::ReportNamedDataPoints));
    const std::string report = ReadText(path);
    EXPECT_NE(report.find("\"name\": \"Unnamed\""), std::string::npos) << report;
    EXPECT_NE(report.find("\"name\": \"say \\\"hi\\\"\\\\\\u000a\""), std::string::npos) << report;
    EXPECT_NE(report.find("\"values\":[null]"), std::string::npos) << report;

    // Clearing after a report leaves the named data points in place, as the report above shows;
    // this call is what removes them.
    recorder.ClearDataPoints();
    EXPECT_FALSE(recorder.FindValue("say \"hi\"\\\n").has_value());
}
