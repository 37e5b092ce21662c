// The envelope mixer: the diamond field's transform (checked against a plain rotation), the drag
// maths, the corner weights, presses out of reach, highlighted segments, point images and host
// gestures that always end.

#include "Widgets/Envelopes/EnvelopeMixer.h"

#include "ui/ImageTestSupport.h"
#include "ui/listsmeters/ListsMetersTestSupport.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <cmath>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::Widgets::EnvelopeMixer;

// X0, Y0 ... X4, Y4 on parameters 11..20, the weights Left, Top, Right, Bottom on 21..24.
const std::vector<std::string> kNames = {"X0", "Y0", "X1", "Y1", "X2", "Y2", "X3", "Y3", "X4", "Y4",
                                         "Left", "Top", "Right", "Bottom"};
// These values pair with the first ten names, so point k starts at (kValues[2k], kValues[2k + 1]);
// point 2, for example, is (0.6, 0.4). The tests' worked distances and limits depend on them.
const std::vector<float> kValues = {0.0f, 0.0f, 0.3f, 0.1f, 0.6f, 0.4f, 0.8f, 0.9f, 0.2f, 0.7f};

// The field by its definition: the square about its centre turned by -45 degrees and shrunk by
// 1/sqrt(2).
juce::Point<float> Rotated(juce::Point<float> v)
{
    // Both s * cos(theta) and -s * sin(theta) come to 0.5, so the result is ((x + y) / 2, (1 - x +
    // y) / 2). The corner (1, 0) lands on (0.5, 0), the top of the diamond.
    const double theta = -std::acos(-1.0) / 4.0, s = 1.0 / std::sqrt(2.0);
    const double x = v.x - 0.5, y = v.y - 0.5;
    return {static_cast<float>(0.5 + s * (std::cos(theta) * x - std::sin(theta) * y)),
            static_cast<float>(0.5 + s * (std::sin(theta) * x + std::cos(theta) * y))};
}

// Puts the parameters into the fixture's store, builds a mixer from a tag and plays mouse events
// into it. The tests then compare the mixer's own state with the values, writes and gestures the
// store recorded.
class EnvelopeMixerTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    EnvelopeMixerTest() { ResetValues(); }
    void ResetValues()
    {
        // Name i gets id 11 + i, the same offset Value() uses. The four weights have no entry in
        // kValues and start at 0, so a later non-zero weight must have been written.
        for (std::size_t i = 0; i < kNames.size(); ++i)
            AddParam(static_cast<std::uint32_t>(11 + i), kNames[i], i < kValues.size() ? kValues[i] : 0.0f);
    }
    // The elements carry no role of their own, so a name's position decides which coordinate it
    // serves, and the list must keep the order of kNames.
    static std::string Params(std::vector<std::string> names)
    {
        std::string params;
        for (const std::string& name : names)
            params += R"(<multiple_params param=")" + name + R"("/>)";
        return params;
    }
    // A 300 x 300 mixer over the ten coordinates (and the weights with compute-coeff).
    bool BuildMixer(const std::string& extra = "", std::vector<std::string> names = {})
    {
        // An empty list stands for the ten coordinates alone. The compute-coeff case in the first
        // test relies on this to come up short of 14 parameters.
        if (names.empty())
            names.assign(kNames.begin(), kNames.begin() + 10);
        return Build(R"(<envelopemixer title="Mix" x="0" y="0" w="300" h="300" line-color="ff4fc3f7" )" + extra + ">"
                     + Params(names) + "</envelopemixer>");
    }
    // Dereferences the lookup directly, so call it after BuildMixer() has succeeded and while the
    // widget still exists.
    EnvelopeMixer& Mixer() const { return *Find<EnvelopeMixer>("Mix"); }
    // The index is a position in kNames, not a parameter id: Value(6) reads id 17, which is X3.
    float Value(std::size_t index) { return mStore.mParams[static_cast<std::uint32_t>(11 + index)].mValue; }
    // Presses on the pixel where point k is drawn, makes one move of by pixels and releases there
    // with no button or modifier set. The start pixel is taken before the press, so the offset is
    // not affected by the point moving.
    void DragPoint(int k, juce::Point<float> by, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        const juce::Point<float> at = Mixer().ToPixel(Mixer().GetPoint(k)).toFloat();
        Mixer().mouseDown(ListsMetersTest::MouseOn(Mixer(), at.x, at.y, mods));
        Mixer().mouseDrag(ListsMetersTest::MouseOn(Mixer(), at.x + by.x, at.y + by.y, mods));
        Mixer().mouseUp(ListsMetersTest::MouseOn(Mixer(), at.x + by.x, at.y + by.y, {}));
    }
    void CallSlot(const std::string& name)
    {
        Norvane::JuceNorvaneLib::DeclarativeUI::SignalInfo info;
        // The assertion leaves this helper when the slot is unknown, so the cast below does not
        // run on an empty value. The cast throws if the slot holds another function type.
        ASSERT_TRUE(Mixer().GetSlot(name, info)) << name;
        boost::any_cast<std::function<void()>>(info.mValue)();
    }
};

TEST_F(EnvelopeMixerTest, TheTagBuildsTheMixerAndRefusesWhatADragCouldNotWrite)
{
    ASSERT_TRUE(BuildMixer()) << LastError();
    ASSERT_NE(Find<EnvelopeMixer>("Mix"), nullptr);
    for (int k = 0; k < EnvelopeMixer::kPoints; ++k)
        EXPECT_EQ(Mixer().GetPoint(k), juce::Point<float>(kValues[2 * k], kValues[2 * k + 1]));
    EXPECT_EQ(Mixer().GetHandleRatios(), juce::Point<float>()) << "no images";
    struct Case
    {
        const char* what;
        std::string extra;
        std::vector<std::string> names;
        std::string error;
    };
    // Entry 3 is Y1. Replacing its name with -1 keeps the list at ten entries, so the refusal must
    // come from the missing binding and not from the length.
    std::vector<std::string> unboundY1(kNames.begin(), kNames.begin() + 10);
    unboundY1[3] = "-1";
    const Case cases[] = {
        {"an unbound coordinate", "", unboundY1, "EnvelopeMixer::Create : unable to find parameter attached to Y1"},
        {"too few parameters", "", {"X0", "Y0"}, "unable to find parameter attached to X1"},
        {"weights without their parameters", R"(compute-coeff="1")", {}, "compute-coeff needs 14 parameters"},
        {"a precision of 0", R"(mouse-precision-finetune="0")", {}, "must not be 0"},
        {"a missing image", R"(img-path="nowhere/pt")", {}, "Can't find image nowhere/pt0Off.png for envelopemixer Mix"},
    };
    // The builds here must fail, and the message is searched for a fragment so that text around it
    // may vary. With just X0 and Y0 given, the complaint names X1, the first coordinate left
    // without a parameter.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(BuildMixer(c.extra, c.names));
        EXPECT_NE(LastError().find(c.error), std::string::npos) << LastError();
    }
}

// Compares the mapping with the independent rotation above, checks that the inverse undoes it, and
// then pins the corners to exact pixels.
TEST_F(EnvelopeMixerTest, TheFieldIsTheSquareTurnedOnItsCorner)
{
    ASSERT_TRUE(BuildMixer()) << LastError();
    // Besides the corners and the centre, two uneven points catch swapped axes or signs: (0.3,
    // 0.8) must give (0.55, 0.75).
    const juce::Point<float> corners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5f, 0.5f}, {0.3f, 0.8f}, {0.9f, 0.15f}};
    for (const juce::Point<float> v : corners)
    {
        const juce::Point<float> field = EnvelopeMixer::ToField(v), expected = Rotated(v);
        EXPECT_NEAR(field.x, expected.x, 1e-6f);
        EXPECT_NEAR(field.y, expected.y, 1e-6f);
        const juce::Point<float> back = EnvelopeMixer::FromField(field);
        EXPECT_NEAR(back.x, v.x, 1e-6f);
        EXPECT_NEAR(back.y, v.y, 1e-6f);
    }
    // Left, top, right and bottom corners of a 300 px widget (view -0.08 .. 1.08).
    EXPECT_EQ(Mixer().ToPixel({0, 0}), juce::Point<int>(21, 150));
    // The expected pixels fit 299 steps across a view 1.16 wide: 0.08 / 1.16 * 299 is 20.6,
    // rounded to 21, and 1.08 / 1.16 * 299 is 278.4, rounded to 278.
    EXPECT_EQ(Mixer().ToPixel({1, 0}), juce::Point<int>(150, 21));
    EXPECT_EQ(Mixer().ToPixel({1, 1}), juce::Point<int>(278, 150));
    EXPECT_EQ(Mixer().ToPixel({0, 1}), juce::Point<int>(150, 278));
    // One pixel is about 0.004 of the field, so the tolerance of 0.01 absorbs the pixel grid while
    // still locating the centre.
    const juce::Point<float> centre = Mixer().ToValue({150.0f, 150.0f});
    EXPECT_NEAR(centre.x, 0.5f, 0.01f);
    EXPECT_NEAR(centre.y, 0.5f, 0.01f);
}

// A drag moves X and Y by the pointer's movement in value units over the precision (-1: the
// point follows; -5 with Ctrl or the right button), each limited to 0..1, X written first.
TEST_F(EnvelopeMixerTest, ADragMovesThePointByTheMovementOverThePrecision)
{
    struct Case
    {
        const char* what;
        int point;
        juce::Point<float> by;
        juce::ModifierKeys mods;
        float scale;
    };
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    const juce::ModifierKeys ctrl(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    // The moves are small enough that no result reaches 0 or 1, so the limits cannot hide a wrong
    // scale. The first case takes point 2 from (0.6, 0.4) to about (0.716, 0.439); with Ctrl it
    // goes to about (0.623, 0.408).
    const Case cases[] = {
        {"following the pointer", 2, {20.0f, -10.0f}, left, 1.0f},
        {"fine with Ctrl", 2, {20.0f, -10.0f}, ctrl, 0.2f},
        {"fine with the right button", 3, {-15.0f, 25.0f}, right, 0.2f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The previous case moved a point in the store, so the values are put back before the
        // mixer is built again.
        ResetValues();
        ASSERT_TRUE(BuildMixer()) << LastError();
        // Drops whatever was recorded before the drag, so the count and order below belong to the
        // drag alone.
        mStore.mWrites.clear();
        const juce::Point<float> start = Mixer().GetPoint(c.point);
        const juce::Point<float> at = Mixer().ToPixel(start).toFloat();
        // Pixels to field units (1.16 over 300 px), then turned back into values.
        const juce::Point<float> fieldMove = c.by * (1.16f / 300.0f);
        // This is the inverse of the field transform without its constant terms, since a movement
        // has no origin. Pixels (20, -10) are field (0.0773, -0.0387), which gives a value
        // movement of (0.116, 0.0387).
        const juce::Point<float> valueMove(fieldMove.x - fieldMove.y, fieldMove.x + fieldMove.y);
        DragPoint(c.point, c.by, c.mods);
        EXPECT_NEAR(Value(2 * c.point), start.x + c.scale * valueMove.x, 1e-4f);
        EXPECT_NEAR(Value(2 * c.point + 1), start.y + c.scale * valueMove.y, 1e-4f);
        // One move event gives one write per coordinate; the press and the release must add none.
        ASSERT_EQ(mStore.mWrites.size(), 2u);
        EXPECT_EQ(mStore.mWrites[0].mParamId, static_cast<std::uint32_t>(11 + 2 * c.point)) << "X first";
        EXPECT_EQ(mStore.mWrites[1].mParamId, static_cast<std::uint32_t>(12 + 2 * c.point)) << "then Y";
        EXPECT_NE(at, Mixer().ToPixel(Mixer().GetPoint(c.point)).toFloat()) << "the point is drawn where it went";
    }
    ResetValues();
    ASSERT_TRUE(BuildMixer()) << LastError();
    // 500 px to the right asks for about +1.93 on both X and Y. Point 3 starts at (0.8, 0.9), so
    // both coordinates stop at exactly 1.
    DragPoint(3, {500.0f, 0.0f});
    EXPECT_EQ(Value(6), 1.0f);
    EXPECT_EQ(Value(7), 1.0f) << "the right corner, not beyond";
}

// Checks the weight function by itself first, then that a drag writes its result to the four
// weight parameters after the coordinates.
TEST_F(EnvelopeMixerTest, TheCornerWeightsOfTheDraggedPointSumToOne)
{
    for (const juce::Point<float> v : {juce::Point<float>(0, 0), {1, 0}, {0.25f, 0.75f}, {0.6f, 0.4f}})
    {
        const auto w = EnvelopeMixer::BlendCoefficients(v);
        EXPECT_NEAR(std::accumulate(w.begin(), w.end(), 0.0f), 1.0f, 1e-6f);
        // Bilinear weights: the weighted corners give the point back.
        EXPECT_NEAR(w[1] + w[2], v.x, 1e-6f);
        // For (0.6, 0.4) the bilinear weights are 0.24, 0.36, 0.24 and 0.16 in the order Left,
        // Top, Right, Bottom. Top and Right add up to X, Right and Bottom to Y.
        EXPECT_NEAR(w[2] + w[3], v.y, 1e-6f);
    }
    EXPECT_EQ(EnvelopeMixer::BlendCoefficients({0, 0}), (std::array<float, 4>{1, 0, 0, 0})) << "the left corner";
    ASSERT_TRUE(BuildMixer(R"(compute-coeff="1")", kNames)) << LastError();
    // Point 0 is already on the left corner and the drag pushes it further out, so its coordinates
    // stay at 0. Left began at 0 in the store, so reading 1 shows that the weights were written.
    DragPoint(0, {-400.0f, 0.0f});
    EXPECT_EQ(Value(0), 0.0f);
    EXPECT_EQ(Value(1), 0.0f);
    EXPECT_EQ((std::vector<float>{Value(10), Value(11), Value(12), Value(13)}), (std::vector<float>{1, 0, 0, 0}));
    mStore.mWrites.clear();
    // The move adds about (0.070, 0.162) and leaves point 2 near (0.670, 0.562), away from the
    // limits, so four non-zero weights are compared.
    DragPoint(2, {30.0f, 12.0f});
    ASSERT_EQ(mStore.mWrites.size(), 6u) << "X, Y, then the four weights";
    // The weights are recomputed from the stored coordinates, so exact equality holds only if the
    // mixer used the values after the move and not those at the press.
    const auto w = EnvelopeMixer::BlendCoefficients({Value(4), Value(5)});
    for (std::size_t c = 0; c < 4; ++c)
        EXPECT_EQ(Value(10 + c), w[c]) << "the weights of the point as it now stands";
}

// A press takes hold of a point when the squared distance in value units is within the limit.
// Outside it, the whole press, move and release must leave the store untouched.
TEST_F(EnvelopeMixerTest, APressOutOfReachHoldsNothingAndWritesNothing)
{
    ASSERT_TRUE(BuildMixer()) << LastError();
    // Point 2 is at (0.6, 0.4); 0.12 away along X is a squared distance of 0.0144 > 0.013.
    const juce::Point<float> far = Mixer().ToPixel({0.72f, 0.4f}).toFloat();
    Mixer().mouseDown(ListsMetersTest::MouseOn(Mixer(), far.x, far.y));
    // -1 means that no point is held. The move and release that follow must cope with that state.
    EXPECT_EQ(Mixer().GetHeldPoint(), -1);
    Mixer().mouseDrag(ListsMetersTest::MouseOn(Mixer(), far.x + 20.0f, far.y));
    Mixer().mouseUp(ListsMetersTest::MouseOn(Mixer(), far.x + 20.0f, far.y, {}));
    EXPECT_TRUE(mStore.mWrites.empty());
    EXPECT_EQ(mStore.mBeginEdits, 0);
    // 0.1 along X is a squared distance of 0.01, below 0.013. The two presses therefore bracket
    // the limit, at 0.12 and 0.1.
    const juce::Point<float> near = Mixer().ToPixel({0.7f, 0.4f}).toFloat();
    Mixer().mouseDown(ListsMetersTest::MouseOn(Mixer(), near.x, near.y));
    EXPECT_EQ(Mixer().GetHeldPoint(), 2) << "0.1 away is within reach";
    Mixer().mouseUp(ListsMetersTest::MouseOn(Mixer(), near.x, near.y, {}));
}

// Several segments may be flagged at once, but one is drawn highlighted: the lowest number,
// whatever the order of the calls. Number 0 means none.
TEST_F(EnvelopeMixerTest, OnlyTheFirstHighlightedSegmentIsDrawnHighlighted)
{
    ASSERT_TRUE(BuildMixer(R"(hl-line-color="ffff0000")")) << LastError();
    EXPECT_EQ(Mixer().GetDrawnHighlight(), 0);
    CallSlot("segment-4-hl");
    // Segment 2 is flagged after segment 4 and takes over the drawing, while 4 keeps its flag.
    // Clearing 2 therefore brings 4 back.
    CallSlot("segment-2-hl");
    EXPECT_TRUE(Mixer().IsSegmentHighlighted(4));
    EXPECT_EQ(Mixer().GetDrawnHighlight(), 2);
    CallSlot("segment-2-no-hl");
    EXPECT_EQ(Mixer().GetDrawnHighlight(), 4);
    // Segment 4 joins points 3 and 4: its middle is red, the middle of segment 1 is not.
    const juce::Image shot = UiTest::RenderSnapshot(Mixer());
    // The transform keeps straight lines straight, so the pixel halfway between two drawn points
    // lies on the segment joining them.
    const auto middle = [&](int a, int b) {
        return (Mixer().ToPixel(Mixer().GetPoint(a)) + Mixer().ToPixel(Mixer().GetPoint(b))) / 2;
    };
    const juce::Point<int> m4 = middle(3, 4), m1 = middle(0, 1);
    // The highlight has red 255 and the normal line colour 0x4f, which is 79. The threshold of 150
    // separates them with room for softened line edges.
    EXPECT_GT(shot.getPixelAt(m4.x, m4.y).getRed(), 150) << shot.getPixelAt(m4.x, m4.y).toString();
    EXPECT_LT(shot.getPixelAt(m1.x, m1.y).getRed(), 150) << shot.getPixelAt(m1.x, m1.y).toString();
}

TEST_F(EnvelopeMixerTest, TheHeldPointShowsItsOffImageAndTheOthersTheirOnImage)
{
    // The images must exist before the build, since a missing one makes it fail. Their names are
    // the img-path prefix, the point number, and Off or On.
    for (int k = 0; k < EnvelopeMixer::kPoints; ++k)
    {
        mFolder.Write("pt" + std::to_string(k) + "Off.png", ImageTest::Png(30, 15, juce::Colours::red));
        mFolder.Write("pt" + std::to_string(k) + "On.png", ImageTest::Png(30, 15, juce::Colours::lime));
    }
    ASSERT_TRUE(BuildMixer(R"(img-path="pt")")) << LastError();
    // The ratios are image size over widget size: 30 / 300 is 0.1 and 15 / 300 is 0.05.
    EXPECT_NEAR(Mixer().GetHandleRatios().x, 0.1f, 1e-6f);
    EXPECT_NEAR(Mixer().GetHandleRatios().y, 0.05f, 1e-6f);
    const juce::Point<int> p2 = Mixer().ToPixel(Mixer().GetPoint(2));
    Mixer().mouseDown(ListsMetersTest::MouseOn(Mixer(), static_cast<float>(p2.x), static_cast<float>(p2.y)));
    // The keys count two images per point, Off at 2k and On at 2k + 1. Held point 2 uses 4, idle
    // point 3 uses 7, and point 2 goes to 5 after the release.
    EXPECT_EQ(Mixer().GetPointImageKey(2), "img-path4");
    EXPECT_EQ(Mixer().GetPointImageKey(3), "img-path7");
    const juce::Image shot = UiTest::RenderSnapshot(Mixer());
    const juce::Point<int> p3 = Mixer().ToPixel(Mixer().GetPoint(3));
    // Ten pixels beside the point is still inside an image 30 px wide. Testing for no red in the
    // idle image also tells it from the line colour.
    EXPECT_EQ(shot.getPixelAt(p2.x + 10, p2.y).getRed(), 255) << "held: Off";
    EXPECT_EQ(shot.getPixelAt(p3.x + 10, p3.y).getGreen(), 255) << "idle: On";
    EXPECT_EQ(shot.getPixelAt(p3.x + 10, p3.y).getRed(), 0);
    Mixer().mouseUp(ListsMetersTest::MouseOn(Mixer(), static_cast<float>(p2.x), static_cast<float>(p2.y), {}));
    EXPECT_EQ(Mixer().GetPointImageKey(2), "img-path5");
}

// A drag is one gesture on X and one on Y, ended at the release even when the widget was
// disabled meanwhile, and when it is hidden or goes mid-drag.
TEST_F(EnvelopeMixerTest, TheGesturesOfADragAlwaysEnd)
{
    ASSERT_TRUE(BuildMixer()) << LastError();
    DragPoint(1, {5.0f, 5.0f});
    // Ids 13 and 14 are X1 and Y1. Both gestures open before either closes, so the two overlap for
    // the whole drag.
    EXPECT_EQ(mStore.mGestures, (std::vector<std::pair<std::uint32_t, bool>>{{13, true}, {14, true}, {13, false},
                                                                             {14, false}}));
    // Read again because the drag above moved the point. The presses below make no move, so this
    // position stays valid for them.
    const juce::Point<float> at = Mixer().ToPixel(Mixer().GetPoint(1)).toFloat();
    Mixer().mouseDown(ListsMetersTest::MouseOn(Mixer(), at.x, at.y));
    Mixer().setEnabled(false);
    Mixer().mouseUp(ListsMetersTest::MouseOn(Mixer(), at.x, at.y, {}));
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits) << "disabled mid-drag";
    Mixer().setEnabled(true);
    Mixer().mouseDown(ListsMetersTest::MouseOn(Mixer(), at.x, at.y));
    // No release is sent here, so hiding the widget has to close the gestures by itself.
    Mixer().setVisible(false);
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits) << "hidden mid-drag";
    Mixer().setVisible(true);
    Mixer().mouseDown(ListsMetersTest::MouseOn(Mixer(), at.x, at.y));
    // The builder is let go before the widgets are deleted with the mouse still down. The check
    // afterwards uses the store alone, since there is no mixer left to ask.
    mStoreBuilder.reset();
    mRoot->DeleteAllChildren();
    EXPECT_EQ(mStore.mBeginEdits, mStore.mEndEdits) << "destroyed mid-drag";
}

} // namespace
