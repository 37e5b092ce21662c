/*
 * Feeds levels to the meters through the parameter store and checks what they would show: bar and
 * peak position, zone colours, clip light, decibel text and image frame. A test builds one meter
 * from markup, sets the host value, then calls Tick, Update or ResetTick itself in place of the
 * timers, so times are counted in steps and not waited for. The order matters: a value set after a
 * tick is seen by the next one. The scale functions are checked apart, with no meter built.
 */
#include "ListsMetersTestSupport.h"
#include "Widgets/ListsMeters/IVuMeter.h"
#include "Widgets/ListsMeters/VuMeter.h"
#include "Widgets/ListsMeters/VuMeterReadouts.h"
#include "Widgets/ListsMeters/VuMeterViews.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib::Widgets;
using UiTest::PixelIs;

constexpr std::uint32_t kLevel = 1;
constexpr std::uint32_t kMode = 2;

// From full scale down to -20 dB the position is 1 + dB / 40, and below that the scale goes
// through fixed points down to 0 at -70 dB. Silence gives 0, not minus infinity, and values above
// full scale are not clamped: an amplitude of 2 lands at about 1.15.
TEST(VuMeterScale, ThePpmScaleMeetsItsBreakpoints)
{
    const struct
    {
        float amplitude;
        float position;
    } cases[] = {
        {1.0f, 1.0f},
        {0.5f, 0.5f * std::log10(0.5f) + 1.0f}, // about 0.849
        {0.1f, 0.5f},                             // -20 dB, the piece below
        {0.031622775f, 0.3f},                     // -30 dB
        {0.01f, 0.15f},
        {0.0031622776f, 0.075f},
        {0.001f, 0.05f},
        {0.00031622776f, 0.0f},
        {0.0f, 0.0f},
        {2.0f, 0.5f * std::log10(2.0f) + 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(PpmPosition(c.amplitude), c.position, 1e-5) << c.amplitude;
    // Written out as a number, so that this check does not lean on the same formula as the table.
    EXPECT_NEAR(PpmPosition(0.5f), 0.849485f, 1e-5);
    // -6 dB gives 1 - 6 / 40 = 0.85, slightly more than an amplitude of 0.5, which is really about
    // -6.02 dB.
    const std::pair<double, float> decibels[] = {{0.0, 1.0f},   {-20.0, 0.5f},  {-30.0, 0.3f},
                                                 {-40.0, 0.15f}, {-50.0, 0.075f}, {-60.0, 0.05f},
                                                 {-70.0, 0.0f},  {-6.0, 0.85f}};
    for (const auto& [db, position] : decibels)
        EXPECT_NEAR(PpmPositionOfDb(db), position, 1e-5) << db;
}

class VuMeterBuildTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    VuMeterBuildTest()
    {
        AddParam(kLevel, "Level", 0.0f);
        AddParam(kMode, "Mode", 0.0f, {"0", "1", "2", "3"});
    }
    // Returns a reference, so the fatal gtest assertions, which need a void function, cannot be
    // used. A failed build is recorded as an expectation, and the throw keeps a null meter from
    // being dereferenced. Take the reference again after another Build, since each build makes its
    // own meter under the same title.
    template <class Meter>
    Meter& Built(const std::string& element)
    {
        const bool built = Build(element);
        EXPECT_TRUE(built) << LastError();
        auto* meter = Find<Meter>("Meter");
        if (meter == nullptr)
            throw std::runtime_error("no meter built");
        return *meter;
    }
    // Four entries sit at 0, 1/3, 2/3 and 1 of the normalised range, so index 2 is sent as 2/3.
    void SetMode(int index) { mStore.SetFromHost(kMode, static_cast<float>(index) / 3.0f); }
};

TEST_F(VuMeterBuildTest, TheBarRisesAtOnceAndFallsOverTheReleaseTimeWhileThePeakHoldsFirst)
{
    auto& meter = Built<SoftVuMeter>(R"(<softvumeter title="Meter" param="Level" vu-mapping="param" w="10" h="100"
        release-time="400" peak-hold-time="200" peak-release-time="400" peak-cursor-size="2"/>)");
    ASSERT_TRUE(meter.IsShowingPeak());
    ASSERT_TRUE(meter.IsTicking());
    // A tick stands for 40 ms: 400 ms of release make 10 ticks and 200 ms of hold make 5. After
    // the drop the bar loses 0.1 per tick, while the peak stays at 1 through tick 5, reads 0.9 at
    // tick 6 and reaches 0 at tick 15.
    EXPECT_EQ(meter.GetReleaseTicks(), 10);
    EXPECT_EQ(meter.GetPeakHoldTicks(), 5);
    mStore.SetFromHost(kLevel, 1.0f);
    meter.Tick();
    EXPECT_FLOAT_EQ(meter.GetLevel(), 1.0f);
    EXPECT_FLOAT_EQ(meter.GetPeak(), 1.0f);
    mStore.SetFromHost(kLevel, 0.0f);
    const struct
    {
        int tick;
        float level;
        float peak;
    } expected[] = {{1, 0.9f, 1.0f}, {5, 0.5f, 1.0f}, {6, 0.4f, 0.9f}, {10, 0.0f, 0.5f}, {15, 0.0f, 0.0f}};
    int tick = 0;
    for (const auto& e : expected)
    {
        // The tick count carries over from row to row, so the rows must stay in ascending order.
        while (tick < e.tick)
        {
            meter.Tick();
            ++tick;
        }
        EXPECT_NEAR(meter.GetLevel(), e.level, 1e-5) << "tick " << e.tick;
        EXPECT_NEAR(meter.GetPeak(), e.peak, 1e-5) << "tick " << e.tick;
    }
    // A rising value resets the hold.
    mStore.SetFromHost(kLevel, 0.3f);
    meter.Tick();
    EXPECT_FLOAT_EQ(meter.GetPeak(), 0.3f);
}

// Rows that leave out the release time drop by 0.1 in one tick, the same pace as 400 ms. The last
// row's 80 ms make two ticks, so the bar has lost half after one.
TEST_F(VuMeterBuildTest, OptionsOfTheBallisticsAsATable)
{
    const struct
    {
        const char* attributes;
        bool showsPeak;
        bool ticks;
        float levelAfterDrop;
        float peakAfterTwentyTicks;
    } cases[] = {
        // Release 0: the bar follows the value at once, with no timer.
        {R"(release-time="0")", false, false, 0.0f, 0.0f},
        {R"(infinite-peak="1" peak-cursor-size="3")", true, true, 0.9f, 1.0f},
        // A cursor of 0 pixels hides the peak whatever the hold time.
        {R"(peak-cursor-size="0" peak-hold-time="1000")", false, true, 0.9f, 0.0f},
        {R"(release-time="80" peak-cursor-size="3" peak-hold-time="40")", true, true, 0.5f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        auto& meter = Built<SoftVuMeter>(std::string(R"(<softvumeter title="Meter" param="Level" vu-mapping="param" )")
                                         + c.attributes + R"( w="10" h="100"/>)");
        mStore.SetFromHost(kLevel, 1.0f);
        meter.Tick();
        mStore.SetFromHost(kLevel, 0.0f);
        // A meter without a timer gets no tick here, which proves that its level fell with the
        // host's change alone.
        if (meter.IsTicking())
            meter.Tick();
        EXPECT_EQ(meter.IsShowingPeak(), c.showsPeak);
        EXPECT_EQ(meter.IsTicking(), c.ticks);
        EXPECT_NEAR(meter.GetLevel(), c.levelAfterDrop, 1e-5);
        for (int i = 0; i < 20; ++i)
            meter.Tick();
        // A hidden peak counts as 0, whatever value the meter may hold for it.
        EXPECT_NEAR(meter.IsShowingPeak() ? meter.GetPeak() : 0.0f, c.peakAfterTwentyTicks, 1e-5);
    }
}

TEST_F(VuMeterBuildTest, AnUnknownMappingIsRefusedAndAZeroLengthMeterKeepsAFiniteCursor)
{
    EXPECT_FALSE(Build(R"(<softvumeter title="Meter" param="Level" vu-mapping="dB"/>)"));
    EXPECT_NE(LastError().find("vu-mappingargument for component Meteris not a valid vu-meter mapping."),
              std::string::npos)
        << LastError();
    auto& meter = Built<SoftVuMeter>(R"(<softvumeter title="Meter" param="Level" peak-cursor-size="3" w="10" h="10"/>)");
    meter.setSize(10, 0);
    meter.setSize(0, 0);
    mStore.SetFromHost(kLevel, 1.0f);
    meter.Tick();
    // The meter is 0 by 0 by now, so it paints into a canvas that the test sizes itself. The check
    // is that painting gets through with no length to place a cursor on.
    const juce::Image image = UiTest::RenderWith(10, 10, [&](juce::Graphics& g) { meter.paint(g); });
    EXPECT_TRUE(image.isValid());
}

TEST_F(VuMeterBuildTest, ZonesColourTheBarAndTheSlotMovesAThreshold)
{
    auto& meter = Built<SoftVuMeter>(R"(<softvumeter title="Meter" param="Level" vu-mapping="param" release-time="0"
        w="10" h="100" separation-thickness="0" bg-color="ff000000" fg-color="ff00ff00">
        <optionalcolor color="ffffff00" threshold="0.5"/><optionalcolor color="ffff0000" threshold="0.8"/></softvumeter>)");
    ASSERT_EQ(meter.GetZones().size(), 2u);
    EXPECT_FLOAT_EQ(meter.GetZones()[0].threshold, 0.5f);
    mStore.SetFromHost(kLevel, 0.9f);
    const juce::Image image = UiTest::RenderSnapshot(meter);
    // The bar grows from the bottom, so on 100 pixels a row y stands for about 1 - y / 100. Row 95
    // is in the base colour, row 30 (0.7) lies past the 0.5 threshold, row 15 (0.85) past 0.8, and
    // row 5 (0.95) is above the level of 0.9 and shows the background. With a release time of 0 no
    // tick is needed before rendering.
    EXPECT_TRUE(PixelIs(image, 5, 95, juce::Colour(0xff00ff00), 8));
    EXPECT_TRUE(PixelIs(image, 5, 30, juce::Colour(0xffffff00), 8));
    EXPECT_TRUE(PixelIs(image, 5, 15, juce::Colour(0xffff0000), 8));
    EXPECT_TRUE(PixelIs(image, 5, 5, juce::Colour(0xff000000), 8));
    // The slot is found by name and takes the threshold first, then the zone's index.
    UiTest::SlotOf<void(double, int)>(meter, "SetOptionalColorThreshold")(0.2, 0);
    EXPECT_FLOAT_EQ(meter.GetZones()[0].threshold, 0.2f);
    // An index past the zones changes nothing.
    UiTest::SlotOf<void(double, int)>(meter, "SetOptionalColorThresholdDB")(-6.0, 5);
    EXPECT_FLOAT_EQ(meter.GetZones()[1].threshold, 0.8f);
}

TEST_F(VuMeterBuildTest, TheClipLightsAtFullScaleAndGoesDarkAfterTheModesTime)
{
    auto& clip = Built<VuMeterClip>(R"(<vumeterclip title="Meter"><multiple_params title="Peak" param="Level"/>
        <multiple_params title="Reset Mode" param="Mode"/></vumeterclip>)");
    const struct
    {
        int mode;
        bool autoReset;
        int milliseconds;
    } modes[] = {{0, true, 200}, {1, false, 0}, {2, true, 1500}, {3, true, 3000}};
    for (const auto& m : modes)
    {
        SCOPED_TRACE(m.mode);
        SetMode(m.mode);
        // Mode 1 leaves the light on at the end of its round; this turns it off before the next
        // one.
        clip.ResetTick();
        mStore.SetFromHost(kLevel, 0.9995f);
        EXPECT_TRUE(clip.IsClipped());
        EXPECT_TRUE(clip.GetToggleState());
        // No reset is pending while the level stays at full scale. The wait starts when it drops,
        // and 0.9995 already counts as full scale for this light.
        EXPECT_FALSE(clip.IsResetPending());
        mStore.SetFromHost(kLevel, 0.5f);
        EXPECT_EQ(clip.IsResetPending(), m.autoReset);
        EXPECT_EQ(clip.GetPendingResetMs(), m.milliseconds);
        // Plays the part of the timer running out. In mode 1 nothing is pending, so the light has
        // to stay on.
        if (m.autoReset)
            clip.ResetTick();
        EXPECT_EQ(clip.IsClipped(), !m.autoReset);
    }
    // Changing the mode while lit: dark after the old mode's time, later clips use the new one.
    SetMode(3);
    mStore.SetFromHost(kLevel, 1.0f);
    SetMode(2);
    EXPECT_EQ(clip.GetPendingResetMs(), 3000);
    EXPECT_EQ(clip.GetResetTime(), 1500);
    // A press only darkens it.
    mStore.SetFromHost(kLevel, 1.0f);
    clip.mouseDown(ListsMetersTest::MouseOn(clip));
    EXPECT_FALSE(clip.IsClipped());
    EXPECT_FALSE(clip.GetToggleState());
}

TEST_F(VuMeterBuildTest, AClipLightWithoutItsPeakParameterIsRefused)
{
    EXPECT_FALSE(Build(R"(<vumeterclip title="Meter"><multiple_params title="Reset Mode" param="Mode"/></vumeterclip>)"));
    EXPECT_NE(LastError().find("Meter: Missing required parameter Peak."), std::string::npos) << LastError();
}

// The text is 20 * log10(peak) with one decimal, so 0.5 gives -6.0. Unlike the clip light, the
// readout does not take 0.9995 for full scale: it rounds to "-0.0 dB". Without the unit the line
// break at the end remains.
TEST_F(VuMeterBuildTest, ThePeakReadoutShowsDecibelsClipAndSilence)
{
    const struct
    {
        float peak;
        bool db;
        const char* text;
    } cases[] = {{0.0f, true, "-inf"},        {1.0f, true, "CLIP"},        {0.5f, true, "-6.0 dB\n"},
                 {0.9995f, true, "-0.0 dB\n"}, {0.5f, false, "-6.0\n"},     {0.1f, true, "-20.0 dB\n"}};
    for (const auto& c : cases)
        EXPECT_EQ(VuMeterPeakDisplay::TextOf(c.peak, c.db), c.text) << c.peak;

    auto& peak = Built<VuMeterPeakDisplay>(R"(<vumeterpeak title="Meter" param="Mode"><multiple_params param="Level"/></vumeterpeak>)");
    EXPECT_EQ(peak.GetText(), "-inf");
    const struct
    {
        int mode;
        bool autoReset;
        int milliseconds;
    } modes[] = {{0, false, 0}, {2, true, 1500}, {3, true, 3000}};
    // Mode 0 means no automatic reset here, whereas it gives the clip light 200 ms. The loop ends
    // in mode 3, and the pending reset checked further down depends on that.
    for (const auto& m : modes)
    {
        SetMode(m.mode);
        EXPECT_EQ(peak.IsAutoReset(), m.autoReset) << m.mode;
        EXPECT_EQ(peak.GetResetTime(), m.milliseconds) << m.mode;
    }
    mStore.SetFromHost(kLevel, 1.0f);
    EXPECT_EQ(peak.GetText(), "CLIP");
    mStore.SetFromHost(kLevel, 0.5f);
    // The full-scale reading holds until the reset.
    EXPECT_EQ(peak.GetText(), "CLIP");
    EXPECT_TRUE(peak.IsResetPending());
    peak.ResetTick();
    EXPECT_EQ(peak.GetText(), "-6.0 dB\n");
    mStore.SetFromHost(kLevel, 0.1f);
    // A reset by hand: the readout takes the present level at once, with no pending wait to run
    // out.
    peak.mouseDoubleClick(ListsMetersTest::MouseOn(peak));
    EXPECT_EQ(peak.GetText(), "-20.0 dB\n");
}

TEST_F(VuMeterBuildTest, TheStandAloneMeterFallsLinearlyInTenTicksAndSmoothsWithAPeak)
{
    auto& meter = Built<VuMeter>(R"(<vumeter title="Meter" param="Level" use-param-mapping="1" w="10" h="100"/>)");
    EXPECT_TRUE(meter.IsTicking());
    mStore.SetFromHost(kLevel, 1.0f);
    // Up at once, then one step of the ten already taken with the change.
    EXPECT_NEAR(meter.GetLevel(), 0.9f, 1e-5);
    // Written straight into the store's field, with no host notification, so the meter learns of
    // the drop from Update alone and the steps can be counted.
    mStore.mParams[kLevel].mValue = 0.0f;
    for (int tick = 1; tick <= 9; ++tick)
    {
        meter.Update(true);
        EXPECT_NEAR(meter.GetLevel(), 0.9f - 0.1f * static_cast<float>(tick), 1e-4) << tick;
    }
    // The loop allows for rounding; this further step must land on exactly 0, with no remainder
    // left over from the repeated subtraction.
    meter.Update(true);
    EXPECT_EQ(meter.GetLevel(), 0.0f);
    // Resting at 0: the countdown stays negative until the value rises again.
    EXPECT_LT(meter.GetLevelCountdown(), 0);

    auto& direct = Built<VuMeter>(R"(<vumeter title="Meter" param="Level" use-param-mapping="1" go-back-to-zero="0"/>)");
    EXPECT_FALSE(direct.IsTicking());
    mStore.SetFromHost(kLevel, 0.25f);
    EXPECT_FLOAT_EQ(direct.GetLevel(), 0.25f);
}

// The frames agree with the whole part of level * 20, plus 1, held to 20: 0.5 gives 11, 0.99 gives
// 20, and 1.0 would give 21 without the limit. The peak image's name is the foreground name with
// the frame count put before its extension. The files are written before the build, since the
// markup refers to them.
TEST_F(VuMeterBuildTest, TheImageMeterPicksItsFrameAndThePeakImageName)
{
    // Twenty frames of a level strip, the peak strip named after the frame count.
    for (int i = 1; i <= 20; ++i)
    {
        juce::Image frame(juce::Image::ARGB, 4, 20, true);
        juce::MemoryOutputStream png;
        juce::PNGImageFormat().writeImageToStream(frame, png);
        mFolder.Write("meter" + std::to_string(i) + ".png",
                      std::string(static_cast<const char*>(png.getData()), png.getDataSize()));
    }
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream(juce::Image(juce::Image::ARGB, 4, 20, true), png);
    mFolder.Write("meter.png", std::string(static_cast<const char*>(png.getData()), png.getDataSize()));
    auto& meter = Built<ImageVuMeter>(R"(<imagevumeter title="Meter" param="Level" vu-mapping="param" image-nb="20"
        fg-image="meter.png" w="4" h="20" peak-cursor-size="1"/>)");
    EXPECT_EQ(meter.GetPeakImageName(), "meter20.png");
    const std::pair<float, int> frames[] = {{0.0f, 1}, {0.5f, 11}, {0.99f, 20}, {1.0f, 20}};
    for (const auto& [level, frame] : frames)
    {
        // Called directly, so neither the store nor the release time comes between the level and
        // the frame.
        meter.OnLevelChanged(level);
        EXPECT_EQ(meter.GetCurrentFrame(), frame) << level;
    }
}

} // namespace
