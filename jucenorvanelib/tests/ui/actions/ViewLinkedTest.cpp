#include "Actions/ViewLinked.h"
#include "Actions/ViewLinkedControlled.h"

#include "ActionTestSupport.h"
#include "Preset/IPresetManager.h"
#include "Preset/IUndoSystem.h"
#include "UndoSystemStub.h"

namespace {

using Norvane::JuceNorvaneLib::IPresetManager;
using Norvane::JuceNorvaneLib::Actions::CreateVL;
using Norvane::JuceNorvaneLib::Actions::ViewLinked;
using Norvane::JuceNorvaneLib::Actions::ViewLinkedControlled;
using Norvane::JuceNorvaneLib::Testing::ErrorOf;

// Records the transaction flags it is given; nothing else is used here.
class FlagRecordingUndo : public TestSupport::UndoSystemStub
{
public:
    void SetLastTransactionFlag(bool flag) override { mFlags.push_back(flag); }

    std::vector<bool> mFlags;
};

class LoadingManager : public IPresetManager
{
public:
    LoadingManager() : IPresetManager(nullptr) {}
    bool IsLoadingPreset() override { return mLoading; }
    Norvane::JuceNorvaneLib::IUndoSystem* GetUndoSystem() override { return &mUndo; }
    bool mLoading = false;
    FlagRecordingUndo mUndo;
};

// Parameters A0..A3 (ids 20..23) and the four-item D0..D2 (ids 30..32); the control C (id 40).
class ViewLinkedTest : public ActionTest::ActionFixture
{
protected:
    ViewLinkedTest()
    {
        for (std::uint32_t i = 0; i < 4; ++i)
            AddParam(20 + i, "A" + std::to_string(i), 0.0f);
        for (std::uint32_t i = 0; i < 3; ++i)
            AddParam(30 + i, "D" + std::to_string(i), 0.0f, {"a", "b", "c", "d"});
        AddParam(40, "C", 0.0f);
    }

    static std::string Params(const std::string& prefix, int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += R"(<multiple_params param=")" + prefix + std::to_string(i) + R"("/>)";
        return text;
    }

    template <class T = ViewLinked>
    std::unique_ptr<T> Make(const std::string& attributes, const std::string& params)
    {
        return CreateVL<T>(Parse("<view_linked " + attributes + ">" + params + "</view_linked>"), "vl", &mManager,
                           mShared);
    }

    void Values(std::initializer_list<std::pair<std::uint32_t, float>> values)
    {
        for (const auto& [id, value] : values)
            mStore.mParams[id].mValue = value;
    }
    std::vector<float> ValuesOf(std::uint32_t first, int count)
    {
        std::vector<float> values;
        for (int i = 0; i < count; ++i)
            values.push_back(mStore.mParams[first + static_cast<std::uint32_t>(i)].mValue);
        return values;
    }

    LoadingManager mManager;
};

TEST_F(ViewLinkedTest, NotifiedModeGivesEveryActiveMemberTheSameValue)
{
    const auto link = Make("", Params("A", 4));
    mStore.SetFromHost(22, 0.3f);
    EXPECT_EQ(ValuesOf(20, 4), (std::vector<float>{0.3f, 0.3f, 0.3f, 0.3f}));

    Call<int, int>(*link, "Parameter_NotifyIdx", 1, 0);
    mStore.SetFromHost(23, 0.6f);
    EXPECT_EQ(ValuesOf(20, 4), (std::vector<float>{0.6f, 0.3f, 0.6f, 0.6f}));
    mStore.SetFromHost(21, 0.9f);
    EXPECT_EQ(ValuesOf(20, 4), (std::vector<float>{0.6f, 0.9f, 0.6f, 0.6f})) << "an inactive binding drives nothing";
}

TEST_F(ViewLinkedTest, IncreasingModesKeepTheListInOrder)
{
    struct Case
    {
        const char* mode;
        std::uint32_t first;
        std::vector<float> before;
        float moved;
        std::vector<float> after;
    };
    for (const Case& c : std::vector<Case>{
             {"increasing", 20, {0.2f, 0.5f, 0.8f}, 0.9f, {0.2f, 0.9f, 0.9f}},
             {"increasing", 20, {0.2f, 0.5f, 0.8f}, 0.1f, {0.1f, 0.1f, 0.8f}},
             {"discrete-increasing", 30, {0.0f, 0.0f, 0.0f}, 1.0f, {0.0f, 1.0f, 0.75f}},
         })
    {
        for (std::size_t i = 0; i < 3; ++i)
            mStore.mParams[c.first + static_cast<std::uint32_t>(i)].mValue = c.before[i];
        const auto link = Make(std::string("mode=\"") + c.mode + "\"", Params(c.first == 20 ? "A" : "D", 3));
        mStore.SetFromHost(c.first + 1, c.moved);
        EXPECT_EQ(ValuesOf(c.first, 3), c.after) << c.mode << " " << c.moved;
    }
}

TEST_F(ViewLinkedTest, SwitchingTheLinkOnResynchronisesByAffinity)
{
    struct Case
    {
        const char* affinity;
        std::vector<float> after;
    };
    for (const Case& c : std::vector<Case>{
             {"max", {0.7f, 0.7f, 0.7f}},
             {"min", {0.2f, 0.2f, 0.2f}},
             {"reset", {0.0f, 0.0f, 0.0f}},
         })
    {
        Values({{20, 0.2f}, {21, 0.7f}, {22, 0.4f}});
        const auto link =
            Make(std::string(R"(start-as-unlinked="1" link-affinity=")") + c.affinity + "\"", Params("A", 3));
        Call<int>(*link, "ToggleLinkedViewActive", 1);
        EXPECT_EQ(ValuesOf(20, 3), c.after) << c.affinity;
    }
}

TEST_F(ViewLinkedTest, SwitchingOffResetsTheChosenPositions)
{
    mStore.mParams[20].mDefault = 0.5f;
    mStore.mParams[22].mDefault = 0.25f;
    Values({{20, 0.9f}, {21, 0.9f}, {22, 0.9f}});
    const auto link = Make(R"(rst-on-unlink="0;2")", Params("A", 3));
    Call<int>(*link, "ToggleLinkedViewActive", 1);
    EXPECT_EQ(ValuesOf(20, 3), (std::vector<float>{0.9f, 0.9f, 0.9f})) << "already active: nothing happens";
    Call<int>(*link, "ToggleLinkedViewActive", 0);
    EXPECT_EQ(ValuesOf(20, 3), (std::vector<float>{0.5f, 0.9f, 0.25f}));
    mStore.SetFromHost(21, 0.1f);
    EXPECT_EQ(ValuesOf(20, 3), (std::vector<float>{0.5f, 0.1f, 0.25f})) << "unlinked";
}

TEST_F(ViewLinkedTest, TheConditionSuspendsPropagationAndEachSwitchIsAnnounced)
{
    const auto link = Make(R"(ignore-updates-condition="1" idx="2")", Params("A", 2));
    ActionTest::Recorder recorder;
    recorder.Listen<int>(*link, "IsLinkedAlready");
    Call<int, int>(*link, "CheckLink", 1, 1);
    mStore.SetFromHost(20, 0.3f);
    EXPECT_FLOAT_EQ(mStore.mParams[21].mValue, 0.3f);
    Call<int, int>(*link, "CheckLink", 2, 1);
    mStore.SetFromHost(20, 0.6f);
    EXPECT_FLOAT_EQ(mStore.mParams[21].mValue, 0.3f);
    Call<int, int>(*link, "CheckLink", 2, 0);
    Call<int>(*link, "ToggleLinkedViewActive", 0);
    Call<int>(*link, "ToggleLinkedViewActive", 1);
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"IsLinkedAlready 2", "IsLinkedAlready 2"}));
}

TEST_F(ViewLinkedTest, ANegativeSwitchUnlinksAndAnnouncesItWithoutTheReset)
{
    mStore.mParams[20].mDefault = 0.5f;
    Values({{20, 0.9f}, {21, 0.9f}});
    const auto link = Make(R"(rst-on-unlink="0" ignore-updates-condition="1" idx="4")", Params("A", 2));
    ActionTest::Recorder recorder;
    recorder.Listen<int>(*link, "IsLinkedAlready");
    Call<int>(*link, "ToggleLinkedViewActive", -1);
    EXPECT_FALSE(link->IsLinkActive());
    EXPECT_EQ(ValuesOf(20, 2), (std::vector<float>{0.9f, 0.9f}));
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"IsLinkedAlready 4"}));

    Call<int>(*link, "ToggleLinkedViewActive", -1);
    Call<int>(*link, "ToggleLinkedViewActive", 0);
    EXPECT_TRUE(recorder.Take().empty());
    EXPECT_EQ(ValuesOf(20, 2), (std::vector<float>{0.9f, 0.9f}));
    mStore.SetFromHost(21, 0.1f);
    EXPECT_FLOAT_EQ(mStore.mParams[20].mValue, 0.9f);
}

TEST_F(ViewLinkedTest, NothingPropagatesWhileAPresetLoads)
{
    const auto link = Make("", Params("A", 2));
    mManager.mLoading = true;
    mStore.SetFromHost(20, 0.3f);
    EXPECT_FLOAT_EQ(mStore.mParams[21].mValue, 0.0f);
}

TEST_F(ViewLinkedTest, TheControlledLinkFollowsItsControlParameter)
{
    Values({{20, 0.2f}, {21, 0.7f}});
    const auto link = Make<ViewLinkedControlled>(R"(param="C" start-as-unlinked="1")", Params("A", 2));
    EXPECT_EQ(link->GetLinkList(), (std::vector<std::uint32_t>{20, 21}));
    mStore.SetFromHost(40, 0.5f);
    EXPECT_TRUE(link->IsLinkActive());
    EXPECT_EQ(ValuesOf(20, 2), (std::vector<float>{0.2f, 0.2f}));
    mStore.SetFromHost(40, 0.0f);
    EXPECT_FALSE(link->IsLinkActive());
    EXPECT_EQ(mManager.mUndo.mFlags, (std::vector<bool>{false, false})) << "each switch marks the last transaction";
}

// Parameter 0 is a parameter like any other: until the creator names the control, no member is
// taken for it, so a link that starts unlinked stays so whatever its members hold.
TEST_F(ViewLinkedTest, AControlledLinkStartedUnlinkedStaysUnlinkedWhateverItsFirstParameterHolds)
{
    AddParam(0, "Z0", 0.5f);
    AddParam(1, "Z1", 0.1f);
    const auto link = Make<ViewLinkedControlled>(R"(param="C" start-as-unlinked="1")", Params("Z", 2));
    EXPECT_FALSE(link->IsLinkActive());
    EXPECT_TRUE(mManager.mUndo.mFlags.empty()) << "building the link is no switch of its control";
    mStore.SetFromHost(1, 0.3f);
    EXPECT_EQ(ValuesOf(0, 2), (std::vector<float>{0.5f, 0.3f}));
}

TEST_F(ViewLinkedTest, MalformedAttributesAreRefused)
{
    struct Case
    {
        const char* attributes;
        const char* error;
    };
    for (const Case& c : std::vector<Case>{
             {R"(mode="fast")", "Unknown mode fast for ViewLinked"},
             {R"(link-affinity="middle")", "Unknown affinity middle for ViewLinked"},
             {R"(rst-on-unlink="0;3")", "[ViewLinked] Resettable idx bigger than param list size."},
             {R"(rst-on-unlink="-1")", "[ViewLinked] Resettable idx must not be negative."},
             {R"(ignore-updates-condition="1")",
              "[ViewLinked] vl have ignore-updates-condition attribute set to 1 but no idx is set. "},
         })
        EXPECT_EQ(ErrorOf([&] { Make(c.attributes, Params("A", 3)); }), c.error) << c.attributes;
    EXPECT_EQ(ErrorOf([&] { Make(R"(mode="discrete-increasing")", Params("A", 2)); }),
              "Trying to use the discrete inscreasing mode with non discrete parameters");
    EXPECT_EQ(ErrorOf([&] { Make<ViewLinkedControlled>("", Params("A", 2)); }),
              "ViewLinkedControlled requires a paramId");
}

} // namespace
