// The multi-band equaliser on a real builder over a parameter store: each band's magnitude
// against an independent evaluation of the analog prototypes, the summed curve on its dB axis,
// the decade grid, the drags, wheel and double clicks that edit a band as one undo step with one
// gesture per parameter, the edited band, and the descriptions refused.
#include "ui/listsmeters/ListsMetersTestSupport.h"
#include "ui/CountingUndo.h"
#include "ui/SmartComponentTestSupport.h"
#include "ui/screens/ScreensTestSupport.h"
#include "Widgets/Screens/MultiBandEQ.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace {

using Norvane::JuceNorvaneLib::Widgets::DraggablePoint;
using Norvane::JuceNorvaneLib::Widgets::MultiBandEQ;
using Norvane::JuceNorvaneLib::Widgets::MultiBandEQBand;
using ListsMetersTest::MouseOn;

// Band b's parameters: 10 b + 1 Freq, + 2 Gain, + 3 Q, + 4 Active, + 5 FreqControl; 90 the
// edited band, 91 the scale.
constexpr std::uint32_t kEdited = 90;
constexpr std::uint32_t kScale = 91;

// Roles are zero based, as in BandXml's table, and the + 1 keeps an id from being zero. Band 2's
// gain is 10 * 2 + 1 + 1 = 22. Five roles fit within a band's ten ids, and the highest id in use,
// band 3's FreqControl at 35, stays clear of 90 and 91.
std::uint32_t Id(int band, int role)
{
    return static_cast<std::uint32_t>(10 * band + role + 1);
}

// Emits one child element per role found in the roles text, in table order whatever order the
// caller wrote. The param names must match those the fixture registers, B plus the band number
// plus the role, so "B1Gain" belongs to band 1.
std::string BandXml(int band, const std::string& type, const std::string& roles = "Freq Gain Q Active FreqControl",
                    const std::string& attributes = "")
{
    static const char* const kRoles[] = {"Freq", "Gain", "Q", "Active", "FreqControl"};
    std::string xml = R"(<band type=")" + type + R"(" )" + attributes + ">";
    // The test is a plain substring search. "Freq Gain" gives no FreqControl, but a list that
    // names FreqControl gives Freq as well, since the shorter name is part of the longer one.
    for (int r = 0; r < 5; ++r)
        if (roles.find(kRoles[r]) != std::string::npos)
            xml += std::string(R"(<multiple_params title=")") + kRoles[r] + R"(" param="B)" + std::to_string(band)
                   + kRoles[r] + R"("/>)";
    return xml + "</band>";
}

// The size sets the numbers used below: 300 pixels give 300 frequency columns, and a height of 121
// leaves 120 steps for 30 dB, four pixels a decibel with 0 dB at y 60. The own elements, such as
// the edited band or the scale, go before the bands.
std::string Editor(const std::string& bands, const std::string& own = "", const std::string& attributes = "")
{
    return R"(<multibandeq title="mb" x="0" y="0" w="300" h="121" fg-color="ff40c0ff" grid-color="ff606060" )"
           + attributes + ">" + own + bands + "</multibandeq>";
}

// |H(jw)| of the usual analog prototypes, w = f / f0, A = 10^(dB / 40).
double PrototypeMagnitude(MultiBandEQBand::Type type, double f, double f0, double db, double q)
{
    // Half of the gain goes into a, because the prototypes apply it twice. For a peak at its own
    // frequency s is j, s * s + 1 vanishes, and the ratio left is (a / q) / (1 / (a * q)) = a * a.
    // At +6 dB that is 1.41 squared, about 2.
    const double a = std::pow(10.0, db / 40.0);
    const std::complex<double> s(0.0, f / f0);
    switch (type)
    {
    // As s goes to 0 this tends to a * a, the full gain, and as s grows it tends to 1. The high
    // shelf below swaps the two ends.
    case MultiBandEQBand::Type::LowShelf:
        return std::abs(a * (s * s + std::sqrt(a) / q * s + a) / (a * s * s + std::sqrt(a) / q * s + 1.0));
    case MultiBandEQBand::Type::HiShelf:
        return std::abs(a * (a * s * s + std::sqrt(a) / q * s + 1.0) / (s * s + std::sqrt(a) / q * s + a));
    case MultiBandEQBand::Type::Peak:
        return std::abs((s * s + a / q * s + 1.0) / (s * s + s / (a * q) + 1.0));
    }
    // Reached only by a type outside the three cases. It leaves the product of the bands
    // unchanged.
    return 1.0;
}

// A drag event on the point: pressed at from, now at to (the point reads the movement since the press).
juce::MouseEvent DragOn(juce::Component& c, juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods)
{
    // One time serves as both the event time and the press time. The press position is passed
    // separately from the current one, so a drag from (c, c) to (c - 50, c - 30) reads as a
    // movement of (-50, -30).
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), to, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &c, &c, now, from, now, 1, false);
}

// Registers the parameters for four complete bands, whichever of them a test's description goes on
// to use. Values set in the store before BuildEditor are the ones the editor starts from; later
// changes go through SetFromHost so that the live editor hears of them.
class MultiBandEQTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    MultiBandEQTest()
    {
        static const char* const kRoles[] = {"Freq", "Gain", "Q", "Active", "FreqControl"};
        for (int b = 0; b < 4; ++b)
            for (int r = 0; r < 5; ++r)
            {
                const std::uint32_t id = Id(b, r);
                // Active starts at 1, so a band is on unless a test turns it off. The rest start
                // at 0.5, which is 0 dB for the gain range of -15 to 15, so an untouched editor is
                // flat.
                AddParam(id, "B" + std::to_string(b) + kRoles[r], r == 3 ? 1.0f : 0.5f);
                // Freq and FreqControl share one range, so the same normalised value means the
                // same frequency in both.
                if (r == 0 || r == 4)
                    Range(id, 20.0f, 20000.0f);
                else if (r == 1)
                    Range(id, -15.0f, 15.0f);
                else if (r == 2)
                    Range(id, 0.1f, 2.0f);
            }
        // The four texts must equal the number of bands in a description that binds this
        // parameter; with one band the build is refused, as the last test shows. Band j is stored
        // as j / 3.
        AddParam(kEdited, "Edited", 0.0f, {"1", "2", "3", "4"});
        AddParam(kScale, "Scale", 1.0f);
    }
    void Range(std::uint32_t id, float min, float max) { ScreensTest::SetRange(mStore, id, min, max); }
    float Real(std::uint32_t id) { return ScreensTest::RealValue(mStore, id); }
    // Returns null when the build fails or the widget isn't found, so callers assert on it and
    // print LastError. The undo system is attached after the build and hands out the fixture's own
    // counter, which lets a test check the steps without asking the editor.
    MultiBandEQ* BuildEditor(const std::string& description)
    {
        if (!Build(description))
            return nullptr;
        auto* eq = Find<MultiBandEQ>("mb");
        if (eq != nullptr)
            eq->SetUndoSystem([this] { return &mUndo; });
        return eq;
    }
    std::string FourBands() const
    {
        // The order matters: the editor numbers its bands as they are written, and the tests pair
        // GetBand(b) and GetPoint(b) with the parameters of Id(b, ...).
        return BandXml(0, "LowShelf") + BandXml(1, "Peak") + BandXml(2, "Peak") + BandXml(3, "HiShelf");
    }

    UiTest::CountingUndo mUndo;
};

TEST_F(MultiBandEQTest, EachBandIsItsAnalogPrototypeAndTheCurveTheirProductInDecibels)
{
    // Rows are normalised frequency, gain and Q. The gains come to +9, -10.5, +6 and -6 dB, so
    // both shelves and peaks are covered and boosts are mixed with cuts.
    const float values[4][3] = {{0.01f, 0.8f, 0.5f}, {0.1f, 0.15f, 0.9f}, {0.3f, 0.7f, 0.2f}, {0.6f, 0.3f, 0.6f}};
    // For role 0 the value goes into both FreqControl and Freq, which keeps the two in step. For
    // the other roles both assignments hit the same parameter.
    for (int b = 0; b < 4; ++b)
        for (int r = 0; r < 3; ++r)
            mStore.mParams[Id(b, r == 0 ? 4 : r)].mValue = mStore.mParams[Id(b, r)].mValue = values[b][r];
    MultiBandEQ* eq = BuildEditor(Editor(FourBands()));
    ASSERT_NE(eq, nullptr) << LastError();
    const auto& hz = eq->GetColumnFrequencies();
    ASSERT_EQ(hz.size(), 300u);
    EXPECT_NEAR(hz.front(), 10.0f, 1e-3f);
    EXPECT_NEAR(hz.back(), 30000.0f, 1.0f);
    // Every eleventh column from 0 to 297 gives 28 samples over the axis.
    for (std::size_t i = 0; i < hz.size(); i += 11)
    {
        double total = 1.0;
        for (int b = 0; b < 4; ++b)
        {
            const MultiBandEQBand& band = eq->GetBand(static_cast<std::size_t>(b));
            const double expected = PrototypeMagnitude(band.GetType(), hz[i], Real(Id(b, 0)), Real(Id(b, 1)), Real(Id(b, 2)));
            // The tolerance scales with the expected magnitude, so a deep cut is held as tightly
            // as a boost.
            EXPECT_NEAR(band.GetResponse()[i], expected, 1e-4 * expected) << b << " at " << hz[i];
            total *= expected;
        }
        // The y axis runs downwards: a total of 1 is 0 dB and gives (-0.5 + 1) * 120 = 60, +15 dB
        // gives 0 and -15 dB gives 120.
        EXPECT_NEAR(eq->GetCurve()[i], ((-15.0 - 20.0 * std::log10(total)) / 30.0 + 1.0) * 120.0, 1e-2);
    }
}

TEST_F(MultiBandEQTest, AFlatPeakIsOneAShelfTendsToItsGainAndABandThatIsOffAddsNothing)
{
    mStore.mParams[Id(0, 1)].mValue = 0.7f; // +6 dB
    // A low corner leaves room on the axis for the shelf to settle at both ends, near its gain in
    // the first column and near 1 in the last.
    mStore.mParams[Id(0, 4)].mValue = mStore.mParams[Id(0, 0)].mValue = 0.05f;
    MultiBandEQ* eq = BuildEditor(Editor(BandXml(0, "LowShelf") + BandXml(1, "Peak")));
    ASSERT_NE(eq, nullptr) << LastError();
    for (const float m : eq->GetBand(1).GetResponse())
        EXPECT_NEAR(m, 1.0f, 1e-6f);
    const auto& shelf = eq->GetBand(0).GetResponse();
    EXPECT_NEAR(shelf.front(), std::pow(10.0f, 6.0f / 20.0f), 1e-3f);
    EXPECT_NEAR(shelf.back(), 1.0f, 1e-3f);
    // With the shelf switched off from the host, the flat peak is all that remains, so the whole
    // curve must fall back to the 0 dB line at y 60.
    mStore.SetFromHost(Id(0, 3), 0.0f);
    EXPECT_FALSE(eq->GetPoint(0).isVisible());
    for (const float y : eq->GetCurve())
        EXPECT_NEAR(y, 60.0f, 1e-3f);
}

TEST_F(MultiBandEQTest, TheGridMarksEveryDecadeStepAndEachDecadeInFull)
{
    MultiBandEQ* eq = BuildEditor(Editor(FourBands()));
    ASSERT_NE(eq, nullptr) << LastError();
    const auto& hz = eq->GetColumnFrequencies();
    const auto& minor = eq->GetMinorColumns();
    ASSERT_FALSE(minor.empty());
    // The first minor line is the first column to reach 20 Hz, so its left neighbour must still be
    // below. The axis starts at 10 Hz, so there is such a neighbour.
    EXPECT_GE(hz[minor.front()], 20.0f);
    EXPECT_LT(hz[minor.front() - 1], 20.0f);
    const auto& major = eq->GetMajorColumns();
    ASSERT_EQ(major.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k)
    {
        const float decade = std::pow(10.0f, static_cast<float>(k + 2));
        // The factor 0.9999 only allows for rounding in the float frequencies; the column before
        // must be truly below the decade. For k = 0, 1 and 2 the decades are 100, 1000 and 10000
        // Hz.
        EXPECT_GE(hz[major[k]], decade * 0.9999f) << decade;
        EXPECT_LT(hz[major[k] - 1], decade) << decade;
    }
    // The majors are minors too: nine lines a decade (its 2 .. 9 and the next), then 20 and 30 kHz.
    EXPECT_EQ(minor.size(), 9u * 3u + 2u);
}

TEST_F(MultiBandEQTest, ADragMovesABandAsOneUndoStepAndCtrlOrTheWheelItsQ)
{
    MultiBandEQ* eq = BuildEditor(Editor(FourBands(), R"(<multiple_params title="EditedBand" param="Edited"/>)"));
    ASSERT_NE(eq, nullptr) << LastError();
    DraggablePoint& point = eq->GetPoint(1);
    const int c = point.getWidth() / 2;
    // The point's bounds are in the editor's coordinates, while the mouse positions below are in
    // the point's own. The start is kept because the point moves with its band.
    const juce::Point<int> start = point.getBounds().getCentre();
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    point.mouseDown(MouseOn(point, float(c), float(c), left));
    point.mouseDrag(DragOn(point, {float(c), float(c)}, {float(c - 50), float(c - 30)}, left));
    point.mouseUp(MouseOn(point, float(c - 50), float(c - 30), left));
    // The plain drag moves two parameters, the frequency control and the gain, so there are two
    // begins and two ends within the one undo step.
    EXPECT_EQ(mUndo.mClosed, 1);
    EXPECT_EQ(mStore.mBeginEdits, 2);
    EXPECT_EQ(mStore.mEndEdits, 2);
    // The frequency goes through its control parameter; the gain from the height.
    const float hz = eq->GetColumnFrequencies()[static_cast<std::size_t>(start.x - 50)];
    EXPECT_NEAR(Real(Id(1, 4)), hz, 0.05f);
    EXPECT_EQ(mStore.mParams[Id(1, 0)].mValue, 0.5f);
    // From a centre at y 60, 30 pixels up gives y 30 and -15 + 30 * 0.75 = +7.5 dB.
    EXPECT_NEAR(Real(Id(1, 1)), -15.0f + 30.0f * (1.0f - float(start.y - 30) / 120.0f), 1e-3f);
    // Pressing the second point of four makes it the edited band, shown on it alone.
    EXPECT_NEAR(mStore.mParams[kEdited].mValue, 1.0f / 3.0f, 1e-6f);
    for (std::size_t j = 0; j < 4; ++j)
        EXPECT_EQ(eq->GetPoint(j).IsHighlighted(), j == 1) << j;
    // Ctrl: 1/600 a pixel of Q, the other way round for a cut.
    const float q = mStore.mParams[Id(2, 2)].mValue;
    DraggablePoint& cut = eq->GetPoint(2);
    // A normalised gain of 0.2 is -9 dB, which makes this band a cut before its Q is dragged.
    // Sixty pixels down then take 60 / 600 = 0.1 off the normalised Q, from 0.5 to 0.4.
    mStore.SetFromHost(Id(2, 1), 0.2f);
    const juce::ModifierKeys ctrl(juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier);
    cut.mouseDown(MouseOn(cut, float(c), float(c), ctrl));
    cut.mouseDrag(DragOn(cut, {float(c), float(c)}, {float(c), float(c + 60)}, ctrl));
    cut.mouseUp(MouseOn(cut, float(c), float(c + 60), ctrl));
    EXPECT_NEAR(mStore.mParams[Id(2, 2)].mValue, q - 0.1f, 1e-4f);
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = 0.25f;
    cut.mouseWheelMove(MouseOn(cut, float(c), float(c)), wheel);
    // The wheel adds to what the drag did: a deltaY of 0.25 takes another 0.25 off, from 0.4 to
    // 0.15.
    EXPECT_NEAR(mStore.mParams[Id(2, 2)].mValue, q - 0.35f, 1e-4f);
    // A double click gives the band 0 dB.
    cut.mouseDoubleClick(MouseOn(cut, float(c), float(c)));
    EXPECT_NEAR(Real(Id(2, 1)), 0.0f, 1e-4f);
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
}

TEST_F(MultiBandEQTest, ABandWithoutQOrFrequencyControlEditsWhatItHas)
{
    MultiBandEQ* eq = BuildEditor(Editor(BandXml(0, "Peak", "Freq Gain")));
    ASSERT_NE(eq, nullptr) << LastError();
    DraggablePoint& point = eq->GetPoint(0);
    const int c = point.getWidth() / 2;
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    // The right button asks for a Q drag, and this band has no Q parameter. The band keeps its
    // fixed Q of 0.7 and the store sees no write at all, not even for an edited band, since none
    // is described.
    point.mouseDown(MouseOn(point, float(c), float(c), right));
    point.mouseDrag(DragOn(point, {float(c), float(c)}, {float(c), float(c + 60)}, right));
    point.mouseUp(MouseOn(point, float(c), float(c + 60), right));
    EXPECT_FLOAT_EQ(eq->GetBand(0).GetQ(), 0.7f);
    EXPECT_TRUE(mStore.mWrites.empty());
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    point.mouseDown(MouseOn(point, float(c), float(c), left));
    point.mouseDrag(DragOn(point, {float(c), float(c)}, {float(c - 40), float(c)}, left));
    point.mouseUp(MouseOn(point, float(c - 40), float(c), left));
    ASSERT_FALSE(mStore.mWrites.empty());
    // Without a FreqControl the sideways drag writes straight to Freq.
    EXPECT_EQ(mStore.mWrites.front().mParamId, Id(0, 0));
}

TEST_F(MultiBandEQTest, AScaleOfZeroDrawsTheCurveFlatOnTheZeroLine)
{
    // A gain of 0.9 is +12 dB, which puts the point at about y 12. The zero scale has to flatten
    // the drawn curve without touching that.
    mStore.mParams[Id(1, 1)].mValue = 0.9f;
    mStore.mParams[kScale].mValue = 0.0f;
    MultiBandEQ* eq = BuildEditor(Editor(BandXml(1, "Peak"), R"(<multiple_params title="Scale" param="Scale"/>)",
                                         R"(pretty-alpha-amount="0")"));
    ASSERT_NE(eq, nullptr) << LastError();
    const juce::Image image = UiTest::RenderSnapshot(*eq);
    const juce::Colour line(0xff40c0ff);
    for (const int x : {40, 155, 260})
    {
        EXPECT_FALSE(UiTest::PixelIs(image, x, 20, line, 40)) << x;
        bool found = false;
        // A few rows around y 60 are searched, so the check doesn't depend on how the line's width
        // and antialiasing fall on the pixel rows.
        for (int y = 58; y <= 62 && !found; ++y)
            found = UiTest::PixelIs(image, x, y, line, 60);
        EXPECT_TRUE(found) << x;
    }
    // The point keeps its gain's place.
    EXPECT_LT(eq->GetPoint(0).getBounds().getCentreY(), 40);
}

TEST_F(MultiBandEQTest, ColourSlotsReadHexadecimalAndGiveTransparentWhiteForAnythingElse)
{
    MultiBandEQ* eq = BuildEditor(Editor(BandXml(0, "Peak")));
    ASSERT_NE(eq, nullptr) << LastError();
    // The slots are fetched by name and signature and then called directly, with the text a
    // connection would deliver.
    auto points = UiTest::SlotOf<void(const std::string&)>(*eq, "SetPointsColor");
    auto alpha = UiTest::SlotOf<void(const std::string&)>(*eq, "SetAlphaColor");
    points("ff00ff00");
    EXPECT_EQ(eq->GetPoint(0).GetStyle().mColour, juce::Colour(0xff00ff00));
    // Text that is no number must not throw out of a connection.
    EXPECT_NO_THROW(points("green"));
    EXPECT_EQ(eq->GetPoint(0).GetStyle().mColour, juce::Colour(0x00ffffff));
    alpha("80ff0000");
    EXPECT_EQ(eq->GetLooks().mAlpha, juce::Colour(0x80ff0000));
    EXPECT_NO_THROW(alpha(""));
    EXPECT_EQ(eq->GetLooks().mAlpha, juce::Colour(0x00ffffff));
}

TEST_F(MultiBandEQTest, DescriptionsThatCannotMakeAnEditorAreRefused)
{
    struct Case
    {
        std::string description;
        std::string error;
    };
    // The error is searched for as a part of LastError, so a message may carry more text around
    // it. In the Extra case the closing tag, seven characters long, is replaced by a sixth
    // parameter followed by the same tag, which takes the band past its five roles.
    const std::vector<Case> cases = {
        {Editor(BandXml(0, "Peak", "Gain Q")), "[MultiBandEQ] Unable to find mandatory parameter(s) : Freq."},
        {Editor(BandXml(0, "Peak", "Freq Q")), "[MultiBandEQ] Unable to find mandatory parameter(s) : Gain."},
        {Editor(BandXml(0, "Bell")), "[MultiBandEQ] Unknown band type : Bell."},
        {Editor(R"(<band><multiple_params title="Freq" param="B0Freq"/></band>)"), "Attribute (type) required not defined"},
        {Editor(BandXml(0, "Peak").replace(BandXml(0, "Peak").find("</band>"), 7,
                                            R"(<multiple_params title="Extra" param="B1Freq"/></band>)")),
         "[MultiBandEQ] Too many parameters for a band."},
        {Editor(BandXml(0, "Peak"), R"(<multiple_params title="EditedBand" param="Edited"/>)"),
         "multibandeq mb: the number of bands (1) must match the number of values in the EditedBand param (4)."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        EXPECT_FALSE(Build(c.description));
        EXPECT_NE(LastError().find(c.error), std::string::npos) << LastError();
    }
}

} // namespace
