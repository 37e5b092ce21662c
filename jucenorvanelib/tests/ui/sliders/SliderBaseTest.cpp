#include "Widgets/Sliders/ISlider.h"
#include "Widgets/Sliders/ISliderAttribute.h"
#include "Widgets/Sliders/views/SoftKnob.h"

#include "CException.h"
#include "SlidersBuildFixture.h"
#include "ui/UiTestHarness.h"
#include "ui/SmartComponentTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace SlidersTest;
using S::ISlider;
using S::ISliderAttribute;

class SliderBaseTest : public UiTest::UiFixture
{
protected:
    SliderBaseTest()
    {
        FillFixtureParams(mStore);
        mStore.mTakePresses = false;
    }

    std::unique_ptr<ISlider> Make(const ISliderAttribute& attributes, std::uint32_t id = kSliderLevel, int w = 40,
                                  int h = 100)
    {
        auto slider = std::make_unique<ISlider>("s", attributes, &mStore, std::vector<std::uint32_t>{id});
        slider->setBounds(0, 0, w, h);
        return slider;
    }
    float Value(std::uint32_t id = kSliderLevel) { return mStore.mParams[id].mValue; }
    // Every begin was followed by its end, and no gesture is open.
    void ExpectGesturesClosed(const ISlider& slider)
    {
        EXPECT_FALSE(slider.IsGestureOpen());
        EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    }

    UiTest::ParamStore mStore;
};

// The drag arithmetic through the mouse handlers: 0.004 per pixel, the fine sensitivity with Ctrl
// or the right button, the stepped sensitivities, reverse, wrap and the rebase at an end.
TEST_F(SliderBaseTest, DragsMoveByTheSensitivity)
{
    struct Case
    {
        const char* what;
        std::uint32_t param;
        float start;
        std::vector<float> offsets;
        float expected;
        juce::ModifierKeys mods = kSliderLeft;
        bool reverse = false;
        bool wrap = false;
        bool horizontal = false;
    };
    const std::vector<Case> cases = {
        {"10 px at 0.004", kSliderLevel, 0.5f, {10.0f}, 0.54f},
        {"down lowers", kSliderLevel, 0.5f, {-25.0f}, 0.4f},
        {"horizontal: rightwards raises", kSliderLevel, 0.5f, {10.0f}, 0.54f, kSliderLeft, false, false, true},
        {"reverse: up lowers the parameter", kSliderLevel, 0.5f, {10.0f}, 0.46f, kSliderLeft, true},
        {"fine with Ctrl: 0.00025 per px", kSliderLevel, 0.5f, {40.0f}, 0.51f, kSliderCtrlLeft},
        {"fine with the right button", kSliderLevel, 0.5f, {40.0f}, 0.51f,
         juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)},
        {"past the top stays at 1", kSliderLevel, 0.9f, {50.0f}, 1.0f},
        {"five steps: 0.02/4 per px, written on the steps", kSliderSteps, 0.0f, {50.0f}, 0.25f},
        {"thirty steps: 0.0667/29 per px", kSliderMany, 0.0f, {29.0f}, 2.0f / 29.0f},
        {"wrap over the top", kSliderLevel, 0.9f, {30.0f}, 0.02f, kSliderLeft, false, true},
        {"wrap below the bottom", kSliderLevel, 0.1f, {-30.0f}, 0.98f, kSliderLeft, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mStore.mParams[c.param].mValue = c.start;
        ISliderAttribute attributes;
        attributes.mReverse = c.reverse;
        attributes.mValueWrap = c.wrap;
        attributes.mDragDirection = c.horizontal ? ISliderAttribute::kHorizontal : ISliderAttribute::kVertical;
        auto slider = Make(attributes, c.param);
        SliderDrag(*slider, c.offsets, c.mods);
        EXPECT_NEAR(Value(c.param), c.expected, 1e-4f);
        ExpectGesturesClosed(*slider);
    }
}

TEST_F(SliderBaseTest, CtrlMidDragContinuesWithoutAJumpAndEndsRebase)
{
    mStore.mParams[kSliderLevel].mValue = 0.5f;
    auto slider = Make({});
    const juce::Point<float> start(20.0f, 50.0f);
    slider->mouseDown(SliderMouse(*slider, start, kSliderLeft));
    slider->mouseDrag(SliderMouse(*slider, start.translated(0.0f, -25.0f), kSliderLeft));
    EXPECT_NEAR(Value(), 0.6f, 1e-5f);
    // Ctrl now: the next 40 pixels count at the fine sensitivity from where the value is.
    slider->mouseDrag(SliderMouse(*slider, start.translated(0.0f, -65.0f), kSliderCtrlLeft));
    EXPECT_NEAR(Value(), 0.61f, 1e-4f);
    slider->mouseUp(SliderMouse(*slider, start.translated(0.0f, -65.0f), {}));

    // At the top the reference follows the mouse: coming back down acts at once.
    mStore.mParams[kSliderLevel].mValue = 0.9f;
    slider->mouseDown(SliderMouse(*slider, start, kSliderLeft));
    slider->mouseDrag(SliderMouse(*slider, start.translated(0.0f, -100.0f), kSliderLeft));
    EXPECT_FLOAT_EQ(Value(), 1.0f);
    slider->mouseDrag(SliderMouse(*slider, start.translated(0.0f, -90.0f), kSliderLeft));
    EXPECT_NEAR(Value(), 0.96f, 1e-5f);
    slider->mouseUp(SliderMouse(*slider, start.translated(0.0f, -90.0f), {}));
    ExpectGesturesClosed(*slider);
}

TEST_F(SliderBaseTest, PrecisionSnapsDragsAndKeepsFineDigits)
{
    ISliderAttribute attributes;
    attributes.mMappingPrecision = 1;
    attributes.mMappingPrecisionFinetune = 3;
    attributes.mHasMappingPrecision = true;
    mStore.mParams[kSliderLevel].mValue = 0.5f;
    auto slider = Make(attributes);
    EXPECT_EQ(slider->GetValueText(kSliderLevel), "0.5");
    SliderDrag(*slider, {13.0f}); // 0.552 rounds to 0.6
    EXPECT_NEAR(Value(), 0.6f, 1e-5f);
    SliderDrag(*slider, {8.0f}, kSliderCtrlLeft); // 0.002 at the fine precision
    EXPECT_NEAR(Value(), 0.602f, 1e-5f);
    EXPECT_EQ(slider->GetValueText(kSliderLevel), "0.602");
    // A normal drag keeps the fine digits.
    SliderDrag(*slider, {25.0f});
    EXPECT_NEAR(Value(), 0.702f, 1e-5f);
    // Snapping off: the value is written as dragged.
    ISliderAttribute unsnapped = attributes;
    unsnapped.mSnapToPrecision = ISliderAttribute::kSnapNone;
    mStore.mParams[kSliderLevel].mValue = 0.5f;
    auto free = Make(unsnapped);
    SliderDrag(*free, {13.0f});
    EXPECT_NEAR(Value(), 0.552f, 1e-5f);
}

// Whatever a description or a feature asks for, the host sees values in 0..1 and never NaN.
TEST_F(SliderBaseTest, WritesStayInTheRangeAndNaNWritesNothing)
{
    ISliderAttribute attributes;
    attributes.mCustomResetValue = 1.5f;
    auto slider = Make(attributes);
    slider->mouseDown(SliderMouse(*slider, {20.0f, 50.0f}, kSliderLeft));
    slider->mouseDoubleClick(SliderMouse(*slider, {20.0f, 50.0f}, kSliderLeft, 2));
    slider->mouseUp(SliderMouse(*slider, {20.0f, 50.0f}, {}));
    EXPECT_FLOAT_EQ(Value(), 1.0f);
    const std::size_t writes = mStore.mWrites.size();
    slider->SetMainValue(std::numeric_limits<float>::quiet_NaN());
    slider->SetMainValue(-3.0f);
    EXPECT_FLOAT_EQ(Value(), 0.0f);
    EXPECT_EQ(mStore.mWrites.size(), writes + 1);
    ExpectGesturesClosed(*slider);
}

TEST_F(SliderBaseTest, DoubleClickResetsToTheDefaultAndCtrlKeepsTheValue)
{
    mStore.mParams[kSliderLevel].mValue = 0.8f;
    auto slider = Make({});
    slider->mouseDoubleClick(SliderMouse(*slider, {20.0f, 50.0f}, kSliderLeft, 2));
    EXPECT_FLOAT_EQ(Value(), 0.25f);
    EXPECT_EQ(mStore.mBeginEdits, 1) << "a reset without a press is a gesture of its own";
    mStore.mParams[kSliderLevel].mValue = 0.8f;
    slider->mouseDoubleClick(SliderMouse(*slider, {20.0f, 50.0f}, kSliderCtrlLeft, 2));
    EXPECT_FLOAT_EQ(Value(), 0.8f);
    ExpectGesturesClosed(*slider);
}

// Every gesture that begins ends: at the release, when the slider is disabled mid-drag, when the
// release happens elsewhere and when the slider goes.
TEST_F(SliderBaseTest, EveryGestureThatBeginsEnds)
{
    const auto press = [&](ISlider& s) {
        s.mouseDown(SliderMouse(s, {20.0f, 50.0f}, kSliderLeft));
        s.mouseDrag(SliderMouse(s, {20.0f, 40.0f}, kSliderLeft));
        EXPECT_TRUE(s.IsGestureOpen());
    };
    {
        auto slider = Make({});
        press(*slider);
        slider->setEnabled(false);
        ExpectGesturesClosed(*slider);
        slider->mouseUp(SliderMouse(*slider, {20.0f, 40.0f}, {}));
        ExpectGesturesClosed(*slider);
    }
    {
        auto slider = Make({});
        press(*slider);
        slider->mouseExit(SliderMouse(*slider, {200.0f, 40.0f}, {}));
        ExpectGesturesClosed(*slider);
    }
    {
        auto slider = Make({});
        press(*slider);
    }
    ExpectGesturesClosed(*Make({}));
    EXPECT_EQ(mStore.mBeginEdits, 3);
}

TEST_F(SliderBaseTest, TheAutomaticResetRampsToTheDefaultInTenTicks)
{
    ISliderAttribute attributes;
    attributes.mAutomaticResetMs = 100;
    mStore.mParams[kSliderLevel].mValue = 0.25f;
    auto slider = Make(attributes);
    SliderDrag(*slider, {100.0f}); // 0.65
    std::vector<float> ramp;
    for (int i = 0; i < 10; ++i)
    {
        slider->GetResetTimer().timerCallback();
        ramp.push_back(Value());
    }
    EXPECT_NEAR(ramp.front(), 0.25f + 0.4f * 0.9f, 1e-5f);
    EXPECT_FLOAT_EQ(ramp.back(), 0.25f);
    slider->GetResetTimer().timerCallback();
    EXPECT_FLOAT_EQ(Value(), 0.25f) << "the ramp ends at its last tick";
}

// The widget editor's Shift pass-through leaves a Shift-drag to it: the slider writes nothing;
// without the flag, or without Shift, the drag edits as usual.
TEST_F(SliderBaseTest, ShiftPassThroughLeavesShiftDragsAlone)
{
    const juce::ModifierKeys shiftLeft(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    struct Case
    {
        const char* what;
        bool passThrough;
        juce::ModifierKeys mods;
        float expected;
    };
    const std::vector<Case> cases{{"flag and Shift", true, shiftLeft, 0.5f},
                                  {"flag without Shift", true, kSliderLeft, 0.54f},
                                  {"Shift without the flag", false, shiftLeft, 0.54f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mStore.mParams[kSliderLevel].mValue = 0.5f;
        auto slider = Make(ISliderAttribute{});
        slider->SetShiftPassThrough(c.passThrough);
        SliderDrag(*slider, {10.0f}, c.mods);
        EXPECT_NEAR(Value(), c.expected, 1e-5f);
        ExpectGesturesClosed(*slider);
    }
}

// A Shift press on a soft knob the debug controller has picked is its mover's: press, drag,
// release and double click edit nothing and open no gesture, even with Shift let go mid-drag; a
// Shift-drag on a knob not picked, or a plain drag on the picked one, edits as ever.
TEST_F(SliderBaseTest, AShiftPressOnAKnobPickedByTheDebugToolsEditsNothing)
{
    const juce::ModifierKeys shiftLeft(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    const ISliderAttribute attributes;
    S::SoftKnob knob("k", attributes, &mStore, {kSliderLevel});
    knob.setBounds(0, 0, 40, 100);
    mStore.mParams[kSliderLevel].mValue = 0.5f;
    knob.SetDebugSelected(true);
    const juce::Point<float> at(20.0f, 50.0f);
    knob.mouseDown(SliderMouse(knob, at, shiftLeft));
    knob.mouseDrag(SliderMouse(knob, at - juce::Point<float>(0.0f, 10.0f), shiftLeft, 1, {}, at));
    knob.mouseDrag(SliderMouse(knob, at - juce::Point<float>(0.0f, 20.0f), kSliderLeft, 1, {}, at));
    knob.mouseUp(SliderMouse(knob, at - juce::Point<float>(0.0f, 20.0f), {}, 1, {}, at));
    knob.mouseDoubleClick(SliderMouse(knob, at, shiftLeft, 2));
    EXPECT_FLOAT_EQ(Value(), 0.5f);
    EXPECT_EQ(mStore.mBeginEdits, 0);
    ExpectGesturesClosed(knob);

    SliderDrag(knob, {10.0f});
    EXPECT_NEAR(Value(), 0.54f, 1e-5f) << "a plain drag on the picked knob";
    knob.SetDebugSelected(false);
    SliderDrag(knob, {10.0f}, shiftLeft);
    EXPECT_NEAR(Value(), 0.58f, 1e-5f) << "a Shift-drag on a knob not picked";
    ExpectGesturesClosed(knob);
}

// The wheel: each step a gesture of its own; as a drag one notch of the X11 wheel (50/256) is
// 3.9 px; discrete steps by items or by the mapped step; Shift with no sideways delta still moves.
TEST_F(SliderBaseTest, WheelStepsAreGesturesOfTheirOwn)
{
    const auto wheel = [](float dy) {
        juce::MouseWheelDetails w{};
        w.deltaY = dy;
        return w;
    };
    ISliderAttribute attributes;
    attributes.mUseWheel = true;
    mStore.mParams[kSliderLevel].mValue = 0.5f;
    auto slider = Make(attributes);
    slider->mouseWheelMove(SliderMouse(*slider, {20.0f, 50.0f}, {}, 1, juce::Time(1000)), wheel(50.0f / 256.0f));
    EXPECT_NEAR(Value(), 0.5f + 0.004f * 20.0f * 50.0f / 256.0f, 1e-5f);
    EXPECT_EQ(mStore.mBeginEdits, 1);
    // The same event seen twice (forwarded by a child) counts once.
    slider->mouseWheelMove(SliderMouse(*slider, {20.0f, 50.0f}, {}, 1, juce::Time(1000)), wheel(50.0f / 256.0f));
    EXPECT_EQ(mStore.mBeginEdits, 1);
    const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier);
    const float before = Value();
    slider->mouseWheelMove(SliderMouse(*slider, {20.0f, 50.0f}, shift, 1, juce::Time(2000)), wheel(-50.0f / 256.0f));
    EXPECT_LT(Value(), before);
    ExpectGesturesClosed(*slider);

    ISliderAttribute discrete = attributes;
    discrete.mDiscreteWheel = true;
    discrete.mWheelNbItemsOffset = 2;
    mStore.mParams[kSliderSteps].mValue = 0.0f;
    auto steps = Make(discrete, kSliderSteps);
    steps->mouseWheelMove(SliderMouse(*steps, {20.0f, 50.0f}, {}, 1, juce::Time(3000)), wheel(1.0f));
    EXPECT_FLOAT_EQ(Value(kSliderSteps), 0.5f);
    mStore.mParams[kSliderLevel].mValue = 0.5f;
    discrete.mDiscreteWheelStepMapped = 0.1f;
    auto mapped = Make(discrete, kSliderLevel);
    mapped->mouseWheelMove(SliderMouse(*mapped, {20.0f, 50.0f}, {}, 1, juce::Time(4000)), wheel(-1.0f));
    EXPECT_NEAR(Value(kSliderLevel), 0.4f, 1e-5f);
    mStore.mParams[kSliderLevel].mValue = before;

    // Without "use-wheel" the slider leaves the wheel to its parent.
    auto off = Make({});
    off->mouseWheelMove(SliderMouse(*off, {20.0f, 50.0f}, {}, 1, juce::Time(5000)), wheel(1.0f));
    EXPECT_FLOAT_EQ(Value(kSliderLevel), before);
}

// A slider whose element names no parameter the plug-in knows shows 0 and edits nothing.
TEST_F(SliderBaseTest, ASliderWithoutParameterShowsZeroAndWritesNothing)
{
    ISlider slider("none", {}, &mStore, {});
    slider.setBounds(0, 0, 40, 100);
    SliderDrag(slider, {10.0f});
    slider.mouseDoubleClick(SliderMouse(slider, {20.0f, 50.0f}, kSliderLeft, 2));
    slider.OnParamValueChanged(DUI::IViewControlled::kNoParam);
    std::vector<DUI::TooltipEntry> entries(1);
    slider.AddTooltipEntries(entries);
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(slider.GetSliderValue(-1), 0.0f);
    EXPECT_TRUE(mStore.mWrites.empty());
    EXPECT_EQ(mStore.mBeginEdits, 0);
}

TEST_F(SliderBaseTest, ValueTextsAndTooltipTemplate)
{
    ISliderAttribute attributes;
    attributes.mDiscreteValueOffset = 1;
    attributes.mReverse = true;
    mStore.mParams[kSliderSteps].mValue = 0.25f;
    auto steps = Make(attributes, kSliderSteps);
    EXPECT_EQ(steps->GetValueText(kSliderSteps), "2") << "the parameter's own step, plus the offset";
    ISliderAttribute tooltip;
    tooltip.mTooltipTemplate = "@ %";
    auto slider = Make(tooltip);
    std::vector<DUI::TooltipEntry> entries;
    slider->AddTooltipEntries(entries);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.back().mText, "250 units %");
    tooltip.mSliderTooltip = false;
    auto silent = Make(tooltip);
    silent->AddTooltipEntries(entries);
    EXPECT_TRUE(entries.empty());
}

TEST_F(SliderBaseTest, MouseModifierWords)
{
    using juce::ModifierKeys;
    EXPECT_EQ(S::ParseMouseModifiers("ctrl+shift"), ModifierKeys::ctrlModifier | ModifierKeys::shiftModifier);
    EXPECT_EQ(S::ParseMouseModifiers("shift+any"), 0);
    EXPECT_EQ(S::ParseMouseModifiers("any+alt"), ModifierKeys::altModifier);
    EXPECT_EQ(S::ParseMouseModifiers(""), 0);
    EXPECT_EQ(S::ParseMouseModifiers("cmd"), ModifierKeys::ctrlModifier) << "Command is Ctrl here";
    EXPECT_EQ(S::ParseMouseModifiers("left+right+middle"),
              ModifierKeys::leftButtonModifier | ModifierKeys::rightButtonModifier | ModifierKeys::middleButtonModifier);
    EXPECT_THROW(S::ParseMouseModifiers("shift+meta"), Norvane::CException);
    EXPECT_EQ(S::ParseDragReleasePos("clip-to-bounds", "softknob"), ISliderAttribute::kReleaseClipToBounds);
    EXPECT_THROW(S::ParseDragReleasePos("Value", "softknob"), Norvane::CException);
}

class SliderAttributeTest : public BuildFixture
{
};

// The options read from the element and its style, through the builder.
TEST_F(SliderAttributeTest, OptionsComeFromTheElementAndItsStyle)
{
    const std::string styles = R"(<predefined-styles><predefined-style title="st" sensitivity="0.008" reverse="1" )"
                               R"(use-wheel="1" snap-to-precision="0"/></predefined-styles>)";
    ASSERT_TRUE(BuildWithStore(R"(<slider title="a" param="Level"/>)"
                               R"(<slider title="b" param="Level" predefined-style="st" x="0" y="0" w="10" h="10"/>)"
                               R"(<slider title="c" param="Level" predefined-style="st" reverse="0" x="0" y="0" w="10" h="10" )"
                               R"(mapping="linear" mapping-min="-1" mapping-max="1" drag-release-pos="value" custom-reset-value="0.7"/>)",
                               styles))
        << mStoreBuilder->GetLastError();
    const ISlider* a = Slider("a");
    EXPECT_FLOAT_EQ(a->mSensitivity, 0.004f);
    EXPECT_FLOAT_EQ(a->mFineSensitivity, 0.00025f);
    EXPECT_FALSE(a->mReverse);
    const ISlider* b = Slider("b");
    EXPECT_FLOAT_EQ(b->mFineSensitivity, 0.0005f);
    EXPECT_TRUE(b->mReverse);
    EXPECT_TRUE(b->mUseWheel);
    EXPECT_EQ(b->mSnapToPrecision, ISliderAttribute::kSnapNone);
    const ISlider* c = Slider("c");
    EXPECT_FALSE(c->mReverse) << "the element wins over its style";
    EXPECT_TRUE(c->mHasCustomMapping);
    EXPECT_EQ(c->mDragReleasePos, ISliderAttribute::kReleaseAtValue);
    ASSERT_TRUE(c->mCustomResetValue.has_value());
    EXPECT_FLOAT_EQ(*c->mCustomResetValue, 0.7f);
    // The schema reads and writes the options by name.
    const auto& schema = Slider("a")->GetAttributesMap();
    EXPECT_EQ(schema.GetName(), "slider");
    schema.GetAttributeAccessor("use-wheel").setter(*Slider("a"), true);
    EXPECT_TRUE(Slider("a")->mUseWheel);
}

// Once any mapping attribute is given both bounds are needed; option words outside their tables
// are refused with the word, and the release position's error names the element.
TEST_F(SliderAttributeTest, RefusedOptionsNameWhatIsWrong)
{
    struct Case
    {
        const char* attributes;
        const char* error;
    };
    const std::vector<Case> cases{
        {R"(mapping-min="0")", "Attribute (mapping-max) required not defined"},
        {R"(mapping="linear")", "Attribute (mapping-min) required not defined"},
        {R"(snap-to-precision="some")", "Unknown value for snap-to-precision: some"},
        {R"(drag-release-pos="centre")", "slider: unknown drag-release-pos : 'centre'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        EXPECT_FALSE(BuildWithStore(std::string(R"(<slider title="s" param="Level" )") + c.attributes + "/>"));
        EXPECT_NE(mStoreBuilder->GetLastError().find(c.error), std::string::npos) << mStoreBuilder->GetLastError();
    }
}

// The cursor comes back where the release position says (the tests read the seam: synthetic events
// never move the real cursor); a slider without a size or a load height divides by nothing.
TEST_F(SliderBaseTest, TheCursorReturnsWhereTheOptionSays)
{
    struct Case
    {
        ISliderAttribute::DragReleasePos where;
        std::vector<float> offsets;
        juce::Point<int> expected;
    };
    const std::vector<Case> cases{
        {ISliderAttribute::kReleaseAtClick, {30.0f}, {20, 50}},
        {ISliderAttribute::kReleaseAtValue, {2.0f}, {20, 50}},
        // 0.25 + 0.12: the thumb of 8 px centred at (100 - 8) * (1 - 0.37) + 4.
        {ISliderAttribute::kReleaseAtValue, {30.0f}, {20, 62}},
    };
    for (const Case& c : cases)
    {
        mStore.mParams[kSliderLevel].mValue = 0.25f;
        ISliderAttribute attributes;
        attributes.mDragReleasePos = c.where;
        auto slider = Make(attributes);
        SliderDrag(*slider, c.offsets);
        ASSERT_TRUE(slider->GetLastReleasePoint().has_value());
        EXPECT_EQ(*slider->GetLastReleasePoint(), c.expected) << static_cast<int>(c.where);
    }
    ISliderAttribute bounded;
    bounded.mUnboundedDrag = false;
    auto slider = Make(bounded);
    SliderDrag(*slider, {30.0f});
    EXPECT_FALSE(slider->GetLastReleasePoint().has_value()) << "a bounded drag leaves the cursor alone";

    auto empty = Make({}, kSliderLevel, 0, 0);
    EXPECT_FLOAT_EQ(empty->GetHeightRatio(), 1.0f);
    empty->UpdateAfterChildrenLoading();
    SliderDrag(*empty, {10.0f});
    EXPECT_FLOAT_EQ(empty->GetHeightRatio(), 1.0f);
}

// A slider that moves in its parent with its value keeps the place its value gave it when the
// parent lays its children out again (an editor resize), instead of going back to where it was
// loaded; and the value also reads as a number the way the slider shows it.
TEST_F(SliderBaseTest, ASliderMovedByItsValueKeepsThatPlaceThroughItsParentsLayout)
{
    DUI::SmartComponent parent("parent");
    parent.setBounds(0, 0, 100, 200);
    ISliderAttribute attributes;
    attributes.mMoveInParent = true;
    mStore.mParams[kSliderLevel].mValue = 0.0f;
    auto owned = Make(attributes, kSliderLevel, 100, 20);
    ISlider& slider = *owned;
    slider.setTopLeftPosition(0, 180);
    parent.addAndMakeVisible(slider);
    parent.AddChild(std::move(owned));
    mStore.SetFromHost(kSliderLevel, 0.5f);
    ASSERT_EQ(slider.getY(), 90) << "(200 - 20) x (1 - 0.5)";
    parent.setSize(100, 400);
    parent.LayoutChildren();
    EXPECT_EQ(slider.getY(), 180) << "the place the value gave, at the new size";
    EXPECT_EQ(slider.getHeight(), 40);

    ISliderAttribute offset;
    offset.mDiscreteValueOffset = 1;
    mStore.mParams[kSliderSteps].mValue = 0.5f;
    auto steps = Make(offset, kSliderSteps);
    EXPECT_EQ(steps->GetValueAsNumber(kSliderSteps).mIndex, 3) << "step 2 of five, plus the offset";
    mStore.mParams[kSliderCutoff].mValue = 0.5f;
    auto cutoff = Make({}, kSliderCutoff);
    EXPECT_NEAR(cutoff->GetValueAsNumber(kSliderCutoff).mValue, 10010.0f, 0.5f) << "20..20000 at the middle";
}

TEST_F(SliderBaseTest, HoverFadesInAndOutInSteps)
{
    ISliderAttribute attributes;
    attributes.mHoverAnimation = true;
    auto slider = Make(attributes);
    slider->mouseEnter(SliderMouse(*slider, {20.0f, 50.0f}));
    for (int i = 0; i < 3; ++i)
        slider->GetHoverTimer().timerCallback();
    EXPECT_NEAR(slider->GetHoverAmount(), 0.48f, 1e-5f);
    for (int i = 0; i < 5; ++i)
        slider->GetHoverTimer().timerCallback();
    EXPECT_FLOAT_EQ(slider->GetHoverAmount(), 1.0f);
    EXPECT_FALSE(slider->GetHoverTimer().isTimerRunning());
    slider->mouseExit(SliderMouse(*slider, {200.0f, 50.0f}));
    slider->GetHoverTimer().timerCallback();
    EXPECT_NEAR(slider->GetHoverAmount(), 0.84f, 1e-5f);
}

} // namespace
