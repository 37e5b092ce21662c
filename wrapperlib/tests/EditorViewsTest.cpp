// The editor's views on a site of their own: the calls that wait for an editor (queued, run in
// order and each once, a throw stopping the run with the rest kept), a part slot's view built
// into an interface the test holds, docking the part's toolbar and settings panel, telling the
// site of its values and visibility, and given back on close; the edited part's instrument read
// from the current preset's parts; and the editor's own commands.

#include "RunningInstrumentSupport.h"
#include "TempFolder.h"

#include "DeclarativeUI/Builder/UIBuilder.h"
#include "EditorViews/EditorViews.h"
#include "EditorViews/IEditorViewsSite.h"
#include "ParamModel/ReservedIdTables.h"
#include "Params/ParamChangeOrigin.h"
#include "Preset/PresetData.h"
#include "EditorHost/EditorGui.h"
#include "EditorHost/JucedUIBuilder.h"
#include "EditorHost/JucedViewComp.h"

#include "CSingleton.h"
#include "Resources.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace RunningInstrument;
using Norvane::JuceNorvaneLib::PresetDataId;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;

// Records what the views tell it; the interface and the builders' services are the test's to give.
class RecordingSite final : public IEditorViewsSite
{
public:
    EditorBuildServices EditorBuild() override
    {
        if (mServices == nullptr)
            throw std::logic_error("no builder services on this site");
        return mServices();
    }
    Norvane::JuceNorvaneLib::Performance::PerformanceManagerImpl* GetPerformanceRecorder() override
    {
        return nullptr;
    }
    void AnnounceSlotValues(std::uint32_t slot) override { mCalls.push_back("announce " + std::to_string(slot)); }
    std::optional<ParamId> GetLiveSlotReservedInternalId(std::int32_t index, std::uint32_t slot) const override
    {
        if (index != ReservedInternal::GuiVisible)
            return std::nullopt;
        for (const auto& [id, heldBy] : mSlotGuiVisibleIds)
            if (heldBy == slot)
                return id;
        return std::nullopt;
    }
    bool IsTerminating() const override { return mTerminating; }

    const std::vector<PresetDataId>* GetCurrentPresetParts() const override
    {
        return mPresetParts ? &*mPresetParts : nullptr;
    }
    std::string GetInstrumentName(std::int32_t instrument) const override
    {
        return "Instrument" + std::to_string(instrument);
    }
    std::string GetInstrumentSplashName(std::int32_t instrument) override
    {
        mCalls.push_back("splash " + std::to_string(instrument));
        return "Splash" + std::to_string(instrument);
    }
    bool IsSlotPlaying(std::uint32_t /*slot*/) const override { return mSlotPlaying; }
    bool BuildPluginSlotView(std::uint32_t slot, const std::string& instrumentName, bool /*checkCase*/) override
    {
        mCalls.push_back("build " + std::to_string(slot) + " " + instrumentName);
        return mBuildSucceeds;
    }
    void ClosePluginSlotView(std::uint32_t slot, bool notify) override
    {
        mCalls.push_back("close " + std::to_string(slot) + (notify ? " notify" : ""));
    }

    JucedBaseView* GetOpenView() const override { return nullptr; }
    ParamId GetLiveEditorSettingId(std::int32_t index) const override
    {
        const auto found = mLiveSettingIds.find(index);
        return found != mLiveSettingIds.end() ? found->second : kNoParamId;
    }
    std::optional<ParamId> GetEditorSettingId(std::int32_t index) const override
    {
        const auto found = mSettingIds.find(index);
        return found != mSettingIds.end() ? std::optional<ParamId>(found->second) : std::nullopt;
    }
    const BaseParameter* FindParam(ParamId /*id*/) const override { return nullptr; }
    std::optional<ParamValue> GetParamValue(ParamId id) const override
    {
        const auto found = mValues.find(id);
        return found != mValues.end() ? std::optional<ParamValue>(ParamValue(found->second)) : std::nullopt;
    }
    // Ten items: a value selects the tenth it falls in.
    std::int32_t ItemIndexOf(ParamId /*id*/, float value) const override
    {
        return static_cast<std::int32_t>(value * 10.0f + 0.001f);
    }
    std::optional<float> GetSavedGuiValue(const std::string& name) const override
    {
        const auto found = mSavedGuiValues.find(name);
        return found != mSavedGuiValues.end() ? std::optional<float>(found->second) : std::nullopt;
    }
    void WriteInternal(ParamId id, float value) override
    {
        if (const auto slot = mSlotGuiVisibleIds.find(id); slot != mSlotGuiVisibleIds.end())
            mCalls.push_back("visible " + std::to_string(slot->second) + (value == 1.0f ? " on" : " off"));
        else
            mCalls.push_back("write " + std::to_string(id) + " " + std::to_string(value));
    }
    // The current preset's parts playing these instruments, part 1 first.
    void SetPresetParts(const std::vector<std::int32_t>& instruments)
    {
        mPresetParts.emplace();
        for (const std::int32_t instrument : instruments)
            mPresetParts->emplace_back().mInstrument = instrument;
    }

    std::function<EditorBuildServices()> mServices;
    bool mTerminating = false;
    std::map<std::int32_t, ParamId> mLiveSettingIds;
    std::map<std::int32_t, ParamId> mSettingIds;
    std::map<ParamId, float> mValues;
    std::map<std::string, float> mSavedGuiValues;
    // Null: no preset manager.
    std::optional<std::vector<PresetDataId>> mPresetParts;
    // The parts' "GUI Visible" the live set holds, by id.
    std::map<ParamId, std::uint32_t> mSlotGuiVisibleIds{{5014, 1}, {6014, 2}};
    bool mSlotPlaying = true;
    bool mBuildSucceeds = true;
    std::vector<std::string> mCalls;
};

TEST(EditorViewsTest, DeferredCallsWaitForTheRunThenRunInOrderEachOnceAndAThrowStopsTheRunKeepingTheRest)
{
    RecordingSite site;
    EditorViews views(site);
    std::vector<std::string> ran;

    views.PostDeferredAction({});
    EXPECT_EQ(views.GetDeferredActionCount(), 0u) << "an empty call is not queued";

    views.PostDeferredAction([&] { ran.push_back("first"); });
    views.PostDeferredAction([&] {
        ran.push_back("second");
        throw std::runtime_error("second failed");
    });
    views.PostDeferredAction([&] {
        ran.push_back("third");
        // Queued while the run goes on: it runs in the same run, after the calls before it.
        views.PostDeferredAction([&] { ran.push_back("queued by third"); });
    });
    EXPECT_TRUE(ran.empty()) << "nothing runs before an editor exists";
    EXPECT_EQ(views.GetDeferredActionCount(), 3u);

    EXPECT_THROW(views.RunDeferredActions(), std::runtime_error);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(views.GetDeferredActionCount(), 1u) << "the call that threw is gone, the one after it stays";

    views.RunDeferredActions();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "third", "queued by third"}));
    EXPECT_EQ(views.GetDeferredActionCount(), 0u);

    views.RunDeferredActions();
    EXPECT_EQ(ran.size(), 4u) << "no call runs twice";
}

TEST(EditorViewsTest, WithoutAnInterfaceNoSlotViewIsBuiltOpenOrWritten)
{
    RecordingSite site;
    EditorViews views(site);
    for (const std::uint32_t slot : {0u, 1u, 2u, 3u})
    {
        EXPECT_FALSE(views.BuildSlotView(slot, "AnyPart", false)) << slot;
        EXPECT_FALSE(views.IsSlotViewOpen(slot)) << slot;
        EXPECT_EQ(views.GetSlotGuiBuilder(slot), nullptr) << slot;
        views.CloseSlotView(slot, true);
    }
    EXPECT_TRUE(site.mCalls.empty());
}

// The edited part's view is built again only when the part plays another instrument than the one
// shown, through the plug-in's own build (which a product may override); a failed build is closed.
// Runs on the message thread.
void CheckThePartsViewIsRebuiltOnlyForAnotherInstrument()
{
    struct Case
    {
        const char* name;
        std::uint32_t part;
        bool hasPresets;
        bool withInterface;
        bool slotPlaying;
        bool buildSucceeds;
        std::vector<std::string> calls;
        std::string shownAfter;
    };
    const std::vector<Case> cases{
        {"the instrument's own part", 0, true, true, true, true, {}, ""},
        {"no such part", 3, true, true, true, true, {}, ""},
        {"no preset manager", 1, false, true, true, true, {}, ""},
        {"no interface yet", 1, true, false, true, true, {}, ""},
        {"an empty part", 2, true, true, true, true, {}, ""},
        {"another instrument", 1, true, true, true, true, {"splash 7", "close 1 notify", "build 1 Instrument7"},
         "Instrument7"},
        {"a failed build", 1, true, true, true, false,
         {"splash 7", "close 1 notify", "build 1 Instrument7", "close 1 notify"}, ""},
        {"a slot still without its instrument", 1, true, true, false, true, {"splash 7", "close 1 notify"}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingSite site;
        if (c.hasPresets)
            site.SetPresetParts({7, 0});
        site.mSlotPlaying = c.slotPlaying;
        site.mBuildSucceeds = c.buildSucceeds;
        EditorGui gui;
        gui.mRoot = std::make_unique<JucedViewComp>();
        EditorViews views(site);
        if (c.withInterface)
            views.UseGui(&gui);

        views.ShowPartView(c.part);
        EXPECT_EQ(site.mCalls, c.calls);
        if (c.part == 1)
        {
            EXPECT_EQ(gui.mSlots[1].mInstrumentName, c.shownAfter);
        }

        // The same instrument shown again builds nothing.
        if (!c.shownAfter.empty())
        {
            site.mCalls.clear();
            views.ShowPartView(c.part);
            EXPECT_EQ(site.mCalls, std::vector<std::string>{"splash 7"});
        }
    }
}

class EditorViewsPartViewTest : public RunningInstrumentTest
{
};

TEST_F(EditorViewsPartViewTest, ThePartsViewIsRebuiltOnlyForAnotherInstrumentAndAFailedBuildIsClosedAgain)
{
    // The instrument only brings up the message thread the root view lives on.
    MakeInstance();
    OnMessageThread([] { CheckThePartsViewIsRebuiltOnlyForAnotherInstrument(); });
}

// The views without an instrument: the test's own thread serves the toolkit.
class EditorViewsOnItsThreadTest : public ::testing::Test
{
protected:
    EditorViewsOnItsThreadTest() { juce::MessageManager::getInstance(); }
    ~EditorViewsOnItsThreadTest() override { juce::MessageManager::deleteInstance(); }
};

TEST_F(EditorViewsOnItsThreadTest, ThePartsViewIsRebuiltOnlyForAnotherInstrumentAndAFailedBuildIsClosedAgain)
{
    ASSERT_TRUE(juce::MessageManager::getInstance()->isThisTheMessageThread());
    CheckThePartsViewIsRebuiltOnlyForAnotherInstrument();
}

// The edited part's instrument is the current preset's part of that number, part 1 first: a part
// the preset lacks or an empty one shows nothing, nor does a plug-in without a preset manager.
TEST_F(EditorViewsOnItsThreadTest, ThePartsInstrumentIsTheCurrentPresetsPartOfThatNumberAndAPartItLacksShowsNothing)
{
    struct Case
    {
        const char* name;
        std::optional<std::vector<std::int32_t>> parts;
        std::uint32_t part;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases{
        {"no preset manager", std::nullopt, 1, {}},
        {"a preset without parts", std::vector<std::int32_t>{}, 1, {}},
        {"part 2 of a preset with one part", std::vector<std::int32_t>{7}, 2, {}},
        {"part 1 of a preset with one part", std::vector<std::int32_t>{7}, 1,
         {"splash 7", "close 1 notify", "build 1 Instrument7"}},
        {"part 2 read from the second part", std::vector<std::int32_t>{7, 9}, 2,
         {"splash 9", "close 2 notify", "build 2 Instrument9"}},
        {"an empty part 1 before a full part 2", std::vector<std::int32_t>{0, 9}, 1, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingSite site;
        if (c.parts)
            site.SetPresetParts(*c.parts);
        EditorGui gui;
        gui.mRoot = std::make_unique<JucedViewComp>();
        EditorViews views(site);
        views.UseGui(&gui);
        views.ShowPartView(c.part);
        EXPECT_EQ(site.mCalls, c.calls);
    }
}

// The main interface: slot 1's view and the places its part's toolbar and settings panel dock into.
constexpr const char* kMainGui = R"(<?xml version="1.0" encoding="UTF-8"?>
<rootnode syntax_version="2">
	<constants></constants>
	<components x="0" y="0" w="1000" h="1000">
		<smartcomponent title="Slot 1 View" x="0" y="0" w="10" h="10"/>
		<smartcomponent title="Slot 1 Toolbar_Specific" x="0" y="900" w="400" h="40"/>
		<smartcomponent title="Settings Slot 1 Content" x="500" y="900" w="300" h="10"/>
	</components>
	<actions></actions>
</rootnode>
)";

// A part's interface without parameters, with a toolbar of buttons reaching x = 120 and a settings
// panel of its own.
constexpr const char* kPartGui = R"(<?xml version="1.0" encoding="UTF-8"?>
<rootnode syntax_version="2">
	<constants></constants>
	<components x="0" y="0" w="620" h="310">
		<smartcomponent title="Part_Body" x="10" y="10" w="52" h="18"/>
		<smartcomponent title="toolbarfile" x="0" y="250" w="600" h="40">
			<smartcomponent title="Toolbar_Specific" x="0" y="0" w="200" h="30">
				<button title="Part_Tool_A" x="0" y="0" w="60" h="30"/>
				<button title="Part_Tool_B" x="60" y="0" w="60" h="30"/>
			</smartcomponent>
		</smartcomponent>
		<smartcomponent title="Settings_Content_Fixed" x="0" y="100" w="200" h="100">
			<smartcomponent title="settingsPanel" x="0" y="0" w="150" h="80"/>
		</smartcomponent>
	</components>
	<actions></actions>
</rootnode>
)";

constexpr const char* kPartName = "EditorViewsTestPart";

// The builders are the plug-in's own (they need its parameters and macros), made over a running
// instrument's services; the views reach nothing of the instrument but through the site.
class EditorViewsOnSiteTest : public RunningInstrumentTest
{
protected:
    // The main and the part's GUI descriptions written into the folder, which the resources then
    // search before the instrument's own.
    static void OfferGuiDescriptionsIn(const TestSupport::TempFolder& folder)
    {
        std::ofstream(folder.Path() / "EditorViewsTestMain_gui.xml") << kMainGui;
        std::ofstream(folder.Path() / (std::string(kPartName) + "_gui.xml")) << kPartGui;
        Norvane::Resources& resources = CSingleton<Norvane::Resources>::GetInstance();
        resources.AddNewResourcesPath(folder.Path().string());
        resources.AddNewResourcesPath(sBundle->ResourcesFolder());
    }
};

TEST_F(EditorViewsOnSiteTest, APartViewIsBuiltIntoItsSlotDocksItsPanelsTellsTheSiteAndIsGivenBackOnClose)
{
    BaseController& instrument = MakeInstance();
    TestSupport::TempFolder folder;
    OfferGuiDescriptionsIn(folder);

    OnMessageThread([&] {
        RecordingSite site;
        site.mServices = [&] { return instrument.EditorBuild(); };
        EditorGui gui;
        gui.mRoot = std::make_unique<JucedViewComp>();
        gui.mBuilder = std::make_unique<JucedUIBuilder>(instrument.EditorBuild(), gui.mRoot.get(),
                                                        Norvane::JuceNorvaneLib::DeclarativeUI::SShared::Host::Editor);
        ASSERT_TRUE(gui.mBuilder->BuildUI((folder.Path() / "EditorViewsTestMain_gui.xml").string(), "", "", false,
                                          nullptr))
            << gui.mBuilder->GetLastError();
        EditorViews views(site);
        views.UseGui(&gui);

        EXPECT_FALSE(views.BuildSlotView(0, kPartName, false)) << "slot 0 is the main interface";
        EXPECT_FALSE(views.BuildSlotView(3, kPartName, false)) << "there is no slot 3";
        EXPECT_FALSE(views.BuildSlotView(1, "NoSuchPart", false)) << "a part without an interface file";
        EXPECT_FALSE(views.IsSlotViewOpen(1));
        EXPECT_TRUE(site.mCalls.empty());

        ASSERT_TRUE(views.BuildSlotView(1, kPartName, false));
        EXPECT_TRUE(views.IsSlotViewOpen(1));
        EXPECT_FALSE(gui.mSlots[1].mBeingBuilt);
        EXPECT_EQ(site.mCalls, (std::vector<std::string>{"announce 1", "visible 1 on"}));
        JucedUIBuilder* partBuilder = views.GetSlotGuiBuilder(1);
        ASSERT_NE(partBuilder, nullptr);
        EXPECT_EQ(partBuilder->GetSlot(), 1u);
        EXPECT_NE(partBuilder->FindComponent("Part_Body"), nullptr);
        SmartComponent* view = gui.mBuilder->FindComponent("Slot 1 View");
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getWidth(), 620) << "the slot's view takes the part's size";

        // Buttons reaching x = 120 in a 400 x 40 place, 30 high: 400 - 120 - 30 / 4 = 273, (40 - 30) / 2 = 5.
        SmartComponent* place = gui.mBuilder->FindComponent("Slot 1 Toolbar_Specific");
        SmartComponent* toolbar = place->FindChild("Toolbar_Specific", false);
        ASSERT_NE(toolbar, nullptr);
        EXPECT_EQ(toolbar->getBounds(), juce::Rectangle<int>(273, 5, 120, 30));
        EXPECT_FALSE(partBuilder->FindComponent("toolbarfile")->isVisible());
        SmartComponent* settings = gui.mBuilder->FindComponent("Settings Slot 1 Content");
        ASSERT_NE(settings->FindChild("settingsPanel", false), nullptr);
        EXPECT_EQ(settings->getHeight(), 80);

        views.CloseSlotView(1, true);
        EXPECT_FALSE(views.IsSlotViewOpen(1));
        EXPECT_EQ(views.GetSlotGuiBuilder(1), nullptr);
        EXPECT_EQ(view->GetNumChildEntries(), 0u);
        EXPECT_EQ(place->GetNumChildEntries(), 0u) << "the toolbar went back to the part's interface";
        EXPECT_EQ(settings->GetNumChildEntries(), 0u);
        EXPECT_EQ(site.mCalls.back(), "visible 1 off");

        // Once terminate began, a view closed with notice writes nothing.
        ASSERT_TRUE(views.BuildSlotView(1, kPartName, false));
        site.mTerminating = true;
        site.mCalls.clear();
        views.CloseSlotView(1, true);
        EXPECT_FALSE(views.IsSlotViewOpen(1));
        EXPECT_TRUE(site.mCalls.empty());
    });
}

// A part's view built again for the instrument its part now holds records it as the one shown
// only when a view stands after the build; the preset's closing of the part views closes the open
// ones with notice and no other; the part's "GUI Visible" is written only where the live set
// holds it.
TEST_F(EditorViewsOnSiteTest, ARebuiltPartViewRecordsItsInstrumentOnlyWhenBuiltAndOnlyOpenPartViewsCloseWithNotice)
{
    BaseController& instrument = MakeInstance();
    TestSupport::TempFolder folder;
    OfferGuiDescriptionsIn(folder);

    OnMessageThread([&] {
        RecordingSite site;
        site.mServices = [&] { return instrument.EditorBuild(); };
        EditorViews views(site);
        // Without an interface the displays have nowhere to give way and no view closes.
        views.HideTransientDisplays();
        views.ClosePartViews();
        EXPECT_TRUE(site.mCalls.empty());

        EditorGui gui;
        gui.mRoot = std::make_unique<JucedViewComp>();
        gui.mBuilder = std::make_unique<JucedUIBuilder>(instrument.EditorBuild(), gui.mRoot.get(),
                                                        Norvane::JuceNorvaneLib::DeclarativeUI::SShared::Host::Editor);
        ASSERT_TRUE(gui.mBuilder->BuildUI((folder.Path() / "EditorViewsTestMain_gui.xml").string(), "", "", false,
                                          nullptr))
            << gui.mBuilder->GetLastError();
        views.UseGui(&gui);

        views.RebuildSlotView(1, "NoSuchPart");
        EXPECT_FALSE(views.IsSlotViewOpen(1));
        EXPECT_EQ(gui.mSlots[1].mInstrumentName, "") << "no view stands for the part";

        views.RebuildSlotView(1, kPartName);
        EXPECT_TRUE(views.IsSlotViewOpen(1));
        EXPECT_EQ(gui.mSlots[1].mInstrumentName, kPartName);
        EXPECT_EQ(site.mCalls, (std::vector<std::string>{"announce 1", "visible 1 on"}));
        // Across the main interface's builder and the part's, with slot 2 showing none.
        views.HideTransientDisplays();

        site.mCalls.clear();
        views.ClosePartViews();
        EXPECT_FALSE(views.IsSlotViewOpen(1));
        EXPECT_EQ(views.GetSlotGuiBuilder(1), nullptr);
        EXPECT_EQ(gui.mSlots[1].mInstrumentName, "");
        EXPECT_EQ(site.mCalls, std::vector<std::string>{"visible 1 off"}) << "slot 2 had no view to close";
        site.mCalls.clear();
        views.ClosePartViews();
        EXPECT_TRUE(site.mCalls.empty()) << "nothing open, nothing closed";

        // A live set without the part's "GUI Visible": the view opens and closes without a write.
        site.mSlotGuiVisibleIds.clear();
        views.RebuildSlotView(1, kPartName);
        EXPECT_TRUE(views.IsSlotViewOpen(1));
        views.ClosePartViews();
        EXPECT_FALSE(views.IsSlotViewOpen(1));
        EXPECT_EQ(site.mCalls, std::vector<std::string>{"announce 1"});
    });
}

// Runs on the message thread.
void CheckTheEditorsCommandsAndTheRestoredSettings()
{
    constexpr ParamId kGuiSize = 7001;
    constexpr ParamId kAntiAliasing = 7002;
    constexpr ParamId kFrameLimiter = 7003;
    constexpr auto kInternal = static_cast<std::int32_t>(ParamChangeOrigin::kOriginInternal);
    RecordingSite site;
    site.mLiveSettingIds = {{ReservedState::GuiSize, kGuiSize},
                            {ReservedState::AntiAliasing, kAntiAliasing},
                            {ReservedState::FrameLimiter, kFrameLimiter}};
    EditorViews views(site);
    // Before the first opening a command is still recognised; there is nothing to act on.
    EXPECT_EQ(views.HandleCommand(kFrameLimiter, ParamValue(0.5f), kInternal), EditorCommandFlow::Continue);

    EditorGui gui;
    gui.mRoot = std::make_unique<JucedViewComp>();
    views.UseGui(&gui);
    JucedViewComp& root = *gui.mRoot;
    const bool multisampling = root.mMultisampling;
    const int frameRate = root.GetFrameRate();

    struct Case
    {
        ParamId id;
        float value;
        std::int32_t origin;
        EditorCommandFlow flow;
    };
    for (const Case& c : {Case{9999, 1.0f, kInternal, EditorCommandFlow::NotEditorCommand},
                          Case{kNoParamId, 1.0f, kInternal, EditorCommandFlow::NotEditorCommand},
                          Case{kAntiAliasing, multisampling ? 0.0f : 1.0f, kOriginHost, EditorCommandFlow::Stop},
                          Case{kFrameLimiter, 0.7f, kOriginHost, EditorCommandFlow::Stop},
                          Case{kGuiSize, 0.3f, kOriginEngine, EditorCommandFlow::Stop}})
    {
        EXPECT_EQ(views.HandleCommand(c.id, ParamValue(c.value), c.origin), c.flow) << c.id << " " << c.origin;
        EXPECT_EQ(root.mMultisampling, multisampling) << c.id;
        EXPECT_EQ(root.GetFrameRate(), frameRate) << c.id;
    }

    EXPECT_EQ(views.HandleCommand(kFrameLimiter, ParamValue(0.6f), kInternal), EditorCommandFlow::Continue);
    EXPECT_EQ(root.GetFrameRate(), 6);
    EXPECT_EQ(views.HandleCommand(kFrameLimiter, ParamValue(0.0f), kInternal), EditorCommandFlow::Continue);
    EXPECT_EQ(root.GetFrameRate(), 1) << "a limit below one frame a second would stop the drawing";
    EXPECT_EQ(views.HandleCommand(kAntiAliasing, ParamValue(1.0f), kInternal), EditorCommandFlow::Continue);
    EXPECT_TRUE(root.mMultisampling);
    EXPECT_TRUE(site.mCalls.empty()) << "a command writes no parameter";

    // The opening: the renderer takes what the parameters hold; a data value is none.
    site.mSettingIds = {{ReservedState::GuiSize, kGuiSize},
                        {ReservedState::AntiAliasing, kAntiAliasing},
                        {ReservedState::FrameLimiter, kFrameLimiter}};
    site.mValues = {{kAntiAliasing, 0.2f}, {kFrameLimiter, 0.4f}};
    views.RestoreRendererSettings();
    EXPECT_FALSE(root.mMultisampling);
    EXPECT_EQ(root.GetFrameRate(), 4);

    // The size saved with the editor's settings is written back as the controller's own change.
    views.RestoreGuiSize();
    EXPECT_TRUE(site.mCalls.empty()) << "no size saved, none written";
    site.mSavedGuiValues["GUI Scale"] = 0.7f;
    views.RestoreGuiSize();
    EXPECT_TRUE(site.mCalls.empty()) << "only the value saved as \"GUI Size\" is the size";
    site.mSavedGuiValues["GUI Size"] = 0.5f;
    views.RestoreGuiSize();
    EXPECT_EQ(site.mCalls, (std::vector<std::string>{"write 7001 " + std::to_string(0.5f)}));
    site.mSettingIds.erase(ReservedState::GuiSize);
    site.mCalls.clear();
    views.RestoreGuiSize();
    EXPECT_TRUE(site.mCalls.empty()) << "an instrument without the size parameter writes nothing";
}

TEST_F(EditorViewsOnSiteTest, TheEditorsCommandsActOnlyOnTheControllersOwnWritesAndTheOpeningRestoresTheSettings)
{
    // Only for its message thread: the views reach nothing of it.
    MakeInstance();
    OnMessageThread([] { CheckTheEditorsCommandsAndTheRestoredSettings(); });
}

TEST_F(EditorViewsOnItsThreadTest, TheEditorsCommandsActOnlyOnTheControllersOwnWritesAndTheOpeningRestoresTheSettings)
{
    ASSERT_TRUE(juce::MessageManager::getInstance()->isThisTheMessageThread());
    CheckTheEditorsCommandsAndTheRestoredSettings();
}

} // namespace
