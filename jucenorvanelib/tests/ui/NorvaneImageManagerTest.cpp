/*
 * Exercises image lookup from name to pixels: constants in a name are replaced, the file is
 * searched in the resources and then in the working folder, and a bracketed number picks a frame
 * of a strip. Pictures, frames and sizes are cached on the way, so several tests rewrite a file
 * and check whether the old or the new content comes back. Temporary folders and a log recorder
 * around each test show where a file was found and why a load failed. The resources folder is
 * process-wide state that the fixture replaces and restores.
 */
#include "ImageTestSupport.h"
#include "Images/ImageFileCache.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "UiTestHarness.h"

#include <LogTestSupport.h>
#include <Resources.h>

#include <gtest/gtest.h>

using Norvane::JuceNorvaneLib::LookAndFeel::NorvaneImageManager;
using namespace ImageTest;
using TestSupport::TempFolder;
using TestSupport::ScopedWorkingFolder;

namespace {

// Full green; juce::Colours::green is the darker 0xff008000 and would not match the strip's second
// frame.
const juce::Colour kGreen(0xff00ff00);

// Looks for a part of a line, so a case can name the telling piece of a message without its
// changing folder. An empty list gives false.
bool AnyLineHas(const std::vector<std::string>& lines, const std::string& text)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// A product folder "app/Resources/" registered as the resources folder, and a separate working
// folder, so that every lookup shows where it found its file.
class NorvaneImageManagerTest : public UiTest::UiFixture
{
protected:
    // The slash at the end is needed because file names are appended to mResources directly.
    NorvaneImageManagerTest()
        : mResources(mRoot.MakeFolder("app/Resources") + "/"), mWork(mRoot.MakeFolder("work")), mCwd(mWork)
    {
        // Runs after the members are built, mManager included, so the manager has to look the
        // folder up when it is used and not when it is constructed.
        CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(mResources);
    }
    ~NorvaneImageManagerTest() override { CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(mSaved); }

    // Overwrites a file that is already there, which the cache tests use to change it unnoticed by
    // the manager. The returned path can be passed straight to the manager.
    std::string Put(const std::string& relative, const std::string& bytes)
    {
        return mRoot.Write("app/Resources/" + relative, bytes);
    }

    TestSupport::LogRecorder mRecorder;
    // Refers to mRecorder and is declared after it, so logging ends before the recorder is
    // destroyed.
    TestSupport::ScopedLogging mLogging{{{"gui", CLog::Debug}}, &mRecorder};
    // Read while the members are initialised, before the constructor's body sets the new folder.
    // Assigned any later, it would hold the temporary folder, and the destructor would restore
    // that.
    std::string mSaved = CSingleton<Norvane::Resources>::GetInstance().GetResourcesFolder();
    // Must come before mResources and mWork, whose initialisers create folders in it. It is also
    // destroyed after mCwd, which sits in one of those folders.
    TempFolder mRoot;
    std::string mResources;
    std::string mWork;
    ScopedWorkingFolder mCwd;
    NorvaneImageManager mManager;
};

// The same name must lead to different files as the size changes. The two resolutions differ in
// width, 10 against 20, and in strip colour, red against blue, so a picture cached for the other
// size would be noticed.
TEST_F(NorvaneImageManagerTest, TheSizeConstantChoosesTheResolutionFolder)
{
    Put("imgtest/1x/k.png", Png(10, 10));
    Put("imgtest/2x/k.png", Png(20, 20));
    Put("imgtest/1x/knob.nstr", Strip({Png(4, 4, juce::Colours::red)}));
    Put("imgtest/2x/knob.nstr", Strip({Png(8, 8, juce::Colours::blue)}));
    const std::string name = "imgtest/__SIZE__/k.png";

    mManager.SetImageSize("1x");
    mManager.ReloadImage(name);
    ASSERT_NE(mManager.FindImage(name), nullptr);
    EXPECT_EQ(mManager.FindImage(name)->width, 10);
    EXPECT_EQ(mManager.LoadImage("imgtest/__SIZE__/knob.nstr[1]").getPixelAt(1, 1), juce::Colours::red);

    mManager.SetImageSize("2x");
    // No ReloadImage call follows the change of size: the record made under 1x has to bring itself
    // up to date.
    EXPECT_EQ(mManager.FindImage(name)->width, 20);
    EXPECT_EQ(mManager.FindImage(name)->image.getWidth(), 20);
    EXPECT_EQ(mManager.LoadImage("imgtest/__SIZE__/knob.nstr[1]").getPixelAt(1, 1), juce::Colours::blue);
    EXPECT_EQ(mManager.ResolveImagePath(name), mResources + "imgtest/2x/k.png");
}

// Frame numbers count from 1, while the log gives the index from 0: [4] on a strip of three is
// reported as bad index 3. [0] selects no frame and is looked up as an ordinary picture, which
// fails. A space before the number is accepted. 99999999999 is beyond a 32-bit int, whose largest
// value is 2147483647, and has to be refused instead of wrapping to some other frame.
TEST_F(NorvaneImageManagerTest, BracketedNamesLoadStripFrames)
{
    Put("imgtest/knob.nstr", ThreeColourStrip());
    struct Case
    {
        const char* name;
        bool valid;
        juce::Colour colour;
        // Text expected somewhere in the log; when it is empty, the log is not checked.
        std::string message;
    };
    // A folder where the strip file should be: found, but no file to read frames from.
    mRoot.MakeFolder("app/Resources/imgtest/folder.nstr");
    const std::vector<Case> cases{
        {"imgtest/knob.nstr[2]", true, kGreen, ""},
        {"imgtest/knob.nstr[3]", true, juce::Colours::blue, ""},
        {"imgtest/knob.nstr[ 1]", true, juce::Colours::red, ""},
        {"imgtest/knob.nstr]", false, {}, "defined as \"imgtest/knob.nstr]\" : missing [ "},
        {"imgtest/knob.nstr[x]", false, {}, "Cannot load specific image from strip file defined as imgtest/knob.nstr[x]"},
        {"imgtest/knob.nstr[99999999999]", false, {}, "defined as imgtest/knob.nstr[99999999999]"},
        {"imgtest/knob.nstr[4]", false, {}, "Trying to read bad strip index 3 in file '"},
        {"imgtest/knob.nstr[0]", false, {}, "image was not found : imgtest/knob.nstr(imgtest/knob.nstr)"},
        // Without the strip file beside it in the working folder, a picture name means separate frame files.
        {"imgtest/knob.png[2]", false, {}, "image was not found : imgtest/knob2.png(imgtest/knob.png)"},
        {"imgtest/folder.nstr[1]", false, {},
         "Failed to read image strip file '" + mResources + "imgtest/folder.nstr': " + mResources
             + "imgtest/folder.nstr is not a regular file"},
    };
    for (const Case& c : cases)
    {
        // Leaves only this case's messages, so one from an earlier name cannot satisfy the check.
        mRecorder.lines.clear();
        const juce::Image image = mManager.LoadImage(c.name);
        ASSERT_EQ(image.isValid(), c.valid) << c.name;
        if (c.valid)
        {
            EXPECT_EQ(image.getPixelAt(2, 2), c.colour) << c.name;
        }
        if (!c.message.empty())
        {
            EXPECT_TRUE(AnyLineHas(mRecorder.lines, c.message)) << c.name;
        }
    }
}

// Frame 3 of knob.png is read from knob3.png, the number going before the extension. The second
// file alone measures 6 x 7, so the size query must have opened knob2.png and not a neighbour.
TEST_F(NorvaneImageManagerTest, StripsKeptAsSeparateFilesAreFoundInTheResources)
{
    Put("imgtest/sep/knob1.png", Png(5, 5, juce::Colours::red));
    Put("imgtest/sep/knob2.png", Png(6, 7, kGreen));
    Put("imgtest/sep/knob3.png", Png(5, 5, juce::Colours::blue));

    EXPECT_EQ(mManager.LoadImage("imgtest/sep/knob.png[3]").getPixelAt(1, 1), juce::Colours::blue);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(mManager.GetStripImageSize("imgtest/sep/knob.png", 2, width, height));
    EXPECT_EQ(width, 6);
    EXPECT_EQ(height, 7);

    std::string found = "untouched";
    // There is no knob.png itself, only numbered files. With the first flag true these are enough,
    // and the path without a number is returned; with false the search fails and leaves the output
    // string alone.
    ASSERT_TRUE(mManager.FindImageFile("imgtest/sep/knob.png", found, true, false));
    EXPECT_EQ(found, mResources + "imgtest/sep/knob.png");
    found = "untouched";
    EXPECT_FALSE(mManager.FindImageFile("imgtest/sep/knob.png", found, false, false));
    EXPECT_EQ(found, "untouched");
}

TEST_F(NorvaneImageManagerTest, AStripFrameIsDecodedOnceAndServedFromTheCachesAfterwards)
{
    Put("imgtest/once.nstr", ThreeColourStrip());
    // A failed load turns into transparent black, which equals neither red nor yellow, so it shows
    // up as a wrong colour.
    const auto frameColour = [&] {
        const juce::Image frame = mManager.GetImageFromStrip("imgtest/once.nstr", 1);
        return frame.isValid() ? frame.getPixelAt(1, 1) : juce::Colour();
    };
    ASSERT_EQ(frameColour(), juce::Colours::red);
    // The file changes behind the manager's back: what was decoded is served on.
    Put("imgtest/once.nstr", Strip({Png(8, 6, juce::Colours::yellow)}));
    EXPECT_EQ(frameColour(), juce::Colours::red);
    // A reset record asks the toolkit's cache, which still holds the frame while someone uses it.
    juce::Image held = mManager.GetImageFromStrip("imgtest/once.nstr", 1);
    mManager.ReloadImageStrip("imgtest/once.nstr");
    EXPECT_EQ(frameColour(), juce::Colours::red);
    // Once nobody holds it, clearing the caches makes the next request read the file again.
    mManager.ClearCaches();
    EXPECT_EQ(frameColour(), juce::Colours::red); // `held` kept it in the toolkit's cache
    // juce::Image shares its pixels by reference count. Dropping this last outside reference lets
    // the next ClearCaches release the frame, which the one before could not do.
    held = juce::Image();
    mManager.ClearCaches();
    EXPECT_EQ(frameColour(), juce::Colours::yellow);
}

TEST_F(NorvaneImageManagerTest, NamesResolveThroughConstantsResourcesAndWorkingFolder)
{
    // The folder is created first, so that InitSharedPath finds it beside Resources. The path it
    // yields keeps its "../" as written.
    mRoot.MakeFolder("app/Shared");
    mManager.InitSharedPath();
    const std::string shared = mResources + "../Shared";
    Put("imgtest/a.png", Png(3, 3));
    // Has the same name as the picture in the resources, so the expected path tells which folder
    // was searched first.
    mRoot.Write("work/imgtest/a.png", Png(4, 4));
    mRoot.Write("work/imgtest/only-here.png", Png(4, 4));
    struct Case
    {
        std::string name;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"__SHARED__/b.png", shared + "/b.png"},
        {"__SHARED__", shared},
        {"/abs/x.png[2]", "/abs/x.png"},
        {"imgtest/a.png[3]", mResources + "imgtest/a.png"},
        // The product's pictures win over whatever the host's working folder holds.
        {"imgtest/a.png", mResources + "imgtest/a.png"},
        {"imgtest/only-here.png", mWork + "/imgtest/only-here.png"},
        {"imgtest/nowhere.png", "imgtest/nowhere.png"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mManager.ResolveImagePath(c.name), c.expected) << c.name;
    EXPECT_FALSE(mManager.LoadImage("imgtest/nowhere.png").isValid());

    mRoot.Write("app/Shared/s.png", Png(2, 2));
    std::string found;
    ASSERT_TRUE(mManager.FindImageFile("__SHARED__/s.png", found, false, false));
    // The output is the name as it was given, with the constant still in it, not the resolved
    // path.
    EXPECT_EQ(found, "__SHARED__/s.png");
}

TEST_F(NorvaneImageManagerTest, SvgFilesServeOnlyAsDrawablesAndMissesAreRemembered)
{
    Put("imgtest/v.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                         "<rect width=\"10\" height=\"10\" fill=\"#ff0000\"/></svg>");
    Put("imgtest/p.png", Png(3, 3));
    EXPECT_NE(mManager.GetDrawable("imgtest/v.svg"), nullptr);
    EXPECT_FALSE(mManager.LoadImage("imgtest/v.svg").isValid());
    EXPECT_EQ(mManager.GetDrawable("imgtest/p.png"), nullptr);
    // Replacing the picture with SVG text does not change the answer for a name that has already
    // come back null.
    Put("imgtest/p.png", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>");
    EXPECT_EQ(mManager.GetDrawable("imgtest/p.png"), nullptr);
}

TEST_F(NorvaneImageManagerTest, SizesAreCachedAndPurgedByFileName)
{
    const std::string path = Put("imgtest/s.png", Png(12, 5));
    int width = 0;
    int height = 0;
    ASSERT_TRUE(mManager.GetImageSize(path, width, height));
    EXPECT_EQ(width, 12);
    Put("imgtest/s.png", Png(30, 30));
    ASSERT_TRUE(mManager.GetImageSize(path, width, height));
    // The file is 30 x 30 by now, but the size is still answered from the cache.
    EXPECT_EQ(width, 12);

    // None of these files exists. ReloadImage keeps a record even for a missing picture, which is
    // enough to see what a purge removes.
    for (const char* name : {"x/bank.png", "y/bank.png", "x/other.png"})
        mManager.ReloadImage(name);
    // Only the last part of the path counts: /a/b/bank.png removes the records under both x and y,
    // and a folder of that name need not exist.
    mManager.PurgeImagesUnderFolder("/a/b/bank.png");
    EXPECT_EQ(mManager.FindImage("x/bank.png"), nullptr);
    EXPECT_EQ(mManager.FindImage("y/bank.png"), nullptr);
    EXPECT_NE(mManager.FindImage("x/other.png"), nullptr);
    mManager.PurgeImagesUnderFolder(path);
    ASSERT_TRUE(mManager.GetImageSize(path, width, height));
    EXPECT_EQ(width, 30);
}

// The widget library installs the process's image manager as the cache the models ask to forget a
// removed file's pictures (a deleted bank's, with or without a browser page): its pictures of that
// file name go, the others stay.
TEST_F(NorvaneImageManagerTest, TheInstalledImageFileCacheIsTheProcesssImageManager)
{
    // ForgetCachedImageFile acts on the process-wide manager, so the fixture's own mManager would
    // show nothing here.
    NorvaneImageManager& shared = CSingleton<NorvaneImageManager>::GetInstance();
    const std::string bank = Put("imgtest/packs/Gone Bank.png", Png(6, 6));
    const std::string other = Put("imgtest/packs/Kept Bank.png", Png(6, 6));
    shared.ReloadImage(bank);
    shared.ReloadImage(other);
    ASSERT_NE(shared.FindImage(bank), nullptr);
    Norvane::JuceNorvaneLib::Images::ForgetCachedImageFile(mRoot.Path().string() + "/elsewhere/Gone Bank.png");
    EXPECT_EQ(shared.FindImage(bank), nullptr);
    EXPECT_NE(shared.FindImage(other), nullptr);
    // The shared manager outlives this test, so the record that is left is removed by hand.
    shared.PurgeImagesUnderFolder(other);
}

} // namespace
