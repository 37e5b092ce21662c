// The screens over the spectrum analyser, on a real builder over a parameter store with live
// streams. The equaliser spectrum: the computed curves against an independent evaluation of the
// analog prototypes, the control points and the drags that edit their bands as one gesture per
// parameter and one undo step, the engine's feedback curves, the fades and fills of the slots, the
// legend and the descriptions refused. The lo-fi screen: its filter curves against the Butterworth
// response, its Nyquist marker, its display modes on an injected clock and its axis-locked drag.
#include "ui/visualizers/VisualizersTestSupport.h"
#include "ui/GalleryPageSupport.h"

#include "ui/CountingUndo.h"
#include "ui/SmartComponentTestSupport.h"
#include "ui/screens/ScreensTestSupport.h"
#include "Widgets/Screens/EQSpectrum.h"
#include "Widgets/Screens/LoFiFilterScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>

namespace {

using Norvane::JuceNorvaneLib::Widgets::EQSpectrum;
using ListsMetersTest::MouseOn;
using UiTest::SlotOf;

// A parameter id and a stream handle are separate numbers; BindStream joins them, so that the
// parameter "Out" leads a display to the stream's samples.
constexpr std::uint32_t kStream = 1;
constexpr std::uint64_t kHandle = 5;
// Force-eq roles 10..18, force-filter 20..23, simple 30..31, the edited band 40, feedbacks 50..52.
constexpr std::uint32_t kEq = 10;
constexpr std::uint32_t kFilter = 20;
constexpr std::uint32_t kHp = 30;
constexpr std::uint32_t kLp = 31;
constexpr std::uint32_t kEdited = 40;
constexpr std::uint32_t kFeedback = 50;
// Stands last among the parameters of a feedback display, after the stream and the curves. The
// display writes its own width into it.
constexpr std::uint32_t kWidth = 53;

// Three bands of three roles, and the order carries meaning: i / 3 is the band and i % 3 is
// frequency, gain, then curve or Q. The tests add these offsets to kEq, so kEq + 4 is the bell's
// gain and kEq + 6 the high shelf's frequency.
const char* const kEqRoles[] = {"Low Shelf Frequency", "Low Shelf Gain",       "Low Shelf Curve",
                                "Bell Frequency",      "Bell Gain",            "Bell Q",
                                "High Shelf Frequency", "High Shelf Gain",     "High Shelf Curve"};
// The low-pass comes first, so kFilter + 2 is the high-pass frequency. Control point 0 of a
// force-filter display is likewise the low-pass, whereas in a simple-hp-lp display point 0 is the
// high-pass and point 1 the low-pass.
const char* const kFilterRoles[] = {"Low Pass Frequency", "Low Pass Resonance", "High Pass Frequency",
                                    "High Pass Resonance"};

// The title says which role the parameter plays in the display, and param names the parameter in
// the store. A test can therefore give a role to the wrong parameter, or a wrong role to a good
// one.
std::string Role(const std::string& role, const std::string& param)
{
    return R"(<multiple_params title=")" + role + R"(" param=")" + param + R"("/>)";
}

std::string StreamRole()
{
    return Role("Spectrum Stream 1", "Out");
}

// A count of 8 leaves out the last role, "High Shelf Curve", which the tests of refused
// descriptions use.
std::string EqRoles(int count = 9)
{
    std::string xml;
    for (int i = 0; i < count; ++i)
        xml += Role(kEqRoles[i], "Eq" + std::to_string(i));
    return xml;
}

std::string FilterRoles()
{
    std::string xml;
    for (int i = 0; i < 4; ++i)
        xml += Role(kFilterRoles[i], "Filter" + std::to_string(i));
    return xml;
}

// The default size of 400 by 200 is built into the tests' numbers: 400 curve values, and 200 as
// the height that turns a point's position into a mouse position. BuildDisplay looks for the
// default title "eqs", so a display with another title has to be found by the test itself.
std::string Display(const std::string& type, const std::string& params, const std::string& attributes = "",
                    const std::string& title = "eqs", const std::string& at = R"(x="0" y="0" w="400" h="200")")
{
    return R"(<eq_spectrum title=")" + title + R"(" )" + at + R"( nb-spectrum-streams="1" filter-curve-type=")"
           + type + R"(" min-frequency="20" max-frequency="20000" spectrum-color="ff406080" )" + attributes + ">"
           + params + "</eq_spectrum>";
}

// The analog prototypes of the usual biquad designs, evaluated in double precision on the
// imaginary axis: H(jw) with w = f / f0.
double PrototypeDb(std::complex<double> numerator, std::complex<double> denominator)
{
    return 20.0 * std::log10(std::abs(numerator / denominator));
}

// At very low frequencies s goes to 0 and the ratio to a x a, which is the full gain, because a
// holds half of the decibels: 6 dB gives a = 1.4125 and a x a = 1.995. At very high frequencies
// the s x s terms cancel and leave 0 dB. At f0 the gain is half way.
double LowShelfDb(double f, double f0, double db, double q)
{
    const double a = std::pow(10.0, db / 40.0);
    const std::complex<double> s(0.0, f / f0);
    return PrototypeDb(a * (s * s + std::sqrt(a) / q * s + a), a * s * s + std::sqrt(a) / q * s + 1.0);
}

// The low shelf mirrored: 0 dB far below f0, where the ratio is a / a, and the full gain far above
// it, where it is a x a.
double HighShelfDb(double f, double f0, double db, double q)
{
    const double a = std::pow(10.0, db / 40.0);
    const std::complex<double> s(0.0, f / f0);
    return PrototypeDb(a * (a * s * s + std::sqrt(a) / q * s + 1.0), s * s + std::sqrt(a) / q * s + a);
}

// At f0 the terms s x s + 1 cancel, and what remains is (a / q) / (1 / (a x q)) = a x a, the full
// gain whatever the Q. At 0 dB numerator and denominator are equal, so the bell adds nothing at
// any frequency.
double BellDb(double f, double f0, double db, double q)
{
    const double a = std::pow(10.0, db / 40.0);
    const std::complex<double> s(0.0, f / f0);
    return PrototypeDb(s * s + a / q * s + 1.0, s * s + s / (a * q) + 1.0);
}

// At f0 the magnitude equals q, so a q of 0.5 gives -6.02 dB there and a q above 1 gives a peak.
double LowPassDb(double f, double f0, double q)
{
    const std::complex<double> s(0.0, f / f0);
    return PrototypeDb(1.0, s * s + s / q + 1.0);
}

double HighPassDb(double f, double f0, double q)
{
    const std::complex<double> s(0.0, f / f0);
    return PrototypeDb(s * s, s * s + s / q + 1.0);
}

// Fills the store with the parameters of all the display types, so that a test chooses its display
// by the description alone. A test that needs other values changes the store before it builds.
class EQSpectrumTest : public VisualizersTest::VisualizerFixture
{
protected:
    EQSpectrumTest()
    {
        AddDataParam(kStream, "Out", 8);
        AddStream(kHandle, 48000.0f);
        BindStream(kStream, kHandle);
        // Frequencies 20 Hz .. 20 kHz, gains -24 .. 24 dB; the rest plain 0..1 values.
        // The three bands apart: about 120 Hz, 1 kHz and 10 kHz.
        for (std::uint32_t i = 0; i < 9; ++i)
        {
            const float frequencies[] = {0.005f, 0.05f, 0.5f};
            // Gains start at 0.5, which is 0 dB in a range of -24 to 24, and curves and Q at 0. A
            // frequency takes its band's entry: i = 3 gives 0.05, and 20 + 0.05 x 19980 = 1019 Hz.
            Add(kEq + i, "Eq" + std::to_string(i), i % 3 == 2 ? 0.0f : i % 3 == 1 ? 0.5f : frequencies[i / 3]);
            if (i % 3 == 0)
                Range(kEq + i, 20.0f, 20000.0f);
            else if (i % 3 == 1)
                Range(kEq + i, -24.0f, 24.0f);
        }
        for (std::uint32_t i = 0; i < 4; ++i)
        {
            Add(kFilter + i, "Filter" + std::to_string(i), i % 2 == 0 ? 0.5f : 0.3f);
            if (i % 2 == 0)
                Range(kFilter + i, 20.0f, 20000.0f);
        }
        // Ranges whose values and hertz convert exactly, so that equal frequencies stay equal.
        Add(kHp, "Hp", 0.25f);
        // Over 0 to 1024 the high-pass at 0.25 is 256 Hz and the low-pass at 0.5 is 512 Hz.
        Range(kHp, 0.0f, 1024.0f);
        Add(kLp, "Lp", 0.5f);
        Range(kLp, 0.0f, 1024.0f);
        Add(kEdited, "Edited", 0.0f);
        // Three items put the bands at 0, 0.5 and 1 of the parameter's value, in the order of the
        // control points.
        mStore.mParams[kEdited].mItems = {"Low", "Bell", "High"};
        for (std::uint32_t i = 0; i < 3; ++i)
            AddDataParam(kFeedback + i, "Feedback" + std::to_string(i), 0);
        Add(kWidth, "Width", 0.0f);
        // A width in pixels is stored as a fraction of 1000, so 400 pixels are 0.4.
        Range(kWidth, 0.0f, 1000.0f);
    }

    void Add(std::uint32_t id, const std::string& name, float value)
    {
        // Replaces the whole entry, its range included, so Range has to follow Add for the same
        // id.
        mStore.mParams[id] = UiTest::NamedParam(name, value, value);
    }
    void Range(std::uint32_t id, float min, float max) { ScreensTest::SetRange(mStore, id, min, max); }
    float Real(std::uint32_t id) { return ScreensTest::RealValue(mStore, id); }

    EQSpectrum* BuildDisplay(const std::string& description)
    {
        if (!Build(description))
            return nullptr;
        auto* display = Find<EQSpectrum>("eqs");
        if (display != nullptr)
        {
            // The undo counter belongs to the test and not to the display, so its counts run on
            // when a test builds a second display.
            display->SetUndoSystem([this] { return &mUndo; });
            // The timer's work, as after the stream told its rate.
            display->Tick();
        }
        return display;
    }

    // A press at a point's centre, a drag by (dx, dy) and the release.
    void DragPoint(EQSpectrum& display, int point, int dx, int dy, juce::ModifierKeys mods = {})
    {
        // Control points count their height from the bottom and mouse positions from the top,
        // hence the subtraction below. The press is cut to whole pixels, and a test that works out
        // the target column has to cut the position the same way.
        const juce::Point<float> p = display.GetControlPointPosition(point);
        const float x = std::trunc(p.x);
        const float y = static_cast<float>(display.getHeight()) - std::trunc(p.y);
        display.mouseDown(MouseOn(display, x, y, mods));
        // The drag is one event straight to the end, and the release happens at the same place.
        // With dx and dy of 0 it is a press on the point that moves nowhere.
        display.mouseDrag(MouseOn(display, x + static_cast<float>(dx), y + static_cast<float>(dy), mods));
        display.mouseUp(MouseOn(display, x + static_cast<float>(dx), y + static_cast<float>(dy), mods));
    }

    UiTest::CountingUndo mUndo;
};

TEST_F(EQSpectrumTest, TheForceEqCurveIsTheSumOfTheShelvesTheBellAndTheCornerBells)
{
    struct Case
    {
        const char* what;
        float values[9];
    };
    // Stored 0..1 values in the order of the role names. In the flat case the gains are 0.5 and so
    // 0 dB, which makes frequencies, curves and Q irrelevant: the sum has to be 0 in every column.
    const Case cases[] = {
        {"flat", {0.1f, 0.5f, 0.7f, 0.3f, 0.5f, 0.2f, 0.8f, 0.5f, 1.0f}},
        {"low boost, plain shelf", {0.01f, 0.8f, 0.0f, 0.3f, 0.5f, 0.5f, 0.8f, 0.5f, 0.0f}},
        {"bell cut, narrow", {0.01f, 0.5f, 0.0f, 0.1f, 0.2f, 0.9f, 0.8f, 0.5f, 0.0f}},
        {"curved shelves", {0.02f, 0.25f, 1.0f, 0.1f, 0.6f, 0.4f, 0.4f, 0.75f, 0.6f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (std::uint32_t i = 0; i < 9; ++i)
            mStore.mParams[kEq + i].mValue = c.values[i];
        // Built anew for each case, after the values are in the store, so the curve checked is the
        // one the display computes from its starting values.
        EQSpectrum* display = BuildDisplay(Display("force-eq", StreamRole() + EqRoles()));
        ASSERT_NE(display, nullptr) << LastError();
        const auto& hz = display->GetAnalysis().GetDisplayFrequencies();
        const auto& values = display->GetCurve(0).mValues;
        ASSERT_EQ(values.size(), 400u);
        ASSERT_EQ(hz.size(), 400u);
        // The bell's Q runs from 0.1 to 12 along an exponential, which leaves most of the
        // control's travel to the low values: 0 gives 0.1, 0.5 gives about 1.0 and 1 gives 12.
        const double qBell = 0.1 + 11.9 * (std::exp(5.0 * c.values[5]) - 1.0) / (std::exp(5.0) - 1.0);
        for (std::size_t i = 0; i < hz.size(); i += 7)
        {
            const double f = hz[i];
            double expected = 0.0;
            // The loop value is the id of a shelf's frequency; its gain and its curve are the next
            // two ids.
            for (const std::uint32_t shelf : {kEq, kEq + 6})
            {
                const double f0 = Real(shelf);
                const double db = Real(shelf + 1);
                const double curve = mStore.mParams[shelf + 2].mValue;
                // The shelf's Q goes from 0.4 with no curve to 0.707 with the full curve. In the
                // curved case the low shelf has -12 dB and a curve of 1, so its corner bell adds
                // 10.8 dB at the same frequency.
                const double q = 0.4 + 0.307 * curve;
                expected += shelf == kEq ? LowShelfDb(f, f0, db, q) : HighShelfDb(f, f0, db, q);
                // The curve's corner bell: Q of 1/sqrt(2), -0.9 x curve x the shelf's gain.
                expected += BellDb(f, f0, -0.9 * curve * db, 1.0 / std::sqrt(2.0));
            }
            // Sections in series multiply their magnitudes, which in decibels is a sum, so the
            // expected value collects five terms: two shelves, two corner bells and the bell.
            expected += BellDb(f, Real(kEq + 3), Real(kEq + 4), qBell);
            EXPECT_NEAR(values[i], expected, 0.02) << f << " Hz";
        }
    }
}

// A section whose frequency stands at the open end of its range counts as switched off and adds
// nothing, whatever its resonance. With both at their ends the curve is 0 dB throughout.
TEST_F(EQSpectrumTest, TheForceFilterCurveShowsOnlyTheSectionsLeftOfTheirEnds)
{
    struct Case
    {
        const char* what;
        float lp, lpRes, hp, hpRes;
        bool lowPass, highPass;
    };
    for (const Case& c : {Case{"both", 0.3f, 0.6f, 0.01f, 0.2f, true, true},
                          Case{"low-pass at its top: off", 1.0f, 0.5f, 0.02f, 0.0f, false, true},
                          Case{"high-pass at its bottom: off", 0.2f, 1.0f, 0.0f, 0.7f, true, false},
                          Case{"neither", 1.0f, 0.5f, 0.0f, 0.5f, false, false}})
    {
        SCOPED_TRACE(c.what);
        mStore.mParams[kFilter].mValue = c.lp;
        mStore.mParams[kFilter + 1].mValue = c.lpRes;
        mStore.mParams[kFilter + 2].mValue = c.hp;
        mStore.mParams[kFilter + 3].mValue = c.hpRes;
        EQSpectrum* display = BuildDisplay(Display("force-filter", StreamRole() + FilterRoles()));
        ASSERT_NE(display, nullptr) << LastError();
        const auto& hz = display->GetAnalysis().GetDisplayFrequencies();
        const auto& values = display->GetCurve(0).mValues;
        // Resonance to Q: 0 gives r = 0 and a Q of 0.5, 1 gives r = 1 and 1 / 0.0363588, about
        // 27.5. The exponential makes r rise fastest at the start of the range.
        const auto q = [](double normalised) {
            const double r = (std::exp(-2.26 * normalised) - 1.0) / (std::exp(-2.26) - 1.0);
            return 1.0 / (2.0 - 1.9636412 * r);
        };
        for (std::size_t i = 0; i < hz.size(); i += 9)
        {
            double expected = 0.0;
            if (c.lowPass)
                expected += LowPassDb(hz[i], Real(kFilter), q(c.lpRes));
            if (c.highPass)
                expected += HighPassDb(hz[i], Real(kFilter + 2), q(c.hpRes));
            // The allowance grows with the depth of the curve, because far outside the pass band
            // the values are large: at -60 dB it is 0.026 instead of 0.02.
            EXPECT_NEAR(values[i], expected, 0.02 + 1e-4 * std::fabs(expected)) << hz[i] << " Hz";
        }
    }
}

TEST_F(EQSpectrumTest, ADragMovesABandAsOneGesturePerParameterAndOneUndoStepClampedToTheRange)
{
    EQSpectrum* display = BuildDisplay(Display("force-eq", StreamRole() + EqRoles()));
    ASSERT_NE(display, nullptr) << LastError();
    const auto& hz = display->GetAnalysis().GetDisplayFrequencies();
    // The bell (point 1) 40 pixels right and 30 up.
    const juce::Point<float> before = display->GetControlPointPosition(1);
    DragPoint(*display, 1, 40, -30);
    // The frequency written is that of the column under the pointer, so the expected value is read
    // from the display's own list at the cut start column plus 40.
    const auto column = static_cast<std::size_t>(std::trunc(before.x) + 40);
    EXPECT_NEAR(Real(kEq + 3), hz[column], 0.01f);
    // A gain of 0.5 puts the point at height 100 of 200. Moved up by 30, the pointer is at 70 from
    // the top, which gives 1 - 70 / 200 = 0.65, or 7.2 dB.
    EXPECT_NEAR(mStore.mParams[kEq + 4].mValue, 1.0f - (std::trunc(100.0f) - 30.0f) / 200.0f, 1e-5f);
    EXPECT_EQ(mUndo.mClosed, 1);
    // One begin and one end for the frequency and one of each for the gain, while the undo system
    // sees a single step for both.
    EXPECT_EQ(mStore.mBeginEdits, 2);
    EXPECT_EQ(mStore.mEndEdits, 2);
    // The release ends the drag but keeps the selection.
    EXPECT_EQ(display->GetDraggedPoint(), -1);
    EXPECT_EQ(display->GetSelectedPoint(), 1);
    // Dragged far below and beyond the right edge: the gain stops at its bottom, the frequency at
    // the last column.
    DragPoint(*display, 1, 2000, 2000);
    EXPECT_EQ(mStore.mParams[kEq + 4].mValue, 0.0f);
    // The last column's frequency and the parameter's maximum both limit the result, and the lower
    // of the two wins.
    EXPECT_NEAR(Real(kEq + 3), std::min(hz.back(), 20000.0f), 0.01f);
    EXPECT_EQ(mUndo.mClosed, 2);
    // With the right-click control the popup gesture moves nothing.
    EQSpectrum* right = BuildDisplay(Display("force-eq", StreamRole() + EqRoles(), R"(enable-right-click-control="1")"));
    ASSERT_NE(right, nullptr);
    // The store still holds the writes of the earlier drags, so the check compares the count
    // before and after instead of expecting none.
    const auto writes = mStore.mWrites.size();
    DragPoint(*right, 0, 30, 30, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(mStore.mWrites.size(), writes);
}

TEST_F(EQSpectrumTest, FilterPointsResetOnDoubleClickAndTheResonanceNeverLeavesItsRange)
{
    // The defaults differ from the starting 0.5 and 0.3, so a value that was reset can be told
    // from one that was never touched.
    mStore.mParams[kFilter].mDefault = 0.9f;
    mStore.mParams[kFilter + 1].mDefault = 0.1f;
    EQSpectrum* display = BuildDisplay(Display("force-filter", StreamRole() + FilterRoles(), R"(reset-frequency="0")"));
    ASSERT_NE(display, nullptr) << LastError();
    // 500 pixels upwards in a display 200 high goes far past the top, and the resonance stops at
    // exactly 1.
    DragPoint(*display, 0, 0, -500);
    EXPECT_EQ(mStore.mParams[kFilter + 1].mValue, 1.0f);
    const float frequency = mStore.mParams[kFilter].mValue;
    const juce::Point<float> p = display->GetControlPointPosition(0);
    display->mouseDoubleClick(MouseOn(*display, p.x, 200.0f - p.y));
    EXPECT_EQ(mStore.mParams[kFilter + 1].mValue, 0.1f);
    // With reset-frequency at 0 the double click restores the resonance and leaves the frequency
    // where it was. The reset is an undo step of its own, the second after the drag.
    EXPECT_EQ(mStore.mParams[kFilter].mValue, frequency);
    EXPECT_EQ(mUndo.mClosed, 2);
    // A display too flat for a resonance axis writes the frequency alone.
    ASSERT_NE(BuildDisplay(Display("force-filter", StreamRole() + FilterRoles(), "", "eqs", R"(x="0" y="0" w="400" h="1")")),
              nullptr);
    const auto writes = mStore.mWrites.size();
    DragPoint(*Find<EQSpectrum>("eqs"), 0, 10, 0);
    // Exactly one write, and it goes to the frequency: a height of one pixel leaves no distance to
    // turn into a resonance.
    ASSERT_EQ(mStore.mWrites.size(), writes + 1);
    EXPECT_EQ(mStore.mWrites.back().mParamId, kFilter);
}

// The band is open while the high-pass at 256 Hz lies below the low-pass at 512 Hz, and its
// outline then has four points. When the two meet the outline closes to three.
TEST_F(EQSpectrumTest, TheBandOutlineClosesWhenTheLowPassIsDraggedBelowTheHighPass)
{
    const std::string roles = StreamRole() + Role("High Pass Frequency", "Hp") + Role("Low Pass Frequency", "Lp");
    EQSpectrum* display = BuildDisplay(Display("simple-hp-lp", roles, R"(padding-ratio="0.05")"));
    ASSERT_NE(display, nullptr) << LastError();
    EXPECT_EQ(display->GetBandOutline().size(), 4u);
    // The tooltip tells the selected point's frequency in whole hertz.
    std::vector<Norvane::JuceNorvaneLib::DeclarativeUI::TooltipEntry> tips;
    // No tooltip entry exists until a point is selected; the press and release below select the
    // low-pass without moving it.
    display->AddTooltipEntries(tips);
    EXPECT_TRUE(tips.empty());
    const juce::Point<float> lowPass = display->GetControlPointPosition(1);
    display->mouseDown(MouseOn(*display, lowPass.x, 200.0f - lowPass.y));
    display->mouseUp(MouseOn(*display, lowPass.x, 200.0f - lowPass.y));
    display->AddTooltipEntries(tips);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].mParamId, static_cast<std::int32_t>(kLp));
    // The space is part of the check: it shows that the number ends after 512, without decimals or
    // further digits.
    EXPECT_EQ(tips[0].mText.substr(0, 4), "512 ");
    // The list still holds the entry from before, so a size of 1 means that the description
    // tooltip added nothing.
    display->AddDescriptionTooltipEntries(tips);
    ASSERT_EQ(tips.size(), 1u);
    // 390 pixels to the left would carry the low-pass well below the high-pass; it stops on the
    // high-pass frequency instead.
    DragPoint(*display, 1, -390, 0);
    EXPECT_FLOAT_EQ(Real(kLp), Real(kHp));
    EXPECT_EQ(display->GetBandOutline().size(), 3u);
    // The high-pass cannot pass the low-pass either.
    mStore.mParams[kLp].mValue = 0.5f;
    display = BuildDisplay(Display("simple-hp-lp", roles, R"(padding-ratio="0.05")"));
    ASSERT_NE(display, nullptr);
    DragPoint(*display, 0, 300, 0);
    // An exact comparison works here because 512 / 1024 is exactly 0.5, with no rounding on the
    // way to hertz and back.
    EXPECT_EQ(mStore.mParams[kHp].mValue, 0.5f);
    // The counter has run on since the first display: the press and release for the tooltip and
    // the two drags make three.
    EXPECT_EQ(mUndo.mClosed, 3);
}

// The link works both ways. A press on point 1 writes 0.5, the second of three items, and a host
// value of 1.0 selects point 2. The parameter starts at 0, so point 0 is selected from the
// beginning.
TEST_F(EQSpectrumTest, PressingAPointSelectsItsBandInTheEditedBandParameter)
{
    EQSpectrum* display = BuildDisplay(
        Display("force-eq", StreamRole() + EqRoles() + Role("Edited_Band", "Edited"), R"(edited-band-param="1")"));
    ASSERT_NE(display, nullptr) << LastError();
    EXPECT_EQ(display->GetSelectedPoint(), 0);
    DragPoint(*display, 1, 0, 0);
    EXPECT_EQ(mStore.mParams[kEdited].mValue, 0.5f);
    mStore.SetFromHost(kEdited, 1.0f);
    EXPECT_EQ(display->GetSelectedPoint(), 2);
}

TEST_F(EQSpectrumTest, AHiddenDisplayEndsTheGestureOfItsDrag)
{
    EQSpectrum* display = BuildDisplay(Display("force-eq", StreamRole() + EqRoles()));
    ASSERT_NE(display, nullptr) << LastError();
    const juce::Point<float> p = display->GetControlPointPosition(1);
    display->mouseDown(MouseOn(*display, p.x, 200.0f - p.y));
    display->mouseDrag(MouseOn(*display, p.x + 20.0f, 200.0f - p.y));
    // The gesture is still open at this moment, since no mouse-up has been sent. Hiding the
    // display has to close it, or the host would wait for an end that never comes.
    EXPECT_TRUE(mUndo.mOpen);
    display->setVisible(false);
    EXPECT_FALSE(mUndo.mOpen);
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    // A drag event that arrives after the hiding must not open a new gesture, because no release
    // would follow to end it.
    display->mouseDrag(MouseOn(*display, p.x + 40.0f, 200.0f - p.y));
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
}

// The parameters of this type carry no titles and are told apart by their place: the stream, then
// one for each curve, then the width.
TEST_F(EQSpectrumTest, FeedbackCurvesShowTheEngineValuesWhileTheyAreBelowSixtyDecibels)
{
    const std::string params = R"(<multiple_params param="Out"/><multiple_params param="Feedback0"/>
        <multiple_params param="Feedback1"/><multiple_params param="Width"/>)";
    EQSpectrum* display = BuildDisplay(Display("feedback", params, R"(nb-filter-feedbacks="2")"));
    ASSERT_NE(display, nullptr) << LastError();
    ASSERT_EQ(display->GetCurveCount(), 2u);
    // The engine is told the width so that it sends one value per column.
    EXPECT_NEAR(Real(kWidth), 400.0f, 1e-3f);
    // Values of 60 mean that the engine has nothing to show. A single value below that, 59.9 here,
    // is enough to make the curve count as having data.
    std::vector<float> values(100, 60.0f);
    SetFloats(kFeedback, values);
    EXPECT_FALSE(display->GetCurve(0).mHasData);
    values[3] = 59.9f;
    SetFloats(kFeedback, values);
    EXPECT_TRUE(display->GetCurve(0).mHasData);
    // The curve keeps the 100 values as they were sent, although the display is 400 columns wide.
    EXPECT_EQ(display->GetCurve(0).mValues.size(), 100u);
    SetFloats(kFeedback, {});
    EXPECT_FALSE(display->GetCurve(0).mHasData);
}

TEST_F(EQSpectrumTest, SlotsFadeCurvesInAndKeepOneFillPerPair)
{
    const std::string params = R"(<multiple_params param="Out"/><multiple_params param="Feedback0"/>
        <multiple_params param="Feedback1"/><multiple_params param="Width"/>)";
    EQSpectrum* display = BuildDisplay(Display(
        "feedback", params,
        R"(nb-filter-feedbacks="2" fill-between-filters-fadein="500" pull-period-ms="10" filter-color-1="ff00ff00")"));
    ASSERT_NE(display, nullptr) << LastError();
    const EQSpectrum::Curve& first = display->GetCurve(0);
    // The fade's length divided by the timer's period: 500 ms / 10 ms = 50 steps.
    EXPECT_EQ(first.mFade.mSteps, 50);

    auto displayFilter = SlotOf<void(int, int)>(*display, "DisplayFilter");
    // The slot numbers curves from 1, so 1 is GetCurve(0). Hiding takes effect at once with a
    // transparent colour, and showing starts the fade.
    displayFilter(1, 0);
    EXPECT_FALSE(first.mDisplayed);
    EXPECT_EQ(first.mFade.mCurrent.getAlpha(), 0);
    displayFilter(1, 1);
    EXPECT_TRUE(first.mFade.IsRunning());
    // Curve numbers naming no curve change nothing.
    displayFilter(0, 0);
    displayFilter(3, 0);
    EXPECT_TRUE(display->GetCurve(1).mDisplayed);
    // The fade shows 51 frames, from transparent to the curve's colour.
    SetFloats(kFeedback, std::vector<float>(400, -10.0f));
    int frames = 0;
    // Drawing a frame moves the fade on by one step. The limit of 100 frames keeps the loop from
    // running forever if the fade should never end.
    for (; first.mFade.IsRunning() && frames < 100; ++frames)
        UiTest::RenderSnapshot(*display);
    // 50 steps need 51 frames, because the first frame shows the starting colour.
    EXPECT_EQ(frames, 51);
    EXPECT_EQ(first.mFade.mCurrent, juce::Colour(0xff00ff00));

    auto fill = SlotOf<void(const std::string&, int)>(*display, "FillBetweenFilters");
    // A pair already in the list is not added again, and the order inside it does not matter:
    // "2,1" adds nothing beside "1,2" and also removes it.
    fill("1,2", 1);
    fill("1,2", 1);
    fill("2,1", 1);
    EXPECT_EQ(display->GetOptions().mFillPairs.size(), 1u);
    fill("2,1", 0);
    EXPECT_TRUE(display->GetOptions().mFillPairs.empty());
    // Curve 7 does not exist and "x" is no pair, so both requests leave the list empty.
    fill("1,7", 1);
    fill("x", 1);
    EXPECT_TRUE(display->GetOptions().mFillPairs.empty());
    // A pull period of 0 counts as 1 ms rather than dividing by it.
    EQSpectrum* fast = BuildDisplay(Display("feedback", params,
                                            R"(nb-filter-feedbacks="2" fill-between-filters-fadein="500" pull-period-ms="0")"));
    ASSERT_NE(fast, nullptr) << LastError();
    EXPECT_EQ(fast->GetCurve(0).mFade.mSteps, 500);
}

// A curve shown again while it fades in goes on as it was: frame by frame it matches a curve whose
// fade nobody touched. A new colour meanwhile starts from the colour the fade stands at.
TEST_F(EQSpectrumTest, AFadeAskedAgainForItsColourGoesOnAndANewColourStartsWhereItStands)
{
    const std::string params = R"(<multiple_params param="Out"/><multiple_params param="Feedback0"/>
        <multiple_params param="Feedback1"/><multiple_params param="Width"/>)";
    EQSpectrum* display = BuildDisplay(Display("feedback", params,
                                               R"(nb-filter-feedbacks="2" fill-between-filters-fadein="200"
                                                  pull-period-ms="10" filter-color-1="ff00ff00" filter-color-2="ff00ff00")"));
    ASSERT_NE(display, nullptr) << LastError();
    // Two curves with the same colour, values and fade length, so that the second serves as the
    // measure for the first. The fade takes 200 / 10 = 20 steps.
    const EQSpectrum::Curve& touched = display->GetCurve(0);
    const EQSpectrum::Curve& untouched = display->GetCurve(1);
    auto displayFilter = SlotOf<void(int, int)>(*display, "DisplayFilter");
    for (const int curve : {1, 2})
    {
        displayFilter(curve, 0);
        displayFilter(curve, 1);
    }
    // Each curve fades as it is drawn, and is drawn once the engine has sent it.
    SetFloats(kFeedback, std::vector<float>(400, -10.0f));
    SetFloats(kFeedback + 1, std::vector<float>(400, -10.0f));
    for (int frame = 0; frame < 5; ++frame)
        UiTest::RenderSnapshot(*display);
    // Five frames into the fade curve 1 is asked for again. Starting over would put it behind
    // curve 2 in the frames that follow.
    displayFilter(1, 1);
    for (int frame = 0; untouched.mFade.IsRunning() && frame < 30; ++frame)
    {
        EXPECT_EQ(touched.mFade.mCurrent, untouched.mFade.mCurrent) << "frame " << frame;
        UiTest::RenderSnapshot(*display);
    }
    EXPECT_FALSE(touched.mFade.IsRunning());

    // Hiding makes the curve transparent again, so this second fade runs from the start and is
    // still under way after five frames.
    displayFilter(1, 0);
    displayFilter(1, 1);
    for (int frame = 0; frame < 5; ++frame)
        UiTest::RenderSnapshot(*display);
    // A copy and not a reference, because the fade's current colour changes with the frames drawn
    // below.
    const juce::Colour standing = touched.mFade.mCurrent;
    ASSERT_NE(standing, juce::Colour(0xff00ff00)) << "still fading in";
    // The colour comes first and the curve number, counted from 1, second.
    SlotOf<void(const std::string&, int)>(*display, "SetFilterColor")("ffff0000", 1);
    UiTest::RenderSnapshot(*display);
    EXPECT_EQ(touched.mFade.mCurrent, standing) << "no jump: the new fade starts where the old one stood";
    for (int frame = 0; touched.mFade.IsRunning() && frame < 30; ++frame)
        UiTest::RenderSnapshot(*display);
    EXPECT_EQ(touched.mFade.mCurrent, juce::Colour(0xffff0000));
}

// Quiet streams slow the pull, but a fade keeps the timer at its own period until it ends.
TEST_F(EQSpectrumTest, AFadeKeepsTheTimersOwnPeriodWhileTheStreamsAreQuiet)
{
    using Norvane::JuceNorvaneLib::Widgets::PullPacer;
    const std::string params = R"(<multiple_params param="Out"/><multiple_params param="Feedback0"/>
        <multiple_params param="Feedback1"/><multiple_params param="Width"/>)";
    EQSpectrum* display = BuildDisplay(Display(
        "feedback", params,
        R"(nb-filter-feedbacks="2" fill-between-filters-fadein="500" pull-period-ms="10" filter-color-1="ff00ff00")"));
    ASSERT_NE(display, nullptr) << LastError();
    ASSERT_TRUE(display->IsPulling());
    // Enough quiet pulls bring the timer to its idle period, the state in which a fade would look
    // slow and jerky.
    for (int i = 0; i < PullPacer::kQuietPulls; ++i)
        display->Spectrum::Tick(true);
    ASSERT_EQ(display->GetPullPeriodMs(), PullPacer::kIdlePeriodMs);
    auto displayFilter = SlotOf<void(int, int)>(*display, "DisplayFilter");
    displayFilter(1, 0);
    displayFilter(1, 1);
    ASSERT_TRUE(display->GetCurve(0).mFade.IsRunning());
    // No frame is drawn in this test, so the fade cannot move on and is still running when this
    // tick sets the period again. The result is the 10 ms of the description and not the idle
    // period.
    display->Spectrum::Tick(true);
    EXPECT_EQ(display->GetPullPeriodMs(), 10);
}

// The legend spans -30 to 20 dB, and the ends themselves get no label. Labels come from the top
// down, one for each 10 dB. The 10 dB line lies 40 pixels below the top of a display 200 high, so
// a distance of 40 leaves that label out and keeps three.
TEST_F(EQSpectrumTest, TheLegendLabelsEveryIntervalBetweenTheEnds)
{
    EQSpectrum* display = BuildDisplay(Display("force-eq", StreamRole() + EqRoles(), R"(db-lines-interval="10")"));
    ASSERT_NE(display, nullptr) << LastError();
    std::vector<int> labels;
    for (const auto& [db, y] : display->GetDbLabels(14.0f))
        labels.push_back(db);
    EXPECT_EQ(labels, (std::vector<int>{10, 0, -10, -20}));
    // Labels too near the top are left out.
    EXPECT_TRUE(display->GetDbLabels(40.0f).size() == 3u);
}

TEST_F(EQSpectrumTest, DescriptionsThatCannotMakeADisplayAreRefused)
{
    struct Case
    {
        std::string description;
        std::string error;
    };
    // The cases show which check comes first. A stream and eight roles fail on the count. With a
    // second stream role, "01", the count is right and the names are accepted, so the missing
    // "High Shelf Curve" is what gets reported. A stream number above nb-spectrum-streams is an
    // unknown name, and an ordinary parameter in a stream's role is no stream data.
    const std::vector<Case> cases = {
        {Display("force-eq", Role("x", "Out") + EqRoles() + R"(<multiple_params param="Eq0"/>)"),
         "eqs: Each parameter must be named."},
        {Display("force-eq", StreamRole() + EqRoles(8)), "eqs: not enough spectrum stream + force EQ parameters provided."},
        {Display("force-eq", Role("Spectrum Stream1", "Out") + EqRoles()), "eqs: unknown parameter for force-eq mode."},
        {Display("force-eq", Role("Spectrum Stream 2", "Out") + EqRoles()), "eqs: unknown parameter for force-eq mode."},
        {Display("force-eq", Role("Spectrum Stream 1", "Out") + EqRoles(8) + Role("Gain", "Eq8")),
         "eqs: unknown parameter for force-eq mode."},
        {Display("force-eq", StreamRole() + EqRoles(8) + Role("Spectrum Stream 01", "Out")),
         "eqs: no parameter named High Shelf Curve."},
        {Display("simple-hp-lp", StreamRole() + Role("Low Pass Frequency", "Lp")),
         "eqs: not enough spectrum stream + Hp Lp parameters provided."},
        {Display("feedback", R"(<multiple_params param="Out"/><multiple_params param="Feedback0"/>)",
                 R"(nb-filter-feedbacks="1")"),
         "eqs: not enough stream/feedback parameters provided. nb-spectrum-streams = 1 . nb-filter-feedbacks = 1"},
        {Display("feedback", R"(<multiple_params param="Out"/>)"), "Attribute (nb-filter-feedbacks) required not defined"},
        {Display("force-eq", Role("Spectrum Stream 1", "Eq0") + EqRoles()), "param must be a stream data."},
        {Display("spline", StreamRole() + EqRoles(), R"(edited-band-param="1")"), "Node not existing eq_spectrum"},
        {R"(<eq_spectrum title="eqs" filter-curve-type="force-eq"/>)", "Attribute (nb-spectrum-streams) required not defined"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        EXPECT_FALSE(Build(c.description));
        EXPECT_NE(LastError().find(c.error), std::string::npos) << LastError();
    }
    // "Spectrum Stream", a space and 12 names stream 12.
    const std::string twelve = R"(<eq_spectrum title="eqs" w="100" h="50" nb-spectrum-streams="12" filter-curve-type="simple-hp-lp">)";
    // All twelve roles share the one parameter "Out"; the test is about reading a number of two
    // digits from the name.
    std::string streams;
    for (int k = 1; k <= 12; ++k)
        streams += Role("Spectrum Stream " + std::to_string(k), "Out");
    EXPECT_TRUE(Build(twelve + streams + Role("High Pass Frequency", "Hp") + Role("Low Pass Frequency", "Lp")
                      + "</eq_spectrum>"))
        << LastError();
}

} // namespace

namespace {

using Norvane::JuceNorvaneLib::Widgets::LoFiFilterScreen;

// The two streams of the effect, its sound before and after.
constexpr std::uint32_t kLoFiIn = 70;
constexpr std::uint32_t kLoFiOut = 71;
// freq, freq-cont, jitter, pre-filter-on, pre-filter-freq, post-filter-on, post-filter-freq.
constexpr std::uint32_t kLoFi = 72;
// The order gives the offsets from kLoFi that the tests use: + 1 is freq-cont, + 2 jitter, + 3 and
// + 4 the pre-filter's switch and frequency, + 5 and + 6 the post-filter's. The store's parameters
// are named like their roles.
const char* const kLoFiRoles[] = {"freq", "freq-cont", "jitter", "pre-filter-on", "pre-filter-freq",
                                  "post-filter-on", "post-filter-freq"};

// Leaving out one role by name gives the incomplete descriptions of the first test below.
std::string LoFiRoles(const std::string& leaveOut = "")
{
    std::string xml;
    for (const char* role : {"audio-input", "audio-output"})
        if (role != leaveOut)
            xml += Role(role, role);
    for (const char* role : kLoFiRoles)
        if (role != leaveOut)
            xml += Role(role, role);
    return xml;
}

// The title is fixed as "lofi", which is what BuildScreen looks for; the gallery has to rename its
// three copies.
std::string LoFi(const std::string& params = LoFiRoles(), const std::string& attributes = "",
                 const std::string& at = R"(x="0" y="0" w="400" h="200")")
{
    return R"(<filterscreen_lofi title="lofi" )" + at
           + R"( min-frequency="20" max-frequency="20000" filter-curve-color="ff40a0ff" nyquist-color="ffff4040" )"
           + attributes + ">" + params + "</filterscreen_lofi>";
}

// Builds on the equaliser's fixture for its store helpers and undo counter, and so that the
// gallery can show both kinds of screen from one store.
class LoFiFilterScreenTest : public EQSpectrumTest
{
protected:
    LoFiFilterScreenTest()
    {
        AddDataParam(kLoFiIn, "audio-input", 8);
        AddDataParam(kLoFiOut, "audio-output", 8);
        AddStream(20, 48000.0f);
        AddStream(21, 48000.0f);
        BindStream(kLoFiIn, 20);
        BindStream(kLoFiOut, 21);
        for (std::uint32_t r = 0; r < 7; ++r)
            Add(kLoFi + r, kLoFiRoles[r], 0.0f);
        // The reduced rate: 0 .. 48 kHz.
        Range(kLoFi, 0.0f, 48000.0f);
        // A quarter of 48 kHz is a reduced rate of 12 kHz, hence the Nyquist frequency of 6 kHz in
        // the tests. The two dragged values start in the middle, so a drag can move them either
        // way.
        mStore.mParams[kLoFi].mValue = 0.25f;
        mStore.mParams[kLoFi + 1].mValue = 0.5f;
        mStore.mParams[kLoFi + 2].mValue = 0.5f;
    }

    LoFiFilterScreen* BuildScreen(const std::string& description = LoFi())
    {
        if (!Build(description))
            return nullptr;
        auto* screen = Find<LoFiFilterScreen>("lofi");
        if (screen != nullptr)
        {
            screen->SetUndoSystem([this] { return &mUndo; });
            // The screen reads the time from the test, which makes waits exact and free of real
            // delays.
            screen->SetClock([this] { return mNow; });
            screen->Tick();
        }
        return screen;
    }

    // Stands still until a test moves it forward.
    std::chrono::steady_clock::time_point mNow{};
};

// One role at a time is missing and has to be the one named. With no parameters at all the report
// names audio-input, the first in the order of checking.
TEST_F(LoFiFilterScreenTest, TheNamesAreCheckedInOrderAndOnlyTheFirstMissingOneIsReported)
{
    for (const std::string missing : {"audio-input", "audio-output", "freq", "freq-cont", "jitter", "pre-filter-on",
                                      "pre-filter-freq", "post-filter-on", "post-filter-freq"})
    {
        SCOPED_TRACE(missing);
        EXPECT_FALSE(Build(LoFi(LoFiRoles(missing))));
        EXPECT_NE(LastError().find(missing + " param not defined"), std::string::npos) << LastError();
    }
    EXPECT_FALSE(Build(LoFi("")));
    EXPECT_NE(LastError().find("audio-input param not defined"), std::string::npos) << LastError();
}

TEST_F(LoFiFilterScreenTest, TheFilterCurvesAreTheButterworthLowPassAtTheirShiftedCutoffs)
{
    LoFiFilterScreen* screen = BuildScreen();
    ASSERT_NE(screen, nullptr) << LastError();
    // Half of the reduced rate: 0.25 x 48000 / 2.
    EXPECT_FLOAT_EQ(screen->GetNyquist(), 6000.0f);
    EXPECT_FALSE(screen->IsPreFilterOn());
    // Exactly half way is off.
    mStore.SetFromHost(kLoFi + 3, 0.5f);
    EXPECT_FALSE(screen->IsPreFilterOn());
    mStore.SetFromHost(kLoFi + 3, 0.51f);
    EXPECT_TRUE(screen->IsPreFilterOn());
    struct Case
    {
        // The switch value maps to a cutoff of Nyquist x 2^(8 x (value - 0.5)): 0.25 gives 6000 /
        // 4 = 1500 Hz and 0 gives 6000 / 16 = 375 Hz. A value of 1 would give 96 kHz and is held
        // at the axis' end of 20 kHz.
        float value;
        float cutoff;
    };
    // -4 .. +4 octaves around the Nyquist frequency; 16 times it is past the axis' end.
    for (const Case c : {Case{0.5f, 6000.0f}, Case{0.25f, 1500.0f}, Case{0.0f, 375.0f}, Case{1.0f, 20000.0f}})
    {
        SCOPED_TRACE(c.value);
        mStore.SetFromHost(kLoFi + 4, c.value);
        // The argument false asks for the pre-filter, whose frequency was just set; true asks for
        // the post-filter.
        EXPECT_NEAR(screen->CutoffOf(false), c.cutoff, c.cutoff * 1e-5f);
        const auto points = screen->CurveOf(false);
        const auto& edges = screen->GetAnalysis().GetBandEdges();
        ASSERT_EQ(points.size(), edges.size());
        for (std::size_t i = 0; i < edges.size(); i += 13)
        {
            // 10 log10 |H|^2 of the second-order Butterworth low-pass; 90 % of the height at 0 dB,
            // the bottom 6 dB per 0.6 of the height below.
            const double db = -10.0 * std::log10(1.0 + std::pow(edges[i] / c.cutoff, 4.0));
            // At 0 dB the height is 0.9 x 200 = 180, and at the cutoff, -3.01 dB, about 89.7. Far
            // above the cutoff the heights turn negative: the points are not held at the bottom
            // edge, and a reader of them has to skip those outside the display.
            EXPECT_NEAR(points[i].y, (1.0 + db / 6.0) * 0.9 * 200.0, 0.05) << edges[i];
            EXPECT_EQ(points[i].x, static_cast<float>(i));
        }
    }
}

TEST_F(LoFiFilterScreenTest, TheNyquistMarkerFallsOnItsFrequencyOnceTheSpectrumIsReady)
{
    LoFiFilterScreen* screen = BuildScreen();
    ASSERT_NE(screen, nullptr) << LastError();
    ASSERT_TRUE(screen->IsReady());
    for (const float value : {0.05f, 0.25f, 0.5f})
    {
        mStore.SetFromHost(kLoFi, value);
        // The parameter's full range is a 48 kHz rate, so the marker's frequency is 24000 times
        // its value.
        const float nyquist = 24000.0f * value;
        const auto x = screen->NyquistX();
        ASSERT_TRUE(x.has_value());
        // The display's quick logarithm stays within a few thousandths of a decade.
        const auto& a = screen->GetAnalysis();
        // The axis ends at the description's 20 kHz, or one bin below half the stream's rate if
        // that is lower.
        const float top = std::min(24000.0f - std::ceil(a.GetBinWidth()), 20000.0f);
        // The place on a logarithmic axis starting at 20 Hz. With its end at 20 kHz, 6000 Hz is
        // log10(300) / 3 = 0.826 of the way across.
        const double exact = (a.GetDisplayPointCount() - 1) * std::log10(nyquist / 20.0) / std::log10(top / 20.0);
        EXPECT_NEAR(*x, exact, 1.5) << nyquist;
    }
    // A rate of 0 has no place on a logarithmic axis.
    mStore.SetFromHost(kLoFi, 0.0f);
    // The logarithm of 0 has no finite value, so the screen gives no position and a caller has to
    // check before it draws.
    EXPECT_FALSE(screen->NyquistX().has_value());
}

TEST_F(LoFiFilterScreenTest, IdleGivesTheNormalViewBackThreeHundredMillisecondsLater)
{
    LoFiFilterScreen* screen = BuildScreen();
    ASSERT_NE(screen, nullptr) << LastError();
    auto mode = SlotOf<void(const std::string&)>(*screen, "SetDisplayMode");
    // Idle does not change the view at once but sets a time for the return. A mode chosen 100 ms
    // later does not cancel it: at 299 ms the pre-filter still shows, and at 300 ms the normal
    // view is back.
    mode("idle");
    mNow += std::chrono::milliseconds(100);
    mode("pre-filter");
    EXPECT_EQ(screen->GetMode(), LoFiFilterScreen::Mode::PreFilter);
    mNow += std::chrono::milliseconds(199);
    screen->Tick();
    EXPECT_EQ(screen->GetMode(), LoFiFilterScreen::Mode::PreFilter);
    mNow += std::chrono::milliseconds(1);
    screen->Tick();
    EXPECT_EQ(screen->GetMode(), LoFiFilterScreen::Mode::Normal);
    mode("post-filter");
    // A name that is no mode leaves the current mode in place.
    mode("sideways");
    EXPECT_EQ(screen->GetMode(), LoFiFilterScreen::Mode::PostFilter);
}

TEST_F(LoFiFilterScreenTest, ADragPastTheDeadZoneEditsOneAxisAsOneGestureAndOneUndoStep)
{
    LoFiFilterScreen* screen = BuildScreen();
    ASSERT_NE(screen, nullptr) << LastError();
    screen->mouseDown(MouseOn(*screen, 100, 100));
    // 15 pixels to the right and 15 up are still inside the dead zone, so nothing is written and
    // no gesture begins.
    screen->mouseDrag(MouseOn(*screen, 115, 85));
    EXPECT_TRUE(mStore.mWrites.empty());
    // Out of the dead zone to the right: locked horizontal from there on.
    screen->mouseDrag(MouseOn(*screen, 117, 100));
    // The pointer is 10 pixels lower here, but the axis is locked, so the jitter keeps its 0.5.
    // The next drag runs far past the right edge and the value stops at exactly 1.
    screen->mouseDrag(MouseOn(*screen, 192, 110));
    screen->mouseDrag(MouseOn(*screen, 2000, 100));
    screen->mouseUp(MouseOn(*screen, 2000, 100));
    EXPECT_EQ(mStore.mParams[kLoFi + 1].mValue, 1.0f);
    EXPECT_EQ(mStore.mParams[kLoFi + 2].mValue, 0.5f);
    EXPECT_EQ(mUndo.mClosed, 1);
    EXPECT_EQ(mStore.mBeginEdits, 1);
    EXPECT_EQ(mStore.mEndEdits, 1);
    // Upwards: the jitter, 1/750 a pixel.
    screen->mouseDown(MouseOn(*screen, 100, 100));
    screen->mouseDrag(MouseOn(*screen, 100, 80));
    // Distance counts from where the drag left the dead zone, y = 80, and not from the press at
    // 100. From 80 to 5 are 75 pixels, and 75 / 750 adds 0.1. The one pixel sideways is ignored.
    screen->mouseDrag(MouseOn(*screen, 101, 5));
    screen->mouseUp(MouseOn(*screen, 101, 5));
    EXPECT_NEAR(mStore.mParams[kLoFi + 2].mValue, 0.5f + 75.0f / 750.0f, 1e-5f);
    EXPECT_EQ(mUndo.mClosed, 2);
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
}

// The gallery: each curve type over the live spectrum of a stream of its own, in a state of its
// own: the equaliser with its bell selected and hovered, the filter pair in the simple-circle
// style, the band outline open and closed, two engine curves filled between with a third hidden;
// below them the lo-fi screen with both filters, with its pre-filter brought forward, and plain.
const char* const kGalleryNames[] = {"g_eq", "g_filter", "g_band", "g_closed", "g_feedback"};

TEST_F(LoFiFilterScreenTest, TheGalleryShowsEveryScreenOverItsSpectrumWhereTheGeometrySays)
{
    // Five streams with ids 60 to 64 and handles 100 to 104, apart from those the fixtures use, so
    // that each display gets a spectrum of its own.
    for (std::uint32_t s = 0; s < 5; ++s)
    {
        AddDataParam(60 + s, "Live" + std::to_string(s), 8);
        AddStream(100 + s, 48000.0f);
        BindStream(60 + s, 100 + s);
    }
    // Set before the build: the low shelf at 12 dB, the bell at -12 dB and the low-pass at about 5
    // kHz with the high-pass at 120 Hz, so the curves have visible bends within the legend's
    // range.
    mStore.mParams[kEq + 1].mValue = 0.75f;
    mStore.mParams[kEq + 3].mValue = 0.05f;
    mStore.mParams[kEq + 4].mValue = 0.25f;
    mStore.mParams[kEq + 5].mValue = 0.6f;
    mStore.mParams[kEq + 6].mValue = 0.4f;
    mStore.mParams[kEq + 7].mValue = 0.7f;
    mStore.mParams[kEq + 8].mValue = 0.8f;
    mStore.mParams[kFilter].mValue = 0.25f;
    mStore.mParams[kFilter + 1].mValue = 0.8f;
    mStore.mParams[kFilter + 2].mValue = 0.005f;
    const auto live = [](int s) { return Role("Spectrum Stream 1", "Live" + std::to_string(s)); };
    // Shared attributes end with a space so that more can be appended directly. The amplitude
    // labels are off in these displays.
    const std::string look =
        R"(filter-legend-color="ffc0c0c0" db-lines-interval="10" bg-color="ff202830" display-amplitude-labels="0" )";
    const std::string simple = Role("High Pass Frequency", "Hp") + Role("Low Pass Frequency", "Lp");
    const std::string description =
        Display("force-eq", live(0) + EqRoles(), look + R"(filter-color="ffffc040")", "g_eq",
                R"(x="5" y="5" w="390" h="150")")
        + Display("force-filter", live(1) + FilterRoles(),
                  look + R"(filter-color="ff40ffc0" point-style="simple-circle" filter-control-selected-point-fill-color="ffff4080")",
                  "g_filter", R"(x="405" y="5" w="390" h="150")")
        + Display("simple-hp-lp", live(2) + simple, look + R"(filter-color="ffff80ff" padding-ratio="0.05")", "g_band",
                  R"(x="5" y="165" w="260" h="120")")
        + Display("simple-hp-lp", live(3) + simple, look + R"(filter-color="ff80c0ff" padding-ratio="0.05")",
                  "g_closed", R"(x="270" y="165" w="260" h="120")")
        + R"(<eq_spectrum title="g_feedback" x="535" y="165" w="260" h="120" nb-spectrum-streams="1"
              filter-curve-type="feedback" nb-filter-feedbacks="3" filter-color-1="ffff6040" filter-color-2="ff60a0ff"
              filter-color-3="ffffffff" fill-between-filters="1,2" fill-between-filters-color="6060ff60"
              min-frequency="20" max-frequency="20000" bg-color="ff202830">
              <multiple_params param="Live4"/><multiple_params param="Feedback0"/><multiple_params param="Feedback1"/>
              <multiple_params param="Feedback2"/><multiple_params param="Width"/></eq_spectrum>)"
        + LoFi(LoFiRoles(), "", R"(x="5" y="295" w="260" h="120")") + LoFi(LoFiRoles(), "", R"(x="270" y="295" w="260" h="120")")
        + LoFi(LoFiRoles(), R"(frequency-axis="lin" nyquist-thickness="3")", R"(x="535" y="295" w="260" h="120")");
    // Distinct titles for the three lo-fi screens.
    std::string titled = description;
    // Each turn finds the first title still reading "lofi". A renamed one no longer matches, since
    // the closing quote is part of the search, so the three screens are named in the order they
    // were written. The 12 is the length of the text replaced.
    for (const char* title : {"lofi_both", "lofi_pre", "lofi_plain"})
        titled.replace(titled.find(R"(title="lofi")"), 12, std::string(R"(title=")") + title + "\"");
    // Both filters on. Around the Nyquist frequency of 6 kHz, 0.4 puts the pre-filter at about 3.4
    // kHz and 0.55 the post-filter at about 7.9 kHz, which keeps the two curves apart.
    mStore.mParams[kLoFi + 3].mValue = 1.0f;
    mStore.mParams[kLoFi + 4].mValue = 0.4f;
    mStore.mParams[kLoFi + 5].mValue = 1.0f;
    mStore.mParams[kLoFi + 6].mValue = 0.55f;
    ASSERT_TRUE(Build(titled)) << LastError();
    // Counts the samples over both feeding loops, so that the sines continue from block to block
    // without a jump in phase.
    std::size_t played = 0;
    SlotOf<void(const std::string&)>(*Find("lofi_pre"), "SetDisplayMode")("pre-filter");
    // The three share the effect's streams: each is fed its own stretch of them.
    for (const char* name : {"lofi_both", "lofi_pre", "lofi_plain"})
    {
        // 40 blocks of 480 samples are 400 ms at 48 kHz, and the screen pulls after every tenth
        // block.
        for (int block = 0; block < 40; ++block, played += 480)
        {
            for (const std::uint64_t handle : {20u, 21u})
            {
                std::vector<float> samples(480, 0.0f);
                for (const double f : {120.0, 700.0, 2500.0})
                {
                    // The output stream carries the same tones 1.3 times higher, so the two
                    // spectra differ in the picture. The level falls as the frequency rises: 0.25
                    // at 120 Hz and 0.012 at 2.5 kHz.
                    const auto sine = VisualizersTest::Sine(f * (handle == 20u ? 1.0 : 1.3), 0.3 * 100.0 / f, 48000.0,
                                                            480, played);
                    for (std::size_t i = 0; i < samples.size(); ++i)
                        samples[i] += sine[i];
                }
                mHandles[handle]->Write(samples.data(), samples.size());
            }
            if (block % 10 == 9)
                Find<LoFiFilterScreen>(name)->Pull();
        }
        Find<LoFiFilterScreen>(name)->Tick();
    }
    // Both switches go off and on again through the host and end at the 1 they were built with.
    mStore.SetFromHost(kLoFi + 3, 0.0f);
    mStore.SetFromHost(kLoFi + 5, 0.0f);
    mStore.SetFromHost(kLoFi + 3, 1.0f);
    mStore.SetFromHost(kLoFi + 5, 1.0f);
    // Pink noise-like content: a few sines of falling level on each stream.
    for (int block = 0; block < 60; ++block, played += 480)
        for (std::uint32_t s = 0; s < 5; ++s)
        {
            std::vector<float> samples(480, 0.0f);
            for (const double f : {80.0, 250.0, 900.0, 3100.0, 9000.0})
            {
                // Each stream's tones lie a tenth higher than the one before. The highest is 9000
                // x 1.4 = 12.6 kHz, well below half the stream's rate.
                const auto sine = VisualizersTest::Sine(f * (1.0 + 0.1 * s), 0.2 * 100.0 / f, 48000.0, 480, played);
                for (std::size_t i = 0; i < samples.size(); ++i)
                    samples[i] += sine[i];
            }
            mHandles[100 + s]->Write(samples.data(), samples.size());
            if (block % 10 == 9)
                Find<EQSpectrum>(kGalleryNames[s])->Pull();
        }
    for (const char* name : kGalleryNames)
        Find<EQSpectrum>(name)->Tick();
    // 260 values match the width of the feedback display, one for each column. The curve to be
    // hidden is flat at 0 dB, which gives it a known row for the check further down.
    std::vector<float> lowCurve(260), highCurve(260), hidden(260, 0.0f);
    for (std::size_t i = 0; i < 260; ++i)
    {
        // The two curves run from -22 to -2 dB and from -1 to 11 dB, inside the legend's range, so
        // both can be seen along their whole length.
        lowCurve[i] = -12.0f + 10.0f * std::sin(static_cast<float>(i) / 30.0f);
        highCurve[i] = 5.0f + 6.0f * std::cos(static_cast<float>(i) / 45.0f);
    }
    SetFloats(kFeedback, lowCurve);
    SetFloats(kFeedback + 1, highCurve);
    SetFloats(kFeedback + 2, hidden);
    SlotOf<void(int, int)>(*Find("g_feedback"), "DisplayFilter")(3, 0);
    auto* eq = Find<EQSpectrum>("g_eq");
    const juce::Point<float> bell = eq->GetControlPointPosition(1);
    // A press and release in the same place selects the bell without moving it, so the position
    // taken before still holds when the pixel is checked.
    eq->mouseDown(MouseOn(*eq, bell.x, 150.0f - bell.y));
    eq->mouseUp(MouseOn(*eq, bell.x, 150.0f - bell.y));
    auto* filter = Find<EQSpectrum>("g_filter");
    const juce::Point<float> lp = filter->GetControlPointPosition(0);
    filter->mouseDown(MouseOn(*filter, lp.x, 150.0f - lp.y));
    // The low-pass point stays selected, but the pointer ends in the corner, away from it. No drag
    // event comes between, so the point does not move.
    filter->mouseUp(MouseOn(*filter, 0.0f, 0.0f));
    auto* closed = Find<EQSpectrum>("g_closed");
    const juce::Point<float> top = closed->GetControlPointPosition(1);
    closed->mouseDown(MouseOn(*closed, top.x, 120.0f - top.y));
    // 300 pixels is more than the display's width of 260, so the low-pass is certain to run into
    // the high-pass.
    closed->mouseDrag(MouseOn(*closed, top.x - 300.0f, 120.0f - top.y));
    closed->mouseUp(MouseOn(*closed, top.x - 300.0f, 120.0f - top.y));
    ASSERT_EQ(closed->GetBandOutline().size(), 3u);

    juce::Image gallery(juce::Image::ARGB, 800, 420, true);
    {
        // The inner block ends the drawing context before the image's pixels are read.
        juce::Graphics g(gallery);
        g.fillAll(juce::Colour(0xff181818));
        g.drawImageAt(UiTest::RenderSnapshot(*mRoot).getClippedImage({0, 0, 800, 420}), 0, 0);
    }
    // Each computed or sent curve is drawn in its colour at the height its values give.
    const auto curveLit = [&](EQSpectrum& display, std::size_t curve, juce::Colour colour) {
        // Samples every eleventh column and returns how many showed the colour and how many were
        // looked at, so the caller decides how many misses it allows.
        const auto& values = display.GetCurve(curve).mValues;
        int lit = 0;
        int inside = 0;
        for (std::size_t x = 12; x + 12 < values.size(); x += 11)
        {
            // Turns -30..20 dB into a height from the bottom: 0 dB in a display 150 high is 150 x
            // 30 / 50 = 90.
            const float y = static_cast<float>(display.getHeight()) * (values[x] + 30.0f) / 50.0f;
            // Columns where the curve runs along or past the top or bottom edge prove nothing and
            // are left out of both counts.
            if (y < 4.0f || y > static_cast<float>(display.getHeight()) - 4.0f)
                continue;
            ++inside;
            const int py = display.getY() + display.getHeight() - static_cast<int>(std::lround(y));
            bool found = false;
            // Two rows up and down allow for rounding and for the soft edges of the line.
            for (int dy = -2; dy <= 2 && !found; ++dy)
                found = UiTest::PixelIs(gallery, display.getX() + static_cast<int>(x), py + dy, colour, 50);
            lit += found ? 1 : 0;
        }
        // Without a minimum of columns, a curve wholly outside the display would pass with nothing
        // checked.
        EXPECT_GT(inside, 8);
        return std::pair{lit, inside};
    };
    for (const auto& [name, colour] : {std::pair{"g_eq", 0xffffc040u}, std::pair{"g_filter", 0xff40ffc0u}})
    {
        SCOPED_TRACE(name);
        // The control points cover a few columns of their curve.
        const auto [lit, inside] = curveLit(*Find<EQSpectrum>(name), 0, juce::Colour(colour));
        EXPECT_GE(lit, inside - 4);
    }
    auto* feedback = Find<EQSpectrum>("g_feedback");
    const auto [lit, inside] = curveLit(*feedback, 0, juce::Colour(0xffff6040));
    EXPECT_GE(lit, inside - 1);
    // The hidden curve leaves no pixel of its colour; the selected bell shows its filled disc.
    int white = 0;
    // The hidden curve is at 0 dB, and 120 x 30 / 50 puts it 72 pixels above the bottom. This is
    // the row where white would show.
    for (int x = 2; x < feedback->getWidth() - 2; ++x)
        white += UiTest::PixelIs(gallery, feedback->getX() + x, feedback->getY() + feedback->getHeight() - 72, juce::Colours::white, 10) ? 1 : 0;
    EXPECT_EQ(white, 0);
    EXPECT_TRUE(UiTest::PixelIs(gallery, eq->getX() + static_cast<int>(bell.x),
                                eq->getY() + 150 - static_cast<int>(bell.y), juce::Colours::white, 30));
    // The lo-fi screens: the filter drawn in front where its points say (the post-filter normally,
    // the pre-filter when brought forward), and the Nyquist marker.
    for (const auto& [name, post] : {std::pair{"lofi_both", true}, std::pair{"lofi_pre", false}})
    {
        SCOPED_TRACE(name);
        auto* lofi = Find<LoFiFilterScreen>(name);
        const auto points = lofi->CurveOf(post);
        int lit = 0;
        int inside = 0;
        for (std::size_t i = 10; i + 10 < points.size(); i += 12)
        {
            // The filter's points go below the display far above the cutoff, so these heights are
            // skipped before they are turned into rows.
            if (points[i].y < 4.0f || points[i].y > 116.0f)
                continue;
            ++inside;
            bool found = false;
            const int py = lofi->getY() + 120 - static_cast<int>(std::lround(points[i].y));
            // The curve's colour has full blue and the marker's has little, so the blue channel
            // tells them apart even where the spectrum shines through.
            for (int dy = -2; dy <= 2 && !found; ++dy)
                found = gallery.getPixelAt(lofi->getX() + static_cast<int>(points[i].x), py + dy).getBlue() > 200;
            lit += found ? 1 : 0;
        }
        EXPECT_GT(inside, 5);
        EXPECT_GE(lit, inside - 1);
        const auto x = lofi->NyquistX();
        ASSERT_TRUE(x.has_value());
        bool marker = false;
        for (int dx = -1; dx <= 1 && !marker; ++dx)
        {
            // The marker is looked for ten rows below the top, one column to either side of its
            // rounded place, and is known by strong red with little green and blue.
            const juce::Colour c = gallery.getPixelAt(lofi->getX() + static_cast<int>(std::lround(*x)) + dx, lofi->getY() + 10);
            marker = c.getRed() > 180 && c.getGreen() < 100 && c.getBlue() < 100;
        }
        EXPECT_TRUE(marker);
    }
    // Written after the checks. A failed expectation does not stop the test, so the picture is
    // there to look at, while a failed assertion ends the test before it.
    UiTest::WriteGalleryPage(gallery, "gallery-screens-spectrum.png");
}

} // namespace
