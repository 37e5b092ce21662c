// The range selector: two handles over a keyboard for a start and a stop, the outside shaded; a
// press at the top edge near a handle grabs it, a drag past the other handle hands over, each
// write is one edit gesture, split parameters are mirrored, and a damaged zone still opens.

#include "CablesTestSupport.h"

#include "Widgets/CablesKeyboards/RangeSelector.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace CablesTest;
using Norvane::JuceNorvaneLib::Widgets::RangeSelector;

enum : std::uint32_t
{
    kStart = 500,
    kStop,
    kSplit,
};

class RangeSelectorTest : public Fixture
{
protected:
    RangeSelectorTest()
    {
        mStore.mParams[kStart] = UiTest::NamedParam("Range Start", 0.25f, 0.0f);
        mStore.mParams[kStop] = UiTest::NamedParam("Range Stop", 0.75f, 0.0f);
        mStore.mParams[kSplit] = UiTest::NamedParam("Split", 0.0f, 0.0f);
    }
    static std::string Range(const std::string& extra = "", const std::string& child = R"(<smartcomponent title="Range_Child" x="0" y="0" w="401" h="60" bg-color="ffe0e0e0"/>)")
    {
        return R"(<rangeselector title="Range" x="0" y="0" w="401" h="60" param-id-start="Range Start" param-id-stop="Range Stop" selector-color="ffff0000" )"
               + extra + ">" + child + "</rangeselector>";
    }
    RangeSelector& Selector() const { return *Find<RangeSelector>("Range"); }
    void Drag(juce::Point<int> from, juce::Point<int> to)
    {
        Selector().mouseDown(MouseOn(Selector(), from));
        Selector().mouseDrag(MouseOn(Selector(), to));
        Selector().mouseUp(MouseOn(Selector(), to, {}));
    }
};

TEST_F(RangeSelectorTest, TheZoneIsShadedOutsideItsHandles)
{
    ASSERT_TRUE(BuildPatch(Range())) << LastError();
    EXPECT_FLOAT_EQ(Selector().Marker(0.25f), 100.0f);
    EXPECT_FLOAT_EQ(Selector().Marker(0.75f), 300.0f);
    const juce::Image shot = UiTest::RenderSnapshot(Selector());
    const juce::Colour inside(0xffe0e0e0);
    const juce::Colour shaded = inside.overlaidWith(juce::Colour(0x80555555u));
    EXPECT_TRUE(UiTest::PixelIs(shot, 50, 40, shaded, 2));
    EXPECT_TRUE(UiTest::PixelIs(shot, 200, 40, inside));
    EXPECT_TRUE(UiTest::PixelIs(shot, 350, 40, shaded, 2));
    EXPECT_TRUE(UiTest::PixelIs(shot, 100, 40, juce::Colour(0xffff0000))) << "the start handle's line";
}

TEST_F(RangeSelectorTest, APressNearAHandleAtTheTopGrabsItAndADragPastTheOtherHandsOver)
{
    ASSERT_TRUE(BuildPatch(Range())) << LastError();
    Selector().mouseDown(MouseOn(Selector(), {109, 11}));
    EXPECT_FALSE(Selector().IsDragging()) << "below the handles' reach";
    Selector().mouseUp(MouseOn(Selector(), {109, 11}, {}));

    Drag({109, 10}, {200, 10});
    EXPECT_FLOAT_EQ(mStore.mParams[kStart].mValue, 0.5f);
    EXPECT_EQ(mStore.mGestures, (std::vector<std::pair<std::uint32_t, bool>>{{kStart, true}, {kStart, false}}));

    // The start dragged past the stop: the stop follows the pointer, the start stays.
    Selector().mouseDown(MouseOn(Selector(), {200, 5}));
    Selector().mouseDrag(MouseOn(Selector(), {280, 5}));
    Selector().mouseDrag(MouseOn(Selector(), {360, 5}));
    Selector().mouseDrag(MouseOn(Selector(), {1000, 5}));
    Selector().mouseUp(MouseOn(Selector(), {1000, 5}, {}));
    EXPECT_FLOAT_EQ(mStore.mParams[kStart].mValue, 0.7f);
    EXPECT_FLOAT_EQ(mStore.mParams[kStop].mValue, 1.0f) << "beyond the keyboard: 1";
    Drag({280, 5}, {-50, 5});
    EXPECT_FLOAT_EQ(mStore.mParams[kStart].mValue, 0.0f) << "left of the keyboard: 0";
}

TEST_F(RangeSelectorTest, ASplitParameterIsCopiedIntoTheStop)
{
    ASSERT_TRUE(BuildPatch(Range(R"(split-param-stop="Split")"))) << LastError();
    mStore.SetFromHost(kSplit, 0.6f);
    EXPECT_FLOAT_EQ(mStore.mParams[kStop].mValue, 0.6f);
    EXPECT_EQ(Selector().GetSelected(), kStop);
    mStore.SetFromHost(kStart, 0.1f);
    EXPECT_FLOAT_EQ(mStore.mParams[kStop].mValue, 0.6f) << "nothing else mirrored";
}

TEST_F(RangeSelectorTest, ADamagedZoneStillOpensAndAMissingKeyboardIsRefused)
{
    mStore.mParams[kStart].mValue = 0.9f;
    mStore.mParams[kStop].mValue = 0.2f;
    ASSERT_TRUE(BuildPatch(Range())) << LastError();
    EXPECT_FLOAT_EQ(Selector().Marker(1.5f), 400.0f) << "shown clamped";
    (void)UiTest::RenderSnapshot(Selector());

    EXPECT_FALSE(BuildPatch(Range("", "")));
    EXPECT_NE(LastError().find("Midi Zone should have a keyboard child name Range_Child"), std::string::npos) << LastError();
    EXPECT_FALSE(BuildPatch(R"(<rangeselector title="Range" x="0" y="0" w="10" h="10" param-id-start="Range Start"/>)"));
    EXPECT_NE(LastError().find("Attribute (param-id-stop) required not defined"), std::string::npos) << LastError();
}

} // namespace
