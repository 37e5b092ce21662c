// The first sample browser and its lists over a real samples root: how many sample slots a
// binding gives, where a stored path puts the browser (bank sub-folder included), the lists'
// rows, layout, keys and questions, choosing (one gesture, one undo step), stepping across banks,
// imports and deletions that stay inside the user banks.

#include "SampleBrowserPanelFixture.h"

namespace SampleBrowserTest {

namespace fs = std::filesystem;

// Gives the tests two extra parameters, Add1 and Add2, on top of the shared store, sample folder
// and panel builder. Each test builds a browser from a description, drives it through its slots,
// keys, clicks and host changes, then reads the result back from parameter text, recorded signals,
// list rows and the disk. Files and parameters a description relies on are put in place before the
// panel is built.
class SampleBrowserFirstGenerationTest : public SampleBrowserPanelFixture
{
protected:
    SampleBrowserFirstGenerationTest()
    {
        // Registered in the constructor, so the names already resolve when a test binds them by
        // position.
        for (const auto& [id, name] : std::vector<std::pair<std::uint32_t, std::string>>{{kAdd1, "Add1"}, {kAdd2, "Add2"}})
            mStore.mParams[id] = UiTest::NamedParam(name, 0.0f, 0.0f);
    }
    static constexpr std::uint32_t kAdd1 = 61;
    static constexpr std::uint32_t kAdd2 = 62;
};

TEST_F(SampleBrowserFirstGenerationTest, TheBindingGivesTheNumberOfSampleSlots)
{
    struct Case
    {
        std::vector<std::string> params;
        bool additional;
        int slots;
    };
    // Read against the results, a leading Slot is what allows more than one sample: Slot, Path1,
    // Path2 gives 2, while Path1, Path2 gives 1. With the additional flag each path is paired with
    // an extra parameter, so the four names after Slot still make 2 slots.
    const std::vector<Case> cases{
        {{"Path1"}, false, 1},
        {{"Path1", "Path2"}, false, 1}, // the second is ignored
        {{"Path1", "Add1"}, true, 1},
        {{"Path1", "Add1", "Path2"}, true, 1},
        {{"Slot", "Path1", "Path2", "Add1", "Add2"}, true, 2},
        {{"Slot", "Path1", "Path2"}, false, 2},
    };
    for (const Case& c : cases)
    {
        // The trace shows only how many names were bound, so 2 and 3 each stand for two rows of
        // the table.
        SCOPED_TRACE(c.params.size());
        SB::SampleBrowser& browser =
            BuildFirstPanel(c.additional ? R"(additional-parameters="1")" : "", Positional(c.params));
        EXPECT_EQ(browser.GetSampleCount(), c.slots);
    }
    // Three selector items against two bound paths must stop the build. This comes after the loop
    // because the loop's own Slot cases have to build; the later panels bind Path1 alone and are
    // not affected.
    mStore.mParams[kSlot].mItems = {"A", "B", "C"};
    EXPECT_FALSE(BuildStore(FirstPanel("", Positional({"Slot", "Path1", "Path2"}))));
    EXPECT_NE(mStoreBuilder->GetLastError().find("Invalid correspondance"), std::string::npos);
    // One import button without the user bank list and the folder button: the three children are
    // accepted together or not at all.
    const std::string partial = FirstChildren(false) + R"(<button title="FB_ImportSample" x="0" y="0" w="9" h="9"/>)";
    EXPECT_FALSE(BuildStore(FirstPanel("", Positional({"Path1"}), partial)));
    EXPECT_NE(mStoreBuilder->GetLastError().find("To support user sample, define all children FB_UserBankList, "
                                                 "FB_ImportFolder, FB_ImportSample. Define none of them"),
              std::string::npos)
        << mStoreBuilder->GetLastError();
    // Factory samples only: no user bank list and no import buttons.
    SB::SampleBrowser& factoryOnly = BuildFirstPanel("", Positional({"Path1"}), FirstChildren(false));
    EXPECT_EQ(factoryOnly.GetUserBankList(), nullptr);
}

TEST_F(SampleBrowserFirstGenerationTest, AStoredPathNamesItsBankKindAndSample)
{
    MakeSample("Samples/User/Sub/Kicks/hard.wav");
    // The sub-folder sits between the kind folder and the bank. User/Sub/Kicks/hard.wav therefore
    // splits into root User/Sub, bank Kicks and name hard.
    SB::SampleBrowser& browser = BuildFirstPanel(R"(bank-subfolder="Sub")");
    struct Case
    {
        std::string path;
        std::string name;
        std::string bank;
        std::string root;
    };
    // The sample name comes from the file name even when the path lies outside the samples root;
    // only bank and root fall back. SamplesX begins with the same text as the real root folder, so
    // a plain text prefix comparison would wrongly accept it.
    const std::vector<Case> cases{
        {Sample("User/Sub/Kicks/hard.wav"), "hard", "Kicks", "User/Sub"},
        // Without the sub-folder the kind folder is not "Factory" or "User": the default bank.
        {Sample("User/Mine/lead.wav"), "lead", "Drums", "Factory/Sub"},
        {"/elsewhere/snare.wav", "snare", "Drums", "Factory/Sub"},
        {mFolder.Path().string() + "/SamplesX/User/Sub/Kicks/x.wav", "x", "Drums", "Factory/Sub"},
        {"", "No sample", "Drums", "Factory/Sub"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        SetPath(kPath1, c.path);
        EXPECT_EQ(browser.GetParamSampleName(), c.name);
        EXPECT_EQ(browser.GetParamBank(), c.bank);
        EXPECT_EQ(browser.GetParamRoot(), c.root);
        EXPECT_EQ(LastSignal("FileNameChanged"), c.name);
        // The indexed signal carries the slot number after the name; this panel has one slot, so
        // it is 0.
        EXPECT_EQ(LastSignal("FileNameChangedOnIdx"), c.name + " 0");
    }
}

TEST_F(SampleBrowserFirstGenerationTest, TheListsShowBanksAndSamplesAsTheyAreOnDisk)
{
    // Three things the lists must leave out: a text file, a bank named in ignore-banks, and a
    // folder whose name ends like a sample's.
    mFolder.Write("Samples/Factory/Drums/readme.txt", "not a sample");
    fs::create_directories(fs::path(Root()) / "Factory/Loops");
    fs::create_directories(fs::path(Root()) / "Factory/Drums/x.wav");
    SB::SampleBrowser& browser = BuildFirstPanel("", Positional({"Path1"}),
                                                 FirstChildren(true, R"(ignore-banks="Loops,,bass")"));
    browser.Show();
    SB::SampleBankList& factory = *browser.GetFactoryBankList();
    SB::SampleBankList& user = *browser.GetUserBankList();
    EXPECT_EQ(Rows(factory), (std::vector<std::string>{"Bass", "Drums"}));
    // The empty entry between the two commas is dropped. Matching respects case: "bass" is in the
    // ignore list, yet the bank Bass is still shown.
    EXPECT_EQ(factory.GetIgnoredBanks(), (std::vector<std::string>{"Loops", "bass"}));
    EXPECT_FALSE(factory.GetItem(0)->HasRemoveButton());
    EXPECT_EQ(Rows(*browser.GetSampleList()), (std::vector<std::string>{"No sample", "kick", "snare"}));
    EXPECT_EQ(browser.GetSampleList()->GetItem(1)->GetLogoText(), ""); // samples carry no icon
    EXPECT_EQ(factory.GetCurrentName(), "Drums");
    EXPECT_EQ(browser.GetSampleList()->GetCurrentName(), "No sample");
    // Rows of 0.17 of the width, 20 % apart, 91.6 % wide; samples item-height high.
    EXPECT_EQ(factory.GetItem(1)->getBounds(), juce::Rectangle<int>(0, 40, 183, 34));
    // With a list width of 200, 0.17 gives 34, a step 20 % larger is 40.8, cut to 40, and 91.6 %
    // is 183.2, cut to 183. Two banks take 80, but the list is three steps high, 120.
    EXPECT_EQ(factory.getHeight(), 3 * 40);
    EXPECT_EQ(browser.GetSampleList()->GetItem(2)->getBounds(), juce::Rectangle<int>(0, 60, 193, 30));

    // 0 switches to the user banks and 1 back to the factory banks.
    UiTest::SlotOf<void(int)>(browser, "ViewFactoryBankList")(0);
    EXPECT_EQ(browser.GetCurrentBankList(), &user);
    EXPECT_EQ(Rows(user), (std::vector<std::string>{"Default", "Mine"}));
    // The default bank must be a real folder on disk, not just a row in the list.
    EXPECT_TRUE(fs::is_directory(fs::path(Root()) / "User/Default"));
    EXPECT_FALSE(user.GetItem(0)->HasRemoveButton()); // the default user bank stays
    EXPECT_TRUE(user.GetItem(1)->HasRemoveButton());
    // Only the factory banks carry the maker's logo; user banks show their names alone.
    EXPECT_EQ(factory.GetItem(0)->GetLogoText(), SB::NewSampleBrowserItem::kFactoryBankGlyph);
    for (const SB::NewSampleBrowserItem* row : {user.GetItem(0), user.GetItem(1)})
        EXPECT_EQ(row->GetLogoText(), "") << row->getName();

    // Another bank than the loaded sample's: no current sample, Return chooses nothing.
    UiTest::SlotOf<void(int)>(browser, "ViewFactoryBankList")(1);
    browser.OnBankSelected("Bass", true);
    SB::SampleList& samples = *browser.GetSampleList();
    // The "No sample" row heads Drums, the default bank, but not Bass, so index 0 is a real sample
    // here.
    ASSERT_EQ(Rows(samples), (std::vector<std::string>{"sub"}));
    // Separator n is the line at the top of row n, so row 0 is framed by separators 0 and 1. With
    // no current row the line keeps its faint colour.
    EXPECT_EQ(samples.GetSeparatorColour(0), juce::Colour(0x1AD0D4D8));
    const auto key = [&](int code) { return samples.keyPressed(juce::KeyPress(code)); };
    EXPECT_TRUE(key(juce::KeyPress::returnKey));
    EXPECT_EQ(mStore.mDataWrites.size(), 0u);
    // Without a current row, Down takes the first one and writes its path at once; no Return is
    // needed.
    EXPECT_TRUE(key(juce::KeyPress::downKey));
    EXPECT_EQ(Text(kPath1), Sample("Factory/Bass/sub.wav"));
    EXPECT_EQ(samples.GetSeparatorColour(0), juce::Colour(0xFFFFFFFF)); // the current row is framed
    EXPECT_EQ(samples.GetSeparatorColour(1), juce::Colour(0xFFFFFFFF));
    EXPECT_TRUE(key(juce::KeyPress::upKey)); // on the first row: stays
    EXPECT_EQ(samples.GetCurrentIndex(), 0u);
    // A key the list does not use returns false, which lets JUCE offer it to the parent component.
    EXPECT_FALSE(key(juce::KeyPress::rightKey));
    // Asking to remove a row only opens the question, which names the sample without its
    // extension.
    samples.onItemRemoved(samples.GetItem(0));
    EXPECT_EQ(StorePopupMessage(),
              "Are you sure you want to delete sample sub ? This will affect all presets using this sample.\n"
              "If this sample was used in the current preset, it will be removed as well.");
}

TEST_F(SampleBrowserFirstGenerationTest, ChoosingWritesTheCurrentSlotInOneGestureAndOneUndoStep)
{
    SB::SampleBrowser& browser = BuildFirstPanel("", Positional({"Slot", "Path1", "Path2"}));
    browser.Show();
    SB::SampleList& samples = *browser.GetSampleList();
    ASSERT_EQ(Rows(samples), (std::vector<std::string>{"No sample", "kick", "snare"}));
    // Drops the gestures recorded so far, so that the comparison below sees just the click's begin
    // and end.
    mStore.mGestures.clear();
    ButtonTest::Click(*samples.GetItem(1));
    EXPECT_EQ(Text(kPath1), Sample("Factory/Drums/kick.wav"));
    EXPECT_EQ(mStore.mGestures, (std::vector<std::pair<std::uint32_t, bool>>{{kPath1, true}, {kPath1, false}}));
    // This counter is not cleared beforehand, so it also shows that building and showing the panel
    // closed no undo step.
    EXPECT_EQ(mUndo.mClosed, 1);
    EXPECT_EQ(samples.GetCurrentName(), "kick");
    // Another slot's path names its own slot only.
    SetPath(kPath2, Sample("User/Mine/lead.wav"));
    EXPECT_EQ(LastSignal("FileNameChangedOnIdx"), "lead 1");
    EXPECT_EQ(browser.GetParamSampleName(), "kick");
    // Moving the selector from the host is enough to make Path2 current; its bank, Mine, comes
    // from the path stored before the switch.
    mStore.SetFromHost(kSlot, 1.0f);
    EXPECT_EQ(browser.CurrentPathId(), kPath2);
    EXPECT_EQ(browser.GetParamBank(), "Mine");

    // Down steps on through the banks, and Return or a double click closes.
    SB::SampleBrowser& single = BuildFirstPanel();
    // Starts on the last row of Drums, so the first Down has to leave the bank.
    SetPath(kPath1, Sample("Factory/Drums/snare.wav"));
    single.Show();
    // From snare the next bank after Drums is Bass, with sub as its one row. The next step returns
    // to Drums at "No sample", an empty path, and then reaches kick.
    const std::vector<std::string> forward{Sample("Factory/Bass/sub.wav"), "", Sample("Factory/Drums/kick.wav")};
    EXPECT_TRUE(single.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(Text(kPath1), forward[0]); // the factory list wraps from Drums to Bass
    EXPECT_TRUE(single.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(Text(kPath1), forward[1]);
    EXPECT_TRUE(single.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(Text(kPath1), forward[2]);
    EXPECT_FALSE(single.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_TRUE(single.isVisible());
    single.GetSampleList()->OnItemDoubleClicked(single.GetSampleList()->GetItem(1));
    EXPECT_FALSE(single.isVisible());
}

TEST_F(SampleBrowserFirstGenerationTest, ImportsAndDeletionsStayInsideTheUserBanks)
{
    SB::SampleBrowser& browser = BuildFirstPanel();
    browser.Show();
    const std::string source = MakeSample("Incoming/lead.wav", "70");
    // Occupies the name lead.wav in the default user bank, which makes the import pick lead(1).wav
    // instead of overwriting it.
    MakeSample("Samples/User/Default/lead.wav");
    UiTest::SlotOf<void(const std::string&)>(browser, "AddSample")(source);
    const fs::path copy = fs::path(Root()) / "User/Default/lead(1).wav";
    EXPECT_TRUE(fs::is_regular_file(copy));
    EXPECT_EQ(Text(kPath1), copy.string());
    // The import also switches the view from the factory banks to the user banks, where the new
    // sample is.
    EXPECT_EQ(browser.GetCurrentBankList(), browser.GetUserBankList());

    // One factory sample, one file outside the samples root, and one user bank folder passed where
    // a sample file is expected. That the source still exists also shows the import copied it and
    // did not move it.
    for (const std::string& refused : {Sample("Factory/Drums/kick.wav"), source, Sample("User/Mine")})
    {
        browser.RemoveSample(refused);
        EXPECT_TRUE(fs::exists(refused)) << refused;
    }
    browser.RemoveSample(copy.string());
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_EQ(LastSignal("RemovedSample"), copy.string());

    // Taken relative to the user folder, ".." is the samples root and "../Factory" the factory
    // banks. The user banks are in view, so the refusal has to come from the name itself.
    browser.RemoveBank("..");
    browser.RemoveBank("../Factory");
    EXPECT_TRUE(fs::is_directory(fs::path(Root()) / "Factory"));
    browser.RemoveBank("Mine");
    EXPECT_FALSE(fs::exists(fs::path(Root()) / "User/Mine"));
    EXPECT_EQ(LastSignal("RemovedFolder"), Root() + "/User/Mine");
    // Handing the message over directly re-reads the user banks now, without waiting for the
    // message loop.
    browser.handleMessage(SB::SampleBrowser::ReloadMessage(SB::SampleBrowser::ReloadMessage::kUserBanks));
    EXPECT_EQ(Rows(*browser.GetUserBankList()), (std::vector<std::string>{"Default"}));
    // From the factory list a bank is never removed.
    UiTest::SlotOf<void(int)>(browser, "ViewFactoryBankList")(1);
    browser.RemoveBank("Default");
    EXPECT_TRUE(fs::is_directory(fs::path(Root()) / "User/Default"));
}

} // namespace SampleBrowserTest
