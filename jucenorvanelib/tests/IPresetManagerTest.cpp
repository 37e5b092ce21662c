/*
 * Puts a preset manager through notification, loading, saving, temporary-file, focus and version
 * scenarios, then compares its state with the files on disk, the rows the browser received and the
 * callbacks a listener recorded. Each test runs on a fresh fixture, so current preset, modified
 * flag and rows start anew. Data enters as a preset record, is made current or saved with the
 * values the parameters hold, and is read back from disk to see what was really stored. Listeners
 * are registered by address and must be erased before they go out of scope, because the fixture's
 * manager outlives the test body's locals.
 */
#include "PresetManagerTestSupport.h"

#include "Preset/InstrumentTable.h"
#include "Preset/PresetContent.h"

#include "CException.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

using namespace Norvane::JuceNorvaneLib;
using TestSupport::ManagerFixture;

namespace {

// Counts callbacks and keeps the arguments of the last focus notification. The counters and the
// thread flag are atomic because a callback arriving on a worker thread must be recorded without a
// data race; the focus fields are plain and rely on delivery on the message thread.
struct RecordingListener : IPresetManager::IListener
{
    std::atomic<int> loaded{0};
    std::atomic<int> changed{0};
    std::atomic<int> focused{0};
    // Sticky: one callback on another thread sets it and nothing resets it, so a single check at
    // the end of a test covers the callbacks before it.
    std::atomic<bool> offMessageThread{false};
    PresetDataId focusedId;
    // Starts at -2 because -1 is a value the manager really sends for "no child"; a callback that
    // did not come can't be mistaken for one that carried -1.
    int focusedSlot = -2;
    int focusedChild = -2;

    // Runs first in each callback, so the thread is judged before anything is recorded.
    void Check()
    {
        if (!juce::MessageManager::getInstance()->isThisTheMessageThread())
            offMessageThread = true;
    }
    void OnPresetManagerChanged() override
    {
        Check();
        ++changed;
    }
    void OnPresetLoaded() override
    {
        Check();
        ++loaded;
    }
    // The count is raised after the arguments are stored, so a test that sees a new count also
    // sees the id, slot and child that belong to it.
    void OnFocusedPresetChanged(const PresetDataId& id, int slot, int child) override
    {
        Check();
        focusedId = id;
        focusedSlot = slot;
        focusedChild = child;
        ++focused;
    }
};

// gtest builds and destroys this object around each test, and ManagerFixture supplies the manager,
// the preset root, the browser and the captured log.
class IPresetManagerTest : public ::testing::Test, public ManagerFixture
{
protected:
    // Dereferences the fixture's pointer, so it must not be called once a test has reset mManager.
    IPresetManager& Manager() { return *mManager; }
};

// Covers both delivery routes: a post from the message thread runs the callback inside the call, a
// post from another thread waits in the queue until the message thread pumps it.
TEST_F(IPresetManagerTest, NotificationsReachListenersOnTheMessageThreadOnly)
{
    RecordingListener listener;
    Manager().mListeners.insert(&listener);

    Manager().PostListenerMessage(IPresetManager::kPresetLoaded);
    EXPECT_EQ(listener.loaded, 1) << "on the message thread it is handled before the call returns";

    // Posts two different codes in a fixed order, so that the arrival of the second one can later
    // stand for the arrival of both.
    std::thread worker([&] {
        Manager().PostListenerMessage(IPresetManager::kPresetLoaded);
        Manager().PostListenerMessage(IPresetManager::kPresetManagerChanged);
    });
    // Joining proves both posts are finished while the queue is still unpumped: the count stays at
    // 1 although a second "loaded" message is waiting.
    worker.join();
    EXPECT_EQ(listener.loaded, 1);
    // Waits for the message posted last. The queue keeps its order, so once changed is 1 the
    // earlier "loaded" message has been handled too and the count has gone from 1 to 2.
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return listener.changed == 1; }));
    EXPECT_EQ(listener.loaded, 2);
    EXPECT_FALSE(listener.offMessageThread);

    // Codes outside the three, and messages of other kinds, are ignored.
    Manager().mMessageListener.handleMessage(IPresetManagerMessageListener::Message(3));
    // This post comes from the message thread and would be handled at once, so the sum can be
    // checked without pumping: two loaded, one changed and no focused make 3.
    Manager().PostListenerMessage(3);
    EXPECT_EQ(listener.loaded + listener.changed + listener.focused, 3);
    // The listener is a local and the manager lives until the fixture is torn down; leaving the
    // pointer in the set would let it dangle.
    Manager().mListeners.erase(&listener);
}

// A queued message can outlive its manager, so its handling must not depend on the manager still
// being there.
TEST_F(IPresetManagerTest, AMessageQueuedForADestroyedManagerIsDropped)
{
    RecordingListener listener;
    Manager().mListeners.insert(&listener);
    // The post is made from another thread because one from the message thread would be delivered
    // immediately and nothing would be left in the queue. Joining first makes sure the message is
    // queued before the manager goes away.
    std::thread([&] { Manager().PostListenerMessage(IPresetManager::kPresetLoaded); }).join();
    // Destroys the manager while the message is pending; from here on Manager() has nothing to
    // refer to, so the listener is not erased either.
    mManager.reset();
    // Nothing reaches the listener, and nothing touches the destroyed manager.
    TestSupport::PumpMessagesUntil([] { return false; }, 100);
    EXPECT_EQ(listener.loaded, 0);
}

// The two accessors report a missing collaborator with different exception types, so each needs
// its own handler: a standard runtime_error for the browser controller, a CException for the
// parameter wrapper.
TEST_F(IPresetManagerTest, MissingCollaboratorsThrowWithTheirTexts)
{
    Manager().mPresetBrowserController.reset();
    try
    {
        Manager().GetPresetBrowserController();
        // Reached when nothing was thrown. FAIL records the failure and returns from the test, so
        // the second half does not run after it.
        FAIL();
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
    }
    Manager().mPresetParamWrapper.reset();
    try
    {
        Manager().GetCurrentEditedPresetData();
        FAIL();
    }
    catch (const Norvane::CException& error)
    {
        // Searches for the sentence inside the text instead of comparing the whole, so the
        // exception may carry more text around it.
        EXPECT_NE(std::string(error.what()).find("You need to define a mPresetParamWrapper to use this function "),
                  std::string::npos);
    }
}

// The path is derived from the record: root, instrument folder, User for a preset not marked
// factory, then bank and name. "Mine" and "Pad" therefore end in /Tarsel3/User/Mine/Pad.
TEST_F(IPresetManagerTest, AnEmptyPathBecomesThePresetsFileUnderThePresetsFolder)
{
    RecordingListener listener;
    Manager().mListeners.insert(&listener);
    const PresetData preset = MakePreset("Pad", "Mine");
    Manager().SetCurrentPreset(preset, "", 0);

    const std::string expected = mRoot + "/Tarsel3/User/Mine/Pad";
    EXPECT_EQ(Manager().mCurrentPath, expected);
    EXPECT_TRUE(Logged("SetCurrentPreset -> Got an empty path, set path to \"" + expected + "\""));
    EXPECT_EQ(Manager().mCurrentPreset.mId.mName, "Pad");
    // One load gives one notification, already delivered here because the call was made on the
    // message thread.
    EXPECT_EQ(listener.loaded, 1);
    Manager().mListeners.erase(&listener);
}

// Slot 0 replaces the whole current preset. Slot 2 depends on the incoming record: with mode 1 it
// swaps in the second part and keeps the rest, with a single preset it takes over everything.
TEST_F(IPresetManagerTest, ASinglePresetOnSlotTwoReplacesAllAMultiOnlyItsPart)
{
    PresetData host;
    host.mId.mInstrument = TimbrehallId;
    host.mId.mMode = 1;
    host.mId.mName = "Host";
    host.mChildren.resize(2);
    host.mChildren[0].mName = "First";
    host.mChildren[0].mInstrument = 2;
    host.mChildren[1].mName = "Second";
    host.mChildren[1].mInstrument = 2;
    // The key prefix says which part a value belongs to, so one value per slot is enough to show
    // which side is replaced.
    host.mParamValues = {{"_Slot1_A", 1.0f}, {"_Slot2_B", 2.0f}};
    Manager().SetCurrentPreset(host, "/somewhere", 0);
    // Set by hand so the two loads can be told apart: the part load must leave it true, the full
    // load must clear it.
    Manager().mModified = true;

    // Starts as a copy of the host and changes just the second part and its values. The name
    // "Host" would survive either way, but "First" and _Slot1_A show that the other part is kept.
    PresetData part = host;
    part.mChildren[1].mName = "Replacement";
    part.mChildren[1].mInstrument = 7;
    part.mParamValues = {{"_Slot2_C", 3.0f}};
    Manager().SetCurrentPreset(part, "/else", 2);
    const PresetData& current = Manager().mCurrentPreset;
    EXPECT_EQ(current.mId.mName, "Host");
    EXPECT_EQ(current.mChildren[0].mName, "First");
    EXPECT_EQ(current.mChildren[1].mName, "Replacement");
    // The identity repeats the instrument of each part, so it has to follow the new child: 2
    // becomes 7 here.
    EXPECT_EQ(current.mId.mInstrumentPart2, 7);
    // The slot's old values are removed before the new ones go in. With a plain merge _Slot2_B
    // would remain beside _Slot2_C and the map would hold three entries.
    EXPECT_EQ(current.mParamValues, (std::map<std::string, float>{{"_Slot1_A", 1.0f}, {"_Slot2_C", 3.0f}}));
    EXPECT_TRUE(Manager().mModified);

    PresetData single = MakePreset("Solo", "Mine");
    Manager().SetCurrentPreset(single, "/solo", 2);
    EXPECT_EQ(Manager().mCurrentPreset, single);
    EXPECT_FALSE(Manager().mModified);
}

// Saving and loading are separate: with default options a save adds a file and a row but leaves
// the current preset and its path alone.
TEST_F(IPresetManagerTest, SaveWithoutMakingCurrentWritesTheFileAndRowOnly)
{
    Manager().SetCurrentPreset(MakePreset("Current", "Mine"), "/current", 0);
    // A copy, not a reference, because the comparison after the save needs the state from before
    // it.
    const PresetData before = Manager().mCurrentPreset;

    ASSERT_TRUE(Manager().Save(MakePreset("Other", "Mine"), {}).mOk);
    const std::string path = mRoot + "/Tarsel3/User/Mine/Other";
    EXPECT_TRUE(std::filesystem::exists(path));
    ASSERT_EQ(mBrowser->mRows.size(), 1u);
    EXPECT_EQ(mBrowser->mRows[0].path, path);
    EXPECT_EQ(Manager().mCurrentPreset, before);
    EXPECT_EQ(Manager().mCurrentPath, "/current");

    // The saved values are the parameters' values, not the record's; the artist is dropped.
    PresetData saved;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, saved, 0));
    EXPECT_EQ(saved.mParamValues.at("Cutoff"), 0.25f);
    EXPECT_EQ(saved.mDataParamValues.at("Wave"), "saw");

    // Saves the same name again, now over the existing file and with the request to make it
    // current, which moves both the current record and the current path to the saved one.
    ASSERT_TRUE(Manager().Save(MakePreset("Other", "Mine"), {.mMakeCurrent = true, .mTaken = TakenName::Replace}).mOk);
    EXPECT_EQ(Manager().mCurrentPreset.mId.mName, "Other");
    EXPECT_EQ(Manager().mCurrentPath, path);
}

// A file that took the save's name after the save was made ready (another instance's save or
// import a moment before): a save the user asked to write over the preset replaces it; a new
// preset's save writes nothing and says the name is taken; an import's takes the next free
// "<name>_<n>" and reports it. Whatever was not replaced keeps its bytes.
TEST_F(IPresetManagerTest, ANameTakenSinceTheSaveWasPreparedIsWrittenOverOnlyWhenTheUserAskedForIt)
{
    struct Case
    {
        // What to do when the name is occupied at writing time; the other two fields are the
        // outcome expected from it, with an empty name when nothing is written.
        TakenName taken;
        bool written;
        const char* writtenAs;
    };
    // P and P_1 will both be occupied, so the next free name is P_2; a search that stopped at the
    // first suffix would overwrite P_1.
    const Case cases[] = {{TakenName::Replace, true, "P"}, {TakenName::Refuse, false, ""}, {TakenName::NextFree, true, "P_2"}};
    const std::string bank = mRoot + "/Tarsel3/User/Mine/";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.writtenAs);
        // Each case begins with no folder and no rows, otherwise the files of the case before it
        // would already occupy the names.
        std::filesystem::remove_all(bank);
        mBrowser->mRows.clear();
        // The save is prepared while the name is still free. Writing the other files after this
        // line and before WritePreparedSave is what creates the conflict; in another order the
        // preparation itself could see them.
        std::optional<PreparedSave> save = Manager().PrepareSave(MakePreset("P", "Mine"), 0, true, c.taken);
        ASSERT_TRUE(save);
        // Another instance's files, written meanwhile: the name itself and its first suffix.
        ASSERT_TRUE(PresetData::WritePresetFile(bank + "P", MakePreset("Theirs", "Mine")));
        ASSERT_TRUE(PresetData::WritePresetFile(bank + "P_1", MakePreset("Theirs too", "Mine")));

        // Static, so it works from the prepared record alone. It returns whether a file was
        // written and leaves the reason for a refusal in mNameTaken.
        EXPECT_EQ(IPresetManager::WritePreparedSave(*save), c.written);
        EXPECT_EQ(save->mNameTaken, !c.written);
        // Reads the name stored inside the file, which tells whose content it is, while the file
        // name cannot. "(unread)" keeps a missing or broken file from matching an expected name.
        const auto nameIn = [](const std::string& path) {
            PresetData read;
            return PresetData::ReadPresetFile(path, read, 0) ? read.mId.mName : std::string("(unread)");
        };
        EXPECT_EQ(nameIn(bank + "P"), c.taken == TakenName::Replace ? "P" : "Theirs");
        EXPECT_EQ(nameIn(bank + "P_1"), "Theirs too");
        if (!c.written)
        {
            // A refused save must not fall back to a suffix: P_2 would have been free.
            EXPECT_FALSE(std::filesystem::exists(bank + "P_2"));
            continue;
        }
        // The save's record follows the name it got: the list and the answer name that file.
        EXPECT_EQ(save->mCopy.mId.mName, c.writtenAs);
        EXPECT_EQ(save->mPath, bank + c.writtenAs);
        EXPECT_EQ(nameIn(save->mPath), c.writtenAs);
        // Listing is a separate step after writing and takes its path from the prepared record, so
        // it has to come after the record received its final name.
        ASSERT_TRUE(Manager().ListPreparedSave(*save, false).mOk);
        ASSERT_EQ(mBrowser->mRows.size(), 1u);
        EXPECT_EQ(mBrowser->mRows[0].path, bank + c.writtenAs);
    }
    // Looks at the folder as the last case left it; a leading dot is how a leftover temporary file
    // would show.
    for (const auto& entry : std::filesystem::directory_iterator(bank))
        EXPECT_NE(entry.path().filename().string().front(), '.') << "a temporary file stayed: " << entry.path();
}

// The browser is handed the preset just before it is written, with the instrument's values in
// it, and what it changes is what the file holds.
TEST_F(IPresetManagerTest, TheBrowsersSavingHookAmendsThePresetBeforeItIsWritten)
{
    // -1 stands for "hook not called or value absent", so neither can pass as the expected 0.25.
    float cutoffSeen = -1.0f;
    // The hook receives the record by reference. Its edit must reach both places checked below,
    // the file and the browser's row.
    mBrowser->mOnSaving = [&](PresetData& preset) {
        cutoffSeen = preset.mParamValues.count("Cutoff") ? preset.mParamValues.at("Cutoff") : -1.0f;
        preset.mId.mComment = "stamped";
    };
    ASSERT_TRUE(Manager().Save(MakePreset("Hooked", "Mine"), {}).mOk);
    EXPECT_EQ(cutoffSeen, 0.25f);
    PresetData saved;
    ASSERT_TRUE(PresetData::ReadPresetFile(mRoot + "/Tarsel3/User/Mine/Hooked", saved, 0));
    EXPECT_EQ(saved.mId.mComment, "stamped");
    ASSERT_EQ(mBrowser->mRows.size(), 1u);
    EXPECT_EQ(mBrowser->mRows[0].id.mComment, "stamped");
}

TEST_F(IPresetManagerTest, TheRowOfASaveNamesTheFileItWrote)
{
    // Outside the sound-design mode a preset still marked factory is written below Factory; its row
    // and the reported path must name that file, not a User file that does not exist.
    PresetData factory = MakePreset("Shipped", "Basses");
    // The flag alone moves the target folder from User to Factory, and row, current path and
    // GetPresetSavePath all have to agree on that.
    factory.mId.mIsFactory = true;
    ASSERT_TRUE(Manager().Save(factory, {.mMakeCurrent = true}).mOk);
    const std::string path = mRoot + "/Tarsel3/Factory/Basses/Shipped";
    EXPECT_TRUE(std::filesystem::exists(path));
    ASSERT_EQ(mBrowser->mRows.size(), 1u);
    EXPECT_EQ(mBrowser->mRows[0].path, path);
    EXPECT_EQ(Manager().mCurrentPath, path);
    EXPECT_EQ(Manager().GetPresetSavePath(factory.mId), path);
}

// Each case spoils one field of an otherwise valid identity and expects the title and message of
// that rule; the last changes nothing and must pass.
TEST_F(IPresetManagerTest, SaveChecksStopAtTheFirstFailingRule)
{
    struct Case
    {
        std::function<void(PresetDataId&)> edit;
        std::string title;
        std::string message;
    };
    const std::vector<Case> cases = {
        {[](PresetDataId& id) { id.mName.clear(); }, "Missing information", "Preset's name is mandatory"},
        {[](PresetDataId& id) { id.mSoundDesigner.clear(); }, "Missing information", "Author's name is mandatory"},
        {[](PresetDataId& id) { id.mBank.clear(); }, "Missing information", "Bank's name is mandatory"},
        {[](PresetDataId& id) { id.mType.clear(); }, "Missing information", "Type's name is mandatory"},
        {[](PresetDataId& id) { id.mBank = "FACTORY"; }, "Reserved bank name", "FACTORY is a reserved bank name"},
        {[](PresetDataId& id) { id.mName = "Lead "; }, "Action canceled",
         "This preset name cannot start or end with a space."},
        {[](PresetDataId&) {}, "", ""},
    };
    for (const Case& c : cases)
    {
        // Built anew for each case, so an edit from the case before can't trigger a different
        // rule.
        PresetDataId id = MakePreset("Lead", "Mine").mId;
        c.edit(id);
        const SaveCheckResult result = Manager().CheckCanSave(id);
        // An empty title marks the case that is expected to pass, so no separate flag is needed.
        EXPECT_EQ(result.ok, c.title.empty());
        EXPECT_EQ(result.title, c.title);
        EXPECT_EQ(result.message, c.message);
    }
}

TEST_F(IPresetManagerTest, TemporaryPresetsAreClearedOnlyUnderAnInitialisedRoot)
{
    // Before the plug-in sets the root it is "./": the host's working folder must survive.
    const std::string working = mFolder.MakeFolder("host");
    mFolder.Write("host/tmp/keep", "x");
    {
        // Changes the working folder for this block only; "./" then means the host folder, and its
        // tmp/keep file is what a careless clean-up would delete.
        TestSupport::ScopedWorkingFolder inHost(working);
        Manager().mPresetsRoot = "./";
        EXPECT_FALSE(Manager().ClearTemporaryPresets());
    }
    EXPECT_TRUE(std::filesystem::exists(working + "/tmp/keep"));

    Manager().mPresetsRoot = mRoot;
    // The root is valid now but holds no tmp folder yet, so there is nothing to clear and the
    // answer is still false.
    EXPECT_FALSE(Manager().ClearTemporaryPresets());
    std::string path;
    // Creates the folder below the root as <root>/tmp/<bank>/<name>, which gives the next clear
    // something to remove and turns its answer to true.
    ASSERT_TRUE(Manager().WritePresetToTemporaryFile(path, MakePreset("Pad", "Mine")));
    EXPECT_EQ(path, mRoot + "/tmp/Mine/Pad");
    EXPECT_TRUE(Manager().ClearTemporaryPresets());
    EXPECT_FALSE(std::filesystem::exists(mRoot + "/tmp"));
}

// Bank and name become path components, so separators, "." and ".." are refused in either of them.
// For example, bank "../../escape" below <root>/tmp would resolve to a folder beside the root.
TEST_F(IPresetManagerTest, TemporaryFileNamesMustBePlainNames)
{
    for (const auto& [name, bank] : std::vector<std::pair<std::string, std::string>>{
             {"Pad", "../../escape"}, {"../x", "Mine"}, {"..", "Mine"}, {"Pad", "."}, {"a/b", "Mine"}})
    {
        std::string path;
        EXPECT_FALSE(Manager().WritePresetToTemporaryFile(path, MakePreset(name, bank))) << bank << "/" << name;
    }
    EXPECT_FALSE(std::filesystem::exists(mFolder.Path() / "escape"));
}

TEST_F(IPresetManagerTest, FocusAndConversionsOfTheCurrentPreset)
{
    PresetData host = MakePreset("Host", "Mine");
    host.mId.mInstrument = TimbrehallId;
    host.mId.mMode = 1;
    host.mChildren.resize(2);
    host.mChildren[0].mName = "A";
    host.mChildren[1].mName = "B";
    Manager().SetCurrentPreset(host, "/h", 0);

    // Called before any listener is registered: the modified flag is set, but the focused child
    // keeps its initial -1.
    Manager().FocusPresetOnSlot(0, 1);
    EXPECT_TRUE(Manager().mModified) << "without listeners only the modified flag changes";
    EXPECT_EQ(Manager().mFocusedChildIndex, -1);

    RecordingListener listener;
    Manager().mListeners.insert(&listener);
    // The same call with a listener: slot 0 with child 1 picks the second child, B.
    Manager().FocusPresetOnSlot(0, 1);
    EXPECT_EQ(listener.focusedId.mName, "B");
    EXPECT_EQ(listener.focusedChild, 1);
    // Slot 1 selects the first part, A. Child 4 lies outside the two children and is reported as
    // -1.
    Manager().FocusPresetOnSlot(1, 4);
    EXPECT_EQ(listener.focusedId.mName, "A");
    EXPECT_EQ(listener.focusedChild, -1);

    // The argument names the slot to remove, so removing slot 2 leaves A, whose identity becomes
    // that of the whole preset with mode 0.
    EXPECT_TRUE(Manager().TurnMultiToSingle(2));
    EXPECT_EQ(Manager().mCurrentPreset.mId.mName, "A");
    EXPECT_EQ(Manager().mCurrentPreset.mId.mMode, 0);
    EXPECT_TRUE(Logged("Turn Multi to Single By removing slot 2"));
    Manager().mListeners.erase(&listener);
}

TEST_F(IPresetManagerTest, AnEditedSlotMarksThePresetModifiedAndFocusesTheCurrentIdentity)
{
    PresetData host = MakePreset("Host", "Mine");
    host.mId.mInstrument = TimbrehallId;
    host.mId.mMode = 1;
    host.mChildren.resize(2);
    host.mChildren[0].mName = "A";
    Manager().SetCurrentPreset(host, "/h", 0);
    ASSERT_FALSE(Manager().mModified);

    Manager().NotifySlotEdited(2);
    EXPECT_TRUE(Manager().mModified) << "without listeners the preset is still modified";

    // Cleared so that the flag seen later comes from a later call and not from the one just
    // checked.
    Manager().mModified = false;
    RecordingListener listener;
    Manager().mListeners.insert(&listener);
    // A focus left over from an earlier notification must not be what is sent.
    Manager().FocusPresetOnSlot(1, 0);
    ASSERT_EQ(listener.focusedId.mName, "A");
    // Focusing a slot sets the flag as well, so it has to be cleared once more before the loop.
    Manager().mModified = false;

    // Slots 1 and 2 are the parts; the identity sent is the whole current preset's, never a part's.
    for (const unsigned slot : {1u, 2u})
    {
        SCOPED_TRACE(slot);
        // Counts relative to this value because the focus call above has already produced a
        // notification.
        const int before = listener.focused;
        Manager().NotifySlotEdited(slot);
        EXPECT_TRUE(Manager().mModified);
        EXPECT_EQ(listener.focused, before + 1) << "notification 0, delivered at once on the message thread";
        EXPECT_EQ(listener.focusedId.mName, "Host");
        EXPECT_EQ(listener.focusedSlot, static_cast<int>(slot));
        EXPECT_EQ(listener.focusedChild, -1);
        EXPECT_EQ(listener.loaded, 0) << "an edited slot is not a loaded preset";
    }
    Manager().mListeners.erase(&listener);
}

TEST_F(IPresetManagerTest, SingleToMultiForAnInstrumentWithoutParts)
{
    Manager().SetCurrentPreset(MakePreset("Solo", "Mine"), "/s", 0);
    // Three children are planted on a single preset to show that the conversion empties the list
    // for an instrument without parts instead of keeping what it finds.
    Manager().mCurrentPreset.mChildren.resize(3);
    Manager().ConvertCurrentEditedPresetFromSingleToMulti(true);
    EXPECT_TRUE(Manager().mCurrentPreset.mChildren.empty());
    EXPECT_EQ(Manager().mCurrentPreset.mId.mMode, 1);

    // The mode is 1 by now. One new child makes the second conversion observable: had it run
    // again, the list would be empty.
    Manager().mCurrentPreset.mChildren.resize(1);
    Manager().ConvertCurrentEditedPresetFromSingleToMulti(true);
    EXPECT_EQ(Manager().mCurrentPreset.mChildren.size(), 1u) << "a multi preset is left alone";
    EXPECT_TRUE(Logged("Convert Single To Multi p : Solo"));
}

// The limit for instrument 3 lies at minor version 2 of major 2: "2.2" passes and "2.3" does not.
// The minor is compared as a number, so "2.10.1" counts as 10 and is refused, although as text it
// would sort before "2.2".
TEST_F(IPresetManagerTest, InstalledVersionsDecideWhetherAPresetPlays)
{
    PresetData preset = MakePreset("Old", "Mine");
    preset.mId.mInstrument = 3;
    for (const auto& [version, supported] :
         std::vector<std::pair<std::string, bool>>{{"2.1.9", true},
                                                   {"2.2", true},
                                                   {"2.3", false},
                                                   {"3.0", false},
                                                   {"2.10.1", false},
                                                   // Read as major and minor: a text without a dot names none.
                                                   {"3", true}})
    {
        preset.mId.mInstrumentVersion = version;
        EXPECT_EQ(Manager().IsPresetVersionSupported(preset, 3), supported) << version;
    }
    EXPECT_TRUE(Manager().IsPresetVersionSupported(preset, 7)) << "not installed: no version to compare";
    // Instrument 0 is refused outright, unlike 7 above, which passes for lack of an installed
    // version.
    EXPECT_FALSE(Manager().IsPresetVersionSupported(preset, 0));

    // For a host preset the versions of its parts count. The first part stays the same in both
    // checks, so the change of result comes from the second.
    PresetData host;
    host.mChildren.resize(2);
    host.mChildren[0].mInstrument = 6;
    host.mChildren[0].mInstrumentVersion = "3.3";
    host.mChildren[1].mInstrument = 3;
    host.mChildren[1].mInstrumentVersion = "2.4";
    EXPECT_FALSE(Manager().IsPresetVersionSupported(host, TimbrehallId));
    // Giving the second part another instrument is enough to make the host playable, which shows
    // that version 2.4 of instrument 3 was the obstacle.
    host.mChildren[1].mInstrument = 9;
    EXPECT_TRUE(Manager().IsPresetVersionSupported(host, TimbrehallId));
}

TEST_F(IPresetManagerTest, TheBasicBridgeAppliesAndStoresThroughTheDescriptors)
{
    // The cast is unchecked and relies on the fixture having installed the basic wrapper.
    BasicPresetParamWrapper& wrapper = static_cast<BasicPresetParamWrapper&>(*Manager().mPresetParamWrapper);
    EXPECT_EQ(wrapper.GetInstrumentVersion(60), "1.1.1.1");
    EXPECT_EQ(wrapper.GetInstrumentVersion(7), "");

    PresetData preset = MakePreset("P", "B");
    // With the key gone, applying the preset must not reset Cutoff to some default: it keeps 0.25,
    // while Wave changes to "square".
    preset.mParamValues.erase("Cutoff");
    ASSERT_TRUE(wrapper.ApplyPreset(preset, 0, 0));
    auto& descriptors = BasicParametersDescriptors::GetInstance();
    EXPECT_EQ(descriptors.Get(1).mValue, 0.25f) << "a missing key leaves the parameter as it was";
    EXPECT_EQ(descriptors.Get(2).mData, std::optional<std::string>("square"));

    // Goes the opposite way and builds a record from the parameters, so it holds the untouched
    // 0.25 as well as the value just applied.
    const PresetData built = Manager().GetCurrentEditedPresetData();
    EXPECT_EQ(built.mParamValues.at("Cutoff"), 0.25f);
    EXPECT_EQ(built.mDataParamValues.at("Wave"), "square");
}

} // namespace
