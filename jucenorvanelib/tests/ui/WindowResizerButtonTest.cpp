/*
 * Checks that a toggle button grows its root view's window when switched on and shrinks it back
 * when switched off. A test builds a fresh root of known size at a chosen GUI scale, attaches a
 * button, completes the button's setup with InitAfterAllGUILoaded, then toggles it and compares
 * the root's size. The order matters: toggles made before that setup call leave the size alone.
 * The later tests cover a button that starts on, one with no root to resize yet, and one driven by
 * a parameter.
 */
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/ViewComp.h"
#include "Graphics/IScaleProvider.h"
#include "ParamBindingTestSupport.h"
#include "SmartComponentTestSupport.h"
#include "UiTestHarness.h"
#include "Widgets/WindowResizerButton.h"
#include "Widgets/WindowResizerButtonControlled.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib;
using DeclarativeUI::ViewComp;
using Widgets::ResizerAttributes;
using Widgets::WindowResizerButton;
using Widgets::WindowResizerButtonControlled;

// Reports one constant horizontal scale, so the expected sizes can be worked out by hand.
class FixedScale final : public Graphics::IScaleProvider
{
public:
    explicit FixedScale(float scale) : mScale(scale) {}
    float GetHorizontalScale() const override { return mScale; }

private:
    float mScale;
};

// A root view of 1000 x 600 (the last requested height too) at a GUI scale, and a resizer button
// inside it whose look chain leads to that root.
class WindowResizerFixture : public UiTest::UiFixture
{
protected:
    void MakeRoot(float scale)
    {
        // The old button goes first, because it is a child of the root replaced below and its look
        // chain points there.
        mButton.reset();
        mScale = std::make_unique<FixedScale>(scale);
        mRoot = std::make_unique<ViewComp>("root");
        mRoot->SetScaleProvider(mScale.get());
        mRoot->SetSize(1000, 600);
    }

    WindowResizerButton& AddButton(ResizerAttributes steps)
    {
        mButton = std::make_unique<WindowResizerButton>("Drawer", true, steps);
        mRoot->addAndMakeVisible(*mButton);
        // Being a child component is not enough: the button finds the root to resize through this
        // separate link.
        mButton->SetParentDrawable(mRoot.get());
        return *mButton;
    }

    // The rectangle starts at (0, 0), so comparisons look at the size alone, not at where the root
    // lies.
    juce::Rectangle<int> RootSize() const { return {mRoot->getWidth(), mRoot->getHeight()}; }

    // Members are destroyed in reverse order: the button before the root, and the root before the
    // scale it was given by raw pointer.
    std::unique_ptr<FixedScale> mScale;
    std::unique_ptr<ViewComp> mRoot;
    std::unique_ptr<WindowResizerButton> mButton;
};

TEST_F(WindowResizerFixture, EachToggleAddsOrRemovesTheScaledStepsOnce)
{
    struct Case
    {
        float scale;
        ResizerAttributes steps;
        juce::Rectangle<int> on;
    } cases[] = {
        {1.5f, {300, 0}, {1450, 600}},
        {1.0f, {0, 100}, {1000, 700}},
        // 0.7 x 1.5 = 1.05 pixels: floored, so the step is whole pixels and undone exactly.
        {1.5f, {1, 1}, {1001, 601}},
        {1.0f, {0, 0}, {1000, 600}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.scale);
        MakeRoot(c.scale);
        WindowResizerButton& button = AddButton(c.steps);
        button.InitAfterAllGUILoaded(DeclarativeUI::SShared());
        EXPECT_EQ(RootSize(), juce::Rectangle<int>(1000, 600));
        button.SetToggleState(true);
        EXPECT_EQ(RootSize(), c.on);
        button.SetToggleState(false);
        EXPECT_EQ(RootSize(), juce::Rectangle<int>(1000, 600));
        // The root was within reach at each toggle, so no resize was left waiting.
        EXPECT_FALSE(button.IsRetryPending());
    }
}

TEST_F(WindowResizerFixture, AButtonBuiltOnGrowsTheWindowOnceAndTellsItsStartingState)
{
    MakeRoot(1.0f);
    WindowResizerButton& button = AddButton({200, 50});
    button.SetToggleState(true); // before the GUI is complete: not listened to yet
    EXPECT_EQ(RootSize(), juce::Rectangle<int>(1000, 600));
    std::vector<std::string> emitted;
    UiTest::SignalOf<void(int)>(button, "ToggleStatus").connect([&](int v) { emitted.push_back("on:" + std::to_string(v)); });
    UiTest::SignalOf<void(int)>(button, "ToggleStatusInverted").connect([&](int v) {
        emitted.push_back("inverted:" + std::to_string(v));
    });
    // The button is already on, so its steps are applied here, once: 1000 + 200 and 600 + 50.
    button.InitAfterAllGUILoaded(DeclarativeUI::SShared());
    EXPECT_EQ(RootSize(), juce::Rectangle<int>(1200, 650));
    // Each signal fires exactly once, the plain state first and then its opposite.
    EXPECT_EQ(emitted, (std::vector<std::string>{"on:1", "inverted:0"}));
}

TEST_F(WindowResizerFixture, WithoutTheRootViewTheResizeWaitsAndTakesTheStateAtTheRetry)
{
    MakeRoot(1.0f);
    WindowResizerButton& button = AddButton({300, 0});
    button.InitAfterAllGUILoaded(DeclarativeUI::SShared());
    // The button stays a child component of the root; only its look chain is cut, which is enough
    // to make the resize wait.
    button.SetParentDrawable(nullptr); // still being placed: no root view up its chain
    button.SetToggleState(true);
    EXPECT_TRUE(button.IsRetryPending());
    EXPECT_TRUE(button.isTimerRunning());
    EXPECT_EQ(button.getTimerInterval(), WindowResizerButton::kRetryPeriodMs);
    EXPECT_EQ(RootSize(), juce::Rectangle<int>(1000, 600));

    // Called by hand, so the test does not depend on the real timer's period.
    button.timerCallback(); // still no root view: waits again
    EXPECT_TRUE(button.IsRetryPending());

    button.SetParentDrawable(mRoot.get());
    button.timerCallback();
    EXPECT_FALSE(button.IsRetryPending());
    // The button is still on at the retry, so the waiting step is added: 1000 + 300.
    EXPECT_EQ(RootSize(), juce::Rectangle<int>(1300, 600));
    // The timer keeps running and does nothing while nothing waits.
    button.timerCallback();
    EXPECT_EQ(RootSize(), juce::Rectangle<int>(1300, 600));
}

TEST_F(WindowResizerFixture, AParameterThatSwitchesTheBoundButtonResizesLikeAClick)
{
    MakeRoot(1.0f);
    UiTest::ParamStore store;
    store.mParams[7] = UiTest::NamedParam("Drawer", 0.0f, 0.0f);
    // Declared after the store it is bound to, so it is destroyed before it.
    WindowResizerButtonControlled button("Drawer", true, &store, 7, {250, 0});
    mRoot->addAndMakeVisible(button);
    button.SetParentDrawable(mRoot.get());
    button.InitAfterAllGUILoaded(DeclarativeUI::SShared());
    // The test never toggles the button itself: the parameter's change switches it, and the resize
    // follows.
    store.SetFromHost(7, 1.0f);
    EXPECT_TRUE(button.GetToggleState());
    EXPECT_EQ(RootSize(), juce::Rectangle<int>(1250, 600));
    store.SetFromHost(7, 0.0f);
    EXPECT_EQ(RootSize(), juce::Rectangle<int>(1000, 600));
    // This button is a local, not the fixture's, so it leaves the longer-lived root before going
    // out of scope.
    mRoot->removeChildComponent(&button);
}

} // namespace
