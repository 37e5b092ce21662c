// The editor's interface on a site of its own: whether it shows and whether the engine is asked
// for its load, what a build does to the part views and how an unreadable description is shown,
// and what terminate's destruction takes with it.

#include "RunningInstrumentSupport.h"
#include "TempFolder.h"

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "EditorViews/IMainEditorSite.h"
#include "EditorViews/MainEditor.h"
#include "EditorHost/EditorGui.h"
#include "EditorHost/JucedBaseView.h"
#include "EditorHost/JucedUIBuilder.h"
#include "EditorHost/IEditorViewHost.h"
#include "EditorHost/JucedViewComp.h"
#include "ParamModel/ReservedIdTables.h"

#include <public.sdk/source/vst/vsteditcontroller.h>

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace RunningInstrument;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;

constexpr ParamId kMainEditorTestCpuId = 4006;
constexpr ParamId kMainEditorTestGuiVisibleId = 4014;
constexpr ParamId kMainEditorTestSlot1GuiVisibleId = 5014;
constexpr ParamId kMainEditorTestSlot2GuiVisibleId = 6014;

// Records what the editor tells it; the builders' services and the description are the test's.
class RecordingEditorSite final : public IMainEditorSite
{
public:
    bool IsReady() const override { return mInitialized; }
    bool IsInitialized() const override { return mInitialized; }
    std::shared_ptr<Norvane::JuceNorvaneLib::Performance::PerformanceManagerImpl> GetPerformanceRecorder() override
    {
        return nullptr;
    }

    bool LoadGuiDescription(bool checkCase) override
    {
        mCalls.push_back("load");
        return mEditor != nullptr && mEditor->BuildInterface(checkCase);
    }
    EditorBuildServices EditorBuild() override
    {
        if (mServices == nullptr)
            throw std::logic_error("no builder services on this site");
        return mServices();
    }
    std::uint32_t GetSlotCount() const override { return 3; }
    std::string GetGuiDescriptionPath() const override { return mDescription; }
    std::string GetResourcesVersion() const override { return mResourcesVersion; }
    SamplesManager* GetSamplesManager(std::uint32_t /*slot*/) override { return nullptr; }
    bool HasStandaloneHost() const override { return false; }
    void RefreshMacroSourceLabels(bool ignorePageChanges) override
    {
        mCalls.push_back(ignorePageChanges ? "labels held" : "labels shown");
        if (!ignorePageChanges && mLabelsFail)
            throw std::runtime_error("the labels could not be read");
    }
    void StopIgnoringMacroPageChanges() override { mCalls.push_back("pages heard"); }
    void CloseSlotView(std::uint32_t slot, bool notify) override
    {
        mCalls.push_back("close " + std::to_string(slot) + (notify ? " notify" : ""));
    }
    bool IsSlotViewOpen(std::uint32_t slot) const override { return slot == mOpenSlotView; }

    void RestoreEditorSettings() override { mCalls.push_back("restore"); }
    void AnnounceAllValues() override { mCalls.push_back("announce all"); }
    void AnnounceUnheardValues() override { mCalls.push_back("announce unheard"); }
    void RunDeferredCalls() override { mCalls.push_back("deferred"); }
    void StartColourRefresh() override { mCalls.push_back("colours"); }
    bool IsSampleRateSupported() const override
    {
        if (mRateCheckFails)
            throw std::runtime_error("the rate could not be read");
        return mRateSupported;
    }
    void NotifySampleRateUnsupported() override
    {
        mCalls.push_back("rate notice");
        if (mRateNoticeFails)
            throw std::runtime_error("the notice could not be shown");
    }

    std::optional<ParamId> GetReservedInternalId(std::int32_t index) const override
    {
        const auto found = mReservedIds.find(index);
        return found != mReservedIds.end() ? std::optional<ParamId>(found->second) : std::nullopt;
    }
    void WriteInternal(ParamId id, float value) override
    {
        const std::string shown = value == 1.0f ? " on" : value == 0.0f ? " off" : " " + std::to_string(value);
        if (id == kMainEditorTestGuiVisibleId)
            mCalls.push_back("visible" + shown);
        else if (const auto slot = mSlotGuiVisibleIds.find(id); slot != mSlotGuiVisibleIds.end())
            mCalls.push_back("visible " + std::to_string(slot->second) + shown);
        else
            mCalls.push_back("write " + std::to_string(id) + " " + std::to_string(value));
    }
    std::int32_t GetHostApplicationCode() const override { return mHostCode; }
    // The listeners of the test's table, the commands among them where they listen.
    std::size_t CountListenersBesidesReservedCommands(ParamId id) const override
    {
        const auto found = mListeners.find(id);
        const std::size_t all = found != mListeners.end() ? found->second : 0;
        return all - (mHeardByCommands.contains(id) ? 1 : 0);
    }
    // One control of the interface listens to the load, the commands not.
    void ShowLoadByAControl(bool shown) { mListeners[kMainEditorTestCpuId] = shown ? 1 : 0; }
    void SetCpuLoadWanted(bool wanted) override { mCalls.push_back(wanted ? "load wanted" : "load not wanted"); }
    bool IsCpuLoadWanted() const override { return mEngineSendsLoad; }
    void StartKeyboardFocusTimer() override { mCalls.push_back("focus on"); }
    void StopKeyboardFocusTimer() override { mCalls.push_back("focus off"); }
    std::int32_t GetCurrentPart() const override { return mCurrentPart; }
    std::optional<ParamId> GetLiveSlotReservedInternalId(std::int32_t index, std::uint32_t slot) const override
    {
        if (index != ReservedInternal::GuiVisible)
            return std::nullopt;
        for (const auto& [id, heldBy] : mSlotGuiVisibleIds)
            if (heldBy == slot)
                return id;
        return std::nullopt;
    }

    void ShareGui(EditorGui* gui) override { mSharedGuis.push_back({gui, mCalls.size()}); }
    void ShareBuilder(JucedUIBuilder* builder) override { mSharedBuilders.push_back(builder); }

    MainEditor* mEditor = nullptr;
    std::function<EditorBuildServices()> mServices;
    std::string mDescription;
    std::string mResourcesVersion;
    bool mInitialized = true;
    bool mLabelsFail = false;
    std::map<std::int32_t, ParamId> mReservedIds{{ReservedInternal::Cpu, kMainEditorTestCpuId},
                                                 {ReservedInternal::GuiVisible, kMainEditorTestGuiVisibleId}};
    // The parts' "GUI Visible" the live set holds, by id.
    std::map<ParamId, std::uint32_t> mSlotGuiVisibleIds{{kMainEditorTestSlot1GuiVisibleId, 1},
                                                        {kMainEditorTestSlot2GuiVisibleId, 2}};
    std::map<ParamId, std::size_t> mListeners;
    std::set<ParamId> mHeardByCommands;
    std::int32_t mHostCode = 0;
    bool mEngineSendsLoad = false;
    std::int32_t mCurrentPart = 0;
    std::uint32_t mOpenSlotView = 0;
    bool mRateSupported = true;
    bool mRateCheckFails = false;
    bool mRateNoticeFails = false;
    std::vector<std::string> mCalls;
    // Each interface handed to the part views, with how many of mCalls came before it.
    std::vector<std::pair<EditorGui*, std::size_t>> mSharedGuis;
    // Each builder handed to the user's notices, in order.
    std::vector<JucedUIBuilder*> mSharedBuilders;
};

TEST(MainEditorTest, TheVisibleFlagAndTheLoadReadOutFollowTheEditorAndTheControlsThatShowTheLoad)
{
    struct Case
    {
        const char* name;
        bool visible;
        bool controlsShowLoad;
        bool initialized;
        std::int32_t part;
        std::uint32_t openSlotView;
        bool loadShown;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases{
        {"shown without a control of the load", true, false, true, 0, 0, false,
         {"load not wanted", "focus on", "visible on"}},
        {"shown with a control of the load", true, true, true, 0, 0, true, {"load wanted", "focus on", "visible on"}},
        {"hidden, a control of the load notwithstanding", false, true, true, 0, 0, false,
         {"load not wanted", "focus off", "visible off"}},
        {"before initialisation only the engine hears", true, true, false, 1, 1, true, {"load wanted"}},
        {"the edited part's built view hears of it too", true, false, true, 2, 2, false,
         {"load not wanted", "focus on", "visible on", "visible 2 on"}},
        {"the edited part's view is not built", false, false, true, 1, 0, false,
         {"load not wanted", "focus off", "visible off"}},
        {"another part's view is built", true, false, true, 1, 2, false, {"load not wanted", "focus on", "visible on"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingEditorSite site;
        site.ShowLoadByAControl(c.controlsShowLoad);
        site.mInitialized = c.initialized;
        site.mCurrentPart = c.part;
        site.mOpenSlotView = c.openSlotView;
        MainEditor editor(site);
        ASSERT_FALSE(editor.IsVisible());
        ASSERT_FALSE(editor.IsCpuLoadShown());

        editor.SetVisible(c.visible);
        EXPECT_EQ(editor.IsVisible(), c.visible);
        EXPECT_EQ(editor.IsCpuLoadShown(), c.loadShown);
        EXPECT_EQ(site.mCalls, c.calls);

        // Hiding always withdraws the wish for the load, whatever showed it.
        site.mCalls.clear();
        editor.SetVisible(false);
        EXPECT_FALSE(editor.IsCpuLoadShown());
        ASSERT_FALSE(site.mCalls.empty());
        EXPECT_EQ(site.mCalls.front(), "load not wanted");
    }

    // Whether the load is sent is the engine's answer, not the editor's wish.
    RecordingEditorSite site;
    MainEditor editor(site);
    site.mEngineSendsLoad = true;
    EXPECT_TRUE(editor.IsCpuLoadSent());
    site.mEngineSendsLoad = false;
    site.ShowLoadByAControl(true);
    editor.SetVisible(true);
    EXPECT_FALSE(editor.IsCpuLoadSent());
}

// The host's attach and removal of the view tell the engine through "GUI Visible" alone: the
// window's showing (the focus, the load, the part's view) is SetVisible's.
TEST(MainEditorTest, TheHostsAttachAndRemovalOfTheViewWriteOnlyTheInstrumentsGuiVisible)
{
    RecordingEditorSite site;
    site.ShowLoadByAControl(true);
    site.mCurrentPart = 2;
    site.mOpenSlotView = 2;
    MainEditor editor(site);

    editor.EditorAttached();
    EXPECT_EQ(site.mCalls, std::vector<std::string>{"visible on"});
    EXPECT_FALSE(editor.IsVisible());
    EXPECT_FALSE(editor.IsCpuLoadShown());

    editor.EditorRemoved();
    EXPECT_EQ(site.mCalls, (std::vector<std::string>{"visible on", "visible off"}));
}

// An instrument or a part without "GUI Visible" is written nothing, and the rest of the showing goes on.
TEST(MainEditorTest, AGuiVisibleTheInstrumentOrThePartLacksIsNotWritten)
{
    struct Case
    {
        const char* name;
        bool instrumentHasIt;
        bool partHasIt;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases{
        {"both have it", true, true, {"load not wanted", "focus on", "visible on", "visible 2 on"}},
        {"the instrument lacks it", false, true, {"load not wanted", "focus on", "visible 2 on"}},
        {"the part lacks it", true, false, {"load not wanted", "focus on", "visible on"}},
        {"neither has it", false, false, {"load not wanted", "focus on"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingEditorSite site;
        site.mCurrentPart = 2;
        site.mOpenSlotView = 2;
        if (!c.instrumentHasIt)
            site.mReservedIds.erase(ReservedInternal::GuiVisible);
        if (!c.partHasIt)
            site.mSlotGuiVisibleIds.erase(kMainEditorTestSlot2GuiVisibleId);
        MainEditor editor(site);

        editor.SetVisible(true);
        EXPECT_EQ(site.mCalls, c.shown);
        site.mCalls.clear();
        editor.EditorAttached();
        EXPECT_EQ(site.mCalls, c.instrumentHasIt ? std::vector<std::string>{"visible on"} : std::vector<std::string>{});
    }
}

// The reserved commands may listen to the load parameter themselves: only another listener, in
// the live set or the one a load fills, is a control of the interface that shows it.
TEST(MainEditorTest, OnlyAListenerBesidesTheReservedCommandsCountsAsAControlThatShowsTheLoad)
{
    struct Case
    {
        const char* name;
        bool hasLoadParameter;
        std::size_t listeners;
        bool heardByCommands;
        bool loadShown;
    };
    for (const Case& c : {Case{"an instrument without the load parameter", false, 3, false, false},
                          Case{"nobody listens", true, 0, false, false},
                          Case{"only the commands listen", true, 1, true, false},
                          Case{"a control listens", true, 1, false, true},
                          Case{"a control beside the commands", true, 2, true, true}})
    {
        SCOPED_TRACE(c.name);
        RecordingEditorSite site;
        if (!c.hasLoadParameter)
            site.mReservedIds.erase(ReservedInternal::Cpu);
        site.mListeners[kMainEditorTestCpuId] = c.listeners;
        if (c.heardByCommands)
            site.mHeardByCommands.insert(kMainEditorTestCpuId);
        MainEditor editor(site);
        editor.SetVisible(true);
        EXPECT_EQ(editor.IsCpuLoadShown(), c.loadShown);
        ASSERT_FALSE(site.mCalls.empty());
        EXPECT_EQ(site.mCalls.front(), c.loadShown ? "load wanted" : "load not wanted");
    }
}

// What the view asks of the plug-in; the test connects the view through the editor itself.
class MainEditorTestViewHost final : public IEditorViewHost
{
public:
    Steinberg::Vst::EditController& GetEditController() override { return *mController; }
    bool ConnectEditorView(JucedBaseView& /*view*/) override { return false; }
    void ReloadGuiDescription() override {}
    void SetGuiVisible(bool /*visible*/) override {}
    bool IsLive() const override { return true; }
    void OpenViewChanged(JucedBaseView* /*view*/) override {}
    bool IsStandalone() const override { return false; }
    bool IsNksHost() const override { return false; }
    bool TakeViewModeChanged() override { return false; }
    std::int32_t GetHostApplication() const override { return 0; }
    UndoSystem& GetUndo() override { throw std::logic_error("no undo history on this host"); }
    ParamMappingMgr& GetMacros() override { throw std::logic_error("no macros on this host"); }
    void OpenAudioSettings() override {}

private:
    Steinberg::IPtr<Steinberg::Vst::EditController> mController =
        Steinberg::owned(new Steinberg::Vst::EditController);
};

// A description of one slot view, 300 x 200, written to path.
void WriteMainEditorTestGui(const std::filesystem::path& path)
{
    std::ofstream(path) << R"(<?xml version="1.0" encoding="UTF-8"?>
<rootnode syntax_version="2">
	<constants></constants>
	<components x="0" y="0" w="300" h="200">
		<smartcomponent title="Slot 1 View" x="0" y="0" w="10" h="10"/>
	</components>
	<actions></actions>
</rootnode>
)";
}

// Runs on the message thread.
void CheckTheEditorBeforeABuild()
{
    RecordingEditorSite site;
    MainEditor editor(site);
    EXPECT_EQ(editor.GetGui(), nullptr);
    EXPECT_EQ(editor.GetRootView(), nullptr);
    EXPECT_EQ(editor.GetBuilder(), nullptr);
    EXPECT_THROW(editor.GetUIBuilder(), std::runtime_error);
    EXPECT_EQ(editor.CreateUIBuilder(0, nullptr), nullptr) << "no root to build into";
    EXPECT_EQ(editor.FindBuiltWidget("First Start MessagePopup"), nullptr);
    EXPECT_FALSE(editor.IsPresetSaveDialogShowing());

    editor.Destroy();
    EXPECT_TRUE(site.mCalls.empty()) << "no part view to give back";
    EXPECT_EQ(editor.GetGui(), nullptr);
}

class MainEditorOnSiteTest : public RunningInstrumentTest
{
};

TEST_F(MainEditorOnSiteTest, BeforeABuildThereIsNoInterfaceTheBuilderIsRefusedAndDestroyAsksNothing)
{
    // The instrument only brings up the message thread the destruction holds.
    MakeInstance();
    OnMessageThread([] { CheckTheEditorBeforeABuild(); });
}

// The editor without an instrument: the test's own thread serves the toolkit.
class MainEditorOnItsThreadTest : public ::testing::Test
{
protected:
    MainEditorOnItsThreadTest() { juce::MessageManager::getInstance(); }
    ~MainEditorOnItsThreadTest() override { juce::MessageManager::deleteInstance(); }
};

TEST_F(MainEditorOnItsThreadTest, BeforeABuildThereIsNoInterfaceTheBuilderIsRefusedAndDestroyAsksNothing)
{
    ASSERT_TRUE(juce::MessageManager::getInstance()->isThisTheMessageThread());
    CheckTheEditorBeforeABuild();
}

// The builders are the plug-in's own (they need its parameters and macros), made over a running
// instrument's services; the editor reaches nothing of the instrument but through the site.
TEST_F(MainEditorOnSiteTest, ABuildGivesThePartViewsBackFirstShowsWhyItFailedAndDestroyTakesTheInterfaceWithIt)
{
    BaseController& instrument = MakeInstance();
    TestSupport::TempFolder folder;
    const std::filesystem::path readable = folder.Path() / "MainEditorTest_gui.xml";
    WriteMainEditorTestGui(readable);

    OnMessageThread([&] {
        RecordingEditorSite site;
        site.mServices = [&] { return instrument.EditorBuild(); };
        MainEditor editor(site);
        site.mEditor = &editor;

        struct Case
        {
            const char* name;
            std::filesystem::path description;
            bool built;
        };
        for (const Case& c : {Case{"a missing description", folder.Path() / "NoSuch_gui.xml", false},
                              Case{"a readable description", readable, true},
                              Case{"a build again after a good one", folder.Path() / "NoSuch_gui.xml", false}})
        {
            SCOPED_TRACE(c.name);
            site.mCalls.clear();
            site.mSharedBuilders.clear();
            site.mDescription = c.description.string();
            EXPECT_EQ(editor.BuildInterface(false), c.built);
            // The notices let go of the old builder before it goes and hold the new one, a failed
            // build's too (its popup may still tell the user).
            EXPECT_EQ(site.mSharedBuilders, (std::vector<JucedUIBuilder*>{nullptr, editor.GetBuilder()}));

            // The part views live in the tree built again: they are given back, silently, first.
            const std::vector<std::string> closed{"close 1", "close 2"};
            EXPECT_EQ(site.mCalls, closed) << "no view is open: nothing is announced";
            ASSERT_NE(editor.GetGui(), nullptr);
            EXPECT_EQ(editor.GetGui()->mBuilt, c.built);
            ASSERT_NE(editor.GetRootView(), nullptr);
            ASSERT_NE(editor.GetBuilder(), nullptr);
            EXPECT_EQ(editor.GetUIBuilder(), editor.GetBuilder());
            if (c.built)
            {
                EXPECT_EQ(editor.GetRootView()->getWidth(), 300);
                EXPECT_EQ(editor.GetRootView()->getHeight(), 200);
            }
            else
            {
                // The error screen is large enough to read, whatever the description declared.
                EXPECT_GE(editor.GetRootView()->getWidth(), JucedBaseView::kErrorScreenWidth);
                EXPECT_GE(editor.GetRootView()->getHeight(), JucedBaseView::kErrorScreenHeight);
            }
        }

        // The part views are handed the interface once, as it is made; a build again keeps it.
        ASSERT_EQ(site.mSharedGuis.size(), 1u);
        EXPECT_EQ(site.mSharedGuis[0].first, editor.GetGui());

        SmartComponent* root = editor.GetRootView();
        EXPECT_NE(editor.CreateUIBuilder(1, root), nullptr) << "a part slot's builder";
        EXPECT_EQ(editor.CreateUIBuilder(3, root), nullptr) << "there is no slot 3";

        site.mCalls.clear();
        editor.Destroy();
        const std::vector<std::string> destroyed{"close 1", "close 2"};
        EXPECT_EQ(site.mCalls, destroyed);
        EXPECT_EQ(editor.GetGui(), nullptr);
        // The part views lose the interface only after they were closed into it.
        ASSERT_EQ(site.mSharedGuis.size(), 2u);
        EXPECT_EQ(site.mSharedGuis[1], (std::pair<EditorGui*, std::size_t>{nullptr, destroyed.size()}));
        ASSERT_FALSE(site.mSharedBuilders.empty());
        EXPECT_EQ(site.mSharedBuilders.back(), nullptr) << "the notices hold no builder once it went";
        EXPECT_EQ(editor.GetRootView(), nullptr);
        EXPECT_THROW(editor.GetUIBuilder(), std::runtime_error);
    });
}

// The host's open view takes the interface: built at the first opening, the macros' labels held
// while it is bound (shown again even when their refresh fails), and after the opening the host's
// code written for the description; a view that is not the open one is refused.
TEST_F(MainEditorOnSiteTest, TheOpenViewTakesTheInterfaceWithTheMacroLabelsHeldAndThenTheHostsCodeIsWritten)
{
    constexpr ParamId kHostTypeId = 4015;
    constexpr std::int32_t kHostTypeIndex = ReservedInternal::GuiVisible + 1;
    BaseController& instrument = MakeInstance();
    TestSupport::TempFolder folder;
    const std::filesystem::path description = folder.Path() / "MainEditorTest_open_gui.xml";
    WriteMainEditorTestGui(description);

    OnMessageThread([&] {
        MainEditorTestViewHost host;
        Steinberg::IPtr<JucedBaseView> view = Steinberg::owned(new JucedBaseView(host, nullptr, nullptr, false));
        Steinberg::IPtr<JucedBaseView> other = Steinberg::owned(new JucedBaseView(host, nullptr, nullptr, false));
        RecordingEditorSite site;
        site.mServices = [&] { return instrument.EditorBuild(); };
        site.mDescription = description.string();
        site.mHostCode = 94;
        site.mReservedIds[kHostTypeIndex] = kHostTypeId;
        MainEditor editor(site);
        site.mEditor = &editor;

        editor.UseOpenView(view.get());
        EXPECT_FALSE(editor.ConnectView(*other)) << "not the open view";
        site.mInitialized = false;
        EXPECT_FALSE(editor.ConnectView(*view)) << "not ready";
        EXPECT_TRUE(site.mCalls.empty());
        site.mInitialized = true;

        ASSERT_TRUE(editor.ConnectView(*view));
        const std::string hostCode = "write " + std::to_string(kHostTypeId) + " " + std::to_string(94.0f / 47.0f);
        const std::vector<std::string> firstOpening{"load", "close 1", "close 2", "labels held", "restore",
                                                    "announce all", "deferred", "labels shown", "colours", hostCode};
        EXPECT_EQ(site.mCalls, firstOpening);
        EXPECT_TRUE(view->IsInterfaceConnected());
        EXPECT_EQ(editor.GetRootView()->getWidth(), 300);
        // The builder and its widgets are handed out only while the host holds the view open.
        struct OpenCase
        {
            const char* name;
            JucedBaseView* open;
            bool handedOut;
        };
        for (const OpenCase& c : {OpenCase{"the view open", view.get(), true}, OpenCase{"none open", nullptr, false}})
        {
            SCOPED_TRACE(c.name);
            editor.UseOpenView(c.open);
            EXPECT_EQ(editor.GetOpenEditorBuilder(), c.handedOut ? editor.GetBuilder() : nullptr);
            EXPECT_EQ(editor.FindOpenEditorWidget("Slot 1 View"),
                      c.handedOut ? editor.FindBuiltWidget("Slot 1 View") : nullptr);
        }
        EXPECT_NE(editor.FindBuiltWidget("Slot 1 View"), nullptr);
        editor.UseOpenView(view.get());

        // The kept interface is placed again: only what was stored silently is told, and a refresh
        // of the labels that fails lets the macros hear the pages again.
        site.mCalls.clear();
        site.mLabelsFail = true;
        site.mReservedIds.erase(kHostTypeIndex);
        ASSERT_TRUE(editor.ConnectView(*view));
        const std::vector<std::string> again{"labels held", "restore",     "announce unheard", "deferred",
                                             "labels shown", "pages heard", "colours"};
        EXPECT_EQ(site.mCalls, again) << "no host code without its parameter";

        editor.Destroy();
        EXPECT_EQ(editor.GetGui(), nullptr);
        editor.UseOpenView(nullptr);
    });
}

// After each placing the host's keyboard lights are refreshed first, then an unsupported rate is
// told; a rate that cannot be read or a notice that cannot be shown is logged and the host still
// gets its editor, with the host's code written after it.
TEST_F(MainEditorOnSiteTest, EachOpeningRefreshesTheKeyboardLightsAndTellsAnUnsupportedRateWhoseFailureCostsNoEditor)
{
    constexpr ParamId kHostTypeId = 4015;
    constexpr std::int32_t kHostTypeIndex = ReservedInternal::GuiVisible + 1;
    BaseController& instrument = MakeInstance();
    TestSupport::TempFolder folder;
    const std::filesystem::path description = folder.Path() / "MainEditorTest_rate_gui.xml";
    WriteMainEditorTestGui(description);

    OnMessageThread([&] {
        MainEditorTestViewHost host;
        Steinberg::IPtr<JucedBaseView> view = Steinberg::owned(new JucedBaseView(host, nullptr, nullptr, false));
        RecordingEditorSite site;
        site.mServices = [&] { return instrument.EditorBuild(); };
        site.mDescription = description.string();
        site.mHostCode = 47;
        site.mReservedIds[kHostTypeIndex] = kHostTypeId;
        MainEditor editor(site);
        site.mEditor = &editor;
        editor.UseOpenView(view.get());
        const std::string hostCode = "write " + std::to_string(kHostTypeId) + " " + std::to_string(1.0f);

        struct Case
        {
            const char* name;
            bool supported;
            bool checkFails;
            bool noticeFails;
            std::vector<std::string> finish;
        };
        const std::vector<Case> cases{
            {"a supported rate", true, false, false, {"colours", hostCode}},
            {"an unsupported rate", false, false, false, {"colours", "rate notice", hostCode}},
            {"a notice that cannot be shown", false, false, true, {"colours", "rate notice", hostCode}},
            {"a rate that cannot be read", true, true, false, {"colours", hostCode}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            site.mRateSupported = c.supported;
            site.mRateCheckFails = c.checkFails;
            site.mRateNoticeFails = c.noticeFails;
            site.mCalls.clear();
            ASSERT_TRUE(editor.ConnectView(*view));
            const auto labelsShown = std::find(site.mCalls.begin(), site.mCalls.end(), "labels shown");
            ASSERT_NE(labelsShown, site.mCalls.end());
            EXPECT_EQ(std::vector<std::string>(std::next(labelsShown), site.mCalls.end()), c.finish)
                << "the placing is done before";
            EXPECT_TRUE(view->IsInterfaceConnected());
        }

        editor.Destroy();
        editor.UseOpenView(nullptr);
    });
}

// The save dialog holds the sound it was opened on: it shows by itself, or with the popup container
// it is in; an interface without one never shows it.
TEST_F(MainEditorOnSiteTest, ThePresetSaveDialogShowsByItselfOrWithThePopupContainerItIsIn)
{
    BaseController& instrument = MakeInstance();
    TestSupport::TempFolder folder;
    const std::filesystem::path without = folder.Path() / "MainEditorTest_plain_gui.xml";
    WriteMainEditorTestGui(without);
    // The shipped dialog, which builds only with the fields it saves.
    std::ifstream shipped(std::filesystem::path(sBundle->ResourcesFolder()) / "Tarsel3_gui.xml");
    const std::string shippedText((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    const std::size_t dialogStart = shippedText.find("<preset-save-popup ");
    const std::size_t dialogEnd = shippedText.find("</preset-save-popup>", dialogStart);
    ASSERT_NE(dialogStart, std::string::npos);
    ASSERT_NE(dialogEnd, std::string::npos);
    const std::string dialog = shippedText.substr(dialogStart, dialogEnd + std::strlen("</preset-save-popup>") - dialogStart);
    const auto writeDescription = [&](const std::filesystem::path& path, const std::string& components) {
        std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rootnode syntax_version=\"2\">\n"
                            << "<constants></constants>\n<components x=\"0\" y=\"0\" w=\"1000\" h=\"800\">\n"
                            << components << "\n</components>\n<actions></actions>\n</rootnode>\n";
    };
    const std::filesystem::path alone = folder.Path() / "MainEditorTest_dialog_gui.xml";
    writeDescription(alone, dialog);
    const std::filesystem::path contained = folder.Path() / "MainEditorTest_contained_gui.xml";
    writeDescription(contained, "<toplevel title=\"MainEditorTest Popups\" x=\"0\" y=\"0\" w=\"1000\" h=\"800\" hide=\"1\">\n" +
                                    dialog + "\n</toplevel>");

    OnMessageThread([&] {
        RecordingEditorSite site;
        site.mServices = [&] { return instrument.EditorBuild(); };
        MainEditor editor(site);
        site.mEditor = &editor;

        site.mDescription = without.string();
        ASSERT_TRUE(editor.BuildInterface(false)) << editor.GetBuilder()->GetLastError();
        EXPECT_FALSE(editor.IsPresetSaveDialogShowing()) << "no dialog";

        for (const std::filesystem::path& description : {alone, contained})
        {
            SCOPED_TRACE(description.filename().string());
            site.mDescription = description.string();
            ASSERT_TRUE(editor.BuildInterface(false)) << editor.GetBuilder()->GetLastError();
            SmartComponent* dialog = editor.FindBuiltWidget("PresetSavePopup");
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog, editor.GetBuilder()->FindComponent("PresetSavePopup"));
            EXPECT_FALSE(editor.IsPresetSaveDialogShowing()) << "hidden";
            dialog->setVisible(true);
            EXPECT_TRUE(editor.IsPresetSaveDialogShowing());
            dialog->setVisible(false);
            if (SmartComponent* container = editor.FindBuiltWidget("MainEditorTest Popups"))
            {
                container->setVisible(true);
                EXPECT_TRUE(editor.IsPresetSaveDialogShowing()) << "the dialog shows with its container";
                container->setVisible(false);
            }
            else
            {
                EXPECT_EQ(description, alone) << "the container was not built";
            }
        }
        editor.Destroy();
    });
}

} // namespace
