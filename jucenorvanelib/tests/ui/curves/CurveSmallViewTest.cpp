// The curve view on a real builder over a parameter store: its curve from the data parameter, the
// quantized steps, the trail behind the tracked position and the remanence traces, and what it
// does with feedback it cannot draw.

#include "Widgets/Curves/CurveMaths.h"
#include "Widgets/Curves/CurveSmallView.h"

#include "ui/UiTestHarness.h"
#include "ui/listsmeters/ListsMetersTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace CurveSmallViewTests {

using Norvane::JuceNorvaneLib::Widgets::CurveSmallView;
namespace CM = Norvane::JuceNorvaneLib::Widgets::CurveMaths;

// Builds a real curve view over an in-memory parameter store and reads back what it would draw.
// The fixture fills the store with a 48-point ramp, blank remanence data and three plain values,
// and BuildView binds the view to the chosen roles. A test then changes a value or a data block,
// announces its id and checks the view's getters. At 480 pixels for 48 points, one point is 10
// pixels wide.
enum : std::uint32_t
{
    kCurve = 1,
    kTracking,
    kRemanence,
    kQuantization,
    kActive,
};

std::vector<std::uint8_t> Bytes(const std::vector<float>& values)
{
    std::vector<std::uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

class CurveSmallViewTest : public ListsMetersTest::StoreBuildFixture
{
protected:
    CurveSmallViewTest()
    {
        // The ramp rises strictly from -1 at point 0 to +1 at point 47, so no two points share a
        // value and a point shown at the wrong step cannot match by chance.
        std::vector<float> ramp;
        for (int i = 0; i < 48; ++i)
            ramp.push_back(-1.0f + 2.0f * static_cast<float>(i) / 47.0f);
        SetData(kCurve, "Curve", ramp);
        AddParam(kTracking, "Tracking", 0.0f);
        SetData(kRemanence, "Remanence", std::vector<float>(96, 0.0f));
        AddParam(kQuantization, "Quantization", 0.0f, {"Off", "16", "12", "8", "6", "4", "3", "2"});
        AddParam(kActive, "Active", 1.0f);
    }
    // The size field counts bytes, not floats: 48 points are 192. This sends no announcement of
    // its own, so a test with a view already built follows it with Announce.
    void SetData(std::uint32_t id, const std::string& name, const std::vector<float>& values)
    {
        AddParam(id, name, 0.0f);
        mStore.mParams[id].mDataSize = static_cast<std::uint32_t>(values.size() * 4);
        mStore.mParams[id].mData = Bytes(values);
    }
    void Announce(std::uint32_t id, float value)
    {
        mStore.mParams[id].mValue = value;
        mStore.Announce(id);
    }
    // Binds only the roles whose title occurs in the given text. The match is a plain substring
    // search, which works because no title is part of another. A refused build gives null and
    // leaves the reason in LastError.
    CurveSmallView* BuildView(const std::string& roles = "Curve Tracking Remanence Quantization Active")
    {
        std::string params;
        const std::vector<std::pair<std::string, std::string>> all = {
            {"Curve", "Curve"}, {"Tracking", "Tracking"}, {"Remanence", "Remanence"},
            {"Quantization", "Quantization"}, {"Active", "Active"}};
        for (const auto& [title, param] : all)
            if (roles.find(title) != std::string::npos)
                params += R"(<multiple_params title=")" + title + R"(" param=")" + param + R"("/>)";
        if (!Build(R"(<curve-small-view title="View" x="0" y="0" w="480" h="100" color="ff4fc3f7">)" + params
                   + "</curve-small-view>"))
            return nullptr;
        return Find<CurveSmallView>("View");
    }
};

TEST_F(CurveSmallViewTest, TheCurveIsDrawnFromItsDataAndQuantizedIntoSteps)
{
    CurveSmallView* view = BuildView();
    ASSERT_NE(view, nullptr) << LastError();
    EXPECT_EQ(view->GetNbPoints(), 48);
    EXPECT_EQ(view->GetTraceLength(), 3);
    // Index 1 of eight entries is 1/7 and selects 16 steps. 48 points over 16 steps make blocks of
    // three, so point 46 shows the value of 46 - 46 % 3 = 45.
    Announce(kQuantization, 1.0f / 7.0f);
    EXPECT_EQ(view->GetQuantizationSteps(), 16);
    const std::vector<float> curve = view->ReadCurve();
    for (int i = 0; i < 48; ++i)
        EXPECT_EQ(view->ShownValue(curve, i), curve[static_cast<std::size_t>(i - i % 3)]) << i;
    const juce::Rectangle<float> bounds = view->GetCurvePath().getBounds();
    EXPECT_FLOAT_EQ(bounds.getRight(), 47.0f * 10.0f) << "the last point one step short of the edge";
    EXPECT_EQ(bounds.getY(), view->YOf(curve[45])) << "the highest step shows point 45";
    Announce(kQuantization, 0.0f);
    EXPECT_EQ(view->GetQuantizationSteps(), 0);
    // +1 at the top, -1 at the bottom.
    EXPECT_EQ(view->YOf(1.0f), 0.0f);
    EXPECT_EQ(view->YOf(-1.0f), 100.0f);
    EXPECT_EQ(view->YOf(0.0f), 50.0f);
}

TEST_F(CurveSmallViewTest, TheTrailFollowsTheTrackedPositionAndPausesWhileInactive)
{
    CurveSmallView* view = BuildView();
    ASSERT_NE(view, nullptr) << LastError();
    Announce(kTracking, 100.5f);
    std::vector<int> expected(48, 1);
    std::fill(expected.begin(), expected.begin() + 36, 0);
    EXPECT_EQ(view->GetAges(), expected) << "0..35 passed, the rest one update older";
    EXPECT_EQ(view->GetDirection(), 1);
    // The expected stops come from CurveMaths fed with the view's own ages. This proves that the
    // gradient follows the ages, not that the alpha values are right in themselves.
    const std::vector<CM::Stop> stops = CM::TrailStops(view->GetAges(), 1);
    EXPECT_EQ(view->GetTrailGradient().getNumColours(), static_cast<int>(stops.size()));
    for (int k = 0; k < view->GetTrailGradient().getNumColours(); ++k)
    {
        EXPECT_NEAR(view->GetTrailGradient().getColourPosition(k), stops[static_cast<std::size_t>(k)].mPosition, 1e-6);
        EXPECT_EQ(view->GetTrailGradient().getColour(k).getAlpha(), stops[static_cast<std::size_t>(k)].mAlpha);
    }
    Announce(kActive, 0.0f);
    EXPECT_FALSE(view->IsCurveVisible());
    const std::vector<int> paused = view->GetAges();
    Announce(kTracking, 101.0f);
    EXPECT_EQ(view->GetAges(), paused) << "ages stand still while inactive";
    Announce(kActive, 1.0f);
    // Points 36 to 47 had age 1 after the first move, so an all-zero result needs the move back to
    // the start to refresh those as well.
    Announce(kTracking, 0.3f);
    EXPECT_EQ(view->GetAges(), std::vector<int>(48, 0));
    // A position far beyond the curve's end stays on the curve.
    Announce(kTracking, 190.0f);
    EXPECT_EQ(view->GetAges().size(), 48u);
}

TEST_F(CurveSmallViewTest, RemanenceTracesDrawADotAndTrailsAndSkipPositionsBeyondTheCurve)
{
    // Each trace takes three consecutive floats: trace 0 is 40, 35, 36, trace 1 starts at index 3
    // and trace 2 at index 6.
    std::vector<float> traces(96, 0.0f);
    traces[0] = 40.0f;
    traces[1] = 35.0f;
    traces[2] = 36.0f;
    traces[3] = 900.0f; // trace 1: a position the curve does not have
    traces[4] = 1.0f;
    traces[6] = -1.0f; // trace 2: inactive
    SetData(kRemanence, "Remanence", traces);
    CurveSmallView* view = BuildView();
    ASSERT_NE(view, nullptr) << LastError();
    Announce(kActive, 1.0f);
    // The bounds enclose all dots together, so the width of a single dot also proves that no other
    // trace added one. A dot at position 900 would stretch them to x 9000.
    const juce::Rectangle<float> dot = view->GetRemanenceDots().getBounds();
    EXPECT_NEAR(dot.getCentreX(), 40.0f * 10.0f, 0.01f) << "one dot, at point 40";
    EXPECT_NEAR(dot.getWidth(), 16.0f, 0.01f);
    ASSERT_EQ(view->GetRemanenceTrails().size(), 3u);
    // Trail 1 spans the trace's second and first positions, 35 to 40, which is x 350 to 400. Trail
    // 2 would have to run backwards from 36 to 35, and JUCE counts a path holding only a start as
    // empty.
    const juce::Rectangle<float> trail = view->GetRemanenceTrails()[1].getBounds();
    EXPECT_FLOAT_EQ(trail.getX(), 350.0f);
    EXPECT_FLOAT_EQ(trail.getRight(), 400.0f);
    EXPECT_TRUE(view->GetRemanenceTrails()[2].isEmpty()) << "35 < 36: only a start";
}

TEST_F(CurveSmallViewTest, ACurveWhoseSizeChangesDisappearsAndTooShortACurveIsRefused)
{
    CurveSmallView* view = BuildView("Curve");
    ASSERT_NE(view, nullptr) << LastError();
    Announce(kCurve, 0.0f);
    EXPECT_FALSE(view->GetCurvePath().isEmpty());
    // The view was built for 48 points, so a block of 47 must clear the path instead of leaving
    // the old curve standing.
    SetData(kCurve, "Curve", std::vector<float>(47, 0.0f));
    Announce(kCurve, 0.0f);
    EXPECT_TRUE(view->GetCurvePath().isEmpty());
    SetData(kCurve, "Curve", {0.5f});
    EXPECT_EQ(BuildView("Curve"), nullptr);
    EXPECT_NE(LastError().find("at least two points"), std::string::npos) << LastError();
    EXPECT_EQ(BuildView("Tracking"), nullptr);
    EXPECT_NE(LastError().find("Not curve param id for curve-small-view View"), std::string::npos) << LastError();
    // Non-finite values read as 0 instead of reaching the drawing.
    SetData(kCurve, "Curve", {std::nanf(""), INFINITY, 0.5f});
    CurveSmallView* odd = BuildView("Curve");
    ASSERT_NE(odd, nullptr) << LastError();
    EXPECT_EQ(odd->ReadCurve(), (std::vector<float>{0.0f, 0.0f, 0.5f}));
}

} // namespace CurveSmallViewTests
