/*
 * Checks two actions that show one panel out of a group according to discrete parameters. One
 * chooses by the parameter of the selected envelope, the other by a tab, optionally split in two
 * by a second parameter. Tests build an action from generated XML, change parameters as the host
 * would, and read the panels' visibility back as a string of ones and zeros. The panels have to
 * hang under the root given to the shared object before an action is created, because it looks
 * them up by name at that point. The last test goes through the interface builder, with no
 * parameter change after loading.
 */
#include "Actions/EnvelopePanelManager.h"
#include "Actions/EnvelopeTabbedGroup.h"
#include "DeclarativeUI/SmartComponent.h"
#include "DeclarativeUI/ViewComp.h"

#include "ActionTestSupport.h"
#include "Resources.h"
#include "TempFolder.h"
#include "ui/builder/ParamStoreBuilder.h"

namespace {

using Norvane::JuceNorvaneLib::Actions::EnvelopePanelManager;
using Norvane::JuceNorvaneLib::Actions::EnvelopeTabbedGroup;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using Norvane::JuceNorvaneLib::Testing::ErrorAndSourceOf;
using Norvane::JuceNorvaneLib::Testing::ErrorOf;

// Panels P0..P4 under a root; the selector Sel (none, env 1, env 2, past the envelopes), the two
// envelopes' three-way parameters E1 and E2, the tab parameter Tab (five items) and Sync.
class EnvelopePanelSwitchersTest : public ActionTest::ActionFixture
{
protected:
    EnvelopePanelSwitchersTest()
    {
        AddParam(10, "Sel", 0.0f, {"none", "env 1", "env 2", "past"});
        AddParam(11, "E1", 0.0f, {"a", "b", "c"});
        AddParam(12, "E2", 0.0f, {"a", "b", "c"});
        AddParam(13, "Tab", 0.0f, {"t0", "t1", "t2", "t3", "t4"});
        AddParam(14, "Sync", 0.0f);
        for (int i = 0; i < 5; ++i)
        {
            // Panels start visible, so a hidden one is evidence that an action switched it.
            auto panel = std::make_unique<SmartComponent>("P" + std::to_string(i));
            panel->setVisible(true);
            mRoot.AddChild(std::move(panel));
        }
        // Set before any action is made; a panel name that cannot be found under this root makes
        // creation fail.
        mShared.mRootComponent = &mRoot;
    }

    // The order of the names is significant: the selector comes first, followed by the envelopes'
    // parameters, or the tab first and then the sync parameter.
    static std::string Params(std::initializer_list<const char*> names)
    {
        std::string text;
        for (const char* name : names)
            text += std::string(R"(<multiple_params param=")") + name + "\"/>";
        return text;
    }

    // The number of parameters has to be `nbEnv` plus one, for the selector. With the default of 2
    // that means three.
    std::unique_ptr<EnvelopePanelManager> Manager(const std::string& params, int panels, const char* nbEnv = "2")
    {
        std::string children;
        for (int i = 0; i < panels; ++i)
            children += R"(<panel name="P)" + std::to_string(i) + "\"/>";
        return EnvelopePanelManager::Create(
            Parse(std::string("<envelopepanelmanager nb-env=\"") + nbEnv + "\">" + params + children
                  + "</envelopepanelmanager>"),
            "envs", mShared);
    }

    // The attributes go into the opening tag as they are. An empty string leaves the group synced,
    // which requires two parameters.
    std::unique_ptr<EnvelopeTabbedGroup> Tabs(const std::string& attributes, const std::string& params, int panels)
    {
        std::string children;
        for (int i = 0; i < panels; ++i)
            children += R"(<envelope component="P)" + std::to_string(i) + "\"/>";
        return EnvelopeTabbedGroup::Create(
            Parse("<env_tabbed_group " + attributes + ">" + params + children + "</env_tabbed_group>"), "tabs",
            mShared);
    }

    // Sets a discrete parameter to an item, as the host would.
    void Item(std::uint32_t id, int item)
    {
        // An item becomes item / (count - 1), so item 2 of Sel's four is 2/3. The parameter needs
        // at least two items, which rules out Sync; that one is set through the store directly.
        const auto count = mStore.mParams[id].mItems.size();
        mStore.SetFromHost(id, static_cast<float>(item) / static_cast<float>(count - 1));
    }

    // Which of the first count panels show, as "0100".
    std::string Shown(int count = 4) const
    {
        // Looks panels up by name without testing for null, so `count` must not exceed the five
        // panels the fixture creates.
        std::string shown;
        for (int i = 0; i < count; ++i)
            shown += mRoot.FindChild("P" + std::to_string(i), false)->isVisible() ? '1' : '0';
        return shown;
    }

    SmartComponent mRoot{"root"};
};

TEST_F(EnvelopePanelSwitchersTest, TheSelectedEnvelopesParameterChoosesOneOfThreePanels)
{
    const auto envs = Manager(Params({"Sel", "E1", "E2"}), 3);
    // Selector item 2 means envelope 2, whose parameter is still on its first item, hence the
    // first panel. `GetCurrentEnvelope` counts from zero and so reports 1 for it.
    Item(10, 2);
    EXPECT_EQ(Shown(3), "100") << "envelope 2 on its first item";
    Item(11, 2);
    EXPECT_EQ(Shown(3), "100") << "envelope 1 is not selected";
    Item(12, 1);
    EXPECT_EQ(Shown(3), "010");
    EXPECT_EQ(envs->GetCurrentEnvelope(), 1);
    // Envelope 1's parameter moved to its third item while it was not selected. That had no
    // visible effect then, but selecting the envelope now shows the third panel.
    Item(10, 1);
    EXPECT_EQ(Shown(3), "001") << "envelope 1 on its third item";

    // With "none" selected the first panel shows, and later changes of either envelope's parameter
    // do not move it.
    Item(10, 0);
    EXPECT_EQ(Shown(3), "100") << "the selector's own first item";
    Item(11, 1);
    Item(12, 2);
    EXPECT_EQ(Shown(3), "100") << "no envelope selected";
}

TEST_F(EnvelopePanelSwitchersTest, ASelectorPastTheEnvelopesOrFewerThanThreePanelsSwitchNothing)
{
    {
        // The inner scope destroys this manager before the next one is made, so the two never
        // react to the same changes.
        const auto envs = Manager(Params({"Sel", "E1", "E2"}), 3);
        Item(10, 1);
        Item(11, 1);
        // Item 3 lies past the two envelopes: the panel and the current envelope both stay as they
        // were.
        Item(10, 3);
        EXPECT_EQ(Shown(3), "010");
        EXPECT_EQ(envs->GetCurrentEnvelope(), 0);
    }
    const auto two = Manager(Params({"Sel", "E1", "E2"}), 2);
    // The first half left some panels hidden. Showing all three again means any switching by the
    // two-panel manager would appear as a zero.
    for (const char* name : {"P0", "P1", "P2"})
        mRoot.FindChild(name, false)->setVisible(true);
    Item(10, 1);
    Item(11, 2);
    EXPECT_EQ(Shown(3), "111");
}

TEST_F(EnvelopePanelSwitchersTest, MalformedManagersAreRefusedWithTheirMessages)
{
    // Each with the source file of its action.
    constexpr const char* kManager = "jucenorvanelib/src/actions/EnvelopePanelManager";
    constexpr const char* kTabs = "jucenorvanelib/src/actions/EnvelopeTabbedGroup";
    struct Case
    {
        // Deferred as a function so that the creation runs inside `ErrorAndSourceOf`, which
        // catches what it throws.
        std::function<void()> make;
        const char* error;
        const char* source;
    };
    // The parameter count must be right for a case to reach the panel lookup. With nb-env="0" one
    // parameter is enough, so the missing component is what gets reported. The tab cases work the
    // same way: two parameters when synced, one when not.
    for (const Case& c : std::vector<Case>{
             {[&] { Manager(Params({"Sel", "E1"}), 3); },
              "[Envelope Panel Manager] Wrong number of parameters, expected : 3, actual : 2", kManager},
             {[&] { Manager(Params({"Sel", "E1", "E2"}), 4); },
              "[Envelope Panel Manager] Trying to have more than 3 panels.", kManager},
             {[&] {
                  EnvelopePanelManager::Create(Parse(R"(<envelopepanelmanager nb-env="0"><multiple_params param="Sel"/><panel name="Nowhere"/></envelopepanelmanager>)"),
                                               "envs", mShared);
              },
              "[Env Panel Manager] Component Nowhere does not exist.", kManager},
             {[&] { Tabs("", Params({"Tab"}), 4); },
              "[Envelope tabbed group] Wrong number of parameters, expected : 2, actual : 1", kTabs},
             {[&] { Tabs(R"(synced-param="0")", Params({"Tab", "Sync"}), 3); },
              "[Envelope tabbed group] Wrong number of parameters, expected : 1, actual : 2", kTabs},
             {[&] { Tabs(R"(synced-param="0")", Params({"Tab"}) + R"(<envelope component="Nowhere"/>)", 0); },
              "[EnvTabbedGroup] Component Nowhere does not exist.", kTabs},
         })
        EXPECT_EQ(ErrorAndSourceOf(c.make), (std::pair<std::string, std::string>{c.error, c.source}));
    // A value of "yes" for synced-param is refused; which message it gives is left open.
    EXPECT_FALSE(ErrorOf([&] { Tabs(R"(synced-param="yes")", Params({"Tab", "Sync"}), 4); }).empty());
}

TEST_F(EnvelopePanelSwitchersTest, AnUnsyncedTabGroupShowsTheTabsPanelAndNonePastTheThird)
{
    // Unsynced, each tab has its own panel. Item 3 has none, so all three are hidden, yet the tab
    // is still recorded as current.
    const auto tabs = Tabs(R"(synced-param="false")", Params({"Tab"}), 3);
    Item(13, 1);
    EXPECT_EQ(Shown(3), "010");
    Item(13, 3);
    EXPECT_EQ(Shown(3), "000");
    EXPECT_EQ(tabs->GetCurrentTab(), 3);
}

TEST_F(EnvelopePanelSwitchersTest, ASyncedTabGroupSplitsItsThirdTabBetweenTwoPanels)
{
    const auto tabs = Tabs("", Params({"Tab", "Sync"}), 5);
    EXPECT_EQ(tabs->GetPanelCount(), 4u) << "a fifth panel is ignored";
    // Sync is set while the first tab is current, then the third tab opens on its second state and
    // shows the fourth panel. The current tab reads 3 there although the parameter is on item 2.
    // Dropping Sync to 0.3 brings back the third panel; the test leaves the exact switching point
    // between 0.3 and 0.7 open.
    mStore.SetFromHost(14, 0.7f);
    Item(13, 2);
    EXPECT_EQ(Shown(), "0001");
    EXPECT_EQ(tabs->GetCurrentTab(), 3);
    mStore.SetFromHost(14, 0.3f);
    EXPECT_EQ(Shown(), "0010");

    Item(13, 0);
    EXPECT_EQ(Shown(), "1000");
    // Sync matters to the panels on the third tab alone. The new state is remembered, so returning
    // to that tab shows the fourth panel without another change of Sync.
    mStore.SetFromHost(14, 0.9f);
    EXPECT_EQ(Shown(), "1000") << "only recorded while the first tab shows";
    EXPECT_TRUE(tabs->IsSecondState());
    Item(13, 2);
    EXPECT_EQ(Shown(), "0001");
    Item(13, 4);
    EXPECT_EQ(Shown(), "0001") << "a tab past the split one changes nothing";
}

// Through the actions builder: the panels are found under the root view and the first panel is
// set once the whole interface exists; "synced-param" may come from the style.
class EnvelopePanelSwitchersBuildTest : public UiTest::UiFixture
{
protected:
    EnvelopePanelSwitchersBuildTest()
    {
        Norvane::Resources::GetInstance().AddNewResourcesPath(mFolder.Path().string());
        mRoot->setSize(100, 100);
        // The starting values decide the expected picture. Sel at 0.5 of three items selects
        // envelope 1, E1 at 1.0 is its third item, and Tab at 0.5 is the second tab.
        mStore.mParams[10] = UiTest::NamedParam("Sel", 0.5f, 0.0f);
        mStore.mParams[10].mItems = {"none", "env 1", "env 2"};
        mStore.mParams[11] = UiTest::NamedParam("E1", 1.0f, 0.0f);
        mStore.mParams[11].mItems = {"a", "b", "c"};
        mStore.mParams[12] = UiTest::NamedParam("E2", 0.0f, 0.0f);
        mStore.mParams[12].mItems = {"a", "b", "c"};
        mStore.mParams[13] = UiTest::NamedParam("Tab", 0.5f, 0.0f);
        mStore.mParams[13].mItems = {"t0", "t1", "t2"};
    }

    TestSupport::TempFolder mFolder;
    UiTest::ParamStore mStore;
    std::unique_ptr<Norvane::JuceNorvaneLib::DeclarativeUI::ViewComp> mRoot =
        std::make_unique<Norvane::JuceNorvaneLib::DeclarativeUI::ViewComp>("root");
};

TEST_F(EnvelopePanelSwitchersBuildTest, TheBuilderMakesBothAndAppliesTheParametersOnceLoaded)
{
    // The envelope panels sit inside Box, so the lookup has to go deeper than the root's direct
    // children. The style supplies synced-param="0"; without it the group would expect a second
    // parameter and refuse the single one given.
    const std::string path = mFolder.Write("Test_gui.xml", R"(<rootnode syntax_version="2">
        <predefined-styles><predefined-style title="unsynced" synced-param="0"/></predefined-styles>
        <components x="0" y="0" w="100" h="100">
          <smartcomponent title="Box" x="0" y="0" w="100" h="100">
            <smartcomponent title="Env0" x="0" y="0" w="10" h="10"/><smartcomponent title="Env1" x="0" y="0" w="10" h="10"/>
            <smartcomponent title="Env2" x="0" y="0" w="10" h="10"/>
          </smartcomponent>
          <smartcomponent title="Tab0" x="0" y="0" w="10" h="10"/><smartcomponent title="Tab1" x="0" y="0" w="10" h="10"/>
          <smartcomponent title="Tab2" x="0" y="0" w="10" h="10"/>
        </components>
        <actions>
          <envelopepanelmanager title="envs" nb-env="2">
            <multiple_params param="Sel"/><multiple_params param="E1"/><multiple_params param="E2"/>
            <panel name="Env0"/><panel name="Env1"/><panel name="Env2"/>
          </envelopepanelmanager>
          <env_tabbed_group title="tabs" predefined-style="unsynced" param="Tab">
            <envelope component="Tab0"/><envelope component="Tab1"/><envelope component="Tab2"/>
          </env_tabbed_group>
        </actions></rootnode>)");
    UiTest::ParamStoreBuilder builder(mStore, mRoot.get());
    ASSERT_TRUE(builder.BuildUI(path, "", "", false, nullptr)) << builder.GetLastError();
    auto* tabs = dynamic_cast<EnvelopeTabbedGroup*>(builder.FindAction("tabs"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_FALSE(tabs->IsSynced());
    ASSERT_NE(dynamic_cast<EnvelopePanelManager*>(builder.FindAction("envs")), nullptr);

    std::string shown;
    for (const char* name : {"Env0", "Env1", "Env2", "Tab0", "Tab1", "Tab2"})
        shown += builder.FindComponent(name)->isVisible() ? '1' : '0';
    // Env2 and Tab1 show, matching the starting values. Nothing was changed after the build, so
    // this state comes from the pass made once loading was complete.
    EXPECT_EQ(shown, "001010");
}

} // namespace
