// A switch past one end of a slider: pushed on past the end, pulled off, clicked off, switched
// from outside; its picture while on, its tooltip, and host gestures that always end.

#include "Widgets/Sliders/features/WithSwitch.h"

#include "SlidersBuildFixture.h"
#include "ui/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace SlidersTest;

constexpr std::uint32_t kFlag = 10;

class SwitchTest : public BuildFixture
{
protected:
    SwitchTest() { mStore.mParams[kFlag] = UiTest::NamedParam("Flag", 0.0f, 0.0f); }
    // A vertical bar on Level with the switch on Flag.
    bool Build(const std::string& attributes)
    {
        const std::string image = mFolder.Write("on.png", ImageTest::Png(8, 8, juce::Colours::yellow));
        return BuildWithStore(R"(<softbar title="s" type="switch" switch-img=")" + image + R"(" )" + attributes
                              + R"( param="Level" x="0" y="0" w="20" h="100" bg-color="#ff202020" fg-color="#ff40a0ff">)"
                                R"(<multiple_params param="Flag" title="Switch"/></softbar>)");
    }
    S::WithSwitch& Switch() { return dynamic_cast<S::WithSwitch&>(*Slider("s")); }
    float& Value(std::uint32_t id) { return mStore.mParams[id].mValue; }
    int FlagGestures(bool begin) const
    {
        return static_cast<int>(std::count(mStore.mGestures.begin(), mStore.mGestures.end(),
                                           std::pair<std::uint32_t, bool>{kFlag, begin}));
    }
};

// Engaging at the minimum with the threshold 0.15 (37.5 px at 0.004): the drag reaches 0, then
// pushing on turns the switch on; pulling back turns it off, and only the next movement moves the
// slider again.
TEST_F(SwitchTest, PushingPastTheEndTurnsTheSwitchOnAndPullingBackTurnsItOff)
{
    ASSERT_TRUE(Build("")) << mStoreBuilder->GetLastError();
    S::ISlider& s = *Slider("s");
    Value(kSliderLevel) = 0.1f;
    const juce::Point<float> start(10.0f, 50.0f);
    s.mouseDown(SliderMouse(s, start, kSliderLeft));
    struct Step
    {
        float y; // pixels below the press
        float level;
        bool on;
    };
    const std::vector<Step> steps{
        {25.0f, 0.0f, false},  // 0.1 down: at the end
        {55.0f, 0.0f, false},  // 0.12 past it: not yet
        {65.0f, 0.0f, true},   // 0.16 past it: on
        {80.0f, 0.0f, true},   // further down: stays on
        {25.0f, 0.0f, false},  // 0.16 back up from where it went on: off, the slider stays
        {15.0f, 0.04f, false}, // and now moves
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.y);
        s.mouseDrag(SliderMouse(s, start + juce::Point<float>(0.0f, step.y), kSliderLeft, 1, {}, start));
        EXPECT_NEAR(Value(kSliderLevel), step.level, 1e-5f);
        EXPECT_EQ(Switch().IsSwitchedOn(), step.on);
        EXPECT_FLOAT_EQ(Value(kFlag), step.on ? 1.0f : 0.0f);
        EXPECT_EQ(s.GetValueDisplayMode(), step.on ? 1 : 0);
    }
    s.mouseUp(SliderMouse(s, start + juce::Point<float>(0.0f, 15.0f), {}, 1, {}, start));
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    EXPECT_EQ(FlagGestures(true), 1) << "the switch's writes inside the press's one gesture";
    EXPECT_EQ(FlagGestures(false), 1);
}

// Switched on from outside the slider goes to its end and shows the picture; a click turns it
// off; "switch-on-max" engages at the top; "switch-on-state" 0 is on at 0.
TEST_F(SwitchTest, TheSwitchFollowsItsParameterAndAClickTurnsItOff)
{
    struct Case
    {
        const char* attributes;
        float on;
        float end;
    };
    for (const Case& c : std::vector<Case>{{"", 1.0f, 0.0f}, {R"(switch-on-max="1")", 1.0f, 1.0f},
                                           {R"(switch-on-state="0")", 0.0f, 0.0f}})
    {
        SCOPED_TRACE(c.attributes);
        Value(kFlag) = 1.0f - c.on;
        ASSERT_TRUE(Build(c.attributes)) << mStoreBuilder->GetLastError();
        S::ISlider& s = *Slider("s");
        Value(kSliderLevel) = 0.7f;
        mStore.SetFromHost(kFlag, c.on);
        EXPECT_TRUE(Switch().IsSwitchedOn());
        EXPECT_FLOAT_EQ(Value(kSliderLevel), c.end);
        const juce::Image shot = UiTest::RenderSnapshot(s);
        EXPECT_EQ(shot.getPixelAt(10, 50), juce::Colours::yellow) << "the switch picture over the whole slider";
        s.mouseDown(SliderMouse(s, {10.0f, 50.0f}, kSliderLeft));
        s.mouseUp(SliderMouse(s, {10.0f, 50.0f}, {}));
        EXPECT_FALSE(Switch().IsSwitchedOn());
        EXPECT_FLOAT_EQ(Value(kFlag), 1.0f - c.on);
        EXPECT_NE(UiTest::RenderSnapshot(s).getPixelAt(10, 50), juce::Colours::yellow);
        EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    }
}

// The wheel, stepping as a drag: a step past the end turns the switch on without moving the
// slider; stepping back from the end first moves the slider (the switch stays on), and the next
// step away turns it off without moving it. Each step is one gesture.
TEST_F(SwitchTest, WheelStepsPastTheEndSwitchAsTheDragDoes)
{
    ASSERT_TRUE(Build(R"(use-wheel="1")")) << mStoreBuilder->GetLastError();
    S::ISlider& s = *Slider("s");
    int tick = 0;
    const auto wheel = [&](float deltaY) {
        juce::MouseWheelDetails details{};
        details.deltaY = deltaY;
        s.mouseWheelMove(SliderMouse(s, {10.0f, 50.0f}, {}, 1, juce::Time(++tick)), details);
    };
    mStore.SetFromHost(kSliderLevel, 0.3f);
    wheel(-0.25f);
    EXPECT_LT(Value(kSliderLevel), 0.3f) << "away from the end the wheel moves the slider";
    EXPECT_FALSE(Switch().IsSwitchedOn());
    mStore.SetFromHost(kSliderLevel, 0.0f);
    wheel(-0.25f);
    EXPECT_TRUE(Switch().IsSwitchedOn());
    EXPECT_FLOAT_EQ(Value(kFlag), 1.0f);
    EXPECT_FLOAT_EQ(Value(kSliderLevel), 0.0f);
    EXPECT_EQ(s.GetValueDisplayMode(), 1);
    wheel(0.25f);
    const float moved = Value(kSliderLevel);
    EXPECT_GT(moved, 0.0f) << "from the end the slider moves first";
    EXPECT_TRUE(Switch().IsSwitchedOn());
    wheel(0.25f);
    EXPECT_FALSE(Switch().IsSwitchedOn());
    EXPECT_FLOAT_EQ(Value(kFlag), 0.0f);
    EXPECT_FLOAT_EQ(Value(kSliderLevel), moved) << "the step that switches off moves nothing";
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
}

// The tooltip's last line names the switch and its state; a slider disabled mid-press still ends
// the switch's gesture.
TEST_F(SwitchTest, TheTooltipNamesTheStateAndADisabledPressEndsItsGestures)
{
    ASSERT_TRUE(Build(R"(tooltip-on="switched on" tooltip-off="free")")) << mStoreBuilder->GetLastError();
    S::ISlider& s = *Slider("s");
    const auto lastLine = [&] {
        std::vector<DUI::TooltipEntry> entries;
        s.AddTooltipEntries(entries);
        if (entries.empty() || entries.back().mParamId != static_cast<std::int32_t>(kFlag))
            return std::string("not the switch");
        return entries.back().mText;
    };
    EXPECT_EQ(lastLine(), "free");
    mStore.SetFromHost(kFlag, 1.0f);
    EXPECT_EQ(lastLine(), "switched on");

    s.mouseDown(SliderMouse(s, {10.0f, 50.0f}, kSliderLeft));
    EXPECT_EQ(FlagGestures(true), 1);
    s.setEnabled(false);
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits) << "disabled mid-press: every gesture ends";
    s.mouseUp(SliderMouse(s, {10.0f, 50.0f}, {}));
    EXPECT_EQ(FlagGestures(false), 1);
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);

    struct Bad
    {
        std::string element;
        const char* error;
    };
    for (const Bad& bad : std::vector<Bad>{
             {R"(<softbar title="a" type="switch" param="Level"/>)", "Can't find switch parameter for component a"},
             {R"(<softbar title="b" type="switch" switch-on-min="1" switch-on-max="0" param="Level">)"
              R"(<multiple_params param="Flag" title="Switch"/></softbar>)",
              "Can't have both switch-on-min & switch-on-max in Switch Slider b"},
             {R"(<softbar title="c" type="switch" switch-img="missing.png" param="Level">)"
              R"(<multiple_params param="Flag" title="Switch"/></softbar>)",
              "Can't find switch image missing.png for component c"}})
    {
        EXPECT_FALSE(BuildWithStore(bad.element));
        EXPECT_NE(mStoreBuilder->GetLastError().find(bad.error), std::string::npos) << mStoreBuilder->GetLastError();
    }
}

} // namespace
