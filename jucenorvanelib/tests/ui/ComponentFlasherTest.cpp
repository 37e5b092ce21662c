/*
 * Drives a colour flash on a component step by step and checks the colour after each stage. A
 * flasher is built from times, given a component with the name of a colour attribute, and started;
 * the flash colour appears at once, and timer ticks then fade it back to the original. The tests
 * call timerCallback themselves, so results do not depend on real time or a running message loop.
 * The last test builds flashers from XML and checks which descriptions are refused.
 */
#include "Animation/ComponentFlasher.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/SmartComponent.h"

#include "UiTestHarness.h"
#include "ui/builder/BuilderTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::ComponentFlasher;
using Norvane::JuceNorvaneLib::ComponentFlasherAttributes;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using Norvane::JuceNorvaneLib::Testing::ErrorOf;

const juce::Colour kBlack{0xFF000000};
const juce::Colour kWhite{0xFFFFFFFF};

// A label-like component whose text colour flashes white; the timer is driven by hand.
class ComponentFlasherTest : public UiTest::UiFixture
{
protected:
    // A known starting colour, which the flash has to blend from and return to.
    ComponentFlasherTest() { label.SetTextColour(kBlack); }

    // Reads the colour through the attribute map under the same name that AddComponent receives,
    // so the test sees the attribute the flasher changes.
    juce::Colour Text() const { return label.GetAttributesMap().GetAttributeAccessor("text-color").getter(label); }

    SmartComponent label{"label"};
};

TEST_F(ComponentFlasherTest, AFlashStartsAtFullStrengthAndFadesBackStepByStep)
{
    // At 20 refreshes per second a step lasts 50 ms, so a fade-out of 200 ms takes 200 / 50 = 4
    // steps.
    ComponentFlasher flasher("flasher", ComponentFlasherAttributes::FromTimes(20, 0, 0, 200));
    EXPECT_EQ(flasher.mFadeOutSteps, 4u);
    flasher.AddComponent(&label, "text-color", juce::Colour(ComponentFlasher::kUseFlasherColour));
    flasher.FlashComponents();
    EXPECT_EQ(Text(), kWhite);
    EXPECT_EQ(flasher.getTimerInterval(), 50);
    std::vector<juce::Colour> colours;
    for (int i = 0; i < 4; ++i)
    {
        flasher.timerCallback();
        colours.push_back(Text());
    }
    // Tick i leaves a strength of (3 - i) / 4: 0.75, 0.5, 0.25 and finally 0, which is plain black
    // again.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(colours[static_cast<std::size_t>(i)], kBlack.interpolatedWith(kWhite, (3.0f - static_cast<float>(i)) / 4.0f))
            << i;
    // The fourth tick restores the colour but leaves the timer running; one further tick finds
    // nothing left to do and stops it.
    EXPECT_TRUE(flasher.isTimerRunning());
    flasher.timerCallback();
    EXPECT_FALSE(flasher.isTimerRunning());
}

TEST_F(ComponentFlasherTest, NoDurationsFlashOnceAndAHalfAlphaBlendsHalfWay)
{
    ComponentFlasher flasher("flasher", ComponentFlasherAttributes::FromTimes(0, 0, 0, 0));
    // A refresh rate of zero falls back to 20, and a fade-out of zero still gets one step, so
    // there is no division by zero and the flash does end.
    EXPECT_EQ(flasher.mRefreshRate, 20);
    EXPECT_EQ(flasher.mFadeOutSteps, 1u);
    flasher.AddComponent(&label, "text-color", juce::Colour(0x80FFFFFF));
    flasher.FlashComponents();
    // The alpha of the flash colour acts as its strength: 0x80 is 128, so the blend is 128 / 255,
    // about 0.5.
    EXPECT_EQ(Text(), kBlack.interpolatedWith(kWhite, 128.0f / 255.0f));
    flasher.timerCallback();
    EXPECT_EQ(Text(), kBlack);
    flasher.timerCallback();
    EXPECT_FALSE(flasher.isTimerRunning());
}

TEST_F(ComponentFlasherTest, AColourChangedByOthersIsLeftAloneAndFinishRestores)
{
    ComponentFlasher flasher("flasher", ComponentFlasherAttributes::FromTimes(20, 0, 100, 200));
    flasher.AddComponent(&label, "text-color", juce::Colour(ComponentFlasher::kUseFlasherColour));
    flasher.FlashComponents();
    label.SetTextColour(juce::Colour(0xFF00FF00));
    flasher.timerCallback();
    // The green was set during the flash, so a tick must not overwrite it with a blend or with the
    // old black.
    EXPECT_EQ(Text(), juce::Colour(0xFF00FF00));

    label.SetTextColour(kBlack);
    flasher.FlashComponent(&label);
    EXPECT_EQ(Text(), kWhite);
    // Called without a tick in between, so the restored black and the stopped timer come from this
    // call alone.
    flasher.FinishFlash();
    EXPECT_EQ(Text(), kBlack);
    EXPECT_FALSE(flasher.isTimerRunning());
}

TEST_F(ComponentFlasherTest, ADestroyedComponentLeavesTheFlash)
{
    auto doomed = std::make_unique<SmartComponent>("doomed");
    ComponentFlasher flasher("flasher", ComponentFlasherAttributes::FromTimes(20, 0, 0, 200));
    flasher.AddComponent(doomed.get(), "text-color", juce::Colour(ComponentFlasher::kUseFlasherColour));
    flasher.FlashComponents();
    // Destroys the component in mid-flash while the flasher still has it registered. Nothing is
    // compared afterwards: the test passes if the tick and the finish cope with its absence.
    doomed.reset();
    flasher.timerCallback();
    flasher.FinishFlash();
}

TEST_F(ComponentFlasherTest, DescriptionsNameKnownComponentsAndWritableColours)
{
    auto setup = Norvane::JuceNorvaneLib::Testing::TestSetup();
    Norvane::JuceNorvaneLib::DeclarativeUI::SShared shared(setup);
    shared.mComponents["label"] = &label;
    Norvane::JuceNorvaneLib::Testing::DescriptionFiles files;
    // Wraps one child element in a flasher description and builds it. Exceptions pass through to
    // ErrorOf, which yields the text compared below.
    const auto create = [&](const std::string& child) {
        return ComponentFlasher::Create(*files.Parse("<component-flasher fade-out=\"40\">" + child + "</component-flasher>"),
                                        "flasher", shared);
    };
    // The three refusals differ in how far the lookup gets: no component of that title, a
    // component without that attribute, and an attribute that exists but cannot be used as a
    // writable colour.
    EXPECT_EQ(ErrorOf([&] { create(R"(<smartcomponent title="nobody" flash-type="text-color"/>)"); }),
              "[ComponentFlasher] Unknown component nobody");
    EXPECT_EQ(ErrorOf([&] { create(R"(<smartcomponent title="label" flash-type="no-such"/>)"); }),
              "[ComponentFlasher] Unknown flash-type in component-flasher flasher: no-such");
    EXPECT_EQ(ErrorOf([&] { create(R"(<smartcomponent title="label" flash-type="text-justify"/>)"); }),
              "[ComponentFlasher] Attribute text-justify for SmartComponent label is not a color or is read only");
    const auto flasher = create(R"(<smartcomponent title="label" flash-type="text-color"/>)");
    EXPECT_EQ(flasher->mFadeOutSteps, 1u) << "40 ms at 20 per second is less than a step";
}

} // namespace
