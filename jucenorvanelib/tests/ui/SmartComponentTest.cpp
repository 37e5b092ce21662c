#include "CException.h"
#include "DeclarativeUI/NorvaneContext.h"
#include "DeclarativeUI/SmartComponent.h"
#include "LookAndFeel/BaseLookAndFeel.h"
#include "SignalTestSupport.h"
#include "SmartComponentTestSupport.h"
#include "UiTestHarness.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;
using UiTest::SignalOf;

class SmartComponentTest : public UiTest::UiFixture
{
};

std::unique_ptr<SmartComponent> Make(const std::string& name, juce::Rectangle<int> bounds)
{
    auto c = std::make_unique<SmartComponent>(name);
    c->setBounds(bounds);
    return c;
}

// A parent with children added as the builder does: toolkit child first, then the child table.
SmartComponent* Adopt(SmartComponent& parent, std::unique_ptr<SmartComponent> child)
{
    SmartComponent* raw = child.get();
    parent.addAndMakeVisible(raw);
    parent.AddChild(std::move(child));
    return raw;
}

TEST_F(SmartComponentTest, FindChildTakesFirstEntryAndLogsOneLineForARecursiveMiss)
{
    UiTest::SignalLog log;
    SmartComponent root("root");
    root.setBounds(0, 0, 200, 100);
    SmartComponent* a = Adopt(root, Make("a", {0, 0, 10, 10}));
    SmartComponent* twin = Adopt(root, Make("a", {20, 0, 10, 10}));
    SmartComponent* deep = Adopt(*a, Make("deep", {0, 0, 5, 5}));
    Adopt(*twin, Make("other", {0, 0, 5, 5}));

    EXPECT_EQ(root.FindChild("a", false), a);
    EXPECT_EQ(root.FindChild("deep", true), deep);
    EXPECT_EQ(root.FindChild("deep", false), nullptr);
    log.Clear();
    EXPECT_EQ(root.FindChild("missing", true), nullptr);
    const auto messages = log.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Child missing not found for component deep - recursive search : 1");

    EXPECT_EQ(root.ReleaseChild("a"), a); // the first of the two entries
    EXPECT_EQ(root.FindChild("a", false), twin);
    root.removeChildComponent(a);
    delete a;
}

TEST_F(SmartComponentTest, GetRequiredChildThrowsTheCallersMessageOrTheDefault)
{
    SmartComponent root("root");
    try
    {
        root.GetRequiredChild("knob", true);
        FAIL() << "no exception";
    }
    catch (const Norvane::CException& e)
    {
        EXPECT_NE(std::string(e.what()).find("[SmartComponent] Mandatory child knob not found"), std::string::npos);
    }
    try
    {
        root.GetRequiredChild("knob", true, "the knob is needed");
        FAIL() << "no exception";
    }
    catch (const Norvane::CException& e)
    {
        EXPECT_NE(std::string(e.what()).find("the knob is needed"), std::string::npos);
    }
}

TEST_F(SmartComponentTest, TakeChildHandsOverOwnershipAndLeavesTheToolkitTree)
{
    SmartComponent root("root");
    root.setBounds(0, 0, 100, 100);
    SmartComponent* box = Adopt(root, Make("box", {0, 0, 50, 50}));
    SmartComponent* inner = Adopt(*box, Make("inner", {0, 0, 10, 10}));
    std::unique_ptr<SmartComponent> taken = root.TakeChild("inner", true);
    ASSERT_EQ(taken.get(), inner);
    EXPECT_EQ(inner->getParentComponent(), nullptr);
    EXPECT_EQ(box->GetNumChildEntries(), 0u);
}

TEST_F(SmartComponentTest, LayoutPlacesEachChildByItsMode)
{
    struct Case
    {
        SmartComponent::LayoutMode mode;
        juce::Rectangle<int> expected; // the child starts at (10, 20, 30, 40) in a 100 x 100 parent
    };
    const Case cases[] = {
        {SmartComponent::Relative, {20, 60, 60, 120}},    // follows the parent's 200 x 300
        {SmartComponent::UsingScale, {10, 20, 30, 40}},   // scale 1 without a render context
        {SmartComponent::UsingDesktopScale, {5, 10, 15, 20}}, // desktop scale 1 x 0.5
        {SmartComponent::Fixed, {10, 20, 30, 40}},
    };
    for (const Case& c : cases)
    {
        SmartComponent root("root");
        root.setBounds(0, 0, 100, 100);
        SmartComponent* child = Adopt(root, Make("child", {10, 20, 30, 40}));
        child->SetLayoutMode(c.mode);
        root.setSize(200, 300);
        EXPECT_EQ(child->getBounds(), c.expected) << "mode " << int(c.mode);
    }
}

TEST_F(SmartComponentTest, LayoutEmitsHeightThenWidth)
{
    SmartComponent root("root");
    std::vector<std::string> seen;
    SignalOf<void(int)>(root, "HeightChanged").connect([&](int h) { seen.push_back("h" + std::to_string(h)); });
    SignalOf<void(int)>(root, "WidthChanged").connect([&](int w) { seen.push_back("w" + std::to_string(w)); });
    root.setBounds(0, 0, 70, 30);
    EXPECT_EQ(seen, (std::vector<std::string>{"h30", "w70"}));
}

class VisibilityVeto : public ISmartComponentListener
{
public:
    VisibilityVeto() : ISmartComponentListener("veto") {}
    bool onSmartComponentVisibilityChanging(SmartComponent*, bool) override
    {
        ++asked;
        return allow;
    }
    void onSmartComponentDeleted(SmartComponent*) override { ++deleted; }
    bool allow = false;
    int asked = 0;
    int deleted = 0;
};

TEST_F(SmartComponentTest, AListenerCanRefuseAVisibilityChangeButTheSignalsStillTell)
{
    SmartComponent c("c");
    c.setBounds(0, 0, 10, 10);
    std::vector<std::string> seen;
    SignalOf<void(int)>(c, "VisibilityChanged").connect([&](int v) { seen.push_back("changed" + std::to_string(v)); });
    SignalOf<void()>(c, "SwitchToVisible").connect([&] { seen.push_back("switch"); });
    VisibilityVeto veto;
    VisibilityVeto allower;
    allower.allow = true;
    c.AddListener(&veto);
    c.AddListener(&allower);

    c.setVisible(true);
    EXPECT_FALSE(c.isVisible());
    EXPECT_TRUE(c.IsWantedVisible());
    EXPECT_EQ(veto.asked, 1);
    EXPECT_EQ(allower.asked, 1); // asked even after the refusal
    EXPECT_EQ(seen, (std::vector<std::string>{"changed1", "switch"}));

    c.RemoveListener(&veto);
    c.setVisible(true);
    EXPECT_TRUE(c.isVisible());
}

TEST_F(SmartComponentTest, EitherSideOfAListenerRegistrationMayGoFirst)
{
    auto listener = std::make_unique<VisibilityVeto>();
    {
        SmartComponent c("c");
        c.AddListener(listener.get());
        c.AddListener(listener.get()); // one registration
    }
    EXPECT_EQ(listener->deleted, 1);

    SmartComponent c("c");
    auto early = std::make_unique<VisibilityVeto>();
    c.AddListener(early.get());
    early.reset();
    c.setVisible(true); // would call the destroyed listener
    EXPECT_TRUE(c.isVisible());
}

TEST_F(SmartComponentTest, SetTextEmitsOnlyOnChange)
{
    SmartComponent c("c");
    std::vector<std::string> seen;
    SignalOf<void(const std::string&)>(c, "TextChanged").connect([&](const std::string& t) { seen.push_back(t); });
    c.SetText("A-B");
    c.SetText("A-B");
    EXPECT_EQ(seen, (std::vector<std::string>{"A-B"}));
}

TEST_F(SmartComponentTest, AChildAddedToAParentWithoutAreaKeepsItsBounds)
{
    SmartComponent parent("p");
    auto child = std::make_unique<SmartComponent>("c");
    child->setBounds(1, 2, 3, 4);
    SmartComponent* raw = child.get();
    parent.addAndMakeVisible(*raw);
    parent.AddChild(std::move(child));
    parent.setSize(100, 100);
    EXPECT_EQ(raw->getBounds(), juce::Rectangle<int>(1, 2, 3, 4));
}

TEST_F(SmartComponentTest, FitWidthFollowsTheTextAndTheParentsEntryFollowsTheFit)
{
    SmartComponent parent("p");
    parent.setBounds(0, 0, 400, 100);
    SmartComponent* label = Adopt(parent, Make("label", {0, 0, 10, 20}));
    label->SetFitWidthToText(true);
    label->SetText("a rather long label");
    const int fitted = label->getWidth();
    EXPECT_GT(fitted, 40);
    label->SetText("short");
    EXPECT_LT(label->getWidth(), fitted);
    const int shortWidth = label->getWidth();
    parent.setSize(800, 100); // the relative entry was updated, so the fitted width scales with the parent
    EXPECT_EQ(label->getWidth(), 2 * shortWidth);
}

TEST_F(SmartComponentTest, NoDisplayHoldsAFarCorner)
{
    SmartComponent far("far");
    far.setBounds(-1000000, -1000000, 10, 10);
    EXPECT_EQ(far.GetAvailableScreenHeight(), std::numeric_limits<int>::max());
    EXPECT_EQ(far.GetPopupPosition(), juce::Point<int>(SmartComponent::kUnsetPosition, SmartComponent::kUnsetPosition));
}

// The render context's scales reach the layout: half its desktop scale for the children placed by
// it, its interface scale for the fonts of a look and feel the component owns.
TEST_F(SmartComponentTest, LayoutFollowsTheRenderContextsScales)
{
    struct Case
    {
        float uiScale;
        float desktopScale;
        juce::Rectangle<int> expected; // the child starts at (10, 20, 30, 40)
        float fontFactor;
    };
    const Case cases[] = {
        {1.5f, 3.0f, {15, 30, 45, 60}, 1.5f},
        {0.01f, 1.0f, {5, 10, 15, 20}, 0.1f}, // the fonts shrink no further than a tenth
    };
    for (const Case& c : cases)
    {
        NorvaneContext context;
        context.mUIScale = c.uiScale;
        context.mDesktopScale = c.desktopScale;
        SmartComponent root("root");
        root.SetRenderContext(&context);
        root.SetScaleProvider(&context);
        root.setBounds(0, 0, 100, 100);
        root.SetOwnLookAndFeel(std::make_unique<Norvane::JuceNorvaneLib::LookAndFeel::BaseLookAndFeel>("root", root.getLookAndFeel()));
        SmartComponent* child = Adopt(root, Make("child", {10, 20, 30, 40}));
        child->SetLayoutMode(SmartComponent::UsingDesktopScale);
        root.setSize(200, 300);
        EXPECT_EQ(child->getBounds(), c.expected) << "desktop scale " << c.desktopScale;
        auto* look = dynamic_cast<Norvane::JuceNorvaneLib::LookAndFeel::BaseLookAndFeel*>(root.GetOwnLookAndFeel());
        ASSERT_NE(look, nullptr);
        EXPECT_NEAR(look->getPopupMenuFont().getHeight(), look->GetDefaultPopupMenuFont().getHeight() * c.fontFactor,
                    1e-3f)
            << "interface scale " << c.uiScale;
    }
}

} // namespace
