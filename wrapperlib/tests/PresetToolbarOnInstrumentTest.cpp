// Tarsel3's preset toolbar over a running instrument: a preset whose file went away after the
// list was read is loaded on the loader's thread, which finds it missing; the toolbar says so in
// the editor's message popup, and the next preset still loads. Its "..." menu offers the user's
// preset to delete and to put in a playlist. Its zoom entries step the editor; its Save Preset
// As... saves through the editor's own save dialog.

#include "RunningInstrumentSupport.h"
#include "TempFolder.h"

#include "DeclarativeUI/ViewComp.h"
#include "Dialogs/MessagePopup.h"
#include "PresetBrowser/Views/BrowserToolbarPreset.h"
#include "PresetBrowser/Views/PresetBrowser.h"
#include "PresetBrowser/Views/PresetBrowserResultList.h"
#include "PresetBrowser/Views/PresetSavePopup.h"
#include "Preset/PresetFile.h"
#include "Widgets/TextBox.h"
#include "EditorHost/JucedUIBuilder.h"
#include "HostValues/UndoSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace {

using namespace RunningInstrument;
namespace JNL = Norvane::JuceNorvaneLib;
namespace Views = JNL::Browser::Views;

// Builds the real editor page from Tarsel3_gui.xml around an instrument that already runs, then
// drives it through its own components and checks what the manager, the host, the undo history and
// the disk show. Editor objects are made, used and destroyed inside OnMessageThread blocks, while
// the test's own thread does the waiting for loads. The order is the same in the tests: a user
// browser is added first, the page is built over it, components are found by name, and the builder
// goes before the view it was given. A listener on the manager lives on the test's stack and has
// to be taken out before the test returns.
class PresetToolbarOnInstrumentTest : public RunningInstrumentTest
{
protected:
    // gtest makes a new fixture object for each test, so presets written by one test are not in
    // the folder object of the next.
    TestSupport::TempFolder mFolder;
};

TEST_F(PresetToolbarOnInstrumentTest, APresetWhoseFileVanishedIsReportedAndTheNextOneStillLoads)
{
    BaseController& instrument = MakeInstance();
    const std::string root = mFolder.MakeFolder("Presets");
    auto* browser = AddUserBrowser(instrument, root, {{"Oak"}, {"Flint"}}, {});
    ASSERT_NE(browser, nullptr);
    PresetManager& manager = ManagerOf(instrument);
    // Registered by address in the manager's listeners below, so it must be erased from them
    // before this scope ends.
    LoadedPresets loaded(manager);
    std::unique_ptr<JNL::DeclarativeUI::ViewComp> view;
    // Declared after the view because it holds a pointer to it: on an early return, locals go in
    // reverse order and the builder still goes first.
    std::unique_ptr<JucedUIBuilder> builder;
    Views::BrowserToolbarPreset* toolbar = nullptr;
    Views::PresetBrowser* page = nullptr;
    std::mutex mutex;
    std::condition_variable ended;
    // Counts ended loads. The message thread writes it and the test's thread reads it, so both
    // hold the mutex.
    int stops = 0;
    // A failed ASSERT in this lambda only leaves the lambda, not the test. That is why the toolbar
    // is asserted again after the block, before anything dereferences it.
    OnMessageThread([&] {
        manager.mListeners.insert(&loaded);
        const auto file = (std::filesystem::path(sBundle->ResourcesFolder()) / "Tarsel3_gui.xml").string();
        view = std::make_unique<JNL::DeclarativeUI::ViewComp>("View");
        view->setSize(1580, 1024);
        builder = std::make_unique<JucedUIBuilder>(instrument.EditorBuild(), view.get(), JNL::DeclarativeUI::SShared::Host::Editor);
        ASSERT_TRUE(builder->BuildUI(file, "", "", false, nullptr)) << builder->GetLastError();
        toolbar = dynamic_cast<Views::BrowserToolbarPreset*>(builder->FindComponent("ToolbarPreset"));
        page = dynamic_cast<Views::PresetBrowser*>(builder->FindComponent("PresetBrowser"));
        ASSERT_NE(toolbar, nullptr);
        ASSERT_NE(page, nullptr);
        page->OnShowingChanged(true);
        JNL::DeclarativeUI::SignalInfo info;
        ASSERT_TRUE(toolbar->GetSignal("StopLoadPreset", info));
        // The signal comes as a pointer inside a boost::any, and the cast throws unless the signal
        // type matches exactly. The slot refers to locals declared after the builder, which would
        // be destroyed before it, so the test resets the builder explicitly at the end.
        boost::any_cast<boost::signals2::signal<void()>*>(info.mValue)->connect([&] {
            std::lock_guard lock(mutex);
            ++stops;
            ended.notify_all();
        });
    });
    ASSERT_NE(toolbar, nullptr);

    // Gives -1 when no row has the name. It reads the browser's rows without a lock, so it is
    // called from inside OnMessageThread blocks.
    const auto rowOf = [&](const std::string& name) {
        const auto& rows = browser->GetResultRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].mId.mName == name)
                return static_cast<int>(i);
        return -1;
    };
    JNL::Dialogs::MessagePopup* popup = nullptr;
    OnMessageThread([&] {
        popup = dynamic_cast<JNL::Dialogs::MessagePopup*>(builder->FindComponent("MessagePopup"));
        ASSERT_NE(popup, nullptr);
        // Starts from a hidden popup, so that finding it visible later means it was shown after
        // this point.
        popup->Hide();
        const int flint = rowOf("Flint");
        ASSERT_GE(flint, 0);
        // Gone after the list was read, before the click.
        ASSERT_TRUE(std::filesystem::remove(browser->GetResultRows()[static_cast<std::size_t>(flint)].mPath));
        page->GetResultList()->NotifyRowClicked(flint, Views::PresetBrowserResultList::kClick);
    });
    ASSERT_NE(popup, nullptr);
    // The loader's thread reports, the message thread tells the toolbar: the failed load ends. A
    // load that ended before (the instrument's first preset) may end a wait early: wait again.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // seen is the count already looked at. If the first preset's end makes stops 1 and the popup
    // is still hidden, seen becomes 1 and the next wait needs stops to reach 2; an end that came
    // in between is counted and not missed.
    for (int seen = 0;;)
    {
        {
            // The lock must be released before the popup is asked about below. The slot takes the
            // same mutex on the message thread, so holding it while waiting for that thread could
            // block both for good.
            std::unique_lock lock(mutex);
            ASSERT_TRUE(ended.wait_until(lock, deadline, [&] { return stops > seen; })) << "no end of the load";
            seen = stops;
        }
        if (OnMessageThread([&] { return popup->isVisible(); }))
            break;
    }
    OnMessageThread([&] {
        EXPECT_EQ(popup->GetTitleComponent()->GetText(), "Error");
        EXPECT_EQ(popup->GetMessageComponent()->GetText(), Views::BrowserToolbarPreset::kMissingText);
        popup->Hide();
        page->GetResultList()->NotifyRowClicked(rowOf("Oak"), Views::PresetBrowserResultList::kClick);
    });
    // Expected rather than asserted, so that a failure here still reaches the clean-up at the end.
    EXPECT_TRUE(loaded.WaitFor("Oak")) << "the loader is still usable";
    OnMessageThread([&] {
        ASSERT_NE(builder->FindComponent(Views::BrowserToolbarPreset::kInfo), nullptr);
        bool deletable = false;
        bool playlists = false;
        for (const auto& entry : toolbar->PresetInfoEntries(manager.mCurrentPreset.mId))
        {
            deletable = deletable || entry.mText == "Delete Preset";
            playlists = playlists || (entry.mSubMenu == "Add To Playlist" && entry.mText == "+ New Playlist");
        }
        EXPECT_TRUE(deletable);
        EXPECT_TRUE(playlists);
    });
    OnMessageThread([&] {
        // The listener goes before its object does, and the builder before the view it points to.
        manager.mListeners.erase(&loaded);
        builder.reset();
        view.reset();
    });
}

// In Tarsel3's editor the settings menu's "Resize Window" lists the editor's sizes and its zoom
// entries step the editor one size each; the built browser page tells the host that the browser
// edits nothing the host sees ("Active Filter Preset" keeps the value hardware browsing left) and
// leaves the undo history alone.
TEST_F(PresetToolbarOnInstrumentTest, ZoomStepsTheEditorAndTheBuiltPageEditsNothingTheHostSees)
{
    BaseController& instrument = MakeInstance();
    ASSERT_NE(AddUserBrowser(instrument, mFolder.MakeFolder("Presets"), {{"Oak"}}, {}), nullptr);
    PresetManager& manager = ManagerOf(instrument);
    const std::optional<ParamId> browsing =
        OnMessageThread([&] { return instrument.Params().FindParamId(0, "Active Filter Preset"); });
    ASSERT_TRUE(browsing.has_value());
    UndoSystem& undo = instrument.History().GetUndo();
    std::size_t steps = 0;
    OnMessageThread([&] {
        // Recording is on before the count is taken, so that a step made by building the page
        // would show as a difference.
        undo.SetEnabled(true);
        manager.SetBrowseStateParam(0.0);
        steps = undo.GetTransactionCount();
    });
    // An empty optional differs from 0.0, so this also fails when the host was told nothing.
    EXPECT_EQ(HostOf(instrument).Announced(*browsing), std::optional<double>(0.0));

    std::unique_ptr<JNL::DeclarativeUI::ViewComp> view;
    std::unique_ptr<JucedUIBuilder> builder;
    OnMessageThread([&] {
        const auto file = (std::filesystem::path(sBundle->ResourcesFolder()) / "Tarsel3_gui.xml").string();
        view = std::make_unique<JNL::DeclarativeUI::ViewComp>("View");
        view->setSize(1580, 1024);
        builder = std::make_unique<JucedUIBuilder>(instrument.EditorBuild(), view.get(), JNL::DeclarativeUI::SShared::Host::Editor);
        ASSERT_TRUE(builder->BuildUI(file, "", "", false, nullptr)) << builder->GetLastError();
    });
    ASSERT_NE(builder, nullptr);
    // The same value is looked at from three sides after the build: what the host was last told,
    // what the parameter holds and how many steps the history has.
    EXPECT_EQ(HostOf(instrument).Announced(*browsing), std::optional<double>(0.0));
    EXPECT_EQ(OnMessageThread([&] { return instrument.Params().GetParamFloatValue(*browsing); }), 0.0f);
    EXPECT_EQ(OnMessageThread([&] { return undo.GetTransactionCount(); }), steps);

    OnMessageThread([&] {
        auto* toolbar = dynamic_cast<Views::BrowserToolbarPreset*>(builder->FindComponent("ToolbarPreset"));
        ASSERT_NE(toolbar, nullptr);
        // Held by reference because the current resolution is read from it again after each zoom.
        // It must not be used once the builder is reset.
        const auto& context = builder->GetContext();
        std::vector<std::string> sizes;
        for (const auto& entry : toolbar->SettingsEntries())
            if (entry.mSubMenu == Views::BrowserToolbarPreset::kResizeWindowText)
                sizes.push_back(entry.mText);
        // The vectors are compared whole, so the order counts too: the two zoom entries first,
        // then the resolutions as the context lists them, with nothing extra.
        std::vector<std::string> expected{"Zoom Out", "Zoom In"};
        for (const auto& resolution : context.mResolutions)
            expected.push_back(resolution.mName);
        EXPECT_EQ(sizes, expected);
        // A screen that holds 125 %, whatever display this machine has.
        builder->SetDisplayQuery([](juce::Point<int>) {
            // 125 % of the view's 1580 by 1024 is 1975 by 1280, which fits in this area.
            return JNL::DeclarativeUI::UIBuilder::DisplayInfo{juce::Rectangle<int>(0, 0, 2560, 1600), 1.0};
        });
        // Gives the steps a known start: one out goes from 100% to 75%, then two in go through
        // 100% to 125%.
        builder->SetResolution("100%");
        toolbar->ChooseSetting(Views::BrowserToolbarPreset::kZoomOut);
        EXPECT_EQ(context.mCurrentResolution, "75%");
        toolbar->ChooseSetting(Views::BrowserToolbarPreset::kZoomIn);
        toolbar->ChooseSetting(Views::BrowserToolbarPreset::kZoomIn);
        EXPECT_EQ(context.mCurrentResolution, "125%");
        builder.reset();
        view.reset();
    });
}

// In Tarsel3's editor the settings menu's "Save Preset As..." opens the editor's save dialog with
// the preset played; its Save writes the preset under the new name, which the toolbar then shows
// and plays, and the description hears "SaveDone".
TEST_F(PresetToolbarOnInstrumentTest, SavePresetAsOpensTheEditorsSaveDialogAndTheToolbarPlaysThePresetSaved)
{
    BaseController& instrument = MakeInstance();
    const std::string root = mFolder.MakeFolder("Presets");
    auto* browser = AddUserBrowser(instrument, root, {{"Oak"}}, {});
    ASSERT_NE(browser, nullptr);
    PresetManager& manager = ManagerOf(instrument);
    LoadedPresets loaded(manager);
    std::unique_ptr<JNL::DeclarativeUI::ViewComp> view;
    std::unique_ptr<JucedUIBuilder> builder;
    Views::BrowserToolbarPreset* toolbar = nullptr;
    // Needs no lock, unlike the count of ended loads in the first test: it is read only on the
    // message thread, where the dialog's save is also run.
    int saveDone = 0;
    OnMessageThread([&] {
        manager.mListeners.insert(&loaded);
        const auto file = (std::filesystem::path(sBundle->ResourcesFolder()) / "Tarsel3_gui.xml").string();
        view = std::make_unique<JNL::DeclarativeUI::ViewComp>("View");
        view->setSize(1580, 1024);
        builder = std::make_unique<JucedUIBuilder>(instrument.EditorBuild(), view.get(), JNL::DeclarativeUI::SShared::Host::Editor);
        ASSERT_TRUE(builder->BuildUI(file, "", "", false, nullptr)) << builder->GetLastError();
        toolbar = dynamic_cast<Views::BrowserToolbarPreset*>(builder->FindComponent("ToolbarPreset"));
        ASSERT_NE(toolbar, nullptr);
        JNL::DeclarativeUI::SignalInfo info;
        ASSERT_TRUE(toolbar->GetSignal("SaveDone", info));
        boost::any_cast<boost::signals2::signal<void()>*>(info.mValue)->connect([&] { ++saveDone; });
        ASSERT_FALSE(browser->GetResultRows().empty());
        // Only starts the load. The wait for Oak is made after this block, on the test's thread,
        // which leaves the message thread free meanwhile.
        ASSERT_TRUE(browser->SelectPresetAt(0));
    });
    ASSERT_NE(toolbar, nullptr);
    ASSERT_TRUE(loaded.WaitFor("Oak"));

    // The new name replaces only the last part of the path: the copy is expected in the folder Oak
    // is in, and the file is named as the preset, without an extension.
    const std::string saved = root + "/" + JNL::GetInstrumentName(2, true) + "/User/Woods/Oak Copy";
    OnMessageThread([&] {
        auto* dialog = dynamic_cast<Views::PresetSavePopup*>(builder->FindComponent("PresetSavePopup"));
        auto* name = dynamic_cast<JNL::Widgets::TextBox*>(builder->FindComponent("PresetSavePopup Name"));
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(name, nullptr);
        // Hidden before the menu entry is chosen, so its being visible afterwards is the entry's
        // doing.
        ASSERT_FALSE(dialog->isVisible());
        // 0 stands for not found. An entry that is listed but disabled also leaves it at 0, and
        // the assertion after the loop then fails.
        int saveAs = 0;
        for (const auto& entry : toolbar->SettingsEntries())
            if (entry.mText == "Save Preset As..." && entry.mEnabled)
                saveAs = entry.mId;
        ASSERT_NE(saveAs, 0) << "offered and enabled";
        toolbar->ChooseSetting(saveAs);
        ASSERT_TRUE(dialog->isVisible());
        EXPECT_EQ(name->GetText(), "Oak");
        EXPECT_EQ(builder->FindComponent("PresetSavePopup Title")->GetText(), "Save As");
        EXPECT_EQ(saveDone, 0) << "nothing is saved before the dialog's Save";
        name->SetTextBoxText("Oak Copy");
        // The author is asked for: the dialog refuses a preset without one.
        auto* author = dynamic_cast<JNL::Widgets::TextBox*>(builder->FindComponent("PresetSavePopup Author"));
        ASSERT_NE(author, nullptr);
        author->SetTextBoxText("Me");
        // The checks after this run in the same message-thread block, so nothing posted for later
        // can help them: closing the dialog, raising the signal and updating the toolbar and the
        // manager must be done when TrySave returns.
        ASSERT_TRUE(dialog->TrySave());
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(saveDone, 1);
        EXPECT_EQ(toolbar->GetShownName(), "Oak Copy");
        EXPECT_EQ(manager.mCurrentPreset.mId.mName, "Oak Copy");
    });
    JNL::PresetDataId written;
    // Reads the identity back from the file itself, so it does not depend on what the manager
    // holds in memory.
    EXPECT_TRUE(JNL::ReadPresetId(saved, written, 0)) << saved;
    EXPECT_EQ(written.mName, "Oak Copy");
    EXPECT_EQ(written.mSoundDesigner, "Me");
    EXPECT_TRUE(std::filesystem::exists(root + "/" + JNL::GetInstrumentName(2, true) + "/User/Woods/Oak"))
        << "the preset saved from stays";
    OnMessageThread([&] {
        manager.mListeners.erase(&loaded);
        builder.reset();
        view.reset();
    });
}

} // namespace
