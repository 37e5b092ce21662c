// The plug-in's bridge between preset records and the parameters, over the preset applier alone:
// which set the calling thread's apply writes, and the controller it reaches, without a preset
// manager or a loader.

#include "PresetControllerSupport.h"

#include "Preset/IPresetManager.h"
#include "Preset/PresetApplier.h"
#include "Preset/PresetBrowserController.h"
#include "Preset/PresetData.h"
#include "Preset/PresetLoadLane.h"
#include "Preset/PresetParamWrapper.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace PresetTestSupport;
using Norvane::JuceNorvaneLib::PresetData;
using Norvane::WrapperLib::PresetApplier;
using Norvane::WrapperLib::PresetLoadLane;
using Norvane::WrapperLib::PresetParamWrapper;

// The test instrument, registered before the controller reads its descriptors and gone after it.
struct BridgeTestInstrument
{
    BridgeTestInstrument() { RegisterTestInstrument(); }
    ~BridgeTestInstrument() { CSingleton<InstrumentParamDescArray>::DestroyInstance(); }
    BridgeTestInstrument(const BridgeTestInstrument&) = delete;
    BridgeTestInstrument& operator=(const BridgeTestInstrument&) = delete;
};

PresetData BridgeTestPreset()
{
    PresetData preset;
    preset.mId.mName = "Bright";
    preset.mId.mBank = "Bank";
    preset.mId.mInstrument = static_cast<std::int32_t>(kInstrument);
    preset.mParamValues["Cutoff"] = 0.25f;
    preset.mParamValues["Resonance"] = 0.75f;
    preset.mParamValues["Drive"] = 0.5f;
    return preset;
}

class PresetParamWrapperOnApplierTest : public ::testing::Test
{
protected:
    PresetParamWrapperOnApplierTest() { mController.ChooseSetsByTheLane(); }

    BridgeTestInstrument mInstrument;
    ValueStoreController mController;
    // The widget library's side of a bridge is made for a manager; this one is never read.
    Norvane::JuceNorvaneLib::IPresetManager mUnreadManager{nullptr};
    std::unique_ptr<Norvane::JuceNorvaneLib::PresetBrowserController> mNoBrowser;
    PresetApplier mApplier{&mController, mNoBrowser};
    PresetParamWrapper mBridge{mUnreadManager, mApplier};
};

// A value refused half-way through the apply (Drive, written after Cutoff and Resonance): the live
// set never keeps a half-applied preset, while the loading set a worker's load stages keeps what
// it was given (its load's abandon discards it) and the live set is not touched.
TEST_F(PresetParamWrapperOnApplierTest, ARefusedApplyIsPutBackOnlyWhereTheCallingThreadWritesTheLiveSet)
{
    struct Case
    {
        const char* what;
        bool worker;
        bool staging;
        // The values the calling thread's set holds after the apply.
        float cutoff;
        float resonance;
        bool wroteLoadingSet;
    };
    const std::vector<Case> cases = {
        {"the message thread", false, false, 0.5f, 0.1f, false},
        {"the loader's worker applying an asynchronous request", true, true, 0.25f, 0.75f, true},
        {"the loader's worker outside an apply", true, false, 0.5f, 0.1f, false},
    };
    mController.mRefusingParam.store(kDrive);
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        bool applied = true;
        bool usedLoadingSet = false;
        std::optional<ParamValue> cutoff;
        std::optional<ParamValue> resonance;
        std::thread transfer([&, test] {
            if (test.worker)
                PresetLoadLane::MarkWorkerThread();
            PresetLoadLane::MarkWorkerStaging(test.staging);
            usedLoadingSet = mApplier.UsesLoadingSet();
            applied = mBridge.ApplyPreset(BridgeTestPreset(), 0, test.staging ? 1 : 0);
            cutoff = mController.GetParamValue(kCutoff);
            resonance = mController.GetParamValue(kResonance);
            mController.DiscardLoadingSet(0);
        });
        transfer.join();
        EXPECT_FALSE(applied);
        EXPECT_EQ(usedLoadingSet, test.wroteLoadingSet);
        EXPECT_EQ(cutoff, std::optional<ParamValue>(ParamValue(test.cutoff)));
        EXPECT_EQ(resonance, std::optional<ParamValue>(ParamValue(test.resonance)));
        // Whichever thread applied, the live set ends as it began.
        EXPECT_EQ(mController.LiveValue(kCutoff), std::optional<ParamValue>(ParamValue(0.5f)));
        EXPECT_EQ(mController.LiveValue(kResonance), std::optional<ParamValue>(ParamValue(0.1f)));
    }
    // This thread is not a loader's worker: its apply goes live, all of it once nothing refuses.
    EXPECT_FALSE(mApplier.UsesLoadingSet());
    mController.mRefusingParam.store(kNoParamId);
    EXPECT_TRUE(mBridge.ApplyPreset(BridgeTestPreset(), 0, 0));
    EXPECT_EQ(mController.LiveValue(kDrive), std::optional<ParamValue>(ParamValue(0.5f)));
}

// The manager makes its bridges before the plug-in attaches the controller: they reach the one
// attached later, and none before.
TEST_F(PresetParamWrapperOnApplierTest, ABridgeMadeBeforeTheControllerReachesTheOneAttachedLater)
{
    PresetApplier applier{nullptr, mNoBrowser};
    PresetParamWrapper bridge{mUnreadManager, applier};
    EXPECT_FALSE(bridge.ApplyPreset(BridgeTestPreset(), 0, 0));
    EXPECT_TRUE(bridge.GetParamIds(0, 0).empty());

    applier.AttachController(&mController);
    EXPECT_TRUE(bridge.ApplyPreset(BridgeTestPreset(), 0, 0));
    EXPECT_EQ(mController.LiveValue(kCutoff), std::optional<ParamValue>(ParamValue(0.25f)));
    PresetData saved;
    bridge.PrepareSave();
    bridge.StoreParam(saved, kResonance, 0);
    EXPECT_FLOAT_EQ(saved.mParamValues.at("Resonance"), 0.75f);
}

} // namespace
