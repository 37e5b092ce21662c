// The multi-column family's gallery (gallery-columns.png): a row in each of its four states, and
// whole browsers with a chosen file three columns deep, a pre-selection beside the selection, and
// the default entry, and a grid column with its lines between rows and between the entries of a
// row; the snapshot pixels show where the marked rows and the lines are drawn.

#include "MultiColumnTestSupport.h"

#include "ui/GalleryPageSupport.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

namespace MultiColumnTest {

namespace {

const juce::Colour kRow(0xFF202020);
const juce::Colour kSelected(0xFF3A6EA5);
const juce::Colour kPreSelected(0xFF5A4A20);
const juce::Colour kFolderMark(0xFFF0E890);

// A browser of the gallery, its templates named after it (names are unique in a description).
std::string Browser(const std::string& title, int y, const std::string& extra)
{
    const std::string row = title + "Row";
    return R"(<MCBFileBrowser title=")" + title + R"(" x="120" y=")" + std::to_string(y) +
           R"(" w="480" h="132" root-folder="Content" extensions=".wav" animation-duration-ms="0" item-template=")" +
           row + R"(" list-template=")" + title + R"(Column" separator-template=")" + title + R"(Line" )" + extra +
           ">" + R"(<MCBBrowsertextitem title=")" + row +
           R"(" w="160" h="22" list-names="x" bg-color="FF202020" )"
           R"(bg-color-on="FF3A6EA5" bg-color-pre-selected="FF5A4A20" border-color-pre-selected="FFE0C060" )"
           R"(factory-color="FF60C060">)"
           R"(<smartcomponent title=")" + row + R"(_SubMenuIcon" x="146" y="6" w="10" h="10" bg-color="FFF0E890"/>)"
           "</MCBBrowsertextitem>"
           R"(<MCBBrowserlistcontainer title=")" + title + R"(Column" w="160" h="132"/>)"
           R"(<MCBItemseparator title=")" + title + R"(Line" h="1" list-names="x" bg-color="FF3A3A3A"/>)"
           "</MCBFileBrowser>";
}

// A browser whose first column is a declared grid of three columns, with a vertical separator
// between the entries of a row and a horizontal one between its rows; its removable rows have a
// delete control.
std::string GridBrowser(int y)
{
    return R"(<MCBFileBrowser title="Grid" x="120" y=")" + std::to_string(y) +
           R"(" w="660" h="100" root-folder="Content" extensions=".wav" animation-duration-ms="0" )"
           R"(pre-selection="0" item-template="GridRow" list-template="GridColumn">)"
           R"(<MCBBrowsertextitem title="GridRow" w="160" h="22" list-names="x" bg-color="FF202020"/>)"
           R"(<MCBBrowserlistcontainer title="GridColumn" w="160" h="100"/>)"
           R"(<MCBBrowsertextitem title="GridCell" w="150" h="22" list-names="GridFirst" bg-color="FF202020">)"
           R"(<smartcomponent title="GridCell_DeleteIcon" x="132" y="4" w="14" h="14" bg-color="FFE0E0E0"/>)"
           R"(</MCBBrowsertextitem>)"
           R"(<MCBItemseparator title="GridBetween" w="4" h="22" is-vertical="1" list-names="GridFirst" )"
           R"(bg-color="FFE04040"/>)"
           R"(<MCBItemseparator title="GridUnder" h="2" list-names="GridFirst" bg-color="FF808080"/>)"
           R"(<MCBBrowserlistcontainer title="GridFirst" number-of-column="3" w="470" h="100"/>)"
           "</MCBFileBrowser>";
}

const juce::Colour kBetweenEntries(0xFFE04040);
const juce::Colour kBetweenRows(0xFF808080);
const juce::Colour kDeleteControl(0xFFE0E0E0);

} // namespace

class MultiColumnGalleryTest : public BrowserFixture
{
};

TEST_F(MultiColumnGalleryTest, TheColumnsGalleryShowsEveryRowStateAndBrowsersAtWork)
{
    ASSERT_TRUE(BuildComponents(Browser("Chosen", 160, R"(pre-selection="0" close-on-click="0")") +
                                Browser("Marked", 300, R"(select-on-click="0" close-on-click="0")") +
                                Browser("Top", 440, R"(pre-selection="0")") + GridBrowser(50)));
    auto& chosen = dynamic_cast<MC::MCBFileBrowser&>(*FindBuilt("Chosen"));
    ClickRow(chosen, 0, 2);
    ClickRow(chosen, 1, 0);
    ClickRow(chosen, 2, 0);
    auto& marked = dynamic_cast<MC::MCBFileBrowser&>(*FindBuilt("Marked"));
    ClickRow(marked, 1, 1); // pre-selects b2 beside the selected b1
    // In the sound-design mode, the pointer over the user's own file shows its delete control.
    const SoundDesignMarkerRoot root(mFolder, mFolder.Path().string());
    root.Markers({{"sounddesignmode.txt", "1"}});
    auto& grid = dynamic_cast<MC::MCBFileBrowser&>(*FindBuilt("Grid"));
    ASSERT_NE(grid.GetList(0), nullptr);
    MC::MCBBrowserItem* userFile = grid.GetList(0)->GetItem(3);
    ASSERT_NE(userFile, nullptr);
    userFile->mouseEnter(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {10.0f, 10.0f}, {}, 0.0f,
                                          0.0f, 0.0f, 0.0f, 0.0f, userFile, userFile, juce::Time(), {10.0f, 10.0f},
                                          juce::Time(), 1, false));

    // One row per state, cloned from the template as the columns make them.
    const MC::MCBBrowserItem* rowTemplate = chosen.GetList(0)->GetItemTemplate();
    ASSERT_NE(rowTemplate, nullptr);
    std::vector<std::unique_ptr<MC::MCBBrowserItem>> states;
    const std::vector<std::pair<std::string, MC::BrowserItemState>> kinds{
        {"normal", MC::BrowserItemState::Normal},
        {"pre-selected", MC::BrowserItemState::PreSelected},
        {"selected", MC::BrowserItemState::Selected},
        {"both", MC::BrowserItemState::SelectedAndPreSelected}};
    for (std::size_t i = 0; i < kinds.size(); ++i)
    {
        auto item = rowTemplate->Clone(kinds[i].first);
        item->SetEntry(nullptr, static_cast<std::int64_t>(i), i % 2 == 0, false, i != 3);
        item->SetItemState(kinds[i].second);
        item->setBounds(120 + static_cast<int>(i) * 165, 20, 160, 22);
        mRoot->addAndMakeVisible(*item);
        states.push_back(std::move(item));
    }

    const juce::Image page = UiTest::GalleryPage(*mRoot, {120, 16, 165, 140}, {"", "", "", ""},
                                                 {"row states; grid", "chosen, 3 deep", "pre-selected", "default: first file"});
    UiTest::WriteGalleryPage(page, "gallery-columns.png");

    // The rows' states where the rows are: normal and the three marked looks.
    EXPECT_TRUE(UiTest::PixelIs(page, 122 + 0 * 165, 22, kRow));
    EXPECT_TRUE(UiTest::PixelIs(page, 125 + 1 * 165, 25, kPreSelected));
    EXPECT_TRUE(UiTest::PixelIs(page, 125 + 2 * 165, 25, kSelected));
    // The folder rows carry their mark where the keyboard is: pre-selected, and selected and
    // pre-selected; the selected folder does not.
    EXPECT_TRUE(UiTest::PixelIs(page, 120 + 1 * 165 + 150, 20 + 10, kFolderMark));
    EXPECT_TRUE(UiTest::PixelIs(page, 120 + 3 * 165 + 150, 20 + 10, kFolderMark));
    // Chosen: Pads (third row of the first column) and w1 (first row of the third) are selected.
    EXPECT_TRUE(UiTest::PixelIs(page, 120 + 140, 160 + 2 * 23 + 11, kSelected));
    EXPECT_TRUE(UiTest::PixelIs(page, 120 + 320 + 140, 160 + 11, kSelected));
    // Marked: b1 selected, b2 pre-selected, in the second column.
    EXPECT_TRUE(UiTest::PixelIs(page, 120 + 160 + 140, 300 + 11, kSelected));
    EXPECT_TRUE(UiTest::PixelIs(page, 120 + 160 + 140, 300 + 23 + 11, kPreSelected));
    // Grid: Bass, Keys and Pads side by side with a vertical line between them, u1 below the row
    // line with none beside it.
    EXPECT_EQ(Rows(grid, 0), (std::vector<std::string>{"Bass", "Keys", "Pads", "u1"}));
    EXPECT_EQ(grid.GetList(0)->GetColumnGap(), 4);
    EXPECT_EQ(grid.GetList(0)->GetItem(1)->getX(), 154);
    EXPECT_EQ(grid.GetList(0)->GetItem(3)->getBounds(), juce::Rectangle<int>(0, 24, 150, 22));
    const juce::Point<int> at = mRoot->getLocalPoint(grid.GetList(0), juce::Point<int>());
    EXPECT_TRUE(UiTest::PixelIs(page, at.x + 151, at.y + 11, kBetweenEntries));
    EXPECT_TRUE(UiTest::PixelIs(page, at.x + 306, at.y + 11, kBetweenEntries));
    EXPECT_TRUE(UiTest::PixelIs(page, at.x + 10, at.y + 23, kBetweenRows));
    EXPECT_FALSE(UiTest::PixelIs(page, at.x + 151, at.y + 24 + 11, kBetweenEntries));
    EXPECT_TRUE(UiTest::PixelIs(page, at.x + 160, at.y + 11, kRow));
    EXPECT_TRUE(UiTest::PixelIs(page, at.x + 139, at.y + 24 + 11, kDeleteControl)) << "the hovered row's control";
    EXPECT_FALSE(UiTest::PixelIs(page, at.x + 139, at.y + 11, kDeleteControl)) << "a factory folder has none";
    for (auto& item : states)
        mRoot->removeChildComponent(item.get());
}

} // namespace MultiColumnTest
