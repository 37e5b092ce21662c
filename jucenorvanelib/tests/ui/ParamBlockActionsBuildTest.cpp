/*
 * Builds action nodes from XML descriptions through ParamStoreBuilder and checks both the objects
 * that result and how they behave once the store changes. The base fixture fills a store with a
 * selector, a group parameter and two small envelope blocks. The derived one adds two
 * seven-parameter envelopes and one editor bound to the first of them. In those tests a host
 * change of parameter 10 reaches the block selector, which moves the editor's bindings by one
 * block, and the store's list of writes shows whether the move was mistaken for an edit.
 */
#include "Actions/GroupDispatcher.h"
#include "Actions/ParamBlockModifier.h"
#include "Actions/ParamBlockSelector.h"
#include "CException.h"
#include "Widgets/Envelopes/BasicMultiPointEnvelopEditor.h"

#include "ParamBindingTestSupport.h"
#include "ui/builder/ParamStoreBuilder.h"
#include "ui/builder/UIBuilderTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Norvane::JuceNorvaneLib::Actions::GroupDispatcher;
using Norvane::JuceNorvaneLib::Actions::ParamBlockModifier;
using Norvane::JuceNorvaneLib::Actions::ParamBlockSelector;
using namespace Norvane::JuceNorvaneLib::DeclarativeUI;

using UiTest::ParamStoreBuilder;

class ParamBlockActionsBuildTest : public UiTest::UiFixture
{
protected:
    ParamBlockActionsBuildTest()
    {
        Norvane::Resources::GetInstance().AddNewResourcesPath(mFolder.Path().string());
        mRoot->setSize(400, 300);
        // Two items make the normalized value 0.0 mean item 0 and 1.0 mean item 1, which is why
        // the tests select the second block with 1.0.
        auto& selector = mStore.mParams[10] = UiTest::NamedParam("Sel", 0.0f, 0.0f);
        selector.mItems = {"1", "2"};
        auto& group = mStore.mParams[11] = UiTest::NamedParam("Grp", 0.0f, 0.0f);
        group.mItems = {"0", "1", "2", "3", "4"};
        // Ids run block by block: Env1_Attack 100, Env1_Decay 101, Env2_Attack 102, Env2_Decay
        // 103. The contiguous layout matters because a block's size is the gap between the first
        // parameters of two neighbouring blocks.
        for (int b = 0; b < 2; ++b)
            for (int j = 0; j < 2; ++j)
                mStore.mParams[static_cast<std::uint32_t>(100 + 2 * b + j)] =
                    UiTest::NamedParam("Env" + std::to_string(b + 1) + (j == 0 ? "_Attack" : "_Decay"), 0.0f, 0.0f);
    }

    TestSupport::TempFolder mFolder;
    UiTest::ParamStore mStore;
    // Declared after the store, so it is destroyed before it. Builders get a raw pointer to this
    // component and must not outlive it.
    std::unique_ptr<ViewComp> mRoot = std::make_unique<ViewComp>("root");
};

TEST_F(ParamBlockActionsBuildTest, TheActionsNodeBuildsEachTagWithTheBuildersChildWalk)
{
    // The modifier has no literal group nodes, just a loop around one, so its groups appear only
    // if the loop is expanded while the action's children are read.
    const std::string path = mFolder.Write("Test_gui.xml", R"(<rootnode syntax_version="2">
        <components x="0" y="0" w="400" h="300"><component title="Box" x="0" y="0" w="10" h="10"/></components>
        <actions>
          <param_block_selector title="sel" param="Sel" block-start-param="Env${BLOCK_IDX}_Attack"/>
          <param_block_modifier title="mod" block-start-param="Env${BLOCK_IDX}_Attack" max-block="2">
            <for src="I" from="1" to="2"><group first-param-block-1="Env${I}_Attack"/></for>
          </param_block_modifier>
          <group_dispatcher title="groups"><node name="N" param="Grp"><component name="Box"/></node></group_dispatcher>
        </actions></rootnode>)");
    ParamStoreBuilder builder(mStore, mRoot.get());
    ASSERT_TRUE(builder.BuildUI(path, "", "", false, nullptr)) << builder.GetLastError();

    const auto* selector = dynamic_cast<ParamBlockSelector*>(builder.FindAction("sel"));
    ASSERT_NE(selector, nullptr);
    // Env2_Attack (102) minus Env1_Attack (100) gives a block size of 2.
    EXPECT_EQ(selector->GetBlocks().front().mSize, 2u);
    const auto* modifier = dynamic_cast<ParamBlockModifier*>(builder.FindAction("mod"));
    ASSERT_NE(modifier, nullptr);
    EXPECT_EQ(modifier->GetGroups().size(), 2u) << "groups made by a loop";
    const auto* dispatcher = dynamic_cast<GroupDispatcher*>(builder.FindAction("groups"));
    ASSERT_NE(dispatcher, nullptr);
    EXPECT_EQ(dispatcher->GetEntries().size(), 1u);
}

// Two envelopes shown in turn by one editor: each block holds two points, a curve, the edited point
// and its time. Envelope 1 has point 1 selected, envelope 2 point 0.
class EnvelopeBlocksTest : public ParamBlockActionsBuildTest
{
protected:
    // The second envelope starts right after the seven parameters of the first, 200 + 7 = 207, so
    // moving a binding by one block adds 7 to its id.
    static constexpr std::uint32_t kEnv1 = 200;
    static constexpr std::uint32_t kEnv2 = 207;
    // Offsets inside a block, matching the positions of "Edited Point" and "Edited X" in the roles
    // array of BuildEditor; reordering that array means changing these too.
    static constexpr std::uint32_t kEditedPoint = 5;
    static constexpr std::uint32_t kEditedX = 6;

    // Fills the store, builds the editor and its selector, and leaves point 1 of envelope 1
    // selected with an empty write list. Returns null after a failed build or when the component
    // has another type, so callers must assert on the result before using it.
    Norvane::JuceNorvaneLib::Widgets::BasicMultiPointEnvelopEditor* BuildEditor()
    {
        const char* roles[] = {"T0", "L0", "T1", "L1", "C0", "Edited Point", "Edited X"};
        // The last two values must agree with the point they describe: edited point 1.0 is item
        // "1", and its time 0.5 equals T1. In envelope 2 the edited point is 0 and its time 0.0
        // equals T0.
        const float envelope1[] = {0.0f, 0.0f, 0.5f, 1.0f, 0.5f, 1.0f, 0.5f};
        const float envelope2[] = {0.0f, 0.0f, 0.8f, 1.0f, 0.5f, 0.0f, 0.0f};
        std::string params;
        for (std::uint32_t j = 0; j < 7; ++j)
        {
            mStore.mParams[kEnv1 + j] = UiTest::NamedParam(std::string("Env1 ") + roles[j], envelope1[j], 0.0f);
            mStore.mParams[kEnv2 + j] = UiTest::NamedParam(std::string("Env2 ") + roles[j], envelope2[j], 0.0f);
            // The editor is bound to the first envelope alone; it reaches envelope 2 just through
            // the selector's move.
            params += std::string(R"(<multiple_params param="Env1 )") + roles[j] + R"("/>)";
        }
        mStore.mParams[kEnv1 + kEditedPoint].mItems = mStore.mParams[kEnv2 + kEditedPoint].mItems = {"0", "1"};
        const std::string path = mFolder.Write("Test_gui.xml", R"(<rootnode syntax_version="2">
            <components x="0" y="0" w="400" h="300">
              <multisegment title="Mseg" x="0" y="0" w="400" h="200" segment-color="ff4fc3f7" max-points="2">)"
                                                               + params + R"(</multisegment></components>
            <actions><param_block_selector title="sel" param="Sel" block-start-param="Env${BLOCK_IDX} T0">
              <smartcomponent title="Mseg"/></param_block_selector></actions></rootnode>)");
        mBuilder = std::make_unique<ParamStoreBuilder>(mStore, mRoot.get());
        if (!mBuilder->BuildUI(path, "", "", false, nullptr))
        {
            ADD_FAILURE() << mBuilder->GetLastError();
            return nullptr;
        }
        auto* editor =
            dynamic_cast<Norvane::JuceNorvaneLib::Widgets::BasicMultiPointEnvelopEditor*>(mBuilder->FindComponent("Mseg"));
        if (editor != nullptr)
            editor->SelectPoint(1, true);
        // Selecting the point above may itself write, so the list is emptied here to let the tests
        // count from zero.
        mStore.mWrites.clear();
        return editor;
    }

    std::unique_ptr<ParamStoreBuilder> mBuilder;
};

TEST_F(EnvelopeBlocksTest, AnEditorMovedToAnotherBlockEditsThatBlock)
{
    auto* editor = BuildEditor();
    ASSERT_NE(editor, nullptr);
    // Value 1.0 picks the second item, hence block 1: the edited point binding goes from 205 to
    // 212, whose stored value 0.0 selects point 0.
    mStore.SetFromHost(10, 1.0f);
    ASSERT_EQ(editor->GetSelectedPoint(), 0) << "the editor shows envelope 2";
    mStore.mWrites.clear();

    EXPECT_NO_THROW(editor->SelectPoint(1, true));
    // Exactly one write, to 212. A write to 205 would mean the editor still edits the envelope it
    // was built on.
    EXPECT_EQ(mStore.mWrites, (std::vector<UiTest::Write>{{kEnv2 + kEditedPoint, 1.0f, false}}));
    EXPECT_EQ(mStore.mParams[kEnv1 + kEditedPoint].mValue, 1.0f) << "envelope 1 is left alone";
}

// While the selector moves the editor, the points it refreshes are no edits of the selected point.
TEST_F(EnvelopeBlocksTest, SwitchingTheBlockWritesNoParameter)
{
    auto* editor = BuildEditor();
    ASSERT_NE(editor, nullptr);
    mStore.SetFromHost(10, 1.0f);
    EXPECT_EQ(editor->GetSelectedPoint(), 0) << "the editor shows envelope 2";
    // The streamed operands are evaluated only when the expectation fails, so front() is not
    // called on an empty list.
    EXPECT_TRUE(mStore.mWrites.empty()) << "first write: parameter " << mStore.mWrites.front().mParamId << " = "
                                        << mStore.mWrites.front().mValue;
    // Both edited times keep their initial values. Had the refresh of the points counted as an
    // edit, one of them would have taken a time from the other envelope.
    EXPECT_EQ(mStore.mParams[kEnv2 + kEditedX].mValue, 0.0f) << "envelope 2's edited time";
    EXPECT_EQ(mStore.mParams[kEnv1 + kEditedX].mValue, 0.5f) << "envelope 1's edited time";
}

// A target that fails when the selector moves it, while the editor has been told a block change
// has begun: the editor, moved before it, goes back to its envelope without an edit and must take
// its edits again afterwards.
TEST_F(EnvelopeBlocksTest, AnEditorFollowsItsSelectedPointAfterAnotherTargetRefusedTheSwitch)
{
    // Refuses the parameters of envelope 2, as a widget does that cannot show them.
    struct Refusing : SmartComponent, IViewControlled
    {
        // Bound to a single parameter. With id 203 it is content on envelope 1, but the move by 7
        // gives 210, which is not below 207 and makes the handler throw.
        Refusing(UiTest::ParamStore& store, std::uint32_t id) : SmartComponent("Refusing"), IViewControlled(&store, {id}, this) {}
        void OnParamValueChanged(std::uint32_t id) override
        {
            if (id >= kEnv2)
                throw Norvane::CException("refused", __FILE__, __LINE__);
        }
    };
    auto* editor = BuildEditor();
    ASSERT_NE(editor, nullptr);
    auto* selector = dynamic_cast<ParamBlockSelector*>(mBuilder->FindAction("sel"));
    ASSERT_NE(selector, nullptr);
    Refusing refusing(mStore, kEnv1 + 3);
    // Added after the targets named in the description, so the editor has already moved when this
    // one refuses. Registered first, it would leave nothing to undo on the editor.
    selector->AddTarget("Refusing", refusing, &refusing);

    mStore.SetFromHost(10, 1.0f);
    ASSERT_EQ(editor->GetSelectedPoint(), 1) << "the editor is back on envelope 1 after the refusal";
    EXPECT_TRUE(mStore.mWrites.empty()) << "neither the move nor its undoing is an edit";
    // Parameter 202 is T1, the time of selected point 1, so the editor must copy 0.6 to the edited
    // time at 206. An editor still ignoring changes since the failed switch would write nothing.
    mStore.SetFromHost(kEnv1 + 2, 0.6f);
    EXPECT_EQ(mStore.mWrites, (std::vector<UiTest::Write>{{kEnv1 + kEditedX, 0.6f, false}}))
        << "the selected point's time moved by the host is its edited time";
}

} // namespace
