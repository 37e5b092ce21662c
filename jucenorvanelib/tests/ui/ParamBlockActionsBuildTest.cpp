#include "Actions/GroupDispatcher.h"
#include "Actions/ParamBlockModifier.h"
#include "Actions/ParamBlockSelector.h"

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
        auto& selector = mStore.mParams[10] = UiTest::NamedParam("Sel", 0.0f, 0.0f);
        selector.mItems = {"1", "2"};
        auto& group = mStore.mParams[11] = UiTest::NamedParam("Grp", 0.0f, 0.0f);
        group.mItems = {"0", "1", "2", "3", "4"};
        for (int b = 0; b < 2; ++b)
            for (int j = 0; j < 2; ++j)
                mStore.mParams[static_cast<std::uint32_t>(100 + 2 * b + j)] =
                    UiTest::NamedParam("Env" + std::to_string(b + 1) + (j == 0 ? "_Attack" : "_Decay"), 0.0f, 0.0f);
    }

    TestSupport::TempFolder mFolder;
    UiTest::ParamStore mStore;
    std::unique_ptr<ViewComp> mRoot = std::make_unique<ViewComp>("root");
};

TEST_F(ParamBlockActionsBuildTest, TheActionsNodeBuildsEachTagWithTheBuildersChildWalk)
{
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
    EXPECT_EQ(selector->GetBlocks().front().mSize, 2u);
    const auto* modifier = dynamic_cast<ParamBlockModifier*>(builder.FindAction("mod"));
    ASSERT_NE(modifier, nullptr);
    EXPECT_EQ(modifier->GetGroups().size(), 2u) << "groups made by a loop";
    const auto* dispatcher = dynamic_cast<GroupDispatcher*>(builder.FindAction("groups"));
    ASSERT_NE(dispatcher, nullptr);
    EXPECT_EQ(dispatcher->GetEntries().size(), 1u);
}

} // namespace
