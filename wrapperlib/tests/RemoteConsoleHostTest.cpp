// The remote console on a host of its own, without the controller: a real parameter model, the
// real road of its changes and a real macro manager on the small macro instrument. The console's
// parameter commands set and read values through the road, refuse what they must, and its macro
// view follows the manager's mappings.

#include "ChangeRoadTestSupport.h"
#include "MacroTestSupport.h"

#include "HostValues/EditHistory.h"
#include "HostValues/IChangeRoad.h"
#include "HostValues/InstanceLife.h"
#include "HostValues/ParamChangePath.h"
#include "NorvaneProcessor/SlotData.h"
#include "ParamModel/IParamReads.h"
#include "ParamModel/ParameterModel.h"
#include "Params/ParamIdLookup.h"
#include "PerformanceManagerImpl.h"
#include "Params/ParamValue.h"
#include "Preset/IConsolePresets.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetData.h"
#include "RecordedChangeRoad.h"
#include "Remote/ConsoleHosting.h"
#include "Remote/IConsoleHost.h"
#include "Remote/RemoteController.h"
#include "Standalone/StandaloneHostNotifier.h"

#include <public.sdk/source/vst/vstparameters.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Norvane::WrapperLib;
using ChangeRoadTestSupport::RecordedRoutes;
using ChangeRoadTestSupport::RoadCore;
using DescriptionTestSupport::kInstrument;

// The console's presets reduced to what the preset queries read: the preset in force and whether
// a load runs. Nothing here saves, exports or imports.
class QueriedConsolePresets final : public IConsolePresets
{
public:
    using PresetData = Norvane::JuceNorvaneLib::PresetData;
    using PresetDataId = Norvane::JuceNorvaneLib::PresetDataId;

    const PresetData& GetCurrentPreset() const override { return mCurrent; }
    const std::string& GetCurrentPresetPath() const override { return mPath; }
    Norvane::JuceNorvaneLib::PresetBrowserController* GetPresetBrowser() const override { return nullptr; }
    bool IsManagerLoading() override { return mLoading; }
    bool IsPreviewing() override { return false; }
    bool IsSoundDesignOn() override { return false; }
    Norvane::JuceNorvaneLib::SaveResult SavePreset(const PresetData&,
                                                   const Norvane::JuceNorvaneLib::SaveOptions&) override
    {
        return {};
    }
    std::string GetSavePath(const PresetDataId&) const override { return {}; }
    std::string DescribeFailedSave(const PresetDataId&, const Norvane::JuceNorvaneLib::SaveResult&) const override
    {
        return {};
    }
    Norvane::JuceNorvaneLib::ExportResult ExportPresets(const std::string&, std::vector<PresetData>) override
    {
        return {};
    }
    std::filesystem::path TakeImportedFiles(PresetData&, std::vector<Norvane::JuceNorvaneLib::FileToImport>&) override
    {
        return {};
    }
    void PrepareImport(Norvane::JuceNorvaneLib::ImportSaving&, Norvane::JuceNorvaneLib::StepDeadline&) override {}
    void ListImport(Norvane::JuceNorvaneLib::ImportSaving&, Norvane::JuceNorvaneLib::StepDeadline&) override {}
    void SettleImport(Norvane::JuceNorvaneLib::ImportSaving&, Norvane::JuceNorvaneLib::StepDeadline&) override {}
    bool CanConvertSysex() const override { return false; }
    std::vector<std::string> ConvertSysexDump(const std::filesystem::path&, const std::filesystem::path&) override
    {
        return {};
    }

    PresetData mCurrent;
    std::string mPath;
    bool mLoading = false;
};

// What a console reaches besides the parameters, the road and the macros is absent here unless a
// test gives the presets: no presets, no engines, no editor, no standalone application attached.
class SmallConsoleHost final : public IConsoleHost
{
public:
    SmallConsoleHost(ParameterModel& params, IChangeRoad& changes, ParamMappingMgr& macros)
        : mParams(params), mChanges(changes), mMacros(macros)
    {
    }

    IParamReads& Params() override { return mParams; }
    IChangeRoad& Changes() override { return mChanges; }
    const IMacroMappingReads& Macros() const override { return mMacros; }
    IConsolePresets* GetConsolePresets() override { return mPresets; }
    IPresetLoadRequests* GetPresetLoads() override { return nullptr; }
    const PresetBrowserStarter* GetPresetBrowserStarter() const override { return nullptr; }
    IEngineCacheConfig* GetEngineCacheConfig() override { return nullptr; }
    Norvane::JuceNorvaneLib::Performance::PerformanceManagerImpl& GetPerformanceRecorder() override
    {
        return mRecorder;
    }
    JucedUIBuilder* GetOpenEditorBuilder() const override { return nullptr; }
    JucedViewComp* GetRootView() const override { return nullptr; }
    Norvane::JuceNorvaneLib::StandaloneHostNotifier& StandaloneApplication() override { return mApplication; }

    IConsolePresets* mPresets = nullptr;

private:
    ParameterModel& mParams;
    IChangeRoad& mChanges;
    ParamMappingMgr& mMacros;
    Norvane::JuceNorvaneLib::Performance::PerformanceManagerImpl mRecorder;
    Norvane::JuceNorvaneLib::StandaloneHostNotifier mApplication;
};

std::string UniqueConsoleName()
{
    static int counter = 0;
    return "tarsel-console-host-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

class RemoteConsoleHostTest : public MacroTestSupport::MacroManagerTest
{
protected:
    void SetUp() override
    {
        MacroManagerTest::SetUp();
        if (HasFatalFailure())
            return;
        mModel.CreateSlotParameters(SlotData{0, kInstrument, false}, kInstrument);
        mLife.mInitialized = true;
        mHistory.Connect(mRoutes, mRoutes);
        mChanges.Connect({mRoutes, mRoutes, mRoutes, mRoutes, mRoutes, mRoutes});
        mRoadOfCore = &mChanges;
        mHost = std::make_unique<SmallConsoleHost>(mModel, mChanges, *mManager);
        mConsole = std::make_unique<RemoteController>(mHost.get(), UniqueConsoleName());
    }

    void TearDown() override
    {
        mConsole.reset();
        MacroManagerTest::TearDown();
    }

    ParamId ModelId(const std::string& name) const { return GetParamIdFromName(kInstrument, name).value(); }
    float ValueOf(const std::string& name) const { return mModel.GetParamFloatValue(ModelId(name)); }
    bool Performed(const std::string& name) const
    {
        const std::string call = "perform " + std::to_string(ModelId(name));
        return std::find(mRoutes.mCalls.begin(), mRoutes.mCalls.end(), call) != mRoutes.mCalls.end();
    }

    Steinberg::Vst::ParameterContainer mHostParameters;
    ParameterModel mModel{mHostParameters, kInstrument};
    InstanceLife mLife;
    RecordedRoutes mRoutes;
    ParamChangePath* mRoadOfCore = nullptr;
    RoadCore mCore{mModel, mRoadOfCore};
    EditHistory mHistory{{mModel, mLife, mCore}};
    ParamChangePath mChanges{mModel, mHistory, mLife};
    std::unique_ptr<SmallConsoleHost> mHost;
    std::unique_ptr<RemoteController> mConsole;
};

// Each request changes the parameter as its reply says, or leaves it as it was; a value set is
// the musician's edit, told to the host.
TEST_F(RemoteConsoleHostTest, ParameterCommandsSetAndReadTheModelThroughTheRoad)
{
    struct Case
    {
        const char* request;
        const char* replyStart;
        float cutoffAfter;
        bool told;
    };
    const Case cases[] = {
        {"set Cutoff 0.5n", "\"Cutoff\" -> 0.500000n", 0.5f, true},
        {"get Cutoff", "Cutoff: ", 0.5f, false},
        {"set Cutoff 1.5n", "Error: bad normalized value for param Cutoff", 0.5f, false},
        {"set Cutoff 0.25xyz", "Error: incorrect value for param Cutoff", 0.5f, false},
        {"set Nothing 0.5n", "Error: invalid parameter name: Nothing", 0.5f, false},
        {"set Cutoff 0.75n Reso 0.1n", "\"Cutoff\" -> 0.750000n", 0.75f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.request);
        mRoutes.mCalls.clear();
        const std::string reply = mConsole->ExecuteCommand(c.request);
        EXPECT_TRUE(reply.starts_with(c.replyStart)) << reply;
        EXPECT_FLOAT_EQ(ValueOf("Cutoff"), c.cutoffAfter);
        EXPECT_EQ(Performed("Cutoff"), c.told);
    }
    EXPECT_FLOAT_EQ(ValueOf("Reso"), 0.1f);
}

// The preset queries answer from the presets the console is handed: the preset in force and its
// parts by name and bank, whether a load runs, and a refusal of each while there are none.
TEST_F(RemoteConsoleHostTest, PresetQueriesAnswerFromTheConsolesPresetsOrRefuseWithoutThem)
{
    QueriedConsolePresets presets;
    presets.mCurrent.mId.mName = "Glass Pad";
    presets.mCurrent.mId.mBank = "Factory";
    presets.mLoading = true;
    const struct
    {
        bool given;
        std::size_t parts;
        const char* request;
        const char* reply;
    } cases[] = {
        {false, 0, "get_preset", "Error: no preset manager"},
        {false, 0, "is_loading_preset", "Error: no access to preset manager."},
        {true, 0, "get_preset", "Glass Pad\nFactory"},
        {true, 0, "get_preset1", "Error: this instrument has no parts."},
        {true, 2, "get_preset2", "Part Two\nUser"},
        {true, 0, "is_loading_preset", "true"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.request);
        presets.mCurrent.mChildren.assign(c.parts, {});
        if (c.parts == 2)
        {
            presets.mCurrent.mChildren[1].mName = "Part Two";
            presets.mCurrent.mChildren[1].mBank = "User";
        }
        mHost->mPresets = c.given ? &presets : nullptr;
        EXPECT_EQ(mConsole->ExecuteCommand(c.request), c.reply);
    }
    presets.mLoading = false;
    EXPECT_EQ(mConsole->ExecuteCommand("is_loading_preset"), "false");
}

// What the console's set sends down the road, on a road that only records: each value it reads as
// a value the musician chose, the object's own change of the named parameter, in the order named;
// nothing for a value out of range, one that is no number or a name the instrument lacks.
TEST_F(RemoteConsoleHostTest, ASetSendsEachValueAsAChosenValueOfItsParameter)
{
    using ChangeRoadTestSupport::SentCall;
    const auto internal = static_cast<std::int64_t>(kOriginInternal);
    ChangeRoadTestSupport::RecordedChangeRoad road;
    SmallConsoleHost host(mModel, road, *mManager);
    RemoteController console(&host, UniqueConsoleName());
    const struct
    {
        const char* request;
        std::vector<SentCall> sent;
    } cases[] = {
        {"set Cutoff 0.5n", {SentCall::Chosen(internal, ModelId("Cutoff"), 0.5f)}},
        {"set Cutoff 1.5n", {}},
        {"set Cutoff 0.25xyz", {}},
        {"set Nothing 0.5n", {}},
        {"set Cutoff 0.75n Reso 0.1n",
         {SentCall::Chosen(internal, ModelId("Cutoff"), 0.75f), SentCall::Chosen(internal, ModelId("Reso"), 0.1f)}},
        {"get Cutoff", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.request);
        road.mSent.clear();
        console.ExecuteCommand(c.request);
        EXPECT_EQ(road.mSent, c.sent);
    }
}

// A destination a macro drives is refused by set (the engine plays the macro's value, whatever it
// holds); the macro view lists each macro with the destinations its manager maps.
TEST_F(RemoteConsoleHostTest, TheConsoleFollowsTheMacroManagersMappings)
{
    EXPECT_NE(mConsole->ExecuteCommand("show_macro Macro1").find("-> empty"), std::string::npos) << "no mapping yet";
    Map(1, 0, "Cutoff");
    mManager->SetCachesDirty();

    mRoutes.mCalls.clear();
    EXPECT_EQ(mConsole->ExecuteCommand("set Cutoff 0.3n"), "Error: Cutoff is driven by a macro: set the macro instead.\n");
    EXPECT_FALSE(Performed("Cutoff"));
    EXPECT_TRUE(mConsole->ExecuteCommand("set Reso 0.3n").starts_with("\"Reso\" -> "));

    const std::string shown = mConsole->ExecuteCommand("show_macro Macro1");
    EXPECT_TRUE(shown.starts_with("Macro1 (")) << shown;
    EXPECT_NE(shown.find("|-> Cutoff ("), std::string::npos) << shown;
}

// Without a standalone application the MIDI commands have nowhere to go; without a host the
// console reaches nothing at all.
TEST_F(RemoteConsoleHostTest, RequestsThatNeedWhatTheHostLacksAreRefused)
{
    EXPECT_EQ(mConsole->ExecuteCommand("note on 60 100"), "Error: midi commands only available in standalone.");
    EXPECT_EQ(mConsole->ExecuteCommand("cc 0 7 100"), "Error: midi commands only available in standalone.");

    RemoteController alone(nullptr, UniqueConsoleName());
    EXPECT_EQ(alone.ExecuteCommand("get Cutoff"), "Error: no access to controller.");
}

// The hosting holds the console the standalone application asks for: none before, one under the
// name last asked, gone on Stop; a console made for a caller is the caller's own and reaches the
// same host. What the instrument plays reaches no console while none is held.
TEST_F(RemoteConsoleHostTest, ConsoleHostingHoldsOneConsoleUnderTheNameLastAsked)
{
    mConsole.reset();
    ConsoleHosting hosting(*mHost);
    EXPECT_EQ(hosting.Held(), nullptr);
    EXPECT_FALSE(hosting.IsServing());
    hosting.ReportNote(ModelId("Cutoff"), ParamValue(1.0f));
    hosting.ForgetParamNames(0);

    const std::string firstName = UniqueConsoleName();
    hosting.Start(firstName);
    ASSERT_NE(hosting.Held(), nullptr);
    EXPECT_EQ(hosting.Held()->GetServer().GetName(), firstName);
    const std::string secondName = UniqueConsoleName();
    hosting.Start(secondName);
    ASSERT_NE(hosting.Held(), nullptr);
    EXPECT_EQ(hosting.Held()->GetServer().GetName(), secondName);
    EXPECT_TRUE(hosting.IsServing());

    const std::unique_ptr<RemoteController> made = hosting.Create(UniqueConsoleName());
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made.get(), hosting.Held());
    EXPECT_TRUE(made->ExecuteCommand("get Cutoff").starts_with("Cutoff: "));

    hosting.Stop();
    EXPECT_EQ(hosting.Held(), nullptr);
    EXPECT_FALSE(hosting.IsServing());
}

// The console the standalone application asks for is held under the name asked, or its own; the
// answer the application tells its user is whether that console serves.
TEST_F(RemoteConsoleHostTest, TheConsoleTheApplicationAsksForAnswersWhetherItServes)
{
    mConsole.reset();
    ConsoleHosting hosting(*mHost);
    const std::string name = UniqueConsoleName();
    EXPECT_TRUE(hosting.StartAsked(name));
    ASSERT_NE(hosting.Held(), nullptr);
    EXPECT_EQ(hosting.Held()->GetServer().GetName(), name);

    // Another process may hold the console's own name: the answer follows the console held.
    const bool ownServes = hosting.StartAsked(std::nullopt);
    ASSERT_NE(hosting.Held(), nullptr);
    EXPECT_EQ(hosting.Held()->GetServer().GetName(), ConsoleHosting::kDefaultName);
    EXPECT_EQ(ownServes, hosting.IsServing());

    // A socket in a folder that is not there cannot listen: the console asked for does not serve.
    EXPECT_FALSE(hosting.StartAsked("no-such-folder-" + name + "/console"));
    EXPECT_FALSE(hosting.IsServing());
}

} // namespace
