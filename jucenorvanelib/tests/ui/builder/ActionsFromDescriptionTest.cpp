#include "UIBuilderTestSupport.h"

#include "Actions/Layout.h"
#include "Actions/ResizableTabbedGroup.h"
#include "Actions/ResizableTabbedGroupControlled.h"
#include "Actions/SlidingTabbedGroupControlled.h"
#include "Actions/TabbedGroup.h"
#include "ParamStoreBuilder.h"
#include "Widgets/ButtonBase.h"

#include <gtest/gtest.h>

namespace {

using namespace UIBuilderTest;

class ActionsFromDescriptionTest : public BuilderFixture
{
protected:
    static std::string Components()
    {
        return R"(<button title="b0"/><button title="b1"/><smartcomponent title="p0"/><smartcomponent title="p1"/>)"
               R"(<smartcomponent title="col" w="100" h="100"><smartcomponent title="i0" w="100" h="30"/>)"
               R"(<smartcomponent title="i1" w="100" h="40"/></smartcomponent>)";
    }
};

TEST_F(ActionsFromDescriptionTest, ATabbedGroupAndALayoutAreBuiltConnectedAndApplied)
{
    ASSERT_TRUE(Build(Description(Components(), R"(
        <tabbed_group title="tabs"><controller control="b0" component="p0"/><controller control="b1" component="p1"/>
            <default idx="1"/></tabbed_group>
        <layout title="lay" component="col" tabbed-group="tabs"><smartcomponent title="i0"/><smartcomponent title="i1"/></layout>)")))
        << mBuilder->GetLastError();
    auto* group = dynamic_cast<Norvane::JuceNorvaneLib::TabbedGroup*>(mBuilder->FindAction("tabs"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetEntries().size(), 2u);
    EXPECT_FALSE(Find("p0")->isVisible());
    EXPECT_TRUE(Find("p1")->isVisible());
    EXPECT_TRUE(dynamic_cast<Norvane::JuceNorvaneLib::Widgets::ButtonBase*>(Find("b1"))->GetToggleState());
    ASSERT_NE(dynamic_cast<Norvane::JuceNorvaneLib::Layout*>(mBuilder->FindAction("lay")), nullptr);
    EXPECT_EQ(Find("col")->getHeight(), 70);
    EXPECT_EQ(Find("i1")->getY(), 30);
}

TEST_F(ActionsFromDescriptionTest, AControllerThatIsNoButtonIsRefused)
{
    EXPECT_FALSE(Build(Description(Components(),
                                   R"(<tabbed_group title="tabs"><controller control="p0" component="p1"/></tabbed_group>)")));
    EXPECT_NE(mBuilder->GetLastError().find("Controller (p0) on group tabs should be a ButtonBase object (button, ibutton)"),
              std::string::npos)
        << mBuilder->GetLastError();
}

// A tabbed group whose controllers or default name what is not there is refused, and the error
// names the group the name was written in. Pieces of a component list are taken as written: only a
// trailing comma adds nothing.
TEST_F(ActionsFromDescriptionTest, ATabbedGroupNamingAMissingComponentIsRefusedWithTheGroupsName)
{
    struct Case
    {
        const char* what;
        const char* group;
        const char* expected;
    };
    const Case cases[] = {
        {"a button no component has", R"(<controller control="nobody" component="p0"/>)",
         "Widget (nobody) not found on node tabs"},
        {"a default no component has", R"(<controller control="b0" component="p0"/><default component="nobody"/>)",
         "Widget (nobody) not found on node tabs"},
        {"a page no component has", R"(<controller control="b0" component="p0,nobody"/>)",
         "[tabs] Mandatory component nobody not found."},
        {"an empty piece before a page", R"(<controller control="b0" component=",p0"/>)",
         "[tabs] Mandatory component  not found."},
        {"an empty piece between pages", R"(<controller control="b0" component="p0,,p1"/>)",
         "[tabs] Mandatory component  not found."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Build(Description(Components(), std::string(R"(<tabbed_group title="tabs">)") + c.group
                                                         + "</tabbed_group>")));
        EXPECT_NE(mBuilder->GetLastError().find(c.expected), std::string::npos) << mBuilder->GetLastError();
    }

    ASSERT_TRUE(Build(Description(Components(), R"(<tabbed_group title="tabs"><controller control="b0" component="p0,p1,"/>)"
                                                R"(<controller control="b1" component=""/></tabbed_group>)")))
        << mBuilder->GetLastError();
    auto* group = dynamic_cast<Norvane::JuceNorvaneLib::TabbedGroup*>(mBuilder->FindAction("tabs"));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetEntries().size(), 2u);
    EXPECT_EQ(group->GetEntries()[0].pages, (std::vector<Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent*>{
                                                Find("p0"), Find("p1")}));
    EXPECT_TRUE(group->GetEntries()[1].pages.empty());
}

// The sliding and the resizable groups from their tags: each takes its page from the parameter
// ("Page", three values) or from its buttons, and the resizable kinds fit their base to the page.
TEST_F(ActionsFromDescriptionTest, TheSlidingAndResizableGroupsAreBuiltFromTheirTags)
{
    UiTest::ParamStore store;
    auto& page = store.mParams[5] = UiTest::NamedParam("Page", 0.0f, 0.0f);
    page.mItems = {"A", "B", "C"};
    const std::string components =
        R"(<button title="b0"/><button title="b1"/><button title="b2"/><button title="c0"/><button title="c1"/>)"
        R"(<smartcomponent title="base" w="10" h="10"/><smartcomponent title="base2" w="10" h="10"/>)"
        R"(<smartcomponent title="p0" w="100" h="50"/><smartcomponent title="p1" w="100" h="80"/>)"
        R"(<smartcomponent title="p2" w="100" h="20"/><smartcomponent title="q0" w="60" h="30"/>)"
        R"(<smartcomponent title="q1" w="60" h="70"/>)";
    const std::string actions =
        R"(<sliding_tabbed_group title="slide" time-ms="200" horizontal-sliding="1">)"
        R"(<controller control="b0" component="p0"/><controller control="b1" component="p1"/>)"
        R"(<controller control="b2" component="p2"/><default param="Page"/></sliding_tabbed_group>)"
        R"(<resizable_tabbed_group title="fit" base-component="base" base-h="5">)"
        R"(<controller control="c0" component="q0"/><controller control="c1" component="q1"/>)"
        R"(<default idx="0"/></resizable_tabbed_group>)"
        R"(<resizable_tabbed_group title="fitbound" base-component="base2" base-h="5">)"
        R"(<controller control="b0" component="p0"/><controller control="b1" component="p1"/>)"
        R"(<controller control="b2" component="p2"/><default param="Page"/></resizable_tabbed_group>)";
    UiTest::ParamStoreBuilder builder(store, mRoot.get());
    ASSERT_TRUE(builder.BuildUI(mFolder.Write("Test_gui.xml", Description(components, actions)), "", "", false, nullptr))
        << builder.GetLastError();

    auto* sliding = dynamic_cast<Norvane::JuceNorvaneLib::SlidingTabbedGroupControlled*>(builder.FindAction("slide"));
    ASSERT_NE(sliding, nullptr);
    EXPECT_EQ(sliding->GetSteps(), 4);
    store.SetFromHost(5, 1.0f);
    EXPECT_TRUE(sliding->isTimerRunning()) << "a change of page slides";
    for (int tick = 0; tick < 5; ++tick)
        sliding->timerCallback();
    EXPECT_FALSE(sliding->isTimerRunning());
    EXPECT_TRUE(builder.FindComponent("p2")->isVisible());
    EXPECT_EQ(builder.FindComponent("base2")->getHeight(), 25) << "the bound kind fits page 2 and its 5 pixels";

    ASSERT_NE(dynamic_cast<Norvane::JuceNorvaneLib::ResizableTabbedGroup*>(builder.FindAction("fit")), nullptr);
    EXPECT_EQ(builder.FindComponent("base")->getHeight(), 35) << "page q0 and the base's 5 pixels";
    ASSERT_NE(dynamic_cast<Norvane::JuceNorvaneLib::ResizableTabbedGroupControlled*>(builder.FindAction("fitbound")),
              nullptr);
}

} // namespace
