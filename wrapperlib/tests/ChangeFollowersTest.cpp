// The followers of the stored values on their own, over a site of the test's own: which changes each
// follows (by slot, origin and id) and what it hands on, in the table's order.

#include "HostValues/ChangeFollowers.h"
#include "HostValues/IChangeFollowersSite.h"
#include "HostValues/ParamChangePath.h"
#include "ParamModel/BaseParameter.h"
#include "Params/ParamChangeOrigin.h"
#include "Params/ParamValue.h"
#include "Params/ParameterDescriptor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ChangeFollowersTesting {

using namespace Norvane::WrapperLib;

// Sends hand-built changes through ChangeFollowers and compares what its site hears with a table
// of expected hand-ons. The site supplies the two reserved ids the followers match against and
// records each hand-on under its row's name, so what was heard can be compared directly with
// ChangeFollowers::Rows(). The fixture's Follow empties that record before each change, so its
// answer covers one change alone. The order of the rows is checked twice, in the table itself and
// with a site that lets a single change reach all four.
constexpr ParamId kMultiCore = 40;
constexpr ParamId kInputChannel = kInternalParamBit | 41;
// An ordinary id that equals neither reserved one, so only the rows not bound to an id can follow
// it.
constexpr ParamId kNote = 7;

// Writes down each hand-on, named as the table's rows are.
class RecordingFollowersSite final : public IChangeFollowersSite
{
public:
    ParamId MultiCoreRequestId() const override { return kMultiCore; }
    ParamId InputChannelId() const override { return kInputChannel; }
    void ReportNoteToConsole(ParamId id, const ParamValue& value) override
    {
        mHeard.push_back("console note");
        mNoteId = id;
        // The number is copied out because the parameter behind the reference is a local of Follow
        // and is gone when the test looks.
        mNoteValue = value.GetFloat();
    }
    void PublishMultiCoreRequest() override { mHeard.push_back("multi-core request"); }
    void FollowInPartTransfer(const AppliedChange& change) override
    {
        mHeard.push_back("part transfer");
        mTransferredSlot = change.mSlot;
    }
    void FollowInputChannel() override { mHeard.push_back("input channel"); }

    std::vector<std::string> mHeard;
    ParamId mNoteId = kNoParamId;
    float mNoteValue = -1.0f;
    // Starts at a slot no case uses, so a transfer that never came cannot pass for one from slot
    // 0.
    std::uint32_t mTransferredSlot = 99;
};

class ChangeFollowersTest : public ::testing::Test
{
protected:
    // Builds a parameter holding 0.5 under the given id, sends one change of it and returns a copy
    // of the names heard. Only the list is cleared: the noted id, value and slot keep what the
    // last hand-on left.
    std::vector<std::string> Follow(std::uint32_t slot, std::uint32_t origin, ParamId id)
    {
        InternalParam parameter(id, "Param", "", nullptr, 0.5f, nullptr);
        const ParameterDescriptor descriptor;
        mSite.mHeard.clear();
        mFollowers.Follow(AppliedChange{origin, id, slot, parameter, descriptor});
        return mSite.mHeard;
    }

    RecordingFollowersSite mSite;
    // Bound to mSite, which must stay declared above it so that it is constructed first and
    // destroyed last.
    ChangeFollowers mFollowers{mSite};
};

// The part transfer follows every case. The console note needs slot 0 and is left out for a
// take-over, while the core request needs slot 0 and its id but does come through a take-over.
TEST_F(ChangeFollowersTest, EachFollowerHandsOnTheChangesOfItsSlotOriginAndId)
{
    using Heard = std::vector<std::string>;
    struct Case
    {
        const char* name;
        std::uint32_t slot;
        std::uint32_t origin;
        ParamId id;
        Heard heard;
    };
    // The last four cases share slot and id and differ only in origin: an action or an RPN reaches
    // the input channel's follower, a single gesture or the host does not. The core request's id
    // in slot 2 is just a part's value.
    const std::vector<Case> cases = {
        {"a main value from the host", 0, kOriginHost, kNote, {"console note", "part transfer"}},
        {"a main value the take-over brings", 0, kOriginMidiTakeover, kNote, {"part transfer"}},
        {"a part's value", 1, kOriginHost, kNote, {"part transfer"}},
        {"the main core request", 0, kOriginMidiTakeover, kMultiCore, {"multi-core request", "part transfer"}},
        {"a part's id that is the main core request's", 2, kOriginHost, kMultiCore, {"part transfer"}},
        {"the input channel from an action", 1, kOriginFirstAction, kInputChannel, {"part transfer", "input channel"}},
        {"the input channel from an RPN", 1, kOriginRpn, kInputChannel, {"part transfer", "input channel"}},
        {"the input channel in a single gesture", 1, kOriginSingleGesture, kInputChannel, {"part transfer"}},
        {"the input channel from the host", 1, kOriginHost, kInputChannel, {"part transfer"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Follow(c.slot, c.origin, c.id), c.heard);
        EXPECT_EQ(mSite.mTransferredSlot, c.slot) << "the part transfer hears the change's own slot";
    }
    // An internal origin is reported to the console as the host's is. The change goes to slot 0
    // because the last case, in slot 1, leaves no note.
    EXPECT_EQ(Follow(0, kOriginInternal, kNote), (Heard{"console note", "part transfer"}));
    EXPECT_EQ(mSite.mNoteId, kNote);
    EXPECT_FLOAT_EQ(mSite.mNoteValue, 0.5f) << "the console hears the stored value";
}

// The console hears of a note before the engines take the core choice, the parts' transfer after both and the
// input channel last; the table names them in that order.
TEST_F(ChangeFollowersTest, TheFollowersRunInTheTablesOrder)
{
    // The names come from the table alone, with no site or change involved.
    std::vector<std::string> rows;
    for (const ChangeFollowers::Row& row : ChangeFollowers::Rows())
        rows.emplace_back(row.mName);
    const std::vector<std::string> order{"console note", "multi-core request", "part transfer", "input channel"};
    EXPECT_EQ(rows, order);

    // A site whose two reserved ids are one: a change of it is followed by every row, in that order.
    class SameIdSite final : public IChangeFollowersSite
    {
    public:
        // Passes each hand-on to the fixture's recorder, which must outlive this site, so the
        // names land in the same list.
        explicit SameIdSite(RecordingFollowersSite& recorder) : mRecorder(recorder) {}
        ParamId MultiCoreRequestId() const override { return kMultiCore; }
        // The same id as the core request's. With two different ids, no single change could match
        // both rows that are bound to one.
        ParamId InputChannelId() const override { return kMultiCore; }
        void ReportNoteToConsole(ParamId id, const ParamValue& value) override { mRecorder.ReportNoteToConsole(id, value); }
        void PublishMultiCoreRequest() override { mRecorder.PublishMultiCoreRequest(); }
        void FollowInPartTransfer(const AppliedChange& change) override { mRecorder.FollowInPartTransfer(change); }
        void FollowInputChannel() override { mRecorder.FollowInputChannel(); }

    private:
        RecordingFollowersSite& mRecorder;
    };
    SameIdSite site(mSite);
    ChangeFollowers followers(site);
    InternalParam parameter(kMultiCore, "Both", "", nullptr, 0.0f, nullptr);
    const ParameterDescriptor descriptor;
    // Slot 0 admits the console note and the core request, and the first action is an origin the
    // input channel follows, so all four rows run. This bypasses the fixture's Follow, and the
    // list is still empty because nothing has been heard in this test yet.
    followers.Follow(AppliedChange{kOriginFirstAction, kMultiCore, 0, parameter, descriptor});
    EXPECT_EQ(mSite.mHeard, order);
}

} // namespace ChangeFollowersTesting
