#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/SmartComponent.h"
#include "UiTestHarness.h"

#include <gtest/gtest.h>

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;

class SmartComponentPaintingTest : public UiTest::UiFixture
{
};

void Write(SmartComponent& c, const char* name, const AttributeValue& value)
{
    c.GetAttributesMap().GetAttributeAccessor(name).setter(c, value);
}

const juce::Colour kRed(0xFFFF0000);
const juce::Colour kNothing(0x00000000);

// Paints its whole painting area, as a shadow or a glow would, and counts its paints.
class Glow : public SmartComponent
{
public:
    Glow() : SmartComponent("glow") {}
    void PaintBackground(juce::Graphics& g) override
    {
        ++paints;
        g.setColour(colour);
        g.fillRect(GetPaintingBounds() - getPosition());
    }
    juce::Colour colour = kRed;
    int paints = 0;
};

TEST_F(SmartComponentPaintingTest, ExtendedPaintingBoundsPaintOutsideTheBounds)
{
    SmartComponent panel("panel");
    panel.setBounds(0, 0, 100, 100);
    Glow glow;
    glow.setBounds(40, 40, 20, 20);
    panel.addAndMakeVisible(glow);

    EXPECT_TRUE(UiTest::PixelIs(UiTest::RenderSnapshot(panel), 35, 50, kNothing)); // clipped to the bounds

    glow.SetExtendedPaintingBounds({-0.5, -0.5, 2.0, 2.0});
    EXPECT_EQ(glow.GetPaintingBounds(), juce::Rectangle<int>(30, 30, 40, 40));
    const auto image = UiTest::RenderSnapshot(panel);
    EXPECT_TRUE(UiTest::PixelIs(image, 35, 50, kRed));
    EXPECT_TRUE(UiTest::PixelIs(image, 50, 50, kRed));
    EXPECT_TRUE(UiTest::PixelIs(image, 25, 50, kNothing));
}

TEST_F(SmartComponentPaintingTest, ClipChildrenCutsAChildToTheRoundedShape)
{
    for (const bool clip : {false, true})
    {
        SmartComponent panel("panel");
        panel.setBounds(0, 0, 40, 40);
        Write(panel, "rounded-corners", 15u);
        Write(panel, "rounded-corners-size", 15.0);
        SmartComponent child("child");
        child.setBounds(0, 0, 40, 40);
        Write(child, "bg-color", kRed);
        panel.addAndMakeVisible(child);
        panel.SetClipChildren(clip, false);

        const auto image = UiTest::RenderSnapshot(panel);
        EXPECT_TRUE(UiTest::PixelIs(image, 20, 20, kRed));
        EXPECT_TRUE(UiTest::PixelIs(image, 1, 1, clip ? kNothing : kRed)) << "clip " << clip;
        EXPECT_TRUE(UiTest::PixelIs(image, 38, 38, clip ? kNothing : kRed)) << "clip " << clip;
    }
}

TEST_F(SmartComponentPaintingTest, ABufferedComponentRendersAgainOnlyWhenDirty)
{
    SmartComponent panel("panel");
    panel.setBounds(0, 0, 40, 40);
    Glow glow;
    glow.setBounds(10, 10, 20, 20);
    panel.addAndMakeVisible(glow);
    Write(glow, "save-buffer-to-image", true);
    EXPECT_TRUE(glow.IsBufferedToImage());

    UiTest::RenderSnapshot(panel);
    const auto image = UiTest::RenderSnapshot(panel);
    EXPECT_EQ(glow.paints, 1);
    EXPECT_TRUE(UiTest::PixelIs(image, 20, 20, kRed));

    glow.colour = juce::Colour(0xFF0000FF);
    EXPECT_TRUE(UiTest::PixelIs(UiTest::RenderSnapshot(panel), 20, 20, kRed)); // still the buffer
    glow.MarkBufferDirty();
    EXPECT_TRUE(UiTest::PixelIs(UiTest::RenderSnapshot(panel), 20, 20, glow.colour));
    EXPECT_EQ(glow.paints, 2);

    Write(glow, "bg-color", juce::Colour(0xFF00FF00)); // a drawable change repaints, so the buffer is dirty
    UiTest::RenderSnapshot(panel);
    EXPECT_EQ(glow.paints, 3);
}

TEST_F(SmartComponentPaintingTest, TheExcludedRegionStaysUnpainted)
{
    SmartComponent widget("widget");
    widget.setBounds(0, 0, 100, 50);
    Write(widget, "bg-color", kRed);
    widget.SetExcludedRegion({0.4f, 0.4f, 0.2f, 0.2f});
    const auto image = UiTest::RenderSnapshot(widget);
    EXPECT_TRUE(UiTest::PixelIs(image, 50, 25, kNothing));
    EXPECT_TRUE(UiTest::PixelIs(image, 10, 10, kRed));
}

} // namespace
