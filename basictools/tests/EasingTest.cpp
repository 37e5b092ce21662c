/*
 * Checks the lookup of easing curves by name and the curves themselves. GetEasingType must turn a
 * known name into its curve and an unknown one into Linear; ApplyEasing is then run over a table
 * of curves at five points of progress and compared with stored results. The two tests share no
 * state.
 */
#include "math/Easing.h"

#include <gtest/gtest.h>

#include <array>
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
    // The lookup neither folds case nor trims: a wrong capital, an empty name and a leading space
    // each end as Linear, so the result alone does not tell a misspelt name from a real "Linear".
    EXPECT_EQ(GetEasingType("outquad"), Linear);
    EXPECT_EQ(GetEasingType(""), Linear);
    EXPECT_EQ(GetEasingType(" InQuad"), Linear);
    // A value outside the named curves leaves progress untouched, so the comparison can be exact.
    EXPECT_EQ(ApplyEasing(static_cast<EasingType>(31), 0.3f), 0.3f);
}

// Every curve at the quarters, against values worked out apart from this code with every step
// rounded to single precision. The comparison allows four units in the last place: the sine and the
// exponential of another C library may round differently.
TEST(EasingTest, EveryCurveAtTheQuarters)
{
    struct Case
    {
        EasingType type;
        // Matched by index with the progress values below: OutQuad at 0.25 is 1 - 0.75 * 0.75 =
        // 0.4375, the second entry of its row.
        std::array<float, 5> expected;
    };
    // Elastic and back curves run outside 0 to 1, so clamping the result would fail here:
    // BackEaseInOut is -0.1875 at 0.25. The zeros need practically exact results, because four
    // units in the last place around zero are vanishingly small; 2^(10 * (t - 1)) alone would give
    // ExponentialEaseIn about 0.00098 at 0.
    const std::vector<Case> cases = {
        {Linear, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
        {InQuad, {0.0f, 0.0625f, 0.25f, 0.5625f, 1.0f}},
        {OutQuad, {0.0f, 0.4375f, 0.75f, 0.9375f, 1.0f}},
        {InOutQuad, {0.0f, 0.125f, 0.5f, 0.875f, 1.0f}},
        {InCubic, {0.0f, 0.015625f, 0.125f, 0.421875f, 1.0f}},
        {OutCubic, {0.0f, 0.578125f, 0.875f, 0.984375f, 1.0f}},
        {InOutCubic, {0.0f, 0.0625f, 0.5f, 0.9375f, 1.0f}},
        {InQuart, {0.0f, 0.00390625f, 0.0625f, 0.31640625f, 1.0f}},
        {OutQuart, {0.0f, 0.68359375f, 0.9375f, 0.99609375f, 1.0f}},
        {InOutQuart, {0.0f, 0.03125f, 0.5f, 0.96875f, 1.0f}},
        {InQuint, {0.0f, 0.0009765625f, 0.03125f, 0.237304688f, 1.0f}},
        {OutQuint, {0.0f, 0.762695312f, 0.96875f, 0.999023438f, 1.0f}},
        {InOutQuint, {0.0f, 0.015625f, 0.5f, 0.984375f, 1.0f}},
        {SineEaseIn, {0.0f, 0.0761204958f, 0.292893231f, 0.617316544f, 1.0f}},
        {SineEaseOut, {0.0f, 0.382683456f, 0.707106769f, 0.923879504f, 1.0f}},
        {SineEaseInOut, {0.0f, 0.146446615f, 0.5f, 0.853553414f, 1.0f}},
        {CircularEaseIn, {0.0f, 0.0317541361f, 0.133974612f, 0.338562191f, 1.0f}},
        {CircularEaseOut, {0.0f, 0.661437809f, 0.866025388f, 0.968245864f, 1.0f}},
        {CircularEaseInOut, {0.0f, 0.0669873059f, 0.5f, 0.933012724f, 1.0f}},
        {ExponentialEaseIn, {0.0f, 0.00552427163f, 0.03125f, 0.176776692f, 1.0f}},
        {ExponentialEaseOut, {0.0f, 0.823223293f, 0.96875f, 0.994475722f, 1.0f}},
        {ExponentialEaseInOut, {0.0f, 0.015625f, 0.5f, 0.984375f, 1.0f}},
        {ElasticEaseIn, {0.0f, -0.00510376086f, -0.022097094f, 0.0676494241f, 1.0f}},
        {ElasticEaseOut, {0.0f, 0.932350516f, 1.02209711f, 1.00510371f, 1.0f}},
        {ElasticEaseInOut, {0.0f, -0.011048547f, 0.5f, 1.01104856f, 1.0f}},
        {BackEaseIn, {0.0f, -0.0138377827f, 0.0416666642f, 0.333486646f, 1.0f}},
        {BackEaseOut, {0.0f, 0.666513324f, 0.958333313f, 1.01383781f, 1.0f}},
        {BackEaseInOut, {0.0f, -0.1875f, 0.49999994f, 1.1875f, 1.0f}},
        {BounceEaseIn, {0.0f, 0.0411367416f, 0.281249762f, 0.52734375f, 1.0f}},
        {BounceEaseOut, {0.0f, 0.47265625f, 0.718750238f, 0.958863258f, 1.0f}},
        {BounceEaseInOut, {0.0f, 0.140624881f, 0.5f, 0.859375119f, 1.0f}},
    };
    // Stops before the comparisons when a row was added or dropped without changing this count.
    ASSERT_EQ(cases.size(), 31u);
    const std::array<float, 5> progress = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (const Case& c : cases)
        for (std::size_t i = 0; i < progress.size(); ++i)
            EXPECT_FLOAT_EQ(ApplyEasing(c.type, progress[i]), c.expected[i]) << c.type << " at " << progress[i];
}

} // namespace
