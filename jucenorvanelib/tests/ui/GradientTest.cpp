/*
 * Checks how a gradient is read from XML attributes, compared, written back as text and turned
 * into a JUCE gradient. Read wraps an attribute string in an element and returns either the
 * gradient or the message of the error, so a test can list many notations in one table. The
 * context given to it knows one named colour, C, which the notations use next to standard names
 * and hex values. The last test reaches the same notations through the attribute accessors of a
 * drawable that has a parent.
 */
#include "ExceptionText.h"
#include "Graphics/FilledDrawable.h"
#include "Graphics/Gradient.h"

#include "TestSharedContext.h"
#include "XmlSnippet.h"

#include <CException.h>

#include <gtest/gtest.h>

#include <string>

using Norvane::CException;
using Norvane::JuceNorvaneLib::Testing::MessageOf;
using Norvane::JuceNorvaneLib::Graphics::FilledDrawable;
using Norvane::JuceNorvaneLib::Graphics::Gradient;
using Norvane::JuceNorvaneLib::Graphics::NColourGradient;
using Norvane::JuceNorvaneLib::Testing::TestSharedContext;
using Norvane::JuceNorvaneLib::Testing::XmlSnippet;

namespace {

// The gradient read from the element's attributes, or the error message prefixed by "error: ".
struct ReadResult
{
    Gradient gradient;
    // The message alone, without a prefix; empty when the reading succeeded.
    std::string error;
};

// Only CException becomes a result. Any other exception leaves this function and fails the test.
// After an error the gradient may hold whatever was read before it.
ReadResult Read(const std::string& attributes, const TestSharedContext& context)
{
    XmlSnippet xml("<w " + attributes + "/>");
    ReadResult result;
    try
    {
        // The name "Knob" comes back in the message about a bad direction.
        result.gradient.InitFromXML(xml.Node(), nullptr, context, "Knob", "");
    }
    catch (const CException& error)
    {
        result.error = MessageOf(error);
    }
    return result;
}

class GradientTest : public ::testing::Test
{
protected:
    // Makes the name C resolve to an opaque blue, 008FF7 with alpha FF.
    GradientTest() { mContext.colours["C"] = juce::Colour(0xFF008FF7); }
    TestSharedContext mContext;
};

TEST_F(GradientTest, NotationErrors)
{
    // For lists whose entries can be read but whose ends are wrong: a first position of 0.1, a
    // last one of 0.9, or only one entry.
    const std::string malformed = "gradient-color attribute malformed. You must define at least 2 positions & colors. "
                                  "First position must be 0.0 and last one must be 1.0.";
    // For an entry without a comma in a text that has a semicolon, as in "red;".
    const std::string badSyntax = "Bad syntax for gradient-color attribute. Expected \"rel_pos,color;rel_pos,color;...\"";
    const std::string direction = "[Gradient] GradientDirection must explicit x0, y0, x1 & y1 coordinates for "
                                  "component Knob";
    const std::string type = "Unknown gradient-type value. Authorized values are: linear, radial & angular.";
    // An empty error means the notation is accepted. Empty entries between or after semicolons are
    // skipped, and middle positions may lie out of order or beyond 1. A text without any semicolon
    // is taken as one colour, which is why "nocolour" gives a colour error and not a syntax error.
    // Names are case-sensitive: "Down" and "Linear" fail where "down" and "linear" work. 10^39 is
    // beyond the largest float, about 3.4 * 10^38, so the size becomes -inf.
    const struct
    {
        const char* attributes;
        std::string error;
    } cases[] = {
        {R"(gradient-color="0,red;0.5,#00ff00;1,blue")", ""},
        {R"(gradient-color="0,red;0.5,#00ff00;1,blue;")", ""},
        {R"(gradient-color="0,red;;1,blue")", ""},
        {R"(gradient-color="0,red;1.5,C;0.3,blue;1,C")", ""}, // middle positions as written
        {R"(gradient-color="0.1,red;1,blue")", malformed},
        {R"(gradient-color="0,red;0.9,blue")", malformed},
        {R"(gradient-color="red;")", badSyntax},
        {R"(gradient-color="0,red;")", malformed},
        {R"(gradient-color="red;blue")", badSyntax},
        {R"(gradient-color="nocolour")", "Attribute color malformed nocolour"},
        {R"(gradient-direction="1,2,3")", direction},
        {R"(gradient-direction="Down")", direction},
        {R"(gradient-direction="0,,0,1,0")", ""},
        {R"(gradient-type="Linear")", type},
        {R"(gradient-type="conic")", type},
        {R"(gradient-size="0-10^39")",
         "attribute gradient-size too big: -inf (max 340282346638528859811704183484516925440.000000)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Read(c.attributes, mContext).error, c.error) << c.attributes;
}

TEST_F(GradientTest, FieldsAndDefaults)
{
    const Gradient none = Read("", mContext).gradient;
    EXPECT_FALSE(none != Gradient::Default());
    EXPECT_EQ(none.DirectionToString(), "0.000000,0.000000,0.000000,1.000000");

    // A lone colour becomes one stop at position 1, and its text form leaves the position out.
    const Gradient single = Read(R"(gradient-color="C")", mContext).gradient;
    ASSERT_EQ(single.stops.size(), 1u);
    EXPECT_EQ(single.stops[0].position, 1.0f);
    EXPECT_EQ(single.stops[0].colour, juce::Colour(0xFF008FF7));
    EXPECT_EQ(Gradient::StopsToString(single.stops), "FF008FF7");

    // Spaces around the direction's numbers are accepted. When written back, names have become hex
    // values with alpha first, so C reads FF008FF7 and its name is gone.
    const Gradient full = Read(R"(gradient-color="0,red;0.5,C;1,#80000000" gradient-size="2" mirror-gradient="1" )"
                               R"(gradient-direction="0.5, 0.25 ,1,0.5" gradient-type="angular")",
                               mContext)
                              .gradient;
    EXPECT_EQ(Gradient::StopsToString(full.stops), "0.000000,FFFF0000;0.500000,FF008FF7;1.000000,80000000");
    EXPECT_EQ(full.size, 2.0f);
    EXPECT_TRUE(full.mirror);
    EXPECT_EQ(full.DirectionToString(), "0.500000,0.250000,1.000000,0.500000");
    EXPECT_EQ(full.kind, NColourGradient::Angular);

    // An empty gradient-type counts as not given and lets radial-gradient decide. A type that is
    // given wins over it, as the next check shows.
    EXPECT_EQ(Read(R"(gradient-type="" radial-gradient="true")", mContext).gradient.kind, NColourGradient::Radial);
    EXPECT_EQ(Read(R"(gradient-type="linear" radial-gradient="true")", mContext).gradient.kind,
              NColourGradient::Linear);
    EXPECT_FALSE(Read(R"(gradient-direction="down")", mContext).gradient !=
                 Read(R"(gradient-direction="0,0,0,1")", mContext).gradient);
}

TEST_F(GradientTest, Comparison)
{
    Gradient a;
    Gradient b;
    // The positions differ on purpose, 0.3 against 1.0, while the colour is the same.
    a.stops = {{0.3f, juce::Colours::red}};
    b.stops = {{1.0f, juce::Colours::red}};
    EXPECT_FALSE(a != b); // a single stop's position does not matter
    b.stops[0].colour = juce::Colours::blue;
    EXPECT_TRUE(a != b);
    b.stops = {{0.0f, juce::Colours::red}, {1.0f, juce::Colours::red}};
    EXPECT_TRUE(a != b); // one stop against two
    a.stops = b.stops;
    EXPECT_FALSE(a != b);
    // With two stops the positions do count, unlike for a single one.
    a.stops[1].position = 0.9f;
    EXPECT_TRUE(a != b);
    // Starts again from equal gradients, so the mirror flag is the only difference left.
    a = b;
    a.mirror = true;
    EXPECT_TRUE(a != b);
}

TEST_F(GradientTest, ConversionPlacesTheEndPointAndSlidesTheStart)
{
    Gradient gradient;
    gradient.x0 = 0;
    gradient.y0 = 0;
    gradient.x1 = 1;
    gradient.y1 = 0;
    gradient.size = 2;
    // The area starts at (10, 20) and is 100 wide, so the end point is 10 + 1 * 100 = 110. It
    // stays there and size moves the start: 110 - 2 * 100 = -90.
    const NColourGradient sized = Gradient::ToColourGradient(gradient, {10, 20, 100, 50}, juce::Colours::red);
    EXPECT_EQ(sized.colours.point2, juce::Point<float>(110, 20));
    EXPECT_EQ(sized.colours.point1, juce::Point<float>(-90, 20));

    gradient.size = 1;
    gradient.mirror = true;
    gradient.stops = {{0, juce::Colours::white}, {1, juce::Colours::black}};
    // Mirroring moves the start to the other side of the original one, from 0 to -100, so the old
    // start lies in the middle. A stop at p then appears at 0.5 - p/2 and 0.5 + p/2: white from 0
    // sits at 0.5, black from 1 at both ends.
    const NColourGradient mirrored = Gradient::ToColourGradient(gradient, {0, 0, 100, 10}, juce::Colours::red);
    EXPECT_EQ(mirrored.colours.point1, juce::Point<float>(-100, 0));
    EXPECT_EQ(mirrored.colours.point2, juce::Point<float>(100, 0));
    EXPECT_EQ(mirrored.colours.getColourAtPosition(0.0), juce::Colours::black);
    EXPECT_EQ(mirrored.colours.getColourAtPosition(0.5), juce::Colours::white);
    EXPECT_EQ(mirrored.colours.getColourAtPosition(1.0), juce::Colours::black);

    // Without stops: the base colour at 90 % and 110 % brightness, alpha kept.
    const NColourGradient shades = Gradient::ToColourGradient(Gradient(), {0, 0, 10, 10}, juce::Colour(0x80404040));
    EXPECT_EQ(shades.colours.getColour(0), juce::Colour(0x80404040).withMultipliedBrightness(0.9f));
    EXPECT_EQ(shades.colours.getColour(1), juce::Colour(0x80404040).withMultipliedBrightness(1.1f));
    EXPECT_EQ(shades.colours.getColour(1).getAlpha(), 0x80);
}

TEST_F(GradientTest, AttributesReadAndWriteTheTextForms)
{
    FilledDrawable normal;
    FilledDrawable hover;
    // With a parent set and no gradient of its own, the hover look reads as the default until the
    // first setter call below.
    hover.SetParent(&normal);
    const auto& map = hover.GetAttributesMap();
    EXPECT_EQ(static_cast<const std::string&>(map.GetAttributeAccessor("gradient-direction").getter(hover)),
              "0.000000,0.000000,0.000000,1.000000");
    // The setter takes the same direction names as the XML attribute; "right" is stored as
    // 0,0,1,0.
    map.GetAttributeAccessor("gradient-direction").setter(hover, std::string("right"));
    map.GetAttributeAccessor("gradient-color").setter(hover, std::string("0,red;1,#0000FF"));
    // This attribute is set by number, and 2 stands for the angular kind.
    map.GetAttributeAccessor("gradient-type").setter(hover, 2);
    EXPECT_EQ(static_cast<const std::string&>(map.GetAttributeAccessor("gradient-color").getter(hover)),
              "0.000000,FFFF0000;1.000000,FF0000FF");
    EXPECT_EQ(hover.GetGradient().kind, NColourGradient::Angular);
    EXPECT_EQ(hover.GetGradient().DirectionToString(), "0.000000,0.000000,1.000000,0.000000");
    // The hover look made the gradient its own; the normal look keeps the default.
    EXPECT_FALSE(normal.GetGradient() != Gradient::Default());
    try
    {
        // Without a semicolon the whole text "0,red" is taken as one colour name, so the message
        // quotes all of it.
        map.GetAttributeAccessor("gradient-color").setter(hover, std::string("0,red"));
        // Reached only if the setter accepted the text; without it a missing exception would pass
        // unnoticed.
        FAIL();
    }
    catch (const CException& error)
    {
        EXPECT_EQ(MessageOf(error), "Attribute color malformed 0,red");
    }
}

} // namespace
