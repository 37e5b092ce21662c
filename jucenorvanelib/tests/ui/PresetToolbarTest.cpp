// The preset toolbar over a real preset database: what its element's attributes change, its
// signals and slots, how a load that fails on the loader's thread is told, and the menu of the
// current preset (delete, tags, playlists); and the result-list header's choices that the
// preferences keep from one run to the next.
#include "ui/ButtonTestSupport.h"
#include "ui/ImageTestSupport.h"
#include "ui/MessagePopupSnippet.h"
#include "ui/SavePopupSnippet.h"
#include "ui/OpenGLViewTestSupport.h"
#include "ui/builder/UIBuilderTestSupport.h"
#include "ui/GalleryPageSupport.h"

#include "Database/Database.h"
#include "Dialogs/MessagePopup.h"
#include "LookAndFeel/NorvaneImageManager.h"
#include "Preset/ISysexConverter.h"
#include "Preset/InstrumentTable.h"
#include "Preset/PresetData.h"
#include "Preset/PresetLoader.h"
#include "Preset/ProductInstrument.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/ProductUrl.h"
#include "PresetBrowser/Views/BrowserToolbarPreset.h"
#include "PresetBrowser/Views/Pickers/PresetPopupMenu.h"
#include "PresetBrowser/Views/PresetBrowser.h"
#include "PresetBrowser/Views/PresetBrowserResultList.h"
#include "PresetBrowser/Views/PresetBrowserResultListHeader.h"
#include "PresetBrowser/Views/PresetSavePopup.h"
#include "PresetBrowser/Views/ResultListHeaderPreferences.h"
#include "PresetBrowser/Views/ToggleClick.h"
#include "Toolkit/ToolkitWakeups.h"
#include "UserPresets/PlaylistController.h"
#include "Widgets/Button.h"
#include "Widgets/ButtonBase.h"
#include "Widgets/NTopLevelComponent.h"
#include "FixturePresetTree.h"
#include "PresetManagerTestSupport.h"
#include "LogTestSupport.h"
#include "TempFolder.h"
#include "UiTestHarness.h"

#include <Resources.h>

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace UIBuilderTest;
using Norvane::JuceNorvaneLib::IPresetManager;
using Norvane::JuceNorvaneLib::PresetData;
using Norvane::JuceNorvaneLib::PresetDataId;
using Norvane::JuceNorvaneLib::SaveOptions;
using Norvane::JuceNorvaneLib::SaveResult;
using Norvane::JuceNorvaneLib::TimbrehallId;
using Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo;
namespace Views = Norvane::JuceNorvaneLib::Browser::Views;
using Toolbar = Views::BrowserToolbarPreset;
using Strings = std::vector<std::string>;

// Stands in for the plug-in's loader, which loads on its own thread and tells how each load ended.
class ReportingLoader final : public Norvane::JuceNorvaneLib::PresetLoader
{
public:
    void SetStatusListener(std::function<void(int)> listener) override { mListener = std::move(listener); }
    bool IsLoadInProgress() const override { return mInProgress; }
    std::function<void(int)> mListener;
    // As the plug-in's loader between taking a request and applying it.
    bool mInProgress = false;
};

class ToolbarPresets final : public IPresetManager
{
public:
    ToolbarPresets() : IPresetManager(nullptr)
    {
        auto loader = std::make_unique<ReportingLoader>();
        mLoader = loader.get();
        mPresetLoader = std::move(loader);
    }
    bool IsSoundDesignModeEnabled() override { return mSoundDesign; }
    void SetBrowseStateParam(double value) override { mBrowseStates.push_back(value); }
    PresetData GetCurrentEditedPresetData() override { return mCurrentPreset; }
    std::optional<double> GetPreference(const std::string& key) override
    {
        const auto found = mPreferences.find(key);
        return found == mPreferences.end() ? std::nullopt : std::optional<double>(found->second);
    }
    void SetPreference(const std::string& key, double value) override { mPreferences[key] = value; }
    bool VerifyPresetSignature() override { return !mSignatureFailed; }
    void AnnounceForAccessibility(const std::string& text) override { mAnnouncements.push_back(text); }
    bool IsStandalone() const override { return mStandalone; }
    bool IsPreviewMode() override { return mPreview; }
    void OnPresetBrowsed(int direction) override { mBrowsed.push_back(direction); }
    bool GetProductInfo(juce::var& information, std::int32_t instrument) override
    {
        mProductInfoAsked.push_back(instrument);
        information = mProductInfo;
        return !mProductInfo.isVoid();
    }
    // The saves asked of the manager (a part's save goes through it), answered without a file.
    SaveResult Save(const PresetData& preset, const SaveOptions& options) override
    {
        mSaves.emplace_back(preset, options.mSlot);
        SaveResult saved;
        saved.mPath = "saved";
        saved.mOk = true;
        return saved;
    }
    std::vector<std::pair<PresetData, int>> mSaves;
    juce::var mProductInfo;
    std::vector<std::int32_t> mProductInfoAsked;
    bool mSoundDesign = false;
    bool mPreview = false;
    bool mSignatureFailed = false;
    bool mStandalone = false;
    Strings mAnnouncements;
    std::vector<double> mBrowseStates;
    std::vector<int> mBrowsed;
    std::map<std::string, double> mPreferences;
    ReportingLoader* mLoader = nullptr;
};

// The real browser; a load reads the file on "the loader's thread" and reports as the plug-in's does.
class ReportingBrowser final : public Norvane::JuceNorvaneLib::Browser::PresetBrowserController
{
public:
    using PresetBrowserController::PresetBrowserController;
    Strings mLoads;
    ToolbarPresets* mPresets = nullptr;
    std::string mTemplate;
    std::string GetNewPresetTemplatePath() const override { return mTemplate; }
    Norvane::JuceNorvaneLib::Browser::ExtraPresetMenu mExtra;
    Norvane::JuceNorvaneLib::Browser::ExtraPresetMenu GetExtraPresetMenu() const override { return mExtra; }
    // The files this browser cannot load, and those it was told were stepped to.
    std::set<std::string> mRefused;
    Strings mSelected;
    bool IsPresetPathSelectable(const std::string& path) const override
    {
        return mRefused.count(path) == 0 && PresetBrowserController::IsPresetPathSelectable(path);
    }
    void PresetPathSelectedHook(const std::string& path) override { mSelected.push_back(path); }
    // Each filtering of the result list, which runs over the whole index.
    int mFilterings = 0;
    void filterPresetList(bool refilter, bool showLoadedPreset) override
    {
        ++mFilterings;
        PresetBrowserController::filterPresetList(refilter, showLoadedPreset);
    }
    // The parts of the current preset this browser loads into, and the part loads asked.
    int mPartCount = 0;
    std::vector<std::pair<std::string, int>> mPartLoads;
    bool RequestPartLoad(const std::string& path, int part) override
    {
        if (part < 1 || part > mPartCount)
            return false;
        mPartLoads.emplace_back(path, part);
        return true;
    }

protected:
    void RequestLoad(const std::string& path) override
    {
        mLoads.push_back(path);
        if (mPresets != nullptr && mPresets->mLoader->mListener)
            mPresets->mLoader->mListener(std::filesystem::exists(path) ? 0 : 1);
    }
};

// Answers the import dialog with the given files and keeps what it was asked.
class ImportChooser final : public Norvane::JuceNorvaneLib::Dialogs::IFileChooser
{
public:
    void ChooseFilesToOpen(const OpenRequest& request, AnswerMany answer) override
    {
        mPatterns.push_back(request.mPattern);
        if (mHold)
            mHeld = std::move(answer);
        else
            answer(mAnswer);
    }
    void ChooseFileToSave(const std::string&, const std::string&, const std::string&, Answer answer) override
    {
        answer({});
    }
    Strings mAnswer;
    Strings mPatterns;
    // While set, the dialog stays open: the answer waits in mHeld.
    bool mHold = false;
    AnswerMany mHeld;
};

std::string ToolbarElement(const std::string& attributes)
{
    return R"(<browser_toolbar_preset title="PresetToolbar" x="0" y="310" w="600" h="26")" + attributes + ">"
           R"(<button title="Toolbar_Preset_Previous" x="0" w="26" h="26" text="&lt;"/>)"
           R"(<button title="Toolbar_Preset_Next" x="30" w="26" h="26" text="&gt;"/>)"
           R"(<label title="Toolbar_Preset_Name" x="64" w="300" h="26" text-color="FFFFFFFF"/>)"
           R"(<button title="Toolbar_Preset_Heart" x="370" w="50" h="26" text="Like" text-active="Liked"/>)"
           R"(<button title="Toolbar_Preset_Settings" x="430" w="50" h="26" text="Settings"/>)"
           R"(<label title="Toolbar_banner" x="490" w="100" h="26" text-color="FFFFFFFF"/>)"
           R"(</browser_toolbar_preset>)";
}

// Whether text is a sequence of whole UTF-8 characters (no sequence cut short).
bool IsWholeUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80u ? 1 : (lead >> 5) == 0x6u ? 2 : (lead >> 4) == 0xEu ? 3
                                                   : (lead >> 3) == 0x1Eu ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0u) != 0x80u)
                return false;
        i += length;
    }
    return true;
}

// The browser page with its result list and the list's header (three sort columns, the third
// with a choice of content, and the two toggles).
std::string PageWithHeaderElement()
{
    const std::string look =
        R"( title-color="FFFFFFFF" header-color="FFFFFFFF" bar-color="FFFFFFFF" font="DejaVu Sans" fontsize-title="12")"
        R"( fontsize="11" scrollbar-width="4" row-height="20" bg-hover-color="FF0000C0" bg-active-color="FF00C000")"
        R"( text-color="FFC0C0C0" text-hover-color="FFFFFF00" text-active-color="FFFFFFFF" text-color-grey="FF808080")";
    std::string header =
        R"(<presetbrowserresultlistheader title="PRL Header" x="10" y="36" w="580" h="20")" + look + ">";
    for (int n = 1; n <= 3; ++n)
        header += R"(<button title="PRL Header Sort Button )" + std::to_string(n) + R"(" x=")" +
                  std::to_string(100 * n) + R"(" y="0" w="20" h="20" text="^"/>)";
    header += R"(<button title="PRL Header Sel Button 3" x="400" y="0" w="20" h="20" text="v"/>)"
              R"(<button title="PRL Header Favorites Button" x="0" y="0" w="20" h="20" text="F"/>)"
              R"(<button title="PRL Header Featured Button" x="40" y="0" w="20" h="20" text="*"/>)"
              "</presetbrowserresultlistheader>";
    return R"(<presetbrowser title="PresetBrowser" x="0" y="0" w="600" h="300" bg-color="FF16181C">)" + header +
           R"(<presetbrowserresultlist title="PRL Body" x="10" y="60" w="580" h="220")" + look + "/></presetbrowser>";
}

class PresetToolbar : public BuilderFixture
{
protected:
    PresetToolbar()
    {
        Write({.bank = "Pads", .name = "Warm Pad", .type = "Pad", .characteristics = {{"Timbre", {"Warm"}}}});
        Write({.bank = "Basses", .name = "Deep Bass", .type = "Bass"});
        Write({.kind = "User", .bank = "Mine", .name = "My Lead", .type = "Lead"});
        auto browser = std::make_unique<ReportingBrowser>(
            mPresetsRoot + "/db.db3", &mPresets, Strings{Norvane::JuceNorvaneLib::GetInstrumentName(2, true)});
        browser->Initialize(true, false);
        browser->mPresets = &mPresets;
        mBrowser = browser.get();
        mPresets.mPresetBrowserController = std::move(browser);
        mPresets.mPresetsRoot = mPresetsRoot;
    }
    ~PresetToolbar() override
    {
        mPresetBuilder.reset();
        mRoot->DeleteAllChildren();
    }
    void Write(TestSupport::FixturePreset preset)
    {
        TestSupport::WriteFixturePreset(mPresetsRoot + "/" + Norvane::JuceNorvaneLib::GetInstrumentName(2, true),
                                        preset);
    }
    // The toolbar with those attributes and the message popup; constants go before the components.
    bool Build(const std::string& attributes, const std::string& constants = "", const std::string& more = "")
    {
        return BuildToolbar(ToolbarElement(attributes), constants, more);
    }
    bool BuildToolbar(const std::string& toolbar, const std::string& constants = "", const std::string& more = "",
                      const std::string& actions = "")
    {
        // The main toolbar requires the save dialog.
        const std::string dialog =
            more.find("PresetSavePopup") == std::string::npos ? UiTest::kSavePopupDescription : std::string();
        const std::string components = more + dialog + toolbar + UiTest::kMessagePopupDescription;
        const std::string path = mFolder.Write("Toolbar_gui.xml", Description(components, actions, constants));
        mPresetBuilder.reset();
        mRoot->DeleteAllChildren();
        mPresetBuilder = std::make_unique<PresetBuilder>(mPresets, mStore, mRoot.get());
        const bool built = mPresetBuilder->BuildUI(path, "", "", false, nullptr);
        if (mBrowser != nullptr)
            mBrowser->filterPresetList(true, true);
        if (built)
            Message().setVisible(false);
        return built;
    }
    Toolbar& Bar() const { return dynamic_cast<Toolbar&>(*mPresetBuilder->FindComponent("PresetToolbar")); }
    // The editor on screen, so that the name has an accessibility handler and the keyboard focus is
    // real, with the titles told to a screen reader recorded; off screen again when it goes.
    struct ShownTellingTitles
    {
        explicit ShownTellingTitles(const PresetToolbar& test) : mTest(test)
        {
            mTest.mRoot->addToDesktop(juce::ComponentPeer::windowIsTemporary);
            mTest.mRoot->setVisible(true);
            mTest.Bar().SetTitleNotice([this](juce::Component& told) { mNotices.push_back(told.getTitle().toStdString()); });
        }
        ~ShownTellingTitles()
        {
            mTest.Bar().SetTitleNotice({});
            mTest.mRoot->removeFromDesktop();
        }
        const PresetToolbar& mTest;
        Strings mNotices;
    };
    Norvane::JuceNorvaneLib::Dialogs::MessagePopup& Message() const
    {
        return dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::MessagePopup&>(
            *mPresetBuilder->FindComponent("MessagePopup"));
    }
    std::string Shown() const
    {
        return Message().isVisible() ? Message().GetMessageComponent()->GetText() : "<hidden>";
    }
    // Every emission of the named signals without arguments, in order.
    void Record(const Strings& names)
    {
        for (const std::string& name : names)
        {
            SignalInfo info;
            ASSERT_TRUE(Bar().GetSignal(name, info)) << name;
            boost::any_cast<boost::signals2::signal<void()>*>(info.mValue)->connect([this, name] {
                mEmitted.push_back(name);
            });
        }
    }
    // What the message thread left right after each part of an archive's import, the import's end among them: a
    // message posted from each part's progress runs next, ahead of any timer's. Whether the list's rows were being
    // read beside the thread with the banks chosen, and the loads asked so far.
    struct AfterPart
    {
        bool mReadingChosen = false;
        std::size_t mLoads = 0;
    };
    struct AfterParts
    {
        ReportingBrowser* mBrowser = nullptr;
        std::set<std::string> mChosen;
        std::vector<AfterPart> mParts;
    };
    std::shared_ptr<AfterParts> ProbeAfterEachPart(const std::set<std::string>& chosen)
    {
        auto probes = std::make_shared<AfterParts>(AfterParts{mBrowser, chosen, {}});
        SignalInfo info;
        EXPECT_TRUE(Bar().GetSignal("ImportProgress", info));
        boost::any_cast<boost::signals2::signal<void(double)>*>(info.mValue)->connect([probes](double) {
            juce::MessageManager::callAsync([probes] {
                if (ReportingBrowser* browser = probes->mBrowser)
                    probes->mParts.push_back({browser->RefreshListsWaiting() &&
                                                  browser->GetBanksFilter().GetSelection() == probes->mChosen,
                                              browser->mLoads.size()});
            });
        });
        mProbes.push_back(probes);
        return probes;
    }
    // As a load of that row leaves it: the row current in the browser, its preset in the manager.
    void MakeCurrent(const std::string& name)
    {
        const auto& rows = mBrowser->GetResultRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].mId.mName == name)
            {
                const auto row = rows[i];
                ASSERT_TRUE(mBrowser->SelectPresetAt(static_cast<int>(i)));
                // The load that makes it current is the setup's, not the test's.
                mBrowser->mLoads.clear();
                mEmitted.clear();
                ASSERT_TRUE(PresetData::ReadPresetFile(row.mPath, mPresets.mCurrentPreset, 0));
                mPresets.mCurrentPreset.mId = row.mId;
                return;
            }
        FAIL() << name;
    }
    std::string PathOf(const std::string& name) const
    {
        for (const auto& row : mBrowser->GetResultRows())
            if (row.mId.mName == name)
                return row.mPath;
        return {};
    }
    static Strings Texts(const std::vector<Toolbar::MenuEntry>& entries, const std::string& subMenu = "")
    {
        Strings texts;
        for (const auto& entry : entries)
            if (entry.mId != 0 && entry.mSubMenu == subMenu)
                texts.push_back(entry.mText + (entry.mTicked ? "*" : "") + (entry.mEnabled ? "" : "(off)"));
        return texts;
    }
    static int IdOf(const std::vector<Toolbar::MenuEntry>& entries, const std::string& text)
    {
        for (const auto& entry : entries)
            if (entry.mText == text)
                return entry.mId;
        return 0;
    }

    TestSupport::TempFolder mPresetFolder;
    std::string mPresetsRoot = mPresetFolder.MakeFolder("presets");
    ToolbarPresets mPresets;
    ReportingBrowser* mBrowser = nullptr;
    UiTest::ParamStore mStore;
    std::unique_ptr<PresetBuilder> mPresetBuilder;
    Strings mEmitted;
    TestSupport::TempFolder mOutFolder;
    // Their probes still to come find no browser once the test ends.
    struct ProbesEnd
    {
        std::vector<std::shared_ptr<AfterParts>> mAll;
        void push_back(std::shared_ptr<AfterParts> probes) { mAll.push_back(std::move(probes)); }
        ~ProbesEnd()
        {
            for (const auto& probes : mAll)
                probes->mBrowser = nullptr;
        }
    } mProbes;
};

TEST_F(PresetToolbar, APresetWhoseFileVanishedBeforeItsLoadSaysSoAndEndsTheLoad)
{
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    Record({"StartLoadPreset", "StopLoadPreset"});
    ASSERT_TRUE(mBrowser->SelectPresetAt(0));
    mBrowser->mLoads.clear();
    mEmitted.clear();
    // The next row's file goes after the list was read, before the load.
    const std::string next = mBrowser->GetResultRows()[1].mPath;
    ASSERT_TRUE(std::filesystem::remove(next));
    Bar().Click(Toolbar::kNext);
    ASSERT_TRUE(Bar().FlushStepLoad());
    EXPECT_EQ(mBrowser->mLoads, (Strings{next}));
    EXPECT_EQ(Shown(), Toolbar::kMissingText);
    EXPECT_EQ(Message().GetTitleComponent()->GetText(), "Error");
    EXPECT_EQ(mEmitted, (Strings{"StartLoadPreset", "StopLoadPreset"})) << "the failed load ends";

    // A preset the loader cannot read names the version; a loaded one shows nothing.
    Message().setVisible(false);
    Bar().OnPresetLoadStatus(Toolbar::kLoadNotLoadable);
    EXPECT_EQ(Shown(), "This preset can't be opened in this version of "
                           + Norvane::JuceNorvaneLib::GetInstrumentName(2, false)
                           + ".\nPlease update to the latest version.");
    Message().setVisible(false);
    Bar().OnPresetLoadStatus(Toolbar::kLoadPrepared);
    EXPECT_EQ(Shown(), "<hidden>");
    // A hidden toolbar (another slot's) stays silent.
    Bar().setVisible(false);
    Bar().OnPresetLoadStatus(Toolbar::kLoadFileMissing);
    EXPECT_EQ(Shown(), "<hidden>");
}

TEST_F(PresetToolbar, TheElementsAttributesSetWhatTheToolbarDoes)
{
    struct Case
    {
        std::string attributes;
        std::string constants;
        std::function<void(const Toolbar&)> check;
    };
    const std::vector<Case> cases = {
        {"", "", [](const Toolbar& bar) {
             const Toolbar::Options& o = bar.GetOptions();
             EXPECT_TRUE(o.mEnableSave && o.mUpdateFiltersAfterImport && o.mUsePlaylists && o.mPopupPreserveTypeOrder);
             EXPECT_FALSE(o.mInlineDelete || o.mPopupShowSubtype);
             EXPECT_EQ(o.mPresetLoadDelayMs, 10);
             EXPECT_NE(IdOf(bar.SettingsEntries(), "Save Preset"), 0);
         }},
        {R"( enable-save="0")", "", [](const Toolbar& bar) {
             EXPECT_EQ(IdOf(bar.SettingsEntries(), "Save Preset"), 0);
             EXPECT_EQ(IdOf(bar.SettingsEntries(), "Import..."), 0);
             EXPECT_NE(IdOf(bar.SettingsEntries(), "About"), 0);
         }},
        {R"( enable-save="NOSAVE")", R"(<constants><double name="NOSAVE" value="0"/></constants>)",
         [](const Toolbar& bar) { EXPECT_EQ(IdOf(bar.SettingsEntries(), "Save Preset"), 0); }},
        {R"( preset-load-delay="2 * 125")", "",
         [](const Toolbar& bar) { EXPECT_EQ(bar.GetOptions().mPresetLoadDelayMs, 250); }},
        {R"( inline-delete="true" update-filters-after-import="0")", "", [](const Toolbar& bar) {
             EXPECT_TRUE(bar.GetOptions().mInlineDelete);
             EXPECT_FALSE(bar.GetOptions().mUpdateFiltersAfterImport);
         }},
        {R"( extension="tpx" backup-extension="tpb")", "", [](const Toolbar& bar) {
             EXPECT_EQ(bar.GetOptions().mExtension, "tpx");
             EXPECT_EQ(bar.GetOptions().mBackupExtension, "tpb");
             EXPECT_FALSE(bar.GetOptions().mInstrumentsImagePath.has_value());
         }},
        {R"( instruments-img-path="${PICS}/instruments")",
         R"(<constants><string name="PICS" value="/pictures"/></constants>)", [](const Toolbar& bar) {
             EXPECT_EQ(bar.GetOptions().mInstrumentsImagePath, std::optional<std::string>("/pictures/instruments"));
         }},
        {R"( popup-show-subtype="1" popup-show-subtype-for-types=",Bass,,Lead," popup-preserve-type-order="0")"
         R"( popup-shown-characs="Styles")",
         "", [](const Toolbar& bar) {
             EXPECT_EQ(bar.GetOptions().mPopupSubtypeTypes, (Strings{"Bass", "Lead"}));
             EXPECT_TRUE(bar.GetOptions().mPopupShowSubtype);
             EXPECT_FALSE(bar.GetOptions().mPopupPreserveTypeOrder);
             ASSERT_NE(bar.GetPresetPopupMenu(), nullptr);
             ASSERT_EQ(bar.GetPresetPopupMenu()->GetCharacteristicGroups().size(), 1u);
             EXPECT_EQ(bar.GetPresetPopupMenu()->GetCharacteristicGroups()[0].mCombination, "Styles");
         }},
        {"", R"(<constants><double name="IS_USING_PLAYLISTS" value="0"/></constants>)", [](const Toolbar& bar) {
             EXPECT_FALSE(bar.GetOptions().mUsePlaylists);
         }},
        {"", R"(<constants><double name="IS_USING_PLAYLISTS" value="2"/></constants>)", [](const Toolbar& bar) {
             EXPECT_FALSE(bar.GetOptions().mUsePlaylists) << "only 1 keeps the playlists";
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes + c.constants);
        ASSERT_TRUE(Build(c.attributes, c.constants)) << mPresetBuilder->GetLastError();
        c.check(Bar());
    }
    // Only 0, 1, true and false are booleans for "inline-delete".
    EXPECT_FALSE(Build(R"( inline-delete="maybe")"));
}

TEST_F(PresetToolbar, ALongerLoadDelayStillLoadsOnceAfterABurstOfSteps)
{
    ASSERT_TRUE(Build(R"( preset-load-delay="40")")) << mPresetBuilder->GetLastError();
    ASSERT_TRUE(mBrowser->SelectPresetAt(0));
    mBrowser->mLoads.clear();
    for (int i = 0; i < 2; ++i)
        Bar().Click(Toolbar::kNext);
    EXPECT_TRUE(mBrowser->mLoads.empty());
    EXPECT_EQ(mPresetBuilder->FindComponent(Toolbar::kNameLabel)->GetText(), mBrowser->GetResultRows()[2].mId.mName)
        << "the stepped-to name shows at once";
    ASSERT_TRUE(UiTest::PumpUntil([&] { return !mBrowser->mLoads.empty(); }));
    EXPECT_EQ(mBrowser->mLoads, (Strings{mBrowser->GetResultRows()[2].mPath}));
}

TEST_F(PresetToolbar, ItsSignalsTellTheDescriptionWhatHappensAndItsSlotsAct)
{
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    Toolbar& bar = Bar();
    // Every signal the description may connect exists with its signature.
    struct Named
    {
        std::string name;
        Norvane::JuceNorvaneLib::DeclarativeUI::SignalSignature signature;
    };
    using namespace Norvane::JuceNorvaneLib::DeclarativeUI;
    std::vector<Named> signals = {{"CustomItemClicked", e_void_int},
                                  {"IsPlaylistPreset", e_void_int},
                                  {"IsPreviewMode", e_void_int},
                                  {"Save", e_void_int},
                                  {"IsStandalone", e_void_int},
                                  {"ChangeCurrentPresetName", e_void_string},
                                  {"ChangeCurrentPresetMultiName", e_void_string}};
    for (const char* name : Toolbar::kVoidSignals)
        signals.push_back({name, e_void_void});
    for (const Named& signal : signals)
    {
        SignalInfo info;
        ASSERT_TRUE(bar.GetSignal(signal.name, info)) << signal.name;
        EXPECT_EQ(info.mSignature, signal.signature) << signal.name;
    }
    for (const char* slot : {"SetAudioSettingsEnabled", "ResultListChanged", "Save", "SaveAs", "OpenSettingsMenu",
                             "PresetInfoMenuClicked",
                             "FocusToolbar", "ConvertSingleToMulti", "ConvertSingleToMultiWithoutDuplicatingChild",
                             "ConvertMultiToSingle", "LoadPreviousOrNextPreset", "NewPresetToLoad"})
    {
        SignalInfo info;
        EXPECT_TRUE(bar.GetSlot(slot, info)) << slot;
    }

    // A load ends: the load signals, then the name and whether it is a playlist's preset.
    Record({"StopLoadPreset", "LoadPreset", "LoadPresetMulti", "LoadAnyPreset", "StartLoadPreset"});
    Strings names;
    SignalInfo info;
    ASSERT_TRUE(bar.GetSignal("ChangeCurrentPresetName", info));
    boost::any_cast<boost::signals2::signal<void(const std::string&)>*>(info.mValue)->connect(
        [&](const std::string& name) { names.push_back(name); });
    std::vector<int> playlist;
    ASSERT_TRUE(bar.GetSignal("IsPlaylistPreset", info));
    boost::any_cast<boost::signals2::signal<void(int)>*>(info.mValue)->connect([&](int on) { playlist.push_back(on); });
    MakeCurrent("My Lead");
    mPresets.mModified = true;
    bar.OnPresetLoaded();
    EXPECT_EQ(mEmitted, (Strings{"StopLoadPreset", "LoadPreset", "LoadAnyPreset"}));
    EXPECT_EQ(names, (Strings{"My Lead*"}));
    EXPECT_EQ(playlist, (std::vector<int>{0}));
    // A rename to the same text tells nobody; another name does.
    bar.OnFocusedPresetChanged(mPresets.mCurrentPreset.mId, 0, -1);
    EXPECT_EQ(names.size(), 1u);
    mPresets.mCurrentPreset.mId.mName = "My Lead 2";
    bar.OnFocusedPresetChanged(mPresets.mCurrentPreset.mId, 0, -1);
    EXPECT_EQ(names.back(), "My Lead 2*");
    EXPECT_EQ(mPresetBuilder->FindComponent("Toolbar_banner")->GetText(),
              Norvane::JuceNorvaneLib::GetInstrumentName(2, false));

    // The slots: a path to load, a step, a save of the user's preset.
    mEmitted.clear();
    ASSERT_TRUE(bar.GetSlot("NewPresetToLoad", info));
    boost::any_cast<std::function<void(const std::string&, int)>>(info.mValue)(PathOf("Deep Bass"), 0);
    boost::any_cast<std::function<void(const std::string&, int)>>(info.mValue)("", 0);
    EXPECT_EQ(mBrowser->mLoads, (Strings{PathOf("Deep Bass")})) << "an empty path loads nothing";
    EXPECT_EQ(mEmitted, (Strings{"StartLoadPreset"}));
    ASSERT_TRUE(mBrowser->SelectPresetAt(0));
    ASSERT_TRUE(bar.GetSlot("LoadPreviousOrNextPreset", info));
    boost::any_cast<std::function<void(int)>>(info.mValue)(1);
    EXPECT_EQ(mBrowser->GetPendingRow(), 1);
    EXPECT_TRUE(bar.FlushStepLoad());

    // The slot saves the user's preset; this manager cannot (it has no parameters): an error, no success.
    Record({"SaveDone"});
    mEmitted.clear();
    MakeCurrent("My Lead");
    ASSERT_TRUE(bar.GetSlot("Save", info));
    EXPECT_NO_THROW(boost::any_cast<std::function<void()>>(info.mValue)());
    EXPECT_TRUE(mEmitted.empty());
    EXPECT_TRUE(Message().isVisible());
    EXPECT_EQ(Message().GetTitleComponent()->GetText(), "Error");
    // The settings menu's save asks the description first when it listens to "Save".
    std::vector<int> requests;
    ASSERT_TRUE(bar.GetSignal("Save", info));
    boost::any_cast<boost::signals2::signal<void(int)>*>(info.mValue)->connect([&](int v) { requests.push_back(v); });
    mEmitted.clear();
    bar.ChooseSetting(Toolbar::kSave);
    EXPECT_EQ(requests, (std::vector<int>{1}));
    EXPECT_TRUE(mEmitted.empty()) << "the description saves";
}

// A name change told while the loader holds a request it has not applied is passed over: the
// label keeps the name it shows and no name signal goes out, until the load is applied or gone;
// the next change then shows.
TEST_F(PresetToolbar, ANameChangeToldWhileTheLoaderHoldsARequestIsPassedOver)
{
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent& label = *mPresetBuilder->FindComponent(Toolbar::kNameLabel);
    Strings names;
    SignalInfo info;
    ASSERT_TRUE(Bar().GetSignal("ChangeCurrentPresetName", info));
    boost::any_cast<boost::signals2::signal<void(const std::string&)>*>(info.mValue)->connect(
        [&](const std::string& name) { names.push_back(name); });
    MakeCurrent("My Lead");
    mPresets.mModified = false;
    Bar().OnPresetLoaded();
    ASSERT_EQ(label.GetText(), "My Lead");
    struct Case
    {
        bool inProgress;
        std::string name;
        std::string label;
        Strings names;
    };
    const Case cases[] = {
        {true, "Renamed Lead", "My Lead", {}},
        {false, "Renamed Lead", "Renamed Lead", {"Renamed Lead"}},
        {true, "Lead Again", "Renamed Lead", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name + (c.inProgress ? " while loading" : ""));
        names.clear();
        mPresets.mLoader->mInProgress = c.inProgress;
        mPresets.mCurrentPreset.mId.mName = c.name;
        Bar().OnFocusedPresetChanged(mPresets.mCurrentPreset.mId, 0, -1);
        EXPECT_EQ(label.GetText(), c.label);
        EXPECT_EQ(names, c.names);
    }
    mPresets.mLoader->mInProgress = false;
}

// The description names the children; those of descriptions written before keep working, and a
// toolbar without one of its mandatory buttons is no toolbar: the build fails and says why.
TEST_F(PresetToolbar, ItsChildrenGoByTheirNamesOrTheFormerOnesAndAMissingMandatoryButtonFailsTheBuild)
{
    const auto renamed = [](std::string element, const std::string& from, const std::string& to) {
        const std::size_t at = element.find("\"" + from + "\"");
        if (at == std::string::npos)
            ADD_FAILURE() << from;
        else
            element.replace(at + 1, from.size(), to);
        return element;
    };
    const auto without = [](std::string element, const std::string& child) {
        const std::size_t at = element.find("title=\"" + child + "\"");
        if (at == std::string::npos)
        {
            ADD_FAILURE() << child;
            return element;
        }
        const std::size_t open = element.rfind('<', at);
        element.erase(open, element.find("/>", at) + 2 - open);
        return element;
    };
    const std::string former = ToolbarElement("");
    const std::string current = renamed(renamed(former, "Toolbar_Preset_Heart", "Toolbar_Preset_Favorite"),
                                        "Toolbar_Preset_Settings", "Toolbar_Settings_Button");
    struct Case
    {
        const char* what;
        std::string element;
        bool builds;
        const char* favourite;
        const char* settings;
    };
    // The banner and the library button are optional.
    std::string withLibrary = without(current, "Toolbar_banner");
    withLibrary.insert(withLibrary.rfind("</browser_toolbar_preset>"),
                       R"(<button title="Toolbar_Preset_Lib" x="590" w="10" h="26"/>)");
    const std::vector<Case> cases = {
        {"the names of now", current, true, "Toolbar_Preset_Favorite", "Toolbar_Settings_Button"},
        {"the former names", former, true, "Toolbar_Preset_Heart", "Toolbar_Preset_Settings"},
        {"no banner, a library button", withLibrary, true, "Toolbar_Preset_Favorite", "Toolbar_Settings_Button"},
        {"no favourite", without(current, "Toolbar_Preset_Favorite"), false, nullptr, nullptr},
        {"no settings", without(former, "Toolbar_Preset_Settings"), false, nullptr, nullptr},
        {"no previous", without(current, "Toolbar_Preset_Previous"), false, nullptr, nullptr},
        {"no name", without(current, "Toolbar_Preset_Name"), false, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(BuildToolbar(c.element), c.builds) << mPresetBuilder->GetLastError();
        if (!c.builds)
        {
            EXPECT_NE(mPresetBuilder->GetLastError().find("Missing at least one mandatory button"), std::string::npos)
                << mPresetBuilder->GetLastError();
            continue;
        }
        Toolbar& bar = Bar();
        // The favourite button likes the shown row and shows it; the settings button's menu opens on it.
        ASSERT_TRUE(mBrowser->SelectPresetAt(0));
        const std::string shown = mBrowser->GetResultRows()[0].mPath;
        const bool liked = mBrowser->GetPresetIdByPath(shown).mIsFavorite;
        mPresets.mCurrentPreset.mId = mBrowser->GetPresetIdByPath(shown);
        bar.Click(c.favourite);
        EXPECT_NE(mBrowser->GetPresetIdByPath(shown).mIsFavorite, liked);
        mPresets.mCurrentPreset.mId = mBrowser->GetPresetIdByPath(shown);
        bar.UpdateDisplay();
        auto* favourite = dynamic_cast<Norvane::JuceNorvaneLib::Widgets::ButtonBase*>(
            mPresetBuilder->FindComponent(c.favourite));
        ASSERT_NE(favourite, nullptr);
        EXPECT_EQ(favourite->GetToggleState(), !liked);
        const juce::Component* anchor = nullptr;
        bar.SetMenuPresenter([&](const Toolbar::MenuRequest& request, std::function<void(int)>) {
            anchor = request.mAnchor;
        });
        bar.Click(c.settings);
        EXPECT_EQ(anchor, mPresetBuilder->FindComponent(c.settings));
    }
}

// "Audio Midi Settings" is offered once the description enables audio settings, and tells it to
// open them; a later 0 takes it away again.
TEST_F(PresetToolbar, AudioMidiSettingsIsOfferedWhileTheDescriptionEnablesItAndAsksForTheSettings)
{
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    Toolbar& bar = Bar();
    EXPECT_EQ(IdOf(bar.SettingsEntries(), "Audio Midi Settings"), 0);
    SignalInfo info;
    ASSERT_TRUE(bar.GetSlot("SetAudioSettingsEnabled", info));
    const auto enable = boost::any_cast<std::function<void(int)>>(info.mValue);
    enable(1);
    const int id = IdOf(bar.SettingsEntries(), "Audio Midi Settings");
    ASSERT_NE(id, 0);
    Record({"OpenAudioSettings", "DiscoverSimilarPresets"});
    bar.ChooseSetting(id);
    EXPECT_EQ(mEmitted, (Strings{"OpenAudioSettings"}));
    enable(0);
    EXPECT_EQ(IdOf(bar.SettingsEntries(), "Audio Midi Settings"), 0);
}

TEST_F(PresetToolbar, Ctrl1To9AndTheArrowsAndCtrlLActFromTheKeyboard)
{
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    mBrowser->filterPresetList(true, true);
    ASSERT_TRUE(mBrowser->SelectPresetAt(0));
    EXPECT_TRUE(Bar().keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(mBrowser->GetPendingRow(), 1);
    EXPECT_TRUE(Bar().keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(mBrowser->GetPendingRow(), 0);
    // Ctrl+L is the heart: the shown row is liked.
    const std::string shown = mBrowser->GetResultRows()[0].mPath;
    EXPECT_FALSE(mBrowser->GetPresetIdByPath(shown).mIsFavorite);
    EXPECT_TRUE(Bar().keyPressed(juce::KeyPress('l', juce::ModifierKeys::commandModifier, 'l')));
    EXPECT_TRUE(mBrowser->GetPresetIdByPath(shown).mIsFavorite);
    EXPECT_FALSE(Bar().keyPressed(
        juce::KeyPress('l', juce::ModifierKeys::commandModifier | juce::ModifierKeys::altModifier, 'l')))
        << "Alt+Ctrl+L is not the toolbar's";
}

TEST_F(PresetToolbar, ThePresetMenuDeletesTagsAndAddsToPlaylistsThePresetItWasOpenedFor)
{
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    Toolbar& bar = Bar();
    mBrowser->filterPresetList(true, true);
    MakeCurrent("Warm Pad");
    EXPECT_EQ(IdOf(bar.PresetInfoEntries(mPresets.mCurrentPreset.mId), "Delete Preset"), 0)
        << "a factory preset is not deleted";
    MakeCurrent("My Lead");
    const PresetDataId lead = mPresets.mCurrentPreset.mId;
    const std::string leadPath = PathOf("My Lead");
    auto entries = bar.PresetInfoEntries(lead);
    EXPECT_EQ(Texts(entries, "Add To Playlist"), (Strings{"+ New Playlist"}));
    const int red = IdOf(entries, "Red");
    ASSERT_NE(red, 0);
    bar.ChoosePresetInfo(red, lead);
    EXPECT_TRUE(mBrowser->GetTagsController().IsPresetInTag(leadPath, "Red"));
    entries = bar.PresetInfoEntries(lead);
    for (const auto& entry : entries)
    {
        if (entry.mId >= Toolbar::kFirstTagId && entry.mId < Toolbar::kFirstPlaylistId)
        {
            EXPECT_EQ(entry.mTicked, entry.mText == "Red") << "a held tag is ticked: " << entry.mText;
        }
    }
    bar.ChoosePresetInfo(IdOf(entries, "+ New Playlist"), lead);
    EXPECT_EQ(Norvane::JuceNorvaneLib::PlaylistController(*mBrowser).GetPlaylistNames(), (Strings{"Playlist 1"}));
    entries = bar.PresetInfoEntries(lead);
    EXPECT_EQ(Texts(entries, "Add To Playlist"), (Strings{"Playlist 1", "+ New Playlist"}));

    // Sound-design mode saves as "Save (SD)".
    mPresets.mSoundDesign = true;
    EXPECT_NE(IdOf(bar.SettingsEntries(), Toolbar::kSaveSoundDesignText), 0);
    mPresets.mSoundDesign = false;

    // The delete asks, then removes the preset the menu named even when another one is current by then.
    MakeCurrent("Deep Bass");
    bar.ChoosePresetInfo(Toolbar::kDeletePreset, lead);
    ASSERT_EQ(Shown(), "Are you sure you want to delete 1 preset?\nMy Lead");
    EXPECT_EQ(Message().GetTitleIconComponent()->GetText(),
              std::string(Norvane::JuceNorvaneLib::Dialogs::IMessagePopup::KindGlyph(
                  Norvane::JuceNorvaneLib::Dialogs::MessageKind::Delete)))
        << "a delete is asked under the delete icon, not the save icon";
    Message().OnButtonClicked(Message().GetButton(0));
    EXPECT_FALSE(std::filesystem::exists(leadPath));
    EXPECT_FALSE(PathOf("Deep Bass").empty());
    EXPECT_TRUE(std::filesystem::exists(PathOf("Deep Bass")));
    EXPECT_TRUE(PathOf("My Lead").empty());
}

TEST_F(PresetToolbar, TheListHeadersChoicesAreKeptAndComeBackWhenThePageIsBuiltAgain)
{
    using Keys = Views::ResultListHeaderPreferences;
    const auto page = [&]() -> Views::PresetBrowser& {
        EXPECT_TRUE(Build("", "", PageWithHeaderElement())) << mPresetBuilder->GetLastError();
        return dynamic_cast<Views::PresetBrowser&>(*mPresetBuilder->FindComponent("PresetBrowser"));
    };
    Views::PresetBrowserResultListHeader* header = page().GetHeader();
    ASSERT_NE(header, nullptr);
    ASSERT_GE(header->GetColumns().size(), 3u);
    const Strings options = header->GetColumns()[2].options;
    ASSERT_GE(options.size(), 2u);
    const std::string builtTitle = header->GetColumns()[2].title;
    EXPECT_TRUE(mPresets.mPreferences.empty()) << "a first start writes nothing";
    // A first start lists in the featured order, and its button shows it.
    EXPECT_TRUE(header->GetFeaturedButton()->GetToggleState());
    EXPECT_TRUE(mBrowser->GetModel().mSettings.mFeaturedOrder);
    EXPECT_FALSE(header->GetFavoritesButton()->GetToggleState()) << "the liked toggle as the description built it";
    const juce::MouseEvent click(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, header, header, juce::Time(), {}, juce::Time(), 1, false);
    header->ChooseOption(2, 1);
    header->GetFeaturedButton()->SetToggleState(true);
    header->onSmartComponentClicked(header->GetFeaturedButton(), click);
    header->GetFavoritesButton()->SetToggleState(true);
    header->onSmartComponentClicked(header->GetFavoritesButton(), click);
    EXPECT_EQ(mPresets.mPreferences, (std::map<std::string, double>{
                                         {Keys::kColumn2Type, 1.0}, {Keys::kFavorites, 1.0}, {Keys::kFeatured, 1.0}}));

    // Built again (the next run): the choices are back, and the page follows them.
    mBrowser->GetModel().mSettings.mFeaturedOrder = false;
    Views::PresetBrowser& again = page();
    header = again.GetHeader();
    EXPECT_EQ(header->GetColumns()[2].selectedOption, 1u);
    EXPECT_EQ(header->GetColumns()[2].title, options[1]);
    EXPECT_TRUE(header->GetFeaturedButton()->GetToggleState());
    EXPECT_TRUE(mBrowser->GetModel().mSettings.mFeaturedOrder);
    EXPECT_TRUE(header->GetFavoritesButton()->GetToggleState());
    EXPECT_EQ(again.GetView(), Views::PresetBrowser::View::Liked);

    // A column's sort ends the featured order, and the next run starts without it.
    again.OnSortChanged(0, 0, true);
    EXPECT_FALSE(header->GetFeaturedButton()->GetToggleState());
    EXPECT_EQ(mPresets.mPreferences[Keys::kFeatured], 0.0);
    EXPECT_FALSE(page().GetHeader()->GetFeaturedButton()->GetToggleState());
    EXPECT_FALSE(mBrowser->GetModel().mSettings.mFeaturedOrder);

    // Stored values as another version or a hand edit may leave them.
    struct Case
    {
        double column;
        std::size_t choice;
        bool titleIsChoice; // false: the built text stays
        double favorites;
        bool favoritesOn;
    };
    for (const Case& c : std::vector<Case>{{1.9, 1, true, 0.5, true},
                                           {static_cast<double>(options.size()), 0, false, 0.0, false},
                                           {-1.0, 0, false, 0.0, false}})
    {
        SCOPED_TRACE(c.column);
        mPresets.mPreferences = {
            {Keys::kColumn2Type, c.column}, {Keys::kFavorites, c.favorites}, {Keys::kFeatured, 0.0}};
        header = page().GetHeader();
        EXPECT_EQ(header->GetColumns()[2].selectedOption, c.choice);
        EXPECT_EQ(header->GetColumns()[2].title, c.titleIsChoice ? options[c.choice] : builtTitle);
        EXPECT_EQ(header->GetFavoritesButton()->GetToggleState(), c.favoritesOn);
        EXPECT_FALSE(header->GetFeaturedButton()->GetToggleState());
    }
}

// Files dropped on the page take the import of Import..., which is not offered while a preset is
// only previewed: such a drop is refused as a whole and says why; afterwards the same file comes in.
TEST_F(PresetToolbar, DroppedFilesAreImportedUnlessAPresetIsPreviewed)
{
    ASSERT_TRUE(Build(R"( extension="tpx")")) << mPresetBuilder->GetLastError();
    MakeCurrent("Deep Bass");
    PresetData bass = mPresets.mCurrentPreset;
    bass.mId.mName = "Dropped Bass";
    bass.mId.mBank = "Traded";
    bass.mId.mIsFactory = false;
    const std::string archive = (mOutFolder.Path() / "Dropped.tpx").string();
    ASSERT_TRUE(mPresets.Export(archive, {bass}).mOk);
    mPresets.mPreview = true;
    Bar().ImportFiles({archive});
    EXPECT_EQ(Shown(), "Presets cannot be imported while a preset is previewed.");
    EXPECT_TRUE(PathOf("Dropped Bass").empty());
    mPresets.mPreview = false;
    Bar().ImportFiles({archive});
    ASSERT_TRUE(UiTest::PumpUntil([&] { return Shown() != "Importing, please wait . . ."; }));
    EXPECT_EQ(Shown(), "Presets imported successfully.");
    EXPECT_FALSE(PathOf("Dropped Bass").empty());
}

TEST_F(PresetToolbar, TheImportOffersTheNamedExtensionsRefusesBackupsAndMayLeaveTheFiltersAlone)
{
    ASSERT_TRUE(Build(R"( extension="tpx" backup-extension="tpb" update-filters-after-import="0")"))
        << mPresetBuilder->GetLastError();
    auto chooser = std::make_unique<ImportChooser>();
    ImportChooser& answers = *chooser;
    Bar().SetFileChooser(std::move(chooser));
    Record({"ImportSuccessful"});

    // A backup file (any letter case) is refused with a message the user can close.
    const std::string backup = mOutFolder.Write("Old.TPB", "backup");
    answers.mAnswer = {backup};
    Bar().Import();
    EXPECT_EQ(answers.mPatterns, (Strings{"*.nplst;*.tpx;*.tpb"}));
    EXPECT_EQ(mBrowser->GetPresetFileWildcard(), "*.tpx;*.tpb") << "the browser keeps the toolbar's wildcard";
    EXPECT_EQ(Shown(), "This file type cannot be imported: " + backup);
    EXPECT_TRUE(mEmitted.empty()) << "no success follows";

    // An archive of one preset: it comes in, and the bank filter stays as the user left it.
    MakeCurrent("Deep Bass");
    PresetData bass = mPresets.mCurrentPreset;
    bass.mId.mName = "Imported Bass";
    bass.mId.mBank = "Traded";
    bass.mId.mIsFactory = false;
    const std::string archive = (mOutFolder.Path() / "Traded.tpx").string();
    ASSERT_TRUE(mPresets.Export(archive, {bass}).mOk);
    answers.mAnswer = {archive};
    Bar().Import();
    ASSERT_TRUE(UiTest::PumpUntil([&] { return Shown() != "Importing, please wait . . ."; }));
    EXPECT_EQ(Shown(), "Presets imported successfully.");
    EXPECT_TRUE(mBrowser->GetBanksFilter().GetSelection().empty());
    EXPECT_FALSE(PathOf("Imported Bass").empty());
}

// An import that chooses its banks in the bank filter shows them among the active filters and
// lists them, also when its single preset is not loaded (the preset played is another
// instrument's) and the import ends in its error. Before any sound plays (the current preset names
// no instrument) the instance plays this instrument: the preset is loaded.
TEST_F(PresetToolbar, TheImportsBanksShowAmongTheActiveFiltersWhetherItsPresetIsLoadedOrNot)
{
    ASSERT_TRUE(Build(R"( extension="tpx")")) << mPresetBuilder->GetLastError();
    auto chooser = std::make_unique<ImportChooser>();
    ImportChooser& answers = *chooser;
    Bar().SetFileChooser(std::move(chooser));
    struct Case
    {
        std::string bank;
        std::int32_t playedInstrument;
        bool loaded;
    };
    const Case cases[] = {
        {"Traded", Norvane::JuceNorvaneLib::ThisInstrumentId, true},
        {"Swapped", 7, false},
        {"Fresh", 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bank);
        MakeCurrent("Deep Bass");
        PresetData imported = mPresets.mCurrentPreset;
        imported.mId.mName = c.bank + " Bass";
        imported.mId.mBank = c.bank;
        imported.mId.mIsFactory = false;
        const std::string archive = (mOutFolder.Path() / (c.bank + ".tpx")).string();
        ASSERT_TRUE(mPresets.Export(archive, {imported}).mOk);
        mPresets.mCurrentPreset.mId.mInstrument = c.playedInstrument;
        answers.mAnswer = {archive};
        mBrowser->mLoads.clear();
        const std::shared_ptr<AfterParts> probes = ProbeAfterEachPart({c.bank});
        Bar().Import();
        ASSERT_TRUE(UiTest::PumpUntil([&] { return Shown() != "Importing, please wait . . ."; }));
        EXPECT_EQ(Shown(), c.loaded ? "Presets imported successfully." : "An error occured while importing " + archive);
        // The banks' rows are read beside the message thread, and the preset that came in is loaded once they show.
        ASSERT_FALSE(probes->mParts.empty());
        EXPECT_TRUE(probes->mParts.back().mReadingChosen) << "the banks' rows read in the import's last part";
        EXPECT_EQ(probes->mParts.back().mLoads, 0u) << "loaded before the rows showed";
        EXPECT_EQ(mBrowser->mLoads.size(), c.loaded ? 1u : 0u);
        EXPECT_EQ(mBrowser->GetBanksFilter().GetSelection(), std::set<std::string>{c.bank});
        EXPECT_EQ(mBrowser->GetActiveFilters().GetNames(), Strings{c.bank});
        ASSERT_EQ(mBrowser->GetResultRows().size(), 1u);
        EXPECT_EQ(mBrowser->GetResultRows().front().mId.mName, c.bank + " Bass");
        Message().setVisible(false);
        mBrowser->GetBanksFilter().SetSelectedItems({}, true);
    }
}

// An archive's import lists its presets in its last part, filtering the result list over the whole index; its end
// filters it again only to show the banks that came in (the bank filter chosen), never for the same list again, where
// it was filtered twice or three times more in that same part of the message thread.
TEST_F(PresetToolbar, AnArchivesImportFiltersTheListOnceAndAgainOnlyToShowItsBanks)
{
    struct Case
    {
        const char* attributes;
        const char* bank;
        int filterings;
        std::size_t rows;
    };
    const Case cases[] = {
        {R"( extension="tpx" update-filters-after-import="0")", "Left", 1, 5},
        {R"( extension="tpx")", "Shown", 2, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bank);
        ASSERT_TRUE(Build(c.attributes)) << mPresetBuilder->GetLastError();
        MakeCurrent("Deep Bass");
        PresetData one = mPresets.mCurrentPreset;
        one.mId.mBank = c.bank;
        one.mId.mIsFactory = false;
        one.mId.mName = "One";
        PresetData two = one;
        two.mId.mName = "Two";
        const std::string archive = (mOutFolder.Path() / (std::string(c.bank) + ".tpx")).string();
        ASSERT_TRUE(mPresets.Export(archive, {one, two}).mOk);
        mBrowser->mFilterings = 0;
        const std::shared_ptr<AfterParts> probes = ProbeAfterEachPart({c.bank});
        Bar().ImportFiles({archive});
        ASSERT_TRUE(UiTest::PumpUntil([&] { return Shown() != "Importing, please wait . . ."; }));
        EXPECT_EQ(Shown(), "Presets imported successfully.");
        EXPECT_EQ(mBrowser->mFilterings, c.filterings);
        EXPECT_EQ(mBrowser->GetResultRows().size(), c.rows) << "the list shows what came in";
        // The filter for the banks reads its rows beside the message thread: the import's last part left them read.
        ASSERT_FALSE(probes->mParts.empty());
        EXPECT_EQ(probes->mParts.back().mReadingChosen, c.filterings == 2) << "the banks' rows read in the last part";
        Strings paths;
        for (const auto& row : mBrowser->GetResultRows())
            paths.push_back(row.mPath);
        mBrowser->filterPresetList(true, true);
        Strings again;
        for (const auto& row : mBrowser->GetResultRows())
            again.push_back(row.mPath);
        EXPECT_EQ(paths, again) << "not the rows a filter on the message thread lists";
        Message().setVisible(false);
    }
}

// Without the filters changed after an import, an archive of several presets ends within its job's end, and the
// pick's next archive starts there: the ended job is kept (it frees what it read in later messages), never destroyed
// inside its own end. Both archives come in.
TEST_F(PresetToolbar, APickOfArchivesWithTheFiltersLeftAloneStartsEachNextArchiveInsideTheLastOnesEnd)
{
    ASSERT_TRUE(Build(R"( extension="tpx" update-filters-after-import="0")")) << mPresetBuilder->GetLastError();
    MakeCurrent("Deep Bass");
    Strings archives;
    for (const std::string bank : {"First", "Second", "Third"})
    {
        PresetData one = mPresets.mCurrentPreset;
        one.mId.mBank = bank;
        one.mId.mIsFactory = false;
        one.mId.mName = bank + " One";
        PresetData two = one;
        two.mId.mName = bank + " Two";
        archives.push_back((mOutFolder.Path() / (bank + ".tpx")).string());
        ASSERT_TRUE(mPresets.Export(archives.back(), {one, two}).mOk);
    }
    Bar().ImportFiles(archives);
    ASSERT_TRUE(UiTest::PumpUntil([&] { return Shown() != "Importing, please wait . . ."; }));
    EXPECT_EQ(Shown(), "Presets imported successfully.");
    for (const std::string name : {"First One", "Second Two", "Third One", "Third Two"})
        EXPECT_FALSE(PathOf(name).empty()) << name;
    Message().setVisible(false);
}

// A system-exclusive dump (in any letter case) goes to the product's converter, which writes its
// presets beside the dump; without a converter the dialog offers no dumps and a picked one is not
// converted, and a dump that is missing, converts to nothing or makes the converter fail is
// refused without a success (and without leaving the wait note up).
TEST_F(PresetToolbar, ASysexDumpIsConvertedOnlyByTheProductsConverter)
{
    class RecordingConverter final : public Norvane::JuceNorvaneLib::ISysexConverter
    {
    public:
        RecordingConverter(Strings& calls, Strings written) : mCalls(calls), mWritten(std::move(written)) {}
        Strings Convert(const std::filesystem::path& dump, const std::filesystem::path& folder) override
        {
            mCalls.push_back(dump.string() + " -> " + folder.string());
            if (mThrows)
                throw std::runtime_error("unreadable dump");
            return mWritten;
        }
        Strings& mCalls;
        Strings mWritten;
        bool mThrows = false;
    };
    ASSERT_TRUE(Build(R"( extension="tpx")")) << mPresetBuilder->GetLastError();
    auto chooser = std::make_unique<ImportChooser>();
    ImportChooser& answers = *chooser;
    Bar().SetFileChooser(std::move(chooser));
    Record({"ImportSuccessful"});
    const std::string dump = mOutFolder.Write("Bank.SYX", "F0 00 F7");
    const std::string folder = std::filesystem::path(dump).parent_path().string();
    const std::string missing = (mOutFolder.Path() / "Gone.syx").string();
    const std::string failed = "The Sysex file could not be converted.";
    struct Case
    {
        const char* what;
        std::optional<Strings> converted; // none: the product has no converter
        bool throws;
        std::string picked;
        std::string patterns;
        Strings calls;
        std::string shown;
    };
    const Case cases[] = {
        {"no converter", std::nullopt, false, dump, "*.nplst;*.tpx", {}, failed},
        {"a dump converted", Strings{folder + "/Dumped.tpx"}, false, dump, "*.nplst;*.tpx;*.syx",
         {dump + " -> " + folder}, "Presets imported successfully."},
        {"a dump converting to nothing", Strings{}, false, dump, "*.nplst;*.tpx;*.syx", {dump + " -> " + folder},
         failed},
        {"a converter that fails", Strings{folder + "/Dumped.tpx"}, true, dump, "*.nplst;*.tpx;*.syx",
         {dump + " -> " + folder}, failed},
        {"a missing dump", Strings{folder + "/Dumped.tpx"}, false, missing, "*.nplst;*.tpx;*.syx", {}, failed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Strings calls;
        std::unique_ptr<RecordingConverter> converter;
        if (c.converted)
        {
            converter = std::make_unique<RecordingConverter>(calls, *c.converted);
            converter->mThrows = c.throws;
        }
        mPresets.SetSysexConverter(std::move(converter));
        answers.mPatterns.clear();
        answers.mAnswer = {c.picked};
        Bar().Import();
        EXPECT_EQ(answers.mPatterns, (Strings{c.patterns}));
        EXPECT_EQ(calls, c.calls);
        // The converted presets are listed with the list's rows read beside the message thread: the success follows.
        ASSERT_TRUE(UiTest::PumpUntil([&] { return Shown() != "Importing, please wait . . ."; }));
        EXPECT_EQ(Shown(), c.shown);
        const bool success = c.shown != failed;
        if (success)
            Message().OnButtonClicked(Message().GetButton(0));
        EXPECT_EQ(mEmitted, success ? Strings{"ImportSuccessful"} : Strings{});
        mEmitted.clear();
        mPresets.SetSysexConverter(nullptr);
    }
}

// The name label shows the name and its edited mark in its width: a longer name is cut between
// characters, as late as the width allows, and ends in "..." and the mark; nothing shown is ever a
// broken character. A one-byte name is shown whole whatever the width.
TEST_F(PresetToolbar, ANameTooLongForTheLabelIsCutBetweenCharactersAndEndsInTheMark)
{
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent& label = *mPresetBuilder->FindComponent(Toolbar::kNameLabel);
    const juce::Font font = label.GetTextPart().GetFont();
    const auto width = [&](const std::string& text) {
        return static_cast<int>(std::ceil(font.getStringWidthFloat(juce::String::fromUTF8(text.c_str()))));
    };
    struct Case
    {
        std::string name;
        bool modified;
        int width;
    };
    const std::vector<Case> cases = {
        {"Warm Pad", true, 300},
        {"Atmospheric Evolving Layers", false, 90},
        {"Atmospheric Evolving Layers", true, 90},
        {"\xC3\x9C" "ber \xC3\x89t\xC3\xA9 Cr\xC3\xBFst\xC3\xA0l Pad \xCE\xA9", true, 70},
        {"\xE9\x9F\xB3\xE8\x89\xB2\xE3\x81\xAE\xE9\x95\xB7\xE3\x81\x84\xE3\x83\x91\xE3\x83\x83\xE3\x83\x89", false, 45},
        {"\xF0\x9F\x8E\xB9\xF0\x9F\x8E\xB9\xF0\x9F\x8E\xB9\xF0\x9F\x8E\xB9 Keys", true, 40},
        {"Warm Pad", true, 0},
        {"X", true, 1},
        {"", true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name + " in " + std::to_string(c.width));
        mPresets.mCurrentPreset.mId.mName = c.name;
        mPresets.mModified = c.modified;
        label.setSize(c.width, label.getHeight());
        Bar().UpdateDisplay();
        const std::string shown = label.GetText();
        const std::string mark = c.modified ? "*" : "";
        EXPECT_TRUE(IsWholeUtf8(shown)) << shown;
        EXPECT_EQ(label.getTitle().toStdString(), c.name) << "assistive technology hears the whole name";
        if (c.name.empty())
        {
            EXPECT_EQ(shown, "");
            continue;
        }
        if (c.name.size() == 1)
        {
            EXPECT_EQ(shown, c.name) << "a one-byte name is never cut nor marked";
            continue;
        }
        if (width(c.name + mark) <= c.width)
        {
            EXPECT_EQ(shown, c.name + mark);
            continue;
        }
        const std::string tail = "..." + mark;
        ASSERT_GE(shown.size(), tail.size());
        ASSERT_EQ(shown.substr(shown.size() - tail.size()), tail);
        const std::string kept = shown.substr(0, shown.size() - tail.size());
        EXPECT_EQ(c.name.compare(0, kept.size(), kept), 0) << "the start of the name";
        EXPECT_LE(kept.size() + 2, c.name.size());
        if (!kept.empty())
        {
            EXPECT_LE(width(shown), c.width);
        }
        // No later cut between characters (within all but the last two bytes) would have fitted.
        for (std::size_t longer = kept.size() + 1; longer + 2 <= c.name.size(); ++longer)
            if ((static_cast<unsigned char>(c.name[longer]) & 0xC0u) != 0x80u)
            {
                EXPECT_GT(width(c.name.substr(0, longer) + tail), c.width) << longer;
            }
    }

    // Whatever the width, a cut never ends inside a character.
    for (const Case& c : cases)
        for (int w = 0; w <= 200; ++w)
        {
            const std::string shown = Toolbar::FitNameToWidth(c.name, "*", font, w);
            EXPECT_TRUE(IsWholeUtf8(shown)) << c.name << " in " << w << ": " << shown;
        }

    // Fitting the same name to a new width tells the name signals nothing new.
    Strings names;
    SignalInfo info;
    ASSERT_TRUE(Bar().GetSignal("ChangeCurrentPresetName", info));
    boost::any_cast<boost::signals2::signal<void(const std::string&)>*>(info.mValue)->connect(
        [&](const std::string& name) { names.push_back(name); });
    mPresets.mCurrentPreset.mId.mName = "Atmospheric Evolving Layers";
    mPresets.mModified = false;
    Bar().OnFocusedPresetChanged(mPresets.mCurrentPreset.mId, 0, -1);
    label.setSize(300, label.getHeight());
    Bar().OnFocusedPresetChanged(mPresets.mCurrentPreset.mId, 0, -1);
    EXPECT_EQ(label.GetText(), "Atmospheric Evolving Layers");
    EXPECT_EQ(names, (Strings{"Atmospheric Evolving Layers"}));
}

// The edited mark follows the preset manager's modified flag the moment it changes, and the name
// is fitted again when its label is resized; the toolbar runs no timer to find out either.
TEST_F(PresetToolbar, TheEditedMarkFollowsTheModifiedFlagAndTheLabelsWidthWithoutATimer)
{
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent& label = *mPresetBuilder->FindComponent(Toolbar::kNameLabel);
    MakeCurrent("Warm Pad");
    mPresets.mModified = false;
    Bar().OnPresetLoaded();
    ASSERT_EQ(label.GetText(), "Warm Pad");
    // The toolbar's timers are private bases of it: a running timer of the toolbar lies inside it.
    const auto toolbarTimers = [&] {
        const auto* begin = reinterpret_cast<const char*>(&Bar());
        const auto* end = begin + sizeof(Toolbar);
        int inside = 0;
        for (const Norvane::Toolkit::RunningTimer& timer : Norvane::Toolkit::GetRunningTimers())
            for (const void* owner : {static_cast<const void*>(timer.mTimer), static_cast<const void*>(timer.mMultiTimer)})
                if (owner != nullptr && static_cast<const char*>(owner) >= begin && static_cast<const char*>(owner) < end)
                    ++inside;
        return inside;
    };
    for (const bool modified : {true, false, true})
    {
        mPresets.mModified = modified;
        EXPECT_EQ(label.GetText(), modified ? "Warm Pad*" : "Warm Pad") << "modified " << modified;
    }
    const std::string cut = label.GetText();
    label.setSize(40, label.getHeight());
    EXPECT_NE(label.GetText(), cut) << "the name was not fitted to the narrower label";
    EXPECT_EQ(label.GetText().substr(label.GetText().size() - 4), "...*");
    label.setSize(300, label.getHeight());
    EXPECT_EQ(label.GetText(), "Warm Pad*");
    EXPECT_EQ(toolbarTimers(), 0) << "the toolbar polls";
}

// Every way the save dialog goes away releases previous and next, which the toolbar holds on while
// a load or a save is under way.
TEST_F(PresetToolbar, TheSaveDialogClosingReleasesPreviousAndNext)
{
    ASSERT_TRUE(Build("", "", UiTest::kSavePopupDescription)) << mPresetBuilder->GetLastError();
    auto& dialog = dynamic_cast<Views::PresetSavePopup&>(*mPresetBuilder->FindComponent("PresetSavePopup"));
    MakeCurrent("My Lead");
    struct Case
    {
        const char* how;
        std::function<void()> close;
    };
    const std::vector<Case> cases = {
        {"Cancel", [&] { ButtonTest::Click(*mPresetBuilder->FindComponent("PresetSavePopup Cancel")); }},
        {"Escape", [&] { EXPECT_TRUE(dialog.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey))); }},
        {"a question first", [&] { ASSERT_TRUE(dialog.StopOnExistingPreset(mPresets.mCurrentPreset.mId)); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.how);
        for (const char* child : {Toolbar::kPrevious, Toolbar::kNext})
            dynamic_cast<Norvane::JuceNorvaneLib::Widgets::ButtonBase&>(*mPresetBuilder->FindComponent(child))
                .SetToggleState(true);
        Bar().ChooseSetting(Toolbar::kSaveAs);
        ASSERT_TRUE(dialog.isVisible());
        c.close();
        EXPECT_FALSE(dialog.isVisible());
        for (const char* child : {Toolbar::kPrevious, Toolbar::kNext})
            EXPECT_FALSE(dynamic_cast<Norvane::JuceNorvaneLib::Widgets::ButtonBase&>(
                             *mPresetBuilder->FindComponent(child))
                             .GetToggleState())
                << child;
        Message().setVisible(false);
    }
    EXPECT_FALSE(dialog.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey))) << "a hidden dialog leaves Escape";
}

// "Resize Window": Zoom Out and Zoom In step the editor one size each, each offered only where it
// acts (not at the smallest size, nor at the largest the screen holds), the sizes are listed with
// the current one ticked and a choice takes it; a description that listens to "ZoomIn" or
// "ZoomOut" takes the step over.
TEST_F(PresetToolbar, ResizeWindowStepsTheEditorOneSizeOrTakesTheChosenOne)
{
    const std::string sizes = R"(<resolutions><resolution name="75%" w="600" h="450"/>)"
                              R"(<resolution name="125%" w="1000" h="750"/><resolution name="100%" w="800" h="600"/>)"
                              "</resolutions>";
    ASSERT_TRUE(Build("", sizes)) << mPresetBuilder->GetLastError();
    auto& context = mPresetBuilder->GetContext();
    mPresetBuilder->SetResolution("100%");
    const auto entries = [&] { return Texts(Bar().SettingsEntries(), Toolbar::kResizeWindowText); };
    EXPECT_EQ(entries(), (Strings{"Zoom Out", "Zoom In", "75%", "125%", "100%*"}));
    struct Step
    {
        int id;
        std::string current;
    };
    for (const Step& step : std::vector<Step>{{Toolbar::kZoomIn, "125%"},
                                              {Toolbar::kZoomIn, "125%"},
                                              {Toolbar::kZoomOut, "100%"},
                                              {Toolbar::kZoomOut, "75%"},
                                              {Toolbar::kZoomOut, "75%"},
                                              {Toolbar::kFirstResolutionId + 1, "125%"}})
    {
        Bar().ChooseSetting(step.id);
        EXPECT_EQ(context.mCurrentResolution, step.current) << step.id;
        if (step.current == "75%")
        {
            EXPECT_EQ(entries(), (Strings{"Zoom Out(off)", "Zoom In", "75%*", "125%", "100%"}));
        }
    }
    EXPECT_EQ(entries(), (Strings{"Zoom Out", "Zoom In(off)", "75%", "125%*", "100%"}));
    // A screen that holds 100 % and no more: nothing above it to zoom into.
    mPresetBuilder->SetDisplayQuery([](juce::Point<int>) {
        return Norvane::JuceNorvaneLib::DeclarativeUI::UIBuilder::DisplayInfo{juce::Rectangle<int>(0, 0, 900, 700), 1.0};
    });
    mPresetBuilder->SetResolution("100%");
    EXPECT_EQ(entries(), (Strings{"Zoom Out", "Zoom In(off)", "75%", "125%(off)", "100%*"}));
    mPresetBuilder->SetResolution("125%");

    Record({"ZoomIn", "ZoomOut"});
    EXPECT_EQ(entries(), (Strings{"Zoom Out", "Zoom In", "75%", "125%*(off)", "100%"}))
        << "the description decides what its steps do";
    Bar().ChooseSetting(Toolbar::kZoomOut);
    Bar().ChooseSetting(Toolbar::kZoomIn);
    EXPECT_EQ(mEmitted, (Strings{"ZoomOut", "ZoomIn"}));
    EXPECT_EQ(context.mCurrentResolution, "125%") << "the description zooms";
}

// "Theme" lists the builder's skins once there is a choice, the current one ticked; another skin
// is asked of the builder, the current one changes nothing.
TEST_F(PresetToolbar, ThemeListsTheSkinsOnceThereIsAChoiceAndAsksForTheOneChosen)
{
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    Bar().SetUIBuilder(mPresetBuilder.get());
    auto& context = mPresetBuilder->GetContext();
    const auto entries = [&] { return Texts(Bar().SettingsEntries(), Toolbar::kThemeText); };
    context.mSkins = {{"dark", "Dark", ""}};
    context.mCurrentSkin = "dark";
    EXPECT_EQ(entries(), Strings{}) << "one skin is no choice";
    context.mSkins.push_back({"light", "Light", ""});
    EXPECT_EQ(entries(), (Strings{"Dark*", "Light"}));
    Bar().ChooseSetting(Toolbar::kFirstSkinId);
    EXPECT_EQ(mPresetBuilder->mStoredSkin, std::nullopt) << "the current skin changes nothing";
    Bar().ChooseSetting(Toolbar::kFirstSkinId + 1);
    EXPECT_EQ(mPresetBuilder->mStoredSkin, std::optional<std::string>("light"));
}

// "New Preset" is offered while the browser has a template file, first in the menu, and loads
// that file; a template gone by the choice loads nothing.
TEST_F(PresetToolbar, NewPresetIsOfferedWhileTheBrowsersTemplateIsThereAndLoadsIt)
{
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    Toolbar& bar = Bar();
    EXPECT_EQ(IdOf(bar.SettingsEntries(), "New Preset"), 0) << "no template";
    mBrowser->mTemplate = mOutFolder.MakeFolder("template") + "/Init";
    EXPECT_EQ(IdOf(bar.SettingsEntries(), "New Preset"), 0) << "a template that is not there";
    mBrowser->mTemplate = TestSupport::WriteFixturePreset(mOutFolder.MakeFolder("bundle"),
                                                          {.bank = "Essentials", .name = "Init", .type = "Lead"});
    const auto entries = bar.SettingsEntries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().mText, "New Preset");
    EXPECT_EQ(entries[1].mId, 0) << "a separator after it";
    mBrowser->mLoads.clear();
    bar.ChooseSetting(Toolbar::kNewPreset);
    EXPECT_EQ(mBrowser->mLoads, Strings{mBrowser->mTemplate});
    std::filesystem::remove(mBrowser->mTemplate);
    bar.ChooseSetting(Toolbar::kNewPreset);
    EXPECT_EQ(mBrowser->mLoads.size(), 1u);
}

// The save entries follow the preset, the preview and the result list's selection: nothing is
// saved from a preview, a factory preset is saved as a new one only, several selected rows are
// no one preset to save as or to open with; the stand-alone application has no opening preset.
TEST_F(PresetToolbar, TheSaveEntriesAreEnabledAsThePresetThePreviewAndTheSelectionAllow)
{
    ASSERT_TRUE(Build("", "", PageWithHeaderElement())) << mPresetBuilder->GetLastError();
    auto& list = dynamic_cast<Views::PresetBrowserResultList&>(*mPresetBuilder->FindComponent("PRL Body"));
    struct Case
    {
        const char* preset;
        bool preview;
        std::vector<int> selected;
        bool standalone;
        Strings entries; // the save and exchange entries ("(off)": disabled)
    };
    const std::vector<Case> cases = {
        {"My Lead", false, {}, false,
         {"Save Preset", "Save Preset As...", "Save as Opening Preset", "Import...", "Export Preset..."}},
        {"Warm Pad", false, {0}, false,
         {"Save Preset(off)", "Save Preset As...", "Save as Opening Preset", "Import...", "Export Preset..."}},
        {"My Lead", true, {}, false,
         {"Save Preset(off)", "Save Preset As...(off)", "Save as Opening Preset(off)", "Import...(off)",
          "Export Preset...(off)"}},
        {"My Lead", false, {0, 2}, false,
         {"Save Preset", "Save Preset As...(off)", "Save as Opening Preset(off)", "Import...", "Export Preset..."}},
        {"My Lead", false, {}, true, {"Save Preset", "Save Preset As...", "Import...", "Export Preset..."}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.preset) + (c.preview ? ", preview" : "") +
                     ", selected: " + std::to_string(c.selected.size()) + (c.standalone ? ", standalone" : ""));
        MakeCurrent(c.preset);
        list.SelectRowsQuietly(c.selected);
        mPresets.mPreview = c.preview;
        mPresets.mStandalone = c.standalone;
        const auto entries = Bar().SettingsEntries();
        Strings shown = Texts(entries);
        const Strings exports = Texts(entries, "Export");
        shown.insert(shown.end(), exports.begin(), exports.end());
        std::erase_if(shown, [](const std::string& text) {
            return !text.starts_with("Save") && !text.starts_with("Import") && !text.starts_with("Export Preset");
        });
        EXPECT_EQ(shown, c.entries);
        // The preset's own menu offers the same save entries.
        Strings info;
        for (const std::string& text : Texts(Bar().PresetInfoEntries(mPresets.mCurrentPreset.mId)))
            if (text.starts_with("Save"))
                info.push_back(text);
        EXPECT_EQ(info, Strings(c.entries.begin(), c.entries.begin() + 2));
    }
    // The browser's copy of the selection decides, not the list's rows, where the two differ.
    mPresets.mPreview = false;
    mPresets.mStandalone = false;
    MakeCurrent("My Lead");
    struct Selections
    {
        std::vector<int> listRows;
        std::vector<int> browserRows;
        const char* saveAs;
    };
    for (const Selections& c : {Selections{{0, 2}, {0}, "Save Preset As..."},
                                Selections{{}, {0, 2}, "Save Preset As...(off)"}})
    {
        list.SelectRowsQuietly(c.listRows);
        mBrowser->SetSelectedRows(c.browserRows);
        const Strings shown = Texts(Bar().SettingsEntries());
        EXPECT_NE(std::find(shown.begin(), shown.end(), c.saveAs), shown.end())
            << "list " << c.listRows.size() << ", browser " << c.browserRows.size();
    }
    list.SelectRowsQuietly({});
    // The save, opening-preset and exchange entries are one group: a line under it, none inside.
    Strings group;
    bool inGroup = false;
    for (const auto& entry : Bar().SettingsEntries())
    {
        if (!entry.mSubMenu.empty())
            continue;
        inGroup = inGroup || entry.mText == "Save Preset";
        if (!inGroup)
            continue;
        if (entry.mId == 0)
            break;
        group.push_back(entry.mText);
    }
    EXPECT_EQ(group, (Strings{"Save Preset", "Save Preset As...", "Save as Opening Preset", "Import..."}));
}

// The zoom entries name the editor's keys where the editor gets them: in the stand-alone
// application and in an application hosting the editor, not inside a plug-in host.
TEST_F(PresetToolbar, TheZoomEntriesNameTheirKeysInTheStandaloneApplicationAndAHostingApplication)
{
    // A middle size of three, so that both steps act.
    ASSERT_TRUE(Build("", R"(<resolutions><resolution name="75%" w="600" h="450"/>)"
                          R"(<resolution name="125%" w="1000" h="750"/><resolution name="100%" w="800" h="600"/>)"
                          "</resolutions>"))
        << mPresetBuilder->GetLastError();
    mPresetBuilder->SetResolution("100%");
    Bar().SetUIBuilder(mPresetBuilder.get());
    using Host = Norvane::JuceNorvaneLib::DeclarativeUI::SShared::Host;
    struct Case
    {
        bool standalone;
        Host host;
        Strings zoom;
    };
    const std::string out = "Zoom Out (Ctrl -)";
    const std::string in = "Zoom In (Ctrl +)";
    const std::vector<Case> cases = {
        {false, Host::Editor, {"Zoom Out", "Zoom In"}},
        {true, Host::Editor, {out, in}},
        {false, Host::HostApplication, {out, in}},
    };
    for (const Case& c : cases)
    {
        mPresets.mStandalone = c.standalone;
        mPresetBuilder->GetContext().mHost = c.host;
        Strings shown = Texts(Bar().SettingsEntries(), Toolbar::kResizeWindowText);
        shown.resize(std::min<std::size_t>(shown.size(), 2)); // the steps, before the sizes
        EXPECT_EQ(shown, c.zoom) << c.standalone;
    }
    mPresetBuilder->GetContext().mHost = Host::Editor;
    // The entries still zoom.
    mPresets.mStandalone = true;
    Record({"ZoomIn"});
    Bar().ChooseSetting(IdOf(Bar().SettingsEntries(), in));
    EXPECT_EQ(mEmitted, Strings{"ZoomIn"});
}

// "Save as Opening Preset" is offered wherever the interface opens from the opening preset: not in
// the stand-alone application, nor in a host that opens it from the state it keeps itself.
TEST_F(PresetToolbar, SaveAsOpeningPresetIsLeftOutWhereTheInterfaceOpensFromItsOwnState)
{
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    Bar().SetUIBuilder(mPresetBuilder.get());
    using Host = Norvane::JuceNorvaneLib::DeclarativeUI::SShared::Host;
    struct Case
    {
        bool standalone;
        Host host;
        bool offered;
    };
    const Case cases[] = {
        {false, Host::Editor, true},
        {false, Host::HostApplication, true},
        {true, Host::Editor, false},
        {false, Host::StateKeepingHost, false},
    };
    for (const Case& c : cases)
    {
        mPresets.mStandalone = c.standalone;
        mPresetBuilder->GetContext().mHost = c.host;
        EXPECT_EQ(IdOf(Bar().SettingsEntries(), "Save as Opening Preset") != 0, c.offered)
            << c.standalone << " " << static_cast<int>(c.host);
    }
    mPresetBuilder->GetContext().mHost = Host::Editor;
}

// The settings button shows pressed while its menu is open, and the menu is at least as wide as
// the button; the choice runs once the menu closes.
TEST_F(PresetToolbar, TheSettingsButtonStaysPressedWhileItsMenuIsOpenAndTheMenuIsAsWideAsIt)
{
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    Toolbar::MenuRequest shown;
    std::function<void(int)> answer;
    Bar().SetMenuPresenter([&](const Toolbar::MenuRequest& request, std::function<void(int)> reply) {
        shown = request;
        answer = std::move(reply);
    });
    auto* button = dynamic_cast<Norvane::JuceNorvaneLib::Widgets::ButtonBase*>(
        Bar().FindToolbarChild(Toolbar::kSettings));
    ASSERT_NE(button, nullptr);
    SignalInfo info;
    ASSERT_TRUE(Bar().GetSlot("OpenSettingsMenu", info));
    const std::vector<std::pair<std::string, std::function<void()>>> openings = {
        {"click", [&] { Bar().Click(Toolbar::kSettings); }},
        {"slot", boost::any_cast<std::function<void()>>(info.mValue)},
    };
    Record({"TutoClicked"});
    for (const auto& [how, open] : openings)
    {
        SCOPED_TRACE(how);
        answer = nullptr;
        open();
        ASSERT_TRUE(answer);
        EXPECT_TRUE(button->GetToggleState()) << "pressed while the menu is open";
        EXPECT_EQ(shown.mAnchor, button);
        EXPECT_EQ(shown.mMinimumWidth, button->getWidth());
        EXPECT_GT(shown.mMinimumWidth, 0);
        mEmitted.clear();
        answer(IdOf(shown.mEntries, "Tutorials"));
        EXPECT_FALSE(button->GetToggleState());
        EXPECT_EQ(mEmitted, Strings{"TutoClicked"});
    }
    // Dismissed, the button is released as well.
    Bar().Click(Toolbar::kSettings);
    ASSERT_TRUE(answer);
    answer(0);
    EXPECT_FALSE(button->GetToggleState());
}

// Each tag of the preset menu shows its colour: a filled disc where a target preset carries
// it, a ring otherwise.
TEST_F(PresetToolbar, ThePresetMenusTagsShowTheirColourFilledWhereThePresetCarriesThem)
{
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    MakeCurrent("My Lead");
    const PresetDataId lead = mPresets.mCurrentPreset.mId;
    std::string error;
    ASSERT_TRUE(mBrowser->GetTagsController().TogglePresetsInTag({PathOf("My Lead")}, "Red", error)) << error;
    const auto tags = mBrowser->GetModel().GetTags(false);
    ASSERT_GE(tags.size(), 2u);
    int checked = 0;
    for (const auto& entry : Bar().PresetInfoEntries(lead))
    {
        if (entry.mId < Toolbar::kFirstTagId || entry.mId >= Toolbar::kFirstPlaylistId)
            continue;
        SCOPED_TRACE(entry.mText);
        ++checked;
        ASSERT_TRUE(entry.mIcon.isValid());
        const auto& tag = tags[static_cast<std::size_t>(entry.mId - Toolbar::kFirstTagId)];
        const juce::Image expected = Norvane::JuceNorvaneLib::Browser::TagsController::MakeTagIcon(
            tag.mColour, tag.mName == "Red");
        EXPECT_EQ(entry.mTicked, tag.mName == "Red");
        const int middle = entry.mIcon.getWidth() / 2;
        EXPECT_EQ(entry.mIcon.getPixelAt(middle, middle), expected.getPixelAt(middle, middle));
        EXPECT_EQ(entry.mIcon.getPixelAt(middle, middle).getAlpha(), tag.mName == "Red" ? 255 : 0)
            << "filled where carried, a ring otherwise";
    }
    EXPECT_EQ(checked, static_cast<int>(tags.size()));
}

// An effect's presets carry no user tags: its preset menu lists none of them, while the product's
// own instrument lists every tag for the same preset.
TEST_F(PresetToolbar, ThePresetMenuOffersTheTagsOnlyForAnInstrument)
{
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    MakeCurrent("My Lead");
    const PresetDataId lead = mPresets.mCurrentPreset.mId;
    const std::size_t tags = mBrowser->GetModel().GetTags(false).size();
    ASSERT_GE(tags, 1u);
    const auto tagEntries = [&] {
        const auto entries = Bar().PresetInfoEntries(lead);
        return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), [](const auto& entry) {
            return entry.mId >= Toolbar::kFirstTagId && entry.mId < Toolbar::kFirstPlaylistId;
        }));
    };
    const std::vector<std::string> effects = Norvane::JuceNorvaneLib::GetEffectInstrumentIds();
    ASSERT_FALSE(effects.empty());
    ASSERT_FALSE(Norvane::JuceNorvaneLib::IsEffectInstrument(Norvane::JuceNorvaneLib::ThisInstrumentId));
    {
        const Norvane::JuceNorvaneLib::ScopedProductInstrumentId effect(std::stoi(effects.front()));
        EXPECT_EQ(tagEntries(), 0u);
    }
    EXPECT_EQ(tagEntries(), tags);
}

// With several rows of the list selected, the tags and playlists of the preset menu act on the
// rows the browser holds selected, in their order, skipping a row the results no longer list;
// with one row, on the preset the menu was opened for.
TEST_F(PresetToolbar, ThePresetMenuActsOnTheRowsTheBrowserHoldsSelected)
{
    ASSERT_TRUE(Build("", "", PageWithHeaderElement())) << mPresetBuilder->GetLastError();
    auto& list = dynamic_cast<Views::PresetBrowserResultList&>(*mPresetBuilder->FindComponent("PRL Body"));
    MakeCurrent("My Lead");
    const PresetDataId lead = mPresets.mCurrentPreset.mId;
    const auto& rows = mBrowser->GetResultRows();
    ASSERT_EQ(rows.size(), 3u);
    const auto path = [&](std::size_t row) { return rows[row].mPath; };
    list.SetSelectedRows({0, 2}, false);
    EXPECT_EQ(Bar().GetTargetPresetPaths(lead), (Strings{path(0), path(2)}));
    mBrowser->SetSelectedRows({2, 1, 99});
    EXPECT_EQ(Bar().GetTargetPresetPaths(lead), (Strings{path(2), path(1)}));
    list.SetSelectedRows({0}, false);
    EXPECT_EQ(Bar().GetTargetPresetPaths(lead), Strings{PathOf("My Lead")});
}

// The browser's extra entries come last in the preset menu, under their title, once one of them
// can be chosen; a choice runs the browser's action.
TEST_F(PresetToolbar, ThePresetMenuAddsTheBrowsersExtraEntriesWhenOneCanBeChosen)
{
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    MakeCurrent("My Lead");
    const PresetDataId lead = mPresets.mCurrentPreset.mId;
    const auto titled = [&] { return Texts(Bar().PresetInfoEntries(lead), "More"); };
    EXPECT_EQ(titled(), Strings{}) << "this browser adds none";
    Strings ran;
    mBrowser->mExtra = {"More", {{"Compare", false, [&] { ran.push_back("Compare"); }}}};
    EXPECT_EQ(titled(), Strings{}) << "nothing to choose";
    mBrowser->mExtra.mEntries.push_back({"Share", true, [&] { ran.push_back("Share"); }});
    const auto entries = Bar().PresetInfoEntries(lead);
    EXPECT_EQ(Texts(entries, "More"), (Strings{"Compare(off)", "Share"}));
    const auto first = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.mSubMenu == "More"; });
    ASSERT_NE(first, entries.begin());
    EXPECT_EQ(std::prev(first)->mId, 0) << "a separator before them";
    EXPECT_TRUE(std::all_of(first, entries.end(), [](const auto& e) { return e.mSubMenu == "More"; }))
        << "they come last";
    Bar().ChoosePresetInfo(IdOf(entries, "Share"), lead);
    EXPECT_EQ(ran, Strings{"Share"});
}

namespace {

class ToolbarKnowingSimilarPresets final : public Toolbar
{
public:
    using Toolbar::Toolbar;
    bool HasSimilarPresets() const override { return true; }
};

} // namespace

// The preset menu offers "Discover Similar Presets" only where the toolbar knows similar presets
// (this product's does not), and its choice asks the description for them.
TEST_F(PresetToolbar, DiscoverSimilarPresetsIsOfferedOnlyWhereTheToolbarKnowsThemAndAsksForThem)
{
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    MakeCurrent("My Lead");
    const PresetDataId preset = mPresets.mCurrentPreset.mId;
    EXPECT_EQ(IdOf(Bar().PresetInfoEntries(preset), "Discover Similar Presets"), 0);
    ToolbarKnowingSimilarPresets knowing("Knowing", &mPresets);
    const int id = IdOf(knowing.PresetInfoEntries(preset), "Discover Similar Presets");
    ASSERT_EQ(id, Toolbar::kDiscoverSimilarPresets);
    SignalInfo info;
    ASSERT_TRUE(knowing.GetSignal("DiscoverSimilarPresets", info));
    int asked = 0;
    boost::any_cast<boost::signals2::signal<void()>*>(info.mValue)->connect([&asked] { ++asked; });
    knowing.ChoosePresetInfo(id, preset);
    EXPECT_EQ(asked, 1);
}

// The browser's save request runs the toolbar's Save or Save As..., but not for a preset that
// failed its signature check, nor once the toolbar is gone.
TEST_F(PresetToolbar, TheBrowsersSaveRequestRunsTheToolbarsSaveOrSaveAsUnlessTheSignatureFailed)
{
    ASSERT_TRUE(Build("", "", UiTest::kSavePopupDescription)) << mPresetBuilder->GetLastError();
    auto& dialog = dynamic_cast<Views::PresetSavePopup&>(*mPresetBuilder->FindComponent("PresetSavePopup"));
    MakeCurrent("My Lead");
    std::vector<int> saves;
    SignalInfo info;
    ASSERT_TRUE(Bar().GetSignal("Save", info));
    boost::any_cast<boost::signals2::signal<void(int)>*>(info.mValue)->connect([&](int v) { saves.push_back(v); });
    struct Case
    {
        bool saveAs;
        bool signatureFailed;
        std::vector<int> saves;
        bool dialogShown;
    };
    const Case cases[] = {
        {false, false, {1}, false},
        {true, false, {}, true},
        {false, true, {}, false},
        {true, true, {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.saveAs ? "save as" : "save") + (c.signatureFailed ? ", signature failed" : ""));
        saves.clear();
        dialog.setVisible(false);
        mPresets.mSignatureFailed = c.signatureFailed;
        mBrowser->RequestToolbarSave(c.saveAs);
        EXPECT_EQ(saves, c.saves);
        EXPECT_EQ(dialog.isVisible(), c.dialogShown);
    }
    mPresets.mSignatureFailed = false;
    mPresetBuilder.reset();
    mRoot->DeleteAllChildren();
    EXPECT_EQ(mBrowser->GetToolbarBrowser(), nullptr);
    EXPECT_NO_THROW(mBrowser->RequestToolbarSave(false));
}

// A toggle button that is off is clicked as the user would click it: the heart likes the current
// preset. One that is on already, or none, is left alone.
TEST_F(PresetToolbar, ClickingAToggleButtonThatIsOffActsAsTheUsersClickAndLeavesOneThatIsOn)
{
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    MakeCurrent("My Lead");
    auto* heart = dynamic_cast<Norvane::JuceNorvaneLib::Widgets::ButtonBase*>(Bar().FindToolbarChild(Toolbar::kFavorite));
    ASSERT_NE(heart, nullptr);
    ASSERT_FALSE(heart->GetToggleState());
    const auto liked = [&] {
        PresetData file;
        EXPECT_TRUE(PresetData::ReadPresetFile(PathOf("My Lead"), file, 0));
        return file.mId.mIsFavorite;
    };
    ASSERT_FALSE(liked());

    Norvane::JuceNorvaneLib::Browser::Views::ClickToggleButton(heart);
    EXPECT_TRUE(liked());
    EXPECT_TRUE(heart->GetToggleState());
    // On already: a second click would unlike it.
    Norvane::JuceNorvaneLib::Browser::Views::ClickToggleButton(heart);
    EXPECT_TRUE(liked());
    EXPECT_TRUE(heart->GetToggleState());
    EXPECT_NO_THROW(Norvane::JuceNorvaneLib::Browser::Views::ClickToggleButton(nullptr));
}

// The browser's value query is the page's: its last listener answers, 0 while none listens and
// without a page.
TEST_F(PresetToolbar, TheBrowsersValueQueryIsAnsweredByThePagesLastListener)
{
    EXPECT_EQ(mBrowser->QueryBrowserValue(), 0.0) << "no page";
    ASSERT_TRUE(Build("", "", PageWithHeaderElement())) << mPresetBuilder->GetLastError();
    auto& page = dynamic_cast<Views::PresetBrowser&>(*mPresetBuilder->FindComponent("PresetBrowser"));
    EXPECT_EQ(mBrowser->QueryBrowserValue(), 0.0) << "nobody listens";
    page.GetValueQuery().connect([] { return 1.5; });
    page.GetValueQuery().connect([] { return 2.5; });
    EXPECT_EQ(mBrowser->QueryBrowserValue(), 2.5);
    mPresetBuilder.reset();
    mRoot->DeleteAllChildren();
    EXPECT_EQ(mBrowser->QueryBrowserValue(), 0.0) << "the page is gone";
}

// Previous and next log the step and the preset stepped to; while the save dialog is open they do
// nothing and log nothing. Without a browser the step fails and the user is told, nothing else.
TEST_F(PresetToolbar, StepsLogTheirDirectionAndThePresetSelectedAndFailWithoutABrowser)
{
    ASSERT_TRUE(Build("", "", UiTest::kSavePopupDescription)) << mPresetBuilder->GetLastError();
    MakeCurrent("Deep Bass");
    const auto stepLines = [&](const char* child) {
        TestSupport::LogRecorder recorder;
        Strings lines;
        {
            TestSupport::ScopedLogCapture capture({{"preset", CLog::Debug}}, &recorder);
            Bar().Click(child);
        }
        for (const std::string& line : recorder.lines)
            for (const char* text : {"Load Next Preset - val:", "Load Previous Preset - val:", "PreviousNextReloadTimer"})
                if (const auto at = line.find(text); at != std::string::npos)
                    lines.push_back(line.substr(at, line.find_last_not_of('\n') + 1 - at));
        return lines;
    };
    const auto& rows = mBrowser->GetResultRows();
    const auto selectedLine = [&] {
        const auto& id = rows.at(static_cast<std::size_t>(mBrowser->GetPendingRow())).mId;
        return "PreviousNextReloadTimer Selected : " + id.mBank + "," + id.mName;
    };
    Strings lines = stepLines(Toolbar::kNext);
    EXPECT_EQ(lines, (Strings{"Load Next Preset - val:1", selectedLine()}));
    lines = stepLines(Toolbar::kPrevious);
    EXPECT_EQ(lines, (Strings{"Load Previous Preset - val:1", selectedLine()}));
    EXPECT_TRUE(Bar().FlushStepLoad());

    auto& dialog = dynamic_cast<Views::PresetSavePopup&>(*mPresetBuilder->FindComponent("PresetSavePopup"));
    const int pending = mBrowser->GetPendingRow();
    dialog.setVisible(true);
    EXPECT_TRUE(stepLines(Toolbar::kNext).empty());
    EXPECT_EQ(mBrowser->GetPendingRow(), pending);
    dialog.setVisible(false);

    mPresets.mPresetBrowserController.reset();
    mBrowser = nullptr;
    Message().setVisible(false);
    EXPECT_NO_THROW(Bar().Click(Toolbar::kNext));
    EXPECT_EQ(Shown(), Toolbar::kNoBrowserError);
}

// A step that selects nothing (an empty result) or lands on a preset the browser cannot load
// shows no name and waits for no load, so the description never hears of a load that will not
// come; a preset it can load is shown, handed to the browser's selection hook and loaded once.
TEST_F(PresetToolbar, AStepShowsAndLoadsOnlyAPresetTheBrowserMaySelect)
{
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    Record({"StartLoadPreset"});
    SmartComponent& label = *mPresetBuilder->FindComponent(Toolbar::kNameLabel);
    struct Case
    {
        const char* what;
        bool emptyResult;
        bool refused;
    };
    for (const Case& c : {Case{"an empty result", true, false}, Case{"a preset the browser refuses", false, true},
                          Case{"a preset it may select", false, false}})
    {
        SCOPED_TRACE(c.what);
        mBrowser->SetSearchText("");
        mBrowser->RefreshResults();
        MakeCurrent("Deep Bass");
        const auto& rows = mBrowser->GetResultRows();
        ASSERT_EQ(rows.size(), 3u);
        const auto current = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.mId.mName == "Deep Bass"; });
        const auto next = rows[static_cast<std::size_t>((current - rows.begin() + 1) % 3)];
        mBrowser->mRefused = c.refused ? std::set<std::string>{next.mPath} : std::set<std::string>{};
        if (c.emptyResult)
        {
            mBrowser->SetSearchText("no preset is named so");
            mBrowser->RefreshResults();
            ASSERT_TRUE(mBrowser->GetResultRows().empty());
        }
        label.SetText("shown before");
        mBrowser->mSelected.clear();
        mEmitted.clear();
        TestSupport::LogRecorder recorder;
        {
            TestSupport::ScopedLogCapture capture({{"preset", CLog::Debug}}, &recorder);
            Bar().Click(Toolbar::kNext);
        }
        const bool selected = !c.emptyResult && !c.refused;
        const bool told = std::any_of(recorder.lines.begin(), recorder.lines.end(), [](const std::string& line) {
            return line.find("PreviousNextReloadTimer Selected") != std::string::npos;
        });
        EXPECT_EQ(told, selected);
        EXPECT_EQ(label.GetText(), selected ? next.mId.mName : "shown before");
        EXPECT_EQ(mBrowser->mSelected, selected ? Strings{next.mPath} : Strings{});
        EXPECT_EQ(Bar().GetSelectedPath(), selected ? next.mPath : std::string()) << "the stepped-to file";
        EXPECT_EQ(Bar().FlushStepLoad(), selected) << "a load waits only for a shown preset";
        EXPECT_EQ(mEmitted, selected ? Strings{"StartLoadPreset"} : Strings{});
        EXPECT_EQ(mBrowser->mLoads, selected ? Strings{next.mPath} : Strings{});
    }
}

// The name stepped to is told to a screen reader once: announced while the name is not focused,
// a title change while it is; the load that follows does not tell it again, the next load does.
// Every whole preset's load the browser asks for tells the description once that a load starts,
// whoever chose the preset: a row of the list, a file handed to the browser (a playlist's entry,
// the console), a step or a choice of the toolbar itself.
TEST_F(PresetToolbar, EveryLoadTheBrowserAsksForIsToldToStartOnceWhoeverChoseIt)
{
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    Record({"StartLoadPreset"});
    SignalInfo info;
    ASSERT_TRUE(Bar().GetSlot("NewPresetToLoad", info));
    const auto newPresetToLoad = boost::any_cast<std::function<void(const std::string&, int)>>(info.mValue);
    struct Case
    {
        const char* what;
        std::function<void()> load;
    };
    for (const Case& c : {Case{"a row chosen in the list", [&] { ASSERT_TRUE(mBrowser->SelectPresetAt(1)); }},
                          Case{"a file handed to the browser",
                               [&] { mBrowser->LoadPresetFromPath(true, 0, PathOf("Deep Bass"), 0); }},
                          Case{"a step of the toolbar",
                               [&] {
                                   ASSERT_TRUE(mBrowser->SelectPresetAt(0));
                                   mEmitted.clear();
                                   mBrowser->mLoads.clear();
                                   Bar().Click(Toolbar::kNext);
                                   ASSERT_TRUE(Bar().FlushStepLoad());
                               }},
                          Case{"a choice of the toolbar", [&] { newPresetToLoad(PathOf("Deep Bass"), 0); }}})
    {
        SCOPED_TRACE(c.what);
        mEmitted.clear();
        mBrowser->mLoads.clear();
        c.load();
        EXPECT_EQ(mBrowser->mLoads.size(), 1u);
        EXPECT_EQ(mEmitted, (Strings{"StartLoadPreset"}));
    }
}

TEST_F(PresetToolbar, AStepTellsTheNameSteppedToOnceAndItsLoadDoesNotTellItAgain)
{
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    ShownTellingTitles shown(*this);
    Strings& notices = shown.mNotices;
    SmartComponent& label = *mPresetBuilder->FindComponent(Toolbar::kNameLabel);
    ASSERT_NE(label.getAccessibilityHandler(), nullptr);
    for (const bool focused : {false, true})
    {
        SCOPED_TRACE(focused ? "the name focused" : "the name not focused");
        label.setWantsKeyboardFocus(focused);
        if (focused)
        {
            label.grabKeyboardFocus();
            ASSERT_TRUE(label.hasKeyboardFocus(false));
        }
        else
            label.giveAwayKeyboardFocus();
        MakeCurrent("Deep Bass");
        mPresets.mAnnouncements.clear();
        notices.clear();
        Bar().Click(Toolbar::kNext);
        const std::string stepped = label.getTitle().toStdString();
        ASSERT_NE(stepped, "Deep Bass");
        EXPECT_EQ(mPresets.mAnnouncements, focused ? Strings{} : Strings{stepped});
        EXPECT_EQ(notices, focused ? Strings{stepped} : Strings{});
        ASSERT_TRUE(Bar().FlushStepLoad());
        MakeCurrent(stepped);
        notices.clear();
        Bar().OnPresetLoaded();
        EXPECT_TRUE(notices.empty()) << "the step told it";
        Bar().OnPresetLoaded();
        EXPECT_EQ(notices, Strings{stepped}) << "a later load tells its name";
        EXPECT_EQ(mPresets.mAnnouncements, focused ? Strings{} : Strings{stepped});
    }
}

// A step whose load never comes silences no later load: a load of another preset (one of the
// same name from another bank too), or the step's preset loaded after its load failed, tells its
// name.
TEST_F(PresetToolbar, AStepWhoseLoadNeverComesLeavesTheNextLoadTold)
{
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    ShownTellingTitles shown(*this);
    Strings& notices = shown.mNotices;
    SmartComponent& label = *mPresetBuilder->FindComponent(Toolbar::kNameLabel);
    ASSERT_NE(label.getAccessibilityHandler(), nullptr);
    struct Case
    {
        const char* what;
        bool failed;
        bool steppedName;      // the preset loaded has the stepped preset's name
        std::string otherBank; // ...and comes from this bank instead
    };
    const Case cases[] = {
        {"another preset loaded instead", false, false, ""},
        {"the step's load failed", true, true, ""},
        {"one of the same name from another bank loaded instead", false, true, "Elsewhere"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MakeCurrent("Deep Bass");
        Bar().Click(Toolbar::kNext);
        const std::string stepped = label.getTitle().toStdString();
        ASSERT_NE(stepped, "Deep Bass");
        if (c.failed)
            Bar().OnPresetLoadStatus(Toolbar::kLoadNotLoadable);
        const std::string loaded = c.steppedName ? stepped : std::string("Deep Bass");
        MakeCurrent(loaded);
        if (!c.otherBank.empty())
            mPresets.mCurrentPreset.mId.mBank = c.otherBank;
        notices.clear();
        Bar().OnPresetLoaded();
        EXPECT_EQ(notices, Strings{loaded});
    }
}

// A disabled name, itself or through the toolbar, leaves its accessibility title and the title's
// notice to the toolbar (assistive technology passes over a disabled element), unless the name
// reacts while disabled.
TEST_F(PresetToolbar, ADisabledNameLeavesItsTitleToTheToolbarUnlessItReactsWhenDisabled)
{
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    ShownTellingTitles shown(*this);
    Strings told;
    Bar().SetTitleNotice([&](juce::Component& component) {
        told.push_back(component.getName().toStdString() + ": " + component.getTitle().toStdString());
    });
    SmartComponent& label = *mPresetBuilder->FindComponent(Toolbar::kNameLabel);
    struct Case
    {
        const char* what;
        bool nameDisabled;
        bool toolbarDisabled;
        bool reacts;
        std::string receiver;
    };
    const Case cases[] = {
        {"enabled", false, false, false, Toolbar::kNameLabel},
        {"the name disabled", true, false, false, "PresetToolbar"},
        {"the toolbar disabled", false, true, false, "PresetToolbar"},
        {"the name disabled but reacting", true, false, true, Toolbar::kNameLabel},
    };
    const char* names[] = {"Deep Bass", "Warm Pad"};
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        label.setEnabled(!c.nameDisabled);
        Bar().setEnabled(!c.toolbarDisabled);
        label.SetReactToMouseWhenDisabled(c.reacts);
        // Another name each time, so that the title is given anew.
        MakeCurrent(names[i % 2]);
        told.clear();
        Bar().OnPresetLoaded();
        EXPECT_EQ(told, Strings{c.receiver + ": " + names[i % 2]});
    }
    label.setEnabled(true);
    Bar().setEnabled(true);
}

// "Save as Opening Preset" asks first, as a save: the save icon over "Default Preset", the
// question, "Overwrite" and "Cancel".
TEST_F(PresetToolbar, TheOpeningPresetIsAskedForAsASave)
{
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    MakeCurrent("My Lead");
    Bar().ChooseSetting(Toolbar::kSaveAsOpening);
    ASSERT_TRUE(Message().isVisible());
    EXPECT_EQ(Message().GetTitleIconComponent()->GetText(),
              std::string(Norvane::JuceNorvaneLib::Dialogs::IMessagePopup::KindGlyph(
                  Norvane::JuceNorvaneLib::Dialogs::MessageKind::Save)));
    EXPECT_EQ(Message().GetTitleComponent()->GetText(), Toolbar::kOpeningTitle);
    EXPECT_EQ(Shown(), Toolbar::kOpeningQuestion);
    EXPECT_EQ(Message().GetButton(0)->GetText(), "Overwrite");
    EXPECT_EQ(Message().GetButton(1)->GetText(), "Cancel");
}

// "Export" holds "Export Preset..." and the sub-menu "Export Bank" of the user's banks, which is
// there without a user bank too (empty), and off with its banks while the preset is only
// previewed; the toolkit's menu shows it so.
TEST_F(PresetToolbar, ExportBankIsASubMenuEvenWithoutAUserBankAndIsOffInPreview)
{
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    MakeCurrent("My Lead");
    const auto item = [](const juce::PopupMenu& menu, const std::string& text) -> const juce::PopupMenu::Item* {
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (it.getItem().text.toStdString() == text)
                return &it.getItem();
        return nullptr;
    };
    struct Case
    {
        const char* what;
        bool preview;
        bool userBank;
        Strings exports;
        Strings banks;
    };
    const Case cases[] = {
        {"a user bank", false, true, {"Export Preset...", "Export Bank"}, {"Mine"}},
        {"a user bank in preview", true, true, {"Export Preset...(off)", "Export Bank(off)"}, {"Mine(off)"}},
        {"no user bank", false, false, {"Export Preset...", "Export Bank"}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (!c.userBank && !PathOf("My Lead").empty())
        {
            ASSERT_TRUE(mBrowser->DeletePreset(PathOf("My Lead")));
            mBrowser->filterPresetList(true, true);
        }
        mPresets.mPreview = c.preview;
        const auto entries = Bar().SettingsEntries();
        EXPECT_EQ(Texts(entries, "Export"), c.exports);
        EXPECT_EQ(Texts(entries, "Export/Export Bank"), c.banks);

        const juce::PopupMenu menu = Toolbar::MakeToolkitMenu(entries);
        const juce::PopupMenu::Item* exportItem = item(menu, "Export");
        ASSERT_NE(exportItem, nullptr);
        ASSERT_NE(exportItem->subMenu, nullptr);
        const juce::PopupMenu::Item* bankItem = item(*exportItem->subMenu, "Export Bank");
        ASSERT_NE(bankItem, nullptr) << "the sub-menu is there";
        ASSERT_NE(bankItem->subMenu, nullptr);
        EXPECT_EQ(bankItem->subMenu->getNumItems(), static_cast<int>(c.banks.size()));
        // The toolkit also turns off a sub-menu that holds nothing.
        EXPECT_EQ(bankItem->isEnabled, !c.preview && !c.banks.empty());
    }
}

// "Help" holds "User Manual" and "FAQ", enabled whether or not the product gives their addresses; the
// address is the product information's text under "ResourcesUrl" or "FAQUrl", and an entry without one
// does nothing.
TEST_F(PresetToolbar, TheHelpSubMenuOffersTheUserManualAndTheFaqWithOrWithoutAnAddress)
{
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    const auto entries = Bar().SettingsEntries();
    EXPECT_EQ(Texts(entries, "Help"), (Strings{"User Manual", "FAQ"}));
    const Strings top = Texts(entries);
    const auto at = [&](const std::string& text) { return std::find(top.begin(), top.end(), text) - top.begin(); };
    EXPECT_EQ(at("Help"), at("Tutorials") + 1) << "between Tutorials and About";
    EXPECT_EQ(at("About"), at("Help") + 1);
    const juce::PopupMenu menu = Toolbar::MakeToolkitMenu(entries);
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().text == "Help")
        {
            ASSERT_NE(it.getItem().subMenu, nullptr);
            EXPECT_TRUE(it.getItem().isEnabled);
            EXPECT_EQ(it.getItem().subMenu->getNumItems(), 2);
        }

    // Without product information the entries ask for it and do nothing more.
    Bar().ChooseSetting(IdOf(entries, "User Manual"));
    Bar().ChooseSetting(IdOf(entries, "FAQ"));
    const std::int32_t instrument = Norvane::JuceNorvaneLib::ThisInstrumentId;
    EXPECT_EQ(mPresets.mProductInfoAsked, (std::vector<std::int32_t>{instrument, instrument}));

    auto* object = new juce::DynamicObject();
    object->setProperty("ResourcesUrl", "https://example.org/manual");
    object->setProperty("FAQUrl", "");
    object->setProperty("Other", 3);
    mPresets.mProductInfo = juce::var(object);
    using Norvane::JuceNorvaneLib::GetProductUrl;
    using Norvane::JuceNorvaneLib::ThisInstrumentId;
    EXPECT_EQ(GetProductUrl(&mPresets, ThisInstrumentId, "ResourcesUrl"), "https://example.org/manual");
    EXPECT_EQ(GetProductUrl(&mPresets, ThisInstrumentId, "FAQUrl"), std::nullopt) << "an empty address";
    EXPECT_EQ(GetProductUrl(&mPresets, ThisInstrumentId, "Missing"), std::nullopt);
    EXPECT_EQ(GetProductUrl(&mPresets, ThisInstrumentId, "Other"), std::nullopt) << "no text";
    EXPECT_EQ(GetProductUrl(nullptr, ThisInstrumentId, "ResourcesUrl"), std::nullopt);
    mPresets.mProductInfo = juce::var("not an object");
    EXPECT_EQ(GetProductUrl(&mPresets, ThisInstrumentId, "ResourcesUrl"), std::nullopt);
}

// An archive read whole that holds no preset is an import with nothing in it: the success shows
// and its Ok tells of the import. A file that is no archive is named in the error.
TEST_F(PresetToolbar, AnArchiveHoldingNoPresetIsImportedAndAFileThatIsNoArchiveIsNamed)
{
    ASSERT_TRUE(Build(R"( extension="tpx")")) << mPresetBuilder->GetLastError();
    auto chooser = std::make_unique<ImportChooser>();
    ImportChooser& answers = *chooser;
    Bar().SetFileChooser(std::move(chooser));
    Record({"ImportSuccessful"});
    // An archive without any entry: only its end of central directory.
    const std::string empty = mOutFolder.Write("Empty.tpx", std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    const std::string junk = mOutFolder.Write("Junk.tpx", "not an archive");
    struct Case
    {
        std::string path;
        std::string shown;
        Strings confirmed;
    };
    const Case cases[] = {
        {empty, "Presets imported successfully.", {"ImportSuccessful"}},
        {junk, "An error occured while importing " + junk, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        const std::size_t rows = mBrowser->GetResultRows().size();
        answers.mAnswer = {c.path};
        Bar().Import();
        ASSERT_TRUE(UiTest::PumpUntil([&] { return Shown() != "Importing, please wait . . ."; }));
        EXPECT_EQ(Shown(), c.shown);
        mEmitted.clear();
        Message().OnButtonClicked(Message().GetButton(0));
        EXPECT_EQ(mEmitted, c.confirmed);
        EXPECT_EQ(mBrowser->GetResultRows().size(), rows);
    }
}

// While an import waits for its files the note cannot be closed by Escape or a click outside it;
// the popup's own closing options come back when the import ends, whichever way.
TEST_F(PresetToolbar, TheImportsWaitNoteCannotBeClosedAndThePopupsClosingComesBack)
{
    using Norvane::JuceNorvaneLib::Widgets::NTopLevelComponent;
    ASSERT_TRUE(Build(R"( extension="tpx")")) << mPresetBuilder->GetLastError();
    auto chooser = std::make_unique<ImportChooser>();
    ImportChooser& answers = *chooser;
    answers.mHold = true;
    Bar().SetFileChooser(std::move(chooser));
    Message().SetOption(NTopLevelComponent::kCloseOnEscape, true);
    Message().SetOption(NTopLevelComponent::kCloseOnClick, true);
    const std::string junk = mOutFolder.Write("Junk.tpx", "not an archive");
    for (const Strings& picked : {Strings{}, Strings{junk}})
    {
        SCOPED_TRACE(picked.empty() ? "cancelled" : "a file refused");
        Bar().Import();
        ASSERT_EQ(Shown(), "Importing, please wait . . .");
        EXPECT_FALSE(Message().HasOption(NTopLevelComponent::kCloseOnEscape));
        EXPECT_FALSE(Message().HasOption(NTopLevelComponent::kCloseOnClick));
        Message().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
        EXPECT_EQ(Shown(), "Importing, please wait . . .") << "Escape leaves it";
        ASSERT_TRUE(answers.mHeld);
        std::exchange(answers.mHeld, {})(picked);
        ASSERT_TRUE(UiTest::PumpUntil([&] { return Shown() != "Importing, please wait . . ."; }));
        EXPECT_TRUE(Message().HasOption(NTopLevelComponent::kCloseOnEscape));
        EXPECT_TRUE(Message().HasOption(NTopLevelComponent::kCloseOnClick));
    }
}

// The description hears whether the plug-in runs in the maker's standalone application.
TEST_F(PresetToolbar, TheDescriptionHearsWhetherItRunsStandalone)
{
    const std::string probe = R"(<button title="Standalone Probe" x="0" y="0" w="10" h="10" text="P"/>)";
    const std::string wiring =
        R"(<connect src="PresetToolbar" signal="IsStandalone" slot="SetDisabled" dest="Standalone Probe"/>)";
    for (const bool standalone : {false, true, false})
    {
        SCOPED_TRACE(standalone ? "standalone" : "in a host");
        mPresets.mStandalone = standalone;
        ASSERT_TRUE(BuildToolbar(ToolbarElement(""), "", probe, wiring)) << mPresetBuilder->GetLastError();
        EXPECT_EQ(mPresetBuilder->FindComponent("Standalone Probe")->isEnabled(), !standalone);
    }
}

// A save that fails says so in the message popup and in the log, with the preset it was, and
// tells the description nothing was saved.
// The toolbar's Save turns to "save as" for a preset this user may not overwrite and for one without
// a name or a bank, saying why in the log; only a named user preset is written over.
TEST_F(PresetToolbar, APlainSaveTurnsToSaveAsForAFactoryOrNamelessPresetAndLogsWhy)
{
    mPresets.mPresetParamWrapper = std::make_unique<Norvane::JuceNorvaneLib::BasicPresetParamWrapper>(mPresets);
    ASSERT_TRUE(Build("", "", UiTest::kSavePopupDescription)) << mPresetBuilder->GetLastError();
    auto& dialog = dynamic_cast<Views::PresetSavePopup&>(*mPresetBuilder->FindComponent("PresetSavePopup"));
    Record({"SaveDone"});
    struct Case
    {
        const char* preset;
        bool clearName, clearBank;
        const char* logged; // empty: saved over, no dialog
    };
    const Case cases[] = {
        {"Warm Pad", false, false, "can t save factory preset, use save as instead"},
        {"My Lead", true, false, "can t save preset with no name or bank or type, use save as instead p b t "},
        {"My Lead", false, true, "can t save preset with no name or bank or type, use save as instead p b t "},
        {"My Lead", false, false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.preset) + (c.clearName ? ", no name" : "") + (c.clearBank ? ", no bank" : ""));
        MakeCurrent(c.preset);
        if (c.clearName)
            mPresets.mCurrentPreset.mId.mName.clear();
        if (c.clearBank)
            mPresets.mCurrentPreset.mId.mBank.clear();
        dialog.setVisible(false);
        TestSupport::LogRecorder recorder;
        {
            TestSupport::ScopedLogCapture capture({{"preset", CLog::Notice}}, &recorder);
            Bar().ChooseSetting(Toolbar::kSave);
        }
        const std::string expected = std::string(c.logged) + (c.clearName || c.clearBank
                                                                   ? mPresets.mCurrentPreset.mId.ToString()
                                                                   : std::string());
        const bool saved = std::string(c.logged).empty();
        EXPECT_EQ(dialog.isVisible(), !saved);
        EXPECT_EQ(mEmitted, saved ? Strings{"SaveDone"} : Strings{});
        if (!saved)
        {
            const bool logged = std::any_of(recorder.lines.begin(), recorder.lines.end(), [&](const std::string& line) {
                return line.find(expected) != std::string::npos;
            });
            EXPECT_TRUE(logged) << expected;
        }
    }
}

TEST_F(PresetToolbar, ASaveThatFailsIsLoggedWithThePresetAndShown)
{
    mPresets.mPresetParamWrapper = std::make_unique<Norvane::JuceNorvaneLib::BasicPresetParamWrapper>(mPresets);
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    Record({"SaveDone"});
    MakeCurrent("My Lead");
    // A folder where the preset's file is: it cannot be written.
    const std::string target = mPresets.GetPresetSavePath(mPresets.mCurrentPreset.mId);
    std::filesystem::remove(target);
    std::filesystem::create_directories(target + "/in the way");
    TestSupport::LogRecorder recorder;
    {
        TestSupport::ScopedLogCapture capture({{"preset", CLog::Error}}, &recorder);
        Bar().ChooseSetting(Toolbar::kSave);
    }
    const std::string expected = "could not save preset ... " + mPresets.mCurrentPreset.mId.ToString();
    const bool logged = std::any_of(recorder.lines.begin(), recorder.lines.end(), [&](const std::string& line) {
        return line.find(expected) != std::string::npos;
    });
    EXPECT_TRUE(logged) << expected;
    EXPECT_TRUE(Message().isVisible());
    EXPECT_EQ(Message().GetTitleComponent()->GetText(), "Error");
    EXPECT_TRUE(mEmitted.empty()) << "nothing was saved";
    EXPECT_TRUE(std::filesystem::is_directory(target + "/in the way"));
}

// The browser page searches only once the browser knows presets: a browser still empty (its
// database filling) keeps the page's search as it is.
TEST_F(PresetToolbar, SearchInBrowserSearchesOnlyOnceTheBrowserKnowsPresets)
{
    ASSERT_TRUE(Build("", "", PageWithHeaderElement())) << mPresetBuilder->GetLastError();
    Bar().SearchInBrowser("Warm");
    EXPECT_EQ(mBrowser->GetResultRows().size(), 1u);
    EXPECT_EQ(mBrowser->GetResultRows().at(0).mId.mName, "Warm Pad");

    // An empty database under the same page.
    auto empty = std::make_unique<ReportingBrowser>(mPresetsRoot + "/empty.db3", &mPresets,
                                                    Strings{Norvane::JuceNorvaneLib::GetInstrumentName(2, true)});
    empty->Initialize(false, false);
    mBrowser = empty.get();
    mPresets.mPresetBrowserController = std::move(empty);
    ASSERT_EQ(mBrowser->GetPresetCount(), 0);
    mBrowser->SetSearchText("kept");
    Bar().SearchInBrowser("Deep");
    EXPECT_EQ(mBrowser->GetModel().mSearchText, "kept");
}

// A main toolbar built while its browser is not there yet (a database another instance holds)
// binds itself once the preset manager tells of the browser, and steps through it; a browser
// already bound to another toolbar keeps that one.
TEST_F(PresetToolbar, AMainToolbarBuiltBeforeItsBrowserBindsToItOnceItComes)
{
    auto later = std::move(mPresets.mPresetBrowserController);
    ReportingBrowser* coming = mBrowser;
    mBrowser = nullptr;
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    EXPECT_NE(Message().GetMessageComponent()->GetText(), Toolbar::kNoBrowserError)
        << "a browser that is only late is no error to show";

    mPresets.mPresetBrowserController = std::move(later);
    mBrowser = coming;
    mBrowser->filterPresetList(true, true);
    ASSERT_EQ(mBrowser->GetToolbarBrowser(), nullptr);
    mPresets.PostListenerMessage(IPresetManager::kPresetManagerChanged);
    const Norvane::JuceNorvaneLib::Browser::IBrowserToolbar* main = &Bar();
    EXPECT_EQ(mBrowser->GetToolbarBrowser(), main);
    MakeCurrent("Deep Bass");
    Bar().Click(Toolbar::kNext);
    EXPECT_TRUE(Bar().FlushStepLoad());
    EXPECT_EQ(mBrowser->mLoads.size(), 1u);

    // Another toolbar bound first stays the browser's.
    struct OtherToolbar final : Norvane::JuceNorvaneLib::Browser::IBrowserToolbar
    {
        void ShowCurrentPresetLiked(bool) override {}
        void RunSaveCommand(bool) override {}
    } other;
    mBrowser->SetToolbarBrowser(&other);
    mPresets.PostListenerMessage(IPresetManager::kPresetManagerChanged);
    EXPECT_EQ(mBrowser->GetToolbarBrowser(), &other);
    mBrowser->ForgetToolbarBrowser(&other);
}

// A browser whose database engine could not be loaded lists nothing: the toolbar's message says
// the install is damaged. With the engine there it says nothing.
TEST_F(PresetToolbar, AMissingDatabaseEngineIsToldAsCorruptedFiles)
{
    const auto built = [&] {
        Message().setVisible(false);
        // The build hides the message once done; what it was given stays.
        return Message().GetMessageComponent()->GetText();
    };
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    EXPECT_NE(built(), Toolbar::kCorruptedFilesText);

    TestSupport::TempFolder folder;
    Norvane::JuceNorvaneLib::Database::SetLibraryPathOverride(folder.Slash() + "no-such-engine.so");
    std::unique_ptr<ReportingBrowser> inert;
    try
    {
        inert = std::make_unique<ReportingBrowser>(mPresetsRoot + "/db2.db3", &mPresets,
                                                   Strings{Norvane::JuceNorvaneLib::GetInstrumentName(2, true)});
    }
    catch (...)
    {
    }
    Norvane::JuceNorvaneLib::Database::SetLibraryPathOverride(std::nullopt);
    ASSERT_NE(inert, nullptr);
    ASSERT_FALSE(inert->GetModel().GetDatabase().IsLoaded());
    mBrowser = inert.get();
    mPresets.mPresetBrowserController = std::move(inert);
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    EXPECT_EQ(built(), Toolbar::kCorruptedFilesText);
}

// The main toolbar saves through the save dialog: a description without one, or with something
// else under its name, builds no toolbar and says why.
TEST_F(PresetToolbar, TheMainToolbarRequiresTheSaveDialog)
{
    struct Case
    {
        const char* what;
        std::string more;
        std::string error;
    };
    const Case cases[] = {
        // A name that only begins like the dialog's keeps the fixture from adding the dialog.
        {"no dialog", R"(<label title="PresetSavePopup Absent" w="10" h="10"/>)",
         "[(in BrowserToolbarPreset)] Mandatory component PresetSavePopup not found."},
        {"a label under its name", R"(<label title="PresetSavePopup" w="10" h="10"/>)",
         "[(in BrowserToolbarPreset)] Mandatory component PresetSavePopup has wrong type."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Build("", "", c.more));
        EXPECT_NE(mPresetBuilder->GetLastError().find(c.error), std::string::npos) << mPresetBuilder->GetLastError();
    }
    EXPECT_TRUE(Build("", "", UiTest::kSavePopupDescription)) << mPresetBuilder->GetLastError();
}

// A toolbar whose preset button carries the name (it has no name label) shows the current
// preset's name there and the name stepped to; a mandatory child of the right name that is no
// button fails the build.
TEST_F(PresetToolbar, WithoutANameLabelThePresetButtonShowsTheNameAndAMandatoryChildMustBeAButton)
{
    std::string element = ToolbarElement("");
    const std::string label = R"(<label title="Toolbar_Preset_Name" x="64" w="300" h="26" text-color="FFFFFFFF"/>)";
    ASSERT_NE(element.find(label), std::string::npos);
    element.replace(element.find(label), label.size(),
                    R"(<button title="Toolbar_Preset_Preset" x="64" w="300" h="26" text="Preset"/>)");
    ASSERT_TRUE(BuildToolbar(element)) << mPresetBuilder->GetLastError();
    auto* button = mPresetBuilder->FindComponent(Toolbar::kPresetButton);
    ASSERT_NE(button, nullptr);
    MakeCurrent("Deep Bass");
    Bar().UpdateDisplay();
    EXPECT_EQ(button->GetText(), "Deep Bass");
    Bar().Click(Toolbar::kNext);
    const int pending = mBrowser->GetPendingRow();
    ASSERT_GE(pending, 0);
    EXPECT_EQ(button->GetText(), mBrowser->GetResultRows()[static_cast<std::size_t>(pending)].mId.mName);

    std::string labelled = ToolbarElement("");
    const std::string next = R"(<button title="Toolbar_Preset_Next" x="30" w="26" h="26" text="&gt;"/>)";
    ASSERT_NE(labelled.find(next), std::string::npos);
    labelled.replace(labelled.find(next), next.size(), R"(<label title="Toolbar_Preset_Next" x="30" w="26" h="26"/>)");
    EXPECT_FALSE(BuildToolbar(labelled));
    EXPECT_NE(mPresetBuilder->GetLastError().find(Toolbar::kMissingButtonError), std::string::npos)
        << mPresetBuilder->GetLastError();
}

// Previous and next wait while the save dialog shows, on its own or in a popup container shown.
TEST_F(PresetToolbar, StepsWaitWhileTheSaveDialogOrItsContainerShows)
{
    const std::string more = R"(<toplevel title="Save Container" x="0" y="0" w="300" h="200">)" +
                             UiTest::kSavePopupDescription + "</toplevel>";
    ASSERT_TRUE(Build("", "", more)) << mPresetBuilder->GetLastError();
    auto& container = *mPresetBuilder->FindComponent("Save Container");
    auto& dialog = *mPresetBuilder->FindComponent("PresetSavePopup");
    MakeCurrent("Deep Bass");
    struct Case
    {
        bool container;
        bool dialog;
        bool steps;
    };
    for (const Case c : {Case{true, false, false}, Case{false, true, false}, Case{false, false, true}})
    {
        SCOPED_TRACE(std::to_string(c.container) + std::to_string(c.dialog));
        container.setVisible(c.container);
        dialog.setVisible(c.dialog);
        ASSERT_TRUE(mBrowser->SelectPresetAt(0));
        const int before = mBrowser->GetPendingRow();
        Bar().Click(Toolbar::kNext);
        EXPECT_EQ(mBrowser->GetPendingRow() != before, c.steps);
    }
}

// Every way of stepping tells the preset manager its direction before the step, and a step the
// open save dialog holds back tells it nothing.
TEST_F(PresetToolbar, EveryStepIsToldToThePresetManagerWithItsDirection)
{
    ASSERT_TRUE(Build("", "", UiTest::kSavePopupDescription)) << mPresetBuilder->GetLastError();
    auto& dialog = *mPresetBuilder->FindComponent("PresetSavePopup");
    dialog.setVisible(false);
    MakeCurrent("Deep Bass");
    SignalInfo slot;
    ASSERT_TRUE(Bar().GetSlot("LoadPreviousOrNextPreset", slot));
    const auto stepSlot = boost::any_cast<std::function<void(int)>>(slot.mValue);
    struct Case
    {
        const char* what;
        std::function<void()> step;
        int direction;
    };
    const Case cases[] = {
        {"next button", [&] { Bar().Click(Toolbar::kNext); }, 1},
        {"previous button", [&] { Bar().Click(Toolbar::kPrevious); }, -1},
        {"down key", [&] { Bar().keyPressed(juce::KeyPress(juce::KeyPress::downKey)); }, 1},
        {"up key", [&] { Bar().keyPressed(juce::KeyPress(juce::KeyPress::upKey)); }, -1},
        {"slot with 1", [&] { stepSlot(1); }, 1},
        {"slot with 0", [&] { stepSlot(0); }, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mPresets.mBrowsed.clear();
        c.step();
        EXPECT_EQ(mPresets.mBrowsed, std::vector<int>{c.direction});
        EXPECT_TRUE(Bar().FlushStepLoad()) << "the step went on";
    }
    dialog.setVisible(true);
    mPresets.mBrowsed.clear();
    Bar().Click(Toolbar::kNext);
    EXPECT_TRUE(mPresets.mBrowsed.empty());
}

// The toolbar cannot browse without the browser behind the preset manager (one whose database was
// busy comes later): the editor still builds, and every entry that needs the browser tells the
// user, in the message popup and the log, instead of doing nothing or reaching the host.
TEST_F(PresetToolbar, EveryEntryThatNeedsTheBrowserSaysItIsMissingAndTheEditorStillBuilds)
{
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    MakeCurrent("Deep Bass");
    Bar().Click(Toolbar::kNext);
    const std::string stepped = mPresetBuilder->FindComponent(Toolbar::kNameLabel)->GetText();
    // The browser goes while the stepped-to preset waits for its load.
    mPresets.mPresetBrowserController.reset();
    mBrowser = nullptr;
    Message().setVisible(false);
    ASSERT_TRUE(UiTest::PumpUntil([&] { return Message().isVisible(); }));
    EXPECT_EQ(Message().GetTitleComponent()->GetText(), "Error");
    EXPECT_EQ(Shown(), Toolbar::kNoBrowserError);
    EXPECT_FALSE(Bar().FlushStepLoad()) << "the failed load is not tried again";

    Message().setVisible(false);
    try
    {
        Bar().ShowSelectedPreset();
        ADD_FAILURE() << "a selection shown without a browser";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), Toolbar::kNoBrowserError);
    }
    EXPECT_EQ(mPresetBuilder->FindComponent(Toolbar::kNameLabel)->GetText(), stepped) << "the toolbar is unchanged";
    EXPECT_FALSE(Bar().FlushStepLoad()) << "no load was started";

    // A build before the browser starts (its database held by another instance) logs why it cannot
    // browse yet and leaves the message popup alone: the browser comes by itself a moment later.
    TestSupport::LogRecorder recorder;
    {
        TestSupport::ScopedLogCapture capture({{"gui", CLog::Error}}, &recorder);
        ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    }
    EXPECT_FALSE(Message().isVisible());
    EXPECT_NE(Message().GetMessageComponent()->GetText(), Toolbar::kNoBrowserError)
        << "the build before the browser opened an error";
    const bool logged = std::any_of(recorder.lines.begin(), recorder.lines.end(), [](const std::string& line) {
        return line.find(Toolbar::kNoBrowserError) != std::string::npos;
    });
    EXPECT_TRUE(logged);
}

// The preset button ("Toolbar_Preset_Preset") opens the nested preset menu, unless the
// description has its own container of the toolbar's popups: that is shown instead, and
// ClosePresetPopup hides it again. Something else under the container's name is no container.
TEST_F(PresetToolbar, ThePresetButtonShowsTheToolbarPopupsContainerWhereTheDescriptionHasOne)
{
    std::string element = ToolbarElement("");
    element.insert(element.rfind("</browser_toolbar_preset>"),
                   R"(<button title="Toolbar_Preset_Preset" x="64" w="300" h="26" text="Preset"/>)");
    const std::string container = R"(<toplevel title="PresetToolbarPopup Container" x="0" y="0" w="200" h="100"/>)";
    const std::string label = R"(<label title="PresetToolbarPopup Container" x="0" y="0" w="200" h="100"/>)";
    struct Case
    {
        const char* what;
        std::string more;
        bool container;
    };
    const Case cases[] = {
        {"a container", container, true},
        {"no container", "", false},
        {"a label under its name", label, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(BuildToolbar(element, "", c.more)) << mPresetBuilder->GetLastError();
        auto* button = dynamic_cast<Norvane::JuceNorvaneLib::Widgets::ButtonBase*>(
            mPresetBuilder->FindComponent(Toolbar::kPresetButton));
        ASSERT_NE(button, nullptr);
        juce::Component* shared = mPresetBuilder->FindComponent("PresetToolbarPopup Container");
        EXPECT_EQ(Bar().GetToolbarPopupContainer() != nullptr, c.container);
        if (shared != nullptr)
            shared->setVisible(false);
        Bar().Click(Toolbar::kPresetButton);
        if (c.container)
        {
            EXPECT_TRUE(shared->isVisible());
            EXPECT_FALSE(button->GetToggleState()) << "no preset menu opened";
            Bar().ClosePresetPopup();
            EXPECT_FALSE(shared->isVisible());
            continue;
        }
        // The preset menu is open under the button until it is dismissed.
        EXPECT_TRUE(button->GetToggleState());
        if (shared != nullptr)
        {
            EXPECT_FALSE(shared->isVisible());
        }
        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE(UiTest::PumpUntil([&] { return !button->GetToggleState(); }));
    }
}

// A preset chosen in the preset button's menu that the result does not list clears the filters
// and says so ("PresetSelectedInToolbar"); chosen in a type's branch it leaves the browser on that
// type. Its name shows at once and it loads once the reload delay has passed, as a step does. A
// preset the result lists is only shown and loaded.
TEST_F(PresetToolbar, APresetChosenInThePresetMenuListsItsTypeWhenChosenByTypeAndLoadsAfterTheDelay)
{
    using Norvane::JuceNorvaneLib::Browser::Views::Pickers::PresetPopupMenu;
    std::string element = ToolbarElement(R"( preset-load-delay="40")");
    element.insert(element.rfind("</browser_toolbar_preset>"),
                   R"(<button title="Toolbar_Preset_Preset" x="64" w="300" h="26" text="Preset"/>)");
    ASSERT_TRUE(BuildToolbar(element)) << mPresetBuilder->GetLastError();
    Toolbar& bar = Bar();
    Record({"PresetSelectedInToolbar"});
    const std::string pad = PathOf("Warm Pad");
    const std::string bass = PathOf("Deep Bass");
    PresetPopupMenu& menu = *bar.GetPresetPopupMenu();
    // The menu's answer for the preset: an entry of "All Presets", or of a branch past it.
    const auto choose = [&](const std::string& name, bool byType) {
        menu.Build(PresetPopupMenu::kAllPacks);
        const auto& entries = menu.GetEntries();
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].mPreset.mName == name && entries[i].mPart != -1 &&
                (static_cast<int>(i) >= menu.GetAllPresetsMark()) == byType)
                return bar.ChoosePopupPreset(menu.Choose(static_cast<int>(i) + 1));
        ADD_FAILURE() << name;
    };
    const auto shownName = [&] { return mPresetBuilder->FindComponent(Toolbar::kNameLabel)->GetText(); };
    const auto listed = [&] {
        Strings names;
        for (const auto& row : mBrowser->GetResultRows())
            names.push_back(row.mId.mName);
        return names;
    };

    mBrowser->GetBanksFilter().SetSelectedItems({"Basses"}, true);
    mBrowser->filterPresetList(true, true);
    ASSERT_EQ(listed(), (Strings{"Deep Bass"}));
    mBrowser->mLoads.clear();
    choose("Warm Pad", true);
    EXPECT_EQ(mEmitted, (Strings{"PresetSelectedInToolbar"}));
    EXPECT_TRUE(mBrowser->GetBanksFilter().GetSelection().empty());
    EXPECT_EQ(mBrowser->GetTypesFilter().GetSelection(), (std::set<std::string>{"Pad"}));
    EXPECT_EQ(listed(), (Strings{"Warm Pad"}));
    EXPECT_EQ(shownName(), "Warm Pad");
    EXPECT_TRUE(mBrowser->mLoads.empty()) << "loaded after the delay";
    ASSERT_TRUE(UiTest::PumpUntil([&] { return !mBrowser->mLoads.empty(); }));
    EXPECT_EQ(mBrowser->mLoads, (Strings{pad}));

    // Chosen among all presets: the filters are cleared, no type is chosen.
    mBrowser->mLoads.clear();
    choose("Deep Bass", false);
    EXPECT_EQ(mEmitted.size(), 2u);
    EXPECT_TRUE(mBrowser->GetTypesFilter().GetSelection().empty());
    EXPECT_EQ(listed().size(), 3u);
    ASSERT_TRUE(UiTest::PumpUntil([&] { return !mBrowser->mLoads.empty(); }));
    EXPECT_EQ(mBrowser->mLoads, (Strings{bass}));

    // Listed already: nothing is reset, the preset is shown and loaded.
    mBrowser->mLoads.clear();
    choose("Warm Pad", true);
    EXPECT_EQ(mEmitted.size(), 2u);
    EXPECT_TRUE(mBrowser->GetTypesFilter().GetSelection().empty());
    EXPECT_EQ(shownName(), "Warm Pad");
    ASSERT_TRUE(UiTest::PumpUntil([&] { return !mBrowser->mLoads.empty(); }));
    EXPECT_EQ(mBrowser->mLoads, (Strings{pad}));

    // A menu of characteristic groups has those branches past "All Presets", not types: a preset
    // chosen there clears the filters and chooses no type.
    menu.SetShownCharacteristics(false, "Warm", false);
    mBrowser->GetBanksFilter().SetSelectedItems({"Basses"}, true);
    mBrowser->filterPresetList(true, true);
    menu.Build(PresetPopupMenu::kAllPacks);
    const auto& entries = menu.GetEntries();
    std::string chosen;
    for (std::size_t i = static_cast<std::size_t>(menu.GetAllPresetsMark()); i < entries.size(); ++i)
        if (entries[i].mPart != -1 && entries[i].mPreset.mName != "Deep Bass")
        {
            chosen = entries[i].mPreset.mName;
            bar.ChoosePopupPreset(menu.Choose(static_cast<int>(i) + 1));
            break;
        }
    ASSERT_FALSE(chosen.empty()) << "a preset not listed, in a characteristic's branch";
    EXPECT_TRUE(mBrowser->GetBanksFilter().GetSelection().empty());
    EXPECT_TRUE(mBrowser->GetTypesFilter().GetSelection().empty());
}

// "FocusToolbar" hands the keyboard to the library button, or to the first of its parents that
// takes it; a toolbar without the button leaves the focus where it is.
TEST_F(PresetToolbar, FocusToolbarGivesTheKeyboardToTheLibraryButtonOrItsParent)
{
    std::string element = ToolbarElement("");
    element.insert(element.rfind("</browser_toolbar_preset>"),
                   R"(<button title="Toolbar_Preset_Lib" x="590" w="10" h="26"/>)");
    const auto focus = [&] {
        Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
        ASSERT_TRUE(Bar().GetSlot("FocusToolbar", info));
        boost::any_cast<std::function<void()>>(info.mValue)();
    };
    ASSERT_TRUE(BuildToolbar(element)) << mPresetBuilder->GetLastError();
    {
        const ShownTellingTitles shown(*this);
        juce::Component* library = mPresetBuilder->FindComponent(Toolbar::kLibrary);
        ASSERT_NE(library, nullptr);
        library->setWantsKeyboardFocus(true);
        focus();
        EXPECT_TRUE(library->hasKeyboardFocus(false));
        library->setWantsKeyboardFocus(false);
        Bar().setWantsKeyboardFocus(true);
        juce::Component* name = mPresetBuilder->FindComponent(Toolbar::kNameLabel);
        name->setWantsKeyboardFocus(true);
        name->grabKeyboardFocus();
        ASSERT_TRUE(name->hasKeyboardFocus(false));
        focus();
        EXPECT_TRUE(Bar().hasKeyboardFocus(false)) << "the button's parent";
    }
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    const ShownTellingTitles shown(*this);
    juce::Component* name = mPresetBuilder->FindComponent(Toolbar::kNameLabel);
    name->setWantsKeyboardFocus(true);
    name->grabKeyboardFocus();
    ASSERT_TRUE(name->hasKeyboardFocus(false));
    focus();
    EXPECT_TRUE(name->hasKeyboardFocus(false)) << "no library button";
}

// The builder of a part's view: the description it builds serves part 2 of a multi-part preset.
class PartBuilder final : public PresetBuilder
{
public:
    using PresetBuilder::PresetBuilder;
    std::uint32_t GetProcessorSlot() const override { return mSlot; }
    std::uint32_t mSlot = 2;
};

// A part's toolbar: built by the part's own builder beside the main toolbar, from a description
// without the save dialog.
class PresetPartToolbar : public PresetToolbar
{
protected:
    ~PresetPartToolbar() override
    {
        mPartBuilder.reset();
        mPartRoot->DeleteAllChildren();
    }
    bool BuildPart(std::uint32_t slot = 2)
    {
        const std::string components = ToolbarElement("") + UiTest::kMessagePopupDescription;
        const std::string path = mFolder.Write("Part_gui.xml", Description(components));
        mPartBuilder.reset();
        mPartRoot->DeleteAllChildren();
        mPartBuilder = std::make_unique<PartBuilder>(mPresets, mStore, mPartRoot.get());
        mPartBuilder->mSlot = slot;
        return mPartBuilder->BuildUI(path, "", "", false, nullptr);
    }
    Toolbar& Part() const { return dynamic_cast<Toolbar&>(*mPartBuilder->FindComponent("PresetToolbar")); }
    Norvane::JuceNorvaneLib::Dialogs::MessagePopup& PartMessage() const
    {
        return dynamic_cast<Norvane::JuceNorvaneLib::Dialogs::MessagePopup&>(
            *mPartBuilder->FindComponent("MessagePopup"));
    }

    std::unique_ptr<ViewComp> mPartRoot = std::make_unique<ViewComp>("PartRoot");
    std::unique_ptr<PartBuilder> mPartBuilder;
};

// The part's toolbar needs no save dialog (the main toolbar saves), and never becomes the
// browser's toolbar: the hardware save and the liked heart stay with the main one, and once the
// main toolbar is gone the part's does not take its place. Without a browser it builds silently.
TEST_F(PresetPartToolbar, APartsToolbarNeedsNoSaveDialogAndLeavesTheBrowserToTheMainToolbar)
{
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    const Norvane::JuceNorvaneLib::Browser::IBrowserToolbar* main = &Bar();
    ASSERT_EQ(mBrowser->GetToolbarBrowser(), main);
    ASSERT_TRUE(BuildPart()) << mPartBuilder->GetLastError();
    EXPECT_EQ(Part().GetOptions().mPartSlot, 2u);
    EXPECT_EQ(mBrowser->GetToolbarBrowser(), main);
    Part().OnPresetManagerChanged();
    EXPECT_EQ(mBrowser->GetToolbarBrowser(), main);

    mPresetBuilder.reset();
    mRoot->DeleteAllChildren();
    ASSERT_EQ(mBrowser->GetToolbarBrowser(), nullptr);
    Part().OnPresetManagerChanged();
    EXPECT_EQ(mBrowser->GetToolbarBrowser(), nullptr);

    mPresets.mPresetBrowserController.reset();
    mBrowser = nullptr;
    ASSERT_TRUE(BuildPart()) << mPartBuilder->GetLastError();
    EXPECT_NE(PartMessage().GetMessageComponent()->GetText(), Toolbar::kNoBrowserError);
}

// A preset chosen for the whole preset on a part's toolbar goes to the main browser for that
// part, which the log notes, and loads into that part where the browser can load it there
// (else whole, noted too); an empty choice loads and notes nothing, and the main toolbar's choice
// is no hand-over.
TEST_F(PresetPartToolbar, AChoiceOnAPartsToolbarIsHandedToTheMainBrowserForItsPart)
{
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    ASSERT_TRUE(BuildPart()) << mPartBuilder->GetLastError();
    const std::string handOver = "preset chosen on the toolbar of part 2, handed to the main browser";
    const std::string asWhole = "part 2 is loaded as the whole preset";
    using PartLoads = std::vector<std::pair<std::string, int>>;
    struct Case
    {
        const char* what;
        bool part;
        std::string path;
        int chosenPart;
        int partsLoadable; // the parts the browser loads into
        Strings notes;
        PartLoads partLoads;
    };
    const Case cases[] = {
        {"a part's choice", true, PathOf("Deep Bass"), 0, 0, {handOver, asWhole}, {}},
        {"a part's choice, loadable into its part", true, PathOf("Deep Bass"), 0, 2, {handOver},
         {{PathOf("Deep Bass"), 2}}},
        {"a part's empty choice", true, "", 0, 2, {}, {}},
        {"the main toolbar's choice", false, PathOf("Warm Pad"), 0, 2, {}, {}},
        {"the main toolbar's choice for part 2", false, PathOf("Warm Pad"), 2, 0, {asWhole}, {}},
        {"the main toolbar's choice for part 2, loadable there", false, PathOf("Warm Pad"), 2, 2, {},
         {{PathOf("Warm Pad"), 2}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mBrowser->mLoads.clear();
        mBrowser->mPartLoads.clear();
        mBrowser->mPartCount = c.partsLoadable;
        SignalInfo info;
        ASSERT_TRUE((c.part ? Part() : Bar()).GetSlot("NewPresetToLoad", info));
        TestSupport::LogRecorder recorder;
        {
            TestSupport::ScopedLogCapture capture({{"preset", CLog::Debug}}, &recorder);
            boost::any_cast<std::function<void(const std::string&, int)>>(info.mValue)(c.path, c.chosenPart);
        }
        Strings notes;
        for (const std::string& line : recorder.lines)
            for (const std::string& note : {handOver, asWhole})
                if (line.find(note) != std::string::npos)
                    notes.push_back(note);
        EXPECT_EQ(notes, c.notes);
        EXPECT_EQ(mBrowser->mPartLoads, c.partLoads);
        EXPECT_EQ(mBrowser->mLoads, c.path.empty() || !c.partLoads.empty() ? Strings{} : Strings{c.path});
    }
}

// A part's toolbar names the part of the current preset it serves, and its signals tell that
// part (its name, single or multi, a playlist's copy or not); on a preset without that part it
// names the whole preset, as the main toolbar always does. The edited mark and a rename reach the
// part's name too. The presets are read from their files and joined as the host joins them.
// A part's toolbar saves the part it serves, here part 1 of a host preset playing both parts: that
// part's own identity decides, so a factory part turns the save to "save as" although the whole
// preset is the user's, and a user part is saved as that part, under its own name.
TEST_F(PresetPartToolbar, APartsToolbarSavesThePartItServesJudgedByThatPartsIdentity)
{
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    ASSERT_TRUE(BuildPart(1)) << mPartBuilder->GetLastError();
    ASSERT_EQ(Part().GetOptions().mPartSlot, 1u);
    Strings done;
    SignalInfo info;
    ASSERT_TRUE(Part().GetSignal("SaveDone", info));
    boost::any_cast<boost::signals2::signal<void()>*>(info.mValue)->connect([&done] { done.push_back("SaveDone"); });
    const auto named = [](const char* name, const char* bank, bool factory) {
        PresetDataId id;
        id.mName = name;
        id.mBank = bank;
        id.mIsFactory = factory;
        id.mSoundDesigner = "Me";
        id.mType = "Pad";
        return id;
    };
    struct Case
    {
        const char* what;
        bool factoryPart;
    };
    for (const Case& c : {Case{"a user part", false}, Case{"a factory part", true}})
    {
        SCOPED_TRACE(c.what);
        mPresets.mCurrentPreset = {};
        mPresets.mCurrentPreset.mId = named("Host", "Mine", false);
        mPresets.mCurrentPreset.mId.mInstrument = TimbrehallId;
        mPresets.mCurrentPreset.mId.mMode = 1;
        mPresets.mCurrentPreset.mChildren = {named("Part One", "Mine", c.factoryPart), named("Part Two", "Mine", false)};
        mPresets.mSaves.clear();
        done.clear();
        TestSupport::LogRecorder recorder;
        {
            TestSupport::ScopedLogCapture capture({{"preset", CLog::Notice}}, &recorder);
            Part().ChooseSetting(Toolbar::kSave);
        }
        const bool refused = std::any_of(recorder.lines.begin(), recorder.lines.end(), [](const std::string& line) {
            return line.find("can t save factory preset, use save as instead") != std::string::npos;
        });
        EXPECT_EQ(refused, c.factoryPart);
        if (c.factoryPart)
        {
            EXPECT_TRUE(mPresets.mSaves.empty());
            EXPECT_TRUE(done.empty());
            continue;
        }
        ASSERT_EQ(mPresets.mSaves.size(), 1u);
        const auto& [saved, slot] = mPresets.mSaves.front();
        EXPECT_EQ(slot, 1);
        EXPECT_EQ(saved.mId.mName, "Host");
        ASSERT_EQ(saved.mChildren.size(), 2u);
        EXPECT_EQ(saved.mChildren[0].mName, "Part One");
        EXPECT_EQ(done, Strings{"SaveDone"});
    }
}

TEST_F(PresetPartToolbar, APartsToolbarShowsAndTellsThePartItServes)
{
    ASSERT_TRUE(Build("")) << mPresetBuilder->GetLastError();
    ASSERT_TRUE(BuildPart()) << mPartBuilder->GetLastError();
    PresetData single;
    ASSERT_TRUE(PresetData::ReadPresetFile(PathOf("Warm Pad"), single, 0));
    PresetData second;
    ASSERT_TRUE(PresetData::ReadPresetFile(PathOf("Deep Bass"), second, 0));
    second.mId.mPlaylistPreset = 1;
    PresetData twoParts = single;
    ASSERT_TRUE(twoParts.ConvertPresetToTimbrehallSlot(1, 1));
    ASSERT_TRUE(twoParts.ReplaceTimbrehallSlotWithPluginSingle(second, 2));
    twoParts.mId.mName = "Duo";
    ASSERT_EQ(twoParts.mChildren.size(), 2u);
    ASSERT_EQ(twoParts.mChildren[1].mName, "Deep Bass");
    PresetData onePart = twoParts;
    onePart.mChildren.resize(1);

    // What each toolbar emits, by signal.
    struct Heard
    {
        Strings voids;
        Strings names;
        Strings multiNames;
        std::vector<int> playlist;
    };
    const auto listen = [](Toolbar& toolbar, Heard& heard) {
        SignalInfo info;
        for (const char* name : {"LoadPreset", "LoadPresetMulti"})
        {
            ASSERT_TRUE(toolbar.GetSignal(name, info));
            boost::any_cast<boost::signals2::signal<void()>*>(info.mValue)->connect(
                [&heard, name] { heard.voids.push_back(name); });
        }
        for (auto [name, into] : {std::pair{"ChangeCurrentPresetName", &heard.names},
                                  std::pair{"ChangeCurrentPresetMultiName", &heard.multiNames}})
        {
            ASSERT_TRUE(toolbar.GetSignal(name, info));
            boost::any_cast<boost::signals2::signal<void(const std::string&)>*>(info.mValue)->connect(
                [into](const std::string& text) { into->push_back(text); });
        }
        ASSERT_TRUE(toolbar.GetSignal("IsPlaylistPreset", info));
        boost::any_cast<boost::signals2::signal<void(int)>*>(info.mValue)->connect(
            [&heard](int on) { heard.playlist.push_back(on); });
    };
    Heard main;
    Heard part;
    listen(Bar(), main);
    listen(Part(), part);

    struct Case
    {
        const char* what;
        const PresetData* current;
        bool onPart;
        std::string label;
        Strings voids;
        Strings names;
        Strings multiNames;
        int playlist;
    };
    const Case cases[] = {
        {"a single preset, on the part's toolbar", &single, true, "Warm Pad", {"LoadPreset"}, {"Warm Pad"}, {}, 0},
        {"two parts, on the part's toolbar", &twoParts, true, "Deep Bass", {"LoadPreset"}, {"Deep Bass"}, {}, 1},
        {"two parts, on the main toolbar", &twoParts, false, "Duo", {"LoadPresetMulti"}, {}, {"Duo"}, 0},
        {"one part, on the part's toolbar", &onePart, true, "Duo", {"LoadPresetMulti"}, {}, {"Duo"}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mPresets.mCurrentPreset = *c.current;
        mPresets.mModified = false;
        main = {};
        part = {};
        (c.onPart ? Part() : Bar()).OnPresetLoaded();
        const Heard& heard = c.onPart ? part : main;
        const auto& builder = c.onPart ? *mPartBuilder : *mPresetBuilder;
        EXPECT_EQ(builder.FindComponent(Toolbar::kNameLabel)->GetText(), c.label);
        EXPECT_EQ(heard.voids, c.voids);
        EXPECT_EQ(heard.names, c.names);
        EXPECT_EQ(heard.multiNames, c.multiNames);
        EXPECT_EQ(heard.playlist, (std::vector<int>{c.playlist}));
    }

    // The edited mark and a rename of the part the toolbar serves.
    mPresets.mCurrentPreset = twoParts;
    mPresets.mModified = false;
    Part().OnPresetLoaded();
    Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent& label = *mPartBuilder->FindComponent(Toolbar::kNameLabel);
    mPresets.mModified = true;
    EXPECT_EQ(label.GetText(), "Deep Bass*");
    part = {};
    mPresets.mCurrentPreset.mChildren[1].mName = "Deeper Bass";
    Part().OnFocusedPresetChanged(mPresets.mCurrentPreset.mId, 2, -1);
    EXPECT_EQ(label.GetText(), "Deeper Bass*");
    EXPECT_EQ(part.names, (Strings{"Deeper Bass*"}));
}

// The shared pictures of a product: the details' background per preset type (three pictures of
// Bass, a default) and the instrument's picture, under a shared folder beside the resources.
class PresetToolbarPictures : public PresetToolbar
{
protected:
    PresetToolbarPictures()
    {
        for (int k = 1; k <= 3; ++k)
            Put("preset_bg/Bass/" + std::to_string(k) + "/PRESET-INFO.png", Colour(k));
        Put("preset_bg/Default/PRESET-INFO.png", Colour(0));
        mPictures.MakeFolder(mBmp + "preset_bg/Empty");
        mPictures.Write(mBmp + "preset_bg/notes.txt", "not a type");
        CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(mPictures.MakeFolder("app/Resources") + "/");
        Images().SetImageSize("100%");
        Images().InitSharedPath();
    }
    void Put(const std::string& relative, juce::Colour colour) const
    {
        mPictures.Write(mBmp + relative, ImageTest::Png(40, 40, colour));
    }
    ~PresetToolbarPictures() override
    {
        CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(mSavedResources);
        Images().SetImageSize(mSavedSize);
        Images().InitSharedPath();
    }
    static Norvane::JuceNorvaneLib::LookAndFeel::NorvaneImageManager& Images()
    {
        return CSingleton<Norvane::JuceNorvaneLib::LookAndFeel::NorvaneImageManager>::GetInstance();
    }
    static juce::Colour Colour(int k)
    {
        return juce::Colour::fromRGB(static_cast<juce::uint8>(60 * k), 200, static_cast<juce::uint8>(250 - 60 * k));
    }
    std::string Picture(const std::string& relative) const
    {
        return Images().GetSharedPath() + "/images/quillset8_images/bmp/100%/" + relative;
    }

    const std::string mBmp = "app/Shared/images/quillset8_images/bmp/100%/";
    std::string mSavedResources = CSingleton<Norvane::Resources>::GetInstance().GetResourcesFolder();
    std::string mSavedSize = Images().SubstituteConstants("__SIZE__");
    TestSupport::TempFolder mPictures;
};

TEST_F(PresetToolbarPictures, TheDetailsBackgroundIsOneOfThePicturesOfThePresetsType)
{
    const std::string shared = R"(<smartcomponent title="preset info viewer image background" x="0" y="340" w="40")"
                               R"( h="40" bg-color="FF000000"/>)";
    ASSERT_TRUE(Build("", "", shared)) << mPresetBuilder->GetLastError();
    Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent& background =
        *mPresetBuilder->FindComponent(Toolbar::kPresetInfoBackground);
    const auto shownFor = [&](const std::string& type, const std::string& name) {
        PresetDataId preset;
        preset.mType = type;
        preset.mName = name;
        Bar().UpdatePresetInfoBackground(preset);
        EXPECT_EQ(background.GetImagePath("bg-image-hover"), background.GetImagePath("bg-image"));
        return background.GetImagePath("bg-image");
    };
    std::set<std::string> bass;
    for (const char* name : {"Deep Bass", "Sub", "Growl", "Wobble", "Reese", "Pluck", "Acid", "Fat"})
    {
        const std::string path = shownFor("Bass", name);
        EXPECT_EQ(shownFor("Bass", name), path) << "the same picture for the same name";
        const std::size_t k = std::hash<std::string>{}(name) % 3 + 1;
        EXPECT_EQ(path, Picture("preset_bg/Bass/" + std::to_string(k) + "/PRESET-INFO.png")) << name;
        bass.insert(path);
    }
    EXPECT_GT(bass.size(), 1u) << "the names spread over the pictures";
    // A type without pictures (an empty folder, none at all, a path) shows the default.
    for (const char* type : {"Empty", "Pad", "", "../../../../Shared", "Bass/1"})
        EXPECT_EQ(shownFor(type, "Warm Pad"), Picture("preset_bg/Default/PRESET-INFO.png")) << type;

    // The picture is drawn; a step to a Bass preset shows one of its pictures before it loads.
    const auto centre = [&] {
        return background.createComponentSnapshot(background.getLocalBounds()).getPixelAt(20, 20);
    };
    EXPECT_EQ(centre(), Colour(0));
    ASSERT_TRUE(mBrowser->SelectPresetAt(0));
    int row = 0;
    while (mBrowser->GetResultRows()[static_cast<std::size_t>(row)].mId.mName != "Deep Bass")
        ++row;
    ASSERT_TRUE(mBrowser->SelectPresetAt(row == 0 ? 1 : row - 1));
    Bar().Click(row == 0 ? Toolbar::kPrevious : Toolbar::kNext);
    ASSERT_TRUE(Bar().FlushStepLoad());
    EXPECT_EQ(centre(), Colour(static_cast<int>(std::hash<std::string>{}("Deep Bass") % 3 + 1)));
    // A missing default leaves the picture as it was.
    std::filesystem::remove(Picture("preset_bg/Default/PRESET-INFO.png"));
    const std::string before = background.GetImagePath("bg-image");
    EXPECT_EQ(shownFor("Pad", "Warm Pad"), before);
}

// The browser page shows the instrument's picture in the shared "Info Beauty Shot" once the
// editor is built, and leaves the host's browsing state as it was (an opening editor edits nothing the
// host sees); without the picture the page still builds.
TEST_F(PresetToolbarPictures, ThePageShowsTheInstrumentsPictureAndLeavesTheHostsBrowsingStateAlone)
{
    const std::string beauty = R"(<smartcomponent title="Info Beauty Shot" x="0" y="340" w="40" h="40"/>)";
    const std::string relative = "instruments/" + Norvane::JuceNorvaneLib::GetInstrumentDisplayName(2) + ".png";
    const std::string picture = Picture(relative);
    for (const bool present : {true, false})
    {
        SCOPED_TRACE(present);
        if (present)
            Put(relative, Colour(2));
        else
            std::filesystem::remove(picture);
        mPresets.mBrowseStates.clear();
        ASSERT_TRUE(Build("", "", PageWithHeaderElement() + beauty)) << mPresetBuilder->GetLastError();
        EXPECT_EQ(mPresetBuilder->FindComponent("Info Beauty Shot")->GetImagePath("bg-image"), present ? picture : "");
        EXPECT_EQ(mPresets.mBrowseStates, std::vector<double>{});
    }
}

// The toolbar's name in its states (whole; cut and edited; a cut multi-byte name) over the details'
// background of the preset's type, one row each, written as gallery-browser-toolbar.png.
TEST_F(PresetToolbarPictures, GalleryOfTheToolbarsNameAndTheDetailsBackground)
{
    const std::string backdrop = R"(<smartcomponent title="Backdrop" x="0" y="300" w="600" h="90" bg-color="FF1E2228"/>)"
                                 R"(<smartcomponent title="preset info viewer image background" x="0" y="340" w="40")"
                                 R"( h="40"/>)";
    ASSERT_TRUE(Build("", "", backdrop)) << mPresetBuilder->GetLastError();
    Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent& label = *mPresetBuilder->FindComponent(Toolbar::kNameLabel);
    struct State
    {
        std::string name;
        std::string type;
        bool modified;
        int width;
    };
    const std::vector<State> states = {
        {"Warm Pad", "Pad", false, 300},
        {"Atmospheric Evolving Layers", "Bass", true, 140},
        {"\xC3\x9C" "ber \xC3\x89t\xC3\xA9 Cr\xC3\xBFst\xC3\xA0l Pad \xCE\xA9", "Pad", true, 120},
    };
    juce::Image gallery(juce::Image::ARGB, 600, 90 * static_cast<int>(states.size()), true);
    for (std::size_t i = 0; i < states.size(); ++i)
    {
        const State& state = states[i];
        mPresets.mCurrentPreset.mId.mName = state.name;
        mPresets.mCurrentPreset.mId.mType = state.type;
        mPresets.mModified = state.modified;
        label.setSize(state.width, label.getHeight());
        Bar().OnPresetLoaded();
        const juce::Image row = UiTest::RenderSnapshot(*mRoot, {0, 300, 600, 90});
        juce::Graphics(gallery).drawImageAt(row, 0, 90 * static_cast<int>(i));
        const std::string shown = label.GetText();
        EXPECT_EQ(shown.size() < state.name.size(), state.width < 300) << shown;
        const int k = state.type == "Bass" ? static_cast<int>(std::hash<std::string>{}(state.name) % 3 + 1) : 0;
        EXPECT_TRUE(UiTest::PixelIs(row, 20, 60, Colour(k), 2)) << state.name;
    }
    UiTest::WriteGalleryPage(gallery, "gallery-browser-toolbar.png");
}

} // namespace
