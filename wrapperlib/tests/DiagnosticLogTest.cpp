/*
 * Checks the exact wording of the diagnostic log messages and the recording of the time to the
 * first message after startup. The log tests call the reporting functions while a capture is
 * active, then compare the captured lines in call order. The startup tests register performance
 * recorders, run the message queue up to a marker of their own and look for the boot sample.
 * Registrations are counted in static state shared by the tests, so their fixture brings the count
 * back to zero after each one.
 */
#include "ControllerCoreTestSupport.h"
#include "PerformanceManagerImpl.h"
#include "Params/DiagnosticLog.h"
#include "Startup/StartupTiming.h"
#include "XmlTestSupport.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Norvane::WrapperLib;
namespace Log = Norvane::WrapperLib::DiagnosticLog;
using Norvane::JuceNorvaneLib::Performance::PerformanceManagerImpl;

namespace {

// The message part of a captured line: what follows the level column.
std::string MessageOf(const std::string& line, const std::string& level)
{
    // Takes the first occurrence of the level, so the columns before it must not contain the same
    // word.
    const std::size_t at = line.find(level);
    EXPECT_NE(at, std::string::npos) << line;
    std::string message = line.substr(at + level.size());
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    // Only leading blanks and trailing line ends are removed. A blank at the end of the message
    // stays, because one of the tests checks for it.
    return message.substr(message.find_first_not_of(' '));
}

TEST(DiagnosticLog, ReportsAreOneMessageEachWithTheirWatchedValues)
{
    XmlTestSupport::LogCapture log({"internal", "init"});
    const std::int32_t hostCount = 12;
    // 0x80000005 is 2147483653 in decimal, and the index 5 is what is left of it without the top
    // bit. The null count is reported as 0, while the next call passes a pointer to 12 and gets
    // 12.
    Log::LogParamNotFound(0x80000005u, 3, nullptr, "Tarsel3", 1);
    Log::LogParamNotFound(7, 0, &hostCount, "", 0);
    Log::LogReadPresetFailed(std::runtime_error("bad archive"), "/p/init", "/p/read");
    // Three calls give three entries although each text spans several lines: the line breaks
    // belong to the message and do not split it.
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_NE(log.Lines()[0].find("Param not found (wrong id) \n[LOG] ## inParamId = 2147483653\n"
                                  "[LOG] ## InternalParamIds::GetParamIndex(inParamId) = 5\n"
                                  "[LOG] ## inSlotData.mSlot->mInternalParameters.size() = 3\n"
                                  "[LOG] ## inSlotData.mVstParameters->getParameterCount() = 0\n"
                                  "[LOG] ## inSlotData.mSlot->mInstrumentUI = Tarsel3\n"
                                  "[LOG] ## inSlotData.mSlotId = 1"),
              std::string::npos)
        << log.Lines()[0];
    EXPECT_NE(log.Lines()[1].find("getParameterCount() = 12\n"), std::string::npos);
    EXPECT_NE(log.Lines()[2].find("Read preset failed : bad archive \n[LOG] ## initPresetPath = /p/init\n"
                                  "[LOG] ## path = /p/read"),
              std::string::npos);
}

TEST(DiagnosticLog, FixedMessagesPutNothingBetweenTheirParts)
{
    XmlTestSupport::LogCapture log({"gui", "init", "exit", "state", "parameters"});
    Log::LogMacroAssignmentSizeWrong(5, 4, 8);
    Log::LogFunctionEntry("init", CLog::Debug, "BaseController.cpp", ":", 120, "initialize");
    Log::LogFunctionExit("exit", CLog::Debug, "BaseController.cpp", ":", 180, "terminate");
    Log::LogStateCall("[setState] Bank:", "Factory", "Warm Pad");
    Log::LogParamUnderEdition(42, 0.25);
    // Listed in the order of the calls above, since entry i is compared with captured line i.
    const std::vector<std::string> expected = {
        "MacroAssignedParamIdChanged data value size is wrong for param :5, is 4 should be :8",
        "In : BaseController.cpp:120 [initialize] ",
        "Out : BaseController.cpp:180 [terminate] ",
        "[setState] Bank:Factory Preset:Warm Pad",
        " setParamNormalized 42] IGNORED (param under edition) 0.25",
    };
    // Stops the test on a mismatch, because the loop indexes the captured lines by the size of the
    // expected list.
    ASSERT_EQ(log.Lines().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NE(log.Lines()[i].find(expected[i]), std::string::npos) << log.Lines()[i];
    // The entry line keeps its closing blank.
    EXPECT_EQ(MessageOf(log.Lines()[1], "debug").back(), ' ');
}

TEST(DiagnosticLog, MidiControllerLinesByLevel)
{
    std::vector<std::string> lines;
    {
        // The guards end with this block, so the lines are copied out first. The logging guard is
        // declared last and therefore destroyed first, while the recorder it points to still
        // exists.
        TestSupport::StreamCapture out(std::cout);
        TestSupport::LogRecorder recorder;
        TestSupport::ScopedLogging logging({{"midi", CLog::Info}}, &recorder);
        Log::LogMidiControllerParamSet(6, 0, 0.5f);
        Log::LogMidiControllerParamSet(7, 2, 0.5f);
        Log::LogMidiControllerParamSet(74, 15, 1.0f / 3.0f);
        Log::LogMidiParamNotAssigned(1'000, 99);
        Log::LogMidiParamNotAssigned(1'001, 7);
        lines = recorder.lines;
    }
    // Five calls leave three lines at the Info level: controllers 7 and 74 and parameter 1001 are
    // written, controller 6 and parameter 1000 are not.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("setParamNormalized: midi cc 7 chan 2 val 0.5"), std::string::npos);
    // One third appears with six significant digits.
    EXPECT_NE(lines[1].find("setParamNormalized: midi cc 74 chan 15 val 0.333333"), std::string::npos);
    EXPECT_NE(lines[2].find(" Param midi 1001 not assigned"), std::string::npos);
}

class StartupTimingTest : public ::testing::Test
{
protected:
    // Creates the message manager on the test's own thread, which thereby becomes the message
    // thread that RunPending pumps.
    StartupTimingTest() { juce::MessageManager::getInstance(); }
    ~StartupTimingTest() override
    {
        // A test may end with instances still registered. Left in the count, they would keep the
        // next test's first registration from being the first live one.
        while (StartupTiming::GetLiveInstanceCount() > 0)
            StartupTiming::UnregisterInstance();
        juce::MessageManager::deleteInstance();
    }
    static void RunPending()
    {
        // A message of our own posted last: once it ran, everything posted before it ran too.
        bool done = false;
        juce::MessageManager::callAsync([&done] { done = true; });
        // A fatal assertion needs a function returning void, and it leaves only this helper, not
        // the test that called it.
        ASSERT_TRUE(ControllerCoreTestSupport::PumpMessagesUntil([&] { return done; }));
    }
};

TEST_F(StartupTimingTest, FirstLiveInstanceRecordsTheBootSampleOnce)
{
    auto first = std::make_shared<PerformanceManagerImpl>();
    auto second = std::make_shared<PerformanceManagerImpl>();
    StartupTiming::RegisterInstance(first);
    StartupTiming::RegisterInstance(second);
    // Registering does not record the sample at once; it is taken when the message queue runs.
    RunPending();
    const auto sample = first->FindValue("Boot first message");
    ASSERT_TRUE(sample.has_value());
    EXPECT_EQ(sample->mUnit[0], 's');
    EXPECT_GT(sample->mValue, 0.0f);
    // The bound is worked out as the recorder works out its sample (nanoseconds through a double),
    // since a float's other roundings differ in the last bit late in a long run of the program.
    const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now() - StartupTiming::GetLoadReference());
    // The clock is read after the sample was taken, so the time since the load reference can only
    // be equal or longer.
    EXPECT_LE(sample->mValue, static_cast<float>(static_cast<double>(since.count()) * 1e-9));
    EXPECT_FALSE(second->FindValue("Boot first message").has_value());
}

TEST_F(StartupTimingTest, InstanceGoneBeforeTheMessageThreadRunsRecordsNothing)
{
    auto recorder = std::make_shared<PerformanceManagerImpl>();
    StartupTiming::RegisterInstance(recorder);
    // The recorder itself is still alive here, so the missing sample is due to the unregistering
    // and not to an expired pointer.
    StartupTiming::UnregisterInstance();
    RunPending();
    EXPECT_FALSE(recorder->FindValue("Boot first message").has_value());

    // Another instance alive, but the first one's recorder is gone with it.
    std::weak_ptr<PerformanceManagerImpl> gone;
    {
        auto shortLived = std::make_shared<PerformanceManagerImpl>();
        gone = shortLived;
        StartupTiming::RegisterInstance(shortLived);
    }
    // Proves that registering does not keep the recorder alive: the local pointer was its only
    // owner.
    ASSERT_TRUE(gone.expired());
    RunPending(); // runs against the expired recorder without touching it
    // The count follows the register and unregister calls, not the lifetime of the recorders, so
    // the second registration still counts.
    EXPECT_EQ(StartupTiming::GetLiveInstanceCount(), 1);
}

} // namespace
