/*
 * Computes rectangles, corners and outlines from sizes alone, keeping no state. Pixel layouts for
 * menus and title bars are in integers, while combo boxes and scrollbars keep fractions.
 */
#include "LookAndFeel/LookAndFeelGeometry.h"

#include <algorithm>

namespace Norvane::JuceNorvaneLib::LookAndFeel::LookAndFeelGeometry {

juce::Rectangle<int> PopupSeparatorBar(juce::Rectangle<int> item)
{
    // An item of 200 by 20 at the origin gives a margin of 20 and the bar {20, 10, 160, 2}.
    const int margin = static_cast<int>(0.1f * static_cast<float>(item.getWidth()));
    return {item.getX() + margin, item.getY() + item.getHeight() / 2, std::max(0, item.getWidth() - 2 * margin),
            std::max(1, static_cast<int>(0.1f * static_cast<float>(item.getHeight())))};
}

PopupItemLayout LayoutPopupMenuItem(juce::Rectangle<int> item, float roundedCornerSize)
{
    PopupItemLayout layout;
    const int rx = item.getX() + 1;
    const int ry = item.getY() + 1;
    const int rw = std::max(0, item.getWidth() - 2);
    const int rh = std::max(0, item.getHeight() - 2);
    layout.inner = {rx, ry, rw, rh};

    // An item of 220 by 22 at the origin has the inner area {1, 1, 218, 20}. The margin is 3, so
    // the highlight is {4, 1, 212, 20}.
    const int margin = static_cast<int>(0.015f * static_cast<float>(item.getWidth()));
    layout.highlight = {rx + margin, ry, std::max(0, rw - 2 * margin), rh};
    layout.highlightCorner = roundedCornerSize > 0.0f ? roundedCornerSize * static_cast<float>(rh) : 0.0f;
    layout.fontHeight = 0.71428573f * static_cast<float>(item.getHeight());

    const int quarter = rh / 4;
    // The icon box is five quarters of the inner height wide, but no wider than the item, so the
    // text width cannot go below 0. With an inner area of 218 by 20 it is 25: the icon gets {6, 6,
    // 15, 10} and the text starts at 26 with 193 left.
    const int iconBox = std::min(rw, (5 * rh) / 4);
    layout.iconArea = {rx + quarter, ry + quarter, std::max(0, iconBox - 2 * quarter), std::max(0, rh - 2 * quarter)};
    layout.textX = rx + iconBox;
    layout.textWidth = rw - iconBox;
    return layout;
}

juce::Rectangle<float> ComboBoxBackground(int width, int height, float padding)
{
    return {padding, padding, static_cast<float>(width) - 2.0f * padding, static_cast<float>(height) - 2.0f * padding};
}

juce::Path ComboBoxArrow(float buttonY, float buttonHeight, bool twoTriangles)
{
    // Horizontal positions scale with the height too, so the arrow keeps its shape. For height 20
    // at y 0 the lower triangle runs from y 11 to its tip at (10, 15), the upper from y 9 to (10,
    // 5).
    const float h = buttonHeight;
    juce::Path arrow;
    if (twoTriangles)
        arrow.addTriangle(0.5f * h, buttonY + 0.2499999851f * h, 0.7f * h, buttonY + 0.45f * h, 0.3f * h,
                          buttonY + 0.45f * h);
    arrow.addTriangle(0.5f * h, buttonY + 0.75f * h, 0.7f * h, buttonY + 0.55f * h, 0.3f * h, buttonY + 0.55f * h);
    return arrow;
}

ScrollbarLayout LayoutScrollbar(juce::Rectangle<int> bar, bool isVertical, int thumbStart, int thumbSize,
                                float thumbIndent, float roundedCorner)
{
    const float thickness = static_cast<float>(isVertical ? bar.getWidth() : bar.getHeight());
    const float indent = thumbIndent * thickness;
    // The inset is twice the offset, which centres the thumb in the space it had. A thickness of
    // 10 with indent factor 1 leaves 1 pixel on each side and a thumb 8 thick.
    const float inset = 0.2f * indent;
    const float offset = 0.1f * indent;
    ScrollbarLayout layout;
    layout.trackCorner = 0.1f * thickness * roundedCorner;
    layout.thumbCorner = (thickness - inset) * 0.1f * roundedCorner;
    const auto x = static_cast<float>(bar.getX());
    const auto y = static_cast<float>(bar.getY());
    const auto start = static_cast<float>(thumbStart);
    const auto size = static_cast<float>(thumbSize);
    if (isVertical)
        layout.thumb = {x + offset, start + offset, static_cast<float>(bar.getWidth()) - inset, size - inset};
    else
        layout.thumb = {start + offset, y + offset, size - inset, static_cast<float>(bar.getHeight()) - inset};
    return layout;
}

TitleBarLayout LayoutTitleBar(int height, int titleSpaceX, int titleSpaceWidth, int closeButtonWidth, int iconWidth,
                              int iconHeight)
{
    constexpr int rowHeight = 20;
    TitleBarLayout layout;
    int textX = titleSpaceX + closeButtonWidth;
    int textWidth = titleSpaceWidth - closeButtonWidth;
    if (iconWidth > 0 && iconHeight > 0)
    {
        // Multiplied before dividing, since 16 / 32 would already truncate to 0. A 32 by 16 icon
        // becomes 40 wide.
        const int scaledWidth = iconWidth * rowHeight / iconHeight;
        layout.icon = {titleSpaceX, (height - rowHeight) / 2, scaledWidth + 4, rowHeight};
        // What the start gains the width loses, so the text's right edge stays at titleSpaceX +
        // titleSpaceWidth with or without an icon.
        textX += scaledWidth + 4 + titleSpaceX;
        textWidth -= scaledWidth + 4 + titleSpaceX;
    }
    layout.text = {textX, (height - rowHeight) / 2, textWidth, rowHeight};
    return layout;
}

} // namespace Norvane::JuceNorvaneLib::LookAndFeel::LookAndFeelGeometry
