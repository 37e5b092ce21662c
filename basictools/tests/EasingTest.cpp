#include "math/Easing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Norvane::Easing;

TEST(EasingTest, NamesAreExactAndUnknownOnesAreLinear)
{
    EXPECT_EQ(GetEasingType("Linear"), Linear);
    EXPECT_EQ(GetEasingType("OutQuad"), OutQuad);
    EXPECT_EQ(GetEasingType("OutCubic"), OutCubic);
    EXPECT_EQ(GetEasingType("BounceEaseInOut"), BounceEaseInOut);
    EXPECT_EQ(GetEasingType("outquad"), Linear);
    EXPECT_EQ(GetEasingType(""), Linear);
}

// Every curve starts at 0 and ends at 1 (the elastic ones within their last ripple); unknown types
// pass the progress through.
TEST(EasingTest, CurvesRunFromZeroToOne)
{
    for (unsigned type = Linear; type <= BounceEaseInOut; ++type)
    {
        const auto t = static_cast<EasingType>(type);
        EXPECT_NEAR(ApplyEasing(t, 0.0f), 0.0f, 2e-3f) << type;
        EXPECT_NEAR(ApplyEasing(t, 1.0f), 1.0f, 2e-3f) << type;
    }
    EXPECT_EQ(ApplyEasing(static_cast<EasingType>(31), 0.3f), 0.3f);
}

TEST(EasingTest, ValuesAlongTheWay)
{
    struct Case
    {
        EasingType type;
        float p, expected;
    };
    const std::vector<Case> cases = {
        {InQuad, 0.5f, 0.25f},     {OutQuad, 0.5f, 0.75f},       {InOutQuad, 0.25f, 0.125f},
        {InCubic, 0.5f, 0.125f},   {OutCubic, 0.5f, 0.875f},     {InOutCubic, 0.75f, 0.9375f},
        {InQuart, 0.5f, 0.0625f},  {InOutQuint, 0.25f, 0.015625f}, {SineEaseInOut, 0.5f, 0.5f},
        {CircularEaseOut, 0.5f, 0.8660254f}, {ExponentialEaseIn, 0.5f, 0.03125f},
        {BounceEaseOut, 0.2f, 0.3025f}, {BounceEaseIn, 0.8f, 0.6975f},
        // Back in mirrors back out: in(p) = 1 - out(1 - p).
        {BackEaseIn, 0.5f, 0.125f - 0.5f / 6.0f}, {BackEaseOut, 0.5f, 1.0f - 0.125f + 0.5f / 6.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ApplyEasing(c.type, c.p), c.expected, 1e-5f) << c.type << " at " << c.p;
}

} // namespace
