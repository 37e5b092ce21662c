// The sample browser's bank list over a real samples root: factory banks, then user banks with the
// default bank first, the added-folder list file, its layout, keys, clicks and the removal question.

#include "SampleBrowserTestSupport.h"

#include "LookAndFeel/IconFont.h"
#include "ui/ShippedFonts.h"
#include "ui/UiTestHarness.h"

#include <LogTestSupport.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace SampleBrowserTest {

namespace {

// Writes out the question expected before a bank is removed. The type gets a plural s in both
// places, so a sample-type of loop reads as loops.
std::string ConfirmationOf(const std::string& bank, const std::string& type)
{
    return "Are you sure you want to delete bank " + bank + "? All presets using " + type +
           "s coming from this bank will be affected.\nIf any " + type +
           "s of this bank were used in the current preset, they will be removed from their slots.";
}

// What one glyph of the icon font looks like alone, centred in a square of the given side.
juce::Image GlyphAlone(const char* glyph, int side, float height, juce::Colour colour, juce::Colour background)
{
    juce::Image alone(juce::Image::ARGB, side, side, true);
    juce::Graphics g(alone);
    // The background goes in first, so the soft edges of the glyph blend with the same colour as
    // they do in the row.
    g.fillAll(background);
    g.setColour(colour);
    g.setFont(Norvane::JuceNorvaneLib::Testing::ShippedFonts::Registry()
                  .GetFont(Norvane::JuceNorvaneLib::LookAndFeel::IconFont::kFile)
                  .withHeight(height));
    g.drawText(juce::String::fromUTF8(glyph), alone.getBounds(), juce::Justification::centred, false);
    return alone;
}

// Counts the pixels of the lone glyph that the shot does not match within a small tolerance. It
// walks over the size of the lone image, so the shot must be at least as large; 0 means that both
// look the same.
int PixelsApart(const juce::Image& shot, const juce::Image& alone)
{
    int differing = 0;
    for (int y = 0; y < alone.getHeight(); ++y)
        for (int x = 0; x < alone.getWidth(); ++x)
            differing += UiTest::PixelIs(shot, x, y, alone.getPixelAt(x, y), 2) ? 0 : 1;
    return differing;
}

} // namespace

// Every test starts from two factory banks, one user bank and a plain file among the factory banks
// that must not be listed. The expected rows are built on this, so a bank added here changes most
// of them.
class SampleBankListTest : public SampleListFixture
{
protected:
    SampleBankListTest()
    {
        // Drums is made before Bass although Bass is expected first, so the rows have to be sorted
        // by name.
        MakeSample("Samples/Factory/Drums/kick.wav", "60");
        MakeSample("Samples/Factory/Bass/sub.wav", "40");
        MakeSample("Samples/User/Mine/lead.wav", "880");
        mFolder.Write("Samples/Factory/readme.txt", "not a bank");
    }
};

TEST_F(SampleBankListTest, FactoryBanksComeFirstThenTheDefaultUserBankThenTheOtherUserBanks)
{
    // The default user bank, the attribute text passed on to the list, and the rows expected from
    // top to bottom.
    struct Case
    {
        std::string defaultBank;
        std::string ignored;
        std::vector<std::string> rows;
    };
    // The order matters, because all cases share one samples root. The first needs Default not to
    // exist yet, and the second makes it for those after it. The empty name between the two commas
    // in the last case hides nothing.
    const std::vector<Case> cases{
        {"Mine", "", {"Bass", "Drums", "Mine"}},
        // The default bank is made when missing and leads the user banks.
        {"Default", "", {"Bass", "Drums", "Default", "Mine"}},
        // Ignored names hide factory and user banks alike, compared exactly.
        {"Default", R"(ignore-banks="Drums,mine")", {"Bass", "Default", "Mine"}},
        {"Default", R"(ignore-banks="Drums,,Mine")", {"Bass", "Default"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.defaultBank + " " + c.ignored);
        SB::NewSampleBankList::Setup setup;
        setup.mDefaultUserBank = c.defaultBank;
        const auto& list = BuildBanks(c.ignored, setup);
        EXPECT_EQ(Rows(list), c.rows);
        // Looks on disk, since a row alone would not show that the folder was really made.
        EXPECT_TRUE(std::filesystem::is_directory(mFolder.Path() / "Samples/User" / c.defaultBank));
        EXPECT_TRUE(list.GetUserBankError().empty());
    }
    // Factory rows can be removed only by the sound designers; user rows can.
    SB::NewSampleBankList::Setup setup;
    setup.mDefaultUserBank = "Default";
    // The rows are now Bass, Drums, Default and Mine, so index 0 is a factory bank, 2 the default
    // user bank and 3 another user bank.
    const auto& list = BuildBanks("", setup);
    EXPECT_FALSE(list.GetItem(0)->HasRemoveButton());
    EXPECT_EQ(list.GetItem(0)->GetLogoText(), SB::NewSampleBrowserItem::kFactoryBankGlyph);
    EXPECT_TRUE(list.GetItem(2)->HasRemoveButton());
    EXPECT_TRUE(list.GetItem(2)->IsDefault());
    EXPECT_EQ(list.GetItem(3)->GetLogoText(), SB::NewSampleBrowserItem::kUserBankGlyph);
}

TEST_F(SampleBankListTest, ABankSubfolderIsLookedForUnderFactoryAndUser)
{
    MakeSample("Samples/Factory/Kits/Acoustic/snare.wav", "200");
    SB::NewSampleBankList::Setup setup;
    setup.mDefaultUserBank = "Default";
    setup.mBankSubfolder = "Kits";
    const auto& list = BuildBanks("", setup);
    // Both kinds are read one level further down, so Bass, Drums and Mine are not listed, and Kits
    // itself is not a bank.
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"Acoustic", "Default"}));
    // User/Kits did not exist either; it is made on the way to the default bank.
    EXPECT_TRUE(std::filesystem::is_directory(mFolder.Path() / "Samples/User/Kits/Default"));
}

TEST_F(SampleBankListTest, AUserRootThatCannotBeMadeIsReportedAndTheFactoryBanksStay)
{
    // "User" is a plain file here: nothing can be created below it. Without a message the user
    // would see no user bank and no reason.
    std::filesystem::remove_all(mFolder.Path() / "Samples/User");
    mFolder.Write("Samples/User", "in the way");
    // Set up before the list is built, because the failure is logged during the build.
    TestSupport::LogRecorder log;
    TestSupport::ScopedLogging logging({{"sample", CLog::Debug}}, &log);
    SB::NewSampleBankList::Setup setup;
    setup.mDefaultUserBank = "Default";
    const auto& list = BuildBanks("", setup);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"Bass", "Drums"}));
    // The reason is kept by the list, and it is also logged and shown in the popup checked below.
    EXPECT_FALSE(list.GetUserBankError().empty());
    EXPECT_TRUE(log.WaitForLine("Failed to create sample default user bank directory: "));
    EXPECT_TRUE(Popup().isVisible());
    EXPECT_NE(PopupMessage().find("Your sample banks cannot be listed: "), std::string::npos) << PopupMessage();
}

TEST_F(SampleBankListTest, TheFolderListShowsTheAddedFoldersAndSurvivesAMissingOrDamagedFile)
{
    SB::NewSampleBankList::Setup setup;
    // The same list class then shows the folders named in the list file and no banks.
    setup.mListsBanks = false;
    {
        // Recorder and logging end with this block, so the damaged file further down is checked
        // against a fresh record.
        TestSupport::LogRecorder log;
        TestSupport::ScopedLogging logging({{"internal", CLog::Debug}}, &log);
        const auto& empty = BuildBanks("", setup);
        EXPECT_EQ(empty.GetNumItems(), 0u);
        // A list file that does not exist yet just means that no folder was added, so it is not
        // reported.
        EXPECT_TRUE(log.lines.empty());
    }
    const std::string kick = MakeSample("Elsewhere/My Kicks/kick.wav");
    const std::string folder = std::filesystem::path(kick).parent_path().string();
    // One entry names a real folder, one has no path and one names a folder that is not there. The
    // entry without a path is left out; the other stays, so a folder that is away for a while is
    // not lost from view.
    mFolder.Write("Samples/folder_explorer_path.xml",
                  "<rootnode><folderpath path=\"" + folder + "\"/><folderpath/>"
                  "<folderpath path=\"/no/such/folder\"/></rootnode>");
    auto& list = BuildBanks("", setup);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"My Kicks", "folder"}));
    // The row shows the last part of the path, but its component name is the full path, which
    // tells folders of the same name apart.
    EXPECT_EQ(list.GetItem(0)->getName().toStdString(), folder);
    EXPECT_EQ(list.GetItem(0)->GetLogoText(), list.GetStyle().folderIcon);
    EXPECT_TRUE(list.GetItem(0)->HasRemoveButton());

    TestSupport::LogRecorder log;
    TestSupport::ScopedLogging logging({{"internal", CLog::Debug}}, &log);
    mFolder.Write("Samples/folder_explorer_path.xml", "<rootnode><folderpath path=\"/a\"");
    list.SetRootFolder(Root(), true, false, false);
    // The rows of the earlier reading are gone as well: a file that cannot be read leaves the list
    // empty and not out of date.
    EXPECT_EQ(list.GetNumItems(), 0u);
    EXPECT_TRUE(log.WaitForLine("Cannot parse " + Root() + "/folder_explorer_path.xml file. File is corupted."));
}

TEST_F(SampleBankListTest, RowsAreSizedFromTheListWidthUnlessTheStyleSaysOtherwise)
{
    SB::NewSampleBankList::Setup setup;
    setup.mDefaultUserBank = "Mine";
    // An item height of 0 stands for no height of its own, so the row sizes are worked out from
    // the list width of 200.
    const auto& list = BuildBanks(R"(item-height="0")", setup);
    ASSERT_EQ(list.GetNumItems(), 3u);
    // 0.17 x 200 high, 6.8 -> 6 apart, 200 - 16.8 -> 184 wide; one empty row below the last.
    EXPECT_EQ(list.GetItem(1)->getBounds(), juce::Rectangle<int>(0, 40, 184, 34));
    // A row and its gap take 34 + 6 = 40, and three rows with the empty one below make four such
    // steps, 160 in all.
    EXPECT_EQ(list.getHeight(), 40 * 4);

    // Here a row and its gap take 20 + 2 = 22, so row 2 starts at 44. The horizontal padding comes
    // off the width, 200 - 10 = 190.
    const auto& styled = BuildBanks(R"(item-height="20" item-padding-x="10" item-padding-y="2")", setup);
    EXPECT_EQ(styled.GetItem(2)->getBounds(), juce::Rectangle<int>(0, 44, 190, 20));
    EXPECT_EQ(styled.getHeight(), 22 * 4);
}

TEST_F(SampleBankListTest, ArrowKeysAndClicksChooseBanksAndReportWhereToLook)
{
    // Gives a factory bank the same name as the default user bank, so the name alone does not tell
    // the two rows apart.
    std::filesystem::create_directories(mFolder.Path() / "Samples/Factory/Mine");
    SB::NewSampleBankList::Setup setup;
    setup.mDefaultUserBank = "Mine";
    auto& list = BuildBanks("", setup);
    ASSERT_EQ(Rows(list), (std::vector<std::string>{"Bass", "Drums", "Mine", "Mine"}));
    const auto press = [&list](int key) { return list.keyPressed(juce::KeyPress(key)); };

    EXPECT_TRUE(press(juce::KeyPress::downKey)); // nothing selected: the first
    EXPECT_EQ(list.GetSelectedIndex(false), 0u);
    EXPECT_TRUE(press(juce::KeyPress::upKey)); // the first stays
    EXPECT_EQ(list.GetSelectedIndex(false), 0u);
    EXPECT_TRUE(press(juce::KeyPress::downKey));
    EXPECT_TRUE(press(juce::KeyPress::downKey));
    EXPECT_TRUE(press(juce::KeyPress::downKey));
    // The four presses go from row 0 to 1, 2 and 3, and then round to 0.
    EXPECT_TRUE(press(juce::KeyPress::downKey)); // from the last back to the first
    EXPECT_EQ(list.GetSelectedIndex(false), 0u);
    EXPECT_TRUE(press(juce::KeyPress::rightKey));
    // The right key hands the focus on through the owner. The left key has no use here, so it is
    // refused and left to others.
    EXPECT_EQ(mOwner.mFocusMoves, 1);
    EXPECT_FALSE(press(juce::KeyPress::leftKey));
    // A factory bank named like the default user bank is the user's.
    EXPECT_EQ(mOwner.mSelected, (std::vector<std::pair<std::string, bool>>{{"Bass", true},
                                                                            {"Drums", true},
                                                                            {"Mine", false},
                                                                            {"Mine", false},
                                                                            {"Bass", true}}));
    EXPECT_EQ(list.GetCurrentItem(), list.GetItem(0));

    // A click chooses another bank; the selected one is left alone.
    list.SelectItemByName("Drums", false);
    // Forgets the reports of the key presses, so that only the clicks are counted from here on.
    mOwner.mSelected.clear();
    ButtonTest::Click(*list.GetItem(1));
    EXPECT_TRUE(mOwner.mSelected.empty());
    ButtonTest::Click(*list.GetItem(0));
    EXPECT_EQ(mOwner.mSelected, (std::vector<std::pair<std::string, bool>>{{"Bass", true}}));
}

TEST_F(SampleBankListTest, TheSelectedLookFollowsTheNameAndAnUnknownNameClearsIt)
{
    SB::NewSampleBankList::Setup setup;
    setup.mDefaultUserBank = "Mine";
    auto& list = BuildBanks(R"(text-color="FFC0C0C0" text-color-selected="FFFFFF00" bg-color-selected="FF304080")",
                            setup);
    list.SelectItemByName("Drums", false);
    EXPECT_EQ(list.GetSelectedIndex(false), 1u);
    // The selected look replaces both the text and the background colour, while the other rows
    // keep the normal one.
    EXPECT_EQ(list.GetItem(1)->GetTextColour(), juce::Colour(0xFFFFFF00));
    EXPECT_EQ(list.GetItem(1)->GetBackgroundColour(), juce::Colour(0xFF304080));
    EXPECT_EQ(list.GetItem(0)->GetTextColour(), juce::Colour(0xFFC0C0C0));
    // Unset hover colour: the rows do not repaint on mouse moves.
    EXPECT_FALSE(list.GetItem(0)->IsRepaintingOnMouseActivity());

    // Names are compared with their case, so this matches no row. The selection is cleared and
    // does not stay on Drums.
    list.SelectItemByName("drums", false);
    EXPECT_EQ(list.GetSelectedIndex(false), SB::NewSampleBrowserList::kNoSelection);
    EXPECT_EQ(list.GetItem(1)->GetTextColour(), juce::Colour(0xFFC0C0C0));
    list.SelectItemByName("Mine", false);
    // The empty name is the plain way to select nothing, and the row selected before it must get
    // its normal colour back.
    list.SelectItemByName("", false);
    EXPECT_EQ(list.GetSelectedName(), "");
    EXPECT_EQ(list.GetItem(2)->GetTextColour(), juce::Colour(0xFFC0C0C0));
}

TEST_F(SampleBankListTest, TheRowsLookIsTheListsDrawableAndWhatItLeavesUnsetComesFromItsParent)
{
    // Transparent white marks a hover colour that was not given. The parent's look sets one, yet
    // the rows do not take it over: of all the values, hover comes from the list alone.
    const juce::Colour unset(0x00FFFFFF);
    const std::string parentLook = R"(text-color="FFC0C0C0" bg-color="FF202020" border-color="FF00FF00" )"
                                   R"(border="1" border-thickness="2" rounded-corners-size="6" hover-color="FF0000FF")";
    // What the list and its parent are given, and the look expected of a row that is not selected.
    // Thickness and corners are written for a scale of 1 and multiplied by the list's scale in the
    // checks.
    const struct
    {
        const char* what;
        std::string list;
        std::string parent;
        juce::Colour text, background, border, hover;
        float thickness, corners;
    } cases[] = {
        {"all from the parent", "", parentLook, juce::Colour(0xFFC0C0C0), juce::Colour(0xFF202020),
         juce::Colour(0xFF00FF00), unset, 2.0f, 6.0f},
        {"the list's own win", R"(text-color="FFFFFFFF" bg-color="FF101010" hover-color="FF404040")", parentLook,
         juce::Colour(0xFFFFFFFF), juce::Colour(0xFF101010), juce::Colour(0xFF00FF00), juce::Colour(0xFF404040),
         2.0f, 6.0f},
        // A border the list switches off gives the rows none, whatever the thickness around.
        {"border switched off", R"(border="0")", parentLook, juce::Colour(0xFFC0C0C0), juce::Colour(0xFF202020),
         juce::Colour(0xFF00FF00), unset, 0.0f, 6.0f},
        // No text or border colour around: both are transparent. A thin border is at least a tenth of a pixel.
        {"no text colour, no border colour", R"(bg-color="FF101010" border="1" border-thickness="0.05")", "",
         juce::Colour(0x00000000), juce::Colour(0xFF101010), juce::Colour(0x00000000), unset, 0.1f, 0.0f},
    };
    SB::NewSampleBankList::Setup setup;
    setup.mDefaultUserBank = "Mine";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The last argument holds the attributes of the component around the list, from which the
        // values the list leaves out are taken.
        auto& list = BuildBanks(c.list, setup, c.parent);
        ASSERT_EQ(Rows(list), (std::vector<std::string>{"Bass", "Drums", "Mine"}));
        EXPECT_FLOAT_EQ(list.GetStyle().borderThickness, c.thickness * list.GetScale());
        EXPECT_FLOAT_EQ(list.GetStyle().cornerSize, c.corners * list.GetScale());
        // Selecting another row gives this one the normal look, border included.
        list.SelectItemByName("Drums", false);
        const SB::NewSampleBrowserItem& bass = *list.GetItem(0);
        EXPECT_EQ(bass.GetTextColour(), c.text);
        EXPECT_EQ(bass.GetBackgroundColour(), c.background);
        EXPECT_EQ(bass.GetBorderColour(), c.border);
        EXPECT_EQ(bass.GetHoverColour(), c.hover);
        // Repainting on mouse moves is switched on only where a hover colour would make a
        // difference.
        EXPECT_EQ(bass.IsRepaintingOnMouseActivity(), c.hover != unset);
    }
    // The inherited border and corners are what the row draws: a green edge, a corner left out.
    auto& list = BuildBanks("", setup, parentLook);
    list.SelectItemByName("Drums", false);
    SB::NewSampleBrowserItem& bass = *list.GetItem(0);
    const juce::Image shot = UiTest::RenderSnapshot(bass);
    // The middle of the top edge lies on the border, away from the rounded corners. The next
    // point, in the middle of the row, shows the background.
    EXPECT_TRUE(UiTest::PixelIs(shot, bass.getWidth() / 2, 0, juce::Colour(0xFF00FF00), 8));
    EXPECT_TRUE(UiTest::PixelIs(shot, bass.getWidth() / 2, bass.getHeight() / 2, juce::Colour(0xFF202020), 8));
    // The rounded corner leaves this pixel outside the border. The tolerance is wide on purpose,
    // so a corner that is merely close to green fails too.
    EXPECT_FALSE(UiTest::PixelIs(shot, 0, 0, juce::Colour(0xFF00FF00), 64));
}

TEST_F(SampleBankListTest, RemovingABankAsksFirstAndOnlyOkReportsTheNameAskedAbout)
{
    // A second user bank, so the removal is asked about a bank that is not the default one.
    MakeSample("Samples/User/Other/pad.wav", "330");
    SB::NewSampleBankList::Setup setup;
    setup.mDefaultUserBank = "Mine";
    auto& list = BuildBanks(R"(sample-type="loop")", setup);
    ASSERT_EQ(Rows(list), (std::vector<std::string>{"Bass", "Drums", "Mine", "Other"}));
    SB::NewSampleBrowserItem& other = *list.GetItem(3);
    // The remove button is shown while the pointer is over the row, so the row has to be entered
    // first. The point is at the left, away from the button.
    other.mouseEnter(ButtonTest::MouseAt(other, {2.0f, 2.0f}));
    ASSERT_TRUE(other.IsRemoveButtonShown());
    // The button is a square as high as the row, at the right edge.
    EXPECT_EQ(other.GetRemoveButtonBounds(), juce::Rectangle<int>(other.getWidth() - other.getHeight(), 0,
                                                                  other.getHeight(), other.getHeight()));

    const auto removeButton = other.GetRemoveButtonBounds().getCentre().toFloat();
    ButtonTest::Click(other, removeButton);
    EXPECT_TRUE(Popup().isVisible());
    EXPECT_EQ(PopupMessage(), ConfirmationOf("Other", "loop"));
    EXPECT_TRUE(mOwner.mSelected.empty()); // the press chose nothing
    // Button 1 turns the question down and button 0 is OK. After the refusal nothing may reach the
    // owner.
    ClickPopupButton(1);
    EXPECT_TRUE(mOwner.mRemoved.empty());

    ButtonTest::Click(other, removeButton);
    // The rows are rebuilt before the answer: the name asked about is what is reported.
    list.SetRootFolder(Root(), true, false, false);
    // The reference to the old row must not be used from here on, since the rebuild may have
    // destroyed it.
    ClickPopupButton(0);
    EXPECT_EQ(mOwner.mRemoved, (std::vector<std::string>{"Other"}));

    // A factory row has no button: a press there chooses the row.
    ButtonTest::Click(*list.GetItem(0), list.GetItem(0)->getLocalBounds().getCentre().toFloat().withX(
                                            static_cast<float>(list.GetItem(0)->getWidth() - 3)));
    // The press was three pixels from the right edge, where a user bank's row has its button. It
    // counted as a choice because the button is missing there, not because it missed it.
    EXPECT_EQ(mOwner.mSelected, (std::vector<std::pair<std::string, bool>>{{"Bass", true}}));
}

TEST_F(SampleBankListTest, RowsDrawTheirLogoAndRemoveButtonAsGlyphsOfTheIconFont)
{
    // Made before the list, so the rows and the lone glyphs they are compared with take their
    // fonts from the same registry.
    const Norvane::JuceNorvaneLib::Testing::ShippedFonts fonts;
    const juce::Colour text(0xFFC0C0C0);
    const juce::Colour background(0xFF202020);
    SB::NewSampleBankList::Setup setup;
    setup.mDefaultUserBank = "Mine";
    auto& list = BuildBanks(
        R"(text-color="FFC0C0C0" bg-color="FF202020" text-justify="r" text-font="Inter-SemiBold.ttf" fontsize="12" )"
        R"(text-x="10")",
        setup);
    ASSERT_EQ(Rows(list), (std::vector<std::string>{"Bass", "Drums", "Mine"}));
    SB::NewSampleBrowserItem& factory = *list.GetItem(0);
    SB::NewSampleBrowserItem& mine = *list.GetItem(2);
    const int h = mine.getHeight();
    // In a very low row the glyphs would be too small for the comparison to mean much.
    ASSERT_GT(h, 10);
    // The style's remove glyph is faint; a look given by the list shows it clearly.
    EXPECT_EQ(mine.GetRemoveColour(), text.withAlpha(static_cast<juce::uint8>(0x1A)));
    const juce::Rectangle<int> remove = mine.GetRemoveButtonBounds();
    mine.mouseEnter(ButtonTest::MouseAt(mine, {2.0f, 2.0f}));
    // The cases run in this order and build on each other: the user row stays hovered, then the
    // pointer moves onto the button, and then the selection changes. Moving one changes what the
    // later ones see.
    const struct
    {
        const char* what;
        SB::NewSampleBrowserItem* row;
        // Runs just before the snapshot and brings the row into the state that the case names.
        std::function<void()> before;
        juce::Rectangle<int> area;
        const char* glyph;
        float height;
        juce::Colour colour;
    } cases[] = {
        {"factory bank logo", &factory, [] {}, {0, 0, h, h}, SB::NewSampleBrowserItem::kFactoryBankGlyph, h * 0.6f,
         text},
        {"user bank logo", &mine, [] {}, {0, 0, h, h}, SB::NewSampleBrowserItem::kUserBankGlyph, h * 0.6f, text},
        {"remove glyph while the row is hovered", &mine, [] {}, remove, SB::NewSampleBrowserItem::kRemoveGlyph,
         h * 0.6f, text.withAlpha(static_cast<juce::uint8>(0x1A))},
        {"remove glyph under the pointer", &mine,
         [&] { mine.mouseMove(ButtonTest::MouseAt(mine, remove.getCentre().toFloat())); }, remove,
         SB::NewSampleBrowserItem::kRemoveGlyph, h * 0.6f, text},
        {"remove glyph after a selection look", &mine,
         [&] {
             // Applying a look raises the resting alpha of the glyph from 0x1A to 0xB2, about 70
             // percent. The pointer then has to leave the button, or the glyph would be drawn in
             // the full text colour.
             list.SelectItemByName("Drums", false);
             mine.mouseMove(ButtonTest::MouseAt(mine, {2.0f, 2.0f}));
         },
         remove, SB::NewSampleBrowserItem::kRemoveGlyph, h * 0.6f, text.withAlpha(static_cast<juce::uint8>(0xB2))},
    };
    for (const auto& c : cases)
    {
        c.before();
        const juce::Image shot = UiTest::RenderSnapshot(*c.row).getClippedImage(c.area);
        // Each area is a square of the row height, so its width serves as the side of the lone
        // image.
        const juce::Image alone = GlyphAlone(c.glyph, c.area.getWidth(), c.height, c.colour, background);
        int inked = 0;
        for (int y = 0; y < alone.getHeight(); ++y)
            for (int x = 0; x < alone.getWidth(); ++x)
                inked += alone.getPixelAt(x, y) != background ? 1 : 0;
        // Without this check a glyph missing from the font would compare one blank square with
        // another and pass.
        EXPECT_GT(inked, 10) << c.what << ": the glyph draws nothing";
        EXPECT_EQ(PixelsApart(shot, alone), 0) << c.what;
    }
    // The text starts right of the logo, in the list's own text font and justification.
    EXPECT_EQ(mine.GetIconOffset(), static_cast<int>(h * 0.9f));
    const juce::Font semiBold = Norvane::JuceNorvaneLib::Testing::ShippedFonts::Registry().GetFont("Inter-SemiBold.ttf");
    // Name and style are compared separately, because a regular cut of the same family could share
    // the name.
    EXPECT_EQ(mine.GetFont().getTypefaceName(), semiBold.getTypefaceName());
    EXPECT_EQ(mine.GetFont().getTypefaceStyle(), semiBold.getTypefaceStyle());
    EXPECT_FLOAT_EQ(mine.GetFont().getHeight(), 12.0f * list.GetScale());
    EXPECT_TRUE(juce::Justification(mine.GetJustification()).testFlags(juce::Justification::right));
    // The text starts at the logo's offset plus the 10 of text-x, and a square of the row height
    // stays free at the right for the remove button. In a row 34 high it starts at 40.
    EXPECT_EQ(mine.GetTextArea(), juce::Rectangle<int>(mine.GetIconOffset() + 10, 0,
                                                       mine.getWidth() - h - mine.GetIconOffset() - 10, h));
}

TEST_F(SampleBankListTest, AListOutsideAScrollingParentStopsTheBuildWithTheReason)
{
    // The popup is part of this description, so the parent that does not scroll is the only reason
    // left to fail.
    const bool built = Build(Description(UiTest::kMessagePopupDescription +
                                         R"(<newsamplebanklist title="Loose" x="0" y="0" w="200" h="100"/>)"));
    EXPECT_FALSE(built);
    EXPECT_NE(mBuilder->GetLastError().find("Parent of SampleBrowserList \"Loose\" should be a zoomablecomponent"),
              std::string::npos)
        << mBuilder->GetLastError();
    // Now the parent is right and the popup is left out. The list needs it for the removal
    // question, so the build is refused at once and not at the first press.
    EXPECT_FALSE(Build(Description(BankList(""))));
    EXPECT_NE(mBuilder->GetLastError().find("MessagePopup"), std::string::npos) << mBuilder->GetLastError();
}

} // namespace SampleBrowserTest
