// The macro manager inside the plug-in object: built with it, initialised on slot 0's parameters,
// fed by the object's one road of parameter changes, read by the engine hosting, detached by
// terminate.

#include "MacroSlotTestSupport.h"

#include "Macros/ParamMappingMgr.h"
#include "NorvaneProcessor/IProcessingController.h"
#include "Params/ParamIdLookup.h"
#include "VST3/BaseController.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>

namespace {

using namespace Norvane::WrapperLib;
using DescriptionTestSupport::kInstrument;

class ControllerMacrosTest : public DescriptionTestSupport::DescriptionTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(Read(MacroSlotTestSupport::SlotDescription()), Norvane::MultiThreadLoader::Loaded);
        mResourcesFolder.Write("mapping.pref.xml", MacroSlotTestSupport::kSlotConfig);
        mController = std::make_unique<BaseController>("libTarsel3.so");
        // The object looks for its own files beside the module; the mapping file is here.
        CSingleton<Norvane::Resources>::GetInstance().SetResourcesFolder(mResourcesFolder.Path().string());
        for (const bool loading : {false, true})
            mController->CreateSlotParameters(SlotData{0, kInstrument, loading}, kInstrument);
        ASSERT_TRUE(mController->InitializeMacroManager(kInstrument));
        mController->EnableMacroMappings();
    }

    void TearDown() override
    {
        mController->terminate();
        mController.reset();
    }

    ParamId Id(const std::string& name) const { return GetParamIdFromName(kInstrument, name).value(); }
    float Get(const std::string& name) const { return mController->GetParamFloatValue(Id(name)); }
    void Set(std::uint32_t origin, const std::string& name, float value)
    {
        ParamValue written(value);
        mController->SetParamValue(origin, Id(name), written);
    }

    // Maps the first macro's second slot to Cutoff, as an assignment from the macro panel does.
    void MapMacro1ToCutoff()
    {
        Set(BaseController::kOriginSilent, "Macro Edited", 0.0f);
        mController->GetParamMappingMgr().SetMappedParameterModel(Id("Macro1"), Id("Cutoff"), 1);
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
    std::unique_ptr<BaseController> mController;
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
    UndoSystem& undo = mController->GetUndo();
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
    mController->BeginEdit(BaseController::kOriginFirstAction, Id("Macro1_1_Min"));
    EXPECT_EQ(mController->GetEditedParamId(), Id("Cutoff"));
    mController->EndEdit(BaseController::kOriginFirstAction, Id("Macro1_1_Min"));
    EXPECT_EQ(mController->GetEditedParamId(), kNoParamId);

    // A parameter without mappings stands for itself.
    mController->BeginEdit(BaseController::kOriginFirstAction, Id("Reso"));
    EXPECT_EQ(mController->GetEditedParamId(), Id("Reso"));
    mController->EndEdit(BaseController::kOriginFirstAction, Id("Reso"));
}

TEST_F(ControllerMacrosTest, TerminateDetachesTheManagerFromTheEngineAndTheParameters)
{
    MapMacro1ToCutoff();
    ASSERT_EQ(EngineValues("Macro1", 1.0f).size(), 1u);

    mController->terminate();
    EXPECT_EQ(mController->GetProcessingController().GetParamMappingMgr(), nullptr);
    EXPECT_FALSE(mController->GetParamMappingMgr().IsMacroSource(Id("Macro1")));
}

} // namespace
