// The five-band parametric equaliser on a real builder over a parameter store: its tables, the
// curve against an independent evaluation of the usual shelf and peak designs, the grid, the
// drags that edit a band as one gesture and one undo step, the band selection and the
// descriptions that cannot make an editor.
#include "ui/listsmeters/ListsMetersTestSupport.h"
#include "ui/SmartComponentTestSupport.h"
#include "ui/CountingUndo.h"
#include "Widgets/Screens/DeprecatedParamEQ.h"
#include "Widgets/Screens/ParamEQ.h"

#include <gtest/gtest.h>

#include <CException.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>

namespace {

using namespace Norvane::JuceNorvaneLib::Widgets;
using ListsMetersTest::MouseOn;
namespace R = ParamEQResponse;

// 1..18 the band parameters in the editor's order, 19 the selected band.
constexpr std::uint32_t kSelection = 19;
// The position is the contract: kNames[i] belongs to parameter i + 1, and Params binds them to the
// editor in this same order. The switches therefore sit at ids 3, 7, 11, 15 and 18, and a shelf
// has no Q entry.
const char* const kNames[] = {"LowF", "LowG", "LowOn", "M1F", "M1G", "M1Q", "M1On", "M2F", "M2G", "M2Q",
                              "M2On", "M3F", "M3G", "M3Q", "M3On", "HighF", "HighG", "HighOn", "Band"};

// Takes the first count names. Nineteen is the full set, 18 leaves out the band selection, 17 also
// loses the high shelf's switch, and 14 is what the four-band editor needs.
std::string Params(int count)
{
    std::string xml;
    for (int i = 0; i < count; ++i)
        xml += std::string(R"(<multiple_params param=")") + kNames[i] + R"("/>)";
    return xml;
}

// At 301 by 121 there are 300 pixels of frequency axis and 120 of gain, which is where the 300 and
// 120 in the expectations below come from.
std::string Editor(const std::string& attributes = "", int count = 19)
{
    return R"(<param-eq title="eq" x="0" y="0" w="301" h="121" color="ff40c0ff" )" + attributes + ">" +
           Params(count) + "</param-eq>";
}

using UiTest::CountingUndo;

// The usual designs at 44.1 kHz, evaluated on the unit circle: the shelves of second order with
// a Butterworth corner, the peak with its bandwidth from Q.
double ReferenceDb(R::BandKind kind, double hz, double db, double q, double at)
{
    // The tangent maps the corner frequency so that the digital filter has its corner exactly at
    // hz. Without it the reference would drift from the requested frequency as hz nears half the
    // sample rate.
    const double k = std::tan(std::numbers::pi * hz / 44100.0);
    // The gain is taken without its sign, so v is never below 1. A cut is made further down by
    // turning the boost over.
    const double v = std::pow(10.0, std::fabs(db) / 20.0);
    const double k2 = k * k;
    const double r2 = std::sqrt(2.0);
    // Coefficients are held from the z * z term down to the constant, the order in which poly
    // reads them.
    std::array<double, 3> n{}, d{};
    switch (kind)
    {
    // At 0 Hz z is 1 and the sums are 4 * v * k2 over 4 * k2, so the gain there is v. The high
    // shelf gives 4 * v over 4 at z = -1, half the sample rate. Neither uses q.
    case R::BandKind::LowShelf:
        n = {1 + std::sqrt(2 * v) * k + v * k2, 2 * (v * k2 - 1), 1 - std::sqrt(2 * v) * k + v * k2};
        d = {1 + r2 * k + k2, 2 * (k2 - 1), 1 - r2 * k + k2};
        break;
    case R::BandKind::HighShelf:
        n = {v + std::sqrt(2 * v) * k + k2, 2 * (k2 - v), v - std::sqrt(2 * v) * k + k2};
        d = {1 + r2 * k + k2, 2 * (k2 - 1), 1 - r2 * k + k2};
        break;
    case R::BandKind::Peak:
        n = {1 + v * k / q + k2, 2 * (k2 - 1), 1 - v * k / q + k2};
        d = {1 + k / q + k2, 2 * (k2 - 1), 1 - k / q + k2};
        break;
    }
    // Swapping makes a cut the exact inverse of the boost of the same size: -20 dB computes v = 10
    // and then gives 1 / 10.
    if (db < 0.0)
        std::swap(n, d);
    const std::complex<double> z = std::polar(1.0, 2.0 * std::numbers::pi * at / 44100.0);
    const auto poly = [&](const std::array<double, 3>& c) { return c[0] * z * z + c[1] * z + c[2]; };
    return 20.0 * std::log10(std::abs(poly(n) / poly(d)));
}

// The five-band fixture, which the four-band tests below build on. Tests write start values
// straight into the store before BuildEditor, and use SetFromHost for a change the live editor has
// to follow.
class ParamEQTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    ParamEQTest()
    {
        // At 0.5 a gain is 0 dB and a frequency is 2018 Hz, so the untouched editor is flat and
        // its points lie over one another.
        for (std::uint32_t id = 1; id <= 18; ++id)
            AddParam(id, kNames[id - 1], 0.5f);
        for (const std::uint32_t on : {3u, 7u, 11u, 15u, 18u})
            mStore.mParams[on].mValue = 1.0f;
        // Five texts make band n the normalised value n / 4, so band 3 is 0.75 and band 1 is 0.25.
        AddParam(kSelection, "Band", 0.0f, {"0", "1", "2", "3", "4"});
    }

    // Null means that the build failed or no widget called eq was found. Calling it again in one
    // test builds a fresh editor over the same store, so values written earlier carry over.
    ParamEQ* BuildEditor(const std::string& description = Editor())
    {
        if (!Build(description))
            return nullptr;
        auto* eq = Find<ParamEQ>("eq");
        if (eq != nullptr)
            eq->SetUndoSystem([this] { return &mUndo; });
        return eq;
    }

    CountingUndo mUndo;
};

TEST_F(ParamEQTest, TheTablesMapValuesToHertzDecibelsAndQ)
{
    struct HzCase
    {
        float value, hz;
    };
    // Values outside 0 to 1 stop at the table's ends. Between entries the mapping is linear in
    // hertz: 0.55 lies halfway between the entries for 0.5 and 0.6, so it gives the mean of 2018
    // and 3242.0581.
    for (const HzCase& c : {HzCase{0.0f, 20.0f}, HzCase{0.1f, 130.105f}, HzCase{0.5f, 2018.0f}, HzCase{1.0f, 20000.0f},
                            HzCase{-0.2f, 20.0f}, HzCase{3.0f, 20000.0f}, HzCase{0.55f, (2018.0f + 3242.0581f) / 2}})
        EXPECT_NEAR(R::HzFor(c.value), c.hz, c.hz * 1e-5) << c.value;
    // 0.03, 0.37, 0.81 and 0.99 fall between table entries, so the way back has to undo the
    // interpolation and not just find an entry.
    for (const float v : {0.0f, 0.03f, 0.37f, 0.5f, 0.81f, 0.99f})
        EXPECT_NEAR(R::ValueFor(R::HzFor(v)), v, 1e-5) << v;
    EXPECT_EQ(R::ValueFor(10.0f), 0.0f);
    EXPECT_EQ(R::ValueFor(25000.0f), 1.0f);
    // A pointer in a band's own range: its ends are the table's ends.
    EXPECT_NEAR(R::ValueForPointer(100.0f, {100.0f, 1000.0f}), 0.0f, 1e-6);
    EXPECT_NEAR(R::ValueForPointer(1000.0f, {100.0f, 1000.0f}), 1.0f, 1e-6);
    EXPECT_NEAR(R::BandHz(1.0f, {100.0f, 1000.0f}), 1000.0f, 1e-3);
    EXPECT_NEAR(R::BandHz(0.0f, {100.0f, 1000.0f}), 100.0f, 1e-3);

    EXPECT_FLOAT_EQ(R::GainDbFor(0.5f), 0.0f);
    EXPECT_NEAR(R::GainDbFor(1.0f), 20.0f, 1e-5);
    EXPECT_NEAR(R::GainDbFor(0.0f), -20.0f, 1e-5);
    EXPECT_NEAR(R::GainDbFor(std::nanf("")), -20.0f, 1e-5);
    // The gain is linear in amplitude, not in decibels: 0.75 lies halfway between factors 1 and
    // 10, which is 5.5, or about 14.8 dB. Not a number counts as the lowest value.
    EXPECT_NEAR(R::GainDbFor(0.75f), 20.0 * std::log10(5.5), 1e-4);
    // The second argument turns the direction round, so the value 1 gives 20 when it is false and
    // 1 when it is true. The middle is 6 and not 10.5, so the mapping isn't a straight line.
    EXPECT_FLOAT_EQ(R::QFor(0.0f, false), 1.0f);
    EXPECT_FLOAT_EQ(R::QFor(1.0f, false), 20.0f);
    EXPECT_FLOAT_EQ(R::QFor(0.5f, false), 6.0f);
    EXPECT_FLOAT_EQ(R::QFor(1.0f, true), 1.0f);
    // 2 to the power of 1 - log10(1666) / 3 is about 0.950, the factor the editor puts on each
    // peak's Q.
    EXPECT_NEAR(R::FilterQ(1.0f, 1666), 0.950, 1e-3);

    // Thousands are written with K, and a fraction is cut to one decimal, not rounded: 142.27
    // gives 142.2, where rounding would give 142.3.
    for (const auto& [x, text] : std::vector<std::pair<double, std::string>>{
             {20000.0, "20K"}, {2500.0, "2.5K"}, {12.0, "12"}, {-15.0, "-15"}, {142.27, "142.2"}, {1000.0, "1K"}})
        EXPECT_EQ(R::FormatGridValue(x), text) << x;
}

TEST_F(ParamEQTest, TheCurveIsTheProductOfTheUsualDesignsWithTheirSignTurnedRound)
{
    struct Case
    {
        const char* what;
        std::map<std::uint32_t, float> values;
    };
    // Each case names just the parameters it changes. The other bands stay on at 0 dB, where
    // numerator and denominator are equal, so they add nothing to the sum.
    const std::vector<Case> cases = {
        {"low shelf boost", {{1, 0.2f}, {2, 0.8f}}},
        {"low shelf cut", {{1, 0.3f}, {2, 0.1f}}},
        {"peak boost, narrow", {{4, 0.45f}, {5, 0.9f}, {6, 0.7f}}},
        {"peak cut, wide", {{8, 0.6f}, {9, 0.2f}, {10, 0.0f}}},
        {"high shelf boost", {{16, 0.7f}, {17, 0.95f}}},
        {"high shelf cut", {{16, 0.85f}, {17, 0.05f}}},
        {"every band", {{2, 0.6f}, {5, 0.3f}, {9, 0.7f}, {13, 0.8f}, {14, 0.4f}, {17, 0.35f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The store outlives a case, so the values are put back first; otherwise the boost of one
        // case would leak into the next. The selection, id 19, is left alone.
        for (auto& [id, p] : mStore.mParams)
            if (id <= 18)
                p.mValue = (id == 3 || id == 7 || id == 11 || id == 15 || id == 18) ? 1.0f : 0.5f;
        for (const auto& [id, value] : c.values)
            mStore.mParams[id].mValue = value;
        ParamEQ* eq = BuildEditor();
        ASSERT_NE(eq, nullptr) << LastError();
        const auto value = [&](std::uint32_t id) { return static_cast<double>(mStore.mParams[id].mValue); };
        // A q of 0 means the band has no Q parameter; no parameter has that id.
        struct Band
        {
            R::BandKind kind;
            std::uint32_t f, g, q;
        };
        const Band bands[] = {{R::BandKind::LowShelf, 1, 2, 0},
                              {R::BandKind::Peak, 4, 5, 6},
                              {R::BandKind::Peak, 8, 9, 10},
                              {R::BandKind::Peak, 12, 13, 14},
                              {R::BandKind::HighShelf, 16, 17, 0}};
        for (const double at : {30.0, 80.0, 250.0, 700.0, 1500.0, 3000.0, 6000.0, 11000.0, 17000.0})
        {
            double expected = 0.0;
            for (const Band& b : bands)
            {
                // The reference takes the true filter Q, so the editor's scale for its 1666 axis
                // ratio is applied here by hand. For a shelf the 1.0 is a placeholder that
                // ReferenceDb doesn't read.
                const double q = b.q == 0 ? 1.0 : R::QFor(float(value(b.q)), false) * std::pow(2.0, 1 - std::log10(1666) / 3);
                // Adding decibels is the same as multiplying the bands' magnitudes.
                expected += ReferenceDb(b.kind, R::HzFor(float(value(b.f))), R::GainDbFor(float(value(b.g))), q, at);
            }
            EXPECT_NEAR(eq->DisplayedDb(at), expected, 1e-3) << at;
        }
    }
}

TEST_F(ParamEQTest, APeakShowsItsGainAtItsFrequencyAndABandThatIsOffNothing)
{
    mStore.mParams[4].mValue = 0.5f; // 2018 Hz
    mStore.mParams[5].mValue = 1.0f; // +20 dB
    ParamEQ* eq = BuildEditor();
    ASSERT_NE(eq, nullptr) << LastError();
    EXPECT_NEAR(eq->DisplayedDb(2018.0), 20.0, 1e-3);
    EXPECT_TRUE(eq->GetPoint(1).isVisible());
    // The point sits over the band: x on the log axis, y at the gain value.
    const float uw = 300.0f;
    // 2018 Hz lies at ln(2018 / 12) / ln(1666) = 0.6909 of the axis, 207.26 pixels, and the
    // position is rounded down to 207.
    EXPECT_EQ(eq->GetPoint(1).getBounds().getCentreX(),
              static_cast<int>(std::floor(std::log(2018.0 / 12.0) * uw / std::log(1666.0))));
    // The full gain sits on the first usable row: (1 - 1) * 120 + 1.
    EXPECT_EQ(eq->GetPoint(1).getBounds().getCentreY(), 1);
    // Parameter 7 is this peak's switch. The tight tolerance asks that the band drop out of the
    // sum altogether, not just become small.
    mStore.SetFromHost(7, 0.0f);
    EXPECT_NEAR(eq->DisplayedDb(2018.0), 0.0, 1e-9);
    EXPECT_FALSE(eq->GetPoint(1).isVisible());
}

TEST_F(ParamEQTest, AFlatEqualiserIsAStraightUnsmoothedLineAcrossTheMiddle)
{
    ParamEQ* eq = BuildEditor();
    ASSERT_NE(eq, nullptr) << LastError();
    const auto& ys = eq->GetCurveYs();
    ASSERT_GT(ys.size(), 290u);
    for (const float y : ys)
        EXPECT_FLOAT_EQ(y, 121.0f - 60.0f);
    const juce::Image image = UiTest::RenderSnapshot(*eq);
    for (const int x : {40, 150, 260})
        EXPECT_TRUE(UiTest::PixelIs(image, x, 61, juce::Colour(0xff40c0ff), 40)) << x;
    EXPECT_FALSE(UiTest::PixelIs(image, 150, 30, juce::Colour(0xff40c0ff), 40));
}

TEST_F(ParamEQTest, ABoostIsSmoothedOverFiveColumnsAndDrawnWhereItsGainSays)
{
    mStore.mParams[5].mValue = 0.9f;
    ParamEQ* eq = BuildEditor();
    ASSERT_NE(eq, nullptr) << LastError();
    const auto& xs = eq->GetCurveXs();
    const auto& ys = eq->GetCurveYs();
    // Rebuilds the unsmoothed curve from the editor's own mappings, so the loop below tests the
    // averaging alone.
    std::vector<float> raw;
    for (const float x : xs)
        raw.push_back(eq->YForDb(eq->DisplayedDb(eq->HzForX(x))));
    for (std::size_t i = 0; i < ys.size(); ++i)
    {
        // The window shrinks near the ends to stay symmetrical: the first and last points are
        // their own mean, their neighbours average three values, and from the third point on it is
        // five.
        const std::size_t w = std::min<std::size_t>({2, i, ys.size() - 1 - i});
        float mean = 0.0f;
        for (std::size_t j = i - w; j <= i + w; ++j)
            mean += raw[j] / static_cast<float>(2 * w + 1);
        ASSERT_NEAR(ys[i], mean, 1e-3) << i;
    }
    const juce::Image image = UiTest::RenderSnapshot(*eq);
    // The y axis points down, so the highest gain is the smallest y.
    const auto peak = static_cast<std::size_t>(std::min_element(ys.begin(), ys.end()) - ys.begin());
    EXPECT_TRUE(UiTest::PixelIs(image, static_cast<int>(xs[peak]), static_cast<int>(std::lround(ys[peak])),
                                juce::Colour(0xff40c0ff), 60));
}

TEST_F(ParamEQTest, TheDbGridStepsByTheIntegerPartOfThirtyOverItsLineCount)
{
    struct Case
    {
        int lines;
        int step;
    };
    // The division drops the remainder: 30 / 4 is 7 and 30 / 7 is 4, so the outermost lines
    // needn't reach 30 dB.
    for (const Case& c : {Case{4, 7}, Case{2, 15}, Case{7, 4}, Case{1, 30}})
    {
        ParamEQ* eq = BuildEditor(Editor("dB-lines=\"" + std::to_string(c.lines) + "\""));
        ASSERT_NE(eq, nullptr) << LastError();
        const std::vector<int> ys = eq->DbLineYs();
        ASSERT_EQ(ys.size(), static_cast<std::size_t>(2 * c.lines + 1));
        // 120 usable pixels for 60 dB: two pixels a decibel from the middle at 61.
        for (int v = -c.lines; v <= c.lines; ++v)
            EXPECT_EQ(ys[static_cast<std::size_t>(v + c.lines)], 61 - 2 * c.step * v) << c.lines << " " << v;
    }
}

TEST_F(ParamEQTest, DraggingAPointEditsItsBandAsOneGestureAndOneUndoStep)
{
    ParamEQ* eq = BuildEditor();
    ASSERT_NE(eq, nullptr) << LastError();
    DraggablePoint& point = eq->GetPoint(2);
    // Kept before the drag, because the point is moved to its new values while the mouse is still
    // down.
    const juce::Point<int> start = point.getBounds().getCentre();
    const int c = point.getWidth() / 2;
    point.mouseDown(MouseOn(point, float(c), float(c)));
    point.mouseDrag(MouseOn(point, float(c + 60), float(c - 36)));
    EXPECT_TRUE(mUndo.mOpen);
    point.mouseUp(MouseOn(point, float(c + 60), float(c - 36)));
    EXPECT_FALSE(mUndo.mOpen);
    EXPECT_EQ(mUndo.mNames, std::vector<std::string>{"Edit EQ Band"});
    // Frequency, gain and Q each get a gesture, though this drag leaves Q at 0.5. The selected
    // band, which the press also writes, gets none.
    EXPECT_EQ(mStore.mBeginEdits, 3);
    EXPECT_EQ(mStore.mEndEdits, 3);
    // Frequency from the x the point was moved to on the log axis, gain from its height.
    const double hz = 12.0 * std::pow(1666.0, (start.x + 60) / 300.0);
    EXPECT_NEAR(mStore.mParams[8].mValue, R::ValueFor(float(hz)), 1e-5);
    // From y 61 up 36 pixels is y 25, and (1 - 25) / 120 + 1 = 0.8.
    EXPECT_NEAR(mStore.mParams[9].mValue, (1.0f - float(start.y - 36)) / 120.0f + 1.0f, 1e-5);
    EXPECT_EQ(mStore.mParams[10].mValue, 0.5f);
    // The point follows the values, not the pointer.
    EXPECT_EQ(point.getBounds().getCentreY(), static_cast<int>((1.0f - mStore.mParams[9].mValue) * 120.0f) + 1);
    // Dragged beyond the widget, the values stop at their ends.
    point.mouseDown(MouseOn(point, float(c), float(c)));
    point.mouseDrag(MouseOn(point, float(c + 2000), float(c - 2000)));
    point.mouseUp(MouseOn(point, float(c + 2000), float(c - 2000)));
    EXPECT_EQ(mStore.mParams[8].mValue, 1.0f);
    EXPECT_EQ(mStore.mParams[9].mValue, 1.0f);
}

TEST_F(ParamEQTest, AnEditorRemovedMidDragEndsItsGesturesAndItsUndoStep)
{
    ParamEQ* eq = BuildEditor();
    ASSERT_NE(eq, nullptr) << LastError();
    DraggablePoint& point = eq->GetPoint(1);
    // No release follows this press. Tearing down the editor has to close the three gestures and
    // the undo step, or the host would be left with edits that never end.
    point.mouseDown(MouseOn(point, 3, 3));
    point.mouseDrag(MouseOn(point, 13, 3));
    EXPECT_TRUE(mUndo.mOpen);
    EXPECT_EQ(mStore.mBeginEdits, 3);
    mStoreBuilder.reset();
    mRoot->DeleteAllChildren();
    // The editor and its point are gone by now, so the checks may look only at the store and the
    // undo counter, which belong to the fixture.
    EXPECT_FALSE(mUndo.mOpen);
    EXPECT_EQ(mStore.mEndEdits, 3);
}

TEST_F(ParamEQTest, CtrlOrTheRightButtonDragsAPeaksQAndLeavesAShelfAlone)
{
    ParamEQ* eq = BuildEditor();
    ASSERT_NE(eq, nullptr) << LastError();
    // Each drag also goes 25 pixels sideways, which a Q drag must ignore. A positive dy is
    // downwards and lowers Q, one full range over 120 pixels.
    const auto drag = [&](int band, juce::ModifierKeys mods, float dy) {
        DraggablePoint& point = eq->GetPoint(band);
        const float c = float(point.getWidth() / 2);
        point.mouseDown(MouseOn(point, c, c, mods));
        point.mouseDrag(MouseOn(point, c + 25.0f, c + dy, mods));
        point.mouseUp(MouseOn(point, c + 25.0f, c + dy, mods));
    };
    drag(1, juce::ModifierKeys(juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier), 30.0f);
    EXPECT_NEAR(mStore.mParams[6].mValue, 0.5f - 30.0f / 120.0f, 1e-6);
    EXPECT_EQ(mStore.mParams[4].mValue, 0.5f);
    drag(3, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier), -90.0f);
    // 0.5 + 90 / 120 would be 1.25, so the value stops at 1.
    EXPECT_NEAR(mStore.mParams[14].mValue, 1.0f, 1e-6);
    // The press on the shelf still selects it and so may write the selection. Comparing from this
    // count onwards shows that nothing else is written.
    const std::size_t writes = mStore.mWrites.size();
    drag(0, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier), 30.0f);
    for (std::size_t i = writes; i < mStore.mWrites.size(); ++i)
        EXPECT_EQ(mStore.mWrites[i].mParamId, kSelection);
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
}

TEST_F(ParamEQTest, ADoubleClickResetsTheGainButNotWithTheRightButton)
{
    mStore.mParams[17].mValue = 0.9f;
    ParamEQ* eq = BuildEditor();
    ASSERT_NE(eq, nullptr) << LastError();
    DraggablePoint& point = eq->GetPoint(4);
    point.mouseDoubleClick(MouseOn(point, 3, 3, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)));
    EXPECT_EQ(mStore.mParams[17].mValue, 0.9f);
    point.mouseDoubleClick(MouseOn(point, 3, 3));
    EXPECT_EQ(mStore.mParams[17].mValue, 0.5f);
    // A single name in the list shows that the refused right double click opened no undo step of
    // its own.
    EXPECT_EQ(mUndo.mNames, std::vector<std::string>{"Reset EQ Gain"});
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
}

TEST_F(ParamEQTest, TheSelectedBandFollowsPressesAndItsParameterWithoutEchoingItBack)
{
    ParamEQ* eq = BuildEditor();
    ASSERT_NE(eq, nullptr) << LastError();
    DraggablePoint& point = eq->GetPoint(3);
    point.mouseDown(MouseOn(point, 3, 3));
    point.mouseUp(MouseOn(point, 3, 3));
    EXPECT_EQ(eq->GetSelectedBand(), 3);
    EXPECT_NEAR(mStore.mParams[kSelection].mValue, 0.75f, 1e-6);
    int selectionWrites = 0;
    // The selection is written without notification, and once for the press and release together.
    for (const UiTest::Write& w : mStore.mWrites)
        if (w.mParamId == kSelection)
        {
            ++selectionWrites;
            EXPECT_FALSE(w.mNotify);
        }
    EXPECT_EQ(selectionWrites, 1);
    // Pressing it again writes nothing; the host choosing band 1 selects it and writes nothing back.
    point.mouseDown(MouseOn(point, 3, 3));
    point.mouseUp(MouseOn(point, 3, 3));
    const std::size_t writes = mStore.mWrites.size();
    // 0.25 is band 1 of 0 to 4. A write in answer would send the host's own change back to it, so
    // the number of writes has to stay the same.
    mStore.SetFromHost(kSelection, 0.25f);
    EXPECT_EQ(eq->GetSelectedBand(), 1);
    EXPECT_EQ(mStore.mWrites.size(), writes);
}

TEST_F(ParamEQTest, ABandFrequencyWithARangeOfItsOwnIsDrawnAndDraggedInIt)
{
    mStore.mParams[4].mMin = 100.0f;
    mStore.mParams[4].mMax = 1000.0f;
    mStore.mParams[4].mValue = 1.0f;
    ParamEQ* eq = BuildEditor();
    ASSERT_NE(eq, nullptr) << LastError();
    EXPECT_TRUE(eq->GetRange(1).IsSet());
    // At value 1 the band is at the top of its own range, 1000 Hz, not at the table's 20000 Hz.
    // That is 0.596 of the axis, which rounds down to x 178.
    EXPECT_EQ(eq->GetPoint(1).getBounds().getCentreX(),
              static_cast<int>(std::floor(std::log(1000.0 / 12.0) * 300.0 / std::log(1666.0))));
    EXPECT_FALSE(eq->GetRange(2).IsSet());
    EXPECT_TRUE(eq->GetRange(0).IsSet());
}

TEST_F(ParamEQTest, DescriptionsThatCannotMakeAnEditorAreRefused)
{
    const struct
    {
        std::string description;
        const char* error;
    } refusals[] = {
        {Editor("", 17), "needs 18 parameters"},
        {Editor("freq-lines=\"0\""), "mNumGridLines must be greater than 0. widgets/ParamEQEditor"},
        {Editor("dB-lines=\"0\""), "dB-lines must be at least 1"},
        {Editor("dB-lines=\"-2\""), "dB-lines must be at least 1"},
        {Editor("point-size=\"0\""), "point-size must be at least 1"},
        {Editor("pin-image=\"NoSuchPin\""), "Can't find image NoSuchPin for param-eq "},
    };
    for (const auto& refusal : refusals)
    {
        SCOPED_TRACE(refusal.description);
        EXPECT_FALSE(Build(refusal.description));
        EXPECT_NE(LastError().find(refusal.error), std::string::npos) << LastError();
    }
    // Eighteen parameters make an editor without a band selection.
    ParamEQ* eq = BuildEditor(Editor("", 18));
    ASSERT_NE(eq, nullptr) << LastError();
    DraggablePoint& point = eq->GetPoint(2);
    point.mouseDown(MouseOn(point, 3, 3));
    point.mouseUp(MouseOn(point, 3, 3));
    // The parameter exists in the store but isn't bound to this editor, so pressing band 2 leaves
    // it at its start value.
    EXPECT_EQ(mStore.mParams[kSelection].mValue, 0.0f);
}

// Both editors read their switches as integers: only 1 is on. A press on them is heard as a click
// at once.
TEST_F(ParamEQTest, SwitchesAreOnOnlyAtOneAndAPressIsAClick)
{
    const struct
    {
        const char* text;
        // The text is read up to the end of its integer part: "1.9" gives 1 and is on, while
        // "true" has no integer to read and is off.
        bool on;
    } switches[] = {{"1", true}, {"0", false}, {"2", false}, {"true", false}, {"1.9", true}, {"-1", false}};
    for (const auto& s : switches)
    {
        SCOPED_TRACE(s.text);
        const std::string value = std::string("=\"") + s.text + "\" ";
        ParamEQ* eq = BuildEditor(Editor("draw-grid" + value + "draw-glow" + value + "inverted-q" + value));
        ASSERT_NE(eq, nullptr) << LastError();
        EXPECT_EQ(eq->GetOptions().drawGrid, s.on);
        EXPECT_EQ(eq->GetOptions().drawGlow, s.on);
        EXPECT_EQ(eq->GetOptions().invertedQ, s.on);
        EXPECT_TRUE(eq->GetClickOnMouseDown());
        // The four-band editor reads its two the same way.
        rapidxml::xml_document<> doc;
        // rapidxml parses in place and its nodes point into this string, so it has to be writable
        // and live as long as the document.
        std::string xml = R"(<param-eq title="old" draw-grid=")" + std::string(s.text) + R"(" draw-glow=")" + s.text
                          + R"(">)" + Params(14) + "</param-eq>";
        doc.parse<0>(xml.data());
        // Create is called directly, past the builder's choice between the two editors. It borrows
        // the context of the builder left by BuildEditor above, so that call has to come first.
        const auto old = DeprecatedParamEQ::Create(*doc.first_node(), "old", mStoreBuilder->GetContext());
        EXPECT_EQ(old->GetOptions().drawGrid, s.on);
        EXPECT_EQ(old->GetOptions().drawGlow, s.on);
        EXPECT_TRUE(old->GetClickOnMouseDown());
    }
}

// The earlier four-band editor over the first fourteen parameters of the fixture read as its
// bands: 1..3 low shelf, 4..7 the first peak, 8..11 the second, 12..14 the high shelf.
class DeprecatedParamEQTest : public ParamEQTest
{
protected:
    // The markers apart: frequencies at a tenth, 0.35, 0.6 and 0.85.
    DeprecatedParamEQTest()
    {
        // Spread out so that a press on one marker can't land on another. Parameter 14, the last
        // of the high shelf's three, keeps the base fixture's 0.5, and the tests here rely on that
        // band being on.
        mStore.mParams[1].mValue = 0.1f;
        mStore.mParams[4].mValue = 0.35f;
        mStore.mParams[8].mValue = 0.6f;
        mStore.mParams[12].mValue = 0.85f;
    }

    // Makes the editor without a builder, so the steps after construction are done by hand: it is
    // sized before it is laid out, and then told of a change that names no parameter. A second
    // call destroys the editor of the first, so an earlier pointer must not be used afterwards. If
    // the constructor throws, mOld keeps what it had.
    DeprecatedParamEQ* Make(DeprecatedParamEQ::Options options = {}, int count = 14)
    {
        options.colour = juce::Colour(0xffffc040);
        std::vector<std::uint32_t> ids;
        for (int i = 1; i <= count; ++i)
            ids.push_back(static_cast<std::uint32_t>(i));
        mOld = std::make_unique<DeprecatedParamEQ>("old", &mStore, ids, options);
        mOld->SetUndoSystem([this] { return &mUndo; });
        mRoot->addAndMakeVisible(*mOld);
        mOld->setBounds(0, 0, 335, 135);
        mOld->UpdateAfterChildrenLoading();
        mOld->OnParamValueChanged(DeprecatedParamEQ::kNoParam);
        return mOld.get();
    }
    // Positions are in the editor's coordinates and the events go to the editor itself, because
    // its markers are found by HitTest and aren't components of their own.
    void Click(DeprecatedParamEQ& eq, juce::Point<int> at, juce::Point<int> to, juce::ModifierKeys mods = {})
    {
        eq.mouseDown(MouseOn(eq, float(at.x), float(at.y), mods));
        eq.mouseDrag(MouseOn(eq, float(to.x), float(to.y), mods));
        eq.mouseUp(MouseOn(eq, float(to.x), float(to.y), mods));
    }

    // Declared in the derived fixture, so it is destroyed before the store, the undo counter and
    // the root component it refers to.
    std::unique_ptr<DeprecatedParamEQ> mOld;
};

TEST_F(DeprecatedParamEQTest, TheCurveIsTheSameBandDesignsOverItsOwnAxisAndGainRange)
{
    mStore.mParams[2].mValue = 0.8f;
    mStore.mParams[5].mValue = 0.2f;
    mStore.mParams[6].mValue = 0.7f;
    mStore.mParams[13].mValue = 0.65f;
    DeprecatedParamEQ::Options options;
    // These ends make the integer ratio 500, so the peaks' Q is scaled by 2 to the power of 1 -
    // log10(500) / 3, about 1.07, and not by the 0.95 of the five-band editor.
    options.minHz = 30;
    options.maxHz = 15000;
    DeprecatedParamEQ* eq = Make(options);
    // 500 is the integer quotient of the axis ends, which also sets the peaks' Q.
    const ParamEQResponse::Plot plot = eq->GetPlot();
    EXPECT_EQ(plot.ratio, 500);
    EXPECT_EQ(plot.left, 35.0f);
    EXPECT_EQ(plot.top, 5.0f);
    EXPECT_EQ(plot.bottom, 14.0f);
    const auto value = [&](std::uint32_t id) { return mStore.mParams[id].mValue; };
    const double qScale = std::pow(2.0, 1 - std::log10(500.0) / 3);
    for (const double at : {40.0, 120.0, 600.0, 2500.0, 9000.0})
    {
        const double expected = ReferenceDb(R::BandKind::LowShelf, R::HzFor(value(1)), R::GainDbFor(value(2)), 1.0, at)
                                + ReferenceDb(R::BandKind::Peak, R::HzFor(value(4)), R::GainDbFor(value(5)),
                                              R::QFor(value(6), false) * qScale, at)
                                + ReferenceDb(R::BandKind::Peak, R::HzFor(value(8)), R::GainDbFor(value(9)),
                                              R::QFor(value(10), false) * qScale, at)
                                + ReferenceDb(R::BandKind::HighShelf, R::HzFor(value(12)), R::GainDbFor(value(13)), 1.0, at);
        EXPECT_NEAR(eq->DisplayedDb(at), expected, 1e-3) << at;
    }
    // The plot spans +/-40 dB over its usable height.
    EXPECT_FLOAT_EQ(plot.YForDb(0.0), 135.0f - 14.0f - 116.0f / 2.0f);
    EXPECT_FLOAT_EQ(plot.YForDb(20.0), 135.0f - 14.0f - 116.0f * 0.75f);
}

TEST_F(DeprecatedParamEQTest, APressOnAMarkerMovesItsBandToThePointerAsOneUndoStep)
{
    DeprecatedParamEQ* eq = Make();
    const juce::Point<int> marker = eq->MarkerCentre(1);
    // Beyond the hit radius (three times the point size, squared): nothing is edited.
    Click(*eq, marker + juce::Point<int>(6, 0), marker + juce::Point<int>(40, 20));
    EXPECT_TRUE(mStore.mWrites.empty());
    EXPECT_EQ(mStore.mBeginEdits, 0);
    EXPECT_EQ(mUndo.mClosed, 0);
    // Within it: the band follows the pointer, not an offset.
    const juce::Point<int> press = marker + juce::Point<int>(3, 4);
    eq->mouseDown(MouseOn(*eq, float(press.x), float(press.y)));
    const ParamEQResponse::Plot plot = eq->GetPlot();
    // The press alone already moves the band, before any drag, and it takes the frequency under
    // the pointer itself.
    EXPECT_NEAR(mStore.mParams[4].mValue, R::ValueFor(float(plot.HzForX(press.x))), 1e-5);
    EXPECT_NEAR(mStore.mParams[5].mValue, (plot.top - float(press.y)) / plot.UsableHeight() + 1.0f, 1e-5);
    // Far below the widget, so the gain has to stop at 0.
    eq->mouseDrag(MouseOn(*eq, float(press.x + 30), 500.0f));
    EXPECT_EQ(mStore.mParams[5].mValue, 0.0f);
    EXPECT_EQ(eq->GetDraggedBand(), 1);
    eq->mouseUp(MouseOn(*eq, float(press.x + 30), 500.0f));
    EXPECT_EQ(eq->GetDraggedBand(), -1);
    EXPECT_EQ(mUndo.mClosed, 1);
    // Frequency and gain only: unlike the five-band editor, this one opens no gesture for a Q it
    // doesn't change.
    EXPECT_EQ(mStore.mBeginEdits, 2);
    EXPECT_EQ(mStore.mEndEdits, 2);
    // With Ctrl a peak's Q follows the vertical movement; a shelf keeps its values.
    const juce::Point<int> second = eq->MarkerCentre(2);
    const juce::ModifierKeys ctrl(juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier);
    Click(*eq, second, second + juce::Point<int>(50, -29), ctrl);
    // 29 of 116 usable pixels upwards add 0.25, from 0.5 to 0.75. The 50 pixels sideways leave the
    // frequency alone.
    EXPECT_NEAR(mStore.mParams[10].mValue, 0.5f + 29.0f / plot.UsableHeight(), 1e-5);
    EXPECT_EQ(mStore.mParams[8].mValue, 0.6f);
    const auto writes = mStore.mWrites.size();
    Click(*eq, eq->MarkerCentre(0), eq->MarkerCentre(0) + juce::Point<int>(30, 30), ctrl);
    // There is no selection parameter here, so a Ctrl drag on a shelf must not write anything at
    // all.
    EXPECT_EQ(mStore.mWrites.size(), writes);
}

TEST_F(DeprecatedParamEQTest, TheNearestMarkerWinsAndTheLowerBandOnATieAndABandThatIsOffIsNeverHit)
{
    // Both peaks at one place: the first takes the press.
    mStore.mParams[8].mValue = mStore.mParams[4].mValue;
    DeprecatedParamEQ* eq = Make();
    EXPECT_EQ(eq->HitTest(eq->MarkerCentre(1)), 1);
    mStore.SetFromHost(7, 0.0f);
    EXPECT_FALSE(eq->IsBandOn(1));
    // With the first peak off, the same spot now goes to the second. Once that is off too, nothing
    // is left there and the result is -1.
    EXPECT_EQ(eq->HitTest(eq->MarkerCentre(2)), 2);
    mStore.SetFromHost(11, 0.0f);
    EXPECT_EQ(eq->HitTest(eq->MarkerCentre(2)), -1);
}

TEST_F(DeprecatedParamEQTest, AReleaseOnAWidgetDisabledMidDragStillEndsTheHostEdits)
{
    DeprecatedParamEQ* eq = Make();
    const juce::Point<int> marker = eq->MarkerCentre(3);
    eq->mouseDown(MouseOn(*eq, float(marker.x), float(marker.y)));
    eq->mouseDrag(MouseOn(*eq, float(marker.x - 20), float(marker.y)));
    EXPECT_TRUE(mUndo.mOpen);
    // The release reaches a disabled widget. It must not be ignored, or the gestures and the undo
    // step would stay open.
    eq->setEnabled(false);
    eq->mouseUp(MouseOn(*eq, float(marker.x - 20), float(marker.y)));
    EXPECT_FALSE(mUndo.mOpen);
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
    // Hidden mid-drag, likewise.
    eq->setEnabled(true);
    // The first drag left the marker 20 pixels to the left, so the second press has to aim there
    // to hit it.
    eq->mouseDown(MouseOn(*eq, float(marker.x - 20), float(marker.y)));
    eq->mouseDrag(MouseOn(*eq, float(marker.x - 40), float(marker.y)));
    // Hiding is enough by itself here: no release is sent before the checks.
    eq->setVisible(false);
    EXPECT_FALSE(mUndo.mOpen);
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
}

TEST_F(DeprecatedParamEQTest, TheGridDrawsOneLineFewerThanItsDivisionsAndNothingWithoutIt)
{
    DeprecatedParamEQ* eq = Make();
    const juce::Image image = UiTest::RenderSnapshot(*eq);
    // Along a row just above the bottom margin, right of the frame: ten vertical lines in the grid
    // colour, one per inner division of the default eleven.
    const int y = 135 - 14 - 3;
    int lines = 0;
    bool inLine = false;
    for (int x = 39; x < 320; ++x)
    {
        const bool grid = image.getPixelAt(x, y).getAlpha() > 40;
        // Counts where a line begins, so one that covers two pixel columns still counts once.
        lines += grid && !inLine ? 1 : 0;
        inLine = grid;
    }
    EXPECT_EQ(lines, 10);
    DeprecatedParamEQ::Options plain;
    plain.drawGrid = false;
    eq = Make(plain);
    const ParamEQResponse::Plot plot = eq->GetPlot();
    // Without the grid there are no labels to make room for, and the margins shrink to 0, 1, 1 and
    // 0.
    EXPECT_EQ(std::vector<float>({plot.left, plot.top, plot.right, plot.bottom}), std::vector<float>({0, 1, 1, 0}));
}

TEST_F(DeprecatedParamEQTest, DescriptionsThatWouldDivideByZeroAreRefused)
{
    // Gives the text of the exception, or an empty string when the editor was made after all, in
    // which case the search for the message fails the test.
    const auto refused = [&](DeprecatedParamEQ::Options o, int count) {
        try
        {
            Make(o, count);
        }
        catch (const Norvane::CException& e)
        {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_NE(refused({}, 13).find("needs 14 parameters"), std::string::npos);
    DeprecatedParamEQ::Options o;
    o.dbLines = 0;
    EXPECT_NE(refused(o, 14).find("dB-lines"), std::string::npos);
    o = {};
    o.minHz = 0;
    EXPECT_NE(refused(o, 14).find("min-freq"), std::string::npos);
    o = {};
    // The integer quotient 1500 / 1000 is 1, whose logarithm is 0, and the axis divides by that
    // logarithm. A maximum above the minimum is therefore not enough.
    o.minHz = 1000;
    o.maxHz = 1500;
    EXPECT_NE(refused(o, 14).find("max-freq"), std::string::npos);
    // Through the description: one end of the axis without the other.
    rapidxml::xml_document<> doc;
    std::string xml = R"(<param-eq title="old" min-freq="20"/>)";
    doc.parse<0>(xml.data());
    // The editor built here isn't under test; the build supplies the context that Create needs.
    ASSERT_TRUE(Build(Editor()));
    EXPECT_THROW(DeprecatedParamEQ::Create(*doc.first_node(), "old", mStoreBuilder->GetContext()), Norvane::CException);
}

// The tag makes the four-band editor only in a part's view of the instrument whose parts were made
// with it; the main interface and every other instrument get the five-band one.
TEST_F(DeprecatedParamEQTest, TheTagMakesTheFourBandEditorOnlyInTheOldInstrumentsParts)
{
    struct Case
    {
        std::uint32_t slot;
        const char* instrument;
        bool fourBands;
    };
    // Slot 0 is the main interface and higher slots are parts. The old instrument gets the
    // four-band editor in slots 1 and 3 but not in 0, and another name or none at all gets the
    // five-band one.
    for (const Case& c : {Case{0, "Ostrel", false}, Case{1, "Ostrel", true}, Case{3, "Ostrel", true},
                          Case{1, "Tarsel3", false}, Case{2, "", false}})
    {
        // Both are set before the build, since the tag is turned into one editor or the other
        // while building. The two checks below together require that exactly one kind exists.
        mProcessorSlot = c.slot;
        mInstrumentName = c.instrument;
        ASSERT_TRUE(Build(Editor())) << LastError();
        EXPECT_EQ(Find<DeprecatedParamEQ>("eq") != nullptr, c.fourBands) << c.slot << " " << c.instrument;
        EXPECT_EQ(Find<ParamEQ>("eq") != nullptr, !c.fourBands) << c.slot << " " << c.instrument;
    }
}

} // namespace
