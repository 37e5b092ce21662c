// The tags following what the user does elsewhere: a preset renamed or deleted takes its entries in
// the tag files along, and a tag file that cannot be written keeps the database true to it and
// tells the user.
#include "TagAndPlaylistFixture.h"
#include "PresetBrowser/IBrowserPage.h"
#include "PresetBrowser/TagsController.h"
#include "UserPresets/TagFile.h"

#include <csignal>
#include <sys/resource.h>

using namespace TagAndPlaylistTests;

namespace {

// The browser page as far as the controller talks to it: what it was asked to show.
class MessagesPage final : public Browser::IBrowserPage
{
public:
    void EnterExploreFromHome() override {}
    void EnterLikedPage() override {}
    bool IsHomePageActive() const override { return false; }
    void ShowResultView(bool) override {}
    void ScrollToCurrentPreset() override {}
    void ReturnToSearchBar(bool) override {}
    void ShowErrorMessage(const std::string& text) override { mMessages.push_back(text); }

    std::vector<std::string> mMessages;
};

// Writes larger than `bytes` fail for real while it lives, as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes) : mPrevious(std::signal(SIGXFSZ, SIG_IGN))
    {
        ::getrlimit(RLIMIT_FSIZE, &mSaved);
        rlimit limited = mSaved;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &mSaved);
        std::signal(SIGXFSZ, mPrevious);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    void (*mPrevious)(int);
    rlimit mSaved{};
};

class TagsFollowingChanges : public TagAndPlaylistFiles
{
protected:
    // The tag "Red" holds the preset and, to make its file far larger than the preset files and
    // the database, thousands of entries whose files are elsewhere (kept, as missing files are).
    std::string TagWithFiller(const std::string& preset)
    {
        TagFile red("Red", Browser());
        red.AddPreset(CanonicalPath(preset, true));
        for (int i = 0; i < 4000; ++i)
            red.AddPreset(mRoot + "/Elsewhere/A preset whose file is on a disk not mounted now, number " +
                          std::to_string(i));
        EXPECT_TRUE(red.Save(true));
        return mRoot + "/Shared/Tags/Red.json";
    }
    std::vector<std::string> TagsOf(const std::string& path)
    {
        return Browser().GetModel().GetPresetTagNames(CanonicalPath(path, true));
    }
};

TEST_F(TagsFollowingChanges, ARenameThatItsTagFileCannotFollowLeavesTheTagAsTheFileSaysAndTellsTheUser)
{
    const std::string old = WritePreset(GetInstrumentName(ThisInstrumentId, true) + "/User/Mine/Old", "Old");
    const std::string red = TagWithFiller(old);
    ASSERT_EQ(TagsOf(old), std::vector<std::string>{"Red"});
    const std::string before = ReadBytes(red);
    ASSERT_GT(before.size(), 400000u);
    MessagesPage page;
    Browser().AttachPage(&page);

    Browser::SaveRequest rename;
    rename.mOldPath = old;
    rename.mId.mName = "New";
    rename.mId.mBank = "Mine";
    rename.mId.mType = "Bass";
    {
        const FileSizeLimit limit(before.size() / 2);
        ASSERT_TRUE(Browser().SaveOrRenamePreset(rename)) << "the preset itself is renamed";
    }
    const std::string renamed = mOwn + "/User/Mine/New";
    ASSERT_TRUE(fs::exists(renamed));
    EXPECT_EQ(ReadBytes(red), before);
    // The file still names the old place: the tag no longer holds the preset, in the file and in
    // the rows alike, and a new start agrees.
    EXPECT_TRUE(TagsOf(renamed).empty());
    ASSERT_EQ(page.mMessages.size(), 1u);
    EXPECT_NE(page.mMessages[0].find("The tag \"Red\" could not be saved"), std::string::npos) << page.mMessages[0];
    Browser().DetachPage(&page);
    RestartBrowser();
    EXPECT_TRUE(TagsOf(renamed).empty());
}

TEST_F(TagsFollowingChanges, ADeletionThatItsTagFileCannotFollowTellsTheUserAndOneThatItCanIsWritten)
{
    const std::string gone = WritePreset(GetInstrumentName(ThisInstrumentId, true) + "/User/Mine/Gone", "Gone");
    const std::string red = TagWithFiller(gone);
    const std::string before = ReadBytes(red);
    MessagesPage page;
    Browser().AttachPage(&page);
    {
        const FileSizeLimit limit(before.size() / 2);
        ASSERT_TRUE(Browser().DeletePreset(gone));
    }
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_EQ(ReadBytes(red), before) << "the file keeps the entry it could not lose";
    ASSERT_EQ(page.mMessages.size(), 1u);
    EXPECT_NE(page.mMessages[0].find("still lists the deleted preset"), std::string::npos) << page.mMessages[0];

    // Written when it can be: the entry leaves the file and nothing is said.
    const std::string next = WritePreset(GetInstrumentName(ThisInstrumentId, true) + "/User/Mine/Next", "Next");
    RestartBrowser();
    Browser().AttachPage(&page);
    {
        TagFile file("Red", Browser());
        file.AddPreset(CanonicalPath(next, true));
        ASSERT_TRUE(file.Save(true));
    }
    ASSERT_TRUE(Browser().DeletePreset(next));
    EXPECT_EQ(ReadBytes(red).find("/Mine/Next"), std::string::npos);
    EXPECT_EQ(page.mMessages.size(), 1u);
    Browser().DetachPage(&page);
}

} // namespace
