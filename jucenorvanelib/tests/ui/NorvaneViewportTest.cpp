/*
 * Sends wheel movements to a viewport and checks how far it scrolls, what it hands on to its
 * parent and what its listeners are told. Show builds the same scene for each case, a small view
 * over content of a chosen size, and Wheel delivers one movement directly. An axis that the
 * content cannot scroll belongs to the parent, so the two together must account for both deltas.
 */
#include "UiTestHarness.h"
#include "Widgets/NorvaneViewport.h"

#include <gtest/gtest.h>

using Norvane::JuceNorvaneLib::Widgets::NorvaneViewport;

namespace {

// What reaches the viewport's parent.
struct Parent : juce::Component
{
    std::vector<juce::Point<float>> received;
    // Does not call the base class, so a movement ends here and is recorded once.
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel) override
    {
        received.push_back({wheel.deltaX, wheel.deltaY});
    }
};

struct Recorder : NorvaneViewport::IListener
{
    std::vector<juce::Rectangle<int>> areas;
    void VisibleAreaChanged(const juce::Rectangle<int>& area) override { areas.push_back(area); }
};

class NorvaneViewportTest : public UiTest::UiFixture
{
protected:
    // A 100 x 100 viewport in a parent, over content of the given size, looking at (100, 100) or
    // as near as the content allows.
    void Show(int contentWidth, int contentHeight)
    {
        mParent.setBounds(0, 0, 400, 400);
        mParent.addAndMakeVisible(mViewport);
        mViewport.setBounds(0, 0, 100, 100);
        mContent.setSize(contentWidth, contentHeight);
        // The false leaves ownership with the fixture: mContent is a member, and the viewport must
        // not delete it.
        mViewport.setViewedComponent(&mContent, false);
        mViewport.SetScrollBars({});
        mViewport.setSingleStepSizes(1, 1);
        // Comes last because the position is limited by the content size. Content of 300 x 50 in a
        // 100 x 100 view gives (100, 0), as there is nothing to scroll vertically.
        mViewport.setViewPosition(100, 100);
    }

    // Calls the handler itself instead of going through the desktop, so the test depends on
    // neither the real pointer nor its position.
    void Wheel(float deltaX, float deltaY, juce::ModifierKeys mods = {})
    {
        juce::MouseWheelDetails wheel{};
        wheel.deltaX = deltaX;
        wheel.deltaY = deltaY;
        const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), {10.0f, 10.0f}, mods,
                                     juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &mViewport,
                                     &mViewport, juce::Time(), {10.0f, 10.0f}, juce::Time(), 0, false);
        mViewport.mouseWheelMove(event, wheel);
    }

    Parent mParent;
    NorvaneViewport mViewport;
    juce::Component mContent;
};

// A positive delta moves towards the origin. With a step of 1, 0.5 moves 7 pixels, from 100 to 93,
// and 0.25 moves 3, from 100 to 97, the fraction being dropped. A movement too small for a whole
// pixel still moves one. Shift turns a vertical wheel sideways, and with command held the whole
// movement goes to the parent.
TEST_F(NorvaneViewportTest, EachAxisGoesToWhoeverCanScrollIt)
{
    struct Case
    {
        const char* what;
        juce::Point<int> content;
        juce::Point<float> delta;
        juce::ModifierKeys mods;
        juce::Point<int> expectedPosition;
        std::vector<juce::Point<float>> passedOn;
    };
    const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier);
    const juce::ModifierKeys command(juce::ModifierKeys::commandModifier);
    const std::vector<Case> cases{
        {"horizontal only, vertical wheel with shift", {300, 50}, {0.0f, 0.5f}, shift, {93, 0}, {}},
        {"horizontal only, vertical wheel", {300, 50}, {0.0f, 0.5f}, {}, {100, 0}, {{0.0f, 0.5f}}},
        {"vertical only, both deltas", {50, 300}, {0.25f, 0.5f}, {}, {0, 93}, {{0.25f, 0.0f}}},
        {"both ways, both deltas", {300, 300}, {0.25f, 0.5f}, {}, {97, 93}, {}},
        {"command held", {300, 300}, {0.0f, 0.5f}, command, {100, 100}, {{0.0f, 0.5f}}},
        {"a tiny movement still scrolls a pixel", {50, 300}, {0.0f, 0.01f}, {}, {0, 99}, {}},
        {"a tiny movement back", {50, 300}, {0.0f, -0.01f}, {}, {0, 101}, {}},
    };
    for (const Case& c : cases)
    {
        Show(c.content.x, c.content.y);
        // The parent is shared by the cases, so movements from the previous one must go.
        mParent.received.clear();
        Wheel(c.delta.x, c.delta.y, c.mods);
        EXPECT_EQ(mViewport.getViewPosition(), c.expectedPosition) << c.what;
        EXPECT_EQ(mParent.received, c.passedOn) << c.what;
    }
}

TEST_F(NorvaneViewportTest, ListenersHearOfTheVisibleArea)
{
    Recorder first;
    Recorder second;
    // Registered before Show, so both listeners also hear of the changes made while the scene is
    // set up.
    mViewport.AddListener(&first);
    mViewport.AddListener(&second);
    Show(300, 300);
    // Guards the call to back() below, which is undefined on an empty vector.
    ASSERT_FALSE(first.areas.empty());
    EXPECT_EQ(first.areas.back(), juce::Rectangle<int>(100, 100, mViewport.getViewWidth(), mViewport.getViewHeight()));
    EXPECT_EQ(second.areas, first.areas);
    mViewport.RemoveListener(&second);
    mViewport.setViewPosition(10, 10);
    EXPECT_EQ(first.areas.back().getPosition(), juce::Point<int>(10, 10));
    // After its removal the second listener keeps the last area it was told, at (100, 100).
    EXPECT_NE(second.areas.back().getPosition(), juce::Point<int>(10, 10));
}

} // namespace
