// The handles that point editors place over their drawing: draggable points (positions reported
// to the owner, fine drags with Ctrl, limits, the hover animation, the style read from the
// owner's element and how it paints), bend handles (the tension drag rule checked against its
// closed form, the double-click reset, the pointer always given back) and randomness markers.

#include "Widgets/DraggablePoint.h"
#include "Widgets/Envelopes/BendableSegment.h"
#include "Widgets/Envelopes/RandomnessMarker.h"

#include "ui/envelopes/EnvelopesTestSupport.h"
#include "ui/ImageTestSupport.h"
#include "ui/UiTestHarness.h"
#include "ui/listsmeters/ListsMetersTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace PointHandlesTest {

using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;
using Norvane::JuceNorvaneLib::Widgets::BendableSegment;
using Norvane::JuceNorvaneLib::Widgets::DraggablePoint;
using Norvane::JuceNorvaneLib::Widgets::DraggablePointStyle;
using Norvane::JuceNorvaneLib::Widgets::RandomnessMarker;

// An editor of 200 x 100 that records what its handles report; its one segment bends with the
// drag rule and writes the bend into mWritten.
class HandleOwner : public SmartComponent, public DraggablePoint::Owner, public BendableSegment::Owner
{
public:
    // The 200 x 100 size gives the numbers below: a point at (100, 50) sits at half of both sides,
    // and drags are limited to x 0 to 200 and y 0 to 100.
    HandleOwner() : SmartComponent("Owner") { setSize(200, 100); }

    // The three point callbacks just log the event and its centre. Nothing here moves the point,
    // so a drag leaves it at its press position unless a test moves it.
    void OnPointDragged(DraggablePoint&, int index, juce::Point<int> centre, const juce::MouseEvent&) override
    {
        Record("dragged", index, centre);
    }
    void OnPointPressed(DraggablePoint&, int index, juce::Point<int> centre, const juce::MouseEvent&) override
    {
        Record("pressed", index, centre);
    }
    void OnPointReleased(DraggablePoint&, int index, juce::Point<int> centre, const juce::MouseEvent&) override
    {
        Record("released", index, centre);
    }

    // The element access is unchecked, so the index must be below the size of mLevels, which holds
    // two levels by default.
    int GetSegmentLevelY(int index) override { return mLevels[static_cast<std::size_t>(index)]; }
    // Logs the call before storing the value, so a test can check both the order of the reports
    // and the last bend written.
    void SetSegmentBend(int index, float bend) override
    {
        mCalls.push_back("bend " + std::to_string(index));
        mWritten = bend;
    }
    void UpdateSegmentPosition(int index) override { mCalls.push_back("place " + std::to_string(index)); }
    void OnSegmentBendReset(int index, bool reset) override
    {
        mCalls.push_back("reset " + std::to_string(index) + (reset ? " true" : " false"));
    }
    float GetMaxTension() override { return mMaxTension; }
    // Passes the result of ComputeDraggedBend back through SetSegmentBend, so a drag leaves a
    // "bend" entry and updates mWritten. isPopupMenu() is true for the right button, and on macOS
    // for Ctrl too, and selects the fine rate.
    void OnSegmentDragged(BendableSegment& segment, int index, juce::Point<int>, const juce::MouseEvent& e) override
    {
        SetSegmentBend(index, segment.ComputeDraggedBend(e.mods.isPopupMenu(), BendableSegment::DragOffset(e)));
    }

    // Each call overwrites mCentre, so it holds the centre of the latest report, while mCalls
    // keeps the whole sequence.
    void Record(const char* what, int index, juce::Point<int> centre)
    {
        mCalls.push_back(std::string(what) + " " + std::to_string(index));
        mCentre = centre;
    }

    std::vector<std::string> mCalls;
    juce::Point<int> mCentre;
    // Screen y of the segment's start and end: rising by default.
    std::vector<int> mLevels{80, 20};
    // High enough not to limit a 50 px drag, which reaches about 1.72. The limit case lowers it to
    // 0.5.
    float mMaxTension = 100.0f;
    float mWritten = 0.0f;
};

class PointHandlesTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    // A point of owner at (100, 50), box 26.
    std::unique_ptr<DraggablePoint> MakePoint(int index = 3)
    {
        // The point copies the owner's style when it is constructed, so a test must set
        // mPointStyle before calling this. The owner gets it as a child but does not own it; the
        // returned pointer does.
        auto point = std::make_unique<DraggablePoint>("P", &mOwner, index, juce::Point<int>(100, 50), 26);
        mOwner.addAndMakeVisible(*point);
        return point;
    }
    // Reads the pixel in the middle of the box, (13, 13) for a box of 26, where the disc, the
    // image and the label are drawn.
    juce::Colour CentreOf(DraggablePoint& point)
    {
        return UiTest::RenderSnapshot(point).getPixelAt(point.getWidth() / 2, point.getHeight() / 2);
    }

    // A fixture member, so it outlives the points and segments that the tests hold as locals and
    // that refer to it.
    HandleOwner mOwner;
};

TEST_F(PointHandlesTest, APointIsCentredOnItsPositionAndRemembersItRelativeToTheOwner)
{
    auto point = MakePoint();
    // Half the box is 13, so the top left corner is (100 - 13, 50 - 13) = (87, 37).
    EXPECT_EQ(point->getBounds(), juce::Rectangle<int>(87, 37, 26, 26));
    EXPECT_EQ(point->GetRelativePosition(), juce::Point<float>(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(point->GetPointSize(), 10.4f) << "the idle diameter";
    HandleOwner empty;
    // With a width and height of zero the relative position would be 0 / 0. The point must report
    // (1, 1) instead of a value that is not a number.
    empty.setSize(0, 0);
    DraggablePoint inEmpty("E", &empty, 0, {0, 0}, 26);
    EXPECT_EQ(inEmpty.GetRelativePosition(), juce::Point<float>(1.0f, 1.0f)) << "an owner of no size";
    // A null owner is accepted: the box is still centred on the given position, 40 - 20 / 2 = 30
    // on both axes.
    DraggablePoint orphan("O", nullptr, 0, {40, 40}, 20);
    EXPECT_EQ(orphan.getBounds(), juce::Rectangle<int>(30, 30, 20, 20));
}

// The proposed centre is the press centre plus the movement rounded to whole pixels (ties to
// even), a quarter of it with Ctrl, always inside the owner.
TEST_F(PointHandlesTest, ADragProposesThePressCentrePlusTheMovementWithinTheOwner)
{
    struct Case
    {
        const char* what;
        juce::Point<float> moved;
        juce::ModifierKeys mods;
        juce::Point<int> centre;
    };
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    const juce::ModifierKeys ctrl(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    // Traced from (100, 50): 10.4 rounds to 10 and -7.6 to -8, giving (110, 42). The ties 2.5 and
    // 3.5 go to 2 and 4. With Ctrl, 10 / 4 = 2.5 and -7 / 4 = -1.75 are cut towards zero to 2 and
    // -1, giving (102, 49). The edges themselves are allowed, so the far drags stop at 200 and
    // 100, not one pixel before.
    const Case cases[] = {
        {"rounded", {10.4f, -7.6f}, left, {110, 42}},
        {"ties to even", {2.5f, 3.5f}, left, {102, 54}},
        {"a quarter with Ctrl, truncated", {10.0f, -7.0f}, ctrl, {102, 49}},
        {"past the right and top edges", {500.0f, -500.0f}, left, {200, 0}},
        {"past the left and bottom edges", {-500.0f, 500.0f}, left, {0, 100}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new point for each case, so every drag starts from the same centre of (100, 50).
        auto point = MakePoint();
        // Event positions are relative to the point, so (13, 13) is the middle of its 26 px box.
        const juce::Point<float> down(13.0f, 13.0f);
        point->mouseDown(EnvelopesTest::DragEvent(*point, down, down));
        // The press stores the centre, and later drags are measured from it rather than from
        // wherever the point has been moved to.
        EXPECT_EQ(point->GetDragOrigin(), juce::Point<int>(100, 50));
        point->mouseDrag(EnvelopesTest::DragEvent(*point, down, down + c.moved, c.mods));
        EXPECT_EQ(mOwner.mCentre, c.centre);
        EXPECT_EQ(point->getBounds().getCentre(), juce::Point<int>(100, 50)) << "the owner moves the point";
        point->mouseUp(EnvelopesTest::DragEvent(*point, down, down + c.moved, {}));
        // The release reports the actual centre, not the last proposal. As this owner ignored the
        // drag, that is still (100, 50).
        EXPECT_EQ(mOwner.mCentre, juce::Point<int>(100, 50)) << "the release reports where the point is";
        EXPECT_EQ(mOwner.mCalls, (std::vector<std::string>{"pressed 3", "dragged 3", "released 3"}));
        // The owner is shared by the cases, so its log must be emptied or the next comparison
        // would see these entries too.
        mOwner.mCalls.clear();
    }
}

TEST_F(PointHandlesTest, HoveringGrowsThePointAndLeavingShrinksItBack)
{
    auto point = MakePoint();
    // The pointer leaves before a single tick has run. The growth must still run to its end, so
    // that a quick pass over the point remains visible.
    point->mouseEnter(ListsMetersTest::MouseOn(*point));
    point->mouseExit(ListsMetersTest::MouseOn(*point));
    ASSERT_TRUE(point->IsAnimating());
    std::vector<float> sizes;
    // Ticks are called by hand, so the test needs no message loop. The bound of 20 ends the loop
    // even if the animation does not come to rest.
    for (int tick = 0; tick < 20 && point->IsAnimating(); ++tick)
    {
        point->timerCallback();
        sizes.push_back(point->GetPointSize());
    }
    EXPECT_FALSE(point->IsAnimating()) << "the timer stops at rest";
    // Each tick changes the diameter by 1 and the last step is cut short at the limit: 15.4 goes
    // to 15.6, not 16.4, and 10.6 goes to 10.4, not 9.6. For a box of 26 the limits are 0.4 and
    // 0.6 of its side.
    const std::vector<float> expected = {11.4f, 12.4f, 13.4f, 14.4f, 15.4f, 15.6f, 14.6f,
                                         13.6f, 12.6f, 11.6f, 10.6f, 10.4f};
    ASSERT_EQ(sizes.size(), expected.size()) << "grows fully before it shrinks";
    for (std::size_t i = 0; i < sizes.size(); ++i)
        EXPECT_NEAR(sizes[i], expected[i], 1e-4f) << i;
}

TEST_F(PointHandlesTest, TheOwnersElementOrItsStyleGivesThePointsTheirLook)
{
    const std::string description =
        R"(<rootnode syntax_version="2"><predefined-styles><predefined-style title="dots" pt-shape="square" )"
        R"(pt-color="ff00ff00" pt-border-thickness="3" circled-pt="1"/></predefined-styles>)"
        R"(<components x="0" y="0" w="100" h="100"><smartcomponent title="Any" x="0" y="0" w="10" h="10"/>)"
        R"(</components></rootnode>)";
    // Kept in the fixture because the build context it holds is what resolves the style name
    // "dots" for the elements read below.
    mStoreBuilder = std::make_unique<UiTest::ParamStoreBuilder>(mStore, mRoot.get());
    ASSERT_TRUE(mStoreBuilder->BuildUI(mFolder.Write("Styled_gui.xml", description), "", "", false, nullptr))
        << LastError();
    struct Case
    {
        const char* what;
        std::string element;
        DraggablePointStyle::Shape shape;
        juce::uint32 colour;
        float border;
        bool circled;
        juce::uint32 fill;
        float shadowSize;
    };
    // Attributes are resolved one by one: an element that names "dots" and sets its own shape and
    // thickness still takes the green colour and the ring from the style. An explicit fill of
    // zeros must be kept as a real colour, distinct from kUnset.
    const Case cases[] = {
        {"defaults", R"(<ed/>)", DraggablePointStyle::Shape::Circle, 0xFFFFFFFF, 2.0f, false, DraggablePointStyle::kUnset,
         1.5f},
        {"from the style", R"(<ed predefined-style="dots"/>)", DraggablePointStyle::Shape::Square, 0xFF00FF00, 3.0f,
         true, DraggablePointStyle::kUnset, 1.5f},
        {"the element wins", R"(<ed predefined-style="dots" pt-shape="circle" pt-border-thickness="1"/>)",
         DraggablePointStyle::Shape::Circle, 0xFF00FF00, 1.0f, true, DraggablePointStyle::kUnset, 1.5f},
        {"an unknown shape leaves it", R"(<ed pt-shape="Circle" pt-fill-color="00000000" pt-shadow-size="4"/>)",
         DraggablePointStyle::Shape::Circle, 0xFFFFFFFF, 2.0f, false, 0x00000000, 4.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // rapidxml parses in place: it writes into the buffer, and its nodes point into it. The
        // text must therefore be a mutable copy that outlives the document.
        std::string text = c.element;
        rapidxml::xml_document<> doc;
        doc.parse<0>(text.data());
        // A new owner for each case, so attributes read for one case cannot show up in the next.
        HandleOwner owner;
        owner.ReadPointAttributes(*doc.first_node(), mStoreBuilder->GetContext());
        EXPECT_EQ(owner.mPointStyle.mShape, c.shape);
        EXPECT_EQ(owner.mPointStyle.mColour.getARGB(), c.colour);
        EXPECT_EQ(owner.mPointStyle.mBorderThickness, c.border);
        EXPECT_EQ(owner.mPointStyle.mCircled, c.circled);
        EXPECT_EQ(owner.mPointStyle.mFillColour.getARGB(), c.fill);
        EXPECT_EQ(owner.mPointStyle.mShadowSize, c.shadowSize);
        // Made after the attributes are read, since a point keeps the style its owner had at that
        // moment.
        DraggablePoint point("P", &owner, 0, {50, 50}, 26);
        EXPECT_EQ(point.GetStyle().mColour, owner.mPointStyle.mColour) << "copied at construction";
    }
}

// The inner disc: the point colour when no fill colour is set, a set one unchanged (even
// transparent black), translucent unless filled; nothing at all until hovered with
// "display-pt-on-hover", which still takes clicks.
TEST_F(PointHandlesTest, APointPaintsItsFillRingAndImageAsItsStyleSays)
{
    // Starts from the default style in red and applies one change, so each case differs from the
    // defaults only in what it names.
    const auto style = [](auto change) {
        DraggablePointStyle s;
        s.mColour = juce::Colours::red;
        change(s);
        return s;
    };
    struct Case
    {
        const char* what;
        DraggablePointStyle style;
        int centreAlpha;
    };
    // 0x4C is 76 of 255, about 30 percent opaque, for the unfilled disc. The comparison allows a
    // difference of 2 for rounding in the renderer.
    const Case cases[] = {
        {"unfilled", style([](DraggablePointStyle&) {}), 0x4C},
        {"filled", style([](DraggablePointStyle& s) { s.mFilled = true; }), 0xFF},
        {"filled with transparent black",
         style([](DraggablePointStyle& s) {
             s.mFilled = true;
             s.mFillColour = juce::Colour(0x00000000);
         }),
         0},
        {"only on hover", style([](DraggablePointStyle& s) { s.mOnlyOnHover = true; }), 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mOwner.mPointStyle = c.style;
        auto point = MakePoint();
        EXPECT_NEAR(CentreOf(*point).getAlpha(), c.centreAlpha, 2);
        // The corner (1, 1) lies about 17 px from the centre, outside both disc and ring, so the
        // whole box takes clicks even where nothing is painted.
        EXPECT_TRUE(point->hitTest(1, 1));
    }
    mOwner.mPointStyle = style([](DraggablePointStyle& s) { s.mCircled = true; });
    auto circled = MakePoint();
    // The ring (diameter 23.4) passes 11.7 px right of the centre, well outside the disc.
    EXPECT_GT(UiTest::RenderSnapshot(*circled).getPixelAt(24, 13).getAlpha(), 0);
    // Control for the check above: without the ring the same pixel must be empty. The idle disc
    // has a radius of 5.2 and ends near x = 18.
    mOwner.mPointStyle.mCircled = false;
    EXPECT_EQ(UiTest::RenderSnapshot(*MakePoint()).getPixelAt(24, 13).getAlpha(), 0);
    // A square point draws its image whatever the show-image flag says; a circle needs the flag.
    mOwner.mPointStyle = style([&](DraggablePointStyle& s) {
        // The blue image on a red point makes the blue channel a test for the image: the red disc
        // alone gives 0, the image gives 255.
        s.mImagePath = mFolder.Write("dot.png", ImageTest::Png(8, 8, juce::Colours::blue));
    });
    EXPECT_EQ(CentreOf(*MakePoint()).getBlue(), 0) << "a circle without the flag";
    mOwner.mPointStyle.mShape = DraggablePointStyle::Shape::Square;
    EXPECT_EQ(CentreOf(*MakePoint()).getBlue(), 255) << "a square";
    mOwner.mPointStyle.mShape = DraggablePointStyle::Shape::Circle;
    mOwner.mPointStyle.mShowImage = true;
    EXPECT_EQ(CentreOf(*MakePoint()).getBlue(), 255) << "a circle with the flag";
    auto disabled = MakePoint();
    // Disabling the owner is enough, since a JUCE component counts as disabled while its parent
    // is.
    mOwner.setEnabled(false);
    EXPECT_FALSE(disabled->hitTest(1, 1)) << "a disabled editor's points take no clicks";
    // Lets a point opt out of that rule, so it can still be used in a disabled editor.
    disabled->SetReactToMouseWhenDisabled(true);
    EXPECT_TRUE(disabled->hitTest(1, 1));
    mOwner.setEnabled(true);
}

// A label is drawn over the point in its colour only while an owner shows it: inside the ring,
// where the unfilled disc is faint, the glyph's pixels are solid.
TEST_F(PointHandlesTest, APointShowsItsLabelOnlyWhenAsked)
{
    mOwner.mPointStyle = DraggablePointStyle{};
    mOwner.mPointStyle.mColour = juce::Colours::red;
    // Counts the nearly opaque pixels within 3.5 px of the centre. The unfilled disc has an alpha
    // of about 76, below the threshold of 192, so what is counted comes from the label.
    const auto solidInside = [](DraggablePoint& point) {
        const juce::Image shot = UiTest::RenderSnapshot(point);
        const juce::Point<float> centre(static_cast<float>(point.getWidth()) / 2.0f,
                                        static_cast<float>(point.getHeight()) / 2.0f);
        int count = 0;
        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = 0; x < shot.getWidth(); ++x)
                if (centre.getDistanceFrom({x + 0.5f, y + 0.5f}) < 3.5f && shot.getPixelAt(x, y).getAlpha() > 0xC0)
                    ++count;
        return count;
    };
    auto point = MakePoint();
    EXPECT_EQ(solidInside(*point), 0) << "no label at first";
    // The second argument decides whether the label is drawn. Setting the text alone must not
    // change the picture.
    point->SetLabel("8", false);
    EXPECT_EQ(solidInside(*point), 0) << "a label that is not shown";
    point->SetLabel("8", true);
    // A low bound rather than an exact count, because the glyph's shape depends on the font in
    // use.
    EXPECT_GT(solidInside(*point), 3);
    EXPECT_TRUE(point->IsLabelShown());
    mOwner.mPointStyle.mShape = DraggablePointStyle::Shape::Square;
    mOwner.mPointStyle.mFilled = false;
    // The shape was changed on the owner, so a new point is needed to pick it up.
    auto square = MakePoint();
    square->SetLabel("8", true);
    EXPECT_GT(solidInside(*square), 3) << "every shape draws its label";
}

// Each pixel of vertical drag since the last step moves log(1 + |bend|) by 1/50 (1/500 fine):
// 50 px from a straight segment give e - 1 or 1/e - 1, whichever way it runs on screen.
TEST_F(PointHandlesTest, DraggingABendHandleFollowsTheTensionRule)
{
    const double e = std::exp(1.0);
    struct Case
    {
        const char* what;
        std::vector<int> levels;
        float start;
        bool fine;
        std::vector<int> offsets;
        float max;
        double expected;
    };
    // Offsets are totals since the press, and each step uses the change since the last one: 25
    // then 50 adds 0.5 twice and gives e - 1, where adding the totals would give exp(1.5) - 1.
    // From -0.5 the logarithm of 1.5 falls by 0.5, so 1 + |bend| becomes about 0.91 and the bend
    // crosses zero to about 0.09. In the last case e - 1, about 1.72, is cut to 0.5.
    const Case cases[] = {
        {"rising, dragged up 50 px", {80, 20}, 0.0f, false, {-50}, 100.0f, 1.0 / e - 1.0},
        {"rising, dragged down 50 px", {80, 20}, 0.0f, false, {50}, 100.0f, e - 1.0},
        {"descending, dragged up 50 px", {20, 80}, 0.0f, false, {-50}, 100.0f, e - 1.0},
        {"fine: 500 px for the same", {80, 20}, 0.0f, true, {-500}, 100.0f, 1.0 / e - 1.0},
        {"in two steps of 25 px", {80, 20}, 0.0f, false, {25, 50}, 100.0f, e - 1.0},
        {"from a negative bend", {80, 20}, -0.5f, false, {25}, 100.0f, -(1.5 * std::exp(-0.5) - 1.0)},
        {"limited by the maximum tension", {80, 20}, 0.0f, false, {50}, 0.5f, 0.5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mOwner.mLevels = c.levels;
        mOwner.mMaxTension = c.max;
        // A new segment for each case starts with no drag offset remembered, so the first offset
        // counts in full.
        BendableSegment segment("S", mOwner, 0);
        segment.SetBend(c.start);
        float bend = 0.0f;
        for (const int offset : c.offsets)
            bend = segment.ComputeDraggedBend(c.fine, offset);
        EXPECT_NEAR(bend, c.expected, 1e-5);
        // ComputeDraggedBend also stores its result in the segment. The second step of a drag
        // builds on that value.
        EXPECT_EQ(segment.GetBend(), bend);
    }
}

// Through the mouse: the press frees the pointer, Ctrl or the right button drags finely, the
// release gives the pointer back, and so does a handle hidden or destroyed mid-drag.
TEST_F(PointHandlesTest, ABendHandleDragsThroughTheMouseAndAlwaysGivesThePointerBack)
{
    const juce::MouseInputSource source = juce::Desktop::getInstance().getMainMouseSource();
    // Held by pointer so that the test can destroy it in the middle of a drag.
    auto segment = std::make_unique<BendableSegment>("S", mOwner, 0);
    mOwner.addAndMakeVisible(*segment);
    EXPECT_EQ(segment->getBounds(), juce::Rectangle<int>(0, 0, 26, 38));
    const juce::Point<float> down(13.0f, 19.0f);
    segment->mouseDown(EnvelopesTest::DragEvent(*segment, down, down));
    EXPECT_TRUE(segment->IsPointerFreed());
    // The default levels rise, so 50 px down gives e - 1. The value reaches mWritten through the
    // owner's OnSegmentDragged.
    segment->mouseDrag(EnvelopesTest::DragEvent(*segment, down, down + juce::Point<float>(0.0f, 50.0f)));
    EXPECT_NEAR(mOwner.mWritten, std::exp(1.0) - 1.0, 1e-5);
    segment->mouseUp(EnvelopesTest::DragEvent(*segment, down, down + juce::Point<float>(0.0f, 50.0f), {}));
    EXPECT_FALSE(segment->IsPointerFreed());
    // Asks the mouse source itself, as the handle's own flag would not show whether the pointer
    // was really released.
    EXPECT_FALSE(source.isUnboundedMouseMovementEnabled());
    // Straightens the segment again, because the rule builds on the current bend and the next drag
    // expects to start from zero.
    segment->SetBend(0.0f);
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    segment->mouseDown(EnvelopesTest::DragEvent(*segment, down, down, right));
    segment->mouseDrag(EnvelopesTest::DragEvent(*segment, down, down + juce::Point<float>(0.0f, 50.0f), right));
    // At the fine rate 50 px moves the logarithm by 50 / 500 = 0.1, so the bend is about 0.105.
    EXPECT_NEAR(mOwner.mWritten, std::exp(0.1) - 1.0, 1e-5) << "a tenth as far";
    // No mouseUp was sent, so the drag is still running here. A hidden component may not receive
    // the release, and the pointer would then stay unbounded.
    segment->setVisible(false);
    EXPECT_FALSE(segment->IsPointerFreed()) << "hidden mid-drag";
    segment->setVisible(true);
    segment->mouseDown(EnvelopesTest::DragEvent(*segment, down, down));
    // The destructor must give the pointer back. Afterwards only the mouse source can be asked, as
    // the handle is gone.
    segment.reset();
    EXPECT_FALSE(source.isUnboundedMouseMovementEnabled()) << "destroyed mid-drag";
}

TEST_F(PointHandlesTest, ADoubleClickStraightensTheSegmentAndTellsTheOwnerInOrder)
{
    BendableSegment segment("S", mOwner, 2);
    // Both the segment and the owner's copy start away from zero, so the zeros below prove that
    // each was written.
    segment.SetBend(1.7f);
    mOwner.mWritten = 1.7f;
    segment.mouseDoubleClick(ListsMetersTest::MouseOn(segment));
    EXPECT_EQ(segment.GetBend(), 0.0f);
    EXPECT_EQ(mOwner.mWritten, 0.0f);
    // The bend is written before the segment is placed, so the placing can use the new value, and
    // the reset is announced last, when both are up to date.
    EXPECT_EQ(mOwner.mCalls, (std::vector<std::string>{"bend 2", "place 2", "reset 2 true"}));
}

TEST_F(PointHandlesTest, ARandomnessMarkerShowsOnlyASpreadWiderThanItsDot)
{
    RandomnessMarker marker("R", 1);
    marker.setSize(40, 40);
    bool clicks = true, childClicks = true;
    marker.getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks || childClicks) << "a passive overlay";
    marker.SetDotSize(10);
    // Counts every pixel with any opacity, so 0 means that nothing at all was painted.
    const auto painted = [&] {
        const juce::Image shot = UiTest::RenderSnapshot(marker);
        int count = 0;
        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = 0; x < shot.getWidth(); ++x)
                count += shot.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
        return count;
    };
    EXPECT_EQ(painted(), 0) << "no spread";
    // The amounts are fractions of the marker's side: 0.2 of 40 is 8 px, less than the dot's 10,
    // so the dot would cover the mark.
    marker.SetAmounts(0.2f, 0.2f);
    EXPECT_EQ(painted(), 0) << "8 px of spread inside a 10 px dot";
    // The second amount is the vertical spread: 0.8 of 40 is 32 px, 16 to each side of the centre
    // at 20. The pixels at y = 10 and y = 30 are within it and outside the dot, which spans 15 to
    // 25.
    marker.SetAmounts(0.0f, 0.8f);
    const juce::Image vertical = UiTest::RenderSnapshot(marker);
    EXPECT_GT(vertical.getPixelAt(20, 10).getAlpha(), 0) << "above";
    EXPECT_GT(vertical.getPixelAt(20, 30).getAlpha(), 0) << "below";
    EXPECT_EQ(vertical.getPixelAt(8, 20).getAlpha(), 0) << "not to the left";
    // The same spread on the other axis, which the first amount controls.
    marker.SetAmounts(0.8f, 0.0f);
    const juce::Image horizontal = UiTest::RenderSnapshot(marker);
    EXPECT_GT(horizontal.getPixelAt(10, 20).getAlpha(), 0) << "left";
    EXPECT_GT(horizontal.getPixelAt(30, 20).getAlpha(), 0) << "right";
    // Taken before highlighting, from a pixel 8 px left of the centre, inside the spread but clear
    // of the dot, as the baseline for the comparison below.
    const int idle = horizontal.getPixelAt(12, 20).getAlpha();
    marker.SetHighlighted(true);
    EXPECT_GT(UiTest::RenderSnapshot(marker).getPixelAt(12, 20).getAlpha(), idle) << "brighter highlighted";
}

} // namespace PointHandlesTest
