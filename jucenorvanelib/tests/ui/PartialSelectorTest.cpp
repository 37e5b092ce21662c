#include "Widgets/General/PartialSelector.h"

#include "ImageTestSupport.h"
#include "ui/listsmeters/ListsMetersTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using Norvane::JuceNorvaneLib::Widgets::PartialSelector;

constexpr std::uint32_t kCurrent = 1; // none, partials 1..4
constexpr std::uint32_t kSelection = 2; // 2..5
constexpr std::uint32_t kFirstGroup = 6; // 6..9
constexpr std::uint32_t kSecondGroup = 10; // 10..13

const juce::Colour kDefault(0xff101010), kHover(0xff202020), kSelected(0xff303030), kActive(0xff404040);

// Four items bound to the current partial, the selection and (optionally) both disabling groups.
std::string Selector(const std::string& extra, int groups)
{
    std::string text = R"(<partialselector title="ps" nb-partial="4" x="0" y="0" w="200" h="30" )" + extra + ">";
    text += R"(<multiple_params param="Current"/>)";
    for (int k = 0; k < 4 * (1 + groups); ++k)
        text += R"(<multiple_params param="P)" + std::to_string(kSelection + static_cast<std::uint32_t>(k)) + R"("/>)";
    for (int k = 1; k <= 4; ++k)
        text += R"(<smartcomponent title="ps_Item_)" + std::to_string(k) + R"(" x=")" + std::to_string(50 * (k - 1))
                + R"(" y="0" w="50" h="30" text=")" + std::to_string(k) + R"(" text-color="ffffffff"/>)";
    return text + "</partialselector>";
}

const std::string kColours = R"(partial-default-color="ff101010" partial-hover-color="ff202020" )"
                             R"(partial-selected-color="ff303030" partial-active-color="ff404040")";

class PartialSelectorTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    PartialSelectorTest()
    {
        AddParam(kCurrent, "Current", 0.5f, {"none", "1", "2", "3", "4"}); // partial 1
        for (std::uint32_t id = kSelection; id < kSecondGroup + 4; ++id)
            AddParam(id, "P" + std::to_string(id), 0.0f);
    }
    PartialSelector* Built() const { return Find<PartialSelector>("ps"); }
    // An image per item and look in a folder; the attributes that name them.
    std::string WriteImages() const
    {
        for (int k = 1; k <= 4; ++k)
            for (const char* look : {"_off", "_on", "_dis"})
                mFolder.Write("partials/" + std::to_string(k) + look + ".png", ImageTest::Png(4, 4, juce::Colours::grey));
        return R"(partial-img-path=")" + mFolder.Slash() + R"(partials" partial-default-img="_off" )"
               R"(partial-active-img="_on" partial-disabled-img="_dis")";
    }
    std::vector<int> Looks() const
    {
        std::vector<int> looks;
        for (int i = 0; i < 4; ++i)
            looks.push_back(Built()->GetLastLook(i));
        return looks;
    }
};

TEST_F(PartialSelectorTest, EachItemShowsTheLookItsParametersGiveIt)
{
    mStore.mParams[kSelection + 2].mValue = 1.0f; // partial 2 selected
    ASSERT_TRUE(Build(Selector(kColours, 0))) << LastError();
    PartialSelector& ps = *Built();
    EXPECT_EQ(Looks(), (std::vector<int>{0, PartialSelector::Active, PartialSelector::Selected, 0}));
    EXPECT_EQ(ps.GetItems()[1].mComponent->GetBackground().GetColour(), kActive);
    EXPECT_EQ(ps.GetItems()[2].mComponent->GetBackground().GetColour(), kSelected);
    EXPECT_EQ(ps.GetItems()[0].mComponent->GetBackground().GetColour(), kDefault);
    // The host moves the current partial: the old active item goes back to its own look.
    mStore.SetFromHost(kCurrent, 1.0f);
    EXPECT_EQ(Looks(), (std::vector<int>{0, 0, PartialSelector::Selected, PartialSelector::Active}));
    // Hovering an item that is not the active one shows the hover colour until the pointer leaves.
    SmartComponent* item = ps.GetItems()[0].mComponent;
    item->SetForcedHover(true);
    ps.onSmartComponentMouseEnter(item, ListsMetersTest::MouseOn(*item));
    EXPECT_EQ(ps.GetLastLook(0), PartialSelector::Hovered);
    EXPECT_EQ(item->GetBackground().GetColour(), kHover);
    item->SetForcedHover(false);
    ps.onSmartComponentMouseExit(item, ListsMetersTest::MouseOn(*item));
    EXPECT_EQ(item->GetBackground().GetColour(), kDefault);
}

TEST_F(PartialSelectorTest, PickingAnItemWritesTheCurrentPartialAndTheSelection)
{
    ASSERT_TRUE(Build(Selector(kColours, 0), "",
                      R"(<connect src="ps" signal="SCList_LastActive" dest="ps" slot="PartialSelect_LastActive"/>)"))
        << LastError();
    mStore.mWrites.clear();
    mStore.mBeginEdits = mStore.mEndEdits = 0;
    Built()->Click(2, {});
    // Item 2 of a five-value parameter is 3 / 4; only item 2 is in the selection.
    EXPECT_FLOAT_EQ(mStore.mParams[kCurrent].mValue, 0.75f);
    for (std::uint32_t k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(mStore.mParams[kSelection + k].mValue, k == 2 ? 1.0f : 0.0f) << k;
    // Each write is a whole gesture for the host.
    EXPECT_EQ(mStore.mBeginEdits, 5);
    EXPECT_EQ(mStore.mEndEdits, 5);
    EXPECT_EQ(Looks()[2], PartialSelector::Active);
    // An index beyond the partials changes nothing.
    mStore.mWrites.clear();
    UiTest::SlotOf<void(const std::string&, int)>(*Built(), "PartialSelect_LastActive")(std::string("ps"), 4);
    EXPECT_TRUE(mStore.mWrites.empty());
}

// Opening the editor tells what follows the active partial which one it is, and writes nothing.
TEST_F(PartialSelectorTest, TheStoredActivePartialIsAnnouncedOnceTheInterfaceIsBuilt)
{
    mStore.mParams[kCurrent].mValue = 0.75f; // partial 2
    ASSERT_TRUE(Build(Selector(kColours, 0) + R"(<smartcomponent title="page" x="0" y="40" w="40" h="10"/>)", "",
                      R"(<connect src="ps" signal="PartialSelect_LastActiveSignal" dest="page" slot="SetWidth"/>)"))
        << LastError();
    EXPECT_EQ(Find("page")->getWidth(), 2);
    EXPECT_TRUE(mStore.mWrites.empty());
}

// The selector's "multi-select-order" is taken as written, against the plain list's reading: "1"
// makes a Command-click on an unselected item the active one, "0" only adds it to the selection.
TEST_F(PartialSelectorTest, MultiSelectOrderIsTakenAsWritten)
{
    struct Case
    {
        std::string attribute;
        int lastActive;
    };
    for (const Case& c : std::vector<Case>{{"", 3}, {R"(multi-select-order="1")", 3}, {R"(multi-select-order="0")", 1}})
    {
        ASSERT_TRUE(Build(Selector(kColours + " " + c.attribute, 0))) << LastError();
        ASSERT_EQ(Built()->GetLastActive(), 1);
        Built()->Click(3, juce::ModifierKeys::commandModifier);
        EXPECT_EQ(Built()->GetLastActive(), c.lastActive) << c.attribute;
        EXPECT_EQ(Built()->GetSelection(), (std::vector<int>{1, 3})) << c.attribute;
    }
}

TEST_F(PartialSelectorTest, TheSecondDisablingGroupDimsEveryPartialItLeavesOut)
{
    const std::string images = WriteImages();
    mStore.mParams[kCurrent].mValue = 0.0f; // none active
    mStore.mParams[kSecondGroup + 1].mValue = 1.0f; // partial 1 in the second group
    ASSERT_TRUE(Build(Selector(images, 2))) << LastError();
    const auto image = [&](int i) {
        const std::string path = Built()->GetItems()[static_cast<std::size_t>(i)].mComponent->GetImagePath("bg-image");
        return path.substr(path.rfind('/') + 1);
    };
    // The group's first value arrives after the build: the flag is computed from it.
    mStore.SetFromHost(kSecondGroup + 1, 1.0f);
    EXPECT_EQ(image(0), "1_dis.png");
    EXPECT_EQ(image(1), "2_off.png");
    EXPECT_EQ(image(2), "3_dis.png");
    mStore.SetFromHost(kCurrent, 0.75f); // partial 2 active
    EXPECT_EQ(image(2), "3_on.png");
    EXPECT_EQ(Built()->ImageFileOf(0, "_off"), mFolder.Slash() + "partials/1_off.png");
}

TEST_F(PartialSelectorTest, ABlinkAlternatesItsImagesInFourPhasesThenStops)
{
    const std::string images = WriteImages();
    ASSERT_TRUE(Build(Selector(images, 0))) << LastError();
    PartialSelector& ps = *Built();
    UiTest::SlotOf<void(int)>(ps, "PartialSelect_Blink")(3);
    UiTest::SlotOf<void(int)>(ps, "PartialSelect_Blink")(12); // no counter: ignored
    ASSERT_TRUE(ps.IsBlinking());
    EXPECT_EQ(ps.GetBlinkPeriod(), 200);
    std::vector<std::string> seen;
    for (int tick = 0; tick < 5; ++tick)
    {
        ps.BlinkTick();
        const std::string path = ps.GetItems()[3].mComponent->GetImagePath("bg-image");
        seen.push_back(path.substr(path.rfind('/') + 1));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"4_dis.png", "4_on.png", "4_dis.png", "4_on.png", "4_off.png"}));
    EXPECT_FALSE(ps.IsBlinking());
}

TEST_F(PartialSelectorTest, ASelectorIsRefusedWithoutItsCurrentPartialOrDefaultImage)
{
    EXPECT_FALSE(Build(R"(<partialselector title="ps" nb-partial="2"/>)"));
    EXPECT_NE(LastError().find("ps: Missing required parameter (current partial)."), std::string::npos) << LastError();
    EXPECT_FALSE(Build(R"(<partialselector title="ps" param="Current" partial-img-path="x"/>)"));
    EXPECT_NE(LastError().find("Partial Editor - Missing default image suffix"), std::string::npos) << LastError();
}

TEST_F(PartialSelectorTest, SnapshotShowsTheLooks)
{
    mStore.mParams[kSelection + 3].mValue = 1.0f;
    ASSERT_TRUE(Build(Selector(kColours, 0))) << LastError();
    const juce::Image shot = UiTest::RenderSnapshot(*mRoot, {0, 0, 200, 30});
    EXPECT_TRUE(UiTest::PixelIs(shot, 5, 25, kDefault, 2));
    EXPECT_TRUE(UiTest::PixelIs(shot, 55, 25, kActive, 2));
    EXPECT_TRUE(UiTest::PixelIs(shot, 155, 25, kSelected, 2));
}

} // namespace
