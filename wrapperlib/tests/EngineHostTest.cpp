// The engine hosting on a site of the tests' making: which engine values reach the parameters, and
// the processing set-up and slot connection with a real processor manager over the counter engine.

#include "EngineHosting/EngineBusLayout.h"
#include "EngineHosting/EngineHost.h"
#include "EngineHosting/IEngineHostSite.h"
#include "ManagerTestSupport.h"
#include "ProcessDataTestSupport.h"

#include "NorvaneProcessor/EngineCacheSettings.h"
#include "NorvaneProcessor/EngineValueLists.h"
#include "NorvaneProcessor/IMidiTakeoverReset.h"
#include "NorvaneProcessor/PlugInsManager.h"
#include "NorvaneProcessor/PlugInsMixer.h"
#include "NorvaneProcessor/ProcessDataManager.h"

#include "PerformanceManagerImpl.h"

#include <NorvaneProcessor/Info.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace Norvane;
using namespace Norvane::WrapperLib;

// Runs EngineHost against a site that answers from plain member tables and appends the host's
// calls to vectors, so a test sets a table, calls the host and compares the record. One fixture
// never loads an engine and hands value lists or deliveries straight to the host. The other
// registers the counter engine and an instrument in a ManagerWorld first, because InitProcessing
// needs both before it can build the managers that later calls rely on. The bus layout tests need
// no site: they fill an engine description and call ChooseEngineBusLayout directly.
class TakeoverResetStub final : public IMidiTakeoverReset
{
public:
    void UpdateTakeoverForTransport(bool) override {}
};

// Answers from tables and records what the hosting does to the instrument.
class RecordingEngineHostSite final : public IEngineHostSite
{
public:
    IParametersModifier& ParametersModifier() override { return mModifier; }
    JuceNorvaneLib::Performance::IPerformanceManager& PerformanceRecorder() override { return mRecorder; }
    IProcessingController& ProcessingController() override { return mProcessing; }
    IMidiTakeoverReset& TakeoverReset() override { return mTakeover; }
    // Keeps the last pointer given, without owning it. A null pointer is the host taking the input
    // back, so the tests compare this field with ProcessData() after a set-up and with nullptr
    // after Release.
    void ConnectEngineInput(ProcessDataManager* processData) override
    {
        mEngineInput = processData;
        ++mEngineInputConnections;
    }
    const EngineCache* FindEngineCache() const override { return nullptr; }
    std::optional<ParamId> GetCpuParamId() const override { return std::nullopt; }
    float GetProcessingRate() const override { return 48000.0f; }

    void ResetBuses() override { ++mBusResets; }
    EngineHostKind GetHostKind() const override { return {}; }
    // Reduces each layout to its stereo input flag, 1 or 0. The length of the vector therefore
    // tells how often buses were added, and its entries tell with what input.
    void AddEngineBuses(const EngineBusLayout& layout) override { mEngineBuses.push_back(layout.mStereoInput ? 1 : 0); }
    void SetSupportedSampleRates(float minimum, float maximum) override
    {
        mRates.emplace_back(minimum, maximum);
        // The cast drops any fraction of a hertz. From here on GetSupportedSampleRateBounds
        // answers with these whole numbers instead of the initial pair, which lets a test tell
        // whether the host asked before or after this call.
        mSupportedBounds = {static_cast<std::int32_t>(minimum), static_cast<std::int32_t>(maximum)};
    }
    std::pair<std::int32_t, std::int32_t> GetSupportedSampleRateBounds() const override { return mSupportedBounds; }
    void TellStandaloneMinSampleRate(std::int32_t hertz) override { mStandaloneTold.emplace_back("min", hertz); }
    void TellStandaloneMaxSampleRate(std::int32_t hertz) override { mStandaloneTold.emplace_back("max", hertz); }

    // The bounds-checked at() throws for a slot past the array, so a host that runs beyond
    // kSlotCount fails the test instead of reading foreign memory.
    InstrumentId GetSlotInstrument(std::uint32_t slot) const override { return mInstruments.at(slot); }
    SlotData GetSlotContext(std::uint32_t slot) const override { return {slot, mInstruments.at(slot), false}; }
    void SetPolyLimiterInstrument(std::uint32_t slot, InstrumentId instrument, bool bothParts) override
    {
        mPolyLimits.emplace_back(slot, instrument, bothParts);
    }
    bool IsRestoringState() const override { return false; }

    std::optional<ParamId> GetNoteActivityParamId() const override { return mNoteActivityId; }
    void ApplyMidiControllerValue(ParamId id, ParamValue& value) override
    {
        // The text has six decimals, as std::to_string prints a float: id 42 with value 1 becomes
        // "pulse 42 1.000000". Expected strings must be spelled the same way.
        mDeliverySteps.push_back("pulse " + std::to_string(id) + " " + std::to_string(value.GetFloat()));
    }
    // The step is recorded whatever pointer comes in, null included, so a delivery made without an
    // engine still leaves its trace.
    void PublishHeldNoteFrequencies(ProcessDataManager*) override { mDeliverySteps.push_back("frequencies published"); }
    bool IsPresetLoading() const override { return mPresetLoading; }
    const ParameterDescriptor& DescriptorOf(ParamId) const override { return mDescriptor; }
    // An id missing from the table gives nullopt rather than a zero value, which keeps "no such
    // parameter" apart from "parameter at 0".
    std::optional<ParamValue> GetParamValue(ParamId id) const override
    {
        const auto found = mValues.find(id);
        return found != mValues.end() ? std::optional<ParamValue>(found->second) : std::nullopt;
    }
    // Only records. The value is not written back to mValues, so the host finds the parameter
    // unchanged at the next delivery and applies the same value again; tests that deliver twice
    // depend on this.
    void ApplyEngineValue(ParamId id, ParamValue& value) override { mApplied.emplace_back(id, value.GetFloat()); }

    ManagerTest::TestController mModifier;
    JuceNorvaneLib::Performance::PerformanceManagerImpl mRecorder;
    ProcessDataTest::TestController mProcessing;
    TakeoverResetStub mTakeover;
    ParameterDescriptor mDescriptor;
    bool mPresetLoading = false;
    // Instrument 0 marks an empty slot. By default slot 0 alone is loaded, so value lists for slot
    // 0 are applied unless a test changes this table.
    std::array<InstrumentId, EngineHost::kSlotCount> mInstruments{7, 0, 0};
    std::map<ParamId, ParamValue> mValues;
    std::optional<ParamId> mNoteActivityId;
    // The upper bound differs on purpose from the counter engine's 96000, so an answer read before
    // the adoption would show up as 384000.
    std::pair<std::int32_t, std::int32_t> mSupportedBounds{44100, 384000};

    int mBusResets = 0;
    ProcessDataManager* mEngineInput = nullptr;
    int mEngineInputConnections = 0;
    std::vector<std::int32_t> mEngineBuses;
    std::vector<std::pair<float, float>> mRates;
    // Both bounds share one vector so that their order can be checked along with their numbers.
    std::vector<std::pair<std::string, std::int32_t>> mStandaloneTold;
    // Pulses and frequency publications go into the same vector, since the order between the two
    // is what the delivery test compares.
    std::vector<std::string> mDeliverySteps;
    std::vector<std::tuple<std::uint32_t, InstrumentId, bool>> mPolyLimits;
    std::vector<std::pair<ParamId, float>> mApplied;
};

// The index is the engine's own, without a slot in it. The host combines it with the slot whose
// list holds the entry.
EngineValueEntry EngineEntry(ParamId index, float value)
{
    EngineValueEntry entry;
    entry.mParamIndex = index;
    entry.mValue = ParamValue(value);
    return entry;
}

// Four bytes of data without a terminating zero. Such a value holds no number, so it must count as
// different from any float the engine sends.
ParamValue EngineDataValue()
{
    ParamValue value;
    value.SetData("text", 4);
    return value;
}

// Builds one pair of lists for each slot and fills only the chosen slot's; the others stay empty.
// The slot must be below kSlotCount, because the index is not checked here.
std::vector<EngineValueLists> EngineLists(std::vector<EngineValueEntry> listA, std::vector<EngineValueEntry> listB = {},
                                    std::uint32_t slot = 0)
{
    std::vector<EngineValueLists> lists(EngineHost::kSlotCount);
    lists[slot].mListA = std::move(listA);
    lists[slot].mListB = std::move(listB);
    return lists;
}

class EngineHostValuesTest : public ::testing::Test
{
protected:
    // Must stay declared before mHost: members are built in this order and destroyed in reverse,
    // so the site exists for as long as the host made from it.
    RecordingEngineHostSite mSite;
    EngineHost mHost{mSite};
};

TEST_F(EngineHostValuesTest, AValueIsAppliedOnlyWhereItDiffersFromTheParameters)
{
    struct Case
    {
        const char* mName;
        std::optional<ParamValue> mCurrent;
        bool mApplied;
    };
    const std::vector<Case> cases{
        {"the same value", ParamValue(0.5f), false},
        {"another value", ParamValue(0.25f), true},
        {"no such parameter", std::nullopt, true},
        {"a parameter holding data", EngineDataValue(), true},
    };
    for (const Case& c : cases)
    {
        // All rows run on the same host and site, so both tables are emptied first; otherwise a
        // value stored or applied for one row would leak into the next.
        mSite.mApplied.clear();
        mSite.mValues.clear();
        if (c.mCurrent)
            mSite.mValues[3] = *c.mCurrent;
        mHost.ApplyEngineValueLists(EngineLists({EngineEntry(3, 0.5f)}));
        // The engine sends 0.5 for parameter 3 in every row. A current 0.5 leaves the record
        // empty, while 0.25, a missing parameter or data gives exactly one entry, {3, 0.5}.
        const std::vector<std::pair<ParamId, float>> expected =
            c.mApplied ? std::vector<std::pair<ParamId, float>>{{3, 0.5f}} : std::vector<std::pair<ParamId, float>>{};
        EXPECT_EQ(mSite.mApplied, expected) << c.mName;
    }
}

TEST_F(EngineHostValuesTest, NothingIsAppliedWhileAPresetLoadsNorForAnEmptySlot)
{
    mSite.mPresetLoading = true;
    mHost.ApplyEngineValueLists(EngineLists({EngineEntry(1, 0.75f)}));
    EXPECT_TRUE(mSite.mApplied.empty()) << "a loading preset writes the whole sound";

    mSite.mPresetLoading = false;
    // The empty slot sits between two loaded ones, so the check shows that the host skips a single
    // slot and does not stop at the first empty one.
    mSite.mInstruments = {7, 0, 9};
    mHost.ApplyEngineValueLists(EngineLists({EngineEntry(1, 0.75f)}, {}, 1));
    EXPECT_TRUE(mSite.mApplied.empty()) << "slot 1 holds no instrument";

    // Slot 2's values land on slot 2's parameters.
    mHost.ApplyEngineValueLists(EngineLists({EngineEntry(1, 0.75f)}, {}, 2));
    // The record still holds nothing from the two earlier calls, so this one entry also proves
    // that they applied nothing. Index 1 from slot 2 arrives as MakeSlotParamId(1, 2), not as
    // plain 1.
    EXPECT_EQ(mSite.mApplied, (std::vector<std::pair<ParamId, float>>{{MakeSlotParamId(1, 2), 0.75f}}));
}

TEST_F(EngineHostValuesTest, TheSecondListIsReadOnlyWhereItIsWanted)
{
    // The same lists are delivered twice, before and after the second one is asked for, so only
    // the wish can explain the different outcome.
    const auto lists = EngineLists({EngineEntry(1, 0.25f)}, {EngineEntry(2, 0.5f)});
    mHost.ApplyEngineValueLists(lists);
    EXPECT_EQ(mSite.mApplied, (std::vector<std::pair<ParamId, float>>{{1, 0.25f}}));
    EXPECT_FALSE(mHost.WantsSecondEngineValueList(0));

    mSite.mApplied.clear();
    mHost.SetSecondEngineListWanted(0, true);
    mHost.ApplyEngineValueLists(lists);
    EXPECT_EQ(mSite.mApplied, (std::vector<std::pair<ParamId, float>>{{1, 0.25f}, {2, 0.5f}}));
    // Only the slot asked for, and nothing beyond the slots.
    EXPECT_FALSE(mHost.WantsSecondEngineValueList(1));
    // kSlotCount is the first index past the slots. Asking for it must change nothing, and the
    // query for it must answer false.
    mHost.SetSecondEngineListWanted(EngineHost::kSlotCount, true);
    EXPECT_FALSE(mHost.WantsSecondEngineValueList(EngineHost::kSlotCount));
}

TEST_F(EngineHostValuesTest, EachDeliveryWithNotesPulsesNoteActivityOnceBeforeTheFrequencies)
{
    struct Case
    {
        const char* mName;
        bool mNotesCame;
        std::optional<ParamId> mPulseId;
        std::vector<std::string> mSteps;
    };
    // The pulse needs both a delivery with notes and a parameter to carry it; with either missing,
    // the frequencies are still published. In the first row the vector's order proves the pulse
    // comes first.
    const std::vector<Case> cases{
        {"notes played", true, ParamId{42}, {"pulse 42 1.000000", "frequencies published"}},
        {"no notes", false, ParamId{42}, {"frequencies published"}},
        {"no pulse parameter", true, std::nullopt, {"frequencies published"}},
    };
    for (const Case& c : cases)
    {
        mSite.mDeliverySteps.clear();
        mSite.mNoteActivityId = c.mPulseId;
        mHost.DeliverPendingEngineValues({.mNotesCame = c.mNotesCame});
        EXPECT_EQ(mSite.mDeliverySteps, c.mSteps) << c.mName;
    }
}

TEST_F(EngineHostValuesTest, WithoutAnEngineEveryCallIsHarmless)
{
    mHost.DeliverPendingEngineValues({});
    EXPECT_EQ(mSite.mDeliverySteps, std::vector<std::string>{"frequencies published"})
        << "a delivery runs even before the engine is loaded";
    EXPECT_TRUE(mSite.mApplied.empty());
    // With no engine there is nothing to connect, and that counts as success: the call returns
    // true although it sets no limiter.
    EXPECT_TRUE(mHost.SetUpSlotsInEngine(SlotData{0, 7, false}));
    EXPECT_TRUE(mSite.mPolyLimits.empty()) << "no slot is set up without an engine";
    mHost.Release();
    EXPECT_EQ(mSite.mEngineInput, nullptr) << "the engine's input stays without a manager";
    EXPECT_EQ(mHost.Manager(), nullptr);
    EXPECT_EQ(mHost.ProcessData(), nullptr);
    EXPECT_EQ(mHost.Mixer(), nullptr);
    EXPECT_EQ(mHost.GetEngineSlotCount(), 1u) << "slot 0 alone";
}

// A real processor manager over the counter engine.
class EngineHostSetUpTest : public ::testing::Test
{
protected:
    // The engine and its instrument have to be registered before any test calls InitProcessing.
    // Slot 0 then takes that instrument and the two parts stay empty.
    void SetUp() override
    {
        ManagerTest::ManagerWorld::AddProcessor(TARSEL_TEST_COUNTER_ENGINE, "Main", true);
        ManagerTest::ManagerWorld::AddInstrument({{"Gain", "Gain"}, {"Level", "Level", true}});
        mSite.mInstruments = {ManagerTest::kInstrument, 0, 0};
    }

    // Declared first and so destroyed last: the host and the managers it still holds go before the
    // world they were made in.
    ManagerTest::ManagerWorld mWorld;
    RecordingEngineHostSite mSite;
    EngineHost mHost{mSite};
};

TEST_F(EngineHostSetUpTest, InitProcessingMakesTheManagersAndAdoptsTheEnginesBusesAndRates)
{
    // As the editor asks while it shows the load.
    mHost.SetCpuLoadWanted(true);
    // An assertion rather than an expectation, because the lines below dereference the managers
    // this call makes.
    ASSERT_TRUE(mHost.InitProcessing());
    EXPECT_EQ(mSite.mBusResets, 1);
    ASSERT_NE(mHost.Manager(), nullptr);
    ASSERT_NE(mHost.ProcessData(), nullptr);
    ASSERT_NE(mHost.Mixer(), nullptr);
    EXPECT_EQ(mSite.mEngineInput, mHost.ProcessData()) << "the edited values reach the manager made";
    EXPECT_TRUE(mHost.Mixer()->IsCpuLoadWanted());
    EXPECT_EQ(mHost.GetEngineSlotCount(), mHost.Manager()->GetSlotCount());
    // The counter engine reads a stereo input and supports 44.1 to 96 kHz.
    EXPECT_EQ(mSite.mEngineBuses, std::vector<std::int32_t>{1});
    EXPECT_EQ(mSite.mRates, (std::vector<std::pair<float, float>>{{44100.0f, 96000.0f}}));

    // A second set-up replaces the managers; a release takes them all.
    ASSERT_TRUE(mHost.InitProcessing());
    EXPECT_EQ(mSite.mBusResets, 2);
    // The pointer is compared with the current ProcessData(), so an input still tied to the
    // replaced manager would fail here.
    EXPECT_EQ(mSite.mEngineInput, mHost.ProcessData()) << "the second manager, not the one it replaced";
    mHost.Release();
    EXPECT_EQ(mSite.mEngineInput, nullptr) << "the input is taken back before its manager goes";
    EXPECT_EQ(mHost.Manager(), nullptr);
    EXPECT_EQ(mHost.ProcessData(), nullptr);
    EXPECT_EQ(mHost.Mixer(), nullptr);
    EXPECT_EQ(mHost.GetEngineSlotCount(), 1u);
}

// The editor's wish that the engine send its load reaches the mixer there is at once, and every
// mixer a later set-up makes starts from the last wish, also one made while there was no mixer.
TEST_F(EngineHostSetUpTest, TheLoadWishReachesTheMixerThereIsAndEachMixerMadeLater)
{
    mHost.SetCpuLoadWanted(true);
    ASSERT_TRUE(mHost.InitProcessing());
    EXPECT_TRUE(mHost.Mixer()->IsCpuLoadWanted()) << "a wish made before the set-up";
    mHost.SetCpuLoadWanted(false);
    EXPECT_FALSE(mHost.Mixer()->IsCpuLoadWanted()) << "the current mixer hears it at once";
    ASSERT_TRUE(mHost.InitProcessing());
    EXPECT_FALSE(mHost.Mixer()->IsCpuLoadWanted()) << "a new mixer starts from the last wish";
    mHost.Release();
    mHost.SetCpuLoadWanted(true);
    ASSERT_TRUE(mHost.InitProcessing());
    EXPECT_TRUE(mHost.Mixer()->IsCpuLoadWanted()) << "a wish made while there was no mixer";
}

TEST_F(EngineHostSetUpTest, TheStandaloneApplicationHearsTheBoundsAsAdoptedAtEachSetUp)
{
    // The site keeps whole hertz of what it adopts: the application hears what the site answers
    // after the adoption, lowest first.
    ASSERT_TRUE(mHost.InitProcessing());
    // The site starts at 384000 as its upper bound, so 96000 here shows that the host adopts the
    // engine's rates first and reads the bounds afterwards.
    const std::vector<std::pair<std::string, std::int32_t>> told{{"min", 44100}, {"max", 96000}};
    EXPECT_EQ(mSite.mStandaloneTold, told);
    ASSERT_TRUE(mHost.InitProcessing());
    // Two entries, lowest and highest, for each of the two set-ups make four, even though the
    // bounds did not change in between.
    EXPECT_EQ(mSite.mStandaloneTold.size(), 4u) << "each set-up tells the application again";
}

// The processor manager's slots, and none without a manager, before the set-up and after the release; the count of
// the slots the engine runs takes slot 0 alone for none.
TEST_F(EngineHostSetUpTest, TheSlotCountIsTheProcessorManagersAndNoneWithoutOne)
{
    // The two counts differ only without a manager: this one has no answer, while the engine's
    // count falls back to 1.
    EXPECT_EQ(mHost.GetProcessorSlotCount(), std::nullopt) << "before the set-up";
    EXPECT_EQ(mHost.GetEngineSlotCount(), 1u);
    ASSERT_TRUE(mHost.InitProcessing());
    const std::uint32_t managed = mHost.Manager()->GetSlotCount();
    EXPECT_EQ(mHost.GetProcessorSlotCount(), managed);
    EXPECT_EQ(mHost.GetEngineSlotCount(), managed);
    mHost.Release();
    EXPECT_EQ(mHost.GetProcessorSlotCount(), std::nullopt) << "after the release";
    EXPECT_EQ(mHost.GetEngineSlotCount(), 1u);
}

// The blocks' exchanges follow the processor manager's cache rule; without a manager (before the set-up, after the
// release) no exchange is served, none waits for a load, and no engine values are there to swap in.
TEST_F(EngineHostSetUpTest, TheTransitionsAreTheManagersRuleAndNoneWithoutAManager)
{
    // Shared by the states before the set-up and after the release, with the label telling which
    // one failed.
    const auto expectNone = [this](const char* when) {
        EXPECT_EQ(mHost.GetTransitionKind(), 0) << when;
        EXPECT_FALSE(mHost.WaitsForAsyncLoad()) << when;
        EXPECT_FALSE(mHost.HasEngineValuesToSwap()) << when;
    };
    expectNone("before the set-up");
    ASSERT_TRUE(mHost.InitProcessing());
    for (const auto& [kind, wait] : {std::pair{2, true}, std::pair{1, false}})
    {
        // Copies the current settings and changes two fields, so the rest of the manager's rule
        // stays as it was. Two differing pairs are tried so that a fixed answer from the host
        // cannot pass both.
        EngineCacheSettings settings = mHost.Manager()->GetEngineCacheSettings();
        settings.mTransitionKind = kind;
        settings.mWaitForAsyncLoad = wait;
        mHost.Manager()->SetEngineCacheSettings(settings);
        EXPECT_EQ(mHost.GetTransitionKind(), kind);
        EXPECT_EQ(mHost.WaitsForAsyncLoad(), wait);
    }
    mHost.Release();
    expectNone("after the release");
}

TEST_F(EngineHostSetUpTest, TheLatencyIsTheMainEnginesOwnAndNoneWithoutAnEngine)
{
    ManagerTest::ProbeHandle probe(TARSEL_TEST_COUNTER_ENGINE);
    EXPECT_EQ(mHost.GetMainEngineLatency(), 0) << "before the engine is loaded";
    ASSERT_TRUE(mHost.InitProcessing());
    // The counter engine's block of 44 samples plus what it reports as its extra latency, asked anew.
    for (const std::int32_t extra : {20, 0})
    {
        // The answer changes with no new set-up in between, so the expected latency goes from 44 +
        // 20 = 64 to 44. A figure stored at InitProcessing would fail one of the rounds.
        probe->mExtraLatencyAnswer = extra;
        EXPECT_EQ(mHost.GetMainEngineLatency(), 44 + extra) << "extra " << extra;
    }
    mHost.Release();
    EXPECT_EQ(mHost.GetMainEngineLatency(), 0) << "after the release";
}

TEST_F(EngineHostSetUpTest, SettingUpSlot0ConnectsItsProcessorAndReadiesEverySlot)
{
    ManagerTest::ProbeHandle probe(TARSEL_TEST_COUNTER_ENGINE);
    ASSERT_TRUE(mHost.InitProcessing());
    mSite.mModifier.mValues[0] = ParamValue(0.75f);
    // Clears what the set-up itself sent, so the values counted below come from the connection
    // alone.
    probe->Reset();

    EXPECT_TRUE(mHost.SetUpSlotsInEngine(SlotData{0, ManagerTest::kInstrument, false}));
    // Although the call names slot 0 only, all three slots get their limiter set, in ascending
    // order, the empty ones with instrument 0.
    EXPECT_EQ(mSite.mPolyLimits, (std::vector<std::tuple<std::uint32_t, InstrumentId, bool>>{
                                     {0, ManagerTest::kInstrument, false}, {1, 0, false}, {2, 0, false}}));
    // The connection sent slot 0's value to its engine.
    bool gainSent = false;
    // Looks for the value anywhere among those recorded, since the connection may send other
    // parameters too. The exact comparison holds because 0.75 has an exact float form.
    for (std::uint32_t i = 0; i < probe->mSetCount; ++i)
        gainSent = gainSent || probe->mSets[i].mValue == 0.75f;
    EXPECT_TRUE(gainSent);

    // A part's slot alone is set up for its own load: slot 0's processor is not connected again.
    probe->Reset();
    EXPECT_TRUE(mHost.SetUpSlotsInEngine(SlotData{2, 0, false}));
    // No value sent is the sign that slot 0 was left alone; its 0.75 is still in the modifier and
    // would have been sent again by a new connection.
    EXPECT_EQ(probe->mSetCount, 0u);
}

// The engine's buses by the engine's description and the host that loaded the instrument: the
// side-chain is a main bus where the host routes only main inputs, mono in the one-channel wrapper.
TEST(EngineBusLayoutTest, TheSidechainAndInputsFollowTheEngineAndTheHost)
{
    using Sidechain = EngineBusLayout::Sidechain;
    constexpr EngineHostKind kOther{};
    constexpr EngineHostKind kVst2{.mVst2Wrapper = true, .mStandalone = false, .mAAXWrapper = false};
    constexpr EngineHostKind kStandalone{.mVst2Wrapper = false, .mStandalone = true, .mAAXWrapper = false};
    constexpr EngineHostKind kAax{.mVst2Wrapper = false, .mStandalone = false, .mAAXWrapper = true};
    const auto layout = [](bool stereoIn, std::optional<Sidechain> sidechain) {
        return EngineBusLayout{.mStereoInput = stereoIn, .mSidechain = sidechain, .mMidiOutput = false};
    };
    const Sidechain aux{.mMono = false, .mMainBus = false};
    const Sidechain main{.mMono = false, .mMainBus = true};
    const Sidechain mono{.mMono = true, .mMainBus = false};
    struct Case
    {
        const char* name;
        std::int32_t stereoIn;
        std::int32_t sidechain;
        EngineHostKind host;
        EngineBusLayout expected;
    };
    // The standalone rows differ only in the stereo input: with 2 input channels the side-chain
    // stays auxiliary, with 0 it becomes the main bus. The VST2 rows show a main bus in both
    // situations.
    const std::vector<Case> cases = {
        {"no inputs", 0, 0, kOther, layout(false, std::nullopt)},
        {"stereo input only", 2, 0, kStandalone, layout(true, std::nullopt)},
        {"other host", 2, 2, kOther, layout(true, aux)},
        {"vst2 wrapper", 2, 2, kVst2, layout(true, main)},
        {"vst2 wrapper, no input", 0, 2, kVst2, layout(false, main)},
        {"standalone beside an input", 2, 2, kStandalone, layout(true, aux)},
        {"standalone alone", 0, 2, kStandalone, layout(false, main)},
        {"one-channel wrapper", 2, 1, kAax, layout(true, mono)},
    };
    for (const Case& c : cases)
    {
        // A fresh description for each row, so only the two fields set below vary between the
        // cases.
        Processor::Info_V6 info;
        info.mLayoutB = c.stereoIn;
        info.mLayoutD = c.sidechain;
        EXPECT_EQ(ChooseEngineBusLayout(info, c.host), c.expected) << c.name;
    }
}

TEST(EngineBusLayoutTest, OnlyANewerEngineThatAsksGetsAMidiOutput)
{
    struct Case
    {
        std::int32_t version;
        std::uint8_t flag;
        bool midiOut;
    };
    // Both conditions are needed: version 4 with the flag set gets no output, nor does version 5
    // with the flag clear. Versions 5 and 6 with the flag set do, so 5 is a lower limit and not an
    // exact match.
    for (const Case c : {Case{4, 1, false}, Case{5, 0, false}, Case{5, 1, true}, Case{6, 1, true}})
    {
        Processor::Info_V6 info;
        info.mInterfaceVersion = c.version;
        info.mLayoutFlag = c.flag;
        EXPECT_EQ(ChooseEngineBusLayout(info, {}).mMidiOutput, c.midiOut) << "version " << c.version;
    }
}

} // namespace
