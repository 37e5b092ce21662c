/*
 * Checks how ParamCopier lays out blocks of parameters, stores the values of selected blocks and
 * writes them to other blocks. A description lists the selectors, then the first and last
 * parameter of block 0, then the position parameter; the remaining blocks follow from the
 * parameter ids. The tests set values in mStore, fire copy and paste slots by name, and compare
 * the stored values, the signals gathered by mRecorder and the undo events. Recorder::Take empties
 * the list, so tests call it between copy and paste to see the signals of one step alone.
 */
#include "Actions/ParamCopier.h"

#include "ActionTestSupport.h"
#include "ui/ParamBlockTestSupport.h"
#include "Preset/IPresetManager.h"

#include <LogTestSupport.h>

namespace {

using Norvane::JuceNorvaneLib::Actions::ParamCopier;
using Norvane::JuceNorvaneLib::Testing::ErrorOf;
using Strings = std::vector<std::string>;

class PresetsWithUndo final : public Norvane::JuceNorvaneLib::IPresetManager
{
public:
    explicit PresetsWithUndo(std::vector<std::string>& events) : IPresetManager(nullptr), mUndo(events) {}
    // Hands the copier an undo system that writes its steps into the vector given at construction,
    // where the test reads them.
    Norvane::JuceNorvaneLib::IUndoSystem* GetUndoSystem() override { return &mUndo; }
    UiTest::RecordingUndo mUndo;
};

// Three selectors (S1..S3), three blocks of two parameters from id 100 with a jump of "jump", and
// the position parameter Pos with an empty first item.
class ParamCopierTest : public ActionTest::ActionFixture
{
protected:
    ParamCopierTest()
    {
        for (std::uint32_t s = 1; s <= 3; ++s)
            AddParam(s, "S" + std::to_string(s), 0.0f);
        // Ten ids are enough for the widest layout used, three blocks of two with a jump of 2,
        // which ends at 109. The values 0.0 to 0.9 differ from one another, so a pasted value
        // tells which parameter it came from.
        for (std::uint32_t id = 100; id < 110; ++id)
            AddParam(id, "P" + std::to_string(id), static_cast<float>(id - 100) / 10.0f);
        AddParam(9, "Pos", 0.0f, {"-", "1", "2", "3"});
    }

    // The parameter named by "last" closes block 0 and so sets the block size: P100 to P101 makes
    // two, P100 to P100 one.
    std::unique_ptr<ParamCopier> Make(const std::string& attributes = "", const char* last = "P101",
                                      const std::string& name = "copier")
    {
        auto copier = ParamCopier::Create(
            Parse(R"(<param_copier selectors_count="3" )" + attributes
                  + R"(><multiple_params param="S1"/><multiple_params param="S2"/><multiple_params param="S3"/>)"
                    R"(<multiple_params param="P100"/><multiple_params param=")"
                  + last + R"("/><multiple_params param="Pos"/></param_copier>)"),
            name, mShared, &mPresets);
        mRecorder.Listen<int>(*copier, "CopySignal");
        mRecorder.Listen<int>(*copier, "PasteSignal");
        mRecorder.Listen<>(*copier, "CopySignalVoid");
        mRecorder.Listen<>(*copier, "PasteSignalVoid");
        return copier;
    }

    // The store holds normalised values; four items span 0 to 1 in steps of a third, so item 2 is
    // 2/3.
    void SetPosition(int item) { mStore.mParams[9].mValue = static_cast<float>(item) / 3.0f; }
    float Value(std::uint32_t id) { return mStore.mParams[id].mValue; }

    ActionTest::Recorder mRecorder;
    std::vector<std::string> mUndoEvents;
    // Must stay below mUndoEvents, to which it keeps a reference.
    PresetsWithUndo mPresets{mUndoEvents};
};

TEST_F(ParamCopierTest, BlocksAreLaidOutWithTheJumpBetweenThem)
{
    const auto copier = Make(R"(jump="2")");
    EXPECT_EQ(copier->GetBlockSize(), 2);
    std::vector<std::uint32_t> bound;
    for (std::size_t i = 0; i < copier->GetNumEntries(); ++i)
        bound.push_back(copier->GetParamIdFromIdx(static_cast<int>(i)));
    // The next block starts at first id + size + jump, so 100 + 2 + 2 = 104 and then 108. The
    // selectors come first and the position parameter last, which makes 3 + 6 + 1 = 10 entries.
    EXPECT_EQ(bound, (std::vector<std::uint32_t>{1, 2, 3, 100, 101, 104, 105, 108, 109, 9}));
}

TEST_F(ParamCopierTest, CopyTakesTheFullySelectedBlocksAndPasteWritesThemFromThePosition)
{
    const auto copier = Make();
    mStore.mParams[1].mValue = 1.0f;
    // Half a selection does not count for Copy: block 1 is left out, and two blocks of two values
    // make the four in the clipboard.
    mStore.mParams[2].mValue = 0.5f;
    mStore.mParams[3].mValue = 1.0f;
    Call<>(*copier, "Copy");
    EXPECT_EQ(copier->GetClipboardCount(), 4);
    EXPECT_EQ(mRecorder.Take(), (Strings{"CopySignal 0", "CopySignal 2", "CopySignalVoid"}));

    // Item 2 with an empty first item is block 1; the second stored block falls past the last.
    SetPosition(2);
    Call<>(*copier, "Paste");
    EXPECT_EQ(mRecorder.Take(), (Strings{"PasteSignal 1", "PasteSignal 2", "PasteSignalVoid"}));
    // The gap between the copied blocks is not kept. Block 0 goes to block 1, so 102 and 103
    // receive 0.0 and 0.1; block 2 goes to the block after that, which is block 2 itself, so 104
    // and 105 hold 0.4 and 0.5 as before.
    EXPECT_FLOAT_EQ(Value(102), 0.0f);
    EXPECT_FLOAT_EQ(Value(103), 0.1f);
    EXPECT_FLOAT_EQ(Value(104), 0.4f);
    EXPECT_FLOAT_EQ(Value(105), 0.5f);
}

TEST_F(ParamCopierTest, PasteStartsAtThePositionItemItselfWithNotEmpty)
{
    const auto copier = Make(R"(not-empty="1")");
    Call<int>(*copier, "CopyAtIndex", 0);
    mRecorder.Take();
    // With not-empty the item index is the block index: item 2 means block 2, ids 104 and 105,
    // where the default would have chosen block 1.
    SetPosition(2);
    Call<>(*copier, "Paste");
    EXPECT_EQ(mRecorder.Take(), (Strings{"PasteSignal 2", "PasteSignalVoid"}));
    EXPECT_FLOAT_EQ(Value(104), 0.0f);
    EXPECT_FLOAT_EQ(Value(105), 0.1f);
}

// A paste sequence (first, any in between, last) is one undo step, named after the transaction
// name with its "@" standing for the pasted position; without a transaction name the action's own
// name is the step's, as written.
TEST_F(ParamCopierTest, APasteSequenceIsOneUndoStepNamedAfterWhereItPastes)
{
    struct Case
    {
        const char* attributes;
        const char* name;
        const char* step;
    };
    // The "@" becomes the pasted block counted from 1. Item 2 is block 1 when the first item is
    // empty, which gives 2, and block 2 with not-empty, which gives 3. The last case shows that an
    // "@" in the action's own name is not replaced.
    for (const Case& c : std::vector<Case>{
             {R"(transaction_name="Paste into @")", "copier", "begin Paste into 2"},
             {R"(transaction_name="Paste into @" not-empty="1")", "copier", "begin Paste into 3"},
             {R"(transaction_name="Paste blocks")", "copier", "begin Paste blocks"},
             {"", "paste @ here", "begin paste @ here"},
         })
    {
        const auto copier = Make(c.attributes, "P101", c.name);
        Call<int>(*copier, "CopyAtIndex", 0);
        SetPosition(2);
        mUndoEvents.clear();
        Call<>(*copier, "PasteFirst");
        Call<>(*copier, "Paste");
        Call<>(*copier, "PasteLast");
        EXPECT_EQ(mUndoEvents, (Strings{c.step, "end"})) << c.attributes << " " << c.name;
    }
}

TEST_F(ParamCopierTest, PasteInSelectedWritesTheFirstStoredBlockIntoEverySelectedBlock)
{
    const auto copier = Make(R"(paste-in-selected="1")");
    Call<int>(*copier, "CopyAtIndex", 2);
    mRecorder.Take();
    // Pasting has a lower bar than copying: a selector at 0.5 makes block 0 a target here, whereas
    // Copy passes over such a block.
    mStore.mParams[1].mValue = 0.5f;
    mStore.mParams[3].mValue = 1.0f;
    Call<>(*copier, "Paste");
    EXPECT_EQ(mRecorder.Take(), (Strings{"PasteSignal 0", "PasteSignal 2", "PasteSignalVoid"}));
    EXPECT_FLOAT_EQ(Value(100), 0.4f);
    EXPECT_FLOAT_EQ(Value(101), 0.5f);
    EXPECT_FLOAT_EQ(Value(102), 0.2f) << "block 1 is not selected";
}

TEST_F(ParamCopierTest, PasteInSelectedWithoutACompleteBlockWritesNothing)
{
    const auto copier = Make(R"(paste-in-selected="1")");
    mStore.mParams[2].mValue = 1.0f;
    Call<int>(*copier, "PasteAtIndex", 0);
    EXPECT_TRUE(mStore.mWrites.empty());
    // The closing signal is sent although no block was written, so a listener cannot take it as
    // proof of a change.
    EXPECT_EQ(mRecorder.Take(), (Strings{"PasteSignalVoid"}));

    Call<int>(*copier, "CopyAtIndex", 0);
    // Blocks run from 0 to 2. A copy from outside them also discards what the previous copy
    // stored, so the paste below finds nothing.
    Call<int>(*copier, "CopyAtIndex", 7);
    mRecorder.Take();
    Call<int>(*copier, "PasteAtIndex", 0);
    EXPECT_TRUE(mStore.mWrites.empty()) << "the earlier copy is no longer counted";
}

TEST_F(ParamCopierTest, CopyAsResetTakesTheDefaults)
{
    const auto copier = Make();
    mStore.mParams[102].mDefault = 0.9f;
    mStore.mParams[103].mDefault = 0.8f;
    // Only the defaults of 102 and 103 were changed; their current values are 0.2 and 0.3, so 0.9
    // and 0.8 in block 0 can come from nowhere else.
    Call<int>(*copier, "CopyAtIndexAsReset", 1);
    Call<int>(*copier, "PasteAtIndex", 0);
    EXPECT_FLOAT_EQ(Value(100), 0.9f);
    EXPECT_FLOAT_EQ(Value(101), 0.8f);
}

TEST_F(ParamCopierTest, ABlockOutsideTheListCopiesNothing)
{
    const auto copier = Make();
    for (int block : {3, -1, 1000})
    {
        Call<int>(*copier, "CopyAtIndex", block);
        EXPECT_EQ(copier->GetClipboardCount(), 0) << block;
    }
    EXPECT_TRUE(mRecorder.Take().empty());
    Call<>(*copier, "Paste");
    EXPECT_TRUE(mStore.mWrites.empty()) << "nothing stored, nothing pasted";
}

TEST_F(ParamCopierTest, DataBlocksAreCopiedUpToTheLargestAllowedValue)
{
    // The declared size is equal for all four parameters, which leaves the length of the held data
    // to decide. The limit itself is accepted in 100, one byte more in 102 is refused.
    for (std::uint32_t id = 100; id < 104; ++id)
        mStore.mParams[id].mDataSize = 2000;
    mStore.mParams[100].mData.assign(ParamCopier::kMaxDataSize, 7);
    mStore.mParams[101].mData.assign(3, 1);
    mStore.mParams[102].mData.assign(ParamCopier::kMaxDataSize + 1, 9);
    const auto copier = Make(R"(is_data="1")");

    TestSupport::LogRecorder log;
    // Declared after the recorder, so logging is restored before the recorder goes away.
    TestSupport::ScopedLogging logging({{"parameters", CLog::Debug}}, &log);
    Call<int>(*copier, "CopyAtIndex", 1);
    EXPECT_EQ(copier->GetClipboardCount(), 0) << "a value above the limit ends the copy";
    EXPECT_TRUE(mRecorder.Take().empty());
    // Said with where the copier refused it.
    EXPECT_TRUE(log.WaitForLine("[CopyAtIndex] [Param Copier] : param data is bigger than max allowed : 1281"));
    EXPECT_TRUE(log.WaitForLine("ParamCopier.cpp:"));

    Call<int>(*copier, "CopyAtIndex", 0);
    Call<int>(*copier, "PasteAtIndex", 1);
    EXPECT_EQ(mStore.mParams[102].mData, std::vector<std::uint8_t>(ParamCopier::kMaxDataSize, 7));
    EXPECT_EQ(mStore.mParams[103].mData, std::vector<std::uint8_t>(3, 1));
}

TEST_F(ParamCopierTest, MalformedListsAreRefused)
{
    // Four selectors, two block ends and a position would need seven entries, and six are given.
    EXPECT_EQ(ErrorOf([&] {
                  ParamCopier::Create(Parse(R"(<p selectors_count="4"><multiple_params param="S1"/><multiple_params param="S2"/><multiple_params param="S3"/><multiple_params param="P100"/><multiple_params param="P101"/><multiple_params param="Pos"/></p>)"),
                                      "c", mShared, nullptr);
              }),
              "[ParamCopier] invalid number of parameters :6");
    EXPECT_EQ(ErrorOf([&] { Make("", "P100"); }), "(no error)") << "a block of one parameter";
    EXPECT_NE(ErrorOf([&] {
                  ParamCopier::Create(Parse(R"(<p selectors_count="0"><multiple_params param="P101"/><multiple_params param="P100"/><multiple_params param="Pos"/></p>)"),
                                      "c", mShared, nullptr);
              }),
              "(no error)")
        << "a last id before the first";
    EXPECT_NE(ErrorOf([&] {
                  ParamCopier::Create(Parse(R"(<p selectors_count="-2"><multiple_params param="P101"/></p>)"), "c",
                                      mShared, nullptr);
              }),
              "(no error)");
}

} // namespace
