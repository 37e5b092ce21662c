// The sample browser's list of the sample files of one folder, over real audio files made by sox:
// which files it lists and in what order, damaged files, the no-sample row, choosing and cueing by
// keys and clicks, its layout and separator lines and the removal question.

#include "SampleBrowserTestSupport.h"

namespace SampleBrowserTest {

// Runs over the folder Kit, whose contents mix upper and lower case and include two entries that
// are not samples.
class SampleListTest : public SampleListFixture
{
protected:
    // With the default wildcard A, b and c are listed: c.WAV because the case of an extension does
    // not matter, and A first because upper-case letters have the lower byte values.
    SampleListTest()
    {
        MakeSample("Kit/b.wav", "100");
        MakeSample("Kit/A.wav", "200");
        MakeSample("Kit/c.WAV", "300");
        mFolder.Write("Kit/d.txt", "notes");
        // A folder named like a sample, which a listing that looked at the extension alone would
        // include.
        std::filesystem::create_directories(mFolder.Path() / "Kit/e.wav");
    }
    static void DoubleClick(SB::NewSampleBrowserItem& row)
    {
        // Calls the handler directly, without the presses and releases of a real double click, so
        // what is recorded comes from the double click itself.
        row.mouseDoubleClick(ButtonTest::MouseAt(row, {4.0f, 4.0f}));
    }
};

TEST_F(SampleListTest, TheWildcardGivesLowerCaseExtensions)
{
    // The star is dropped, letters become lower case and empty pieces vanish: "*.wav;;;*.sfz;"
    // splits into five pieces, three of them empty, and gives two extensions. An empty wildcard
    // gives an empty list.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {"*.wav", {".wav"}},
        {"*.wav;*.AIF", {".wav", ".aif"}},
        {"*.wav;;;*.sfz;", {".wav", ".sfz"}},
        {"", {}},
    };
    for (const auto& [wildcard, extensions] : cases)
        EXPECT_EQ(SB::NewSampleList::ExtensionsOf(wildcard), extensions) << wildcard;
}

TEST_F(SampleListTest, ListsTheFilesWithAnAcceptedExtensionInByteOrder)
{
    auto& list = BuildSamples("", "Kit");
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"A", "b", "c"}));
    // A row's name is the full path with its extension, while its display text is the bare name.
    // SelectItemByName works with the former.
    EXPECT_EQ(list.GetItem(2)->getName().toStdString(), (mFolder.Path() / "Kit/c.WAV").string());
    EXPECT_EQ(list.GetItem(0)->GetLogoText(), list.GetStyle().sampleIcon);
    EXPECT_TRUE(list.GetItem(0)->HasRemoveButton());

    // With .txt accepted d.txt appears too, without a damaged mark although it holds plain text.
    // The no-sample row stands outside the byte order, at the top.
    auto& two = BuildSamples(R"(wildcard="*.txt;*.wav")", "Kit", true);
    EXPECT_EQ(Rows(two), (std::vector<std::string>{"No sample", "A", "b", "c", "d"}));
    EXPECT_FALSE(two.GetItem(0)->HasRemoveButton());
    // A folder that does not exist gives an empty list and no error.
    EXPECT_EQ(BuildSamples("", "Nowhere").GetNumItems(), 0u);
}

TEST_F(SampleListTest, ADamagedFileIsShownAsSuchAndNeverChosen)
{
    mFolder.Write("Kit/broken.wav", "RIFF\x10\x00\x00\x00WAVEjunk that is no audio");
    mFolder.Write("Kit/empty.wav", "");
    // Cueing is off, so clicks and keys would report a selection at once, and an empty event list
    // shows that damaged rows were refused.
    auto& list = BuildSamples(R"(use-cue-item="0")", "Kit");
    // Fatal on purpose, since the indexes below rely on exactly these five rows.
    ASSERT_EQ(Rows(list), (std::vector<std::string>{"A", "b", "broken (damaged)", "c", "empty (damaged)"}));
    EXPECT_FALSE(list.GetItem(0)->IsDamaged());
    EXPECT_TRUE(list.GetItem(2)->IsDamaged());
    EXPECT_FALSE(list.GetItem(2)->GetDamageReason().empty());
    ButtonTest::Click(*list.GetItem(2));
    DoubleClick(*list.GetItem(4));
    EXPECT_TRUE(mSampleOwner.mEvents.empty());
    // The keys move past it.
    list.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    list.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    list.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    list.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    // Three of the four key presses report: A, b, then c past the damaged row 2. The fourth finds
    // just the damaged last row below c and reports nothing.
    EXPECT_EQ(mSampleOwner.mEvents, (std::vector<std::string>{"selected A.wav", "selected b.wav", "selected c.WAV"}));
    // It can still be removed: the question names it.
    ButtonTest::Click(*list.GetItem(2), list.GetItem(2)->GetRemoveButtonBounds().getCentre().toFloat());
    // The question uses the plain name, without the extension and without the damaged mark.
    EXPECT_NE(PopupMessage().find("delete sample broken?"), std::string::npos) << PopupMessage();
}

TEST_F(SampleListTest, ClicksChooseOrCueAsTheListIsSetUp)
{
    struct Case
    {
        std::string attributes;
        std::vector<std::string> events;
    };
    // Each case: a click on b, a double click on c, then the no-sample row is chosen (a double
    // click in cue mode, a click otherwise).
    const std::vector<Case> cases{
        {R"(use-cue-item="1")",
         {"cued b.wav", "selected c.WAV", "close c.WAV", "selected No sample (none)", "close No sample"}},
        {"", {"selected b.wav", "selected No sample (none)"}},
        {R"(close-on-item-double-click="1")", {"selected b.wav", "close c.WAV", "selected No sample (none)"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        // The recorder keeps its events across builds, so the previous case has to be cleared
        // first.
        mSampleOwner.mEvents.clear();
        auto& list = BuildSamples(c.attributes, "Kit", true);
        // The no-sample row takes index 0, which moves A to 1, b to 2 and c to 3.
        ButtonTest::Click(*list.GetItem(2));
        DoubleClick(*list.GetItem(3));
        if (list.GetOptions().mUseCueItem)
            DoubleClick(*list.GetItem(0));
        else
            ButtonTest::Click(*list.GetItem(0));
        // In the second case the double click on c leaves no trace, as neither cueing nor closing
        // on a double click is switched on.
        EXPECT_EQ(mSampleOwner.mEvents, c.events);
    }
}

TEST_F(SampleListTest, ArrowKeysMoveTheCueAndReturnChoosesTheSelection)
{
    auto& list = BuildSamples(R"(use-cue-item="1")", "Kit");
    const auto press = [&list](int key) { return list.keyPressed(juce::KeyPress(key)); };
    EXPECT_TRUE(press(juce::KeyPress::returnKey)); // nothing selected: used, nothing reported
    EXPECT_TRUE(press(juce::KeyPress::downKey));
    EXPECT_TRUE(press(juce::KeyPress::upKey)); // the first stays
    EXPECT_TRUE(press(juce::KeyPress::downKey));
    EXPECT_TRUE(press(juce::KeyPress::downKey));
    EXPECT_TRUE(press(juce::KeyPress::downKey)); // from the last back to the first
    // The flag means the opposite in the two calls: GetSelectedIndex(false) gives the cue, while
    // SelectItemByName with false sets the selection. Here the cue has wrapped round to A and
    // nothing is selected yet.
    EXPECT_EQ(list.GetSelectedIndex(false), 0u);
    EXPECT_EQ(list.GetSelectedIndex(true), SB::NewSampleBrowserList::kNoSelection);
    // Selecting by name reports nothing to the owner; the one "selected b.wav" below comes from
    // the return key.
    list.SelectItemByName(list.GetItem(1)->getName().toStdString(), false);
    EXPECT_TRUE(press(juce::KeyPress::returnKey));
    EXPECT_TRUE(press(juce::KeyPress::leftKey));
    // The right key is not used by this list, so false lets JUCE offer it to the parent component.
    EXPECT_FALSE(press(juce::KeyPress::rightKey));
    EXPECT_EQ(mSampleOwner.mEvents, (std::vector<std::string>{"cued A.wav", "cued b.wav", "cued c.WAV", "cued A.wav",
                                                              "selected b.wav", "focus banks"}));
}

TEST_F(SampleListTest, WithCueingTheBorderMarksTheCueAndTheBackgroundTheChoice)
{
    auto& list = BuildSamples(R"(use-cue-item="1" border-color-selected="FFFF0000" bg-color-selected="FF0000FF")",
                              "Kit");
    const std::string a = list.GetItem(0)->getName().toStdString();
    const std::string c = list.GetItem(2)->getName().toStdString();
    // True sets the cue and false the choice, so A and c carry different marks at the same time.
    list.SelectItemByName(a, true);
    list.SelectItemByName(c, false);
    EXPECT_EQ(list.GetCueName(), a);
    EXPECT_EQ(list.GetItem(0)->GetBorderColour(), juce::Colour(0xFFFF0000));
    EXPECT_EQ(list.GetItem(2)->GetBorderColour(), list.GetStyle().borderColour);
    EXPECT_EQ(list.GetItem(2)->GetBackgroundColour(), juce::Colour(0xFF0000FF));
    EXPECT_EQ(list.GetItem(0)->GetBackgroundColour(), list.GetStyle().bgColour);
}

TEST_F(SampleListTest, RowsStackWithTheirGapsAndTheLastLineFollowsTheSelection)
{
    // Leaves two rows, which makes index 1 the last one.
    std::filesystem::remove(mFolder.Path() / "Kit/c.WAV");
    auto& list = BuildSamples(R"(item-height="30" item-padding-y="5" text-color-selected="FFFFFF00")", "Kit");
    ASSERT_EQ(list.GetNumItems(), 2u);
    EXPECT_EQ(list.GetItem(0)->getY(), 0);
    // One row of 30 plus the gap of 5.
    EXPECT_EQ(list.GetItem(1)->getY(), 35);
    // The height has room for one row more than the list holds: 3 times 30 for two rows.
    EXPECT_EQ(list.getHeight(), 90); // the gaps are not counted
    EXPECT_EQ(list.GetItem(1)->getWidth(), 300 - 9);
    list.SelectItemByName(list.GetItem(0)->getName().toStdString(), false);
    // The first row is selected, not the last, so the last line stays faint: 0x1A is 26 of 255,
    // about a tenth.
    EXPECT_EQ(list.GetLastLineColour().getAlpha(), 0x1A);
    list.SelectItemByName(list.GetItem(1)->getName().toStdString(), false);
    // With the last row selected its line takes the colour of selected text.
    EXPECT_EQ(list.GetLastLineColour(), juce::Colour(0xFFFFFF00));
    // The last row is selected here as well, but with highlighting off its line stays faint.
    auto& plain = BuildSamples(R"(highlight-last-line="0")", "Kit");
    plain.SelectItemByName(plain.GetItem(1)->getName().toStdString(), false);
    EXPECT_EQ(plain.GetLastLineColour().getAlpha(), 0x1A);
    EXPECT_EQ(plain.GetItem(0)->getHeight(), 30); // the list's default row height
}

TEST_F(SampleListTest, TheRemovalQuestionNamesTheFileAndOkReportsIt)
{
    MakeSample("Drums/Kick 01.wav", "50");
    auto& list = BuildSamples("", "Drums");
    SB::NewSampleBrowserItem& kick = *list.GetItem(0);
    ButtonTest::Click(kick, kick.GetRemoveButtonBounds().getCentre().toFloat());
    EXPECT_EQ(PopupMessage(), "Are you sure you want to delete sample Kick 01? This will affect all presets using this "
                              "sample.\nIf this sample was used in the current preset, it will be removed as well.");
    // Index 1 is the second button, which declines, so nothing is reported. The question must then
    // be raised again before button 0 can confirm it.
    ClickPopupButton(1);
    EXPECT_TRUE(mSampleOwner.mEvents.empty());
    ButtonTest::Click(kick, kick.GetRemoveButtonBounds().getCentre().toFloat());
    ClickPopupButton(0);
    EXPECT_EQ(mSampleOwner.mEvents, (std::vector<std::string>{"removed " + (mFolder.Path() / "Drums/Kick 01.wav").string()}));
}

} // namespace SampleBrowserTest
