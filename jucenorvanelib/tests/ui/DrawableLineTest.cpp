/*
 * Checks how a line element's pixel coordinates become fractions of the drawable's area, and how
 * the line is stroked from them. The fixture's Read feeds one element to a drawable, and the tests
 * call SetBounds before it, because the fractions come from the area known at that moment. One
 * test compares the stored line, the other renders it at two sizes and reads pixels back.
 */
#include "Graphics/DrawableLine.h"
#include "TestSharedContext.h"
#include "UiTestHarness.h"
#include "XmlSnippet.h"

#include <gtest/gtest.h>

using Norvane::JuceNorvaneLib::Graphics::DrawableLine;
using Norvane::JuceNorvaneLib::Testing::TestSharedContext;
using Norvane::JuceNorvaneLib::Testing::XmlSnippet;

namespace {

class DrawableLineTest : public UiTest::UiFixture
{
protected:
    void Read(DrawableLine& line, const std::string& attributes)
    {
        XmlSnippet xml("<line " + attributes + "/>");
        line.InitFromXML(xml.Node(), nullptr, mContext, "", true);
    }
    TestSharedContext mContext;
};

TEST_F(DrawableLineTest, EndPointsAreFractionsOfTheAreaGivenBeforeReading)
{
    struct Case
    {
        const char* attributes;
        juce::Rectangle<float> area;
        DrawableLine::Line expected;
    };
    // Each coordinate is divided by the width or height: x1 = 20 of 200 gives 0.1, y2 = 90 of 100
    // gives 0.9. Coordinates left out count as 0.
    const std::vector<Case> cases{
        {R"(x2="100")", {0, 0, 200, 100}, {0, 0, 0.5f, 0}},
        {R"(x1="20" y1="10" x2="180" y2="90")", {0, 0, 200, 100}, {0.1f, 0.1f, 0.9f, 0.9f}},
        {R"(x2="100")", {0, 0, 0, 100}, {}}, // no width known: a point
        {R"(line-thickness="2")", {0, 0, 200, 100}, {}},
    };
    for (const Case& c : cases)
    {
        DrawableLine line;
        line.SetBounds(c.area);
        Read(line, c.attributes);
        EXPECT_EQ(line.GetLine(), c.expected) << c.attributes;
    }
    // Without coordinates the line read before stays.
    DrawableLine line;
    line.SetBounds({0, 0, 200, 100});
    Read(line, R"(x2="50")");
    Read(line, R"(line-thickness="3")");
    EXPECT_EQ(line.GetLine(), (DrawableLine::Line{0, 0, 0.25f, 0}));
}

TEST_F(DrawableLineTest, TheLineIsStrokedWithItsLinePrefixedStrokeAndFollowsResizes)
{
    DrawableLine line;
    line.SetBounds({0, 0, 200, 100});
    Read(line, R"(line-thickness="4" line-color="#ff0000" y1="50" x2="100" y2="50" thickness="40" color="#0000ff")");
    const auto render = [&](int w, int h) {
        return UiTest::RenderWith(w, h, [&](juce::Graphics& g) { line.Draw(g); });
    };
    const juce::Image small = render(200, 100);
    EXPECT_EQ(small.getPixelAt(50, 50), juce::Colours::red);
    EXPECT_EQ(small.getPixelAt(150, 50).getAlpha(), 0);
    EXPECT_EQ(small.getPixelAt(50, 40).getAlpha(), 0); // 4 thick, not the unprefixed 40
    // Nothing is read again: the end stays at the fraction 0.5, so the line now runs to x = 200 at
    // y = 100. Pixel 150 is on it and 250 is past its end.
    line.SetBounds({0, 0, 400, 200});
    const juce::Image large = render(400, 200);
    EXPECT_EQ(large.getPixelAt(150, 100), juce::Colours::red);
    EXPECT_EQ(large.getPixelAt(250, 100).getAlpha(), 0);
}

} // namespace
