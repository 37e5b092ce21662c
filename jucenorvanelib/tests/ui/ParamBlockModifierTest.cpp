/*
 * Checks how ParamBlockModifier learns parameter blocks from name patterns and then copies, cuts,
 * swaps and resets them through its named slots. The fixture fills a store with blocks of
 * different sizes, parses a small XML description for each modifier, and gives it an undo system
 * that records into the same event list as the signal listeners. That one list shows how
 * transactions and signals nest. Refused calls are judged by their log messages and by the absence
 * of writes and events.
 */
#include "Actions/ParamBlockModifier.h"

#include "ParamBlockTestSupport.h"
#include "SignalTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;

using Norvane::JuceNorvaneLib::Actions::ParamBlockModifier;
using Norvane::JuceNorvaneLib::Testing::DescriptionFiles;
using Norvane::JuceNorvaneLib::Testing::ErrorAndSourceOf;

constexpr std::uint32_t kOsc = 100; // four blocks of Level, Pitch, Path (a data parameter)
constexpr std::uint32_t kLfo = 120; // four blocks of 30 parameters P0 .. P29
constexpr std::uint32_t kEnv = 300; // blocks A and B of X, Y

// Both arguments count from zero while the names count from one: Osc(2, 1) is 100 + 3 * 2 + 1 =
// 107, the parameter "Osc3_Pitch". Nothing checks the range, so a block above 3 would give an id
// outside the oscillators.
std::uint32_t Osc(int block, int offset)
{
    return kOsc + static_cast<std::uint32_t>(3 * block + offset);
}

// The bytes of the text without a terminating zero, as the store's data is compared by content and
// length.
std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

class ParamBlockModifierTest : public UiTest::UiFixture
{
protected:
    ParamBlockModifierTest()
    {
        const char* oscNames[] = {"Level", "Pitch", "Path"};
        for (int b = 0; b < 4; ++b)
            for (int j = 0; j < 3; ++j)
            {
                auto& p = mStore.mParams[Osc(b, j)];
                // Each value tells its origin: block index 2, offset 1 gives 0.1 * 3 + 0.01 * 1 =
                // 0.31. No Level or Pitch value equals the default 0.5, so a copied, an untouched
                // and a reset parameter can be told apart.
                p = UiTest::NamedParam("Osc" + std::to_string(b + 1) + "_" + oscNames[j],
                                       0.1f * static_cast<float>(b + 1) + 0.01f * static_cast<float>(j), 0.5f);
                if (j == 2)
                {
                    // Path carries its content as bytes besides its value. Its writes are recorded
                    // apart from the plain ones, in mDataWrites.
                    p.mDataSize = 16;
                    p.mData = Bytes("path" + std::to_string(b + 1));
                }
            }
        // Ids 120 to 239, a block size unlike the oscillators' 3, so a modifier with both patterns
        // must keep a size for each.
        for (int b = 0; b < 4; ++b)
            for (int j = 0; j < 30; ++j)
                mStore.mParams[kLfo + static_cast<std::uint32_t>(30 * b + j)] =
                    UiTest::NamedParam("Lfo" + std::to_string(b + 1) + "_P" + std::to_string(j), 0.0f, 0.0f);
        // Blocks lettered A and B instead of numbered, for the alphabetical index.
        mStore.mParams[kEnv] = UiTest::NamedParam("EnvA_X", 0.0f, 0.0f);
        mStore.mParams[kEnv + 1] = UiTest::NamedParam("EnvA_Y", 0.0f, 0.0f);
        mStore.mParams[kEnv + 2] = UiTest::NamedParam("EnvB_X", 0.0f, 0.0f);
        mStore.mParams[kEnv + 3] = UiTest::NamedParam("EnvB_Y", 0.0f, 0.0f);
        // Made after the parameters are in place; the modifiers created later resolve their names
        // through this context.
        mShared = UiTest::ContextOver(mStore);
    }

    // The modifier receives the fixture's context and undo system by reference and pointer, so it
    // must be gone before the fixture is. The tests keep it in a local variable, which ensures
    // that.
    std::unique_ptr<ParamBlockModifier> Make(const std::string& xml)
    {
        return ParamBlockModifier::Create(*mFiles.Parse(xml), "mod", *mShared, &mUndo);
    }

    // The modifier of the slot tests: Pitch is kept by paste, Level by swap.
    std::unique_ptr<ParamBlockModifier> MakeWithIgnoreLists()
    {
        // The two lists are written differently on purpose of coverage: one parameter by the
        // pattern, the other by the literal name of block 1. Both are offsets in effect, since the
        // tests see them applied to other blocks as well.
        auto modifier = Make(R"(<param_block_modifier max-block="4"><block block-start-param="OscBLOCK_IDX_Level"/>
            <copy_ignore block-start-param="OscBLOCK_IDX_Level"><multiple_params param="OscBLOCK_IDX_Pitch"/></copy_ignore>
            <swap_ignore block-start-param="OscBLOCK_IDX_Level"><multiple_params param="Osc1_Level"/></swap_ignore>
            </param_block_modifier>)");
        // Listeners and the recording undo append to the same list, so the order of signals
        // relative to "begin" and "end" is visible. The name is captured by value; a reference
        // would dangle once the loop ends.
        for (const char* name : {"BeforePaste", "AfterPaste", "BeforeSwap", "AfterSwap"})
            UiTest::SignalOf<void()>(*modifier, name).connect([this, name] { mEvents.push_back(name); });
        // Leaves both write lists empty, so what a test finds there comes from its own slot calls.
        mStore.mWrites.clear();
        mStore.mDataWrites.clear();
        return modifier;
    }

    float Value(std::uint32_t id) { return mStore.mParams[id].mValue; }
    const std::vector<std::uint8_t>& Data(std::uint32_t id) { return mStore.mParams[id].mData; }

    UiTest::ParamStore mStore;
    std::unique_ptr<DUI::SShared> mShared;
    DescriptionFiles mFiles;
    std::vector<std::string> mEvents;
    // Holds a reference to mEvents and therefore has to be declared after it.
    UiTest::RecordingUndo mUndo{mEvents};
};

TEST_F(ParamBlockModifierTest, CreationLearnsTheBlocksOfEachPattern)
{
    // Expected blocks are pairs of first id and size; bound is the total number of parameters the
    // modifier is attached to, and maxIndex the highest block index its slots accept.
    struct Case
    {
        const char* xml;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> blocks;
        std::size_t bound;
        int maxIndex;
    };
    // The bound count is blocks times parameters: 4 * 3 = 12, 4 * 30 = 120, and 2 * (3 + 30) = 66
    // for two patterns, where the trailing comma adds no third one. With block-size 2 the count
    // falls to 4 * 2 = 8 although the learned size stays 3. Start value 9 passes here because the
    // index is alphabetical. A max-block of 0 is accepted and gives no entries and index -1.
    const std::vector<Case> cases{
        {R"(<param_block_modifier block-start-param="OscBLOCK_IDX_Level" max-block="4"/>)", {{kOsc, 3}}, 12, 3},
        {R"(<param_block_modifier block-start-param="LfoBLOCK_IDX_P0" max-block="4"/>)", {{kLfo, 30}}, 120, 3},
        {R"(<param_block_modifier block-start-param="OscBLOCK_IDX_Level,LfoBLOCK_IDX_P0," max-block="2"/>)",
         {{kOsc, 3}, {kLfo, 30}}, 66, 1},
        {R"(<param_block_modifier block-start-param="OscBLOCK_IDX_Level" max-block="4" block-size="2"/>)", {{kOsc, 3}}, 8, 3},
        {R"(<param_block_modifier start-value="9" use-alphabetical-index="true" block-start-param="EnvBLOCK_IDX_X" max-block="2"/>)",
         {{kEnv, 2}}, 4, 1},
        {R"(<param_block_modifier max-block="0"><block block-start-param="OscBLOCK_IDX_Level"/></param_block_modifier>)",
         {{kOsc, 3}}, 0, -1},
    };
    for (const Case& c : cases)
    {
        const auto modifier = Make(c.xml);
        ASSERT_EQ(modifier->GetGroups().size(), 1u) << c.xml;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> blocks;
        for (const auto& block : modifier->GetGroups().front())
            blocks.emplace_back(block.mFirstId, block.mSize);
        EXPECT_EQ(blocks, c.blocks) << c.xml;
        EXPECT_EQ(modifier->GetNumEntries(), c.bound) << c.xml;
        EXPECT_EQ(modifier->GetMaxIndex(), c.maxIndex) << c.xml;
        // Learning a block defines the macro for a while. It must be gone afterwards, or creating
        // the next modifier would be refused as a redefinition.
        EXPECT_FALSE(mShared->mConstants.contains("BLOCK_IDX")) << c.xml;
    }

    // From here the context uses syntax version 2, in which the macro is written as a ${...}
    // reference. The switch comes last because the cases above use the bare form.
    mShared->SetSyntaxVersion(2);
    const auto referenced = Make(R"(<param_block_modifier block-start-param="Osc${BLOCK_IDX}_Level" max-block="4"/>)");
    EXPECT_EQ(referenced->GetGroups().front().front().mSize, 3u);
}

TEST_F(ParamBlockModifierTest, DescriptionErrorsAreRefusedWithTheirText)
{
    // The action's refusals name its source file, also those of the block patterns it reads; the
    // integer reader's (no source below) are its own.
    constexpr const char* kModifier = "jucenorvanelib/src/actions/ParamBlockModifier";
    struct Case
    {
        const char* xml;
        const char* error;
        // Null means the source is not compared for that case.
        const char* source = nullptr;
    };
    // Some cases depend on position. A leading comma yields an empty first pattern, which is
    // refused, whereas a trailing comma is accepted at creation. A copy_ignore node placed before
    // the block node fails because its pattern is not yet known, so blocks have to come first. A
    // block-size of 4 exceeds the learned size of 3, and a group naming two blocks exceeds the
    // single pattern.
    const std::vector<Case> cases{
        {R"(<param_block_modifier block-start-param="Osc1_Level" max-block="4"/>)",
         "mod: block-start-param attribute MUST contain the BLOCK_IDX macro. It's required to compute the block size.",
         kModifier},
        {R"(<param_block_modifier block-start-param="OscBLOCK_IDX_BLOCK_IDX" max-block="4"/>)",
         "mod: block-start-param attribute must contain the BLOCK_IDX macro ONLY ONCE.", kModifier},
        {R"(<param_block_modifier block-start-param=",OscBLOCK_IDX_Level" max-block="4"/>)",
         "mod: block-start-param attribute MUST contain the BLOCK_IDX macro. It's required to compute the block size.",
         kModifier},
        {R"(<param_block_modifier start-value="9" block-start-param="OscBLOCK_IDX_Level" max-block="4"/>)",
         "mod: can't have a start value greater than 8 (the code needs to be changed).", kModifier},
        {R"(<param_block_modifier start-value="-1" block-start-param="OscBLOCK_IDX_Level" max-block="4"/>)",
         "mod: invalid start value.", kModifier},
        {R"(<param_block_modifier max-block="4"/>)",
         "mod: param_block_modifier needs at least one block-start-param attribute.", kModifier},
        {R"(<param_block_modifier block-start-param="OscBLOCK_IDX_Level"/>)",
         "mod: Attribute (max-block) required not defined"},
        {R"(<param_block_modifier block-start-param="OscBLOCK_IDX_Nope" max-block="4"/>)",
         "mod: bad parameter. 'Osc1_Nope' is greater than 'Osc2_Nope'", kModifier},
        {R"(<param_block_modifier block-start-param="OscBLOCK_IDX_Pitch" max-block="4"/>)",
         "mod: block-start-param 'OscBLOCK_IDX_Pitch' is not the first param of the block. There's at least one "
         "parameter before: 'Osc1_Level'", kModifier},
        {R"(<param_block_modifier block-start-param="OscBLOCK_IDX_Level" max-block="4" block-size="4"/>)",
         "mod: param_block_modifier block-size is greater than the size of the block", kModifier},
        {R"(<param_block_modifier block-start-param="OscBLOCK_IDX_Level" max-block="4"><copy_ignore block-start-param="OscBLOCK_IDX_Level"/></param_block_modifier>)",
         "No parameters found to add to the list of parameters to ignore", kModifier},
        {R"(<param_block_modifier max-block="4"><copy_ignore block-start-param="OscBLOCK_IDX_Level"><multiple_params param="Osc1_Pitch"/></copy_ignore><block block-start-param="OscBLOCK_IDX_Level"/></param_block_modifier>)",
         "OscBLOCK_IDX_Level is not a valid param name", kModifier},
        {R"(<param_block_modifier max-block="4"><block/></param_block_modifier>)",
         "mod: Attribute (block-start-param) required not defined", kModifier},
        {R"(<param_block_modifier block-start-param="OscBLOCK_IDX_Level" max-block="2"><group first-param-block-1="Osc1_Level" first-param-block-2="Osc2_Level"/></param_block_modifier>)",
         "mod: a group names more blocks than there are block-start-param patterns (1).", kModifier},
    };
    for (const Case& c : cases)
    {
        const auto [error, source] = ErrorAndSourceOf([&] { Make(c.xml); });
        EXPECT_EQ(error, c.error) << c.xml;
        if (c.source != nullptr)
        {
            EXPECT_EQ(source, c.source) << c.xml;
        }
        // The macro must be removed on the failure path too. If one refusal left it behind, the
        // following cases would report the redefinition error instead of their own.
        EXPECT_FALSE(mShared->mConstants.contains("BLOCK_IDX")) << c.xml;
    }

    // A macro defined by someone else is refused rather than overwritten. This comes after the
    // table, since it would make each of those cases fail.
    mShared->mConstants["BLOCK_IDX"] = "1";
    EXPECT_EQ(ErrorAndSourceOf(
                  [&] { Make(R"(<param_block_modifier block-start-param="OscBLOCK_IDX_Level" max-block="4"/>)"); }),
              (std::pair<std::string, std::string>{
                  "mod: macro BLOCK_IDX is already defined. Can't use param_block_modifier :(", kModifier}));
}

TEST_F(ParamBlockModifierTest, CopyPasteCopiesAllButTheCopyIgnoredParametersAsOneUndoStep)
{
    const auto modifier = MakeWithIgnoreLists();
    // Slot arguments are zero-based, source first: this copies Osc1 over Osc3.
    UiTest::SlotOf<void(int, int)>(*modifier, "CopyPasteBlock")(0, 2);

    // Both signals fall inside the transaction, so changes made by a listener belong to the same
    // undo step.
    EXPECT_EQ(mEvents, (std::vector<std::string>{"begin Copy/Paste Block", "BeforePaste", "AfterPaste", "end"}));
    EXPECT_FLOAT_EQ(Value(Osc(2, 0)), Value(Osc(0, 0)));
    // Osc3_Pitch keeps its own 0.3 + 0.01; a copied one would read 0.11.
    EXPECT_FLOAT_EQ(Value(Osc(2, 1)), 0.31f) << "copy-ignored";
    EXPECT_EQ(Data(Osc(2, 2)), Bytes("path1"));
    EXPECT_FLOAT_EQ(Value(Osc(0, 0)), 0.1f) << "the source stays";
    EXPECT_EQ(Data(Osc(0, 2)), Bytes("path1"));
    EXPECT_TRUE(std::all_of(mStore.mWrites.begin(), mStore.mWrites.end(), [](const UiTest::Write& w) { return w.mNotify; }));
}

TEST_F(ParamBlockModifierTest, CutPasteMovesTheBlockAndResetsTheWholeSource)
{
    const auto modifier = MakeWithIgnoreLists();
    // Moves Osc2 onto Osc4 and then clears Osc2. The source values must be read before the reset,
    // or the destination would receive defaults.
    UiTest::SlotOf<void(int, int)>(*modifier, "CutPasteBlock")(1, 3);

    EXPECT_EQ(mEvents, (std::vector<std::string>{"begin Cut/Paste Block", "end"})) << "no paste signals";
    EXPECT_FLOAT_EQ(Value(Osc(3, 0)), 0.2f);
    // The copy-ignore list guards the destination, which keeps 0.41 instead of taking 0.21.
    EXPECT_FLOAT_EQ(Value(Osc(3, 1)), 0.41f) << "copy-ignored";
    EXPECT_EQ(Data(Osc(3, 2)), Bytes("path2"));
    EXPECT_FLOAT_EQ(Value(Osc(1, 0)), 0.5f);
    // The list does not guard the source: its Pitch goes from 0.21 to the default 0.5, although
    // that value was not carried over to the destination.
    EXPECT_FLOAT_EQ(Value(Osc(1, 1)), 0.5f) << "an ignored source parameter is reset too";
    // For a data parameter the reset means empty data.
    EXPECT_TRUE(Data(Osc(1, 2)).empty());
}

TEST_F(ParamBlockModifierTest, SwapExchangesAllButTheSwapIgnoredParametersWithoutNotifying)
{
    const auto modifier = MakeWithIgnoreLists();
    // Osc1 against Osc4. An exchange has to hold one side's value while writing the other; a plain
    // copy in turn would leave 0.41 in both Pitch parameters.
    UiTest::SlotOf<void(int, int)>(*modifier, "SwapBlock")(0, 3);

    EXPECT_EQ(mEvents, (std::vector<std::string>{"begin Swap Blocks", "BeforeSwap", "AfterSwap", "end"}));
    EXPECT_FLOAT_EQ(Value(Osc(0, 0)), 0.1f) << "swap-ignored";
    EXPECT_FLOAT_EQ(Value(Osc(3, 0)), 0.4f) << "swap-ignored";
    EXPECT_FLOAT_EQ(Value(Osc(0, 1)), 0.41f) << "copy-ignored parameters are swapped";
    EXPECT_FLOAT_EQ(Value(Osc(3, 1)), 0.11f);
    EXPECT_EQ(Data(Osc(0, 2)), Bytes("path4"));
    EXPECT_EQ(Data(Osc(3, 2)), Bytes("path1"));
    // One write for Pitch on each side. Level is swap-ignored, and the Path bytes are not counted
    // in this list.
    EXPECT_EQ(mStore.mWrites.size(), 2u);
    // The opposite of paste, whose writes each carry the notify flag.
    EXPECT_TRUE(std::none_of(mStore.mWrites.begin(), mStore.mWrites.end(), [](const UiTest::Write& w) { return w.mNotify; }));
}

TEST_F(ParamBlockModifierTest, ResetReturnsTheBlockToItsDefaultsAsOneUndoStep)
{
    const auto modifier = MakeWithIgnoreLists();
    UiTest::SlotOf<void(int)>(*modifier, "ResetBlock")(2);

    EXPECT_EQ(mEvents, (std::vector<std::string>{"begin Reset Block", "end"}));
    EXPECT_FLOAT_EQ(Value(Osc(2, 0)), 0.5f);
    EXPECT_FLOAT_EQ(Value(Osc(2, 1)), 0.5f);
    EXPECT_TRUE(Data(Osc(2, 2)).empty());
    // The neighbouring block keeps its value, so the reset stays within the three parameters of
    // Osc3.
    EXPECT_FLOAT_EQ(Value(Osc(1, 0)), 0.2f);
}

TEST_F(ParamBlockModifierTest, RefusedSlotCallsLogAndChangeNothing)
{
    const auto modifier = MakeWithIgnoreLists();
    // ResetBlock takes one index, so b is just a filler in its case.
    struct Case
    {
        const char* slot;
        int a;
        int b;
        const char* line;
    };
    // Four blocks make 3 the highest index, so 4, 7 and -1 are out of range and equal indices are
    // refused as well. The texts must match exactly, including the missing space after the colon
    // and the word "reset" in the copy and swap cases.
    const std::vector<Case> cases{
        {"CopyPasteBlock", 1, 1, "inSrcIdx: 1must be different than inDestIdx:1"},
        {"CopyPasteBlock", 0, 4, "Trying to reset slot: 4 whereas mMaxIndex=3"},
        {"CutPasteBlock", -1, 2, "Trying to reset slot: -1 whereas mMaxIndex=3"},
        {"SwapBlock", 2, 2, "inLIdx: 2must be different than inRIdx:2"},
        {"SwapBlock", 0, 7, "Trying to reset slot: 7 whereas mMaxIndex=3"},
        {"ResetBlock", 4, 0, "Trying to reset slot: 4 whereas mMaxIndex=3"},
    };
    for (const Case& c : cases)
    {
        // A fresh log for each case, so a message left by an earlier call cannot satisfy the
        // search.
        UiTest::SignalLog log;
        if (std::string(c.slot) == "ResetBlock")
            UiTest::SlotOf<void(int)>(*modifier, c.slot)(c.a);
        else
            UiTest::SlotOf<void(int, int)>(*modifier, c.slot)(c.a, c.b);
        EXPECT_TRUE(mStore.mWrites.empty() && mStore.mDataWrites.empty()) << c.line;
        // Not even a "begin" is recorded: the indices are checked before the transaction opens, so
        // a refused call leaves no empty undo step.
        EXPECT_TRUE(mEvents.empty()) << c.line;
        const auto messages = log.Messages();
        EXPECT_NE(std::find(messages.begin(), messages.end(), c.line), messages.end()) << c.line;
    }
}

TEST_F(ParamBlockModifierTest, GroupsNameTheBlocksOfEachIndexAndAnIndexPastThemIsRefused)
{
    // Groups redefine what an index means: index 0 is now Osc4 and index 1 is Osc2, in the order
    // of the group nodes.
    const auto modifier = Make(R"(<param_block_modifier block-start-param="OscBLOCK_IDX_Level" max-block="4">
        <copy_ignore block-start-param="OscBLOCK_IDX_Level"><multiple_params param="Osc1_Pitch"/></copy_ignore>
        <group first-param-block-1="Osc4_Level"/><group first-param-block-1="Osc2_Level"/></param_block_modifier>)");
    ASSERT_EQ(modifier->GetGroups().size(), 2u);
    // The list was given as Osc1_Pitch, offset 1 in its block, and is shifted to the group's own
    // block: Osc(3, 1) = 110.
    EXPECT_EQ(modifier->GetGroups()[0].front().mCopyIgnore, std::vector<std::uint32_t>{Osc(3, 1)});
    // Two groups of three parameters. The blocks that no group names are not bound, although
    // max-block is 4.
    EXPECT_EQ(modifier->GetNumEntries(), 6u);

    // Copies Osc4 over Osc2, so Level becomes 0.4 while the ignored Pitch stays at 0.21.
    UiTest::SlotOf<void(int, int)>(*modifier, "CopyPasteBlock")(0, 1);
    EXPECT_FLOAT_EQ(Value(Osc(1, 0)), 0.4f);
    EXPECT_FLOAT_EQ(Value(Osc(1, 1)), 0.21f) << "the ignore list follows the group's block";
    EXPECT_EQ(Data(Osc(1, 2)), Bytes("path4"));

    // The paste above was recorded by the store and the undo system, so both lists are emptied
    // before checking that the refused calls add nothing.
    mStore.mWrites.clear();
    mEvents.clear();
    UiTest::SignalLog log;
    // The limit comes from the two groups, not from max-block: indices 2 and 3 are refused whether
    // given as source, destination or reset target.
    UiTest::SlotOf<void(int, int)>(*modifier, "CopyPasteBlock")(0, 3);
    UiTest::SlotOf<void(int, int)>(*modifier, "SwapBlock")(2, 0);
    UiTest::SlotOf<void(int)>(*modifier, "ResetBlock")(3);
    EXPECT_TRUE(mStore.mWrites.empty());
    EXPECT_TRUE(mEvents.empty());
    EXPECT_EQ(log.Messages().size(), 3u);
}

TEST_F(ParamBlockModifierTest, ATransactionIsClosedWhenAListenerThrows)
{
    const auto modifier = MakeWithIgnoreLists();
    // Connected after the recording listener. The exception starts inside the open transaction,
    // which must still be closed and the error turned into a log line instead of reaching the
    // slot's caller.
    UiTest::SignalOf<void()>(*modifier, "BeforePaste").connect([] { throw std::runtime_error("listener failed"); });
    UiTest::SignalLog log;
    EXPECT_NO_THROW(UiTest::SlotOf<void(int, int)>(*modifier, "CopyPasteBlock")(0, 1));
    ASSERT_FALSE(mEvents.empty());
    EXPECT_EQ(mEvents.front(), "begin Copy/Paste Block");
    // "end" as the last event shows that closing does not depend on the paste running to
    // completion.
    EXPECT_EQ(mEvents.back(), "end");
    EXPECT_FALSE(mUndo.IsInTransaction());
    EXPECT_EQ(log.Messages().size(), 1u);
}

TEST_F(ParamBlockModifierTest, WithoutAnUndoSystemTheWritesAreMadeUnwrapped)
{
    // Created directly instead of through Make, which always passes the undo system; here the
    // pointer is null.
    const auto modifier = ParamBlockModifier::Create(
        *mFiles.Parse(R"(<param_block_modifier block-start-param="OscBLOCK_IDX_Level" max-block="4"/>)"), "mod",
        *mShared, nullptr);
    UiTest::SlotOf<void(int, int)>(*modifier, "CopyPasteBlock")(3, 0);
    // Without a copy_ignore list Pitch is copied too: 0.4 + 0.01 from Osc4.
    EXPECT_FLOAT_EQ(Value(Osc(0, 1)), 0.41f);
    EXPECT_TRUE(mEvents.empty());
}

} // namespace
