// The steep four-mode screen, the resonant two-pole screen and the cluster screen on a real builder
// over a parameter store: their curves against independent evaluations in double precision (the
// magnitudes of the filters they draw), what their own parameters and the mode slot change, the
// width drag that exists only in the two modes with a width, and the cluster's axis per mode.
#include "ui/SmartComponentTestSupport.h"
#include "ui/listsmeters/ListsMetersTestSupport.h"
#include "Widgets/Screens/ClusterFilterScreen.h"
#include "Widgets/Screens/SurgeonFilterScreen.h"
#include "Widgets/Screens/TessanFilterScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <string>

namespace {

using namespace Norvane::JuceNorvaneLib::Widgets;
using ListsMetersTest::MouseOn;
using UiTest::SlotOf;

// These ids only key the fixture's store. The descriptions below refer to parameters by name, so
// an id passed to AddParam has to stay paired with the name that the param attributes use.
constexpr std::uint32_t kCutoff = 1;
constexpr std::uint32_t kResonance = 2;
constexpr std::uint32_t kMode = 3;
constexpr std::uint32_t kWidth = 4;
constexpr std::uint32_t kWidthCont = 5;
constexpr std::uint32_t kType = 6;
constexpr std::uint32_t kSpread = 7;
constexpr std::uint32_t kCount = 8;

// The labels are "0" to "n-1" and only their number matters: n items make n - 1 intervals, which
// is the division SetMode relies on.
std::vector<std::string> SpreadSteps(int n)
{
    std::vector<std::string> items;
    for (int i = 0; i < n; ++i)
        items.push_back(std::to_string(i));
    return items;
}

// The title is what BuildScreen looks up afterwards, so it has to stay "screen". Every screen gets
// the cutoff and resonance roles, and the text in own is placed behind them inside the same
// element.
std::string Screen(const std::string& tag, const std::string& own)
{
    return "<" + tag + R"( title="screen" x="0" y="0" w="300" h="100" fg-color="ff40c0ff" bg-color="ff808080">
        <multiple_params title="Cutoff" param="Cutoff"/><multiple_params title="Resonance" param="Resonance"/>)"
           + own + "</" + tag + ">";
}

// Each pair is the role the widget looks for, then the name of the parameter in the store. The two
// can differ, as in Width_Cont and WidthCont or NbFilters and Count. Nothing is escaped, so both
// have to be plain attribute text.
std::string Own(std::initializer_list<std::pair<const char*, const char*>> roles)
{
    std::string xml;
    for (const auto& [title, param] : roles)
        xml += std::string(R"(<multiple_params title=")") + title + R"(" param=")" + param + R"("/>)";
    return xml;
}

class SpreadFilterScreensTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    SpreadFilterScreensTest()
    {
        // Store values are normalised. 980 / 19980 is about 0.049, which the 20 to 20000 range set
        // below turns back into 1000 Hz, the cutoff that the references use.
        AddParam(kCutoff, "Cutoff", (1000.0f - 20.0f) / 19980.0f);
        mStore.mParams[kCutoff].mMin = 20.0f;
        mStore.mParams[kCutoff].mMax = 20000.0f;
        AddParam(kResonance, "Resonance", 0.5f);
        // Seven steps suit the cluster's modes. The steep screen's tests replace the list with
        // four items before they build.
        AddParam(kMode, "Mode", 0.0f, SpreadSteps(7));
        AddParam(kWidth, "Width", 0.5f);
        AddParam(kWidthCont, "WidthCont", 0.5f);
        // The upper of the two steps is the low-pass, so the two-pole test starts there; 0 selects
        // the high-pass.
        AddParam(kType, "Type", 1.0f, SpreadSteps(2));
        AddParam(kSpread, "Spread", 0.0f);
        // Five steps stand for one to five filters: n filters are sent as (n - 1) / 4, so the
        // starting 0 means a single filter.
        AddParam(kCount, "Count", 0.0f, SpreadSteps(5));
    }
    template <class T>
    T* BuildScreen(const std::string& description)
    {
        // A refused description gives null, which callers assert on first so that LastError() is
        // printed instead of a null pointer being used.
        return Build(description) ? Find<T>("screen") : nullptr;
    }
    // The response at every grid frequency against reference(f), skipping frequencies where the
    // reference is beyond `floor` dB (deep notches say nothing in decibels).
    template <class T>
    int ExpectResponse(T& screen, const std::function<double(double)>& reference, double tolerance,
                       double floor = -200.0)
    {
        const auto& f = screen.GetFrequencies();
        const auto& r = screen.GetResponse();
        int compared = 0;
        // Only indices 0, 7, 14 and so on are compared, which keeps the number of expectations
        // down while still spanning the whole grid.
        for (std::size_t i = 0; i < f.size(); i += 7)
        {
            const double expected = reference(f[i]);
            // Written as a negated comparison so that NaN is skipped too, along with the minus
            // infinity that log10 gives for a power of zero.
            if (!(expected > floor))
                continue;
            EXPECT_NEAR(r[i], expected, tolerance) << f[i] << " Hz";
            ++compared;
        }
        // The count lets callers demand a minimum. Without it a reference that fell below the
        // floor everywhere would pass with nothing compared.
        return compared;
    }
    // steps has to equal the number of items of the mode parameter and be at least 2, since it is
    // divided by steps - 1. Step 2 of 4 is sent as 2/3, step 2 of 7 as 1/3.
    void SetMode(int step, int steps) { mStore.SetFromHost(kMode, static_cast<float>(step) / (steps - 1)); }
};

// Fourth-order magnitude terms of the steep screen, 100 log10 of each power ratio.
double SteepLowPass(double f, double corner)
{
    // At the corner the ratio is 1/2, which is -30.1 on the screen's 100 log10 scale; one octave
    // above it is 1/17, already about -123.
    return std::pow(corner, 4) / (std::pow(f, 4) + std::pow(corner, 4));
}

double SteepHighPass(double f, double corner)
{
    // The complement of the low-pass: for the same corner the two add up to 1 at every frequency.
    return std::pow(f, 4) / (std::pow(f, 4) + std::pow(corner, 4));
}

TEST_F(SpreadFilterScreensTest, TheSteepScreenDrawsItsFourModesAndTheWidthSpreadsTheNotchAndTheBand)
{
    // The item list has to shrink from seven to four before the build, so that the steps sent by
    // SetMode(mode, 4) land on the screen's four modes.
    mStore.mParams[kMode].mItems = SpreadSteps(4);
    auto* screen = BuildScreen<SurgeonFilterScreen>(Screen(
        "filterscreen_surgeon", Own({{"Mode", "Mode"}, {"Width", "Width"}, {"Width_Cont", "WidthCont"}})));
    ASSERT_NE(screen, nullptr) << LastError();
    // The references use the cutoff as the screen holds it, rounding included, so a tiny offset
    // from 1000 Hz can't show up as an error on the steep slopes.
    const double fc = screen->GetCutoff();
    ASSERT_NEAR(fc, 1000.0, 0.01);
    // kLow and kHigh are the ends of the range that the normalised width covers in that mode; the
    // low-pass and the high-pass have no width and leave them at 0. The k handed to power is the
    // factor by which the two corners move away from the cutoff.
    struct Case
    {
        int mode;
        float width; // normalised
        std::function<double(double, double)> power; // (f, k)
        double kLow, kHigh;
    };
    // The notch is the louder of a low-pass below the cutoff and a high-pass above it, the band
    // the product of the two with the corners swapped. At full width the notch has w = 50 and k =
    // 2, so its corners are 500 and 2000 Hz. The band at 0.3 has w = 109 and k of about 4.53, so
    // its corners are near 221 and 4532 Hz.
    const Case cases[] = {
        {0, 0.5f, [&](double f, double) { return SteepLowPass(f, fc); }, 0, 0},
        {1, 0.5f, [&](double f, double) { return SteepHighPass(f, fc); }, 0, 0},
        {2, 0.0f, [&](double f, double k) { return std::max(SteepLowPass(f, fc / k), SteepHighPass(f, fc * k)); }, 5, 50},
        {2, 1.0f, [&](double f, double k) { return std::max(SteepLowPass(f, fc / k), SteepHighPass(f, fc * k)); }, 5, 50},
        {3, 0.3f, [&](double f, double k) { return SteepLowPass(f, fc * k) * SteepHighPass(f, fc / k); }, 70, 200},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " width " + std::to_string(c.width));
        // The width goes in before the mode, so on a change of mode the screen has to map the
        // width it already holds onto the new range by itself. The last case does this, going from
        // 5..50 to 70..200.
        mStore.SetFromHost(kWidth, c.width);
        SetMode(c.mode, 4);
        ASSERT_EQ(screen->GetMode(), c.mode);
        const double w = c.kLow + (c.kHigh - c.kLow) * c.width;
        const double k = c.mode >= 2 ? std::exp2(0.02 * w) : 1.0;
        if (c.mode >= 2)
        {
            EXPECT_NEAR(screen->GetWidth(), w, 1e-4);
        }
        // With 100 log10, the floor of -150 leaves out points whose power ratio is below about
        // 0.03.
        EXPECT_GT(ExpectResponse(*screen, [&](double f) { return 100.0 * std::log10(c.power(f, k)); }, 0.05, -150.0),
                  20);
    }
    // At the cutoff the low-pass is 100 log10(1/2) down.
    SetMode(0, 4);
    const auto& f = screen->GetFrequencies();
    const auto& r = screen->GetResponse();
    std::size_t at = 0;
    // The cutoff need not fall on the grid, so the nearest point by ratio is found and the
    // expected value is worked out at that point's own frequency, not taken as a fixed -30.1.
    for (std::size_t i = 0; i < f.size(); ++i)
        if (std::abs(std::log(f[i] / fc)) < std::abs(std::log(f[at] / fc)))
            at = i;
    EXPECT_NEAR(r[at], 100.0 * std::log10(SteepLowPass(f[at], fc)), 1e-3);
    // In the low-pass a width change is kept without a recompute; the notch then maps it.
    mStore.SetFromHost(kWidth, 1.0f);
    // The band was the last mode with a width, and a normalised 1 over its 70..200 gives 200.
    // Going to the notch maps the same 1 over 5..50 and gives 50.
    EXPECT_FLOAT_EQ(screen->GetWidth(), 200.0f);
    SetMode(2, 4);
    EXPECT_FLOAT_EQ(screen->GetWidth(), 50.0f);
}

TEST_F(SpreadFilterScreensTest, TheSteepScreensVerticalDragMovesTheWidthOnlyInTheModesWithOne)
{
    for (const int mode : {0, 1, 2, 3})
    {
        SCOPED_TRACE(mode);
        mStore.mParams[kMode].mItems = SpreadSteps(4);
        // The mode is put straight into the store before the build, so each pass also shows that a
        // new screen takes up the mode it finds there.
        mStore.mParams[kMode].mValue = static_cast<float>(mode) / 3.0f;
        // An earlier pass may have moved the value, and the checks below compare with 0.5, so it
        // is put back each time.
        mStore.mParams[kWidthCont].mValue = 0.5f;
        auto* screen = BuildScreen<SurgeonFilterScreen>(Screen(
            "filterscreen_surgeon", Own({{"Mode", "Mode"}, {"Width", "Width"}, {"Width_Cont", "WidthCont"}})));
        ASSERT_NE(screen, nullptr) << LastError();
        // x stays at 100 through the whole gesture, so only the vertical part could move the
        // width. It goes up 50 pixels in two moves, and up means wider. The drag writes the
        // parameter of the Width_Cont role, not that of Width.
        screen->mouseDown(MouseOn(*screen, 100, 60));
        screen->mouseDrag(MouseOn(*screen, 100, 40));
        screen->mouseDrag(MouseOn(*screen, 100, 10));
        screen->mouseUp(MouseOn(*screen, 100, 10));
        if (mode >= 2)
            EXPECT_GT(mStore.mParams[kWidthCont].mValue, 0.5f);
        else
            EXPECT_FLOAT_EQ(mStore.mParams[kWidthCont].mValue, 0.5f);
        // The counters run on over all four passes, so an edit left open in any mode shows up
        // here.
        EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    }
    // Without a mode parameter the slot chooses; an unknown name changes nothing.
    auto* screen = BuildScreen<SurgeonFilterScreen>(Screen("filterscreen_surgeon", Own({{"Width", "Width"}})));
    ASSERT_NE(screen, nullptr) << LastError();
    // The signature has to be that of the slot as the widget registers it, here one taking the
    // mode's name.
    auto set = SlotOf<void(const std::string&)>(*screen, "SetMode");
    set("eBP");
    EXPECT_EQ(screen->GetMode(), SurgeonFilterScreen::kBandPass);
    // The Width parameter is still at 0.5, and the band's 70..200 makes that 70 + 130 x 0.5 = 135:
    // a mode set by the slot remaps the width just as the parameter does.
    EXPECT_FLOAT_EQ(screen->GetWidth(), 135.0f);
    set("eBand");
    EXPECT_EQ(screen->GetMode(), SurgeonFilterScreen::kBandPass);
}

TEST_F(SpreadFilterScreensTest, TheTwoPoleScreenIsTheResonantLowPassAndItsHighPass)
{
    auto* screen = BuildScreen<TessanFilterScreen>(Screen("filterscreen_tessan", Own({{"Type", "Type"}})));
    ASSERT_NE(screen, nullptr) << LastError();
    EXPECT_EQ(screen->GetType(), TessanFilterScreen::kLowPass);
    for (const float resonance : {0.0f, 0.3f, 0.5f})
    {
        SCOPED_TRACE(resonance);
        mStore.SetFromHost(kResonance, resonance);
        // Resonance runs exponentially from Q = 0.1 at 0 to Q = 15 at 1. The values tried here
        // give 0.1, about 0.45 and about 1.23, so the caps of 2 in the two damping formulas below
        // are not reached.
        const double q = 0.1 + 14.9 * (std::exp(5.0 * resonance) - 1.0) / (std::exp(5.0) - 1.0);
        const double g = 1000.0;
        // Low-pass: 10 log10 |g^2 / (g^2 - f^2 + j f r g)| with damping r = 2 - min(Q / 2, 2).
        const double r = 2.0 - std::min(q * 0.5, 2.0);
        mStore.SetFromHost(kType, 1.0f);
        // At the cutoff the ratio is 1 / r: with Q = 0.1, r is 1.95 and the curve is about 2.9 dB
        // down.
        EXPECT_GT(ExpectResponse(*screen, [&](double f) {
            return 10.0 * std::log10(g * g / std::abs(std::complex<double>(g * g - f * f, f * r * g)));
        }, 0.01), 20);
        // High-pass: with d = min(0.75 Q, 2), f g (f^2 (1 - d) + g^2) and f^4 + f^2 (1 - d) g^2 over D.
        const double d = std::min(q * 0.75, 2.0);
        const double rh = 2.0 - d;
        mStore.SetFromHost(kType, 0.0f);
        EXPECT_GT(ExpectResponse(*screen, [&](double f) {
            const double s = f * f;
            const double den = (g * g - s) * (g * g - s) + (f * rh * g) * (f * rh * g);
            // hypot is the modulus of a complex numerator over a denominator that is already real.
            // At f = g the ratio comes to the square root of 2 over rh, about -1.3 dB for Q = 0.1.
            // At f = 0 it is zero, which ExpectResponse skips.
            const double num = std::hypot(f * g * (s * (1.0 - d) + g * g), s * s + s * (1.0 - d) * g * g);
            return 10.0 * std::log10(num / den);
        }, 0.01), 20);
    }
    // A cutoff below 20.001 Hz is drawn at 20.001 Hz.
    mStore.SetFromHost(kType, 1.0f);
    mStore.SetFromHost(kResonance, 0.0f);
    mStore.SetFromHost(kCutoff, 0.0f);
    // Resonance 0 gives Q = 0.1, and half of that is taken from 2, so the damping is 1.95.
    const double r0 = 2.0 - 0.05;
    EXPECT_GT(ExpectResponse(*screen, [&](double f) {
        const double g = 20.001;
        return 10.0 * std::log10(g * g / std::abs(std::complex<double>(g * g - f * f, f * r0 * g)));
    }, 0.01), 20);
}

TEST_F(SpreadFilterScreensTest, TheClusterSpreadsItsFiltersAndItsAxisFollowsTheMode)
{
    auto* screen = BuildScreen<ClusterFilterScreen>(Screen(
        "filterscreen_cluster",
        Own({{"Mode", "Mode"}, {"Spread", "Spread"}, {"NbFilters", "Count"}})));
    ASSERT_NE(screen, nullptr) << LastError();
    const double fc = 1000.0;
    // One filter at no spread sits at the cutoff; five at full spread reach fc / 5 and fc x 5.
    EXPECT_NEAR(screen->CentreOf(0), fc, 0.05);
    mStore.SetFromHost(kSpread, 1.0f);
    mStore.SetFromHost(kCount, 1.0f);
    // A count of 1 is the last of five steps, hence five filters. CentreOf counts from 0, so index
    // 2 is the middle one and stays on the cutoff whatever the spread.
    EXPECT_EQ(screen->GetFilterCount(), 5);
    EXPECT_NEAR(screen->CentreOf(0), fc / 5.0, 0.05);
    EXPECT_NEAR(screen->CentreOf(2), fc, 0.05);
    EXPECT_NEAR(screen->CentreOf(4), fc * 5.0, 0.5);
    const double q18 = 1.5 + 6.5 * (std::exp(2.5) - 1.0) / (std::exp(5.0) - 1.0); // resonance 0.5, over 1.5 .. 8
    // The reference doesn't read filters and spread; it repeats them in its own body. Change one
    // of them in a case and the lambda has to change with it.
    struct Case
    {
        int mode;
        int filters;
        float spread;
        float axisMin, axisMax;
        std::function<double(double)> reference;
    };
    // A centre is fc x n^(offset x spread), so the filter count sets the reach as well as the
    // number. Three filters at spread 0.5 sit near 577, 1000 and 1732 Hz. n has to be 1 to 5 to
    // stay inside the table, and an even count has no filter on the cutoff itself.
    const auto centres = [&](int n, float spread) {
        std::vector<double> c;
        const double rows[5][5] = {{0}, {-1, 1}, {-1, 0, 1}, {-1, -0.3333, 0.3333, 1}, {-1, -0.5, 0, 0.5, 1}};
        for (int j = 0; j < n; ++j)
            c.push_back(std::clamp(fc * std::pow(n, rows[n - 1][j] * spread), 20.0, 20000.0));
        return c;
    };
    // Each family of modes maps the same resonance over its own Q range. At 0.5 the notches get
    // about 1.53 and the pair about 1.77, against about 1.99 for q18.
    const double qNotch = 1.0 + 7.0 * (std::exp(2.5) - 1.0) / (std::exp(5.0) - 1.0);
    const double qPair = 1.5 + 3.5 * (std::exp(2.5) - 1.0) / (std::exp(5.0) - 1.0);
    const Case cases[] = {
        {2, 3, 0.5f, -20, 20, [&](double f) {
             // The start lies below any level reached here, so the first centre always replaces
             // it. Band-passes are drawn as an envelope, the loudest filter at each frequency, not
             // as a sum.
             double best = -1e9;
             for (const double c : centres(3, 0.5f))
             {
                 // Q times the band-pass power |(s / Q) / (s^2 + s / Q + 1)|^2, in 10 log10.
                 const std::complex<double> s(0.0, f / c);
                 // At a filter's own centre the band-pass term is 1, so the peak is 10 log10(Q),
                 // about 3 dB here.
                 best = std::max(best, 10.0 * std::log10(q18 * std::norm((s / q18) / (s * s + s / q18 + 1.0))));
             }
             return best;
         }},
        {6, 3, 0.4f, -60, 10, [&](double f) {
             // Decibels are added because the notches act one after another: their gains multiply.
             double sum = 0.0;
             for (const double c : centres(3, 0.4f))
             {
                 const std::complex<double> s(0.0, f / c);
                 // norm is already the squared magnitude, so 20 log10 of it counts each notch
                 // section twice. Exactly on a centre the numerator is zero, and such a point
                 // falls below the floor.
                 sum += 20.0 * std::log10(std::norm((s * s + 1.0) / (s * s + s / qNotch + 1.0)));
             }
             return sum;
         }},
        {0, 2, 0.7f, -1, 5, [&](double f) {
             double best = -1e9;
             // A peaking bell of 18 dB: A = 10^(18 / 40) squared in the power, so sqrt(A) in H.
             const double a = std::pow(10.0, 18.0 / 80.0);
             for (const double c : centres(2, 0.7f))
             {
                 const std::complex<double> s(0.0, f / c);
                 const double h = std::abs((s * s + s * a / q18 + 1.0) / (s * s + s / (a * q18) + 1.0));
                 // This mode is not drawn in decibels but as the linear gain above 1, scaled by
                 // 1.05. At a centre h is a squared, about 2.82, which gives about 1.91; far from
                 // the centres it settles at 0. That is why its axis is only -1 to 5.
                 best = std::max(best, (h - 1.0) * 1.05);
             }
             return best;
         }},
        {5, 1, 0.25f, -40, 30, [&](double f) {
             // With a single filter the pair still spreads, using a fixed base of 5. Spread 0.25
             // becomes about 0.41, which puts the low-pass near 516 Hz and the high-pass near 1936
             // Hz with a dip between them.
             const double spread = 1.586 * 0.25 + 0.014;
             const std::complex<double> low(0.0, f / (fc * std::pow(5.0, -spread)));
             const std::complex<double> high(0.0, f / (fc * std::pow(5.0, spread)));
             return std::max(20.0 * std::log10(std::norm(1.0 / (low * low + low / qPair + 1.0))),
                             20.0 * std::log10(std::norm(high * high / (high * high + high / qPair + 1.0))));
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        SetMode(c.mode, 7);
        mStore.SetFromHost(kCount, static_cast<float>(c.filters - 1) / 4.0f);
        mStore.SetFromHost(kSpread, c.spread);
        ASSERT_EQ(screen->GetMode(), c.mode);
        EXPECT_GT(ExpectResponse(*screen, c.reference, 0.02, -55.0), 15);
        // Checked after every change of mode on the same screen, so limits left over from the
        // previous case would be caught.
        EXPECT_FLOAT_EQ(screen->GetAxisMin(), c.axisMin);
        EXPECT_FLOAT_EQ(screen->GetAxisMax(), c.axisMax);
    }
    // Without a mode parameter the slot chooses, starting from the notches.
    auto* unbound = BuildScreen<ClusterFilterScreen>(Screen("filterscreen_cluster", ""));
    ASSERT_NE(unbound, nullptr) << LastError();
    EXPECT_EQ(unbound->GetMode(), ClusterFilterScreen::kNotch24);
    auto set = SlotOf<void(const std::string&)>(*unbound, "SetMode");
    set("eBP24");
    EXPECT_EQ(unbound->GetMode(), ClusterFilterScreen::kBandPass24);
    set("ePeak27");
    EXPECT_EQ(unbound->GetMode(), ClusterFilterScreen::kBandPass24);
}

} // namespace
