// Features that tie a slider's drag to other bound parameters: limits from two bounding
// parameters, a parameter told at the release or while the button is held, and a sum kept
// between three parameters.

#include "Widgets/Sliders/features/WithParamConstrainer.h"

#include "SlidersBuildFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace SlidersTest;

enum LinkedParam : std::uint32_t
{
    kHigh = 10,
    kLow = 11,
    kOther = 12,
    kBase = 13,
    kOffset = 14,
};

class LinkedParamFeaturesTest : public BuildFixture
{
protected:
    LinkedParamFeaturesTest()
    {
        mStore.mParams[kHigh] = UiTest::NamedParam("High", 0.8f, 1.0f);
        mStore.mParams[kLow] = UiTest::NamedParam("Low", 0.3f, 0.0f);
        mStore.mParams[kOther] = UiTest::NamedParam("Other", 0.0f, 0.0f);
        mStore.mParams[kBase] = UiTest::NamedParam("Base", 0.2f, 0.0f);
        mStore.mParams[kOffset] = UiTest::NamedParam("Offset", 0.3f, 0.0f);
    }
    float& Value(std::uint32_t id) { return mStore.mParams[id].mValue; }
    // The values written to id, in order.
    std::vector<float> WritesTo(std::uint32_t id) const
    {
        std::vector<float> values;
        for (const auto& write : mStore.mWrites)
            if (write.mParamId == id)
                values.push_back(write.mValue);
        return values;
    }
    static std::string Bound(const std::string& param, const std::string& title)
    {
        return R"(<multiple_params param=")" + param + R"(" title=")" + title + R"("/>)";
    }
};

// The bounds are read when the slider is built (the editor announces only its first parameter),
// then follow the bounding parameters; only drags are limited, the lower limit wins when they cross.
TEST_F(LinkedParamFeaturesTest, ADragStaysBetweenTheBoundingParameters)
{
    const std::string bar = R"( param="Level" x="0" y="0" w="20" h="100">)";
    ASSERT_TRUE(BuildWithStore(R"(<softbar title="upper" type="constrained" constrain-upper-margin="0.05")" + bar
                               + Bound("High", "constrain-upper") + "</softbar>"
                               + R"(<softbar title="lower" type="constrained")" + bar + Bound("Low", "constrain-lower")
                               + "</softbar>" + R"(<softbar title="reversed" type="constrained" reverse="1")" + bar
                               + Bound("High", "constrain-upper") + "</softbar>"))
        << mStoreBuilder->GetLastError();
    auto& upper = dynamic_cast<S::WithParamConstrainer&>(*Slider("upper"));
    EXPECT_FLOAT_EQ(upper.GetUpperLimit(), 0.75f) << "read at build";
    // Raw 0.8 on a reversed slider is 0.2 of its travel.
    EXPECT_FLOAT_EQ(dynamic_cast<S::WithParamConstrainer&>(*Slider("reversed")).GetUpperLimit(), 0.2f);
    struct Case
    {
        const char* slider;
        float start;
        float pixels; // 0.004 each
        float expected;
    };
    const std::vector<Case> cases{
        {"upper", 0.5f, 100.0f, 0.75f}, {"upper", 0.5f, -150.0f, 0.0f}, {"upper", 0.5f, 25.0f, 0.6f},
        {"lower", 0.5f, -100.0f, 0.3f}, {"lower", 0.5f, 100.0f, 0.9f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.slider) + " " + std::to_string(c.pixels));
        Value(kSliderLevel) = c.start;
        SliderDrag(*Slider(c.slider), {c.pixels});
        EXPECT_NEAR(Value(kSliderLevel), c.expected, 1e-5f);
    }
    // The host moves the high end: the limit follows.
    mStore.SetFromHost(kHigh, 0.6f);
    EXPECT_FLOAT_EQ(upper.GetUpperLimit(), 0.55f);
    // Crossed limits: the lower one wins.
    mStore.SetFromHost(kHigh, 0.0f);
    Value(kSliderLevel) = 0.5f;
    SliderDrag(*Slider("upper"), {10.0f});
    EXPECT_NEAR(Value(kSliderLevel), 0.0f, 1e-5f);
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    EXPECT_NE(Slider("upper")->GetAttributesMap().Find("constrain-lower-margin"), nullptr);

    EXPECT_FALSE(BuildWithStore(R"(<softbar title="none" type="constrained" param="Level"/>)"));
    EXPECT_NE(mStoreBuilder->GetLastError().find("requires at least a multiple-param with title \"constrain-upper\""),
              std::string::npos)
        << mStoreBuilder->GetLastError();
}

// On a magnetic constrained fader the magnets answer for the shown parameter first, so the
// constraint is never asked about its drags: a magnet past the limit is reached, by drag and by a
// wheel jump. The same drag on a constrained fader stops at the limit.
TEST_F(LinkedParamFeaturesTest, MagnetsOfAConstrainedFaderPassTheLimitWhereAConstrainedFaderStops)
{
    ASSERT_TRUE(BuildWithStore(
        R"(<softbar title="b" type="magneticconstrainedfader" fader-size="10" fader-color="#ffff0000" use-wheel="1")"
        R"( param="Level" x="0" y="0" w="20" h="100">)"
        R"(<zone val-from="0" val-to="0.3" from="0" to="0.3"/><zone val="0.8" size="0.2"/>)"
        + Bound("High", "constrain-upper") + "</softbar>"
        + R"(<softbar title="c" type="constrainedfader" fader-size="10" fader-color="#ffff0000")"
          R"( param="Level" x="0" y="0" w="20" h="100">)"
        + Bound("High", "constrain-upper") + "</softbar>"))
        << mStoreBuilder->GetLastError();
    mStore.SetFromHost(kHigh, 0.5f);
    const auto drag = [&](const char* name, float start, float pixels) {
        S::ISlider& s = *Slider(name);
        Value(kSliderLevel) = start;
        const juce::Point<float> at = s.GetThumbBounds(start, 10.0f).getCentre();
        const juce::Point<float> to = at - juce::Point<float>(0.0f, pixels);
        s.mouseDown(SliderMouse(s, at, kSliderLeft));
        s.mouseDrag(SliderMouse(s, to, kSliderLeft, 1, {}, at));
        s.mouseUp(SliderMouse(s, to, {}, 1, {}, at));
        return Value(kSliderLevel);
    };
    struct Case
    {
        const char* what;
        const char* slider;
        float start;
        float pixels;
        float expected;
    };
    for (const Case& c : std::vector<Case>{{"inside the range the zone maps as usual", "b", 0.1f, 25.0f, 0.2f},
                                          {"onto the magnet past the limit", "b", 0.25f, 25.0f, 0.8f},
                                          {"the constrained fader stops at the limit", "c", 0.25f, 150.0f, 0.5f}})
    {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(drag(c.slider, c.start, c.pixels), c.expected, 1e-4f);
    }
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = 1.0f;
    Value(kSliderLevel) = 0.3f;
    S::ISlider& b = *Slider("b");
    b.mouseWheelMove(SliderMouse(b, {10.0f, 50.0f}, {}, 1, juce::Time(5)), wheel);
    EXPECT_NEAR(Value(kSliderLevel), 0.8f, 1e-5f) << "the wheel's jump reaches the magnet at 0.8";
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
}

// The second parameter hears of a drag once, at the release, and of a double click's reset.
TEST_F(LinkedParamFeaturesTest, TheMouseUpNotifierPassesTheValueOnOncePerGesture)
{
    ASSERT_TRUE(BuildWithStore(R"(<softknob title="k" type="mouseupnotifier" param="Level" x="0" y="0" w="40" h="40">)"
                               + Bound("Other", "secondary") + "</softknob>"))
        << mStoreBuilder->GetLastError();
    S::ISlider& k = *Slider("k");
    Value(kSliderLevel) = 0.2f;
    mStore.mWrites.clear();
    SliderDrag(k, {50.0f, 100.0f, 125.0f});
    EXPECT_NEAR(Value(kSliderLevel), 0.7f, 1e-5f);
    ASSERT_EQ(WritesTo(kOther).size(), 1u);
    EXPECT_NEAR(WritesTo(kOther).front(), 0.7f, 1e-5f);
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    // A double click: both at the default.
    k.mouseDown(SliderMouse(k, {20.0f, 20.0f}, kSliderLeft));
    k.mouseDoubleClick(SliderMouse(k, {20.0f, 20.0f}, kSliderLeft, 2));
    EXPECT_FLOAT_EQ(Value(kSliderLevel), 0.25f);
    EXPECT_FLOAT_EQ(Value(kOther), 0.25f);
    k.mouseUp(SliderMouse(k, {20.0f, 20.0f}, {}, 2));
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);

    EXPECT_FALSE(BuildWithStore(R"(<softknob title="bad" type="mouseupnotifier" param="Level"/>)"));
    EXPECT_NE(mStoreBuilder->GetLastError().find("WithNotifyOnMouseUp requires a multiple-param with title \"secondary\""),
              std::string::npos);
}

// The touch flag reads 1 while the button is held and 0 after, on a reversed slider too (a flag,
// not a position); the slider's own value is dragged in between.
TEST_F(LinkedParamFeaturesTest, TheMouseDownParameterIsOnWhileTheButtonIsHeld)
{
    const std::string flag = Bound("Other", "mouse-down-param") + "</softknob>";
    ASSERT_TRUE(BuildWithStore(R"(<softknob title="k" type="mousedownparam" param="Level" x="0" y="0" w="40" h="40">)" + flag
                               + R"(<softknob title="r" type="mousedownparam" reverse="1" param="Level" x="0" y="0" w="40" h="40">)"
                               + flag
                               + R"(<softknob title="alone" type="mousedownparam" param="Other" x="0" y="0" w="40" h="40">)"
                               + flag))
        << mStoreBuilder->GetLastError();
    for (const char* name : {"k", "r"})
    {
        SCOPED_TRACE(name);
        S::ISlider& k = *Slider(name);
        Value(kSliderLevel) = 0.5f;
        k.mouseDown(SliderMouse(k, {20.0f, 20.0f}, kSliderLeft));
        EXPECT_FLOAT_EQ(Value(kOther), 1.0f);
        k.mouseDrag(SliderMouse(k, {20.0f, 10.0f}, kSliderLeft, 1, {}, juce::Point<float>(20.0f, 20.0f)));
        EXPECT_NEAR(Value(kSliderLevel), k.IsReversed() ? 0.46f : 0.54f, 1e-5f);
        EXPECT_FLOAT_EQ(Value(kOther), 1.0f);
        k.mouseUp(SliderMouse(k, {20.0f, 10.0f}, {}, 1, {}, juce::Point<float>(20.0f, 20.0f)));
        EXPECT_FLOAT_EQ(Value(kOther), 0.0f);
        EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    }
    // Bound to its flag alone: no second parameter, nothing written but the drag.
    mStore.mWrites.clear();
    Value(kOther) = 0.5f;
    S::ISlider& alone = *Slider("alone");
    alone.mouseDown(SliderMouse(alone, {20.0f, 20.0f}, kSliderLeft));
    EXPECT_TRUE(mStore.mWrites.empty());
    alone.mouseUp(SliderMouse(alone, {20.0f, 20.0f}, {}));
    EXPECT_FALSE(BuildWithStore(R"(<softknob title="bad" type="mousedownparam" param="Level"/>)"));
    EXPECT_NE(mStoreBuilder->GetLastError().find("\"mouse-down-param\""), std::string::npos);
}

// result = base + offset: the offset moves the result, a dragged result moves the offset, and
// while a preset loads only the offset acts. Every view refreshes itself while the editor opens
// (the text slider twice, the second time for the shown result) and again when its parameters are
// rebound: no refresh writes anything, only a change does.
TEST_F(LinkedParamFeaturesTest, TheSumKeepsResultEqualToBasePlusOffset)
{
    struct View
    {
        const char* tag;
        float draggedResult; // after a drag of 100 pixels from 0.5
    };
    for (const View& view : std::vector<View>{{"softknob", 0.9f}, {"textslider", 0.9f}})
    {
        SCOPED_TRACE(view.tag);
        const std::string tag = view.tag;
        Value(kSliderLevel) = 0.25f;
        Value(kBase) = 0.2f;
        Value(kOffset) = 0.3f;
        mStore.mWrites.clear();
        mStore.mBeginEdits = 0;
        mStore.mEndEdits = 0;
        const std::string params = Bound("Base", "sum-base") + Bound("Offset", "sum-offset") + "</" + tag + ">";
        ASSERT_TRUE(BuildWithStore("<" + tag + R"( title="p" type="parametersum" sum-offset-type="positive" param="Level" )"
                                   R"(x="0" y="0" w="40" h="40">)"
                                   + params))
            << mStoreBuilder->GetLastError();
        // Built with the result at 0.25, the base at 0.2 and the offset at 0.3, which do not agree:
        // opening the editor edits nothing, nor does any later refresh.
        EXPECT_TRUE(mStore.mWrites.empty());
        EXPECT_EQ(mStore.mBeginEdits, 0);
        Slider("p")->RefreshAllParameters();
        Slider("p")->SetParamIdxToPaint(0);
        EXPECT_TRUE(mStore.mWrites.empty()) << "a refresh wrote";
        EXPECT_EQ(mStore.mBeginEdits, 0);
        EXPECT_FLOAT_EQ(Value(kOffset), 0.3f);
        EXPECT_FLOAT_EQ(Value(kSliderLevel), 0.25f);
        mStore.SetFromHost(kOffset, 0.35f);
        EXPECT_NEAR(Value(kSliderLevel), 0.55f, 1e-5f);
        mStore.SetFromHost(kOffset, 0.3f);
        EXPECT_NEAR(Value(kSliderLevel), 0.5f, 1e-5f);
        SliderDrag(*Slider("p"), {100.0f});
        EXPECT_NEAR(Value(kSliderLevel), view.draggedResult, 1e-5f);
        EXPECT_NEAR(Value(kOffset), view.draggedResult - 0.2f, 1e-5f);
        // Above 1 the result stops at 1.
        mStore.SetFromHost(kOffset, 0.95f);
        EXPECT_FLOAT_EQ(Value(kSliderLevel), 1.0f);
        EXPECT_FLOAT_EQ(Value(kOffset), 0.95f) << "the clamped write does not move the offset back";
        // A preset loading: the base moves alone, the offset still moves the result.
        mStore.mBusy = true;
        mStore.SetFromHost(kBase, 0.1f);
        EXPECT_FLOAT_EQ(Value(kOffset), 0.95f);
        mStore.SetFromHost(kOffset, 0.4f);
        EXPECT_NEAR(Value(kSliderLevel), 0.5f, 1e-5f);
        mStore.mBusy = false;
        EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    }
    const std::string params = Bound("Base", "sum-base") + Bound("Offset", "sum-offset") + "</softknob>";

    // Bipolar (the default): offset 0.5 is none; result 0.2 on base 0.6 writes 0.3 (-0.4).
    Value(kBase) = 0.6f;
    Value(kOffset) = 0.45f;
    ASSERT_TRUE(BuildWithStore(R"(<softknob title="b" param="Level" type="parametersum" x="0" y="0" w="40" h="40">)" + params));
    mStore.SetFromHost(kOffset, 0.5f);
    EXPECT_NEAR(Value(kSliderLevel), 0.6f, 1e-5f);
    mStore.SetFromHost(kSliderLevel, 0.2f);
    EXPECT_NEAR(Value(kOffset), 0.3f, 1e-5f);

    struct Bad
    {
        std::string attributes;
        std::string children;
        const char* error;
    };
    for (const Bad& bad : std::vector<Bad>{{R"(sum-offset-type="Positive")", params, "WithParamSum invalid offset type Positive"},
                                            {"", Bound("Base", "sum-base") + "</softknob>",
                                             "misses multiple-param with title \"sum-base\" or \"sum-offset\""}})
    {
        EXPECT_FALSE(BuildWithStore(R"(<softknob title="bad" type="parametersum" param="Level" )" + bad.attributes + ">"
                                    + bad.children));
        EXPECT_NE(mStoreBuilder->GetLastError().find(bad.error), std::string::npos) << mStoreBuilder->GetLastError();
    }
}

// With "sum-mapped-values" the sum is taken on the values shown: a base shown as 100 (of 0..200)
// and an offset shown as 20 (of 0..100) put the result (of 0..400) where it shows 120; a result
// moved to 160 gives the offset 60.
TEST_F(LinkedParamFeaturesTest, AMappedSumAddsTheShownValues)
{
    enum : std::uint32_t
    {
        kShownBase = 15,
        kShownOffset = 16,
        kShownResult = 17,
    };
    const auto ranged = [&](std::uint32_t id, const char* name, float value, float top) {
        mStore.mParams[id] = UiTest::NamedParam(name, value, 0.0f);
        mStore.mParams[id].mMin = 0.0f;
        mStore.mParams[id].mMax = top;
    };
    ranged(kShownBase, "ShownBase", 0.5f, 200.0f);
    ranged(kShownOffset, "ShownOffset", 0.3f, 100.0f);
    ranged(kShownResult, "ShownResult", 0.0f, 400.0f);
    ASSERT_TRUE(BuildWithStore(R"(<softknob title="m" type="parametersum" sum-mapped-values="1" param="ShownResult" )"
                               R"(x="0" y="0" w="40" h="40">)"
                               + Bound("ShownBase", "sum-base") + Bound("ShownOffset", "sum-offset") + "</softknob>"))
        << mStoreBuilder->GetLastError();
    mStore.SetFromHost(kShownOffset, 0.2f);
    EXPECT_NEAR(Value(kShownResult), 0.3f, 1e-5f);
    mStore.SetFromHost(kShownResult, 0.4f);
    EXPECT_NEAR(Value(kShownOffset), 0.6f, 1e-5f);
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
}

} // namespace
