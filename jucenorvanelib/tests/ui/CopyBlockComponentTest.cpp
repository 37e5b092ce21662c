/*
 * Checks the menu of a component that copies one block onto another: the entries it offers, the
 * blocks a choice signals and the undo step around the copy. The fixture creates the component
 * from XML, connects to its PerformCopyPaste signal and snapshots the undo log whenever that
 * signal fires, which makes the order of events testable. Menu ids and the index attribute count
 * from 1, while the signalled block numbers count from 0.
 */
#include "Widgets/General/CopyBlockComponent.h"

#include "GeneralWidgetsTestSupport.h"
#include "Preset/IPresetManager.h"
#include "SmartComponentTestSupport.h"
#include "UndoSystemStub.h"

#include <CException.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::IPresetManager;
using Norvane::JuceNorvaneLib::IUndoSystem;
using Norvane::JuceNorvaneLib::Widgets::CopyBlockComponent;

class TransactionLog final : public TestSupport::UndoSystemStub
{
public:
    void BeginTransaction(const std::string& name, bool) override
    {
        mLog.push_back("begin " + name);
        mOpen = true;
    }
    void EndTransaction(bool) override
    {
        mLog.push_back("end");
        mOpen = false;
    }
    // Reports the flag that BeginTransaction and EndTransaction maintain. A test can also set it
    // directly to act as if somebody else had already opened a transaction.
    bool IsInTransaction() const override { return mOpen; }
    std::vector<std::string> mLog;
    bool mOpen = false;
};

class PresetsWithUndo final : public IPresetManager
{
public:
    PresetsWithUndo() : IPresetManager(nullptr) {}
    // Hands out a pointer to its own member, so this object has to outlive the blocks that use it.
    // As a fixture member it outlives those created inside a test.
    IUndoSystem* GetUndoSystem() override { return &mUndo; }
    TransactionLog mUndo;
};

class CopyBlockComponentTest : public GeneralWidgetsTest::Fixture
{
protected:
    CopyBlockComponentTest()
    {
        mStore.mParams[4] = UiTest::NamedParam("Order", 0.0f, 0.0f);
        // One byte for each of the four blocks, in the identity order 0, 1, 2, 3.
        mStore.mParams[4].mDataSize = 4;
        mStore.mParams[4].mData = {0, 1, 2, 3};
        Rebuild();
    }
    std::unique_ptr<CopyBlockComponent> Block(const std::string& attributes)
    {
        auto block = CopyBlockComponent::Create(
            *mFiles.Parse(R"(<copyblockcomp index="2" nb-blocks="4" block-name="FX" )" + attributes + "/>"), "W",
            *mShared, &mPresets);
        block->UpdateAfterChildrenLoading();
        // Each new block starts with an empty list of copies. The undo log is not cleared here.
        mCopies.clear();
        UiTest::SignalOf<void(int, int)>(*block, "PerformCopyPaste").connect([this](int from, int to) {
            mCopies.emplace_back(from, to);
            // The log as it stood during the signal. It should already hold the "begin" entry and
            // not yet the "end".
            mLogAtCopy = mPresets.mUndo.mLog;
        });
        return block;
    }
    // Flattens the menu into "id text" strings, so that one comparison covers ids, texts and
    // order.
    static std::vector<std::string> Entries(const CopyBlockComponent& block)
    {
        juce::PopupMenu menu;
        block.FillMenu(menu);
        std::vector<std::string> texts;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            texts.push_back(std::to_string(it.getItem().itemID) + " " + it.getItem().text.toStdString());
        return texts;
    }

    PresetsWithUndo mPresets;
    std::vector<std::pair<int, int>> mCopies;
    std::vector<std::string> mLogAtCopy;
};

TEST_F(CopyBlockComponentTest, TheMenuNamesEveryOtherBlock)
{
    // The component's own block 2 is left out but the ids are not renumbered, so an id still names
    // its block. The same goes for given names: "b" is skipped and "c" keeps id 3.
    EXPECT_EQ(Entries(*Block(R"(use-letters="1")")),
              (std::vector<std::string>{"1 Copy to FX A", "3 Copy to FX C", "4 Copy to FX D"}));
    EXPECT_EQ(Entries(*Block("")), (std::vector<std::string>{"1 Copy to FX 1", "3 Copy to FX 3", "4 Copy to FX 4"}));
    EXPECT_EQ(Entries(*Block(R"(index-names="Lo,Mid,Hi,Air")")),
              (std::vector<std::string>{"1 Copy to FX Lo", "3 Copy to FX Hi", "4 Copy to FX Air"}));
    EXPECT_EQ(Entries(*Block(R"(menu-item-names="a;b;c;d")")), (std::vector<std::string>{"1 a", "3 c", "4 d"}));
    auto many = CopyBlockComponent::Create(
        *mFiles.Parse(R"(<copyblockcomp index="1" nb-blocks="30" block-name="FX" use-letters="1"/>)"), "W", *mShared,
        nullptr);
    // The alphabet ends at block 26, and the labels go on with digits from there.
    EXPECT_EQ(many->Label(26), "Z");
    EXPECT_EQ(many->Label(27), "0");
}

// A choice is one undo step named after the copy, around the signals that make the copy; an open
// transaction stays as it is.
TEST_F(CopyBlockComponentTest, AChoiceCopiesInsideOneNamedUndoStep)
{
    const auto block = Block(R"(use-letters="1")");
    block->HandleChoice(4);
    EXPECT_EQ(mCopies, (std::vector<std::pair<int, int>>{{1, 3}}));
    EXPECT_EQ(mLogAtCopy, (std::vector<std::string>{"begin Copy FX B into FX D"}));
    EXPECT_EQ(mPresets.mUndo.mLog, (std::vector<std::string>{"begin Copy FX B into FX D", "end"}));
    // A popup menu returns 0 when it is dismissed, and 5 is past the last of the four blocks.
    block->HandleChoice(0);
    block->HandleChoice(5);
    EXPECT_EQ(mCopies.size(), 1u) << "a dismissed menu or a foreign id copies nothing";
    // With a transaction already open the choice must neither begin nor end one, since ending it
    // would close a step that belongs to the caller.
    mPresets.mUndo.mOpen = true;
    mPresets.mUndo.mLog.clear();
    block->HandleChoice(1);
    EXPECT_TRUE(mPresets.mUndo.mLog.empty());
    EXPECT_TRUE(mPresets.mUndo.mOpen);
}

// Bound to the processing order 3,1,0,2, the third entry (block 4) designates the third other block
// in processing order: block index 2.
TEST_F(CopyBlockComponentTest, TheOrderMapsEntriesToBlocksInProcessingOrder)
{
    // Without the source block 1 the order reads 3, 0, 2. Entry 4 is the third of the other
    // entries and gives block 2, and entry 1 is the first and gives block 3.
    mStore.mParams[4].mData = {3, 1, 0, 2};
    const auto block = Block(R"(param="Order")");
    mStore.Announce(4);
    block->HandleChoice(4);
    block->HandleChoice(1);
    EXPECT_EQ(mCopies, (std::vector<std::pair<int, int>>{{1, 2}, {1, 3}}));
}

// "SetIndex" must not shift the blocks out of their range.
TEST_F(CopyBlockComponentTest, AnIndexOutsideTheBlocksIsIgnored)
{
    const auto block = Block("");
    UiTest::SlotOf<void(int)>(*block, "SetIndex")(9);
    EXPECT_EQ(block->GetOptions().index, 2);
    UiTest::SlotOf<void(int)>(*block, "SetIndex")(3);
    EXPECT_EQ(block->GetOptions().index, 3);
}

// "SetMenuItemNames": the pieces between ";" without the empty ones, each call replacing the last
// list; an empty text gives the menu its own texts back, and blocks past a short list keep theirs.
TEST_F(CopyBlockComponentTest, MenuItemNamesAreTheTextsPiecesAndAnEmptyTextRestoresTheComposedOnes)
{
    const auto block = Block("");
    const auto setNames = UiTest::SlotOf<void(const std::string&)>(*block, "SetMenuItemNames");
    // Spaces around a name are kept, and leading, doubled or trailing separators add no empty
    // names.
    const struct
    {
        const char* text;
        std::vector<std::string> names;
    } cases[] = {
        {"Low;Mid;High", {"Low", "Mid", "High"}},
        {"Low;;High", {"Low", "High"}},
        {";Low;High;", {"Low", "High"}},
        {" Low ;High", {" Low ", "High"}},
        {"", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        setNames(c.text);
        EXPECT_EQ(block->GetOptions().menuItemNames, c.names);
    }
    setNames("w;x;y;z");
    EXPECT_EQ(Entries(*block), (std::vector<std::string>{"1 w", "3 y", "4 z"}));
    // Names go by block number, so "x" belongs to the source block and does not appear. Unlike the
    // XML attribute, the slot accepts a list shorter than the number of blocks.
    setNames("w;x");
    EXPECT_EQ(Entries(*block), (std::vector<std::string>{"1 w", "3 Copy to FX 3", "4 Copy to FX 4"}));
    setNames("");
    EXPECT_EQ(Entries(*block), (std::vector<std::string>{"1 Copy to FX 1", "3 Copy to FX 3", "4 Copy to FX 4"}));
}

TEST_F(CopyBlockComponentTest, ConfigurationErrorsAreRefused)
{
    EXPECT_NE(GeneralWidgetsTest::ThrownText([&] { Block(R"(index-names="a,b")"); })
                  .find("CopyBlockComponent: index names must contain as many indexes as the number of blocks"),
              std::string::npos);
    EXPECT_NE(GeneralWidgetsTest::ThrownText([&] { Block(R"(menu-item-names="a;b")"); })
                  .find("The number of item names (2) must be the same than the number of block (4)"),
              std::string::npos);
    // Eight bytes of order data do not fit four blocks at one byte each, so binding the parameter
    // has to throw.
    mStore.mParams[4].mDataSize = 8;
    EXPECT_NE(GeneralWidgetsTest::ThrownText([&] { Block(R"(param="Order")"); })
                  .find("CopyBlockComponent: parameter data size > number of slot. Should be 4 bytes."),
              std::string::npos);
}

} // namespace
