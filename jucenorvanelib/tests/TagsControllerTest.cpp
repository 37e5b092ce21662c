// The tags following what the user does elsewhere: a preset renamed or deleted takes its entries in
// the tag files along, and a tag file that cannot be written keeps the database true to it and
// tells the user.
#include "BrowserPageStub.h"
#include "PresetManagerTestSupport.h"
#include "TagAndPlaylistFixture.h"
#include "PresetBrowser/IBrowserPage.h"
#include "PresetBrowser/TagsController.h"
#include "UserPresets/TagFile.h"

#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <thread>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace TagAndPlaylistTests;

namespace {

// The browser page as far as the controller talks to it: what it was asked to show.
class MessagesPage final : public TestSupport::BrowserPageStub
{
public:
    void ShowErrorMessage(const std::string& text) override
    {
        mMessages.push_back(text);
        if (mOnMessage)
            mOnMessage();
    }

    std::vector<std::string> mMessages;
    // Runs while the page shows a message, as a modal message would run the user's next steps.
    std::function<void()> mOnMessage;
};

// Whether another thread can take the lock of the user file at path now: one that is held makes it
// wait until its holder lets go, which a caller still inside the holder never sees.
bool LockIsFree(const std::string& root, const std::string& path)
{
    // Detached: a taker still waiting must not hold its caller, the holder, back.
    const auto taken = std::make_shared<std::promise<void>>();
    std::future<void> done = taken->get_future();
    std::thread([root, path, taken] {
        LockUserFile(root, path);
        taken->set_value();
    }).detach();
    return done.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
}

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

// What the controller asks of the tags list attached, in order.
class RecordingTagsView final : public Browser::ITagsView
{
public:
    void UpdateTags(bool rebuild) override { mCalls.emplace_back(rebuild ? "rebuild" : "update"); }
    void RefreshTagStates() override { mCalls.emplace_back("states"); }
    void FocusResults() override { mCalls.emplace_back("focus"); }

    std::vector<std::string> mCalls;
};

// Runs what was posted to the message loop until now.
void RunPosted()
{
    const auto reached = std::make_shared<bool>(false);
    juce::MessageManager::callAsync([reached] { *reached = true; });
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return *reached; }, 60000));
}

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
    bool freeWhileTold = false;
    page.mOnMessage = [&] { freeWhileTold = LockIsFree(mRoot, red); };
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
    EXPECT_TRUE(freeWhileTold) << "the tag file is let go before the user is told";
    Browser().DetachPage(&page);
    RestartBrowser();
    EXPECT_TRUE(TagsOf(renamed).empty());
}

// A tag file refused when read (a link, a FIFO) can never follow a rename or a deletion: the user
// is told rather than the edit passing for done, the file stays what it was, and the rows, which
// alone still hold the tag, keep the preset.
TEST_F(TagsFollowingChanges, AChangeThatARefusedTagFileCannotFollowIsToldAndTheRowsKeepTheTag)
{
    const std::string red = mRoot + "/Shared/Tags/Red.json";
    const struct
    {
        const char* what;
        std::function<void()> refuse;
    } refusals[] = {
        {"a link", [&] {
             const std::string pointedAt = mFolder.Write("elsewhere/Red.json", ReadBytes(red));
             fs::remove(red);
             fs::create_symlink(pointedAt, red);
         }},
        {"a FIFO", [&] {
             fs::remove(red);
             ASSERT_EQ(::mkfifo(red.c_str(), 0600), 0);
         }},
    };
    const std::string own = GetInstrumentName(ThisInstrumentId, true);
    for (const auto& refusal : refusals)
    {
        SCOPED_TRACE(refusal.what);
        fs::remove(red);
        fs::remove_all(mOwn + "/User");
        const std::string old = WritePreset(own + "/User/Mine/Old", "Old");
        const std::string gone = WritePreset(own + "/User/Mine/Gone", "Gone");
        RestartBrowser();
        {
            TagFile file("Red", Browser());
            file.AddPreset(CanonicalPath(old, true));
            file.AddPreset(CanonicalPath(gone, true));
            ASSERT_TRUE(file.Save(true));
        }
        refusal.refuse();
        const auto status = fs::symlink_status(red).type();
        MessagesPage page;
        bool freeWhileTold = true;
        page.mOnMessage = [&] { freeWhileTold = freeWhileTold && LockIsFree(mRoot, red); };
        Browser().AttachPage(&page);

        Browser::SaveRequest rename;
        rename.mOldPath = old;
        rename.mId.mName = "New";
        rename.mId.mBank = "Mine";
        rename.mId.mType = "Bass";
        ASSERT_TRUE(Browser().SaveOrRenamePreset(rename));
        const std::string renamed = mOwn + "/User/Mine/New";
        ASSERT_EQ(page.mMessages.size(), 1u);
        EXPECT_NE(page.mMessages[0].find("could not be saved to " + red), std::string::npos) << page.mMessages[0];
        EXPECT_EQ(TagsOf(renamed), std::vector<std::string>{"Red"});
        EXPECT_FALSE(Browser().GetTagsController().ReplacePresetPathInTag(CanonicalPath(renamed, true),
                                                                         CanonicalPath(old, true), "Red"))
            << "a follow-up that cannot be written is no success";

        ASSERT_TRUE(Browser().DeletePreset(gone));
        ASSERT_EQ(page.mMessages.size(), 3u);
        EXPECT_NE(page.mMessages[2].find("could not be saved to " + red), std::string::npos) << page.mMessages[2];
        EXPECT_TRUE(freeWhileTold) << "the tag file is let go before the user is told";
        EXPECT_EQ(fs::symlink_status(red).type(), status) << "the refused file stays what it was";
        Browser().DetachPage(&page);
    }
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

namespace {

class TagsRenaming : public TagAndPlaylistFiles
{
protected:
    std::vector<std::string> DisplayNames() const
    {
        std::vector<std::string> names;
        for (const TagRecord& tag : mBrowser->GetModel().GetTags(false))
            names.push_back(tag.mDisplayName);
        return names;
    }
};

} // namespace

// A refused name leaves the tag's row and file as they were and says why; a name is taken as typed
// (trimming " Orange" to another tag's name would give two tags one name).
TEST_F(TagsRenaming, ARefusedNameChangesNothingAndSaysWhy)
{
    Browser::TagsController& tags = Browser().GetTagsController();
    const std::vector<std::string> before = DisplayNames();
    ASSERT_GE(before.size(), 2u);
    const std::string redFile = mRoot + "/Shared/Tags/Red.json";
    const std::string redBytes = ReadBytes(redFile);
    const std::string other = before[1];
    struct Case
    {
        std::string tag;
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"Red", other, "This tag already exists"},
        {"Red", " " + other, "This Tag name cannot start or end with a space."},
        {"Red", "Keepers ", "This Tag name cannot start or end with a space."},
        {"Red", "", "This Tag name cannot be empty."},
        {"Red", "Keepers.", "This Tag name cannot start or end with a dot."},
        {"Red", "CON", "This Tag name cannot be used because it's reserved by the system."},
        {"Mauve", "Keepers", "This tag does not exist"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_FALSE(tags.RenameTag(c.tag, c.text, error)) << "'" << c.text << "'";
        EXPECT_EQ(error, c.error) << "'" << c.text << "'";
    }
    EXPECT_EQ(DisplayNames(), before);
    EXPECT_EQ(ReadBytes(redFile), redBytes);

    std::string error;
    EXPECT_TRUE(tags.RenameTag("Red", before[0], error)) << "its own name is no change";
    EXPECT_EQ(error, "");
    EXPECT_EQ(ReadBytes(redFile), redBytes);
    EXPECT_TRUE(tags.RenameTag("Red", "Keepers", error)) << error;
    EXPECT_EQ(DisplayNames()[0], "Keepers");
    EXPECT_EQ(ReadJson(redFile)["display_name"], "Keepers");
}

// A rename writes the tag's file first and only then gives the database the name the file holds: a
// rename whose file cannot be written (a full disk) fails with a text and leaves the tag its old
// name everywhere, so that no view shows a name that the next start, reading the file, takes back.
TEST_F(TagsRenaming, ARenameWhoseFileCannotBeWrittenKeepsTheOldNameInTheFileAndTheDatabase)
{
    Browser::TagsController& tags = Browser().GetTagsController();
    const std::string redFile = mRoot + "/Shared/Tags/Red.json";
    const std::string redBytes = ReadBytes(redFile);
    const std::vector<std::string> before = DisplayNames();
    ASSERT_FALSE(before.empty());
    std::string error;
    bool renamed = true;
    {
        // The new name makes the file longer than the disk lets it grow.
        const FileSizeLimit limit(redBytes.size());
        renamed = tags.RenameTag("Red", "A name longer than the old one", error);
    }
    EXPECT_FALSE(renamed);
    EXPECT_NE(error.find("could not be saved"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(redFile), redBytes);
    EXPECT_EQ(DisplayNames(), before) << "the database keeps the name the file holds";
    RestartBrowser();
    EXPECT_EQ(DisplayNames(), before);
}

// A tag file the program refuses (a link, a FIFO) is never written, so no edit of it is done: each
// one fails with a text for the user, also one that would change nothing in a file it could read;
// the tag's row keeps what the program knows of the tag, and what the link points to is untouched.
TEST_F(TagsRenaming, EveryEditOfARefusedTagFileFailsWithATextAndWritesNothing)
{
    const std::string lead = WritePreset(GetInstrumentName(ThisInstrumentId, true) + "/User/Mine/Lead", "Lead");
    Browser::TagsController& tags = Browser().GetTagsController();
    const std::string red = mRoot + "/Shared/Tags/Red.json";
    const std::string original = ReadBytes(red);
    const std::string pointedAt = mFolder.Write("elsewhere/Red.json", original);
    const struct
    {
        const char* what;
        std::function<void()> make;
    } refusals[] = {
        {"a link to a tag file elsewhere", [&] { fs::create_symlink(pointedAt, red); }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(red.c_str(), 0600), 0); }},
    };
    const struct
    {
        const char* what;
        std::function<bool(std::string&)> edit;
    } edits[] = {
        {"rename", [&](std::string& error) { return tags.RenameTag("Red", "Keepers", error); }},
        {"hide", [&](std::string& error) { return tags.SetTagShown("Red", false, error); }},
        {"show, as it is shown already", [&](std::string& error) { return tags.SetTagShown("Red", true, error); }},
        {"add", [&](std::string& error) { return tags.AddPresetsToTag({lead}, "Red", error); }},
        {"remove, which it does not hold", [&](std::string& error) { return tags.RemovePresetsFromTag({lead}, "Red", error); }},
        {"toggle", [&](std::string& error) { return tags.TogglePresetsInTag({lead}, "Red", error); }},
    };
    for (const auto& refusal : refusals)
    {
        fs::remove(red);
        refusal.make();
        for (const auto& edit : edits)
        {
            SCOPED_TRACE(std::string(refusal.what) + ", " + edit.what);
            std::string error;
            EXPECT_FALSE(edit.edit(error));
            EXPECT_NE(error.find("could not be saved to " + red), std::string::npos) << error;
            EXPECT_EQ(DisplayNames()[0], "Red");
            EXPECT_TRUE(Browser().GetModel().GetPresetTagNames(CanonicalPath(lead, true)).empty());
            EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(red))) << "the refused file stays what it was";
        }
        EXPECT_EQ(ReadBytes(pointedAt), original);
    }
}

// The list in edit mode carries whether each tag is offered in the menus, as its row says.
TEST_F(TagsRenaming, TheTagsReadInEditModeCarryTheirPlaceInTheMenus)
{
    Browser::TagsController& tags = Browser().GetTagsController();
    Db().execute("UPDATE Tags_V2 SET show_in_menu = 2 WHERE name = 'Orange'");
    tags.SetEditMode(true);
    tags.Reload();
    std::map<std::string, bool> shown;
    for (const TagRecord& tag : tags.GetTags())
        shown[tag.mName] = tag.mShownInMenu;
    ASSERT_EQ(shown.size(), 7u);
    EXPECT_TRUE(shown["Red"]);
    EXPECT_TRUE(shown["Orange"]) << "any value but 0 is shown";
    EXPECT_FALSE(shown["Green"]);
}

// The controller's updates reach the list later, from the message loop, and act on the list
// attached when they run: a tag the user chose hands the keyboard on after the update, a reload
// rebuilds, a list attached while a tag is current is updated; the highlight is told at once.
TEST_F(TagsRenaming, TheUpdatesArePostedAndReachTheListAttachedWhenTheyRun)
{
    using Calls = std::vector<std::string>;
    Browser::TagsController& tags = Browser().GetTagsController();
    RunPosted();
    RecordingTagsView first;
    RecordingTagsView second;
    tags.SetView(&first);
    EXPECT_EQ(tags.GetView(), &first);
    tags.SetCurrentTag("Red", {.mFocusResults = true});
    tags.Reload();
    EXPECT_EQ(first.mCalls, Calls{}) << "nothing runs inside the calls";
    RunPosted();
    EXPECT_EQ(first.mCalls, (Calls{"update", "focus", "rebuild"}));
    first.mCalls.clear();
    tags.SetHighlightedTag("Orange");
    EXPECT_EQ(first.mCalls, Calls{"states"});

    tags.ChooseTag("Orange");
    tags.SetView(&second);
    RunPosted();
    EXPECT_EQ(first.mCalls, Calls{"states"}) << "posted while the first was attached, run on the second";
    EXPECT_EQ(second.mCalls, (Calls{"update", "update"}));
    EXPECT_EQ(tags.GetCurrentTag(), "Orange");
    tags.SetView(nullptr);
    tags.Reload();
    tags.SetCurrentTag("");
    RunPosted();
    EXPECT_EQ(second.mCalls.size(), 2u) << "no list, nothing";
}

// The liked presets shown count as a current choice: a list attached then is updated, and the way
// in from anywhere (the page's button, the hardware's walk) posts the update a row click posts.
TEST_F(TagsRenaming, ALikedViewIsToldToTheListAttachedAndToTheListFromEveryWayIn)
{
    using Calls = std::vector<std::string>;
    Browser::TagsController& tags = Browser().GetTagsController();
    RunPosted();
    RecordingTagsView view;
    tags.SetView(&view);
    RunPosted();
    EXPECT_EQ(view.mCalls, Calls{}) << "no tag current, nothing shown";

    tags.ShowLiked({.mFocusResults = true});
    EXPECT_EQ(Browser().GetResultMode(), 1);
    tags.ShowLiked();
    RunPosted();
    EXPECT_EQ(view.mCalls, (Calls{"update", "focus", "update"}));

    tags.SetView(nullptr);
    RecordingTagsView attached;
    tags.SetView(&attached);
    RunPosted();
    EXPECT_EQ(attached.mCalls, Calls{"update"}) << "attached while the liked presets are shown";
    tags.SetView(nullptr);
}

// The name the page shows for the presets listed: "Liked" for the liked presets however they were
// chosen, else the current tag's display name as last read (a rename follows at the next read);
// nothing without a tag or for a name no tag has.
TEST_F(TagsRenaming, TheCurrentTagIsNamedByItsDisplayNameAndTheLikedPresetsAsLiked)
{
    Browser::TagsController& tags = Browser().GetTagsController();
    tags.Reload();
    const std::string red = DisplayNames()[0];
    ASSERT_FALSE(red.empty());
    const struct
    {
        const char* current;
        std::string expected;
    } cases[] = {{"", ""}, {"Red", red}, {"Mauve", ""}, {"Liked", "Liked"}};
    for (const auto& c : cases)
    {
        tags.SetCurrentTag(c.current);
        EXPECT_EQ(tags.GetCurrentTagDisplayName(), c.expected) << "'" << c.current << "'";
    }

    std::string error;
    tags.SetCurrentTag("Red");
    ASSERT_TRUE(tags.RenameTag("Red", "Keepers", error)) << error;
    tags.Reload();
    EXPECT_EQ(tags.GetCurrentTagDisplayName(), "Keepers");
    tags.ShowLiked();
    EXPECT_EQ(tags.GetCurrentTagDisplayName(), "Liked") << "the liked presets shown with a tag still current";
    RunPosted();
}
