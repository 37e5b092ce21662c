// Painting of the result list: rows, their separators and texts, and the image of dragged rows.
#include "Widgets/ResultList.h"

#include "LookAndFeel/NFont.h"

#include <CLog.h>
#include <CSingleton.h>

#include <algorithm>
#include <cmath>

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kIconFont = "fontawesome-webfont.ttf";

// The length is passed along and the bytes are read as UTF-8, because juce::String's plain char
// constructor expects ASCII and would garble accented texts.
juce::String ResultListText(const std::string& text)
{
    return juce::String::fromUTF8(text.c_str(), static_cast<int>(text.size()));
}

} // namespace

// Returns a half-open range: first is included, last is not. With rows 20 high and a view of 60
// pixels from y 100, the top lies in row 5 and the bottom pixel, 159, in row 7, which gives {4,
// 8}: one row of margin above, then the rows down to 7.
std::pair<int, int> ResultList::VisibleRows() const
{
    const int count = mRowsModel.GetNbRows();
    const int rowHeight = GetRowHeight();
    // Also guards the divisions below against a zero row height. Without a container the whole
    // list counts as visible.
    if (mContainer == nullptr || rowHeight <= 0)
        return {0, count};
    const juce::Rectangle<int> view = mContainer->GetViewArea();
    const int limit = count + mExtraRows;
    const int q = view.getY() / rowHeight;
    int first = q >= 0 && q < limit ? q - 1 : -2;
    first = std::max(std::min(first, count), 0);
    // Measured at the last pixel inside the view: a view ending at 160 would otherwise take in row
    // 8 as well.
    const int q2 = (view.getY() - 1 + view.getHeight()) / rowHeight;
    int last = q2 >= 0 && q2 < limit ? q2 + 1 : 0;
    last = std::min(last, count);
    return {first, last};
}

float ResultList::GetTextFontHeight() const
{
    // mFontSize is a fraction of the list's width, so texts grow and shrink with the list.
    return static_cast<float>(getWidth()) * mFontSize;
}

// Row 0 may have a font of its own. Other numbers, such as the -1 that CreateDragImage passes, get
// the common font.
juce::Font ResultList::RowFont(int row) const
{
    const float height = GetTextFontHeight();
    if (row == 0 && mFirstRowFont)
        return mFirstRowFont->withHeight(height);
    return mFont.withHeight(height);
}

// Paints in layers, background, highlights, separators and then texts, so that a highlight covers
// neither a line nor a text.
void ResultList::PaintBackground(juce::Graphics& g)
{
    if (!mInitialised)
        return;
    const auto [first, last] = VisibleRows();
    const juce::Rectangle<int> clip = g.getClipBounds();
    g.setColour(GetCurrentDrawable().GetBackground().GetColour());
    g.fillRect(clip);
    const int rowHeight = GetRowHeight();
    if (last <= first || rowHeight <= 0)
        return;
    const int x0 = static_cast<int>(static_cast<float>(getWidth()) * mPaddingX);
    for (int row = first; row < last; ++row)
    {
        const juce::Rectangle<int> area(x0, row * rowHeight, getWidth(), rowHeight);
        if (!area.intersects(clip))
            continue;
        if (IsRowSelected(row))
            g.setColour(mBgActiveColour);
        else if (row == mHoveredRow || row == mHighlightedRow)
            g.setColour(mBgHoverColour);
        else
            continue;
        g.fillRect(area);
    }
    const juce::Colour text = GetCurrentDrawable().GetTextPart().GetColour();
    // A tenth of the text's opacity: alpha 200 gives 20. The cast selects the withAlpha overload
    // that takes a byte, since the float one expects 0 to 1.
    g.setColour(text.withAlpha(static_cast<juce::uint8>(std::min(std::lround(text.getAlpha() * 0.1), 255L))));
    for (int row = first; row < last; ++row)
        g.drawRect(x0, (row + 1) * rowHeight - 1, getWidth(), 1, 1);
    for (int row = first; row < last; ++row)
        if (juce::Rectangle<int>(0, row * rowHeight, getWidth(), rowHeight).intersects(clip))
            PaintRowTexts(g, row, rowHeight);
}

void ResultList::PaintRowTexts(juce::Graphics& g, int row, int rowHeight)
{
    if (mColumns.empty())
        return;
    juce::Colour text = GetCurrentDrawable().GetTextPart().GetColour();
    juce::Colour secondary = mSecondaryTextColour;
    AdjustRowColours(text, secondary, row);
    // Runs after AdjustRowColours, so selection first, then hover or highlight, override whatever
    // colours that call chose.
    if (IsRowSelected(row))
        text = secondary = mTextActiveColour;
    else if (row == mHoveredRow || row == mHighlightedRow)
        text = secondary = mTextHoverColour;
    const int y = row * rowHeight;
    int firstTextWidth = GetColumnTextWidth(0);
    // The secondary colour is derived from the text colour already halved: alpha 255 becomes 127
    // for the first column and 63 for the others.
    if (!IsRowEnabled(row))
    {
        text = text.withAlpha(static_cast<juce::uint8>(text.getAlpha() / 2));
        secondary = text.withAlpha(static_cast<juce::uint8>(text.getAlpha() / 2));
        if (!mNonClickableIcon.empty())
        {
            if (!mIconFont)
            {
                try
                {
                    mIconFont = LookAndFeel::NFont::GetInstance().GetFont(kIconFont);
                }
                catch (const std::exception& e)
                {
                    CSingleton<CLog>::GetInstance().Log("gui", CLog::Error, "[ResultList] ", e.what());
                    // Filling the optional with a default font means a failed load is logged once
                    // and not tried again at each paint.
                    mIconFont = juce::Font();
                }
            }
            g.setColour(text);
            g.setFont(mIconFont->withHeight(static_cast<float>(getWidth()) * mFontSize * 1.3f));
            // With a first column 200 wide and rows 20 high, the icon's right edge is at 190 and
            // the text is then limited to 180, which leaves the icon its room.
            g.drawText(ResultListText(mNonClickableIcon), mColumns.front().textX, y,
                       firstTextWidth - rowHeight / 2, rowHeight, juce::Justification::centredRight, false);
            firstTextWidth -= rowHeight;
        }
    }
    // Must follow the icon, which leaves its own font set in g.
    g.setFont(RowFont(row));
    for (std::size_t column = 0; column < mColumns.size(); ++column)
    {
        const SResultListColumn& c = mColumns[column];
        const int width = column == 0 ? firstTextWidth : GetColumnTextWidth(static_cast<int>(column));
        const int offset = row == mScrollingRow && column < mScrollOffsets.size() ? mScrollOffsets[column] : 0;
        const bool ellipses = column == 0 || !mScrollOverflowingText;
        g.setColour(column == 0 ? text : secondary);
        const auto value = ResultListText(mRowsModel.GetText(row, static_cast<int>(column)));
        if (offset == 0)
        {
            g.drawText(value, c.textX, y, width, rowHeight, juce::Justification(c.justification), ellipses);
            continue;
        }
        // The clip keeps the shifted text inside its column, and the saved state lifts it again
        // before the next column. An offset of -30 in a width of 100 gives a box of 130, so the
        // right edge stays put while the text slides left.
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(c.textX, y, width, rowHeight);
        g.drawText(value, c.textX + offset, y, std::max(width - offset, 0), rowHeight,
                   juce::Justification(c.justification), !mScrollOverflowingText);
    }
}

juce::Image ResultList::CreateDragImage(juce::Point<int> position, juce::Point<int>& offset)
{
    const int rowHeight = GetRowHeight();
    const int under = RowAt(position.y);
    const auto found = std::find(mDraggedRows.begin(), mDraggedRows.end(), under);
    const int k = static_cast<int>(found - mDraggedRows.begin());
    const int n = static_cast<int>(mDraggedRows.size());
    const int shown = std::min(n, 25);
    // Places the pointer at the middle of the row it grabbed: with rows 20 high and the third
    // dragged row under it, k is 2 and y is 10 - 60 = -50. If the row under the pointer is not
    // dragged, k equals n and the last dragged row is used.
    offset = {-position.x, rowHeight / 2 - (k + (k < n ? 1 : 0)) * rowHeight};
    const int m = static_cast<int>(static_cast<float>(getWidth()) * 0.025f);
    juce::Image image(juce::Image::ARGB, std::max(getWidth() - m, 1), std::max(shown * rowHeight, 1), true);
    juce::Graphics g(image);
    g.setColour(mBgActiveColour.withMultipliedAlpha(0.5f));
    g.fillAll();
    g.setFont(RowFont(-1));
    g.setColour(mTextActiveColour.withMultipliedAlpha(0.6f));
    for (int i = 0; i < shown; ++i)
    {
        const int row = mDraggedRows[static_cast<std::size_t>(i)];
        // An index outside the model leaves its strip blank, and the rows after it keep their
        // places.
        if (row < 0 || row >= mRowsModel.GetNbRows())
            continue;
        g.drawText(ResultListText(mRowsModel.GetText(row, 0)), m, i * rowHeight, getWidth() / 2 - m, rowHeight,
                   juce::Justification::centredLeft, false);
        g.drawText(ResultListText(mRowsModel.GetText(row, 1)), getWidth() / 2, i * rowHeight, getWidth() / 2 - m,
                   rowHeight, juce::Justification::centredLeft, false);
    }
    return image;
}

} // namespace Norvane::JuceNorvaneLib::Widgets
