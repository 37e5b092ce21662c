#include "ExceptionText.h"
#include "Graphics/FilledDrawable.h"
#include "Graphics/StrokeDrawable.h"

#include "TestSharedContext.h"
#include "XmlSnippet.h"

#include <CException.h>

#include <gtest/gtest.h>

#include <string>

using Norvane::CException;
using Norvane::JuceNorvaneLib::Testing::MessageOf;
using Norvane::JuceNorvaneLib::Graphics::FilledDrawable;
using Norvane::JuceNorvaneLib::Graphics::Gradient;
using Norvane::JuceNorvaneLib::Graphics::IDrawable;
using Norvane::JuceNorvaneLib::Graphics::StrokeDrawable;
using Norvane::JuceNorvaneLib::Testing::TestSharedContext;
using Norvane::JuceNorvaneLib::Testing::XmlSnippet;

namespace {

struct CountingHandler : IDrawable::RepaintHandler
{
    void DrawableChanged(IDrawable& drawable) override
    {
        ++changes;
        last = &drawable;
    }
    int changes = 0;
    IDrawable* last = nullptr;
};

TEST(DrawableGeometryTest, DrawingRectangleFollowsBoundsAndSubBounds)
{
    FilledDrawable drawable;
    EXPECT_EQ(drawable.GetDrawingRectangle(), juce::Rectangle<float>());

    drawable.SetBounds({10, 20, 200, 100});
    EXPECT_EQ(drawable.GetDrawingRectangle(), juce::Rectangle<float>(0, 0, 200, 100));

    drawable.SetSubBounds({20, 10, 100, 50});
    drawable.SetBounds({0, 0, 400, 200}); // relative: follows the resize
    EXPECT_EQ(drawable.GetDrawingRectangle(), juce::Rectangle<float>(40, 20, 200, 100));

    // Before any bounds the rectangle is kept as given; the first bounds fill in a missing size.
    FilledDrawable pending;
    pending.SetSubBounds({10, 5, 0, -3});
    EXPECT_EQ(pending.GetDrawingRectangle(), juce::Rectangle<float>(10, 5, 0, -3));
    pending.SetBounds({0, 0, 50, 40});
    EXPECT_EQ(pending.GetDrawingRectangle(), juce::Rectangle<float>(10, 5, 50, 40));

    // A child without bounds of its own uses its parent's.
    FilledDrawable child;
    child.SetParent(&drawable);
    EXPECT_EQ(child.GetDrawingRectangle(), juce::Rectangle<float>(40, 20, 200, 100));
}

TEST(DrawableGeometryTest, SubBoundsFromXml)
{
    TestSharedContext context;
    context.numbers["W"] = 10;
    XmlSnippet xml(R"(<w x="W"/>)");

    FilledDrawable placed;
    placed.SetBounds({0, 0, 200, 80});
    placed.InitFromXML(xml.Node(), nullptr, context, "", true);
    EXPECT_EQ(placed.GetDrawingRectangle(), juce::Rectangle<float>(10, 0, 190, 80));

    FilledDrawable unplaced;
    unplaced.InitFromXML(xml.Node(), nullptr, context, "", true);
    EXPECT_EQ(unplaced.GetDrawingRectangle(), juce::Rectangle<float>(10, 0, -10, 0));
    unplaced.SetBounds({0, 0, 200, 80});
    EXPECT_EQ(unplaced.GetDrawingRectangle(), juce::Rectangle<float>(10, 0, 200, 80));
}

TEST(DrawableGeometryTest, NumbersBeyondTheFloatRangeAreRefused)
{
    TestSharedContext context;
    const std::string maximum = "340282346638528859811704183484516925440.000000";
    const struct
    {
        const char* element;
        const char* prefix;
        std::string message;
    } cases[] = {
        {R"(<w w="10^39"/>)", "", "attribute w too big: inf (max " + maximum + ")"},
        // Refused as well: an endless or undefined length would size what is painted.
        {R"(<w hover-h="0-10^39"/>)", "hover-", "attribute h too big: -inf (max " + maximum + ")"},
        {R"(<w x="10^38"/>)", "", ""},
    };
    for (const auto& c : cases)
    {
        XmlSnippet xml(c.element);
        FilledDrawable drawable;
        std::string message;
        try
        {
            drawable.InitFromXML(xml.Node(), nullptr, context, c.prefix, true);
        }
        catch (const CException& error)
        {
            message = MessageOf(error);
        }
        EXPECT_EQ(message, c.message) << c.element;
    }
    FilledDrawable drawable;
    try
    {
        drawable.InitSubBoundsFromXML(nullptr, nullptr, context, "bg-");
        FAIL();
    }
    catch (const CException& error)
    {
        EXPECT_EQ(MessageOf(error), "Node null when accessing to attribute bg-x");
    }
}

class DrawableInheritanceTest : public ::testing::Test
{
protected:
    void Read(IDrawable& drawable, const std::string& attributes, const std::string& prefix = "")
    {
        XmlSnippet xml("<w " + attributes + "/>");
        drawable.InitFromXML(xml.Node(), nullptr, mContext, prefix, false);
    }

    TestSharedContext mContext;
};

TEST_F(DrawableInheritanceTest, UnsetPropertiesComeFromTheParent)
{
    StrokeDrawable normal;
    StrokeDrawable hover;
    hover.SetParent(&normal);
    Read(normal, R"(border-thickness="3" border-dash-length="2" border-gradient="1" border-color="#ff0000")",
         "border-");
    Read(hover, R"(hover-border-color="#00ff00")", "hover-border-");
    EXPECT_EQ(hover.GetColour(), juce::Colour(0xFF00FF00));
    EXPECT_EQ(hover.GetScaledThickness(), 3.0f);
    EXPECT_EQ(hover.GetScaledDashLength(), 2.0f);
    EXPECT_TRUE(hover.GetUseGradient());

    // Re-reading from a sparser element unsets what it does not mention.
    Read(normal, R"(border-color="#0000ff")", "border-");
    EXPECT_EQ(hover.GetScaledThickness(), 0.0f);
    EXPECT_TRUE(hover.IsInvisible());
}

TEST_F(DrawableInheritanceTest, SettersNotifyOnlyRealChangesOnTheDrawableItself)
{
    CountingHandler handler;
    FilledDrawable normal;
    FilledDrawable hover;
    normal.SetRepaintHandler(&handler);
    hover.SetParent(&normal);
    const auto& colour = hover.GetAttributesMap().GetAttributeAccessor("color");

    colour.setter(normal, juce::Colour(0xFF112233));
    EXPECT_EQ(handler.changes, 1);
    colour.setter(normal, juce::Colour(0xFF112233));
    EXPECT_EQ(handler.changes, 1);

    // The value the hover look only inherits becomes its own: a change.
    colour.setter(hover, juce::Colour(0xFF112233));
    EXPECT_EQ(handler.changes, 2);
    EXPECT_EQ(handler.last, &hover);
    colour.setter(hover, juce::Colour(0xFF112233));
    EXPECT_EQ(handler.changes, 2);

    // Later changes to the normal look no longer reach the hover colour.
    colour.setter(normal, juce::Colour(0xFF445566));
    EXPECT_EQ(hover.GetColour(), juce::Colour(0xFF112233));
}

TEST_F(DrawableInheritanceTest, LengthAttributesAreScaled)
{
    struct Scale : Norvane::JuceNorvaneLib::Graphics::IScaleProvider
    {
        float GetHorizontalScale() const override { return 2.0f; }
    } scale;
    StrokeDrawable normal;
    normal.SetScaleProvider(&scale);
    StrokeDrawable hover;
    hover.SetParent(&normal);
    const auto& thickness = hover.GetAttributesMap().GetAttributeAccessor("thickness");
    EXPECT_EQ(static_cast<float>(thickness.getter(hover)), 0.0f);
    thickness.setter(hover, 8.0f);
    EXPECT_EQ(static_cast<float>(thickness.getter(hover)), 8.0f);
    EXPECT_EQ(hover.GetScaledThickness(), 8.0f);
    EXPECT_EQ(static_cast<float>(thickness.getter(normal)), 0.0f);
}

TEST_F(DrawableInheritanceTest, StrokeVisibility)
{
    const struct
    {
        const char* attributes;
        bool invisible;
    } cases[] = {
        {R"(color="#ffffff")", true},
        {R"(thickness="1")", true},
        {R"(thickness="1" color="#ffffff")", false},
        {R"(thickness="1" color="#ffffff" gradient="1")", true}, // no stops: invisible, though painted
        {R"(thickness="1" color="#ffffff" gradient="1" gradient-color="#00000000")", false},
        {R"(thickness="1" gradient="1" gradient-color="#00000000")", true},
        {R"(thickness="1" gradient="1" gradient-color="0,#00000000;1,#01000000")", false},
        {R"(thickness="1" color="#ffffff" gradient="1" gradient-color="0,#00000000;1,#00ffffff")", true},
    };
    for (const auto& c : cases)
    {
        StrokeDrawable stroke;
        Read(stroke, c.attributes);
        EXPECT_EQ(stroke.IsInvisible(), c.invisible) << c.attributes;
    }
}

TEST_F(DrawableInheritanceTest, BadAttributeTextsStopTheReading)
{
    FilledDrawable fill;
    try
    {
        Read(fill, R"(color="#ff0000" gradient="maybe")");
        FAIL();
    }
    catch (const CException&)
    {
    }
    // What came before the failing attribute was read.
    EXPECT_EQ(fill.GetColour(), juce::Colour(0xFFFF0000));
    EXPECT_FALSE(fill.GetGradient() != Gradient::Default());
}

} // namespace
