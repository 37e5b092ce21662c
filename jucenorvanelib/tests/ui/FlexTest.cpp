#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Flex.h"
#include "DeclarativeUI/NorvaneContext.h"

#include "ui/builder/BuilderTestSupport.h"
#include "ui/builder/UIBuilderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace UIBuilderTest;
using namespace std::chrono_literals;

class FlexTest : public BuilderFixture
{
protected:
    juce::Rectangle<int> BoundsOf(const std::string& name) const
    {
        SmartComponent* c = Find(name);
        return c != nullptr ? c->getBounds() : juce::Rectangle<int>(-1, -1, -1, -1);
    }
};

// Each child is placed by the toolkit's flexbox from its own flex settings.
TEST_F(FlexTest, ChildrenLandWhereTheirFlexSettingsPutThem)
{
    struct Case
    {
        const char* what;
        std::string description;
        std::map<std::string, juce::Rectangle<int>> expected;
    };
    const std::string row = R"(<flex-horizontal title="box" x="0" y="0" w="300" h="50" align-items="flex-start">)";
    const std::string column = R"(<flex-vertical title="box" x="0" y="0" w="100" h="200" align-items="flex-start">)";
    const std::vector<Case> cases = {
        {"order, fixed sizes, a grower with a margin",
         row + R"(<smartcomponent title="a" w="50" h="20"/>
                  <smartcomponent title="b" w="10" h="20" flex="1" flex-margin-left="10"/>
                  <smartcomponent title="c" w="30" h="20" flex-order="-1"/></flex-horizontal>)",
         {{"c", {0, 0, 30, 20}}, {"a", {30, 0, 50, 20}}, {"b", {90, 0, 210, 20}}}},
        {"a grower stops at its maximum, the other takes the rest",
         row + R"(<smartcomponent title="a" w="50" h="20"/>
                  <smartcomponent title="b" w="10" h="20" flex="1" max-width="40"/>
                  <smartcomponent title="e" w="10" h="20" flex="1"/></flex-horizontal>)",
         {{"a", {0, 0, 50, 20}}, {"b", {50, 0, 40, 20}}, {"e", {90, 0, 210, 20}}}},
        // The toolkit's flexbox gives the minimum first and shares what is left (150 each without it).
        {"a grower keeps its minimum",
         row + R"(<smartcomponent title="a" w="10" h="20" flex="1" min-width="200"/>
                  <smartcomponent title="b" w="10" h="20" flex="1"/></flex-horizontal>)",
         {{"a", {0, 0, 250, 20}}, {"b", {250, 0, 50, 20}}}},
        {"a column shares the free height, margins included",
         column + R"(<smartcomponent title="a" w="40" h="30"/>
                     <smartcomponent title="b" w="40" h="10" flex="1" flex-margin-top="5" flex-margin-bottom="5"/>
                     <smartcomponent title="e" w="40" h="10" flex="1"/></flex-vertical>)",
         {{"a", {0, 0, 40, 30}}, {"b", {0, 35, 40, 80}}, {"e", {0, 120, 40, 80}}}},
        {"self alignment and a hidden child that takes no space",
         row + R"(<smartcomponent title="h" w="60" h="20" hide="1"/>
                  <smartcomponent title="a" w="50" h="20" align-self="center"/>
                  <smartcomponent title="b" w="50" h="20" align-self="flex-end"/></flex-horizontal>)",
         {{"a", {0, 15, 50, 20}}, {"b", {50, 30, 50, 20}}}},
        {"reversed row",
         R"(<flex-horizontal title="box" x="0" y="0" w="300" h="50" reverse="1" align-items="flex-start">
                  <smartcomponent title="a" w="50" h="20"/><smartcomponent title="b" w="30" h="20"/></flex-horizontal>)",
         {{"a", {250, 0, 50, 20}}, {"b", {220, 0, 30, 20}}}},
        {"centred with space between",
         R"(<flex-horizontal title="box" x="0" y="0" w="300" h="50" horizontal-align="space-between" align-items="center">
                  <smartcomponent title="a" w="50" h="20"/><smartcomponent title="b" w="30" h="10"/></flex-horizontal>)",
         {{"a", {0, 15, 50, 20}}, {"b", {270, 20, 30, 10}}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Build(Description(c.description))) << mBuilder->GetLastError();
        ASSERT_NE(dynamic_cast<Flex*>(Find("box")), nullptr);
        for (const auto& [name, bounds] : c.expected)
            EXPECT_EQ(BoundsOf(name), bounds) << name;
    }
}

// A half-scaled child takes half the render context's desktop scale, as the widget base places
// such children; a scaled one the scale factor whatever the context.
TEST_F(FlexTest, AHalfScaledChildFollowsTheDesktopScaleOfTheRenderContext)
{
    ASSERT_TRUE(Build(Description(R"(<flex-horizontal title="box" x="0" y="0" w="300" h="100" align-items="flex-start"
                                          force-scale-resize="0">
          <smartcomponent title="half" w="40" h="20" using-desktop-scale="1"/>
          <smartcomponent title="scaled" w="40" h="20" using-scale="1"/></flex-horizontal>)")))
        << mBuilder->GetLastError();
    Norvane::JuceNorvaneLib::DeclarativeUI::NorvaneContext context;
    context.mDesktopScale = 3.0f;
    Find("box")->SetRenderContext(&context);
    Find("box")->LayoutChildren();
    EXPECT_EQ(BoundsOf("half"), juce::Rectangle<int>(0, 0, 60, 30));
    EXPECT_EQ(BoundsOf("scaled"), juce::Rectangle<int>(60, 0, 40, 20));
    Find("box")->SetRenderContext(nullptr);
    Find("box")->LayoutChildren();
    EXPECT_EQ(BoundsOf("half"), juce::Rectangle<int>(0, 0, 20, 10));
}

TEST_F(FlexTest, AnUnknownSelfAlignmentIsRefused)
{
    EXPECT_FALSE(Build(Description(R"(<flex-horizontal title="box" x="0" y="0" w="300" h="50">
        <smartcomponent title="a" w="50" h="20" align-self="centre"/></flex-horizontal>)")));
    EXPECT_NE(mBuilder->GetLastError().find("centre: 'centre' doesn't exist."), std::string::npos)
        << mBuilder->GetLastError();
    EXPECT_FALSE(Build(Description(R"(<flex-horizontal title="box" x="0" y="0" w="300" h="50" wrap="wrap-reverse"/>)")));
    EXPECT_NE(mBuilder->GetLastError().find("wrap: 'wrap-reverse' doesn't exist."), std::string::npos)
        << mBuilder->GetLastError();
}

// The twelve flex settings are read from the element only under a flex container, and each reads
// and writes by name through the attribute schema.
TEST_F(FlexTest, FlexItemSettingsAreReadUnderAFlexAndAreAttributesByName)
{
    ASSERT_TRUE(Build(Description(R"(<flex-vertical title="box" x="0" y="0" w="100" h="200">
        <smartcomponent title="a" w="40" h="30" flex-order="2" flex="3" min-width="1" max-width="2*45" min-height="4"
            max-height="5" flex-margin-left="6" flex-margin-right="7" flex-margin-top="8" flex-margin-bottom="9"
            align-self="stretch" force-scale-resize="false"/>
        <smartcomponent title="d" w="40" h="30"/>
        </flex-vertical><smartcomponent title="outside" x="200" y="0" w="10" h="10" flex="3"/>)")))
        << mBuilder->GetLastError();
    const std::vector<std::pair<const char*, int>> read = {
        {"flex-order", 2}, {"flex", 3},           {"min-width", 1},          {"max-width", 90},
        {"min-height", 4}, {"max-height", 5},     {"flex-margin-left", 6},   {"flex-margin-right", 7},
        {"flex-margin-top", 8}, {"flex-margin-bottom", 9}, {"align-self", 4},
    };
    SmartComponent& a = *Find("a");
    const AttributesMap& map = a.GetAttributesMap();
    for (const auto& [name, value] : read)
        EXPECT_EQ(int(map.GetAttributeAccessor(name).getter(a)), value) << name;
    EXPECT_FALSE(bool(map.GetAttributeAccessor("force-scale-resize").getter(a)));

    // Defaults under a flex: margins 0; outside a flex nothing is read (margins stay unset).
    SmartComponent& d = *Find("d");
    EXPECT_EQ(int(map.GetAttributeAccessor("flex-margin-left").getter(d)), 0);
    EXPECT_EQ(int(map.GetAttributeAccessor("flex").getter(d)), -1);
    EXPECT_TRUE(bool(map.GetAttributeAccessor("force-scale-resize").getter(d)));
    SmartComponent& outside = *Find("outside");
    EXPECT_EQ(int(map.GetAttributeAccessor("flex").getter(outside)), -1);
    EXPECT_EQ(int(map.GetAttributeAccessor("flex-margin-left").getter(outside)), -1);

    // Writes by name store the value (no layout) and read back.
    map.GetAttributeAccessor("align-self").setter(d, AttributeValue(3));
    map.GetAttributeAccessor("max-height").setter(d, AttributeValue(12));
    EXPECT_EQ(d.GetFlexItem().alignSelf, 3);
    EXPECT_EQ(int(map.GetAttributeAccessor("max-height").getter(d)), 12);
}

TEST_F(FlexTest, TheContainersAttributesReadAndWriteByName)
{
    ASSERT_TRUE(Build(Description(R"(<flex-vertical title="box" x="0" y="0" w="100" h="200" wrap="wrap"
        vertical-align="center" align-content="space-around" align-items="flex-end" easing-type="BounceEaseOut"
        animation-duration="300" ignore-visible-state="true"/>)")))
        << mBuilder->GetLastError();
    auto& box = dynamic_cast<Flex&>(*Find("box"));
    const AttributesMap& map = box.GetAttributesMap();
    const auto read = [&](const char* name) { return map.GetAttributeAccessor(name).getter(box); };
    EXPECT_EQ(int(read("direction")), 2);
    EXPECT_EQ(int(read("wrap")), 1);
    EXPECT_EQ(int(read("horizontal-align")), 2); // justify-content, whatever the tag
    EXPECT_EQ(int(read("vertical-align")), 5);   // align-content
    EXPECT_EQ(int(read("align-items")), 2);
    EXPECT_EQ(unsigned(read("easing-type")), 29u);
    EXPECT_EQ(int(read("animation-duration")), 300);
    EXPECT_TRUE(bool(read("ignore-visible-state")));
    // A column that wraps grows its width.
    EXPECT_FALSE(box.GetOrientation().growsVertically);
    map.GetAttributeAccessor("wrap").setter(box, AttributeValue(0));
    EXPECT_TRUE(box.GetOrientation().growsVertically);
    map.GetAttributeAccessor("easing-type").setter(box, AttributeValue(7u));
    EXPECT_EQ(box.GetEasing(), Norvane::Easing::InQuart);
}

TEST(FlexOrientationTest, TheTableChoosesTheGrowthAxisAndTheFarthestItem)
{
    struct Case
    {
        int direction, wrap;
        bool last, vertical;
    };
    const std::vector<Case> cases = {
        {0, 0, true, false},  {0, 1, true, true},   {0, 2, false, true},  {1, 0, false, false},
        {1, 1, true, false},  {1, 2, false, true},  {2, 0, true, true},   {2, 1, true, false},
        {2, 2, false, false}, {3, 0, false, true},  {3, 1, true, false},  {3, 2, false, false},
        {4, 0, true, false},  {0, 3, true, false},  {-1, 0, true, false},
    };
    for (const Case& c : cases)
    {
        const Flex::FlexOrientation o = Flex::GetOrientation(c.direction, c.wrap);
        EXPECT_EQ(o.lastItemIsFarthest, c.last) << c.direction << "," << c.wrap;
        EXPECT_EQ(o.growsVertically, c.vertical) << c.direction << "," << c.wrap;
    }
}

// An adapting column takes the height of its content (plus one) and keeps it through its parent's
// layout; an empty one is one pixel long.
TEST_F(FlexTest, AnAdaptingContainerTakesItsContentsLength)
{
    ASSERT_TRUE(Build(Description(R"(<smartcomponent title="panel" x="0" y="0" w="400" h="400">
        <flex-vertical title="box" x="0" y="0" w="100" h="300" adapt-to-children-length="1">
          <smartcomponent title="a" w="40" h="30"/><smartcomponent title="b" w="40" h="40" flex-margin-bottom="4"/>
        </flex-vertical>
        <flex-horizontal title="empty" x="0" y="350" w="100" h="20" adapt-to-children-length="1"/>
        </smartcomponent>)")))
        << mBuilder->GetLastError();
    EXPECT_EQ(BoundsOf("box").getHeight(), 75);
    EXPECT_EQ(BoundsOf("b"), juce::Rectangle<int>(0, 30, 40, 40));
    EXPECT_EQ(BoundsOf("empty").getWidth(), 1);
    // The parent's layout keeps the new length.
    Find("panel")->setSize(400, 400);
    Find("panel")->LayoutChildren();
    EXPECT_EQ(BoundsOf("box").getHeight(), 75);

    // A child that hides asks for a new pass.
    Find("a")->setVisible(false);
    EXPECT_EQ(BoundsOf("b"), juce::Rectangle<int>(0, 0, 40, 40));
    EXPECT_EQ(BoundsOf("box").getHeight(), 45);
}

// A child that takes a height of its own whenever it is placed, the narrower the taller (as a list
// of names flowing in rows does), writing it into its parent's layout entry as such children do.
class FlexSelfSizingChild : public SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    static int HeightAt(int width) { return 400 / std::max(width, 1); }
    void resized() override
    {
        if (getHeight() == HeightAt(getWidth()))
            return;
        SetHeight(HeightAt(getWidth()));
        UpdateChildRelativeBounds();
    }
};

// A child that sized itself in the middle of a pass does not leave the children after it where
// its old size put them, and the adapting column ends under it.
TEST_F(FlexTest, ChildrenAfterOneThatSizedItselfWhilePlacedFollowIt)
{
    ASSERT_TRUE(Build(Description(R"(<smartcomponent title="panel" x="0" y="0" w="400" h="400">
        <flex-vertical title="box" x="0" y="0" w="100" h="300" adapt-to-children-length="1" align-items="flex-start"/>
        </smartcomponent>)")))
        << mBuilder->GetLastError();
    auto& box = dynamic_cast<Flex&>(*Find("box"));
    const auto add = [&](std::unique_ptr<SmartComponent> child, juce::Rectangle<int> bounds) -> SmartComponent& {
        SmartComponent& added = *child;
        added.setBounds(bounds);
        box.addAndMakeVisible(added);
        box.AddChild(std::move(child));
        return added;
    };
    SmartComponent& sizer = add(std::make_unique<FlexSelfSizingChild>("sizer"), {0, 0, 40, 10});
    SmartComponent& after = add(std::make_unique<SmartComponent>("after"), {0, 0, 40, 20});
    box.UpdateLayout();
    EXPECT_EQ(after.getBounds(), juce::Rectangle<int>(0, 10, 40, 20));
    EXPECT_EQ(box.getHeight(), 31);
    // A new width for it, as a new scale of the interface gives.
    for (const int width : {20, 80})
    {
        SCOPED_TRACE(width);
        box.SetChildLayoutLength(sizer, false, width / 100.0, width);
        box.UpdateLayout();
        const int height = FlexSelfSizingChild::HeightAt(width);
        EXPECT_EQ(sizer.getBounds(), juce::Rectangle<int>(0, 0, width, height));
        EXPECT_EQ(after.getBounds(), juce::Rectangle<int>(0, height, 40, 20));
        EXPECT_EQ(box.getHeight(), height + 20 + 1);
    }
}

// The growth axis follows the orientation table: a row grows its width, a wrapping row its height
// (its lines stack), a column its height and a wrapping column its width; the length is where the
// content ends plus one. (No child spans the container across: such a child would take its length.)
TEST_F(FlexTest, TheAdaptedLengthRunsAlongTheTablesGrowthAxis)
{
    struct Case
    {
        const char* element;
        int width, height; // after adapting
    };
    const std::string children = R"(<smartcomponent title="c1" w="40" h="20"/><smartcomponent title="c2" w="40" h="20"/>)"
                                 R"(<smartcomponent title="c3" w="40" h="20"/>)";
    const std::vector<Case> cases{
        {R"(flex-horizontal title="box" x="0" y="0" w="100" h="30")", 121, 30},
        {R"(flex-horizontal title="box" x="0" y="0" w="100" h="30" wrap="wrap")", 100, 41},
        {R"(flex-vertical title="box" x="0" y="0" w="50" h="50")", 50, 61},
        {R"(flex-vertical title="box" x="0" y="0" w="50" h="50" wrap="wrap")", 81, 50},
    };
    for (const Case& c : cases)
    {
        const std::string tag = std::string(c.element).substr(0, std::string(c.element).find(' '));
        ASSERT_TRUE(Build(Description(R"(<smartcomponent title="panel" x="0" y="0" w="400" h="400"><)"
                                      + std::string(c.element) + R"( adapt-to-children-length="1">)" + children + "</"
                                      + tag + "></smartcomponent>")))
            << mBuilder->GetLastError();
        EXPECT_EQ(BoundsOf("box").getWidth(), c.width) << c.element;
        EXPECT_EQ(BoundsOf("box").getHeight(), c.height) << c.element;
    }
}

// The resize animation runs on the container's timer and follows its clock.
class FlexAnimationTest : public UiTest::UiFixture
{
protected:
    FlexAnimationTest()
    {
        mRoot.setSize(400, 400);
        auto flex = std::make_unique<Flex>("box", [this] { return mNow; });
        mFlex = flex.get();
        mFlex->setBounds(0, 0, 100, 10);
        mRoot.addAndMakeVisible(*mFlex);
        mRoot.AddChild(std::move(flex));
        mFlex->SetDirection(2);
        mFlex->SetAdaptToChildrenLength(true);
        mFlex->SetAnimateResize(true);
        mFlex->SetAnimationDuration(200);
        mFlex->SetEasing(Norvane::Easing::Linear);
    }

    void AddChild(const std::string& name, int height)
    {
        auto child = std::make_unique<SmartComponent>(name);
        child->setBounds(0, 0, 50, height);
        mFlex->addAndMakeVisible(*child);
        mFlex->AddChild(std::move(child));
    }

    void Ready()
    {
        SShared::Setup setup = Norvane::JuceNorvaneLib::Testing::TestSetup();
        setup.mRootComponent = &mRoot;
        SShared shared(setup);
        mFlex->InitAfterAllGUILoaded(shared);
    }

    int Step(std::chrono::milliseconds elapsed)
    {
        mNow += elapsed;
        mFlex->timerCallback();
        return mFlex->getHeight();
    }

    std::chrono::steady_clock::time_point mNow{std::chrono::seconds(50)};
    ViewComp mRoot{"root"};
    Flex* mFlex = nullptr;
};

TEST_F(FlexAnimationTest, TheLengthEasesToTheContentAndPassesWaitMeanwhile)
{
    AddChild("a", 40);
    AddChild("b", 50);
    // Nothing is laid out before the interface is complete.
    mFlex->UpdateLayout();
    EXPECT_FALSE(mFlex->IsAnimating());
    EXPECT_EQ(mFlex->getHeight(), 10);

    Ready();
    ASSERT_TRUE(mFlex->IsAnimating());
    EXPECT_TRUE(mFlex->isTimerRunning());
    EXPECT_EQ(mFlex->getHeight(), 10);
    EXPECT_EQ(Step(50ms), 10 + 81 / 4);
    EXPECT_EQ(Step(50ms), 10 + 81 / 2);
    EXPECT_TRUE(mFlex->IsAnimating());
    // A late tick catches up with the clock and ends exactly at the content's length.
    EXPECT_EQ(Step(500ms), 91);
    EXPECT_FALSE(mFlex->IsAnimating());
    EXPECT_FALSE(mFlex->isTimerRunning());
    // The parent's entry follows the animation.
    EXPECT_NEAR(mRoot.GetChildLayout(*mFlex)->unscaled.getHeight(), 91.0, 1e-9);
}

TEST_F(FlexAnimationTest, AnOvershootingCurveEndsOnTheTarget)
{
    mFlex->SetEasing(Norvane::Easing::BackEaseOut);
    AddChild("a", 90);
    Ready();
    // Three quarters through, the curve is beyond the target: that is no end yet.
    EXPECT_EQ(Step(150ms), 92);
    EXPECT_TRUE(mFlex->IsAnimating());
    EXPECT_EQ(Step(100ms), 91);
    EXPECT_FALSE(mFlex->IsAnimating());
}

TEST_F(FlexAnimationTest, AChildChangeStopsTheAnimationAndLaysOutAgain)
{
    AddChild("a", 40);
    AddChild("b", 50);
    Ready();
    ASSERT_TRUE(mFlex->IsAnimating());
    EXPECT_EQ(Step(50ms), 30);
    mFlex->FindChild("b", false)->setVisible(false);
    // The stop lets the pass run; it starts a new animation from where the length is.
    EXPECT_TRUE(mFlex->IsAnimating());
    EXPECT_EQ(Step(100ms), 30 + 11 / 2);
    EXPECT_EQ(Step(1s), 41);
}

// Also a duration or a frame rate that cannot animate (no progress, or never a tick) resizes at once
// rather than suspending the layout.
TEST_F(FlexAnimationTest, WithoutAnimationOrDuringAResolutionChangeTheLengthIsTakenAtOnce)
{
    AddChild("a", 40);
    struct Case
    {
        const char* what;
        bool changingResolution;
        int durationMs, framesPerSecond;
    };
    const std::vector<Case> cases = {{"resolution change", true, 200, 1000},
                                     {"no duration", false, 0, 1000},
                                     {"negative duration", false, -5, 1000},
                                     {"no frame rate", false, 200, 0}};
    for (const Case& c : cases)
    {
        mRoot.mChangingResolution = c.changingResolution;
        mFlex->SetAnimationDuration(c.durationMs);
        mFlex->SetAnimationFramesPerSecond(c.framesPerSecond);
        // The resize asks for a pass once the interface is complete, Ready for the first one.
        mFlex->setSize(100, 10);
        Ready();
        EXPECT_FALSE(mFlex->IsAnimating()) << c.what;
        EXPECT_EQ(mFlex->getHeight(), 41) << c.what;
    }
}

// A hidden container waits for its showing to lay out (unless told otherwise); hidden children take
// no space unless the container ignores visibility, and then their showing changes cause no pass.
TEST_F(FlexAnimationTest, VisibilityDecidesWhatIsLaidOut)
{
    mFlex->SetAnimateResize(false);
    mFlex->SetAdaptToChildrenLength(false);
    mFlex->setSize(100, 300);
    AddChild("a", 40);
    AddChild("b", 50);
    auto& a = *mFlex->FindChild("a", false);
    auto& b = *mFlex->FindChild("b", false);
    mFlex->setVisible(false);
    Ready();
    EXPECT_EQ(b.getY(), 0);
    mFlex->setVisible(true);
    EXPECT_EQ(b.getY(), 40);

    a.setVisible(false);
    EXPECT_EQ(b.getY(), 0);
    mFlex->SetIgnoreVisibleState(true);
    mFlex->UpdateLayout();
    EXPECT_EQ(b.getY(), 40);
    b.setTopLeftPosition(0, 7);
    a.setVisible(true);
    EXPECT_EQ(b.getY(), 7);

    mFlex->SetIgnoreVisibleState(false);
    mFlex->SetIgnoreOwnVisibleState(true);
    mFlex->setVisible(false);
    b.setTopLeftPosition(0, 7);
    mFlex->UpdateLayout();
    EXPECT_EQ(b.getY(), 40);
}

} // namespace
