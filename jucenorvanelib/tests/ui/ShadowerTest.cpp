/*
 * Checks a widget that draws a drop shadow around its single child, by reading the shadow it
 * computes and by counting pixels in rendered snapshots. Four of the five tests build it through
 * Wrap, and the shadow is looked at after UpdateAfterChildrenLoading has run on the finished pair.
 * The plain SmartComponent child leaves its own area transparent, so alpha found in those
 * snapshots comes from the shadow.
 */
#include "DeclarativeUI/SmartComponent.h"
#include "ExceptionText.h"
#include "UiTestHarness.h"
#include "Widgets/Button.h"
#include "Widgets/Shadower.h"

#include <CException.h>

#include <gtest/gtest.h>

using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using Norvane::JuceNorvaneLib::Widgets::Shadower;
using Norvane::JuceNorvaneLib::Widgets::ShadowerOptions;

namespace {

// Leaves room for a shadow on every side of the 200 x 140 wrapper: 40 on the left, 60 on the
// right, 30 above and 50 below.
const juce::Rectangle<int> kChildBounds(40, 30, 100, 60);

// A 200 x 140 wrapper around one child, loaded as the builder loads it.
std::unique_ptr<Shadower> Wrap(const ShadowerOptions& options, int children = 1)
{
    auto wrapper = std::make_unique<Shadower>("shadow", options);
    wrapper->setBounds(0, 0, 200, 140);
    for (int i = 0; i < children; ++i)
    {
        auto child = std::make_unique<SmartComponent>("child" + std::to_string(i));
        // Taken before the pointer is moved into AddChild: child is null afterwards, but the
        // object is still needed for addAndMakeVisible.
        SmartComponent& added = *child;
        added.setBounds(kChildBounds);
        wrapper->AddChild(std::move(child));
        wrapper->addAndMakeVisible(added); // as the builder does
    }
    return wrapper;
}

// Counts pixels with any alpha outside the child, whose area covers x 40 to 139 and y 30 to 89. A
// 200 x 140 snapshot has 28000 pixels, 22000 of them outside, so that is the largest possible
// result.
int ShadowPixelsOutsideChild(const juce::Image& snapshot)
{
    int count = 0;
    for (int y = 0; y < snapshot.getHeight(); ++y)
        for (int x = 0; x < snapshot.getWidth(); ++x)
            if (!kChildBounds.contains(x, y) && snapshot.getPixelAt(x, y).getAlpha() > 0)
                ++count;
    return count;
}

class ShadowerTest : public UiTest::UiFixture
{
};

TEST_F(ShadowerTest, SnapshotsShowTheShadowAroundTheChild)
{
    ShadowerOptions options;
    options.radius = 14.0f;
    options.offsetX = 4.0f;
    options.offsetY = 7.0f;
    options.alpha = 0.8f;
    auto wrapper = Wrap(options);
    wrapper->UpdateAfterChildrenLoading();
    const juce::Image snapshot = UiTest::RenderSnapshot(*wrapper);
    EXPECT_GT(ShadowPixelsOutsideChild(snapshot), 2000);
    // Pushed down and to the right by the offset.
    EXPECT_GT(snapshot.getPixelAt(90, kChildBounds.getBottom() + 4).getAlpha(),
              snapshot.getPixelAt(90, kChildBounds.getY() - 4).getAlpha());
    EXPECT_GT(snapshot.getPixelAt(kChildBounds.getRight() + 4, 60).getAlpha(),
              snapshot.getPixelAt(kChildBounds.getX() - 4, 60).getAlpha());
    EXPECT_EQ(snapshot.getPixelAt(5, 5).getAlpha(), 0);

    // The geometry follows the wrapper's height: twice as tall, twice the reach.
    const juce::DropShadow before = wrapper->GetShadow();
    // The resize alone has to refresh the shadow, as UpdateAfterChildrenLoading is not called
    // again. The width stays at 200, so the doubling can come from the height only.
    wrapper->setSize(200, 280);
    const juce::DropShadow after = wrapper->GetShadow();
    EXPECT_EQ(after.radius, 2 * before.radius);
    EXPECT_EQ(after.offset, before.offset * 2);
}

TEST_F(ShadowerTest, AlphaAndRadiusAreKeptInRange)
{
    struct Case
    {
        float alpha;
        float radius;
        juce::uint8 expectedAlpha;
        int expectedRadius;
    };
    // Alpha is held within 0 and 1, then scaled to 255 and rounded: 1.5 gives 255, 0.5 gives 127.5
    // and so 128, 0.4 gives 102. At this wrapper's height a radius of 4 comes out as 4.
    const std::vector<Case> cases{
        {1.5f, 4.0f, 255, 4},
        {-1.0f, 4.0f, 0, 4},
        {0.5f, 4.0f, 128, 4},
        {0.4f, 0.3f, 102, 1}, // less than a pixel still blurs
    };
    for (const Case& c : cases)
    {
        ShadowerOptions options;
        options.alpha = c.alpha;
        options.radius = c.radius;
        auto wrapper = Wrap(options);
        wrapper->UpdateAfterChildrenLoading();
        EXPECT_EQ(wrapper->GetShadow().colour.getAlpha(), c.expectedAlpha) << c.alpha;
        EXPECT_EQ(wrapper->GetShadow().radius, c.expectedRadius) << c.radius;
    }
    ShadowerOptions invisible;
    invisible.alpha = -1.0f;
    auto wrapper = Wrap(invisible);
    wrapper->UpdateAfterChildrenLoading();
    EXPECT_EQ(ShadowPixelsOutsideChild(UiTest::RenderSnapshot(*wrapper)), 0);
}

TEST_F(ShadowerTest, AHiddenChildHidesTheShadowAndClippingSparesTheChild)
{
    ShadowerOptions options;
    options.alpha = 1.0f;
    options.offsetX = 10.0f;
    options.offsetY = 10.0f;
    auto wrapper = Wrap(options);
    // Declared after the wrapper and so destroyed before it; the window does not own the wrapper,
    // which was added by reference.
    juce::Component window;
    window.setBounds(0, 0, 300, 300);
    window.addAndMakeVisible(*wrapper);
    wrapper->UpdateAfterChildrenLoading();
    SmartComponent* child = wrapper->FindChild("child0", false);
    ASSERT_NE(child, nullptr);
    // The rectangle shadow never covers the child itself, clipped or not.
    EXPECT_EQ(UiTest::RenderSnapshot(*wrapper).getPixelAt(kChildBounds.getRight() - 2, kChildBounds.getBottom() - 2).getAlpha(), 0);
    EXPECT_GT(ShadowPixelsOutsideChild(UiTest::RenderSnapshot(*wrapper)), 1000);

    // No update call follows: the shadow has to notice the child's change of visibility by itself,
    // in both directions.
    child->setVisible(false);
    EXPECT_FALSE(wrapper->IsShadowVisible());
    EXPECT_EQ(ShadowPixelsOutsideChild(UiTest::RenderSnapshot(*wrapper)), 0);
    child->setVisible(true);
    EXPECT_TRUE(wrapper->IsShadowVisible());

    options.clipShadow = true;
    auto clipped = Wrap(options);
    clipped->UpdateAfterChildrenLoading();
    const juce::Image snapshot = UiTest::RenderSnapshot(*clipped);
    // Pixel (138, 88) lies inside the child's lower right corner, which a shadow moved by 10 and
    // 10 would cover if it were drawn there.
    EXPECT_EQ(snapshot.getPixelAt(kChildBounds.getRight() - 2, kChildBounds.getBottom() - 2).getAlpha(), 0);
    EXPECT_GT(ShadowPixelsOutsideChild(snapshot), 1000);
}

TEST_F(ShadowerTest, ExactlyOneChildIsWrapped)
{
    for (int children : {0, 2})
    {
        auto wrapper = Wrap({}, children);
        // Caught by hand rather than with EXPECT_THROW so that the text can be checked too; the
        // name in it is the one Wrap gives.
        try
        {
            wrapper->UpdateAfterChildrenLoading();
            ADD_FAILURE() << children << " children accepted";
        }
        catch (const Norvane::CException& e)
        {
            EXPECT_NE(std::string(e.what()).find("Shadower component shadow must have only one child."), std::string::npos);
        }
    }
}

// A button child shows or hides the shadow with its state, as the toggle mode says.
TEST_F(ShadowerTest, AButtonChildsStateShowsTheShadowAsTheToggleModeSays)
{
    struct Case
    {
        int mode;
        bool on;
        bool shadow;
    };
    // Mode 0 shows the shadow in either state, mode 1 while the button is off, mode 2 while it is
    // on.
    const std::vector<Case> cases{{0, false, true}, {0, true, true},  {1, false, true},
                                  {1, true, false}, {2, false, false}, {2, true, true}};
    for (const Case& c : cases)
    {
        ShadowerOptions options;
        options.toggleMode = c.mode;
        Shadower wrapper("shadow", options);
        wrapper.setBounds(0, 0, 200, 140);
        auto child = std::make_unique<Norvane::JuceNorvaneLib::Widgets::Button>("toggle", true);
        auto& button = *child;
        button.setBounds(kChildBounds);
        wrapper.AddChild(std::move(child));
        wrapper.addAndMakeVisible(button);
        wrapper.UpdateAfterChildrenLoading();
        button.SetToggleState(c.on);
        EXPECT_EQ(wrapper.IsShadowVisible(), c.shadow) << "mode " << c.mode << " on " << c.on;
        EXPECT_EQ(ShadowPixelsOutsideChild(UiTest::RenderSnapshot(wrapper)) > 0, c.shadow)
            << "mode " << c.mode << " on " << c.on;
    }
}

} // namespace
