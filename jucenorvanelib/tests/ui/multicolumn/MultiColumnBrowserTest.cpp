// The multi-column browsers on a fixture GUI over a fixture folder tree, driven through simulated
// keys and clicks: navigation, pre-selection, back and forward, random picks, the eased scrolling
// on an injected clock, files appearing and vanishing while open, deletion, user folders, saving,
// the dispatcher, and the family's tag table.

#include "MultiColumnTestSupport.h"

#include "PresetBrowser/Views/MultiColumn/MCBTemplateIcon.h"
#include "PresetBrowser/Views/MultiColumn/MCBDispatcher.h"
#include "PresetBrowser/Views/MultiColumn/MCBSeparator.h"
#include "PresetBrowser/Views/MultiColumn/MCBToolbarBrowser.h"
#include "Widgets/Button.h"
#include "Widgets/ListsMeters/ZoomableComponent.h"
#include "ui/CountingUndo.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <limits>

namespace MultiColumnTest {

namespace fs = std::filesystem;

class MultiColumnBrowserTest : public BrowserFixture
{
protected:
    // A dispatcher over the fixture's browser "Files" and a browser "Second" of the root folder
    // secondRoot; children are the dispatcher's own (its parameter).
    bool BuildDispatcher(const std::string& defaultBrowser, const std::string& secondRoot,
                         const std::string& children = "")
    {
        // The order of the children is the order of the indices: "Files" is browser 0 and "Second"
        // browser 1, which the tests rely on when they change the active browser by index. "Files"
        // is given an empty child string, so the parameters stay with the dispatcher.
        return BuildComponents(
            R"(<MCBDispatcher title="Dispatch" x="0" y="0" w="480" h="200" default-browser=")" + defaultBrowser +
            R"(">)" + children + FileBrowser(R"(animation-duration-ms="0")", "") +
            R"(<MCBFileBrowser title="Second" x="0" y="0" w="480" h="200" root-folder=")" + secondRoot +
            R"(" extensions=".wav" pre-selection="0" animation-duration-ms="0"/></MCBDispatcher>)");
    }
};

TEST_F(MultiColumnBrowserTest, EveryTagOfTheFamilyBuildsItsClass)
{
    // The three "Lone" components stand outside any browser, to show that each tag builds its
    // class by itself. The browser and the toolbar picker stand inside the dispatcher, which has
    // to find both of them.
    ASSERT_TRUE(BuildComponents(
        R"(<MCBBrowsertextitem title="LoneItem" list-names="A"/>)"
        R"(<MCBBrowserlistcontainer title="LoneList" number-of-column="3"/>)"
        R"(<MCBItemseparator title="LoneSeparator" list-names="A;;B" is-vertical="1"/>)"
        R"(<MCBDispatcher title="Dispatch" x="0" y="0" w="480" h="200">)" +
        FileBrowser(R"(item-template="Row" list-template="Column" separator-template="Line")",
                    R"(<MCBBrowsertextitem title="Row" w="160" h="20" list-names="x"/>)"
                    R"(<MCBBrowserlistcontainer title="Column" w="150" h="200"/>)"
                    R"(<MCBItemseparator title="Line" h="1" list-names="x"/>)") +
        R"(<MCBToolbarPresetBrowser title="Toolbar" x="0" y="0" w="480" h="200"/></MCBDispatcher>)"));
    EXPECT_NE(dynamic_cast<MC::MCBBrowserItem*>(FindBuilt("LoneItem")), nullptr);
    auto* list = dynamic_cast<MC::MCBBrowserListContainer*>(FindBuilt("LoneList"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetGridColumns(), 3);
    // A zoomable area whose content, named after it, is what its viewport shows; a clone likewise.
    EXPECT_NE(dynamic_cast<Norvane::JuceNorvaneLib::Widgets::ZoomableComponent*>(list), nullptr);
    EXPECT_EQ(list->GetContent().getName(), "LoneList_viewport");
    EXPECT_EQ(list->GetViewport().getViewedComponent(), &list->GetContent());
    const std::unique_ptr<MC::MCBBrowserListContainer> copy = list->Clone("copy");
    // The clone does not take over the number of columns: the source has 3 and the copy starts
    // with 1. It has a content of its own, named after the new title.
    EXPECT_EQ(copy->GetGridColumns(), 1);
    EXPECT_EQ(copy->GetViewport().getViewedComponent(), &copy->GetContent());
    EXPECT_EQ(copy->GetContent().getName(), "copy_viewport");
    auto* separator = dynamic_cast<MC::MCBSeparator*>(FindBuilt("LoneSeparator"));
    ASSERT_NE(separator, nullptr);
    // The empty piece between the two semicolons is dropped, so "A;;B" gives two names and not
    // three.
    EXPECT_EQ(separator->mListNames, (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(separator->mIsVertical);
    auto* dispatcher = dynamic_cast<MC::MCBDispatcher*>(FindBuilt("Dispatch"));
    ASSERT_NE(dispatcher, nullptr);
    EXPECT_EQ(dispatcher->GetBrowsers().size(), 2u);
    auto* files = dynamic_cast<MC::MCBFileBrowser*>(FindBuilt("Files"));
    ASSERT_NE(files, nullptr);
    // The declared templates shape the columns: 150 wide, rows 20 high.
    ASSERT_NE(files->GetList(0), nullptr);
    EXPECT_EQ(files->GetList(0)->getWidth(), 150);
    EXPECT_EQ(files->GetList(0)->GetItem(0)->getHeight(), 20);
    // Without a preset manager the toolbar picker shows nothing rather than failing.
    auto* toolbar = dynamic_cast<MC::MCBToolbarBrowser*>(FindBuilt("Toolbar"));
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->GetRoot()->GetChildCount(), 0u);
}

TEST_F(MultiColumnBrowserTest, ARowIsAButtonOnWhileItsEntryIsSelectedAndEveryCloneHasTheTemplatesButtonLook)
{
    const juce::Colour active(0xFF00A000);
    const juce::Colour knob(0xFFFF0000);
    ASSERT_TRUE(BuildComponents(FileBrowser(
        R"(pre-selection="0" close-on-click="0" animation-duration-ms="0" item-template="Row")",
        Params() + R"(<MCBBrowsertextitem title="Row" w="160" h="20" list-names="x" bg-color="FF202020" )"
                   R"(text-color="FFC0C0C0" text-color-active="FFFFFF00" bg-active-color="FF00A000" )"
                   R"(bg-color-pre-selected="FF5A4A20" switch="1" switch-w="6" switch-h="6" switch-color="FFFF0000"/>)")));
    auto* declared = dynamic_cast<MC::MCBBrowserItem*>(FindBuilt("Row"));
    ASSERT_NE(declared, nullptr);
    EXPECT_NE(dynamic_cast<Norvane::JuceNorvaneLib::Widgets::Button*>(declared), nullptr);
    // The row is a button and uses the button's attribute map, to which the pre-selected colours
    // also belong. The accessors are read through that map by name, as the description would
    // address them.
    const auto& map = declared->GetAttributesMap();
    EXPECT_EQ(map.GetName(), "button");
    EXPECT_EQ(static_cast<juce::Colour>(map.GetAttributeAccessor("bg-color-pre-selected").getter(*declared)),
              juce::Colour(0xFF5A4A20));
    // The description does not set this colour, so the accessor returns the default, a fully
    // transparent white.
    EXPECT_EQ(static_cast<juce::Colour>(map.GetAttributeAccessor("text-color-pre-selected").getter(*declared)),
              juce::Colour(0x00FFFFFF));

    auto* files = dynamic_cast<MC::MCBFileBrowser*>(FindBuilt("Files"));
    ASSERT_NE(files, nullptr);
    MC::MCBBrowserListContainer& column = *files->GetList(0);
    ASSERT_GE(column.GetItemCount(), 2u);
    // Fetches the row by index at each use rather than holding on to a pointer while clicks change
    // the column.
    const auto row = [&column](std::size_t index) { return column.GetItem(index); };
    // The clones carry the template's button attributes; the selected one is on.
    EXPECT_EQ(row(1)->GetToggleRecord().mBackgroundActiveColour, active);
    EXPECT_EQ(row(1)->GetLook().mTextOn, juce::Colour(0xFFFFFF00));
    EXPECT_TRUE(row(1)->GetSwitch().mEnabled);
    EXPECT_TRUE(row(0)->GetToggleState());
    EXPECT_FALSE(row(1)->GetToggleState());
    // The switch's knob is sought at the right end, x 150 of 160, for the row that is on, and at
    // the left end, x 10, for the one that is off. The background is sampled at (100, 1), away
    // from both places.
    const struct
    {
        std::size_t index;
        juce::Colour background;
        juce::Point<int> knobAt;
    } looks[] = {{0, active, {150, 10}}, {1, juce::Colour(0xFF202020), {10, 10}}};
    for (const auto& look : looks)
    {
        const juce::Image shot = UiTest::RenderSnapshot(*row(look.index));
        EXPECT_TRUE(UiTest::PixelIs(shot, 100, 1, look.background)) << look.index;
        EXPECT_TRUE(UiTest::PixelIs(shot, look.knobAt.x, look.knobAt.y, knob)) << look.index;
    }
    // A click turns a row on and a second click leaves it on: it is a choice, not a switch.
    for (int click = 0; click < 2; ++click)
    {
        // The second pass clicks a row that is already on. A plain toggle button would go off
        // there; the row must stay selected, and the row that was on before must stay off.
        ButtonTest::Click(*row(1));
        EXPECT_TRUE(row(1)->GetToggleState()) << click;
        EXPECT_EQ(row(1)->GetItemState(), MC::BrowserItemState::Selected) << click;
        EXPECT_FALSE(row(0)->GetToggleState()) << click;
    }
    EXPECT_EQ(Shown(files->GetCurrentNode()), "Keys");

    // The pointer entering a row, which covers its column, gives the browser the keys.
    mRoot->addToDesktop(0);
    mRoot->setVisible(true);
    EXPECT_FALSE(files->hasKeyboardFocus(true));
    row(2)->mouseEnter(ButtonTest::MouseAt(*row(2), {4.0f, 4.0f}));
    EXPECT_TRUE(files->hasKeyboardFocus(true));
    mRoot->removeFromDesktop();
}

TEST_F(MultiColumnBrowserTest, DeclaredColumnsComeFirstWithTheItemsAndSeparatorsThatNameThem)
{
    // Each column takes the item and separator whose list-names contain its title. "Row" names no
    // column, so it serves only through item-template, for the columns without an item of their
    // own.
    ASSERT_TRUE(BuildComponents(FileBrowser(
        R"(pre-selection="0" item-template="Row" animation-duration-ms="0")",
        Params() + R"(<MCBBrowsertextitem title="Row" w="150" h="20" list-names="x"/>)"
                   R"(<MCBBrowsertextitem title="Tall" w="120" h="30" list-names="First"/>)"
                   R"(<MCBItemseparator title="Rule" h="3" list-names="Second"/>)"
                   R"(<MCBBrowserlistcontainer title="First" w="120" h="200"/>)"
                   R"(<MCBBrowserlistcontainer title="Second" w="140" h="200"/>)")));
    auto* browser = dynamic_cast<MC::MCBFileBrowser*>(FindBuilt("Files"));
    ASSERT_NE(browser, nullptr);
    ASSERT_NE(browser->GetList(1), nullptr);
    EXPECT_EQ(browser->GetList(0)->getName(), "First");
    EXPECT_EQ(browser->GetList(1)->getName(), "Second");
    EXPECT_EQ(browser->GetList(1)->getX(), 120) << "declared columns are laid out side by side";
    // Their own item for the first, the browser's for the second, with the separator naming it.
    EXPECT_EQ(browser->GetList(0)->GetItemTemplate()->getHeight(), 30);
    // The stride is the item height plus the separator height. "First" has 30 and no separator,
    // "Second" has 20 + 3 = 23, and the column made later has the plain 20.
    EXPECT_EQ(browser->GetList(0)->GetRowStride(), 30);
    EXPECT_EQ(browser->GetList(1)->GetRowStride(), 23);
    EXPECT_EQ(Rows(*browser, 0), (std::vector<std::string>{"Bass", "Keys", "Pads", "u1"}));
    EXPECT_EQ(Rows(*browser, 1), (std::vector<std::string>{"b1", "b2"}));
    // The declared items and separators are out of sight; a third column is made as usual.
    EXPECT_FALSE(FindBuilt("Tall")->isShowing());
    EXPECT_FALSE(FindBuilt("Rule")->isShowing());
    // Pads and then Warm are opened so that a third column is needed beyond the two declared ones.
    ClickRow(*browser, 0, 2);
    ClickRow(*browser, 1, 0);
    ASSERT_NE(browser->GetList(2), nullptr);
    EXPECT_EQ(Rows(*browser, 2), (std::vector<std::string>{"w1"}));
    EXPECT_EQ(browser->GetList(2)->GetRowStride(), 20);
}

TEST_F(MultiColumnBrowserTest, MissingTemplatesAndPopupsAreReportedByName)
{
    // The popups are declared here, so the only thing that can stop the build is the item template
    // that nobody declares. The error must carry its name so that the description's author can
    // find it.
    const std::string items = mFolder.Write(
        "Test_gui.xml", Description(UiTest::kMessagePopupDescription + kTextInputPopup +
                                    FileBrowser(R"(item-template="Nope")")));
    mStoreBuilder = std::make_unique<UiTest::ParamStoreBuilder>(mStore, mRoot.get());
    EXPECT_FALSE(mStoreBuilder->BuildUI(items, "", "", false, nullptr));
    EXPECT_NE(mStoreBuilder->GetLastError().find("The declared item template Nope could not be found !"),
              std::string::npos)
        << mStoreBuilder->GetLastError();

    // The second description leaves out the text input popup and names no template. Each attempt
    // uses a builder of its own, so the error read below belongs to this attempt alone.
    const std::string noInput = mFolder.Write("Test_gui.xml", Description(UiTest::kMessagePopupDescription +
                                                                         FileBrowser("")));
    mStoreBuilder = std::make_unique<UiTest::ParamStoreBuilder>(mStore, mRoot.get());
    EXPECT_FALSE(mStoreBuilder->BuildUI(noInput, "", "", false, nullptr));
    EXPECT_NE(mStoreBuilder->GetLastError().find("TextInputPopup"), std::string::npos)
        << mStoreBuilder->GetLastError();
}

TEST_F(MultiColumnBrowserTest, KeysAndClicksWalkTheColumnsAndPublishTheChosenFile)
{
    MC::MCBFileBrowser& browser =
        BuildBrowser(R"(pre-selection="0" close-on-click="0" close-on-return="0" animation-duration-ms="0")");
    EXPECT_EQ(Rows(browser, 0), (std::vector<std::string>{"Bass", "Keys", "Pads", "u1"}));
    EXPECT_EQ(Rows(browser, 1), (std::vector<std::string>{"b1", "b2"}));
    EXPECT_EQ(Shown(browser.GetCurrentNode()), "b1");

    // A key that moves nothing is reported as not handled. The same holds below for the right key
    // on a file, the left key in the first column and a letter.
    EXPECT_FALSE(browser.keyPressed(juce::KeyPress(juce::KeyPress::upKey))); // the first entry: no wrap
    EXPECT_TRUE(browser.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(Shown(browser.GetCurrentNode()), "b2");
    // One choice writes two parameters, the full path and the shown name, and sends the signals
    // for the entry, its parent and its first-column ancestor. For a file directly inside a
    // first-column folder the last two are the same, here "Bass".
    EXPECT_EQ(Text(kItem), Content("Factory/Bass/b2.wav"));
    EXPECT_EQ(Text(kItemName), "b2");
    EXPECT_EQ(mRecorder.Last("ItemNameChanged"), "b2");
    EXPECT_EQ(mRecorder.Last("ParentItemNameChanged"), "Bass");
    EXPECT_EQ(mRecorder.Last("FirstColumnItemNameChanged"), "Bass");
    EXPECT_EQ(mRecorder.Last("ItemPathChanged"), Content("Factory/Bass/b2.wav"));

    // Down past a folder's last file goes on into the next folder.
    EXPECT_TRUE(browser.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    // Crossing into the next folder has to do three things at once: change the current entry,
    // refill the second column with the new folder's files and move the first column's selection
    // to row 1.
    EXPECT_EQ(Shown(browser.GetCurrentNode()), "k1");
    EXPECT_EQ(Rows(browser, 1), (std::vector<std::string>{"k1"}));
    EXPECT_EQ(browser.GetList(0)->GetSelectedIndex(), 1);

    // Left and right move the keyboard to the column they reach: it alone asks for the focus.
    const auto focusWanted = [&] {
        std::vector<bool> wanted;
        for (std::size_t i = 0; i < browser.GetNumColumns(); ++i)
            wanted.push_back(browser.GetList(i)->getWantsKeyboardFocus());
        return wanted;
    };
    EXPECT_FALSE(browser.keyPressed(juce::KeyPress(juce::KeyPress::rightKey))); // a file has no content
    EXPECT_TRUE(browser.keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
    // Going left makes the parent folder the current entry, but its column of files stays open,
    // which is why two columns are still listed below.
    EXPECT_EQ(Shown(browser.GetCurrentNode()), "Keys");
    EXPECT_EQ(browser.GetActiveColumn(), 0u);
    EXPECT_EQ(focusWanted(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(browser.keyPressed(juce::KeyPress(juce::KeyPress::leftKey))); // first column
    EXPECT_TRUE(browser.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_EQ(Shown(browser.GetCurrentNode()), "k1");
    EXPECT_EQ(browser.GetActiveColumn(), 1u);
    EXPECT_EQ(focusWanted(), (std::vector<bool>{false, true}));

    ClickRow(browser, 0, 2);
    EXPECT_EQ(Shown(browser.GetCurrentNode()), "Pads");
    EXPECT_EQ(Rows(browser, 1), (std::vector<std::string>{"Warm"}));
    ClickRow(browser, 1, 0);
    EXPECT_EQ(Rows(browser, 2), (std::vector<std::string>{"w1"}));
    ClickRow(browser, 2, 0);
    EXPECT_EQ(Text(kItem), Content("Factory/Pads/Warm/w1.wav"));
    // At the third level the two names part: the parent is "Warm" while the first column's entry
    // is "Pads".
    EXPECT_EQ(mRecorder.Last("ParentItemNameChanged"), "Warm");
    EXPECT_EQ(mRecorder.Last("FirstColumnItemNameChanged"), "Pads");
    // The entry that was current before w1 is Warm, so a single step back leads there.
    CallSlot(browser, "Back");
    EXPECT_EQ(Shown(browser.GetCurrentNode()), "Warm");

    ClickRow(browser, 0, 3);
    EXPECT_EQ(Shown(browser.GetCurrentNode()), "u1");
    // A file in the first column has no content to show, so the deeper columns go away. Its parent
    // is the root, whose display name is then sent as the parent name.
    EXPECT_EQ(browser.GetNumColumns(), 1u);
    EXPECT_EQ(mRecorder.Last("ParentItemNameChanged"), std::string(browser.GetRoot()->GetDisplayName()));
    EXPECT_EQ(mRecorder.Last("FirstColumnItemNameChanged"), "u1");
    EXPECT_FALSE(browser.keyPressed(juce::KeyPress('x')));
}

TEST_F(MultiColumnBrowserTest, SteppingOntoAFolderOpensItsFirstEntriesDownToAFile)
{
    MC::MCBFileBrowser& browser =
        BuildBrowser(R"(pre-selection="0" close-on-click="0" close-on-return="0" animation-duration-ms="0")");
    // The browser starts on b1 in the second column. The left key moves to the folder column
    // first, so that the down keys step over folders rather than files.
    ASSERT_TRUE(browser.keyPressed(juce::KeyPress(juce::KeyPress::leftKey))); // b1 -> Bass
    ASSERT_TRUE(browser.keyPressed(juce::KeyPress(juce::KeyPress::downKey))); // Keys
    ASSERT_TRUE(browser.keyPressed(juce::KeyPress(juce::KeyPress::downKey))); // Pads
    EXPECT_EQ(Shown(browser.GetCurrentNode()), "Pads");
    // Landing on Pads opens Warm and then w1, which makes three columns, yet the current entry
    // stays Pads and the keyboard stays in column 0. The opened entries are a preview of the way
    // down and not a choice.
    ASSERT_EQ(browser.GetNumColumns(), 3u);
    EXPECT_EQ(Rows(browser, 1), (std::vector<std::string>{"Warm"}));
    EXPECT_EQ(Rows(browser, 2), (std::vector<std::string>{"w1"}));
    EXPECT_EQ(browser.GetActiveColumn(), 0u);

    // Stepping back onto a folder of files drops the deeper column.
    ASSERT_TRUE(browser.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(Shown(browser.GetCurrentNode()), "Keys");
    EXPECT_EQ(browser.GetNumColumns(), 2u);
    EXPECT_EQ(Rows(browser, 1), (std::vector<std::string>{"k1"}));
}

TEST_F(MultiColumnBrowserTest, AChoiceWritesItsParametersInGesturesAsOneUndoStep)
{
    MC::MCBFileBrowser& browser = BuildBrowser(R"(pre-selection="0" animation-duration-ms="0")");
    UiTest::CountingUndo undo;
    // The browser is given a function that returns the undo system rather than the object itself,
    // so the lambda hands out the address of the local counter.
    browser.SetUndoSystem([&undo] { return &undo; });
    // Building may already have written to the store, so both records are emptied and hold only
    // what the click causes.
    mStore.mGestures.clear();
    mStore.mDataWrites.clear();
    ClickRow(browser, 1, 1);
    // Each parameter has a complete gesture of its own, begun and ended before the next one
    // starts: first the path, then the name. Both fall into one undo step, so a single undo takes
    // back the whole choice.
    EXPECT_EQ(mStore.mGestures, (std::vector<std::pair<std::uint32_t, bool>>{
                                    {kItem, true}, {kItem, false}, {kItemName, true}, {kItemName, false}}));
    EXPECT_EQ(mStore.mDataWrites.size(), 2u);
    EXPECT_EQ(undo.mClosed, 1);
    EXPECT_FALSE(undo.mOpen);
    ClickRow(browser, 0, 1); // a folder: nothing written
    // Opening a folder writes nothing, so it must not close an empty undo step either.
    EXPECT_EQ(undo.mClosed, 1);
    EXPECT_EQ(mStore.mDataWrites.size(), 2u);
}

TEST_F(MultiColumnBrowserTest, APreSelectedFileIsChosenOnlyByReturnValidateOrADoubleClick)
{
    // pre-selection is not set and is on by default. With select-on-click off, a single click only
    // marks the row, so the current entry, the signals and the parameters must all stay as they
    // were.
    MC::MCBFileBrowser& browser = BuildBrowser(
        R"(select-on-click="0" close-on-click="0" close-on-escape="0" animation-duration-ms="0")");
    ClickRow(browser, 1, 1);
    EXPECT_EQ(Shown(browser.GetPreSelectedNode()), "b2");
    EXPECT_EQ(Shown(browser.GetCurrentNode()), "b1");
    EXPECT_EQ(browser.GetList(1)->GetPreSelectedIndex(), 1);
    EXPECT_EQ(mRecorder.Last("ItemNameChanged"), "<none>");
    EXPECT_EQ(Text(kItem), "");

    // With close-on-escape off the key is not handled, so it stays free for other components and
    // the listener is not told to hide.
    EXPECT_FALSE(browser.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(mRecorder.mHidden, 0);
    EXPECT_TRUE(browser.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(Shown(browser.GetCurrentNode()), "b2");
    EXPECT_EQ(mRecorder.Last("ItemNameChanged"), "b2");
    // Only the closing on a click and on Escape was switched off. Return both takes the entry and
    // closes, so the listener counts one hiding.
    EXPECT_EQ(mRecorder.mHidden, 1); // close-on-return

    // Arrows move the pre-selection; "Validate" takes it.
    EXPECT_TRUE(browser.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(Shown(browser.GetPreSelectedNode()), "b1");
    EXPECT_EQ(Shown(browser.GetCurrentNode()), "b2");
    // The chosen row keeps its chosen look while the pre-selection leaves it.
    EXPECT_EQ(browser.GetList(1)->GetItem(1)->GetItemState(), MC::BrowserItemState::Selected);
    CallSlot(browser, "Validate");
    EXPECT_EQ(Shown(browser.GetCurrentNode()), "b1");
}

// The chosen rows' colour set through the browser holds for the columns it shows and for those
// it makes afterwards, which are cloned from its templates.
TEST_F(MultiColumnBrowserTest, TheChosenRowsColourAlsoReachesColumnsMadeLater)
{
    MC::MCBFileBrowser& browser =
        BuildBrowser(R"(pre-selection="0" close-on-click="0" animation-duration-ms="0")");
    // Exactly two columns exist when the colour is set; the third is made later and is the one
    // that could miss it.
    ASSERT_EQ(browser.GetNumColumns(), 2u);
    const juce::Colour colour(0xFF112233);
    // The slot takes the colour as text in the notation of the description, eight hex digits with
    // alpha first.
    CallSlot(browser, "SetItemsBGActiveColor", "FF112233");
    for (std::size_t column = 0; column < 2; ++column)
        EXPECT_EQ(browser.GetList(column)->GetItem(0)->GetLook().mBackgroundOn, colour) << column;

    ClickRow(browser, 0, 2);
    ClickRow(browser, 1, 0);
    ASSERT_EQ(browser.GetNumColumns(), 3u);
    MC::MCBBrowserListContainer& made = *browser.GetList(2);
    // The template is checked as well as the row: rows are cloned from it, so a template with the
    // old colour would bring that colour back as soon as the column is filled again.
    EXPECT_EQ(made.GetItemTemplate()->GetLook().mBackgroundOn, colour);
    ASSERT_NE(made.GetItem(0), nullptr);
    EXPECT_EQ(made.GetItem(0)->GetLook().mBackgroundOn, colour);
    ClickRow(browser, 2, 0);
    EXPECT_EQ(made.GetItem(0)->GetItemState(), MC::BrowserItemState::Selected);
}

// A grid column's entries are chosen by clicks: a browser with one answers no key, not even Escape.
TEST_F(MultiColumnBrowserTest, ABrowserWithAGridColumnLeavesEveryKeyToOthers)
{
    // "Grid" declares three entries side by side. One such column is enough to switch off the keys
    // for the whole browser, although "Column" is an ordinary list.
    ASSERT_TRUE(BuildComponents(FileBrowser(
        R"(pre-selection="0" animation-duration-ms="0" item-template="Row" list-template="Column")",
        Params() + R"(<MCBBrowsertextitem title="Row" w="150" h="22" list-names="x"/>)"
                   R"(<MCBBrowserlistcontainer title="Column" w="160" h="100"/>)"
                   R"(<MCBBrowserlistcontainer title="Grid" number-of-column="3" w="470" h="100"/>)")));
    auto& browser = dynamic_cast<MC::MCBFileBrowser&>(*FindBuilt("Files"));
    // The recorder is attached by hand here, so that a browser closing on Return or Escape would
    // show up in mHidden.
    browser.SetListener(&mRecorder);
    const std::string before = Shown(browser.GetCurrentNode());
    for (const int key : {juce::KeyPress::downKey, juce::KeyPress::upKey, juce::KeyPress::rightKey,
                          juce::KeyPress::leftKey, juce::KeyPress::returnKey, juce::KeyPress::escapeKey})
        EXPECT_FALSE(browser.keyPressed(juce::KeyPress(key))) << key;
    EXPECT_EQ(Shown(browser.GetCurrentNode()), before);
    EXPECT_EQ(mRecorder.mHidden, 0);
    ClickRow(browser, 0, 1);
    EXPECT_EQ(Shown(browser.GetCurrentNode()), "Keys") << "a click still chooses";
}

TEST_F(MultiColumnBrowserTest, RandomPicksDrawFromTheWholeTreeOrFromTheCurrentEntrysFamily)
{
    // Each line lists a family of entries that may be drawn from together. Empty pieces are
    // skipped, so the first line means Bass and Keys, and a name that matches no entry, such as
    // Strings, adds nothing.
    mFolder.Write("random.txt", "Bass;;Keys;\nPads;Strings\n");
    MC::MCBFileBrowser& browser = BuildBrowser(R"(pre-selection="0" animation-duration-ms="0")");
    // The source captures draw by reference, so assigning a new value fixes the next pick. The
    // leaves in tree order are b1, b2, k1, w1 and u1, and 4 % 5 picks the last.
    unsigned draw = 4;
    browser.SetRandomSource([&draw] { return draw; });
    CallSlot(browser, "SelectRandom");
    EXPECT_EQ(Shown(browser.GetCurrentNode()), "u1"); // 4 % 5 leaves

    MC::MCBFileBrowser& family = BuildBrowser(
        R"(pre-selection="0" animation-duration-ms="0" random-restriction-file="random.txt")");
    family.SetRandomSource([&draw] { return draw; });
    // From b1, under Bass: Bass and Keys only (b1, b2, k1).
    for (unsigned value : {0u, 1u, 2u, 3u, 5u})
    {
        // Each pick changes the current entry, and the family follows from that entry, so b1 is
        // chosen again before every draw.
        ClickRow(family, 0, 0);
        ClickRow(family, 1, 0);
        draw = value;
        CallSlot(family, "SelectRandom");
        const std::string picked = Shown(family.GetCurrentNode());
        EXPECT_TRUE(picked == "b1" || picked == "b2" || picked == "k1") << value << ": " << picked;
        // Three leaves are in the family: value 3 comes round to b1 again, and 5 % 3 = 2 gives k1.
        EXPECT_EQ(picked, (std::vector<std::string>{"b1", "b2", "k1"})[value % 3]);
    }
    // Under Pads only Pads' line applies ("Strings" names no entry).
    ClickRow(family, 0, 2);
    ClickRow(family, 1, 0);
    ClickRow(family, 2, 0);
    // The family of Pads holds a single leaf, so 7 % 1 = 0 and any other draw ends on w1.
    draw = 7;
    CallSlot(family, "SelectRandom");
    EXPECT_EQ(Shown(family.GetCurrentNode()), "w1");
}

TEST_F(MultiColumnBrowserTest, ColumnsScrollIntoViewEasedOnTheInjectedClockAndRetargetWithoutRestarting)
{
    MC::MCBFileBrowser& browser = BuildBrowser(R"(pre-selection="0")");
    // The view is narrowed only after the build, so the columns are wider than the view from here
    // on and have to scroll.
    browser.setSize(200, 200);
    // A quarter of the largest value is far beyond any start time taken from the real clock, so a
    // scroll begun during the build counts as long over. It also leaves ample room for the
    // nanoseconds added below without overflow.
    constexpr std::int64_t kLater = std::numeric_limits<std::int64_t>::max() / 4;
    std::int64_t now = kLater;
    browser.SetClock([&now] { return now; });
    browser.AnimationStep(); // ends what the build started
    EXPECT_FALSE(browser.IsAnimating());
    EXPECT_EQ(browser.GetViewPosition(), 0); // two columns of 160 fit the 480 it was built with

    now = kLater + 1'000'000'000;
    const std::int64_t start = now;
    // The target brings the right edge of the last column to the edge of the view. Columns are 160
    // wide, so two need 320 - 200 = 120 and three need 480 - 200 = 280. The clock does not move
    // between the two clicks.
    ClickRow(browser, 0, 2); // Pads: in a view of 200 the second column needs 120
    ClickRow(browser, 1, 0); // Warm: a third column retargets to 280
    EXPECT_TRUE(browser.IsAnimating());
    EXPECT_EQ(browser.GetScrollTarget(), 280);
    // InQuad squares the elapsed share: 125 of 250 ms is 0.5, which gives 0.25, and a quarter of
    // 280 is 70.
    now = start + 125'000'000; // half the 250 ms: InQuad has gone a quarter of the way
    browser.AnimationStep();
    EXPECT_EQ(browser.GetViewPosition(), 280 / 4);
    // One millisecond past the duration, the step must land exactly on the target and end the
    // animation, not run beyond it.
    now = start + 251'000'000;
    browser.AnimationStep();
    EXPECT_FALSE(browser.IsAnimating());
    EXPECT_EQ(browser.GetViewPosition(), 280);

    // With a duration of 0 the view jumps within the click itself, so no animation step is called
    // before the position is read.
    MC::MCBFileBrowser& instant = BuildBrowser(R"(pre-selection="0" animation-duration-ms="0")");
    instant.setSize(200, 200);
    ClickRow(instant, 0, 2);
    ClickRow(instant, 1, 0);
    EXPECT_FALSE(instant.IsAnimating());
    EXPECT_EQ(instant.GetViewPosition(), 280);
}

TEST_F(MultiColumnBrowserTest, FilesAppearingAndVanishingWhileOpenAreShownAtTheNextRefreshWithoutHarm)
{
    MC::MCBFileBrowser& browser = BuildBrowser(R"(pre-selection="0" animation-duration-ms="0")");
    // The disk is changed behind the browser's back: one file goes, one appears and a whole folder
    // vanishes, while the shown tree still lists the old state.
    fs::remove(Content("Factory/Bass/b2.wav"));
    mFolder.Write("Content/Factory/Bass/b3.wav", "RIFF");
    fs::remove_all(Content("Factory/Keys"));
    // The shown tree is older than the disk: moving and deleting on it must not fail.
    EXPECT_TRUE(browser.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(Shown(browser.GetCurrentNode()), "b2");
    // The file is already gone, so the deletion reports failure, and the row stays until a refresh
    // reads the disk again.
    EXPECT_FALSE(browser.DeleteItem(browser.GetCurrentNode()));
    EXPECT_EQ(Rows(browser, 1), (std::vector<std::string>{"b1", "b2"}));

    // The refresh brings the tree in line with the disk: b3 appears, and b2 and the folder Keys
    // go.
    CallSlot(browser, "RefreshData");
    EXPECT_EQ(Rows(browser, 0), (std::vector<std::string>{"Bass", "Pads", "u1"}));
    EXPECT_EQ(Rows(browser, 1), (std::vector<std::string>{"b1", "b3"}));
    // With both roots gone the tree is empty. There is then no current entry, and a key must be
    // answered as not handled instead of stepping from a null node.
    fs::remove_all(Content("Factory"));
    fs::remove_all(Content("User"));
    CallSlot(browser, "RefreshData");
    EXPECT_TRUE(Rows(browser, 0).empty());
    EXPECT_EQ(browser.GetCurrentNode(), nullptr);
    EXPECT_FALSE(browser.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
}

TEST_F(MultiColumnBrowserTest, DeletingAsksFirstAndRemovesOnlyTheFileOfTheBrowsersOwnFolders)
{
    MC::MCBFileBrowser& browser = BuildBrowser(R"(pre-selection="0" animation-duration-ms="0")");
    ClickRow(browser, 1, 1);
    // Asking and deleting are separate steps: the file is still there after Cancel, button 1, and
    // goes only with Ok, button 0.
    browser.DeleteItemWithConfirmation(browser.GetCurrentNode());
    ASSERT_TRUE(Popup().isVisible());
    ClickPopupButton(1); // Cancel
    EXPECT_TRUE(fs::exists(Content("Factory/Bass/b2.wav")));

    browser.DeleteItemWithConfirmation(browser.GetCurrentNode());
    ClickPopupButton(0); // Ok
    EXPECT_FALSE(fs::exists(Content("Factory/Bass/b2.wav")));
    EXPECT_EQ(Rows(browser, 1), (std::vector<std::string>{"b1"}));
    // The deleted entry was the current one, so the selection has to move to an entry that still
    // exists, here the remaining file of the folder.
    EXPECT_EQ(Shown(browser.GetCurrentNode()), "b1");

    // A folder with content is never removed with it.
    EXPECT_FALSE(browser.DeleteItem(browser.GetRoot()->GetChild(0)));
    EXPECT_TRUE(fs::exists(Content("Factory/Bass/b1.wav")));
}

// The child's title is the template's title plus "_DeleteIcon", and each cloned row renames its
// copy after itself. The control spans x 140 to 156 of a 160 wide row, so the tests use x 10 for
// the row, 145 for the control and 170 for outside.
const std::string kRowWithDeleteIcon =
    R"(<MCBBrowsertextitem title="Row" w="160" h="20" list-names="x">)"
    R"(<smartcomponent title="Row_DeleteIcon" x="140" y="2" w="16" h="16" bg-color="FFE04040"/>)"
    R"(</MCBBrowsertextitem>)";

TEST_F(MultiColumnBrowserTest, ARemovableRowShowsItsDeleteControlWhileHoveredAndItsClickAsksToRemoveIt)
{
    const SoundDesignMarkerRoot root(mFolder, mFolder.Path().string());
    // The marker has to be written before the browser is built. Without the mode the user's row
    // would still have its control, but hovering would not show it.
    root.Markers({{"sounddesignmode.txt", "1"}});
    ASSERT_TRUE(BuildComponents(FileBrowser(R"(pre-selection="0" animation-duration-ms="0" item-template="Row")",
                                            Params() + kRowWithDeleteIcon)));
    auto& browser = dynamic_cast<MC::MCBFileBrowser&>(*FindBuilt("Files"));
    ASSERT_EQ(Rows(browser, 0), (std::vector<std::string>{"Bass", "Keys", "Pads", "u1"}));
    // The user's file has a control, out of sight.
    MC::MCBBrowserItem& user = *browser.GetList(0)->GetItem(3);
    MC::MCBTemplateIcon* icon = user.GetDeleteIcon();
    // The pointer is read many times below, so the test stops here if the row has none.
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getName(), user.getName() + "_DeleteIcon");
    EXPECT_EQ(icon->getBounds(), juce::Rectangle<int>(140, 2, 16, 16));
    EXPECT_FALSE(icon->isVisible());

    user.mouseEnter(ButtonTest::MouseAt(user, {10.0f, 10.0f}, {}));
    EXPECT_TRUE(icon->isVisible());
    // Leaving the row for its own control keeps the control; leaving it elsewhere hides it.
    user.mouseExit(ButtonTest::MouseAt(user, {145.0f, 8.0f}, {}));
    EXPECT_TRUE(icon->isVisible());
    user.mouseExit(ButtonTest::MouseAt(user, {170.0f, 8.0f}, {}));
    EXPECT_FALSE(icon->isVisible());

    user.mouseEnter(ButtonTest::MouseAt(user, {10.0f, 10.0f}, {}));
    // The click asks through the same popup as any other deletion and removes nothing by itself;
    // the file and its row go only after Ok. The row is gone then, so neither user nor icon is
    // used again.
    ButtonTest::Click(*icon);
    ASSERT_TRUE(Popup().isVisible());
    ClickPopupButton(0); // Ok
    EXPECT_FALSE(fs::exists(Content("User/u1.wav")));
    EXPECT_EQ(Rows(browser, 0), (std::vector<std::string>{"Bass", "Keys", "Pads"}));
}

TEST_F(MultiColumnBrowserTest, AFolderRowShowsItsDeclaredMarkWhilePreSelectedAndALeafHasNone)
{
    ASSERT_TRUE(BuildComponents(FileBrowser(
        R"(pre-selection="1" animation-duration-ms="0" item-template="Row")",
        Params() + R"(<MCBBrowsertextitem title="Row" w="160" h="20" list-names="x" bg-color-pre-selected="FF305070">)"
                   R"(<smartcomponent title="Row_SubMenuIcon" x="144" y="4" w="12" h="12" bg-color="FFE0E0E0"/>)"
                   R"(</MCBBrowsertextitem>)")));
    auto& browser = dynamic_cast<MC::MCBFileBrowser&>(*FindBuilt("Files"));
    ASSERT_EQ(Rows(browser, 0), (std::vector<std::string>{"Bass", "Keys", "Pads", "u1"}));
    MC::MCBBrowserItem& folder = *browser.GetList(0)->GetItem(2);
    // A file opens no further column, so its clone leaves the mark out entirely instead of keeping
    // a hidden one.
    EXPECT_EQ(browser.GetList(0)->GetItem(3)->GetSubMenuIcon(), nullptr);
    MC::MCBTemplateIcon* mark = folder.GetSubMenuIcon();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->getName(), folder.getName() + "_SubMenuIcon");
    // The mark keeps the place declared in the template; only its name changes with the row.
    EXPECT_EQ(mark->getBounds(), juce::Rectangle<int>(144, 4, 12, 12));

    // Shown where the keyboard is, whether the entry is also the selection or not.
    const std::vector<std::pair<MC::BrowserItemState, bool>> states = {
        {MC::BrowserItemState::PreSelected, true},
        {MC::BrowserItemState::Selected, false},
        {MC::BrowserItemState::SelectedAndPreSelected, true},
        {MC::BrowserItemState::Normal, false},
    };
    // The states are set directly on the row, so the check covers the mark alone, without clicks
    // or keys. Being selected does not show it: only the two states that include the pre-selection
    // do.
    for (const auto& [state, shown] : states)
    {
        folder.SetItemState(state);
        EXPECT_EQ(mark->isVisible(), shown) << static_cast<int>(state);
    }
}

TEST_F(MultiColumnBrowserTest, AScrollAreaAroundTheColumnsIsWhatTheViewMovesAndMustBeOne)
{
    // The area shows "Columns" as its attached content, and the browser is told about both by
    // name: the area is what scrolls, and the inner component is what holds the columns.
    const std::string columns = R"(<zoomablecomponent title="Area" attached_comp="Columns" x="0" y="0" w="200" h="200">)"
                                R"(<smartcomponent title="Columns" x="0" y="0" w="200" h="200"/></zoomablecomponent>)";
    ASSERT_TRUE(BuildComponents(FileBrowser(
        R"(pre-selection="0" animation-duration-ms="0" zoomable-component="Area" list-container="Columns")",
        Params() + columns)));
    auto& browser = dynamic_cast<MC::MCBFileBrowser&>(*FindBuilt("Files"));
    auto& area = dynamic_cast<Norvane::JuceNorvaneLib::Widgets::ZoomableComponent&>(*FindBuilt("Area"));
    ClickRow(browser, 0, 2); // Pads
    ClickRow(browser, 1, 0); // Warm: the third column needs the view at 280
    // The area's viewport and the browser must report the same position. The target is three
    // columns of 160 less the view of 200, which is 280.
    EXPECT_EQ(area.GetViewport().getViewPositionX(), 280);
    EXPECT_EQ(browser.GetViewPosition(), 280);
    // The columns' container is as wide as the columns: the area's scroll bar reaches them all.
    EXPECT_GE(FindBuilt("Columns")->getWidth(), 3 * 160);

    // The same title now belongs to a plain component. The name is found but the type is wrong,
    // and the error has to say so rather than call the child missing.
    const std::string wrong = R"(<smartcomponent title="Area" x="0" y="0" w="200" h="200"/>)";
    // The first builder and the components it made go before the second attempt, so that the new
    // description is built on an empty root and its titles meet no earlier ones.
    mStoreBuilder.reset();
    mRoot->DeleteAllChildren();
    mStoreBuilder = std::make_unique<UiTest::ParamStoreBuilder>(mStore, mRoot.get());
    EXPECT_FALSE(mStoreBuilder->BuildUI(
        mFolder.Write("Test_gui.xml", Description(UiTest::kMessagePopupDescription + kTextInputPopup +
                                                  FileBrowser(R"(zoomable-component="Area")", Params() + wrong))),
        "", "", false, nullptr));
    EXPECT_NE(mStoreBuilder->GetLastError().find("Mandatory child Area was found but didn't have the expected type"),
              std::string::npos)
        << mStoreBuilder->GetLastError();
}

TEST_F(MultiColumnBrowserTest, OnlyTheSoundDesignModeOffersFactoryRowsForRemovalAndShowsTheControlOnHover)
{
    const SoundDesignMarkerRoot root(mFolder, mFolder.Path().string());
    ASSERT_TRUE(BuildComponents(FileBrowser(R"(pre-selection="0" animation-duration-ms="0" item-template="Row")",
                                            Params() + kRowWithDeleteIcon)));
    auto& browser = dynamic_cast<MC::MCBFileBrowser&>(*FindBuilt("Files"));
    // A case is a set of marker files with their contents, followed by whether the mode counts as
    // on.
    struct Case
    {
        std::vector<std::pair<std::string, std::string>> markers;
        bool soundDesign; // factory rows get a control, and hovering shows it
    };
    // The mode is on when its marker exists with any tested content but "0": an empty file
    // switches it on just as "1" does. The validator marker has no influence, alone or beside a
    // marker that says "0".
    const std::vector<Case> cases = {
        {{}, false},
        {{{"sounddesignmode.txt", "1"}}, true},
        {{{"sounddesignmode.txt", ""}}, true},
        {{{"sounddesignmode.txt", "0"}}, false},
        {{{"validatormode.txt", ""}}, false},
        {{{"sounddesignmode.txt", "0"}, {"validatormode.txt", ""}}, false},
    };
    for (const Case& c : cases)
    {
        root.Markers(c.markers);
        // The markers changed after the build, so a refresh is needed before the rows reflect
        // them. The row references are taken again in every round for the same reason.
        browser.RefreshData();
        const std::string what = c.markers.empty() ? "no marker" : c.markers.front().first + "=" + c.markers.front().second;
        ASSERT_EQ(Rows(browser, 0), (std::vector<std::string>{"Bass", "Keys", "Pads", "u1"})) << what;
        MC::MCBBrowserItem& factory = *browser.GetList(0)->GetItem(0);
        MC::MCBBrowserItem& user = *browser.GetList(0)->GetItem(3);
        // A factory row without the mode has no control at all, while a user's row has one in
        // every case.
        EXPECT_EQ(factory.GetDeleteIcon() != nullptr, c.soundDesign) << what;
        ASSERT_NE(user.GetDeleteIcon(), nullptr) << what << ": the user's own file is removable";
        for (MC::MCBBrowserItem* row : {&factory, &user})
        {
            if (row->GetDeleteIcon() == nullptr)
                continue;
            row->mouseEnter(ButtonTest::MouseAt(*row, {10.0f, 10.0f}, {}));
            // For the user's row this checks visibility apart from existence: its control is there
            // without the mode but stays hidden even under the pointer.
            EXPECT_EQ(row->GetDeleteIcon()->isVisible(), c.soundDesign) << what << " " << row->GetItemText();
            row->mouseExit(ButtonTest::MouseAt(*row, {170.0f, 8.0f}, {}));
        }
    }
}

TEST_F(MultiColumnBrowserTest, ASampleFolderBrowserListsTheKindFoldersOfTheSamplesFolderOrElseTheResources)
{
    const std::string samples = mFolder.MakeFolder("Samples");
    // The same kind folder exists in both layouts with different files: below Samples the order is
    // Factory or User and then Loops, and in the resources it is Loops and then Factory. The rows
    // therefore tell which place was read.
    mFolder.Write("Samples/Factory/Loops/f1.wav", "RIFF");
    mFolder.Write("Samples/User/Loops/u1.wav", "RIFF");
    mFolder.Write("Loops/Factory/r1.wav", "RIFF");
    UiTest::RootSamplesManager manager;
    manager.mRoot = samples;
    const struct
    {
        Norvane::JuceNorvaneLib::ISamplesManager* manager;
        std::vector<std::string> rows;
        std::vector<bool> factory;
        fs::path userDirectory;
    } cases[] = {
        // The kind comes first below the samples folder, and the saves go to User/Loops/User.
        {&manager, {"f1", "u1"}, {true, false}, fs::path(samples) / "User/Loops/User"},
        // An instrument without samples browses its resources as a resources browser would.
        {nullptr, {"r1"}, {true}, mFolder.Path() / "Loops/User/User"},
    };
    for (const auto& c : cases)
    {
        // The samples manager has to be in place before the build, which is when the browser
        // settles on its folders. The second round passes null and so tests the fall back to the
        // resources.
        mSamples = c.manager;
        ASSERT_TRUE(BuildComponents(R"(<MCBFileBrowser title="Files" x="0" y="0" w="480" h="200" root-folder="Loops" )"
                                    R"(extensions=".wav" uses-sample-folder="1" create-user-directory="1" )"
                                    R"(pre-selection="0" animation-duration-ms="0"/>)"));
        auto& browser = dynamic_cast<MC::MCBFileBrowser&>(*FindBuilt("Files"));
        EXPECT_EQ(Rows(browser, 0), c.rows) << c.rows.front();
        // The factory flag follows the folder a file was found in, so f1 and r1 carry it and u1
        // does not.
        for (std::size_t row = 0; row < c.factory.size(); ++row)
            EXPECT_EQ(browser.GetItemInfo(0, row).mFactory, c.factory[row]) << c.rows[row];
        EXPECT_EQ(browser.GetUserDirectory(), c.userDirectory);
        // create-user-directory makes the save folder during the build; the test creates neither
        // of the two.
        EXPECT_TRUE(fs::is_directory(c.userDirectory)) << c.userDirectory;
    }
}

TEST_F(MultiColumnBrowserTest, UserFoldersAreListedStoredOutsideTheResourcesAndNeverDeletedFromDisk)
{
    MC::MCBFileBrowser& browser = BuildBrowser(R"(pre-selection="0" animation-duration-ms="0")");
    const std::string mine = fs::path(mFolder.Write("Mine/loop.wav", "RIFF")).parent_path().string();
    CallSlot(browser, "AddUserFolder", mine);
    // The second path leads to the same folder by way of "..". Paths are normalised before they
    // are compared, so the folder is listed once.
    CallSlot(browser, "AddUserFolder", mine + "/../Mine");
    EXPECT_EQ(browser.GetUserFolders(), (std::vector<std::string>{mine}));
    const fs::path list = mFolder.Path() / "config/Norvane/UserFolders/folders.json";
    EXPECT_EQ(browser.GetUserFoldersFile(), list);
    // Reading the file back shows that the list was stored at once and not only kept in memory.
    // The check after it makes sure that nothing was written beside the resources.
    EXPECT_EQ(MC::ReadUserFolderList(list), (std::vector<std::string>{mine}));
    EXPECT_FALSE(fs::exists(mFolder.Path() / "folders.json"));
    EXPECT_EQ(Rows(browser, 0), (std::vector<std::string>{"Bass", "Keys", "Mine", "Pads", "u1"}));

    // A user folder's content is the user's own library: no deletion, not even a question.
    MC::MCBTreeNode* mineNode = browser.GetRoot()->GetChild(2);
    browser.DeleteItemWithConfirmation(mineNode->GetChild(0));
    EXPECT_FALSE(Popup().isVisible());
    EXPECT_FALSE(browser.GetItemInfo(0, 0).mRemovable);

    // The file system root and a folder that does not exist are both refused with a message. The
    // popup is dismissed each time so that the next round starts without one, and the list keeps
    // its single folder.
    for (const std::string& refused : {std::string("/"), std::string("/no/such/folder")})
    {
        CallSlot(browser, "AddUserFolder", refused);
        EXPECT_TRUE(Popup().isVisible()) << refused;
        ClickPopupButton(0);
        EXPECT_EQ(browser.GetUserFolders().size(), 1u) << refused;
    }

    // Removing the folder entry itself does ask. Ok then takes it off the list and out of the
    // stored file, while the folder and its file stay on disk.
    browser.DeleteItemWithConfirmation(browser.GetRoot()->GetChild(2));
    ASSERT_TRUE(Popup().isVisible());
    ClickPopupButton(0);
    EXPECT_TRUE(browser.GetUserFolders().empty());
    EXPECT_TRUE(MC::ReadUserFolderList(list).empty());
    EXPECT_TRUE(fs::exists(mine + "/loop.wav"));
    EXPECT_EQ(Rows(browser, 0), (std::vector<std::string>{"Bass", "Keys", "Pads", "u1"}));
}

TEST_F(MultiColumnBrowserTest, SaveAsTakesOnlyPlainNamesAsksBeforeReplacingAndSelectsTheSavedFile)
{
    MC::MCBFileBrowser& browser =
        BuildBrowser(R"(pre-selection="0" animation-duration-ms="0" create-user-directory="1")");
    ASSERT_TRUE(fs::is_directory(browser.GetUserDirectory()));
    std::vector<std::string> saved;
    DUI::SignalInfo info;
    ASSERT_TRUE(browser.GetSignal("SaveFile", info));
    // The signal is handed over as a pointer inside a boost::any, and the cast must name its exact
    // type or it throws.
    boost::any_cast<boost::signals2::signal<void(const std::string&)>*>(info.mValue)->connect(
        [&saved](const std::string& path) {
            saved.push_back(path);
            // The handler plays the application's part: the browser only sends the path, and
            // whoever listens writes the file. Without the write there would be no saved file for
            // the browser to select afterwards.
            std::ofstream(path) << "RIFF";
        });
    // Refused are the empty name, a leading space, a closing dot and anything with a path
    // separator, which could lead out of the user folder. No signal may be sent for them.
    for (const char* refused : {"", " Pad", "Pad.", "../evil", "a/b"})
        EXPECT_FALSE(browser.SaveAsNamed(refused)) << refused;
    EXPECT_TRUE(saved.empty());

    EXPECT_TRUE(browser.SaveAsNamed("Pad"));
    const std::string target = (browser.GetUserDirectory() / "Pad.wav").string();
    EXPECT_EQ(saved, (std::vector<std::string>{target}));
    ASSERT_NE(browser.GetCurrentNode(), nullptr);
    // The two paths may be spelled differently while naming the same file, so both are normalised
    // before the comparison.
    EXPECT_EQ(fs::path(browser.GetCurrentNode()->GetPath()).lexically_normal(), fs::path(target).lexically_normal());
    EXPECT_EQ(mRecorder.Last("ItemNameChanged"), "Pad");

    // The result is true although nothing has been saved yet: the name was accepted and the
    // question is open. The count stays at 1 after Cancel and rises to 2 only with Ok.
    EXPECT_TRUE(browser.SaveAsNamed("Pad"));
    ASSERT_TRUE(Popup().isVisible());
    EXPECT_EQ(saved.size(), 1u);
    ClickPopupButton(1);
    EXPECT_EQ(saved.size(), 1u);
    EXPECT_TRUE(browser.SaveAsNamed("Pad"));
    ClickPopupButton(0);
    EXPECT_EQ(saved.size(), 2u);

    // A plain save goes to the current entry's own file and sends the signal at once, without the
    // question about replacing.
    CallSlot(browser, "Save");
    EXPECT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved.back(), browser.GetCurrentNode()->GetPath());
}

TEST_F(MultiColumnBrowserTest, AStoredItemSelectsItsFileAndAMissingOneFallsBackNamingTheStoredFile)
{
    // The parameter holds a fixed block of 512 bytes with the path at its front, and the zeros
    // behind it end the text. It is filled before the build, so the browser finds the item while
    // it is being set up.
    mStore.mParams[kItem].mData.assign(512, 0);
    const std::string stored = Content("Factory/Keys/k1.wav");
    std::copy(stored.begin(), stored.end(), mStore.mParams[kItem].mData.begin());
    MC::MCBFileBrowser& browser = BuildBrowser(R"(pre-selection="0" animation-duration-ms="0")");
    EXPECT_EQ(Shown(browser.GetCurrentNode()), "k1");
    EXPECT_EQ(browser.GetList(0)->GetSelectedIndex(), 1);

    const std::string gone = Content("Factory/Keys/Gone.wav");
    // Zeroing the block again keeps any bytes of the earlier path from trailing behind the new
    // one.
    mStore.mParams[kItem].mData.assign(512, 0);
    std::copy(gone.begin(), gone.end(), mStore.mParams[kItem].mData.begin());
    // The store was changed directly, so the browser has to be told by hand.
    browser.OnParamValueChanged(kItem);
    // The selection falls back to the first file of the tree. The name signal still carries the
    // stored file's name, "Gone", while the path signal is empty because there is no such file to
    // point to.
    EXPECT_EQ(Shown(browser.GetCurrentNode()), "b1");
    EXPECT_EQ(mRecorder.Last("ItemNameChanged"), "Gone");
    EXPECT_EQ(mRecorder.Last("ItemPathChanged"), "");
}

TEST_F(MultiColumnBrowserTest, DescriptionFilesReshapeTheTreeAndTheDummyEntryWritesEmptyNames)
{
    // The two names differ in the case of their prefix and must still end up together under one
    // "Sub".
    mFolder.Write("Content/Factory/Bass/Sub - Deep.wav", "RIFF");
    mFolder.Write("Content/Factory/Bass/sub - Warm.wav", "RIFF");
    // Keys go away unless legacy content is on (the first column's entries are named by their
    // full paths); ill-formed and empty lines are skipped.
    mFolder.Write("reorder.txt", Content("Factory/Keys") + ";##ROOT;##LEGACY\nill-formed line\n\n");
    MC::MCBFileBrowser& browser = BuildBrowser(R"(pre-selection="0" animation-duration-ms="0" dummy-item="None" )"
                                               R"(merge-similar-node-delimiter=" - " reorder-file="reorder.txt")");
    // The dummy entry has a fixed place after the factory entries and before the user's; sorted by
    // name it would stand ahead of Pads.
    EXPECT_EQ(Rows(browser, 0), (std::vector<std::string>{"Bass", "Pads", "None", "u1"}));
    MC::MCBTreeNode* bass = browser.GetRoot()->GetChild(0);
    ASSERT_NE(bass->FindChild("Sub"), nullptr);
    EXPECT_EQ(bass->FindChild("Sub")->GetChildCount(), 2u);

    // A real file is chosen first so that the name parameter holds a value. Otherwise the empty
    // texts after choosing the dummy entry would prove nothing.
    ClickRow(browser, 0, 3);
    EXPECT_EQ(Text(kItemName), "u1");
    ClickRow(browser, 0, 2);
    EXPECT_TRUE(browser.GetCurrentNode()->mIsDummy);
    EXPECT_EQ(Text(kItem), "");
    EXPECT_EQ(Text(kItemName), "");

    // The legacy parameter brings the removed entries back.
    mStore.mParams[kLegacy].mValue = 1.0f;
    browser.OnParamValueChanged(kLegacy);
    EXPECT_TRUE(browser.IsLegacyActivated());
    EXPECT_EQ(Rows(browser, 0), (std::vector<std::string>{"Bass", "Keys", "Pads", "None", "u1"}));
}

TEST_F(MultiColumnBrowserTest, TheDispatcherShowsOneBrowserAndRepeatsOnlyTheActiveOnesSignals)
{
    ASSERT_TRUE(BuildDispatcher("Second", "Content"));
    auto& dispatcher = dynamic_cast<MC::MCBDispatcher&>(*FindBuilt("Dispatch"));
    auto& first = dynamic_cast<MC::IMCBBrowser&>(*FindBuilt("Files"));
    auto& second = dynamic_cast<MC::IMCBBrowser&>(*FindBuilt("Second"));
    EXPECT_EQ(dispatcher.GetActiveBrowser(), &second);
    EXPECT_TRUE(second.isVisible());
    EXPECT_FALSE(first.isVisible());

    std::vector<std::string> names;
    DUI::SignalInfo info;
    ASSERT_TRUE(dispatcher.GetSignal("ItemNameChanged", info));
    boost::any_cast<boost::signals2::signal<void(const std::string&)>*>(info.mValue)->connect(
        [&names](const std::string& name) { names.push_back(name); });
    // A hidden browser still handles a key given to it directly, but the dispatcher must not pass
    // its signal on, so the list of names stays empty.
    first.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    EXPECT_TRUE(names.empty());
    // The dispatcher passes the key to the active browser, which moves from its first file, b1, to
    // b2.
    EXPECT_TRUE(dispatcher.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(names, (std::vector<std::string>{"b2"}));

    DUI::SignalInfo slot;
    ASSERT_TRUE(dispatcher.GetSlot("ChangeActiveBrowserIndex", slot));
    boost::any_cast<std::function<void(int)>>(slot.mValue)(0);
    EXPECT_EQ(dispatcher.GetActiveBrowser(), &first);
    EXPECT_TRUE(first.isVisible());
    EXPECT_FALSE(second.isVisible());
    // The dispatcher has two browsers, so 5 is out of range. It then has no active browser at all,
    // and the one shown before is hidden.
    boost::any_cast<std::function<void(int)>>(slot.mValue)(5);
    EXPECT_EQ(dispatcher.GetActiveBrowser(), nullptr);
    EXPECT_FALSE(first.isVisible());
    CallSlot(dispatcher, "Next"); // nothing to act on: only logged
}

TEST_F(MultiColumnBrowserTest, TheDispatcherTurnsToTheBrowserThatHoldsTheStoredItemOrTakesTheFocus)
{
    mFolder.Write("Other/Factory/o1.wav", "RIFF");
    // The dispatcher watches the stored item through a parameter of its own, declared as its
    // child; this is how it learns of items that the active browser does not hold.
    ASSERT_TRUE(BuildDispatcher("Files", "Other", R"(<multiple_params title="selected-item" param="Item"/>)"));
    auto& dispatcher = dynamic_cast<MC::MCBDispatcher&>(*FindBuilt("Dispatch"));
    auto& first = dynamic_cast<MC::IMCBBrowser&>(*FindBuilt("Files"));
    auto& second = dynamic_cast<MC::IMCBBrowser&>(*FindBuilt("Second"));
    ASSERT_EQ(dispatcher.GetActiveBrowser(), &first);
    std::vector<int> changes;
    DUI::SignalInfo info;
    ASSERT_TRUE(dispatcher.GetSignal("ActiveBrowserChanged", info));
    boost::any_cast<boost::signals2::signal<void(int)>*>(info.mValue)->connect(
        [&changes](int index) { changes.push_back(index); });
    // Only fills the parameter's block; the loop below sends the notification. An empty path
    // leaves all 512 bytes at zero, which reads as no item.
    const auto store = [this](const std::string& path) {
        mStore.mParams[kItem].mData.assign(512, 0);
        std::copy(path.begin(), path.end(), mStore.mParams[kItem].mData.begin());
    };

    // The expected changes add up over the steps, since the same list keeps growing. The second
    // and third step repeat {1} because an empty or unknown item leaves the active browser alone,
    // and the last one adds 0.
    const struct
    {
        const char* what;
        std::function<void()> act;
        MC::IMCBBrowser* active;
        std::vector<int> changes;
    } steps[] = {
        {"an item only the second holds", [&] { store((mFolder.Path() / "Other/Factory/o1.wav").string()); },
         &second, {1}},
        {"an empty item", [&] { store(""); }, &second, {1}},
        {"an item nobody holds", [&] { store(Content("Factory/Keys/none.wav")); }, &second, {1}},
        {"an item of the first", [&] { store(Content("Factory/Keys/k1.wav")); }, &first, {1, 0}},
    };
    for (const auto& step : steps)
    {
        step.act();
        dispatcher.OnParamValueChanged(kItem);
        EXPECT_EQ(dispatcher.GetActiveBrowser(), step.active) << step.what;
        EXPECT_EQ(changes, step.changes) << step.what;
    }

    // The index already active changes nothing; a click into the other browser gives it the keyboard.
    DUI::SignalInfo slot;
    ASSERT_TRUE(dispatcher.GetSlot("ChangeActiveBrowserIndex", slot));
    // Browser 0 is already active after the last step, so the call must not send the signal again.
    boost::any_cast<std::function<void(int)>>(slot.mValue)(0);
    EXPECT_EQ(changes, (std::vector<int>{1, 0}));
    // The focus change is delivered by hand with a mouse click as its cause, and the dispatcher
    // answers by making that browser active, showing it and sending its index.
    second.focusGained(juce::Component::focusChangedByMouseClick);
    EXPECT_EQ(dispatcher.GetActiveBrowser(), &second);
    EXPECT_TRUE(second.isVisible());
    EXPECT_FALSE(first.isVisible());
    EXPECT_EQ(changes, (std::vector<int>{1, 0, 1}));
}

} // namespace MultiColumnTest
