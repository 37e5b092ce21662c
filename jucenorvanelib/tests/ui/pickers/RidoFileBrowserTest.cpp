// The file combo over configured folders: listing and order, stepping, and the containment of the
// paths and names that reach it from outside.
#include "PanelPresetPickersTestSupport.h"

#include "Dialogs/MessagePopup.h"
#include "PresetBrowser/Views/Pickers/RidoFileBrowser.h"
#include "Resources.h"
#include "Widgets/ButtonBase.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace PickersTest;
using Norvane::JuceNorvaneLib::Browser::Views::Pickers::RidoFileBrowser;
using Strings = std::vector<std::string>;
using Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo;

// Returns the item texts in menu order without the separators. The iterator stays on the top level
// and does not enter submenus.
Strings Items(const juce::PopupMenu& menu)
{
    Strings items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (!it.getItem().isSeparator)
            items.push_back(it.getItem().text.toStdString());
    return items;
}

// Sets up a resources folder with "curves", used as read-only, and the writable "mine", plus a
// separate folder with a file that no browser action may touch. The fixture itself plays the
// receiver of the browser's save signal.
class RidoFileBrowserTest : public PanelPresetFixture
{
protected:
    RidoFileBrowserTest()
    {
        // The resources folder belongs to a singleton shared by the whole process. It is
        // remembered before it is replaced, so that the destructor can put it back for the tests
        // that follow.
        mPrevious = Norvane::Resources::GetInstance().GetResourcesFolder();
        Norvane::Resources::GetInstance().SetResourcesFolder(mRes);
        // The names cover the listing rules: Default goes first, A and a are two files that differ
        // only in case, and the last two lack the extension and must not be listed.
        for (const char* name : {"b.xml", "Default.xml", "A.xml", "a.xml", "c.text", ".DS_Store"})
            Touch(mRes + "/curves/" + name);
        Touch(mRes + "/mine/Lead.xml");
        Touch(mOutside + "/secret.xml");
    }
    ~RidoFileBrowserTest() override { Norvane::Resources::GetInstance().SetResourcesFolder(mPrevious); }
    static void Touch(const std::string& path)
    {
        // An output stream does not create missing folders, so the parent is made first.
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << "data";
    }
    RidoFileBrowser& BuildBrowser(const std::string& children = kFolders)
    {
        // The extension is given as ".XML" while the files end in ".xml", so every listing test
        // also relies on the match ignoring case.
        EXPECT_TRUE(BuildPanel("<rido_file_browser title=\"Files\" w=\"150\" h=\"24\" extension=\".XML\" "
                               "empty-selection-text=\"(none)\">" + children + "</rido_file_browser>",
                               ""))
            << mPresetBuilder->GetLastError();
        auto* browser = dynamic_cast<RidoFileBrowser*>(mPresetBuilder->FindComponent("Files"));
        EXPECT_NE(browser, nullptr);
        // The signal arrives as a pointer inside a boost::any. The cast has to name exactly the
        // stored type, or it throws.
        browser->GetSignal("SaveFile", mSaveSignal);
        boost::any_cast<boost::signals2::signal<void(const std::string&)>*>(mSaveSignal.mValue)
            ->connect([this](const std::string& path) {
                mSaved.push_back(path);
                // With the flag off, the receiver is told of the path but writes no file, which
                // stands for a save that did not happen.
                if (mWriteOnSave)
                    Touch(path);
            });
        return *browser;
    }

    // "mine" is the last folder and the only writable one, so it is where "Save as" must write.
    static inline const std::string kFolders =
        "<folder path=\"curves\" is-read-only=\"1\"/><separator/><folder path=\"mine\"/>"
        "<save/><save_as/><delete/><open/>";
    // Must stay above mRes and mOutside, whose initialisers call it. Members are initialised in
    // the order of declaration.
    TestSupport::TempFolder mTemp;
    std::string mRes = mTemp.MakeFolder("res");
    std::string mOutside = mTemp.MakeFolder("outside");
    std::string mPrevious;
    Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo mSaveSignal;
    Strings mSaved;
    bool mWriteOnSave = true;
};

TEST_F(RidoFileBrowserTest, TheMenuListsEachFolderInItsOrderWithTheActionsTheCurrentFileAllows)
{
    RidoFileBrowser& browser = BuildBrowser();
    // Without a current file there is nothing to save over or delete, so only "Save as..." and
    // "Open..." follow the files. Lead comes last because folders keep their described order and
    // names are sorted only inside each one.
    EXPECT_EQ(Items(browser.BuildMenu().mMenu), (Strings{"Default", "A", "a", "b", "Lead", "Save as...", "Open..."}));
    // A bare file name is looked up in the folders and becomes a full path, while the text shown
    // drops the extension.
    browser.SetFile("Lead.xml");
    EXPECT_EQ(browser.GetCurrentFile(), mRes + "/mine/Lead.xml");
    EXPECT_EQ(browser.GetText(), "Lead");
    EXPECT_EQ(Items(browser.BuildMenu().mMenu),
              (Strings{"Default", "A", "a", "b", "Lead", "Save", "Save as...", "Delete", "Open..."}));
    // A read-only folder's file offers neither Save nor Delete.
    browser.SetFile("A.xml");
    EXPECT_EQ(Items(browser.BuildMenu().mMenu), (Strings{"Default", "A", "a", "b", "Lead", "Save as...", "Open..."}));
}

TEST_F(RidoFileBrowserTest, SteppingWrapsOverEveryKnownFile)
{
    RidoFileBrowser& browser = BuildBrowser();
    // SetFile takes "prev" and "next" as steps, not as file names. With no current file, "prev"
    // goes to the last file.
    browser.SetFile("prev");
    EXPECT_EQ(browser.GetCurrentFile(), mRes + "/mine/Lead.xml");
    browser.SetFile("next");
    // The step past the end lands on A.xml, although Default heads the menu. Stepping therefore
    // does not follow the menu's order.
    EXPECT_EQ(browser.GetCurrentFile(), mRes + "/curves/A.xml");
    browser.SetFile("prev");
    EXPECT_EQ(browser.GetCurrentFile(), mRes + "/mine/Lead.xml");
}

// Paths and names from outside (a preset's data, the console, another widget) cannot make the
// browser write or remove anything outside its writable folders.
TEST_F(RidoFileBrowserTest, NamesThatClimbAndFilesOutsideTheFoldersAreNeitherSavedNorRemoved)
{
    RidoFileBrowser& browser = BuildBrowser();
    // The second name leads from a listed folder back to Lead.xml, which is writable and exists.
    // It is refused all the same, so climbing itself is what counts, not where the path ends.
    for (const std::string& name : {std::string("../outside/secret.xml"), std::string("../../res/mine/Lead.xml"),
                                    std::string("..")})
    {
        browser.SetFile(name);
        EXPECT_EQ(browser.GetCurrentFile(), "") << name;
    }
    // Unlike SetFile, this slot accepts a full path outside the folders and shows it as the
    // current file. The limits then have to hold in the menu and in the actions themselves.
    SignalInfo setPath;
    ASSERT_TRUE(browser.GetSlot("SetFilePath", setPath));
    boost::any_cast<std::function<void(const std::string&)>>(setPath.mValue)(mOutside + "/secret.xml");
    EXPECT_EQ(browser.GetCurrentFile(), mOutside + "/secret.xml");
    EXPECT_EQ(Items(browser.BuildMenu().mMenu), (Strings{"Default", "A", "a", "b", "Lead", "Save as...", "Open..."}));
    // Both actions are called directly, since the menu no longer offers them. Neither may act: no
    // save signal is raised and the file stays.
    browser.OnSave();
    browser.OnDelete();
    EXPECT_TRUE(mSaved.empty());
    EXPECT_TRUE(fs::exists(mOutside + "/secret.xml"));
}

TEST_F(RidoFileBrowserTest, DeleteRemovesTheFileShownWhenAskedOnlyAfterOk)
{
    RidoFileBrowser& browser = BuildBrowser();
    browser.SetFile("Lead.xml");
    // Only opens the question. The file to remove is fixed at this moment, not when the answer
    // comes.
    browser.OnDelete();
    auto& popup = dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::MessagePopup&>(
        *mPresetBuilder->FindComponent("MessagePopup"));
    EXPECT_TRUE(popup.isVisible());
    EXPECT_TRUE(fs::exists(mRes + "/mine/Lead.xml"));
    // The current file changes to one outside while the question waits: Ok removes nothing else.
    browser.SetCurrentFile(mOutside + "/secret.xml");
    // Button 0 is the Ok of the question, and the file is removed during this click.
    popup.OnButtonClicked(popup.GetButton(0));
    EXPECT_FALSE(fs::exists(mRes + "/mine/Lead.xml"));
    EXPECT_TRUE(fs::exists(mOutside + "/secret.xml"));
    // The selection is cleared even though the current file had become the outside one, and the
    // text falls back to the description's empty-selection-text.
    EXPECT_EQ(browser.GetCurrentFile(), "");
    EXPECT_EQ(browser.GetText(), "(none)");
}

TEST_F(RidoFileBrowserTest, SaveAsWritesIntoTheLastWritableFolderAndAsksBeforeReplacing)
{
    RidoFileBrowser& browser = BuildBrowser();
    // A refused name returns false and raises no signal: ".." would climb, and "Name." ends in a
    // dot.
    EXPECT_FALSE(browser.SaveAsNamed("..", ".xml"));
    EXPECT_FALSE(browser.SaveAsNamed("Name.", ".xml"));
    EXPECT_TRUE(mSaved.empty());
    // The receiver writes the file while the signal runs, so Bass.xml exists afterwards and
    // becomes the current file.
    EXPECT_TRUE(browser.SaveAsNamed("Bass", ".xml"));
    EXPECT_EQ(mSaved, (Strings{mRes + "/mine/Bass.xml"}));
    EXPECT_EQ(browser.GetCurrentFile(), mRes + "/mine/Bass.xml");
    // An existing name is asked about first; the receiver not writing leaves the current file.
    mSaved.clear();
    mWriteOnSave = false;
    // The result is true although nothing has been saved yet, because the name is accepted and the
    // question is open. The signal follows only on Ok.
    EXPECT_TRUE(browser.SaveAsNamed("Lead", ".xml"));
    EXPECT_TRUE(mSaved.empty());
    auto& popup = dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::MessagePopup&>(
        *mPresetBuilder->FindComponent("MessagePopup"));
    popup.OnButtonClicked(popup.GetButton(0));
    EXPECT_EQ(mSaved, (Strings{mRes + "/mine/Lead.xml"}));
    // After the signal, the current file moves only to a file that exists. Lead.xml was already on
    // disk and became current without being written, but Ghost.xml never appears, so Lead.xml
    // stays.
    EXPECT_TRUE(browser.SaveAsNamed("Ghost", ".xml"));
    EXPECT_EQ(browser.GetCurrentFile(), mRes + "/mine/Lead.xml");
    EXPECT_TRUE(popup.isVisible());
}

TEST_F(RidoFileBrowserTest, DescriptionErrorsAreRefusedWithTheirReason)
{
    // Pairs the children of one description with a piece of the error text they must produce.
    struct Case
    {
        std::string children;
        std::string expected;
    };
    // In order: a node name in the wrong case, a missing folder without leave to create it, a file
    // in place of a folder, "save_as" with no writable folder, and a folder without its path.
    const Case cases[] = {
        {"<Folder path=\"curves\"/>", "RidoFileBrowser : invalid sub-node Folder"},
        {"<folder path=\"absent\"/>", "doesn't exist. Add create-if-doesnt-exist"},
        {"<folder path=\"curves/b.xml\"/>", "is not a directory."},
        {"<folder path=\"curves\" is-read-only=\"1\"/><save_as/>", "all folders are read only"},
        {"<folder/>", "path"},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(BuildPanel("<rido_file_browser title=\"Files\" extension=\".xml\">" + c.children +
                                    "</rido_file_browser>",
                                ""))
            << c.children;
        EXPECT_NE(mPresetBuilder->GetLastError().find(c.expected), std::string::npos) << mPresetBuilder->GetLastError();
    }
    // A samples folder without a samples manager is never created relative to the working folder.
    ASSERT_TRUE(BuildPanel("<rido_file_browser title=\"Files\"><folder path=\"smp\" is-sample-path=\"1\" "
                           "create-if-doesnt-exist=\"1\"/></rido_file_browser>",
                           ""))
        << mPresetBuilder->GetLastError();
    auto& browser = dynamic_cast<RidoFileBrowser&>(*mPresetBuilder->FindComponent("Files"));
    // The panel still builds, unlike with the absent folder above, and the browser merely has
    // nothing to list.
    EXPECT_TRUE(Items(browser.BuildMenu().mMenu).empty());
    EXPECT_FALSE(fs::exists("smp"));
}

// With a samples manager, a sample path lies in its samples folder, never in the resources.
TEST_F(RidoFileBrowserTest, ASamplePathListsTheSamplesManagersFolder)
{
    // Has to be set before the panel is built. A folder "smp" exists in both places with different
    // files, so the listing shows which one was read.
    mSamplesFolder = mTemp.MakeFolder("samples");
    Touch(mSamplesFolder + "/smp/x.wav");
    Touch(mRes + "/smp/resource.wav");
    ASSERT_TRUE(BuildPanel("<rido_file_browser title=\"Files\" extension=\".wav\"><folder path=\"smp\" "
                           "is-sample-path=\"1\"/></rido_file_browser>",
                           ""))
        << mPresetBuilder->GetLastError();
    auto& browser = dynamic_cast<RidoFileBrowser&>(*mPresetBuilder->FindComponent("Files"));
    EXPECT_EQ(Items(browser.BuildMenu().mMenu), (Strings{"x"}));
    browser.SetFile("x.wav");
    EXPECT_EQ(browser.GetCurrentFile(), mSamplesFolder + "/smp/x.wav");
    // Missing there, it is refused as any missing folder is.
    EXPECT_FALSE(BuildPanel("<rido_file_browser title=\"Files\"><folder path=\"absent\" is-sample-path=\"1\"/>"
                            "</rido_file_browser>",
                            ""));
    // The message carries the full path, which proves that the folder was looked for under the
    // samples folder.
    EXPECT_NE(mPresetBuilder->GetLastError().find("RidoFileBrowser : folder path " + mSamplesFolder + "/absent"),
              std::string::npos)
        << mPresetBuilder->GetLastError();
}

TEST_F(RidoFileBrowserTest, TheBoundKindKeepsThePathInItsDataParameterAndFollowsIt)
{
    // Parameter 30 holds 200 bytes of data, all zero at first, while parameter 31 is a plain value
    // and serves for the refusal at the end.
    auto& path = mStore.mParams[30];
    path.mName = "Curve path";
    path.mDataSize = 200;
    path.mData.assign(200, 0);
    mStore.mParams[31] = UiTest::NamedParam("Level", 0.5f, 0.0f);
    ASSERT_TRUE(BuildPanel("<rido_file_browser title=\"Files\" param=\"30\" extension=\".xml\">" + kFolders +
                               "</rido_file_browser>",
                           ""))
        << mPresetBuilder->GetLastError();
    auto& browser = dynamic_cast<RidoFileBrowser&>(*mPresetBuilder->FindComponent("Files"));
    browser.SetFile("Lead.xml");
    const std::string lead = mRes + "/mine/Lead.xml";
    // The path is stored as text ended by a zero byte, so the comparison stops at the first zero
    // instead of taking all 200 bytes.
    EXPECT_EQ(std::string(path.mData.begin(), std::find(path.mData.begin(), path.mData.end(), 0)), lead);
    EXPECT_EQ(browser.GetCurrentFile(), lead);
    EXPECT_EQ(browser.GetText(), "Lead");
    // A path that the parameter cannot hold whole is refused, not stored cut.
    const std::string longPath = mRes + "/mine/" + std::string(250, 'x') + ".xml";
    // The 250 letters alone exceed the 200 bytes, so the earlier file stays current.
    browser.SelectFile(longPath);
    EXPECT_EQ(browser.GetCurrentFile(), lead);
    EXPECT_FALSE(BuildPanel("<rido_file_browser title=\"Files\" param=\"31\"/>", ""));
    EXPECT_NE(mPresetBuilder->GetLastError().find("file path param must be a data."), std::string::npos)
        << mPresetBuilder->GetLastError();
}

} // namespace
