// The scrollbar, button, alert, tree-view, text-editor, bubble, slider, tooltip and window drawing
// of BaseLookAndFeel.
#include "LookAndFeel/BaseLookAndFeel.h"

#include "LookAndFeel/ColouredButtonBackground.h"
#include "LookAndFeel/FocusedCaret.h"
#include "LookAndFeel/LookAndFeelColourTable.h"
#include "LookAndFeel/LookAndFeelGeometry.h"
#include "LookAndFeel/NColour.h"

#include <CLog.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace Norvane::JuceNorvaneLib::LookAndFeel {

namespace {

namespace Names = LookAndFeelNames;
namespace Geometry = LookAndFeelGeometry;

// juce::Colour reads these values as 0xAARRGGBB, so the leading FF makes each of them fully
// opaque.
constexpr juce::uint32 kButtonHighlightFill = 0xFF111116;
constexpr juce::uint32 kButtonHighlightOutline = 0xFF00BCFA;
constexpr juce::uint32 kButtonFill = 0xFF1B1B20;
constexpr juce::uint32 kDisabledText = 0xFF808080;
constexpr juce::uint32 kTickBoxFill = 0xFF2A2A2A;
constexpr juce::uint32 kTitleBarFill = 0xFF111015;
constexpr juce::uint32 kResizerDark = 0xFF555555;
constexpr juce::uint32 kResizerLight = 0xFFD3D3D3;

// Corners of the scrollbar button's triangle as fractions of its width and height, by direction
// (up, right, down, left).
constexpr std::array<std::array<float, 6>, 4> kScrollbarArrows = {{
    {0.5f, 0.2f, 0.1f, 0.7f, 0.9f, 0.7f},
    {0.8f, 0.5f, 0.3f, 0.1f, 0.3f, 0.9f},
    {0.5f, 0.8f, 0.1f, 0.3f, 0.9f, 0.3f},
    {0.2f, 0.5f, 0.7f, 0.1f, 0.7f, 0.9f},
}};

// Scales one row of fractions into a triangle. Direction 0 in a 10 by 10 button gives the tip (5,
// 2) and the base corners (1, 7) and (9, 7).
juce::Path ScrollbarArrow(int direction, float w, float h)
{
    juce::Path arrow;
    // A direction outside 0 to 3 yields an empty path, which the caller fills and strokes without
    // effect. The test has to come before the cast below, which would turn a negative direction
    // into a huge index.
    if (direction < 0 || direction >= static_cast<int>(kScrollbarArrows.size()))
        return arrow;
    const auto& c = kScrollbarArrows[static_cast<std::size_t>(direction)];
    arrow.addTriangle(c[0] * w, c[1] * h, c[2] * w, c[3] * h, c[4] * w, c[5] * h);
    return arrow;
}

} // namespace

// ---- Scrollbars

void BaseLookAndFeel::drawScrollbarButton(juce::Graphics& g, juce::ScrollBar& scrollbar, int width, int height,
                                          int buttonDirection, bool /*isScrollbarVertical*/,
                                          bool /*isMouseOverButton*/, bool isButtonDown)
{
    const juce::Path arrow = ScrollbarArrow(buttonDirection, static_cast<float>(width), static_cast<float>(height));
    const juce::Colour thumb = scrollbar.findColour(juce::ScrollBar::thumbColourId);
    // Being pressed is the one mouse state shown here; hovering leaves the thumb colour as it is.
    g.setColour(isButtonDown ? thumb.contrasting(0.2f) : thumb);
    g.fillPath(arrow);
    // Alpha 0x80 makes this a half-transparent black, so the thin edge darkens whatever colour
    // lies under it.
    g.setColour(juce::Colour(0x80000000));
    g.strokePath(arrow, juce::PathStrokeType(0.5f));
}

void BaseLookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width,
                                    int height, bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                                    bool /*isMouseOver*/, bool /*isMouseDown*/)
{
    // Without a thumb the whole bar stays unpainted, its track included, because this return comes
    // before the track is filled.
    if (thumbSize <= 0)
        return;
    // The thumb rectangle and both corner radii come from the layout helper, fed with two
    // look-and-feel constants; this method adds only the colours. The track is painted first so
    // that the thumb lies on top of it.
    const Geometry::ScrollbarLayout layout =
        Geometry::LayoutScrollbar({x, y, width, height}, isScrollbarVertical, thumbStartPosition, thumbSize,
                                  GetConstant(Names::ScrollbarThumbIndent), GetConstant(Names::ScrollbarRoundedCorner));
    const juce::Colour track = scrollbar.findColour(juce::ScrollBar::backgroundColourId);
    if (!track.isTransparent())
    {
        g.setColour(track);
        g.fillRoundedRectangle(juce::Rectangle<int>(x, y, width, height).toFloat(), layout.trackCorner);
    }
    g.setColour(scrollbar.findColour(juce::ScrollBar::thumbColourId));
    g.fillRoundedRectangle(layout.thumb, layout.thumbCorner);
}

// Twice the bar's width, but no more than its height: a bar 5 wide and 200 tall gives 10, one 5
// wide and 8 tall gives 8.
int BaseLookAndFeel::getMinimumScrollbarThumbSize(juce::ScrollBar& scrollbar)
{
    return std::min(2 * scrollbar.getWidth(), scrollbar.getHeight());
}

int BaseLookAndFeel::getDefaultScrollbarWidth()
{
    return 5;
}

// Two pixels more than the bar's thickness, which is the width of a vertical bar and the height of
// a horizontal one: a thickness of 5 gives 7.
int BaseLookAndFeel::getScrollbarButtonSize(juce::ScrollBar& scrollbar)
{
    return 2 + (scrollbar.isVertical() ? scrollbar.getWidth() : scrollbar.getHeight());
}

// ---- Buttons

void DrawColouredButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                                  bool highlighted, bool down)
{
    // The half-pixel inset keeps the one-pixel stroke of the joined shape inside the component: a
    // stroke centred on 0.5 covers 0 to 1.
    const juce::Rectangle<float> bounds = button.getLocalBounds().toFloat().reduced(0.5f);
    // Focus held by a child component counts too, because hasKeyboardFocus is asked with true.
    juce::Colour base = background.withMultipliedSaturation(button.hasKeyboardFocus(true) ? 1.3f : 0.9f)
                            .withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f);
    // Pressed wins over hovered: with both set the contrast is 0.2, not 0.05.
    if (down || highlighted)
        base = base.contrasting(down ? 0.2f : 0.05f);
    const juce::Colour outline = button.findColour(juce::ComboBox::outlineColourId);
    const bool left = button.isConnectedOnLeft();
    const bool right = button.isConnectedOnRight();
    g.setColour(base);
    if (left || right)
    {
        // Only the free side of a button joined to its neighbours is rounded.
        juce::Path path;
        // The four flags stand for top left, top right, bottom left and bottom right. A button
        // joined on its left only passes false, true, false, true, so just its right corners are
        // curved.
        path.addRoundedRectangle(bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), 6.0f, 6.0f,
                                 !left, !right, !left, !right);
        g.fillPath(path);
        g.setColour(outline);
        g.strokePath(path, juce::PathStrokeType(1.0f));
        return;
    }
    g.fillRect(bounds);
    g.setColour(outline);
    g.drawRect(bounds, 1.0f);
}

// Only the highlight state changes the look: the colour passed in and the pressed state are
// ignored. The fill is inset by one pixel on each side, which leaves room for the outline that a
// highlighted button gets along its edge.
void BaseLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                           const juce::Colour& /*backgroundColour*/, bool isHighlighted,
                                           bool /*isDown*/)
{
    const auto w = static_cast<float>(button.getWidth());
    const auto h = static_cast<float>(button.getHeight());
    g.setColour(juce::Colour(isHighlighted ? kButtonHighlightFill : kButtonFill));
    g.fillRoundedRectangle(1.0f, 1.0f, w - 2.0f, h - 2.0f, 2.0f);
    if (isHighlighted)
    {
        g.setColour(juce::Colour(kButtonHighlightOutline));
        g.drawRoundedRectangle(0.0f, 0.0f, w, h, 1.0f, 1.0f);
    }
    // Leaves black as the current colour for whatever is drawn next with this context.
    // drawButtonText does not depend on it, since it sets its own colour.
    g.setColour(juce::Colours::black);
}

// The enabled test comes first, so a disabled button has grey text even while it is reported as
// pressed.
void BaseLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool /*isHighlighted*/, bool isDown)
{
    // The pressed state picks the "on" colour whatever the toggle state.
    const juce::Colour colour =
        !button.isEnabled()
            ? juce::Colour(kDisabledText)
            : button.findColour(isDown ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
    g.setFont(getTextButtonFont(button, button.getHeight()));
    g.setColour(colour);
    // A margin of 4 pixels on each side takes 8 from the width and the height: a button 100 wide
    // leaves 92 for its text, which is fitted onto a single line.
    g.drawFittedText(button.getButtonText(), 4, 4, button.getWidth() - 8, button.getHeight() - 8,
                     juce::Justification::centred, 1);
}

// The look-and-feel's own box ignores the enabled, highlighted and pressed states; those matter
// only when the call is passed on to the toolkit's version. drawToggleButton relies on this method
// for its box.
void BaseLookAndFeel::drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                                  bool ticked, bool isEnabled, bool isHighlighted, bool isDown)
{
    if (mUseJuceToggleButton)
        return juce::LookAndFeel_V2::drawTickBox(g, component, x, y, w, h, ticked, isEnabled, isHighlighted, isDown);
    g.setColour(juce::Colour(kTickBoxFill));
    g.fillRoundedRectangle(x, y, w, h, 5.0f);
    if (!ticked)
        return;
    // The height asked for here has no effect on the result, because the shape is rescaled to the
    // box below.
    const juce::Path tick = getTickShape(1.0f);
    g.setColour(NColour::GetInstance().GetColour("flintel-blue"));
    // The tick area is 13 by 11 whatever the size of the box, and its centre sits half a pixel
    // left of and below the box's centre. For a 20 by 20 box at the origin the centre is (9.5,
    // 10.5), so the tick area spans 3 to 16 across and 5 to 16 down.
    const juce::Rectangle<float> box =
        juce::Rectangle<float>(13.0f, 11.0f).withCentre({x + w / 2.0f - 0.5f, y + h / 2.0f + 0.5f});
    g.fillPath(tick, tick.getTransformToScaleToFit(box, true));
}

void BaseLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted, bool isDown)
{
    // drawTickBox tests the same flag, so box and label come from the same style: the toolkit's
    // drawToggleButton calls back into drawTickBox, which then forwards as well.
    if (mUseJuceToggleButton)
        return juce::LookAndFeel_V2::drawToggleButton(g, button, isHighlighted, isDown);
    // The box is a square as tall as the button, up to 20 pixels, placed at the top left corner. A
    // button 100 wide and 30 tall gets a box of 20, text starting at 28 and 70 pixels of text
    // width.
    const float side = std::min(static_cast<float>(button.getHeight()), 20.0f);
    drawTickBox(g, button, 0.0f, 0.0f, side, side, button.getToggleState(), button.isEnabled(), isHighlighted, isDown);
    // The opacity has to follow setColour, which would replace it. Only the text fades on a
    // disabled button, as the box is already painted by then.
    g.setColour(juce::Colours::white);
    if (!button.isEnabled())
        g.setOpacity(0.5f);
    const int textX = static_cast<int>(side) + 8;
    g.drawFittedText(button.getButtonText(), textX, 0, button.getWidth() - textX - 2, button.getHeight(),
                     juce::Justification::centredLeft, 1);
}

// ---- Alert windows

void BaseLookAndFeel::drawAlertBox(juce::Graphics& g, juce::AlertWindow& window, const juce::Rectangle<int>& textArea,
                                   juce::TextLayout& layout)
{
    juce::LookAndFeel_V2::drawAlertBox(g, window, textArea, layout);
}

int BaseLookAndFeel::getAlertBoxWindowFlags()
{
    // Style bits for the desktop window: a drop shadow, and per-pixel transparency so that parts
    // of the window can let the desktop show through. No taskbar or native title bar bit is set.
    return juce::ComponentPeer::windowHasDropShadow | juce::ComponentPeer::windowIsSemiTransparent;
}

int BaseLookAndFeel::getAlertWindowButtonHeight()
{
    return 20;
}

juce::Font BaseLookAndFeel::getAlertWindowFont()
{
    return juce::Font(12.0f);
}

// ---- Tree views, text editors, bubbles, sliders, tooltips

void BaseLookAndFeel::drawTreeviewPlusMinusBox(juce::Graphics& g, const juce::Rectangle<float>& area,
                                               juce::Colour backgroundColour, bool isOpen, bool /*isMouseOver*/)
{
    // The area is cut down to whole pixels so that the bars of the sign have sharp edges.
    const auto xi = static_cast<int>(area.getX());
    const auto yi = static_cast<int>(area.getY());
    const auto wi = static_cast<int>(area.getWidth());
    const auto hi = static_cast<int>(area.getHeight());
    g.setColour(backgroundColour);
    g.drawRoundedRectangle(area.getX(), static_cast<float>(yi + (hi - wi) / 2), static_cast<float>(wi),
                           static_cast<float>(hi), 5.0f, 1.0f);
    // The horizontal bar, 8 by 2, is there in both states and alone reads as a minus. In a 20 by
    // 20 box at the origin it covers 6 to 14 across and 9 to 11 down.
    g.fillRect(wi / 2 + xi - 4, hi / 2 + yi - 1, 8, 2);
    // A closed node gets the upright bar, 2 by 8, across the same centre, which turns the minus
    // into a plus.
    if (!isOpen)
        g.fillRect(wi / 2 + xi - 1, hi / 2 + yi - 4, 2, 8);
}

// The caller takes ownership of the returned caret, as the toolkit's factory methods expect.
juce::CaretComponent* BaseLookAndFeel::createCaretComponent(juce::Component* keyFocusOwner)
{
    return new FocusedCaret(keyFocusOwner);
}

void BaseLookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    if (!editor.isEnabled())
        return;
    // A read-only editor can hold the focus but keeps the unfocused outline and shadow.
    const bool focused = editor.hasKeyboardFocus(true) && !editor.isReadOnly();
    juce::Colour shadow = editor.findColour(juce::TextEditor::shadowColourId);
    // Focus brings the shadow down to three quarters of its alpha: 255 becomes 191. The cast to
    // uint8 selects the withAlpha overload that takes 0 to 255 instead of the one that takes a
    // fraction.
    if (focused)
        shadow = shadow.withAlpha(static_cast<juce::uint8>(std::min(255L, std::lround(shadow.getAlpha() * 0.75f))));
    g.setColour(editor.findColour(focused ? juce::TextEditor::focusedOutlineColourId
                                          : juce::TextEditor::outlineColourId));
    g.drawRect(0, 0, width, height, 1);
    g.setOpacity(1.0f);
    // The height is stretched by 2, which pushes the lower edge of the three-pixel bevel past the
    // editor's bottom. One of its rows stays inside there, while the top and the sides show all
    // three.
    juce::LookAndFeel_V2::drawBevel(g, 0, 0, width, height + 2, 3, shadow, shadow, true, true);
}

void BaseLookAndFeel::drawBubble(juce::Graphics& g, juce::BubbleComponent& /*bubble*/, const juce::Point<float>& tip,
                                 const juce::Rectangle<float>& body)
{
    juce::Path bubble;
    // The arrow's base is 30% of the body's shorter side, 15 at most: a body of 100 by 40 gives
    // 12, one of 200 by 100 gives 15.
    bubble.addBubble(body.reduced(2.0f), body, tip, 5.0f,
                     std::min({0.3f * body.getWidth(), 15.0f, 0.3f * body.getHeight()}));
    g.setColour(juce::Colours::white);
    g.fillPath(bubble);
    g.setColour(juce::Colours::lightgrey.darker(0.4f));
    g.strokePath(bubble, juce::PathStrokeType(1.33f));
}

// Only the LinearBar style is drawn here; the other styles go to the toolkit. The slider position
// is a pixel coordinate, not a proportion: with x at 10 and a position of 60 the bar is 50 wide.
void BaseLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                       float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                       juce::Slider& slider)
{
    if (style != juce::Slider::LinearBar)
        return juce::LookAndFeel_V2::drawLinearSlider(g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos,
                                                      style, slider);
    g.setColour(slider.findColour(juce::Slider::thumbColourId));
    g.fillRect(x, y, static_cast<int>(sliderPos) - x, height);
}

void BaseLookAndFeel::drawTooltip(juce::Graphics& /*g*/, const juce::String& /*text*/, int /*width*/, int /*height*/)
{
    NORVANE_LOG("gui", CLog::Error, "A reactiver si c'est necessaire");
}

// ---- Windows

void BaseLookAndFeel::drawCornerResizer(juce::Graphics& g, int w, int h, bool /*isMouseOver*/,
                                        bool /*isMouseDragging*/)
{
    const auto fw = static_cast<float>(w);
    const auto fh = static_cast<float>(h);
    // Three pairs of diagonals, each a dark line at an even offset with a light one a pixel
    // further from the corner. In a 16 by 16 area an offset of 4 draws from (12, 14) to (14, 12).
    for (const int k : {4, 5, 8, 9, 12, 13})
    {
        g.setColour(juce::Colour(k % 2 == 0 ? kResizerDark : kResizerLight));
        const auto fk = static_cast<float>(k);
        g.drawLine(fw - fk, fh - 2.0f, fw - 2.0f, fh - fk);
    }
}

// Paints nothing, so a resizable window gets no drawn border from this look-and-feel.
void BaseLookAndFeel::drawResizableWindowBorder(juce::Graphics& /*g*/, int /*w*/, int /*h*/,
                                                const juce::BorderSize<int>& /*border*/,
                                                juce::ResizableWindow& /*window*/)
{
}

void BaseLookAndFeel::drawDocumentWindowTitleBar(juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                                 int titleSpaceX, int titleSpaceW, const juce::Image* icon,
                                                 bool /*drawTitleTextOnLeft*/)
{
    g.setColour(juce::Colour(kTitleBarFill));
    g.fillRect(0, 0, w, h);
    g.setFont(getAlertWindowFont().withHeight(20.0f));

    // The pointer is null for a window without a close button; the layout then receives a width of
    // 0 for it.
    const juce::Button* closeButton = window.getCloseButton();
    // An icon without pixels has no width to scale by: it counts as none.
    const bool hasIcon = icon != nullptr && icon->isValid() && icon->getHeight() > 0;
    const Geometry::TitleBarLayout layout =
        Geometry::LayoutTitleBar(h, titleSpaceX, titleSpaceW, closeButton ? closeButton->getWidth() : 0,
                                 hasIcon ? icon->getWidth() : 0, hasIcon ? icon->getHeight() : 0);
    if (hasIcon)
    {
        // Must be set before the image is drawn, which uses the context's current opacity: the
        // icon of an inactive window is faded to 60%.
        g.setOpacity(window.isActiveWindow() ? 1.0f : 0.6f);
        g.drawImageWithin(*icon, layout.icon.getX(), layout.icon.getY(), layout.icon.getWidth(),
                          layout.icon.getHeight(), juce::RectanglePlacement::centred, false);
    }

    juce::Font font = GetDefaultPopupMenuFont();
    font.setBold(true);
    font.setHeight(15.0f);
    g.setFont(font);
    // Setting a colour also replaces the opacity used for the icon, so the title of an inactive
    // window is as bright as that of an active one.
    g.setColour(juce::Colours::white);
    g.drawText(window.getName(), layout.text, juce::Justification::centredLeft, true);
}

// Only the close button is replaced; the other kinds come from the toolkit. The caller owns the
// returned button.
juce::Button* BaseLookAndFeel::createDocumentWindowButton(int buttonType)
{
    if (buttonType != juce::DocumentWindow::closeButton)
        return juce::LookAndFeel_V3::createDocumentWindowButton(buttonType);
    auto* button = new juce::DrawableButton("Close", juce::DrawableButton::ImageFitted);
    // The button makes its own copies of the three drawables, so these members can serve every
    // window and need not outlive the buttons.
    button->setImages(&mCloseButtonNormal, &mCloseButtonOver, &mCloseButtonDown);
    return button;
}

} // namespace Norvane::JuceNorvaneLib::LookAndFeel
