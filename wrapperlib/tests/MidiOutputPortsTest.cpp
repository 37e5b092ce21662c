/*
 * Checks two makers of MIDI output ports and the function that chooses between them. One maker
 * passes each port call to a shared library loaded at run time; its test drives a port, then reads
 * back the log of calls that a test build of that library keeps. The chooser is given library
 * paths that work, lack a function or don't exist, and the tests look at the type it returns, the
 * popups counted and the lines logged. The toolkit's maker is tested only where opening fails. The
 * log belongs to the library and not to a port, so it has to be emptied before the calls under
 * test.
 */
#include "MidiOut/JuceMidiOutputPort.h"
#include "MidiOut/JuceMidiOutputPortFactory.h"
#include "MidiOut/LonewireOutputPortFactory.h"
#include "MidiOut/MidiOutputPortFactoryChoice.h"

#include "DynamicLibrary.h"
#include "LogTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using Norvane::DynamicLibrary;
using Norvane::WrapperLib::ChooseMidiOutputPortFactory;
using Norvane::WrapperLib::JuceMidiOutputPort;
using Norvane::WrapperLib::JuceMidiOutputPortFactory;
using Norvane::WrapperLib::LonewireOutputPortFactory;
using Norvane::WrapperLib::MidiOutputPortFactoryChoice;

namespace {

// The fixture library's own test entry points, reached through a second handle on it.
class LonewireFixture
{
public:
    // The final TakeLog throws away whatever the library has logged so far, so that a test reads
    // only its own calls.
    LonewireFixture()
    {
        EXPECT_TRUE(mLibrary.LoadLib(TARSEL_TEST_LONEWIRE, false)) << mLibrary.GetLastError();
        mTakeLog = reinterpret_cast<TakeLogFn>(mLibrary.GetFunction("LonewireFixture_TakeLog", false));
        mReportState = reinterpret_cast<ReportStateFn>(mLibrary.GetFunction("LonewireFixture_ReportState", false));
        TakeLog();
    }
    // Asks twice: a null buffer of size 0 gets the length, then a buffer of that size gets the
    // text. The extra byte leaves room for the terminating zero, and the resize cuts the string at
    // the first zero, so that comparing with a literal doesn't fail on trailing zeros.
    std::string TakeLog()
    {
        std::string log(static_cast<std::size_t>(mTakeLog(nullptr, 0)) + 1, '\0');
        mTakeLog(log.data(), static_cast<std::int32_t>(log.size()));
        log.resize(log.find('\0'));
        return log;
    }
    void ReportState(std::uint8_t state) { mReportState(state); }

private:
    using TakeLogFn = std::int32_t (*)(char*, std::int32_t);
    using ReportStateFn = void (*)(std::uint8_t);
    // The two pointers below lead into this library's code, so it has to stay loaded for as long
    // as they are called.
    DynamicLibrary mLibrary;
    TakeLogFn mTakeLog = nullptr;
    ReportStateFn mReportState = nullptr;
};

// Gives the text of the exception the constructor throws, or "built" if it throws none. An
// exception that is not a std::runtime_error passes through and fails the test.
std::string ExceptionText(const std::string& path)
{
    try
    {
        LonewireOutputPortFactory factory([](int) {}, path);
    }
    catch (const std::runtime_error& error)
    {
        return error.what();
    }
    return "built";
}

} // namespace

TEST(MidiOutputPorts, LonewirePortCallsTheLibraryWithItsNumberAndIndex)
{
    // Made before the port is opened: its constructor empties the log, and made later it would
    // lose the OpenPort line expected below.
    LonewireFixture fixture;
    std::vector<int> states;
    auto factory = std::make_unique<LonewireOutputPortFactory>([&states](int s) { states.push_back(s); },
                                                               TARSEL_TEST_LONEWIRE);
    {
        // The port lives in this inner scope so that its destruction logs ClosePort before the log
        // is read.
        auto port = factory->Create(2);
        ASSERT_NE(port, nullptr);
        const std::uint8_t sysex[] = {0xF0, 0x00, 0x21, 0x3D, 0x02, 0xF7};
        EXPECT_TRUE(port->SendDataNow(juce::MidiMessage(sysex, sizeof sysex)));
        // Both events sit at sample 0, so their order is the order they were added in. The log
        // shows the block as one send per message: controller 0x64 with value 7 on channel 1
        // becomes B0 64 07.
        juce::MidiBuffer block;
        block.addEvent(juce::MidiMessage::controllerEvent(1, 0x64, 7), 0);
        block.addEvent(juce::MidiMessage::controllerEvent(1, 0x06, 1), 0);
        EXPECT_TRUE(port->SendBlockNow(block));
        EXPECT_TRUE(port->LockPort());
        EXPECT_EQ(port->GetLockState(), 2);
        EXPECT_TRUE(port->CanSpeak());
        EXPECT_TRUE(port->UnlockPort());
        EXPECT_TRUE(port->SendSoftDisconnect());
        fixture.ReportState(5);
    }
    // The whole log is compared as one string, so a call that is missing, added or out of order
    // fails. The 2 is the index given to Create; the 3 never comes from the test and leads every
    // call after OpenPort.
    EXPECT_EQ(fixture.TakeLog(), "OpenPort(2)\n"
                                 "SendDataNowToPort(3,2) F0 00 21 3D 02 F7\n"
                                 "SendDataNowToPort(3,2) B0 64 07\n"
                                 "SendDataNowToPort(3,2) B0 06 01\n"
                                 "LockPort(3,2)\n"
                                 "GetLockState(3,2)\n"
                                 "CanSpeak(3,2)\n"
                                 "UnlockPort(3,2)\n"
                                 "SendSoftDisconnect(3,2)\n"
                                 "ClosePort(3,2)\n");
    EXPECT_EQ(states, std::vector<int>{5});

    EXPECT_EQ(factory->Create("any name"), nullptr) << "the library opens ports by index only";
    {
        TestSupport::LogRecorder recorder;
        TestSupport::ScopedLogging logging({{"midi", CLog::Error}}, &recorder);
        // A negative index gives null and exactly one error line, which names the index.
        EXPECT_EQ(factory->Create(-1), nullptr);
        ASSERT_EQ(recorder.lines.size(), 1u);
        EXPECT_NE(recorder.lines[0].find("Can't open output midi port -1"), std::string::npos);
    }
    // A state the library reports after the factory is gone reaches nobody.
    factory.reset();
    // The call is still possible because the fixture holds its own handle on the library.
    fixture.ReportState(6);
    EXPECT_EQ(states, std::vector<int>{5});
    EXPECT_NE(LonewireOutputPortFactory([](int) {}, TARSEL_TEST_LONEWIRE)
                  .GetOpenErrorMessage("Port 1")
                  .find("please disable the MIDI Port called Port 1 in the DAW's MIDI Out preferences"),
              std::string::npos);
}

TEST(MidiOutputPorts, MissingLibraryOrFunctionFallsBackToTheToolkitOnce)
{
    // This library loads but lacks one function, and the message names it. The path below leads to
    // no library at all and gives a different text, which is what lets the two cases be told
    // apart.
    EXPECT_EQ(ExceptionText(TARSEL_TEST_LONEWIRE_NOLOCK), "Could not locate the function LonewireOutput_LockPort\n");
    EXPECT_EQ(ExceptionText("/nonexistent/liblonewire.so"), "Cannot locate the Lonewire shared lib");

    TestSupport::LogRecorder recorder;
    TestSupport::ScopedLogging logging({{"midi", CLog::Info}}, &recorder);
    int popups = 0;
    MidiOutputPortFactoryChoice choice;
    // The same choice and counter serve all three calls below, so the count is a running total: 1
    // after the first, and still 1 after the others.
    choice.mOnLibraryMissing = [&popups] { ++popups; };
    choice.mLibraryPath = TARSEL_TEST_LONEWIRE_NOLOCK;
    const auto fallback = ChooseMidiOutputPortFactory(choice);
    EXPECT_NE(dynamic_cast<JuceMidiOutputPortFactory*>(fallback.get()), nullptr);
    EXPECT_EQ(popups, 1);
    ASSERT_EQ(recorder.lines.size(), 1u);
    // The searched text stops right after the function's name, because the exception's own text
    // goes on with a line break.
    EXPECT_NE(recorder.lines[0].find("| error   | The single-port MIDI library cannot be used (Could not locate the "
                                     "function LonewireOutput_LockPort"),
              std::string::npos)
        << recorder.lines[0];

    choice.mLibraryPath = TARSEL_TEST_LONEWIRE;
    const auto chosen = ChooseMidiOutputPortFactory(choice);
    EXPECT_NE(dynamic_cast<LonewireOutputPortFactory*>(chosen.get()), nullptr);
    EXPECT_EQ(popups, 1);

    // A machine without the library (every Linux machine) is no damaged installation: nothing to
    // tell the user, and no error in the log at every start.
    recorder.lines.clear();
    choice.mLibraryPath = "/nonexistent/liblonewire.so";
    EXPECT_NE(dynamic_cast<JuceMidiOutputPortFactory*>(ChooseMidiOutputPortFactory(choice).get()), nullptr);
    EXPECT_EQ(popups, 1);
    // Logging is on from Info upwards, so even an informational line would fail this. Comparing
    // whole vectors prints any line that did appear.
    EXPECT_EQ(recorder.lines, std::vector<std::string>{});
}

// The machine has no MIDI device: the toolkit's outputs must fail cleanly.
TEST(MidiOutputPorts, ToolkitFactoryWithoutDevicesLogsAndGivesNothing)
{
    TestSupport::LogRecorder recorder;
    TestSupport::ScopedLogging logging({{"midi", CLog::Error}}, &recorder);
    JuceMidiOutputPortFactory factory;
    // The count is the first index past the last device, 0 where there is none, so Create(count)
    // has to fail on a machine with devices too.
    const int count = juce::MidiOutput::getAvailableDevices().size();
    EXPECT_EQ(factory.Create(count), nullptr);
    EXPECT_EQ(factory.Create(-1), nullptr);
    EXPECT_EQ(factory.Create(std::string("no such port")), nullptr);
    // One line for each of the three failed calls: index too high, index negative, name unknown.
    ASSERT_EQ(recorder.lines.size(), 3u);
    for (const std::string& line : recorder.lines)
        EXPECT_NE(line.find("Couldn't open port"), std::string::npos);
    EXPECT_EQ(factory.GetOpenErrorMessage("Port 1"), "Couldn't open port Port 1.");

    // A port around a null output: each call has to answer false, or 0 for the lock state, without
    // touching the device.
    JuceMidiOutputPort closed(std::unique_ptr<juce::MidiOutput>{});
    EXPECT_FALSE(closed.SendDataNow(juce::MidiMessage::noteOn(1, 60, 0.5f)));
    // Even an empty block gives false, so the answer reports the missing output and not that there
    // was nothing to send.
    EXPECT_FALSE(closed.SendBlockNow(juce::MidiBuffer()));
    EXPECT_FALSE(closed.LockPort());
    EXPECT_EQ(closed.GetLockState(), 0);
    EXPECT_FALSE(closed.CanSpeak());
}
