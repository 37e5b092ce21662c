// The running instrument while another process holds its preset database locked: the host's calls
// (creating the instance, saving, restoring a state) never wait for the lock, and what they gave
// up comes back once it is free; an editor opened meanwhile shows its pages, and its browser page
// fills once the browser starts.

#include "HostWindowSupport.h"
#include "InProcessInstrumentFolders.h"
#include "RunningInstrumentSupport.h"
#include "TimerCensusSupport.h"
#include "WindowManagerAtoms.h"

#include "../../jucenorvanelib/tests/DatabaseLockHolderProcess.h"
#include "DeclarativeUI/SignalInfo.h"
#include "DeclarativeUI/ViewComp.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetBrowserStarter.h"
#include "Preset/PresetFile.h"
#include "Preset/PresetTaxonomy.h"
#include "PresetFolderNames.h"
#include "PresetBrowser/Views/ActiveFiltersComponent.h"
#include "PresetBrowser/Views/PlaylistComponent.h"
#include "PresetBrowser/Views/PlaylistsMenu.h"
#include "PresetBrowser/Views/PresetBrowser.h"
#include "PresetBrowser/Views/PresetBrowserResultList.h"
#include "PresetBrowser/Views/PresetBrowserResultListHeader.h"
#include "PresetBrowser/Views/ResultListHeaderPreferences.h"
#include "PresetBrowser/Views/SmartFilledComponent.h"
#include "PresetBrowser/Views/SearchResultComponent.h"
#include "PresetBrowser/Views/SearchResultDialog.h"
#include "PresetBrowser/Views/TagsListComponent.h"
#include "UserPresets/PlaylistController.h"
#include "EditorHost/JucedUIBuilder.h"
#include "Module/RunningTimersText.h"
#include "Widgets/BrowserCombobox.h"
#include "PresetHosting/PresetHosting.h"

#include <public.sdk/source/common/memorystream.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>

using namespace RunningInstrument;
using Norvane::JuceNorvaneLib::PresetData;
using TestSupport::DatabaseLockHolder;

DATABASE_LOCK_HOLDER_TEST()

namespace {

using LockedBrowser = Norvane::JuceNorvaneLib::Browser::PresetBrowserController;

// Each test's own user folders, made before its instances and dropped after them: the presets
// database and its playlists live there, and shared by the suite, a playlist one test made was in
// the next test's playlists menu.
struct PresetDatabaseLockTestFolders
{
    TestSupport::InProcessInstrumentFolders mOwnFolders;
};

class PresetDatabaseLockOnInstrumentTest : private PresetDatabaseLockTestFolders, public RunningInstrumentTest
{
protected:
    // Tarsel3's own editor built into the view; on the message thread.
    static std::unique_ptr<JucedUIBuilder> BuildShippedEditor(BaseController& instance,
                                                              Norvane::JuceNorvaneLib::DeclarativeUI::ViewComp& view)
    {
        const auto file = (std::filesystem::path(sBundle->ResourcesFolder()) / "Tarsel3_gui.xml").string();
        view.setSize(1580, 1024);
        auto builder = std::make_unique<JucedUIBuilder>(instance.EditorBuild(), &view,
                                                        Norvane::JuceNorvaneLib::DeclarativeUI::SShared::Host::Editor);
        EXPECT_TRUE(builder->BuildUI(file, "", "", false, nullptr)) << builder->GetLastError();
        return builder;
    }
    static std::string RootOf(BaseController& instance)
    {
        return OnMessageThread([&instance] { return ManagerOf(instance).mPresetsRoot; });
    }

    // The instance's browser, once what the lock held up has been caught up with (the timers'
    // next ticks, run at once, and the fill they started, taken up). A browser the start has just
    // made leaves its fill to the starter's next tick: left to the timer, that fill would begin
    // whenever the timer fires, beside the test's own scan, which would then find the index
    // claimed or locked by it and list nothing.
    static LockedBrowser* CaughtUp(BaseController& instance)
    {
        return OnMessageThread([&instance]() -> LockedBrowser* {
            Norvane::WrapperLib::PresetBrowserStarter& starter = *instance.PresetHost().BrowserStarter();
            starter.Start();
            if (starter.IsFillPending())
                starter.Tick();
            auto* browser = dynamic_cast<LockedBrowser*>(ManagerOf(instance).mPresetBrowserController.get());
            if (browser == nullptr)
                return browser;
            TakeUpFill(*browser);
            if (browser->IsClaimPending())
            {
                browser->timerCallback(0);
                TakeUpFill(*browser);
            }
            return browser;
        });
    }

    // The browser's fill task, if one runs, ended, and the browser's next tick run at once, which
    // takes up what the task decided; on the message thread.
    static void TakeUpFill(LockedBrowser& browser)
    {
        browser.WaitForPopulationTask();
        browser.timerCallback(0);
    }

    // The instance fills its index beside the host's thread: a lock taken before that fill ends
    // leaves its claim standing (it cannot write that it is done), and a scan asked for meanwhile
    // is left to it. A test of the host's calls under another process's lock waits for it first;
    // on a busy machine it outlasts the steps before.
    static void OwnFillDone(BaseController& instance)
    {
        OnMessageThread([&instance] {
            if (auto* browser = dynamic_cast<LockedBrowser*>(ManagerOf(instance).mPresetBrowserController.get()))
                browser->WaitForPopulationTask();
            return 0;
        });
    }

    // Closes the instance's database, so that another process may change its journal.
    static void DropBrowser(BaseController& instance)
    {
        OnMessageThread([&instance] {
            ManagerOf(instance).mPresetBrowserController.reset();
            return 0;
        });
    }

    // What the instance holds, as a user preset of its own instrument in the bank "Locked".
    static PresetData LockedPreset(BaseController& instance, const std::string& name)
    {
        PresetData preset = Held(instance);
        preset.mId.mName = name;
        preset.mId.mBank = "Locked";
        preset.mId.mInstrument = Norvane::JuceNorvaneLib::ThisInstrumentId;
        preset.mId.mIsFactory = false;
        return preset;
    }

    static bool Lists(LockedBrowser& browser, const std::string& name, const std::string& bank)
    {
        return OnMessageThread([&] { return !browser.FindPresetFiles(name, bank, 0).empty(); });
    }
};

} // namespace

TEST_F(PresetDatabaseLockOnInstrumentTest, CreatingAnInstanceNeverWaitsForALockedDatabase)
{
    BaseController& first = MakeInstance();
    OwnFillDone(first);
    const std::string root = RootOf(first);
    const PresetData preset = LockedPreset(first, "Before");
    const std::string path = root + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true) + "/User/Locked/Before";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(PresetData::WritePresetFile(path, preset));
    DropBrowser(first);

    for (const auto journal : {DatabaseLockHolder::Journal::Rollback, DatabaseLockHolder::Journal::Wal})
    {
        SCOPED_TRACE(journal == DatabaseLockHolder::Journal::Wal ? "WAL" : "rollback journal");
        BaseController* instance = nullptr;
        {
            DatabaseLockHolder holder(root + "/db.db3", journal);
            instance = &MakeInstance();
            EXPECT_TRUE(holder.StillHeld()) << "the host's initialize waited for the lock";
            // A file that cannot even be read is no file yet: the instance runs without a browser
            // and tries again. One that can be read gives the browser at once.
            const bool unreadable = journal == DatabaseLockHolder::Journal::Rollback;
            EXPECT_EQ(OnMessageThread([instance] { return ManagerOf(*instance).mPresetBrowserController == nullptr; }),
                      unreadable);
            EXPECT_EQ(OnMessageThread([instance] { return instance->PresetHost().BrowserStarter()->IsTryingAgain(); }),
                      unreadable);
        }
        LockedBrowser* browser = CaughtUp(*instance);
        ASSERT_NE(browser, nullptr);
        // With no fill of its own running, a scan now lists what was written while the lock was
        // held (or leaves it to a fill the browser's timer has begun meanwhile, which does).
        OnMessageThread([browser] {
            browser->Initialize(true, false);
            browser->WaitForPopulationTask();
            return 0;
        });
        EXPECT_TRUE(Lists(*browser, "Before", "Locked"));
        DropBrowser(*instance);
    }
}

TEST_F(PresetDatabaseLockOnInstrumentTest, SavingAndRestoringAStateNeverWaitForALockedDatabase)
{
    BaseController& instance = MakeInstance();
    OwnFillDone(instance);
    const std::string root = RootOf(instance);
    const PresetData preset = LockedPreset(instance, "Saved While Locked");
    Steinberg::MemoryStream state;
    ASSERT_EQ(OnMessageThread([&] { return instance.getState(&state); }), Steinberg::kResultOk);
    {
        DatabaseLockHolder holder(root + "/db.db3", DatabaseLockHolder::Journal::Wal);
        EXPECT_TRUE(OnMessageThread([&] { return ManagerOf(instance).Save(preset, {.mMakeCurrent = true}).mOk; }));
        state.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
        EXPECT_EQ(OnMessageThread([&] { return instance.setState(&state); }), Steinberg::kResultOk);
        Flush();
        EXPECT_TRUE(holder.StillHeld()) << "the save or the state restore waited for the lock";
    }
    // The next scan indexes the file the save wrote (or a fill the browser's timer has begun
    // meanwhile does).
    LockedBrowser* browser = CaughtUp(instance);
    ASSERT_NE(browser, nullptr);
    OnMessageThread([browser] {
        browser->Initialize(true, false);
        browser->WaitForPopulationTask();
        return 0;
    });
    EXPECT_TRUE(Lists(*browser, "Saved While Locked", "Locked"));
}

// In a host the start of the browser makes no claim on the database (the claim's commits and
// checkpoints wait for the disk, and the host waits for initialize): the starter's next tick claims
// the fill, which then lists what the folders hold.
TEST_F(PresetDatabaseLockOnInstrumentTest, ABackgroundFillIsClaimedAtTheStartersTickNotByTheStart)
{
    using Norvane::WrapperLib::PresetBrowserStarter;
    BaseController& instance = MakeInstance();
    OwnFillDone(instance);
    const std::string root = RootOf(instance);
    const std::string path = root + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true) + "/User/Locked/Later";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(PresetData::WritePresetFile(path, LockedPreset(instance, "Later")));
    // The last fill is made old enough that a claim fills again rather than passing over it.
    const std::uint64_t aged = OnMessageThread([&instance]() -> std::uint64_t {
        auto* own = dynamic_cast<LockedBrowser*>(ManagerOf(instance).mPresetBrowserController.get());
        if (own == nullptr)
            return 0;
        own->GetModel().GetDatabase().execute("UPDATE Status SET timestamp = timestamp - 11 WHERE name = 'DBUpdate'");
        std::string update;
        std::uint64_t stamp = 0;
        own->GetModel().GetStatus("DBUpdate", update, stamp);
        return stamp;
    });
    ASSERT_NE(aged, 0u);
    DropBrowser(instance);

    // Made, run and ended within one call on the message thread: its timer never fires by itself.
    LockedBrowser* browser = OnMessageThread([&]() -> LockedBrowser* {
        PresetBrowserStarter starter(ManagerOf(instance), PresetBrowserStarter::Options{.mFillInBackground = true});
        EXPECT_EQ(starter.Start(), PresetBrowserStarter::Outcome::Started);
        auto* started = dynamic_cast<LockedBrowser*>(ManagerOf(instance).mPresetBrowserController.get());
        if (started == nullptr)
            return nullptr;
        std::string update;
        std::uint64_t stamp = 0;
        EXPECT_EQ(started->GetModel().GetStatus("DBUpdate", update, stamp), 0);
        EXPECT_EQ(update + "/" + std::to_string(stamp), "0/" + std::to_string(aged)) << "the start claimed the fill";
        EXPECT_FALSE(started->IsWaitingForPopulation());
        EXPECT_TRUE(starter.IsFillPending());
        EXPECT_FALSE(starter.IsTryingAgain()) << "a started browser is not tried again";

        starter.Tick();
        EXPECT_FALSE(starter.IsFillPending());
        started->WaitForPopulationTask();
        started->timerCallback(0);
        return started;
    });
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(Lists(*browser, "Later", "Locked")) << "the tick's fill did not list the new preset";
    OnMessageThread([&] {
        browser->WaitForPopulationTask();
        return 0;
    });
    DropBrowser(instance);
}

// The editor opened while the database is locked is built whole, its browser views empty; when the
// starter's retry starts the browser, the tags list and the playlists menu fill and the search
// bar's suggestions come from it, with no call on the views.
TEST_F(PresetDatabaseLockOnInstrumentTest, AnEditorOpenedBeforeTheBrowserStartsFillsWhenItStarts)
{
    namespace Views = Norvane::JuceNorvaneLib::Browser::Views;
    using Norvane::WrapperLib::PresetBrowserStarter;
    BaseController& instance = MakeInstance();
    OwnFillDone(instance);
    const std::string root = RootOf(instance);
    const std::size_t tags = OnMessageThread([&instance]() -> std::size_t {
        auto* own = dynamic_cast<LockedBrowser*>(ManagerOf(instance).mPresetBrowserController.get());
        if (own == nullptr)
            return 0;
        std::string name = "Opened Late";
        std::string error;
        EXPECT_TRUE(Norvane::JuceNorvaneLib::PlaylistController(*own).CreatePlaylist(name, {}, false, error))
            << error;
        return own->GetModel().GetTags(true).size();
    });
    ASSERT_GT(tags, 0u) << "the database lists no tag to show";
    const std::string path = root + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true) + "/User/Lateness/Late";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(PresetData::WritePresetFile(path, LockedPreset(instance, "Late")));
    DropBrowser(instance);

    auto view = std::make_unique<Norvane::JuceNorvaneLib::DeclarativeUI::ViewComp>("View");
    std::unique_ptr<JucedUIBuilder> builder;
    // Held until the start below lets it go on the message thread: the views are judged without
    // a browser, and no tick of the starter's comes between the lock's end and that start.
    DatabaseLockHolder holder(root + "/db.db3", DatabaseLockHolder::Journal::Rollback);
    ASSERT_EQ(OnMessageThread([&instance] { return instance.PresetHost().BrowserStarter()->Start(); }),
              PresetBrowserStarter::Outcome::Later);
    OnMessageThread([&] {
        builder = BuildShippedEditor(instance, *view);
        return 0;
    });
    ASSERT_TRUE(OnMessageThread([&] { return ManagerOf(instance).mPresetBrowserController == nullptr; }))
        << "the browser started under the lock";
    // On the message thread: a lookup may make the waiting page that holds the widget.
    const auto find = [&](const char* name) { return OnMessageThread([&] { return builder->FindComponent(name); }); };
    auto* list = dynamic_cast<Views::TagsListComponent*>(find("Tags List"));
    auto* menu = dynamic_cast<Views::PlaylistsMenu*>(find("Playlist Titles"));
    auto* dialog = dynamic_cast<Views::SearchResultDialog*>(find(Views::SearchResultDialog::kName));
    ASSERT_NE(dynamic_cast<Views::PresetBrowser*>(find("PresetBrowser")), nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(dialog, nullptr);
    OnMessageThread([&] {
        EXPECT_EQ(list->GetNbRows(), 1) << "Liked Sounds alone";
        EXPECT_TRUE(menu->GetNames().empty());
        dialog->ShowResults("Latene", 0, 0, 800);
        EXPECT_FALSE(dialog->IsShown()) << "no browser, no suggestion";
        return 0;
    });

    // The starter's retry, as its timer's tick would make it.
    LockedBrowser* browser = OnMessageThread([&]() -> LockedBrowser* {
        holder.Release();
        instance.PresetHost().BrowserStarter()->Start();
        return dynamic_cast<LockedBrowser*>(ManagerOf(instance).mPresetBrowserController.get());
    });
    ASSERT_NE(browser, nullptr);
    OnMessageThread([&] {
        EXPECT_EQ(static_cast<std::size_t>(list->GetNbRows()), tags + 1) << "the tags list stayed empty";
        EXPECT_EQ(menu->GetNames(), std::vector<std::string>{"Opened Late"}) << "the playlists menu stayed empty";
        EXPECT_EQ(browser->GetLivePlaylist().GetMenu(), menu) << "the menu is not the browser's";
        EXPECT_EQ(dialog->GetBrowser(), browser);
        // The file written before the lock, once the browser's own scan has listed it.
        browser->WaitForPopulationTask();
        browser->Initialize(true, false);
        dialog->ShowResults("Latene", 0, 0, 800);
        EXPECT_TRUE(dialog->IsShown());
        std::vector<std::string> values;
        for (const auto* item : dialog->GetItems())
            values.push_back(item->GetFilter().mValue);
        EXPECT_EQ(values, std::vector<std::string>{"Lateness"});
        dialog->Close();
        builder.reset();
        view.reset();
        return 0;
    });
    DropBrowser(instance);
}

// An editor opened while the database is locked, then the browser's late start: the page hands the
// browser what its header restored (the Featured order, the Favorites toggle's liked view) and lays
// its filter views out as a build with a browser does; the chips row follows the browser's own
// changes of the active filters, and the playlist editor reads its playlist, all at the start with
// no call on the views. The type chooser offers the taxonomy's subtypes before the start.
TEST_F(PresetDatabaseLockOnInstrumentTest, ALateStartTakesUpThePagesHeaderLayoutChipsAndPlaylistEditor)
{
    namespace Views = Norvane::JuceNorvaneLib::Browser::Views;
    using Norvane::JuceNorvaneLib::Widgets::BrowserCombobox;
    using Norvane::WrapperLib::PresetBrowserStarter;
    using Prefs = Views::ResultListHeaderPreferences;
    BaseController& instance = MakeInstance();
    OwnFillDone(instance);
    const std::string root = RootOf(instance);
    const std::string path = root + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true) + "/User/Lateness/Late";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(PresetData::WritePresetFile(path, LockedPreset(instance, "Late")));
    OnMessageThread([&] {
        auto* own = dynamic_cast<LockedBrowser*>(ManagerOf(instance).mPresetBrowserController.get());
        if (own == nullptr)
            return 0;
        own->Initialize(true, false);
        std::string name = "Played Late";
        std::string error;
        EXPECT_TRUE(Norvane::JuceNorvaneLib::PlaylistController(*own).CreatePlaylist(name, {path}, false, error))
            << error;
        ManagerOf(instance).SetPreference(Prefs::kFeatured, 1.0);
        ManagerOf(instance).SetPreference(Prefs::kFavorites, 1.0);
        return 0;
    });
    DropBrowser(instance);

    auto view = std::make_unique<Norvane::JuceNorvaneLib::DeclarativeUI::ViewComp>("View");
    std::unique_ptr<JucedUIBuilder> builder;
    // Held until the start below lets it go on the message thread: the views are judged without
    // a browser, and no tick of the starter's comes between the lock's end and that start.
    DatabaseLockHolder holder(root + "/db.db3", DatabaseLockHolder::Journal::Rollback);
    ASSERT_EQ(OnMessageThread([&instance] { return instance.PresetHost().BrowserStarter()->Start(); }),
              PresetBrowserStarter::Outcome::Later);
    OnMessageThread([&] {
        builder = BuildShippedEditor(instance, *view);
        return 0;
    });
    ASSERT_TRUE(OnMessageThread([&] { return ManagerOf(instance).mPresetBrowserController == nullptr; }))
        << "the browser started under the lock";
    // On the message thread: a lookup may make the waiting page that holds the widget.
    const auto find = [&](const char* name) { return OnMessageThread([&] { return builder->FindComponent(name); }); };
    auto* page = dynamic_cast<Views::PresetBrowser*>(find("PresetBrowser"));
    auto* banks = dynamic_cast<Views::SmartFilledComponent*>(find("Banks Filter"));
    auto* chips = dynamic_cast<Views::ActiveFiltersComponent*>(find("Active Filters"));
    auto* editor = dynamic_cast<Views::PlaylistComponent*>(find("Playlist Editor"));
    auto* types = dynamic_cast<BrowserCombobox*>(find("PresetSavePopup Type"));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(banks, nullptr);
    ASSERT_NE(chips, nullptr);
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(types, nullptr);
    OnMessageThread([&] {
        EXPECT_EQ(page->GetView(), Views::PresetBrowser::View::Liked) << "the Favorites toggle was not restored";
        // Before the start: each type offers the taxonomy's subtypes, then " + New".
        const Norvane::JuceNorvaneLib::SubtypesByType& taxonomy = Norvane::JuceNorvaneLib::GetSubtypesByTypeTable(
            Norvane::JuceNorvaneLib::IsEffectInstrument(BrowserCombobox::kInstrument));
        const BrowserCombobox::Menu menu = types->BuildMenu();
        EXPECT_EQ(menu.mSubMenus.size(), taxonomy.size());
        for (const BrowserCombobox::SubMenu& sub : menu.mSubMenus)
        {
            std::set<std::string> offered;
            for (std::size_t i = 0; i + 1 < sub.mEntries.size(); ++i)
                offered.insert(sub.mEntries[i].mText);
            const auto known = taxonomy.find(sub.mName);
            if (known == taxonomy.end())
            {
                ADD_FAILURE() << sub.mName << " is no type of the taxonomy";
                continue;
            }
            EXPECT_EQ(offered, std::set<std::string>(known->second.begin(), known->second.end())) << sub.mName;
            EXPECT_EQ(sub.mEntries.back().mText, BrowserCombobox::kNewEntryText) << sub.mName;
        }
        // A list the description left hidden, and a playlist shown before its rows can be read.
        banks->setVisible(false);
        editor->SetPlaylist("Played Late");
        EXPECT_TRUE(editor->GetRows().empty());
        return 0;
    });

    LockedBrowser* browser = OnMessageThread([&]() -> LockedBrowser* {
        holder.Release();
        instance.PresetHost().BrowserStarter()->Start();
        return dynamic_cast<LockedBrowser*>(ManagerOf(instance).mPresetBrowserController.get());
    });
    ASSERT_NE(browser, nullptr);
    OnMessageThread([&] {
        EXPECT_TRUE(browser->GetModel().mSettings.mFeaturedOrder) << "the restored Featured order did not reach it";
        EXPECT_EQ(browser->GetResultMode(), 1) << "the browser does not list the liked presets";
        EXPECT_EQ(page->GetView(), Views::PresetBrowser::View::Liked);
        EXPECT_TRUE(banks->isVisible()) << "the filter views were not laid out";
        std::vector<std::string> presets;
        for (const Views::PlaylistComponent::Row& row : editor->GetRows())
            if (row.mIndex >= 0)
                presets.push_back(row.mName);
        EXPECT_EQ(presets, std::vector<std::string>{"Late"}) << "the playlist editor did not read its playlist";

        EXPECT_EQ(browser->GetActiveFilters().GetView(), chips);
        browser->GetBanksFilter().ToggleItem("Lateness", true, false, true);
        std::vector<std::string> shown;
        for (const auto& chip : chips->GetChips())
            shown.push_back(chip.mName);
        EXPECT_NE(std::find(shown.begin(), shown.end(), "Lateness"), shown.end())
            << "the chips did not follow the browser's active filters";

        ManagerOf(instance).SetPreference(Prefs::kFeatured, 0.0);
        ManagerOf(instance).SetPreference(Prefs::kFavorites, 0.0);
        builder.reset();
        view.reset();
        return 0;
    });
    DropBrowser(instance);
}

namespace {

// Counts the preset manager's notices of a change (what the open editor's views hear).
class ChangeCounter final : public Norvane::JuceNorvaneLib::IPresetManager::IListener
{
public:
    void OnPresetManagerChanged() override { ++mChanges; }
    void OnPresetLoaded() override {}
    int mChanges = 0;
};

// The starter's own timers, as the toolkit's queue of running timers holds them.
TestSupport::TimerCensus StarterTimers()
{
    TestSupport::TimerCensus all = TestSupport::TimerCensus::FromText(Norvane::WrapperLib::RunningTimersText());
    std::string text;
    for (const TestSupport::TimerEntry& entry : all.Entries())
        if (entry.mType == "Norvane::WrapperLib::PresetBrowserStarter")
            text += entry.mAddress + " " + std::to_string(entry.mPeriodMs) + " " + entry.mType + "\n";
    return TestSupport::TimerCensus::FromText(text);
}

} // namespace

// While the database is locked the starter runs one timer of 2 s: over 1.999 s of an injected clock
// it calls back never, over 2 s once. Its tick under the lock tries again on the same period; the
// first tick once the lock has gone starts the browser, stops the timer and tells the editor once.
TEST_F(PresetDatabaseLockOnInstrumentTest, TheStarterTriesAgainEveryTwoSecondsAndItsTickStartsTheBrowser)
{
    using namespace std::chrono_literals;
    using Norvane::WrapperLib::PresetBrowserStarter;
    BaseController& instance = MakeInstance();
    OwnFillDone(instance);
    const std::string root = RootOf(instance);
    DropBrowser(instance);
    ChangeCounter counter;
    OnMessageThread([&] { return ManagerOf(instance).mListeners.insert(&counter).second; });
    {
        DatabaseLockHolder holder(root + "/db.db3", DatabaseLockHolder::Journal::Rollback);
        OnMessageThread([&] {
            PresetBrowserStarter& starter = *instance.PresetHost().BrowserStarter();
            EXPECT_EQ(starter.Start(), PresetBrowserStarter::Outcome::Later);
            for (const char* when : {"after the start", "after a tick under the lock"})
            {
                const TestSupport::TimerCensus timers = StarterTimers();
                EXPECT_EQ(timers.Entries().size(), 1u) << when << ":" << timers.Describe();
                if (timers.Entries().size() != 1)
                    break;
                EXPECT_EQ(timers.Entries().front().mPeriodMs, 2000) << when;
                EXPECT_EQ(timers.CallbacksOver(1999ms), 0) << when;
                EXPECT_EQ(timers.CallbacksOver(2000ms), 1) << when;
                EXPECT_TRUE(starter.IsTryingAgain()) << when;
                starter.Tick();
            }
            EXPECT_EQ(ManagerOf(instance).mPresetBrowserController, nullptr);
            EXPECT_EQ(counter.mChanges, 0) << "a start that did not happen was told";
            return 0;
        });
    }
    // The toolkit's own tick may have come first since the lock went: the one played here then
    // finds the browser started.
    OnMessageThread([&] {
        PresetBrowserStarter& starter = *instance.PresetHost().BrowserStarter();
        starter.Tick();
        EXPECT_NE(ManagerOf(instance).mPresetBrowserController, nullptr);
        EXPECT_FALSE(starter.IsTryingAgain());
        // What may still run is the claim of the instance's fill at the next tick, not the retry.
        const TestSupport::TimerCensus running = StarterTimers();
        for (const TestSupport::TimerEntry& timer : running.Entries())
            EXPECT_NE(timer.mPeriodMs, 2000) << "the retry runs on after the start";
        if (starter.IsFillPending())
            starter.Tick();
        EXPECT_TRUE(StarterTimers().Entries().empty()) << StarterTimers().Describe();
        EXPECT_EQ(counter.mChanges, 1) << "the editor was not told once of the start";
        ManagerOf(instance).mListeners.erase(&counter);
        return 0;
    });
    OwnFillDone(instance);
    DropBrowser(instance);
}

// A late start in a host, whose fill runs in the background: at the start's notice the editor's
// views fill from the database as it stands (a playlist whose folder went while no browser ran is
// still listed); the fill is claimed at the starter's next tick, and once it has ended and read the
// playlists anew the playlists menu follows again (the playlist is gone from it).
TEST_F(PresetDatabaseLockOnInstrumentTest, AfterALateStartTheMenuFillsAtTheNoticeAndAgainOnceTheBackgroundFillEnds)
{
    namespace Views = Norvane::JuceNorvaneLib::Browser::Views;
    using Norvane::WrapperLib::PresetBrowserStarter;
    const auto lists = [](const std::vector<std::string>& names, const char* name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    BaseController& instance = MakeInstance();
    OwnFillDone(instance);
    const std::string root = RootOf(instance);
    OnMessageThread([&instance] {
        auto* own = dynamic_cast<LockedBrowser*>(ManagerOf(instance).mPresetBrowserController.get());
        if (own == nullptr)
            return 0;
        for (std::string name : {"Gone Late", "Kept Late"})
        {
            std::string error;
            EXPECT_TRUE(Norvane::JuceNorvaneLib::PlaylistController(*own).CreatePlaylist(name, {}, false, error))
                << error;
        }
        // Old enough that the next claim fills again rather than passing over the last fill.
        own->GetModel().GetDatabase().execute("UPDATE Status SET timestamp = timestamp - 11 WHERE name = 'DBUpdate'");
        return 0;
    });
    DropBrowser(instance);
    std::filesystem::remove_all(std::filesystem::path(root) / Norvane::JuceNorvaneLib::GetInstrumentName(2, true) /
                                PlaylistsFolderName / "Gone Late");

    std::unique_ptr<PresetBrowserStarter> starter;
    auto view = std::make_unique<Norvane::JuceNorvaneLib::DeclarativeUI::ViewComp>("View");
    std::unique_ptr<JucedUIBuilder> builder;
    DatabaseLockHolder holder(root + "/db.db3", DatabaseLockHolder::Journal::Rollback);
    OnMessageThread([&] {
        starter = std::make_unique<PresetBrowserStarter>(ManagerOf(instance),
                                                         PresetBrowserStarter::Options{.mFillInBackground = true});
        EXPECT_EQ(starter->Start(), PresetBrowserStarter::Outcome::Later);
        builder = BuildShippedEditor(instance, *view);
        return 0;
    });
    auto* menu = dynamic_cast<Views::PlaylistsMenu*>(
        OnMessageThread([&] { return builder->FindComponent("Playlist Titles"); }));
    auto* list =
        dynamic_cast<Views::TagsListComponent*>(OnMessageThread([&] { return builder->FindComponent("Tags List"); }));
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(list, nullptr);

    // The retry, with the lock let go on the message thread: no tick of the toolkit's (the retry's,
    // then the claim's) comes between the lock's end and the steps judged here.
    LockedBrowser* browser = OnMessageThread([&]() -> LockedBrowser* {
        holder.Release();
        starter->Start();
        auto* started = dynamic_cast<LockedBrowser*>(ManagerOf(instance).mPresetBrowserController.get());
        if (started == nullptr)
            return nullptr;
        EXPECT_TRUE(starter->IsFillPending()) << "the start claimed the fill";
        EXPECT_TRUE(lists(menu->GetNames(), "Gone Late") && lists(menu->GetNames(), "Kept Late"))
            << "the menu did not fill at the notice";
        EXPECT_GT(list->GetNbRows(), 1) << "the tags list did not fill at the notice";
        starter->Tick();
        // Whether the worker is still filling is the worker's race; the fill's start (its task, which claims first)
        // is the tick's.
        EXPECT_TRUE(started->HasPendingIndexWork()) << "the tick started no fill";
        EXPECT_TRUE(lists(menu->GetNames(), "Gone Late")) << "the menu changed before the fill ended";
        return started;
    });
    ASSERT_NE(browser, nullptr);
    OnMessageThread([&] {
        browser->WaitForPopulationTask();
        browser->timerCallback(0);
        EXPECT_FALSE(browser->IsPopulationRunning());
        EXPECT_FALSE(browser->IsWaitingForPopulation());
        return 0;
    });
    // The menu's refresh, posted by the fill's end, has run before this.
    OnMessageThread([&] {
        EXPECT_FALSE(lists(menu->GetNames(), "Gone Late")) << "the menu did not follow the fill's playlists";
        EXPECT_TRUE(lists(menu->GetNames(), "Kept Late"));
        builder.reset();
        view.reset();
        starter.reset();
        return 0;
    });
    DropBrowser(instance);
}

// The Browser page on screen at a late start in a host: the start's notice shows the rows the
// database holds then, the fill is claimed only at the starter's next tick, and once that fill has
// ended the list and its count show what it added, with no call on the page.
TEST_F(PresetDatabaseLockOnInstrumentTest, ABrowserPageOnScreenAtALateStartShowsTheRowsOfTheFillThatFollows)
{
    namespace Views = Norvane::JuceNorvaneLib::Browser::Views;
    using Norvane::WrapperLib::PresetBrowserStarter;
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display";
    UiTest::MakeWindowManagerAtoms();
    BaseController& instance = MakeInstance();
    OwnFillDone(instance);
    const std::string root = RootOf(instance);
    OnMessageThread([&instance] {
        if (auto* own = dynamic_cast<LockedBrowser*>(ManagerOf(instance).mPresetBrowserController.get()))
            // Old enough that the next claim fills again rather than passing over the last fill.
            own->GetModel().GetDatabase().execute(
                "UPDATE Status SET timestamp = timestamp - 11 WHERE name = 'DBUpdate'");
        return 0;
    });
    DropBrowser(instance);
    // Written while no browser runs: only the fill after the late start lists it.
    const std::string path = root + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true) + "/User/Shown Late/Late On Screen";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(PresetData::WritePresetFile(path, LockedPreset(instance, "Late On Screen")));

    TestSupport::HostWindow window = TestSupport::MakeHostWindow();
    std::unique_ptr<PresetBrowserStarter> starter;
    auto view = std::make_unique<Norvane::JuceNorvaneLib::DeclarativeUI::ViewComp>("View");
    std::unique_ptr<JucedUIBuilder> builder;
    Views::PresetBrowser* page = nullptr;
    DatabaseLockHolder holder(root + "/db.db3", DatabaseLockHolder::Journal::Rollback);
    OnMessageThread([&] {
        starter = std::make_unique<PresetBrowserStarter>(ManagerOf(instance),
                                                         PresetBrowserStarter::Options{.mFillInBackground = true});
        EXPECT_EQ(starter->Start(), PresetBrowserStarter::Outcome::Later);
        window.mWindow->addAndMakeVisible(*view);
        builder = BuildShippedEditor(instance, *view);
        Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
        if (auto* pages = builder->GetContext().GetSlots("Pages");
            pages != nullptr && pages->GetSlot("SetActivePage_Tab_Browser", info))
            boost::any_cast<std::function<void()>>(info.mValue)();
        page = dynamic_cast<Views::PresetBrowser*>(builder->FindComponent("PresetBrowser"));
        return 0;
    });
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(OnMessageThread([&] { return page->isShowing(); })) << "the Browser page is not on screen";
    const auto listed = [&] {
        std::vector<std::string> names;
        const Views::PresetBrowserResultList& list = *page->GetResultList();
        for (int row = 0; row < list.GetNbRows(); ++row)
            names.push_back(list.GetText(row, Views::PresetBrowserResultList::kNameColumn));
        return names;
    };
    const auto count = [&] { return builder->FindComponent(Views::PresetBrowser::kCountName)->GetText(); };

    // The lock is let go on the message thread: no tick of the toolkit's comes before these steps.
    LockedBrowser* browser = OnMessageThread([&]() -> LockedBrowser* {
        holder.Release();
        starter->Start();
        auto* started = dynamic_cast<LockedBrowser*>(ManagerOf(instance).mPresetBrowserController.get());
        if (started == nullptr)
            return nullptr;
        EXPECT_TRUE(starter->IsFillPending()) << "the start claimed the fill";
        const std::vector<std::string> atNotice = listed();
        EXPECT_EQ(std::find(atNotice.begin(), atNotice.end(), "Late On Screen"), atNotice.end()) << "listed before the fill";
        EXPECT_EQ(count(), Views::PresetBrowser::CountText(static_cast<int>(atNotice.size()), 0));
        starter->Tick();
        // Whether the worker is still filling is the worker's race; the fill's start (its task, which claims first)
        // is the tick's.
        EXPECT_TRUE(started->HasPendingIndexWork()) << "the tick started no fill";
        return started;
    });
    ASSERT_NE(browser, nullptr);
    // The browser's own timer takes the fill's result (run here at once).
    OnMessageThread([&] {
        browser->WaitForPopulationTask();
        browser->timerCallback(0);
        EXPECT_FALSE(browser->IsPopulationRunning());
        return 0;
    });
    OnMessageThread([&] {
        const std::vector<std::string> filled = listed();
        EXPECT_NE(std::find(filled.begin(), filled.end(), "Late On Screen"), filled.end()) << "the fill listed no new row";
        EXPECT_EQ(count(), Views::PresetBrowser::CountText(static_cast<int>(filled.size()), 0))
            << "the page did not show the rows of the fill";
        builder.reset();
        view.reset();
        starter.reset();
        return 0;
    });
    TestSupport::DropHostWindow(window);
    DropBrowser(instance);
}

// The start a host makes, twice over the same folders: the instance's own starter and the shipped
// bank, the fill ended, the shipped editor built and the queue drained. The Banks row holds the
// bank, the tags list "Liked Sounds" and every tag of the index, and the result list marks the row
// of the sound the instance opened with.
TEST_F(PresetDatabaseLockOnInstrumentTest, ABrowserStartedAsAHostStartsItShowsTheBankTheTagsAndTheOpeningSoundsRow)
{
    namespace Views = Norvane::JuceNorvaneLib::Browser::Views;
    namespace JNL = Norvane::JuceNorvaneLib;
    namespace fs = std::filesystem;
    // The bundle ships its bank; the presets root has neither the bank nor an index yet.
    const fs::path bundled = fs::path(sBundle->ResourcesFolder()) / "FactoryPresets";
    fs::copy(TARSEL_FACTORY_PRESETS_FOLDER, bundled, fs::copy_options::recursive);
    const fs::path factory =
        fs::path(JNL::GetPresetsRootFolder()) / JNL::GetInstrumentName(JNL::ThisInstrumentId, true) / "Factory";
    fs::remove_all(factory);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        fs::remove(fs::path(JNL::GetPresetsRootFolder()) / (std::string(JNL::kPresetsDatabaseFileName) + suffix));
    for (int start = 1; start <= 2; ++start)
    {
        SCOPED_TRACE(start);
        BaseController& instance = MakeInstance();
        LockedBrowser* browser = CaughtUp(instance);
        ASSERT_NE(browser, nullptr);
        OnMessageThread([&] {
            browser->CompletePopulationOnce();
            return 0;
        });
        auto view = std::make_unique<Norvane::JuceNorvaneLib::DeclarativeUI::ViewComp>("View");
        std::unique_ptr<JucedUIBuilder> builder;
        OnMessageThread([&] {
            builder = BuildShippedEditor(instance, *view);
            return 0;
        });
        // What the build posted to the message thread has run.
        OnMessageThread([] { return 0; });
        OnMessageThread([&] {
            auto* banks = dynamic_cast<Views::SmartFilledComponent*>(builder->FindComponent("Banks Filter"));
            auto* tags = dynamic_cast<Views::TagsListComponent*>(builder->FindComponent("Tags List"));
            auto* list = dynamic_cast<Views::PresetBrowserResultList*>(builder->FindComponent("PRL Body"));
            EXPECT_TRUE(banks != nullptr && tags != nullptr && list != nullptr);
            if (banks == nullptr || tags == nullptr || list == nullptr)
                return 0;
            // The row shows the banks the browser lists (other instances of a test run may have left banks
            // of their own in the folder), the shipped bank among them.
            const std::optional<std::vector<std::string>> shown = banks->GetViewItems();
            if (!shown.has_value())
            {
                ADD_FAILURE() << "the banks row shows nothing";
                return 0;
            }
            EXPECT_EQ(*shown, browser->GetBanksFilter().GetItems());
            EXPECT_NE(std::find(shown->begin(), shown->end(), "Tarsel3 Essentials"), shown->end());
            const std::size_t indexed = browser->GetModel().GetTags(true).size();
            EXPECT_GT(indexed, 0u);
            EXPECT_EQ(static_cast<std::size_t>(tags->GetNbRows()), indexed + 1) << "Liked Sounds and each tag";
            const std::vector<std::string> marked = list->SelectedPaths();
            EXPECT_EQ(marked.size(), 1u) << "the opening sound's row is not marked; current "
                                         << ManagerOf(instance).mCurrentPath << " row " << browser->GetModel().mCurrentRow
                                         << " model path " << browser->GetModel().mCurrentPath;
            if (marked.size() == 1)
            {
                EXPECT_TRUE(marked[0].ends_with("/Tarsel3 Essentials/Init Ramp")) << marked[0];
            }
            builder.reset();
            view.reset();
            return 0;
        });
        DropBrowser(instance);
    }
    fs::remove_all(bundled);
    fs::remove_all(factory);
}
