// The folder explorer over a real tree of sox-made samples: folders first, indented levels that
// open and close in place, the chain of open folders kept through a rebuild, and the keyboard
// cursor beside the chosen sample.

#include "SampleBrowserTestSupport.h"

namespace SampleBrowserTest {

class SampleFolderExplorerTest : public SampleListFixture
{
protected:
    SampleFolderExplorerTest()
    {
        MakeSample("Tree/a.wav", "100");
        MakeSample("Tree/z.WAV", "200");
        MakeSample("Tree/b/hat.wav", "300");
        MakeSample("Tree/A/Kicks/K/deep.wav", "40");
        MakeSample("Tree/A/Kicks/punch.wav", "60");
        MakeSample("Tree/A/snare.aif", "500");
        mFolder.Write("Tree/notes.txt", "no sample");
    }
    SB::SampleFolderExplorer& BuildExplorer(const std::string& attributes)
    {
        return dynamic_cast<SB::SampleFolderExplorer&>(
            BuildSamples(R"(folder-item-offsetx="12" )" + attributes, "Tree", false, "samplefolderexplorer"));
    }
    static SB::NewSampleBrowserItem* Row(SB::SampleFolderExplorer& explorer, const std::string& text)
    {
        for (std::size_t i = 0; i < explorer.GetNumItems(); ++i)
            if (explorer.GetItem(i)->GetDisplayText() == text)
                return explorer.GetItem(i);
        throw std::runtime_error("no row " + text);
    }
};

TEST_F(SampleFolderExplorerTest, FoldersComeFirstThenTheSamplesEachInByteOrder)
{
    auto& explorer = BuildExplorer("");
    EXPECT_EQ(Rows(explorer), (std::vector<std::string>{"A", "b", "a", "z"}));
    EXPECT_TRUE(explorer.GetItem(0)->IsFolder());
    EXPECT_FALSE(explorer.GetItem(2)->IsFolder());
    EXPECT_EQ(explorer.GetFolderIndent(), 12.0f);
    auto& both = BuildExplorer(R"(wildcard="*.wav;*.AIF")");
    both.Choose(both.GetItem(0));
    EXPECT_EQ(Rows(both), (std::vector<std::string>{"A", "Kicks", "snare", "b", "a", "z"}));
}

TEST_F(SampleFolderExplorerTest, FoldersOpenAndCloseInPlaceAndTheOpenChainSurvivesARebuild)
{
    auto& explorer = BuildExplorer(R"(item-height="30" item-padding-y="4")");
    explorer.Choose(Row(explorer, "A"));
    EXPECT_EQ(Rows(explorer), (std::vector<std::string>{"A", "Kicks", "b", "a", "z"}));
    EXPECT_EQ(Row(explorer, "Kicks")->mUserData, 1u);
    EXPECT_EQ(Row(explorer, "Kicks")->getX(), 12);
    explorer.Choose(Row(explorer, "Kicks"));
    // A one-character folder is part of the chain like any other.
    explorer.Choose(Row(explorer, "K"));
    EXPECT_EQ(Rows(explorer), (std::vector<std::string>{"A", "Kicks", "K", "deep", "punch", "b", "a", "z"}));
    EXPECT_EQ(explorer.GetOpenPath(), (std::vector<std::string>{"A", "Kicks", "K"}));
    EXPECT_EQ(Row(explorer, "deep")->getX(), 36);
    EXPECT_EQ(explorer.GetItem(2)->getY(), 68);
    EXPECT_EQ(explorer.getHeight(), 30 * 9); // the gaps are not counted

    explorer.SetRootFolder(explorer.GetRootFolder(), true, false, false);
    EXPECT_EQ(Rows(explorer), (std::vector<std::string>{"A", "Kicks", "K", "deep", "punch", "b", "a", "z"}));
    EXPECT_TRUE(Row(explorer, "K")->IsOpen());

    // Closing removes exactly its entries and the open folders below it.
    explorer.Choose(Row(explorer, "A"));
    EXPECT_EQ(Rows(explorer), (std::vector<std::string>{"A", "b", "a", "z"}));
    EXPECT_TRUE(explorer.GetOpenPath().empty());
    EXPECT_FALSE(Row(explorer, "A")->IsOpen());

    // A root given with a trailing separator keeps the same chain.
    explorer.SetRootFolder(explorer.GetRootFolder() + "/", true, false, false);
    explorer.Choose(Row(explorer, "b"));
    EXPECT_EQ(explorer.GetOpenPath(), (std::vector<std::string>{"b"}));
}

TEST_F(SampleFolderExplorerTest, TheCursorMovesByKeysCuesSamplesAndOpensFolders)
{
    auto& explorer = BuildExplorer(R"(use-cue-item="1" border-color-selected="FFFF0000")");
    EXPECT_FALSE(explorer.keyPressed(juce::KeyPress(juce::KeyPress::downKey))); // no cursor yet
    explorer.Choose(Row(explorer, "b")); // opens b, the cursor is on it
    EXPECT_EQ(explorer.GetCursor(), 1);
    const auto press = [&explorer](int key) { return explorer.keyPressed(juce::KeyPress(key)); };
    EXPECT_TRUE(press(juce::KeyPress::downKey));
    EXPECT_EQ(explorer.GetItem(2)->GetDisplayText(), "hat");
    EXPECT_EQ(explorer.GetItem(2)->GetBorderColour(), juce::Colour(0xFFFF0000));
    EXPECT_TRUE(press(juce::KeyPress::downKey));
    EXPECT_TRUE(press(juce::KeyPress::downKey));
    EXPECT_TRUE(press(juce::KeyPress::downKey)); // the last stays
    EXPECT_EQ(explorer.GetCursor(), 4);
    EXPECT_TRUE(press(juce::KeyPress::upKey));
    EXPECT_TRUE(press(juce::KeyPress::upKey));
    EXPECT_TRUE(press(juce::KeyPress::upKey)); // onto b
    EXPECT_TRUE(press(juce::KeyPress::leftKey)); // depth 0: the bank list
    EXPECT_TRUE(press(juce::KeyPress::upKey));
    EXPECT_TRUE(press(juce::KeyPress::rightKey)); // A opens
    EXPECT_EQ(Rows(explorer), (std::vector<std::string>{"A", "Kicks", "b", "hat", "a", "z"}));
    EXPECT_FALSE(press(juce::KeyPress::spaceKey));
    EXPECT_EQ(mSampleOwner.mEvents, (std::vector<std::string>{"cued hat.wav", "cued a.wav", "cued z.WAV", "cued a.wav",
                                                              "cued hat.wav", "focus banks"}));
}

} // namespace SampleBrowserTest
