/*
 * Checks two ways of placing components: Positionner, which applies named layouts whose positions
 * are fractions of a parent, and RelativePositionner, which sets a component against a side of
 * another one. Most tests build a small component tree from a description, fetch the action by
 * title, then call a slot or change a component and compare the resulting bounds.
 * PositionnerControlled is the variant in which a discrete parameter picks the layout instead of
 * the UseLayout slot. Further tests delete components while an action still refers to them, or
 * feed in broken descriptions and compare the error text and its source.
 */
#include "Actions/Positionner.h"
#include "Actions/PositionnerControlled.h"
#include "Actions/RelativePositionner.h"

#include "DispatchTestSupport.h"
#include "ui/ExceptionText.h"
#include "ui/ParamBindingTestSupport.h"
#include "ui/builder/BuilderTestSupport.h"
#include "ui/builder/UIBuilderTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using DispatchTest::Call;
using Norvane::JuceNorvaneLib::Actions::Positionner;
using Norvane::JuceNorvaneLib::Actions::PositionnerControlled;
using Norvane::JuceNorvaneLib::Actions::RelativePositionner;
using Norvane::JuceNorvaneLib::Testing::ErrorOf;
using UIBuilderTest::BuilderFixture;
namespace DUI = Norvane::JuceNorvaneLib::DeclarativeUI;

// A panel of 400 x 200 holding a (100 x 10 at 40, 20) and b (30 x 30 at 0, 0).
const std::string kPanel = R"(<smartcomponent title="panel" x="0" y="0" w="400" h="200">)"
                           R"(<smartcomponent title="a" x="40" y="20" w="100" h="10"/>)"
                           R"(<smartcomponent title="b" x="0" y="0" w="30" h="30"/></smartcomponent>)";

// Layout "one" gives a centre and a y, "two" leaves out a's position and gives b two competing x
// values, and "none" has no components. The order of definition does not set the indices; those
// come from the items under "layouts".
const std::string kLayouts = R"(<layout name="one"><component name="a" center-x="PW/2" y="PH/4"/>)"
                             R"(<component name="b" x="1" hide="true"/></layout>)"
                             R"(<layout name="two"><component name="a"/><component name="b" x="10" center-x="999"/></layout>)"
                             R"(<layout name="none"/>)";

class PositionnerTest : public BuilderFixture
{
protected:
    // The items become the indices of UseLayout, in the order written, and a layout may be listed
    // more than once. The cast to a reference throws if the action is of another type.
    Positionner& Build(const std::string& items)
    {
        EXPECT_TRUE(BuilderFixture::Build(Description(kPanel, R"(<positionner title="pos" parent="panel">)" + kLayouts
                                                                  + "<layouts>" + items + "</layouts></positionner>")));
        return dynamic_cast<Positionner&>(*mBuilder->FindAction("pos"));
    }
    juce::Rectangle<int> BoundsOf(const char* name) { return Find(name)->getBounds(); }
};

TEST_F(PositionnerTest, LayoutsPlaceByFractionsOfTheParentAndShowOrHide)
{
    Positionner& positionner = Build(R"(<item name="one"/><item name="two"/><item name="one"/><item name="none"/>)");
    ASSERT_EQ(positionner.GetLayouts()[0].entries[0].relativeX, 0.375f) << "centre 200 less half of 100, over 400";

    Call<void(int)>(positionner, "UseLayout", 0);
    // 0.375 of 400 is 150, and y = PH/4 is 50 of 200, stored as 0.25. The size stays 100 x 10,
    // because a layout sets position and visibility.
    EXPECT_EQ(BoundsOf("a"), juce::Rectangle<int>(150, 50, 100, 10));
    EXPECT_FALSE(Find("b")->isVisible());

    // Fractions of the size at build time, scaled by the parent's size now (the panel itself
    // scales its children's sizes; the positionner keeps whatever size they have).
    Find("panel")->setSize(800, 400);
    const auto size = BoundsOf("a").getWidth();
    Call<void(int)>(positionner, "UseLayout", 1);
    // Built at 40, 20 in a panel of 400 x 200, so both fractions are 0.1, which gives 80 and 40 in
    // 800 x 400. For b, 10/400 of 800 is 20.
    EXPECT_EQ(BoundsOf("a").getPosition(), juce::Point<int>(80, 40)) << "no x: where it was at build time";
    EXPECT_EQ(BoundsOf("a").getWidth(), size);
    EXPECT_EQ(BoundsOf("b").getPosition(), juce::Point<int>(20, 0)) << "x wins over center-x";
    // Layout "one" had hidden b; an entry without "hide" shows its component again.
    EXPECT_TRUE(Find("b")->isVisible());

    Call<void(int)>(positionner, "UseLayout", 2);
    EXPECT_EQ(BoundsOf("a").getPosition(), juce::Point<int>(300, 100)) << "the same layout under two indices";
    for (int outside : {-1, 4, 99})
    {
        // Applied before every index outside the list, so both kinds of call have to leave a at
        // 0.375 x 800 = 300 and 0.25 x 400 = 100.
        Call<void(int)>(positionner, "UseLayout", 3); // a layout without components changes nothing
        Call<void(int)>(positionner, "UseLayout", outside);
        EXPECT_EQ(BoundsOf("a").getPosition(), juce::Point<int>(300, 100)) << outside;
    }
}

TEST_F(PositionnerTest, APositionTruncatesTowardZero)
{
    ASSERT_TRUE(BuilderFixture::Build(Description(kPanel)));
    Norvane::JuceNorvaneLib::Actions::PositionnerLayoutEntry entry;
    entry.componentName = "a";
    entry.component = Find("a");
    // On a panel of 100 x 100 these give 33.33 and 99.9. The second value is the telling one:
    // rounding would yield 100 instead of 99.
    entry.relativeX = 0.3333f;
    entry.relativeY = 0.999f;
    Norvane::JuceNorvaneLib::Actions::PositionnerLayout layout;
    layout.name = "l";
    layout.entries.push_back(entry);
    Positionner positionner("pos", {layout}, {"l"}, nullptr);
    Find("panel")->setSize(100, 100);
    positionner.ApplyLayout(0);
    EXPECT_EQ(BoundsOf("a").getPosition(), juce::Point<int>(33, 99));
}

TEST_F(PositionnerTest, ADestroyedComponentIsLeftOutOfLaterLayouts)
{
    Positionner& positionner = Build(R"(<item name="one"/>)");
    auto* a = Find("a");
    // The component is deleted by its parent, without telling the positionner directly, and the
    // layout still holds an entry for it.
    dynamic_cast<DUI::SmartComponent*>(a->getParentComponent())->DeleteChild(a);
    positionner.ApplyLayout(0);
    EXPECT_FALSE(Find("b")->isVisible()) << "the rest of the layout still applies";
    auto* panel = Find("panel");
    dynamic_cast<DUI::SmartComponent*>(panel->getParentComponent())->DeleteChild(panel);
    EXPECT_EQ(positionner.GetParent(), nullptr);
    // Neither the parent nor a component of the layout exists any more; the call has to return
    // without touching them.
    positionner.ApplyLayout(0);
}

TEST_F(PositionnerTest, FaultsOfTheDescriptionStopTheBuild)
{
    ASSERT_TRUE(BuilderFixture::Build(Description(kPanel)));
    // Gives b a height of 0 for the case that names it as parent: positions are divided by the
    // parent's size, so a parent without one is refused.
    Find("b")->setSize(30, 0);
    const auto build = [&](const std::string& action) {
        return Norvane::JuceNorvaneLib::Testing::ErrorAndSourceOf([&] {
            DUI::SShared& shared = mBuilder->GetContext();
            Norvane::JuceNorvaneLib::Testing::DescriptionFiles files;
            Positionner::Create(*files.Parse(action), "pos", shared);
        });
    };
    struct Case
    {
        const char* action;
        const char* message;
        const char* source; // null: any
    };
    // The cases go through the stages of reading a description: the parent, then the layouts and
    // their components, then the list of items. Duplicate names are refused both among layouts and
    // within one layout, and an item has to name a layout defined above it.
    const Case cases[] = {
        {R"(<positionner><layouts/></positionner>)", "Attribute (parent) required not defined", nullptr},
        {R"(<positionner parent="zz"><layouts/></positionner>)", "pos: Component zz not found.", "actions/Positionner"},
        {R"(<positionner parent="b"><layouts/></positionner>)", "pos: Component b has no size to place components in.",
         "actions/Positionner"},
        {R"(<positionner parent="panel"><layout name="l"/><layout name="l"/><layouts/></positionner>)",
         "[Positionner] pos - layout l already found", "Create"},
        {R"(<positionner parent="panel"><layout name="l"><component name="a"/><component name="a"/></layout><layouts/></positionner>)",
         "[Positionner] pos - layout l - component a already found", "Create"},
        {R"(<positionner parent="panel"><layout name="l"><component name="zz"/></layout><layouts/></positionner>)",
         "Component zz not found for Positionner pos", "Create"},
        {R"(<positionner parent="panel"><layouts><item name="l"/></layouts></positionner>)",
         "[Positionner] pos - layout l not found", "Positionner"},
    };
    for (const Case& c : cases)
    {
        const auto [message, source] = build(c.action);
        EXPECT_EQ(message, c.message) << c.action;
        if (c.source != nullptr)
        {
            EXPECT_EQ(source, c.source) << c.action;
        }
    }
    const auto [missing, missingSource] = build(R"(<positionner parent="panel"/>)");
    // This message is matched only in part, unlike those in the table, which are compared whole.
    EXPECT_NE(missing.find("layouts"), std::string::npos);
    EXPECT_EQ(missingSource, "actions/Positionner");
}

class PositionnerControlledTest : public BuilderFixture
{
protected:
    PositionnerControlledTest()
    {
        mStore.mParams[5] = UiTest::NamedParam("PAGE", 0.0f, 0.0f);
        // The two items are what makes PAGE discrete; LEVEL gets none and serves as the parameter
        // to be refused.
        mStore.mParams[5].mItems = {"one", "two"};
        mStore.mParams[6] = UiTest::NamedParam("LEVEL", 0.0f, 0.0f);
        EXPECT_TRUE(BuilderFixture::Build(Description(kPanel)));
    }
    // A context of its own that knows the built components and resolves the parameters' names.
    std::unique_ptr<Positionner> Create(const std::string& param, const std::string& items)
    {
        DUI::SShared::Setup setup = Norvane::JuceNorvaneLib::Testing::TestSetup();
        setup.mControllerGenerator = &mStore;
        // Other names resolve to an id that has no parameter in the store.
        setup.mParamIdResolver = [](std::string_view, std::string_view name, bool&) {
            return name == "PAGE" ? 5u : name == "LEVEL" ? 6u : 0xFFFFFFFFu;
        };
        mShared = std::make_unique<DUI::SShared>(setup);
        // Copies the name table of the built tree, so the positionner moves the very components
        // that Find returns.
        mShared->mComponents = mBuilder->GetContext().mComponents;
        const std::string xml = R"(<positionner parent="panel" param=")" + param + "\">" + kLayouts + "<layouts>" + items
                                + "</layouts></positionner>";
        return Positionner::Create(*mFiles.Parse(xml), "pos", *mShared);
    }
    UiTest::ParamStore mStore;
    std::unique_ptr<DUI::SShared> mShared;
    // A member, not a local of Create, so the parsed description lasts as long as the fixture.
    Norvane::JuceNorvaneLib::Testing::DescriptionFiles mFiles;
};

TEST_F(PositionnerControlledTest, TheParameterChoosesTheLayoutAtLoadAtEveryChangeAndAtEveryResize)
{
    // Listed in the opposite order to their definition: value 0 means "two", which leaves a at its
    // built x of 40, and value 1 means "one".
    const auto positionner = Create("PAGE", R"(<item name="two"/><item name="one"/>)");
    ASSERT_NE(dynamic_cast<PositionnerControlled*>(positionner.get()), nullptr);
    positionner->onAllGUILoaded();
    EXPECT_EQ(Find("a")->getX(), 40);
    mStore.SetFromHost(5, 1.0f);
    EXPECT_EQ(Find("a")->getBounds(), juce::Rectangle<int>(150, 50, 100, 10));
    Find("panel")->setSize(800, 400);
    // No call is made after the resize. The layout chosen last is applied again by itself, and
    // 0.375 of 800 is 300.
    EXPECT_EQ(Find("a")->getPosition(), juce::Point<int>(300, 100));
    DUI::SignalInfo info;
    // The slot is withheld here, which leaves the parameter as the one way to choose a layout.
    EXPECT_FALSE(positionner->GetSlot("UseLayout", info));
}

TEST_F(PositionnerControlledTest, TheParameterMustBeDiscreteWithOneItemPerLayout)
{
    EXPECT_EQ(ErrorOf([&] { Create("LEVEL", R"(<item name="one"/>)"); }),
              "[Positionner] pos : associated parameter should be discrete");
    // PAGE has two items, so a list of one layout would leave its second value without a target.
    EXPECT_EQ(ErrorOf([&] { Create("PAGE", R"(<item name="one"/>)"); }), "[Positionner] pos : expected 2 layouts children");
}

// c (20 x 20 at 5, 5) placed against r (40 x 30 at 100, 100); "gate" a condition component.
class RelativePositionnerTest : public BuilderFixture
{
protected:
    static constexpr const char* kComponents =
        R"(<smartcomponent title="c" x="5" y="5" w="20" h="20"/><smartcomponent title="r" x="100" y="100" w="40" h="30"/>)"
        R"(<smartcomponent title="gate"/>)";

    RelativePositionner& Build(const std::string& action)
    {
        EXPECT_TRUE(BuilderFixture::Build(Description(kComponents, action)));
        return dynamic_cast<RelativePositionner&>(*mBuilder->FindAction("rp"));
    }
    juce::Rectangle<int> C() { return Find("c")->getBounds(); }
};

TEST_F(RelativePositionnerTest, EachDirectionPlacesAgainstTheReference)
{
    struct Case
    {
        const char* rule;
        juce::Rectangle<int> expected;
    };
    // The direction defaults to top: y = 100 - 20 = 80, with x untouched. The offset is a fraction
    // of c's own size and is added to the coordinate: below r, 130 + 0.5 x 20 = 140; to the left,
    // 80 - 0.25 x 20 = 75. With adapt_size, c also takes r's position and length along the shared
    // edge, so it becomes 30 high on the right and 40 wide on top. An offset that is not a number
    // counts as 0.
    for (const Case& c : std::vector<Case>{
             {R"(reference_comp="r")", {5, 80, 20, 20}},
             {R"(reference_comp="r" direction="bottom" offset="0.5")", {5, 140, 20, 20}},
             {R"(reference_comp="r" direction="left" offset="-0.25")", {75, 5, 20, 20}},
             {R"(reference_comp="r" direction="right" adapt_size="1")", {140, 100, 20, 30}},
             {R"(reference_comp="r" direction="top" adapt_size="true" offset="abc")", {100, 80, 40, 20}},
         })
    {
        RelativePositionner& positionner =
            Build(R"(<relative-positionner title="rp" comp="c" )" + std::string(c.rule) + "/>");
        positionner.onAllGUILoaded();
        EXPECT_EQ(C(), c.expected) << c.rule;
    }
}

TEST_F(RelativePositionnerTest, TheFirstRuleWhoseConditionHoldsWinsAndTheReferenceIsFollowed)
{
    RelativePositionner& positionner = Build(
        R"(<relative-positionner title="rp" comp="c"><condition reference_comp="r" if_comp="gate" direction="right"/>)"
        R"(<condition reference_comp="r" direction="bottom"/></relative-positionner>)");
    Find("gate")->setVisible(false); // heard: the second rule applies
    Call<void()>(positionner, "reposition");
    // Below r, whose lower edge is at 100 + 30.
    EXPECT_EQ(C().getY(), 130);
    Find("c")->setTopLeftPosition(5, 5); // its own moves are not heard
    EXPECT_EQ(C(), juce::Rectangle<int>(5, 5, 20, 20));
    Find("gate")->setVisible(true);
    // Showing the gate makes the first rule hold again, and it is applied without a call. It sets
    // x alone, to 100 + 40, so y keeps the 5 given by hand.
    EXPECT_EQ(C(), juce::Rectangle<int>(140, 5, 20, 20));
    Find("r")->setTopLeftPosition(200, 10);
    EXPECT_EQ(C(), juce::Rectangle<int>(240, 5, 20, 20));
}

TEST_F(RelativePositionnerTest, AHiddenComponentIsNotMovedAndNoLaterRuleIsTried)
{
    RelativePositionner& positionner = Build(
        R"(<relative-positionner title="rp" comp="c"><condition reference_comp="r" adapt_visibility="0"/>)"
        R"(<condition reference_comp="r" direction="bottom"/></relative-positionner>)");
    Find("c")->setVisible(false);
    const auto before = C();
    // With adapt_visibility off, c stays hidden. Its first rule still counts as the one that
    // holds, or the second would have moved c to y = 130.
    positionner.Reposition();
    EXPECT_EQ(C(), before);

    RelativePositionner& following = Build(R"(<relative-positionner title="rp" comp="c" reference_comp="r"/>)");
    Find("c")->setTopLeftPosition(5, 5);
    Find("r")->setVisible(false);
    following.Reposition();
    // Without that attribute c takes over r's visibility, and once hidden it is not placed, so it
    // keeps the position set above.
    EXPECT_FALSE(Find("c")->isVisible());
    EXPECT_EQ(C(), juce::Rectangle<int>(5, 5, 20, 20));
}

TEST_F(RelativePositionnerTest, AfterAnyWatchedComponentIsDestroyedNothingIsPlaced)
{
    for (const char* destroyed : {"gate", "c"})
    {
        RelativePositionner& positionner =
            Build(R"(<relative-positionner title="rp" comp="c" reference_comp="r" if_comp="gate"/>)");
        Find("c")->setTopLeftPosition(5, 5);
        auto* component = Find(destroyed);
        dynamic_cast<DUI::SmartComponent*>(component->getParentComponent())->DeleteChild(component);
        EXPECT_TRUE(positionner.IsDeleted()) << destroyed;
        // Moving the reference would normally trigger a placement, and the slot asks for one
        // directly; both have to do nothing once a watched component is gone.
        Find("r")->setTopLeftPosition(50, 50);
        Call<void()>(positionner, "reposition");
        if (std::string(destroyed) != "c") // the registry still names the destroyed one
        {
            EXPECT_EQ(C(), juce::Rectangle<int>(5, 5, 20, 20));
        }
    }
}

TEST_F(RelativePositionnerTest, FaultsOfTheDescriptionStopTheBuild)
{
    ASSERT_TRUE(BuilderFixture::Build(Description(kComponents)));
    struct Case
    {
        const char* xml;
        const char* message;
        const char* source;
    };
    // Sources tell the stage: the component to move is looked up in Create, the rules are read in
    // GetInfo. Direction names are case-sensitive, so "Top" is as unknown as "up".
    const Case cases[] = {
        {R"(<relative-positionner reference_comp="r"/>)", "Attribute (comp) required not defined",
         "actions/RelativePositionner"},
        {R"(<relative-positionner comp="zz" reference_comp="r"/>)", "Component zz not found for Positionner rp",
         "Create"},
        {R"(<relative-positionner comp="c"/>)", "reference_comp is mandatory for repositionner rp", "GetInfo"},
        // The rule's attributes are all read before the missing reference is refused.
        {R"(<relative-positionner comp="c" if_comp="zz"/>)", "Component zz not found for Positionner rp", "GetInfo"},
        {R"(<relative-positionner comp="c" direction="up"/>)", "Direction up unknown for Positionner rp", "GetInfo"},
        {R"(<relative-positionner comp="c" reference_comp="r" if_comp="zz"/>)",
         "Component zz not found for Positionner rp", "GetInfo"},
        {R"(<relative-positionner comp="c" reference_comp="r" direction="Top"/>)",
         "Direction Top unknown for Positionner rp", "GetInfo"},
    };
    Norvane::JuceNorvaneLib::Testing::DescriptionFiles files;
    for (const Case& c : cases)
    {
        const auto [message, source] = Norvane::JuceNorvaneLib::Testing::ErrorAndSourceOf(
            [&] { RelativePositionner::Create(*files.Parse(c.xml), "rp", mBuilder->GetContext()); });
        EXPECT_EQ(message, c.message) << c.xml;
        EXPECT_EQ(source, c.source) << c.xml;
    }
    // Checks just that an error is raised: adapt_size takes "1" and "true", as used above, but not
    // "yes".
    EXPECT_NE(ErrorOf([&] {
                  RelativePositionner::Create(
                      *files.Parse(R"(<relative-positionner comp="c" reference_comp="r" adapt_size="yes"/>)"), "rp",
                      mBuilder->GetContext());
              }),
              "(no error)");
}

} // namespace
