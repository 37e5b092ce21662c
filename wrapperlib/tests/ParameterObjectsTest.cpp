#include "ControllerCoreTestSupport.h"
#include "EditorHost/ParamNameToId.h"
#include "VST3/WindowRecognition.h"
#include "XmlTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Norvane::WrapperLib;
using namespace ControllerCoreTestSupport;

namespace {

TEST(ParameterObjects, CopiedDataParameterOwnsItsBytesAfterTheSourceIsGone)
{
    const std::string bytes(40, 'x'); // above the inline capacity: the copy needs its own heap block
    SItemList list;
    list.mTexts = {"a", "b"};
    std::unique_ptr<InternalParam> source =
        std::make_unique<InternalParam>(kInternalParamBit | 3u, "Blob", "u", &list, 0.0f, nullptr);
    ParamValue data;
    data.SetData(bytes.data(), bytes.size());
    source->StoreValue(data, 2);

    const InternalParam copy(*source);
    source.reset();

    ASSERT_TRUE(copy.GetValue().IsData());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy.GetValue().GetData()), copy.GetValue().GetLength()), bytes);
    EXPECT_EQ(copy.GetName(), "Blob");
    EXPECT_EQ(copy.GetUnits(), "u");
    EXPECT_EQ(&copy.GetValueList(), &list);
    EXPECT_EQ(copy.GetValueCount(), 2u);
    EXPECT_TRUE(copy.IsChanged());
}

TEST(ParameterObjects, StoredValueMarksChangeOnlyWhenItDiffers)
{
    InternalParam param(kInternalParamBit, "P", "", nullptr, 0.25f, nullptr);
    EXPECT_EQ(param.GetLastOrigin(), -1);
    param.StoreValue(ParamValue(0.25f), 1);
    EXPECT_FALSE(param.IsChanged());
    EXPECT_EQ(param.GetLastOrigin(), 1);
    param.StoreValue(ParamValue(0.5f), 3);
    EXPECT_TRUE(param.IsChanged());
    EXPECT_EQ(param.GetValue(), ParamValue(0.5f));
    EXPECT_FALSE(param.IsDiscrete());
}

// The engine reads parameters from the audio thread through their atomic copy of the value; a
// copy made when the controller's arrays grow must carry it, or the engine would read the default.
TEST(ParameterObjects, TheValueOtherThreadsReadFollowsStoresAndCopies)
{
    InternalParam param(kInternalParamBit, "P", "", nullptr, 0.25f, nullptr);
    EXPECT_EQ(param.ReadFloatFromAnyThread(), 0.25f);
    param.StoreValue(ParamValue(0.75f), 2);
    EXPECT_EQ(param.ReadFloatFromAnyThread(), 0.75f);

    const InternalParam copy(param);
    EXPECT_EQ(copy.ReadFloatFromAnyThread(), 0.75f);
    InternalParam assigned(kInternalParamBit | 1u, "Q", "", nullptr, 0.0f, nullptr);
    assigned = param;
    EXPECT_EQ(assigned.ReadFloatFromAnyThread(), 0.75f);
    VstParam host(3, "H", "", 1, 0.1f, nullptr, {}, nullptr);
    host.StoreValue(ParamValue(0.6f), 2);
    EXPECT_EQ(VstParam(host).ReadFloatFromAnyThread(), 0.6f);

    ParamValue data;
    data.SetData("abcd", 4);
    param.StoreValue(data, 2);
    EXPECT_EQ(param.ReadFloatFromAnyThread(), 0.0f);
}

TEST(ParameterObjects, VstParamCopyIsAFreshHostObject)
{
    SItemList list;
    list.mTexts = {"Saw", "Square", "Sine"};
    Norvane::MappingTools::PotardMappingHolder mapping;
    mapping.SetRange(20.0f, 20000.0f);
    VstParam source(7, std::string(200, 'N'), "Hz", 1, 0.5f, &list, mapping, nullptr);
    source.addRef();
    source.addRef();
    ASSERT_EQ(source.getRefCount(), 3);

    const VstParam copy(source);
    EXPECT_EQ(copy.getInfo().stepCount, 2);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(copy.getInfo().title)).size(), 127u);
    EXPECT_EQ(copy.getInfo().flags, 1);
    EXPECT_DOUBLE_EQ(copy.getNormalized(), 0.5);
    EXPECT_EQ(copy.GetMapping().GetMax(), 20000.0f);
    EXPECT_EQ(copy.GetMapping().GetTypeIndex(), source.GetMapping().GetTypeIndex());
    EXPECT_EQ(const_cast<VstParam&>(copy).getRefCount(), 1);
    source.release();
    source.release();
}

TEST(ParameterObjects, VstParamPassesTheValueToTheHostSideByOrigin)
{
    VstParam param(0, "Cut", "", 1, 0.0f, nullptr, {}, nullptr);
    EXPECT_EQ(param.getInfo().stepCount, 0);
    // Host changes are the host's own value already: stored as they come, unclamped.
    param.StoreValue(ParamValue(1.5f), 1);
    EXPECT_DOUBLE_EQ(param.getNormalized(), 1.5);
    // Every other origin goes through the host-side setter, which keeps the value in range.
    param.StoreValue(ParamValue(1.5f), 2);
    EXPECT_DOUBLE_EQ(param.getNormalized(), 1.0);

    XmlTestSupport::LogCapture log({"internal"});
    ParamValue data;
    data.SetData("abcd", 4);
    param.StoreValue(data, 4);
    EXPECT_DOUBLE_EQ(param.getNormalized(), 0.0);
    EXPECT_NE(log.All().find("GetFloat called on a ParamValue containing data."), std::string::npos);
}

TEST(ParameterObjects, AHostSetCountedOnAParameterThatLeftTheLiveSetNoLongerHoldsTheHostsSide)
{
    // The host set 0.8 on the live parameter; a preset swap took it out of the live set before the
    // message thread applied the set (which then lands on the parameter now live).
    VstParam swapped(0, "Cut", "", 1, 0.0f, nullptr, {}, nullptr);
    VstParam kept(1, "Reso", "", 1, 0.0f, nullptr, {}, nullptr);
    for (VstParam* param : {&swapped, &kept})
        param->TakeHostValue(0.8);
    swapped.ForgetHostSets();
    // Later values (a load into this set, an edit once it is live again) reach the host's side.
    for (VstParam* param : {&swapped, &kept})
        param->StoreValue(ParamValue(0.3f), 2);
    EXPECT_NEAR(swapped.GetHostValue(), 0.3, 1e-6);
    // Without it the count waits for a host apply that never comes: the host reads its old value.
    EXPECT_NEAR(kept.GetHostValue(), 0.8, 1e-6);
}

class NameToIdTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ReadDescription(mFolder, 2, "<param name=\"Cutoff\"/><param name=\"Reso\"/>", "<param name=\"Hidden\"/>");
        ReadDescription(mFolder, 5, "<param name=\"Other\"/>");
    }

    FreshRegistries mRegistries;
    TestSupport::TempFolder mFolder;
    TestController mController;
};

TEST_F(NameToIdTest, SameInstrumentInThreeSlotsGivesIdsAMillionApart)
{
    mController.mCurrent = {2, 2, 2};
    std::vector<ParamId> ids;
    for (std::uint32_t slot = 0; slot < 3; ++slot)
        ids.push_back(GetFunParamNameToId(mController, slot)("Reso"));
    EXPECT_EQ(ids[0], 3u);
    EXPECT_EQ(ids[1], 1'000'003u);
    EXPECT_EQ(ids[2], 2'000'003u);
    EXPECT_EQ(GetFunParamNameToId(mController, 1)("Hidden"), kInternalParamBit + 1'000'000u);
}

TEST_F(NameToIdTest, UnknownNamesAndInstrumentsGiveNoParameter)
{
    mController.mCurrent = {2, 77, 0};
    EXPECT_EQ(GetFunParamNameToId(mController, 0)("Missing"), kNoParamId);
    EXPECT_EQ(GetFunParamNameToId(mController, 0)("cutoff"), kNoParamId);
    EXPECT_EQ(GetFunParamNameToId(mController, 1)("Cutoff"), kNoParamId);
    EXPECT_EQ(GetFunParamNameToId(mController, 2)("Cutoff"), kNoParamId);
}

TEST_F(NameToIdTest, LoaderThreadOfAnAsynchronousLoadSeesThePreparedInstrument)
{
    mController.mCurrent = {2, 2, 2};
    mController.mPrepared = {2, 5, 2};
    mController.mAsyncLoad = true;
    const ParamNameToId slot1 = GetFunParamNameToId(mController, 1);

    ParamId onLoader = 0;
    ParamId onLoaderOther = 0;
    std::thread loader([&] {
        TestController::tOnLoaderThread = true;
        onLoader = slot1("Cutoff");
        onLoaderOther = slot1("Other");
    });
    loader.join();
    EXPECT_EQ(onLoader, kNoParamId);
    EXPECT_EQ(onLoaderOther, 1'000'002u);
    // The same function on this thread still resolves against the instrument now in the slot.
    EXPECT_EQ(slot1("Cutoff"), 1'000'002u);

    // A synchronous load keeps the loader on the current record too.
    mController.mAsyncLoad = false;
    std::thread syncLoader([&] {
        TestController::tOnLoaderThread = true;
        onLoader = slot1("Cutoff");
    });
    syncLoader.join();
    EXPECT_EQ(onLoader, 1'000'002u);
}

struct RootView : juce::Component
{
};
struct DerivedRootView : RootView
{
};

TEST(WindowRecognition, RootViewIsFoundAtAnyDepth)
{
    juce::Component window;
    juce::Component level1;
    juce::Component level2;
    DerivedRootView root;
    window.addAndMakeVisible(level1);
    level1.addAndMakeVisible(level2);
    EXPECT_FALSE(ContainsComponentOf<RootView>(window));
    level2.addAndMakeVisible(root);
    EXPECT_TRUE(ContainsComponentOf<RootView>(window));
    EXPECT_TRUE(ContainsComponentOf<RootView>(root));

    // A base-class view is no derived one.
    RootView plain;
    juce::Component other;
    other.addAndMakeVisible(plain);
    EXPECT_FALSE(ContainsComponentOf<DerivedRootView>(other));
}

} // namespace
