/*
 * Drives a file_navigator without a native dialog: choices are passed to ApplyChoice, or returned
 * through an opener supplied by the test. The fixture creates a few files, gives the Folder
 * parameter a data block and records the navigator's signals as text in mEvents. Results are then
 * read in three places: those events, the path bytes in the store, and the folder where the next
 * dialog would start.
 */
#include "ListsMetersTestSupport.h"
#include "Widgets/ListsMeters/FileNavigator.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib::Widgets;
using Kind = FileNavigator::Kind;

constexpr std::uint32_t kFolder = 9;

class FileNavigatorTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    FileNavigatorTest()
    {
        AddParam(kFolder, "Folder", 0.0f);
        // The folder is kept as bytes and not as the float value, so the entry gets its block size
        // before a navigator is built.
        mStore.mParams[kFolder].mDataSize = FileNavigator::kFolderBlockSize;
        // Writing these also creates the folders a, a/b, x and y, which some cases choose in place
        // of a file.
        for (const char* file : {"a/b/c.wav", "x/1.wav", "y/2.wav"})
            mFolder.Write(file, "data");
    }
    FileNavigator& Navigator(const std::string& attributes = "")
    {
        const bool built = Build(R"(<file_navigator title="Nav" param="Folder" wildcard="*.wav;*.aif" )" + attributes
                                 + R"(><smartcomponent title="Open"/></file_navigator>)");
        EXPECT_TRUE(built) << LastError();
        auto* navigator = Find<FileNavigator>("Nav");
        // A function that returns a value can't use the fatal ASSERT macros, so a missing
        // navigator ends the test through an exception.
        if (navigator == nullptr)
            throw std::runtime_error("no navigator built");
        // Connected after the build, so signals sent while building are not recorded.
        UiTest::SignalOf<void(const std::string&)>(*navigator, "FileChanged").connect([this](const std::string& p) {
            mEvents.push_back("file " + p);
        });
        UiTest::SignalOf<void(const std::string&)>(*navigator, "MultiFileChanged")
            .connect([this](const std::string& p) { mEvents.push_back("files " + p); });
        UiTest::SignalOf<void(const std::string&)>(*navigator, "FolderChanged").connect([this](const std::string& p) {
            mEvents.push_back("folder " + p);
        });
        UiTest::SignalOf<void()>(*navigator, "FileChangedVoid").connect([this] { mEvents.push_back("changed"); });
        return *navigator;
    }
    std::string Path(const std::string& relative) const { return mFolder.Path().string() + "/" + relative; }
    juce::File At(const std::string& relative) const { return juce::File(Path(relative)); }
    std::string StoredFolder() const
    {
        const auto& data = mStore.mParams.at(kFolder).mData;
        // The path ends at the first zero byte, or at the end of the data if there is none.
        return {data.begin(), std::find(data.begin(), data.end(), std::uint8_t{0})};
    }

    std::vector<std::string> mEvents;
};

TEST_F(FileNavigatorTest, AChoiceIsAnnouncedAndItsFolderRemembered)
{
    FileNavigator& navigator = Navigator();
    EXPECT_EQ(navigator.GetPatterns(), "*.wav;*.aif");
    const struct
    {
        Kind kind;
        std::vector<std::string> chosen;
        bool accepted;
        // Expected stored folder, relative to the test folder; empty means the test folder itself.
        // It is the parent of the first chosen path, even when that path is a folder: a/b stores
        // a.
        std::string folder;
        std::vector<std::string> events;
    } cases[] = {
        {Kind::File, {"a/b/c.wav"}, true, "a/b", {"file " + Path("a/b/c.wav"), "changed"}},
        {Kind::Folder, {"a/b"}, true, "a", {"folder " + Path("a/b"), "changed"}},
        {Kind::Files, {"x/1.wav", "y/2.wav"}, true, "x", {"files " + Path("x/1.wav") + ";" + Path("y/2.wav") + ";", "changed"}},
        // A folder where a file was asked for: refused, the folder is written all the same.
        {Kind::File, {"y"}, false, "", {}},
        {Kind::Files, {"x/1.wav", "a"}, false, "x", {}},
    };
    // All cases share one navigator, and their order matters. The third stores x, the refused
    // fourth replaces it with the test folder, and the fifth stores x again, which the start
    // location below relies on.
    for (const auto& c : cases)
    {
        mEvents.clear();
        std::vector<juce::File> files;
        for (const std::string& path : c.chosen)
            files.push_back(At(path));
        EXPECT_EQ(navigator.ApplyChoice(c.kind, files, true), c.accepted) << c.chosen.front();
        EXPECT_EQ(StoredFolder(), c.folder.empty() ? mFolder.Path().string() : Path(c.folder)) << c.chosen.front();
        EXPECT_EQ(mEvents, c.events) << c.chosen.front();
    }
    // The stored folder is where the next dialog opens, unless the default is asked for.
    EXPECT_EQ(navigator.StartLocation(), At("x"));
    // The default path only overrides the stored folder: after switching back with 0, x is still
    // there.
    UiTest::SlotOf<void(int)>(navigator, "UseDefaultPath")(1);
    EXPECT_EQ(navigator.StartLocation(), juce::File::getSpecialLocation(juce::File::userHomeDirectory));
    UiTest::SlotOf<void(int)>(navigator, "UseDefaultPath")(0);
    EXPECT_EQ(navigator.StartLocation(), At("x"));
}

TEST_F(FileNavigatorTest, ACancelOrASilentChoiceSignalsNothing)
{
    FileNavigator& navigator = Navigator();
    // An empty list is what a cancelled dialog returns. It must not touch the stored folder
    // either.
    EXPECT_FALSE(navigator.ApplyChoice(Kind::File, {}, true));
    EXPECT_TRUE(mStore.mDataWrites.empty());
    EXPECT_TRUE(navigator.ApplyChoice(Kind::File, {At("a/b/c.wav")}, false));
    EXPECT_TRUE(mEvents.empty());
    EXPECT_EQ(navigator.GetLastChosenPath(), Path("a/b/c.wav"));
    EXPECT_EQ(StoredFolder(), Path("a/b"));
}

// The folder goes into a 256-byte block: a longer one would be cut, maybe inside a character.
TEST_F(FileNavigatorTest, AFolderTooLongForTheBlockKeepsTheStoredOne)
{
    FileNavigator& navigator = Navigator();
    ASSERT_TRUE(navigator.ApplyChoice(Kind::File, {At("a/b/c.wav")}, false));
    // The folder part has 2 + 120 + 1 + 120 = 243 characters, and the path of the test folder
    // comes in front of it. Splitting it keeps each single name short enough for common file
    // systems.
    const std::string deep = "d/" + std::string(120, 'e') + "/" + std::string(120, 'f') + "/g.wav";
    mFolder.Write(deep, "data");
    // The choice itself still succeeds; just the remembering is skipped.
    EXPECT_TRUE(navigator.ApplyChoice(Kind::File, {At(deep)}, false));
    EXPECT_EQ(StoredFolder(), Path("a/b"));
}

TEST_F(FileNavigatorTest, TheSelectorAndTheSlotsOpenTheirDialogs)
{
    FileNavigator& navigator = Navigator(R"(selector-name="Open" file-navigator-title="Pick a sample")");
    std::vector<std::string> opened;
    // Holds the completion callback so that the test can answer later, as with an asynchronous
    // dialog. Each opening overwrites it.
    std::function<void(std::vector<juce::File>)> pending;
    navigator.SetDialogOpener([&](Kind kind, const std::string& title, const juce::File&, const std::string& patterns,
                                  std::function<void(std::vector<juce::File>)> done) {
        opened.push_back(std::to_string(static_cast<int>(kind)) + " " + title + " " + patterns);
        pending = std::move(done);
    });
    auto* open = Find("Open");
    navigator.onSmartComponentClicked(open, ListsMetersTest::MouseOn(*open));
    UiTest::SlotOf<void()>(navigator, "OpenFolderBrowser")();
    // The leading digit is the Kind as a number. The title from the description appears in the
    // selector's dialog, while the folder browser shows its own text.
    EXPECT_EQ(opened, (std::vector<std::string>{"0 Pick a sample *.wav;*.aif",
                                                "2 Please select a folder to load... *.wav;*.aif"}));
    // Answers the folder browser, which was opened last, hence a folder event and no file event.
    pending({At("a")});
    EXPECT_EQ(mEvents, (std::vector<std::string>{"folder " + Path("a"), "changed"}));
    // The folder the engine's state brings back is where the next dialog opens.
    mStore.mParams[kFolder].mData.assign(64, 0);
    const std::string restored = Path("y");
    std::copy(restored.begin(), restored.end(), mStore.mParams[kFolder].mData.begin());
    // The bytes were put into the store from outside, so the navigator can learn of them through
    // this announcement alone.
    mStore.Announce(kFolder);
    EXPECT_EQ(navigator.GetLastFolder(), At("y"));
}

} // namespace
