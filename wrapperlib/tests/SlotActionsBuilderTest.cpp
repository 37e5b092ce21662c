// The building of a slot's parameter actions on a site of its own: which file each slot reads,
// which set and which slot's parameters the actions are built for, the ids the actions take, a
// slot built again, a file that fails, and who hears a new samples manager.

#include "ActionsTestSupport.h"
#include "DescriptionTestSupport.h"
#include "MacroTestSupport.h"
#include "TempFolder.h"

#include "ParamModel/IParamReads.h"
#include "ParamModel/ISlotActionsStore.h"
#include "ParamModel/ParameterModel.h"
#include "Params/ParamIdLookup.h"
#include "Params/ParamIds.h"
#include "Slots/ISlotActionsSite.h"
#include "actions/SamplesManager.h"
#include "Slots/SlotActionsBuilder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Norvane::WrapperLib;

// An instrument that plays samples: only such an instrument may have a samples manager.
constexpr InstrumentId kBuilderSampler = 15;
// The part's instrument as the caller names it; its file is "<name>_actions.xml".
const std::string kBuilderPartName = "BuilderPart";

// The instrument as the builder sees it: a real parameter model, the actions' controller of the
// tests, slot 0's file, and a record of what the editor was handed.
class SlotActionsRecordingSite final : public ISlotActionsSite
{
public:
    explicit SlotActionsRecordingSite(ParameterModel& params) : mParams(params) {}

    const IParamReads& ParamReads() const override { return mParams; }
    ISlotActionsStore& ActionsStore() override { return mParams; }
    IActionsController& ActionsController() override { return mController; }
    std::string MainActionsFile() const override { return mMainFile; }
    bool IsMessageThread() const override { return mMessageThread; }
    void HearSamplesInEditor(SamplesManager& samples) override { mHeard.push_back(&samples); }

    TestSupport::TestActionsController mController;
    std::string mMainFile;
    bool mMessageThread = true;
    std::vector<SamplesManager*> mHeard;

private:
    ParameterModel& mParams;
};

class SlotActionsBuilderTest : public DescriptionTestSupport::DescriptionTest
{
protected:
    void SetUp() override
    {
        const std::string sampleParams = "<param name=\"Sample1\"/><param name=\"SamplePath1\"/>"
                                         "<param name=\"Sample2\"/><param name=\"SamplePath2\"/>";
        mLoader = std::make_unique<ContentLoader>(kBuilderSampler, true, std::vector<std::string>{});
        mLoader->SetFilePath(mFolder.Write("sampler.xml", DescriptionTestSupport::Description("", sampleParams)));
        ASSERT_EQ(mLoader->ReadContent({}), Norvane::MultiThreadLoader::Loaded) << mLog.All();
        // Every slot of both sets plays the sampler unless a case empties one.
        for (const bool loading : {false, true})
            for (SlotState& slot : mModel.SetOf(loading).mSlots)
                slot.mInstrumentId = kBuilderSampler;
        mSite.mMainFile = mResources.Write("Main_actions.xml", SamplesFile("Sample1", "SamplePath1"));
        mResources.Write(kBuilderPartName + "_actions.xml", SamplesFile("Sample2", "SamplePath2"));
    }

    // An actions file with an engine-cache rule and a samples manager of one sample.
    static std::string SamplesFile(const std::string& sample, const std::string& path)
    {
        return "<rootnode><engine_cache/><samplesmanager><sample param=\"" + sample + "\" path_param=\"" + path +
               "\"/></samplesmanager></rootnode>";
    }

    // The id of the sampler's parameter in the slot.
    static ParamId IdIn(const std::string& name, std::uint32_t slot)
    {
        return MakeSlotParamId(GetParamIdFromName(kBuilderSampler, name).value(), slot);
    }

    SlotActions& ActionsOf(std::uint32_t slot, bool loading) { return mModel.SetOf(loading).mSlots[slot].mActions; }

    void Build(std::uint32_t slot, bool loading)
    {
        SlotActionsBuilder(mSite).Build(SlotData{slot, kBuilderSampler, loading}, kBuilderPartName);
    }

    TestSupport::TempFolder mResources;
    MacroTestSupport::ScopedResources mResourcesInUse{mResources.Path().string()};
    Steinberg::Vst::ParameterContainer mHostParameters;
    ParameterModel mModel{mHostParameters, DescriptionTestSupport::kInstrument};
    SlotActionsRecordingSite mSite{mModel};
};

// Slot 0 reads the instrument's own file, a part the file named after its instrument; the actions
// go into the slot of the set the slot data names and watch that slot's parameters, found in the
// instrument that set holds (here the live set's part is empty, so a lookup there would fail).
TEST_F(SlotActionsBuilderTest, ASlotGetsTheActionsOfItsFileForItsOwnParametersInTheSetItNames)
{
    struct Case
    {
        std::uint32_t slot;
        bool loading;
        const char* sample;
        const char* path;
    };
    for (const Case& c : {Case{0, false, "Sample1", "SamplePath1"}, Case{0, true, "Sample1", "SamplePath1"},
                          Case{1, false, "Sample2", "SamplePath2"}, Case{1, true, "Sample2", "SamplePath2"},
                          Case{2, true, "Sample2", "SamplePath2"}})
    {
        SCOPED_TRACE("slot " + std::to_string(c.slot) + (c.loading ? " loading" : " live"));
        ActionsOf(c.slot, false).Clear();
        ActionsOf(c.slot, true).Clear();
        mModel.SetOf(!c.loading).mSlots[c.slot].mInstrumentId = 0;
        mModel.SetOf(c.loading).mSlots[c.slot].mInstrumentId = kBuilderSampler;
        Build(c.slot, c.loading);

        const SlotActions& built = ActionsOf(c.slot, c.loading);
        ASSERT_NE(built.mSamplesManager, nullptr);
        EXPECT_NE(built.FindEngineCache(), nullptr);
        EXPECT_EQ(built.mSamplesManager->GetSampleParameterIds(), std::vector<std::uint32_t>{IdIn(c.sample, c.slot)});
        EXPECT_EQ(built.mSamplesManager->GetPathParameterIds(), std::vector<std::uint32_t>{IdIn(c.path, c.slot)});
        EXPECT_EQ(mSite.mController.mListeners.count(IdIn(c.sample, c.slot)), 1u) << "the manager hears its sample";
        EXPECT_TRUE(ActionsOf(c.slot, !c.loading).IsEmpty()) << "the other set's slot is left alone";
        mModel.SetOf(!c.loading).mSlots[c.slot].mInstrumentId = kBuilderSampler;
    }
}

// Every action takes the next id of the controller, in the file's order and from one slot to the
// next; a slot built again holds the new actions alone, with new ids.
TEST_F(SlotActionsBuilderTest, ActionsTakeTheControllersNextIdsInOrderAndASlotBuiltAgainHoldsOnlyTheNewOnes)
{
    const std::int32_t first = mSite.mController.mOrigins.PeekNext();
    Build(0, false);
    Build(1, false);
    Build(1, false);

    const SlotActions& main = ActionsOf(0, false);
    const SlotActions& part = ActionsOf(1, false);
    ASSERT_EQ(main.mActions.size(), 1u);
    ASSERT_EQ(part.mActions.size(), 1u) << "the part's first actions are gone";
    EXPECT_EQ(main.mActions[0]->GetOriginId(), first);
    EXPECT_EQ(main.mSamplesManager->GetOriginId(), first + 1);
    EXPECT_EQ(part.mActions[0]->GetOriginId(), first + 4) << "after the part's first two";
    EXPECT_EQ(part.mSamplesManager->GetOriginId(), first + 5);
    EXPECT_EQ(mSite.mController.mOrigins.PeekNext(), first + 6);
}

// A slot out of range and a slot 0 without a file keep what they have and take no id; a part set to
// an instrument without a file of its own is left without the previous instrument's actions.
TEST_F(SlotActionsBuilderTest, WithoutAFileSlotZeroKeepsItsActionsAndAPartHasNoneLeft)
{
    Build(0, false);
    Build(1, false);
    const SamplesManager* mainManager = ActionsOf(0, false).mSamplesManager.get();
    const std::int32_t next = mSite.mController.mOrigins.PeekNext();

    SlotActionsBuilder(mSite).Build(SlotData{ParameterModel::kSlotCount, kBuilderSampler, false}, kBuilderPartName);
    mSite.mMainFile.clear();
    Build(0, false);
    EXPECT_EQ(ActionsOf(0, false).mSamplesManager.get(), mainManager);

    SlotActionsBuilder(mSite).Build(SlotData{1, kBuilderSampler, false}, "NoSuchInstrument");
    EXPECT_TRUE(ActionsOf(1, false).IsEmpty());
    EXPECT_EQ(mSite.mController.mOrigins.PeekNext(), next) << "nothing was built";
}

// A file that fails to read is passed on to the caller, and slot 0 keeps the actions it had; what
// the failed file began to build hears nothing.
TEST_F(SlotActionsBuilderTest, AFileThatFailsIsPassedOnAndSlotZeroKeepsWhatItHad)
{
    Build(0, false);
    const SamplesManager* kept = ActionsOf(0, false).mSamplesManager.get();
    mResources.Write("Main_actions.xml",
                     "<rootnode><samplesmanager><sample param=\"Sample2\" path_param=\"SamplePath2\"/></samplesmanager>"
                     "<engine_cache smooth_transition=\"1\" transition_kind=\"sideways\"/></rootnode>");

    EXPECT_THROW(Build(0, false), std::exception);
    ASSERT_EQ(ActionsOf(0, false).mSamplesManager.get(), kept);
    EXPECT_EQ(ActionsOf(0, false).mActions.size(), 1u);
    EXPECT_EQ(mSite.mController.mListeners.count(IdIn("Sample2", 0)), 0u) << "the failed build left no listener";
}

// The editor's sample popup lives on the message thread: it is handed the new manager there, and
// never from the preset loader's thread (the part's swap hands it over then) nor without a manager.
TEST_F(SlotActionsBuilderTest, OnlyTheMessageThreadHandsANewSamplesManagerToTheEditor)
{
    mSite.mMessageThread = false;
    Build(1, true);
    EXPECT_TRUE(mSite.mHeard.empty());

    mSite.mMessageThread = true;
    mResources.Write(kBuilderPartName + "_actions.xml", "<rootnode><engine_cache/></rootnode>");
    Build(2, false);
    EXPECT_TRUE(mSite.mHeard.empty());

    Build(0, false);
    EXPECT_EQ(mSite.mHeard, std::vector<SamplesManager*>{ActionsOf(0, false).mSamplesManager.get()});
}

} // namespace
