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
#include "EditorHost/JucedViewComp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace RunningInstrument;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;

// Records what the editor tells it; the builders' services and the description are the test's.
class RecordingEditorSite final : public IMainEditorSite
{
public:
    bool IsReady() const override { return mInitialized; }
    bool IsInitialized() const override { return mInitialized; }
    JucedBaseView* GetOpenView() const override { return nullptr; }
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
    ParamMappingMgr& GetMacroMappings() override { throw std::logic_error("no view is bound on this site"); }
    void CloseSlotView(std::uint32_t slot, bool notify) override
    {
        mCalls.push_back("close " + std::to_string(slot) + (notify ? " notify" : ""));
    }
    bool IsSlotViewOpen(std::uint32_t slot) const override { return slot == mOpenSlotView; }

    void RestoreEditorSettings() override { mCalls.push_back("restore"); }
    void AnnounceAllValues() override { mCalls.push_back("announce all"); }
    void AnnounceUnheardValues() override { mCalls.push_back("announce unheard"); }
    void RunDeferredCalls() override { mCalls.push_back("deferred"); }
    void FinishOpening() override { mCalls.push_back("finish"); }

    bool IsCpuLoadShownByControls() const override { return mControlsShowLoad; }
    void SetCpuLoadWanted(bool wanted) override { mCalls.push_back(wanted ? "load wanted" : "load not wanted"); }
    bool IsCpuLoadWanted() const override { return mEngineSendsLoad; }
    void RequestKeyboardFocus(bool on) override { mCalls.push_back(on ? "focus on" : "focus off"); }
    void WriteGuiVisible(bool shown) override { mCalls.push_back(shown ? "visible on" : "visible off"); }
    std::int32_t GetCurrentPart() const override { return mCurrentPart; }
    void WriteSlotGuiVisible(std::uint32_t slot, bool shown) override
    {
        mCalls.push_back("visible " + std::to_string(slot) + (shown ? " on" : " off"));
    }

    void LetGoOfKeptView() override { mCalls.push_back("let go"); }

    MainEditor* mEditor = nullptr;
    std::function<EditorBuildServices()> mServices;
    std::string mDescription;
    std::string mResourcesVersion;
    bool mInitialized = true;
    bool mControlsShowLoad = false;
    bool mEngineSendsLoad = false;
    std::int32_t mCurrentPart = 0;
    std::uint32_t mOpenSlotView = 0;
    std::vector<std::string> mCalls;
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
        site.mControlsShowLoad = c.controlsShowLoad;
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
    site.mControlsShowLoad = true;
    editor.SetVisible(true);
    EXPECT_FALSE(editor.IsCpuLoadSent());
}

// The host's attach and removal of the view tell the engine through "GUI Visible" alone: the
// window's showing (the focus, the load, the part's view) is SetVisible's.
TEST(MainEditorTest, TheHostsAttachAndRemovalOfTheViewWriteOnlyTheInstrumentsGuiVisible)
{
    RecordingEditorSite site;
    site.mControlsShowLoad = true;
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

class MainEditorOnSiteTest : public RunningInstrumentTest
{
};

TEST_F(MainEditorOnSiteTest, BeforeABuildThereIsNoInterfaceTheBuilderIsRefusedAndDestroyOnlyLetsTheKeptViewGo)
{
    // The instrument only brings up the message thread the destruction holds.
    MakeInstance();
    OnMessageThread([&] {
        RecordingEditorSite site;
        MainEditor editor(site);
        EXPECT_EQ(editor.GetGui(), nullptr);
        EXPECT_EQ(editor.GetRootView(), nullptr);
        EXPECT_EQ(editor.GetBuilder(), nullptr);
        EXPECT_THROW(editor.GetUIBuilder(), std::runtime_error);
        EXPECT_EQ(editor.CreateUIBuilder(0, nullptr), nullptr) << "no root to build into";

        editor.Destroy();
        EXPECT_EQ(site.mCalls, std::vector<std::string>{"let go"}) << "no part view to give back";
        EXPECT_EQ(editor.GetGui(), nullptr);
    });
}

// The builders are the plug-in's own (they need its parameters and macros), made over a running
// instrument's services; the editor reaches nothing of the instrument but through the site.
TEST_F(MainEditorOnSiteTest, ABuildGivesThePartViewsBackFirstShowsWhyItFailedAndDestroyTakesTheInterfaceWithIt)
{
    BaseController& instrument = MakeInstance();
    TestSupport::TempFolder folder;
    const std::filesystem::path readable = folder.Path() / "MainEditorTest_gui.xml";
    std::ofstream(readable) << R"(<?xml version="1.0" encoding="UTF-8"?>
<rootnode syntax_version="2">
	<constants></constants>
	<components x="0" y="0" w="300" h="200">
		<smartcomponent title="Slot 1 View" x="0" y="0" w="10" h="10"/>
	</components>
	<actions></actions>
</rootnode>
)";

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
            site.mDescription = c.description.string();
            EXPECT_EQ(editor.BuildInterface(false), c.built);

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

        SmartComponent* root = editor.GetRootView();
        EXPECT_NE(editor.CreateUIBuilder(1, root), nullptr) << "a part slot's builder";
        EXPECT_EQ(editor.CreateUIBuilder(3, root), nullptr) << "there is no slot 3";

        site.mCalls.clear();
        editor.Destroy();
        const std::vector<std::string> destroyed{"let go", "close 1", "close 2"};
        EXPECT_EQ(site.mCalls, destroyed);
        EXPECT_EQ(editor.GetGui(), nullptr);
        EXPECT_EQ(editor.GetRootView(), nullptr);
        EXPECT_THROW(editor.GetUIBuilder(), std::runtime_error);
    });
}

} // namespace
