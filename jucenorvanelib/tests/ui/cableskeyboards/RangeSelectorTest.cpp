// The range selector: two handles over a keyboard for a start and a stop, the outside shaded; a
// press at the top edge near a handle grabs it, a drag past the other handle hands over, each
// write is one edit gesture, split parameters are mirrored, and a damaged zone still opens.

#include "CablesTestSupport.h"

#include "Widgets/CablesKeyboards/RangeSelector.h"
#include "Widgets/Curves/CurveEditor.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace CablesTest;
using Norvane::JuceNorvaneLib::Widgets::RangeSelector;

// These ids are the keys of the store's parameters, while the descriptions below refer to the same
// parameters by name; an id and its name meet only in the fixture's constructor and in the curve
// test.
enum : std::uint32_t
{
    kStart = 500,
    kStop,
    kSplit,
    kCurve,
};

// The parameters are in the store before a test builds anything, so a test can still change their
// values first and have the selector open on them.
class RangeSelectorTest : public Fixture
{
protected:
    RangeSelectorTest()
    {
        mStore.mParams[kStart] = UiTest::NamedParam("Range Start", 0.25f, 0.0f);
        mStore.mParams[kStop] = UiTest::NamedParam("Range Stop", 0.75f, 0.0f);
        mStore.mParams[kSplit] = UiTest::NamedParam("Split", 0.0f, 0.0f);
    }
    // The width of 401 puts the last pixel at 400, so a value times 400 is its position: 0.25 lies
    // at 100 and 0.75 at 300. The extra text lands inside the opening tag and must be attributes.
    // A child of another kind has to keep the title Range_Child, the selector's own title followed
    // by _Child.
    static std::string Range(const std::string& extra = "", const std::string& child = R"(<smartcomponent title="Range_Child" x="0" y="0" w="401" h="60" bg-color="ffe0e0e0"/>)")
    {
        return R"(<rangeselector title="Range" x="0" y="0" w="401" h="60" param-id-start="Range Start" param-id-stop="Range Stop" selector-color="ffff0000" )"
               + extra + ">" + child + "</rangeselector>";
    }
    // The result of the search is dereferenced unchecked, so this may be called only after a build
    // that succeeded.
    RangeSelector& Selector() const { return *Find<RangeSelector>("Range"); }
    // The whole way is covered by a single drag event, so a handle goes from the press to the end
    // position with no positions in between. A test that needs the steps on the way sends the
    // events itself.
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
    // The expected shade is the half-opaque grey blended over the child's own background, which is
    // why the shaded pixels are compared with a tolerance of 2 and the unshaded one is not.
    const juce::Colour shaded = inside.overlaidWith(juce::Colour(0x80555555u));
    EXPECT_TRUE(UiTest::PixelIs(shot, 50, 40, shaded, 2));
    EXPECT_TRUE(UiTest::PixelIs(shot, 200, 40, inside));
    EXPECT_TRUE(UiTest::PixelIs(shot, 350, 40, shaded, 2));
    EXPECT_TRUE(UiTest::PixelIs(shot, 100, 40, juce::Colour(0xffff0000))) << "the start handle's line";
}

TEST_F(RangeSelectorTest, APressNearAHandleAtTheTopGrabsItAndADragPastTheOtherHandsOver)
{
    ASSERT_TRUE(BuildPatch(Range())) << LastError();
    // The start handle is at 100, so this press is 9 pixels beside it and differs from the
    // grabbing press below only in its height: 11 misses, 10 grabs.
    Selector().mouseDown(MouseOn(Selector(), {109, 11}));
    EXPECT_FALSE(Selector().IsDragging()) << "below the handles' reach";
    Selector().mouseUp(MouseOn(Selector(), {109, 11}, {}));

    // The handle goes to the pointer itself and does not keep the 9 pixels by which the press
    // missed it: 200 / 400 gives 0.5, where a kept distance would give 191 / 400.
    Drag({109, 10}, {200, 10});
    EXPECT_FLOAT_EQ(mStore.mParams[kStart].mValue, 0.5f);
    EXPECT_EQ(mStore.mGestures, (std::vector<std::pair<std::uint32_t, bool>>{{kStart, true}, {kStart, false}}));

    // The start dragged past the stop: the stop follows the pointer, the start stays.
    Selector().mouseDown(MouseOn(Selector(), {200, 5}));
    // 280 / 400 sets the start to 0.7. The next position, 360, lies past the stop at 300, so from
    // there on the stop is the one being moved and the start keeps the 0.7 of its last position
    // before the crossing.
    Selector().mouseDrag(MouseOn(Selector(), {280, 5}));
    Selector().mouseDrag(MouseOn(Selector(), {360, 5}));
    Selector().mouseDrag(MouseOn(Selector(), {1000, 5}));
    Selector().mouseUp(MouseOn(Selector(), {1000, 5}, {}));
    EXPECT_FLOAT_EQ(mStore.mParams[kStart].mValue, 0.7f);
    EXPECT_FLOAT_EQ(mStore.mParams[kStop].mValue, 1.0f) << "beyond the keyboard: 1";
    // The start now stands at 0.7 x 400 = 280, so the press meets it exactly; the stop at 400 is
    // far away.
    Drag({280, 5}, {-50, 5});
    EXPECT_FLOAT_EQ(mStore.mParams[kStart].mValue, 0.0f) << "left of the keyboard: 0";
}

TEST_F(RangeSelectorTest, ASplitParameterIsCopiedIntoTheStop)
{
    ASSERT_TRUE(BuildPatch(Range(R"(split-param-stop="Split")"))) << LastError();
    mStore.SetFromHost(kSplit, 0.6f);
    EXPECT_FLOAT_EQ(mStore.mParams[kStop].mValue, 0.6f);
    // The copy also makes the stop the selected parameter, although no mouse touched it.
    EXPECT_EQ(Selector().GetSelected(), kStop);
    mStore.SetFromHost(kStart, 0.1f);
    EXPECT_FLOAT_EQ(mStore.mParams[kStop].mValue, 0.6f) << "nothing else mirrored";
}

TEST_F(RangeSelectorTest, ADamagedZoneStillOpensAndAMissingKeyboardIsRefused)
{
    // The crossed values are set before the build, so the selector meets them while it is being
    // set up and not as a later change.
    mStore.mParams[kStart].mValue = 0.9f;
    mStore.mParams[kStop].mValue = 0.2f;
    ASSERT_TRUE(BuildPatch(Range())) << LastError();
    // Unclamped, 1.5 would be at 600, outside the 401 pixels of the selector.
    EXPECT_FLOAT_EQ(Selector().Marker(1.5f), 400.0f) << "shown clamped";
    (void)UiTest::RenderSnapshot(Selector());

    EXPECT_FALSE(BuildPatch(Range("", "")));
    EXPECT_NE(LastError().find("Midi Zone should have a keyboard child name Range_Child"), std::string::npos) << LastError();
    EXPECT_FALSE(BuildPatch(R"(<rangeselector title="Range" x="0" y="0" w="10" h="10" param-id-start="Range Start"/>)"));
    EXPECT_NE(LastError().find("Attribute (param-id-stop) required not defined"), std::string::npos) << LastError();
}

// Over a curve that the mouse draws into, dragging a handle draws nothing: the curve is suspended
// from the press on a handle to the release, or until the selector stops showing; a press beside
// the handles leaves it drawing.
TEST_F(RangeSelectorTest, AHandleDraggedOverADrawingChildKeepsItFromDrawing)
{
    // A flat curve makes the comparison simple: a single value changed by drawing makes the
    // vectors differ. The parameter holds the 64 floats as 256 raw bytes, hence the factor of 4
    // and the copying.
    const std::vector<float> flat(64, 0.25f);
    mStore.mParams[kCurve] = UiTest::NamedParam("Curve", 0.0f, 0.0f);
    mStore.mParams[kCurve].mDataSize = static_cast<std::uint32_t>(flat.size() * 4);
    mStore.mParams[kCurve].mData.resize(flat.size() * 4);
    std::memcpy(mStore.mParams[kCurve].mData.data(), flat.data(), flat.size() * 4);
    ASSERT_TRUE(BuildPatch(Range("", R"(<curve-editor title="Range_Child" x="0" y="0" w="401" h="60" color="ff4fc3f7">)"
                                     R"(<multiple_params title="Curve" param="Curve"/></curve-editor>)")))
        << LastError();
    auto* curve = Find<Norvane::JuceNorvaneLib::Widgets::CurveEditor>("Range_Child");
    ASSERT_NE(curve, nullptr);
    const auto curveData = [&] {
        std::vector<float> values(mStore.mParams[kCurve].mData.size() / 4);
        std::memcpy(values.data(), mStore.mParams[kCurve].mData.data(), values.size() * 4);
        return values;
    };
    // The curve gets each event first, then the selector listening to it.
    const auto press = [&](juce::Point<int> at) {
        // At this moment the curve may still draw, because the selector suspends it only in the
        // call that follows. The unchanged data checked below therefore also shows that the press
        // alone leaves nothing in the curve.
        curve->mouseDown(MouseOn(*curve, at));
        Selector().mouseDown(MouseOn(*curve, at));
    };
    const auto drag = [&](juce::Point<int> to) {
        curve->mouseDrag(MouseOn(*curve, to));
        Selector().mouseDrag(MouseOn(*curve, to));
    };
    const auto release = [&](juce::Point<int> at) {
        // The curve sees the release while it is still suspended; in the opposite order it would
        // be allowed to draw again before its last event.
        curve->mouseUp(MouseOn(*curve, at, {}));
        Selector().mouseUp(MouseOn(*curve, at, {}));
    };

    press({100, 5});
    EXPECT_FALSE(curve->mCanDraw) << "suspended while the start handle is held";
    // The drag ends at a height of 50, well below the handles' reach: the height matters for the
    // press only, and the held handle follows to 200 / 400 = 0.5.
    drag({200, 50});
    release({200, 50});
    EXPECT_FLOAT_EQ(mStore.mParams[kStart].mValue, 0.5f);
    EXPECT_EQ(curveData(), flat) << "the handle's drag drew nothing";
    EXPECT_TRUE(curve->mCanDraw) << "given back at the release";

    // The start handle has moved to 200 and the press is too low as well. The drag then rises to a
    // height of 10 but takes hold of no handle, since that is decided at the press.
    press({50, 40});
    EXPECT_TRUE(curve->mCanDraw) << "no handle under the press";
    drag({90, 10});
    release({90, 10});
    EXPECT_NE(curveData(), flat) << "a drag beside the handles draws";

    press({300, 5});
    // Without a suspended curve here, the check after hiding the selector would pass without
    // showing anything.
    ASSERT_FALSE(curve->mCanDraw);
    Selector().setVisible(false);
    EXPECT_TRUE(curve->mCanDraw) << "no release comes to a hidden selector";
    EXPECT_FALSE(Selector().IsDragging());
}

} // namespace
