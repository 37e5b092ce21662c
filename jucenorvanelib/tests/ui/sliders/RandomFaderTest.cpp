// Random faders: the band of the randomisation and the marker of the generated value, the
// triangular spread, the generated handle with its tooltip text.

#include "Widgets/Sliders/features/WithFaderRandom.h"

#include "SlidersBuildFixture.h"
#include "ui/SmartComponentTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace SlidersTest;

enum RandomParam : std::uint32_t
{
    kRandAmount = 10,
    kDeviation = 11,
    kLock = 12,
};

const juce::Colour kBand(0xff00ff00);

class RandomFaderTest : public BuildFixture
{
protected:
    RandomFaderTest()
    {
        mStore.mParams[kRandAmount] = UiTest::NamedParam("RandAmount", 0.2f, 0.0f);
        mStore.mParams[kDeviation] = UiTest::NamedParam("Deviation", 0.5f, 0.5f);
        mStore.mParams[kLock] = UiTest::NamedParam("Lock", 0.0f, 0.0f);
    }
    static std::string Fader(const std::string& title, const std::string& type, const std::string& attributes,
                             const std::string& param = "Level")
    {
        return R"(<slider title=")" + title + R"(" type=")" + type + R"(" param=")" + param
               + R"(" x="0" y="0" w="20" h="100" fader-size="10" fader-color="#ffff0000" )" + attributes
               + R"(><multiple_params param="RandAmount" title="rand-amount"/><multiple_params param="Deviation" title="deviation"/>)"
                 R"(<multiple_params param="Lock" title="rand-lock"/></slider>)";
    }
    float& Value(std::uint32_t id) { return mStore.mParams[id].mValue; }
};

// v = 0.5, amount 0.2: the band spans the handles at 0.3 (63..73) and 0.7 (27..37); without a
// band colour, or locked, only the handle shows.
TEST_F(RandomFaderTest, TheBandCoversTheRandomRangeBehindTheHandle)
{
    Value(kSliderLevel) = 0.5f;
    ASSERT_TRUE(BuildWithStore(Fader("r", "randomfader", R"(rand-color="#ff00ff00")")
                               + Fader("plain", "randomfader", "")))
        << mStoreBuilder->GetLastError();
    EXPECT_FLOAT_EQ(dynamic_cast<S::WithFaderRandom&>(*Slider("r")).GetRandAmount(), 0.2f) << "read at build";
    juce::Image shot = UiTest::RenderSnapshot(*Slider("r"));
    EXPECT_EQ(shot.getPixelAt(10, 30), kBand);
    EXPECT_EQ(shot.getPixelAt(10, 70), kBand);
    EXPECT_NE(shot.getPixelAt(10, 20), kBand);
    EXPECT_EQ(shot.getPixelAt(10, 50), juce::Colour(0xffff0000)) << "the handle over the band";
    EXPECT_NE(UiTest::RenderSnapshot(*Slider("plain")).getPixelAt(10, 30), kBand);
    mStore.SetFromHost(kLock, 1.0f);
    EXPECT_NE(UiTest::RenderSnapshot(*Slider("r")).getPixelAt(10, 30), kBand) << "locked";
}

// The triangular spread at v = 0.5, amount 0.2: deviation -1 gives -0.1, 0 gives 0, 1 gives 0.1;
// with no amount there is no spread (and no division by its zero width).
TEST_F(RandomFaderTest, TheTriangularSpreadStaysInsideTheRange)
{
    ASSERT_TRUE(BuildWithStore(Fader("t", "randomfader", R"(triangle-random="1")"))) << mStoreBuilder->GetLastError();
    auto& t = dynamic_cast<S::WithFaderRandom&>(*Slider("t"));
    for (const auto& [deviation, expected] : std::vector<std::pair<float, float>>{{0.0f, -0.1f}, {0.5f, 0.0f}, {1.0f, 0.1f}})
    {
        mStore.SetFromHost(kDeviation, deviation);
        EXPECT_NEAR(t.GetDeviationOffset(0.5f), expected, 1e-5f) << deviation;
    }
    mStore.SetFromHost(kRandAmount, 0.0f);
    EXPECT_EQ(t.GetDeviationOffset(0.5f), 0.0f);
}

// The generated handle and its tooltip: five steps, v = 0.5, amount 0.4, deviation 1: the fifth
// step; octaves cut 4g - 2 towards zero; a press resets the deviation.
TEST_F(RandomFaderTest, TheGeneratedValueIsShownAndItsTooltipNamesIt)
{
    Value(kSliderSteps) = 0.5f;
    Value(kRandAmount) = 0.4f;
    Value(kDeviation) = 1.0f;
    ASSERT_TRUE(BuildWithStore(Fader("s", "radomfaderandtooltip", R"(discrete-colors="ff00ff00")", "Steps")
                               + Fader("o", "radomfaderandtooltip", R"(is-octave="1" off-color="#ff000000")", "Steps")))
        << mStoreBuilder->GetLastError();
    auto& s = dynamic_cast<S::WithFaderRandomAndTooltip&>(*Slider("s"));
    EXPECT_FLOAT_EQ(s.GetGeneratedPosition(), 1.0f);
    EXPECT_EQ(s.GetGeneratedText(), "Generated: 5 / Initial: @");
    auto& o = dynamic_cast<S::WithFaderRandomAndTooltip&>(*Slider("o"));
    mStore.SetFromHost(kDeviation, 0.25f); // -0.5: g = 0.5 - 0.2 = 0.3
    EXPECT_FLOAT_EQ(o.GetGeneratedPosition(), 0.5f);
    EXPECT_EQ(o.GetGeneratedText(), "") << "int(4 x 0.3 - 2) = 0: the value's own octave";
    DUI::SignalInfo info;
    EXPECT_FALSE(Slider("s")->GetSlot("SetOff", info)) << "no off colour, no slot";
    EXPECT_TRUE(Slider("o")->GetSlot("SetOff", info));
    // A press on the fader resets the deviation to none.
    S::ISlider& fader = *Slider("s");
    fader.mouseDown(SliderMouse(fader, {10.0f, 50.0f}, kSliderLeft));
    fader.mouseUp(SliderMouse(fader, {10.0f, 50.0f}, {}));
    EXPECT_FLOAT_EQ(Value(kDeviation), 0.5f);
    EXPECT_EQ(s.GetGeneratedText(), "") << "the generated step is the value's";
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    // Locked: nothing generated to tell.
    mStore.SetFromHost(kDeviation, 1.0f);
    mStore.SetFromHost(kLock, 1.0f);
    EXPECT_EQ(s.GetGeneratedText(), "");
}

// The handle of the tooltip fader stands at the generated value (0.5 + 0.2 x 1 = 0.7: rows 27..37)
// with a faint box at the value (rows 45..55); locked, the two change places. Its tooltip names a
// continuous generated value in the parameter's own units, and says nothing within 0.01 of it.
TEST_F(RandomFaderTest, TheHandleStandsAtTheGeneratedValueAndTheBoxAtTheValue)
{
    const juce::Colour red(0xffff0000);
    Value(kSliderLevel) = 0.5f;
    Value(kSliderCutoff) = 0.5f;
    Value(kDeviation) = 1.0f;
    ASSERT_TRUE(BuildWithStore(Fader("t", "radomfaderandtooltip", "") + Fader("c", "radomfaderandtooltip", "", "Cutoff")))
        << mStoreBuilder->GetLastError();
    const auto looks = [&] {
        const juce::Image shot = UiTest::RenderSnapshot(*Slider("t"));
        return std::pair{shot.getPixelAt(10, 32), shot.getPixelAt(10, 50)};
    };
    auto [generated, value] = looks();
    EXPECT_EQ(generated, red) << "the handle at the generated value";
    EXPECT_NE(value, red);
    EXPECT_GT(value.getRed(), value.getGreen()) << "the box at the value is a faint red";
    auto& c = dynamic_cast<S::WithFaderRandomAndTooltip&>(*Slider("c"));
    EXPECT_EQ(c.GetGeneratedText(), "Generated: 14006 / Initial: @");
    mStore.SetFromHost(kLock, 1.0f);
    std::tie(generated, value) = looks();
    EXPECT_EQ(value, red) << "locked: the handle at the value";
    EXPECT_NE(generated, red);
    mStore.SetFromHost(kLock, 0.0f);
    mStore.SetFromHost(kDeviation, 0.52f); // 0.04 x 0.2: under 0.01 from the value
    EXPECT_EQ(c.GetGeneratedText(), "");
}

} // namespace
