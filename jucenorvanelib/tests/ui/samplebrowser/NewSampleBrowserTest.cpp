// The sample browser panel over a real samples root: its bound parameters and their roles, where
// a stored path puts the browser, choosing and cueing (one gesture and one undo step each), the
// steps across banks, the views, imports into the user banks and deletions that stay inside them.

#include "SampleBrowserPanelFixture.h"

#include "SampleBrowser/Views/SampleFolderExplorer.h"

#include <fstream>
#include <iterator>

namespace SampleBrowserTest {

namespace fs = std::filesystem;

// Adds two helpers to the panel fixture. The tests drive the browser through its public calls and
// named slots, then compare three things: the parameter texts in the store, the signals last seen
// and the files on disk.
class NewSampleBrowserTest : public SampleBrowserPanelFixture
{
protected:
    // Calls the handler directly, so the reload has happened before the next line and no message
    // loop is needed. The kind says whether the samples or the banks are read again.
    static void Deliver(SB::NewSampleBrowser& browser, std::int32_t kind)
    {
        browser.handleMessage(SB::NewSampleBrowser::ReloadMessage(kind));
    }
    // Reads in binary mode, so two files can be compared byte for byte. A file that cannot be
    // opened gives an empty text, so check that a file exists before trusting a comparison of its
    // contents.
    static std::string FileText(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(NewSampleBrowserTest, MalformedDescriptionsAreRefusedWithTheirReason)
{
    // One panel description and its outcome. An empty error means that the build must succeed; any
    // other text must occur somewhere in the builder's last error.
    struct Case
    {
        std::string attributes;
        std::string params;
        // Copied to mWithManager before the build. With false there is no samples manager to name
        // the samples root, and the build has to stop for that reason.
        bool manager;
        std::string error;
    };
    const std::string selector = R"(<multiple_params title="current-sample" param="Slot"/>)";
    const std::vector<Case> cases{
        {"", Params(), true, ""},
        // A selector of two values for one sample path.
        {"", Params(selector), true, "Invalid correspondance between current slot discrete values and nb of samples"},
        {"", R"(<multiple_params title="sample-path-1" param="Plain"/>)", true, "Sample path param must be a data"},
        {"", Params(), false, "sample root folder not defined"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        mWithManager = c.manager;
        const bool built = BuildStore(Panel(c.attributes, c.params));
        EXPECT_EQ(built, c.error.empty());
        // Looks for a part of the message, so the builder may put its own context around the
        // reason. The whole message is printed when the part is not found.
        if (!c.error.empty())
        {
            EXPECT_NE(mStoreBuilder->GetLastError().find(c.error), std::string::npos) << mStoreBuilder->GetLastError();
        }
    }
    // The last case switched the manager off. It has to be back, or the two builds below could
    // fail for the missing samples root and not for the reason they look for.
    mWithManager = true;
    // Gives the default bank and the default sample but leaves out the default user bank, which is
    // a required attribute.
    const std::string missing = R"(<newsamplebrowser title="SB" default-bank="Drums" default-sample="x">)" + Params() +
                                Children() + "</newsamplebrowser>";
    EXPECT_FALSE(BuildStore(missing));
    EXPECT_NE(mStoreBuilder->GetLastError().find("Attribute (default-user-bank) required not defined"),
              std::string::npos);
    // Cuts the children off where the sample list's element begins, which drops the list and
    // whatever follows it. If the title were not found, the text would stay whole, the build would
    // succeed and the next line would fail.
    const std::string noSampleList = Panel("", Params(), Children().substr(0, Children().find("<zoomablecomponent title=\"SBSampleList")));
    EXPECT_FALSE(BuildStore(noSampleList));
    EXPECT_NE(mStoreBuilder->GetLastError().find("couldn't find sample list component"), std::string::npos)
        << mStoreBuilder->GetLastError();
}

TEST_F(NewSampleBrowserTest, SlotsTakeTheirPathParametersInAscendingIdOrder)
{
    // Binds sample-path-2 before sample-path-1, so the expected order can come only from the ids
    // and not from the order in the description.
    SB::NewSampleBrowser& browser = BuildPanel(
        "", R"(<multiple_params title="sample-path-2" param="Path2"/><multiple_params title="sample-path-1" param="Path1"/>)"
            R"(<multiple_params title="my-sample-path" param="Cue"/><multiple_params title="current-sample" param="Slot"/>)");
    EXPECT_EQ(browser.GetRoles().mSamplePathIds, (std::vector<std::uint32_t>{kPath1, kPath2}));
    EXPECT_EQ(browser.GetRoles().mCueId, -1); // "my-sample-path" is bound but plays no role
    EXPECT_EQ(browser.CurrentSamplePathId(), kPath1);
    // The current slot is still the first one, so this fills the second slot's path behind the
    // browser's back.
    SetPath(kPath2, Sample("User/Mine/lead.wav"));
    EXPECT_EQ(browser.GetParamBank(), "Drums"); // not the current slot: nothing moves
    // The top of the range picks the second of the two slots. No path is written here: the browser
    // must take up the one stored in Path2 above, which moves its bank from Drums to Mine.
    mStore.SetFromHost(kSlot, 1.0f);
    EXPECT_EQ(browser.CurrentSamplePathId(), kPath2);
    EXPECT_EQ(browser.GetParamBank(), "Mine");
    EXPECT_EQ(LastSignal("FileNameChanged"), "lead");
}

TEST_F(NewSampleBrowserTest, AStoredPathPutsTheBrowserInTheBankThatHoldsIt)
{
    SB::NewSampleBrowser& browser = BuildPanel();
    struct Case
    {
        std::string path;
        // Inside the samples root this is the kind folder, Factory or User. For a path elsewhere
        // it is the name of the folder above the bank, and it is empty when the bank lies directly
        // below the file system root.
        std::string root;
        std::string bank;
        std::string fileName;
    };
    const std::string outside = mFolder.Path().string() + "/SamplesX/Other/hat.wav";
    const std::vector<Case> cases{
        {Sample("User/Mine/lead.wav"), "User", "Mine", "lead"},
        {Sample("Factory/Bass/sub.wav"), "Factory", "Bass", "sub"},
        // Under the root but in no kind folder: the factory default bank.
        {Sample("Loose/odd.wav"), "Factory", "Drums", "odd"},
        // A sibling folder whose name only begins like the root's is not under it.
        {outside, "SamplesX", "Other", "hat"},
        {"/elsewhere/snare.wav", "", "elsewhere", "snare"},
        // The empty path stands for the default sample.
        {"", "Factory", "Drums", "No sample"},
    };
    // All cases run on the same panel, so each must also replace the location the one before it
    // left. The empty path at the end has to lead back from a foreign folder to the factory
    // default bank.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        SetPath(kPath1, c.path);
        EXPECT_EQ(browser.GetParamRoot(), c.root);
        EXPECT_EQ(browser.GetParamBank(), c.bank);
        EXPECT_EQ(LastSignal("FileNameChanged"), c.fileName);
        // This signal carries the full stored path, unlike FileNameChanged, which carries the name
        // without folder and extension. For the empty path both give the default sample's name.
        EXPECT_EQ(LastSignal("SamplePathChanged"), c.path.empty() ? "No sample" : c.path);
    }
    SetPath(kPath1, Sample("User/Mine/pluck.wav"));
    // The shown bank is separate from the parameter's bank; showing the browser brings the two
    // together, so lists and marked row follow the stored path.
    browser.Show();
    EXPECT_TRUE(browser.isVisible());
    EXPECT_EQ(browser.GetShownRoot(), "User");
    EXPECT_EQ(browser.GetBankList()->GetSelectedName(), "Mine");
    EXPECT_EQ(Rows(*browser.GetSampleList()), (std::vector<std::string>{"lead", "pluck"}));
    // User banks have no leading "No sample" row, so lead is row 0 and pluck is row 1. In Drums,
    // the default bank, the same positions are shifted by one.
    EXPECT_EQ(browser.GetSampleList()->GetSelectedIndex(true), 1u);
    // Another bank shown: no sample of it is marked.
    browser.OnBankSelected("Bass", true);
    EXPECT_EQ(browser.GetSampleList()->GetSelectedIndex(true), SB::NewSampleBrowserList::kNoSelection);
}

TEST_F(NewSampleBrowserTest, ChoosingOrCueingASampleIsOneGestureAndOneUndoStep)
{
    // The arrow keys are to write the cue parameter here and not the sample path, which is what
    // use-cue-item on the sample list is for.
    SB::NewSampleBrowser& browser = BuildPanel("", Params(), Children(R"(use-cue-item="1")"));
    browser.Show();
    ASSERT_EQ(Rows(*browser.GetSampleList()), (std::vector<std::string>{"No sample", "kick", "snare"}));
    // Drops whatever building and showing recorded, so the comparison below sees only the gesture
    // of the choice.
    mStore.mGestures.clear();
    browser.GetSampleList()->ChooseItem(2, true);
    EXPECT_EQ(Text(kPath1), Sample("Factory/Drums/snare.wav"));
    // The flag is true for the start of a gesture and false for its end. One pair on the path
    // parameter means that the choice was neither split nor nested, and that the cue parameter was
    // left alone.
    EXPECT_EQ(mStore.mGestures, (std::vector<std::pair<std::uint32_t, bool>>{{kPath1, true}, {kPath1, false}}));
    EXPECT_EQ(mUndo.mClosed, 1);
    EXPECT_FALSE(mUndo.mOpen);
    EXPECT_EQ(LastSignal("FileNameChanged"), "snare");
    EXPECT_EQ(browser.GetSampleList()->GetSelectedIndex(true), 2u);

    // Down cues the next sample into the cue parameter, leaving the chosen one.
    EXPECT_TRUE(browser.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    // The first press went round from snare, row 2, to the leading row 0. Only the second press,
    // from row 0 to kick in row 1, is to be seen in the gestures.
    mStore.mGestures.clear();
    EXPECT_TRUE(browser.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(Text(kCue), Sample("Factory/Drums/kick.wav"));
    EXPECT_EQ(Text(kPath1), Sample("Factory/Drums/snare.wav"));
    EXPECT_EQ(mStore.mGestures, (std::vector<std::pair<std::uint32_t, bool>>{{kCue, true}, {kCue, false}}));
    // The count runs on from the choice, since only the gestures were cleared: one step for
    // choosing snare and one for each of the two key presses.
    EXPECT_EQ(mUndo.mClosed, 3);
    // Return chooses the cued sample; the leading entry chooses no sample.
    EXPECT_TRUE(browser.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(Text(kPath1), Sample("Factory/Drums/kick.wav"));
    browser.GetSampleList()->ChooseItem(0, true);
    // The leading entry is stored as an empty path; "No sample" is only the name shown for it.
    EXPECT_EQ(Text(kPath1), "");
    EXPECT_EQ(LastSignal("FileNameChanged"), "No sample");
    // False means that the key was not used, and JUCE then offers it to the parent component.
    EXPECT_FALSE(browser.keyPressed(juce::KeyPress('x')));
    // Escape closes the browser and is left to the parent.
    EXPECT_FALSE(browser.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(browser.isVisible());
}

TEST_F(NewSampleBrowserTest, APathLongerThanTheParameterHoldsIsRefusedWithAMessage)
{
    SB::NewSampleBrowser& browser = BuildPanel();
    // One slash, 251 letters and four characters of extension make 256, the longest path accepted
    // here. With one more slash in front it is 257 and refused.
    const std::string fits = "/" + std::string(251, 'a') + ".wav";
    // Stops at once if the text has another length, since the rest would then say nothing about
    // the limit.
    ASSERT_EQ(fits.size(), 256u);
    // No such file exists. The path is stored as it is given, so only its length matters here.
    browser.OnSampleSelected(fits, false, 0);
    EXPECT_EQ(Text(kPath1), fits);
    browser.OnSampleSelected("/" + fits, false, 0);
    // The refused path is not cut to fit: the parameter keeps the whole of its earlier value.
    EXPECT_EQ(Text(kPath1), fits);
    EXPECT_EQ(StorePopupMessage(), "Failed to load sample: Sample path is too long.");
}

TEST_F(NewSampleBrowserTest, StepsGoOnIntoTheNextOrPreviousBankThatHoldsSamples)
{
    // A bank without samples must appear in the bank list and still be stepped over. The user bank
    // Default, which is empty as well, gives the same case a second time.
    fs::create_directories(fs::path(Root()) / "Factory/Empty");
    SB::NewSampleBrowser& browser = BuildPanel();
    SetPath(kPath1, Sample("Factory/Drums/snare.wav"));
    browser.Show();
    ASSERT_EQ(Rows(*browser.GetBankList()), (std::vector<std::string>{"Bass", "Drums", "Empty", "Default", "Mine"}));
    const auto slot = UiTest::SlotOf<void()>(browser, "LoadNext");
    // From snare, the last of Drums, the steps pass over Empty and Default to lead, then pluck.
    // After the last bank they go round to sub in Bass, and then to the leading entry of Drums,
    // which is the empty path.
    const std::vector<std::string> forward{Sample("User/Mine/lead.wav"), Sample("User/Mine/pluck.wav"),
                                           Sample("Factory/Bass/sub.wav"), ""};
    for (const std::string& expected : forward)
    {
        slot();
        EXPECT_EQ(Text(kPath1), expected);
    }
    const auto previous = UiTest::SlotOf<void()>(browser, "LoadPrevious");
    previous(); // from the leading entry of Drums back into Bass
    EXPECT_EQ(Text(kPath1), Sample("Factory/Bass/sub.wav"));
    previous(); // from the first bank round to the last
    // A step back enters a bank at its end, so Mine is entered at pluck and not at lead.
    EXPECT_EQ(Text(kPath1), Sample("User/Mine/pluck.wav"));
}

TEST_F(NewSampleBrowserTest, LoadInSampleRootTakesABankAndASampleName)
{
    SB::NewSampleBrowser& browser = BuildPanel();
    const auto load = UiTest::SlotOf<void(const std::string&)>(browser, "LoadInSampleRoot");
    // The accepted form is a bank and a sample with one slash between them. These have no slash,
    // two slashes, a bank that would lead out of the kind folder, and an empty bank.
    for (const char* ignored : {"Bass", "a/b/c", "../sub.wav", "/x"})
    {
        load(ignored);
        // The writes are not cleared between the rounds, so a write by any earlier name, or by
        // building the panel, would show here too.
        EXPECT_EQ(mStore.mDataWrites.size(), 0u) << ignored;
    }
    load("Bass/sub.wav");
    EXPECT_EQ(browser.GetShownBank(), "Bass");
    EXPECT_EQ(Text(kPath1), "sub.wav");
    load("Drums/No sample");
    // The name of the leading entry is turned into the empty path, just as when its row is chosen.
    EXPECT_EQ(Text(kPath1), "");
}

TEST_F(NewSampleBrowserTest, ImportsCopyIntoAFreeNameOfTheUserBanks)
{
    SB::NewSampleBrowser& browser = BuildPanel();
    // The source lies beside the samples root and not in it, so the import has something to bring
    // in.
    const std::string source = MakeSample("Incoming/kick.wav", "70");
    mFolder.Write("Incoming/readme.txt", "not a sample");
    // Takes the plain name and the first numbered one, so that (2) is the first free number for
    // the copy.
    MakeSample("Samples/User/Default/kick.wav");
    MakeSample("Samples/User/Default/kick(1).wav");
    browser.Show();
    ASSERT_EQ(browser.GetShownRoot(), "Factory");
    // A factory bank is shown: the copy goes into the default user bank.
    UiTest::SlotOf<void(const std::string&)>(browser, "AddSample")(source);
    const fs::path copy = fs::path(Root()) / "User/Default/kick(2).wav";
    // Must hold before the contents are compared, because a missing file reads as an empty text.
    ASSERT_TRUE(fs::is_regular_file(copy));
    EXPECT_EQ(FileText(copy), FileText(source));
    // The text 0 tells listeners that the browser has left the factory banks, which follows from
    // the copy going to a user bank.
    EXPECT_EQ(LastSignal("SwitchedToFactoryBankList"), "0");
    // An import also loads: the path parameter now names the copy and not the source.
    EXPECT_EQ(Text(kPath1), copy.string());
    EXPECT_EQ(browser.GetParamBank(), "Default");
    // The import copies and does not move.
    EXPECT_TRUE(fs::is_regular_file(source));

    // A folder becomes a user bank of its own name, made free; only samples are copied.
    MakeSample("Samples/User/Incoming/old.wav");
    // The folder holds kick.wav and readme.txt. User/Incoming was taken just above, so the new
    // bank is Incoming(1) and its samples do not mix with old.wav.
    UiTest::SlotOf<void(const std::string&)>(browser, "AddFolder")(fs::path(source).parent_path().string());
    const fs::path bank = fs::path(Root()) / "User/Incoming(1)";
    EXPECT_TRUE(fs::is_regular_file(bank / "kick.wav"));
    EXPECT_FALSE(fs::exists(bank / "readme.txt"));
    EXPECT_EQ(browser.GetShownBank(), "Incoming(1)");
    EXPECT_EQ(Rows(*browser.GetSampleList()), (std::vector<std::string>{"kick"}));

    // A failed copy says why instead of doing nothing in silence.
    UiTest::SlotOf<void(const std::string&)>(browser, "AddSample")(mFolder.Path().string() + "/gone.wav");
    EXPECT_NE(StorePopupMessage().find("The sample gone.wav could not be imported"), std::string::npos);
}

TEST_F(NewSampleBrowserTest, DeletionsStayInsideTheUserBanks)
{
    SB::NewSampleBrowser& browser = BuildPanel();
    // Loads a sample from the bank that is deleted at the end, so that the deletion has to move
    // the parameter's location as well.
    SetPath(kPath1, Sample("User/Mine/lead.wav"));
    browser.Show();
    const std::string outside = MakeSample("Elsewhere/mine.wav");
    const std::string factory = Sample("Factory/Drums/kick.wav");
    // A folder that is named like a sample. Its place and name are right, but a sample deletion
    // may remove only a file.
    fs::create_directories(fs::path(Root()) / "User/Mine/sub.wav");
    // Refused in turn are a factory sample, a file outside the samples root, a folder, and a path
    // that starts in User/Mine but climbs back into Factory. The last one shows that the start of
    // the text does not decide where a path lies.
    for (const std::string& refused : {factory, outside, Sample("User/Mine/sub.wav"), Sample("User/Mine/../../Factory/Bass/sub.wav")})
    {
        browser.OnSampleRemoved(refused);
        EXPECT_TRUE(fs::exists(refused)) << refused;
    }
    // No refusal may announce a deletion, since listeners would drop a sample that is still there.
    EXPECT_EQ(LastSignal("RemovedSample"), "<none>");
    EXPECT_EQ(StorePopupMessage(), "Only the samples of your own banks can be deleted.");

    browser.OnSampleRemoved(Sample("User/Mine/pluck.wav"));
    EXPECT_FALSE(fs::exists(Sample("User/Mine/pluck.wav")));
    EXPECT_EQ(LastSignal("RemovedSample"), Sample("User/Mine/pluck.wav"));
    // The list is read again when this message is handled. It is delivered by hand because no
    // message loop runs between the two lines.
    Deliver(browser, SB::NewSampleBrowser::ReloadMessage::kSamples);
    EXPECT_EQ(Rows(*browser.GetSampleList()), (std::vector<std::string>{"lead"}));

    // A bank is a plain name below the user root.
    for (const char* refused : {"../Factory", "..", ""})
        browser.OnBankRemoved(refused);
    // The empty name would stand for the user root itself and ".." for the whole samples root, so
    // taking either would delete far more than one bank.
    EXPECT_TRUE(fs::is_directory(fs::path(Root()) / "Factory/Drums"));
    browser.OnBankRemoved("Mine");
    EXPECT_FALSE(fs::exists(fs::path(Root()) / "User/Mine"));
    EXPECT_EQ(LastSignal("RemovedFolder"), Root() + "/User/Mine");
    // The loaded sample was in it: the parameter location goes to the factory default bank.
    EXPECT_EQ(browser.GetParamRoot(), "Factory");
    EXPECT_EQ(browser.GetParamBank(), "Drums");
    EXPECT_EQ(browser.GetShownBank(), "Drums");
    Deliver(browser, SB::NewSampleBrowser::ReloadMessage::kBanks);
    EXPECT_EQ(Rows(*browser.GetBankList()), (std::vector<std::string>{"Bass", "Drums", "Default"}));
}

TEST_F(NewSampleBrowserTest, TheFolderViewListsAddedFoldersAndNeverDeletesTheirFiles)
{
    SB::NewSampleBrowser& browser = BuildPanel();
    const std::string pad = MakeSample("Library/Pads/warm.wav", "220");
    const std::string folder = fs::path(pad).parent_path().string();
    browser.Show();
    // The value 0 leaves the factory and user banks for the folder view, and 1 goes back to them.
    UiTest::SlotOf<void(int)>(browser, "ViewFactoryBankList")(0);
    EXPECT_TRUE(browser.IsFolderView());
    EXPECT_EQ(browser.GetCurrentBankList(), browser.GetFolderList());
    const auto add = UiTest::SlotOf<void(const std::string&)>(browser, "AddFolder");
    add(folder);
    add(folder);
    const std::string listFile = Root() + "/folder_explorer_path.xml";
    const std::string list = FileText(listFile);
    // The first and the last match are the same place when the folder is recorded once. They would
    // also agree if there were no match at all, which the row check below rules out.
    EXPECT_EQ(list.find("folderpath"), list.rfind("folderpath")) << list;
    EXPECT_EQ(Rows(*browser.GetFolderList()), (std::vector<std::string>{"Pads"}));
    EXPECT_EQ(Rows(*browser.GetSampleList()), (std::vector<std::string>{"warm"}));
    browser.GetSampleList()->ChooseItem(0, true);
    EXPECT_EQ(Text(kPath1), pad);
    // A folder of this view is known by its full path and not by its last part, so two added
    // folders of the same name stay apart.
    EXPECT_EQ(browser.GetParamBank(), folder);

    browser.OnSampleRemoved(pad);
    EXPECT_TRUE(fs::exists(pad));
    // Removing a folder here takes its entry out of the list file and leaves the folder and its
    // samples on disk.
    browser.OnBankRemoved(folder);
    EXPECT_TRUE(fs::exists(pad));
    EXPECT_EQ(LastSignal("RemovedFolder"), folder);
    EXPECT_EQ(FileText(listFile).find("folderpath"), std::string::npos);

    // A damaged list file is left as it is: writing it anew would drop what it names.
    mFolder.Write("Samples/folder_explorer_path.xml", "<rootnode><folderpath path=\"/a\"");
    add(folder);
    EXPECT_EQ(FileText(listFile), "<rootnode><folderpath path=\"/a\"");
    // The folder is still shown, although it could not be recorded in the list file.
    EXPECT_EQ(browser.GetShownBank(), folder);
}

// A folder added to the folder view from inside the samples root is a folder like the others: a
// sample chosen there keeps that folder as its place and stays marked in it.
TEST_F(NewSampleBrowserTest, AFolderFromInsideTheSamplesRootKeepsItsChosenSampleInTheFolderView)
{
    SB::NewSampleBrowser& browser = BuildPanel();
    const std::string folder = fs::path(Sample("Factory/Drums/kick.wav")).parent_path().string();
    browser.Show();
    UiTest::SlotOf<void(int)>(browser, "ViewFactoryBankList")(0);
    UiTest::SlotOf<void(const std::string&)>(browser, "AddFolder")(folder);
    // The same folder shown as the default bank would have a leading "No sample" row. Here it has
    // none, so snare is row 1 and not row 2.
    ASSERT_EQ(Rows(*browser.GetSampleList()), (std::vector<std::string>{"kick", "snare"}));
    browser.GetSampleList()->ChooseItem(1, true);
    EXPECT_EQ(Text(kPath1), Sample("Factory/Drums/snare.wav"));
    EXPECT_EQ(browser.GetParamBank(), folder);
    // The bank is the added folder's full path, but the root is still read from where the file
    // lies, which is below Factory.
    EXPECT_EQ(browser.GetParamRoot(), "Factory");
    EXPECT_EQ(browser.GetSampleList()->GetSelectedIndex(true), 1u);
}

// A folder explorer as the browser's sample list shows a folder of the folder view as a tree of
// explorer rows (folder signs that open, no remove control), and the banks as bank rows.
TEST_F(NewSampleBrowserTest, TheFolderViewMakesTheExplorersRowsExplorerRows)
{
    // The second argument names the element the sample list is built from, which puts an explorer
    // in the plain list's place.
    SB::NewSampleBrowser& browser = BuildPanel("", Params(), Children("", "samplefolderexplorer"));
    const std::string folder = fs::path(MakeSample("Elsewhere/Kit/clap.wav")).parent_path().string();
    MakeSample("Elsewhere/Kit/Hats/hat.wav");
    browser.Show();
    // The cast to a reference throws if the panel built another kind of list, so the test cannot
    // go on with a wrong one.
    auto& explorer = dynamic_cast<SB::SampleFolderExplorer&>(*browser.GetSampleList());
    // Turns each row into one line of text: its name, the state of its folder sign and whether it
    // can be removed. A sample has no sign; a sign other than the open glyph counts as closed.
    const auto signs = [&explorer] {
        std::vector<std::string> shown;
        for (std::size_t i = 0; i < explorer.GetNumItems(); ++i)
        {
            const SB::NewSampleBrowserItem& row = *explorer.GetItem(i);
            shown.push_back(row.GetDisplayText() + (row.GetFolderSign() == SB::NewSampleBrowserItem::kExplorerOpenGlyph
                                                        ? " open"
                                                    : row.GetFolderSign().empty() ? ""
                                                                                  : " closed") +
                            (row.HasRemoveButton() ? " removable" : ""));
        }
        return shown;
    };
    EXPECT_FALSE(explorer.GetExplorerRows());
    UiTest::SlotOf<void(int)>(browser, "ViewFactoryBankList")(0);
    UiTest::SlotOf<void(const std::string&)>(browser, "AddFolder")(folder);
    EXPECT_TRUE(explorer.GetExplorerRows());
    EXPECT_EQ(signs(), (std::vector<std::string>{"Hats closed", "clap"}));
    // Choosing a folder row opens it. Its samples then follow directly below it, before the
    // samples of the folder around it.
    explorer.ChooseItem(0, true);
    EXPECT_EQ(signs(), (std::vector<std::string>{"Hats open", "hat", "clap"}));

    UiTest::SlotOf<void(int)>(browser, "ViewFactoryBankList")(1);
    EXPECT_FALSE(explorer.GetExplorerRows());
    // The flag is false for a user bank and true for a factory bank.
    browser.OnBankSelected("Mine", false);
    EXPECT_EQ(signs(), (std::vector<std::string>{"lead removable", "pluck removable"}));
}

TEST_F(NewSampleBrowserTest, ButtonsOpenTheNavigatorsAndClose)
{
    SB::NewSampleBrowser& browser = BuildPanel();
    int folders = 0;
    int files = 0;
    UiTest::SignalOf<void()>(browser, "OpenFolderNavigator").connect([&] { ++folders; });
    UiTest::SignalOf<void()>(browser, "OpenFileNavigator").connect([&] { ++files; });
    browser.Show();
    // The second click on the sample button makes the two counts differ, so signals that were
    // swapped would be noticed.
    for (const char* name : {"SB_ImportFolder", "SB_ImportSample", "SB_ImportSample"})
        ButtonTest::Click(*mStoreBuilder->FindComponent(name));
    EXPECT_EQ(folders, 1);
    EXPECT_EQ(files, 2);
    ButtonTest::Click(*mStoreBuilder->FindComponent("SB_Close"));
    EXPECT_FALSE(browser.isVisible());
}

} // namespace SampleBrowserTest
