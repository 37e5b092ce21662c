/*
 * Builds a knob and a bar that carry two parameters, and checks which of the two a drag edits. The
 * drag tests feed synthetic mouse events to the built slider and read the result from the
 * parameter store, so they see what was written, not what was drawn. The last test covers the
 * tooltip entries and the markup that the builder refuses.
 */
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
    // The titles "main" and "secondary" give the two parameters their roles. The function returns
    // void because ASSERT_TRUE returns from it on failure.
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
    // No modifier: 10 px up at 0.004 per pixel adds 0.04 to the main parameter, and the second
    // must not move.
    SliderDrag(k, {10.0f});
    EXPECT_NEAR(Level(), 0.54f, 1e-5f);
    EXPECT_FLOAT_EQ(Amount(), 0.5f);
    const juce::ModifierKeys shift(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    k.mouseDown(SliderMouse(k, {20.0f, 50.0f}, shift));
    // The index counts the multiple_params in markup order, so 1 is Amount. It has to switch at
    // the press, before any drag.
    EXPECT_EQ(k.GetParamIdxToPaint(), 1u);
    k.mouseDrag(SliderMouse(k, {20.0f, 25.0f}, shift, 1, {}, juce::Point<float>(20.0f, 50.0f)));
    // The release carries no modifiers, so the gesture must end on the second parameter although
    // Shift is no longer reported.
    k.mouseUp(SliderMouse(k, {20.0f, 25.0f}, {}, 1, {}, juce::Point<float>(20.0f, 50.0f)));
    // 25 px x 0.004 = 0.1 on top of 0.5; the fine 0.00025 per pixel would give only 0.50625.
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

// On a bar the pointer's place decides first: with Shift held a press over the bar itself edits
// the main parameter, a press beside it the second one.
TEST_F(SecondaryParamTest, OnABarAShiftPressOverTheBarEditsTheMainParameter)
{
    ASSERT_TRUE(BuildWithStore(R"(<softbar title="b" type="double" param="Level" inner-width="0.5" x="0" y="0" w="20" )"
                               R"(h="100"><multiple_params param="Level" title="main"/>)"
                               R"(<multiple_params param="Amount" title="secondary"/></softbar>)"))
        << mStoreBuilder->GetLastError();
    S::ISlider& b = *Slider("b");
    const juce::ModifierKeys shift(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    struct Case
    {
        const char* where;
        float x;
        float level;
        float amount;
    };
    // An inner width of 0.5 makes the bar 10 px of the 20: x = 10 lies on it, x = 1 does not.
    for (const Case& c : {Case{"over the bar", 10.0f, 0.6f, 0.5f}, Case{"beside the bar", 1.0f, 0.5f, 0.6f}})
    {
        SCOPED_TRACE(c.where);
        // Both cases share one bar and one store, so the values start again from 0.5.
        mStore.mParams[kSliderLevel].mValue = 0.5f;
        mStore.mParams[kSliderAmount].mValue = 0.5f;
        const juce::Point<float> at(c.x, 50.0f);
        b.mouseMove(SliderMouse(b, at, {}));
        b.mouseDown(SliderMouse(b, at, shift));
        b.mouseDrag(SliderMouse(b, at - juce::Point<float>(0.0f, 25.0f), shift, 1, {}, at));
        b.mouseUp(SliderMouse(b, at - juce::Point<float>(0.0f, 25.0f), {}, 1, {}, at));
        EXPECT_NEAR(Level(), c.level, 1e-5f);
        EXPECT_NEAR(Amount(), c.amount, 1e-5f);
        EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    }
}

TEST_F(SecondaryParamTest, TheSecondParameterIsRequiredAndItsTooltipCanBeHidden)
{
    Build(R"(hide-secondary-tooltip="1")");
    std::vector<DUI::TooltipEntry> entries;
    Slider("k")->AddTooltipEntries(entries);
    EXPECT_EQ(entries.size(), 1u);
    // The title is matched by case: "Secondary" does not count as "secondary", and the build
    // fails.
    EXPECT_FALSE(BuildWithStore(R"(<softknob title="k" type="double" param="Level"><multiple_params param="Level" title="main"/>)"
                                R"(<multiple_params param="Amount" title="Secondary"/></softknob>)"));
    EXPECT_NE(mStoreBuilder->GetLastError().find("(k) WithSecondaryParam requires a multiple-param with title \"secondary\""),
              std::string::npos)
        << mStoreBuilder->GetLastError();
}

} // namespace
