/*
 * Configures a text drawable from a small XML element, gives it bounds, and then checks either the
 * glyphs it lays out or the pixels it paints. Line breaks, font sizes and vertical placement are
 * read from the glyph arrangement; mirroring, rotation, glow and invisibility are judged on an
 * off-screen image, mostly through the smallest box around its visible pixels. The attributes are
 * applied first and the bounds second, and only then is the text built or drawn. Expected widths
 * are measured with the same font at run time, so no case depends on hard-coded glyph sizes.
 */
#include "Graphics/TextDrawable.h"

#include "Graphics/ShadowEffect.h"

#include "ExceptionText.h"
#include "ShippedFonts.h"
#include "TestSharedContext.h"
#include "XmlSnippet.h"

#include <CException.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using Norvane::CException;
using Norvane::JuceNorvaneLib::Graphics::TextDrawable;
using Norvane::JuceNorvaneLib::Testing::MessageOf;
using Norvane::JuceNorvaneLib::Testing::ShippedFonts;
using Norvane::JuceNorvaneLib::Testing::TestSharedContext;
using Norvane::JuceNorvaneLib::Testing::XmlSnippet;

namespace {

// Every layout here uses the shipped Inter, so line breaks and widths are the same on every machine.
class TextDrawableLayoutTest : public ::testing::Test
{
protected:
    // The snippet lives only inside this helper, so the drawable must have taken what it needs
    // from the node before returning. The bounds come last because the layout depends on them, and
    // a case may set them again later to lay the same text out in another box.
    void Init(TextDrawable& text, const std::string& attributes, juce::Rectangle<float> bounds)
    {
        // White unless the case names its own colour (the first of two equal attributes would win).
        const std::string colour = attributes.find("text-color") == std::string::npos ? R"(text-color="#ffffff" )" : "";
        XmlSnippet xml(R"(<w text-font="Inter-Regular.ttf" )" + colour + attributes + "/>");
        text.InitFromXML(xml.Node(), nullptr, mContext, "", true);
        text.SetBounds(bounds);
    }

    // The laid-out lines: the characters of the glyphs that share a baseline, top to bottom.
    static std::vector<std::string> Lines(juce::GlyphArrangement& glyphs)
    {
        // The ordered map sorts the lines from top to bottom, since y grows downwards. Rounding
        // the baseline puts glyphs whose baselines differ by a tiny fraction under one key; glyphs
        // within a line keep the arrangement's order.
        std::map<int, std::string> byBaseline;
        for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        {
            const juce::PositionedGlyph& glyph = glyphs.getGlyph(i);
            byBaseline[juce::roundToInt(glyph.getBaselineY())] +=
                juce::String::charToString(glyph.getCharacter()).toStdString();
        }
        std::vector<std::string> lines;
        for (auto& [baseline, line] : byBaseline)
            lines.push_back(line);
        return lines;
    }

    // The image starts out cleared to transparent, so a pixel with any alpha was painted by the
    // drawable. The software image type keeps the rendering off the platform's native image
    // backends.
    static juce::Image Render(TextDrawable& text, int width, int height)
    {
        juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        text.Draw(g);
        return image;
    }

    // The columns and rows holding any visible pixel; empty when none.
    static juce::Rectangle<int> Ink(const juce::Image& image)
    {
        juce::Rectangle<int> ink;
        // The first visible pixel starts the box and later ones grow it. Pixels at (5, 3) and (8,
        // 6) give x 5, y 3, width 4, height 4, so the right and bottom edges (9 and 7) lie one
        // past the last pixel.
        bool any = false;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt(x, y).getAlpha() > 0)
                {
                    const juce::Rectangle<int> pixel(x, y, 1, 1);
                    ink = any ? ink.getUnion(pixel) : pixel;
                    any = true;
                }
        return ink;
    }

    // Declared first so that JUCE is running before the fonts and the context are created and is
    // shut down only after they are destroyed.
    juce::ScopedJuceInitialiser_GUI mToolkit;
    ShippedFonts mFonts;
    TestSharedContext mContext;
};

TEST_F(TextDrawableLayoutTest, TextFontComesFromTheRegistry)
{
    TextDrawable text;
    Init(text, R"(text="Hi" text-fontsize="20")", {0, 0, 100, 30});
    EXPECT_EQ(text.GetFont().getTypefaceName(), "Inter");
    EXPECT_FLOAT_EQ(text.GetFont().getHeight(), 20.0f);

    // The drawable already holds a valid font here; asking for an unknown one must still throw
    // instead of quietly keeping the old font.
    XmlSnippet missing(R"(<w text-font="Nowhere.ttf"/>)");
    try
    {
        text.InitFromXML(missing.Node(), nullptr, mContext, "", false);
        // Reached only if nothing was thrown; it fails the test and leaves it at once.
        FAIL() << "an unknown font was accepted";
    }
    catch (const CException& error)
    {
        EXPECT_EQ(MessageOf(error), "Font Nowhere.ttf not existing on folder fonts/");
    }
}

// The box is half as wide as the text, so the line can only fit by shrinking, by losing its end,
// or by losing its end to an ellipsis.
TEST_F(TextDrawableLayoutTest, SingleLineShrinksCurtailsOrEllipsizes)
{
    const std::string words = "Filter cutoff frequency";
    // Measured at 14, the height these texts have when no font size is given, so that the width
    // matches what the drawable lays out.
    const juce::Font inter = ShippedFonts::Registry().GetFont("Inter-Regular.ttf").withHeight(14.0f);
    const float width = inter.getStringWidthFloat(words);
    const float half = width / 2.0f;

    struct Case
    {
        const char* attributes;
        float expectedHeight;
        bool complete;
        bool endsInDots;
    };
    // Width follows font height, so fitting into half the width takes half the height: 14 becomes
    // 7 with the text complete. The other two cases keep 14 and drop characters, and just the last
    // one marks the cut with dots.
    const Case cases[] = {
        {R"(text-auto-reduce-fontsize="1")", 7.0f, true, false},
        {R"(text-auto-reduce-fontsize="0")", 14.0f, false, false},
        {R"(text-ellipsize="1")", 14.0f, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        TextDrawable text;
        Init(text, c.attributes, {0, 0, half, 20});
        juce::GlyphArrangement glyphs;
        text.BuildGlyphs(glyphs, words, true);
        const std::vector<std::string> lines = Lines(glyphs);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0] == words, c.complete) << lines[0];
        EXPECT_EQ(lines[0].ends_with("..."), c.endsInDots) << lines[0];
        // A positioned glyph's bounds are as high as its font, not as its outline, so this reads
        // the font height the layout settled on.
        EXPECT_NEAR(glyphs.getGlyph(0).getBounds().getHeight(), c.expectedHeight, 0.01f);
        // Whitespace is left out, as a trailing space may hang over the edge without being seen.
        const juce::Rectangle<float> box = glyphs.getBoundingBox(0, -1, false);
        EXPECT_LE(box.getRight(), half + 0.01f);
        EXPECT_GE(box.getX(), -0.01f);
    }

    // Measuring with the ellipsis disallowed curtails without dots; a wide box holds the whole text.
    TextDrawable text;
    Init(text, R"(text-ellipsize="1" text-justify="l")", {0, 0, half, 20});
    juce::GlyphArrangement plain;
    text.BuildGlyphs(plain, words, false);
    EXPECT_FALSE(Lines(plain)[0].ends_with("...")) << Lines(plain)[0];
    EXPECT_LE(text.GetTextBounds(words, false).getWidth(), half + 0.01f);
    // Only the bounds change here; the next measurement has to follow the new box, in which the
    // full text fits twice.
    text.SetBounds({0, 0, 2 * width, 20});
    EXPECT_NEAR(text.GetTextBounds(words, false).getWidth(), width, 0.5f);
    EXPECT_EQ(text.GetTextBounds("", true), juce::Rectangle<float>());
}

TEST_F(TextDrawableLayoutTest, SeveralLinesBreakBetweenWords)
{
    const juce::Font inter = ShippedFonts::Registry().GetFont("Inter-Regular.ttf").withHeight(14.0f);
    // One extra pixel keeps rounding from pushing the second word onto the next line.
    const float width = inter.getStringWidthFloat("envelope attack") + 1.0f;
    TextDrawable text;
    Init(text, R"(text-multiline="1" text-justify="lt")", {0, 0, width, 200});
    juce::GlyphArrangement glyphs;
    text.BuildGlyphs(glyphs, "envelope attack decay sustain release time", true);
    // The space at which a line breaks stays at the end of that line, so the first two entries end
    // in one and the last does not.
    const std::vector<std::string> expected = {"envelope attack ", "decay sustain ", "release time"};
    EXPECT_EQ(Lines(glyphs), expected);
    EXPECT_NEAR(glyphs.getBoundingBox(0, -1, true).getY(), 0.0f, 0.01f);
}

TEST_F(TextDrawableLayoutTest, OverflowingLinesEndInDotsAfterTheLastFittingWord)
{
    const juce::Font inter = ShippedFonts::Registry().GetFont("Inter-Regular.ttf").withHeight(14.0f);
    const float width = inter.getStringWidthFloat("envelope attack") + 1.0f;
    // Room for two lines and a spare pixel, while the text needs three at this width; the surplus
    // forces the ellipsis.
    const float twoLines = 2.0f * inter.getHeight() + 1.0f;
    TextDrawable text;
    Init(text, R"(text-multiline="1" text-ellipsize="1" text-justify="lt")", {0, 0, width, twoLines});
    juce::GlyphArrangement glyphs;
    text.BuildGlyphs(glyphs, "envelope attack decay sustain release time", true);
    const std::vector<std::string> lines = Lines(glyphs);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "envelope attack ");
    EXPECT_TRUE(lines[1].ends_with("...")) << lines[1];
    // Without its three dots the second line must be a beginning of what would have stood there.
    // Both "decay..." and "decay sustain..." pass, so the check does not fix how many characters
    // make way for the dots.
    EXPECT_TRUE(std::string("decay sustain ").starts_with(lines[1].substr(0, lines[1].size() - 3))) << lines[1];
    EXPECT_LE(glyphs.getBoundingBox(0, -1, false).getRight(), width + 0.01f);
    EXPECT_LE(glyphs.getBoundingBox(0, -1, true).getBottom(), twoLines + 0.01f);

    // The same text measured without the ellipsis keeps all its lines.
    EXPECT_GT(text.GetTextBounds("envelope attack decay sustain release time", false).getHeight(), twoLines);
}

TEST_F(TextDrawableLayoutTest, SeveralLinesArePlacedVertically)
{
    struct Case
    {
        const char* justify;
        float expectedTop; // in a box from 10 to 110, for a block of height h: filled in below
        int where;         // 0 top, 1 centre, 2 bottom
    };
    // A justification without a vertical letter centres the block, and the numeric form "17" has
    // to land at the bottom just as "lb" does.
    const Case cases[] = {{"lt", 0, 0}, {"l", 0, 1}, {"lb", 0, 2}, {"17", 0, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.justify);
        TextDrawable text;
        Init(text, std::string(R"(text-multiline="1" text-y="10" text-h="100" text-justify=")") + c.justify + "\"",
             {0, 0, 80, 200});
        juce::GlyphArrangement glyphs;
        text.BuildGlyphs(glyphs, "two short lines", true);
        const juce::Rectangle<float> block = glyphs.getBoundingBox(0, -1, true);
        // The text box runs from y 10 to 110, whatever the outer bounds' height of 200. A block 34
        // high would start at 10 for the top, at 60 - 17 = 43 for the centre and at 110 - 34 = 76
        // for the bottom.
        const float expectedY = c.where == 0 ? 10.0f : c.where == 1 ? 60.0f - block.getHeight() / 2 : 110.0f - block.getHeight();
        EXPECT_NEAR(block.getY(), expectedY, 0.01f);
    }
}

TEST_F(TextDrawableLayoutTest, FittedTextShrinksUntilItsLinesFitOrTheFontIsSmall)
{
    TextDrawable text;
    Init(text, R"(text-fitted="1" text-fitted-max-lines="3")", {0, 0, 300, 200});
    juce::GlyphArrangement glyphs;
    // Explicit breaks never join: the font shrinks by steps of 0.1 until it is at most 8.
    text.BuildGlyphs(glyphs, "one\ntwo\nthree\nfour\nfive", true);
    // All five lines survive although three are the configured maximum: the limit drives the
    // shrinking but does not drop lines.
    EXPECT_EQ(Lines(glyphs).size(), 5u);
    // Sixty steps of 0.1 lead from 14 down to 8. Accumulated rounding may cost one step more,
    // hence a range one step wide in place of an exact height.
    const float height = glyphs.getGlyph(0).getBounds().getHeight();
    EXPECT_LE(height, 8.0f);
    EXPECT_GT(height, 7.9f);

    // Lines that fit leave the font as it is.
    juce::GlyphArrangement fitting;
    text.BuildGlyphs(fitting, "one\ntwo\nthree", true);
    EXPECT_EQ(Lines(fitting).size(), 3u);
    // The same drawable has just shrunk another text. Getting 14 again shows that the shrinking
    // applies to one build and leaves the drawable's own font alone.
    EXPECT_FLOAT_EQ(fitting.getGlyph(0).getBounds().getHeight(), 14.0f);
}

TEST_F(TextDrawableLayoutTest, InvisibleTextPaintsNothing)
{
    // Three separate reasons to paint nothing: no characters, a colour with zero alpha, and a font
    // height of zero.
    const char* const cases[] = {
        R"(text="")",
        R"(text="Hidden" text-color="#00ffffff")",
        R"(text="Hidden" text-fontsize="0")",
    };
    for (const char* attributes : cases)
    {
        SCOPED_TRACE(attributes);
        TextDrawable text;
        Init(text, attributes, {0, 0, 100, 30});
        EXPECT_TRUE(Ink(Render(text, 100, 30)).isEmpty());
    }
    // The counter-check: with the same box and default colour an ordinary text does leave pixels,
    // so the empty results above are not due to a render that paints nothing.
    TextDrawable visible;
    Init(visible, R"(text="Shown")", {0, 0, 100, 30});
    EXPECT_FALSE(Ink(Render(visible, 100, 30)).isEmpty());
}

TEST_F(TextDrawableLayoutTest, MirrorLineLiesAtHalfTheBoxWidthFromTheOrigin)
{
    TextDrawable plain;
    Init(plain, R"(text="Mirror" text-justify="l" text-x="10" text-w="100")", {0, 0, 200, 30});
    TextDrawable mirrored;
    Init(mirrored, R"(text="Mirror" text-justify="l" text-x="10" text-w="100" text-flip-horizontally="1")",
         {0, 0, 200, 30});
    const juce::Rectangle<int> before = Ink(Render(plain, 200, 30));
    // Both drawables differ only in the flip attribute, so any shift of the ink comes from the
    // mirroring.
    const juce::Rectangle<int> after = Ink(Render(mirrored, 200, 30));
    ASSERT_FALSE(before.isEmpty());
    ASSERT_FALSE(after.isEmpty());
    // x becomes 100 - x: a mirror about the box's own centre (x 60) would give 120 - x.
    EXPECT_NEAR(after.getX(), 100 - before.getRight(), 1);
    // The edges swap roles: ink from 12 to 50 lands on 50 to 88, so the new right edge comes from
    // the old left one. One pixel of tolerance covers antialiased edges.
    EXPECT_NEAR(after.getRight(), 100 - before.getX(), 1);
}

TEST_F(TextDrawableLayoutTest, RotationTurnsAboutTheCentreOrTheTopLeftCorner)
{
    // Builds a fresh drawable for each style, so that the pivot is the sole difference between the
    // two results.
    const auto render = [this](const char* style) {
        TextDrawable text;
        Init(text,
             std::string(R"(text="Turn" text-x="60" text-y="60" text-w="80" text-h="20" text-rotate="90" )"
                         R"(text-rotate-style=")") + style + "\"",
             {0, 0, 200, 200});
        return Ink(Render(text, 200, 200));
    };
    const juce::Rectangle<int> centre = render("center");
    const juce::Rectangle<int> corner = render("left");
    ASSERT_FALSE(centre.isEmpty());
    ASSERT_FALSE(corner.isEmpty());
    // A quarter turn stands the text upright: taller than wide.
    EXPECT_GT(centre.getHeight(), centre.getWidth());
    // About the centre (100, 70) the ink stays around it; about (60, 60) it swings left of x 60.
    EXPECT_NEAR(centre.getCentreX(), 100, 3);
    EXPECT_NEAR(centre.getCentreY(), 70, 3);
    // Turned a quarter clockwise about (60, 60), the 80 by 20 box covers x 40 to 60 and y 60 to
    // 140. The limits 61 and 59 each leave a pixel for antialiasing.
    EXPECT_LE(corner.getRight(), 61);
    EXPECT_GE(corner.getY(), 59);
}

TEST_F(TextDrawableLayoutTest, GlowPaintsAHaloAroundTheText)
{
    TextDrawable plain;
    Init(plain, R"(text="Glow" text-x="40" text-y="40" text-w="120" text-h="40")", {0, 0, 200, 120});
    TextDrawable glowing;
    Init(glowing, R"(text="Glow" text-x="40" text-y="40" text-w="120" text-h="40" text-glow="1")", {0, 0, 200, 120});
    const juce::Image without = Render(plain, 200, 120);
    const juce::Image with = Render(glowing, 200, 120);
    const juce::Rectangle<int> ink = Ink(without);
    // At a tenth of the text's alpha the blurred halo fades out a few pixels beyond the glyphs.
    EXPECT_TRUE(Ink(with).contains(ink.expanded(2)));
    // A tenth of the text's alpha, blurred: faint.
    const juce::Colour halo = with.getPixelAt(ink.getX() - 3, ink.getCentreY());
    // The sampled pixel lies three columns left of the plain text's ink, so its alpha can come
    // from the halo alone. A tenth of 255 is 25.5, rounded up to the limit of 26.
    EXPECT_GT(halo.getAlpha(), 0);
    EXPECT_LE(halo.getAlpha(), 26);
}

// The halo is the product's own shadow renderer's outer shadow of the glyph outlines (its blur,
// its clip outside the glyphs), with a tenth of the text's alpha and half the box's height as
// radius, under the text.
TEST_F(TextDrawableLayoutTest, TheGlowIsTheShadowRenderersOuterShadowOfTheGlyphs)
{
    using Norvane::JuceNorvaneLib::Graphics::ShadowEffect;
    TextDrawable glowing;
    Init(glowing, R"(text="Glow" text-x="40" text-y="40" text-w="120" text-h="40" text-glow="1")", {0, 0, 200, 120});
    const juce::Image with = Render(glowing, 200, 120);

    juce::Image expected(juce::Image::ARGB, 200, 120, true, juce::SoftwareImageType());
    {
        // The inner scope ends this graphics context before the pixels are compared.
        juce::Graphics g(expected);
        juce::GlyphArrangement glyphs;
        // Uses the glowing drawable's own layout, so that both images have the glyphs at identical
        // positions and a difference can come only from the painting.
        glowing.BuildGlyphs(glyphs, "Glow", true);
        juce::Path outlines;
        outlines.setUsingNonZeroWinding(true);
        for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
            glyphs.getGlyph(i).createPath(outlines);
        // The text box is 40 high, which gives the radius of 20, and 26 is a tenth of full alpha.
        // The empty offset keeps the halo centred on the glyphs. It has to be drawn before the
        // glyphs to lie under them.
        ShadowEffect::DrawForPath(juce::DropShadow(juce::Colours::white.withAlpha(static_cast<juce::uint8>(26)), 20, {}),
                                  g, outlines, false);
        g.setColour(juce::Colours::white);
        glyphs.draw(g);
    }
    // Counting the mismatches yields one failure with a total instead of up to 24000 separate
    // ones.
    int differing = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            differing += with.getPixelAt(x, y) != expected.getPixelAt(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);
}

} // namespace
