#include "ListsMetersTestSupport.h"
#include "ZoomedList.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "ui/ResultListTestSupport.h"
#include "Widgets/ISRows.h"
#include "Widgets/ListsMeters/ZoomableComponent.h"
#include "Widgets/ResultList.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Norvane::JuceNorvaneLib::Widgets;
using Norvane::JuceNorvaneLib::DeclarativeUI::SmartComponent;

class ZoomableComponentTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    ZoomableComponent& Zoomable(const std::string& attributes = "", const std::string& children = "")
    {
        const bool built = Build(R"(<zoomablecomponent title="Zoom" attached_comp="Content" w="200" h="100" )"
                                 + attributes + R"(><smartcomponent title="Content" w="200" h="400" check-bounds="0"/>)" + children
                                 + "</zoomablecomponent>");
        EXPECT_TRUE(built) << LastError();
        auto* zoomable = Find<ZoomableComponent>("Zoom");
        if (zoomable == nullptr)
            throw std::runtime_error("no zoomable area built");
        return *zoomable;
    }
};

TEST_F(ZoomableComponentTest, TheAttachedComponentIsShownThroughTheViewport)
{
    ZoomableComponent& zoomable = Zoomable();
    SmartComponent* content = zoomable.GetAttached();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(zoomable.GetViewport().getViewedComponent(), content);
    EXPECT_EQ(zoomable.GetViewport().getBounds(), juce::Rectangle<int>(0, 0, 200, 100));
    zoomable.SetViewY(150);
    EXPECT_EQ(zoomable.GetViewArea().getY(), 150);
    EXPECT_EQ(zoomable.GetViewArea().getHeight(), zoomable.GetViewport().getViewHeight());
    EXPECT_FALSE(Build(R"(<zoomablecomponent title="Zoom" attached_comp="Missing"/>)"));
    EXPECT_NE(LastError().find("ZoomableComponent Zoom : undefined attached_comp Missing"), std::string::npos);
    EXPECT_FALSE(Build(R"(<zoomablecomponent title="Zoom" attached_comp="C" adapt-to-children-height="1"
        adapt-to-children-width="1"><smartcomponent title="C"/></zoomablecomponent>)"));
    EXPECT_NE(LastError().find("Zoom : A zoomable comp can't adapt to children both width and height."),
              std::string::npos);
}

// Each zoom-in step multiplies the width by 1.1: without a bound, two hundred clicks overflow an int.
TEST_F(ZoomableComponentTest, ZoomingStaysBetweenTheAreasSizeAndItsCap)
{
    ZoomableComponent& zoomable = Zoomable();
    SmartComponent* content = zoomable.GetAttached();
    const struct
    {
        float factor;
        int steps;
        int width;
    } cases[] = {
        {1.1f, 1, 220},
        {0.9f, 1, 200}, // 198 would be narrower than the area
        {0.9f, 5, 200},
        {1.1f, 300, 200 * ZoomableComponent::kMaxZoom},
        {0.5f, 1, 100 * ZoomableComponent::kMaxZoom},
    };
    for (const auto& c : cases)
    {
        for (int i = 0; i < c.steps; ++i)
            zoomable.ZoomHorizontally(c.factor, 0);
        EXPECT_EQ(content->getWidth(), c.width) << c.factor << " x" << c.steps;
    }
}

TEST_F(ZoomableComponentTest, HidingTheAreaMidZoomDragEndsTheDrag)
{
    ZoomableComponent& zoomable = Zoomable();
    zoomable.setVisible(true);
    // Command (Ctrl here) with a press starts a zoom drag when the area asks for button combinations.
    zoomable.mouseDown(ListsMetersTest::MouseOn(zoomable, 10.0f, 10.0f, juce::ModifierKeys::commandModifier));
    ASSERT_TRUE(zoomable.IsZoomDragging());
    zoomable.setVisible(false);
    EXPECT_FALSE(zoomable.IsZoomDragging());
}

TEST_F(ZoomableComponentTest, EdgeAutoScrollStartsOnlyInsideTheEdgeZones)
{
    ZoomableComponent& zoomable = Zoomable();
    const struct
    {
        int y;
        int step;
    } cases[] = {{50, 0}, {10, 0}, {9, -10}, {50, 0}, {90, 0}, {91, 10}, {91, 0}};
    for (const auto& c : cases)
    {
        zoomable.OnChildDraggedY(c.y);
        EXPECT_EQ(zoomable.GetAutoScrollStep(), c.step) << c.y;
    }
    zoomable.OnChildDraggedY(95);
    ASSERT_EQ(zoomable.GetAutoScrollStep(), 10);
    zoomable.timerCallback(ZoomableComponent::kAutoScrollTimer);
    EXPECT_EQ(zoomable.GetViewport().getViewPositionY(), 10);
}

TEST_F(ZoomableComponentTest, ScrollingIsReportedOnceAtItsStartAndOnceAtItsEnd)
{
    ZoomableComponent& zoomable = Zoomable();
    std::vector<int> reports;
    UiTest::SignalOf<void(int)>(zoomable, "IsScrolling").connect([&](int v) { reports.push_back(v); });
    zoomable.SetViewY(100);
    zoomable.SetViewY(120);
    EXPECT_TRUE(zoomable.IsScrolling());
    zoomable.timerCallback(ZoomableComponent::kRestTimer);
    zoomable.timerCallback(ZoomableComponent::kRestTimer);
    EXPECT_EQ(reports, (std::vector<int>{1, 1, 0}));
    const int rangeY = 400 - zoomable.GetViewport().getViewHeight();
    const int rangeX = 200 - zoomable.GetViewport().getViewWidth();
    EXPECT_NEAR(zoomable.GetScrollProportion().y, -120.0f / static_cast<float>(rangeY), 1e-6);
    // Proportions are clamped to 0..1.
    UiTest::SlotOf<void(double, double)>(zoomable, "ScrollToProportion")(0.5, 2.0);
    EXPECT_EQ(zoomable.GetViewport().getViewPosition(), juce::Point<int>(static_cast<int>(std::nearbyint(rangeX * 0.5)), rangeY));
    UiTest::SlotOf<void()>(zoomable, "ScrollToTopLeft")();
    EXPECT_EQ(zoomable.GetViewport().getViewPosition(), juce::Point<int>(0, 0));
}

// Without a maximum, following the content's height must not shrink the area to nothing.
TEST_F(ZoomableComponentTest, AdaptingToTheContentsHeightReadsAMissingCapAsNone)
{
    const struct
    {
        const char* attributes;
        int height;
    } cases[] = {{R"(adapt-to-children-height="1")", 400}, {R"(adapt-to-children-height="1" max-height="250")", 250}};
    for (const auto& c : cases)
    {
        ZoomableComponent& zoomable = Zoomable(c.attributes);
        zoomable.LayoutChildren();
        EXPECT_EQ(zoomable.getHeight(), c.height) << c.attributes;
    }
}

// An area that follows its content writes its new height into its parent's layout entry, so that
// the parent's next layout keeps it instead of giving it back the height of the description.
TEST_F(ZoomableComponentTest, AnAdaptedHeightIsKeptByTheParentsLayout)
{
    ASSERT_TRUE(Build(R"(<smartcomponent title="Panel" x="0" y="0" w="300" h="600">)"
                      R"(<zoomablecomponent title="Zoom" attached_comp="Content" x="0" y="0" w="200" h="100")"
                      R"( adapt-to-children-height="1" max-height="500">)"
                      R"(<smartcomponent title="Content" w="200" h="320" check-bounds="0"/></zoomablecomponent>)"
                      "</smartcomponent>"))
        << LastError();
    auto* zoomable = Find<ZoomableComponent>("Zoom");
    SmartComponent* panel = Find("Panel");
    ASSERT_NE(zoomable, nullptr);
    zoomable->LayoutChildren();
    ASSERT_EQ(zoomable->getHeight(), 320);
    const auto entry = panel->GetChildLayout(*zoomable);
    ASSERT_TRUE(entry.has_value());
    EXPECT_DOUBLE_EQ(entry->unscaled.getHeight(), 320.0);
    EXPECT_NEAR(entry->relative.getHeight(), 320.0 / 600.0, 1e-6);
}

// The area's own schema: its scroll bars and zoom options read and written by name; shown again,
// an area that follows its content fits it at once.
TEST_F(ZoomableComponentTest, TheSchemaReachesTheScrollBarsAndShowingFitsTheContent)
{
    ZoomableComponent& zoomable = Zoomable(R"(adapt-to-children-height="1")");
    const auto& schema = zoomable.GetAttributesMap();
    EXPECT_EQ(schema.GetName(), "zoomablecomponent");
    EXPECT_NE(schema.Find("x"), nullptr) << "the widget's own entries stay";
    schema.GetAttributeAccessor("scrollbar-color").setter(zoomable, juce::Colour(0xff102030));
    for (juce::ScrollBar* bar : {&zoomable.GetViewport().getVerticalScrollBar(), &zoomable.GetViewport().getHorizontalScrollBar()})
        EXPECT_EQ(bar->findColour(juce::ScrollBar::thumbColourId), juce::Colour(0xff102030));
    schema.GetAttributeAccessor("scrollbar-width").setter(zoomable, std::int64_t{9});
    EXPECT_EQ(zoomable.GetViewport().getScrollBarThickness(), 9);
    EXPECT_EQ(static_cast<std::int64_t>(schema.GetAttributeAccessor("scrollbar-width").getter(zoomable)), 9);
    EXPECT_TRUE(static_cast<bool>(schema.GetAttributeAccessor("zooming").getter(zoomable)));
    schema.GetAttributeAccessor("scroll-x-on-drag").setter(zoomable, false);
    EXPECT_FALSE(static_cast<bool>(schema.GetAttributeAccessor("scroll-x-on-drag").getter(zoomable)));
    // The content grew while the area was hidden: shown, the area follows it.
    zoomable.GetAttached()->setSize(200, 320);
    zoomable.OnShowingChanged(true);
    EXPECT_EQ(zoomable.getHeight(), 320);
}

TEST_F(ZoomableComponentTest, AHeaderStaysOnItsEdgeWhileTheContentScrolls)
{
    ZoomableComponent& zoomable = Zoomable("", R"(<zoomableheader title="Head" fixed-edge="top" x="0" y="0" w="200" h="20"/>)");
    auto* header = Find<ZoomableHeader>("Head");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->getParentComponent(), &zoomable.GetViewport());
    zoomable.SetViewY(150);
    header->VisibleAreaChanged(zoomable.GetViewArea());
    EXPECT_EQ(header->getY(), 0);
    EXPECT_FALSE(Build(R"(<zoomablecomponent title="Zoom" attached_comp="C"><smartcomponent title="C"/>
        <zoomableheader title="Head" fixed-edge="middle"/></zoomablecomponent>)"));
    EXPECT_NE(LastError().find("Head : zoomable header fixed-edge attribute should be one of"), std::string::npos);
}

// A header on the edge that holds a scroll bar sits just inside the bar, at the bar's thickness;
// on the edge across from the bar it keeps its design place.
TEST_F(ZoomableComponentTest, AHeaderOnTheBarsEdgeSitsInsideTheBar)
{
    const struct
    {
        const char* edge;
        const char* place;
        bool barsAtTheStart; // vertical bar on the left, horizontal bar at the top
        juce::Point<int> at;
    } cases[] = {
        {"top", R"(x="0" y="4" w="200" h="20")", true, {0, 8}},
        {"top", R"(x="0" y="4" w="200" h="20")", false, {0, 4}},
        {"left", R"(x="3" y="0" w="30" h="100")", true, {8, 0}},
        {"left", R"(x="3" y="0" w="30" h="100")", false, {3, 0}},
    };
    for (const auto& c : cases)
    {
        ZoomableComponent& zoomable = Zoomable(R"(scrollbar-width="8")", std::string(R"(<zoomableheader title="Head" fixed-edge=")")
                                                                          + c.edge + "\" " + c.place + "/>");
        auto* header = Find<ZoomableHeader>("Head");
        ASSERT_NE(header, nullptr);
        zoomable.GetViewport().setScrollBarPosition(!c.barsAtTheStart, !c.barsAtTheStart);
        header->VisibleAreaChanged(zoomable.GetViewArea());
        EXPECT_EQ(header->getPosition(), c.at) << c.edge << " " << c.barsAtTheStart;
    }
}

// A header pinned over one end of a scroll bar would hide that end of the thumb: the bar crossing
// the header's edge is shortened there, and stays so when the toolkit lays its bars out again
// (a scroll, a zoom, a resize).
TEST_F(ZoomableComponentTest, AHeaderShortensTheScrollBarCrossingItsEdge)
{
    const struct
    {
        const char* edge;
        const char* size;
        juce::Rectangle<int> vertical;
        juce::Rectangle<int> horizontal;
    } cases[] = {
        // Content 400 x 400 in a 200 x 100 area with bars 8 thick: both bars show.
        {"", "", {192, 0, 8, 92}, {0, 92, 192, 8}},
        {"top", R"(w="200" h="20")", {192, 20, 8, 80}, {0, 92, 192, 8}},
        {"bottom", R"(y="80" w="200" h="20")", {192, 0, 8, 80}, {0, 92, 192, 8}},
        {"left", R"(w="30" h="100")", {192, 0, 8, 92}, {30, 92, 170, 8}},
        {"right", R"(x="170" w="30" h="100")", {192, 0, 8, 92}, {0, 92, 170, 8}},
    };
    for (const auto& c : cases)
    {
        const std::string header = *c.edge == '\0' ? std::string()
                                                    : std::string(R"(<zoomableheader title="Head" fixed-edge=")") + c.edge
                                                          + "\" " + c.size + "/>";
        ASSERT_TRUE(Build(R"(<zoomablecomponent title="Zoom" attached_comp="Content" w="200" h="100" scrollbar-width="8">)"
                          R"(<smartcomponent title="Content" w="400" h="400" check-bounds="0"/>)"
                          + header + "</zoomablecomponent>"))
            << LastError();
        auto* zoomable = Find<ZoomableComponent>("Zoom");
        ASSERT_NE(zoomable, nullptr);
        NorvaneViewport& viewport = zoomable->GetViewport();
        const auto expectBars = [&](const char* when) {
            ASSERT_TRUE(viewport.getVerticalScrollBar().isVisible()) << c.edge << " " << when;
            EXPECT_EQ(viewport.getVerticalScrollBar().getBounds(), c.vertical) << c.edge << " " << when;
            EXPECT_EQ(viewport.getHorizontalScrollBar().getBounds(), c.horizontal) << c.edge << " " << when;
        };
        expectBars("built");
        zoomable->SetViewY(150);
        viewport.setViewPosition(120, 150);
        expectBars("scrolled");
        zoomable->GetAttached()->setSize(500, 500);
        expectBars("zoomed");
        zoomable->setSize(200, 100);
        zoomable->LayoutChildren();
        expectBars("laid out");
    }
}

// A header gone from the area gives the bar its whole length back.
TEST_F(ZoomableComponentTest, AHeaderTakenAwayGivesTheBarItsLengthBack)
{
    ZoomableComponent& zoomable = Zoomable(R"(scrollbar-width="8")",
                                           R"(<zoomableheader title="Head" fixed-edge="top" w="200" h="20"/>)");
    juce::ScrollBar& bar = zoomable.GetViewport().getVerticalScrollBar();
    ASSERT_EQ(bar.getBounds(), juce::Rectangle<int>(192, 20, 8, 80));
    Find<ZoomableHeader>("Head")->DetachFromOwner();
    EXPECT_EQ(bar.getBounds(), juce::Rectangle<int>(192, 0, 8, 92));
}

// A list that counts the texts its paint asks for.
struct CountedRows final : ISRows
{
    int GetNbRows() const override { return 10000; }
    std::string GetText(int row, int column) const override
    {
        ++asked;
        return std::to_string(row) + ":" + std::to_string(column);
    }
    void RefreshRows() override {}
    mutable int asked = 0;
};

TEST_F(ZoomableComponentTest, AListInTheAreaPaintsOnlyItsVisibleRowsAfterScrolling)
{
    // Heap in use, as the allocator counts it: a list buffered whole into an image would add
    // hundreds of megabytes.
    const std::size_t heapBefore = mallinfo2().uordblks;
    CountedRows rows;
    ZoomableComponent zoomable("Zoom", "List", {});
    ResultList& list = ListsMetersTest::AttachList(zoomable, rows, UiTest::TestResultListLook(), 300, 200);
    list.InitAfterAllGUILoaded(Norvane::JuceNorvaneLib::DeclarativeUI::SShared());
    ASSERT_EQ(list.GetScrollingContainer(), &zoomable);
    ASSERT_GT(list.getHeight(), 100000);
    zoomable.SetViewY(5000 * list.GetRowHeight());
    rows.asked = 0;
    UiTest::RenderSnapshot(zoomable);
    const int visible = 200 / list.GetRowHeight();
    EXPECT_GT(rows.asked, 0);
    EXPECT_LE(rows.asked, (visible + 2) * 3);
    const std::size_t heapAfter = mallinfo2().uordblks;
    EXPECT_LT(heapAfter > heapBefore ? heapAfter - heapBefore : 0, std::size_t{50} << 20);
}

} // namespace
