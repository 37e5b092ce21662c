// The fader handle: drawn where the value says, its looks and errors, the press beside it that
// jumps the value, its hit box, the stepped sensitivity and the tooltip anchor.

#include "Widgets/Sliders/features/WithAutoFoldFader.h"
#include "Widgets/Sliders/features/WithFader.h"

#include "SlidersBuildFixture.h"
#include "ui/ImageTestSupport.h"
#include "ui/SmartComponentTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace SlidersTest;

const juce::Colour kRed(0xffff0000);

class FaderTest : public BuildFixture
{
protected:
    S::WithFader& Fader(const std::string& name) { return dynamic_cast<S::WithFader&>(*Slider(name)); }
    float& Value(std::uint32_t id) { return mStore.mParams[id].mValue; }
    // A vertical fader 20 x 100 over the plain view (which draws nothing of its own).
    static std::string Plain(const std::string& title, const std::string& attributes, const std::string& param = "Level")
    {
        return R"(<slider title=")" + title + R"(" type="fader" param=")" + param + R"(" x="0" y="0" w="20" h="100" )"
               + attributes + "/>";
    }
    // A plain fader at 0.25 that the debug window listens to; null when the description is refused.
    S::ISlider* DebugListenedFader()
    {
        if (!BuildWithStore(Plain("f", R"(fader-size="10")")))
            return nullptr;
        S::ISlider* fader = Slider("f");
        fader->SetDebugListened(true);
        Value(kSliderLevel) = 0.25f;
        return fader;
    }
};

// A 10 px handle on 100 px: at 0.25 it spans 67.5..77.5, at 0.75 22.5..32.5; a press beside it
// jumps the value to the pointer, on it starts an ordinary drag.
TEST_F(FaderTest, TheHandleSitsAtTheValueAndAPressBesideItJumpsThere)
{
    ASSERT_TRUE(BuildWithStore(Plain("f", R"(fader-size="10" fader-color="#ffff0000")"))) << mStoreBuilder->GetLastError();
    S::ISlider& f = *Slider("f");
    EXPECT_EQ(f.GetFeatureTypeName(), "fader");
    Value(kSliderLevel) = 0.25f;
    juce::Image shot = UiTest::RenderSnapshot(f);
    EXPECT_EQ(shot.getPixelAt(10, 72), kRed);
    EXPECT_NE(shot.getPixelAt(10, 27), kRed);
    Value(kSliderLevel) = 0.75f;
    shot = UiTest::RenderSnapshot(f);
    EXPECT_EQ(shot.getPixelAt(10, 27), kRed);
    EXPECT_NE(shot.getPixelAt(10, 72), kRed);

    // On the handle: no jump, the drag moves on from the value.
    f.mouseDown(SliderMouse(f, {10.0f, 27.0f}, kSliderLeft));
    EXPECT_FLOAT_EQ(Value(kSliderLevel), 0.75f);
    f.mouseDrag(SliderMouse(f, {10.0f, 17.0f}, kSliderLeft, 1, {}, juce::Point<float>(10.0f, 27.0f)));
    EXPECT_NEAR(Value(kSliderLevel), 0.79f, 1e-5f);
    f.mouseUp(SliderMouse(f, {10.0f, 17.0f}, {}, 1, {}, juce::Point<float>(10.0f, 27.0f)));
    // Beside it: the value jumps to 1 - y / height, one gesture.
    f.mouseDown(SliderMouse(f, {10.0f, 90.0f}, kSliderLeft));
    EXPECT_NEAR(Value(kSliderLevel), 0.1f, 1e-5f);
    f.mouseUp(SliderMouse(f, {10.0f, 90.0f}, {}));
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    // The fader places the pointer back at the handle after a drag.
    EXPECT_EQ(f.mDragReleasePos, S::ISliderAttribute::kReleaseAtValue);
}

// While the debug window listens, an Alt press picks the slider for it: no jump, no drag, no reset,
// no gesture; without Alt the press beside the handle jumps as ever.
TEST_F(FaderTest, AnAltPressForTheDebugWindowEditsNothing)
{
    S::ISlider* listened = DebugListenedFader();
    ASSERT_NE(listened, nullptr) << mStoreBuilder->GetLastError();
    S::ISlider& f = *listened;
    const juce::ModifierKeys alt(juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
    const int begins = mStore.mBeginEdits;
    f.mouseDown(SliderMouse(f, {10.0f, 10.0f}, alt));
    f.mouseDrag(SliderMouse(f, {10.0f, 0.0f}, alt, 1, {}, juce::Point<float>(10.0f, 10.0f)));
    f.mouseUp(SliderMouse(f, {10.0f, 0.0f}, juce::ModifierKeys(juce::ModifierKeys::altModifier), 1, {},
                          juce::Point<float>(10.0f, 10.0f)));
    f.mouseDoubleClick(SliderMouse(f, {10.0f, 10.0f}, alt, 2));
    EXPECT_FLOAT_EQ(Value(kSliderLevel), 0.25f);
    EXPECT_EQ(mStore.mBeginEdits, begins);
    f.mouseDown(SliderMouse(f, {10.0f, 10.0f}, kSliderLeft));
    f.mouseUp(SliderMouse(f, {10.0f, 10.0f}, {}));
    EXPECT_NEAR(Value(kSliderLevel), 0.9f, 1e-5f);
}

// The press decides: Alt let go during a debug pick's drag writes nothing (a write would have no
// gesture), and Alt pressed during an edit's drag neither stops it nor leaves its gesture open.
TEST_F(FaderTest, AltChangedDuringAPressKeepsWhatThePressWas)
{
    S::ISlider* listened = DebugListenedFader();
    ASSERT_NE(listened, nullptr) << mStoreBuilder->GetLastError();
    S::ISlider& f = *listened;
    const juce::ModifierKeys alt(juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
    const int begins = mStore.mBeginEdits;
    f.mouseDown(SliderMouse(f, {10.0f, 72.0f}, alt));
    f.mouseDrag(SliderMouse(f, {10.0f, 40.0f}, kSliderLeft, 1, {}, juce::Point<float>(10.0f, 72.0f)));
    f.mouseUp(SliderMouse(f, {10.0f, 40.0f}, {}, 1, {}, juce::Point<float>(10.0f, 72.0f)));
    EXPECT_FLOAT_EQ(Value(kSliderLevel), 0.25f) << "a debug pick edits nothing, Alt held or not";
    EXPECT_EQ(mStore.mBeginEdits, begins);

    f.mouseDown(SliderMouse(f, {10.0f, 72.0f}, kSliderLeft));
    f.mouseDrag(SliderMouse(f, {10.0f, 62.0f}, alt, 1, {}, juce::Point<float>(10.0f, 72.0f)));
    f.mouseUp(SliderMouse(f, {10.0f, 62.0f}, juce::ModifierKeys(juce::ModifierKeys::altModifier), 1, {},
                          juce::Point<float>(10.0f, 72.0f)));
    EXPECT_GT(Value(kSliderLevel), 0.25f + 1e-3f) << "an edit goes on with Alt pressed";
    EXPECT_EQ(mStore.mBeginEdits, begins + 1);
    EXPECT_EQ(mStore.mEndEdits, mStore.mBeginEdits) << "and its gesture ends";
}

TEST_F(FaderTest, TheDescriptionChoosesShapeGlowAndPicturesOrIsRefused)
{
    const std::string image = mFolder.Write("handle.png", ImageTest::Png(16, 8));
    const std::string other = mFolder.Write("other.png", ImageTest::Png(8, 8));
    ASSERT_TRUE(BuildWithStore(Plain("glow", R"(fader-size="10" fader-color="#ffff0000" fader-glow-size="5")")
                               + Plain("off", R"(fader-size="10" fader-glow-size="5" fader-glow="0")")
                               + Plain("plain", R"(fader-size="10")")
                               + Plain("picture", R"(fader-image=")" + image + R"(")")
                               + R"(<slider title="wide" type="fader" horizontal="1" param="Level" x="0" y="0" w="100" h="20" fader-image=")"
                               + image + R"("/>)"))
        << mStoreBuilder->GetLastError();
    EXPECT_TRUE(Fader("glow").HasGlow());
    EXPECT_FLOAT_EQ(Fader("glow").GetGlowSize(), 5.0f);
    EXPECT_FALSE(Fader("off").HasGlow());
    EXPECT_FALSE(Fader("plain").HasGlow());
    EXPECT_FLOAT_EQ(Fader("plain").GetGlowSize(), 17.0f);
    EXPECT_FLOAT_EQ(Fader("picture").GetFaderSize(), 8.0f) << "the picture's height on a vertical fader";
    EXPECT_FLOAT_EQ(Fader("wide").GetFaderSize(), 16.0f) << "its width on a horizontal one";

    struct Bad
    {
        std::string attributes;
        const char* error;
    };
    for (const Bad& bad : std::vector<Bad>{
             {"", "Fader bad needs a fader-image or a fader-size"},
             {R"(fader-size="10" fader-shape="Circle")", "bad: Fader shape Circle doesn't exist."},
             {R"(fader-image="nowhere.png")", "Fader image nowhere.png doesn't exist."},
             {R"(fader-size="10" fader-image-hover=")" + image + R"(")", "needs a fader-image to have a fader-image-hover"},
             {R"(fader-image=")" + image + R"(" fader-image-hover=")" + other + R"(")",
              "The sizes of images fader-image and fader-image-hover do not match"},
             {R"(fader-size="10" fader-with-text="1" fader-with-static-text="1")", "fader-with-static-text"}})
    {
        SCOPED_TRACE(bad.attributes);
        EXPECT_FALSE(BuildWithStore(Plain("bad", bad.attributes)));
        EXPECT_NE(mStoreBuilder->GetLastError().find(bad.error), std::string::npos) << mStoreBuilder->GetLastError();
    }
}

// With "enable-hit-test" only the handle (grown by its expansion) takes the mouse; a fader without
// colour or picture takes none. Stepped parameters move half a pixel's worth of the height per
// pixel; the tooltip follows the handle's right edge.
TEST_F(FaderTest, HitBoxSteppedSensitivityAnchorAndSlots)
{
    ASSERT_TRUE(BuildWithStore(Plain("hit", R"(fader-size="10" fader-color="#ffff0000" enable-hit-test="1" fader-hit-box-expand="4")")
                               + Plain("none", R"(fader-size="10" enable-hit-test="1")")
                               + Plain("steps", R"(fader-size="10" fader-color="#ffff0000" jump-to-mouse="0")", "Steps")
                               + Plain("anchor", R"(fader-size="10" fader-color="#ffff0000" fader-tooltip-tracking="1" fader-padding-width="3" fader-padding-height="-2")")))
        << mStoreBuilder->GetLastError();
    Value(kSliderLevel) = 0.5f;
    // 14 px box around the middle: 43..57.
    EXPECT_TRUE(Slider("hit")->hitTest(10, 44));
    EXPECT_TRUE(Slider("hit")->hitTest(10, 56));
    EXPECT_FALSE(Slider("hit")->hitTest(10, 30));
    EXPECT_FALSE(Slider("none")->hitTest(10, 50));

    Value(kSliderSteps) = 0.0f;
    SliderDrag(*Slider("steps"), {50.0f});
    EXPECT_NEAR(Value(kSliderSteps), 0.25f, 1e-5f) << "0.005 a pixel on 100 px: one step of four";

    S::ISlider& anchor = *Slider("anchor");
    EXPECT_EQ(anchor.GetPopupPosition(), juce::Point<int>(17, 50));
    EXPECT_EQ(static_cast<int>(anchor.GetAttributesMap().GetAttributeAccessor("fader-padding-height").getter(anchor)), 0)
        << "a negative padding is none";
    // A colour slot with text that is no colour keeps the colour.
    UiTest::SlotOf<void(const std::string&)>(anchor, "SetFaderColor")("not a colour");
    EXPECT_EQ(UiTest::RenderSnapshot(anchor).getPixelAt(10, 50), kRed);
    UiTest::SlotOf<void(const std::string&)>(anchor, "SetFaderColor")("FF00FF00");
    EXPECT_EQ(UiTest::RenderSnapshot(anchor).getPixelAt(10, 50), juce::Colour(0xff00ff00));
}

// The element's own rules against the fader's: "alpha-hit-test" off takes the mouse beside a
// handle that alone would take it; a tracking handle's point beats a "popup-position", which
// holds where the handle does not track.
TEST_F(FaderTest, AlphaHitTestOffAndATrackingHandleWinOverTheOtherRule)
{
    const std::string look = R"(fader-size="10" fader-color="#ffff0000" fader-padding-width="3" )";
    ASSERT_TRUE(BuildWithStore(Plain("open", look + R"(enable-hit-test="1" alpha-hit-test="0")")
                               + Plain("tracked", look + R"(fader-tooltip-tracking="1" popup-position="3,4")")
                               + Plain("placed", look + R"(popup-position="3,4")")))
        << mStoreBuilder->GetLastError();
    Value(kSliderLevel) = 0.5f;
    EXPECT_TRUE(Slider("open")->hitTest(10, 30)) << "beside the handle";
    EXPECT_TRUE(Slider("open")->hitTest(10, 50));
    EXPECT_EQ(Slider("tracked")->GetPopupPosition(), juce::Point<int>(17, 50));
    EXPECT_EQ(Slider("placed")->GetPopupPosition(), juce::Point<int>(3, 4));
}

// Over an element the view draws for another feature (a bar's modulation amount) the fader keeps
// its plain look, yet its hover picture follows the slider's hover; and a release position the
// fader forces holds only for presses elsewhere, the slider's own coming back at every release.
TEST_F(FaderTest, OverAnotherFeaturesElementTheReleaseStaysTheSlidersAndThePictureFollowsTheHover)
{
    const std::string image = mFolder.Write("plain.png", ImageTest::Png(20, 10, juce::Colour(0xff00ff00)));
    const std::string hover = mFolder.Write("hover.png", ImageTest::Png(20, 10, juce::Colour(0xff0000ff)));
    ASSERT_TRUE(BuildWithStore(R"(<softbar title="m" type="modfader" param="Level" x="0" y="0" w="20" h="100" )"
                               R"(fader-image=")" + image + R"(" fader-image-hover=")" + hover
                               + R"(" drag-release-pos="click" fader-force-drag-release-pos="1" mod-assign-always-on="1">)"
                                 R"(<multiple_params param="Amount" title="mod-amount"/></softbar>)"))
        << mStoreBuilder->GetLastError();
    S::ISlider& s = *Slider("m");
    Value(kSliderLevel) = 0.5f;
    const juce::Point<float> at(10.0f, 20.0f);
    const auto releaseDuringPress = [&] {
        s.mouseDown(SliderMouse(s, at, kSliderLeft));
        const auto during = s.mDragReleasePos;
        s.mouseUp(SliderMouse(s, at, {}, 1, {}, at));
        return during;
    };
    EXPECT_EQ(releaseDuringPress(), S::ISliderAttribute::kReleaseAtValue) << "a press on the slider forces it";
    EXPECT_EQ(s.mDragReleasePos, S::ISliderAttribute::kReleaseAtClick) << "the release puts the slider's back";

    // The amount claims the pointer: the bar's secondary zone.
    s.mouseMove(SliderMouse(s, at));
    ASSERT_TRUE(s.IsHoverColourBlocked());
    EXPECT_EQ(releaseDuringPress(), S::ISliderAttribute::kReleaseAtClick) << "over the amount nothing is forced";
    EXPECT_EQ(s.mDragReleasePos, S::ISliderAttribute::kReleaseAtClick);

    s.SetForcedHover(true);
    EXPECT_EQ(UiTest::RenderSnapshot(s).getPixelAt(10, 50), juce::Colour(0xff0000ff)) << "the hover picture";
    s.SetForcedHover(false);
    EXPECT_EQ(UiTest::RenderSnapshot(s).getPixelAt(10, 50), juce::Colour(0xff00ff00));
}

// The handle folds away (padding 0, 0) and unfolds to the fader's padding (4, 6) over 500 ms,
// halfway (2, 3) at 250 ms; an exit mid-way folds back from where it got; no duration jumps.
TEST_F(FaderTest, TheAutoFoldHandleEasesBetweenItsPaddings)
{
    ASSERT_TRUE(BuildWithStore(R"(<slider title="a" type="autofold" fader-size="10" fader-color="#ffff0000" )"
                               R"(fader-padding-width="4" fader-padding-height="6" param="Level" x="0" y="0" w="20" h="100"/>)"
                               R"(<slider title="z" type="autofold" fader-size="10" fader-padding-width="4" fold-animation-duration-ms="0" )"
                               R"(fader-padding-fold-width="1.7" param="Level" x="0" y="0" w="20" h="100"/>)"))
        << mStoreBuilder->GetLastError();
    auto& fold = dynamic_cast<S::WithAutoFoldFader&>(*Slider("a"));
    EXPECT_EQ(Slider("a")->GetFeatureTypeName(), "autofold");
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::seconds(1);
    fold.SetFoldClock([&] { return now; });
    EXPECT_EQ(fold.GetPadding(), juce::Point<int>(0, 0)) << "folded at first";
    fold.Unfold();
    EXPECT_TRUE(fold.GetFoldTimer().isTimerRunning());
    now += std::chrono::milliseconds(250);
    fold.GetFoldTimer().timerCallback();
    EXPECT_EQ(fold.GetPadding(), juce::Point<int>(2, 3));
    now += std::chrono::milliseconds(251);
    fold.GetFoldTimer().timerCallback();
    EXPECT_EQ(fold.GetPadding(), juce::Point<int>(4, 6));
    EXPECT_FALSE(fold.GetFoldTimer().isTimerRunning());
    // Out 100 ms into a fold: back in from there, over the whole duration.
    fold.Fold();
    now += std::chrono::milliseconds(100);
    fold.GetFoldTimer().timerCallback();
    const juce::Point<int> reached = fold.GetPadding();
    EXPECT_GT(reached.y, 0);
    EXPECT_LT(reached.y, 6);
    fold.Unfold();
    now += std::chrono::milliseconds(400);
    fold.GetFoldTimer().timerCallback();
    EXPECT_LT(fold.GetPadding().y, 6) << "the unfold takes its whole duration";
    // No duration: the first tick applies the target, fractions cut towards zero.
    auto& jump = dynamic_cast<S::WithAutoFoldFader&>(*Slider("z"));
    EXPECT_EQ(jump.GetPadding(), juce::Point<int>(1, 0));
    jump.Unfold();
    jump.GetFoldTimer().timerCallback();
    EXPECT_EQ(jump.GetPadding(), juce::Point<int>(4, 0));
    EXPECT_FALSE(jump.GetFoldTimer().isTimerRunning());
}

} // namespace

namespace {

// A stepped fader its layout collapsed to no height, on every view a fader is drawn over: its half-pixel rule
// would divide by the height, so it gives no sensitivity of its own and a drag writes only values
// inside the range, never one made of an infinite step.
TEST_F(FaderTest, ACollapsedSteppedFaderWritesNoValueMadeOfADivisionByItsHeight)
{
    for (const char* view : {"slider", "softbar", "softknob", "slidingknob", "textslider", "curveslopeslider"})
    {
        SCOPED_TRACE(view);
        ASSERT_TRUE(BuildWithStore(std::string("<") + view
                                   + R"( title="flat" type="fader" param="Steps" fader-size="10" fader-color="#ffff0000" )"
                                     R"(jump-to-mouse="0" x="0" y="0" w="20" h="100"/>)"))
            << mStoreBuilder->GetLastError();
        S::ISlider& flat = *Slider("flat");
        // Collapsed by its layout after the build.
        flat.setSize(20, 0);
        ASSERT_EQ(flat.getHeight(), 0);
        EXPECT_EQ(Fader("flat").GetDragSensitivity(SliderMouse(flat, {10.0f, 0.0f}, kSliderLeft), kSliderSteps),
                  S::ISlider::kNoSensitivity);
        mStore.mWrites.clear();
        Value(kSliderSteps) = 0.0f;
        SliderDrag(flat, {0.0f, 30.0f});
        for (const auto& write : mStore.mWrites)
        {
            EXPECT_TRUE(std::isfinite(write.mValue)) << write.mValue;
            EXPECT_GE(write.mValue, 0.0f);
            EXPECT_LE(write.mValue, 1.0f);
        }
    }
}

} // namespace
