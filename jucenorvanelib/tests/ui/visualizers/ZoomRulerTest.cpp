/*
 * Feeds mouse events and zoom ranges to zoomruler widgets and checks the visible range, the
 * announcements and the ticks. A range is a start and an end within 0..1, while SetZoom and the
 * ZoomChanged signal both take the length first and the start second. Drag plays a press with its
 * drag steps, and ZoomSignal fetches the signal a test listens to. The tick test needs no mouse
 * and reads the list that Ticks returns for a label width.
 */
#include "VisualizersTestSupport.h"

#include "DeclarativeUI/SignalInfo.h"
#include "Widgets/Visualizers/ZoomRuler.h"
#include "ui/GeneralWidgetsTestSupport.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

namespace {

using GeneralWidgetsTest::MouseAt;
using Norvane::JuceNorvaneLib::Widgets::ZoomRuler;

// The signal is looked up by name and comes as a pointer inside a boost::any. An unknown name
// gives null; a signal of another signature makes any_cast throw.
boost::signals2::signal<void(double, double)>* ZoomSignal(Norvane::JuceNorvaneLib::DeclarativeUI::Signals& owner)
{
    Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
    if (!owner.GetSignal("ZoomChanged", info))
        return nullptr;
    return boost::any_cast<boost::signals2::signal<void(double, double)>*>(info.mValue);
}

class ZoomRulerTest : public VisualizersTest::VisualizerFixture
{
protected:
    // One press at x, then drag steps of (dx, dy) each.
    void Drag(ZoomRuler& ruler, int x, const std::vector<juce::Point<int>>& steps)
    {
        juce::Point<float> at(static_cast<float>(x), 10.0f);
        ruler.mouseDown(MouseAt(ruler, at, at));
        for (const juce::Point<int> step : steps)
        {
            // Steps add up to an absolute position, while the press point passed with each drag
            // event stays the same.
            at += step.toFloat();
            ruler.mouseDrag(MouseAt(ruler, at, {static_cast<float>(x), 10.0f}));
        }
    }
};

TEST_F(ZoomRulerTest, HorizontalDragsPanAndVerticalOnesZoomAboutThePressPoint)
{
    ASSERT_TRUE(Build(R"(<zoomruler title="r" x="0" y="0" w="100" h="20" display-mouse="1"/>)")) << LastError();
    auto* ruler = Find<ZoomRuler>("r");
    ASSERT_NE(ruler, nullptr);
    std::vector<std::pair<double, double>> said;
    ZoomSignal(*ruler)->connect([&](double length, double start) { said.emplace_back(length, start); });
    struct Case
    {
        double mStart, mEnd;
        int mX;
        juce::Point<int> mStep;
        double mWantStart, mWantEnd;
    };
    // With 0.5 of the range over 100 pixels, 10 pixels left move the start by 0.05; a pan past an
    // end stops there and keeps the length. A vertical step scales by 1 + dy / 100, and an equal
    // dx and dy counts as vertical. In the last case 0.4 / 0.5 = 0.8 about the point 0.4 gives 0.0
    // to 0.8.
    for (const Case c : {Case{0.2, 0.7, 50, {-10, 0}, 0.25, 0.75}, Case{0.2, 0.7, 50, {-100, 0}, 0.5, 1.0},
                         Case{0.2, 0.7, 50, {100, 0}, 0.0, 0.5}, Case{0.0, 1.0, 50, {0, 10}, 0.5 - 0.5 / 1.1, 0.5 + 0.5 / 1.1},
                         Case{0.0, 1.0, 50, {5, 5}, 0.5 - 0.5 / 1.05, 0.5 + 0.5 / 1.05},
                         Case{0.2, 0.6, 50, {0, -50}, 0.0, 0.8}})
    {
        SCOPED_TRACE(std::to_string(c.mStep.x) + "," + std::to_string(c.mStep.y));
        ruler->SetZoom(c.mEnd - c.mStart, c.mStart);
        // Cleared after SetZoom, so that only what the drag announces is counted.
        said.clear();
        Drag(*ruler, c.mX, {c.mStep});
        EXPECT_NEAR(ruler->GetZoomStart(), c.mWantStart, 1e-9);
        EXPECT_NEAR(ruler->GetZoomEnd(), c.mWantEnd, 1e-9);
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NEAR(said[0].first, c.mWantEnd - c.mWantStart, 1e-6);
        EXPECT_NEAR(said[0].second, c.mWantStart, 1e-6);
    }
    // A step far up is ignored; zooming in never goes below the narrowest width.
    ruler->ResetZoom();
    said.clear();
    Drag(*ruler, 50, {{0, -100}});
    EXPECT_TRUE(said.empty());
    // Each step zooms in by 1.5, and 1.5^16 is about 657, so the limit of 512 is reached after 16
    // steps; the others must leave the width alone.
    std::vector<juce::Point<int>> far(200, {0, 50});
    Drag(*ruler, 50, far);
    EXPECT_NEAR(ruler->GetZoomEnd() - ruler->GetZoomStart(), 1.0 / 512.0, 1e-9);
    said.clear();
    ruler->mouseDoubleClick(MouseAt(*ruler, {5, 5}));
    EXPECT_EQ(said, (std::vector<std::pair<double, double>>{{1.0, 0.0}}));
}

// Two rulers and a viewer's zoom wired both ways: one announcement per drag step, no echo.
TEST_F(ZoomRulerTest, RulersWiredBothWaysAnnounceOncePerDragStep)
{
    ASSERT_TRUE(Build(R"(<zoomruler title="a" x="0" y="0" w="100" h="20" display-mouse="1"/>
        <zoomruler title="b" x="0" y="30" w="200" h="20" display-mouse="1"/>)"))
        << LastError();
    auto* a = Find<ZoomRuler>("a");
    auto* b = Find<ZoomRuler>("b");
    int announced = 0;
    // Each handler sets the other ruler. If SetZoom announced as a drag does, the count would run
    // ahead of the step number.
    ZoomSignal(*a)->connect([&](double length, double start) { ++announced; b->SetZoom(length, start); });
    ZoomSignal(*b)->connect([&](double length, double start) { ++announced; a->SetZoom(length, start); });
    for (int step = 1; step <= 5; ++step)
    {
        Drag(*a, 40, {{0, 4}});
        EXPECT_EQ(announced, step);
    }
    EXPECT_NEAR(b->GetZoomStart(), a->GetZoomStart(), 1e-6);
    EXPECT_NEAR(b->GetZoomEnd(), a->GetZoomEnd(), 1e-6);
}

TEST_F(ZoomRulerTest, TicksFollowTheStepsAndNeverOutnumberThePixels)
{
    ASSERT_TRUE(Build(R"(<zoomruler title="r" x="0" y="0" w="400" h="20" max-value="2"/>
        <zoomruler title="huge" x="0" y="30" w="300" h="20" max-value="1000000000"/>)"))
        << LastError();
    auto* ruler = Find<ZoomRuler>("r");
    // 200 px a unit, labels 20 px wide: ticks every 0.125 (25 px), labelled on every tick.
    std::vector<ZoomRuler::Tick> ticks = ruler->Ticks(20);
    // 2 units in steps of 0.125 make 16 gaps and so 17 ticks; tick 3 lies at 3 * 25 = 75 pixels.
    ASSERT_EQ(ticks.size(), 17u);
    EXPECT_EQ(ticks[2].mText, "0.25");
    EXPECT_EQ(ticks[3].mText, "0.375");
    EXPECT_EQ(ticks[8].mText, "1");
    EXPECT_EQ(ticks[3].mX, 75);
    // Labels 40 px wide: still ticks of 0.125 (2 × 25 > 40) but labels only every 0.25.
    ticks = ruler->Ticks(40);
    ASSERT_EQ(ticks.size(), 17u);
    EXPECT_TRUE(ticks[2].mLabelled);
    EXPECT_FALSE(ticks[3].mLabelled);
    // After a pan the ticks stay on multiples of the step.
    ruler->SetZoom(0.5, 0.3);
    ticks = ruler->Ticks(30);
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.front().mText, "0.625");
    const std::vector<ZoomRuler::Tick> many = Find<ZoomRuler>("huge")->Ticks(60);
    EXPECT_LE(many.size(), 301u) << "no step fits: one tick a unit, but never more than a pixel each";
    ruler->SetMaxValue(0.0f);
    EXPECT_TRUE(ruler->Ticks(30).empty());
    // Building again deletes the earlier components, so ruler must not be used after this line.
    // The zoom factor that divides by zero makes the build itself fail.
    EXPECT_FALSE(Build(R"(<zoomruler title="bad" max-zoom-factor="1/0"/>)"));
}

} // namespace
