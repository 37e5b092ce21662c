// The instrument's side of a preset load on its own, over a controller and a browser of the tests:
// what each call reaches of them, and a manager that has neither yet.

#include "PresetControllerSupport.h"

#include "Preset/PresetApplier.h"
#include "Preset/PresetBrowserController.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace PresetTestSupport;
using Norvane::JuceNorvaneLib::PresetBrowserController;
using Norvane::JuceNorvaneLib::PresetData;
using Norvane::WrapperLib::PresetApplier;
using Norvane::WrapperLib::PresetLoadRequest;

// Writes down the slots whose engines a load hands over, besides the undo snapshots it records.
class EngineExchangeRecorder : public ValueStoreController
{
public:
    void ExchangeEnginesForLoad(const std::vector<std::uint32_t>& slots) override { mExchanged.push_back(slots); }

    std::vector<std::vector<std::uint32_t>> mExchanged;
};

// The test instrument, registered before the controller reads its descriptors and gone after it.
struct ApplierTestInstrument
{
    ApplierTestInstrument() { RegisterTestInstrument(); }
    ~ApplierTestInstrument() { CSingleton<InstrumentParamDescArray>::DestroyInstance(); }
    ApplierTestInstrument(const ApplierTestInstrument&) = delete;
    ApplierTestInstrument& operator=(const ApplierTestInstrument&) = delete;
};

// The browser's database as a load writes to it.
class RecordingBrowser : public PresetBrowserController
{
public:
    explicit RecordingBrowser(std::vector<std::string>& records) : mRecords(records) {}
    void UpdateTimeLastOpen(const std::string& path) override { mRecords.push_back("opened " + path); }
    void OnPresetLoaded(const PresetData& preset) override { mRecords.push_back("loaded " + preset.mId.mName); }

private:
    std::vector<std::string>& mRecords;
};

class PresetApplierTest : public ::testing::Test
{
protected:

    static PresetData MultiPreset()
    {
        PresetData preset;
        preset.mId.mName = "Layered";
        preset.mChildren.resize(2);
        return preset;
    }

    static PresetLoadRequest RequestFor(int slot)
    {
        PresetLoadRequest request;
        request.mSlot = slot;
        return request;
    }

    ApplierTestInstrument mInstrument;
    EngineExchangeRecorder mController;
    std::vector<std::string> mRecords;
    // As the manager's own member: started (and replaced) after the applier was made.
    std::unique_ptr<PresetBrowserController> mBrowser;
    PresetApplier mApplier{&mController, mBrowser};
};

TEST_F(PresetApplierTest, TheLoadsCallsReachTheControllerItWasHanded)
{
    mApplier.PrepareLoadUndo(2);
    EXPECT_EQ(mController.TakeSteps(), std::vector<std::string>{"undo snapshot of slot 2"});

    EXPECT_FALSE(mApplier.IsPreviewMode());
    mController.mPreview = true;
    EXPECT_TRUE(mApplier.IsPreviewMode());

    // A whole multi preset hands over slot 0's engine with its parts'; a part's load only its own.
    struct Case
    {
        const char* what;
        int slot;
        std::vector<std::uint32_t> slots;
    };
    const std::vector<Case> cases = {
        {"a whole multi preset", 0, {0, 1, 2}},
        {"a part's load", 2, {2}},
        {"no slot", -1, {}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        mController.mExchanged.clear();
        mApplier.ExchangeEngines(MultiPreset(), RequestFor(test.slot));
        EXPECT_EQ(mController.mExchanged, std::vector<std::vector<std::uint32_t>>{test.slots});
    }
}

// A manager made before its controller is attached answers as one without a controller, and
// follows the controller it is attached later.
TEST_F(PresetApplierTest, WithoutAControllerNothingIsReachedUntilOneIsAttached)
{
    PresetApplier applier(nullptr, mBrowser);
    mController.mPreview = true;
    applier.PrepareLoadUndo(0);
    applier.ExchangeEngines(MultiPreset(), RequestFor(0));
    EXPECT_FALSE(applier.IsPreviewMode());
    EXPECT_TRUE(mController.TakeSteps().empty());
    EXPECT_TRUE(mController.mExchanged.empty());

    applier.AttachController(&mController);
    EXPECT_TRUE(applier.IsPreviewMode());
    applier.PrepareLoadUndo(0);
    EXPECT_EQ(mController.TakeSteps(), std::vector<std::string>{"undo snapshot of slot 0"});

    applier.AttachController(nullptr);
    EXPECT_FALSE(applier.IsPreviewMode());
}

// The check of a load's preset turns preview on for an unverified hardware preset and off again for
// the next that passes, and the state follows the preset checked last; the check alone changes
// neither. Without a controller only the state is kept.
TEST_F(PresetApplierTest, TheSignatureCheckKeepsItsStateAndTurnsPreviewOnAndOffThroughTheController)
{
    PresetData hardware;
    hardware.mId.mName = "Lead";
    hardware.mId.mInstrument = 2;
    hardware.mId.mHardwareVersion = 3;
    PresetData plain = hardware;
    plain.mId.mHardwareVersion = -1;

    EXPECT_FALSE(mApplier.VerifySignature(hardware));
    EXPECT_FALSE(mApplier.HasFailedSignature());
    EXPECT_FALSE(mController.IsPreviewMode());

    mApplier.CheckSignatureOf(hardware);
    EXPECT_TRUE(mApplier.HasFailedSignature());
    EXPECT_TRUE(mController.IsPreviewMode());
    EXPECT_TRUE(mApplier.IsPreviewMode());

    mApplier.CheckSignatureOf(plain);
    EXPECT_FALSE(mApplier.HasFailedSignature());
    EXPECT_FALSE(mController.IsPreviewMode());

    PresetApplier detached(nullptr, mBrowser);
    detached.CheckSignatureOf(hardware);
    EXPECT_TRUE(detached.HasFailedSignature());
    EXPECT_FALSE(detached.IsPreviewMode());
}

// The browser is the manager's, started after the manager was made and possibly gone again: each
// record goes to the browser the manager holds at that moment, and none is written without one.
TEST_F(PresetApplierTest, TheRecordsGoToTheBrowserTheManagerHoldsWhenTheyAreWritten)
{
    mApplier.RecordOpened("/presets/Before.tsp");
    mApplier.RecordLoaded(MultiPreset());
    EXPECT_TRUE(mRecords.empty());

    mBrowser = std::make_unique<RecordingBrowser>(mRecords);
    mApplier.RecordOpened("/presets/Layered.tsp");
    mApplier.RecordLoaded(MultiPreset());
    EXPECT_EQ(mRecords, (std::vector<std::string>{"opened /presets/Layered.tsp", "loaded Layered"}));

    mBrowser.reset();
    mApplier.RecordOpened("/presets/After.tsp");
    EXPECT_EQ(mRecords.size(), 2u);
}

} // namespace
