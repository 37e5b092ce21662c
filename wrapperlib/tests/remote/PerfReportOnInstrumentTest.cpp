// The performance recorder of an instance that a host plays, driven from another process through
// the console's socket: the report it dumps is a JSON document with every block of the run.
#include "RunningInstrumentSupport.h"

#include "PerformanceManagerImpl.h"
#include "Remote/ConsoleHosting.h"
#include "Remote/IConsoleHost.h"
#include "Remote/RemoteController.h"
#include "ipc/IPCClient.h"
#include "ipc/IPCConstants.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <unistd.h>

namespace {

using namespace RunningInstrument;

class PerfReportOnInstrumentTest : public RunningInstrumentTest
{
protected:
    void TearDown() override
    {
        OnMessageThread([this] { mConsole.reset(); });
    }

    void OpenConsole(BaseController& instrument)
    {
        mName = "tarsel-perf-test-" + std::to_string(::getpid());
        OnMessageThread([&] { mConsole = instrument.Console().Create(mName); });
    }

    std::string Ask(const std::string& request)
    {
        Norvane::IPC::IPCClient client("test", mName, Norvane::IPC::kKindSocket, {}, 10000, false, false);
        EXPECT_TRUE(client.SendRequest(request, true).IsSuccess());
        std::string reply;
        EXPECT_TRUE(client.WaitForReply(reply).IsSuccess()) << request;
        return reply;
    }

    std::string mName;
    std::unique_ptr<RemoteController> mConsole;
};

juce::var ParseFile(const std::string& path)
{
    std::ifstream file(path);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    juce::var document;
    const juce::Result parsed = juce::JSON::parse(juce::String(text), document);
    EXPECT_TRUE(parsed.wasOk()) << parsed.getErrorMessage() << "\n" << text.substr(0, 2000);
    return document;
}

} // namespace

TEST_F(PerfReportOnInstrumentTest, ARunOfThePlayingInstrumentDumpsAsJsonWithEveryBlockAndAnyName)
{
    BaseController& instrument = MakeInstance();
    OpenConsole(instrument);
    HostAudioThread audio(instrument, HostOf(instrument));
    audio.WaitForBlocks(5);
    EXPECT_TRUE(instrument.Console().Host().GetPerformanceRecorder().IsEnabled());

    // Counted before the start and after the stop: the audio thread goes on rendering while the
    // console's replies travel, so the run lies inside this count.
    const int blocksAtStart = audio.Blocks();
    EXPECT_EQ(Ask("perf start \"run 1\""), "Started recording performance statistics.");
    audio.WaitForBlocks(300);
    EXPECT_EQ(Ask("perf stop"), "Stopped recording performance statistics.");
    const int blocksAtStop = audio.Blocks();
    // Names and values no document could hold as they are.
    instrument.Console().Host().GetPerformanceRecorder().AddValue("a\"b", "ms", 1.5f);
    instrument.Console().Host().GetPerformanceRecorder().AddValue("back\\slash\ttab", "ms",
                                                 std::numeric_limits<float>::infinity());

    const std::string reply = Ask("perf dump run.json");
    const std::string head = "Dumped performance statistics to file '";
    ASSERT_EQ(reply.rfind(head, 0), 0u) << reply;
    const juce::var document = ParseFile(reply.substr(head.size(), reply.size() - head.size() - 2));
    const juce::var suite = document["testSuites"][0];
    EXPECT_EQ(suite["name"].toString(), "Tarsel3");
    // Eight digits, a dash, six digits.
    EXPECT_TRUE(std::regex_match(suite["date"].toString().toStdString(), std::regex("[0-9]{8}-[0-9]{6}")))
        << suite["date"].toString();
    const juce::var test = suite["tests"][0];
    EXPECT_EQ(test["name"].toString(), "run 1");

    std::map<std::string, juce::var> points;
    for (const juce::var& point : *test["dataPoints"].getArray())
        points[point["name"].toString().toStdString()] = point;
    const juce::Array<juce::var>* totals = points["AudioProcessing:total time"]["values"].getArray();
    ASSERT_NE(totals, nullptr);
    // Every block rendered while the run lasted, no more than were rendered in all.
    EXPECT_GE(totals->size(), 300);
    EXPECT_LE(totals->size(), blocksAtStop - blocksAtStart + 2);
    for (const juce::var& value : *totals)
        EXPECT_GT(static_cast<double>(value), 0.0);
    EXPECT_EQ(points["AudioProcessing:total time"]["unit"].toString(), "ms");
    EXPECT_EQ(juce::JSON::toString(points["AudioProcessing:NumSamples"]["values"], true), "[256]");
    EXPECT_EQ(points["AudioProcessing:NumSamples"]["unit"].toString(), "count");
    for (const char* slot : {"AudioProcessing:MainSlot", "AudioProcessing:SlotA", "AudioProcessing:SlotB"})
    {
        EXPECT_EQ(points[slot]["unit"].toString(), "us/sample") << slot;
        EXPECT_EQ(points[slot]["values"].size(), totals->size()) << slot;
    }
    // No editor drew during the run: the frame names are there, without values.
    for (const char* frame : {"RenderFrame", "RenderFrame::MessageManagerLock", "RenderFrame::Repaint",
                              "RenderFrame::RenderOpenGL", "RenderFrame::SwapBuffers", "GPU"})
    {
        ASSERT_TRUE(points.count(frame)) << frame;
        EXPECT_EQ(points[frame]["values"].size(), 0) << frame;
    }
    ASSERT_TRUE(points.count("a\"b"));
    EXPECT_EQ(points["a\"b"]["unit"].toString(), "ms");
    EXPECT_EQ(static_cast<double>(points["a\"b"]["values"][0]), 1.5);
    ASSERT_TRUE(points.count("back\\slash\ttab"));
    EXPECT_TRUE(points["back\\slash\ttab"]["values"][0].isVoid()) << "infinity is written as null";
}
