/*
 * Checks how a LinkedComponentParamDispatcher makes the parameters of one family, found by name
 * prefix and count, follow a master. The tests give out roles by index through the status slot, 3
 * for the master and 1 for a linked member, then set the master's value in mStore and report it by
 * parameter id through lcpdParamChanged. The outcome is read from the store or, in signal mode,
 * from a recorder.
 */
#include "Actions/LinkedComponentParamDispatcher.h"

#include "ActionTestSupport.h"

#include <algorithm>

namespace {

using Norvane::JuceNorvaneLib::Actions::LinkedComponentParamDispatcher;
using Norvane::JuceNorvaneLib::Testing::ErrorOf;

class LinkedComponentParamDispatcherTest : public ActionTest::ActionFixture
{
protected:
    LinkedComponentParamDispatcherTest()
    {
        AddParam(11, "Gain1", 0.5f);
        AddParam(12, "Gain2", 0.3f);
        AddParam(13, "Gain3", 0.95f);
    }

    std::unique_ptr<LinkedComponentParamDispatcher> Make(const std::string& attributes = "")
    {
        return LinkedComponentParamDispatcher::Create(
            Parse(R"(<linkedcompparamdispatcher param_prefix="Gain" params_count="3" )" + attributes + "/>"),
            "lcpd", mShared);
    }

    // Master at index 0, members 2 and 3 linked, then the master moves to value.
    void LinkAllAndMoveMaster(LinkedComponentParamDispatcher& d, float value)
    {
        // The master comes first because linking stores master value minus member value as the
        // offset. The new value goes straight into mParams, which does not count as a store write;
        // the lcpdParamChanged call is what makes the dispatcher act.
        Call<int, int>(d, "LinkedComponentParamDispatcherStatus", 0, 3);
        Call<int, int>(d, "LinkedComponentParamDispatcherStatus", 1, 1);
        Call<int, int>(d, "LinkedComponentParamDispatcherStatus", 2, 1);
        mStore.mParams[11].mValue = value;
        Call<int, float>(d, "lcpdParamChanged", 11, value);
    }

    float Value(std::uint32_t id) { return mStore.mParams[id].mValue; }
};

TEST_F(LinkedComponentParamDispatcherTest, TheFamilyIsBoundByNameInIndexOrder)
{
    const auto d = Make();
    ASSERT_EQ(d->GetNumEntries(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(d->GetParamIdFromIdx(i), 11u + static_cast<unsigned>(i));
}

TEST_F(LinkedComponentParamDispatcherTest, LinkedMembersFollowTheMasterByItsMode)
{
    struct Case
    {
        const char* attributes;
        float gain2;
        float gain3;
    };
    // Without attributes the offsets are 0.5 - 0.3 = 0.2 and 0.5 - 0.95 = -0.45, so the targets
    // are 0.4 and 0.6 + 0.45 = 1.05, held to 1. With absolute_link the members take the master's
    // value, even when keep_diff is set as well.
    for (const Case& c : std::vector<Case>{
             {"", 0.4f, 1.0f},
             {R"(absolute_link="1" keep_diff="1")", 0.6f, 0.6f},
             {R"(keep_diff="1")", 0.4f, 1.0f},
         })
    {
        // The pass before has moved the members, so the starting values are put back before the
        // next dispatcher is built.
        mStore.mParams[11].mValue = 0.5f;
        mStore.mParams[12].mValue = 0.3f;
        mStore.mParams[13].mValue = 0.95f;
        const auto d = Make(c.attributes);
        LinkAllAndMoveMaster(*d, 0.6f);
        EXPECT_NEAR(Value(12), c.gain2, 1e-6) << c.attributes;
        EXPECT_NEAR(Value(13), c.gain3, 1e-6) << c.attributes;
    }
}

TEST_F(LinkedComponentParamDispatcherTest, KeepDifferenceFollowsAHandMadeChangeOfAMember)
{
    const auto d = Make(R"(keep_diff="1")");
    LinkAllAndMoveMaster(*d, 0.6f);
    // The first move left parameter 12 at 0.4. Its change to 0.2 makes the offset 0.6 - 0.2 = 0.4,
    // so the master at 0.7 gives 0.3; the offset from linking, 0.2, would give 0.5.
    mStore.SetFromHost(12, 0.2f);
    mStore.mParams[11].mValue = 0.7f;
    Call<int, float>(*d, "lcpdParamChanged", 11, 0.7f);
    EXPECT_NEAR(Value(12), 0.3f, 1e-6);
}

TEST_F(LinkedComponentParamDispatcherTest, InSignalModeTargetsGoOutOnTheSignalAndNothingIsWritten)
{
    const auto d = Make(R"(update-mode="signal")");
    ActionTest::Recorder recorder;
    recorder.Listen<int, float>(*d, "lcpd_updateparam");
    LinkAllAndMoveMaster(*d, 0.6f);
    std::vector<std::string> emitted = recorder.Take();
    // Sorted so that the check does not depend on the order in which the members are visited.
    std::sort(emitted.begin(), emitted.end());
    EXPECT_EQ(emitted, (std::vector<std::string>{"lcpd_updateparam 12 0.4", "lcpd_updateparam 13 1"}));
    EXPECT_TRUE(mStore.mWrites.empty());
}

TEST_F(LinkedComponentParamDispatcherTest, MasterChangesBeforeAMasterAndForOtherIdsDoNothing)
{
    const auto d = Make();
    Call<int, int>(*d, "LinkedComponentParamDispatcherStatus", 1, 1);
    // The master id is also -1 while there is no master, so this id must not be taken for the
    // master's.
    Call<int, float>(*d, "lcpdParamChanged", -1, 0.9f);
    Call<int, float>(*d, "lcpdParamChanged", 11, 0.9f);
    EXPECT_TRUE(mStore.mWrites.empty());
    EXPECT_FLOAT_EQ(d->GetMasterValue(), -1.0f);
    EXPECT_FLOAT_EQ(d->GetLinkedOffsets().at(12), -1.0f - 0.3f);
    Call<int, int>(*d, "LinkedComponentParamDispatcherStatus", 2, 1);
    EXPECT_FLOAT_EQ(d->GetLinkedOffsets().at(13), -1.0f - 0.95f) << "a later member before any master";
    Call<int, int>(*d, "LinkedComponentParamDispatcherStatus", 1, 1);
    EXPECT_FLOAT_EQ(d->GetLinkedOffsets().at(12), -1.3f) << "a second link keeps the first offset";
}

TEST_F(LinkedComponentParamDispatcherTest, AStatusForAnIndexOutsideTheFamilyChangesNothing)
{
    const auto d = Make();
    // Indices are zero-based, so 3 is the first one past a family of three.
    for (int index : {-1, 3, 100})
    {
        Call<int, int>(*d, "LinkedComponentParamDispatcherStatus", index, 3);
        Call<int, int>(*d, "LinkedComponentParamDispatcherStatus", index, 1);
    }
    EXPECT_EQ(d->GetMasterId(), -1);
    EXPECT_TRUE(d->GetLinkedOffsets().empty());
}

TEST_F(LinkedComponentParamDispatcherTest, MissingAttributesAreNamed)
{
    // With both attributes absent the prefix is the one reported, so it is checked first.
    EXPECT_EQ(ErrorOf([&] { LinkedComponentParamDispatcher::Create(Parse("<l/>"), "l", mShared); }),
              "[LINKED COMPONENT PARAM DISPATCHER] Missing attribute param_prefix");
    EXPECT_EQ(ErrorOf([&] { LinkedComponentParamDispatcher::Create(Parse(R"(<l param_prefix="Gain"/>)"), "l", mShared); }),
              "[LINKED COMPONENT PARAM DISPATCHER] Missing attribute params_count");
}

} // namespace
