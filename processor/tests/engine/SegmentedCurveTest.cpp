// The evaluator behind the value curves: which segment an input falls on (bounds, the ends, NaN) and
// the float arithmetic each segment keeps, on which the curves' recorded bits depend.
#include "SegmentedCurve.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

using namespace Norvane::Processor;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Three segments easy to tell apart: 1 + x below 0.25, 10 + x below 0.5, 100 + x from there.
constexpr SegmentedCurve kThree({{0.25f, 1.0f, 1.0f}, {0.5f, 1.0f, 10.0f}, {kRest, 1.0f, 100.0f}});

std::uint32_t Bits(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}

} // namespace

TEST(SegmentedCurve, TakesTheFirstSegmentWhoseBoundTheInputIsBelow)
{
    struct Case
    {
        float x;
        float offset; // of the segment expected
    };
    for (const Case c : std::initializer_list<Case>{
             {0.0f, 1.0f},
             {std::nextafter(0.25f, 0.0f), 1.0f},
             {0.25f, 10.0f}, // a segment's lower bound belongs to it
             {std::nextafter(0.5f, 0.0f), 10.0f},
             {0.5f, 100.0f},
             {1.0f, 100.0f},
             {-3.0f, 1.0f}, // below 0 the first segment goes on
             {7.0f, 100.0f}, // above 1 the last one does
         })
        EXPECT_EQ(kThree(c.x), c.x + c.offset) << c.x;
    EXPECT_EQ(kThree(-kInf), -kInf);
    EXPECT_EQ(kThree(kInf), kInf);
    // NaN is below no bound: it reaches the last segment and stays NaN there.
    EXPECT_TRUE(std::isnan(kThree(kNaN)));
}

TEST(SegmentedCurve, DoubleBoundsCompareTheInputWidened)
{
    // The float nearest 0.7 lies below the double 0.7 but not below the float 0.7.
    constexpr SegmentedCurve<2, double> widened({{0.7, 0.0f, 1.0f}, {kRest, 0.0f, 2.0f}});
    constexpr SegmentedCurve<2> plain({{0.7f, 0.0f, 1.0f}, {kRest, 0.0f, 2.0f}});
    EXPECT_EQ(widened(0.7f), 1.0f);
    EXPECT_EQ(plain(0.7f), 2.0f);
    EXPECT_EQ(widened(std::nextafter(0.7f, 1.0f)), 2.0f);
}

TEST(SegmentedCurve, SegmentsKeepTheBitsOfTheirArithmetic)
{
    // Without an offset, -0 stays -0 (a +0 offset would make it +0), and so does every other input.
    constexpr SegmentedCurve noOffset({{kRest, 40.0f, kNoOffset}});
    EXPECT_EQ(Bits(noOffset(-0.0f)), Bits(-0.0f));
    for (const float x : {0.0f, 1e-45f, -1e-45f, 0.1f, -0.3f, 1e30f, kInf})
        EXPECT_EQ(Bits(noOffset(x)), Bits(40.0f * x)) << x;

    // A flat segment is its value everywhere, the infinities and NaN included.
    constexpr SegmentedCurve flat({{0.5f, 0.0f, 3.0f}, {kRest, 0.0f, 4.0f}});
    for (const float x : {-kInf, -1.0f, 0.2f})
        EXPECT_EQ(flat(x), 3.0f) << x;
    for (const float x : {0.5f, 1.0f, kInf, kNaN})
        EXPECT_EQ(flat(x), 4.0f) << x;

    // The scale applies to the finished segment: (5000 x - 2000) / 4 overflows where 1250 x - 500
    // would not.
    constexpr SegmentedCurve quarter({{kRest, 5000.0f, -2000.0f, 0.25f}});
    EXPECT_EQ(quarter(0.5f), 125.0f);
    EXPECT_EQ(quarter(1e35f), kInf);
}
