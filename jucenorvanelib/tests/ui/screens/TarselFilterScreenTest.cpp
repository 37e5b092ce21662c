// The instrument's multimode filter screen on a real builder over a parameter store: the model and
// type selectors chosen as the engine chooses them, every type's curve against an independent
// evaluation of its analogue prototype, the shelves and the bell following their gain, and the
// models that are no biquad drawing nothing.
#include "ui/listsmeters/ListsMetersTestSupport.h"
#include "Widgets/Screens/TarselFilterScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>

namespace {

using Norvane::JuceNorvaneLib::Widgets::TarselFilterScreen;
using Kind = TarselFilterScreen::Kind;

constexpr std::uint32_t kCutoff = 1;
constexpr std::uint32_t kResonance = 2;
constexpr std::uint32_t kModel = 3;
constexpr std::uint32_t kType = 4;
constexpr std::uint32_t kGain = 5;
// kScreen gives no sample-rate, so this has to equal the rate the widget uses by default;
// otherwise the references would be warped differently from the curves.
constexpr double kRate = 48000.0;

const std::string kScreen = R"(
  <filterscreen_tarsel title="screen" x="0" y="0" w="300" h="100" fg-color="ff40c0ff" bg-color="ff808080"
      dB-scale-min="-40" dB-scale-max="30">
    <multiple_params title="Cutoff" param="Cutoff"/><multiple_params title="Resonance" param="Resonance"/>
    <multiple_params title="Model" param="Model"/><multiple_params title="Type" param="Type"/>
    <multiple_params title="Gain" param="Gain"/>
  </filterscreen_tarsel>)";

// count has to be at least 2. The third of seven types is 2/6, about 0.333, and the last step is
// exactly 1.
float StepValue(int step, int count)
{
    return static_cast<float>(step) / static_cast<float>(count - 1);
}

// The analogue prototypes at the frequency the bilinear transform maps f to, written from the
// filter's textbook forms (shelves and bell as boosts whose cut is the inverse).
double Expected(Kind kind, double f, double fc, double resonance, double gainDb)
{
    const double pi = std::numbers::pi;
    // The cutoff is held between 30 Hz and 21600 Hz, 0.45 of the rate, which keeps the tangent
    // below well away from its pole at half the rate.
    fc = std::clamp(fc, 30.0, 0.45 * kRate);
    const bool narrow = kind == Kind::kBandPass || kind == Kind::kNotch || kind == Kind::kBell;
    // Resonance adds to a small base Q. The narrow types start from 0.01, so with no resonance
    // they are extremely wide, while the others start at 0.707 without a peak.
    const double q = resonance + (narrow ? 0.01 : 0.707);
    // Dividing the two tangents puts f = fc exactly on s = j, where den shrinks to j / q.
    const std::complex<double> s(0.0, std::tan(pi * f / kRate) / std::tan(pi * fc / kRate));
    const std::complex<double> den = 1.0 + s / q + s * s;
    // Only the size of the gain goes in here; its sign is handled by shaped, which turns the
    // fraction over. A cut of 12 dB is then the exact mirror of a 12 dB boost, with g about 3.98
    // in both.
    const double g = std::pow(10.0, std::fabs(gainDb) / 20.0);
    const auto shaped = [&](std::complex<double> boost, std::complex<double> flat) {
        return gainDb < 0.0 ? flat / boost : boost / flat;
    };
    std::complex<double> h;
    switch (kind)
    {
    case Kind::kLowPass: h = 1.0 / den; break;
    case Kind::kHighPass: h = s * s / den; break;
    case Kind::kBandPass: h = (s / q) / den; break;
    case Kind::kNotch: h = (1.0 + s * s) / den; break;
    // At the centre the boost is g j / q and den is j / q, so the ratio is just g. With a gain of
    // 0 dB g is 1, both polynomials are the same and the curve is flat; the shelves go flat in the
    // same way.
    case Kind::kBell: h = shaped(1.0 + g * s / q + s * s, den); break;
    case Kind::kLowShelf: h = shaped(g + std::sqrt(g) * s / q + s * s, den); break;
    case Kind::kHighShelf: h = shaped(1.0 + std::sqrt(g) * s / q + g * s * s, den); break;
    // NaN fails every EXPECT_NEAR, so a kind without a prototype can't pass unnoticed.
    default: return std::nan("");
    }
    return 20.0 * std::log10(std::abs(h));
}

class TarselFilterScreenTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    TarselFilterScreenTest()
    {
        AddParam(kCutoff, "Cutoff", 0.05f);
        mStore.mParams[kCutoff].mMin = 20.0f;
        mStore.mParams[kCutoff].mMax = 20000.0f;
        AddParam(kResonance, "Resonance", 0.0f);
        // The parameter runs up to 20, so a normalised 0.4 is a resonance of 8. The loops below
        // convert it in the same way for the reference.
        mStore.mParams[kResonance].mMax = 20.0f;
        // Only the first model has a curve to draw. The order of the items counts, since the tests
        // select them by position through StepValue.
        AddParam(kModel, "Model", 0.0f, {"Multimode", "Ladder A", "Ladder B", "Band"});
        AddParam(kType, "Type", 0.0f, {"LP", "BP", "Notch", "HP", "LowShelf", "HighShelf", "Bell"});
        // The middle of -24..24 is 0 dB, so shelves and bell start flat.
        AddParam(kGain, "Gain", 0.5f);
        mStore.mParams[kGain].mMin = -24.0f;
        mStore.mParams[kGain].mMax = 24.0f;
    }
    TarselFilterScreen* BuildScreen()
    {
        return Build(kScreen) ? Find<TarselFilterScreen>("screen") : nullptr;
    }
};

TEST_F(TarselFilterScreenTest, TheSelectorsChooseTheTypeAsTheEngineDoes)
{
    // The cases show that a selector splits its range into equal bands instead of rounding to the
    // nearest step. 0.1428571 lies just under 1/7 and is still the first type, while 0.1428572 is
    // already the second. A model of 0.2 is still the first of four and 0.25 the next. A value of
    // 1 belongs to the last band.
    struct Case
    {
        float model;
        float type;
        Kind kind;
    };
    // The type list's fifth item makes the engine's high shelf and the sixth its low shelf.
    for (const Case& c : {Case{0.0f, 0.0f, Kind::kLowPass}, Case{0.0f, StepValue(1, 7), Kind::kBandPass},
                          Case{0.2f, StepValue(2, 7), Kind::kNotch}, Case{0.0f, StepValue(3, 7), Kind::kHighPass},
                          Case{0.0f, StepValue(4, 7), Kind::kHighShelf}, Case{0.0f, StepValue(5, 7), Kind::kLowShelf},
                          Case{0.0f, 1.0f, Kind::kBell}, Case{0.0f, 0.1428571f, Kind::kLowPass},
                          Case{0.0f, 0.1428572f, Kind::kBandPass}, Case{StepValue(1, 4), 0.0f, Kind::kNone},
                          Case{StepValue(2, 4), 1.0f, Kind::kNone}, Case{1.0f, 0.0f, Kind::kNone},
                          Case{0.25f, 0.0f, Kind::kNone}})
        EXPECT_EQ(TarselFilterScreen::KindFromSelectors(c.model, c.type), c.kind) << c.model << " " << c.type;
}

TEST_F(TarselFilterScreenTest, EveryTypeDrawsItsPrototypeAtEveryGridFrequency)
{
    TarselFilterScreen* screen = BuildScreen();
    ASSERT_NE(screen, nullptr) << LastError();
    ASSERT_EQ(screen->GetFrequencies().size(), 600u);
    // 7 types x 3 cutoffs x 2 resonances x 2 gains make 84 settings with 55 points each, 4620 in
    // all. The final count makes sure that the skipping below leaves most of them compared.
    int checked = 0;
    for (int type = 0; type < 7; ++type)
        for (const float cutoff : {0.01f, 0.2f, 0.8f})
            for (const float resonance : {0.0f, 0.4f})
                for (const float gain : {0.2f, 0.75f})
                {
                    SCOPED_TRACE("type " + std::to_string(type) + " cutoff " + std::to_string(cutoff) + " resonance "
                                 + std::to_string(resonance) + " gain " + std::to_string(gain));
                    mStore.SetFromHost(kType, StepValue(type, 7));
                    mStore.SetFromHost(kCutoff, cutoff);
                    mStore.SetFromHost(kResonance, resonance);
                    mStore.SetFromHost(kGain, gain);
                    const double fc = 20.0 + 19980.0 * cutoff;
                    const double res = 20.0 * resonance;
                    const double db = -24.0 + 48.0 * gain;
                    // The gain is followed for every type, including those whose curve doesn't use
                    // it.
                    EXPECT_NEAR(screen->GetGainDb(), db, 1e-4);
                    const std::vector<float>& response = screen->GetResponse();
                    const std::vector<float>& frequencies = screen->GetFrequencies();
                    for (std::size_t i = 0; i < frequencies.size(); i += 11)
                    {
                        // The kind comes from the screen itself, so this test is about the curve
                        // alone; whether the selector picks the right kind is settled by the test
                        // above.
                        const double expected = Expected(screen->GetKind(), frequencies[i], fc, res, db);
                        // Close to the cutoff the notch drops to nothing and its depth in decibels
                        // is decided by rounding, so 1% either side is left out, along with
                        // anything under -100 dB. For a cutoff of 219.8 Hz that skips roughly
                        // 217.6 to 222 Hz. NaN passes neither condition and goes on to fail the
                        // comparison.
                        if (expected < -100.0 || std::abs(frequencies[i] / std::clamp(fc, 30.0, 21600.0) - 1.0) < 0.01)
                            continue;
                        EXPECT_NEAR(response[i], expected, 0.01) << frequencies[i] << " Hz";
                        ++checked;
                    }
                }
    EXPECT_GT(checked, 3000);
}

TEST_F(TarselFilterScreenTest, ShelvesAndBellFollowTheirGainAndSitFlatWithoutIt)
{
    TarselFilterScreen* screen = BuildScreen();
    ASSERT_NE(screen, nullptr) << LastError();
    mStore.SetFromHost(kCutoff, (1000.0f - 20.0f) / 19980.0f);
    mStore.SetFromHost(kResonance, 0.0f);
    // The bell's Q is the resonance plus 0.01: at no resonance it lifts every frequency alike.
    const auto at = [&](float hz) {
        // A resonance of 2 makes the bell narrow enough to be back at 0 dB at both outer probes.
        // It is passed only to the static function; the store's resonance stays 0.
        const double resonance = screen->GetKind() == Kind::kBell ? 2.0 : 0.0;
        return TarselFilterScreen::MagnitudeDb(screen->GetKind(), hz, 1000.0, resonance, screen->GetGainDb(), kRate);
    };
    struct Case
    {
        int type;
        float gain; // normalised: 0.75 is +12 dB, 0.25 is -12 dB
        float low;  // dB at 30 Hz
        float mid;  // dB at the cutoff (the shelves' own shape decides theirs: not checked)
        float high; // dB at 15 kHz
    };
    // NaN marks a value that isn't checked. It never equals itself, which is why the loop asks
    // isnan and doesn't compare with shelf.
    const float shelf = std::nanf("");
    for (const Case& c : {Case{5, 0.75f, 12.0f, shelf, 0.0f}, Case{5, 0.25f, -12.0f, shelf, 0.0f},
                          Case{4, 0.75f, 0.0f, shelf, 12.0f}, Case{4, 0.25f, 0.0f, shelf, -12.0f},
                          Case{6, 0.75f, 0.0f, 12.0f, 0.0f}, Case{6, 0.25f, 0.0f, -12.0f, 0.0f},
                          Case{6, 0.5f, 0.0f, 0.0f, 0.0f}, Case{5, 0.5f, 0.0f, 0.0f, 0.0f}, Case{4, 0.5f, 0.0f, 0.0f, 0.0f}})
    {
        SCOPED_TRACE("type " + std::to_string(c.type) + " gain " + std::to_string(c.gain));
        mStore.SetFromHost(kType, StepValue(c.type, 7));
        mStore.SetFromHost(kGain, c.gain);
        EXPECT_NEAR(at(30.0f), c.low, 0.3);
        if (!std::isnan(c.mid))
            EXPECT_NEAR(at(1000.0f), c.mid, 0.3);
        // The looser limit is for the nearer probe: after the tangent warping 15 kHz is about 23
        // times the cutoff, while 30 Hz is about 33 times below it, so the shelf has settled less
        // here.
        EXPECT_NEAR(at(15000.0f), c.high, 0.6);
        // The curve drawn follows the change at once.
        const auto& response = screen->GetResponse();
        // The lowest grid point of the drawn curve is compared with the same static function, this
        // time at the store's resonance of 0. This ties the probes above to what is really drawn.
        EXPECT_NEAR(response.front(), TarselFilterScreen::MagnitudeDb(screen->GetKind(), screen->GetFrequencies().front(),
                                                                      1000.0, 0.0, screen->GetGainDb(), kRate),
                    1e-3);
    }
}

TEST_F(TarselFilterScreenTest, TheModelsThatAreNoBiquadDrawNoCurveAndComeBack)
{
    TarselFilterScreen* screen = BuildScreen();
    ASSERT_NE(screen, nullptr) << LastError();
    for (int model = 1; model < 4; ++model)
    {
        mStore.SetFromHost(kModel, StepValue(model, 4));
        EXPECT_FALSE(screen->HasCurve());
        // Every point lies outside the area, so neither line nor fill shows.
        for (const auto& p : screen->GetCurvePoints())
            ASSERT_LT(p.y, 0.0f);
    }
    // The same screen goes back to the first model without a rebuild, so leaving the other models
    // has to restore the curve from the parameters alone.
    mStore.SetFromHost(kModel, 0.0f);
    EXPECT_TRUE(screen->HasCurve());
    int inside = 0;
    for (const auto& p : screen->GetCurvePoints())
        inside += p.y >= 0.0f && p.y <= 100.0f ? 1 : 0;
    // A low-pass with no resonance falls under the scale's -40 dB at roughly ten times its cutoff,
    // so the points can't all be asked to lie inside.
    EXPECT_GT(inside, 100);
}

TEST_F(TarselFilterScreenTest, ARateThatIsNoPositiveNumberFailsTheElement)
{
    for (const char* rate : {"0", "-48000"})
    {
        SCOPED_TRACE(rate);
        // The roles are left out here and in the build below. That one succeeds, so the refusal
        // comes from the rate and not from the missing parameters.
        EXPECT_FALSE(Build(std::string(R"(<filterscreen_tarsel title="screen" w="100" h="50" sample-rate=")") + rate
                           + R"("/>)"));
    }
    EXPECT_TRUE(Build(R"(<filterscreen_tarsel title="screen" w="100" h="50" sample-rate="44100"/>)")) << LastError();
    EXPECT_FLOAT_EQ(Find<TarselFilterScreen>("screen")->GetSampleRate(), 44100.0f);
}

} // namespace
