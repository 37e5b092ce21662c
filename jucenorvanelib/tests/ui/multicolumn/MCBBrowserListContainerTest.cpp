// A browser's column on a fixture tree with a long first column: the column scrolls its rows in a
// viewport with a vertical bar (by the bar, the wheel over a row, and to bring the pre-selected
// row into view), makes its rows lazily around what is shown, and puts separator widgets of the
// templates' look between its rows and, in a grid, between the entries of a row. Pixels come from
// the software renderer.

#include "MultiColumnTestSupport.h"

#include "PresetBrowser/Views/MultiColumn/MCBSeparator.h"
#include "ui/ResultListTestSupport.h"
#include "ui/UiTestHarness.h"
#include "Widgets/ListsMeters/ZoomableComponent.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace MultiColumnTest {

namespace {

namespace Widgets = Norvane::JuceNorvaneLib::Widgets;

const juce::Colour kThumb(0xff6b6b6f);
const juce::Colour kSeparatorPicture(0xFF30A0F0);

constexpr int kRowHeight = 20;
constexpr int kSeparatorHeight = 8;
constexpr int kStride = kRowHeight + kSeparatorHeight;
// Bass, Keys, Pads, the long files and u1.
constexpr int kLongFiles = 40;
constexpr std::size_t kEntries = 3 + kLongFiles + 1;

} // namespace

class MCBBrowserListContainerTest : public BrowserFixture
{
protected:
    MCBBrowserListContainerTest()
    {
        for (int i = 0; i < kLongFiles; ++i)
        {
            char name[32];
            std::snprintf(name, sizeof name, "Content/User/long%02d.wav", i);
            mFolder.Write(name, "RIFF");
        }
        WriteSolidPng(mFolder.Path() / "img/line.png", kSeparatorPicture);
    }

    MC::MCBBrowserListContainer& LongColumn()
    {
        const std::string picture = (mFolder.Path() / "img/line.png").string();
        EXPECT_TRUE(BuildComponents(FileBrowser(
            R"(pre-selection="0" close-on-click="0" animation-duration-ms="0" item-template="Row" )"
            R"(list-template="Column" separator-template="Line")",
            Params() + R"(<MCBBrowsertextitem title="Row" w="160" h="20" list-names="x" bg-color="FF202020" )"
                       R"(bg-color-pre-selected="FF5A4A20"/><MCBBrowserlistcontainer title="Column" w="160" h="200"/>)"
                       R"(<MCBItemseparator title="Line" h="8" list-names="x" bg-image=")" + picture +
                R"(" border="1" border-color="FFFF0000" text="-" text-color="FF00FF00"/>)")));
        auto* browser = dynamic_cast<MC::MCBFileBrowser*>(FindBuilt("Files"));
        if (browser == nullptr || browser->GetList(0) == nullptr)
            throw std::runtime_error("no first column");
        return *browser->GetList(0);
    }

    static bool RowIsInView(MC::MCBBrowserListContainer& list, std::size_t row)
    {
        const MC::MCBBrowserItem* item = list.GetItem(row);
        const int top = list.GetScrollTop();
        return item != nullptr && item->getY() >= top && item->getBottom() <= top + list.GetViewport().getViewHeight();
    }
};

TEST_F(MCBBrowserListContainerTest, ALongColumnScrollsInItsViewportWithAVerticalBar)
{
    MC::MCBBrowserListContainer& list = LongColumn();
    ASSERT_EQ(list.GetItemCount(), kEntries);
    Widgets::NorvaneViewport& viewport = list.GetViewport();
    EXPECT_EQ(viewport.getViewedComponent(), &list.GetContent());
    EXPECT_EQ(list.GetContent().getName(), list.getName() + "_viewport");
    EXPECT_EQ(list.GetContent().getHeight(), static_cast<int>(kEntries) * kStride - kSeparatorHeight);

    // The bar stands on the column's right edge; the rows stay clear of it.
    juce::ScrollBar& bar = viewport.getVerticalScrollBar();
    ASSERT_TRUE(bar.isVisible());
    EXPECT_FALSE(viewport.getHorizontalScrollBar().isVisible());
    const int thickness = viewport.getScrollBarThickness();
    EXPECT_EQ(bar.getBounds(), juce::Rectangle<int>(list.getWidth() - thickness, 0, thickness, list.getHeight()));
    EXPECT_EQ(list.GetItem(0)->getWidth(), list.getWidth() - thickness);
    const int barX = list.getWidth() - thickness / 2 - 1;
    juce::Image shown = UiTest::RenderSnapshot(list);
    EXPECT_TRUE(UiTest::PixelIs(shown, barX, 10, kThumb)) << "the thumb at the top";
    EXPECT_FALSE(UiTest::PixelIs(shown, barX, list.getHeight() - 10, kThumb));

    // About three pages of rows are made, around the shown ones.
    const std::size_t page = static_cast<std::size_t>(list.getHeight() / kStride);
    EXPECT_EQ(list.GetNumMadeItems(), 3 * page);

    // Dragging the bar to its end scrolls the rows and makes the ones it shows.
    bar.setCurrentRangeStart(bar.getMaximumRangeLimit(), juce::sendNotificationSync);
    EXPECT_EQ(list.GetScrollTop(), list.GetContent().getHeight() - viewport.getViewHeight());
    EXPECT_TRUE(RowIsInView(list, kEntries - 1));
    shown = UiTest::RenderSnapshot(list);
    EXPECT_TRUE(UiTest::PixelIs(shown, barX, list.getHeight() - 10, kThumb)) << "the thumb at the bottom";
    EXPECT_FALSE(UiTest::PixelIs(shown, barX, 10, kThumb));
    EXPECT_LE(list.GetNumMadeItems(), 6 * page) << "the rows between were never made";

    // The wheel over a row scrolls the column.
    list.ScrollTo(0);
    MC::MCBBrowserItem& row = *list.GetItem(1);
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = -0.25f;
    row.mouseWheelMove(UiTest::MouseAtTime(row, 10, 10, 0), wheel);
    EXPECT_GT(list.GetScrollTop(), 0);
}

// The pre-selected row is brought into view whichever way the view must go, with the rows it
// reaches made on the way.
TEST_F(MCBBrowserListContainerTest, ThePreSelectedRowIsScrolledIntoView)
{
    MC::MCBBrowserListContainer& list = LongColumn();
    const struct
    {
        std::int64_t row;
        bool centre;
        bool upwards;
    } cases[] = {
        {40, false, false}, {2, false, true}, {30, true, false}, {kEntries - 1, false, false}, {0, false, true},
        {35, false, true}, // upwards, yet the row lies below the view
    };
    for (const auto& c : cases)
    {
        list.PreSelect(c.row);
        list.ScrollToPreSelected(c.centre, c.upwards);
        EXPECT_TRUE(RowIsInView(list, static_cast<std::size_t>(c.row))) << c.row << " top " << list.GetScrollTop();
    }
    // With no border, the view moves just far enough to show the point, and the rows it reaches are made.
    list.ScrollTo(0);
    list.AutoScroll(0, 30 * kStride, 0, 100000);
    EXPECT_EQ(list.GetScrollTop(), 30 * kStride - list.GetViewport().getViewHeight());
    EXPECT_NE(list.GetItem(29), nullptr);
}

// Each row but the first has a separator widget before it, of the template's look: its picture,
// border and text, named after the template and the entry it follows. In a grid, an entry that
// goes on the same row as the one before has the separator between entries.
TEST_F(MCBBrowserListContainerTest, SeparatorsAreWidgetsOfTheTemplatesLook)
{
    MC::MCBBrowserListContainer& list = LongColumn();
    const MC::MCBSeparator* declared = list.GetRowSeparator();
    ASSERT_NE(declared, nullptr);
    EXPECT_EQ(list.GetSeparatorBefore(0), nullptr);
    for (const std::size_t entry : {std::size_t{1}, std::size_t{5}})
    {
        MC::MCBSeparator* separator = list.GetSeparatorBefore(entry);
        ASSERT_NE(separator, nullptr) << entry;
        EXPECT_EQ(separator->getName().toStdString(), "Line_" + std::to_string(entry - 1));
        EXPECT_EQ(separator->getBounds(), juce::Rectangle<int>(0, static_cast<int>(entry) * kStride - kSeparatorHeight,
                                                               list.GetContent().getWidth(), kSeparatorHeight));
        EXPECT_EQ(separator->getParentComponent(), &list.GetContent());
        EXPECT_TRUE(separator->GetBorderOn());
        EXPECT_EQ(separator->GetBorderSides(), declared->GetBorderSides());
        EXPECT_EQ(separator->GetText(), "-");
        EXPECT_NE(separator->GetImagePath("bg-image").find("line.png"), std::string::npos);
    }
    const juce::Image shown = UiTest::RenderSnapshot(list);
    EXPECT_TRUE(UiTest::PixelIs(shown, 80, kRowHeight + kSeparatorHeight / 2 - 1, kSeparatorPicture));

    // A grid of three: between the entries of a row, then between rows.
    ASSERT_TRUE(BuildComponents(FileBrowser(
        R"(pre-selection="0" animation-duration-ms="0" item-template="Row" list-template="Column")",
        Params() + R"(<MCBBrowsertextitem title="Row" w="150" h="22" list-names="x"/>)"
                   R"(<MCBBrowserlistcontainer title="Column" w="160" h="100"/>)"
                   R"(<MCBItemseparator title="Between" w="4" h="22" is-vertical="1" list-names="Grid"/>)"
                   R"(<MCBItemseparator title="Under" h="2" list-names="Grid"/>)"
                   R"(<MCBBrowserlistcontainer title="Grid" number-of-column="3" w="470" h="100"/>)")));
    MC::MCBBrowserListContainer& grid = *dynamic_cast<MC::MCBFileBrowser&>(*FindBuilt("Files")).GetList(0);
    const struct
    {
        std::size_t entry;
        const char* name;
        juce::Rectangle<int> bounds;
    } kinds[] = {
        {1, "Between_0", {150, 0, 4, 22}},
        {2, "Between_1", {304, 0, 4, 22}},
        {3, "Under_2", {0, 22, 458, 2}},
        {4, "Between_3", {150, 24, 4, 22}},
        {6, "Under_5", {0, 46, 458, 2}},
    };
    for (const auto& k : kinds)
    {
        const MC::MCBSeparator* separator = grid.GetSeparatorBefore(k.entry);
        ASSERT_NE(separator, nullptr) << k.name;
        EXPECT_EQ(separator->getName().toStdString(), k.name);
        EXPECT_EQ(separator->getBounds(), k.bounds) << k.name;
    }
    EXPECT_EQ(grid.GetItem(3)->getBounds(), juce::Rectangle<int>(0, 24, 150, 22));
}

// The marks follow Select and PreSelect (an unmade row is made to carry its mark) and the marked
// rows' texts are signalled; the active colour slot reads a hexadecimal text.
TEST_F(MCBBrowserListContainerTest, MarksFollowTheSelectionAndTheActiveColourIsReadAsHex)
{
    MC::MCBBrowserListContainer& list = LongColumn();
    std::vector<std::string> selected;
    std::vector<std::string> preSelected;
    for (const auto& signal : {std::pair{"SelectedItemText", &selected}, std::pair{"PreSelectedItemText", &preSelected}})
    {
        DUI::SignalInfo info;
        ASSERT_TRUE(list.GetSignal(signal.first, info)) << signal.first;
        std::vector<std::string>* texts = signal.second;
        boost::any_cast<boost::signals2::signal<void(const std::string&)>*>(info.mValue)->connect(
            [texts](const std::string& text) { texts->push_back(text); });
    }
    const auto state = [&list](std::size_t row) { return list.GetItem(row)->GetItemState(); };
    ASSERT_EQ(list.GetItem(40), nullptr);
    list.Select(40, true);
    EXPECT_EQ(state(40), MC::BrowserItemState::SelectedAndPreSelected);
    list.PreSelect(41);
    EXPECT_EQ(state(40), MC::BrowserItemState::Selected);
    EXPECT_EQ(state(41), MC::BrowserItemState::PreSelected);
    list.Select(-1, false);
    EXPECT_EQ(state(40), MC::BrowserItemState::Normal);
    EXPECT_EQ(list.GetSelectedIndex(), -1);
    EXPECT_EQ(selected, (std::vector<std::string>{list.GetItem(40)->GetItemText()})) << "-1 signals nothing";
    EXPECT_EQ(preSelected, (std::vector<std::string>{list.GetItem(41)->GetItemText()}));

    const struct
    {
        const char* text;
        juce::Colour colour;
    } colours[] = {
        {"FF00FF00", juce::Colour(0xFF00FF00)},
        {"  0x80102030", juce::Colour(0x80102030)},
        {"1FF00FF00", juce::Colour(0xFF00FF00)}, // the low 32 bits
        {"zz", juce::Colour(0x00FFFFFF)},
        {"FFFFFFFFFFFFFFFFF", juce::Colour(0x00FFFFFF)}, // too large for 64 bits
    };
    for (const auto& c : colours)
    {
        CallSlot(list, "SetItemsBGActiveColor", c.text);
        EXPECT_EQ(list.GetItemTemplate()->GetLook().mBackgroundOn, c.colour) << c.text;
        EXPECT_EQ(list.GetItem(0)->GetLook().mBackgroundOn, c.colour) << c.text;
    }
}

// Hidden, a column drops its rows, separators and marks; shown again it is empty until filled.
TEST_F(MCBBrowserListContainerTest, HidingTheColumnDropsItsWidgetsAndMarks)
{
    MC::MCBBrowserListContainer& list = LongColumn();
    list.Select(3, true);
    ASSERT_GT(list.GetContent().getNumChildComponents(), 0);
    list.CloseComponent();
    EXPECT_FALSE(list.isVisible());
    EXPECT_EQ(list.GetContent().getNumChildComponents(), 0);
    EXPECT_EQ(list.GetItemCount(), 0u);
    EXPECT_EQ(list.GetSelectedIndex(), -1);
    EXPECT_EQ(list.GetPreSelectedIndex(), -1);
    list.OpenComponent();
    list.SetItemCount(0);
    EXPECT_TRUE(list.isVisible());
    EXPECT_EQ(list.GetContent().getHeight(), 0);
}

} // namespace MultiColumnTest
