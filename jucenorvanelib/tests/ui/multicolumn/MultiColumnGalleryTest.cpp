// The multi-column family's gallery (gallery-columns.png): a row in each of its four states, and
// whole browsers with a chosen file three columns deep, a pre-selection beside the selection, and
// the default entry; the snapshot pixels show where the marked rows are drawn.

#include "MultiColumnTestSupport.h"

#include "ui/GalleryPageSupport.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

namespace MultiColumnTest {

namespace {

const juce::Colour kRow(0xFF202020);
const juce::Colour kSelected(0xFF3A6EA5);
const juce::Colour kPreSelected(0xFF5A4A20);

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
           R"(factory-color="FF60C060"/>)"
           R"(<MCBBrowserlistcontainer title=")" + title + R"(Column" w="160" h="132"/>)"
           R"(<MCBItemseparator title=")" + title + R"(Line" h="1" list-names="x" bg-color="FF3A3A3A"/>)"
           "</MCBFileBrowser>";
}

} // namespace

class MultiColumnGalleryTest : public BrowserFixture
{
};

TEST_F(MultiColumnGalleryTest, TheColumnsGalleryShowsEveryRowStateAndBrowsersAtWork)
{
    ASSERT_TRUE(BuildComponents(Browser("Chosen", 160, R"(pre-selection="0" close-on-click="0")") +
                                Browser("Marked", 300, R"(select-on-click="0" close-on-click="0")") +
                                Browser("Top", 440, R"(pre-selection="0")")));
    auto& chosen = dynamic_cast<MC::MCBFileBrowser&>(*FindBuilt("Chosen"));
    ClickRow(chosen, 0, 2);
    ClickRow(chosen, 1, 0);
    ClickRow(chosen, 2, 0);
    auto& marked = dynamic_cast<MC::MCBFileBrowser&>(*FindBuilt("Marked"));
    ClickRow(marked, 1, 1); // pre-selects b2 beside the selected b1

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
        item->setBounds(120 + static_cast<int>(i) * 165, 60, 160, 22);
        mRoot->addAndMakeVisible(*item);
        states.push_back(std::move(item));
    }

    const juce::Image page = UiTest::GalleryPage(*mRoot, {120, 16, 165, 140}, {"", "", "", ""},
                                                 {"row states", "chosen, 3 deep", "pre-selected", "default: first file"});
    UiTest::WriteGalleryPage(page, "gallery-columns.png");

    // The rows' states where the rows are: normal and the three marked looks.
    EXPECT_TRUE(UiTest::PixelIs(page, 122 + 0 * 165, 62, kRow));
    EXPECT_TRUE(UiTest::PixelIs(page, 125 + 1 * 165, 65, kPreSelected));
    EXPECT_TRUE(UiTest::PixelIs(page, 125 + 2 * 165, 65, kSelected));
    // Chosen: Pads (third row of the first column) and w1 (first row of the third) are selected.
    EXPECT_TRUE(UiTest::PixelIs(page, 120 + 140, 160 + 2 * 23 + 11, kSelected));
    EXPECT_TRUE(UiTest::PixelIs(page, 120 + 320 + 140, 160 + 11, kSelected));
    // Marked: b1 selected, b2 pre-selected, in the second column.
    EXPECT_TRUE(UiTest::PixelIs(page, 120 + 160 + 140, 300 + 11, kSelected));
    EXPECT_TRUE(UiTest::PixelIs(page, 120 + 160 + 140, 300 + 23 + 11, kPreSelected));
    for (auto& item : states)
        mRoot->removeChildComponent(item.get());
}

} // namespace MultiColumnTest
