// The sample browser family's tags build their classes, and its gallery (gallery-samples.png): a
// bank list with factory and user banks, one selected and one under the mouse with its remove
// button, the list of added folders and a sample list; below them the browser panel in its bank
// view with a chosen and a cued sample, and the first browser with its current bank and sample.
// The snapshot pixels show where the marked rows are drawn.

#include "SampleBrowserPanelFixture.h"

#include "ui/GalleryPageSupport.h"
#include "ui/ShippedFonts.h"
#include "ui/UiTestHarness.h"

#include <tuple>
#include <typeindex>

namespace SampleBrowserTest {

namespace {

// These repeat bg-color, bg-color-selected and hover-color as written in the list descriptions
// below. The pixel checks compare against them, so a colour changed in one place must be changed
// in the other.
const juce::Colour kRow(0xFF262A30);
const juce::Colour kSelected(0xFF3A6EA5);
const juce::Colour kHover(0xFF3A4048);

// Describes a bank list inside its own scroller. The scroller finds the list through
// attached_comp, which must equal the list's title; extra is pasted into the list's tag as further
// attributes. Banks and Folders both come from here and differ only in how they are configured
// after the build.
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

// Builds the gallery's page in place of the shared one, while keeping the shared store, manager
// and sample folder. The lowest panel starts at y 890, so a page 600 high would not show it.
class SampleBrowserGalleryTest : public SampleBrowserPanelFixture
{
protected:
    // The whole description, on a page taller than the other tests' one.
    bool BuildTall(const std::string& components)
    {
        // The old builder goes before the components it looks up, and the new one is made on the
        // emptied, resized root.
        mStoreBuilder.reset();
        mRoot->DeleteAllChildren();
        mRoot->setSize(800, 1200);
        mStoreBuilder = std::make_unique<SamplesStoreBuilder>(mStore, mRoot.get());
        mStoreBuilder->mManager = &mManager;
        std::string text = Description(UiTest::kMessagePopupDescription + components);
        // The page height in the text has to match the root's 1200. Only the first match is
        // replaced, and the 7 is the length of the searched text including its quotes. Were the
        // text missing, replace would throw std::out_of_range.
        text.replace(text.find(R"(h="600")"), 7, R"(h="1200")");
        const bool built = mStoreBuilder->BuildUI(mFolder.Write("Test_gui.xml", text), "", "", false, nullptr);
        EXPECT_TRUE(built) << mStoreBuilder->GetLastError();
        // The message popup is part of the description, so it exists only after a successful
        // build; hidden, it does not cover the page.
        if (built)
            StorePopup().setVisible(false);
        return built;
    }
    DUI::SmartComponent* Built(const std::string& name) const { return mStoreBuilder->FindComponent(name); }
};

TEST_F(SampleBrowserGalleryTest, EveryTagOfTheFamilyBuildsItsClass)
{
    // Every list gets the title t, so one lookup in the loop serves all tags.
    const auto listIn = [](const std::string& tag) {
        return R"(<zoomablecomponent title="S" attached_comp="t" x="0" y="220" w="200" h="150"><)" + tag +
               R"( title="t" x="0" y="0" w="200" h="150"/></zoomablecomponent>)";
    };
    // The shared children carry the prefix SB, which must follow the panel's new title t. The
    // lambda is called on the spot so that the renamed text can be used inside the expression.
    // Searching on from the replaced position ends, since the replacement holds no SB.
    const std::string newPanel = R"(<newsamplebrowser title="t" x="0" y="300" w="640" h="280" default-bank="Drums" default-sample="" )"
                                 R"(default-user-bank="Default">)" + Params() +
                                 [] {
                                     std::string c = Children();
                                     for (std::size_t at = c.find("SB"); at != std::string::npos; at = c.find("SB", at))
                                         c.replace(at, 2, "t");
                                     return c;
                                 }() + "</newsamplebrowser>";
    std::string firstPanel = FirstPanel("", Positional({"Path1"}));
    // The panel's own title is changed first; its children carry the prefix with an underscore and
    // are renamed in the loop that follows.
    firstPanel.replace(firstPanel.find(R"(title="FB")"), 10, R"(title="t")");
    for (std::size_t at = firstPanel.find("FB_"); at != std::string::npos; at = firstPanel.find("FB_", at))
        firstPanel.replace(at, 3, "t_");
    const std::vector<std::tuple<std::string, std::string, std::type_index>> tags{
        {"newsamplebanklist", listIn("newsamplebanklist"), typeid(SB::NewSampleBankList)},
        {"newsamplelist", listIn("newsamplelist"), typeid(SB::NewSampleList)},
        {"samplefolderexplorer", listIn("samplefolderexplorer"), typeid(SB::SampleFolderExplorer)},
        {"newsamplebrowser", newPanel, typeid(SB::NewSampleBrowser)},
        {"samplebanklist", listIn("samplebanklist"), typeid(SB::SampleBankList)},
        {"samplelist", listIn("samplelist"), typeid(SB::SampleList)},
        {"samplebrowser", firstPanel, typeid(SB::SampleBrowser)},
    };
    for (const auto& [tag, description, type] : tags)
    {
        SCOPED_TRACE(tag);
        ASSERT_TRUE(BuildStore(description)) << mStoreBuilder->GetLastError();
        DUI::SmartComponent* built = mStoreBuilder->FindComponent("t");
        ASSERT_NE(built, nullptr);
        // typeid of the dereferenced pointer gives the object's real class, so a tag that built a
        // derived class would fail here, where a dynamic_cast would let it pass.
        EXPECT_EQ(std::type_index(typeid(*built)), type);
    }
}

TEST_F(SampleBrowserGalleryTest, TheSamplesGalleryShowsBanksSelectedHoveredAndAddedFolders)
{
    // The rows' icons are glyphs of the shipped icon font.
    const Norvane::JuceNorvaneLib::Testing::ShippedFonts fonts;
    MakeSample("Samples/Factory/Drums/kick.wav", "60");
    MakeSample("Samples/Factory/Bass/sub.wav", "40");
    MakeSample("Samples/User/Mine/lead.wav", "880");
    // MakeSample returns the path of the file, so the folder to be listed is its parent. Library
    // lies outside the samples root.
    const std::string pads = MakeSample("Library/Pads/warm.wav", "220");
    const std::string loops = MakeSample("Library/Loops/beat.wav", "110");
    // Written before the build so that the lists can read it. Pads stands before Loops on purpose:
    // the rows are expected in the order of this file, not sorted by name.
    mFolder.Write("Samples/folder_explorer_path.xml",
                  "<rootnode><folderpath path=\"" + std::filesystem::path(pads).parent_path().string() +
                      "\"/><folderpath path=\"" + std::filesystem::path(loops).parent_path().string() +
                      "\"/></rootnode>");
    MakeSample("Samples/User/Mine/bass.wav", "55");
    MakeSample("Samples/User/Mine/pluck.wav", "660");
    // Begins like a wave file but breaks off before any sound data, which gives the row its
    // "(damaged)" ending.
    mFolder.Write("Samples/User/Mine/torn.wav", "RIFF\x20\x00\x00\x00WAVEfmt cut short");
    SetPath(kPath1, Sample("Factory/Drums/snare.wav"));
    // Bound to Path2, so its current sample can differ from that of the panel on Path1.
    std::string first = FirstPanel("", Positional({"Path2"}));
    first.replace(first.find(R"(y="300")"), 7, R"(y="600")");
    std::string panel = Panel("", Params(), Children(R"(use-cue-item="1")"));
    panel.replace(panel.find(R"(y="300")"), 7, R"(y="310")");
    // A second panel, on a path parameter of its own, in its folder view.
    constexpr std::uint32_t kFolderPath = 40;
    // The parameter must exist before the build, because the description binds it by the name
    // Path3.
    mStore.mParams[kFolderPath] = UiTest::NamedParam("Path3", 0.0f, 0.0f);
    mStore.mParams[kFolderPath].mDataSize = 512;
    mStore.mParams[kFolderPath].mPath = true;
    std::string folderPanel = Panel("", R"(<multiple_params title="sample-path-1" param="Path3"/>)", Children());
    // Gives the second panel and its children names of their own; with SB in both, a lookup by
    // name could not tell them apart.
    for (std::size_t at = folderPanel.find("SB"); at != std::string::npos; at = folderPanel.find("SB", at))
        folderPanel.replace(at, 2, "SF");
    folderPanel.replace(folderPanel.find(R"(y="300")"), 7, R"(y="890")");
    // Only the first x="0" in each text, the panel's own, is moved; the children keep their
    // positions inside it.
    for (std::string* text : {&first, &panel, &folderPanel})
        text->replace(text->find(R"(x="0")"), 5, R"(x="130")");
    ASSERT_TRUE(BuildTall(
        panel + first + folderPanel + Scrolled("Banks", 120, "") + Scrolled("Folders", 340, "") +
        R"(<zoomablecomponent title="SamplesScroller" attached_comp="Samples" x="560" y="20" w="200" h="150">)"
        R"(<newsamplelist title="Samples" x="0" y="0" w="200" h="150" item-height="24" item-padding-x="0" )"
        R"(use-cue-item="1" bg-color="FF262A30" text-color="FFD0D4D8" bg-color-selected="FF3A6EA5" )"
        R"(text-color-selected="FFFFFFFF" border-color-selected="FFE0C060" border="1" border-thickness="1"/></zoomablecomponent>)"));
    // A cast to a reference throws std::bad_cast when the class is another one, so a wrongly
    // mapped tag ends the test here.
    auto& banks = dynamic_cast<SB::NewSampleBankList&>(*Built("Banks"));
    auto& folders = dynamic_cast<SB::NewSampleBankList&>(*Built("Folders"));
    // Both lists are of one class and get the same root. The configuration alone makes this one
    // show factory and user banks, and the other the folders from the XML file.
    banks.Configure({&mOwner, "Default", "", true});
    banks.SetRootFolder(Root(), true, false, false);
    folders.Configure({&mOwner, "", "", false});
    folders.SetRootFolder(Root(), true, false, false);
    // Factory banks come first and user banks after them, each group sorted by name.
    ASSERT_EQ(Rows(banks), (std::vector<std::string>{"Bass", "Drums", "Default", "Mine"}));
    ASSERT_EQ(Rows(folders), (std::vector<std::string>{"Pads", "Loops"}));
    banks.SelectItemByName("Drums", false);
    auto& samples = dynamic_cast<SB::NewSampleList&>(*Built("Samples"));
    // The text is given before the root folder, so it is there when the rows are made.
    samples.SetNoneItemText("No sample");
    samples.SetRootFolder(Root() + "/User/Mine", true, false, true);
    ASSERT_EQ(Rows(samples), (std::vector<std::string>{"No sample", "bass", "lead", "pluck", "torn (damaged)"}));
    // The last argument separates the two marks: false chooses lead, true cues pluck. Both can be
    // shown at once, on different rows.
    samples.SelectItemByName(samples.GetItem(2)->getName().toStdString(), false);
    samples.SelectItemByName(samples.GetItem(3)->getName().toStdString(), true);
    SB::NewSampleBrowserItem& mine = *banks.GetItem(3);
    // Called directly, so the hovered look does not depend on a real mouse pointer.
    mine.mouseEnter(ButtonTest::MouseAt(mine, {2.0f, 2.0f}));

    // The panel in its bank view: snare chosen, kick cued; the first browser: Drums and kick current.
    auto& browser = dynamic_cast<SB::NewSampleBrowser&>(*Built("SB"));
    browser.Show();
    // Cueing kick leaves snare as the chosen sample, so the panel shows both marks.
    browser.OnSampleCued(Sample("Factory/Drums/kick.wav"), 0);
    auto& firstBrowser = dynamic_cast<SB::SampleBrowser&>(*Built("FB"));
    SetPath(kPath2, Sample("Factory/Drums/kick.wav"));
    firstBrowser.Show();
    // The folder view: the added folders in place of the banks, a folder's sample chosen.
    auto& folderBrowser = dynamic_cast<SB::NewSampleBrowser&>(*Built("SF"));
    folderBrowser.Show();
    // In this panel 0 leads to the folder view, while in the first browser the same slot name and
    // value show the user banks.
    UiTest::SlotOf<void(int)>(folderBrowser, "ViewFactoryBankList")(0);
    ASSERT_TRUE(folderBrowser.IsFolderView());
    ASSERT_EQ(Rows(*folderBrowser.GetFolderList()), (std::vector<std::string>{"Pads", "Loops"}));
    // Loops is already in the list, so adding it again serves to open it and show its samples.
    UiTest::SlotOf<void(const std::string&)>(folderBrowser, "AddFolder")(std::filesystem::path(loops).parent_path().string());
    ASSERT_EQ(Rows(*folderBrowser.GetSampleList()), (std::vector<std::string>{"beat"}));
    folderBrowser.GetSampleList()->ChooseItem(0, true);

    // All states have to be set before this picture is taken, since every pixel check below reads
    // it. 120 and 220 fit the lists at x 120, 340 and 560; 290 is the distance between the panels
    // at y 310, 600 and 890.
    const juce::Image page = UiTest::GalleryPage(*mRoot, {120, 16, 220, 290}, {"banks", "added folders", "samples"},
                                                 {"lists: chosen, hovered, cued, damaged",
                                                  "browser panel: bank view, chosen and cued",
                                                  "first browser: current bank and sample",
                                                  "browser panel: folder view, a folder's sample chosen"});
    // Written ahead of the pixel checks, so the picture is there to look at even when one of them
    // fails.
    UiTest::WriteGalleryPage(page, "gallery-samples.png");

    // Turns a point inside a row into page coordinates, so the checks follow the rows if the
    // layout moves.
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
    // A cued row is marked by its border, so the probe sits on the left edge, halfway down the 24
    // high row. The chosen row is probed at 4, 4, inside the border.
    const auto cued = at(*samples.GetItem(3), 0, 12);
    EXPECT_TRUE(UiTest::PixelIs(page, chosen.x, chosen.y, kSelected));
    EXPECT_TRUE(UiTest::PixelIs(page, cued.x, cued.y, juce::Colour(0xFFE0C060), 40));
    // The remove button's cross is drawn in the text colour over the hovered row's right end.
    const auto cross = at(mine, mine.GetRemoveButtonBounds().getCentreX(), mine.getHeight() / 2);
    // Asks only that something covers the hover colour at the button's centre, not which exact
    // colour it is.
    EXPECT_FALSE(UiTest::PixelIs(page, cross.x, cross.y, kHover));

    SB::NewSampleList& panelSamples = *browser.GetSampleList();
    ASSERT_EQ(Rows(panelSamples), (std::vector<std::string>{"No sample", "kick", "snare"}));
    const auto panelChosen = at(*panelSamples.GetItem(2), 4, 4);
    const auto panelCued = at(*panelSamples.GetItem(1), 0, 12);
    // The banks are sorted, so index 1 is Drums, the bank of the chosen snare.
    const auto panelBank = at(*browser.GetBankList()->GetItem(1), 4, 4);
    EXPECT_TRUE(UiTest::PixelIs(page, panelChosen.x, panelChosen.y, kSelected));
    EXPECT_TRUE(UiTest::PixelIs(page, panelCued.x, panelCued.y, juce::Colour(0xFFE0C060), 40));
    EXPECT_TRUE(UiTest::PixelIs(page, panelBank.x, panelBank.y, kSelected));
    SB::SampleList& firstSamples = *firstBrowser.GetSampleList();
    ASSERT_EQ(firstSamples.GetCurrentName(), "kick");
    EXPECT_EQ(firstBrowser.GetFactoryBankList()->GetCurrentName(), "Drums");
    // The current sample is framed by two lines in the selected text colour; other lines are faint.
    for (std::size_t row : {1u, 2u})
    {
        // kick is row 1: its upper line is at the top of its own row, its lower line at the top of
        // row 2.
        const auto line = at(*firstSamples.GetItem(row), 4, 0);
        EXPECT_TRUE(UiTest::PixelIs(page, line.x, line.y, juce::Colours::white, 40)) << row;
    }
    const auto faint = at(*firstSamples.GetItem(0), 4, 0);
    EXPECT_FALSE(UiTest::PixelIs(page, faint.x, faint.y, juce::Colours::white, 40));
    const auto folderChosen = at(*folderBrowser.GetSampleList()->GetItem(0), 4, 4);
    EXPECT_TRUE(UiTest::PixelIs(page, folderChosen.x, folderChosen.y, kSelected));
    // The folder lies outside the samples root, yet the full path of beat.wav is stored, and in
    // this panel's own parameter.
    EXPECT_EQ(Text(kFolderPath), loops);
}

} // namespace SampleBrowserTest
