/*
 * Checks the slider features that change what a drag or a double click writes: snapping to steps,
 * resetting to a chosen value, and a sensitivity that depends on the current value. The tests
 * build sliders from an XML description bound to the fixture's store, put a start value straight
 * into mStore, send mouse input through helpers and read the same entry back. Store values run
 * from 0 to 1 whatever range the parameter shows. With no feature acting, a drag on these bars
 * moves the value by 0.004 a pixel, upwards for a positive offset, and the snapping cases rest on
 * that figure.
 */
#include "Widgets/Sliders/features/WithCustomResetValue.h"
#include "Widgets/Sliders/features/WithDiscretization.h"

#include "SlidersBuildFixture.h"
#include "ui/SmartComponentTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace SlidersTest;

class DragValueFeaturesTest : public BuildFixture
{
};

// The steps divide the shown range from its bottom: on 20..20000 with five steps both ends are
// reached and the steps are equal.
TEST_F(DragValueFeaturesTest, DiscretizedDragsLandOnEqualStepsOfTheRange)
{
    ASSERT_TRUE(BuildWithStore(R"(<softbar title="f" type="discretized" steps="5" param="Cutoff" x="0" y="0" w="20" h="100"/>)"
                               R"(<softbar title="n" type="discretized" steps="1" param="Level" x="0" y="0" w="20" h="100"/>)"))
        << mStoreBuilder->GetLastError();
    S::ISlider& f = *Slider("f");
    EXPECT_EQ(f.GetFeatureTypeName(), "discretized");
    // The cases below are about a shown range, so the test stops if the slider did not take over
    // the parameter's 20..20000.
    ASSERT_FLOAT_EQ(f.ControllerOf(-1)->GetValueMapping().GetMax(), 20000.0f);
    struct Case
    {
        // start and expected are store values between 0 and 1, not values of the shown range.
        float start;
        float offset; // pixels
        float expected;
    };
    // Five steps lie at 0, 0.25, 0.5, 0.75 and 1, and the nearest one wins. 40 px from 0 gives
    // 0.16, closer to 0.25 than to 0; -20 px from 0.5 gives 0.42, which goes back to 0.5; -40 px
    // gives 0.34, which falls to 0.25.
    for (const Case& c : std::vector<Case>{{0.0f, 250.0f, 1.0f}, {0.0f, 40.0f, 0.25f}, {0.5f, -20.0f, 0.5f}, {0.5f, -40.0f, 0.25f}})
    {
        SCOPED_TRACE(c.offset);
        mStore.mParams[kSliderCutoff].mValue = c.start;
        SliderDrag(f, {c.offset});
        EXPECT_NEAR(mStore.mParams[kSliderCutoff].mValue, c.expected, 1e-5f);
    }
    // Fewer than two steps leaves the drag alone.
    mStore.mParams[kSliderLevel].mValue = 0.5f;
    SliderDrag(*Slider("n"), {10.0f});
    EXPECT_NEAR(mStore.mParams[kSliderLevel].mValue, 0.54f, 1e-5f);
    // The slot changes the count.
    UiTest::SlotOf<void(int)>(*Slider("n"), "SetNbDiscretizationSteps")(3);
    // This drag starts from the 0.54 left by the one before: 0.58 then snaps to the middle of the
    // three steps 0, 0.5 and 1.
    SliderDrag(*Slider("n"), {10.0f});
    EXPECT_NEAR(mStore.mParams[kSliderLevel].mValue, 0.5f, 1e-5f);
}

TEST_F(DragValueFeaturesTest, ModifierOnlyDiscretisationWaitsForItsKey)
{
    ASSERT_TRUE(BuildWithStore(R"(<softbar title="f" type="discretized" steps="3" apply-discretization-only-on="shift" )"
                               R"(param="Level" x="0" y="0" w="20" h="100"/>)"))
        << mStoreBuilder->GetLastError();
    // The cast to a reference throws if the slider was built without the feature, so a wrong type
    // cannot pass unnoticed.
    EXPECT_EQ(dynamic_cast<S::WithDiscretization&>(*Slider("f")).GetRequiredModifiers(),
              juce::ModifierKeys::shiftModifier);
    mStore.mParams[kSliderLevel].mValue = 0.5f;
    SliderDrag(*Slider("f"), {10.0f});
    EXPECT_NEAR(mStore.mParams[kSliderLevel].mValue, 0.54f, 1e-5f) << "without Shift the value moves freely";
    {
        // The keys held are the toolkit's own state, not the event's.
        const juce::ModifierKeys before = juce::ModifierKeys::currentModifiers;
        // currentModifiers is static and shared by the whole process, so it is put back straight
        // after the drag; left set, Shift would seem held in later tests too.
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
        mStore.mParams[kSliderLevel].mValue = 0.3f;
        SliderDrag(*Slider("f"), {10.0f});
        juce::ModifierKeys::currentModifiers = before;
        EXPECT_NEAR(mStore.mParams[kSliderLevel].mValue, 0.5f, 1e-5f) << "with Shift held 0.34 lands on the middle step";
    }
    // A key name the feature does not know makes the whole build fail instead of being ignored.
    EXPECT_FALSE(BuildWithStore(R"(<softbar title="g" type="discretized" apply-discretization-only-on="hyper" param="Level"/>)"));
}

TEST_F(DragValueFeaturesTest, ADoubleClickResetsToTheCustomValue)
{
    ASSERT_TRUE(BuildWithStore(R"(<softknob title="k" type="customreset" custom-reset-value="0.75" param="Level" x="0" y="0" w="40" h="40"/>)"))
        << mStoreBuilder->GetLastError();
    S::ISlider& k = *Slider("k");
    // Plays press, double click and release at one point of the knob. The pointer never moves, so
    // a changed value comes from the reset and not from a drag.
    const auto doubleClick = [&](juce::ModifierKeys mods) {
        k.mouseDown(SliderMouse(k, {20.0f, 20.0f}, mods));
        k.mouseDoubleClick(SliderMouse(k, {20.0f, 20.0f}, mods, 2));
        k.mouseUp(SliderMouse(k, {20.0f, 20.0f}, {}, 2));
    };
    mStore.mParams[kSliderLevel].mValue = 0.1f;
    doubleClick(kSliderLeft);
    EXPECT_FLOAT_EQ(mStore.mParams[kSliderLevel].mValue, 0.75f);
    mStore.mParams[kSliderLevel].mValue = 0.1f;
    doubleClick(kSliderCtrlLeft);
    EXPECT_FLOAT_EQ(mStore.mParams[kSliderLevel].mValue, 0.1f) << "Ctrl keeps the value";
    UiTest::SlotOf<void(int)>(k, "UseCustomReset")(0);
    // The value is still 0.1 here because the Ctrl double click left it alone, so reaching 0.75
    // again does show a reset.
    doubleClick(kSliderLeft);
    EXPECT_FLOAT_EQ(mStore.mParams[kSliderLevel].mValue, 0.75f) << "switched off: the slider's own reset option, the same word";
    // Counted over all three double clicks, including the Ctrl one that changed nothing: each
    // gesture that was opened must also be closed.
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    EXPECT_DOUBLE_EQ(static_cast<double>(k.GetAttributesMap().GetAttributeAccessor("custom-reset-value").getter(k)), 0.75);
}

// The sensitivity follows the value through the mapping: 0.001 per pixel at the bottom, 0.01 at
// the top, a sixteenth of it with Ctrl.
TEST_F(DragValueFeaturesTest, MappedSensitivityFollowsTheValue)
{
    ASSERT_TRUE(BuildWithStore(R"(<softknob title="k" type="mapped_sensitivity" min-sensitivity="0.001" max-sensitivity="0.01" )"
                               R"(param="Level" x="0" y="0" w="40" h="100"/>)"))
        << mStoreBuilder->GetLastError();
    struct Case
    {
        float start;
        float offset;
        juce::ModifierKeys mods;
        float expected;
    };
    // The whole offset is taken at the sensitivity of the start value: 10 px at 0.001 gives 0.01,
    // -10 px at 0.01 takes 1 down to 0.9, and with Ctrl -16 px at 0.01 / 16 takes it down to 0.99.
    for (const Case& c : std::vector<Case>{{0.0f, 10.0f, kSliderLeft, 0.01f},
                                           {1.0f, -10.0f, kSliderLeft, 0.9f},
                                           {1.0f, -16.0f, kSliderCtrlLeft, 0.99f}})
    {
        SCOPED_TRACE(c.offset);
        mStore.mParams[kSliderLevel].mValue = c.start;
        SliderDrag(*Slider("k"), {c.offset}, c.mods);
        EXPECT_NEAR(mStore.mParams[kSliderLevel].mValue, c.expected, 1e-5f);
    }
    // A minimum of zero is refused, and the error names the slider by its title.
    EXPECT_FALSE(BuildWithStore(R"(<softknob title="bad" type="mapped_sensitivity" min-sensitivity="0" param="Level"/>)"));
    EXPECT_NE(mStoreBuilder->GetLastError().find("(bad) WithMappedSensitivity: Invalid min sensitivity"), std::string::npos);
}

// "bipolar-sensitivity" measures the value from the default: 0.001 per pixel at the default, 0.01
// at either end, whichever way the slider is drawn (Level defaults to 0.25, drawn reversed it is
// 0.75 of the travel and so is its default).
TEST_F(DragValueFeaturesTest, BipolarSensitivityGrowsWithTheDistanceFromTheDefault)
{
    // Shared by the three knobs, so that they differ only in the bipolar and reverse attributes
    // and in their parameter; "p" is the plain knob to compare with.
    const std::string range = R"(type="mapped_sensitivity" min-sensitivity="0.001" max-sensitivity="0.01" )";
    ASSERT_TRUE(BuildWithStore(R"(<softknob title="b" bipolar-sensitivity="1" )" + range
                               + R"(param="Amount" x="0" y="0" w="40" h="100"/>)"
                               + R"(<softknob title="r" bipolar-sensitivity="1" reverse="1" )" + range
                               + R"(param="Level" x="0" y="0" w="40" h="100"/>)"
                               + R"(<softknob title="p" )" + range + R"(param="Amount" x="0" y="0" w="40" h="100"/>)"))
        << mStoreBuilder->GetLastError();
    struct Case
    {
        const char* slider;
        std::uint32_t param;
        float start;
        float offset;
        float expected;
    };
    // At the default of 0.5, "b" moves 10 * 0.001, and at either end 10 * 0.01. The reversed "r"
    // also gets 0.001 at its default, but the same upward drag lowers the value to 0.24. "p" at
    // 0.5 is halfway between both sensitivities: 0.0055 a pixel, hence 0.555.
    for (const Case& c : std::vector<Case>{{"b", kSliderAmount, 0.5f, 10.0f, 0.51f},
                                           {"b", kSliderAmount, 0.0f, 10.0f, 0.1f},
                                           {"b", kSliderAmount, 1.0f, -10.0f, 0.9f},
                                           {"r", kSliderLevel, 0.25f, 10.0f, 0.24f},
                                           {"p", kSliderAmount, 0.5f, 10.0f, 0.555f}})
    {
        SCOPED_TRACE(std::string(c.slider) + " from " + std::to_string(c.start));
        mStore.mParams[c.param].mValue = c.start;
        SliderDrag(*Slider(c.slider), {c.offset});
        EXPECT_NEAR(mStore.mParams[c.param].mValue, c.expected, 1e-5f);
    }
}

} // namespace
