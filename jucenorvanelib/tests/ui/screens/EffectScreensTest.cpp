// The distortion and reverb screens on a real builder over a parameter store: the drive table and
// the room's geometry against the numbers they are made of, the pixels a snapshot shows, and the
// descriptions that cannot make a screen.
#include "ui/listsmeters/ListsMetersTestSupport.h"
#include "ui/SmartComponentTestSupport.h"
#include "Widgets/Screens/DistortionScreen.h"
#include "Widgets/Screens/ReverbScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace Norvane::JuceNorvaneLib::Widgets;

constexpr std::uint32_t kDrive = 1;
constexpr std::uint32_t kSize = 2;
constexpr std::uint32_t kOpacity = 3;

const std::string kScreens = R"(
  <distortion-screen title="distortion" x="0" y="0" w="200" h="100" bg-color="ff303030" fg-color="ffff8040"
      param="Drive"/>
  <reverb-screen title="reverb" x="0" y="110" w="200" h="100" color="ff40c0ff">
    <multiple_params param="Size"/><multiple_params param="Opacity"/></reverb-screen>)";

// The constructor fills the store before a test body calls Build, and the tests count on these
// starting values: a drive of 0.5, the smallest room and full opacity.
class EffectScreensTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    EffectScreensTest()
    {
        AddParam(kDrive, "Drive", 0.5f);
        AddParam(kSize, "Size", 0.0f);
        AddParam(kOpacity, "Opacity", 1.0f);
    }
};

TEST_F(EffectScreensTest, TheDriveTableIsInterpolatedAndClampedAtItsEnds)
{
    struct Case
    {
        float value;
        float drive;
    };
    // A straight line from 1.0 at 0 to 2.6 at 0.5 would give 1.16 at 0.05, so the expected 1.1
    // shows that the table bends in between. NaN takes the lowest drive.
    for (const Case& c : {Case{0.0f, 1.0f}, Case{0.5f, 2.6f}, Case{1.0f, 6.0f}, Case{0.05f, 1.1f},
                          Case{0.95f, 5.725f}, Case{-0.5f, 1.0f}, Case{3.0f, 6.0f}, Case{std::nanf(""), 1.0f}})
        EXPECT_NEAR(DistortionScreen::DriveFor(c.value), c.drive, 1e-5) << c.value;
}

TEST_F(EffectScreensTest, TheDistortionCurveIsDrawnWhereTheTanhOfTheDriveSays)
{
    ASSERT_TRUE(Build(kScreens)) << LastError();
    auto* screen = Find<DistortionScreen>("distortion");
    ASSERT_NE(screen, nullptr);
    EXPECT_FLOAT_EQ(screen->GetDrive(), 2.6f);
    EXPECT_FLOAT_EQ(screen->GetMargin(), 3.0f);
    // The screen has to follow the store without being built again, and the snapshot below is
    // taken at this drive of 6.
    mStore.SetFromHost(kDrive, 1.0f);
    EXPECT_FLOAT_EQ(screen->GetDrive(), 6.0f);
    const juce::Image image = UiTest::RenderSnapshot(*screen);
    const juce::Colour curve(0xffff8040);
    for (const int x : {80, 95, 100, 105, 120, 160})
    {
        // Maps x from 0 to 200 onto 1 to -1, and the tanh onto the rows from the margin of 3 down
        // to 100. At x = 100 the tanh is 0 and y is 51.5, checked at row 52; at x = 160 it is row
        // 3.
        const double y = (std::tanh((1.0 - x * 2.0 / 200.0) * 6.0) + 1.0) * 0.5 * (100 - 3) + 3.0;
        EXPECT_TRUE(UiTest::PixelIs(image, x, static_cast<int>(std::lround(y)), curve, 40)) << x;
    }
    // The cross between the four panels stays clear.
    EXPECT_FALSE(UiTest::PixelIs(image, 100, 10, juce::Colour(0xff303030), 10));
    EXPECT_TRUE(UiTest::PixelIs(image, 50, 10, juce::Colour(0xff303030), 10));
}

TEST_F(EffectScreensTest, TheRoomGrowsWithItsSizeAndFillsWithItsOpacity)
{
    // Size 0 fills the centred 100 x 50 half of the area: the front face ends at row 75 and the
    // back face at column 150. Each face has half its full width and height, rounded down, so a
    // back height of 81 becomes 40.
    const ReverbScreen::Room half = ReverbScreen::RoomFor(200, 100, 0.0f);
    EXPECT_EQ(half.front, juce::Rectangle<int>(50, 30, 90, 45));
    EXPECT_EQ(half.back, juce::Rectangle<int>(69, 25, 81, 40));
    const ReverbScreen::Room full = ReverbScreen::RoomFor(200, 100, 1.0f);
    // The front face takes 0.9 of the area and the back face 0.9 of the front. They touch opposite
    // corners, bottom left and top right.
    EXPECT_EQ(full.front, juce::Rectangle<int>(0, 10, 180, 90));
    EXPECT_EQ(full.back, juce::Rectangle<int>(38, 0, 162, 81));
    EXPECT_EQ(ReverbScreen::FillAlphaFor(0.0f), 0);
    EXPECT_EQ(ReverbScreen::FillAlphaFor(1.0f), 128);
    EXPECT_EQ(ReverbScreen::FillAlphaFor(0.5f), 64);
    EXPECT_EQ(ReverbScreen::FillAlphaFor(-1.0f), 0);
    EXPECT_EQ(ReverbScreen::FillAlphaFor(std::nanf("")), 0);

    ASSERT_TRUE(Build(kScreens)) << LastError();
    auto* screen = Find<ReverbScreen>("reverb");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetColour(), juce::Colour(0xff40c0ff));
    // The outline of the half-size front face and a filled inside; with no opacity only the outline.
    // (50, 50) lies on the front face's left edge, (60, 60) inside it.
    juce::Image image = UiTest::RenderSnapshot(*screen);
    EXPECT_GT(image.getPixelAt(50, 50).getAlpha(), 100);
    // Column 60 is left of the back face, which starts at 69, so only the front face's fill is
    // measured here.
    EXPECT_NEAR(image.getPixelAt(60, 60).getAlpha(), 128, 2);
    EXPECT_EQ(image.getPixelAt(20, 50).getAlpha(), 0);
    mStore.SetFromHost(kOpacity, 0.0f);
    // An image keeps the pixels of its own moment, so the new opacity needs a new snapshot.
    image = UiTest::RenderSnapshot(*screen);
    EXPECT_EQ(image.getPixelAt(60, 60).getAlpha(), 0);
    EXPECT_GT(image.getPixelAt(50, 50).getAlpha(), 60);
}

TEST_F(EffectScreensTest, ScreensWithoutTheirParametersAreRefused)
{
    // The elements have a title and a size and lack only parameters: the distortion screen its
    // single one, the reverb screen one or both of its two.
    for (const char* description : {R"(<distortion-screen title="d" w="50" h="50"/>)",
                                    R"(<reverb-screen title="r" w="50" h="50" param="Size"/>)",
                                    R"(<reverb-screen title="r" w="50" h="50"/>)"})
    {
        SCOPED_TRACE(description);
        EXPECT_FALSE(Build(description));
    }
}

} // namespace
