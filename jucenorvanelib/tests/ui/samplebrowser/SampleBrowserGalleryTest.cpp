// The sample browser family's tags build their classes, and its gallery (gallery-samples.png): a
// bank list with factory and user banks, one selected and one under the mouse with its remove
// button, and the list of added folders; the snapshot pixels show where the marked rows are drawn.

#include "SampleBrowserTestSupport.h"

#include "ui/GalleryPageSupport.h"
#include "ui/UiTestHarness.h"

#include <typeindex>

namespace SampleBrowserTest {

namespace {

const juce::Colour kRow(0xFF262A30);
const juce::Colour kSelected(0xFF3A6EA5);
const juce::Colour kHover(0xFF3A4048);

std::string Scrolled(const std::string& title, int x, const std::string& extra)
{
    return R"(<zoomablecomponent title=")" + title + R"(Scroller" attached_comp=")" + title + R"(" x=")" +
           std::to_string(x) + R"(" y="20" w="200" h="150">)"
           R"(<newsamplebanklist title=")" + title + R"(" x="0" y="0" w="200" h="150" item-height="24" )"
           R"(item-padding-x="0" item-padding-y="4" bg-color="FF262A30" text-color="FFD0D4D8" )"
           R"(hover-color="FF3A4048" bg-color-selected="FF3A6EA5" text-color-selected="FFFFFFFF" )" + extra +
           "/></zoomablecomponent>";
}

} // namespace

class SampleBrowserGalleryTest : public SampleListFixture
{
};

TEST_F(SampleBrowserGalleryTest, EveryTagOfTheFamilyBuildsItsClass)
{
    const std::vector<std::pair<std::string, std::type_index>> tags{
        {"newsamplebanklist", typeid(SB::NewSampleBankList)},
        {"newsamplelist", typeid(SB::NewSampleList)},
        {"samplefolderexplorer", typeid(SB::SampleFolderExplorer)},
    };
    for (const auto& [tag, type] : tags)
    {
        SCOPED_TRACE(tag);
        ASSERT_TRUE(BuildComponents(R"(<zoomablecomponent title="S" attached_comp="t" x="0" y="220" w="200" h="150">)"
                                    "<" + tag + R"( title="t" x="0" y="0" w="200" h="150"/></zoomablecomponent>)"));
        DUI::SmartComponent* built = mBuilder->FindComponent("t");
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(std::type_index(typeid(*built)), type);
    }
}

TEST_F(SampleBrowserGalleryTest, TheSamplesGalleryShowsBanksSelectedHoveredAndAddedFolders)
{
    MakeSample("Samples/Factory/Drums/kick.wav", "60");
    MakeSample("Samples/Factory/Bass/sub.wav", "40");
    MakeSample("Samples/User/Mine/lead.wav", "880");
    const std::string pads = MakeSample("Library/Pads/warm.wav", "220");
    const std::string loops = MakeSample("Library/Loops/beat.wav", "110");
    mFolder.Write("Samples/folder_explorer_path.xml",
                  "<rootnode><folderpath path=\"" + std::filesystem::path(pads).parent_path().string() +
                      "\"/><folderpath path=\"" + std::filesystem::path(loops).parent_path().string() +
                      "\"/></rootnode>");
    MakeSample("Samples/User/Mine/bass.wav", "55");
    MakeSample("Samples/User/Mine/pluck.wav", "660");
    mFolder.Write("Samples/User/Mine/torn.wav", "RIFF\x20\x00\x00\x00WAVEfmt cut short");
    ASSERT_TRUE(BuildComponents(
        Scrolled("Banks", 120, "") + Scrolled("Folders", 340, "") +
        R"(<zoomablecomponent title="SamplesScroller" attached_comp="Samples" x="560" y="20" w="200" h="150">)"
        R"(<newsamplelist title="Samples" x="0" y="0" w="200" h="150" item-height="24" item-padding-x="0" )"
        R"(use-cue-item="1" bg-color="FF262A30" text-color="FFD0D4D8" bg-color-selected="FF3A6EA5" )"
        R"(text-color-selected="FFFFFFFF" border-color-selected="FFE0C060" border-thickness="1"/></zoomablecomponent>)"));
    auto& banks = dynamic_cast<SB::NewSampleBankList&>(*mBuilder->FindComponent("Banks"));
    auto& folders = dynamic_cast<SB::NewSampleBankList&>(*mBuilder->FindComponent("Folders"));
    banks.Configure({&mOwner, "Default", "", true});
    banks.SetRootFolder(Root(), true, false, false);
    folders.Configure({&mOwner, "", "", false});
    folders.SetRootFolder(Root(), true, false, false);
    ASSERT_EQ(Rows(banks), (std::vector<std::string>{"Bass", "Drums", "Default", "Mine"}));
    ASSERT_EQ(Rows(folders), (std::vector<std::string>{"Pads", "Loops"}));
    banks.SelectItemByName("Drums", false);
    auto& samples = dynamic_cast<SB::NewSampleList&>(*mBuilder->FindComponent("Samples"));
    samples.SetNoneItemText("No sample");
    samples.SetRootFolder(Root() + "/User/Mine", true, false, true);
    ASSERT_EQ(Rows(samples), (std::vector<std::string>{"No sample", "bass", "lead", "pluck", "torn (damaged)"}));
    samples.SelectItemByName(samples.GetItem(2)->getName().toStdString(), false);
    samples.SelectItemByName(samples.GetItem(3)->getName().toStdString(), true);
    SB::NewSampleBrowserItem& mine = *banks.GetItem(3);
    mine.mouseEnter(ButtonTest::MouseAt(mine, {2.0f, 2.0f}));

    const juce::Image page = UiTest::GalleryPage(*mRoot, {120, 16, 220, 160}, {"banks", "added folders", "samples"},
                                                 {"chosen, hovered, cued, damaged"});
    UiTest::WriteGalleryPage(page, "gallery-samples.png");

    const auto at = [this](const juce::Component& row, int x, int y) { return mRoot->getLocalPoint(&row, juce::Point<int>(x, y)); };
    const auto normal = at(*banks.GetItem(0), 2, 2);
    const auto selected = at(*banks.GetItem(1), 2, 2);
    const auto hovered = at(mine, 2, 2);
    const auto folder = at(*folders.GetItem(1), 2, 2);
    EXPECT_TRUE(UiTest::PixelIs(page, normal.x, normal.y, kRow));
    EXPECT_TRUE(UiTest::PixelIs(page, selected.x, selected.y, kSelected));
    EXPECT_TRUE(UiTest::PixelIs(page, hovered.x, hovered.y, kHover));
    EXPECT_TRUE(UiTest::PixelIs(page, folder.x, folder.y, kRow));
    const auto chosen = at(*samples.GetItem(2), 4, 4);
    const auto cued = at(*samples.GetItem(3), 0, 12);
    EXPECT_TRUE(UiTest::PixelIs(page, chosen.x, chosen.y, kSelected));
    EXPECT_TRUE(UiTest::PixelIs(page, cued.x, cued.y, juce::Colour(0xFFE0C060), 40));
    // The remove button's cross is drawn in the text colour over the hovered row's right end.
    const auto cross = at(mine, mine.GetRemoveButtonBounds().getCentreX(), mine.getHeight() / 2);
    EXPECT_FALSE(UiTest::PixelIs(page, cross.x, cross.y, kHover));
}

} // namespace SampleBrowserTest
