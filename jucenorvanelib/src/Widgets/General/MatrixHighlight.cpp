/*
 * Draws a grid whose lines cross at the cell centres of its child rows, and thicker lines for the
 * column and row last pointed at. Loading fixes the row count, layout turns the first row's bounds
 * into column and row positions, and both mouse handling and painting work from those stored
 * positions. Row mouse moves pick the highlighted cell, and painting reads it back. Loading must
 * therefore come before a layout that is to place anything.
 */
#include "Widgets/General/MatrixHighlight.h"

#include "DeclarativeUI/Builder/SShared.h"
#include "LookAndFeel/NColour.h"

#include <CException.h>

#include <cmath>
#include <cstdlib>

namespace Norvane::JuceNorvaneLib::Widgets {

MatrixHighlight::MatrixHighlight(const std::string& name, const Attributes& attributes)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mAttributes(attributes)
{
    // One column would divide the spacing by zero.
    if (attributes.columns < 2)
        NORVANE_THROW("matrixhighlight " + name + ": columns must be 2 or more");
    mColumnX.assign(static_cast<std::size_t>(attributes.columns), 0);
}

std::unique_ptr<MatrixHighlight> MatrixHighlight::Create(const rapidxml::xml_node<>& node, const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    // The attributes come from the node alone. A missing or non-numeric column count ends as 0,
    // which the constructor rejects; a missing colour stays JUCE's transparent black, so its lines
    // don't show.
    Attributes attributes;
    if (const auto* columns = node.first_attribute("columns"))
        attributes.columns = std::atoi(columns->value());
    if (const auto* colour = node.first_attribute("color"))
        attributes.colour = LookAndFeel::NColour::ParseColourAttribute(colour, shared);
    if (const auto* colour = node.first_attribute("hl-color"))
        attributes.highlightColour = LookAndFeel::NColour::ParseColourAttribute(colour, shared);
    return std::make_unique<MatrixHighlight>(name, attributes);
}

void MatrixHighlight::UpdateAfterChildrenLoading()
{
    mNbRows = static_cast<int>(GetNumChildEntries());
    // mRowY gets its size before the layout, which writes into it by index.
    mRowY.assign(static_cast<std::size_t>(mNbRows), 0);
    LayoutChildren();
}

void MatrixHighlight::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // A layout that runs before the children are loaded finds a row count of 0 and stops here, so
    // getChildComponent(0) is not dereferenced without a child.
    if (getNumChildComponents() == 0 || mNbRows == 0)
        return;
    const juce::Component& first = *getChildComponent(0);
    mOriginX = first.getX();
    mCellSize = first.getHeight();
    mHalfCell = mCellSize / 2;
    // The first row stands for all of them: its width less one cell, split into the gaps between
    // centres. A row 230 wide and 20 high with 8 columns gives (230 - 20) / 7 = 30.
    mColumnSpacing =
        static_cast<float>(first.getWidth() - first.getHeight()) / static_cast<float>(mAttributes.columns - 1);
    // Only the rows both counted and present are placed.
    const int rows = std::min(mNbRows, getNumChildComponents());
    for (int i = 0; i < rows; ++i)
        mRowY[static_cast<std::size_t>(i)] = getChildComponent(i)->getY();
    // Each position is computed from j rather than by adding up rounded steps, so truncation stays
    // below one pixel per column.
    for (std::size_t j = 0; j < mColumnX.size(); ++j)
        mColumnX[j] = mOriginX + mHalfCell + static_cast<int>(static_cast<float>(j) * mColumnSpacing);
}

void MatrixHighlight::onSmartComponentMouseMove(DeclarativeUI::SmartComponent* row, const juce::MouseEvent& e)
{
    const int y = row->getY();
    int column = -1;
    // Half a spacing to either side leaves no wide gaps between columns. The loop stops at the
    // first match, so a point midway between two centres goes to the left one. Past the outer
    // columns the result is -1, which paints no column line.
    const float reach = std::round(mColumnSpacing) * 0.5f;
    for (std::size_t j = 0; j < mColumnX.size() && column < 0; ++j)
        if (std::abs(e.position.x - static_cast<float>(mColumnX[j])) <= reach)
            column = static_cast<int>(j);
    // Moves within the same cell change nothing and cause no repaint.
    if (column != mHighlightedColumn || y != mHighlightedRowY)
    {
        mHighlightedColumn = column;
        mHighlightedRowY = y;
        repaint();
    }
    SmartComponent::mouseMove(e);
}

void MatrixHighlight::mouseEnter(const juce::MouseEvent& e)
{
    mHovered = true;
    repaint();
    SmartComponent::mouseEnter(e);
}

void MatrixHighlight::mouseExit(const juce::MouseEvent& e)
{
    mHovered = false;
    repaint();
    SmartComponent::mouseExit(e);
}

void MatrixHighlight::PaintBackground(juce::Graphics& g)
{
    if (mColumnX.empty() || mRowY.empty())
        return;
    const auto h = static_cast<float>(getHeight());
    const auto w = static_cast<float>(getWidth());
    // Column lines end at the centre of the last row, not at the component's lower edge.
    const auto bottom = static_cast<float>(mRowY.back() + mHalfCell);
    g.setColour(mAttributes.colour);
    const float thin = 0.005f * h;
    for (const int x : mColumnX)
        g.drawLine(static_cast<float>(x), 0.0f, static_cast<float>(x), bottom, thin);
    for (const int y : mRowY)
        g.drawLine(0.0f, static_cast<float>(y + mHalfCell), w, static_cast<float>(y + mHalfCell), thin);
    // Without hover the highlight is drawn fully transparent, so the remembered cell stays stored
    // but can't be seen.
    g.setColour(mHovered ? mAttributes.highlightColour : juce::Colour(0x00FFFFFF));
    const float thick = 0.01f * h;
    if (mHighlightedColumn >= 0 && static_cast<std::size_t>(mHighlightedColumn) < mColumnX.size())
    {
        const auto x = static_cast<float>(mColumnX[static_cast<std::size_t>(mHighlightedColumn)]);
        g.drawLine(x, 0.0f, x, bottom, thick);
    }
    const auto rowY = static_cast<float>(mHighlightedRowY + mHalfCell);
    g.drawLine(0.0f, rowY, w, rowY, thick);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
