// The processor handler against small engine libraries and the real engine, all opened by path.

#include "HostingTestSupport.h"

#include "NorvaneProcessor/AudioFaults.h"
#include "NorvaneProcessor/MultiPlugInHandler.h"
#include "Params/InstrumentParamDescArray.h"

#include "CException.h"
#include "LogTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

using namespace HostingTest;
using namespace Norvane::Processor;
using TestSupport::LogRecorder;
using TestSupport::ScopedLogging;
using TestSupport::ThreadLogRecorder;

namespace {

// Searches whole recorded entries for a substring. An entry can itself contain line breaks, which
// is why the tests below can look for texts with "\n[LOG] ##" in the middle. It takes the
// recorder's lock itself, so call it without holding that lock.
bool Logged(LogRecorder& recorder, const std::string& text)
{
    std::lock_guard lock(recorder.mutex);
    return std::any_of(recorder.lines.begin(), recorder.lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// Builds a descriptor for a choice of the given number of items. With no values the list is marked
// automatic and an item stands for its own index. With values, item i stands for values[i], and
// passing fewer values than items leaves the last items without one.
ParameterDescriptor Discrete(std::size_t items, std::vector<std::int32_t> values = {})
{
    // The descriptor keeps only a raw pointer to its item list, so this static vector owns every
    // list until the program ends. Descriptors can then be copied or outlive the calling test
    // without dangling. Growing the vector moves the unique_ptrs, not the lists they point to.
    static std::vector<std::unique_ptr<SItemList>> lists;
    auto list = std::make_unique<SItemList>();
    for (std::size_t i = 0; i < items; ++i)
        list->mTexts.push_back("item" + std::to_string(i));
    // Has to be read before the next line moves the vector away, or an explicit list could be
    // taken for an automatic one.
    list->mAutomaticValues = values.empty();
    list->mValues = std::move(values);
    ParameterDescriptor descriptor;
    descriptor.name = "Choice";
    descriptor.mDiscrete = true;
    descriptor.mItemList = list.get();
    lists.push_back(std::move(list));
    return descriptor;
}

} // namespace

TEST(PlugInHandler, LoadingReportsMissingLibrariesAndEntries)
{
    LogRecorder recorder;
    ScopedLogging logging({{"process", CLog::Debug}}, &recorder);
    // One library object serves all the loads in this test, so each step also checks that the
    // previous outcome, failed or successful, does not block the next.
    DynamicLibrary library;
    const PlugInFactories none = PlugInHandler::LoadLibrary(library, "/nonexistent/libnothing.so");
    EXPECT_FALSE(none.mProcessor);
    EXPECT_TRUE(Logged(recorder, "Library not found - Path = /nonexistent/libnothing.so"));

    // Here the file exists but offers no factory. The result is the same empty pair as for a
    // missing file, and only the logged text tells the two apart.
    const PlugInFactories noEntry = PlugInHandler::LoadLibrary(library, TARSEL_TEST_NO_FACTORY_ENGINE);
    EXPECT_FALSE(noEntry.mProcessor);
    EXPECT_FALSE(noEntry.mPreProcessor);
    EXPECT_TRUE(Logged(recorder, "Factory Create Error : "));

    // The same library object loads again after a failure, and a second library replaces the first.
    PlugInFactories legacy = PlugInHandler::LoadLibrary(library, TARSEL_TEST_LEGACY_ENGINE);
    // Asserted rather than expected, because the next line dereferences the factory.
    ASSERT_TRUE(legacy.mProcessor);
    EXPECT_STREQ(legacy.mProcessor->mName, "Legacy");
    EXPECT_TRUE(Logged(recorder, " -- Name    : Legacy"));
    // Lets go of the first library's factories before the same library object opens another, so
    // that nothing obtained from the old library is still held when it is replaced.
    legacy = {};
    const PlugInFactories counter = PlugInHandler::LoadLibrary(library, TARSEL_TEST_COUNTER_ENGINE);
    ASSERT_TRUE(counter.mProcessor);
    EXPECT_FALSE(counter.mPreProcessor);
}

// The two kinds of duplicate are treated differently: a repeated name makes Initialize throw and
// leaves the handler uninitialised, while a repeated id is logged, the later entry is left out and
// Initialize still succeeds.
TEST(PlugInHandler, InitializeReadsTheParameterTableAndRefusesDuplicateNames)
{
    {
        LoadedEngine engine(TARSEL_TEST_COUNTER_ENGINE);
        EXPECT_EQ(engine.handler->GetParamInfoMap(ProcessorTarget::Processor).size(), 4u);
        EXPECT_EQ(engine.handler->FindParamId("Mode"), 2u);
        EXPECT_EQ(engine.handler->GetInfo().mInterfaceVersion, 9);
        EXPECT_EQ(engine.handler->GetInfo().mLayoutB, 1);
        EXPECT_FLOAT_EQ(engine.handler->GetInfo().mMaxSampleRate, 96000.0f);
    }
    {
        LoadedEngine engine(TARSEL_TEST_COUNTER_ENGINE, false);
        // Set before Initialize, since that call is what reads the parameter table from the
        // engine.
        engine.probe->mDuplicateName = true;
        PlugInHandler handler("dup", 1, engine.factories.mProcessor.get(), nullptr);
        EXPECT_THROW(handler.Initialize(), Norvane::CException);
        EXPECT_FALSE(handler.IsInitialized());
        engine.probe->mDuplicateName = false;
    }
    {
        LogRecorder recorder;
        ScopedLogging logging({{"process", CLog::Debug}}, &recorder);
        LoadedEngine engine(TARSEL_TEST_COUNTER_ENGINE, false);
        engine.probe->mDuplicateId = true;
        PlugInHandler handler("dup", 1, engine.factories.mProcessor.get(), nullptr);
        EXPECT_TRUE(handler.Initialize());
        EXPECT_TRUE(Logged(recorder, "Duplicate param id: 0 for param: Level, idx: 3"));
        // The engine's table has four entries. The one at index 3 repeats id 0, so three distinct
        // ids remain in the map.
        EXPECT_EQ(handler.GetParamInfoMap(ProcessorTarget::Processor).size(), 3u);
        engine.probe->mDuplicateId = false;
    }
}

// A handler that was never initialised refuses both calls by returning false instead of throwing.
// Terminate also logs, and Process still has to clear the host's output.
TEST(PlugInHandler, TerminateBeforeInitializeAndUninitialisedBlocksAreRefused)
{
    LogRecorder recorder;
    ScopedLogging logging({{"process", CLog::Debug}}, &recorder);
    LoadedEngine engine(TARSEL_TEST_COUNTER_ENGINE, false);
    PlugInHandler handler("fresh", 1, engine.factories.mProcessor.get(), nullptr);
    EXPECT_FALSE(handler.Terminate());
    EXPECT_TRUE(Logged(recorder, "ERROR : Handler is not initialized, always call initialize first"));
    HostBlock host(1, 2, 64);
    EXPECT_FALSE(handler.Process(host.Begin(64)));
    EXPECT_TRUE(std::all_of(host.Output(0), host.Output(0) + 64, [](float x) { return x == 0.0f; }))
        << "nothing rendered: the host hears silence, not its own buffers";
}

// A normalised value picks an item, the item gives an engine value, and that is divided by the
// engine's count less one. With values {0, 4, 2} and a count of 5, 0.5 picks item 1, whose value 4
// gives 4 / 4 = 1.0. Without explicit values the same input gives 1 / 4 = 0.25.
TEST(PlugInHandler, DiscreteValuesScaleBothWays)
{
    struct Case
    {
        std::size_t items;
        std::vector<std::int32_t> engineValues;
        // Zero means the engine names no count and the number of items is used instead: three
        // items at 0.5 give 0.5 with a count of 0 just as with 3.
        std::uint32_t engineCount;
        float normalised;
        float engine;
    };
    // Besides the plain positions, the table covers input outside 0 to 1, which is clamped (1.7
    // gives 1.0, -0.3 gives 0.0), and a single item, which gives 0 where the divisor would
    // otherwise be zero.
    const Case cases[] = {
        {3, {}, 0, 0.0f, 0.0f},   {3, {}, 0, 0.5f, 0.5f},   {3, {}, 0, 1.0f, 1.0f},  {3, {}, 3, 0.5f, 0.5f},
        {3, {}, 5, 0.5f, 0.25f},  {3, {}, 5, 1.0f, 0.5f},   {4, {}, 0, 0.999f, 1.0f}, {4, {}, 0, 1.7f, 1.0f},
        {4, {}, 0, -0.3f, 0.0f},  {1, {}, 0, 0.7f, 0.0f},   {3, {0, 4, 2}, 5, 0.5f, 1.0f},
    };
    for (const Case& c : cases)
    {
        const ParameterDescriptor descriptor = Discrete(c.items, c.engineValues);
        // Starts at a value no case expects, so a conversion that returns true without writing its
        // result is noticed.
        float engine = -1.0f;
        EXPECT_TRUE(PlugInHandler::ScaleParamValueToIProcessor(descriptor, c.engineCount, engine, c.normalised));
        EXPECT_FLOAT_EQ(engine, c.engine) << c.items << " items, normalised " << c.normalised;
    }
    const ParameterDescriptor three = Discrete(3);
    // The way back: 0.25 * (5 - 1) = 1, which is item 1 of three, so the normalised value is 1 / 2
    // = 0.5.
    EXPECT_FLOAT_EQ(PlugInHandler::ScaleIProcessorValueToParam(three, 5, 0.25f), 0.5f);
    EXPECT_FLOAT_EQ(PlugInHandler::ScaleIProcessorValueToParam(Discrete(1), 0, 0.0f), 0.0f);

    LogRecorder recorder;
    ScopedLogging logging({{"parameters", CLog::Debug}}, &recorder);
    // 0.2 * 4 = 0.8 becomes the engine value 1, which is not among 0, 4 and 2. The conversion then
    // falls back to 0 and counts a fault.
    EXPECT_FLOAT_EQ(PlugInHandler::ScaleIProcessorValueToParam(Discrete(3, {0, 4, 2}), 5, 0.2f), 0.0f);
    AudioFaults::Shared().LogPending(); // the drain writes the line
    EXPECT_TRUE(Logged(recorder, "wrong value to map"));
    ParameterDescriptor continuous;
    float value = 0.0f;
    // A descriptor that is not discrete passes its value through unchanged, whatever the engine's
    // count: 7 plays no part here.
    EXPECT_TRUE(PlugInHandler::ScaleParamValueToIProcessor(continuous, 7, value, 0.37f));
    EXPECT_FLOAT_EQ(value, 0.37f);
}

// The value conversions run on the audio thread for a block's points and outputs: their faults are
// counted there and written by the drain, with their texts; a line that names the parameter finds
// the name by the parameter's instrument and id, and the engine's name though the handler is gone.
TEST(PlugInHandler, TheValueConversionsFaultLinesAreWrittenByTheDrain)
{
    constexpr InstrumentId kNamed = 8301;
    // The instrument registry outlives the test, so the descriptors are added only once even when
    // the test is repeated in the same process.
    if (FindParameterDescriptors(kNamed) == nullptr)
    {
        RegisterInstrument(kNamed);
        ParameterDescriptors& descriptors = GetParameterDescriptors(kNamed);
        ParameterDescriptor ghost;
        ghost.name = "Ghost";
        ghost.mEngineIndex = 999; // the counter engine has four parameters
        descriptors.AddDescriptor(ghost, 0);
        ParameterDescriptor choice = Discrete(3);
        choice.name = "Filter Type";
        descriptors.AddDescriptor(choice, 1);
        ParameterDescriptor wave = Discrete(3, {0, 4, 2});
        wave.name = "Wave";
        descriptors.AddDescriptor(wave, 2);
    }
    const ParameterDescriptors& named = GetParameterDescriptors(kNamed);
    LoadedEngine engine(TARSEL_TEST_COUNTER_ENGINE);
    PlugInHandler fresh("fresh", 1, engine.factories.mProcessor.get(), nullptr);
    ParameterDescriptor unmappable = Discrete(3, {0}); // a third item the engine has no value for
    unmappable.mEngineIndex = 0;
    // The name a line shows outlives the handler that gave it: the handler goes before the drain.
    auto gone = std::make_unique<PlugInHandler>("Gone Engine", 1, engine.factories.mProcessor.get(), nullptr);
    ASSERT_TRUE(gone->Initialize());
    // Takes over the handler from the case that moves it here. The audio thread thus only hands it
    // on, and the test thread destroys it after the join.
    std::unique_ptr<PlugInHandler> going;
    struct Case
    {
        const char* what;
        // Runs on the audio thread, including the expectations inside it, and must cause the fault
        // the case is about.
        std::function<void()> convert;
        // Each text must turn up somewhere in what the drain wrote; other lines are allowed.
        std::vector<std::string> lines;
    };
    // The item picked decides most of these cases: 0.9 over three items picks item 2. That is past
    // the single value of the unmappable list, and past an engine count of 2, which only allows 0
    // and 1. CreateParameterPacket returns false when the handler is uninitialised or the
    // parameter is missing, but true for a value it could not map, where the log lines are the
    // only sign. The slot case shows that a parameter id made for another slot still leads to the
    // name Filter Type.
    const Case cases[] = {
        {"an engine not initialised",
         [&] {
             NorvaneParameterPoint point;
             EXPECT_FALSE(fresh.CreateParameterPacket(unmappable, {}, point, 0.5f));
         },
         {"PlugInHandler.cpp:", " [CreateParameterPacket]  The Pluginhandler is not initialized "}},
        {"an item without its engine value",
         [&] {
             float value = 0.0f;
             EXPECT_FALSE(PlugInHandler::ScaleParamValueToIProcessor(unmappable, 0, value, 0.9f));
         },
         {"wrong value to map\n[LOG] ## desc_value_mapped = 2\n[LOG] ## processor_values_size = 1"}},
        {"a point of such an item",
         [&] {
             NorvaneParameterPoint point;
             EXPECT_TRUE(engine.handler->CreateParameterPacket(unmappable, {}, point, 0.9f));
         },
         {"wrong value to map\n[LOG] ## desc_value_mapped = 2", " [CreateParameterPacket] couldnot map"}},
        {"a point for a parameter the engine lacks",
         [&] {
             NorvaneParameterPoint point;
             EXPECT_FALSE(gone->CreateParameterPacket(named.GetDescriptor(0), {kNamed, 0}, point, 0.5f));
             going = std::move(gone);
         },
         {"PlugInHandler.cpp:",
          " [CreateParameterPacket] processor param id 999 (Ghost) not found on audio engine (map size is 4) "
          "'Gone Engine'"}},
        {"an item beyond the engine's values, named in another slot",
         [&] {
             float value = 0.0f;
             EXPECT_FALSE(PlugInHandler::ScaleParamValueToIProcessor(named.GetDescriptor(1), 2, value, 0.9f,
                                                                     {kNamed, MakeSlotParamId(1, 2)}));
         },
         {" [ScaleParamValueToIProcessor] wrong value to map\n[LOG] ## desc.mName = Filter Type\n[LOG] ## "
          "desc_value_mapped = 2\n[LOG] ## inProcessorValueNb = 2"}},
        {"an engine value no item stands for",
         [&] {
             EXPECT_FLOAT_EQ(
                 PlugInHandler::ScaleIProcessorValueToParam(named.GetDescriptor(2), 5, 0.2f, {kNamed, 2}), 0.0f);
         },
         {" [ScaleIProcessorValueToParam] wrong value to map\n[LOG] ## inDesc.mName = Wave\n[LOG] ## "
          "processor_values_size = 3\n[LOG] ## processor_int = 1\n[LOG] ## inProcessorValueNb = 5"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AudioFaults::Shared().LogPending(); // what earlier tests left behind, unwritten
        // A new recorder for each case, so a line written for one case cannot satisfy the next.
        ThreadLogRecorder recorder;
        ScopedLogging logging({{"internal", CLog::Error}, {"parameters", CLog::Error}}, &recorder);
        // Written by the audio thread and read only after the join, which makes the plain variable
        // sufficient.
        std::thread::id audioThread;
        std::thread audio([&] {
            audioThread = std::this_thread::get_id();
            c.convert();
        });
        audio.join();
        // Destroys the handler the case gave away, before the drain formats its line. The name
        // 'Gone Engine' must therefore come from somewhere other than the handler. For the other
        // cases this does nothing.
        going.reset();
        // Checked before the drain runs, so it shows that the conversion itself logged nothing
        // from its thread.
        EXPECT_EQ(recorder.LinesOf(audioThread), 0u) << recorder.FirstLineOf(audioThread);
        EXPECT_TRUE(AudioFaults::Shared().LogPending());
        for (const std::string& line : c.lines)
            EXPECT_TRUE(Logged(recorder, line)) << line;
        logging.Log().SetOutput(nullptr);
    }
}

// The limit of 4096 is exclusive, both for the size the engine answers in SetUp and for a fixed
// size: 4096 is refused, 4095 is taken. A refused fixed size leaves the mode as it was, and
// nullopt switches it off.
TEST(PlugInHandler, SetUpBoundsTheEngineBlockSizeAndWritesItBack)
{
    LogRecorder recorder;
    ScopedLogging logging({{"process", CLog::Debug}}, &recorder);
    LoadedEngine engine(TARSEL_TEST_COUNTER_ENGINE, false);
    float rate = 48000.0f;
    engine.probe->mBlockSizeAnswer = 4096;
    EXPECT_FALSE(engine.handler->SetUp(rate));
    EXPECT_TRUE(Logged(recorder, "New buffer size (4096) is bigger than max allowed (4096)"));
    engine.probe->mBlockSizeAnswer = 4095;
    EXPECT_TRUE(engine.handler->SetUp(rate));
    EXPECT_EQ(engine.handler->GetRebufferizer().GetBlockSize(), 4095);
    // The cast to this interface holds because the counter engine reports interface version 9; it
    // would not be valid for the legacy engine.
    auto* processor = static_cast<IProcessor_V9*>(engine.handler->GetProcessor());
    EXPECT_EQ(processor->GetInfoV6()->mBlockSize, 4095) << "the engine sees the block size it is driven with";

    EXPECT_FALSE(engine.handler->SetFixedBlockSize(4096u));
    EXPECT_FALSE(engine.handler->GetRebufferizer().IsFixedBlockSizeOn());
    EXPECT_TRUE(engine.handler->SetFixedBlockSize(256u));
    EXPECT_TRUE(engine.handler->GetRebufferizer().IsFixedBlockSizeOn());
    EXPECT_TRUE(engine.handler->SetFixedBlockSize(std::nullopt));
    EXPECT_FALSE(engine.handler->GetRebufferizer().IsFixedBlockSizeOn());
}

// GetLatency follows the engine's current answer: changing it after the first call moves the
// result from 44 to 44 + 100 = 144 without initialising again.
TEST(PlugInHandler, TheLatencyIsTheEnginesOwnFromVersionFourOnAndItsBlockBefore)
{
    LoadedEngine engine(TARSEL_TEST_COUNTER_ENGINE);
    EXPECT_EQ(engine.handler->GetLatency(), 44);
    engine.probe->mExtraLatencyAnswer = 100;
    EXPECT_EQ(engine.handler->GetLatency(), 144) << "the engine's look-ahead comes on top of its block";

    LoadedEngine legacy(TARSEL_TEST_LEGACY_ENGINE);
    EXPECT_EQ(legacy.handler->GetLatency(), legacy.handler->GetInfo().mBlockSize);
}

// Compares the engine's call log letter by letter, so an added, missing or reordered call fails
// the test. 512 host frames hold 11 whole engine blocks of 44 (484 frames). The first block also
// carries the point and the note, which add S and M; the ten after it repeat BAPO, and DN comes
// once at the end.
TEST(PlugInHandler, EachEngineBlockRunsInItsFixedOrder)
{
    LoadedEngine engine(TARSEL_TEST_COUNTER_ENGINE);
    HostBlock host(1, 2, 512);
    NorvaneProcessData& data = host.Begin(512);
    host.Record().AddParameterPoint({1, 0, 0.5f});
    host.Record().AddMidiEvent({MakeMidiWord(0x90, 60, 100), 10, 3});
    ASSERT_TRUE(engine.handler->Process(data));
    // Built with an explicit length, so only the calls counted so far are compared.
    const std::string calls(engine.probe->mCalls, engine.probe->mCallCount);
    std::string expected = "BSAMPO";
    for (int block = 1; block < 11; ++block)
        expected += "BAPO"; // a value passed whole with the first block is not sent again
    expected += "DN";
    EXPECT_EQ(calls, expected);
}

// What does not fit is the difference to the list's size: 5000 - 4096 = 904 values and 1100 - 1024
// = 76 MIDI events. The host block of 44 frames matches one engine block, so the engine produces
// each amount once per Process call.
TEST(PlugInHandler, EngineOutputsBeyondTheListsAreDroppedAndCounted)
{
    LogRecorder recorder;
    ScopedLogging logging({}, &recorder);
    AudioFaults::Shared().LogPending(); // what earlier tests left behind: the drain sums what was lost
    LoadedEngine engine(TARSEL_TEST_COUNTER_ENGINE);
    engine.probe->mOutputValuesPerBlock = 5000;
    engine.probe->mMidiOutputsPerHostBlock = 1100;
    HostBlock host(1, 2, 44);
    ASSERT_TRUE(engine.handler->Process(host.Begin(44)));
    // MIDI output arrives with the same host block, unlike the values, which are checked after the
    // second one.
    EXPECT_EQ(host.Data().mMidiOutputCount, 1024u);
    // Drained before the second Process call, which overflows again; otherwise the losses of both
    // blocks would be summed and the numbers below would not match.
    AudioFaults::Shared().LogPending();
    EXPECT_TRUE(Logged(recorder, "Failed to push parameters from engine, queue is full. 904 packets lost."));
    EXPECT_TRUE(Logged(recorder, "Failed to push Midi Output from engine, queue is full. 76 packets lost."));
    ASSERT_TRUE(engine.handler->Process(host.Begin(44)));
    EXPECT_EQ(host.Data().mOutputValueCount, 4096u) << "the values of the block before, one engine block late";
}

// Two levels of refusal: a block of the wrong size fails as a whole before the engine is called at
// all, while a bad point is skipped and its block still runs.
TEST(PlugInHandler, RefusedBlocksAndBadPointsNeverReachTheEngine)
{
    LogRecorder recorder;
    ScopedLogging logging({{"process", CLog::Debug}}, &recorder);
    LoadedEngine engine(TARSEL_TEST_COUNTER_ENGINE);
    ASSERT_TRUE(engine.handler->SetFixedBlockSize(256u));
    HostBlock host(1, 2, 256);
    EXPECT_FALSE(engine.handler->Process(host.Begin(128)));
    EXPECT_TRUE(Logged(recorder, "Standalone error: called setUpProcessing with a buffer size of 256, but called "
                                 "process with a buffer size of 128."));
    EXPECT_EQ(engine.probe->mCallCount, 0u);
    EXPECT_TRUE(std::all_of(host.Output(0), host.Output(0) + 128, [](float x) { return x == 0.0f; }));

    // Back to variable sizes, or the block of 44 frames below would be refused like the one of
    // 128.
    ASSERT_TRUE(engine.handler->SetFixedBlockSize(std::nullopt));
    NorvaneProcessData& data = host.Begin(44);
    host.Record().AddParameterPoint({-1, 0, 1.0f});
    ASSERT_TRUE(engine.handler->Process(data));
    AudioFaults::Shared().LogPending();
    EXPECT_TRUE(Logged(recorder, "Trying to send param id -1 to engine"));
    // Process succeeded, so the engine did run; this counter shows that the point with id -1 was
    // not passed on to it.
    EXPECT_EQ(engine.probe->mSetCount, 0u);
}

// The engine call's faults are only counted on the audio thread (a log line there would take the
// log's lock and allocate); the drain writes them later on its own thread, with their texts: a line
// per bad point, one line for what each list lost.
TEST(PlugInHandler, TheEngineCallsFaultLinesAreWrittenByTheDrainNeverOnTheAudioThread)
{
    ThreadLogRecorder recorder;
    ScopedLogging logging({{"process", CLog::Debug}}, &recorder);
    AudioFaults::Shared().LogPending(); // what earlier tests left behind
    LoadedEngine engine(TARSEL_TEST_COUNTER_ENGINE);
    engine.probe->mOutputValuesPerBlock = 5000;
    engine.probe->mMidiOutputsPerHostBlock = 1100;
    HostBlock host(1, 2, 44);
    NorvaneProcessData& data = host.Begin(44);
    // Two bad points with the same id, to show that they are reported one by one and not merged as
    // the list losses are.
    host.Record().AddParameterPoint({-1, 0, 1.0f});
    host.Record().AddParameterPoint({-1, 0, 0.5f});
    std::thread::id audioThread;
    bool processed = false;
    std::thread audio([&] {
        audioThread = std::this_thread::get_id();
        processed = engine.handler->Process(data);
    });
    audio.join();
    ASSERT_TRUE(processed);
    EXPECT_EQ(recorder.LinesOf(audioThread), 0u) << recorder.FirstLineOf(audioThread);

    EXPECT_TRUE(AudioFaults::Shared().LogPending());
    EXPECT_TRUE(recorder.WaitForLine("Failed to push parameters from engine, queue is full. 904 packets lost."));
    EXPECT_TRUE(recorder.WaitForLine("Failed to push Midi Output from engine, queue is full. 76 packets lost."));
    EXPECT_TRUE(recorder.WaitForLine("Trying to send param id -1 to engine"));
    // The lines and writers are read directly from here on, so the lock is held to the end of the
    // test, and taken only after the waiting calls above.
    std::lock_guard lock(recorder.mutex);
    EXPECT_EQ(std::count_if(recorder.lines.begin(), recorder.lines.end(),
                            [](const std::string& line) {
                                return line.find("Trying to send param id -1 to engine") != std::string::npos;
                            }),
              2);
    // Looks at the writer of each recorded line, now that the drain has run as well: none came
    // from the audio thread.
    EXPECT_EQ(std::count(recorder.writers.begin(), recorder.writers.end(), audioThread), 0);
}

// Interface version 0 gets no splitting into engine blocks: 333 frames arrive in a single call.
// The last frame of output 1 is checked to show that the engine's result reaches the end of the
// host's buffer.
TEST(PlugInHandler, AnOlderInterfaceTakesTheWholeHostBlock)
{
    LoadedEngine engine(TARSEL_TEST_LEGACY_ENGINE);
    EXPECT_EQ(engine.handler->GetInfo().mInterfaceVersion, 0);
    HostBlock host(0, 2, 333);
    ASSERT_TRUE(engine.handler->Process(host.Begin(333)));
    EXPECT_EQ(engine.probe->mProcessCount, 1);
    EXPECT_EQ(engine.probe->mLastFrameCount, 333);
    EXPECT_EQ(host.Output(1)[332], 333.0f);
}

// Plays the real engine in host blocks of 100 frames, which is not a multiple of its 44, so
// rebuffering is part of the test. It must stay silent until the note and sound after it.
TEST(PlugInHandler, TheRealEngineLoadsByPathAndANoteSounds)
{
    LoadedEngine engine(TARSEL_PROCESSOR_LIBRARY);
    PlugInHandler& handler = *engine.handler;
    EXPECT_EQ(handler.GetInfo().mParameterNumber, 874);
    EXPECT_EQ(handler.GetParamInfoMap(ProcessorTarget::Processor).size(), 874u);
    EXPECT_EQ(handler.GetRebufferizer().GetBlockSize(), 44);

    HostBlock host(0, 2, 100);
    NorvaneProcessData& first = host.Begin(100);
    for (std::int32_t i = 0; i < 874; ++i)
    {
        float value = 0.0f;
        // Sends the engine's own current values back to it as the starting state; a parameter it
        // gives no value for is left out.
        if (handler.GetParameter(static_cast<std::uint32_t>(i), value))
            host.Record().AddParameterPoint({i, 0, value});
    }
    // Called after the loop above, so these points follow the engine's own values for the same
    // ids. The assertion returns only from the lambda: an unknown name fails the test, but the
    // remaining steps still run.
    const auto set = [&](const char* name, float value) {
        const auto id = handler.FindParamId(name);
        ASSERT_TRUE(id) << name;
        host.Record().AddParameterPoint({static_cast<std::int32_t>(*id), 0, value});
    };
    set("INPUT_VCA1", 3.0f / 159.0f);          // oscillator 1's sine
    set("IN_TRIGG_ADSR_VCA1", 78.0f / 159.0f); // the keyboard gate
    set("VOLUME_VCA1", 0.75f);
    ASSERT_TRUE(handler.Process(first));
    float before = 0.0f;
    for (int b = 0; b < 10; ++b)
    {
        ASSERT_TRUE(handler.Process(host.Begin(100)));
        // Looks at one frame in each of ten blocks; without a note it must be exactly zero, not
        // merely quiet.
        before = std::max(before, std::fabs(host.Output(0)[50]));
    }
    EXPECT_EQ(before, 0.0f);

    NorvaneProcessData& note = host.Begin(100);
    // A note-on for key 69 with velocity 100, recorded after Begin has started the block it
    // belongs to.
    host.Record().AddMidiEvent({MakeMidiWord(0x90, 69, 100), 37, 3});
    ASSERT_TRUE(handler.Process(note));
    // The peak is taken over every frame of 100 blocks, 10000 frames in all, so the test does not
    // depend on when the sound sets in or on where a single sample falls in the wave.
    float peak = 0.0f;
    for (int b = 0; b < 100; ++b)
    {
        ASSERT_TRUE(handler.Process(host.Begin(100)));
        for (int i = 0; i < 100; ++i)
            peak = std::max(peak, std::fabs(host.Output(0)[i]));
    }
    EXPECT_GT(peak, 0.1f);
}
