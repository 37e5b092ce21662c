// The knob's dressed looks read on snapshot pixels: value-arc gradients, glow, ring shadows, the
// shaded track outline, the wrap continuation of a span, the centre's gradient, outlines, shadow
// and icon, and the mouse zones that tell features' hover colours apart.

#include "Widgets/Sliders/views/SoftBar.h"
#include "Widgets/Sliders/views/SoftKnob.h"

#include "SlidersBuildFixture.h"
#include "ui/ShippedFonts.h"
#include "ui/ImageTestSupport.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace SlidersTest;

const juce::Colour kLooksTrack(0xff202020);
const juce::Colour kLooksArc(0xff40a0ff);

class SoftKnobLooksTest : public BuildFixture
{
protected:
    S::SoftKnob& Knob(const std::string& extra, std::uint32_t param = kSliderLevel)
    {
        const std::string element = R"(<softknob title="k" param=")" + mStore.mParams[param].mName
                                    + R"(" x="0" y="0" w="100" h="100" bg-color="#ff202020" fg-color="#ff40a0ff" )"
                                    + extra + "/>";
        EXPECT_TRUE(BuildWithStore(element)) << mStoreBuilder->GetLastError();
        return dynamic_cast<S::SoftKnob&>(*Slider("k"));
    }
    // The pixel at a slider value's angle, r pixels from the centre.
    static juce::Colour At(const juce::Image& shot, S::SoftKnob& knob, float value, float r)
    {
        const juce::Point<int> p = knob.PointAt(knob.AngleOf(value), r).roundToInt();
        return shot.getPixelAt(p.x, p.y);
    }
    static float MidRing(S::SoftKnob& knob) { return knob.RingRadius() * (1.0f - 0.5f * knob.GetRingThickness()); }
};

// The ring gradient replaces the arc's colour when the foreground asks for a gradient; fitted,
// an angular one runs along the drawn arc from its first stop to its last.
TEST_F(SoftKnobLooksTest, TheValueArcTakesTheRingGradientAlongItsLength)
{
    S::SoftKnob& knob = Knob(R"(fg-gradient="1" ring-gradient-type="angular" ring-gradient-color="0,#ffff0000;1,#ff0000ff")");
    mStore.SetFromHost(kSliderLevel, 1.0f);
    const juce::Image shot = UiTest::RenderSnapshot(knob);
    const juce::Colour start = At(shot, knob, 0.03f, MidRing(knob));
    const juce::Colour end = At(shot, knob, 0.97f, MidRing(knob));
    EXPECT_GT(start.getRed(), 200) << start.toDisplayString(true);
    EXPECT_LT(start.getBlue(), 60);
    EXPECT_GT(end.getBlue(), 200) << end.toDisplayString(true);
    EXPECT_LT(end.getRed(), 60);
    // Without the foreground's gradient switch the arc keeps its plain colour.
    S::SoftKnob& plain = Knob(R"(ring-gradient-type="angular" ring-gradient-color="0,#ffff0000;1,#ff0000ff")");
    mStore.SetFromHost(kSliderLevel, 1.0f);
    EXPECT_EQ(At(UiTest::RenderSnapshot(plain), plain, 0.03f, MidRing(plain)), kLooksArc);
}

// Glow and shadows reach beyond the ring; a drop shadow given to the foreground falls only
// under arcs of the foreground colour.
TEST_F(SoftKnobLooksTest, GlowAndRingShadowsShowOutsideTheRing)
{
    struct Case
    {
        const char* what;
        const char* attributes;
        bool underArc;   // something painted just outside the value arc
        bool underTrack; // and outside the bare track
    };
    const std::vector<Case> cases{
        {"plain", R"(radius="0.8")", false, false},
        {"span glow", R"(radius="0.8" span-glow="8")", true, false},
        {"drop shadow on every arc",
         R"(radius="0.8" ring-drop-shadow="1" ring-drop-shadow-radius="6" ring-drop-shadow-offset="0,0")", true, true},
        {"drop shadow on the foreground only",
         R"(radius="0.8" ring-drop-shadow="1" ring-drop-shadow-radius="6" ring-drop-shadow-offset="0,0" )"
         R"(ring-drop-shadow-position="foreground")",
         true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        S::SoftKnob& knob = Knob(c.attributes);
        mStore.SetFromHost(kSliderLevel, 0.5f);
        const juce::Image shot = UiTest::RenderSnapshot(knob);
        const float outside = knob.RingRadius() + 2.0f;
        EXPECT_EQ(At(shot, knob, 0.25f, outside).getAlpha() > 0, c.underArc);
        EXPECT_EQ(At(shot, knob, 0.75f, outside).getAlpha() > 0, c.underTrack);
        EXPECT_EQ(At(shot, knob, 0.25f, MidRing(knob)), kLooksArc) << "the arc itself keeps its colour";
    }
    // An inner shadow darkens the arc near its edges, inside only.
    S::SoftKnob& inner = Knob(R"(radius="0.8" ring-inner-shadow="1" ring-inner-shadow-radius="6" )"
                              R"(ring-inner-shadow-offset="0,0" ring-inner-shadow-color="#ff000000")");
    mStore.SetFromHost(kSliderLevel, 0.5f);
    const juce::Image shot = UiTest::RenderSnapshot(inner);
    const juce::Colour edge = At(shot, inner, 0.25f, inner.RingRadius() - 1.5f);
    EXPECT_LT(edge.getBlue(), kLooksArc.getBlue()) << edge.toDisplayString(true);
    EXPECT_EQ(At(shot, inner, 0.25f, inner.RingRadius() + 2.0f).getAlpha(), 0);
    EXPECT_FALSE(BuildWithStore(R"(<softknob title="k" param="Level" w="40" h="40" ring-drop-shadow-position="Foreground"/>)"));
    EXPECT_NE(mStoreBuilder->GetLastError().find("softknob: unknown ring shadow position : 'Foreground'"), std::string::npos)
        << mStoreBuilder->GetLastError();
}

// The shaded outline is lit at the track's ends and middle and dark a quarter of the way between.
TEST_F(SoftKnobLooksTest, TheThreeDimensionalOutlineShadesTheTrack)
{
    const std::string outline = R"(radius="0.8" ring-outline-thickness="0.1" ring-outline-color="#ffffffff" )";
    S::SoftKnob& flat = Knob(outline);
    const juce::Image flatShot = UiTest::RenderSnapshot(flat);
    // The outline's band inside the track.
    const float band = flat.RingRadius() * (1.0f - flat.GetRingThickness() - 0.05f);
    for (const float v : {0.02f, 0.25f, 0.5f})
        EXPECT_EQ(At(flatShot, flat, v, band), juce::Colour(0xffffffff)) << v;

    S::SoftKnob& shaded = Knob(outline + R"(ring-outline-3D="1")");
    const juce::Image shot = UiTest::RenderSnapshot(shaded);
    EXPECT_GT(At(shot, shaded, 0.02f, band).getAlpha(), 200);
    EXPECT_LT(At(shot, shaded, 0.25f, band).getAlpha(), 60);
    EXPECT_GT(At(shot, shaded, 0.5f, band).getAlpha(), 200);
}

// The shaded outline lights the whole sweep: over a part of it the knob is refused.
TEST_F(SoftKnobLooksTest, TheThreeDimensionalOutlineNeedsTheWholeSpan)
{
    for (const char* span : {R"(background-value-span-min="0.2")", R"(background-value-span-max="0.9")"})
    {
        SCOPED_TRACE(span);
        EXPECT_FALSE(BuildWithStore(std::string(R"(<softknob title="k" param="Level" ring-outline-3D="1" )") + span + "/>"));
        EXPECT_NE(mStoreBuilder->GetLastError().find("softknob: ring-outline-3D can't be used with a background value span"),
                  std::string::npos)
            << mStoreBuilder->GetLastError();
    }
    EXPECT_TRUE(BuildWithStore(R"(<softknob title="k" param="Level" background-value-span-min="0.2"/>)"))
        << "a part of the sweep without the shaded outline";
}

// What the knob cannot draw is refused with the element's tag and the attribute at fault; the
// track's span is checked bound by bound, its minimum first.
TEST_F(SoftKnobLooksTest, TheKnobRefusesWhatItCannotDrawNamingTheAttribute)
{
    struct Case
    {
        const char* attributes;
        const char* error;
    };
    const std::vector<Case> cases{
        {R"(bipolar="1" reverse-ring-drawing="1")", "softknob: bipolar and reverse-ring-drawing can't be used at the same time."},
        {R"(background-value-span-min="1" background-value-span-max="0")",
         "softknob: value of background-value-span-min should be in [0;1["},
        {R"(background-value-span-max="0")", "softknob: value of background-value-span-max should be in ]0;1]"},
        {R"(background-value-span-min="0.5" background-value-span-max="0.5")",
         "softknob: value of background-value-span-min should be strictly less than value of background-value-span-max"},
        {R"(center-shadow-position="under")", "softknob: unknown center-shadow-position : 'under'"},
        {R"(center-position="Over-outlines")", "softknob: unknown center-shadow-position : 'Over-outlines'"},
        {R"(ring-drop-shadow-position="front")", "softknob: unknown ring shadow position : 'front'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        EXPECT_FALSE(BuildWithStore(std::string(R"(<softknob title="k" param="Level" )") + c.attributes + "/>"));
        EXPECT_NE(mStoreBuilder->GetLastError().find(c.error), std::string::npos) << mStoreBuilder->GetLastError();
    }
}

// The pointer's colour runs from the value colour at the middle towards the end colours (halfway
// to the top one at 0.75), and the centre text shows the value with one decimal (0.256: 0.3).
TEST_F(SoftKnobLooksTest, ThePointerBlendsTowardsItsEndColoursAndTheCentreTextShowsTheValue)
{
    mStore.mParams[kSliderLevel].mValue = 0.75f;
    S::SoftKnob& knob = Knob(R"(center-color="#ff000000" center-value-color="#ffffffff" center-value-min-color="#ffff0000" )"
                             R"(center-value-max-color="#ff0000ff" center-value-thickness="0.3")");
    const juce::Image shot = UiTest::RenderSnapshot(knob);
    const float Rp = 1.05f * knob.GetCenterSize() * knob.RingRadius();
    const juce::Point<int> p = knob.PointAt(knob.AngleOf(0.75f), 0.7f * Rp).roundToInt();
    const juce::Colour halfway = juce::Colour(0xffffffff).interpolatedWith(juce::Colour(0xff0000ff), 0.5f);
    EXPECT_TRUE(UiTest::PixelIs(shot, p.x, p.y, halfway, 3));

    const Norvane::JuceNorvaneLib::Testing::ShippedFonts fonts;
    mStore.mParams[kSliderLevel].mValue = 0.256f;
    const auto whiteIn = [](const juce::Image& image) {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += image.getPixelAt(x, y).getBrightness() > 0.8f ? 1 : 0;
        return n;
    };
    const std::string text = R"(center-text-display="1" center-text-size="30" center-text-color="#ffffffff" )";
    const juce::Image value =
        UiTest::RenderSnapshot(Knob(text + R"(center-text-display-value="1" center-text-value-display-mapping="0")"));
    const juce::Image fixed = UiTest::RenderSnapshot(Knob(text + R"(center-text="0.3")"));
    EXPECT_EQ(whiteIn(value), whiteIn(fixed)) << "the value reads 0.3";
    EXPECT_GT(whiteIn(value), 20);
}

// A view derived from the knob shapes the ring's bands through AddRingSegment: here as a band
// half as thick, which leaves the outer half of the ring to the track.
class ThinBandKnob : public S::SoftKnob
{
public:
    using S::SoftKnob::SoftKnob;
    int mSegments = 0;

protected:
    void AddRingSegment(juce::Path& path, float x, float y, float width, float height, float from, float to,
                        float innerProportion) override
    {
        ++mSegments;
        const float inset = width * (1.0f - innerProportion) * 0.25f;
        // The same inner radius within an outer radius smaller by half the band.
        S::SoftKnob::AddRingSegment(path, x + inset, y + inset, width - 2.0f * inset, height - 2.0f * inset, from, to,
                                    innerProportion / (1.0f - (1.0f - innerProportion) * 0.5f));
    }
};

TEST_F(SoftKnobLooksTest, DerivedViewsShapeTheRingsBandsThroughAddRingSegment)
{
    ThinBandKnob knob("thin", S::ISliderAttribute{}, &mStore, {kSliderLevel});
    knob.setBounds(0, 0, 100, 100);
    for (const auto& [name, colour] : {std::pair{"bg-color", kLooksTrack}, std::pair{"fg-color", kLooksArc}})
        knob.GetAttributesMap().GetAttributeAccessor(name).setter(knob, colour);
    mStore.mParams[kSliderLevel].mValue = 1.0f;
    knob.OnParamValueChanged(kSliderLevel);
    const juce::Image shot = UiTest::RenderSnapshot(knob);
    EXPECT_GT(knob.mSegments, 0);
    const float outer = knob.RingRadius();
    const float thickness = knob.GetRingThickness() * outer;
    EXPECT_NE(At(shot, knob, 0.5f, outer - thickness * 0.1f), kLooksArc) << "the band's outer half is left out";
    EXPECT_EQ(At(shot, knob, 0.5f, outer - thickness * 0.6f), kLooksArc);
}

// On a wrapping knob a span that runs past the top continues from the bottom of the range.
TEST_F(SoftKnobLooksTest, AWrappingSpanContinuesFromTheOtherEnd)
{
    for (const bool wrap : {false, true})
    {
        SCOPED_TRACE(wrap);
        S::SoftKnob& knob = Knob(wrap ? R"(value-wrap="1" ring-thickness="0.4")" : R"(ring-thickness="0.4")");
        juce::Image image(juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true);
        {
            juce::Graphics g(image);
            knob.PaintValueMarker(g, juce::Colour(0xffff0000), juce::Colour(0x00000000), false, 0.9f, 0.2f);
        }
        EXPECT_GE(At(image, knob, 0.95f, MidRing(knob)).getRed(), 250);
        EXPECT_EQ(At(image, knob, 0.05f, MidRing(knob)).getAlpha() > 0, wrap);
        EXPECT_EQ(At(image, knob, 0.3f, MidRing(knob)).getAlpha(), 0);
    }
}

// The border is as thick as the look says (the scaled thickness); a look with no thickness draws
// no border at all, however the switch is set.
TEST_F(SoftKnobLooksTest, TheBorderIsAsThickAsTheLookAndNoThicknessDrawsNone)
{
    const std::string ring = R"(radius="0.8" border-color="#ffff0000" )";
    S::SoftKnob& off = Knob(ring + R"(border="0" border-thickness="3")");
    const juce::Image none = UiTest::RenderSnapshot(off);
    struct Case
    {
        const char* what;
        const char* attributes;
        bool drawn;
    };
    const std::vector<Case> cases{
        {"switched off", R"(border="0" border-thickness="3")", false},
        {"no thickness", R"(border="1" border-thickness="0")", false},
        {"three pixels", R"(border="1" border-thickness="3")", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        S::SoftKnob& knob = Knob(ring + c.attributes);
        const juce::Image shot = UiTest::RenderSnapshot(knob);
        int differing = 0;
        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = 0; x < shot.getWidth(); ++x)
                differing += shot.getPixelAt(x, y) != none.getPixelAt(x, y) ? 1 : 0;
        EXPECT_EQ(differing > 0, c.drawn) << differing << " pixels differ from the knob without a border";
        const juce::Colour edge = At(shot, knob, 0.5f, knob.RingRadius() + 1.0f);
        EXPECT_EQ(edge.getRed() > 200 && edge.getAlpha() > 200, c.drawn) << edge.toDisplayString(true);
    }
}

// The centre disc's gradient, its automatic outline (lit towards the middle of the range, the
// top here), an outer outline ring beyond it and a drop shadow below and right of it.
TEST_F(SoftKnobLooksTest, TheCentreTakesGradientOutlinesAndShadow)
{
    S::SoftKnob& gradient = Knob(R"(center-color="#ff808080" center-gradient="1" )"
                                 R"(center-gradient-color="0,#ffff0000;1,#ff0000ff")");
    const juce::Image g = UiTest::RenderSnapshot(gradient);
    const float Rc = gradient.GetCenterSize() * gradient.RingRadius();
    EXPECT_GT(g.getPixelAt(50, static_cast<int>(50 - 0.8f * Rc)).getRed(), 180) << "red on top";
    EXPECT_GT(g.getPixelAt(50, static_cast<int>(50 + 0.8f * Rc)).getBlue(), 180) << "blue below";

    S::SoftKnob& outlined = Knob(R"(center-color="#ff808080" center-outline="0.1" center-outline-contrast="1" )"
                                 R"(center-outer-outline="0.1" center-outer-outline-color="#ff00ff00")");
    const juce::Image o = UiTest::RenderSnapshot(outlined);
    const float R = outlined.GetCenterSize() * outlined.RingRadius();
    const juce::Colour top = o.getPixelAt(50, juce::roundToInt(50 - R));
    const juce::Colour bottom = o.getPixelAt(50, juce::roundToInt(50 + R));
    EXPECT_GT(top.getBrightness(), bottom.getBrightness() + 0.2f)
        << top.toDisplayString(true) << " " << bottom.toDisplayString(true);
    const juce::Colour beyond = o.getPixelAt(50, juce::roundToInt(50 - R - 0.08f * R));
    EXPECT_GT(beyond.getGreen(), 200) << "the outer ring shows beyond the inner line " << beyond.toDisplayString(true);
    EXPECT_LT(beyond.getRed(), 100);

    // A thin ring far from a small disc (radius 15 px, the ring from 27 px): the point 13 px right
    // of and below the centre lies in the gap.
    const std::string disc = R"(center-color="#ff808080" radius="0.6" ring-thickness="0.1" center-size="0.5" )";
    const juce::Image bare = UiTest::RenderSnapshot(Knob(disc));
    S::SoftKnob& shadowed = Knob(disc + R"(center-shadow="1" shadow-color="#ff000000")");
    const juce::Image s = UiTest::RenderSnapshot(shadowed);
    const int edge = 63;
    EXPECT_EQ(bare.getPixelAt(edge, edge).getAlpha(), 0);
    EXPECT_GT(s.getPixelAt(edge, edge).getAlpha(), 0) << "below and right of the disc";
    EXPECT_EQ(s.getPixelAt(100 - edge, 100 - edge).getAlpha(), 0) << "not above and left";
    EXPECT_FALSE(BuildWithStore(R"(<softknob title="k" param="Level" w="40" h="40" center-position="over"/>)"));
    EXPECT_NE(mStoreBuilder->GetLastError().find("softknob: unknown center-shadow-position : 'over'"), std::string::npos)
        << mStoreBuilder->GetLastError();
}

// An icon instead of the pointer line, drawn in its own colour; without a colour nothing shows.
// The icon is the shipped icon font's centre dot: with a letter the font lacks, the test would
// pass only while the font could not be found.
TEST_F(SoftKnobLooksTest, TheValueIconReplacesThePointer)
{
    const Norvane::JuceNorvaneLib::Testing::ShippedFonts fonts;
    const std::string centre = R"(center-color="#ff000000" center-value-color="#ffffffff" center-value-icon-text=")"
                               "\xEE\xA4\x93" R"(" )"
                               R"(center-value-icon-size="24" center-value-icon-position="0.5" )";
    const auto count = [](const juce::Image& shot, auto predicate) {
        int n = 0;
        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = 0; x < shot.getWidth(); ++x)
                n += predicate(shot.getPixelAt(x, y)) ? 1 : 0;
        return n;
    };
    const auto red = [](juce::Colour c) { return c.getRed() > 200 && c.getGreen() < 80 && c.getBlue() < 80; };
    const auto white = [](juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200; };
    const juce::Image line = UiTest::RenderSnapshot(Knob(centre));
    EXPECT_GT(count(line, white), 10) << "the pointer line";
    const juce::Image icon =
        UiTest::RenderSnapshot(Knob(centre + R"(center-value-display-as-icon="1" center-value-icon-color="#ffff0000")"));
    EXPECT_GT(count(icon, red), 5);
    EXPECT_EQ(count(icon, white), 0) << "no line under the icon";
    const juce::Image unset = UiTest::RenderSnapshot(Knob(centre + R"(center-value-display-as-icon="1")"));
    EXPECT_EQ(count(unset, red) + count(unset, white), 0);
}

// A knob whose feature claims the ring under the pointer: zone 1 there, 0 over the centre, 2
// when nothing is claimed. Only zone 1 blocks a feature's hover colour.
class RingClaimingKnob : public S::SoftKnob
{
public:
    using S::SoftKnob::SoftKnob;
    bool HandleMouseEvent(int kind, const juce::MouseEvent& e, int& paramId) override
    {
        if (mClaim && kind == S::kMouseMove)
            paramId = kSliderAmount;
        return S::SoftKnob::HandleMouseEvent(kind, e, paramId);
    }
    bool mClaim = true;
};

TEST_F(SoftKnobLooksTest, MouseZonesTellTheRingFromTheCentre)
{
    RingClaimingKnob knob("zones", S::ISliderAttribute{}, &mStore, {kSliderLevel});
    knob.setBounds(0, 0, 100, 100);
    knob.GetAttributesMap().GetAttributeAccessor("center-color").setter(knob, juce::Colour(0xff808080));
    ASSERT_TRUE(knob.HasCenter());
    struct Case
    {
        const char* what;
        bool claim;
        juce::Point<float> at;
        bool blocked;
        int hoverParam;
    };
    const std::vector<Case> cases{
        {"over the claimed ring", true, {50.0f, 4.0f}, true, kSliderAmount},
        {"over the centre", true, {50.0f, 50.0f}, false, kSliderLevel},
        {"below the sweep's bottom gap", true, {50.0f, 97.0f}, false, kSliderLevel},
        {"nothing claimed", false, {50.0f, 4.0f}, false, kSliderLevel},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        knob.mClaim = c.claim;
        knob.mouseMove(SliderMouse(knob, c.at));
        EXPECT_EQ(knob.IsHoverColourBlocked(), c.blocked);
        if (c.claim)
        {
            EXPECT_EQ(knob.GetHoverParamId(), c.hoverParam);
        }
    }
    knob.mouseMove(SliderMouse(knob, {50.0f, 4.0f}));
    knob.mouseExit(SliderMouse(knob, {200.0f, 200.0f}));
    EXPECT_FALSE(knob.IsHoverColourBlocked()) << "leaving resets the zone";
}

// The noise texture lies over the disc only, at its opacity; asked for without a texture, the
// knob is refused.
TEST_F(SoftKnobLooksTest, TheNoiseTextureCoversTheDiscOnly)
{
    const std::string texture = mFolder.Write("noise.png", ImageTest::Png(100, 100, juce::Colour(0xffffffff)));
    S::SoftKnob& knob = Knob(R"(center-color="#ff000000" center-noise="1" center-noise-alpha="0.5" center-noise-texture=")"
                             + texture + "\"");
    const juce::Image shot = UiTest::RenderSnapshot(knob);
    const juce::Colour centre = shot.getPixelAt(50, 50);
    EXPECT_NEAR(centre.getRed(), 128, 3) << "white at half opacity over black";
    EXPECT_EQ(shot.getPixelAt(2, 2).getAlpha(), 0) << "nothing outside the disc";
    EXPECT_FALSE(BuildWithStore(R"(<softknob title="k" param="Level" w="40" h="40" center-noise="1"/>)"));
    EXPECT_NE(mStoreBuilder->GetLastError().find("center-noise-texture"), std::string::npos)
        << mStoreBuilder->GetLastError();
}

// A bar whose feature claims the point: the secondary zone blocks the feature's hover colour.
class ClaimingBar : public S::SoftBar
{
public:
    using S::SoftBar::SoftBar;
    bool HandleMouseEvent(int kind, const juce::MouseEvent& e, int& paramId) override
    {
        if (mClaim && kind == S::kMouseMove)
            paramId = kSliderAmount;
        return S::SoftBar::HandleMouseEvent(kind, e, paramId);
    }
    bool mClaim = true;
};

TEST_F(SoftKnobLooksTest, ABarsFeatureZoneBlocksTheFeaturesHoverColour)
{
    ClaimingBar bar("bar", S::ISliderAttribute{}, &mStore, {kSliderLevel});
    bar.setBounds(0, 0, 20, 100);
    bar.mouseMove(SliderMouse(bar, {10.0f, 10.0f}));
    EXPECT_TRUE(bar.IsHoverColourBlocked());
    EXPECT_EQ(bar.GetHoverParamId(), static_cast<int>(kSliderAmount));
    bar.mClaim = false;
    bar.mouseMove(SliderMouse(bar, {10.0f, 12.0f}));
    EXPECT_FALSE(bar.IsHoverColourBlocked()) << "over the bar's own track";
    EXPECT_EQ(bar.GetHoverParamId(), static_cast<int>(kSliderLevel));
}

// A feedback range drawn as a trail: faint at its older end, full at its newer one, with the
// marker at the mean; the repaint box of an arc holds the arc and its bulge past the top.
TEST_F(SoftKnobLooksTest, AFeedbackTrailFadesByAgeAndRepaintsOnlyItsArc)
{
    S::SoftKnob& knob = Knob(R"(value-marker-width="0.02")");
    juce::Image image(juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true);
    {
        juce::Graphics g(image);
        knob.PaintValueShapeInRect(g, {0.2f, 0.8f, 0.5f, 0.0f, 1.0f}, juce::Colour(0xffff0000), juce::Colour(0x00000000),
                                   kSliderLevel);
    }
    const float r = MidRing(knob);
    EXPECT_LT(At(image, knob, 0.22f, r).getAlpha(), 60) << "the older end fades out";
    EXPECT_GT(At(image, knob, 0.78f, r).getAlpha(), 200) << "the newer end keeps the colour";
    EXPECT_EQ(At(image, knob, 0.5f, r).getAlpha(), 255) << "the mean's marker";
    EXPECT_EQ(At(image, knob, 0.9f, r).getAlpha(), 0);

    const juce::Rectangle<int> top = knob.GetArcBounds(0.45f, 0.55f);
    const juce::Rectangle<int> whole = knob.GetArcBounds(0.0f, 1.0f);
    EXPECT_LT(top.getWidth(), 40);
    EXPECT_LT(top.getBottom(), 50) << "the top of the ring only";
    EXPECT_GT(whole.getWidth(), 80) << "a full sweep passes the leftmost and rightmost points";
    EXPECT_LE(whole.getY(), 3);
}

} // namespace
