/*
 * Checks how a softimageknob loads, places and tints its pictures. The fixture writes small
 * one-colour PNG files into a folder and passes their paths as attributes, so a single pixel of a
 * snapshot tells which picture was drawn where. Tests build the knob first, then change it through
 * its attribute accessors, its size or a slot, and render again to see the effect. Refused builds
 * are checked through the error text, which names the attribute, the path and the component.
 */
#include "Widgets/Sliders/views/SoftImageKnob.h"

#include "SlidersBuildFixture.h"
#include "ui/ImageTestSupport.h"
#include "ui/SmartComponentTestSupport.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace SlidersTest;

const juce::Colour kCentreRed(0xffff0000);
const juce::Colour kHoverBlue(0xff0000ff);

class SoftImageKnobTest : public BuildFixture
{
protected:
    SoftImageKnobTest()
    {
        // The pictures must exist before a build, since a path that can't be found makes the build
        // fail. Each has its own colour so that they can't be mistaken for one another in a
        // snapshot.
        mCentre = mFolder.Write("centre.png", ImageTest::Png(20, 20, kCentreRed));
        mHover = mFolder.Write("hover.png", ImageTest::Png(20, 20, kHoverBlue));
        // White, so that a tint laid over it shows as exactly the tint's colour.
        mBackground = mFolder.Write("bg.png", ImageTest::Png(10, 10, juce::Colours::white));
    }
    bool BuildKnob(const std::string& attributes)
    {
        return BuildWithStore(R"(<softimageknob title="k" param="Level" x="0" y="0" w="100" h="100" )"
                              R"(bg-color="#ff202020" fg-color="#ff40a0ff" )"
                              + attributes + "/>");
    }
    // Valid only after a successful build, hence the ASSERT_TRUE in front of its uses; the error
    // checks never call it.
    S::SoftImageKnob& Knob() { return dynamic_cast<S::SoftImageKnob&>(*Slider("k")); }
    std::string Error() const { return mStoreBuilder->GetLastError(); }

    std::string mCentre;
    std::string mHover;
    std::string mBackground;
};

TEST_F(SoftImageKnobTest, TheCentrePictureReplacesTheDiscAndServesAsHoverPictureWhenAlone)
{
    ASSERT_TRUE(BuildKnob(R"(center-image=")" + mCentre + R"(" center-image-x="40" center-image-y="40")")) << Error();
    S::SoftImageKnob& k = Knob();
    EXPECT_EQ(k.GetViewTypeName(), "softimageknob");
    // Only center-image was given, so the hover path falls back to it.
    EXPECT_EQ(k.GetImagePath("center-hover-image"), k.GetImagePath("center-image"));
    // Without a size the box takes the picture's.
    EXPECT_EQ(k.CenterImageBounds(), juce::Rectangle<float>(40.0f, 40.0f, 20.0f, 20.0f));
    const juce::Image shot = UiTest::RenderSnapshot(k);
    // The box spans 40 to 60 on both axes: 50 lies inside it, while 35 on the next line lies to
    // its left.
    EXPECT_EQ(shot.getPixelAt(50, 50), kCentreRed);
    EXPECT_NE(shot.getPixelAt(35, 50), kCentreRed);

    // The schema reads and sets the pictures by path.
    const auto& schema = k.GetAttributesMap();
    for (const char* key : {"center-image", "center-hover-image", "span-hover-image"})
        ASSERT_NE(schema.Find(key), nullptr) << key;
    EXPECT_EQ(static_cast<std::string>(schema.GetAttributeAccessor("center-image").getter(k)), k.GetImagePath("center-image"));
    // Setting the path is enough to load the new picture: the next snapshot shows the hover file's
    // blue at the centre with no rebuild.
    schema.GetAttributeAccessor("center-image").setter(k, mHover);
    EXPECT_EQ(UiTest::RenderSnapshot(k).getPixelAt(50, 50), kHoverBlue);
}

TEST_F(SoftImageKnobTest, MissingPicturesAreRefusedWithTheirNames)
{
    struct Case
    {
        std::string attributes;
        std::string message;
    };
    // With no picture at all the error names center-hover-image, and the two spaces in its text
    // enclose the empty path. The last two rows give a valid centre picture, so that the failure
    // comes from the other attribute.
    const Case cases[] = {
        {"", "Can't find center-hover-image  for component k"},
        {R"(center-image="nowhere.png")", "Can't find center-image nowhere.png for component k"},
        {R"(center-image=")" + mCentre + R"(" center-hover-image="gone.png")",
         "Can't find center-hover-image gone.png for component k"},
        {R"(center-image=")" + mCentre + R"(" span-hover-image="gone.png")",
         "Can't find span-hover-image gone.png for component k"},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(BuildKnob(c.attributes)) << c.attributes;
        EXPECT_NE(Error().find(c.message), std::string::npos) << Error();
    }
}

TEST_F(SoftImageKnobTest, ARelativeCentreBoxFollowsTheSizeAtLoadAndGrowsWithTheHeight)
{
    ASSERT_TRUE(BuildKnob(R"(center-image=")" + mCentre + R"(" center-hover-image=")" + mHover
                          + R"(" center-image-relative-x="0.25" center-image-relative-y="0.25" )"
                            R"(center-image-relative-w="0.5" center-image-relative-h="0.5")"))
        << Error();
    S::SoftImageKnob& k = Knob();
    // Shares of the 100 x 100 knob: 0.25 gives 25 for the position and 0.5 gives 50 for the size,
    // in place of the picture's own 20 x 20.
    EXPECT_EQ(k.CenterImageBounds(), juce::Rectangle<float>(25.0f, 25.0f, 50.0f, 50.0f));
    k.setSize(200, 200);
    EXPECT_EQ(k.CenterImageBounds(), juce::Rectangle<float>(50.0f, 50.0f, 100.0f, 100.0f));
    // The point lies in the new box, 50 to 150, but below the old one, which ended at 75, so it is
    // red only if the picture is drawn at the new size.
    EXPECT_EQ(UiTest::RenderSnapshot(k).getPixelAt(60, 100), kCentreRed);
}

TEST_F(SoftImageKnobTest, TheBackgroundPictureTakesTheTintTheSlotSets)
{
    ASSERT_TRUE(BuildKnob(R"(center-image=")" + mCentre + R"(" bg-image=")" + mBackground + R"(")")) << Error();
    S::SoftImageKnob& k = Knob();
    // A corner outside the ring and the centre box shows the picture.
    EXPECT_EQ(UiTest::RenderSnapshot(k).getPixelAt(97, 97), juce::Colours::white);
    // The slot takes ARGB hex digits without a leading #.
    UiTest::SlotOf<void(const std::string&)>(k, "SetBgImageColor")("FF00FF00");
    EXPECT_EQ(k.GetBgImageColor(), juce::Colour(0xFF00FF00));
    EXPECT_EQ(UiTest::RenderSnapshot(k).getPixelAt(97, 97), juce::Colour(0xFF00FF00));
    // Text that is no colour does not keep the green: the tint falls back to fully transparent
    // white, which leaves the picture in its own colours.
    UiTest::SlotOf<void(const std::string&)>(k, "SetBgImageColor")("zz");
    EXPECT_EQ(k.GetBgImageColor(), juce::Colour(0x00FFFFFF));
    EXPECT_EQ(UiTest::RenderSnapshot(k).getPixelAt(97, 97), juce::Colours::white);
}

} // namespace
