/*
 * Exercises a routing row whose cells are the bits of one parameter, and the grid highlight that
 * follows the mouse over several such rows. The fixture puts a wide and a narrow parameter in the
 * store and converts between bit sets and the normalised values the store holds. Rows are built
 * from XML snippets, laid out where cell positions matter, and then driven by direct calls to
 * their mouse handlers. The results are read back from the row, the store, the highlight and a
 * rendered image.
 */
#include "Widgets/General/MatrixHighlight.h"
#include "Widgets/General/MatrixLine.h"

#include "GeneralWidgetsTestSupport.h"

#include <CException.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using GeneralWidgetsTest::MouseAt;
using Norvane::JuceNorvaneLib::Widgets::MatrixHighlight;
using Norvane::JuceNorvaneLib::Widgets::MatrixLine;

class MatrixLineTest : public GeneralWidgetsTest::Fixture
{
protected:
    MatrixLineTest()
    {
        // A routing row of up to 24 cells: its value in its own unit is the bit set.
        mStore.mParams[9] = UiTest::NamedParam("Routing", 0.0f, 0.0f);
        // The value of 24 set bits. A float represents every whole number up to this size exactly,
        // so each bit set has a plain value of its own.
        mStore.mParams[9].mMax = 16777215.0f;
        mStore.mParams[10] = UiTest::NamedParam("Narrow", 0.0f, 0.0f);
        // Room for three bits only, for the test of masks that the parameter cannot hold.
        mStore.mParams[10].mMax = 7.0f;
        Rebuild();
    }
    std::unique_ptr<MatrixLine> Line(const std::string& attributes, int w = 230, int h = 20)
    {
        return Make<MatrixLine>(R"(<matrixline param="Routing" )" + attributes + "/>", w, h);
    }
    void SetBits(std::uint32_t bits)
    {
        mStore.SetFromHost(9, static_cast<float>(bits) / 16777215.0f);
    }
    // Rounds because the stored fraction times the range may land just below the whole number, and
    // truncating would then change the low bits.
    std::uint32_t Bits() { return static_cast<std::uint32_t>(std::lround(mStore.mParams[9].mValue * 16777215.0f)); }
};

TEST_F(MatrixLineTest, TheMaskKeepsTheRowsColumnsAndTheCellsSpreadToTheRightEdge)
{
    // 25 bits are given and 24 kept, the number of columns when none is named. With 8 columns,
    // 0x3F0 likewise loses bits 8 and 9.
    EXPECT_EQ(Line(R"(mask="0x1FFFFFF")")->GetMask(), 0xFFFFFFu);
    EXPECT_EQ(Line(R"(nb-column="8" mask="0xF0")")->GetMask(), 0xF0u);
    EXPECT_EQ(Line(R"(nb-column="8" mask="0x3F0")")->GetMask(), 0xF0u);
    // The leading zero makes the mask octal, as in C++: 15, not 17.
    EXPECT_EQ(Line(R"(mask="017")")->GetMask(), 017u);
    EXPECT_EQ(Line("")->GetMask(), 0u);
    const auto line = Line(R"(nb-column="10" mask="0x3FF")");
    line->LayoutChildren();
    // Ten cells have nine gaps between them, and the 230 wide row less one 20 wide cell leaves 210
    // to share out.
    EXPECT_NEAR(line->GetColumnSpacing(), 210.0f / 9.0f, 1e-4f);
    EXPECT_EQ(line->ColumnAt(0.0f), 0);
    EXPECT_EQ(line->ColumnAt(22.0f), 1) << "a quarter cell ahead of the second cell";
    EXPECT_EQ(line->ColumnAt(215.0f), 9);
}

// A click toggles its cell's bit as one edit. The bit set is the parameter's plain value: read as
// the normalised value truncated, every set bit above bit 0 was lost and cell 1 could never be
// switched on.
TEST_F(MatrixLineTest, AClickTogglesItsBitAsOneEdit)
{
    const auto line = Line(R"(nb-column="8" mask="0xF0")", 230, 20);
    line->LayoutChildren();
    struct Case
    {
        std::uint32_t before;
        float x; // in the row
        std::uint32_t after;
    };
    const float spacing = line->GetColumnSpacing();
    // Eight columns give a spacing of 210 / 7 = 30, so the first click is at 122, just inside cell
    // 4, and flips bit 4 (0x10).
    const std::vector<Case> cases{
        {0x00u, spacing * 4 + 2, 0x10u},
        {0x10u, spacing * 5 + 2, 0x30u},
        {0x30u, spacing * 4 + 2, 0x20u},
        {0x20u, spacing * 2 + 2, 0x20u}, // column 2 is not in the mask
        {0xF0u, spacing * 7 + 2, 0x70u},
    };
    for (const Case& c : cases)
    {
        SetBits(c.before);
        // Cleared after the host's write, so that the record holds only what the click causes.
        mStore.mGestures.clear();
        line->mouseDown(MouseAt(*line, {c.x, 10.0f}));
        EXPECT_EQ(Bits(), c.after) << c.before << " at " << c.x;
        EXPECT_EQ(line->GetBits(), c.after);
        if (c.before != c.after)
        {
            EXPECT_EQ(mStore.mGestures, (std::vector<std::pair<std::uint32_t, bool>>{{9, true}, {9, false}}));
        }
    }
}

// Configurations that divide by zero, shift beyond the bit set or cannot hold the bits are refused.
TEST_F(MatrixLineTest, RowsThatCannotWorkAreRefused)
{
    for (const char* attributes : {R"(nb-column="1" mask="1")", R"(nb-column="0" mask="1")", R"(nb-column="33" mask="1")"})
        EXPECT_THROW(Line(attributes), Norvane::CException) << attributes;
    // The mask decides, not the column count: 0xF needs the value 15 but the parameter ends at 7,
    // while 0x7 fits exactly in the same eight columns.
    EXPECT_THROW(Make<MatrixLine>(R"(<matrixline param="Narrow" nb-column="8" mask="0xF"/>)", 100, 20),
                 Norvane::CException);
    EXPECT_NO_THROW(Make<MatrixLine>(R"(<matrixline param="Narrow" nb-column="8" mask="0x7"/>)", 100, 20));
    EXPECT_NE(GeneralWidgetsTest::ThrownText([&] { Line(R"(mask="3" img-path="gui/nowhere")"); })
                  .find("Can't find image gui/nowhereOn.png for matrixline W"),
              std::string::npos);
    EXPECT_THROW(Make<MatrixHighlight>(R"(<matrixhighlight columns="1"/>)", 100, 100), Norvane::CException);
}

// The highlight follows the mouse across its rows: the column under the pointer and the row's y.
TEST_F(MatrixLineTest, TheHighlightFollowsTheRowsMoves)
{
    auto highlight = Make<MatrixHighlight>(R"(<matrixhighlight columns="10" color="#ff808080" hl-color="#ffff0000"/>)",
                                           230, 60);
    std::vector<MatrixLine*> rows;
    for (int i = 0; i < 3; ++i)
    {
        auto row = Make<MatrixLine>(R"(<matrixline param="Routing" nb-column="10" mask="0x3FF"/>)", 230, 20);
        row->setName("row" + std::to_string(i));
        row->setBounds(0, 20 * i, 230, 20);
        // The raw pointer is kept and the row added to the component tree before AddChild takes
        // ownership, as the local pointer is empty after the move.
        rows.push_back(row.get());
        highlight->addAndMakeVisible(*row);
        highlight->AddChild(std::move(row));
    }
    // Runs once all rows have their bounds, because the highlight takes its row positions from
    // them.
    highlight->UpdateAfterChildrenLoading();
    for (MatrixLine* row : rows)
        row->UpdateAfterChildrenLoading();
    EXPECT_EQ(highlight->GetRowY(), (std::vector<int>{0, 20, 40}));
    EXPECT_EQ(highlight->GetColumnX().front(), 10);
    EXPECT_EQ(highlight->GetColumnX().back(), 10 + 210);
    // With a spacing of 23.3, x = 80 falls in column 3, and the second row starts at y = 20.
    rows[1]->mouseEnter(MouseAt(*rows[1], {80.0f, 10.0f}));
    rows[1]->mouseMove(MouseAt(*rows[1], {80.0f, 10.0f}));
    EXPECT_TRUE(highlight->IsHovered());
    EXPECT_EQ(highlight->GetHighlightedColumn(), 3);
    EXPECT_EQ(highlight->GetHighlightedRowY(), 20);
    const juce::Image shot = UiTest::RenderSnapshot(*highlight);
    // Sampled at y = 5, in the first row, while the mouse is over the second: the highlighted
    // column extends beyond the hovered row. The grid colour is grey, so more red than green can
    // only come from the highlight.
    const juce::Colour onColumn = shot.getPixelAt(highlight->GetColumnX()[3], 5);
    EXPECT_GT(onColumn.getAlpha(), 0);
    EXPECT_GT(onColumn.getRed(), onColumn.getGreen()) << "the highlight colour over the grid";
    const juce::Colour offColumn = shot.getPixelAt(highlight->GetColumnX()[5], 5);
    EXPECT_EQ(offColumn.getRed(), offColumn.getGreen()) << "the grid colour alone";
    rows[1]->mouseExit(MouseAt(*rows[1], {80.0f, 10.0f}));
    EXPECT_FALSE(highlight->IsHovered());
}

} // namespace
