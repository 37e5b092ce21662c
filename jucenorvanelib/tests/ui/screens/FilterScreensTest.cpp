// The filter screens on a real builder over a parameter store: the curve a screen draws against an
// independent evaluation of the filter's transfer function, the parameters that shape it, drags
// that edit the real parameters as one gesture, and the tags of the family.
#include "ui/listsmeters/ListsMetersTestSupport.h"
#include "ui/SmartComponentTestSupport.h"
#include "DeclarativeUI/NorvaneContext.h"
#include "Widgets/Screens/CombFilterScreen.h"
#include "Widgets/Screens/DeprecatedParamEQ.h"
#include "Widgets/Screens/DispersionPanel.h"
#include "Widgets/Screens/MultiBandEQ.h"
#include "Widgets/Screens/DravelFilterScreen.h"
#include "Widgets/Screens/FormantFilterScreen.h"
#include "Widgets/Screens/LfoShapeScreen.h"
#include "Widgets/Screens/MultiModeBiquadScreen.h"
#include "Widgets/Screens/ParamEQ.h"
#include "Widgets/Screens/PhaserFilterScreen.h"
#include "ui/GalleryPageSupport.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <cmath>
#include <cstring>
#include <complex>
#include <map>
#include <numbers>
#include <string>
#include <typeindex>
#include <utility>

namespace {

using namespace Norvane::JuceNorvaneLib::Widgets;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using ListsMetersTest::MouseOn;
using UiTest::SlotOf;

// Ids of the parameters in the test store. 1 to 12 belong to this fixture, the derived fixture
// further down adds 30 to 36 to the same store, and the gallery test adds its own from 100
// upwards, so a new id has to keep clear of all these ranges.
constexpr std::uint32_t kCutoff = 1;
constexpr std::uint32_t kCutoffCont = 2;
constexpr std::uint32_t kResonance = 3;
constexpr std::uint32_t kResonanceCont = 4;
constexpr std::uint32_t kType = 5;
constexpr std::uint32_t kFamily = 6;
constexpr std::uint32_t kSlope = 7;
constexpr std::uint32_t kQ = 8;
// The instrument's filter screen: a shelf, a bell and a model that is no biquad.
constexpr std::uint32_t kShelfType = 9;
constexpr std::uint32_t kBellType = 10;
constexpr std::uint32_t kLadderModel = 11;
constexpr std::uint32_t kShelfGain = 12;

// Entries for a stepped parameter, each named by its own index. The length given here is also the
// count that StepValue needs for that parameter; if the two differ, a test selects another step
// than it names.
std::vector<std::string> Steps(int n)
{
    std::vector<std::string> items;
    for (int i = 0; i < n; ++i)
        items.push_back(std::to_string(i));
    return items;
}

// Turns a step index into the normalised 0..1 value the store holds, with the first step at 0 and
// the last at 1. Step 1 of 17 is 1/16 = 0.0625. The count must be at least 2, as a count of 1
// would divide by zero.
float StepValue(int step, int count)
{
    return static_cast<float>(step) / static_cast<float>(count - 1);
}

// The multimode screen bound to every role: cutoff 20..20000 Hz, resonance 0..1, a mode list.
const std::string kBound = R"(
  <filterscreen_multimode title="screen" x="0" y="0" w="300" h="100" fg-color="ff40c0ff" bg-color="ff808080">
    <multiple_params title="Cutoff" param="Cutoff"/><multiple_params title="Cutoff_Cont" param="CutoffCont"/>
    <multiple_params title="Resonance" param="Resonance"/><multiple_params title="Resonance_Cont" param="ResonanceCont"/>
    <multiple_params title="Type" param="Type"/><multiple_params title="Family" param="Family"/>
    <multiple_params title="Slope" param="Slope"/>
  </filterscreen_multimode>)";

class FilterScreensTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    // Values are normalised, and mMin and mMax give the range they stand for. Cutoff 0.05 on
    // 20..20000 is 20 + 0.05 * 19980 = 1019 Hz, and ShelfGain 0.75 on -24..24 is +12 dB. Tests
    // change these starting values through mStore, either silently by writing mValue before a
    // build or with SetFromHost while a screen is live.
    FilterScreensTest()
    {
        AddParam(kCutoff, "Cutoff", 0.05f);
        mStore.mParams[kCutoff].mMin = 20.0f;
        mStore.mParams[kCutoff].mMax = 20000.0f;
        AddParam(kCutoffCont, "CutoffCont", 0.05f);
        mStore.mParams[kCutoffCont].mMin = 20.0f;
        mStore.mParams[kCutoffCont].mMax = 20000.0f;
        AddParam(kResonance, "Resonance", 0.5f);
        AddParam(kResonanceCont, "ResonanceCont", 0.5f);
        // Step 1 of 17, so a screen bound to Type starts in mode 1. Several tests below rely on
        // that starting mode.
        AddParam(kType, "Type", StepValue(1, 17), Steps(17));
        AddParam(kFamily, "Family", 0.0f, Steps(5));
        AddParam(kSlope, "Slope", 0.0f, Steps(3));
        // A second parameter for the resonance role whose range is Q itself, 0.5 to 15. It is used
        // by the with-q test; the plain Resonance parameter stays on 0..1 and is mapped to Q by a
        // curve.
        AddParam(kQ, "Q", 0.0f);
        mStore.mParams[kQ].mMin = 0.5f;
        mStore.mParams[kQ].mMax = 15.0f;
        AddParam(kShelfType, "ShelfType", StepValue(5, 7), Steps(7));
        AddParam(kBellType, "BellType", StepValue(6, 7), Steps(7));
        AddParam(kLadderModel, "LadderModel", StepValue(1, 4), Steps(4));
        AddParam(kShelfGain, "ShelfGain", 0.75f);
        mStore.mParams[kShelfGain].mMin = -24.0f;
        mStore.mParams[kShelfGain].mMax = 24.0f;
    }

    // Builds the description and looks the screen up by the title "screen", so every description
    // passed in has to use that title. The result is null when the build fails, which is why
    // callers assert on it and print LastError() before using the pointer.
    MultiModeBiquadScreen* BuildScreen(const std::string& description = kBound)
    {
        if (!Build(description))
            return nullptr;
        return Find<MultiModeBiquadScreen>("screen");
    }
};

// ---- an independent model: the analog prototype sections evaluated as complex transfer functions ----

struct Expected
{
    // Says how to read value: radians when true, decibels when false.
    bool phase = false;
    double value = 0.0;
};

// Evaluates the filter at s = j * f / fc, so fc is always at s = j. Modes 0 and 4 are the
// first-order low-pass and high-pass, which have no Q and no slope and return early. The others
// take a second-order section chosen by type and raise it to the number of sections. At fc the
// denominator is j / q, so a low-pass section there has magnitude Q, and Q = 2 gives 6.02 dB.
Expected ExpectedResponse(int mode, int type, int slope, double f, double fc, double q)
{
    using C = std::complex<double>;
    const C s(0.0, f / fc);
    if (mode == 0)
        return {false, 20.0 * std::log10(std::abs(1.0 / (s + 1.0)))};
    if (mode == 4)
        return {false, 20.0 * std::log10(std::abs(s / (s + 1.0)))};
    const C den = s * s + s / q + 1.0;
    C h;
    switch (type)
    {
    case 1: h = s * s / den; break;
    case 2: h = s / std::sqrt(q) / den; break; // its peak at fc is Q (10 log10 Q dB per section)
    case 3: h = (s * s + 1.0) / den; break;
    case 4: h = (s * s - s / q + 1.0) / den; break;
    default: h = 1.0 / den; break;
    }
    // Slope counts from zero: 0, 1 and 2 mean one, two and three sections of second order, that is
    // 12, 24 and 36 dB per octave for the low-pass and high-pass.
    const int sections = slope == 1 ? 2 : (slope == 2 ? 3 : 1);
    const C total = std::pow(h, sections);
    // An all-pass has magnitude 1 everywhere, so its decibel curve would be a flat zero. Its phase
    // is compared instead, folded by std::arg into -pi..pi.
    if (type == 4)
        return {true, std::arg(total)};
    return {false, 20.0 * std::log10(std::abs(total))};
}

// The phase difference folded into -pi..pi: the screen's arctangents fold its phase the same way.
double PhaseDistance(double a, double b)
{
    // Takes the distance around the circle. For 3.1 and -3.1 the plain difference is 6.2, but the
    // remainder by 2 pi is about -0.083, so two phases on either side of the fold count as close.
    return std::abs(std::remainder(a - b, 2.0 * std::numbers::pi));
}

// Sweeps 17 modes, two cutoffs and two resonances on one live screen and compares every seventh
// grid point with ExpectedResponse. Only the parameters change between rounds, so the test also
// shows that the screen's cutoff, Q and curve follow the store without a new build.
TEST_F(FilterScreensTest, EveryModeDrawsTheResponseOfItsSectionsAtEveryGridFrequency)
{
    MultiModeBiquadScreen* screen = BuildScreen();
    ASSERT_NE(screen, nullptr) << LastError();
    // The screen is 300 pixels wide and its grid has two frequencies per pixel.
    ASSERT_EQ(screen->GetFrequencies().size(), 600u);
    int checked = 0;
    for (int mode = 0; mode <= 16; ++mode)
        for (const float cutoff : {0.02f, 0.25f})
            for (const float resonance : {0.1f, 0.8f})
            {
                SCOPED_TRACE("mode " + std::to_string(mode) + " cutoff " + std::to_string(cutoff) + " resonance "
                             + std::to_string(resonance));
                // Type and slope are read back from the screen further down, since this one
                // parameter sets both. The mode number is passed along as well because
                // ExpectedResponse needs it to recognise the two first-order modes.
                mStore.SetFromHost(kType, StepValue(mode, 17));
                mStore.SetFromHost(kCutoff, cutoff);
                mStore.SetFromHost(kResonance, resonance);
                // The same mapping as the fixture's cutoff range, written out by hand: 0.02 gives
                // 419.6 Hz and 0.25 gives 5015 Hz.
                const double fc = 20.0 + 19980.0 * cutoff;
                // The resonance runs exponentially from Q 0.5 at 0 to Q 15 at 1, which leaves fine
                // control at low values. Resonance 0.1 gives a Q of about 0.56, and 0.8 gives
                // about 5.77.
                const double q = 0.5 + 14.5 * std::expm1(5.0 * resonance) / std::expm1(5.0);
                EXPECT_NEAR(screen->GetCutoff(), fc, 1e-2);
                EXPECT_NEAR(screen->GetQ(), q, 1e-4);
                const std::vector<float>& response = screen->GetResponse();
                const std::vector<float>& frequencies = screen->GetFrequencies();
                for (std::size_t i = 0; i < frequencies.size(); i += 7)
                {
                    const Expected e = ExpectedResponse(mode, screen->GetType(), screen->GetSlope(), frequencies[i],
                                                        fc, q);
                    // Near a notch or the all-pass's fold the value changes faster than float can follow.
                    if (std::abs(frequencies[i] / fc - 1.0) < 0.01)
                        continue;
                    if (e.phase)
                    {
                        // Phases need PhaseDistance and not a plain difference: the model and the
                        // screen may fold to opposite ends of -pi..pi for nearly the same angle.
                        EXPECT_LT(PhaseDistance(response[i], e.value), 2e-3) << frequencies[i] << " Hz";
                    }
                    else if (e.value > -120.0)
                    {
                        // Decibel values are compared down to -120 dB only. Below that the
                        // magnitude is so small that rounding in float can outweigh the tolerance
                        // of 0.05 dB.
                        EXPECT_NEAR(response[i], e.value, 0.05) << frequencies[i] << " Hz";
                    }
                    // Counts each point that is not too close to the cutoff, including those too
                    // deep to be compared.
                    ++checked;
                }
                EXPECT_EQ(screen->IsPhaseMode(), screen->GetType() == 4);
            }
    // Keeps the sweep from passing with hardly any points looked at. There are 68 combinations
    // with 86 sampled points each. The grid step is about 1.2 percent, so the 1 percent band
    // around the cutoff can take out at most one sampled point, which leaves at least 85 against
    // the 80 asked for.
    EXPECT_GT(checked, 17 * 4 * 80);
}

// Checks a few values that can be worked out by hand, at the one frequency where the formulas
// become simple: f = fc.
TEST_F(FilterScreensTest, KnownPointsOfTheCurves)
{
    MultiModeBiquadScreen* screen = BuildScreen();
    ASSERT_NE(screen, nullptr) << LastError();
    // The grid: two points per pixel from 20 Hz up to one step below 20 kHz.
    EXPECT_FLOAT_EQ(screen->GetFrequencies().front(), 20.0f);
    // The grid is geometric. 600 steps cover a factor of 1000, so each step multiplies by about
    // 1.01158, and the last point is 20000 / 1.01158 = 19771 Hz. 20 kHz itself is not on the grid.
    EXPECT_NEAR(screen->GetFrequencies().back(), 19771.0f, 1.0f);
    struct Case
    {
        const char* mode;
        double expected; // dB at f = fc
    };
    // The fixture leaves the resonance at 0.5, which the exponential mapping turns into a Q of
    // about 1.6.
    const double q = 0.5 + 14.5 * std::expm1(5.0 * 0.5) / std::expm1(5.0);
    // Two low-pass sections at Q 1.6 give 40 * log10(1.6), about 8.2 dB. One high-pass section
    // gives half of that, and the band-pass, with magnitude sqrt(Q) at fc, half again, about 2.0
    // dB. The first-order low-pass has magnitude 1 / sqrt(2) at fc whatever the resonance.
    for (const Case& c : {Case{"eLP24", 40.0 * std::log10(q)}, Case{"eBP12", 10.0 * std::log10(q)},
                          Case{"eHP12", 20.0 * std::log10(q)}, Case{"eLP6", -3.0103}})
    {
        SCOPED_TRACE(c.mode);
        mStore.SetFromHost(kType, StepValue(MultiModeBiquadScreen::ModeTable().at(c.mode), 17));
        // The cutoff placed exactly on a grid frequency.
        const float f = screen->GetFrequencies()[300];
        // Inverts the cutoff mapping. Point 300 is the middle of the 600, at 20 * sqrt(1000) =
        // 632.5 Hz, so the normalised value is about 0.0307. With fc on a grid point, the response
        // at that index is the value at fc and needs no interpolation.
        mStore.SetFromHost(kCutoff, (f - 20.0f) / 19980.0f);
        EXPECT_NEAR(screen->GetResponse()[300], c.expected, 0.02);
    }
}

// Family and slope override the type and slope that came with the mode, while GetMode keeps
// reporting the mode the Type parameter chose.
TEST_F(FilterScreensTest, FamilyAndSlopeReshapeTheCurveWithoutChangingTheMode)
{
    MultiModeBiquadScreen* screen = BuildScreen();
    ASSERT_NE(screen, nullptr) << LastError();
    EXPECT_EQ(screen->GetMode(), 1);
    // The last of five steps is type 4, the all-pass, which moves the screen from decibels to
    // phase.
    mStore.SetFromHost(kFamily, StepValue(4, 5));
    EXPECT_EQ(screen->GetType(), 4);
    EXPECT_EQ(screen->GetMode(), 1);
    // The curve is requested before the phase flag and the axis are read, so both are looked at
    // for the changed parameters and not for the previous curve.
    screen->GetResponse();
    EXPECT_TRUE(screen->IsPhaseMode());
    // The phase axis ends at pi * 1.05 = 3.29867, five percent beyond the largest folded phase,
    // which keeps the fold off the screen's edge.
    EXPECT_NEAR(screen->GetAxisMax(), 3.2986722, 1e-5);
    // The family goes back to the low-pass first. Left at the all-pass step, it would keep the
    // phase axis and the decibel check below would fail.
    mStore.SetFromHost(kFamily, 0.0f);
    mStore.SetFromHost(kSlope, 1.0f);
    EXPECT_EQ(screen->GetSlope(), 2);
    screen->GetResponse();
    EXPECT_FALSE(screen->IsPhaseMode());
    // First-order low-pass ignores slope and family (but takes the phase axis at the all-pass step).
    mStore.SetFromHost(kType, 0.0f);
    const float before = screen->GetResponse()[100];
    // Moves the slope from its last step to its first. A mode built from second-order sections
    // would change from three sections to one here, so an equal value shows that the slope is not
    // used.
    mStore.SetFromHost(kSlope, 0.0f);
    EXPECT_FLOAT_EQ(screen->GetResponse()[100], before);
}

// Fixes the coordinate system of GetCurvePoints: x is the grid index, two per pixel, and y counts
// pixels upwards from the bottom edge. The gallery helper CurveColumnsLit depends on both.
TEST_F(FilterScreensTest, PointsFollowTheAxisAndValuesBeyondItAreDrawnJustOutside)
{
    MultiModeBiquadScreen* screen = BuildScreen(R"(
      <filterscreen_multimode title="screen" x="0" y="0" w="100" h="100" dB-scale-min="-40" dB-scale-max="20"
          mode="eBP12"><multiple_params title="Cutoff" param="Cutoff"/>
          <multiple_params title="Resonance" param="Resonance"/></filterscreen_multimode>)");
    ASSERT_NE(screen, nullptr) << LastError();
    EXPECT_EQ(screen->GetMode(), 8);
    EXPECT_FLOAT_EQ(screen->GetAxisMin(), -40.0f);
    EXPECT_FLOAT_EQ(screen->GetAxisMax(), 20.0f);
    const auto& points = screen->GetCurvePoints();
    const auto& response = screen->GetResponse();
    ASSERT_EQ(points.size(), 200u);
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        EXPECT_FLOAT_EQ(points[i].x, static_cast<float>(i));
        if (response[i] < -40.0f)
        {
            // Every value under the axis minimum gets the same height, 10 pixels below the bottom
            // edge, however deep it is. The line then leaves the screen instead of running along
            // its edge.
            EXPECT_FLOAT_EQ(points[i].y, -10.0f);
        }
        else
        {
            // With an axis of -40..20 over 100 pixels, 0 dB sits at 40 / 60 * 100 = 66.7 pixels
            // above the bottom.
            EXPECT_NEAR(points[i].y, (response[i] + 40.0f) / 60.0f * 100.0f, 1e-3);
        }
    }
    // An empty decibel range is ignored.
    ASSERT_NE(BuildScreen(R"(<filterscreen_multimode title="screen" w="100" h="100" dB-scale-min="10"
        dB-scale-max="10"><multiple_params title="Cutoff" param="Cutoff"/></filterscreen_multimode>)"),
              nullptr);
    // The default maximum of 60 stays in force. With equal ends the scaling would divide by zero,
    // so such a pair must not reach the axis.
    EXPECT_FLOAT_EQ(Find<MultiModeBiquadScreen>("screen")->GetAxisMax(), 60.0f);
}

// The axis can only grow with the curve here: it rises to 3 dB above a peak that passes the
// default maximum and stays there once the peak is gone.
TEST_F(FilterScreensTest, TheAdaptiveAxisRisesAboveThePeakAndDoesNotFallBackToTheDefault)
{
    MultiModeBiquadScreen* screen = BuildScreen(R"(
      <filterscreen_multimode title="screen" w="100" h="100" adaptative-y-axis="1" mode="eLP36">
          <multiple_params title="Cutoff" param="Cutoff"/><multiple_params title="Resonance" param="Resonance"/>
      </filterscreen_multimode>)");
    ASSERT_NE(screen, nullptr) << LastError();
    mStore.SetFromHost(kResonance, 1.0f);
    const auto& response = screen->GetResponse();
    // Copied into a float before the resonance changes, so both axis checks compare with the same
    // peak.
    const float peak = *std::max_element(response.begin(), response.end());
    // Three sections at Q 15 reach about 60 * log10(15) = 70.6 dB. The peak has to pass the
    // default maximum of 60, or the axis would have no cause to move and the next check would mean
    // nothing.
    ASSERT_GT(peak, 60.0f); // three sections at Q 15: about 70 dB
    EXPECT_FLOAT_EQ(screen->GetAxisMax(), peak + 3.0f);
    mStore.SetFromHost(kResonance, 0.1f);
    // Draws the lower curve, at a Q of about 0.56, so the axis has had its chance to shrink before
    // it is read again.
    screen->GetResponse();
    EXPECT_FLOAT_EQ(screen->GetAxisMax(), peak + 3.0f);
}

TEST_F(FilterScreensTest, WithQTheResonanceParameterGivesQItself)
{
    MultiModeBiquadScreen* screen = BuildScreen(R"(
      <filterscreen_multimode title="screen" w="100" h="100" with-q="1" mode="eBP12">
          <multiple_params title="Cutoff" param="Cutoff"/><multiple_params title="Resonance" param="Q"/>
      </filterscreen_multimode>)");
    ASSERT_NE(screen, nullptr) << LastError();
    // (4 - 0.5) / 14.5 = 0.2414 is the normalised value for Q 4 on the range 0.5..15. The
    // exponential mapping would turn the same number into a Q of about 0.73, so the check tells
    // the two readings apart.
    mStore.SetFromHost(kQ, (4.0f - 0.5f) / 14.5f);
    EXPECT_NEAR(screen->GetQ(), 4.0f, 1e-5);
}

// The Type parameter and the SetMode slot exclude each other. With slotModeOnly the slot decides
// and the parameter is ignored, and without it the reverse holds. Both halves are tested, the
// second on a newly built screen.
TEST_F(FilterScreensTest, TheModeSlotRulesOnlyWithSlotModeOnlyAndRefusesUnknownNamesQuietly)
{
    MultiModeBiquadScreen* screen = BuildScreen(R"(
      <filterscreen_multimode title="screen" w="100" h="100" slotModeOnly="1">
          <multiple_params title="Cutoff" param="Cutoff"/><multiple_params title="Type" param="Type"/>
      </filterscreen_multimode>)");
    ASSERT_NE(screen, nullptr) << LastError();
    auto setMode = SlotOf<void(const std::string&)>(*screen, "SetMode");
    setMode("eHP36");
    // The name carries all three numbers: eHP36 is mode 7, type 1 for high-pass and slope 2 for
    // three sections.
    EXPECT_EQ(screen->GetMode(), 7);
    EXPECT_EQ(screen->GetType(), 1);
    EXPECT_EQ(screen->GetSlope(), 2);
    mStore.SetFromHost(kType, StepValue(2, 17));
    EXPECT_EQ(screen->GetMode(), 7);
    // A signal cannot take a refusal back: an unknown name changes nothing and throws nothing.
    EXPECT_NO_THROW(setMode("eLP48"));
    EXPECT_EQ(screen->GetMode(), 7);

    // Puts the starting mode back directly in the store, as the step above left the parameter at
    // 2. The next screen takes its mode from this value when it is built.
    mStore.mParams[kType].mValue = StepValue(1, 17);
    screen = BuildScreen();
    ASSERT_NE(screen, nullptr) << LastError();
    // The slot is fetched again because the earlier one belongs to the first screen.
    auto ignored = SlotOf<void(const std::string&)>(*screen, "SetMode");
    ignored("eHP36");
    // An unknown name must be harmless here too, even though the slot is being ignored.
    ignored("nonsense");
    EXPECT_EQ(screen->GetMode(), 1);
}

// An element that cannot work has to fail the whole build with a message that names the cause.
// Only a fragment of each message is compared, so its wording may change around that fragment.
TEST_F(FilterScreensTest, ElementsThatCannotMakeAScreenAreRefusedAtCreation)
{
    struct Case
    {
        const char* attributes;
        const char* message;
    };
    // The grid is logarithmic, so freq-min has to be above zero and below freq-max. 0 and -20
    // break the first condition, and 500 to 500 leaves no range at all.
    for (const Case& c : {Case{R"(mode="eLP48")", "Unknown filter mode eLP48"},
                          Case{R"(freq-min="0")", "freq-min"}, Case{R"(freq-min="500" freq-max="500")", "freq-min"},
                          Case{R"(freq-min="-20")", "freq-min"}})
    {
        SCOPED_TRACE(c.attributes);
        EXPECT_FALSE(Build(std::string(R"(<filterscreen_multimode title="screen" w="100" h="100" )") + c.attributes
                           + R"(><multiple_params title="Cutoff" param="Cutoff"/></filterscreen_multimode>)"));
        EXPECT_NE(LastError().find(c.message), std::string::npos) << LastError();
    }
    // The parameter named here exists, so the refusal can only come from the role: Gain belongs to
    // other screens of the family, such as the comb, but not to the multimode one.
    EXPECT_FALSE(Build(R"(<filterscreen_multimode title="screen" w="100" h="100">
        <multiple_params title="Gain" param="Cutoff"/></filterscreen_multimode>)"));
    EXPECT_NE(LastError().find("unsupported parameter Gain"), std::string::npos) << LastError();
}

// Follows one press through its stages: the dead zone, the lock on an axis, relative changes of
// 1/750 per pixel, clamping, and a switch to the other axis. The writes go to the Cont parameters,
// while the curve's own Cutoff and Resonance are left alone.
TEST_F(FilterScreensTest, ADragEditsTheControlParametersAsOneClampedGesture)
{
    MultiModeBiquadScreen* screen = BuildScreen();
    ASSERT_NE(screen, nullptr) << LastError();
    // Starts just under the top of the range, so that a short drag is enough to reach the clamp.
    mStore.mParams[kCutoffCont].mValue = 0.99f;
    screen->mouseDown(MouseOn(*screen, 100, 50));
    // Inside the dead zone nothing moves.
    screen->mouseDrag(MouseOn(*screen, 110, 53));
    EXPECT_TRUE(mStore.mWrites.empty());
    // Leaving it locks the horizontal axis without a change at that event.
    screen->mouseDrag(MouseOn(*screen, 120, 50));
    EXPECT_TRUE(mStore.mWrites.empty());
    screen->mouseDrag(MouseOn(*screen, 121, 50));
    ASSERT_EQ(mStore.mWrites.size(), 1u);
    EXPECT_EQ(mStore.mWrites[0].mParamId, kCutoffCont);
    // One pixel to the right of the event that locked the axis adds 1/750, about 0.00133. The 20
    // pixels travelled before the lock are not counted, so the value does not jump when the drag
    // takes hold.
    EXPECT_NEAR(mStore.mWrites[0].mValue, 0.99f + 1.0f / 750.0f, 1e-6);
    // Far past the edge the value stays at the top of the range.
    screen->mouseDrag(MouseOn(*screen, 400, 50));
    // 279 more pixels would add 0.372, which the clamp cuts to 1.
    EXPECT_FLOAT_EQ(mStore.mWrites.back().mValue, 1.0f);
    EXPECT_FLOAT_EQ(mStore.mParams[kCutoffCont].mValue, 1.0f);
    // Turning upwards switches to the resonance control, still within one press.
    screen->mouseDrag(MouseOn(*screen, 400, 20));
    EXPECT_EQ(mStore.mWrites.back().mParamId, kResonanceCont);
    // 30 pixels upwards add 30 / 750 = 0.04 to the resonance. Up is positive although the y
    // coordinate falls.
    EXPECT_NEAR(mStore.mParams[kResonanceCont].mValue, 0.5f + 30.0f / 750.0f, 1e-5);
    // The cutoff's edit stays open when the drag turns to the resonance, so two edits are open at
    // once and neither ends before the button is released.
    EXPECT_EQ(mStore.mBeginEdits, 2);
    EXPECT_EQ(mStore.mEndEdits, 0);
    screen->mouseUp(MouseOn(*screen, 400, 20));
    // Pairs of parameter and begin or end. Both ends come with the release, in the order in which
    // the edits began, and each parameter has one begin and one end for the whole press.
    const std::vector<std::pair<std::uint32_t, bool>> gestures = {
        {kCutoffCont, true}, {kResonanceCont, true}, {kCutoffCont, false}, {kResonanceCont, false}};
    EXPECT_EQ(mStore.mGestures, gestures);
    // The displayed roles are not written by a drag.
    for (const auto& write : mStore.mWrites)
        EXPECT_TRUE(write.mParamId == kCutoffCont || write.mParamId == kResonanceCont);
}

// A begun edit has to be ended even when no mouseUp arrives, since otherwise the host would regard
// the parameter as still being held.
TEST_F(FilterScreensTest, AScreenRemovedMidDragEndsItsGesture)
{
    MultiModeBiquadScreen* screen = BuildScreen();
    ASSERT_NE(screen, nullptr) << LastError();
    screen->mouseDown(MouseOn(*screen, 100, 50));
    // This event leaves the dead zone and locks the axis; the next one makes the change.
    screen->mouseDrag(MouseOn(*screen, 130, 50));
    screen->mouseDrag(MouseOn(*screen, 140, 50));
    EXPECT_EQ(mStore.mBeginEdits, 1);
    mStoreBuilder.reset();
    // Takes the screen away while the button is still down. From here on only the store is looked
    // at, not the screen pointer.
    mRoot->DeleteAllChildren();
    EXPECT_EQ(mStore.mEndEdits, 1);
}

// Without a fill colour of its own, the screen fills with its line colour. An unreadable text
// brings that state back, so the slot can undo an earlier colour.
TEST_F(FilterScreensTest, TheAlphaColourSlotSetsTheFillOrGivesItBackToTheLine)
{
    MultiModeBiquadScreen* screen = BuildScreen();
    ASSERT_NE(screen, nullptr) << LastError();
    EXPECT_EQ(screen->GetFillColour(), juce::Colour(0xff40c0ff));
    auto set = SlotOf<void(const std::string&)>(*screen, "SetAlphaColor");
    set("80FF0000");
    EXPECT_EQ(screen->GetFillColour().getARGB(), 0x80FF0000u);
    set("zz");
    EXPECT_EQ(screen->GetFillColour(), juce::Colour(0xff40c0ff));
    // The text as a hexadecimal number: blanks before it and a 0x are read, the low 32 bits kept;
    // a number too large to read at all unsets the colour.
    const struct
    {
        const char* text;
        // 0x00FFFFFF is the result for a text that gives no colour. The nine-digit 1FF0000FF keeps
        // its low 32 bits, while the seventeen-digit text does not fit into 64 bits and counts as
        // unreadable, as do an empty text and a negative number.
        std::uint32_t colour;
    } readings[] = {
        {"  80FF0000", 0x80FF0000u}, {"0x40ff00ffzz", 0x40FF00FFu}, {"1FF0000FF", 0xFF0000FFu},
        {"12345678123456789", 0x00FFFFFFu}, {"", 0x00FFFFFFu}, {"-80FF0000", 0x00FFFFFFu},
    };
    for (const auto& reading : readings)
        EXPECT_EQ(IFilterScreen::ParseAlphaColour(reading.text), reading.colour) << reading.text;
    // The curve's line in the OpenGL pass and its glow's source (three times as wide) grow with
    // the rendering scale, and with nothing else: not with the interface's own scale.
    Norvane::JuceNorvaneLib::DeclarativeUI::NorvaneContext context;
    // The two scales differ on purpose: a width that wrongly used the interface scale would come
    // out at 1.5 or 3 times the plain width and not at exactly 2. A null context gives the
    // unscaled width.
    context.mRenderScale = 2.0f;
    context.mUIScale = 1.5f;
    EXPECT_FLOAT_EQ(screen->CurveStripWidth(&context), 2.0f * screen->CurveStripWidth(nullptr));
    EXPECT_FLOAT_EQ(screen->GlowStripWidth(&context), 3.0f * 2.0f * screen->CurveStripWidth(nullptr));
    // So do the edge shadows' bands: 60 pixels at the sides and 30 at the bottom and top.
    EXPECT_EQ(IFilterScreen::ShadowBands(nullptr), juce::Point<float>(60.0f, 30.0f));
    EXPECT_EQ(IFilterScreen::ShadowBands(&context), juce::Point<float>(120.0f, 60.0f));
}

} // namespace

namespace {

// One screen per kind of curve, each in a state of its own.
const std::string kFilterScreenGallery = R"(
  <filterscreen_multimode title="lp24" x="10" y="10" w="250" h="120" mode="eLP24" bg-color="ff606060"
      fg-color="ff40c0ff"><multiple_params title="Cutoff" param="Cutoff"/>
      <multiple_params title="Resonance" param="Resonance"/></filterscreen_multimode>
  <filterscreen_multimode title="hp12" x="270" y="10" w="250" h="120" mode="eHP12" bg-color="ff606060"
      fg-color="ffffa040" alpha-color="ffff4040"><multiple_params title="Cutoff" param="Cutoff"/>
      <multiple_params title="Resonance" param="Resonance"/></filterscreen_multimode>
  <filterscreen_multimode title="bp36" x="530" y="10" w="250" h="120" mode="eBP36" bg-color="ff606060"
      fg-color="ff80ff80" adaptative-y-axis="1"><multiple_params title="Cutoff" param="Cutoff"/>
      <multiple_params title="Resonance" param="Resonance"/></filterscreen_multimode>
  <filterscreen_multimode title="notch" x="10" y="150" w="250" h="120" mode="eNotch12" bg-color="ff606060"
      fg-color="ffff80ff"><multiple_params title="Cutoff" param="Cutoff"/>
      <multiple_params title="Resonance" param="Resonance"/></filterscreen_multimode>
  <filterscreen_multimode title="allpass" x="270" y="150" w="250" h="120" mode="eAllPass24" bg-color="ff606060"
      fg-color="ffffff80"><multiple_params title="Cutoff" param="Cutoff"/>
      <multiple_params title="Resonance" param="Resonance"/></filterscreen_multimode>
  <filterscreen_multimode title="lp6" x="530" y="150" w="250" h="120" mode="eLP6" bg-color="ff606060"
      fg-color="ffc0c0c0" pretty-alpha-amount="0.9"><multiple_params title="Cutoff" param="Cutoff"/>
      </filterscreen_multimode>
  <filterscreen_comb title="comb" x="10" y="290" w="250" h="120" freq-min="40" freq-max="2000" bg-color="ff606060"
      fg-color="ffff6060"><multiple_params title="Freq" param="Cutoff"/><multiple_params title="Gain" param="Resonance"/>
      </filterscreen_comb>
  <filterscreen_phaser title="phaser" x="270" y="290" w="250" h="120" bg-color="ff606060" fg-color="ff60ffc0">
      <multiple_params title="Cutoff" param="Cutoff"/></filterscreen_phaser>
  <filterscreen_dravel title="dravel" x="530" y="290" w="250" h="120" bg-color="ff606060" fg-color="ffc080ff">
      <multiple_params title="Cutoff" param="Cutoff"/><multiple_params title="Resonance" param="Resonance"/>
      </filterscreen_dravel>
  <filterscreen_tarsel title="tarsel_shelf" x="10" y="430" w="250" h="80" bg-color="ff606060" fg-color="ff40ffff"
      dB-scale-min="-36" dB-scale-max="30"><multiple_params title="Cutoff" param="Cutoff"/>
      <multiple_params title="Type" param="ShelfType"/><multiple_params title="Gain" param="ShelfGain"/></filterscreen_tarsel>
  <filterscreen_tarsel title="tarsel_bell" x="270" y="430" w="250" h="80" bg-color="ff606060" fg-color="ffffc040"
      dB-scale-min="-36" dB-scale-max="30"><multiple_params title="Cutoff" param="Cutoff"/>
      <multiple_params title="Resonance" param="Resonance"/><multiple_params title="Type" param="BellType"/>
      <multiple_params title="Gain" param="ShelfGain"/></filterscreen_tarsel>
  <filterscreen_tarsel title="tarsel_ladder" x="530" y="430" w="250" h="80" bg-color="ff606060" fg-color="ffff4040">
      <multiple_params title="Cutoff" param="Cutoff"/><multiple_params title="Model" param="LadderModel"/>
      </filterscreen_tarsel>
  <distortion-screen title="distortion" x="10" y="515" w="250" h="80" bg-color="ff404040" fg-color="ffff8040"
      param="Resonance"/>
  <reverb-screen title="reverb" x="270" y="515" w="250" h="80" color="ff40c0ff"><multiple_params param="Resonance"/>
      <multiple_params param="ResonanceCont"/></reverb-screen>
  <grainshapescreen title="grain" x="530" y="515" w="120" h="80" fg-color="ffc0ff40" shape-order="4">
      <multiple_params title="env-param" param="Resonance"/></grainshapescreen>
  <trancegateshapescreen title="trancegate" x="660" y="515" w="120" h="80" fg-color="ffff60c0" shape-order="3">
      <multiple_params title="env-param" param="Resonance"/></trancegateshapescreen>
)";

// The equalisers, drawn below the screens: a second description, as the root holds no more.
std::string EqParams()
{
    // Binds Eq1 to Eq19 without role titles, so the order alone decides what each parameter means.
    // The values in the gallery test are listed in the same order.
    std::string xml;
    for (int i = 1; i <= 19; ++i)
        xml += R"(<multiple_params param="Eq)" + std::to_string(i) + R"("/>)";
    return xml;
}

const std::string kParamEQGallery =
    R"(<param-eq title="eq" x="10" y="5" w="380" h="110" color="ffffd040" bg-color="ff303030">)" + EqParams() +
    R"(</param-eq><param-eq title="eq_grid" x="400" y="5" w="380" h="110" color="ff60ff90" bg-color="ff303030"
      freq-lines="4" dB-lines="4" draw-glow="1">)" + EqParams() + "</param-eq>";

// The LFO screens in a row of their own, each in a state of its own: the default sine, the morph
// half way from triangle to square, a unipolar saw squeezed by its symmetry, a smoothed square, a
// sample-and-hold with its feedback point, the fade ramp over a shifted triangle, and a disabled
// screen.
std::string LfoGalleryScreen(const std::string& title, int x, const std::string& attributes, const std::string& params)
{
    // Each screen is 104 pixels wide and the callers place them 112 apart, so seven of them end at
    // x = 786, inside the 800 pixels that are copied into the gallery.
    return R"(<lfoscreen title=")" + title + R"(" x=")" + std::to_string(x) + R"(" y="10" w="104" h="100" )"
           + R"(fg-color="ffb080ff" bg-color="ff202428" border-color="ff808890" opengl="0" )" + attributes + ">"
           + params + "</lfoscreen>";
}

std::string LfoParam(const char* role, const char* param)
{
    // The parameter is found by name, so the gallery test adds the LfoHalf, LfoQuarter,
    // LfoThreeQuarters and LfoSetting parameters before it builds this row.
    return std::string(R"(<multiple_params title=")") + role + R"(" param=")" + param + R"("/>)";
}

const std::string kLfoGallery =
    LfoGalleryScreen("lfo_sine", 10, "", "")
    + LfoGalleryScreen("lfo_morph", 122, "", LfoParam("Shape", "LfoHalf"))
    + LfoGalleryScreen("lfo_unipolar", 234, R"(waveforms="Saw" unipolar="1")", LfoParam("Symmetry", "LfoQuarter"))
    + LfoGalleryScreen("lfo_smooth", 346, R"(waveforms="Square")", LfoParam("Smooth", "LfoQuarter"))
    + LfoGalleryScreen("lfo_snh", 458, R"(waveforms="SampleAndHold" feedback-point-size="14")",
                       LfoParam("PhaseFeedback", "LfoQuarter") + LfoParam("ValueFeedback", "LfoThreeQuarters"))
    + LfoGalleryScreen("lfo_fade", 570, R"(waveforms="Triangle" fade-color="60ffffff")",
                       LfoParam("Phase", "LfoQuarter") + LfoParam("Setting", "LfoSetting") + LfoParam("Fade", "LfoHalf"))
    + LfoGalleryScreen("lfo_disabled", 682, R"(disable-fg-color="ff606060")", "");

// How a gallery checks a filter screen's curve: the row it was drawn at, the columns left out at
// each side and the step between checked ones, the rows of slack and the colour tolerance.
struct CurveCheck
{
    int top;
    int margin;
    int step;
    int slack;
    int tolerance;
};

// How many checked columns show the line colour where the curve's geometry says, and how many
// columns had the curve inside the screen.
std::pair<int, int> CurveColumnsLit(const juce::Image& gallery, IFilterScreen& screen, const CurveCheck& check)
{
    // Looks for the line colour at the height the screen's own points give, so it compares the
    // drawing with the geometry and not the geometry with the filter, which the response tests do.
    // It returns the columns found and the columns tried. A curve wholly outside gives {0, 0}, so
    // callers must check the second number as well.
    const auto& points = screen.GetCurvePoints();
    const juce::Colour line = screen.GetCurrentDrawable().GetForeground().GetColour();
    int lit = 0;
    int inside = 0;
    for (int column = check.margin; column < screen.getWidth() - check.margin; column += check.step)
    {
        // The curve has two points per pixel, so pixel column c belongs to point 2c.
        const float y = points[static_cast<std::size_t>(2 * column)].y;
        // A curve within 3 pixels of the top or bottom edge, or beyond it, is not looked for, as
        // its line may be cut off there.
        if (y < 3.0f || y > static_cast<float>(screen.getHeight()) - 3.0f)
            continue;
        ++inside;
        // Turns the upward y of the curve into a gallery row. For a screen at y = 10 with a height
        // of 120 and a curve height of 40, drawn at top 0, the row is 0 + 10 + 120 - 40 = 90.
        const int py = check.top + screen.getY() + screen.getHeight() - static_cast<int>(std::lround(y));
        bool found = false;
        for (int dy = -check.slack; dy <= check.slack && !found; ++dy)
            found = UiTest::PixelIs(gallery, screen.getX() + column, py + dy, line, check.tolerance);
        lit += found ? 1 : 0;
    }
    return {lit, inside};
}

// The steep, two-pole and cluster screens in a last row: a notch, a band, the resonant low-pass and
// its high-pass, the cluster's notch, peaks and low/high pair.
std::string SpreadGalleryScreen(const std::string& tag, const std::string& title, int x, const std::string& colour,
                                const std::string& own = "")
{
    // Cutoff and Resonance are always bound; own adds whatever further role a tag needs. The two
    // tessan screens use it to bind Type to different parameters, one standing at 1/16 and the
    // other at 0, which gives them different curves without a slot call.
    return "<" + tag + R"( title=")" + title + R"(" x=")" + std::to_string(x) + R"(" y="10" w="104" h="100" fg-color=")"
           + colour + R"(" bg-color="ff606060"><multiple_params title="Cutoff" param="Cutoff"/>
           <multiple_params title="Resonance" param="Resonance"/>)" + own + "</" + tag + ">";
}

const std::string kSpreadGallery =
    SpreadGalleryScreen("filterscreen_surgeon", "surgeon_notch", 10, "ffff6060",
                        R"(<multiple_params title="Width" param="Resonance"/>)")
    + SpreadGalleryScreen("filterscreen_surgeon", "surgeon_band", 122, "ffffa040",
                          R"(<multiple_params title="Width" param="Resonance"/>)")
    + SpreadGalleryScreen("filterscreen_tessan", "tessan_lp", 234, "ff60ffc0",
                          R"(<multiple_params title="Type" param="Type"/>)")
    + SpreadGalleryScreen("filterscreen_tessan", "tessan_hp", 346, "ff40c0ff",
                          R"(<multiple_params title="Type" param="Family"/>)")
    + SpreadGalleryScreen("filterscreen_cluster", "cluster_notch", 458, "ffc080ff")
    + SpreadGalleryScreen("filterscreen_cluster", "cluster_peak", 570, "ffffff80")
    + SpreadGalleryScreen("filterscreen_cluster", "cluster_pair", 682, "ff80ff80");

// Draws each family of screens into one tall image and looks for the curves in it. Each
// description is built, drawn and checked before the next Build, because the lookups by title work
// on the description that is built at the moment.
TEST_F(FilterScreensTest, TheGalleryShowsEveryScreenWithItsCurveWhereTheGeometrySays)
{
    mStore.mParams[kCutoff].mValue = 0.05f;
    mStore.mParams[kResonance].mValue = 0.6f;
    // The equaliser: a low cut, a boosted and a narrow cut peak, the third peak off, a high boost.
    const float eq[] = {0.2f, 0.3f, 1, 0.35f, 0.8f, 0.3f, 1, 0.6f, 0.25f, 0.9f, 1, 0.7f, 0.5f, 0.5f, 0, 0.8f, 0.7f, 1, 0.25f};
    // Ids 100 to 118. The fifteenth value is the 0 that switches the third peak off, and the last
    // parameter is a list of five, where 0.25 means step 1.
    for (std::uint32_t i = 0; i < 19; ++i)
        AddParam(100 + i, "Eq" + std::to_string(i + 1), eq[i], i == 18 ? Steps(5) : std::vector<std::string>{});
    ASSERT_TRUE(Build(kFilterScreenGallery)) << LastError();
    // Four phaser stages, a notch on the state-variable screen.
    SlotOf<void(int)>(*Find("phaser"), "SetOrder")(4);
    // The slot can be used because this description binds no Mode parameter to the screen; with
    // one bound, the slot does not exist.
    SlotOf<void(const std::string&)>(*Find("dravel"), "SetMode")("notch");
    // The bands of the page are: filter screens from row 0, equalisers from 600, LFO screens from
    // 720, the last filter row from 840, the four-band editors from 965, and the multi-band
    // equaliser with the dispersion panel from 1105. Each offset appears twice, once where the
    // band is drawn and once where its pixels are read, and the two must change together.
    juce::Image gallery(juce::Image::ARGB, 800, 1440, true);
    {
        // Each drawing pass has its Graphics in a block of its own, so that context is gone before
        // pixels are read or another one is opened on the same image.
        juce::Graphics g(gallery);
        g.fillAll(juce::Colour(0xff181818));
        g.drawImageAt(UiTest::RenderSnapshot(*mRoot), 0, 0);
    }
    // Each curve is drawn in its line colour at the height its geometry gives, column by column.
    for (const char* name : {"lp24", "hp12", "bp36", "notch", "allpass", "lp6", "comb", "phaser", "dravel",
                             "tarsel_shelf", "tarsel_bell"})
    {
        SCOPED_TRACE(name);
        // A width of 250 with 20 columns left out at each side and a step of 10 gives 21 checked
        // columns, each with one row of slack above and below.
        const auto [lit, inside] = CurveColumnsLit(gallery, *Find<IFilterScreen>(name), {0, 20, 10, 1, 40});
        EXPECT_GT(inside, 5);
        EXPECT_GE(lit, inside - 1);
    }
    // A model the screen cannot show leaves its area without a single pixel of its line colour.
    auto* ladder = Find<IFilterScreen>("tarsel_ladder");
    const juce::Colour red = ladder->GetCurrentDrawable().GetForeground().GetColour();
    // Counts matching pixels over the whole area except a frame of 2 pixels. The colour is the
    // screen's own line colour, so even a partly drawn curve would show up.
    int shown = 0;
    for (int y = 2; y < ladder->getHeight() - 2; ++y)
        for (int x = 2; x < ladder->getWidth() - 2; ++x)
            shown += UiTest::PixelIs(gallery, ladder->getX() + x, ladder->getY() + y, red, 40) ? 1 : 0;
    EXPECT_EQ(shown, 0);

    ASSERT_TRUE(Build(kParamEQGallery)) << LastError();
    {
        juce::Graphics g(gallery);
        g.drawImageAt(UiTest::RenderSnapshot(*mRoot).getClippedImage({0, 0, 800, 120}), 0, 600);
    }
    for (const char* name : {"eq", "eq_grid"})
    {
        SCOPED_TRACE(name);
        auto* screen = Find<ParamEQ>(name);
        // Unlike the filter screens' points, these y values count downwards from the top edge, so
        // the row is found by adding them and without the height.
        const auto& xs = screen->GetCurveXs();
        const auto& ys = screen->GetCurveYs();
        int lit = 0;
        int checked = 0;
        // Leaves out ten points at each end and looks at every fifteenth between them.
        for (std::size_t i = 10; i + 10 < xs.size(); i += 15, ++checked)
        {
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                found = UiTest::PixelIs(gallery, screen->getX() + static_cast<int>(xs[i]),
                                        600 + screen->getY() + static_cast<int>(std::lround(ys[i])) + dy,
                                        screen->GetOptions().colour, 50);
            lit += found ? 1 : 0;
        }
        EXPECT_GE(lit, checked - 1);
        // Point 0 is the low band and points 1 to 3 are the peaks, so point 3 is the peak whose
        // switch is 0.
        EXPECT_FALSE(screen->GetPoint(3).isVisible());
    }
    AddParam(200, "LfoHalf", 0.5f);
    AddParam(201, "LfoQuarter", 0.25f);
    AddParam(202, "LfoSetting", 1.0f, Steps(3));
    AddParam(203, "LfoThreeQuarters", 0.75f);
    ASSERT_TRUE(Build(kLfoGallery)) << LastError();
    // The ramp is shown on request, so the slot has to be called before the snapshot is taken.
    SlotOf<void()>(*Find("lfo_fade"), "DisplayFadeCurve")();
    Find("lfo_disabled")->setEnabled(false);
    {
        juce::Graphics g(gallery);
        g.drawImageAt(UiTest::RenderSnapshot(*mRoot).getClippedImage({0, 0, 800, 120}), 0, 720);
    }
    // The sample-and-hold screen and the disabled one are drawn on the page but are not part of
    // this pixel check.
    for (const char* name : {"lfo_sine", "lfo_morph", "lfo_unipolar", "lfo_smooth", "lfo_fade"})
    {
        SCOPED_TRACE(name);
        auto* screen = Find<LfoShapeScreen>(name);
        const auto points = screen->GetCurvePoints();
        int lit = 0;
        int checked = 0;
        for (std::size_t x = 8; x + 8 < points.size(); x += 12, ++checked)
        {
            bool found = false;
            // These points count upwards from the bottom like those of the filter screens, but
            // there is one per pixel column, so the index is used as x directly.
            const int py = 720 + screen->getY() + screen->getHeight() - static_cast<int>(std::lround(points[x].y));
            for (int dy = -2; dy <= 2 && !found; ++dy)
                found = UiTest::PixelIs(gallery, screen->getX() + static_cast<int>(x), py + dy, juce::Colour(0xffb080ff), 60);
            lit += found ? 1 : 0;
        }
        // The fade ramp veils part of its curve; a jump's column may fall between two samples.
        EXPECT_GE(lit, checked - (std::string(name) == "lfo_fade" ? checked / 2 : 2));
    }
    ASSERT_TRUE(Build(kSpreadGallery)) << LastError();
    // Modes are set after the build and before the snapshot. cluster_notch gets no call and is
    // drawn in the mode it starts with.
    SlotOf<void(const std::string&)>(*Find("surgeon_notch"), "SetMode")("eNotch");
    SlotOf<void(const std::string&)>(*Find("surgeon_band"), "SetMode")("eBP");
    SlotOf<void(const std::string&)>(*Find("cluster_peak"), "SetMode")("ePeak18");
    SlotOf<void(const std::string&)>(*Find("cluster_pair"), "SetMode")("eLPHP24");
    {
        juce::Graphics g(gallery);
        g.drawImageAt(UiTest::RenderSnapshot(*mRoot).getClippedImage({0, 0, 800, 120}), 0, 840);
    }
    for (const char* name : {"surgeon_notch", "surgeon_band", "tessan_lp", "tessan_hp", "cluster_notch",
                             "cluster_peak", "cluster_pair"})
    {
        SCOPED_TRACE(name);
        // These screens are only 104 pixels wide and their curves are steep, so the columns lie
        // closer together (16 of them) and two rows of slack are allowed. A steep line crosses
        // several rows within one column.
        const auto [lit, inside] = CurveColumnsLit(gallery, *Find<IFilterScreen>(name), {840, 6, 6, 2, 50});
        EXPECT_GT(inside, 3);
        EXPECT_GE(lit, inside - 2);
    }
    // The earlier four-band editor over the equaliser's first fourteen values: with its grid,
    // frame and numbered markers, and plain with a glow (no tag makes it: it is placed here).
    {
        // Ids 100 to 113, the first fourteen equaliser parameters that were added at the start of
        // this test.
        std::vector<std::uint32_t> ids;
        for (std::uint32_t i = 0; i < 14; ++i)
            ids.push_back(100 + i);
        DeprecatedParamEQ::Options framed;
        framed.colour = juce::Colour(0xffff9040);
        // Copies the framed options and changes the grid, the glow and the colour, so whatever
        // else is set stays equal between the two editors.
        DeprecatedParamEQ::Options plain = framed;
        plain.drawGrid = false;
        plain.drawGlow = true;
        plain.colour = juce::Colour(0xff40d0ff);
        DeprecatedParamEQ old("old_framed", &mStore, ids, framed);
        DeprecatedParamEQ glow("old_glow", &mStore, ids, plain);
        // Declared after the two editors and so destroyed before them. It does not own them, as
        // addAndMakeVisible with a reference leaves ownership with the caller.
        juce::Component row;
        row.setBounds(0, 0, 800, 130);
        for (DeprecatedParamEQ* eq : {&old, &glow})
        {
            // In these loops eq is the editor and hides the array of values with the same name at
            // the top of the test.
            eq->GetCurrentDrawable().GetForeground().WriteColour(juce::Colour(0x90ffffff));
            row.addAndMakeVisible(*eq);
        }
        old.setBounds(10, 5, 380, 120);
        glow.setBounds(400, 5, 380, 120);
        for (DeprecatedParamEQ* eq : {&old, &glow})
        {
            // No builder made these editors, so the test makes the calls itself. The bounds are
            // set first because the layout works from the component's size.
            eq->UpdateAfterChildrenLoading();
            eq->LayoutChildren();
        }
        {
            juce::Graphics g(gallery);
            g.drawImageAt(row.createComponentSnapshot(row.getLocalBounds()), 0, 965);
        }
        for (DeprecatedParamEQ* eq : {&old, &glow})
        {
            SCOPED_TRACE(eq->getName());
            const auto& curve = eq->GetCurve();
            int lit = 0;
            int checked = 0;
            for (std::size_t i = 10; i + 10 < curve.xs.size(); i += 15, ++checked)
            {
                bool found = false;
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    found = UiTest::PixelIs(gallery, eq->getX() + static_cast<int>(curve.xs[i]),
                                            965 + eq->getY() + static_cast<int>(std::lround(curve.ys[i])) + dy,
                                            eq->GetOptions().colour, 50);
                lit += found ? 1 : 0;
            }
            EXPECT_GE(lit, checked - 2);
            // Each band that is on has its marker drawn.
            for (int b = 0; b < DeprecatedParamEQ::kBands; ++b)
            {
                if (eq->IsBandOn(b))
                {
                    // MarkerCentre is relative to the editor, with y counting downwards, so adding
                    // the editor's position and the band's row offset gives the gallery pixel.
                    EXPECT_TRUE(UiTest::PixelIs(gallery, eq->getX() + eq->MarkerCentre(b).x,
                                                965 + eq->getY() + eq->MarkerCentre(b).y, eq->GetOptions().colour, 40))
                        << b;
                }
            }
        }
    }
    // The multi-band equaliser: a low shelf boost, a narrow peak cut, a wide peak and a band that
    // is off, its second band edited; and the dispersion panel of four voices with their lights.
    {
        const char* const roles[] = {"Freq", "Gain", "Q", "Active"};
        // One row per band, with its columns in the order of roles. The fourth band has Active at
        // 0, so its point must not be visible later although its frequency and gain are set.
        const float bands[4][4] = {{0.05f, 0.75f, 0.5f, 1}, {0.25f, 0.2f, 0.9f, 1}, {0.55f, 0.7f, 0.1f, 1},
                                   {0.8f, 0.9f, 0.5f, 0}};
        std::string xml = R"(<multibandeq title="multiband" x="10" y="5" w="380" h="120" fg-color="ffffd040"
            bg-color="ff303030" grid-color="ff707070" pretty-alpha-amount="0.5" pt-color="ffffffff">
            <multiple_params title="EditedBand" param="MbEdited"/>)";
        const char* const types[] = {"LowShelf", "Peak", "Peak", "HiShelf"};
        for (int b = 0; b < 4; ++b)
        {
            xml += std::string(R"(<band type=")") + types[b] + R"(" default-freq-mapping="1" default-gain-mapping="1"
                default-q-mapping="1">)";
            for (int r = 0; r < 4; ++r)
            {
                // Ids run from 300 to 315, four for each band. Band 2 with role 1 is id 309, named
                // Mb2Gain.
                const auto id = static_cast<std::uint32_t>(300 + 4 * b + r);
                const std::string param = "Mb" + std::to_string(b) + roles[r];
                AddParam(id, param, bands[b][r]);
                xml += std::string(R"(<multiple_params title=")") + roles[r] + R"(" param=")" + param + R"("/>)";
            }
            xml += "</band>";
        }
        xml += "</multibandeq>";
        // A third on a list of four is step 1, the second band, which is why point 1 is expected
        // to be highlighted below.
        AddParam(320, "MbEdited", 1.0f / 3.0f, Steps(4));
        AddParam(330, "SpreadSel", 0.0f, {"Cutoff", "Drive"});
        for (const std::uint32_t id : {331u, 332u})
        {
            AddParam(id, id == 331 ? "CutoffSpread" : "DriveSpread", 0.0f);
            // One value per voice, handed over as raw bytes: four floats of 4 bytes are the 16
            // that mDataSize, the buffer and the copy all have to agree on. Changing nb-voices
            // means changing all of them.
            const float values[] = {0.8f, -0.4f, 0.1f, -1.0f};
            mStore.mParams[id].mDataSize = 16;
            mStore.mParams[id].mData.resize(16);
            std::memcpy(mStore.mParams[id].mData.data(), values, 16);
        }
        for (std::uint32_t i = 0; i < 4; ++i)
            AddParam(333 + i, "SpreadLed" + std::to_string(i), i % 2 == 0 ? 1.0f : 0.0f);
        xml += R"(<dispersion_panel title="dispersion" x="10" y="135" w="690" h="190" nb-voices="4" bg-color="ff202020">
            <multiple_params title="Dispersion_ParameterSelection" param="SpreadSel"/>
            <multiple_params title="Cutoff" param="CutoffSpread"/><multiple_params title="Drive" param="DriveSpread"/>
            <multiple_params title="L0" param="SpreadLed0"/><multiple_params title="L1" param="SpreadLed1"/>
            <multiple_params title="L2" param="SpreadLed2"/><multiple_params title="L3" param="SpreadLed3"/>
            </dispersion_panel>)";
        ASSERT_TRUE(Build(xml)) << LastError();
        // The lights are blank until their parameters first change.
        for (std::uint32_t i = 0; i < 4; ++i)
            mStore.Announce(333 + i);
        {
            juce::Graphics g(gallery);
            g.drawImageAt(UiTest::RenderSnapshot(*mRoot).getClippedImage({0, 0, 800, 330}), 0, 1105);
        }
        auto* multiband = Find<MultiBandEQ>("multiband");
        // One y per pixel column, counted from the top, so the index is the x and no flip is
        // needed.
        const auto& curve = multiband->GetCurve();
        int lit = 0;
        int checked = 0;
        for (std::size_t x = 10; x + 10 < curve.size(); x += 15, ++checked)
        {
            bool found = false;
            for (int dy = -2; dy <= 2 && !found; ++dy)
                found = UiTest::PixelIs(gallery, multiband->getX() + static_cast<int>(x),
                                        1105 + multiband->getY() + static_cast<int>(std::lround(curve[x])) + dy,
                                        juce::Colour(0xffffd040), 50);
            lit += found ? 1 : 0;
        }
        // The three band points cover a few columns of the curve.
        EXPECT_GE(lit, checked - 5);
        EXPECT_FALSE(multiband->GetPoint(3).isVisible());
        EXPECT_TRUE(multiband->GetPoint(1).IsHighlighted());
        // A voice's bar reaches from the middle line to its value: its far end (clear of the
        // value's text) is in the bar colour.
        auto* dispersion = Find<DispersionPanel>("dispersion");
        ASSERT_EQ(dispersion->GetVoiceCount(), 4u);
        // Voices 0 and 3 hold 0.8 and -1.0, so one bar goes up from the middle and one goes down,
        // and both are long.
        for (const std::size_t v : {std::size_t{0}, std::size_t{3}})
        {
            auto& slider = dispersion->GetSlider(v);
            const juce::Rectangle<float> bar = slider.BarOf(slider.GetValue());
            // The far end of a positive bar is its top and that of a negative bar its bottom.
            // Going 2 or 3 pixels inwards keeps the sample on the bar and off its edge.
            const float y = slider.GetValue() > 0.0f ? bar.getY() + 2.0f : bar.getBottom() - 3.0f;
            // Adds up the nested positions, as the slider's position is relative to the panel and
            // the panel's to the root, and then the row at which this band was drawn.
            const juce::Point<int> at = slider.getPosition() + dispersion->getPosition()
                                        + juce::Point<int>(static_cast<int>(bar.getX()) + 3, 1105 + static_cast<int>(y));
            EXPECT_TRUE(UiTest::PixelIs(gallery, at.x, at.y, juce::Colour(0xff555555), 30)) << v;
        }
    }
    // The page is written last, so a failed ASSERT above leaves the test without writing it, while
    // a failed EXPECT still gives a picture to look at.
    UiTest::WriteGalleryPage(gallery, "gallery-screens.png");
}

} // namespace

namespace {

// These join the ids of the base fixture in one store, so they must not repeat any of 1 to 12.
constexpr std::uint32_t kGain = 30;
constexpr std::uint32_t kFeedFwd = 31;
constexpr std::uint32_t kOrder = 32;
constexpr std::uint32_t kMode = 33;
constexpr std::uint32_t kShift = 34;
constexpr std::uint32_t kFormantQ = 35;
constexpr std::uint32_t kVowel = 36;

class OtherFilterScreensTest : public FilterScreensTest
{
protected:
    // The base constructor has already added Cutoff, Resonance and the others, so descriptions in
    // these tests may use both sets. Order at 1/3 is the second of its four entries, "4". Shift
    // and FormantQ at 0.5 on a range up to 2 both mean 1.
    OtherFilterScreensTest()
    {
        AddParam(kGain, "Gain", 0.5f);
        AddParam(kFeedFwd, "FeedFwd", 0.0f, {"feedback", "feed-forward"});
        AddParam(kOrder, "Order", 1.0f / 3.0f, {"2", "4", "6", "8"});
        AddParam(kMode, "Mode", 0.175f);
        AddParam(kShift, "Shift", 0.5f);
        mStore.mParams[kShift].mMax = 2.0f;
        AddParam(kFormantQ, "FormantQ", 0.5f);
        mStore.mParams[kFormantQ].mMax = 2.0f;
        AddParam(kVowel, "Vowel", 0.0f);
    }

    // The response at the grid frequency nearest to f.
    template <class Screen>
    float ResponseAt(Screen& screen, float f)
    {
        // Compares by the ratio of frequencies, which suits a geometric grid. The point found may
        // be up to half a grid step away from f, so callers allow for that in their tolerances. f
        // must be above zero.
        const auto& grid = screen.GetFrequencies();
        std::size_t best = 0;
        for (std::size_t i = 0; i < grid.size(); ++i)
            if (std::abs(std::log(grid[i] / f)) < std::abs(std::log(grid[best] / f)))
                best = i;
        return screen.GetResponse()[best];
    }
};

// In feedback form with gain 0.5 the magnitude is 1 / |1 - 0.5 z|, where z turns once for every
// 100 Hz. At 100 and 200 Hz it is 1 / 0.5 = 2, or 6.02 dB, and halfway between, at 150 Hz, it is 1
// / 1.5, or -3.52 dB.
TEST_F(OtherFilterScreensTest, CombPeaksAtTheMultiplesOfItsFrequency)
{
    // The comb frequency on the cutoff's 20..20000 range: 100 Hz.
    mStore.mParams[kCutoff].mValue = 80.0f / 19980.0f;
    ASSERT_TRUE(Build(R"(<filterscreen_comb title="screen" w="400" h="100" freq-min="40" freq-max="400">
        <multiple_params title="Freq" param="Cutoff"/><multiple_params title="Gain" param="Gain"/>
        <multiple_params title="FeedFwd" param="FeedFwd"/></filterscreen_comb>)"))
        << LastError();
    auto& screen = *Find<CombFilterScreen>("screen");
    EXPECT_NEAR(screen.GetCombFrequency(), 100.0f, 1e-3);
    EXPECT_NEAR(ResponseAt(screen, 100.0f), 6.02f, 0.05f);
    EXPECT_NEAR(ResponseAt(screen, 200.0f), 6.02f, 0.05f);
    EXPECT_NEAR(ResponseAt(screen, 150.0f), -3.52f, 0.05f);
    mStore.SetFromHost(kFeedFwd, 1.0f);
    EXPECT_TRUE(screen.IsFeedForward());
    // Fed forward, the same gain adds to the direct signal instead of building up: 1 + 0.5 = 1.5,
    // or 3.52 dB at the peak.
    EXPECT_NEAR(ResponseAt(screen, 100.0f), 20.0f * std::log10(1.5f), 0.05f);
}

// Each first-order stage turns the phase by 2 * atan(f / fc), so four stages turn it by 8 * atan(f
// / fc). The notches lie where that is pi or 3 pi: f / fc = tan(pi / 8) = 0.4142 and tan(3 pi / 8)
// = 2.4142. At fc the turn is 2 pi, the two paths are in phase again, and the level is near 0 dB.
TEST_F(OtherFilterScreensTest, PhaserNotchesWhereItsStagesTurnAnOddMultipleOfPi)
{
    mStore.mParams[kCutoff].mValue = 980.0f / 19980.0f; // 1000 Hz
    ASSERT_TRUE(Build(R"(<filterscreen_phaser title="screen" w="600" h="100">
        <multiple_params title="Cutoff" param="Cutoff"/><multiple_params title="Order" param="Order"/>
        </filterscreen_phaser>)"))
        << LastError();
    auto& screen = *Find<PhaserFilterScreen>("screen");
    EXPECT_EQ(screen.GetStageCount(), 4);
    EXPECT_LT(ResponseAt(screen, 414.2f), -20.0f);
    EXPECT_LT(ResponseAt(screen, 2414.2f), -20.0f);
    EXPECT_NEAR(ResponseAt(screen, 1000.0f), 0.02f, 0.05f);
    // The vertical drag edits the order itself, not a control twin.
    screen.mouseDown(MouseOn(screen, 100, 50));
    screen.mouseDrag(MouseOn(screen, 100, 30));
    screen.mouseDrag(MouseOn(screen, 100, 20));
    screen.mouseUp(MouseOn(screen, 100, 20));
    ASSERT_FALSE(mStore.mWrites.empty());
    EXPECT_EQ(mStore.mWrites.back().mParamId, kOrder);
    // Only the last 10 pixels count, as the event before them locked the axis. The written value
    // is 0.3467, which lies between two entries of the list; the drag does not snap to a step.
    EXPECT_NEAR(mStore.mWrites.back().mValue, 1.0f / 3.0f + 10.0f / 750.0f, 1e-5);
    // Without an order parameter the slot sets the stage count as given.
    ASSERT_TRUE(Build(R"(<filterscreen_phaser title="screen" w="600" h="100">
        <multiple_params title="Cutoff" param="Cutoff"/></filterscreen_phaser>)"))
        << LastError();
    auto& unbound = *Find<PhaserFilterScreen>("screen");
    // The number is the stage count itself, whereas a bound parameter selects an entry of its
    // list.
    SlotOf<void(int)>(unbound, "SetOrder")(6);
    EXPECT_EQ(unbound.GetStageCount(), 6);
}

// Below 0.175 the Mode parameter selects the band-pass. From there to 1 it blends from low-pass to
// high-pass with mix = (mode - 0.175) / 0.825, so 0.5875 gives 0.5, the notch in the middle.
TEST_F(OtherFilterScreensTest, DravelMorphsFromLowPassThroughNotchToHighPass)
{
    mStore.mParams[kCutoff].mValue = 980.0f / 19980.0f;
    mStore.mParams[kResonance].mValue = 1.0f;
    ASSERT_TRUE(Build(R"(<filterscreen_dravel title="screen" w="600" h="100">
        <multiple_params title="Cutoff" param="Cutoff"/><multiple_params title="Resonance" param="Resonance"/>
        <multiple_params title="Mode" param="Mode"/></filterscreen_dravel>)"))
        << LastError();
    auto& screen = *Find<DravelFilterScreen>("screen");
    struct Case
    {
        float mode;
        bool bandPass;
        float mix;
    };
    for (const Case& c : {Case{0.1f, true, 0.0f}, Case{0.175f, false, 0.0f}, Case{0.5875f, false, 0.5f},
                          Case{1.0f, false, 1.0f}})
    {
        SCOPED_TRACE(c.mode);
        mStore.SetFromHost(kMode, c.mode);
        EXPECT_EQ(screen.IsBandPass(), c.bandPass);
        EXPECT_NEAR(screen.GetMix(), c.mix, 1e-5);
    }
    // The loop left the mode at 1, the high-pass, so the low-pass end has to be selected again
    // before its peak is measured.
    mStore.SetFromHost(kMode, 0.175f);
    // The low-pass peak at full resonance.
    EXPECT_NEAR(ResponseAt(screen, 1000.0f), 10.0f * std::log10(1.0f / (0.0363588f * 0.0363588f)), 0.2f);
    // The mode slot exists only without a mode parameter.
    Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
    // Slots are looked up by name, and with a Mode parameter bound the lookup must fail. The
    // gallery's screen of this kind binds no such parameter and sets its mode through this slot.
    EXPECT_FALSE(screen.GetSlot("SetMode", info));
}

TEST_F(OtherFilterScreensTest, FormantBandsFollowTheVowelTable)
{
    mStore.mParams[kCutoff].mValue = 0.5f;
    ASSERT_TRUE(Build(R"(<filterscreen_formant title="screen" w="600" h="100">
        <multiple_params title="FreqShift" param="Shift"/><multiple_params title="Q" param="FormantQ"/>
        <multiple_params title="Vowel" param="Vowel"/></filterscreen_formant>)"))
        << LastError();
    auto& screen = *Find<FormantFilterScreen>("screen");
    // Vowel 0, shift 1, Q 1: the first band peaks at 650 Hz, where it alone gives 1 (+15 dB).
    const float at650 = ResponseAt(screen, 650.0f);
    // The range is wide because the other bands also add a little at 650 Hz on top of the first
    // band's 15 dB.
    EXPECT_GT(at650, 14.0f);
    EXPECT_LT(at650, 20.0f);
    // The parameter covers vowels 0 to 4, so 2.5 / 4 = 0.625 stands halfway between vowels 2 and
    // 3. The vowel is not rounded to a whole number.
    mStore.SetFromHost(kVowel, 2.5f / 4.0f);
    EXPECT_FLOAT_EQ(screen.GetVowel(), 2.5f);
    // Between vowels 2 and 3 the first band sits at the mean of 290 and 400 Hz.
    EXPECT_GT(ResponseAt(screen, 345.0f), ResponseAt(screen, 650.0f));
}

} // namespace
