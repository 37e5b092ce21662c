// The grain and trance-gate shape screens on a real builder over a parameter store: the shape
// order, the shapes' values and zero lines as geometry, a drag that edits its parameter as one
// gesture, the pixels a snapshot shows, and the descriptions that cannot make a screen.
#include "ui/listsmeters/ListsMetersTestSupport.h"
#include "ui/SmartComponentTestSupport.h"
#include "Widgets/Screens/GrainShapeScreen.h"
#include "Widgets/Screens/TranceGateShapeScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace Norvane::JuceNorvaneLib::Widgets;
using ListsMetersTest::MouseOn;

// Ids of the three parameters in the store. The descriptions reach them by the names "Type",
// "Param" and "Cont" given in the fixture's constructor, so the two must change together.
constexpr std::uint32_t kType = 1;
constexpr std::uint32_t kParam = 2;
constexpr std::uint32_t kCont = 3;

// Labels "0" to "n-1" for a stepped parameter. Nine labels leave eight intervals between the ends,
// which is where the 8 in SelectType comes from.
std::vector<std::string> Steps(int n)
{
    std::vector<std::string> items;
    for (int i = 0; i < n; ++i)
        items.push_back(std::to_string(i));
    return items;
}

// The tag opens and closes the element, so one text serves both kinds of screen. The size of 206
// by 100 is behind the pixel numbers in the tests below: column 103 is the middle, and heights 10
// and 90 are the usual zero line and top.
std::string Screen(const std::string& tag, const std::string& attributes = "")
{
    return "<" + tag + R"( title="screen" x="0" y="0" w="206" h="100" fg-color="ff40c0ff" )" + attributes
           + R"(><multiple_params title="env-type" param="Type"/><multiple_params title="env-param" param="Param"/>
           <multiple_params title="env-param-cont" param="Cont"/></)" + tag + ">";
}

// The parameters exist in the store before a test builds its screen, because a description names
// them and a screen is bound to them by name.
class ShapeScreensTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    ShapeScreensTest()
    {
        AddParam(kType, "Type", 0.0f, Steps(9));
        AddParam(kParam, "Param", 0.5f);
        AddParam(kCont, "Cont", 0.0f);
    }
    // Gives null for a refused description, so a test asserts on the pointer before using it and
    // prints LastError() with the failure.
    IShapeScreen* BuildScreen(const std::string& description)
    {
        return Build(description) ? Find<IShapeScreen>("screen") : nullptr;
    }
    // Turns an entry's index into the stored 0..1 value of a parameter with nine entries: index 2
    // is 0.25 and index 8 is 1.0. Eighths are exact in a float, so no rounding can tip the value
    // into a neighbouring entry.
    void SelectType(int index) { mStore.SetFromHost(kType, static_cast<float>(index) / 8.0f); }
};

// The type's index picks an entry of the list, and that entry is the shape: with "8,7,6" index 0
// gives shape 8 and index 2 gives shape 6. Index 5 has no entry among the three.
TEST_F(ShapeScreensTest, TheShapeOrderMapsTheTypesValuesToShapes)
{
    IShapeScreen* screen = BuildScreen(Screen("grainshapescreen", R"(shape-order="8,7,6")"));
    ASSERT_NE(screen, nullptr) << LastError();
    EXPECT_EQ(screen->GetShapeIndex(), 8u);
    SelectType(2);
    EXPECT_EQ(screen->GetShapeIndex(), 6u);
    // A value index past the list shows a flat line.
    SelectType(5);
    for (const auto& p : screen->GetCurvePoints())
        ASSERT_FLOAT_EQ(p.y, screen->GetBaseline());

    struct Case
    {
        // Empty items between commas are skipped, so "1,,2" has two entries, while a list left
        // without any entry is refused. The length limit belongs to the kind of screen: nine
        // entries for the grain shapes, five for the trance gate, and one more is refused even if
        // it repeats an index.
        const char* tag;
        const char* order;
        bool accepted;
        std::size_t entries;
    };
    for (const Case& c : {Case{"grainshapescreen", "1,,2", true, 2}, Case{"grainshapescreen", "0,1,2,3,4,5,6,7,8", true, 9},
                          Case{"grainshapescreen", "0,1,2,3,4,5,6,7,8,0", false, 0},
                          Case{"grainshapescreen", "", false, 0}, Case{"grainshapescreen", ",,,", false, 0},
                          Case{"trancegateshapescreen", "4,3,2,1,0", true, 5},
                          Case{"trancegateshapescreen", "4,3,2,1,0,0", false, 0}})
    {
        SCOPED_TRACE(std::string(c.tag) + " \"" + c.order + "\"");
        IShapeScreen* built = BuildScreen(Screen(c.tag, std::string("shape-order=\"") + c.order + "\""));
        // An assertion rather than an expectation, so that the branches below can rely on the
        // pointer agreeing with the case.
        ASSERT_EQ(built != nullptr, c.accepted) << LastError();
        if (built != nullptr)
            EXPECT_EQ(built->GetShapeOrder().size(), c.entries);
        else
            EXPECT_NE(LastError().find("shape indexes separated by ','"), std::string::npos) << LastError();
    }
}

// An index that names no shape is still a valid entry: the screen builds and draws flat at height
// 10. The type stands at 0 and so picks the list's one entry.
TEST_F(ShapeScreensTest, IndexesWithoutAShapeLieOnTheZeroLine)
{
    for (const char* order : {"12", "-1"})
    {
        SCOPED_TRACE(order);
        IShapeScreen* screen = BuildScreen(Screen("grainshapescreen", std::string("shape-order=\"") + order + "\""));
        ASSERT_NE(screen, nullptr) << LastError();
        for (const auto& p : screen->GetCurvePoints())
            ASSERT_FLOAT_EQ(p.y, 10.0f);
    }
}

TEST_F(ShapeScreensTest, TheGrainShapesRunAcrossTheCurveBetweenTheirMargins)
{
    IShapeScreen* screen = BuildScreen(Screen("grainshapescreen"));
    ASSERT_NE(screen, nullptr) << LastError();
    // One point for each of the 206 columns and one more for the right edge.
    ASSERT_EQ(screen->GetCurvePoints().size(), 207u);
    // The trapezoids at no bend stand at 1 across the curve (margins of 3 pixels) and fall to the
    // zero line in the margins.
    mStore.SetFromHost(kParam, 0.0f);
    for (const int shape : {1, 2})
    {
        SelectType(shape);
        const auto& points = screen->GetCurvePoints();
        // The margins end between columns 2 and 3 on the left and between 203 and 204 on the
        // right, since 206 - 3 = 203. Both sides of each step are checked, so a margin wrong by
        // one pixel fails.
        EXPECT_FLOAT_EQ(points[2].y, 10.0f);
        EXPECT_FLOAT_EQ(points[3].y, 90.0f);
        EXPECT_FLOAT_EQ(points[203].y, 90.0f);
        EXPECT_FLOAT_EQ(points[204].y, 10.0f);
    }
    // The Gaussian peaks in the middle; the triangle peaks where its bend puts it.
    SelectType(3);
    EXPECT_FLOAT_EQ(screen->GetCurvePoints()[103].y, 90.0f);
    struct Case
    {
        // One sample of the shape function, free of pixels and store: shape index, position t
        // across the curve, bend p, and the height expected. Shape 0 at t = 0.25 with p = 0.5 is
        // half way up, 0.25 / 0.5. Index 9 is past the last shape and gives 0.
        std::uint32_t shape;
        float t;
        float p;
        float value;
    };
    for (const Case& c : {Case{0, 0.25f, 0.5f, 0.25f / 0.5f}, Case{3, 0.5f, 0.3f, 1.0f}, Case{5, 1.0f, 0.7f, 1.0f},
                          Case{6, 0.0f, 0.7f, 1.0f}, Case{5, 0.0f, 0.2f, 0.0f}, Case{7, 0.125f, 0.5f, 0.5f},
                          Case{8, 0.875f, 0.5f, 0.5f}, Case{4, 0.5f, 0.5f, 1.0f}, Case{9, 0.5f, 0.5f, 0.0f}})
        EXPECT_NEAR(GrainShapeScreen::Shape(c.shape, c.t, c.p), c.value, 2e-3) << c.shape << " at " << c.t;
    // The sinc raises its zero line while its top stays, at once on a change of shape.
    SelectType(4);
    // The amplitude shrinks by what the zero line gains: 20 + 70 reaches the same 90 as 10 + 80
    // does for the other shapes.
    EXPECT_FLOAT_EQ(screen->GetBaseline(), 20.0f);
    EXPECT_FLOAT_EQ(screen->GetBaseline() + screen->GetAmplitude(), 90.0f);
    SelectType(0);
    EXPECT_FLOAT_EQ(screen->GetBaseline(), 10.0f);
}

TEST_F(ShapeScreensTest, TheTranceGateShapesAndTheirMargins)
{
    IShapeScreen* screen = BuildScreen(Screen("trancegateshapescreen"));
    ASSERT_NE(screen, nullptr) << LastError();
    EXPECT_FLOAT_EQ(screen->GetBaseline(), 10.0f);
    EXPECT_FLOAT_EQ(screen->GetAmplitude(), 80.0f);
    // The gate is open up to (0.75 p + 0.1) of the curve's width, counted from the left edge.
    SelectType(4);
    mStore.SetFromHost(kParam, 0.4f);
    const auto& points = screen->GetCurvePoints();
    // With p = 0.4 the gate is open for 0.75 x 0.4 + 0.1 = 0.4 of a curve 200 pixels wide, that is
    // 80 pixels. Points 79 and 81 stand on either side of the edge, and point 80 itself is left
    // unchecked.
    EXPECT_FLOAT_EQ(points[79].y, 90.0f);
    EXPECT_FLOAT_EQ(points[81].y, 10.0f);
    // The rise ends at 0.496 and not at p = 0.5 for a width of 200. The result is 0.50403, and the
    // tolerance of 1e-4 is tight enough to tell it from a plain 0.5.
    EXPECT_NEAR(TranceGateShapeScreen::Shape(0, 0.25f, 0.5f, 0.0f, 200.0f), 0.25f / 0.496f, 1e-4);
    EXPECT_NEAR(TranceGateShapeScreen::Shape(3, 0.5f, 0.0f, 0.0f, 200.0f), 1.0f, 1e-6);
    EXPECT_NEAR(TranceGateShapeScreen::Shape(3, 0.05f, 1.0f, 0.0f, 200.0f), 0.5f, 1e-5);
    EXPECT_NEAR(TranceGateShapeScreen::Shape(2, 1.0f, 0.2f, 0.0f, 200.0f), 1.0f, 1e-5);
}

// Upward movement raises the value by 1/600 a pixel from the press at y = 50: y = -250 is 300
// pixels and gives 0.5, y = -550 gives 1.0, and anything higher stays at 1.0. Three drag events,
// one of them past the end, still make a single begin and end.
TEST_F(ShapeScreensTest, AVerticalDragEditsItsParameterAsOneGestureOverSixHundredPixels)
{
    IShapeScreen* screen = BuildScreen(Screen("grainshapescreen"));
    ASSERT_NE(screen, nullptr) << LastError();
    screen->mouseDown(MouseOn(*screen, 50, 50));
    screen->mouseDrag(MouseOn(*screen, 50, -250));
    EXPECT_NEAR(mStore.mParams[kCont].mValue, 0.5f, 1e-6);
    screen->mouseDrag(MouseOn(*screen, 50, -550));
    EXPECT_NEAR(mStore.mParams[kCont].mValue, 1.0f, 1e-6);
    screen->mouseDrag(MouseOn(*screen, 50, -900));
    EXPECT_FLOAT_EQ(mStore.mParams[kCont].mValue, 1.0f);
    screen->mouseUp(MouseOn(*screen, 50, -900));
    EXPECT_EQ(mStore.mBeginEdits, 1);
    EXPECT_EQ(mStore.mEndEdits, 1);
}

TEST_F(ShapeScreensTest, TheCurveShowsInASnapshotWhereItsGeometrySays)
{
    IShapeScreen* screen = BuildScreen(Screen("grainshapescreen"));
    ASSERT_NE(screen, nullptr) << LastError();
    SelectType(3);
    const juce::Image image = UiTest::RenderSnapshot(*screen);
    const auto& points = screen->GetCurvePoints();
    for (const int x : {60, 103, 140})
    {
        // Curve points count their height from the bottom and image rows count from the top, hence
        // the subtraction from the height of 100.
        const int y = 100 - static_cast<int>(std::lround(points[static_cast<std::size_t>(x)].y));
        EXPECT_TRUE(UiTest::PixelIs(image, x, y, juce::Colour(0xff40c0ff), 40)) << x;
    }
}

// "Type" is a parameter the store knows, so it is the title "env-kind", which is no role of the
// screen, that causes the refusal.
TEST_F(ShapeScreensTest, AParameterThatIsNoRoleIsRefused)
{
    EXPECT_FALSE(Build(R"(<grainshapescreen title="screen" w="50" h="50">
        <multiple_params title="env-kind" param="Type"/></grainshapescreen>)"));
    EXPECT_NE(LastError().find("unsupported parameter"), std::string::npos) << LastError();
}

} // namespace
