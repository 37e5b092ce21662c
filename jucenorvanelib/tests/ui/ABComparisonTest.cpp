/*
 * Tests the switching and copying of two parameter states against a parameter store and an undo
 * history that really runs its steps. The first three tests make the comparison over parameters 0,
 * 1, 2 and 9, change values as a host would, then switch or copy and read back the values, the
 * writes, the recorded steps or the signals. The last one checks that an incomplete description is
 * refused and which parameter ids get bound.
 */
#include "Actions/ABComparison.h"
#include "UndoSystemStub.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "Preset/IUndoSystem.h"

#include "ParamBindingTestSupport.h"
#include "UiTestHarness.h"
#include "ui/builder/BuilderTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::ABComparison;
using Norvane::JuceNorvaneLib::IUndoSystem;
using Norvane::JuceNorvaneLib::Testing::ErrorOf;

// The steps recorded, undone and redone in order; busy while a step runs, as the plug-in's
// history is.
class StepHistory : public TestSupport::UndoSystemStub
{
public:
    struct Step
    {
        std::function<bool()> redo, undo;
        std::string name;
    };
    std::vector<Step> mSteps;
    // Splits mSteps in two: the steps below it are done and can be undone, those from it on are
    // undone and can be redone.
    std::size_t mDone = 0;
    bool mEnabled = true;
    // Only reported through IsBusy; recording depends on mEnabled alone, so it is up to the caller
    // not to record while a step runs.
    bool mBusy = false;
    int mDisables = 0;

    void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo, const std::string& name) override
    {
        if (!mEnabled)
            return;
        // A new step drops the undone ones: with three steps and mDone at 1, the list shrinks to
        // one and grows to two, and nothing is left to redo.
        mSteps.resize(mDone);
        mSteps.push_back({std::move(redo), std::move(undo), name});
        mDone = mSteps.size();
    }
    bool IsEnabled() const override { return mEnabled; }
    void SetEnabled(bool enabled) override
    {
        // Counts the calls that disable, also when the history is disabled already; enabling adds
        // nothing.
        mDisables += enabled ? 0 : 1;
        mEnabled = enabled;
    }
    void Undo() override
    {
        mBusy = true;
        // The position moves before the step runs. There is no range check, so call this only
        // while CanUndo is true, and Redo only while CanRedo is.
        mSteps[--mDone].undo();
        mBusy = false;
    }
    void Redo() override
    {
        mBusy = true;
        mSteps[mDone++].redo();
        mBusy = false;
    }
    bool IsBusy() const override { return mBusy; }
    // The index of the last step done, or -1 when none is: three steps with one undone give mDone
    // 2 and index 1.
    std::int32_t GetCurrentTransactionIndex() const override { return static_cast<std::int32_t>(mDone) - 1; }
    std::size_t GetTransactionCount() const override { return mSteps.size(); }
    std::string GetTransactionName(std::uint32_t index) const override { return mSteps[index].name; }
    bool CanUndo() const override { return mDone > 0; }
    bool CanRedo() const override { return mDone < mSteps.size(); }
    void Clear() override { mSteps.clear(); }
    bool WouldStartNewTransaction() const override { return true; }
};

// Two float parameters (0, 1), a data parameter (2) and the A/B view parameter (9).
class ABComparisonTest : public UiTest::UiFixture
{
protected:
    ABComparisonTest()
    {
        mStore.mParams[0] = UiTest::NamedParam("Cutoff", 0.2f, 0.5f);
        mStore.mParams[1] = UiTest::NamedParam("Level", 0.7f, 0.5f);
        auto path = UiTest::NamedParam("Sample", 0.0f, 0.0f);
        path.mDataSize = 8192;
        path.mData = Bytes("/short/path.wav");
        mStore.mParams[2] = path;
        mStore.mParams[9] = UiTest::NamedParam("ABView", 0.0f, 0.0f);
    }

    static std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

    // Both states start from what the store holds during this call, so a test makes its changes
    // afterwards: parameter 0 moved from 0.2 to 0.9 later still has 0.2 in the other state.
    std::unique_ptr<ABComparison> Make()
    {
        auto ab = std::make_unique<ABComparison>("ab", &mStore, std::vector<std::uint32_t>{0, 1, 2, 9},
                                                 [this] { return &mHistory; });
        ab->onAllGUILoaded();
        return ab;
    }

    UiTest::ParamStore mStore;
    StepHistory mHistory;
};

TEST_F(ABComparisonTest, ASwitchRestoresEveryValueOfTheOtherStateExactly)
{
    const auto ab = Make();
    EXPECT_EQ(ab->GetFloatCount(), 2u);
    EXPECT_EQ(ab->GetDataCount(), 1u);
    mStore.SetFromHost(0, 0.9f);
    // 6000 bytes fit the parameter's 8192 but not the 5120 a state keeps, so the value comes back
    // shortened after two switches.
    mStore.mParams[2].mData = Bytes(std::string(6000, 'x'));
    mStore.Announce(2);
    mStore.mWrites.clear();

    ab->SwitchStates();
    EXPECT_EQ(mStore.mParams[0].mValue, 0.2f);
    EXPECT_EQ(mStore.mParams[2].mData, Bytes("/short/path.wav")) << "the shorter value comes back whole, not padded";
    // Parameter 1 is equal in both states and is left out; the view parameter 9 is not written by
    // the switch either.
    EXPECT_EQ(mStore.mWrites, (std::vector<UiTest::Write>{{0, 0.2f, false}})) << "equal values are not written";

    ab->SwitchStates();
    EXPECT_EQ(mStore.mParams[0].mValue, 0.9f);
    EXPECT_EQ(mStore.mParams[2].mData, Bytes(std::string(5120, 'x'))) << "a longer value is kept up to the capacity";
    EXPECT_TRUE(mHistory.mEnabled);
}

TEST_F(ABComparisonTest, EachSwitchAndCopyIsOneUndoStep)
{
    const auto ab = Make();
    // Drops whatever making the comparison recorded, so that the sizes below count this test's
    // steps alone. List and position are reset together because one indexes the other.
    mHistory.mSteps.clear();
    mHistory.mDone = 0;
    mStore.SetFromHost(1, 0.1f);
    ab->SwitchStates();
    EXPECT_EQ(mStore.mParams[1].mValue, 0.7f);
    ASSERT_EQ(mHistory.mSteps.size(), 1u);
    EXPECT_EQ(mHistory.mSteps[0].name, "Switch A / B");
    EXPECT_EQ(mHistory.mDisables, 1);

    mHistory.Undo();
    EXPECT_EQ(mStore.mParams[1].mValue, 0.1f);
    // The switch itself left the view at 0; undoing it turns the view to 1 and redoing it back to
    // 0.
    EXPECT_EQ(mStore.mParams[9].mValue, 1.0f) << "the view turns over";
    EXPECT_EQ(mHistory.mSteps.size(), 1u) << "nothing recorded while the history runs a step";
    mHistory.Redo();
    EXPECT_EQ(mStore.mParams[1].mValue, 0.7f);
    EXPECT_EQ(mStore.mParams[9].mValue, 0.0f);

    ab->DuplicateCurrentState();
    EXPECT_EQ(mHistory.mSteps.back().name, "Duplicate A / B");
    mStore.mWrites.clear();
    ab->SwitchStates();
    EXPECT_EQ(mStore.mWrites, std::vector<UiTest::Write>{}) << "after a copy both states are equal";
    ab->SwitchStates();
    // The history holds four steps here: a switch, the copy and two switches, which are recorded
    // although they changed no value. Three undos take back the last two switches and the copy,
    // leaving parameter 1 at 0.7 with 0.1 in the other state.
    mHistory.Undo();
    mHistory.Undo();
    mHistory.Undo();
    ab->SwitchStates();
    EXPECT_EQ(mStore.mParams[1].mValue, 0.1f) << "the copy undone: the other state is the one from before";
}

TEST_F(ABComparisonTest, TheSwitchIsFramedByItsSignalPair)
{
    const auto ab = Make();
    std::vector<std::pair<int, float>> switching;
    Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
    ASSERT_TRUE(ab->GetSignal("StartSwitchingStates", info));
    // The signal arrives as a pointer inside a boost::any, so the cast must name its exact type,
    // signature included, or it throws.
    boost::any_cast<boost::signals2::signal<void(int)>*>(info.mValue)->connect([&](int on) {
        switching.emplace_back(on, mStore.mParams[0].mValue);
    });
    mStore.SetFromHost(0, 0.8f);
    ab->SwitchStates();
    // The 1 comes while parameter 0 still has the old 0.8, the 0 once the switch has written 0.2.
    EXPECT_EQ(switching, (std::vector<std::pair<int, float>>{{1, 0.8f}, {0, 0.2f}}));
}

TEST_F(ABComparisonTest, TheThreeLimitsMustBeNamed)
{
    auto setup = Norvane::JuceNorvaneLib::Testing::TestSetup();
    setup.mControllerGenerator = &mStore;
    setup.mParamIdResolver = [](std::string_view, std::string_view name, bool&) {
        return name == "LastVSTParam" ? 2u : name == "ABView" ? 9u : name == "LastInternalParam" ? 0x80000001u : 0u;
    };
    Norvane::JuceNorvaneLib::DeclarativeUI::SShared shared(setup);
    Norvane::JuceNorvaneLib::Testing::DescriptionFiles files;
    // LastInternalParam is left out of the description, and the creation must fail with the whole
    // text.
    EXPECT_EQ(ErrorOf([&] {
                  ABComparison::Create(*files.Parse(R"(<abcomparison><multiple_params param="LastVSTParam"/><multiple_params param="ABView"/></abcomparison>)"),
                                       "ab", shared, {});
              }),
              "[AB Comparison] last VST, last Internal, AB View, and preset loading params must be defined.");
    // The ids run from 0 to the last VST id, then from 0x80000000 to the last internal id, and the
    // view closes the list. A last internal id of 5 lies below that start and so adds none.
    EXPECT_EQ(ABComparison::ParamsToBind(mStore, 2, 0x80000001u, 9),
              (std::vector<std::uint32_t>{0, 1, 2, 0x80000000u, 0x80000001u, 9}));
    EXPECT_EQ(ABComparison::ParamsToBind(mStore, 0, 5, 9), (std::vector<std::uint32_t>{0, 9}));
}

} // namespace
