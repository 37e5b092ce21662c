#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/SmartComponent.h"
#include "UiTestHarness.h"

#include <gtest/gtest.h>

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;

class SmartComponentLooksTest : public UiTest::UiFixture
{
};

void Write(SmartComponent& c, const char* name, const AttributeValue& value)
{
    c.GetAttributesMap().GetAttributeAccessor(name).setter(c, value);
}

TEST_F(SmartComponentLooksTest, EachStatePaintsItsOwnBackgroundAndDisabledWinsOverHover)
{
    const juce::Colour normal(0xFFCC2020), hover(0xFF20CC20), disabled(0xFF2020CC);
    SmartComponent panel("panel");
    panel.setBounds(0, 0, 40, 40);
    SmartComponent widget("widget");
    widget.setBounds(10, 10, 20, 20);
    panel.addAndMakeVisible(widget);
    Write(widget, "bg-color", normal);
    Write(widget, "hover-color", hover);
    Write(widget, "bg-disable-color", disabled);

    const auto centre = [&] { return UiTest::RenderSnapshot(widget); };
    EXPECT_TRUE(UiTest::PixelIs(centre(), 10, 10, normal));

    widget.SetForcedHover(true);
    EXPECT_TRUE(UiTest::PixelIs(centre(), 10, 10, hover));

    widget.setEnabled(false);
    EXPECT_TRUE(UiTest::PixelIs(centre(), 10, 10, disabled));

    widget.setEnabled(true);
    panel.setEnabled(false); // an ancestor's disabled state wins over the forced hover
    EXPECT_TRUE(UiTest::PixelIs(centre(), 10, 10, disabled));

    panel.setEnabled(true);
    widget.SetForcedHover(false);
    EXPECT_TRUE(UiTest::PixelIs(centre(), 10, 10, normal));
}

TEST_F(SmartComponentLooksTest, StateLooksInheritWhatTheyDoNotSet)
{
    SmartComponent widget("widget");
    widget.setBounds(0, 0, 20, 20);
    Write(widget, "bg-color", juce::Colour(0xFF336699));
    EXPECT_EQ(widget.GetHoverColour(), juce::Colour(0xFF336699));
    Write(widget, "hover-color", juce::Colour(0xFF112233));
    EXPECT_TRUE(widget.IsRepaintingOnMouseActivity());
    Write(widget, "hover-color", juce::Colour(0x00FFFFFFu)); // the "none" colour clears it again
    EXPECT_EQ(widget.GetHoverColour(), juce::Colour(0xFF336699));
    EXPECT_FALSE(widget.IsRepaintingOnMouseActivity());
    widget.setEnabled(false);
    EXPECT_TRUE(UiTest::PixelIs(UiTest::RenderSnapshot(widget), 10, 10, juce::Colour(0xFF336699)));
}

} // namespace
