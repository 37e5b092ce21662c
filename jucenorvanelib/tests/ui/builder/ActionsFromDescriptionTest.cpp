#include "UIBuilderTestSupport.h"

#include "Actions/Layout.h"
#include "Actions/TabbedGroup.h"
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

} // namespace
