// Popup-menu items and combo boxes: where each part lands, checked on the pixels it decides.
#include "LookAndFeel/BaseLookAndFeel.h"
#include "LookAndFeel/LookAndFeelColourTable.h"
#include "LookAndFeel/LookAndFeelGeometry.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "LookAndFeelTestSupport.h"
#include "XmlSnippet.h"

#include <gtest/gtest.h>

#include <vector>

namespace Norvane::JuceNorvaneLib::LookAndFeel {
namespace {

using Testing::AnyPainted;
using Testing::BoundsOfColour;
using Testing::PaintedBounds;
using UiTest::PixelIs;
using UiTest::RenderWith;
namespace Geometry = LookAndFeelGeometry;

constexpr juce::uint32 kSeparator = 0xFF00FF01;
constexpr juce::uint32 kHighlight = 0xFF2040A0;
constexpr juce::uint32 kHighlightText = 0xFFF0E000;
constexpr juce::uint32 kText = 0xFF10C010;

class PopupMenuDrawingTest : public Testing::LookAndFeelFixture
{
protected:
    PopupMenuDrawingTest()
    {
        mLookAndFeel.setColour(PopupMenuSeparatorColourId, juce::Colour(kSeparator));
        mLookAndFeel.setColour(juce::PopupMenu::highlightedBackgroundColourId, juce::Colour(kHighlight));
        mLookAndFeel.setColour(juce::PopupMenu::highlightedTextColourId, juce::Colour(kHighlightText));
        mLookAndFeel.setColour(juce::PopupMenu::textColourId, juce::Colour(kText));
        mLookAndFeel.SetPopupMenuFont(juce::Font(Testing::BlockTypeface()).withHeight(20.0f));
    }

    struct Item
    {
        bool active = true;
        bool highlighted = false;
        bool ticked = false;
        bool subMenu = false;
        juce::String text{};
        const juce::Drawable* icon = nullptr;
    };

    juce::Image Draw(juce::Rectangle<int> area, const Item& item, int width = 220, int height = 60)
    {
        return RenderWith(width, height, [&](juce::Graphics& g) {
            mLookAndFeel.drawPopupMenuItem(g, area, false, item.active, item.highlighted, item.ticked, item.subMenu,
                                           item.text, {}, item.icon, nullptr);
        });
    }

    void Set(const std::string& children)
    {
        const Testing::XmlSnippet snippet("<lookandfeel>" + children + "</lookandfeel>");
        mLookAndFeel.InitFromXML(snippet.Node(), mContext);
    }

    DeclarativeUI::SShared mContext;
    BaseLookAndFeel mLookAndFeel{"menu"};
};

TEST_F(PopupMenuDrawingTest, SeparatorBars)
{
    const std::vector<std::pair<juce::Rectangle<int>, juce::Rectangle<int>>> cases = {
        {{0, 0, 200, 30}, {20, 15, 160, 3}},
        {{5, 2, 100, 8}, {15, 6, 80, 1}},
        {{0, 0, 9, 20}, {0, 10, 9, 2}},
        {{3, 4, 37, 15}, {6, 11, 31, 1}},
    };
    for (const auto& [item, bar] : cases)
    {
        SCOPED_TRACE(item.toString());
        EXPECT_EQ(Geometry::PopupSeparatorBar(item), bar);
        const juce::Image image = RenderWith(220, 60, [&](juce::Graphics& g) {
            mLookAndFeel.drawPopupMenuItem(g, item, true, true, true, true, true, "text", "Ctrl+A", nullptr, nullptr);
        });
        EXPECT_EQ(BoundsOfColour(image, juce::Colour(kSeparator)), bar);
        EXPECT_FALSE(AnyPainted(image, image.getBounds().withTrimmedTop(bar.getBottom())))
            << "a separator draws nothing else";
    }
}

TEST_F(PopupMenuDrawingTest, ItemLayouts)
{
    struct Case
    {
        juce::Rectangle<int> item;
        float corner;
        juce::Rectangle<int> highlight;
        float highlightCorner;
        float fontHeight;
        juce::Rectangle<int> iconArea;
        int textX;
        int textWidth;
    };
    const std::vector<Case> cases = {
        {{0, 0, 200, 30}, 0.0f, {4, 1, 192, 28}, 0.0f, 21.428572f, {8, 8, 21, 14}, 36, 163},
        {{10, 20, 200, 24}, 0.5f, {14, 21, 192, 22}, 11.0f, 17.142857f, {16, 26, 17, 12}, 38, 171},
        {{0, 0, 20, 30}, 0.0f, {1, 1, 18, 28}, 0.0f, 21.428572f, {8, 8, 4, 14}, 19, 0},
        {{0, 0, 1, 1}, -1.0f, {1, 1, 0, 0}, 0.0f, 0.71428573f, {1, 1, 0, 0}, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.item.toString());
        const Geometry::PopupItemLayout layout = Geometry::LayoutPopupMenuItem(c.item, c.corner);
        EXPECT_EQ(layout.highlight, c.highlight);
        EXPECT_FLOAT_EQ(layout.highlightCorner, c.highlightCorner);
        EXPECT_FLOAT_EQ(layout.fontHeight, c.fontHeight);
        EXPECT_EQ(layout.iconArea, c.iconArea);
        EXPECT_EQ(layout.textX, c.textX);
        EXPECT_EQ(layout.textWidth, c.textWidth);
    }
}

TEST_F(PopupMenuDrawingTest, HighlightAndTextLandWhereTheLayoutSays)
{
    const juce::Rectangle<int> area(0, 0, 200, 30);
    const juce::Image plain = Draw(area, {.text = "MM"});
    // Two blocks of half the font height (21.43) each from the text's left edge.
    EXPECT_EQ(BoundsOfColour(plain, juce::Colour(kText)).getX(), 36);
    EXPECT_TRUE(PixelIs(plain, 50, 15, juce::Colour(kText)));
    EXPECT_FALSE(AnyPainted(plain, {0, 0, 36, 30}));

    const juce::Image highlighted = Draw(area, {.highlighted = true, .text = "MM"});
    EXPECT_TRUE(PixelIs(highlighted, 4, 1, juce::Colour(kHighlight)));
    EXPECT_TRUE(PixelIs(highlighted, 195, 28, juce::Colour(kHighlight)));
    EXPECT_FALSE(AnyPainted(highlighted, {0, 0, 4, 30}));
    EXPECT_FALSE(AnyPainted(highlighted, {196, 0, 4, 30}));
    EXPECT_TRUE(PixelIs(highlighted, 50, 15, juce::Colour(kHighlightText)));

    // An inactive item: the highlight at full strength, its text at 0.3.
    const juce::Image inactive = Draw(area, {.active = false, .highlighted = true, .text = "MM"});
    EXPECT_TRUE(PixelIs(inactive, 4, 1, juce::Colour(kHighlight)));
    EXPECT_TRUE(PixelIs(inactive, 50, 15, juce::Colour(kHighlight).interpolatedWith(juce::Colour(kHighlightText), 0.3f), 2));

    // Rounded by half the inner height: the ends are half discs.
    Set(R"(<constants name="popupmenu-rounded-corner-size" value="0.5"/>)");
    const juce::Image rounded = Draw({0, 0, 200, 24}, {.highlighted = true});
    EXPECT_FALSE(AnyPainted(rounded, {4, 1, 2, 2}));
    EXPECT_TRUE(PixelIs(rounded, 5, 12, juce::Colour(kHighlight)));
    EXPECT_TRUE(PixelIs(rounded, 100, 1, juce::Colour(kHighlight)));
}

TEST_F(PopupMenuDrawingTest, NarrowItemsDrawNoText)
{
    // 36 wide: the icon box takes the whole inner width; the text area is 0.
    const juce::Image image = Draw({0, 0, 36, 30}, {.text = "MM"}, 60, 40);
    EXPECT_FALSE(AnyPainted(image, image.getBounds()));
}

TEST_F(PopupMenuDrawingTest, TicksIconsAndSubmenuMarks)
{
    const juce::Rectangle<int> area(0, 0, 200, 30);
    // The toolkit's tick fills the icon area's height, centred in its width.
    const juce::Image ticked = Draw(area, {.ticked = true});
    const juce::Rectangle<int> tick = PaintedBounds(ticked);
    EXPECT_TRUE(juce::Rectangle<int>(8, 8, 21, 14).contains(tick)) << tick.toString();
    EXPECT_GE(tick.getHeight(), 13);

    // A black square icon is recoloured and centred, not enlarged.
    juce::DrawablePath icon;
    juce::Path square;
    square.addRectangle(0.0f, 0.0f, 10.0f, 10.0f);
    icon.setPath(square);
    icon.setFill(juce::Colours::black);
    const juce::Image withIcon = Draw(area, {.ticked = true, .icon = &icon});
    EXPECT_EQ(PaintedBounds(withIcon), juce::Rectangle<int>(13, 10, 11, 10)) << "the icon replaces the tick";
    EXPECT_TRUE(PixelIs(withIcon, 18, 15, juce::Colour(kText)));

    // The arrow: ascent 16 of the 20-high menu font, 9 wide at the inner right edge.
    const juce::Image arrow = Draw(area, {.subMenu = true});
    const juce::Rectangle<int> arrowBounds = BoundsOfColour(arrow, juce::Colour(kText));
    EXPECT_EQ(arrowBounds.getX(), 190);
    EXPECT_LE(arrowBounds.getRight(), 196);
    EXPECT_NEAR(arrowBounds.getCentreY(), 15, 1);

    // An icon glyph instead: right-aligned in 97 % of the text width (right edge 36 + 158), and the
    // item text keeps its full width.
    Set(R"(<string name="popupmenu-submenu-icon" value="&gt;"/>)");
    const juce::Image glyph = Draw(area, {.subMenu = true});
    const juce::Rectangle<int> glyphBounds = BoundsOfColour(glyph, juce::Colour(kText));
    EXPECT_EQ(glyphBounds.getRight(), 194);
    EXPECT_EQ(glyphBounds.getX(), 194 - 10) << "one block of half the item font's 21.43";
}

TEST_F(PopupMenuDrawingTest, ComboBoxes)
{
    struct Case
    {
        int width;
        int height;
        const char* constants;
        int buttonY;
        int buttonH;
        juce::Rectangle<float> background;
        juce::Point<float> arrowTip; // the down triangle's lowest corner
    };
    const std::vector<Case> cases = {
        {100, 24, "", 0, 24, {2.0f, 2.0f, 96.0f, 20.0f}, {12.0f, 18.0f}},
        {120, 40, R"(<constants name="combo-txt-padding" value="5"/>)", 4, 32, {5.0f, 5.0f, 110.0f, 30.0f},
         {16.0f, 28.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        BaseLookAndFeel lookAndFeel("box");
        const Testing::XmlSnippet snippet(std::string("<lookandfeel>") + c.constants + "</lookandfeel>");
        lookAndFeel.InitFromXML(snippet.Node(), mContext);
        EXPECT_EQ(Geometry::ComboBoxBackground(c.width, c.height, lookAndFeel.GetConstant("combo-txt-padding")),
                  c.background);
        const juce::Path arrow = Geometry::ComboBoxArrow(static_cast<float>(c.buttonY), static_cast<float>(c.buttonH), false);
        EXPECT_NEAR(arrow.getBounds().getBottom(), c.arrowTip.y, 1e-4);
        EXPECT_NEAR(arrow.getBounds().getCentreX(), c.arrowTip.x, 1e-4);
        EXPECT_NEAR(arrow.getBounds().getWidth(), 0.4f * static_cast<float>(c.buttonH), 1e-4);

        juce::ComboBox box;
        box.setSize(c.width, c.height);
        box.setColour(juce::ComboBox::backgroundColourId, juce::Colour(kHighlight));
        box.setColour(juce::ComboBox::arrowColourId, juce::Colour(kText));
        const auto draw = [&] {
            return RenderWith(c.width, c.height, [&](juce::Graphics& g) {
                lookAndFeel.drawComboBox(g, c.width, c.height, false, 0, c.buttonY, 10, c.buttonH, box);
            });
        };
        const juce::Image image = draw();
        const int padding = juce::roundToInt(c.background.getX());
        EXPECT_FALSE(AnyPainted(image, {0, 0, c.width, padding}));
        EXPECT_TRUE(PixelIs(image, c.width / 2, padding, juce::Colour(kHighlight)));
        EXPECT_TRUE(PixelIs(image, juce::roundToInt(c.arrowTip.x), juce::roundToInt(c.arrowTip.y) - 3, juce::Colour(kText)));

        box.setEnabled(false);
        EXPECT_TRUE(BoundsOfColour(draw(), juce::Colour(kText)).isEmpty()) << "a disabled box has no arrow";
    }

    // Two triangles: one pointing up above the one pointing down.
    const juce::Path both = Geometry::ComboBoxArrow(0.0f, 24.0f, true);
    EXPECT_NEAR(both.getBounds().getY(), 6.0f, 1e-4);
    EXPECT_NEAR(both.getBounds().getBottom(), 18.0f, 1e-4);

    juce::ComboBox box;
    juce::Label label;
    for (const auto& [height, fontHeight] : std::vector<std::pair<int, float>>{{24, 17.0f}, {10, 8.5f}})
    {
        box.setSize(90, height);
        mLookAndFeel.positionComboBoxText(box, label);
        EXPECT_EQ(label.getBounds(), juce::Rectangle<int>(15, 1, 75, height - 2));
        EXPECT_FLOAT_EQ(label.getFont().getHeight(), fontHeight);
    }
}

} // namespace
} // namespace Norvane::JuceNorvaneLib::LookAndFeel
