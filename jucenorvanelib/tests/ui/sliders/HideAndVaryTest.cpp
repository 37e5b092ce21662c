/*
 * Covers two visual effects of type="hiddenandvarying" on soft bars: hiding a slider whose
 * parameter sits at its default, and deriving the fill's alpha or colour from the value.
 * Parameters are changed through the mock store, and the result is read from a rendered pixel, the
 * component's alpha or the background colour.
 */
#include "Widgets/Sliders/features/WithHideOnDefaultValue.h"

#include "SlidersBuildFixture.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace SlidersTest;

class HideAndVaryTest : public BuildFixture
{
};

// A parameter at its default is covered; the comparison is the parameter's own value with its own
// default, also on a reversed slider (whose shown value is 1 - v).
TEST_F(HideAndVaryTest, AtItsDefaultTheSliderIsCovered)
{
    // Default and value are set before the build, so the sliders start out covered. The default is
    // off the middle on purpose: at 0.5, v and 1 - v are equal and a mix-up on the reversed slider
    // would go unnoticed.
    mStore.mParams[kSliderLevel].mDefault = 0.2f;
    mStore.mParams[kSliderLevel].mValue = 0.2f;
    ASSERT_TRUE(BuildWithStore(
        R"(<softbar title="r" type="hiddenandvarying" reverse="1" hidding-color="#ff112233" param="Level" bg-color="#ff202020" x="0" y="0" w="20" h="60"/>)"
        R"(<softbar title="c" type="hiddenandvarying" hide-component-mode="1" param="Level" x="0" y="0" w="20" h="60"/>)"))
        << mStoreBuilder->GetLastError();
    auto& reversed = dynamic_cast<S::WithHideOnDefaultValue&>(*Slider("r"));
    EXPECT_TRUE(reversed.IsAtDefault());
    EXPECT_EQ(UiTest::RenderSnapshot(*Slider("r")).getPixelAt(10, 30), juce::Colour(0xff112233));
    EXPECT_EQ(Slider("c")->getAlpha(), 0.0f) << "hide-component-mode makes it transparent";
    mStore.SetFromHost(kSliderLevel, 0.8f);
    EXPECT_FALSE(reversed.IsAtDefault()) << "0.8 shows as 0.2 on the reversed slider but is not the default";
    EXPECT_NE(UiTest::RenderSnapshot(*Slider("r")).getPixelAt(10, 30), juce::Colour(0xff112233));
    EXPECT_EQ(Slider("c")->getAlpha(), 1.0f);
}

TEST_F(HideAndVaryTest, TheFillFollowsTheValue)
{
    ASSERT_TRUE(BuildWithStore(
        R"(<softbar title="a" type="hiddenandvarying" alpha-origin="0" min-alpha="0.2" max-alpha="1" param="Amount" bg-color="#ff40a0ff" x="0" y="0" w="20" h="60"/>)"
        R"(<softbar title="b" type="hiddenandvarying" neutral-color="#ff000000" positive-color="#ffff0000" negative-color="#ff0000ff" param="Amount" x="0" y="0" w="20" h="60"/>)"))
        << mStoreBuilder->GetLastError();
    // Reads the background colour from the slider instead of a rendered pixel, so the alpha can be
    // checked before it is blended with anything.
    const auto fill = [&](const char* name) { return Slider(name)->GetBackground().GetColour(); };
    // The parameter starts at 0.5, so the alpha is 0.6, and 0.6 * 255 = 153.
    EXPECT_EQ(fill("a").getAlpha(), 153) << "0.2 + 0.8 * 0.5";
    EXPECT_EQ(fill("b"), juce::Colour(0xff000000)) << "neutral in the middle";
    mStore.SetFromHost(kSliderAmount, 1.0f);
    EXPECT_EQ(fill("a").getAlpha(), 255);
    EXPECT_EQ(fill("a").getRed(), 0x40) << "the element's own colour";
    EXPECT_EQ(fill("b"), juce::Colour(0xffff0000));
    mStore.SetFromHost(kSliderAmount, 0.25f);
    // 0.25 is halfway between the neutral middle and the negative end at 0, so the fill is half
    // black, half blue: 255 / 2 is cut to 127, or 0x7f.
    EXPECT_EQ(fill("b"), juce::Colour(0xff00007f));
    // A minimum alpha above the maximum must fail the build, and the error has to carry the
    // slider's title, here (x).
    EXPECT_FALSE(BuildWithStore(R"(<softbar title="x" type="hiddenandvarying" min-alpha="0.6" max-alpha="0.4" param="Amount"/>)"));
    EXPECT_NE(mStoreBuilder->GetLastError().find("(x) WithVaryingColor: Invalid max alpha"), std::string::npos);
}

} // namespace
