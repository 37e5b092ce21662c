// The histogram on a real builder over a parameter store: bars drawn with its tools as one undo
// step, the waveform slots, the locked harmonics, the shifted and signed bars and the grow-in.
#include "ui/listsmeters/ListsMetersTestSupport.h"
#include "ui/SmartComponentTestSupport.h"
#include "UndoSystemStub.h"
#include "Widgets/Sequencers/Histogram.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <string>

namespace {

using namespace Norvane::JuceNorvaneLib::Widgets;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using ListsMetersTest::MouseOn;
using UiTest::SlotOf;

// Kept clear of the ids 1 to 16 that the plain bars take.
constexpr std::uint32_t kDiscreteBar = 40;

// Counts the transactions the widget opens.
class TransactionLog final : public TestSupport::UndoSystemStub
{
public:
    void BeginTransaction(const std::string& name, bool) override
    {
        // The name is recorded on opening, so a transaction that is never closed still appears in
        // the list and leaves mOpen set.
        mNames.push_back(name);
        mOpen = true;
    }
    void EndTransaction(bool) override { mOpen = false; }
    // The flag is no counter: a second opening before the close would add a name but need only one
    // end.
    bool IsInTransaction() const override { return mOpen; }
    std::vector<std::string> mNames;
    bool mOpen = false;
};

// Names count from 1 while the widget's bar indices count from 0, so bar 0 is bound to Bar1 and
// parameter id 1.
std::string Bars(int count)
{
    std::string params;
    for (int i = 1; i <= count; ++i)
        params += "<multiple_params param=\"Bar" + std::to_string(i) + "\"/>";
    return params;
}

// The number of bound parameters is separate from the bars-count attribute, so a test can make the
// two disagree. With eight bars the width of 160 gives the 20 pixels per bar that At assumes.
std::string HistogramOf(const std::string& attributes, int bars = 8)
{
    return R"(<histogram title="h" x="0" y="0" w="160" h="100" fg-color="ff40c0ff" bg-color="ff202020" )"
           + attributes + ">" + Bars(bars) + "</histogram>";
}

class HistogramTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    HistogramTest()
    {
        for (std::uint32_t i = 1; i <= 16; ++i)
            AddParam(i, "Bar" + std::to_string(i), 0.0f);
        AddParam(kDiscreteBar, "Steps", 0.0f, {"a", "b", "c", "d", "e"});
    }
    Histogram* BuildHistogram(const std::string& description)
    {
        if (!Build(description))
            return nullptr;
        auto* histogram = Find<Histogram>("h");
        if (histogram != nullptr)
            histogram->SetUndoSystem([this] { return &mUndo; });
        return histogram;
    }
    // Takes a parameter id, one more than the bar index used by At and IsLocked.
    float Value(std::uint32_t bar) { return mStore.mParams[bar].mValue; }
    // The middle of bar i (20 pixels per bar) at the height of value v.
    static juce::Point<float> At(int bar, float v) { return {20.0f * static_cast<float>(bar) + 10.0f, 100.0f * (1.0f - v)}; }
    // The first point is the press, the others are drags, and the release repeats the last one. A
    // single point is a plain click. The list must not be empty.
    void Stroke(Histogram& h, std::vector<juce::Point<float>> points, juce::ModifierKeys mods = {})
    {
        h.mouseDown(MouseOn(h, points.front().x, points.front().y, mods));
        for (std::size_t i = 1; i < points.size(); ++i)
            h.mouseDrag(MouseOn(h, points[i].x, points[i].y, mods));
        h.mouseUp(MouseOn(h, points.back().x, points.back().y, mods));
    }

    TransactionLog mUndo;
};

TEST_F(HistogramTest, TheLineToolDrawsAnEvenRampAsOneUndoStep)
{
    Histogram* h = BuildHistogram(HistogramOf(R"(bars-count="8")"));
    ASSERT_NE(h, nullptr) << LastError();
    h->SetTool(Histogram::kLine);
    // Only the ends of the line count: 0.2 at bar 2 and 1.0 at bar 6 give steps of 0.2. The stop
    // at 0.7 over bar 4 leaves no trace, since that bar ends at 0.6.
    Stroke(*h, {At(2, 0.2f), At(4, 0.7f), At(6, 1.0f)});
    const std::vector<float> expected = {0.0f, 0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 0.0f};
    for (std::uint32_t i = 0; i < 8; ++i)
    {
        EXPECT_NEAR(Value(i + 1), expected[i], 1e-5) << "bar " << i;
        EXPECT_NEAR(h->GetDisplayedValues()[i], expected[i], 1e-5) << "bar " << i;
    }
    EXPECT_EQ(mUndo.mNames, std::vector<std::string>{"Edit Bars"});
    EXPECT_FALSE(mUndo.mOpen);
    // Bars 2 to 6 are five parameters, each opened and closed once, although the line was redrawn
    // by more than one move.
    EXPECT_EQ(mStore.mBeginEdits, 5);
    EXPECT_EQ(mStore.mEndEdits, 5);
    EXPECT_EQ(h->GetHoverText(), "Harmonic 7 Level: 1.000");
}

TEST_F(HistogramTest, ToolsByModifierScaleAndResetTheBars)
{
    Histogram* h = BuildHistogram(HistogramOf(R"(bars-count="8")"));
    ASSERT_NE(h, nullptr) << LastError();
    // The sawtooth sets harmonic n to 1 / n, which gives the scaling below unequal bars to start
    // from.
    SlotOf<void()>(*h, "SawtoothHarmonics")();
    EXPECT_FLOAT_EQ(Value(3), 1.0f / 3.0f);
    // With this setting the tool is chosen by the keys held during the stroke.
    h->SetTool(Histogram::kByModifiers);
    // Alt scales: dragging up by a quarter of the height adds a quarter to every bar.
    Stroke(*h, {At(3, 0.5f), At(3, 0.5f), At(3, 0.75f)}, juce::ModifierKeys(juce::ModifierKeys::altModifier));
    // The scaling multiplies: rising by 0.25 of the height gives a factor of 1.25, so 0.5 becomes
    // 0.625.
    EXPECT_NEAR(Value(2), 0.5f * 1.25f, 1e-5);
    EXPECT_NEAR(Value(1), 1.0f, 1e-6); // clamped
    // Ctrl resets the bars crossed to the zero line.
    Stroke(*h, {At(1, 0.9f), At(3, 0.9f)}, juce::ModifierKeys(juce::ModifierKeys::ctrlModifier));
    // The stroke has points only over bars 1 and 3, yet the bar between them is reset as well. The
    // height of 0.9 plays no part. Ids 2 to 4 are bars 1 to 3, and the next one keeps its value.
    for (std::uint32_t bar = 2; bar <= 4; ++bar)
        EXPECT_FLOAT_EQ(Value(bar), 0.0f) << bar;
    EXPECT_GT(Value(5), 0.0f);
}

TEST_F(HistogramTest, TheWaveformSlotsFillEveryBarAndLockedHarmonicsIgnoreOnlyTheTools)
{
    Histogram* h = BuildHistogram(HistogramOf(R"(bars-count="8")"));
    ASSERT_NE(h, nullptr) << LastError();
    // Odd harmonics get 1 / n squared and even ones 0; the square wave further down uses 1 / n for
    // the odd ones, so the fifth is 0.2.
    SlotOf<void()>(*h, "TriangleHarmonics")();
    EXPECT_FLOAT_EQ(Value(1), 1.0f);
    EXPECT_FLOAT_EQ(Value(2), 0.0f);
    EXPECT_FLOAT_EQ(Value(3), 1.0f / 9.0f);
    SlotOf<void()>(*h, "SquareHarmonics")();
    EXPECT_FLOAT_EQ(Value(5), 0.2f);
    SlotOf<void()>(*h, "TrianglePhases")();
    EXPECT_FLOAT_EQ(Value(3), 0.5f);
    EXPECT_FLOAT_EQ(Value(7), 0.5f);
    EXPECT_FLOAT_EQ(Value(1), 0.0f);
    SlotOf<void(int)>(*h, "SwitchRestriction")(1);
    EXPECT_TRUE(h->IsLocked(1));
    EXPECT_FALSE(h->IsLocked(2));
    // The stroke crosses the locked bar 1 at 0.9. Its neighbours take the height while it stays at
    // 0.
    Stroke(*h, {At(0, 0.9f), At(1, 0.9f), At(2, 0.9f)});
    EXPECT_NEAR(Value(1), 0.9f, 1e-5);
    EXPECT_FLOAT_EQ(Value(2), 0.0f);
    EXPECT_NEAR(Value(3), 0.9f, 1e-5);
    SlotOf<void()>(*h, "SineHarmonics")();
    EXPECT_FLOAT_EQ(Value(1), 1.0f);
    EXPECT_FLOAT_EQ(Value(2), 0.0f);
    // Powers of two, and three times powers of two.
    h->SetRestriction(3);
    // Indices count from 0, so these are harmonics 1, 2, 4 and 8. Under restriction 4 the open
    // ones, 2 and 5, are harmonics 3 and 6.
    for (int bar : {0, 1, 3, 7})
        EXPECT_FALSE(h->IsLocked(bar)) << bar;
    for (int bar : {2, 4, 5, 6})
        EXPECT_TRUE(h->IsLocked(bar)) << bar;
    h->SetRestriction(4);
    for (int bar : {2, 5})
        EXPECT_FALSE(h->IsLocked(bar)) << bar;
    EXPECT_TRUE(h->IsLocked(0));
    // Each waveform slot opens one transaction under its own name and the whole stroke makes
    // another. Changing the restriction edits no parameter and adds no entry.
    EXPECT_EQ(mUndo.mNames, (std::vector<std::string>{"TriangleHarmonics", "SquareHarmonics", "TrianglePhases",
                                                      "Edit Bars", "SineHarmonics"}));
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits);
}

TEST_F(HistogramTest, SignedBarsGrowFromTheMiddleLine)
{
    Histogram* h = BuildHistogram(HistogramOf(R"(bars-count="8" signed="1")"));
    ASSERT_NE(h, nullptr) << LastError();
    EXPECT_FLOAT_EQ(h->GetZeroLevel(), 0.5f);
    // A bar is 20 pixels wide less one on each side, hence 18. The middle line is at y = 50 and a
    // quarter of the range is 25 pixels. The upper bar covers rows 26 to 50 and the lower one 50
    // to 74, so both include the middle row.
    EXPECT_EQ(h->BarBounds(0, 0.75f), juce::Rectangle<int>(1, 26, 18, 25));
    EXPECT_EQ(h->BarBounds(0, 0.25f), juce::Rectangle<int>(1, 50, 18, 25));
    EXPECT_EQ(h->BarBounds(0, 0.5f).getHeight(), 0);
}

TEST_F(HistogramTest, AShiftedBarWritesTheTurnedValueAndShowsTheDrawnOne)
{
    Histogram* h = BuildHistogram(HistogramOf(R"(bars-count="8" shift="0.5")"));
    ASSERT_NE(h, nullptr) << LastError();
    Stroke(*h, {At(0, 0.3f)});
    // Drawing at 0.3 stores 0.3 + 0.5 = 0.8, and the display takes the shift off again, so the bar
    // stays where the mouse put it.
    EXPECT_NEAR(Value(1), 0.8f, 1e-5);
    EXPECT_NEAR(h->GetDisplayedValues()[0], 0.3f, 1e-5);
}

TEST_F(HistogramTest, ADiscreteBarWithAnOddCountNeverWritesPastTheRange)
{
    // The eighth bar is bound to the parameter with five items. Half a turn is two and a half
    // items, so the shifted value doesn't fall on a whole step.
    std::string params = Bars(7) + R"(<multiple_params param="Steps"/>)";
    Histogram* h = BuildHistogram(R"(<histogram title="h" w="160" h="100" bars-count="8" shift="0.5">)" + params
                                  + "</histogram>");
    ASSERT_NE(h, nullptr) << LastError();
    // The heights include both ends of the range and the middle, where adding the shift comes
    // exactly to the upper limit.
    for (const float v : {0.0f, 0.3f, 0.5f, 0.9f, 1.0f})
    {
        Stroke(*h, {At(7, v)});
        EXPECT_GE(Value(kDiscreteBar), 0.0f) << v;
        EXPECT_LE(Value(kDiscreteBar), 1.0f) << v;
    }
}

TEST_F(HistogramTest, TheGrowInRunsElevenTicksAndFollowsChangesOnTheWay)
{
    Histogram* h = BuildHistogram(HistogramOf(R"(bars-count="8")"));
    ASSERT_NE(h, nullptr) << LastError();
    SlotOf<void()>(*h, "SawtoothHarmonics")();
    int triggered = 0;
    Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
    ASSERT_TRUE(h->GetSignal("AnimationTriggered", info));
    // any_cast throws unless the type is exactly the one stored, here a pointer to the signal. The
    // widget keeps the signal itself; the test only connects to it.
    boost::any_cast<boost::signals2::signal<void()>*>(info.mValue)->connect([&] { ++triggered; });
    auto animate = SlotOf<void()>(*h, "Animate");
    animate();
    EXPECT_EQ(triggered, 1);
    EXPECT_FLOAT_EQ(h->GetDisplayedValues()[0], 0.0f);
    animate();
    // A second call while the bars are still growing doesn't send the signal again.
    EXPECT_EQ(triggered, 1);
    mStore.SetFromHost(2, 0.25f); // retargets bar 1 and starts the ease again
    // The test calls the timer's callback itself instead of waiting for the message loop. Eleven
    // ticks after the change have to be enough, and the bound keeps an animation that doesn't end
    // from hanging the test.
    for (int tick = 0; tick < 11 && h->isTimerRunning(); ++tick)
        h->timerCallback();
    EXPECT_FALSE(h->isTimerRunning());
    EXPECT_FLOAT_EQ(h->GetDisplayedValues()[0], 1.0f);
    // Id 2 is bar 1, which has to land on the value set on the way and not on the sawtooth's 0.5.
    EXPECT_FLOAT_EQ(h->GetDisplayedValues()[1], 0.25f);
}

TEST_F(HistogramTest, DescriptionsThatCannotMakeAHistogramAreRefused)
{
    // The first case binds seven parameters against a count of eight. The second leaves the count
    // out, which eight parameters don't match either. The third has a shift that can't be read as
    // a number.
    for (const auto& [description, message] :
         {std::pair{HistogramOf(R"(bars-count="8")", 7), "number of bars is different"},
          std::pair{HistogramOf("", 8), "number of bars is different"},
          std::pair{HistogramOf(R"(bars-count="8" shift="half")"), "is not a number"}})
    {
        SCOPED_TRACE(message);
        EXPECT_FALSE(Build(description));
        EXPECT_NE(LastError().find(message), std::string::npos) << LastError();
    }
    // A histogram squeezed to no width edits nothing and says nothing.
    Histogram* h = BuildHistogram(HistogramOf(R"(bars-count="8")"));
    ASSERT_NE(h, nullptr) << LastError();
    // With no width there is no pixel-to-bar scale, so a position can't be turned into a bar
    // index. The stroke still has to run through without a write.
    h->setSize(0, 100);
    Stroke(*h, {{0.0f, 10.0f}, {5.0f, 20.0f}});
    EXPECT_TRUE(mStore.mWrites.empty());
    EXPECT_TRUE(h->GetHoverText().empty());
}

TEST_F(HistogramTest, HoverTextNamesTheHarmonicAndItsValue)
{
    // Set before the build, so the text below shows a value the widget read while being built,
    // without any change notice.
    mStore.mParams[1].mValue = 0.25f;
    Histogram* h = BuildHistogram(HistogramOf(R"(bars-count="8")"));
    ASSERT_NE(h, nullptr) << LastError();
    // The argument is an x position in pixels: 3 lies in the first 20 pixel bar, and 25 further
    // down in the second.
    h->UpdateHoverText(3);
    EXPECT_EQ(h->GetHoverText(), "Harmonic 1 Level: 0.250");
    // The tooltip-text attribute replaces the word Level, while the harmonic's number and the
    // three decimals keep their form.
    h = BuildHistogram(HistogramOf(R"(bars-count="8" tooltip-text="Phase")"));
    ASSERT_NE(h, nullptr) << LastError();
    h->UpdateHoverText(25);
    EXPECT_EQ(h->GetHoverText(), "Harmonic 2 Phase: 0.000");
}

} // namespace
