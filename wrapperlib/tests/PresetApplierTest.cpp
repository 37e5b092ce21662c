// The instrument's side of a preset load on its own, over a controller of the tests: what each call
// reaches of the controller, and a manager that has no controller yet.

#include "PresetControllerSupport.h"

#include "Preset/PresetApplier.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace PresetTestSupport;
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
    PresetApplier mApplier{&mController};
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
    PresetApplier applier(nullptr);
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

} // namespace
