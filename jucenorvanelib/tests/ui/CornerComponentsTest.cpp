/*
 * Sends hand-built mouse events to the two corner grips and compares the bounds their parent ends
 * up with. The size arithmetic is checked first without a mouse: SizeLimits clamps a requested
 * rectangle, and NearestResolution picks a GUI size for a width. The scale corner tests then run
 * both together, since a drag resizes the root and the release asks the builder for a size by
 * name. The resizable corner tests send one press, drag and release per mode. Each grip is given
 * its parent and its screen limit query before UpdateAfterChildrenLoading, and mouse events follow
 * only after that call.
 */
#include "Widgets/IWindowResizer.h"
#include "Widgets/ResizableCornerComponent.h"
#include "Widgets/ScaleCornerComponent.h"
#include "Widgets/SizeLimits.h"
#include "Widgets/WindowResizerButton.h"
#include "builder/UIBuilderTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib;
using DeclarativeUI::SmartComponent;
using Widgets::ResizableCornerComponent;
using Widgets::ScaleCornerComponent;
using Widgets::SizeLimits;

// Both points are in c's own coordinates, and the drag offset is now minus down. A press or a
// still release passes the same point twice, which gives an offset of zero.
juce::MouseEvent Drag(juce::Component& c, juce::Point<float> down, juce::Point<float> now)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), now,
                            juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time(),
                            down, juce::Time(), 1, true);
}

// The largest int, so the answer of the screen limit query cannot lower a size in the cases that
// use it.
constexpr int kNoScreenLimit = std::numeric_limits<int>::max();

// The parent's present shape only decides which side leads; the proportions of the result come
// from the ratio in the limits, width over height. A parent of 400 x 320 (1.25) asked for 450 x
// 400 (1.125) is wider than asked, so the height leads: 400 * 1.25 = 500. With a maximum width of
// 420 that 500 is cut, and the height becomes 420 / 1.25 = 336. The position of the request is
// kept.
TEST(SizeLimits, ClampsThenKeepsTheProportionsAlongTheSideThatFits)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Component parent;
    struct Case
    {
        juce::Rectangle<int> parentSize;
        SizeLimits limits;
        juce::Rectangle<int> requested;
        juce::Rectangle<int> expected;
    } cases[] = {
        {{0, 0, 400, 300}, {}, {5, 6, 450, 360}, {5, 6, 450, 360}},
        {{0, 0, 400, 300}, {100, 420, 50, 200, 0.0}, {0, 0, 450, 20}, {0, 0, 420, 50}},
        // Wider now than asked: the width follows the height.
        {{0, 0, 400, 320}, {0, SizeLimits::kUnlimited, 0, SizeLimits::kUnlimited, 1.25}, {0, 0, 450, 400},
         {0, 0, 500, 400}},
        // The width the height asks for is out of range: clamped, and the height follows it.
        {{0, 0, 400, 320}, {0, 420, 0, SizeLimits::kUnlimited, 1.25}, {0, 0, 450, 400}, {0, 0, 420, 336}},
        // Narrower now: the height follows the width, and is clamped.
        {{0, 0, 100, 300}, {0, SizeLimits::kUnlimited, 0, 200, 1.0}, {0, 0, 300, 250}, {0, 0, 200, 200}},
        // A parent without height divides nothing.
        {{0, 0, 400, 0}, {0, SizeLimits::kUnlimited, 0, SizeLimits::kUnlimited, 2.0}, {0, 0, 300, 100},
         {0, 0, 300, 150}},
    };
    for (const auto& c : cases)
    {
        parent.setBounds(c.parentSize);
        EXPECT_EQ(c.limits.Constrain(c.requested, parent), c.expected) << c.requested.toString();
    }
    parent.setSize(400, 0);
    // Zero is also the ratio that switches the proportions off, as the second case shows with its
    // 420 x 50, so a parent without height yields limits that only clamp.
    EXPECT_EQ(SizeLimits::RatioOf(parent), 0.0);
}

// The width looked for is the reference times the ratio. 1000 * 0.75 = 750 lies 250 from both 1000
// and 500, so index 0 wins by its place in the list; 1000 * 1.3 = 1300 lies 200 from 1500 and 300
// from 1000, so index 1 wins. A reference of zero or an empty list gives -1, which is no index.
TEST(ScaleCornerSnap, TheNearestSizeWinsAndTheEarlierOneOnATie)
{
    const std::vector<int> widths{1000, 1500, 500};
    const struct
    {
        int reference;
        double ratio;
        int expected;
    } cases[] = {
        {1000, 0.75, 0}, {1000, 0.6, 2}, {1000, 1.3, 1}, {1000, 1.0, 0}, {0, 1.0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScaleCornerComponent::NearestResolution(widths, c.reference, c.ratio), c.expected) << c.ratio;
    EXPECT_EQ(ScaleCornerComponent::NearestResolution({}, 1000, 1.0), -1);
}

// A builder that records the GUI size asked for instead of rebuilding.
class RecordingBuilder final : public UIBuilderTest::PlainBuilder
{
public:
    using PlainBuilder::PlainBuilder;
    // Only the name is kept, so the root stays at the size the corner gave it and a test can check
    // the bounds and the request separately.
    void SetResolution(const std::string& name) override { mAsked.push_back(name); }
    std::vector<std::string> mAsked;
};

// A 1000 x 500 editor root with the scale corner in its bottom-right corner and the GUI sizes
// 100 % (1000), 150 % (1500) and 50 % (500).
class ScaleCornerFixture : public UiTest::UiFixture
{
protected:
    ScaleCornerFixture()
    {
        mRoot.setSize(1000, 500);
        // The order matters: with 100 % listed before 50 %, a width halfway between them goes to
        // 100 %. Each height is half the width, the same 2:1 as the root.
        for (const auto& [name, w] : {std::pair<const char*, int>{"100%", 1000}, {"150%", 1500}, {"50%", 500}})
            mBuilder.GetContext().mResolutions.push_back({name, "", w, w / 2});
        mCorner.setSize(20, 20);
        mCorner.SetScreenLimitQuery([](const juce::Component&) { return kNoScreenLimit; });
        mRoot.addAndMakeVisible(mCorner);
    }
    ~ScaleCornerFixture() override { mRoot.removeAllChildren(); }

    // There is no release here, so a test can read the dragged size before mouseUp snaps it.
    void DragBy(juce::Point<float> offset)
    {
        mCorner.mouseDown(Drag(mCorner, {5, 5}, {5, 5}));
        mCorner.mouseDrag(Drag(mCorner, {5, 5}, juce::Point<float>{5, 5} + offset));
    }

    // The builder takes the root's address and the corner the builder's, so these three must stay
    // in this order.
    SmartComponent mRoot{"root"};
    RecordingBuilder mBuilder{&mRoot};
    ScaleCornerComponent mCorner{"corner", &mBuilder};
};

// The drag grows the root up to the largest GUI size (150 %, above the drawn size) and shrinks it
// down to the minimum scale of the drawn size.
TEST_F(ScaleCornerFixture, TheDragStopsAtTheLargestSizeAndAtTheMinimumScale)
{
    mCorner.UpdateAfterChildrenLoading();
    EXPECT_EQ(mCorner.GetReferenceWidth(), 1000);
    DragBy({250, 125});
    EXPECT_EQ(mRoot.getBounds(), juce::Rectangle<int>(0, 0, 1250, 625));
    mRoot.setSize(1000, 500);
    // The size is set back before each drag because an offset counts from the root's current size.
    // This one asks for 1900 x 1400, which is cut to the 1500 of the largest GUI size, and the
    // height follows at 2:1.
    DragBy({900, 900});
    EXPECT_EQ(mRoot.getBounds(), juce::Rectangle<int>(0, 0, 1500, 750));
    mRoot.setSize(1000, 500);
    // The request of 100 x -400 is below the minimum, which is a quarter of the reference width:
    // 1000 / 4 = 250, and 125 high.
    DragBy({-900, -900});
    EXPECT_EQ(mRoot.getBounds(), juce::Rectangle<int>(0, 0, 250, 125));
    // The corner keeps to the bottom-right corner of the resized root.
    EXPECT_EQ(mCorner.getPosition(), juce::Point<int>(230, 105));
}

TEST_F(ScaleCornerFixture, ReleasingSnapsToTheNearestGuiSizeCountingTheResizersThatAreOn)
{
    // The root takes ownership below, so the reference is taken first; owned is empty after the
    // move.
    auto owned = std::make_unique<Widgets::WindowResizerButton>("Drawer", true, Widgets::ResizerAttributes{300, 0});
    Widgets::WindowResizerButton& drawer = *owned;
    mRoot.addAndMakeVisible(drawer);
    mRoot.AddChild(std::move(owned));
    // A name that matches no resizer is skipped, which leaves a count of one.
    mCorner.SetResizerNames({"Drawer", "Nothing"});
    mCorner.UpdateAfterChildrenLoading();
    EXPECT_EQ(mCorner.GetResizerCount(), 1u);

    // 750 wide: as near to 100 % as to 50 %, so the first; the request then grows by 10 in
    // proportion.
    DragBy({-250, -125});
    // The drag left 750 x 375. The height grows to 385, and at 2:1 the width must be 770 rather
    // than 760.
    mCorner.mouseUp(Drag(mCorner, {5, 5}, {-245, -120}));
    EXPECT_EQ(mRoot.getBounds(), juce::Rectangle<int>(0, 0, 770, 385));
    DragBy({-400, -200});
    // From 770 x 385 the drag reaches 370 x 185, nearest to 500, so 50 % is asked for. This time
    // the size shrinks by 10 in width, to 360 x 180.
    mCorner.mouseUp(Drag(mCorner, {5, 5}, {-395, -195}));
    EXPECT_EQ(mRoot.getBounds(), juce::Rectangle<int>(0, 0, 360, 180));

    // 1300 wide with the drawer out is the 100 % editor.
    mRoot.setSize(1300, 650);
    // The same 1300 pixels are released twice. With the drawer on, its 300 are taken off and 1000
    // remain, which is 100 %; with it off, 1300 is nearer to 1500 than to 1000, which is 150 %.
    drawer.SetToggleState(true);
    mCorner.mouseDown(Drag(mCorner, {5, 5}, {5, 5}));
    mCorner.mouseUp(Drag(mCorner, {5, 5}, {5, 5}));
    drawer.SetToggleState(false);
    mCorner.mouseDown(Drag(mCorner, {5, 5}, {5, 5}));
    mCorner.mouseUp(Drag(mCorner, {5, 5}, {5, 5}));
    EXPECT_EQ(mBuilder.mAsked, (std::vector<std::string>{"100%", "50%", "100%", "150%"}));
}

TEST_F(ScaleCornerFixture, WithoutASmartComponentParentTheCornerDoesNothing)
{
    juce::Component plain;
    plain.setSize(300, 300);
    ScaleCornerComponent corner("orphan", &mBuilder);
    plain.addAndMakeVisible(corner);
    corner.UpdateAfterChildrenLoading();
    corner.mouseDown(Drag(corner, {1, 1}, {1, 1}));
    corner.mouseDrag(Drag(corner, {1, 1}, {50, 50}));
    corner.mouseUp(Drag(corner, {1, 1}, {50, 50}));
    EXPECT_EQ(plain.getBounds(), juce::Rectangle<int>(0, 0, 300, 300));
    EXPECT_TRUE(mBuilder.mAsked.empty());
}

// All cases start from 400 x 320 at (10, 20), and the position never changes. The uniform drag
// asks for 450 x 380, and the height leads: 380 * 1.25 = 475. In the limited free drag 200 x 720
// is asked for, which the minimum width and the maximum height turn into 350 x 320.
TEST(ResizableCorner, EachModeChangesOnlyWhatItNamesWithinTheLimits)
{
    juce::ScopedJuceInitialiser_GUI gui;
    using Mode = ResizableCornerComponent::Mode;
    struct Case
    {
        ResizableCornerComponent::Settings settings;
        int screenLimit;
        juce::Point<float> offset;
        juce::Rectangle<int> expected;
    } cases[] = {
        {{Mode::Free, 0, 0, SizeLimits::kUnlimited}, kNoScreenLimit, {50, 60}, {10, 20, 450, 380}},
        {{Mode::Vertical, 0, 0, SizeLimits::kUnlimited}, kNoScreenLimit, {50, 60}, {10, 20, 400, 380}},
        {{Mode::Horizontal, 0, 0, SizeLimits::kUnlimited}, kNoScreenLimit, {50, 60}, {10, 20, 450, 320}},
        {{Mode::Uniform, 0, 0, SizeLimits::kUnlimited}, kNoScreenLimit, {50, 60}, {10, 20, 475, 380}},
        {{Mode::Free, 350, 250, 320}, kNoScreenLimit, {-200, 400}, {10, 20, 350, 320}},
        // A maximum beyond the screens is cut to the room below the parent's top.
        {{Mode::Vertical, 0, 0, 5000}, 700, {0, 1000}, {10, 20, 400, 700}},
    };
    for (const auto& c : cases)
    {
        SmartComponent parent("panel");
        parent.setBounds(10, 20, 400, 320);
        ResizableCornerComponent corner("corner", c.settings);
        corner.setSize(16, 16);
        corner.SetScreenLimitQuery([&c](const juce::Component&) { return c.screenLimit; });
        parent.addAndMakeVisible(corner);
        corner.UpdateAfterChildrenLoading();
        corner.mouseDown(Drag(corner, {2, 2}, {2, 2}));
        corner.mouseDrag(Drag(corner, {2, 2}, juce::Point<float>{2, 2} + c.offset));
        corner.mouseUp(Drag(corner, {2, 2}, juce::Point<float>{2, 2} + c.offset));
        EXPECT_EQ(parent.getBounds(), c.expected) << static_cast<int>(c.settings.mMode);
        EXPECT_EQ(corner.getBounds(), juce::Rectangle<int>(c.expected.getWidth() - 16, c.expected.getHeight() - 16, 16, 16));
        parent.removeChildComponent(&corner);
    }
    EXPECT_EQ(ResizableCornerComponent::ParseMode("uniform"), Mode::Uniform);
    // Mode names are case-sensitive, and one that is not recognised gives Free instead of an
    // error.
    EXPECT_EQ(ResizableCornerComponent::ParseMode("Uniform"), Mode::Free);
}

} // namespace
