/*
 * Renders SmartComponent widgets into images and compares single pixels to check the background,
 * foreground, border, image, debug and overlay painting. The tests are mostly tables: a case
 * writes attributes by name or calls setters on a fresh widget, the widget is rendered once, and
 * the colours at chosen points are compared. Where the state matters, hover is forced and
 * disabling comes from a parent or from the widget itself, so no real mouse is needed. One test
 * skips rendering and asks the outline paths directly which corners they contain.
 */
#include "DeclarativeUI/AttributesMap.h"
#include "DeclarativeUI/SmartComponent.h"
#include "UiTestHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib::DeclarativeUI;

const juce::Colour kRed(0xFFFF0000);
const juce::Colour kBlue(0xFF0000FF);
const juce::Colour kBlack(0xFF000000);
const juce::Colour kWhite(0xFFFFFFFF);
const juce::Colour kYellow(0xFFFFFF00);
// Fully transparent, which is what a snapshot holds where nothing was painted. Expecting it proves
// that an area was left out, not that it was painted in some dark colour.
const juce::Colour kNothing(0x00000000);

// Sets an attribute through its accessor, by the same name a description would use, so the tests
// cover the attribute's setter as well as the painting that follows from it.
void Write(SmartComponent& c, const char* name, const AttributeValue& value)
{
    c.GetAttributesMap().GetAttributeAccessor(name).setter(c, value);
}

class SmartComponentBackgroundTest : public UiTest::UiFixture
{
protected:
    // A file of the given extension holding a solid image of colour (a PNG, whatever the name).
    std::string WritePng(juce::TemporaryFile& file, juce::Colour colour, int w = 8, int h = 8)
    {
        // The last argument clears the pixels first; the fill then gives one solid colour, so any
        // point the image covers can be checked without knowing how it was scaled.
        juce::Image image(juce::Image::ARGB, w, h, true);
        image.clear(image.getBounds(), colour);
        // The stream is local and closes on return, so the file is complete before a caller loads
        // it. The TemporaryFile belongs to the caller and deletes the file when destroyed, so it
        // has to outlive the loading.
        juce::FileOutputStream out(file.getFile());
        EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
        return file.getFile().getFullPathName().toStdString();
    }
    std::string WriteSvg(juce::TemporaryFile& file)
    {
        // The square is black on purpose: a test that expects another colour from this icon shows
        // that the widget recoloured it.
        file.getFile().replaceWithText("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                                       "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#000000\"/></svg>");
        return file.getFile().getFullPathName().toStdString();
    }
};

TEST_F(SmartComponentBackgroundTest, TheImageFillsTheAreaInsideItsMargins)
{
    juce::TemporaryFile png(".png");
    const std::string path = WritePng(png, kRed);
    struct Case
    {
        const char* what;
        float margin;
        std::vector<std::pair<int, int>> red, empty;
    };
    // The left edge lies at twice the margin and the size shrinks by four times the margin. For 2
    // in a 100 by 50 widget that is x = 4, width 100 - 8 = 92 and height 50 - 8 = 42, so the last
    // filled pixel is (95, 45) and (96, 25) is already empty. For 13 the height would be 50 - 52,
    // below zero, and nothing is painted.
    const std::vector<Case> cases = {
        {"no margin", 0.0f, {{0, 0}, {99, 49}}, {}},
        {"margins of 2 give (4, 4, 92, 42)", 2.0f, {{4, 4}, {95, 45}, {50, 25}}, {{3, 25}, {96, 25}, {50, 3}, {50, 46}}},
        {"margins above a quarter of the size leave no area", 13.0f, {}, {{50, 25}, {0, 0}}},
    };
    for (const Case& c : cases)
    {
        SmartComponent widget("widget");
        widget.setBounds(0, 0, 100, 50);
        widget.LayoutChildren();
        ASSERT_TRUE(widget.SetImagePath("bg-image", path));
        Write(widget, "bg-image-margin-x", c.margin);
        Write(widget, "bg-image-margin-y", c.margin);
        const auto image = UiTest::RenderSnapshot(widget);
        for (const auto& [x, y] : c.red)
            EXPECT_TRUE(UiTest::PixelIs(image, x, y, kRed, 3)) << c.what;
        for (const auto& [x, y] : c.empty)
            EXPECT_TRUE(UiTest::PixelIs(image, x, y, kNothing)) << c.what;
    }
}

// The key and the painted pixel are checked separately because they can differ: NO_IMAGE and an
// unreadable image still report "bg-image" as the current key, yet leave the centre empty.
TEST_F(SmartComponentBackgroundTest, WhichImageEachStateShows)
{
    juce::TemporaryFile normal(".png"), hover(".png"), disabled(".png"), svg(".svg"), upper(".SVG");
    const std::string normalPath = WritePng(normal, kRed);
    const std::string hoverPath = WritePng(hover, kBlue);
    const std::string disabledPath = WritePng(disabled, kWhite);
    const std::string svgPath = WriteSvg(svg);
    const std::string upperPath = WriteSvg(upper);
    struct Case
    {
        const char* what;
        // Attribute keys with the file loaded for each; keys left out stay unset, which is what
        // makes the fallbacks visible.
        std::vector<std::pair<const char*, std::string>> images;
        bool hovered, disabled;
        std::string key;
        juce::Colour centre;
    };
    // The order of choice is the disable image, then the hover image while hovered, then the
    // normal one. A disabled and hovered widget without a disable image therefore shows blue, the
    // hover image, and not red.
    const std::vector<Case> cases = {
        {"normal", {{"bg-image", normalPath}}, false, false, "bg-image", kRed},
        {"hovered", {{"bg-image", normalPath}, {"bg-image-hover", hoverPath}}, true, false, "bg-image-hover", kBlue},
        {"hovered without a hover image", {{"bg-image", normalPath}}, true, false, "bg-image", kRed},
        {"disabled wins over hovered",
         {{"bg-image", normalPath}, {"bg-image-hover", hoverPath}, {"disable-bg-image", disabledPath}},
         true, true, "disable-bg-image", kWhite},
        {"disabled without a disable image: the hover one", {{"bg-image", normalPath}, {"bg-image-hover", hoverPath}},
         true, true, "bg-image-hover", kBlue},
        {"NO_IMAGE paints none", {{"bg-image", "NO_IMAGE"}}, false, false, "bg-image", kNothing},
        {"an svg icon takes the text colour", {{"bg-image", svgPath}}, false, false, "bg-image", kBlue},
        {"upper-case SVG is read as a bitmap, which it is not", {{"bg-image", upperPath}}, false, false, "bg-image",
         kNothing},
    };
    for (const Case& c : cases)
    {
        SmartComponent parent("parent");
        SmartComponent widget("widget");
        parent.setBounds(0, 0, 40, 40);
        widget.setBounds(0, 0, 40, 40);
        parent.addAndMakeVisible(widget);
        widget.LayoutChildren();
        // Blue is written in all cases but shows just for the svg icon, whose own fill is black;
        // the PNG images keep their colours.
        Write(widget, "text-color", kBlue);
        // Loading has to succeed even for the upper-case .SVG file, although nothing can be
        // painted from it later. A failed load would otherwise look the same as an empty centre.
        for (const auto& [key, path] : c.images)
            ASSERT_TRUE(widget.SetImagePath(key, path)) << c.what << ' ' << key;
        widget.SetForcedHover(c.hovered);
        // The parent is switched off, not the widget: JUCE counts a component as disabled when an
        // ancestor is, and the choice of image has to follow that.
        parent.setEnabled(!c.disabled);
        EXPECT_EQ(widget.GetCurrentBackgroundImageKey(), c.key) << c.what;
        EXPECT_TRUE(UiTest::PixelIs(UiTest::RenderSnapshot(widget), 20, 20, c.centre)) << c.what;
    }
}

// The background, the foreground and the border take the look's own outline: its rounded corners
// and the sides it borders, in every state.
TEST_F(SmartComponentBackgroundTest, TheLooksFollowTheirRoundedCornersAndBorderedSides)
{
    struct Case
    {
        const char* what;
        std::function<void(SmartComponent&)> setUp;
        std::vector<std::pair<int, int>> red, empty, black;
    };
    // 15 is 1 | 2 | 4 | 8, the bits of all four sides, so all four corners are rounded.
    const auto rounded = [](SmartComponent& w) {
        Write(w, "bg-color", kRed);
        Write(w, "rounded-corners", 15u);
        Write(w, "rounded-corners-size", 10.0f);
    };
    // The points at (20, 1) and (1, 15) lie halfway along a side, where a rounded outline is still
    // straight, so they must be filled while the corner pixels stay empty. Together they tell
    // rounding apart from a look that is merely smaller.
    const std::vector<Case> cases = {
        {"square corners fill the corners", [](SmartComponent& w) { Write(w, "bg-color", kRed); },
         {{0, 0}, {39, 29}, {20, 15}}, {}, {}},
        {"rounded corners leave them empty", rounded, {{20, 15}, {20, 1}, {1, 15}}, {{0, 0}, {39, 0}, {0, 29}, {39, 29}},
         {}},
        {"the hovered look keeps the corners it inherits",
         [&](SmartComponent& w) {
             // The rounding is written for the normal look alone, and the hover look gets nothing
             // but a colour. The corners can then be empty only if the hovered look takes over the
             // rounding.
             rounded(w);
             Write(w, "hover-bg-color", kRed);
             w.SetForcedHover(true);
         },
         {{20, 15}}, {{0, 0}, {39, 29}}, {}},
        {"a foreground over rounded corners",
         [](SmartComponent& w) {
             // No background colour is set here, so the red comes from the foreground and the
             // empty corners show that it follows the outline too.
             Write(w, "fg-color", kRed);
             Write(w, "rounded-corners", 15u);
             Write(w, "rounded-corners-size", 10.0f);
         },
         {{20, 15}}, {{0, 0}, {39, 29}}, {}},
        {"a border on the top side only",
         [](SmartComponent& w) {
             Write(w, "bg-color", kRed);
             Write(w, "border", true);
             // Style 1 is the bit of the top side. The border is black at (20, 0), while the
             // pixels at the left, right and bottom edges keep the red background.
             Write(w, "border-style", 1u);
             Write(w, "border-color", kBlack);
             Write(w, "border-thickness", 2.0f);
         },
         {{0, 15}, {39, 15}, {20, 29}}, {}, {{20, 0}}},
    };
    for (const Case& c : cases)
    {
        SmartComponent widget("widget");
        widget.setBounds(0, 0, 40, 30);
        widget.LayoutChildren();
        c.setUp(widget);
        const auto image = UiTest::RenderSnapshot(widget);
        for (const auto& [x, y] : c.red)
            EXPECT_TRUE(UiTest::PixelIs(image, x, y, kRed, 3)) << c.what << " red at " << x << "," << y;
        for (const auto& [x, y] : c.empty)
            EXPECT_TRUE(UiTest::PixelIs(image, x, y, kNothing)) << c.what << " empty at " << x << "," << y;
        for (const auto& [x, y] : c.black)
            EXPECT_TRUE(UiTest::PixelIs(image, x, y, kBlack, 3)) << c.what << " black at " << x << "," << y;
    }
}

// What is clipped to the outline, veiled or outlined in debug is the outline the looks are filled
// in: a corner is rounded when either of its sides is chosen.
TEST_F(SmartComponentBackgroundTest, TheOutlinesRoundTheCornersAsTheLooksDo)
{
    struct Case
    {
        const char* what;
        unsigned corners;
        bool topLeft, topRight, bottomLeft, bottomRight; // rounded
    };
    // Bits 1 and 4 are top and left, and 2 | 8 is bottom with right. The last pair touches three
    // corners: bottom left through the bottom, top right through the right side, and bottom right
    // through both. Top left lies between the two sides not chosen and stays square.
    const std::vector<Case> cases = {
        {"top", 1u, true, true, false, false},
        {"left", 4u, true, false, true, false},
        {"bottom and right", 2u | 8u, false, true, true, true},
        {"all", 15u, true, true, true, true},
    };
    for (const Case& c : cases)
    {
        SmartComponent widget("widget");
        widget.setBounds(0, 0, 40, 30);
        widget.LayoutChildren();
        Write(widget, "rounded-corners", c.corners);
        Write(widget, "rounded-corners-size", 10.0f);
        // Both outlines must agree on the corners, since one that differed would clip or veil
        // along another edge than the one painted.
        for (const juce::Path& outline : {widget.GetOuterShape(), widget.GetInnerShape()})
        {
            // The point is half a pixel inside the corner, so a square corner contains it and a
            // rounded one does not. Hence the test for inequality: contained must be the opposite
            // of rounded.
            EXPECT_NE(outline.contains(0.5f, 0.5f), c.topLeft) << c.what << ": top left";
            EXPECT_NE(outline.contains(39.5f, 0.5f), c.topRight) << c.what << ": top right";
            EXPECT_NE(outline.contains(0.5f, 29.5f), c.bottomLeft) << c.what << ": bottom left";
            EXPECT_NE(outline.contains(39.5f, 29.5f), c.bottomRight) << c.what << ": bottom right";
            // An empty path contains no point and would pass all four checks of the fully rounded
            // case; the centre rules that out.
            EXPECT_TRUE(outline.contains(20.0f, 15.0f)) << c.what;
        }
    }
}

TEST_F(SmartComponentBackgroundTest, DebugLooksContrastWithTheBackground)
{
    struct Case
    {
        const char* what;
        juce::Colour background;
        bool fill;
        juce::Colour edge, centre;
    };
    // The grey has channels of 0x90, or 144 of 255, just above the middle, and already gets the
    // black outline of a bright background. The fill's alpha 0x33 is 51 of 255, so over nothing
    // the centre keeps a fifth of full opacity.
    const std::vector<Case> cases = {
        {"transparent: yellow", kNothing, false, kYellow, kNothing},
        {"white: black", kWhite, false, kBlack, kWhite},
        {"black: white", kBlack, false, kWhite, kBlack},
        {"light grey is bright", juce::Colour(0xFF909090), false, kBlack, juce::Colour(0xFF909090)},
        {"fill: translucent red inside, red edge", kNothing, true, kRed, juce::Colour(0x33FF0000)},
    };
    for (const Case& c : cases)
    {
        SmartComponent widget("widget");
        widget.setBounds(0, 0, 40, 30);
        widget.LayoutChildren();
        Write(widget, "bg-color", c.background);
        if (c.fill)
            widget.SetDebugFill(true);
        else
            widget.SetDebugOutline(true);
        const auto image = UiTest::RenderSnapshot(widget);
        EXPECT_TRUE(UiTest::PixelIs(image, 0, 15, c.edge, 1)) << c.what;
        EXPECT_TRUE(UiTest::PixelIs(image, 20, 15, c.centre, 1)) << c.what;
    }
}

TEST_F(SmartComponentBackgroundTest, OverlaysAndStandIns)
{
    struct Case
    {
        const char* what;
        std::function<void(SmartComponent& parent, SmartComponent& widget)> setUp;
        juce::Colour edge, centre;
    };
    juce::TemporaryFile png(".png");
    const std::string path = WritePng(png, kBlue);
    // The edge is read at (0, 15) and the centre at (3, 3). The first lies outside the first 4
    // rows of the cached image and the first 8 of the noise texture, so these cases also show that
    // the image is spread over the widget and the texture repeats.
    const std::vector<Case> cases = {
        {"debug events: an outline and the name", [](SmartComponent&, SmartComponent& w) { w.SetDebugEvents(1); },
         kBlack, kNothing},
        {"the root window has none",
         [](SmartComponent&, SmartComponent& w) {
             // The exemption goes by the component's name, so renaming the widget is enough to
             // lose the debug outline.
             w.setName("RootWindow");
             w.SetDebugEvents(1);
         },
         kNothing, kNothing},
        {"a cached image replaces the looks",
         [&](SmartComponent&, SmartComponent& w) {
             juce::Image cached(juce::Image::ARGB, 4, 4, true);
             cached.clear(cached.getBounds(), kBlue);
             w.SetCachedImage(cached);
         },
         kBlue, kBlue},
        {"the disable overlay of a disabled ancestor",
         [](SmartComponent& p, SmartComponent& w) {
             w.SetDisableOverlayColour(kRed);
             p.setEnabled(false);
         },
         kRed, kRed},
        {"no overlay while enabled", [](SmartComponent&, SmartComponent& w) { w.SetDisableOverlayColour(kRed); },
         kWhite, kWhite},
        {"0x00FFFFFF is no overlay",
         [](SmartComponent&, SmartComponent& w) {
             w.SetDisableOverlayColour(juce::Colour(0x00FFFFFF));
             w.setEnabled(false);
         },
         kWhite, kWhite},
        {"noise: the texture tiled at its opacity",
         [&](SmartComponent&, SmartComponent& w) {
             // A failed assertion leaves this lambda and not the test, so the case would still be
             // rendered and compared.
             ASSERT_TRUE(w.SetImagePath("bg-noise-texture", path));
             w.SetNoise(true, 1.0f);
         },
         kBlue, kBlue},
    };
    // Paints itself and ends with the disabled overlay, as widgets do.
    class Widget : public SmartComponent
    {
    public:
        Widget() : SmartComponent("widget") {}
        void paint(juce::Graphics& g) override
        {
            // The overlay has to come last; painted earlier, it would be covered by the
            // background.
            SmartComponent::paint(g);
            PaintDisabledOverlay(g);
        }
    };
    for (const Case& c : cases)
    {
        SmartComponent parent("parent");
        Widget widget;
        parent.setBounds(0, 0, 40, 30);
        widget.setBounds(0, 0, 40, 30);
        parent.addAndMakeVisible(widget);
        widget.LayoutChildren();
        // The debug cases need a transparent background and are picked out by their description,
        // so changing either text means changing it here too. The std::string makes this a
        // comparison of text; two char pointers would be compared by address.
        if (c.what != std::string("debug events: an outline and the name")
            && c.what != std::string("the root window has none"))
            Write(widget, "bg-color", kWhite);
        c.setUp(parent, widget);
        const auto image = UiTest::RenderSnapshot(widget);
        EXPECT_TRUE(UiTest::PixelIs(image, 0, 15, c.edge, 1)) << c.what;
        EXPECT_TRUE(UiTest::PixelIs(image, 3, 3, c.centre, 1)) << c.what;
    }
}

} // namespace
