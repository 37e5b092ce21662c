// The cable simulation and its drawing: seeding, sub-steps, the finger's push, the fade, the path
// rebuild threshold, the shade table and the passes, and what keeps the chain finite.

#include "Widgets/CablesKeyboards/SimulatedCable.h"

#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Norvane::JuceNorvaneLib::Widgets::CablePoint;
using Norvane::JuceNorvaneLib::Widgets::CableStyle;
using Norvane::JuceNorvaneLib::Widgets::Physics;
using Norvane::JuceNorvaneLib::Widgets::SimulatedCable;

// The cable is given the address of this object, so a change made to it between two steps counts
// from the next step on. As a member of the fixture it outlives the cables, which are locals of
// the tests.
class SimulatedCableTest : public UiTest::UiFixture
{
protected:
    Physics mPhysics;
};

TEST_F(SimulatedCableTest, ASeedIsAStraightChainWithFixedEnds)
{
    // Forty points have 39 spaces between them, so a length of 390 places them exactly 10 pixels
    // apart.
    SimulatedCable cable("c", &mPhysics, 0, 0, 390, 0);
    const auto& points = cable.GetPoints();
    ASSERT_EQ(points.size(), 40u);
    int free = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        EXPECT_NEAR(points[i].x, 10.0 * static_cast<double>(i), 1e-9);
        EXPECT_EQ(points[i].y, 0.0);
        EXPECT_NEAR(points[i].inverseMass, 100.0, 1e-9);
        free += points[i].free ? 1 : 0;
    }
    EXPECT_EQ(free, 38);
    EXPECT_FALSE(points.front().free);
    EXPECT_FALSE(points.back().free);
}

TEST_F(SimulatedCableTest, TheTimeSinceTheLastStepSetsTheSubSteps)
{
    struct Case
    {
        std::int64_t elapsed;
        int steps;
    };
    // The expected numbers fit one sub-step for each full 10 ms: 25 gives 2 and 19 gives 1. The
    // result stays between 1 and 100, so 9 ms is raised to 1, the 150 of 1500 ms is cut to 100,
    // and a clock that went back by 40 still yields one step.
    for (const Case c : {Case{25, 2}, Case{9, 1}, Case{19, 1}, Case{1500, 100}, Case{-40, 1}, Case{0, 1}})
        EXPECT_EQ(SimulatedCable::SubStepsFor(1000 + c.elapsed, 1000), c.steps) << c.elapsed;
    // The longest possible time yields a single sub-step and not the upper limit of 100.
    EXPECT_EQ(SimulatedCable::SubStepsFor(std::numeric_limits<std::int64_t>::max(), 0), 1) << "an overflow counts as little";
}

// Neighbours 16 pixels apart give the finger a radius of 20 x 4 = 80; a point 10 pixels from it is
// pushed with (1 - 10/80) x 50 = 43.75 in each of a sub-step's two force passes.
TEST_F(SimulatedCableTest, TheFingerPushesPointsAwayWithinItsRadius)
{
    // With gravity, springs and air damping off, the finger is the only force left, and a mass of
    // 1 makes the force equal to the acceleration.
    mPhysics.gravity = 0.0;
    mPhysics.springStrength = 0.0;
    mPhysics.airDamping = 0.0;
    mPhysics.mass = 1.0;
    // The points are 8 pixels apart, which makes 16 between the two neighbours of a point. Point
    // 20 lies at (160, 100) and the finger 10 pixels straight below it, so the push has no
    // sideways part.
    SimulatedCable cable("c", &mPhysics, 0, 100, 39 * 8, 100);
    mPhysics.fingerX = 20 * 8;
    mPhysics.fingerY = 110;
    cable.StepPhysics(10);
    // The speed is 2 passes x 43.75 x 0.01 s = 0.875, negative because y grows downwards and the
    // point is pushed up.
    EXPECT_NEAR(cable.GetPoints()[20].vy, -2 * 43.75 * 0.01, 1e-9);
    EXPECT_NEAR(cable.GetPoints()[20].vx, 0.0, 1e-12);
    // Point 2 is at x = 16, 144 pixels from the finger and so beyond the radius of 80. With no
    // spring force, its neighbours pass nothing on to it either.
    EXPECT_EQ(cable.GetPoints()[2].vy, 0.0) << "out of reach";
}

TEST_F(SimulatedCableTest, MasslessPointsNeverMove)
{
    // Gravity keeps its default, which makes an ordinary chain sag, so a point that stays at 0
    // does so because of its mass.
    mPhysics.mass = 0.0;
    SimulatedCable cable("c", &mPhysics, 0, 0, 390, 0);
    cable.StepPhysics(500);
    EXPECT_EQ(cable.GetPoints()[20].y, 0.0);
}

// With the finger off, a cable hovered over its middle fades after 300 ms to 0.2, and comes back
// to 0.8 once the pointer leaves.
TEST_F(SimulatedCableTest, WithoutFingerAHoveredCableFades)
{
    mPhysics.fingerActive = false;
    // Without gravity the cable stays on its straight line, and the pointer 10 pixels below it
    // goes on hovering.
    mPhysics.gravity = 0.0;
    SimulatedCable cable("c", &mPhysics, 0, 0, 390, 0);
    cable.StepPhysics(0);
    EXPECT_NEAR(cable.GetStyle().getAlpha(), 0.8f, 0.01f) << "the first step rises to 0.8";
    mPhysics.fingerX = 195;
    mPhysics.fingerY = 10;
    std::vector<float> alphas;
    // The entry at index i belongs to the time (i + 1) x 100. The hover is first seen at 100, so
    // the 300 ms are over at 400, which is index 3 and the first value checked below 0.8; the last
    // entry shows that the fade stops at 0.2.
    for (std::int64_t now = 100; now <= 1100; now += 100)
    {
        cable.StepPhysics(now);
        alphas.push_back(cable.GetStyle().getAlpha());
    }
    EXPECT_NEAR(alphas[1], 0.8f, 0.01f) << "unchanged for 300 ms";
    EXPECT_NEAR(alphas[3], 0.7f, 0.01f);
    EXPECT_NEAR(alphas.back(), 0.2f, 0.01f);
    mPhysics.fingerX = 500;
    // One step with the pointer away gives back 0.1 and does not jump to 0.8.
    cable.StepPhysics(1200);
    EXPECT_NEAR(cable.GetStyle().getAlpha(), 0.3f, 0.01f);
    // The pointer is still away, so without the button this step would go on rising.
    cable.SetButtonDown(true);
    cable.StepPhysics(1300);
    EXPECT_NEAR(cable.GetStyle().getAlpha(), 0.3f, 0.01f) << "no fading while a button is down";
}

// An idle patch costs nothing: a chain that came to rest is not stepped again until the finger
// moves or the chain is seeded anew.
TEST_F(SimulatedCableTest, AChainAtRestSleepsUntilTheFingerMoves)
{
    SimulatedCable cable("c", &mPhysics, 0, 0, 300, 0);
    std::int64_t now = 0;
    // The limit of 2000 steps turns a chain that never settles into a failed assertion instead of
    // an endless loop.
    for (int tick = 0; tick < 2000 && !cable.IsAtRest(); ++tick)
        cable.StepPhysics(now += 25);
    ASSERT_TRUE(cable.IsAtRest());
    EXPECT_GT(cable.GetPoints()[20].y, 20.0) << "at rest in its curve";
    cable.Points()[20].vy = 0.0; // untouched values, but the chain counts as moving again
    cable.StepPhysics(now += 25);
    ASSERT_TRUE(cable.IsAtRest());
    // The height is read only after the chain is at rest again, because the step that follows the
    // waking may still move it. The comparison below is exact, so the smallest movement in the two
    // extra steps would show.
    const double middle = cable.GetPoints()[20].y;
    cable.StepPhysics(now += 25);
    cable.StepPhysics(now += 25);
    EXPECT_EQ(cable.GetPoints()[20].y, middle) << "not stepped";
    mPhysics.fingerX = 150;
    mPhysics.fingerY = middle + 5;
    cable.StepPhysics(now += 25);
    EXPECT_FALSE(cable.IsAtRest());
    EXPECT_LT(cable.GetPoints()[20].y, middle) << "the finger pushes it up";
    cable.Seed(0, 0, 300, 0);
    EXPECT_FALSE(cable.IsAtRest());
}

TEST_F(SimulatedCableTest, ThePathIsRebuiltOnceThePointsStrayElevenPixels)
{
    SimulatedCable cable("c", &mPhysics, 0, 0, 390, 0);
    // A check that answers true also takes over the current points as the drawn ones, so the next
    // call compares the chain with itself and answers false.
    ASSERT_TRUE(cable.CheckPath()) << "the first drawing";
    EXPECT_FALSE(cable.CheckPath());
    cable.Points().back().x += 4;
    EXPECT_FALSE(cable.CheckPath()) << "one point 4 pixels off adds 2";
    // The earlier 4 pixels were not taken over by the check that answered false, so they still
    // count here together with the new shift.
    for (CablePoint& p : cable.Points())
        p.x += 1;
    EXPECT_TRUE(cable.CheckPath()) << "every point one pixel off adds 40";
    EXPECT_EQ(cable.GetStyle().GetDrawnPoints()[39].x, 395);
    // The drawn points run from 1 to 395 at height 0. With 10 pixels added on each side, that is
    // -9 for the left edge, 394 + 20 = 414 for the width and 20 for the height.
    EXPECT_EQ(cable.GetStyle().getBounds(), juce::Rectangle<int>(-9, -10, 414, 20)) << "a 10-pixel margin";
}

// A physics that diverges must not reach the integer conversions of the drawing.
TEST_F(SimulatedCableTest, AChainThatStopsBeingFiniteIsSeededAgainBetweenItsEnds)
{
    SimulatedCable cable("c", &mPhysics, 10, 20, 300, 40);
    // One bad speed is enough, since the springs tie each point to its neighbours. The cable is
    // expected to start over between the ends it was given, (10, 20) and (300, 40).
    cable.Points()[7].vx = std::numeric_limits<double>::quiet_NaN();
    cable.StepPhysics(25);
    for (const CablePoint& p : cable.GetPoints())
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_EQ(cable.GetPoints().front().x, 10.0);
    EXPECT_EQ(cable.GetPoints().back().y, 40.0);

    struct Case
    {
        const char* what;
        void (*change)(Physics&);
    };
    const Case refused[] = {
        {"a time step of 0", [](Physics& p) { p.deltaTime = 0.0; }},
        {"a time step of 1", [](Physics& p) { p.deltaTime = 1.0; }},
        {"no mass", [](Physics& p) { p.mass = 0.0; }},
        {"a negative spring", [](Physics& p) { p.springStrength = -1.0; }},
        {"an infinite gravity", [](Physics& p) { p.gravity = std::numeric_limits<double>::infinity(); }},
        {"a NaN finger", [](Physics& p) { p.fingerSize = std::numeric_limits<double>::quiet_NaN(); }},
    };
    // The defaults must be accepted first; each refusal below then comes from the one value its
    // case changes, as every case starts from fresh defaults.
    EXPECT_EQ(Physics{}.Problem(), "");
    for (const Case& c : refused)
    {
        Physics p;
        c.change(p);
        EXPECT_NE(p.Problem(), "") << c.what;
    }
}

TEST_F(SimulatedCableTest, TheShadeRunsFromHalfToDoubleBrightness)
{
    CableStyle style("s");
    style.SetColour(0xFF808080u);
    // Each channel of 0x80 is halved to 0x40 at the rim end and doubled at the other, where 0x100
    // is limited to 0xFF.
    EXPECT_EQ(style.GetShade(0), 0xFF404040u);
    EXPECT_EQ(style.GetShade(255), 0xFFFFFFFFu);
    style.SetColour(0x80FF0000u);
    EXPECT_EQ(style.GetShade(0) >> 24, 0x80u) << "the colour's alpha";
}

// A dark translucent rim under a light core: passes of narrowing width from the shade table.
TEST_F(SimulatedCableTest, TheCableIsStrokedDarkAtTheRimAndLightInTheMiddle)
{
    SimulatedCable cable("c", &mPhysics, 10, 20, 10 + 39 * 5, 20);
    CableStyle& style = cable.GetStyle();
    style.SetColour(0xFF2060C0u);
    style.SetWidth(12);
    // This must come before the painting: it takes over the points and sets the bounds from which
    // the image gets its size. The line then runs along row 10 of the image, so row 13 is inside
    // the 6 pixels of half the stroke and row 17 is outside.
    cable.CheckPath();
    style.setVisible(true);
    const juce::Image image = UiTest::RenderWith(style.getWidth(), style.getHeight(), [&](juce::Graphics& g) {
        g.fillAll(juce::Colours::black);
        style.paintEntireComponent(g, false);
    });
    const juce::Colour core = image.getPixelAt(100, 10);
    const juce::Colour rim = image.getPixelAt(100, 13);
    EXPECT_GT(core.getBrightness(), rim.getBrightness() + 0.2f) << core.toString() << " " << rim.toString();
    EXPECT_GT(rim.getBrightness(), 0.05f) << "the rim is drawn";
    EXPECT_EQ(image.getPixelAt(100, 17), juce::Colour(juce::Colours::black)) << "nothing beyond the stroke";

    style.SetWidth(0);
    // The image is not filled this time, so an alpha of 0 shows that no pass touched the pixel.
    const juce::Image none = UiTest::RenderWith(style.getWidth(), style.getHeight(), [&](juce::Graphics& g) {
        style.paintEntireComponent(g, false);
    });
    EXPECT_EQ(none.getPixelAt(100, 10).getAlpha(), 0) << "a thickness of 0 paints nothing";
}

} // namespace
