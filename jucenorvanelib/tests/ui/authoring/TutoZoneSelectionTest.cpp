#include "ui/authoring/TutoEditorTestSupport.h"

#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

using namespace TutoEditorTest;

namespace {

juce::MouseEvent Mouse(juce::Component& c, juce::Point<int> at, juce::Point<int> pressedAt = {},
                       juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), mods, 0.0f, 0.0f, 0.0f,
                            0.0f, 0.0f, &c, &c, juce::Time(), pressedAt.toFloat(), juce::Time(), 1, false);
}

class TutoZoneSelectionTest : public UiTest::UiFixture
{
protected:
    TutoZoneSelectionTest()
    {
        mPicker.SetScaleProvider(&mScale);
        mPicker.setBounds(0, 0, 300, 200);
    }

    void Drag(juce::Point<int> from, juce::Point<int> to,
              juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        mPicker.mouseDown(Mouse(mPicker, from, from, mods));
        mPicker.mouseDrag(Mouse(mPicker, to, from, mods));
        mPicker.mouseUp(Mouse(mPicker, to, from, mods));
    }

    static TE::EditorZone ZoneAt(juce::Rectangle<int> r, const std::string& id = {})
    {
        TE::EditorZone zone;
        zone.scaledBounds = r;
        zone.id = id;
        return zone;
    }

    FixedScale mScale{1.25f};
    TE::TutoZoneSelection mPicker{"Zones"};
};

} // namespace

// Drawing on empty space adds a zone, whichever corner the drag starts from; its design rectangle
// is the drawn one over the scale, and a click without movement adds nothing.
TEST_F(TutoZoneSelectionTest, DrawingAddsZonesAndAClickAddsNone)
{
    Drag({100, 80}, {50, 30});
    Drag({150, 150}, {150, 150});
    // Only the left button draws: a right-button drag over empty space leaves the list alone.
    Drag({200, 20}, {260, 90}, juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ(mPicker.GetZones().size(), 1u);
    const TE::EditorZone& zone = mPicker.GetZones()[0];
    EXPECT_EQ(zone.designBounds, juce::Rectangle<int>(40, 24, 40, 40));
    EXPECT_EQ(zone.scaledBounds, juce::Rectangle<int>(50, 30, 50, 50));
    EXPECT_TRUE(zone.edited);
    EXPECT_TRUE(zone.id.empty());
}

// Presses pick the region of the first zone hit (inside, right, bottom, top, left); drags move or
// resize that zone; a zone under 11 pixels high has no inside.
TEST_F(TutoZoneSelectionTest, PressesPickARegionAndDragsEditTheZone)
{
    using Mode = TE::TutoZoneSelection::EditMode;
    struct Case
    {
        juce::Point<int> press;
        Mode mode;
        juce::Rectangle<int> afterDragBy10;
    };
    const juce::Rectangle<int> start(50, 50, 100, 60);
    for (const Case& c : {Case{{80, 80}, Mode::Move, {60, 60, 100, 60}},
                          Case{{152, 80}, Mode::RightEdge, {50, 50, 110, 60}},
                          Case{{80, 108}, Mode::BottomEdge, {50, 50, 100, 70}},
                          Case{{80, 52}, Mode::TopEdge, {50, 60, 100, 50}},
                          Case{{47, 80}, Mode::LeftEdge, {60, 50, 90, 60}}})
    {
        mPicker.SetZones({ZoneAt(start), ZoneAt({52, 52, 10, 10})});
        mPicker.mouseDown(Mouse(mPicker, c.press, c.press));
        EXPECT_EQ(mPicker.GetEditMode(), c.mode);
        EXPECT_EQ(mPicker.GetEditedZone(), 0) << "the first zone of the list takes the press";
        mPicker.mouseDrag(Mouse(mPicker, c.press + juce::Point<int>(5, 5), c.press));
        mPicker.mouseDrag(Mouse(mPicker, c.press + juce::Point<int>(10, 10), c.press));
        mPicker.mouseUp(Mouse(mPicker, c.press + juce::Point<int>(10, 10), c.press));
        EXPECT_EQ(mPicker.GetZones()[0].scaledBounds, c.afterDragBy10);
        EXPECT_EQ(mPicker.GetEditMode(), Mode::None);
    }
    mPicker.SetZones({ZoneAt({50, 50, 100, 10})});
    mPicker.mouseDown(Mouse(mPicker, {100, 55}, {100, 55}));
    EXPECT_NE(mPicker.GetEditMode(), Mode::Move);
}

// The zone being edited is held by index: deleting a zone before it, or replacing the list, never
// leaves a drag writing into a zone that is gone (or into another one).
TEST_F(TutoZoneSelectionTest, EditsFollowTheZoneByIndexThroughDeletesAndReplacements)
{
    mPicker.SetZones({ZoneAt({0, 0, 40, 40}), ZoneAt({100, 100, 40, 40})});
    mPicker.mouseDown(Mouse(mPicker, {120, 120}, {120, 120}));
    ASSERT_EQ(mPicker.GetEditedZone(), 1);
    mPicker.ApplyZoneMenuResult(0, 1);
    ASSERT_EQ(mPicker.GetZones().size(), 1u);
    EXPECT_EQ(mPicker.GetEditedZone(), 0);
    mPicker.mouseDrag(Mouse(mPicker, {130, 120}, {120, 120}));
    EXPECT_EQ(mPicker.GetZones()[0].scaledBounds, juce::Rectangle<int>(110, 100, 40, 40));

    mPicker.SetZones({ZoneAt({0, 0, 40, 40})});
    mPicker.mouseDrag(Mouse(mPicker, {140, 120}, {120, 120}));
    EXPECT_EQ(mPicker.GetZones()[0].scaledBounds, juce::Rectangle<int>(0, 0, 40, 40));

    mPicker.ApplyZoneMenuResult(0, 9);
    EXPECT_EQ(mPicker.GetZones()[0].id, "7");
    mPicker.ApplyZoneMenuResult(0, 2);
    EXPECT_EQ(mPicker.GetZones()[0].id, "");
    mPicker.ApplyZoneMenuResult(5, 1);
    EXPECT_EQ(mPicker.GetZones().size(), 1u) << "a menu answer for a zone that is gone changes nothing";
}

// Pixels: the editor is dimmed outside the zones, untouched inside, each zone outlined in red and a
// numbered one badged.
TEST_F(TutoZoneSelectionTest, DimsOutsideZonesOutlinesAndNumbersThem)
{
    juce::Component ground;
    ground.setSize(300, 200);
    struct White : juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::white); }
    } white;
    white.setBounds(0, 0, 300, 200);
    ground.addAndMakeVisible(white);
    ground.addAndMakeVisible(mPicker);
    mScale.mScale = 1.0f;
    mPicker.SetZones({ZoneAt({20, 20, 100, 80}, "3"), ZoneAt({160, 40, 100, 100})});

    const juce::Image snapshot = UiTest::RenderSnapshot(ground);
    const juce::Colour dimmed = juce::Colours::white.overlaidWith(juce::Colour(TE::TutoZoneSelection::kDimColour));
    EXPECT_TRUE(UiTest::PixelIs(snapshot, 150, 180, dimmed, 2));
    EXPECT_TRUE(UiTest::PixelIs(snapshot, 200, 100, juce::Colours::white, 0));
    EXPECT_TRUE(UiTest::PixelIs(snapshot, 161, 100, juce::Colour(0xFFFF0000), 0)) << "outline";
    EXPECT_TRUE(UiTest::PixelIs(snapshot, 55, 25, juce::Colour(0xFFFF0000), 0)) << "badge";
}
