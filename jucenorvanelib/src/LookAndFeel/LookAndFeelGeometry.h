#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the look and feel draws the parts of popup-menu items, combo boxes, scrollbars and title
// bars, apart from the drawing so that layouts can be checked on their own. Integer divisions
// truncate. Any thread.
namespace Norvane::JuceNorvaneLib::LookAndFeel::LookAndFeelGeometry {

// The bar of a separator item: a tenth of the width off each end, at half height, a tenth of the
// height thick (at least one pixel).
juce::Rectangle<int> PopupSeparatorBar(juce::Rectangle<int> item);

struct PopupItemLayout
{
    // The item less one pixel on each side.
    juce::Rectangle<int> inner;
    juce::Rectangle<int> highlight;
    // 0: a plain rectangle.
    float highlightCorner = 0.0f;
    float fontHeight = 0.0f;
    // Where the icon or the tick goes.
    juce::Rectangle<int> iconArea;
    // The text and submenu area before the submenu mark takes its share.
    int textX = 0;
    int textWidth = 0;
};

// roundedCornerSize: the highlight's corner as a fraction of the inner height; 0 or less is square.
PopupItemLayout LayoutPopupMenuItem(juce::Rectangle<int> item, float roundedCornerSize);

// The combo box background: the box inset by padding on every side.
juce::Rectangle<float> ComboBoxBackground(int width, int height, float padding);
// The arrow at the box's left edge, sized by the button height: one triangle pointing down, with
// one pointing up above it when twoTriangles is set.
juce::Path ComboBoxArrow(float buttonY, float buttonHeight, bool twoTriangles);

struct ScrollbarLayout
{
    float trackCorner = 0.0f;
    juce::Rectangle<float> thumb;
    float thumbCorner = 0.0f;
};

// thumbIndent and roundedCorner are factors of the bar's thickness (the width of a vertical bar,
// the height of a horizontal one).
ScrollbarLayout LayoutScrollbar(juce::Rectangle<int> bar, bool isVertical, int thumbStart, int thumbSize,
                                float thumbIndent, float roundedCorner);

struct TitleBarLayout
{
    // Empty without an icon.
    juce::Rectangle<int> icon;
    juce::Rectangle<int> text;
};

// iconWidth and iconHeight 0 for no icon; an icon without height counts as none.
TitleBarLayout LayoutTitleBar(int height, int titleSpaceX, int titleSpaceWidth, int closeButtonWidth, int iconWidth,
                              int iconHeight);

} // namespace Norvane::JuceNorvaneLib::LookAndFeel::LookAndFeelGeometry
