// The macro manager inside the plug-in object: built with it, initialised on slot 0's parameters,
// fed by the object's one road of parameter changes, read by the engine hosting, detached by
// terminate.

#include "Macros/MacroHosting.h"
#include "MacroSlotTestSupport.h"

#include "Macros/ParamMappingMgr.h"
#include "NorvaneProcessor/IProcessingController.h"
#include "Params/ParamIdLookup.h"
#include "HostValues/IControllerCore.h"
#include "VST3/BaseController.h"

#include <gtest/gtest.h>

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace Norvane::WrapperLib;
using namespace Steinberg;
using DescriptionTestSupport::kInstrument;

// The object with its initialised flag reachable: only an initialised object tells the host.
class Controller : public BaseController
{
public:
    using BaseController::BaseController;
    using BaseController::mLife;
};

// The host side of edits: every gesture and value the object reports, in order.
class EditRecorder : public Vst::IComponentHandler, public Vst::IComponentHandler2
{
public:
    struct Call
    {
        std::string what;
        Vst::ParamID id;
        bool operator==(const Call&) const = default;
    };

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        QUERY_INTERFACE(iid, obj, FUnknown::iid, Vst::IComponentHandler)
        QUERY_INTERFACE(iid, obj, Vst::IComponentHandler::iid, Vst::IComponentHandler)
        QUERY_INTERFACE(iid, obj, Vst::IComponentHandler2::iid, Vst::IComponentHandler2)
        *obj = nullptr;
        return kNoInterface;
    }
    tresult PLUGIN_API setDirty(TBool state) override
    {
        mDirtied += state ? 1 : 0;
        return kResultOk;
    }
    tresult PLUGIN_API requestOpenEditor(FIDString) override { return kNotImplemented; }
    tresult PLUGIN_API startGroupEdit() override { return kNotImplemented; }
    tresult PLUGIN_API finishGroupEdit() override { return kNotImplemented; }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    tresult PLUGIN_API beginEdit(Vst::ParamID id) override { return Record("begin", id); }
    tresult PLUGIN_API performEdit(Vst::ParamID id, Vst::ParamValue) override { return Record("perform", id); }
    tresult PLUGIN_API endEdit(Vst::ParamID id) override { return Record("end", id); }
    tresult PLUGIN_API restartComponent(int32) override { return kResultOk; }

    bool Mentions(Vst::ParamID id) const
    {
        return std::any_of(mCalls.begin(), mCalls.end(), [id](const Call& call) { return call.id == id; });
    }
    std::vector<Call> mCalls;
    int mDirtied = 0;

private:
    tresult Record(const char* what, Vst::ParamID id)
    {
        mCalls.push_back({what, id});
        return kResultOk;
    }
};

class ControllerMacrosTest : public DescriptionTestSupport::DescriptionTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(Read(MacroSlotTestSupport::SlotDescription()), Norvane::MultiThreadLoader::Loaded);
        mResourcesFolder.Write("mapping.pref.xml", MacroSlotTestSupport::kSlotConfig);
        mController = std::make_unique<Controller>("libTarsel3.so");
        // The object looks for its own files beside the module; the mapping file is here.
        CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(mResourcesFolder.Path().string());
        for (const bool loading : {false, true})
            mController->Params().CreateSlotParameters(SlotData{0, kInstrument, loading}, kInstrument);
        ASSERT_TRUE(mController->Macros().Initialize(kInstrument));
        mController->Macros().EnableMappings();
    }

    void TearDown() override
    {
        mController->terminate();
        mController.reset();
    }

    ParamId Id(const std::string& name) const { return GetParamIdFromName(kInstrument, name).value(); }
    float Get(const std::string& name) const { return mController->Params().GetParamFloatValue(Id(name)); }
    void Set(std::uint32_t origin, const std::string& name, float value)
    {
        ParamValue written(value);
        mController->Core().SetParamValue(origin, Id(name), written);
    }

    // Maps the first macro's second slot to Cutoff, as an assignment from the macro panel does.
    // An editor drag of one parameter: its gesture around one value.
    void Gesture(const std::string& name, float value)
    {
        mController->Changes().BeginEdit(BaseController::kOriginFirstAction, Id(name));
        Set(BaseController::kOriginFirstAction, name, value);
        mController->Changes().EndEdit(BaseController::kOriginFirstAction, Id(name));
    }

    void MapMacro1ToCutoff()
    {
        Set(BaseController::kOriginSilent, "Macro Edited", 0.0f);
        mController->Macros().Manager().SetMappedParameterModel(Id("Macro1"), Id("Cutoff"), 1);
    }

    // What the engine hosting computes for the destinations when the source moves to value.
    std::map<ParamId, float> EngineValues(const std::string& source, float value)
    {
        IMacroMappings* macros = mController->GetProcessingController().GetParamMappingMgr();
        std::map<ParamId, float> values;
        if (macros == nullptr)
            return values;
        std::array<MacroDestination, IMacroMappings::kMaxDestinations> out{};
        const std::size_t count = macros->ComputeDestinations(Id(source), value, nullptr, out);
        for (std::size_t i = 0; i < count; ++i)
            values[out[i].mId] = out[i].mValue;
        return values;
    }

    XmlTestSupport::ScratchFolder mResourcesFolder;
    MacroTestSupport::ScopedResources mResources{mResourcesFolder.Path().string()};
    std::unique_ptr<Controller> mController;
};

TEST_F(ControllerMacrosTest, AMappedMacroMovesItsDestinationInTheEngineWithTheRangeSetThroughTheObject)
{
    Set(BaseController::kOriginSilent, "Cutoff", 0.3f);
    MapMacro1ToCutoff();
    EXPECT_TRUE(mController->GetProcessingController().GetParamMappingMgr()->IsMacroSource(Id("Macro1")));

    // Edits of the range by the editor reach the manager through the object's change road: the
    // amount follows the bounds and the destination's base becomes the minimum.
    Set(BaseController::kOriginFirstAction, "Macro1_1_Min", 0.2f);
    Set(BaseController::kOriginFirstAction, "Macro1_1_Max", 0.8f);
    EXPECT_FLOAT_EQ(Get("Macro1_1_Amount"), 0.8f);

    const auto low = EngineValues("Macro1", 0.0f);
    const auto high = EngineValues("Macro1", 1.0f);
    ASSERT_EQ(low.size(), 1u);
    ASSERT_EQ(high.size(), 1u);
    EXPECT_FLOAT_EQ(low.at(Id("Cutoff")), 0.2f);
    EXPECT_FLOAT_EQ(high.at(Id("Cutoff")), 0.8f);
}

TEST_F(ControllerMacrosTest, ChangesTheManagerMakesItselfOrSilentlyAreNotHandedBack)
{
    MapMacro1ToCutoff();
    for (const std::uint32_t origin :
         {BaseController::kOriginSilent, BaseController::kOriginSilentAction, BaseController::kOriginMacroSilent,
          BaseController::kOriginMacro})
    {
        SCOPED_TRACE(origin);
        const float amount = Get("Macro1_1_Amount");
        Set(origin, "Macro1_1_Min", 0.4f);
        EXPECT_FLOAT_EQ(Get("Macro1_1_Amount"), amount);
        Set(BaseController::kOriginSilent, "Macro1_1_Min", 0.0f);
    }
}

TEST_F(ControllerMacrosTest, AHostMoveOfAMacroKeepsItsDestinationChangeOutOfTheHistoryOnce)
{
    MapMacro1ToCutoff();
    UndoSystem& undo = mController->History().GetUndo();
    undo.SetEnabled(true);
    const std::size_t before = undo.GetTransactionCount();

    // The host's own moves are not recorded; the macro's move of the destination is skipped.
    undo.BeginTransaction("host move", true);
    Set(BaseController::kOriginHost, "Macro1", 0.6f);
    Set(BaseController::kOriginMacro, "Cutoff", 0.7f);
    undo.EndTransaction(false);
    EXPECT_EQ(undo.GetTransactionCount(), before);

    undo.BeginTransaction("macro move", true);
    Set(BaseController::kOriginMacro, "Cutoff", 0.2f);
    undo.EndTransaction(false);
    EXPECT_EQ(undo.GetTransactionCount(), before + 1);
}

TEST_F(ControllerMacrosTest, ARangeEditOpensTheHostGestureOfTheMappedDestination)
{
    MapMacro1ToCutoff();
    mController->Changes().BeginEdit(BaseController::kOriginFirstAction, Id("Macro1_1_Min"));
    EXPECT_EQ(mController->Changes().GetEditedParamId(), Id("Cutoff"));
    mController->Changes().EndEdit(BaseController::kOriginFirstAction, Id("Macro1_1_Min"));
    EXPECT_EQ(mController->Changes().GetEditedParamId(), kNoParamId);

    // A parameter without mappings stands for itself.
    mController->Changes().BeginEdit(BaseController::kOriginFirstAction, Id("Reso"));
    EXPECT_EQ(mController->Changes().GetEditedParamId(), Id("Reso"));
    mController->Changes().EndEdit(BaseController::kOriginFirstAction, Id("Reso"));
}

// The values the macros give a destination stay out of the host's record; the musician's own turn of
// it is an edit of its own, as any other parameter's.
TEST_F(ControllerMacrosTest, AMusiciansTurnOfAMacroDrivenDestinationIsItsOwnEditAndTheMacrosMovesOfItAreNot)
{
    mController->mLife.mInitialized = true;
    EditRecorder host;
    mController->setComponentHandler(&host);
    const Vst::ParamID cutoff = Id("Cutoff");
    const Vst::ParamID macro = Id("Macro1");
    const std::vector<EditRecorder::Call> cutoffEdit{{"begin", cutoff}, {"perform", cutoff}, {"end", cutoff}};

    Gesture("Cutoff", 0.3f);
    EXPECT_EQ(host.mCalls, cutoffEdit) << "unmapped";

    MapMacro1ToCutoff();
    ASSERT_TRUE(mController->Macros().Manager().FindMappingRecord(cutoff).IsMacroDrivenDestination());
    const std::vector<std::pair<const char*, std::function<void()>>> turns = {
        {"an editor drag", [&] { Gesture("Cutoff", 0.5f); }},
        {"a single edit", [&] { Set(BaseController::kOriginSingleGesture, "Cutoff", 0.6f); }},
    };
    for (const auto& [what, turn] : turns)
    {
        SCOPED_TRACE(what);
        host.mCalls.clear();
        turn();
        EXPECT_EQ(host.mCalls, cutoffEdit);
    }

    host.mCalls.clear();
    Gesture("Macro1", 0.8f);
    EXPECT_EQ(host.mCalls, (std::vector<EditRecorder::Call>{{"begin", macro}, {"perform", macro}, {"end", macro}}));

    host.mCalls.clear();
    Set(BaseController::kOriginMacro, "Cutoff", 0.4f);
    Set(BaseController::kOriginMacroSilent, "Cutoff", 0.45f);
    EXPECT_TRUE(host.mCalls.empty()) << "the macro's moves of its destination";
    mController->setComponentHandler(nullptr);
}

// The host undoes the turn by setting the destination back to the value it held before: the knob
// is back, and the macro drives it from where it drove it before the turn.
TEST_F(ControllerMacrosTest, AHostsUndoOfATurnOfAMacroDrivenDestinationBringsItBackUnderItsMacro)
{
    mController->mLife.mInitialized = true;
    EditRecorder host;
    mController->setComponentHandler(&host);
    Set(BaseController::kOriginSilent, "Cutoff", 0.3f);
    MapMacro1ToCutoff();
    Set(BaseController::kOriginHost, "Macro1", 0.5f);
    const float before = Get("Cutoff");
    const auto driven = EngineValues("Macro1", 0.9f);
    ASSERT_EQ(driven.size(), 1u);

    Gesture("Cutoff", before + 0.25f);
    ASSERT_TRUE(host.Mentions(Id("Cutoff")));
    EXPECT_FLOAT_EQ(Get("Cutoff"), before + 0.25f);
    EXPECT_NE(EngineValues("Macro1", 0.9f), driven) << "the turn moved the destination's own value";

    ASSERT_EQ(mController->setParamNormalized(Id("Cutoff"), before), kResultOk);
    EXPECT_FLOAT_EQ(Get("Cutoff"), before);
    EXPECT_EQ(EngineValues("Macro1", 0.9f), driven);
    mController->setComponentHandler(nullptr);
}

// The engine evaluates a macro on the audio thread from the live values of its range and curve,
// which the editor keeps storing on the message thread; under the thread sanitizer this shows
// whether those reads are race-free.
TEST_F(ControllerMacrosTest, TheAudioThreadReadsMacroRangesWhileTheMessageThreadStoresThem)
{
    MapMacro1ToCutoff();
    IMacroMappings* macros = mController->GetProcessingController().GetParamMappingMgr();
    ASSERT_NE(macros, nullptr);
    const ParamId source = Id("Macro1");
    const ParamId cutoff = Id("Cutoff");

    std::atomic<bool> stop{false};
    std::atomic<int> evaluations{0};
    std::atomic<int> wrong{0};
    std::thread audio([&] {
        std::array<MacroDestination, IMacroMappings::kMaxDestinations> out{};
        while (!stop.load())
        {
            const std::size_t count = macros->ComputeDestinations(source, 1.0f, nullptr, out);
            if (count != 1 || out[0].mId != cutoff || !(out[0].mValue >= 0.0f && out[0].mValue <= 1.0f))
                ++wrong;
            ++evaluations;
        }
    });
    for (int i = 0; i < 1'000'000 && (i < 2000 || evaluations.load() < 200); ++i)
    {
        const float low = float(i % 10) / 20.0f;
        Set(BaseController::kOriginSilent, "Macro1_1_Min", low);
        Set(BaseController::kOriginSilent, "Macro1_1_Max", low + 0.5f);
        Set(BaseController::kOriginSilent, "Macro1_1_X1", low);
    }
    stop = true;
    audio.join();
    EXPECT_GE(evaluations.load(), 200);
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(ControllerMacrosTest, TerminateDetachesTheManagerFromTheEngineAndTheParameters)
{
    MapMacro1ToCutoff();
    ASSERT_EQ(EngineValues("Macro1", 1.0f).size(), 1u);

    mController->terminate();
    EXPECT_EQ(mController->GetProcessingController().GetParamMappingMgr(), nullptr);
    EXPECT_FALSE(mController->Macros().Manager().IsMacroSource(Id("Macro1")));
}

} // namespace
