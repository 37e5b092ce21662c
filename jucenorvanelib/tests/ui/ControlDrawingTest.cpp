// Scrollbars, buttons, tick boxes, tree-view boxes, sliders and window title bars: where each part
// lands, checked on the pixels it decides.
#include "DeclarativeUI/Builder/SShared.h"
#include "LookAndFeel/BaseLookAndFeel.h"
#include "LookAndFeel/FocusedCaret.h"
#include "LookAndFeel/LookAndFeelGeometry.h"
#include "LookAndFeel/NColour.h"
#include "LookAndFeelTestSupport.h"
#include "XmlSnippet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace Norvane::JuceNorvaneLib::LookAndFeel {
namespace {

using Testing::AnyPainted;
using Testing::BoundsOfColour;
using Testing::PaintedBounds;
using UiTest::PixelIs;
using UiTest::RenderWith;
namespace Geometry = LookAndFeelGeometry;

// Both colours are opaque and differ from each other, so one pixel is enough to tell thumb, track
// and unpainted background apart.
constexpr juce::uint32 kThumb = 0xFF30A050;
constexpr juce::uint32 kTrack = 0xFF202020;

class ControlDrawingTest : public Testing::LookAndFeelFixture
{
protected:
    // Wraps the given elements in a lookandfeel root and loads them into the object passed in. An
    // empty text gives a root without children, which leaves the defaults to be tested. It may
    // also be called on an object that has already drawn, as the toggle button test does.
    void Read(BaseLookAndFeel& lookAndFeel, const std::string& children)
    {
        const Testing::XmlSnippet snippet("<lookandfeel>" + children + "</lookandfeel>");
        lookAndFeel.InitFromXML(snippet.Node(), mContext);
    }

    DeclarativeUI::SShared mContext;
    BaseLookAndFeel mLookAndFeel{"controls"};
};

TEST_F(ControlDrawingTest, ScrollbarThumbs)
{
    struct Case
    {
        const char* constants;
        juce::Rectangle<int> bar;
        bool vertical;
        int thumbStart;
        int thumbSize;
        juce::Rectangle<float> thumb;
        float trackCorner;
        float thumbCorner;
    };
    // By default the thumb is inset by a fifth of the bar's thickness on every side. For the 200 x
    // 8 bar that is 1.6, so a thumb from 50 with size 60 becomes x 50 + 1.6 = 51.6 and width 60 -
    // 3.2 = 56.8. In the rounded case the corners are a tenth of each part's thickness: 1.0 for
    // the track of 10 and 0.6 for the thumb of 6. An indent of 0 leaves the thumb at its full
    // size.
    const std::vector<Case> cases = {
        {"", {0, 0, 200, 8}, false, 50, 60, {51.6f, 1.6f, 56.8f, 4.8f}, 0.0f, 0.0f},
        {"", {0, 0, 5, 300}, true, 20, 40, {1.0f, 21.0f, 3.0f, 38.0f}, 0.0f, 0.0f},
        {R"(<constants name="scrollbar-roundedcorner" value="1"/>)", {0, 0, 10, 100}, true, 10, 50,
         {2.0f, 12.0f, 6.0f, 46.0f}, 1.0f, 0.6f},
        {R"(<constants name="scrollbar-thumbindent" value="0"/>)", {0, 0, 120, 6}, false, 0, 30,
         {0.0f, 0.0f, 30.0f, 6.0f}, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bar.toString());
        // A new object for each case, so that constants read for one row cannot carry over into
        // the next.
        BaseLookAndFeel lookAndFeel("bar");
        Read(lookAndFeel, c.constants);
        // The geometry is checked on its own numbers first and the drawing after it, so a failure
        // tells whether the layout or the painting is off. The constants go through GetConstant,
        // which is how rows without XML get the default values.
        const Geometry::ScrollbarLayout layout =
            Geometry::LayoutScrollbar(c.bar, c.vertical, c.thumbStart, c.thumbSize,
                                      lookAndFeel.GetConstant("scrollbar-thumbindent"),
                                      lookAndFeel.GetConstant("scrollbar-roundedcorner"));
        EXPECT_NEAR(layout.thumb.getX(), c.thumb.getX(), 1e-4);
        EXPECT_NEAR(layout.thumb.getY(), c.thumb.getY(), 1e-4);
        EXPECT_NEAR(layout.thumb.getWidth(), c.thumb.getWidth(), 1e-4);
        EXPECT_NEAR(layout.thumb.getHeight(), c.thumb.getHeight(), 1e-4);
        EXPECT_NEAR(layout.trackCorner, c.trackCorner, 1e-5);
        EXPECT_NEAR(layout.thumbCorner, c.thumbCorner, 1e-5);

        juce::ScrollBar scrollbar(c.vertical);
        scrollbar.setSize(c.bar.getWidth(), c.bar.getHeight());
        scrollbar.setColour(juce::ScrollBar::thumbColourId, juce::Colour(kThumb));
        const auto draw = [&](int thumbSize) {
            return RenderWith(c.bar.getWidth(), c.bar.getHeight(), [&](juce::Graphics& g) {
                lookAndFeel.drawScrollbar(g, scrollbar, c.bar.getX(), c.bar.getY(), c.bar.getWidth(),
                                          c.bar.getHeight(), c.vertical, c.thumbStart, thumbSize, true, true);
            });
        };
        // The pixels wholly inside the thumb are the thumb colour, those wholly outside are not painted
        // (the default track colour is transparent).
        const juce::Image image = draw(c.thumbSize);
        EXPECT_TRUE(PixelIs(image, juce::roundToInt(c.thumb.getCentreX()), juce::roundToInt(c.thumb.getCentreY()),
                            juce::Colour(kThumb)));
        // Partly covered edge pixels count as painted, hence the rounding outwards: the thumb from
        // 51.6 to 108.4 must paint columns 51 to 108.
        EXPECT_EQ(PaintedBounds(image), c.thumb.getSmallestIntegerContainer());
        EXPECT_FALSE(AnyPainted(draw(0), c.bar)) << "no thumb, no drawing";

        // The track gets its colour only now, because a painted track would fill the whole bar and
        // hide the thumb's bounds from the checks above.
        scrollbar.setColour(juce::ScrollBar::backgroundColourId, juce::Colour(kTrack));
        // The track's far edge (the toolkit's path filling leaves its last column a trifle short).
        EXPECT_TRUE(PixelIs(draw(c.thumbSize), c.bar.getWidth() - 1, c.bar.getHeight() / 2, juce::Colour(kTrack), 3));
    }
}

// Toolkit components painted through the look and feel, as the editor shows them.
TEST_F(ControlDrawingTest, ComponentsPaintThroughTheLookAndFeel)
{
    // A tiny visible range gets the minimum thumb: twice the width, less the insets.
    juce::ScrollBar scrollbar(true);
    // The component only borrows the look and feel, which belongs to the fixture. Each component
    // in this test is detached again once its checks are done.
    scrollbar.setLookAndFeel(&mLookAndFeel);
    scrollbar.setColour(juce::ScrollBar::thumbColourId, juce::Colour(kThumb));
    scrollbar.setBounds(0, 0, 5, 300);
    // The limits come before the current range, since the scrollbar clips the current range to
    // them.
    scrollbar.setRangeLimits(0.0, 100.0);
    scrollbar.setCurrentRange(0.0, 0.001);
    // In proportion the thumb would be 300 * 0.001 / 100 = 0.003 pixels long. The minimum of 2 * 5
    // = 10 applies instead, and an inset of 1 on each side leaves 3 x 8 at (1, 1).
    EXPECT_EQ(Testing::PaintedBounds(UiTest::RenderSnapshot(scrollbar)), juce::Rectangle<int>(1, 1, 3, 8));
    scrollbar.setLookAndFeel(nullptr);

    juce::ComboBox box;
    box.setLookAndFeel(&mLookAndFeel);
    box.setBounds(0, 0, 100, 24);
    box.setColour(juce::ComboBox::backgroundColourId, juce::Colour(kTrack));
    box.setColour(juce::ComboBox::arrowColourId, juce::Colour(kThumb));
    const juce::Image image = UiTest::RenderSnapshot(box);
    // The top two rows stay clear and the body begins at y 2. The arrow sits at the left, at x 12,
    // so the text has to start to the right of it.
    EXPECT_FALSE(AnyPainted(image, {0, 0, 100, 2}));
    EXPECT_TRUE(PixelIs(image, 50, 2, juce::Colour(kTrack)));
    EXPECT_TRUE(PixelIs(image, 12, 15, juce::Colour(kThumb)));
    ASSERT_EQ(box.getNumChildComponents(), 1);
    // The label is the box's only child. It runs from x 15 to the right edge (15 + 85 = 100) and
    // keeps one pixel free above and below (1 + 22 + 1 = 24).
    EXPECT_EQ(box.getChildComponent(0)->getBounds(), juce::Rectangle<int>(15, 1, 85, 22));
    box.setLookAndFeel(nullptr);
}

TEST_F(ControlDrawingTest, ScrollbarSizes)
{
    struct Case
    {
        bool vertical;
        int width;
        int height;
        int minimumThumb;
        int buttonSize;
    };
    // The thumb minimums equal the smaller of twice the width and the height, in both
    // orientations: 5 x 300 gives min(10, 300) = 10, 300 x 5 gives min(600, 5) = 5 and 8 x 12
    // gives min(16, 12) = 12. The button size is the bar's thickness plus 2, taking the width of a
    // vertical bar and the height of a horizontal one, so 8 x 12 vertical gives 10.
    const std::vector<Case> cases = {
        {true, 5, 300, 10, 7},
        {false, 300, 5, 5, 7},
        {false, 300, 12, 12, 14},
        {true, 8, 12, 12, 10},
    };
    for (const Case& c : cases)
    {
        juce::ScrollBar scrollbar(c.vertical);
        scrollbar.setSize(c.width, c.height);
        EXPECT_EQ(mLookAndFeel.getMinimumScrollbarThumbSize(scrollbar), c.minimumThumb) << c.width << "x" << c.height;
        EXPECT_EQ(mLookAndFeel.getScrollbarButtonSize(scrollbar), c.buttonSize) << c.width << "x" << c.height;
    }
    EXPECT_EQ(mLookAndFeel.getDefaultScrollbarWidth(), 5);
}

TEST_F(ControlDrawingTest, ScrollbarButtonsPointTheirWay)
{
    juce::ScrollBar scrollbar(true);
    scrollbar.setColour(juce::ScrollBar::thumbColourId, juce::Colour(kThumb));
    struct Case
    {
        int direction;
        juce::Point<int> inside;  // near the tip
        juce::Point<int> outside; // beyond the base
    };
    // The directions run clockwise from the top: 0 up, 1 right, 2 down, 3 left. Each pair of
    // points lies on the arrow's axis, so an arrow turned the wrong way fails at least one of the
    // two checks.
    const std::vector<Case> cases = {{0, {50, 30}, {50, 85}}, {1, {70, 50}, {15, 50}}, {2, {50, 70}, {50, 15}},
                                     {3, {30, 50}, {85, 50}}};
    for (const Case& c : cases)
    {
        for (const bool down : {false, true})
        {
            const juce::Image image = RenderWith(100, 100, [&](juce::Graphics& g) {
                mLookAndFeel.drawScrollbarButton(g, scrollbar, 100, 100, c.direction, true, false, down);
            });
            // A held button is filled with a contrasting shade of the thumb colour. The arrow has
            // no colour of its own, so recolouring the thumb recolours the buttons too.
            const juce::Colour fill = down ? juce::Colour(kThumb).contrasting(0.2f) : juce::Colour(kThumb);
            EXPECT_TRUE(PixelIs(image, c.inside.x, c.inside.y, fill)) << c.direction;
            EXPECT_FALSE(AnyPainted(image, {c.outside.x, c.outside.y, 1, 1})) << c.direction;
        }
    }
    // A direction outside 0 to 3 must leave the image untouched instead of falling back to one of
    // the four arrows.
    const juce::Image none = RenderWith(100, 100, [&](juce::Graphics& g) {
        mLookAndFeel.drawScrollbarButton(g, scrollbar, 100, 100, 4, true, false, false);
    });
    EXPECT_FALSE(AnyPainted(none, none.getBounds()));
}

TEST_F(ControlDrawingTest, TextButtons)
{
    juce::TextButton button("MM");
    button.setSize(80, 30);
    button.setColour(juce::TextButton::textColourOnId, juce::Colour(0xFF0000F0));
    button.setColour(juce::TextButton::textColourOffId, juce::Colour(0xFF00F000));

    // Red is passed as the background colour and must not show: the expected fills are the look
    // and feel's own, one for the normal and one for the highlighted state.
    const auto background = [&](bool highlighted) {
        return RenderWith(80, 30, [&](juce::Graphics& g) {
            mLookAndFeel.drawButtonBackground(g, button, juce::Colours::red, highlighted, false);
        });
    };
    const juce::Image normal = background(false);
    EXPECT_TRUE(PixelIs(normal, 1, 15, juce::Colour(0xFF1B1B20)));
    EXPECT_FALSE(AnyPainted(normal, {0, 0, 80, 1}));
    const juce::Image highlighted = background(true);
    EXPECT_TRUE(PixelIs(highlighted, 40, 15, juce::Colour(0xFF111116)));
    // The wide tolerance of 130 leaves room for an outline that covers its pixel row only in part.
    // In the normal state this same row is not painted at all.
    EXPECT_TRUE(PixelIs(highlighted, 40, 0, juce::Colour(0xFF00BCFA), 130)) << "the outline on the edge";

    struct Case
    {
        bool enabled;
        bool down;
        bool toggled;
        juce::uint32 colour;
    };
    // Only a held button takes the "on" text colour. The toggle state alone does not, as the third
    // row shows, and a disabled button is grey even when it is held and toggled.
    const std::vector<Case> cases = {
        {true, false, false, 0xFF00F000},
        {true, true, false, 0xFF0000F0},
        {true, false, true, 0xFF00F000},
        {false, true, true, 0xFF808080},
    };
    for (const Case& c : cases)
    {
        button.setEnabled(c.enabled);
        button.setToggleState(c.toggled, juce::dontSendNotification);
        // The two blocks are 15 wide and start at (80 - 15) / 2 = 32.5. The half-covered columns
        // at both ends do not have the pure text colour, so 14 columns from x 33 match and not 15.
        const juce::Image text = RenderWith(80, 30, [&](juce::Graphics& g) {
            mLookAndFeel.drawButtonText(g, button, false, c.down);
        });
        // The toolkit's button font, 15 high here: two blocks of 7.5 from x 32.5, centred in the area
        // inset by 4; its baseline falls on a whole pixel (y 8 to 23).
        EXPECT_EQ(BoundsOfColour(text, juce::Colour(c.colour)), juce::Rectangle<int>(33, 8, 14, 15))
            << c.enabled << c.down << c.toggled;
    }
}

TEST_F(ControlDrawingTest, ToggleButtonsOfTheProduct)
{
    juce::ToggleButton button("MM");
    button.setSize(120, 30);
    const auto draw = [&](BaseLookAndFeel& lookAndFeel) {
        return RenderWith(120, 30, [&](juce::Graphics& g) { lookAndFeel.drawToggleButton(g, button, false, false); });
    };
    // Drawn before any XML is read, to show that the custom box is opt-in: the user_togglebutton
    // element is what switches it on.
    const juce::Image toolkit = draw(mLookAndFeel);
    EXPECT_FALSE(PixelIs(toolkit, 10, 10, juce::Colour(0xFF2A2A2A))) << "the toolkit's drawing by default";

    Read(mLookAndFeel, "<user_togglebutton/>");
    const juce::Image off = draw(mLookAndFeel);
    EXPECT_TRUE(PixelIs(off, 10, 10, juce::Colour(0xFF2A2A2A)));
    EXPECT_FALSE(AnyPainted(off, {0, 21, 28, 9})) << "the box is 20 x 20 at the top-left corner";
    EXPECT_EQ(BoundsOfColour(off, juce::Colours::white), juce::Rectangle<int>(28, 8, 14, 14))
        << "the text starts 8 past the box";

    button.setToggleState(true, juce::dontSendNotification);
    // The tick's colour is looked up by name in the shared colour table and not written out here,
    // so a change to that table does not break the test.
    const juce::Rectangle<int> tick = BoundsOfColour(draw(mLookAndFeel), NColour::GetInstance().GetColour("flintel-blue"));
    EXPECT_FALSE(tick.isEmpty());
    // The tick may lie anywhere from x 3 to 16 and y 5 to 16, which keeps it inside the 20 x 20
    // box without fixing its exact outline.
    EXPECT_TRUE(juce::Rectangle<int>(3, 5, 13, 11).contains(tick)) << tick.toString();

    // The button is still toggled on here, but the pixel at (30, 15) lies in the first letter,
    // past the box, so only the faded text is checked: white at half opacity.
    button.setEnabled(false);
    EXPECT_TRUE(PixelIs(draw(mLookAndFeel), 30, 15, juce::Colours::white.withAlpha(0.5f), 2));
}

TEST_F(ControlDrawingTest, TreeViewBoxes)
{
    const juce::Colour colour(0xFFE0E0E0);
    // The position and size are fractional on purpose of the case: the box has to settle on a size
    // of 9 from the given 9.9, and both states are drawn into the same area so that their pixels
    // can be compared.
    const auto draw = [&](bool open) {
        return RenderWith(40, 20, [&](juce::Graphics& g) {
            mLookAndFeel.drawTreeviewPlusMinusBox(g, {10.5f, 3.7f, 9.9f, 9.9f}, colour, open, false);
        });
    };
    const juce::Image open = draw(true);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{10, 6}, {17, 7}, {13, 6}})
        EXPECT_TRUE(PixelIs(open, x, y, colour)) << x << "," << y;
    // This 2 x 2 patch contains (14, 10), which the closed box below must paint. That pixel
    // therefore separates minus from plus.
    EXPECT_FALSE(AnyPainted(open, {13, 9, 2, 2})) << "no plus bar";

    const juce::Image closed = draw(false);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{13, 3}, {14, 10}, {10, 6}})
        EXPECT_TRUE(PixelIs(closed, x, y, colour)) << x << "," << y;
    EXPECT_FALSE(AnyPainted(closed, {21, 0, 19, 20})) << "the outline is 9 wide from 10.5";
}

TEST_F(ControlDrawingTest, LinearBarsAndQuietParts)
{
    juce::Slider slider(juce::Slider::LinearBar, juce::Slider::NoTextBox);
    slider.setColour(juce::Slider::thumbColourId, juce::Colour(kThumb));
    const juce::Image bar = RenderWith(120, 20, [&](juce::Graphics& g) {
        mLookAndFeel.drawLinearSlider(g, 5, 2, 100, 10, 40.7f, 0.0f, 100.0f, juce::Slider::LinearBar, slider);
    });
    // The position 40.7 is an absolute x and is cut down to a whole pixel: the bar starts at 5 and
    // ends at 40, which makes it 35 wide.
    EXPECT_EQ(PaintedBounds(bar), juce::Rectangle<int>(5, 2, 35, 10));
    // Equal to the painted bounds above, so the bar reaches every edge of what was drawn and no
    // track shows beyond it.
    EXPECT_EQ(BoundsOfColour(bar, juce::Colour(kThumb)), juce::Rectangle<int>(5, 2, 35, 10));

    // Tooltips and resizable window borders are deliberately empty drawings. The window is created
    // with false, so it is never put on the desktop and serves only as an argument.
    const juce::Image quiet = RenderWith(100, 100, [&](juce::Graphics& g) {
        mLookAndFeel.drawTooltip(g, "tip", 100, 100);
        juce::ResizableWindow window("w", false);
        mLookAndFeel.drawResizableWindowBorder(g, 100, 100, juce::BorderSize<int>(4), window);
    });
    EXPECT_FALSE(AnyPainted(quiet, quiet.getBounds()));

    EXPECT_EQ(mLookAndFeel.getAlertBoxWindowFlags(), 0x40000100);
    EXPECT_EQ(mLookAndFeel.getAlertWindowButtonHeight(), 20);
    EXPECT_FLOAT_EQ(mLookAndFeel.getAlertWindowFont().getHeight(), 12.0f);
}

TEST_F(ControlDrawingTest, ResizersBubblesAndEditorOutlines)
{
    // Six one-pixel diagonals in the bottom-right corner, the farthest 13 from the edges.
    const juce::Image resizer = RenderWith(40, 30, [&](juce::Graphics& g) {
        mLookAndFeel.drawCornerResizer(g, 40, 30, true, true);
    });
    const juce::Rectangle<int> lines = PaintedBounds(resizer);
    // The allowed area is the last 14 x 14 pixels of the 40 x 30 component: 40 - 14 = 26 and 30 -
    // 14 = 16.
    EXPECT_TRUE(juce::Rectangle<int>(26, 16, 14, 14).contains(lines)) << lines.toString();
    EXPECT_GE(lines.getWidth(), 12);
    EXPECT_FALSE(AnyPainted(resizer, {0, 29, 40, 1})) << "two pixels off the bottom edge";

    // A white body inset by 2 in the given body, outlined in grey.
    struct Bubble : juce::BubbleComponent
    {
        void getContentSize(int& w, int& h) override { w = h = 10; }
        void paintContent(juce::Graphics&, int, int) override {}
    } bubble;
    // The tip at y 75 lies 25 below the body's bottom edge at y 50, so an arrow drawn all the way
    // to it would leave the permitted area. With the inset of 2 the white body starts at x 12,
    // which leaves column 10 clear.
    const juce::Image body = RenderWith(100, 80, [&](juce::Graphics& g) {
        mLookAndFeel.drawBubble(g, bubble, {50.0f, 75.0f}, {10.0f, 10.0f, 80.0f, 40.0f});
    });
    EXPECT_TRUE(PixelIs(body, 50, 30, juce::Colours::white));
    EXPECT_FALSE(AnyPainted(body, {10, 20, 1, 10})) << "the inset";
    // Nothing beyond the given body, which also bounds the arrow.
    EXPECT_TRUE(juce::Rectangle<int>(9, 9, 82, 42).contains(PaintedBounds(body))) << PaintedBounds(body).toString();

    juce::TextEditor editor;
    editor.setSize(60, 20);
    editor.setEnabled(false);
    const juce::Image disabled = RenderWith(60, 22, [&](juce::Graphics& g) {
        mLookAndFeel.drawTextEditorOutline(g, 60, 20, editor);
    });
    EXPECT_FALSE(AnyPainted(disabled, disabled.getBounds())) << "a disabled editor has no outline";
}

// A text field's caret blinks only while its field has the keyboard focus; the toolkit's own runs
// its timer in every field it is placed in.
TEST_F(ControlDrawingTest, ACaretBlinksOnlyInTheFocusedField)
{
    // Searches the component and all its descendants with an explicit stack, because the caret is
    // nested at a depth the toolkit decides. It returns null when no caret of this type is found.
    const auto caretOf = [](juce::Component& editor) -> FocusedCaret* {
        std::vector<juce::Component*> pending{&editor};
        while (!pending.empty())
        {
            juce::Component* next = pending.back();
            pending.pop_back();
            if (auto* caret = dynamic_cast<FocusedCaret*>(next))
                return caret;
            for (juce::Component* child : next->getChildren())
                pending.push_back(child);
        }
        return nullptr;
    };
    juce::TextEditor field;
    // Set before the caret is searched for, because the field gets its caret from the look and
    // feel. With the toolkit's default the search would find no FocusedCaret.
    field.setLookAndFeel(&mLookAndFeel);
    field.setBounds(0, 0, 200, 24);
    field.setText("abc");
    field.moveCaretToEnd();
    FocusedCaret* caret = caretOf(field);
    ASSERT_NE(caret, nullptr) << "the field's caret is not the look and feel's";
    EXPECT_FALSE(caret->IsBlinking()) << "the caret of a field without the focus blinks";
    EXPECT_FALSE(caret->isVisible());
    // Without a field to follow, a caret shows and blinks as the toolkit's does.
    FocusedCaret free(nullptr);
    free.setCaretPosition({0, 0, 10, 10});
    EXPECT_TRUE(free.IsBlinking());
    // Keyboard focus needs a real window, so this part runs only where an X display is set. The
    // window manager may still refuse the focus, and then the inner checks are skipped too. The
    // checks above hold without a display.
    if (std::getenv("DISPLAY") != nullptr)
    {
        juce::Component window;
        window.setBounds(0, 0, 300, 100);
        window.addAndMakeVisible(field);
        window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        window.setVisible(true);
        window.toFront(true);
        field.grabKeyboardFocus();
        if (field.hasKeyboardFocus(false))
        {
            EXPECT_TRUE(caret->IsBlinking());
            field.giveAwayKeyboardFocus();
            EXPECT_FALSE(caret->IsBlinking()) << "the caret blinks on after its field lost the focus";
        }
        // The window ends with this block while the field lives on, so the field is taken out
        // first.
        window.removeChildComponent(&field);
    }
    field.setLookAndFeel(nullptr);
}

TEST_F(ControlDrawingTest, TitleBarLayouts)
{
    struct Case
    {
        int height;
        int titleSpaceX;
        int titleSpaceW;
        int closeWidth;
        int iconW;
        int iconH;
        juce::Rectangle<int> icon;
        juce::Rectangle<int> text;
    };
    // The row is 20 high and centred, so a bar of 10 gives y (10 - 20) / 2 = -5, without clamping.
    // An icon is scaled to that height and gets 4 more in width: 32 x 16 becomes 40 + 4 = 44. An
    // icon of height 0 has no ratio to scale by and counts as none. The text always ends where the
    // title space ends: 24 + 276 = 300, 68 + 232 = 300 and 34 + 176 = 210.
    const std::vector<Case> cases = {
        {30, 0, 300, 24, 0, 0, {}, {24, 5, 276, 20}},
        {30, 0, 300, 24, 32, 16, {0, 5, 44, 20}, {68, 5, 232, 20}},
        {30, 0, 300, 24, 32, 0, {}, {24, 5, 276, 20}},
        {24, 10, 200, 0, 10, 20, {10, 2, 14, 20}, {34, 2, 176, 20}},
        {10, 0, 100, 0, 0, 0, {}, {0, -5, 100, 20}},
    };
    for (const Case& c : cases)
    {
        const Geometry::TitleBarLayout layout =
            Geometry::LayoutTitleBar(c.height, c.titleSpaceX, c.titleSpaceW, c.closeWidth, c.iconW, c.iconH);
        EXPECT_EQ(layout.icon, c.icon) << c.iconW << "x" << c.iconH;
        EXPECT_EQ(layout.text, c.text) << c.iconW << "x" << c.iconH;
    }
}

TEST_F(ControlDrawingTest, TitleBarDrawsIconAndName)
{
    juce::DocumentWindow window("MM", juce::Colours::black, juce::DocumentWindow::closeButton, false);
    window.setLookAndFeel(&mLookAndFeel);
    window.setBounds(0, 0, 300, 200);
    ASSERT_NE(window.getCloseButton(), nullptr);
    // The width of the close button is what pushes the title to the right, so it is fixed at 24 to
    // match the layout cases above.
    window.getCloseButton()->setSize(24, 24);

    juce::Image icon(juce::Image::ARGB, 32, 16, true);
    icon.clear(icon.getBounds(), juce::Colours::red);
    const juce::Colour background(0xFF111015);
    const auto draw = [&](const juce::Image* withIcon) {
        return RenderWith(300, 30, [&](juce::Graphics& g) {
            mLookAndFeel.drawDocumentWindowTitleBar(window, g, 300, 30, 0, 300, withIcon, true);
        });
    };

    const juce::Image plain = draw(nullptr);
    EXPECT_TRUE(PixelIs(plain, 0, 0, background));
    EXPECT_TRUE(PixelIs(plain, 299, 29, background));
    // Bold text 15 high in the row from y 5 to 25: two blocks of 7.5, on the baseline at y 20.
    EXPECT_EQ(BoundsOfColour(plain, juce::Colours::white), juce::Rectangle<int>(24, 8, 15, 15));

    // An inactive window shows its icon at 0.6, fitted into 44 x 20 (40 x 20 centred).
    const juce::Image withIcon = draw(&icon);
    const juce::Colour faded = background.interpolatedWith(juce::Colours::red, 0.6f);
    // The icon area is 44 wide from x 0, so the 40 wide icon covers x 2 to 42. Columns 1 and 42
    // lie just outside it, while (4, 7) and (39, 22) lie near its opposite corners.
    EXPECT_TRUE(PixelIs(withIcon, 4, 7, faded, 3));
    EXPECT_TRUE(PixelIs(withIcon, 39, 22, faded, 3));
    EXPECT_TRUE(PixelIs(withIcon, 1, 15, background));
    EXPECT_TRUE(PixelIs(withIcon, 42, 15, background));
    EXPECT_EQ(BoundsOfColour(withIcon, juce::Colours::white).getX(), 68);

    // A default-constructed image is not a null pointer, so the drawing has to look at the image
    // itself. The title then starts at 24, as it does without an icon.
    const juce::Image empty;
    EXPECT_EQ(BoundsOfColour(draw(&empty), juce::Colours::white).getX(), 24) << "an icon without pixels is none";
    window.setLookAndFeel(nullptr);
}

TEST_F(ControlDrawingTest, CloseButtonShowsTheProductGlyph)
{
    // The factory returns a raw pointer that the caller owns, so it goes straight into a
    // unique_ptr.
    const std::unique_ptr<juce::Button> close(mLookAndFeel.createDocumentWindowButton(juce::DocumentWindow::closeButton));
    auto* drawable = dynamic_cast<juce::DrawableButton*>(close.get());
    ASSERT_NE(drawable, nullptr);
    EXPECT_EQ(drawable->getName(), "Close");
    EXPECT_EQ(drawable->getStyle(), juce::DrawableButton::ImageFitted);
    // The three images show the same glyph and differ only in colour, from white to ever darker
    // greys for hover and press.
    const std::vector<std::pair<juce::Drawable*, juce::uint32>> images = {
        {drawable->getNormalImage(), 0xFFFFFFFF}, {drawable->getOverImage(), 0xFFC4C4C4},
        {drawable->getDownImage(), 0xFF9F9F9F}};
    for (const auto& [image, colour] : images)
    {
        const auto* text = dynamic_cast<const juce::DrawableText*>(image);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getColour().getARGB(), colour);
        // The code point lies in Unicode's private use area, so its shape depends on the font the
        // text is drawn with.
        EXPECT_EQ(text->getText(), juce::String::charToString(0xE905));
        EXPECT_TRUE(text->getBoundingBox() == juce::Parallelogram<float>(juce::Rectangle<float>(0.0f, 0.0f, 60.0f, 60.0f)));
    }

    // Only the close button is replaced. The other two types must not come back as a
    // DrawableButton.
    for (const int type : {juce::DocumentWindow::minimiseButton, juce::DocumentWindow::maximiseButton})
    {
        const std::unique_ptr<juce::Button> other(mLookAndFeel.createDocumentWindowButton(type));
        EXPECT_EQ(dynamic_cast<juce::DrawableButton*>(other.get()), nullptr) << type;
    }
}

} // namespace
} // namespace Norvane::JuceNorvaneLib::LookAndFeel
