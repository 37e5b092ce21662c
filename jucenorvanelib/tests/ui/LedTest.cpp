/*
 * Renders a 40 by 40 Led bound to one stored parameter and checks single pixels of the snapshot.
 * The fixture paints the background blue and the foreground red, so the centre pixel shows how
 * much of the value got through. Values arrive through SetFromHost and a new snapshot is taken
 * after each, because the Led stays blank until a first value has come in.
 */
#include "ImageTestSupport.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "Widgets/Led.h"

#include "ParamBindingTestSupport.h"
#include "UiTestHarness.h"

#include <TempFolder.h>

#include <gtest/gtest.h>

namespace {

using Norvane::JuceNorvaneLib::LookAndFeel::NorvaneImageManager;
using Norvane::JuceNorvaneLib::Widgets::Led;
using UiTest::ParamStore;

constexpr std::uint32_t kLight = 7;

class LedTest : public UiTest::UiFixture
{
protected:
    LedTest()
    {
        mStore.mParams[kLight] = UiTest::NamedParam("Light", 0.0f, 0.0f);
        mLed.setBounds(0, 0, 40, 40);
        mLed.GetBackground().WriteColour(juce::Colours::blue);
        mLed.GetForeground().WriteColour(juce::Colours::red);
    }
    // The image manager is a singleton, so an image loaded by one test could otherwise stay cached
    // for the tests after it.
    ~LedTest() override { CSingleton<NorvaneImageManager>::GetInstance().ClearCaches(); }

    // Declared before mLed, which takes its address and must be destroyed first.
    ParamStore mStore;
    Led mLed{"led", &mStore, kLight};
};

TEST_F(LedTest, NothingShowsBeforeTheFirstValue)
{
    EXPECT_FALSE(mLed.HasReceivedValue());
    EXPECT_EQ(UiTest::RenderSnapshot(mLed).getPixelAt(20, 20).getAlpha(), 0);
    mStore.SetFromHost(kLight, 0.0f);
    EXPECT_TRUE(mLed.HasReceivedValue());
    EXPECT_EQ(UiTest::RenderSnapshot(mLed).getPixelAt(20, 20), juce::Colours::blue);
}

TEST_F(LedTest, WithoutImageTheInnerDiscCarriesTheValueAsAlpha)
{
    struct Case
    {
        float value;
        int red; // of the centre: red over blue with the value's alpha
    };
    // Values outside 0 to 1 clamp: 1.3 gives full red and -0.2 leaves pure blue, while 0.5 gives
    // about 0.5 * 255 = 128.
    for (const Case& c : std::vector<Case>{{0.5f, 128}, {1.3f, 255}, {-0.2f, 0}})
    {
        mStore.SetFromHost(kLight, c.value);
        const juce::Image snapshot = UiTest::RenderSnapshot(mLed);
        EXPECT_NEAR(snapshot.getPixelAt(20, 20).getRed(), c.red, 1) << c.value;
        EXPECT_NEAR(snapshot.getPixelAt(20, 20).getBlue(), 255 - c.red, 1) << c.value;
        // The inner disc keeps 0.15 w from the left edge: only the background there.
        EXPECT_EQ(snapshot.getPixelAt(4, 20), juce::Colours::blue) << c.value;
    }
}

TEST_F(LedTest, AnImageIsDrawnWithTheValueAsOpacity)
{
    TestSupport::TempFolder folder;
    const std::string path = folder.Write("light.png", ImageTest::Png(10, 10, juce::Colours::yellow));
    ASSERT_TRUE(mLed.SetImagePath("image", path));
    // With both colours transparent, the alpha at the centre can come from the image alone.
    mLed.GetBackground().WriteColour(juce::Colours::transparentBlack);
    mLed.GetForeground().WriteColour(juce::Colours::transparentBlack);
    struct Case
    {
        float value;
        juce::uint8 alpha;
    };
    for (const Case& c : std::vector<Case>{{1.3f, 255}, {0.0f, 0}, {0.5f, 127}})
    {
        mStore.SetFromHost(kLight, c.value);
        const juce::Colour centre = UiTest::RenderSnapshot(mLed).getPixelAt(20, 20);
        EXPECT_NEAR(centre.getAlpha(), c.alpha, 1) << c.value;
    }
}

} // namespace
