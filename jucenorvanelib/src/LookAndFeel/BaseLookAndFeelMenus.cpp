// The popup-menu, menu-bar and combo-box drawing of BaseLookAndFeel.
#include "LookAndFeel/BaseLookAndFeel.h"

#include "LookAndFeel/LookAndFeelColourTable.h"
#include "LookAndFeel/LookAndFeelGeometry.h"

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::LookAndFeel {

namespace {

namespace Names = LookAndFeelNames;
namespace Geometry = LookAndFeelGeometry;

constexpr juce::uint32 kMenuBarColour = 0xFF1C1C1C;

// A copy of the icon drawn into the icon area in colour: a text icon becomes a square glyph of the
// area's width, any other drawable has its black replaced by the colour.
void DrawMenuIcon(juce::Graphics& g, const juce::Drawable& icon, juce::Rectangle<int> area, juce::Colour colour)
{
    // Recolouring and resizing change the drawable itself, so they are done on a copy and the
    // menu's own icon stays as it was for the next paint.
    const std::unique_ptr<juce::Drawable> copy = icon.createCopy();
    if (auto* text = dynamic_cast<juce::DrawableText*>(copy.get()))
    {
        // The square is as wide as the area and centred vertically in it: an area 20 wide and 30
        // tall starting at 0 gives a 20 by 20 square starting at 5.
        const juce::Rectangle<float> square(static_cast<float>(area.getX()),
                                            static_cast<float>(area.getY() + (area.getHeight() - area.getWidth()) / 2),
                                            static_cast<float>(area.getWidth()), static_cast<float>(area.getWidth()));
        text->setColour(colour);
        text->setBoundingBox(juce::Parallelogram<float>(square));
        text->setFontHeight(static_cast<float>(area.getWidth()));
        text->drawWithin(g, square, juce::RectanglePlacement::centred, 1.0f);
        return;
    }
    // Only black is swapped, so an icon's other colours survive. An icon smaller than the area
    // keeps its size and is centred, while a larger one is shrunk to fit.
    copy->replaceColour(juce::Colours::black, colour);
    copy->drawWithin(g, area.toFloat(),
                     juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
}

} // namespace

// The size is not needed because fillAll covers the whole clip region. A fully transparent
// background skips the fill.
void BaseLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int /*width*/, int /*height*/)
{
    const juce::Colour background = findColour(juce::PopupMenu::backgroundColourId);
    if (!background.isTransparent())
        g.fillAll(background);
}

void BaseLookAndFeel::drawMenuBarBackground(juce::Graphics& g, int /*width*/, int /*height*/, bool /*isMouseOverBar*/,
                                            juce::MenuBarComponent& /*menuBar*/)
{
    g.fillAll(juce::Colour(kMenuBarColour));
}

void BaseLookAndFeel::DrawPopupMenuSeparator(juce::Graphics& g, juce::Rectangle<int> area)
{
    g.setColour(findColour(PopupMenuSeparatorColourId));
    g.fillRect(Geometry::PopupSeparatorBar(area));
}

// Paints from back to front: highlight, icon or tick, submenu mark, text, shortcut. The colour and
// opacity set after the highlight stay in force for what is drawn directly afterwards, and each
// step that switches to the icon font puts the item's font back, because the text relies on it.
void BaseLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                        bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                        const juce::String& text, const juce::String& shortcutKeyText,
                                        const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
        return DrawPopupMenuSeparator(g, area);

    const Geometry::PopupItemLayout layout =
        Geometry::LayoutPopupMenuItem(area, GetConstant(Names::PopupMenuRoundedCornerSize));
    const juce::Rectangle<int> inner = layout.inner;

    // An item's own colour takes precedence over the table's text colour, but a highlight
    // overrides both further down.
    juce::Colour current = textColour ? *textColour : findColour(juce::PopupMenu::textColourId);
    if (isHighlighted)
    {
        g.setColour(findColour(juce::PopupMenu::highlightedBackgroundColourId));
        if (layout.highlightCorner > 0.0f)
            g.fillRoundedRectangle(layout.highlight.toFloat(), layout.highlightCorner);
        else
            g.fillRect(layout.highlight);
        current = findColour(juce::PopupMenu::highlightedTextColourId);
    }
    // The colour has to be set before the opacity, since setting a colour would undo the fading.
    g.setColour(current);
    // After the highlight: an inactive item keeps a highlight at full strength.
    if (!isActive)
        g.setOpacity(0.3f);

    juce::Font font = getPopupMenuFont();
    font.setHeight(layout.fontHeight);
    g.setFont(font);

    const juce::Rectangle<int> iconArea = layout.iconArea;
    // The icon and the tick share one area and the icon wins: a ticked item with an icon shows no
    // tick.
    if (icon != nullptr)
        DrawMenuIcon(g, *icon, iconArea, current);
    else if (isTicked)
    {
        // A configured glyph is drawn as text in the icon font; without one the look-and-feel's
        // tick shape is scaled into the area.
        const std::string& tickIcon = GetString(Names::PopupMenuTickIcon);
        if (!tickIcon.empty())
        {
            g.setFont(GetNorvaneFont().withHeight(font.getHeight()));
            g.drawFittedText(juce::String::fromUTF8(tickIcon.c_str()), iconArea, juce::Justification::centredLeft, 1);
            g.setFont(font);
        }
        else
        {
            const juce::Path tick = getTickShape(1.0f);
            // With an empty area or an empty shape there is nothing to scale to, so the path is
            // filled as it is.
            if (iconArea.isEmpty() || tick.isEmpty())
                g.fillPath(tick);
            else
                g.fillPath(tick, tick.getTransformToScaleToFit(iconArea.toFloat(), true));
        }
    }

    int textWidth = layout.textWidth;
    if (hasSubMenu)
    {
        const std::string& submenuIcon = GetString(Names::PopupMenuSubmenuIcon);
        if (!submenuIcon.empty())
        {
            g.setFont(GetNorvaneFont().withHeight(font.getHeight()));
            // The glyph is right-aligned in 97% of the text width, so a width of 100 leaves a gap
            // of 3 after it. Unlike the arrow below, it takes nothing off the width left for the
            // text.
            g.drawFittedText(juce::String::fromUTF8(submenuIcon.c_str()), layout.textX, inner.getY(),
                             std::max(0, juce::roundToInt(0.97f * static_cast<float>(textWidth))), inner.getHeight(),
                             juce::Justification::centredRight, 1);
            g.setFont(font);
        }
        else
        {
            // The arrow is sized from the menu font before the layout's height is applied to it.
            // An ascent of 10 reserves 6 pixels at the right edge and draws a triangle 3.6 wide,
            // reaching 3 above and 3 below the middle.
            const float ascent = getPopupMenuFont().getAscent();
            const int arrowWidth = std::min(textWidth, static_cast<int>(0.6f * ascent));
            const auto left = static_cast<float>(inner.getRight() - arrowWidth);
            const auto middle = static_cast<float>(inner.getY() + inner.getHeight() / 2);
            juce::Path arrow;
            arrow.addTriangle(left, middle - 0.3f * ascent, left, middle + 0.3f * ascent, left + 0.36f * ascent, middle);
            g.fillPath(arrow);
            // Narrows both the text and the shortcut, so that neither runs under the arrow.
            textWidth -= arrowWidth;
        }
    }

    // Keeps a gap of 3 pixels at the right without letting the width go negative: 94 becomes 91,
    // and 2 becomes 0.
    textWidth -= std::min(3, textWidth);
    g.drawFittedText(text, layout.textX, inner.getY(), textWidth, inner.getHeight(), juce::Justification::centredLeft,
                     1);

    // The shortcut shares the text's rectangle and is aligned to its right end, at three quarters
    // of the text's height: 16 gives 12. Nothing is reserved for it, so a long text can reach into
    // it.
    if (shortcutKeyText.isNotEmpty())
    {
        juce::Font shortcutFont = font;
        shortcutFont.setHeight(font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale(0.95f);
        g.setFont(shortcutFont);
        g.drawText(shortcutKeyText, layout.textX, inner.getY(), textWidth, inner.getHeight(),
                   juce::Justification::centredRight, true);
    }
}

void BaseLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool /*isButtonDown*/, int /*buttonX*/,
                                   int buttonY, int /*buttonW*/, int buttonH, juce::ComboBox& box)
{
    g.setColour(box.findColour(juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle(Geometry::ComboBoxBackground(width, height, GetConstant(Names::ComboTextPadding)),
                           GetConstant(Names::ComboRoundedCorner));
    // A disabled box (or one in a disabled parent) shows its background alone.
    if (!box.isEnabled())
        return;
    g.setColour(box.findColour(juce::ComboBox::arrowColourId));
    // Look-and-feel constants are numbers, so this one serves as a switch: any value other than
    // zero asks for two triangles.
    g.fillPath(Geometry::ComboBoxArrow(static_cast<float>(buttonY), static_cast<float>(buttonH),
                                       GetConstant(Names::ComboTwoTriangles) != 0.0f));
}

// 85% of the box's height, 17 at most: a height of 18 gives 15.3, and from 20 upwards the cap
// applies.
juce::Font BaseLookAndFeel::getComboBoxFont(juce::ComboBox& box)
{
    return juce::Font(std::min(17.0f, 0.85f * static_cast<float>(box.getHeight())));
}

void BaseLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // The left margin leaves room for the arrow at the box's left edge.
    label.setBounds(15, 1, box.getWidth() - 15, box.getHeight() - 2);
    // Set again at each positioning because the font's height follows the box's height.
    label.setFont(getComboBoxFont(box));
}

} // namespace Norvane::JuceNorvaneLib::LookAndFeel
