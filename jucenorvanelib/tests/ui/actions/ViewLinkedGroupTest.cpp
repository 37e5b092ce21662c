#include "Actions/DiscreteSignalConverter.h"
#include "Actions/ViewLinkedGroup.h"
#include "DeclarativeUI/ViewComp.h"

#include "ActionTestSupport.h"
#include "Resources.h"
#include "TempFolder.h"
#include "ui/builder/ParamStoreBuilder.h"

namespace {

using Norvane::JuceNorvaneLib::Actions::DiscreteSignalConverter;
using Norvane::JuceNorvaneLib::Actions::ViewLinkedGroup;

// Restores the toolkit's modifier keys, which a test holds down.
class HeldKeys
{
public:
    explicit HeldKeys(int flags) : mSaved(juce::ModifierKeys::currentModifiers)
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys(flags);
    }
    ~HeldKeys() { juce::ModifierKeys::currentModifiers = mSaved; }
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

private:
    juce::ModifierKeys mSaved;
};

// Parameters A0..A3 (ids 20..23).
class ViewLinkedGroupTest : public ActionTest::ActionFixture
{
protected:
    ViewLinkedGroupTest()
    {
        for (std::uint32_t i = 0; i < 4; ++i)
            AddParam(20 + i, "A" + std::to_string(i), 0.0f);
    }

    std::unique_ptr<ViewLinkedGroup> Make(const std::string& attributes, int count = 4)
    {
        std::string params;
        for (int i = 0; i < count; ++i)
            params += R"(<multiple_params param="A)" + std::to_string(i) + R"("/>)";
        return ViewLinkedGroup::Create(Parse("<view_linked_group " + attributes + ">" + params + "</view_linked_group>"),
                                       "links", mShared);
    }

    void Groups(ViewLinkedGroup& links, std::initializer_list<int> groups)
    {
        int index = 0;
        for (const int group : groups)
            Call<int, int>(links, "ChangeGroupValue", index++, group);
    }

    float Value(std::uint32_t id) { return mStore.mParams[id].mValue; }
};

TEST_F(ViewLinkedGroupTest, CopyModeGivesTheChangedValueToTheMembersOfItsGroupOnly)
{
    const auto links = Make("");
    mStore.SetFromHost(20, 0.5f);
    EXPECT_TRUE(mStore.mWrites.empty()) << "nothing is linked before groups are given";

    Groups(*links, {1, 1, 1, 2});
    mStore.SetFromHost(21, 0.25f);
    EXPECT_FLOAT_EQ(Value(20), 0.25f);
    EXPECT_FLOAT_EQ(Value(22), 0.25f);
    EXPECT_FLOAT_EQ(Value(23), 0.0f);
    EXPECT_EQ(mStore.mWrites.size(), 2u) << "each member written once, the changed one left alone";
    EXPECT_TRUE(mStore.mWrites.front().mNotify);
}

TEST_F(ViewLinkedGroupTest, OffsetModeKeepsTheDistanceBeyondTheLimits)
{
    mStore.mParams[20].mValue = 0.2f;
    mStore.mParams[21].mValue = 0.7f;
    const auto links = Make(R"(mode="offset")", 2);
    EXPECT_EQ(links->GetMode(), ViewLinkedGroup::Mode::Offset);
    Groups(*links, {1, 1});
    for (const auto& [moved, follower] : std::vector<std::pair<float, float>>{{0.4f, 0.9f}, {0.6f, 1.0f}, {0.4f, 0.9f}})
    {
        mStore.SetFromHost(20, moved);
        EXPECT_NEAR(Value(21), follower, 1e-6f) << moved;
    }
    const std::size_t writes = mStore.mWrites.size();
    mStore.SetFromHost(20, 0.4f);
    EXPECT_EQ(mStore.mWrites.size(), writes) << "no change from the stored value, nothing to propagate";
}

TEST_F(ViewLinkedGroupTest, AChangeMadeWhileUnlinkedSetsTheDistanceKeptAfterwards)
{
    struct Case
    {
        const char* name;
        const char* attributes;
        std::function<void(ViewLinkedGroup&)> unlink;
        std::function<void(ViewLinkedGroup&)> relink;
    };
    std::unique_ptr<HeldKeys> shift;
    for (const Case& c : std::vector<Case>{
             {"suspended", R"(mode="offset")", [this](ViewLinkedGroup& l) { Call<int>(l, "SuspendLinks", 1); },
              [this](ViewLinkedGroup& l) { Call<int>(l, "SuspendLinks", -1); }},
             {"shift held", R"(mode="offset" suspend-link="shift")",
              [&](ViewLinkedGroup&) { shift = std::make_unique<HeldKeys>(juce::ModifierKeys::shiftModifier); },
              [&](ViewLinkedGroup&) { shift.reset(); }},
             {"group 0", R"(mode="offset")", [this](ViewLinkedGroup& l) { Groups(l, {0, 0}); },
              [this](ViewLinkedGroup& l) { Groups(l, {1, 1}); }},
         })
    {
        mStore.mParams[20].mValue = 0.2f;
        mStore.mParams[21].mValue = 0.7f;
        const auto links = Make(c.attributes, 2);
        Groups(*links, {1, 1});
        c.unlink(*links);
        mStore.SetFromHost(20, 0.5f);
        EXPECT_FLOAT_EQ(Value(21), 0.7f) << c.name;
        c.relink(*links);
        mStore.SetFromHost(20, 0.4f);
        EXPECT_NEAR(Value(21), 0.6f, 1e-6f) << c.name << ": the distance of 0.2 holds";
    }
}

TEST_F(ViewLinkedGroupTest, GroupIndexesOutsideTheListAndUnknownKeysChangeNothing)
{
    const auto links = Make(R"(suspend-link="meta")", 2);
    EXPECT_EQ(links->GetSuspendKey(), ViewLinkedGroup::SuspendKey::None);
    Groups(*links, {1, 1});
    for (const int index : {-1, 2, 100})
        Call<int, int>(*links, "ChangeGroupValue", index, 5);
    EXPECT_EQ(links->GetGroupOf(0), 1u);
    EXPECT_EQ(links->GetGroupOf(1), 1u);
    const HeldKeys held(juce::ModifierKeys::shiftModifier | juce::ModifierKeys::altModifier);
    mStore.SetFromHost(20, 0.3f);
    EXPECT_FLOAT_EQ(Value(21), 0.3f);
}

// Through the actions builder: a converter's pairs (index, group) link the parameters.
class ViewLinkedGroupBuildTest : public UiTest::UiFixture
{
protected:
    ViewLinkedGroupBuildTest()
    {
        Norvane::Resources::GetInstance().AddNewResourcesPath(mFolder.Path().string());
        mRoot->setSize(100, 100);
        for (std::uint32_t i = 0; i < 3; ++i)
            mStore.mParams[20 + i] = UiTest::NamedParam("A" + std::to_string(i), 0.0f, 0.0f);
    }

    TestSupport::TempFolder mFolder;
    UiTest::ParamStore mStore;
    std::unique_ptr<Norvane::JuceNorvaneLib::DeclarativeUI::ViewComp> mRoot =
        std::make_unique<Norvane::JuceNorvaneLib::DeclarativeUI::ViewComp>("root");
};

TEST_F(ViewLinkedGroupBuildTest, TheBuilderMakesTheGroupAndItsSlotsTakeSignals)
{
    const std::string path = mFolder.Write("Test_gui.xml", R"(<rootnode syntax_version="2">
        <components x="0" y="0" w="100" h="100"/>
        <actions>
          <view_linked_group title="links" mode="copy">
            <multiple_params param="A0"/><multiple_params param="A1"/><multiple_params param="A2"/>
          </view_linked_group>
          <discrete_signal_converter title="grouping" type="int_int">
            <child int1="0" int2="3"/><child int1="2" int2="3"/>
          </discrete_signal_converter>
          <connect src="grouping" signal="IntIntChanged" dest="links" slot="ChangeGroupValue"/>
        </actions></rootnode>)");
    UiTest::ParamStoreBuilder builder(mStore, mRoot.get());
    ASSERT_TRUE(builder.BuildUI(path, "", "", false, nullptr)) << builder.GetLastError();
    auto* links = dynamic_cast<ViewLinkedGroup*>(builder.FindAction("links"));
    auto* grouping = dynamic_cast<DiscreteSignalConverter*>(builder.FindAction("grouping"));
    ASSERT_NE(links, nullptr);
    ASSERT_NE(grouping, nullptr);

    grouping->Convert(0);
    grouping->Convert(1);
    EXPECT_EQ(links->GetGroupOf(0), 3u);
    EXPECT_EQ(links->GetGroupOf(1), 0u);
    EXPECT_EQ(links->GetGroupOf(2), 3u);
    mStore.SetFromHost(22, 0.75f);
    EXPECT_FLOAT_EQ(mStore.mParams[20].mValue, 0.75f);
    EXPECT_FLOAT_EQ(mStore.mParams[21].mValue, 0.0f);
}

} // namespace
