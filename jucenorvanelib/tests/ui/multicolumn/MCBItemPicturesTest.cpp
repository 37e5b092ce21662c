// The rows' pictures: the conversion file's lines, the entry key and shown stem, the conversion
// file's path constants, and on a fixture browser the state images, icons and selected icon that
// each row shows in its pixels.

#include "MultiColumnTestSupport.h"

#include "PresetBrowser/Views/MultiColumn/MCBItemImages.h"
#include "ui/GalleryPageSupport.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <sstream>

namespace MultiColumnTest {

namespace {

using Maps = std::unordered_map<std::string, std::string>;

// The fill is spliced between two raw strings, so callers pass a bare SVG colour such as
// "#000000". The rectangle covers the whole 16 by 16 view box, so a pixel sampled anywhere in the
// drawn icon hits the fill.
std::string SolidSvg(const char* fill)
{
    return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)") +
           R"(<rect x="0" y="0" width="16" height="16" fill=")" + fill + R"("/></svg>)";
}

} // namespace

TEST(MCBItemConversion, LinesKeysStemsAndPathConstantsReadAsTheFilesMean)
{
    // One file text with the two maps expected from it. Both maps are compared whole, so an entry
    // that slips in from a malformed line fails the case just as a missing one does.
    struct Case
    {
        const char* lines;
        Maps images;
        Maps icons;
    };
    // A line counts only with a non-empty key and at least three fields, so "a;b", ";b;c" and the
    // empty line leave both maps empty. An empty second field is still stored, as "". Fields after
    // the third are ignored, and when a key is repeated the first line wins: "a;b;c" then "a;d;e"
    // keeps b and c.
    const Case cases[] = {
        {"bass pads;bass;bass_icon\n", {{"bass pads", "bass"}}, {{"bass pads", "bass_icon"}}},
        {"bass pads;;x\n", {{"bass pads", ""}}, {{"bass pads", "x"}}},
        {"a;b\n;b;c\n\n", {}, {}},
        {"a;b;c;\n", {{"a", "b"}}, {{"a", "c"}}},
        {"a;b;c;d;e\n", {{"a", "b"}}, {{"a", "c"}}},
        {"a;b;c\na;d;e\n", {{"a", "b"}}, {{"a", "c"}}},
        {"a;b;", {}, {}}, // the trailing ";" adds no empty third field
    };
    for (const Case& c : cases)
    {
        std::istringstream in(c.lines);
        const MC::MCBItemNameMaps maps = MC::MCBItemNameMaps::Parse(in);
        EXPECT_EQ(maps.mImages, c.images) << c.lines;
        EXPECT_EQ(maps.mIcons, c.icons) << c.lines;
    }

    EXPECT_EQ(MC::MCBItemKey("Bass Pads"), "bass pads");
    // The stem is the last path piece cut at its last dot: "archive.tar.gz" gives "archive.tar"
    // and ".hidden" gives an empty stem. The pieces "." and ".." are kept whole, and a path ending
    // in a slash counts as ending in ".", so "a/b/" gives ".".
    for (const auto& [text, stem] : std::vector<std::pair<std::string, std::string>>{
             {"folder/My Sound.preset", "My Sound"}, {"archive.tar.gz", "archive.tar"}, {".hidden", ""},
             {"plain", "plain"}, {"a/b/", "."}, {"..", ".."}, {"dir/.", "."}})
        EXPECT_EQ(MC::MCBItemStem(text), stem) << text;

    // The lambda stands in for the resource search and knows a single name, conv.txt. It counts
    // its calls so that the test can tell a path built from a constant from one that was looked
    // up.
    int searches = 0;
    const auto find = [&searches](const std::string& name) -> std::optional<std::string> {
        ++searches;
        return name == "conv.txt" ? std::optional<std::string>("/res/conv.txt") : std::nullopt;
    };
    // The constant at the front is replaced by the shared path and an image folder, and the rest
    // of the name follows directly.
    EXPECT_EQ(MC::ResolveConversionFile("IMG_SHARED_PATH_QUILLSET8conv.txt", "/shared/", find),
              "/shared/quillset8_images/conv.txt");
    // A shared path given without a closing slash gets one, and the text after the constant keeps
    // its own, hence the doubled slash in the expected path.
    EXPECT_EQ(MC::ResolveConversionFile("__SHARED__/x/conv.txt", "/shared", find), "/shared//x/conv.txt");
    // This has to stand before the two plain names below, since each of those does run the search
    // and would raise the count.
    EXPECT_EQ(searches, 0) << "a path made from the constants is used without a resource search";
    EXPECT_EQ(MC::ResolveConversionFile("conv.txt", "/shared/", find), "/res/conv.txt");
    // A name that the search does not find comes back unchanged rather than empty.
    EXPECT_EQ(MC::ResolveConversionFile("missing.txt", "/shared/", find), "missing.txt");
}

class MCBItemPicturesTest : public BrowserFixture
{
protected:
    // The three pictures differ clearly in colour, so a single background pixel tells which
    // state's picture a row has drawn.
    const juce::Colour kBassOff{0xFFC03030};
    const juce::Colour kBassOn{0xFF30C030};
    const juce::Colour kBassPreSelected{0xFF3030C0};

    // Writes every picture, icon and the conversion file first, then builds the browser over them;
    // itemAttributes goes into the row template's tag, which is where the tests vary the picture
    // and default icon settings. No hover_off picture is written, which is what makes the fallback
    // to the off picture observable.
    MC::MCBFileBrowser& BuildPictured(const std::string& itemAttributes)
    {
        WriteSolidPng(mFolder.Path() / "img/bass_off.png", kBassOff);
        WriteSolidPng(mFolder.Path() / "img/bass_on.png", kBassOn);
        WriteSolidPng(mFolder.Path() / "img/bass_pre_selected.png", kBassPreSelected);
        mFolder.Write("icons/norvane.svg", SolidSvg("#000000"));
        mFolder.Write("icons/padicon.svg", SolidSvg("#000000"));
        WriteSolidPng(mFolder.Path() / "icons/sel.png", juce::Colour(0xFFFFFF00));
        // Keys take the bass pictures and the pad icon; keys of other letter case never match.
        mFolder.Write("conv.txt", "keys;bass;padicon\nPads;bass;padicon\n");
        // Both labels cover x and y from 2 to 18, so pixel (10, 10) lies in the icon and (100, 10)
        // in the bare background. The template is picked by item-template="Row", and its
        // list-names value names none of the columns here.
        EXPECT_TRUE(BuildComponents(FileBrowser(
            R"(pre-selection="0" close-on-click="0" animation-duration-ms="0" item-template="Row" list-template="Column")",
            Params() + R"(<MCBBrowsertextitem title="Row" w="160" h="20" list-names="x" bg-color="FF202020" )"
                       "image-folder=\"" + Path("img") + "\" image-extension=\".png\" icon-folder=\"" + Path("icons") +
                "\" item-conversion-file=\"conv.txt\" " + itemAttributes +
                R"(><label title="Row_ItemIcon" x="2" y="2" w="16" h="16" text-color="FF00FFFF" )"
                R"(text-color-hover="FFFF00FF" text-color-disabled="FF808080"/>)"
                R"(<label title="Row_SelectedIcon" x="2" y="2" w="16" h="16" bg-image=")" + Path("icons/sel.png") + R"("/>)"
                R"(</MCBBrowsertextitem><MCBBrowserlistcontainer title="Column" w="160" h="200"/>)")));
        auto* browser = dynamic_cast<MC::MCBFileBrowser*>(FindBuilt("Files"));
        EXPECT_NE(browser, nullptr);
        return *browser;
    }
    std::string Path(const std::string& relative) const { return (mFolder.Path() / relative).string(); }
    // Finds a row by its shown text, so a change in sorting cannot make a test look at the wrong
    // entry. It returns a reference and has nothing to return on a miss, so it records the failure
    // and throws, which ends the test.
    static MC::MCBBrowserItem& Row(MC::MCBFileBrowser& browser, std::size_t column, const std::string& text)
    {
        MC::MCBBrowserListContainer* list = browser.GetList(column);
        for (std::size_t i = 0; list != nullptr && i < list->GetItemCount(); ++i)
            if (list->GetItem(i) != nullptr && list->GetItem(i)->GetItemText() == text)
                return *list->GetItem(i);
        ADD_FAILURE() << "no row " << text;
        throw std::runtime_error("no row");
    }
};

TEST_F(MCBItemPicturesTest, RowsShowTheirStateImagesAndIconsAndTheSelectedIconReplacesTheIcon)
{
    MC::MCBFileBrowser& browser = BuildPictured(R"(image-is-background="1")");
    MC::MCBBrowserItem& bass = Row(browser, 0, "Bass");
    MC::MCBBrowserItem& keys = Row(browser, 0, "Keys");
    MC::MCBBrowserItem& pads = Row(browser, 0, "Pads");
    // "Bass" finds its own pictures; "Keys" the bass ones through the conversion file; "Pads" none
    // (the file's key is not in lower case).
    EXPECT_TRUE(bass.GetStateImages().mOff.isValid());
    EXPECT_TRUE(bass.GetStateImages().mHoverOff.isValid()) << "hover_off falls back to off";
    EXPECT_TRUE(keys.GetStateImages().mOn.isValid());
    EXPECT_FALSE(pads.GetStateImages().Any());
    // The second field of the conversion line picks the pictures and the third the icon, so Keys
    // gets padicon.svg while its pictures are the bass ones.
    EXPECT_EQ(keys.GetIconFile(), Path("icons/padicon.svg"));
    EXPECT_EQ(pads.GetIconFile(), Path("icons/norvane.svg")) << "a factory entry without a mapping";

    // Keys is not selected: its off picture as background, its icon in the hover colour.
    juce::Image shot = UiTest::RenderSnapshot(keys);
    EXPECT_TRUE(UiTest::PixelIs(shot, 100, 10, kBassOff));
    EXPECT_TRUE(UiTest::PixelIs(shot, 10, 10, juce::Colour(0xFFFF00FF)));
    // Hovered and not selected: the pre-selected picture.
    keys.mouseEnter(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                     0.0f, 0.0f, &keys, &keys, juce::Time(), {}, juce::Time(), 1, false));
    EXPECT_TRUE(UiTest::PixelIs(UiTest::RenderSnapshot(keys), 100, 10, kBassPreSelected));
    // Ends the hover, so that the snapshots after the click depend on the selection alone.
    keys.mouseExit(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                    0.0f, 0.0f, &keys, &keys, juce::Time(), {}, juce::Time(), 1, false));

    // Selected: the on picture, the selected icon in place of the icon; back when deselected.
    ClickRow(browser, 0, 1);
    // The pixel checks below mean something only for a selected row, so the test stops here if the
    // click did not select it.
    ASSERT_EQ(keys.GetItemState(), MC::BrowserItemState::Selected);
    EXPECT_TRUE(keys.ShowsSelectedIcon());
    shot = UiTest::RenderSnapshot(keys);
    EXPECT_TRUE(UiTest::PixelIs(shot, 100, 10, kBassOn));
    // The selected icon's label has the same bounds as the icon's, so the same pixel tells which
    // of the two is drawn: yellow from sel.png or the icon's own tint.
    EXPECT_TRUE(UiTest::PixelIs(shot, 10, 10, juce::Colour(0xFFFFFF00)));
    ClickRow(browser, 0, 0);
    EXPECT_FALSE(keys.ShowsSelectedIcon());
    EXPECT_TRUE(UiTest::PixelIs(UiTest::RenderSnapshot(keys), 10, 10, juce::Colour(0xFFFF00FF)));

    // The family's pictured rows in every state (gallery-columns-pictures.png).
    browser.setVisible(false);
    const MC::MCBBrowserItem* rowTemplate = browser.GetList(0)->GetItemTemplate();
    ASSERT_NE(rowTemplate, nullptr);
    // Normal stands twice on purpose: the tile at index 1 also gets a mouseEnter below and so
    // becomes the "hovered" column of the page.
    const std::vector<MC::BrowserItemState> states{MC::BrowserItemState::Normal, MC::BrowserItemState::Normal,
                                                   MC::BrowserItemState::PreSelected, MC::BrowserItemState::Selected};
    std::vector<std::unique_ptr<MC::MCBBrowserItem>> tiles;
    for (const char* entry : {"Keys", "Pads"})
        for (std::size_t i = 0; i < states.size(); ++i)
        {
            auto item = rowTemplate->Clone(entry);
            item->SetEntry(nullptr, static_cast<std::int64_t>(i), true, false, true);
            item->SetItemState(states[i]);
            if (i == 1)
                item->mouseEnter(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f,
                                                  0.0f, 0.0f, 0.0f, 0.0f, item.get(), item.get(), juce::Time(), {},
                                                  juce::Time(), 1, false));
            // The tile count before the push gives the line: tiles 0 to 3 divide to 0 and tiles 4
            // to 7 to 1. The fifth tile, Pads in its normal state, thus lands at x 120, y 46,
            // matching the 165 by 30 cells passed to the gallery page.
            item->setBounds(120 + static_cast<int>(i) * 165, 16 + static_cast<int>(tiles.size() / states.size()) * 30,
                            160, 20);
            mRoot->addAndMakeVisible(*item);
            tiles.push_back(std::move(item));
        }
    UiTest::WriteGalleryPage(UiTest::GalleryPage(*mRoot, {120, 16, 165, 30}, {"normal", "hovered", "pre-selected", "selected"},
                                                 {"pictures + icon", "default icon"}),
                             "gallery-columns-pictures.png");
    // The vector owns the tiles, since addAndMakeVisible took only a reference. They leave the
    // root here, before the vector destroys them.
    for (auto& tile : tiles)
        mRoot->removeChildComponent(tile.get());
}

TEST_F(MCBItemPicturesTest, WithoutImageIsBackgroundOrTheDefaultIconNeitherIsShown)
{
    MC::MCBFileBrowser& browser = BuildPictured(R"(use-default-factory-icon="0")");
    MC::MCBBrowserItem& keys = Row(browser, 0, "Keys");
    EXPECT_FALSE(keys.GetStateImages().Any()) << "image-is-background is off";
    // The image folder is still declared, yet the row paints its plain bg-color, so the folder
    // alone does not bring pictures.
    EXPECT_TRUE(UiTest::PixelIs(UiTest::RenderSnapshot(keys), 100, 10, juce::Colour(0xFF202020)));
    // With the default icon off, the path is formed from the entry's lower-case key. No pads.svg
    // was written, so this checks the path chosen and not a loaded icon.
    EXPECT_EQ(Row(browser, 0, "Pads").GetIconFile(), Path("icons/pads.svg")) << "its own key's icon";
    EXPECT_EQ(Row(browser, 0, "u1").GetIconFile(), Path("icons/u1.svg")) << "a user entry never takes the default";
}

} // namespace MultiColumnTest
