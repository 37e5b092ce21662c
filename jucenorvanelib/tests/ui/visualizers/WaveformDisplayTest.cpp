/*
 * Checks how a waveformdisplay widget turns parameter values into a shape and a phase, and what it
 * then draws. The fixture test builds the widget, moves its parameters through the store and reads
 * back GetWave, GetPhase and the pixels of a snapshot. The sample values themselves come from the
 * static WaveformDisplay::Samples, which needs no widget, so the second test runs it over a plain
 * table.
 */
#include "VisualizersTestSupport.h"

#include "Widgets/Visualizers/WaveformDisplay.h"

#include <gtest/gtest.h>

namespace {

using Norvane::JuceNorvaneLib::Widgets::WaveformDisplay;

constexpr std::uint32_t kShape = 1;
constexpr std::uint32_t kPhase = 2;
constexpr std::uint32_t kOther = 3;

class WaveformDisplayTest : public VisualizersTest::VisualizerFixture
{
protected:
    WaveformDisplayTest()
    {
        mStore.mParams[kShape] = UiTest::NamedParam("Shape", 0.0f, 0.0f);
        mStore.mParams[kPhase] = UiTest::NamedParam("Phase", 0.0f, 0.0f);
        mStore.mParams[kOther] = UiTest::NamedParam("Other", 0.0f, 0.0f);
    }
};

TEST_F(WaveformDisplayTest, TheWaveFormParameterSelectsTheShapeAndThePhaseShiftsIt)
{
    // The title gives a parameter its role and param names the stored one; Other is bound under a
    // title that is expected to change nothing.
    ASSERT_TRUE(Build(R"(<waveformdisplay title="wave" x="0" y="0" w="100" h="50" bg-color="ff000000"
        wave-color="ffff0000" axis-color="ff00ff00"><multiple_params title="WaveForm" param="Shape"/>
        <multiple_params title="Phase" param="Phase"/><multiple_params title="Other" param="Other"/></waveformdisplay>)"))
        << LastError();
    auto* display = Find<WaveformDisplay>("wave");
    ASSERT_NE(display, nullptr);
    struct Case
    {
        float value;
        int wave;
    };
    // The index is the value times 4 with its fraction cut off towards zero: 0.2499 gives 0.9996
    // and so 0, -0.2 gives -0.8 and also 0, -0.3 gives -1.2 and so -1. Nothing is clamped: 1.3
    // gives 5.2 and so 5, an index without a shape.
    for (const Case c : {Case{0.0f, 0}, Case{0.25f, 1}, Case{0.5f, 2}, Case{0.75f, 3}, Case{1.0f, 4}, Case{0.2499f, 0},
                         Case{-0.2f, 0}, Case{-0.3f, -1}, Case{1.3f, 5}})
    {
        mStore.SetFromHost(kShape, c.value);
        EXPECT_EQ(display->GetWave(), c.wave) << c.value;
    }
    mStore.SetFromHost(kPhase, 0.5f);
    // Other moves after Phase, so a display that took any parameter for the phase would report
    // 0.9.
    mStore.SetFromHost(kOther, 0.9f);
    EXPECT_EQ(display->GetPhase(), 0.5f);

    // The centred sine half a period on equals the other sine without phase.
    const std::vector<float> centred = WaveformDisplay::Samples(0, 0.5f, true, 64);
    const std::vector<float> plain = WaveformDisplay::Samples(0, 0.0f, false, 64);
    for (std::size_t i = 0; i < 64; ++i)
        EXPECT_NEAR(centred[i], plain[i], 1e-5f) << i;
    // The centred square starts high and ends low; the other one the reverse.
    const std::vector<float> square = WaveformDisplay::Samples(4, 0.0f, true, 10);
    EXPECT_EQ(square, (std::vector<float>{1, 1, 1, 1, 1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(WaveformDisplay::Samples(4, 0.0f, false, 10).front(), -1.0f);
    EXPECT_TRUE(WaveformDisplay::Samples(5, 0.0f, true, 10).empty());

    // Only the axes show for an index without a shape: +1 lies at H - 5 (drawn downwards).
    mStore.SetFromHost(kPhase, 0.0f);
    mStore.SetFromHost(kShape, 1.0f);
    display->UpdateAfterChildrenLoading();
    const juce::Image square1 = UiTest::RenderSnapshot(*display);
    // At a height of 50, +1 lies at 50 - 5 = 45 and -1 at 5; the columns 25 and 75 are the middles
    // of the two halves.
    EXPECT_GT(square1.getPixelAt(25, 45).getRed(), 0xC0) << "the first half at +1";
    EXPECT_GT(square1.getPixelAt(75, 5).getRed(), 0xC0) << "the second half at -1";
    mStore.SetFromHost(kShape, 1.3f);
    const juce::Image none = UiTest::RenderSnapshot(*display);
    EXPECT_LT(none.getPixelAt(25, 45).getRed(), 0x20);
    // Each axis is probed away from the other: row 25 at column 10, column 50 at row 10.
    EXPECT_GT(none.getPixelAt(10, 25).getGreen(), 0xC0) << "the horizontal axis";
    EXPECT_GT(none.getPixelAt(50, 10).getGreen(), 0xC0) << "the centre axis";
}

TEST(WaveformDisplaySamplesTest, EachShapeRunsItsFormulaAndANegativePhaseKeepsTheRemaindersSign)
{
    struct Case
    {
        int wave;
        bool centred;
        float phase;
        std::size_t column;
        float value;
    };
    // Eight columns: column i is the phase i/8 of the period.
    const Case cases[] = {
        {0, true, 0.0f, 2, 1.0f},      {0, false, 0.0f, 2, -1.0f},    {1, true, 0.0f, 0, -1.0f},
        {1, true, 0.0f, 2, 0.0f},      {1, true, 0.0f, 4, 1.0f},      {1, false, 0.0f, 0, 1.0f},
        {1, false, 0.0f, 4, -1.0f},    {2, true, 0.0f, 0, 0.0f},      {2, true, 0.0f, 2, 0.5f},
        {2, true, 0.0f, 4, -1.0f},     {2, false, 0.0f, 0, -1.0f},    {2, false, 0.0f, 4, 0.0f},
        {3, true, 0.0f, 2, -0.5f},     {3, false, 0.0f, 0, 1.0f},     {4, false, 0.0f, 4, 1.0f},
        {2, false, -0.25f, 0, -1.5f},  {3, false, -0.25f, 0, 1.5f},   {1, true, 0.25f, 0, 0.0f},
    };
    // Plain shape 2 is 2p - 1 at position p, so phase -0.25 at column 0 gives -1.5; a phase
    // wrapped into 0..1 would give 0.5. The last row shows a positive phase: 0.25 of a period is
    // two columns of eight, so column 0 takes the value column 2 had, 0.
    for (const Case& c : cases)
    {
        const std::vector<float> v = WaveformDisplay::Samples(c.wave, c.phase, c.centred, 8);
        ASSERT_EQ(v.size(), 8u);
        EXPECT_NEAR(v[c.column], c.value, 1e-5f)
            << "shape " << c.wave << (c.centred ? " centred" : " plain") << " phase " << c.phase << " column "
            << c.column;
    }
    EXPECT_TRUE(WaveformDisplay::Samples(0, 0.0f, true, 0).empty()) << "no width, no samples";
    EXPECT_TRUE(WaveformDisplay::Samples(-1, 0.0f, true, 8).empty());
}

} // namespace
