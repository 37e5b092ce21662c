// How the bar draws what its features hand it: spans, markers and feedback ranges.

#include "Widgets/Sliders/views/SoftBar.h"

#include "SlidersBuildFixture.h"
#include "ui/SmartComponentTestSupport.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace SlidersTest;

const juce::Colour kRed(0xffff0000);

// Red at (nearly) full cover: the software renderer's edges leave a step or two off.
bool IsRed(juce::Colour c)
{
    return c.getRed() >= 0xF8 && c.getAlpha() >= 0xF8 && c.getGreen() == 0 && c.getBlue() == 0;
}

class SoftBarHooksTest : public BuildFixture
{
protected:
    // A horizontal bar of 100 x 20 whose track is the whole bar, square-cornered.
    S::SoftBar& Bar(const std::string& extra = "", const std::string& size = R"(horizontal="1" w="100" h="20")")
    {
        EXPECT_TRUE(BuildWithStore(R"(<softbar title="b" param="Level" x="0" y="0" rounded-corners-size="0" )" + size + " "
                                   + extra + "/>"))
            << mStoreBuilder->GetLastError();
        return dynamic_cast<S::SoftBar&>(*Slider("b"));
    }
    static juce::Image Paint(S::SoftBar& bar, const std::function<void(juce::Graphics&)>& draw)
    {
        juce::Image image(juce::Image::ARGB, bar.getWidth(), bar.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g(image);
        draw(g);
        return image;
    }
};

TEST_F(SoftBarHooksTest, SpansRunFromTheValueKeepHalfTheGapAndMirrorAtHalfThickness)
{
    S::SoftBar& bar = Bar();
    struct Case
    {
        float a;
        float b;
        float thickness;
        juce::Rectangle<float> span;
    };
    const std::vector<Case> cases{
        {0.2f, 0.3f, 1.0f, {20.0f, 0.0f, 30.0f, 20.0f}},
        {0.2f, -0.3f, 0.5f, {0.0f, 5.0f, 20.0f, 10.0f}}, // clipped to the track's start
        {0.5f, 0.001f, 1.0f, {50.0f, 0.0f, 1.0f, 20.0f}}, // never below 1 % of the track
    };
    for (const Case& c : cases)
    {
        const juce::Rectangle<float> r = bar.SpanRect(c.a, c.b, c.thickness);
        EXPECT_NEAR(r.getX(), c.span.getX(), 1e-4f) << c.a << " " << c.b;
        EXPECT_NEAR(r.getY(), c.span.getY(), 1e-4f);
        EXPECT_NEAR(r.getWidth(), c.span.getWidth(), 1e-4f);
        EXPECT_NEAR(r.getHeight(), c.span.getHeight(), 1e-4f);
    }
    const juce::Image mirrored =
        Paint(bar, [&](juce::Graphics& g) { bar.PaintValueMarker(g, kRed, juce::Colour(), true, 0.2f, 0.3f); });
    EXPECT_TRUE(IsRed(mirrored.getPixelAt(35, 2))) << "the span";
    EXPECT_TRUE(IsRed(mirrored.getPixelAt(10, 10))) << "the mirrored span";
    EXPECT_EQ(mirrored.getPixelAt(10, 2).getAlpha(), 0) << "at half thickness";
    EXPECT_EQ(mirrored.getPixelAt(60, 10).getAlpha(), 0);

    // A gap of 10 design pixels keeps 5 free on the value's side.
    S::SoftBar& gapped = Bar(R"(span-gap="10" bipolar-equal-thickness="1")");
    const juce::Rectangle<float> r = gapped.SpanRect(0.2f, 0.3f, 1.0f);
    EXPECT_NEAR(r.getX(), 25.0f, 1e-4f);
    EXPECT_NEAR(r.getRight(), 50.0f, 1e-4f);
    const juce::Image equal =
        Paint(gapped, [&](juce::Graphics& g) { gapped.PaintValueMarker(g, kRed, juce::Colour(), true, 0.5f, 0.2f); });
    EXPECT_TRUE(IsRed(equal.getPixelAt(40, 2))) << "the mirrored span keeps the full thickness";
    // Without a span and with a gap, nothing is drawn.
    const juce::Image none =
        Paint(gapped, [&](juce::Graphics& g) { gapped.PaintValueMarker(g, kRed, juce::Colour(), false, 0.5f, 0.0f); });
    EXPECT_EQ(none.getPixelAt(50, 10).getAlpha(), 0);
}

TEST_F(SoftBarHooksTest, MarkersSitFlushAtTheTrackEnds)
{
    S::SoftBar& bar = Bar(R"(marker-size="4")");
    EXPECT_EQ(bar.MarkerRect(1.0f), juce::Rectangle<float>(96.0f, 0.0f, 4.0f, 20.0f));
    EXPECT_EQ(bar.MarkerRect(1.5f), bar.MarkerRect(1.0f)) << "values are clamped";
    // A span of length 0 without a gap is a marker.
    const juce::Image marker =
        Paint(bar, [&](juce::Graphics& g) { bar.PaintValueMarker(g, kRed, juce::Colour(), false, 0.0f, 0.0f); });
    EXPECT_TRUE(IsRed(marker.getPixelAt(1, 10)));
    EXPECT_EQ(marker.getPixelAt(6, 10).getAlpha(), 0);
    S::SoftBar& vertical = Bar(R"(marker-size="4")", R"(w="20" h="100")");
    EXPECT_EQ(vertical.MarkerRect(0.0f), juce::Rectangle<float>(0.0f, 96.0f, 20.0f, 4.0f));
}

// The outline is a one-pixel line through the middle of the track along its width, on a vertical
// bar too.
TEST_F(SoftBarHooksTest, TheSpanOutlineRunsAlongTheWidth)
{
    S::SoftBar& bar = Bar("", R"(w="20" h="100")");
    UiTest::SlotOf<void(int)>(bar, "ShowSpanOutline")(1);
    const juce::Image shot =
        Paint(bar, [&](juce::Graphics& g) { bar.PaintValueMarker(g, kRed, juce::Colour(), false, 0.5f, 0.25f); });
    // The line straddles rows 49 and 50, half on each.
    EXPECT_GT(shot.getPixelAt(2, 50).getAlpha(), 0x60) << "left of the value";
    EXPECT_GT(shot.getPixelAt(18, 49).getAlpha(), 0x60) << "right of the span's end";
    EXPECT_EQ(shot.getPixelAt(2, 80).getAlpha(), 0);
    EXPECT_TRUE(IsRed(shot.getPixelAt(10, 40))) << "the span itself";
}

TEST_F(SoftBarHooksTest, FeedbackRangesFadeByRecencyAndEndInTheirMeanMarker)
{
    S::SoftBar& bar = Bar(R"(marker-size="2")");
    const juce::Colour half(0x80ff0000);
    S::FeedbackStats stats{0.0f, 1.0f, 0.5f, 0.0f, 1.0f};
    const juce::Image shot = Paint(bar, [&](juce::Graphics& g) { bar.PaintValueShapeInRect(g, stats, half, {}, 1); });
    EXPECT_LT(shot.getPixelAt(0, 10).getAlpha(), 8) << "the oldest end fades out";
    EXPECT_NEAR(shot.getPixelAt(99, 10).getAlpha(), 128, 4) << "the newest end keeps the colour's alpha";
    EXPECT_GT(shot.getPixelAt(49, 10).getAlpha(), shot.getPixelAt(45, 10).getAlpha() + 100) << "the mean marker";
    stats = {0.6f, 0.2f, 0.4f, 1.0f, 1.0f};
    const juce::Image nothing = Paint(bar, [&](juce::Graphics& g) { bar.PaintValueShapeInRect(g, stats, half, {}, 1); });
    for (int x = 0; x < 100; x += 5)
        ASSERT_EQ(nothing.getPixelAt(x, 10).getAlpha(), 0) << "a range upside down draws nothing, not even its mean";
}

// Shadows fall on the track, the value bar or both, as their position words say; a shadow
// position word is spelled exactly.
TEST_F(SoftBarHooksTest, ShadowsFallOnTheFillsTheirPositionNames)
{
    // A vertical bar 20 x 100 with a 10 px wide track in the middle; the value bar fills the lower half.
    const std::string look = R"(w="20" h="100" inner-width="0.5" bg-color="#ff202020" fg-color="#ff40a0ff" )"
                             R"(bar-drop-shadow="1" bar-drop-shadow-radius="4" bar-drop-shadow-offset="0,0" )";
    struct Case
    {
        const char* position;
        bool besideTrack;
        bool besideBar;
    };
    for (const Case& c : std::vector<Case>{{"all", true, true}, {"foreground", false, true}, {"background", true, false}})
    {
        SCOPED_TRACE(c.position);
        mStore.mParams[kSliderLevel].mValue = 0.5f;
        S::SoftBar& bar = Bar(look + R"(bar-drop-shadow-position=")" + c.position + "\"", "");
        const juce::Image shot = UiTest::RenderSnapshot(bar);
        // Just left of the track, in its upper (empty) and lower (filled) halves.
        EXPECT_EQ(shot.getPixelAt(3, 20).getAlpha() > 0, c.besideTrack);
        EXPECT_EQ(shot.getPixelAt(3, 80).getAlpha() > 0, c.besideTrack || c.besideBar);
    }
    mStore.mParams[kSliderLevel].mValue = 0.5f;
    S::SoftBar& plain = Bar(R"(w="20" h="100" inner-width="0.5" bg-color="#ff202020" fg-color="#ff40a0ff")", "");
    EXPECT_EQ(UiTest::RenderSnapshot(plain).getPixelAt(3, 80).getAlpha(), 0) << "no shadow by default";
    EXPECT_FALSE(BuildWithStore(R"(<softbar title="b" param="Level" w="20" h="100" bar-inner-shadow-position="All"/>)"));
    EXPECT_NE(mStoreBuilder->GetLastError().find("unknown shadow position : 'All'"), std::string::npos)
        << mStoreBuilder->GetLastError();
}

// A slot swaps the value bar's gradient colours; a list that does not parse changes nothing.
TEST_F(SoftBarHooksTest, TheForegroundGradientSlotRecoloursTheBar)
{
    mStore.mParams[kSliderLevel].mValue = 1.0f;
    S::SoftBar& bar = Bar(R"(fg-gradient="1" fg-gradient-color="0,#ff00ff00;1,#ff00ff00" fg-gradient-direction="right")");
    EXPECT_EQ(UiTest::RenderSnapshot(bar).getPixelAt(50, 10), juce::Colour(0xff00ff00));
    UiTest::SlotOf<void(const std::string&)>(bar, "SetForegroundGradientColor")("0,#ffff0000;1,#ffff0000");
    EXPECT_TRUE(IsRed(UiTest::RenderSnapshot(bar).getPixelAt(50, 10)));
    UiTest::SlotOf<void(const std::string&)>(bar, "SetForegroundGradientColor")("0,nonsense;oops");
    EXPECT_TRUE(IsRed(UiTest::RenderSnapshot(bar).getPixelAt(50, 10))) << "a malformed list keeps the gradient";
}

// The bar's own gradient is laid by the look's gradient builder, its length factor included: a
// red-to-blue gradient of size 0.5 to the right starts half way along the track, red before it.
TEST_F(SoftBarHooksTest, TheBarsOwnGradientIsLaidAsTheLookDescribesIt)
{
    mStore.mParams[kSliderLevel].mValue = 1.0f;
    S::SoftBar& bar = Bar(R"(fg-gradient="1" fg-gradient-color="0,#ffff0000;1,#ff0000ff" fg-gradient-direction="right" )"
                          R"(fg-gradient-size="0.5")");
    const juce::Image shot = UiTest::RenderSnapshot(bar);
    for (const int x : {25, 49})
        EXPECT_TRUE(IsRed(shot.getPixelAt(x, 10))) << x << " " << shot.getPixelAt(x, 10).toDisplayString(true);
    const juce::Colour end = shot.getPixelAt(97, 10);
    EXPECT_GT(end.getBlue(), end.getRed()) << end.toDisplayString(true);
}

// A highlighted range is the outline of its part of the track, as thick as the look's border or
// one pixel, under the disabled veil; nothing for a range that ends before it starts.
TEST_F(SoftBarHooksTest, ARangeIsTheOutlineOfItsPartOfTheTrack)
{
    mStore.mParams[kSliderLevel].mValue = 0.0f;
    S::SoftBar& bar = Bar(R"(bg-color="#ff202020")");
    const auto range = [&](float from, float to) {
        return Paint(bar, [&](juce::Graphics& g) {
            bar.PaintValueRange(g, kRed, juce::Colour(0x00FFFFFF), S::RangeLook{true, true}, from, to);
        });
    };
    const juce::Image outlined = range(0.2f, 0.6f);
    EXPECT_TRUE(IsRed(outlined.getPixelAt(20, 10))) << "left edge at 0.2";
    EXPECT_TRUE(IsRed(outlined.getPixelAt(59, 10))) << "right edge at 0.6";
    EXPECT_TRUE(IsRed(outlined.getPixelAt(40, 0))) << "top edge";
    EXPECT_EQ(outlined.getPixelAt(40, 10).getAlpha(), 0) << "the inside stays the track's";
    EXPECT_EQ(outlined.getPixelAt(70, 0).getAlpha(), 0);
    const juce::Image none = range(0.6f, 0.2f);
    EXPECT_EQ(none.getPixelAt(20, 10).getAlpha(), 0);
    EXPECT_EQ(none.getPixelAt(40, 0).getAlpha(), 0);

    S::SoftBar& thick = Bar(R"(border-thickness="3")");
    const juce::Image wide = Paint(thick, [&](juce::Graphics& g) {
        thick.PaintValueRange(g, kRed, juce::Colour(0x00FFFFFF), {}, 0.2f, 0.6f);
    });
    EXPECT_TRUE(IsRed(wide.getPixelAt(22, 10))) << "three pixels from the left edge";
    EXPECT_EQ(wide.getPixelAt(24, 10).getAlpha(), 0);
}

} // namespace
