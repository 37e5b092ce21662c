#include "Widgets/Sliders/features/WithSecondaryParam.h"

#include "SlidersBuildFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace SlidersTest;

class SecondaryParamTest : public BuildFixture
{
protected:
    void Build(const std::string& extra)
    {
        ASSERT_TRUE(BuildWithStore(R"(<softknob title="k" type="double" param="Level" )" + extra
                                   + R"( x="0" y="0" w="40" h="100"><multiple_params param="Level" title="main"/>)"
                                     R"(<multiple_params param="Amount" title="secondary"/></softknob>)"))
            << mStoreBuilder->GetLastError();
    }
    float Level() { return mStore.mParams[kSliderLevel].mValue; }
    float Amount() { return mStore.mParams[kSliderAmount].mValue; }
};

// Shift, Ctrl or the right button edits the second parameter at the plain sensitivity; the
// slider paints it for that gesture and the main one again after the release.
TEST_F(SecondaryParamTest, AModifiedPressEditsTheSecondParameter)
{
    Build("");
    S::ISlider& k = *Slider("k");
    auto& feature = dynamic_cast<S::WithSecondaryParam&>(k);
    EXPECT_EQ(feature.GetSecondaryParamId(), static_cast<int>(kSliderAmount));
    mStore.mParams[kSliderLevel].mValue = 0.5f;
    SliderDrag(k, {10.0f});
    EXPECT_NEAR(Level(), 0.54f, 1e-5f);
    EXPECT_FLOAT_EQ(Amount(), 0.5f);
    const juce::ModifierKeys shift(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    k.mouseDown(SliderMouse(k, {20.0f, 50.0f}, shift));
    EXPECT_EQ(k.GetParamIdxToPaint(), 1u);
    k.mouseDrag(SliderMouse(k, {20.0f, 25.0f}, shift, 1, {}, juce::Point<float>(20.0f, 50.0f)));
    k.mouseUp(SliderMouse(k, {20.0f, 25.0f}, {}, 1, {}, juce::Point<float>(20.0f, 50.0f)));
    EXPECT_NEAR(Amount(), 0.6f, 1e-5f);
    EXPECT_NEAR(Level(), 0.54f, 1e-5f);
    EXPECT_EQ(k.GetParamIdxToPaint(), 0u);
    EXPECT_FALSE(feature.IsSecondaryDragActive());
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    std::vector<DUI::TooltipEntry> entries;
    k.AddTooltipEntries(entries);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].mParamId, static_cast<int>(kSliderAmount));
}

TEST_F(SecondaryParamTest, TheSecondParameterIsRequiredAndItsTooltipCanBeHidden)
{
    Build(R"(hide-secondary-tooltip="1")");
    std::vector<DUI::TooltipEntry> entries;
    Slider("k")->AddTooltipEntries(entries);
    EXPECT_EQ(entries.size(), 1u);
    EXPECT_FALSE(BuildWithStore(R"(<softknob title="k" type="double" param="Level"><multiple_params param="Level" title="main"/>)"
                                R"(<multiple_params param="Amount" title="Secondary"/></softknob>)"));
    EXPECT_NE(mStoreBuilder->GetLastError().find("(k) WithSecondaryParam requires a multiple-param with title \"secondary\""),
              std::string::npos)
        << mStoreBuilder->GetLastError();
}

} // namespace
