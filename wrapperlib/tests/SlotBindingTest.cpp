/*
 * Tests how a slot's parameters are tied by name to an engine's parameter indices, and how values
 * then travel both ways. A test describes its parameters to Start, which registers a test engine
 * and an instrument and loads them into a real manager; connecting or binding slot 0 then resolves
 * the names, and a connection also sends the controller's values. Results are read from the
 * descriptors, a probe recording what the engine was given, the captured log and the manager's
 * swapped value lists. A probe is made before Start, and the controller's values are set before
 * the connection that sends them.
 */
#include "ManagerTestSupport.h"

#include <gtest/gtest.h>

using namespace ManagerTest;
using TestSupport::LogRecorder;
using TestSupport::ScopedLogging;

namespace {

// Matches any part of a line, so a caller need not know what the logger puts around the text. The
// mutex is held for the whole search, which keeps the lines still as long as writers take it too.
bool HasLine(LogRecorder& log, const std::string& text)
{
    std::lock_guard lock(log.mutex);
    for (const std::string& line : log.lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

class SlotBindingTest : public ::testing::Test
{
protected:
    // The engine and the instrument are registered before Init and the factory load, so that the
    // manager finds both. ASSERT macros return from the function they stand in, so this one has to
    // return void and hands the descriptors out through mDescriptors.
    void Start(const char* engine, const std::vector<ParamSpec>& specs)
    {
        ManagerWorld::AddProcessor(engine, "Main", true);
        mDescriptors = &ManagerWorld::AddInstrument(specs);
        ASSERT_TRUE(mManager.Init(&mController, nullptr));
        ASSERT_TRUE(mManager.LoadPlugInsFactories());
    }
    // Looked up at each call, so a test sees the record the manager holds at that moment.
    ProcessorInstance& Slot0() { return mManager.GetActiveInstances()[0]; }

    // Members are destroyed in reverse order: the manager goes before the controller whose address
    // it was given, the logging scope before the recorder it points to, and the world last. Keep
    // that order when adding one.
    ManagerWorld mWorld;
    LogRecorder mLog;
    ScopedLogging mLogging{{{"parameters", CLog::Debug}, {"internal", CLog::Debug}}, &mLog};
    TestController mController;
    PlugInsManager mManager;
    // Null until Start; it points at descriptors the world gave out by reference, so the fixture
    // does not delete them.
    ParameterDescriptors* mDescriptors = nullptr;
    SlotData mSlot{0, kInstrument, false};
};

// Host and internal parameters are numbered apart, each from 0 in the order listed: Gain is 0 and
// Unnamed 1, while Loading is 0 and Level 1 with kInternalParamBit. The engine has its own order,
// so Gain binds to index 1 and Level to 3. A parameter with no engine name is logged and passed
// over without failing the connection.
TEST_F(SlotBindingTest, NamesBindToEngineIndicesAndCurrentValuesReachTheEngine)
{
    ProbeHandle probe(TARSEL_TEST_COUNTER_ENGINE);
    Start(TARSEL_TEST_COUNTER_ENGINE, {{"Gain", "Gain"},
                                       {"Unnamed", ""},
                                       {"Loading", "PresetLoading", true},
                                       {"Level", "Level", true}});
    mController.mValues[0] = ParamValue(0.75f);                       // Gain
    mController.mValues[1 | kInternalParamBit] = ParamValue(0.5f);   // Level
    EXPECT_TRUE(mManager.ConnectSlotProcessor(Slot0(), false, mSlot));
    EXPECT_TRUE(HasLine(mLog, "the parameter Unnamed did not provide processor_paramname informations and can't be connected"));
    EXPECT_TRUE(HasLine(mLog, "[XML] Binding between vst3 and engine parameters OK"));
    EXPECT_EQ(mDescriptors->GetDescriptor(0).mEngineIndex, 1);
    EXPECT_EQ(mDescriptors->GetDescriptor(1 | kInternalParamBit).mEngineIndex, 3);
    // The preset-loading parameter is never bound nor sent.
    EXPECT_EQ(mDescriptors->GetDescriptor(0 | kInternalParamBit).mProcessorTarget, ProcessorTarget::NotTransmitted);
    // Keeps the last value sent for an index, so a value sent twice would not show here;
    // SlotConnectionOnceTest counts the calls.
    std::map<std::int32_t, float> sent;
    for (std::uint32_t i = 0; i < probe->mSetCount; ++i)
        sent[probe->mSets[i].mIndex] = probe->mSets[i].mValue;
    EXPECT_EQ(sent.at(1), 0.75f);
    EXPECT_EQ(sent.at(3), 0.5f);

    // Bound once: a second binding of the record changes nothing and owes nothing.
    const std::uint32_t sets = probe->mSetCount;
    std::vector<SlotBindingValue> owed;
    EXPECT_TRUE(mManager.BindSlotParameters(Slot0(), mSlot, owed));
    EXPECT_TRUE(owed.empty());
    EXPECT_EQ(probe->mSetCount, sets);
}

// Every bound value reaches the engine exactly once per connection, whether the connection's own
// pass carries it (saved in the lists it sends) or only the binding owes it (unsaved, load-optimised).
class SlotConnectionOnceTest : public SlotBindingTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(SlotConnectionOnceTest, EachValueReachesTheEngineOncePerConnection)
{
    using namespace ParamFlags;
    const bool presetLists = GetParam();
    ProbeHandle probe(TARSEL_TEST_COUNTER_ENGINE);
    Start(TARSEL_TEST_COUNTER_ENGINE,
          {{"Offset", "Offset"},
           {"Gain", "Gain", false, ProcessorTarget::Processor, SavedInState},
           {"Mode", "Mode", true, ProcessorTarget::Processor, SavedInPreset | OptimizeLoad},
           {"Level", "Level", true, ProcessorTarget::Processor, 0}});
    // The four values differ, so a mix-up of indices shows, and each is an exact binary fraction,
    // so it can be compared with plain equality.
    mController.mValues[0] = ParamValue(0.125f);
    mController.mValues[1] = ParamValue(0.25f);
    mController.mValues[0 | kInternalParamBit] = ParamValue(0.375f);
    mController.mValues[1 | kInternalParamBit] = ParamValue(0.625f);
    const std::map<std::int32_t, float> expected{{0, 0.125f}, {1, 0.25f}, {2, 0.375f}, {3, 0.625f}};
    // Collects every call instead of the last one: a value sent twice gives its index a vector of
    // two entries, which then differs from the expected vector of one.
    const auto setsByIndex = [&probe] {
        std::map<std::int32_t, std::vector<float>> sets;
        for (std::uint32_t i = 0; i < probe->mSetCount; ++i)
            sets[probe->mSets[i].mIndex].push_back(probe->mSets[i].mValue);
        return sets;
    };

    // Drops the calls recorded while the engine was loaded, so that the counts below belong to
    // this connection alone.
    probe->Reset();
    ASSERT_TRUE(mManager.ConnectSlotProcessor(Slot0(), presetLists, mSlot));
    const auto first = setsByIndex();
    EXPECT_EQ(first.size(), expected.size());
    for (const auto& [index, value] : expected)
        EXPECT_EQ(first.at(index), std::vector<float>{value}) << "engine index " << index;

    // A later connection of the bound record sends its own pass alone, still once each.
    probe->Reset();
    ASSERT_TRUE(mManager.ConnectSlotProcessor(Slot0(), presetLists, mSlot));
    // Runs over the indices that were sent, so one the pass leaves out is accepted; a repeated or
    // wrong value still fails.
    for (const auto& [index, values] : setsByIndex())
        EXPECT_EQ(values, std::vector<float>{expected.at(index)}) << "engine index " << index;
}

// The generated names replace the default 0 and 1 in the test's name; gtest wants them unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Lists, SlotConnectionOnceTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "PresetLists" : "StateLists";
                         });

// Ghost stands before Offset on purpose of the check: Offset, parameter 1, still gets engine index
// 0, which shows that the binding goes on past a name it cannot find and reports the failure at
// the end.
TEST_F(SlotBindingTest, AnUnknownNameFailsTheBindingButNotTheOtherParameters)
{
    ProbeHandle probe(TARSEL_TEST_COUNTER_ENGINE);
    Start(TARSEL_TEST_COUNTER_ENGINE, {{"Ghost", "NoSuchParam"}, {"Offset", "Offset"}});
    EXPECT_FALSE(mManager.ConnectSlotProcessor(Slot0(), false, mSlot));
    EXPECT_TRUE(HasLine(mLog, "param `NoSuchParam` not found in the engine `Counter`. Meaning VST not recognized"));
    EXPECT_TRUE(HasLine(mLog, "[XML] Binding between vst3 and engine parameters FAILED for slot 0"));
    EXPECT_EQ(mDescriptors->GetDescriptor(1).mEngineIndex, 0);
}

TEST_F(SlotBindingTest, ASharedParameterThePreProcessorLacksFailsWithItsOwnMessage)
{
    Start(TARSEL_TEST_PRE_ENGINE,
          {{"Shared", "Gain", false, ProcessorTarget::SharedByPreAndProcessor}, {"Drive", "Drive", false,
                                                                                  ProcessorTarget::PreProcessor}});
    std::vector<SlotBindingValue> owed;
    EXPECT_FALSE(mManager.BindSlotParameters(Slot0(), mSlot, owed));
    EXPECT_TRUE(HasLine(mLog, "param `Gain` with flag `SharedByPreAndProcessor` not found in the engine `Counter`. "
                              "PreProcessorParamId is: `nullop`. ProcessorParamId is: `-1`"));
    ASSERT_NE(mManager.GetPreProcessorHandler(), nullptr);
    // Drive has to carry the index the pre-processor itself gives for that name, bound although
    // the shared parameter listed before it failed.
    EXPECT_EQ(mDescriptors->GetDescriptor(1).mEngineIndex,
              static_cast<std::int32_t>(*mManager.GetPreProcessorHandler()->FindParamId("Drive")));
}

TEST_F(SlotBindingTest, TheEngineIsToldAPresetIsLoadingWhileTheValuesArrive)
{
    ProbeHandle probe(TARSEL_TEST_PRE_ENGINE);
    Start(TARSEL_TEST_PRE_ENGINE, {{"Offset", "Offset"}, {"Loading", "PresetLoading", true}});
    // Tells the controller which parameter announces a preset load: the first internal one,
    // Loading.
    mController.mPresetLoadingId = 0 | kInternalParamBit;
    probe->Reset();
    EXPECT_TRUE(mManager.ConnectSlotProcessor(Slot0(), false, mSlot));
    // Three calls are the least that can hold the announcement, one value and its end; the check
    // also keeps the index of the last call from wrapping below zero.
    ASSERT_GE(probe->mSetCount, 3u);
    const TestEngineSetCall first = probe->mSets[0];
    const TestEngineSetCall last = probe->mSets[probe->mSetCount - 1];
    // Index 0 alone would not tell the calls apart, since Offset has index 0 in the Counter
    // engine, so the engine number is compared as well.
    EXPECT_EQ(first.mEngine, 1);
    EXPECT_EQ(first.mIndex, 0);
    EXPECT_EQ(first.mValue, 1.0f);
    EXPECT_EQ(last.mEngine, 1);
    EXPECT_EQ(last.mIndex, 0);
    EXPECT_EQ(last.mValue, 0.0f);
}

// The last field of each spec marks an output parameter. Those with the default flags are read
// into list A and the one with flags 0 into list B; Offset, at engine index 0, appears in neither,
// which leaves one entry in each.
TEST_F(SlotBindingTest, OutputParametersAreReadBackExceptEngineIndexZero)
{
    ProbeHandle probe(TARSEL_TEST_COUNTER_ENGINE);
    Start(TARSEL_TEST_COUNTER_ENGINE, {{"OffsetOut", "Offset", false, ProcessorTarget::Processor,
                                        ParamFlags::Default, true},
                                       {"GainOut", "Gain", false, ProcessorTarget::Processor, ParamFlags::Default,
                                        true},
                                       {"LevelOut", "Level", false, ProcessorTarget::Processor, 0, true}});
    ASSERT_TRUE(mManager.ConnectSlotProcessor(Slot0(), false, mSlot));
    // Changes the values inside the engine itself, so the controller cannot be where the numbers
    // found below come from.
    Slot0().mHandler->GetProcessor()->SetParameter(1, 0.125f);
    Slot0().mHandler->GetProcessor()->SetParameter(3, 0.375f);

    EXPECT_TRUE(mManager.ReadBackEngineValues(0));
    const auto& lists = mManager.SwapEngineValueLists();
    ASSERT_EQ(lists[0].mListA.size(), 1u);
    EXPECT_EQ(lists[0].mListA[0].mEngineIndex, 1);
    EXPECT_EQ(lists[0].mListA[0].mValue.GetFloat(), 0.125f);
    ASSERT_EQ(lists[0].mListB.size(), 1u);
    // List B is read only when the controller asks for it.
    EXPECT_NE(lists[0].mListB[0].mValue.GetFloat(), 0.375f);

    mController.mSecondList = true;
    EXPECT_TRUE(mManager.ReadBackEngineValues(0));
    EXPECT_EQ(mManager.SwapEngineValueLists()[0].mListB[0].mValue.GetFloat(), 0.375f);
    // Slot 1 was never connected, so there is nothing to read back.
    EXPECT_FALSE(mManager.ReadBackEngineValues(1));
}

// While the host plays, the engine's values are read back every 30 ms of audio; only a read that
// finds one changed leaves the lists to swap (which wakes the message thread's drain), so that a
// sound whose values stand still keeps the plug-in asleep.
TEST_F(SlotBindingTest, OnlyAReadBackThatChangedAValueLeavesTheListsToSwap)
{
    ProbeHandle probe(TARSEL_TEST_COUNTER_ENGINE);
    // Engine index 0 is never read back: the gain (index 1) is.
    Start(TARSEL_TEST_COUNTER_ENGINE, {{"OffsetOut", "Offset", false, ProcessorTarget::Processor,
                                        ParamFlags::Default, true},
                                       {"GainOut", "Gain", false, ProcessorTarget::Processor, ParamFlags::Default,
                                        true}});
    ASSERT_TRUE(mManager.ConnectSlotProcessor(Slot0(), false, mSlot));
    Slot0().mHandler->GetProcessor()->SetParameter(1, 0.125f);
    ASSERT_TRUE(mManager.ReadBackEngineValues(0));
    EXPECT_TRUE(mManager.HasEngineValuesToSwap());
    EXPECT_EQ(mManager.SwapEngineValueLists()[0].mListA.at(0).mValue.GetFloat(), 0.125f);

    // The buffer now read into holds the values from before the change once more: one more swap.
    ASSERT_TRUE(mManager.ReadBackEngineValues(0));
    mManager.SwapEngineValueLists();
    // Both buffers now hold 0.125, so each read compares equal. The loop does not swap, so a
    // single wrong mark would stay and fail the later rounds too.
    for (int read = 0; read < 3; ++read)
    {
        SCOPED_TRACE(read);
        ASSERT_TRUE(mManager.ReadBackEngineValues(0));
        EXPECT_FALSE(mManager.HasEngineValuesToSwap()) << "an unchanged engine value left the lists to swap";
    }

    // A new value after the quiet reads has to raise the mark again, which shows that it was not
    // merely switched off.
    Slot0().mHandler->GetProcessor()->SetParameter(1, 0.5f);
    ASSERT_TRUE(mManager.ReadBackEngineValues(0));
    EXPECT_TRUE(mManager.HasEngineValuesToSwap());
    EXPECT_EQ(mManager.SwapEngineValueLists()[0].mListA.at(0).mValue.GetFloat(), 0.5f);
}

} // namespace
