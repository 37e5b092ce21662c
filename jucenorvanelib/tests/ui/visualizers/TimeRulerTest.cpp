#include "VisualizersTestSupport.h"

#include "DeclarativeUI/SignalInfo.h"
#include "Widgets/Visualizers/TimeRuler.h"
#include "Widgets/Visualizers/ZoomRuler.h"
#include "ui/GeneralWidgetsTestSupport.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

namespace {

using GeneralWidgetsTest::MouseAt;
using Norvane::JuceNorvaneLib::Widgets::RulerTick;
using Norvane::JuceNorvaneLib::Widgets::TimeRuler;

template <class Signature>
boost::signals2::signal<Signature>* SignalOf(Norvane::JuceNorvaneLib::DeclarativeUI::Signals& owner, const char* name)
{
    Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
    if (!owner.GetSignal(name, info))
        return nullptr;
    return boost::any_cast<boost::signals2::signal<Signature>*>(info.mValue);
}

// A ruler 400 px visible, 40 high with a 20 px band, over 10 time units, inside a window that clips it.
std::string WindowedRuler(const std::string& name, int y, const std::string& attributes = "")
{
    return "<smartcomponent title=\"" + name + "_window\" x=\"0\" y=\"" + std::to_string(y) +
           "\" w=\"400\" h=\"40\"><timeruler title=\"" + name +
           "\" x=\"0\" y=\"0\" w=\"400\" h=\"40\" max_time=\"10\" ruler_height=\"20\" " + attributes +
           "/></smartcomponent>";
}

class TimeRulerTest : public VisualizersTest::VisualizerFixture
{
protected:
    using Zoom = std::pair<double, double>;

    TimeRuler& Built(const std::string& attributes = "")
    {
        EXPECT_TRUE(Build(WindowedRuler("r", 0, attributes))) << LastError();
        TimeRuler* ruler = Find<TimeRuler>("r");
        SignalOf<void(double, double)>(*ruler, "ZoomChanged")->connect([this](double l, double s) {
            mSaid.emplace_back(l, s);
        });
        return *ruler;
    }

    // A press at a point of the window, then drag steps, each an event at a point of the window
    // (the ruler moves under the pointer while it scrolls and zooms; the press stays where it was
    // on the screen, as the toolkit keeps it).
    static void Drag(TimeRuler& ruler, juce::Point<int> press, const std::vector<juce::Point<int>>& steps)
    {
        const auto local = [&](juce::Point<int> p) { return (p - ruler.getPosition()).toFloat(); };
        ruler.mouseDown(MouseAt(ruler, local(press), local(press)));
        juce::Point<int> at = press;
        for (const juce::Point<int> step : steps)
        {
            at += step;
            ruler.mouseDrag(MouseAt(ruler, local(at), local(press)));
        }
        ruler.mouseUp(MouseAt(ruler, local(at), local(press)));
    }

    // An event at a point of the screen, pressed at another, wherever the ruler has moved meanwhile.
    static juce::MouseEvent OnScreen(TimeRuler& ruler, juce::Point<int> at, juce::Point<int> pressedAt)
    {
        return MouseAt(ruler, ruler.getLocalPoint(nullptr, at).toFloat(), ruler.getLocalPoint(nullptr, pressedAt).toFloat());
    }

    std::vector<Zoom> mSaid;
};

TEST_F(TimeRulerTest, DragsInTheBandScrollAndZoomAboutThePressPointOneAnnouncementAnEvent)
{
    TimeRuler& ruler = Built();
    EXPECT_EQ(ruler.getWidth(), 400);
    EXPECT_EQ(ruler.GetVisibleWidth(), 400);
    struct Case
    {
        const char* mWhat;
        float mZoom;                           // set before the drag
        juce::Point<int> mPress;               // in the window
        std::vector<juce::Point<int>> mSteps;
        int mWantX, mWantWidth;
        std::size_t mWantSaid;
    };
    const Case cases[] = {
        {"scroll left", 2.0f, {100, 5}, {{-50, 0}}, -50, 800, 1},
        {"scroll stops at the end", 2.0f, {100, 5}, {{-300, 0}, {-300, 0}}, -400, 800, 2},
        {"scroll stops at the start", 2.0f, {100, 5}, {{60, 0}}, 0, 800, 1},
        // Half the band (10 px) latches without zooming; the next 10 px zoom by 1.1 about x = 100.
        {"zoom in about the press", 1.0f, {100, 5}, {{0, 10}, {0, 10}}, -10, 440, 2},
        {"small vertical moves do nothing", 1.0f, {100, 5}, {{0, 4}, {0, 4}}, 0, 400, 2},
        {"zoom out stops at 1", 2.0f, {100, 5}, {{0, 10}, {0, -90}}, 0, 400, 2},
        {"a press below the band does nothing", 2.0f, {100, 30}, {{-50, 0}, {0, 20}}, 0, 800, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        ruler.ResetZoomTo(c.mZoom);
        mSaid.clear();
        Drag(ruler, c.mPress, c.mSteps);
        EXPECT_EQ(ruler.getX(), c.mWantX);
        EXPECT_EQ(ruler.getWidth(), c.mWantWidth);
        EXPECT_EQ(ruler.GetVisibleWidth(), 400) << "its own resizing never changes the visible width";
        ASSERT_EQ(mSaid.size(), c.mWantSaid);
        if (!mSaid.empty())
        {
            EXPECT_DOUBLE_EQ(mSaid.back().first, 1.0 / static_cast<double>(ruler.GetZoom()));
            EXPECT_DOUBLE_EQ(mSaid.back().second, -c.mWantX / static_cast<double>(c.mWantWidth));
        }
    }
    // Zooming in keeps the time under the press point where it was: 2.5 at x = 100.
    ruler.ResetZoomTo(1.0f);
    Drag(ruler, {100, 5}, {{0, 10}, {0, 30}, {0, 30}});
    const float px = static_cast<float>(ruler.getWidth()) / 10.0f;
    EXPECT_NEAR(static_cast<float>(ruler.getX()) + 2.5f * px, 100.0f, 1.0f);
    // The parent resizing the window keeps the zoom over the new visible width.
    const float zoom = ruler.GetZoom();
    ruler.setBounds(0, 0, 200, 40);
    EXPECT_EQ(ruler.GetVisibleWidth(), 200);
    EXPECT_EQ(ruler.getWidth(), static_cast<int>(200.0f * zoom));
    EXPECT_LE(ruler.getX(), 0);
    EXPECT_GE(ruler.getX(), 200 - ruler.getWidth());
}

// The drag is measured on the display that holds the press: a shown pointer by its screen x and its
// y in the ruler; a hidden one ("display-mouse" off) by its x on that display, held to the display,
// and its screen y. A press that no display holds moves nothing.
TEST_F(TimeRulerTest, ADragIsMeasuredOnTheDisplayThatHoldsThePress)
{
    const juce::Displays& displays = juce::Desktop::getInstance().getDisplays();
    ASSERT_NE(displays.getPrimaryDisplay(), nullptr);
    const juce::Point<int> origin = displays.getPrimaryDisplay()->totalArea.getPosition();
    const juce::Point<int> offEveryDisplay = displays.getTotalBounds(false).getTopLeft() - juce::Point<int>(5000, 5000);
    struct Step
    {
        juce::Point<int> mPointer;     // how far the pointer moves on the screen
        juce::Point<int> mWindow = {}; // how far the window moves first (the press stays on the screen)
    };
    struct Case
    {
        const char* mWhat;
        const char* mAttributes;
        float mZoom;
        juce::Point<int> mWindowAt; // on the screen
        std::vector<Step> mSteps;
        int mWantX, mWantWidth;
        std::size_t mWantSaid;
    };
    const Case cases[] = {
        {"a shown pointer scrolls on past the display's edge", "", 4.0f, origin + juce::Point<int>(50, 0),
         {{{-300, 0}}}, -300, 1600, 1},
        {"a hidden pointer stops at the display's edge", R"(display-mouse="0")", 4.0f, origin + juce::Point<int>(50, 0),
         {{{-300, 0}}}, -150, 1600, 1},
        {"a press no display holds", "", 4.0f, offEveryDisplay, {{{-50, 0}}, {{0, 30}}}, 0, 1600, 0},
        // The window moves down 20 px with the pointer: nothing in the ruler; then 10 px latch and
        // 10 px zoom by 1.1 about x = 100.
        {"a shown pointer counts y in the ruler", "", 1.0f, origin + juce::Point<int>(50, 100),
         {{{0, 20}, {0, 20}}, {{0, 10}}, {{0, 10}}}, -10, 440, 3},
        // On the screen the same 20 px latch, and each 10 px after them zoom by 1.1.
        {"a hidden pointer counts y on the screen", R"(display-mouse="0")", 1.0f, origin + juce::Point<int>(50, 100),
         {{{0, 20}, {0, 20}}, {{0, 10}}, {{0, 10}}}, -21, 484, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        TimeRuler& ruler = Built(c.mAttributes);
        mRoot->setTopLeftPosition(c.mWindowAt);
        ruler.ResetZoomTo(c.mZoom);
        mSaid.clear();
        const juce::Point<int> press = c.mWindowAt + juce::Point<int>(100, 5);
        ruler.mouseDown(OnScreen(ruler, press, press));
        juce::Point<int> at = press;
        for (const Step& step : c.mSteps)
        {
            mRoot->setTopLeftPosition(mRoot->getPosition() + step.mWindow);
            at += step.mPointer;
            ruler.mouseDrag(OnScreen(ruler, at, press));
        }
        ruler.mouseUp(OnScreen(ruler, at, press));
        EXPECT_EQ(ruler.getX(), c.mWantX);
        EXPECT_EQ(ruler.getWidth(), c.mWantWidth);
        EXPECT_EQ(mSaid.size(), c.mWantSaid);
    }
}

TEST_F(TimeRulerTest, ResetsSlotsAndLimitsFollowTheAttributes)
{
    TimeRuler& ruler = Built(R"(default_zoom="3" zoom_reset="1" min-time-interval="0.5" trackpad-scroll="1")");
    // The build reset it to the default zoom.
    EXPECT_FLOAT_EQ(ruler.GetZoom(), 3.0f);
    EXPECT_EQ(ruler.getWidth(), 1200);
    EXPECT_EQ(ruler.GetMaxZoom(), 20);
    Drag(ruler, {100, 5}, {{-100, 0}});
    mSaid.clear();
    ruler.mouseDoubleClick(MouseAt(ruler, {5, 35}));
    EXPECT_EQ(mSaid, (std::vector<Zoom>{{1.0 / 3.0, 0.0}, {1.0 / 3.0, 0.0}}));
    EXPECT_EQ(ruler.getX(), 0);
    // A horizontal wheel scrolls 300 px a unit, bounded.
    mSaid.clear();
    juce::MouseWheelDetails wheel{};
    wheel.deltaX = -0.5f;
    ruler.mouseWheelMove(MouseAt(ruler, {5, 5}), wheel);
    EXPECT_EQ(ruler.getX(), -150);
    EXPECT_EQ(mSaid.size(), 1u);
    // A pinch zooms about its point (X11 never sends one; the handler is what the other peers call).
    ruler.ResetZoomTo(1.0f);
    mSaid.clear();
    ruler.mouseMagnify(MouseAt(ruler, {200, 5}), 2.0f);
    EXPECT_FLOAT_EQ(ruler.GetZoom(), 1.0f) << "trackpad zoom is off";
    // The pair it announced, fed back, restores the same window and says nothing.
    ruler.ResetZoomTo(4.0f);
    Drag(ruler, {100, 5}, {{-333, 0}});
    const Zoom last = mSaid.back();
    const int x = ruler.getX();
    ruler.ResetZoomTo(1.0f);
    mSaid.clear();
    ruler.SetZoomWindow(last.first, last.second);
    EXPECT_TRUE(mSaid.empty());
    EXPECT_FLOAT_EQ(ruler.GetZoom(), 4.0f);
    EXPECT_EQ(ruler.getWidth(), 1600);
    EXPECT_NEAR(ruler.getX(), x, 1);
    // A shorter time lowers the zoom limit and pulls a larger zoom down to it.
    ruler.ResetZoomTo(20.0f);
    ruler.SetMaxTime(4.0f);
    EXPECT_EQ(ruler.GetMaxZoom(), 8);
    EXPECT_FLOAT_EQ(ruler.GetZoom(), 8.0f);
    EXPECT_EQ(ruler.getWidth(), 3200);
    // "AutoZoom": a quarter of the time plus five per cent fills the window.
    ruler.AutoZoom(0.25);
    EXPECT_NEAR(ruler.GetZoom(), 1.0 / (0.25 * 1.05), 1e-4);
    mSaid.clear();
    ruler.SetZoomWindow(0.0, 0.0);
    ruler.SetZoomWindow(std::numeric_limits<double>::quiet_NaN(), 0.5);
    EXPECT_NEAR(ruler.GetZoom(), 1.0 / (0.25 * 1.05), 1e-4) << "an empty or broken pair is no window";

    // With auto zoom reset a double-click asks whoever listens instead.
    TimeRuler& automatic = Built(R"(zoom_reset="1" auto_zoom_reset="1")");
    int asked = 0;
    SignalOf<void()>(automatic, "AutoZoomReset")->connect([&] { ++asked; });
    automatic.ResetZoomTo(2.0f);
    mSaid.clear();
    automatic.mouseDoubleClick(MouseAt(automatic, {5, 5}));
    EXPECT_EQ(asked, 1);
    EXPECT_FLOAT_EQ(automatic.GetZoom(), 2.0f);
    EXPECT_EQ(mSaid.size(), 1u);
    TimeRuler& plain = Built();
    plain.ResetZoomTo(2.0f);
    plain.mouseDoubleClick(MouseAt(plain, {5, 5}));
    EXPECT_FLOAT_EQ(plain.GetZoom(), 2.0f) << "no zoom_reset, no reset";
}

TEST_F(TimeRulerTest, TheCreatorRefusesWhatItCannotDraw)
{
    struct Case
    {
        const char* mAttributes;
        const char* mError; // empty: builds
    };
    const Case cases[] = {
        {R"(ruler_height="10")", "Time Ruler - undefined max time value"},
        {R"(max_time="10")", "Time Ruler - undefined ruler height"},
        {R"(max_time="10" ruler_height="10" max-zoom-factor="8" min-time-interval="1")",
         "TimeRuler 'r': max-zoom-factor and min-time-interval are mutually exclusive."},
        {R"(max_time="-1" ruler_height="10")", "max_time must be a finite time"},
        {R"(max_time="1/0" ruler_height="10")", "max_time must be a finite time"},
        {R"(max_time="10" ruler_height="10" max-zoom-factor="0")", "max-zoom-factor must lie within"},
        {R"(max_time="10" ruler_height="10" max-zoom-factor="100000000")", "max-zoom-factor must lie within"},
        {R"(max_time="10" ruler_height="10" max-zoom-factor="8")", ""},
        {R"(max_time="0" ruler_height="10")", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mAttributes);
        const bool built = Build(std::string("<timeruler title=\"r\" x=\"0\" y=\"0\" w=\"400\" h=\"20\" ") +
                                 c.mAttributes + "/>");
        EXPECT_EQ(built, *c.mError == 0);
        if (*c.mError != 0)
        {
            EXPECT_NE(LastError().find(c.mError), std::string::npos) << LastError();
        }
    }
    // A tiny interval over a long time would make the ruler millions of screens wide.
    ASSERT_TRUE(Build(R"(<timeruler title="r" x="0" y="0" w="400" h="20" max_time="100000" ruler_height="10"
        min-time-interval="0.0001"/>)"));
    EXPECT_EQ(Find<TimeRuler>("r")->GetMaxZoom(), TimeRuler::kZoomLimit);
    // A ruler with no height yet when its children load (a description refuses h="0", a layout
    // may give it) keeps its whole height as the band.
    TimeRuler flat("flat", 10.0f, 10, 1.0f);
    flat.UpdateAfterChildrenLoading();
    flat.setSize(400, 30);
    EXPECT_EQ(flat.BandHeight(), 30);
    EXPECT_EQ(flat.GetVisibleWidth(), 400);
}

TEST_F(TimeRulerTest, TicksAndLabelsFollowTheStepsAndNeverOutnumberThePixels)
{
    struct Case
    {
        const char* mLevels;
        std::vector<float> mWant;
    };
    for (const Case& c : {Case{"1, 2,5", {1.0f, 2.0f, 5.0f}}, Case{"0.5", {0.5f}},
                          Case{"1;2;5", {0.125f, 0.25f, 0.5f, 1.0f, 5.0f, 10.0f, 20.0f, 100.0f, 500.0f, 1000.0f}},
                          Case{"1 ,2", {0.125f, 0.25f, 0.5f, 1.0f, 5.0f, 10.0f, 20.0f, 100.0f, 500.0f, 1000.0f}}})
    {
        SCOPED_TRACE(c.mLevels);
        ASSERT_TRUE(Build(WindowedRuler("r", 0, std::string("specific-zoom-levels=\"") + c.mLevels + "\""))) << LastError();
        EXPECT_EQ(Find<TimeRuler>("r")->GetGraduationSteps(), c.mWant);
    }
    TimeRuler& ruler = Built();
    // 40 px a unit, labels 30 px wide: ticks every 0.5 (2 × 20 > 30), labels every unit.
    std::vector<RulerTick> ticks = ruler.Ticks(30, 0, 400);
    ASSERT_GE(ticks.size(), 21u);
    EXPECT_EQ(ticks[0].mText, "0");
    EXPECT_FALSE(ticks[1].mLabelled);
    EXPECT_EQ(ticks[1].mX, 20);
    EXPECT_EQ(ticks[2].mText, "1");
    EXPECT_EQ(ticks[20].mText, "10");
    EXPECT_EQ(ticks[20].mX, 400);
    // Zoomed 8 times: 320 px a unit, every 0.125 labelled, and a clip far right starts there.
    ruler.ResetZoomTo(8.0f);
    ticks = ruler.Ticks(30, 1600, 400);
    ASSERT_FALSE(ticks.empty());
    EXPECT_LE(ticks.front().mX, 1600);
    EXPECT_GE(ticks.front().mX, 1600 - 2 * 30 - 320);
    const auto text = [&](float t) {
        for (const RulerTick& tick : ticks)
            if (tick.mX == static_cast<int>(t * 320.0f))
                return tick.mText;
        return std::string("(none)");
    };
    EXPECT_EQ(text(5.0f), "5");
    EXPECT_EQ(text(5.5f), "5.50");
    EXPECT_EQ(text(5.125f), "5.125");
    // A long time on a narrow ruler: no step fits, one tick a unit, yet never more than a pixel each.
    ASSERT_TRUE(Build(R"(<timeruler title="huge" x="0" y="0" w="300" h="20" max_time="1000000000" ruler_height="20"/>)"));
    EXPECT_LE(Find<TimeRuler>("huge")->Ticks(60, 0, 300).size(), 300u + 2 * 60 + 1);
}

// Two time rulers, a zoom ruler and a sample viewer wired both ways in the description: a drag
// on one ruler announces once per event, the others follow without answering.
TEST_F(TimeRulerTest, RulersAndAViewerWiredBothWaysAnnounceOncePerDragEvent)
{
    AddDataParam(4, "Path", 256);
    std::string connections;
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"a", "b"}, {"b", "a"}, {"a", "z"}, {"z", "a"}, {"a", "v"}, {"v", "a"}})
        connections += "<connect src=\"" + from + "\" signal=\"ZoomChanged\" dest=\"" + to + "\" slot=\"NewZoom\"/>";
    ASSERT_TRUE(Build(WindowedRuler("a", 0) + WindowedRuler("b", 50) +
                          R"(<zoomruler title="z" x="0" y="100" w="400" h="20"/>
                             <sampleviewer title="v" memory-index="1" listen-slot="0" x="0" y="130" w="400" h="60"/>)",
                      R"(<multi_sample_memory title="Samples" memory-index="1">
                           <multiple_params title="sample-path-1" param="Path"/></multi_sample_memory>)",
                      connections))
        << LastError();
    auto* a = Find<TimeRuler>("a");
    auto* b = Find<TimeRuler>("b");
    int announced = 0;
    for (const char* name : {"a", "b", "z", "v"})
        SignalOf<void(double, double)>(*Find(name), "ZoomChanged")->connect([&](double, double) { ++announced; });
    const auto drag = [&](juce::Point<int> press, const std::vector<juce::Point<int>>& steps) {
        const auto local = [&](juce::Point<int> p) { return (p - a->getPosition()).toFloat(); };
        a->mouseDown(MouseAt(*a, local(press), local(press)));
        juce::Point<int> at = press;
        for (const juce::Point<int> step : steps)
        {
            at += step;
            announced = 0;
            a->mouseDrag(MouseAt(*a, local(at), local(press)));
            EXPECT_EQ(announced, 1);
        }
        a->mouseUp(MouseAt(*a, local(at), local(press)));
    };
    drag({200, 5}, {{0, 10}, {0, 40}, {0, 40}, {-60, 0}, {-60, 0}});
    EXPECT_GT(a->GetZoom(), 1.5f);
    EXPECT_FLOAT_EQ(b->GetZoom(), a->GetZoom());
    EXPECT_NEAR(b->getWidth(), a->getWidth(), 1);
    EXPECT_NEAR(b->getX(), a->getX(), 1);
    const auto* zoom = Find<Norvane::JuceNorvaneLib::Widgets::ZoomRuler>("z");
    ASSERT_NE(zoom, nullptr);
    EXPECT_NEAR(zoom->GetZoomEnd() - zoom->GetZoomStart(), 1.0 / a->GetZoom(), 1e-6);
    EXPECT_NEAR(zoom->GetZoomStart(), -a->getX() / static_cast<double>(a->getWidth()), 1e-6);
}

} // namespace
