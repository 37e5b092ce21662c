/*
 * Checks the mapping laws numerically, both through holders built by kind number and on
 * TablePotardMapping directly. Map takes a position in 0 to 1 to a value and Unmap goes back, so
 * the tests follow positions there and back, compare known points, and look at what is refused or
 * clamped. MapBlock works in place on a buffer and is measured against Map, including the groups
 * of four that some laws work in. The case tables at file level are shared between tests, so a new
 * row is run by each test that loops over its table.
 */
#include "math/mapping/PotardMappingUtils.h"
#include "math/mapping/TablePotardMapping.h"

#include "CException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Norvane::MappingTools;

namespace {

// These kind numbers are not the indices GetTypeIndex returns: PotA has its own kind, 8, but is
// stored as the same type as kind 4.
PotardMappingHolder HolderOfKind(std::uint32_t kind, float order = 1.0f, float centre = 0.5f)
{
    PotardMappingHolder holder;
    CreatePotardMapping(holder, kind, -1, 0.0f, 1.0f, order, centre);
    return holder;
}

// The message is compared by content, since text is a std::string. An exception not derived from
// std::exception passes through and GoogleTest reports it as a failure.
template <typename Body>
void ExpectThrowText(Body&& body, const std::string& text)
{
    try
    {
        body();
        ADD_FAILURE() << "no exception, expected: " << text;
    }
    catch (const std::exception& e)
    {
        EXPECT_EQ(e.what(), text);
    }
}

struct RoundTripCase
{
    const char* name;
    std::uint32_t kind;
    // The meaning of the two parameters depends on the kind: for kind 15 they are the low and high
    // ends of the range. Kinds that use neither are given 0 or the defaults.
    float order;
    float centre;
};

// Every kind, with parameters on both sides of the straight line where the law has one.
const RoundTripCase kRoundTripCases[] = {
    {"LinearUnitRange", 0, 1.0f, 0.5f},
    {"linear", 1, 1.0f, 0.5f},
    {"X(2.5)", 2, 2.5f, 0.5f},
    {"X(0.4)", 2, 0.4f, 0.5f},
    {"InvX(3)", 3, 3.0f, 0.5f},
    {"InvX(0.5)", 3, 0.5f, 0.5f},
    {"Exp(1)", 4, 1.0f, 0.5f},
    {"Exp(6)", 4, 6.0f, 0.5f},
    {"Exp(-3)", 4, -3.0f, 0.5f},
    {"BipolarExp(4)", 5, 4.0f, 0.5f},
    {"BipolarExp(-2)", 5, -2.0f, 0.5f},
    {"BipolarX(2)", 6, 2.0f, 0.5f},
    {"BipolarX(0.5)", 6, 0.5f, 0.5f},
    {"BipolarVariableCenterInvPow(2,0.3)", 7, 2.0f, 0.3f},
    {"BipolarVariableCenterInvPow(0.5,0.7)", 7, 0.5f, 0.7f},
    {"PotA", 8, 0.0f, 0.0f},
    {"EnveloppeTime", 9, 0.0f, 0.0f},
    {"MixerTime", 10, 0.0f, 0.0f},
    {"VuMeter", 11, 0.0f, 0.0f},
    {"Harmonic(4)", 12, 4.0f, 0.5f},
    {"Harmonic(16)", 12, 16.0f, 0.5f},
    {"reverse", 13, 1.0f, 0.5f},
    {"PiecewiseLinear(0.2)", 14, 0.2f, 0.5f},
    {"PiecewiseLinear(0.9)", 14, 0.9f, 0.5f},
    {"Inverse(20,20000)", 15, 20.0f, 20000.0f},
    {"Inverse(-100,-1)", 15, -100.0f, -1.0f},
    {"StToFreq(440,13)", 16, 440.0f, 13.0f},
    {"StToFreq(8.18,128)", 16, 8.18f, 128.0f},
};

// How far Unmap(Map(x)) may stray from x. Single precision stores y = Map(x) only to about
// eps * max(|y|, 1) (the 1 covers laws whose small values come out of a subtraction near 1), and
// a position can be recovered no better than that error divided by the slope |Map'(x)|. The
// slope is taken as the smaller one-sided secant over h, less the secant's own rounding noise,
// which never overstates the slope of the convex, concave and piecewise-linear laws here. Where
// the law is nearly flat the bound grows without limit; there the gross-error cap applies, which
// is above the worst true loss of these laws (1 - (1 - x)^3 rounds to 1 for x > 0.996).
float RoundTripTolerance(const IPotardMapping& mapping, float x)
{
    constexpr double eps = FLT_EPSILON;
    constexpr double h = 1e-3;
    const double y = mapping.Map(x);
    const double scale = std::max(std::fabs(y), 1.0);
    double slope = std::numeric_limits<double>::infinity();
    // Each secant is taken only if it stays inside the travel, so a law that clamps outside it
    // does not look flat at its ends. At x = 0 this leaves the right-hand one, at x = 1 the
    // left-hand one.
    if (x - h >= 0.0)
        slope = std::min(slope, std::fabs(y - mapping.Map(static_cast<float>(x - h))) / h);
    if (x + h <= 1.0)
        slope = std::min(slope, std::fabs(mapping.Map(static_cast<float>(x + h)) - y) / h);
    // The noise term is about 4.8e-4 when scale is 1. On a flat stretch the difference can be zero
    // or negative, so the floor keeps the division below finite and positive.
    slope = std::max(slope - 4.0 * eps * scale / h, 1e-9);
    // For a slope near 1 and a scale of 1 this comes to about 3.8e-6; at the 1e-9 floor it would
    // exceed 1900, and the cap brings it down to 0.01.
    const double tolerance = 16.0 * eps * scale / slope + 16.0 * eps;
    return static_cast<float>(std::min(tolerance, 1e-2));
}

std::vector<float> SamplePositions()
{
    std::vector<float> positions;
    for (int i = 0; i <= 400; ++i)
        positions.push_back(static_cast<float>(i) / 400.0f);
    // Some of these lie nearer the ends than the grid step of 0.0025, where steep or flat laws
    // show their rounding most.
    for (const float x : {1e-6f, 1e-4f, 0.3f, 0.7f, 0.75f, 0.9999f, 0.999999f})
        positions.push_back(x);
    return positions;
}

void ExpectRoundTrips(const char* name, const IPotardMapping& mapping)
{
    int failures = 0;
    for (const float x : SamplePositions())
    {
        const float y = mapping.Map(x);
        const float back = mapping.Unmap(y);
        const float tolerance = RoundTripTolerance(mapping, x);
        // Written as a negated <= so that a NaN counts as a failure. The counter goes up only for
        // a bad position, and reports stop after five per law.
        if (!(std::fabs(back - x) <= tolerance) && failures++ < 5)
            ADD_FAILURE() << name << ": x=" << x << " y=" << y << " Unmap(y)=" << back << " tolerance=" << tolerance;
    }
}

} // namespace

TEST(PotardMapping, EveryKindRoundTripsOverItsTravel)
{
    for (const auto& c : kRoundTripCases)
    {
        const auto holder = HolderOfKind(c.kind, c.order, c.centre);
        ExpectRoundTrips(c.name, *holder.GetMapping());
    }
    // Uneven steps, from 0.5 to 990, exercise the search for the right segment. The six entries
    // sit 0.2 apart, so position 0.1 gives -1.5, halfway from -3 to 0.
    TablePotardMapping table(std::vector<float>{-3.0f, 0.0f, 0.5f, 2.0f, 10.0f, 1000.0f});
    ExpectRoundTrips("table", table);
}

TEST(PotardMapping, EveryLawIsMonotonicAndHitsItsEnds)
{
    // A law must move one way over the whole travel, else two positions share a value and Unmap
    // cannot tell them apart.
    for (const auto& c : kRoundTripCases)
    {
        const auto holder = HolderOfKind(c.kind, c.order, c.centre);
        const IPotardMapping& m = *holder.GetMapping();
        const bool rising = m.Map(1.0f) > m.Map(0.0f);
        float previous = m.Map(0.0f);
        for (int i = 1; i <= 1000; ++i)
        {
            const float y = m.Map(static_cast<float>(i) / 1000.0f);
            // Equal neighbours are allowed because a flat stretch can round to one value; a NaN
            // fails either comparison. The assertion ends the test at the first bad step instead
            // of reporting up to a thousand of them.
            ASSERT_TRUE(rising ? y >= previous : y <= previous) << c.name << " at " << i;
            previous = y;
        }
        EXPECT_NEAR(m.Unmap(m.Map(0.0f)), 0.0f, 1e-6f) << c.name;
        EXPECT_NEAR(m.Unmap(m.Map(1.0f)), 1.0f, 1e-6f) << c.name;
    }
}

TEST(PotardMapping, LawsGoThroughTheirKnownPoints)
{
    struct Point
    {
        const char* name;
        PotardMappingHolder holder;
        float x;
        float y;
        float tolerance;
    };
    // The values can be worked out by hand. BipolarX(2) at 0.25 is halfway from the bottom to the
    // centre, giving 0.5 - 0.5 * 0.5^2 = 0.375. Harmonic(4) climbs in a straight line from 1 to 4
    // above the centre, so 0.75 gives 2.5, and below it mirrors this as a reciprocal: 0.25 gives 1
    // / 2.5 = 0.4. EnveloppeTime at 0.525 lies midway between two points 0.05 apart, hence their
    // mean.
    const Point points[] = {
        {"Exp(1) top", HolderOfKind(4, 1.0f), 1.0f, 1.0f, 1e-6f},
        {"PotA middle", HolderOfKind(8), 0.5f, 0.0984f, 1e-4f},
        {"PotA top", HolderOfKind(8), 1.0f, 1.0f, 1e-5f},
        {"BipolarExp centre", HolderOfKind(5, 4.0f), 0.5f, 0.5f, 0.0f},
        {"BipolarExp top", HolderOfKind(5, 4.0f), 1.0f, 1.0f, 1e-6f},
        {"BipolarExp bottom", HolderOfKind(5, 4.0f), 0.0f, 0.0f, 1e-6f},
        {"BipolarX quarter", HolderOfKind(6, 2.0f), 0.25f, 0.375f, 1e-7f},
        {"BipolarVariableCenterInvPow centre", HolderOfKind(7, 2.0f, 0.3f), 0.3f, 0.3f, 1e-7f},
        {"BipolarVariableCenterInvPow top", HolderOfKind(7, 2.0f, 0.3f), 1.0f, 1.0f, 1e-7f},
        {"X(2.5)", HolderOfKind(2, 2.5f), 0.5f, 0.1767767f, 1e-7f},
        {"InvX(2)", HolderOfKind(3, 2.0f), 0.5f, 0.75f, 1e-7f},
        {"Inverse bottom", HolderOfKind(15, 20.0f, 20000.0f), 0.0f, 1.0f, 1e-6f},
        {"Inverse top", HolderOfKind(15, 20.0f, 20000.0f), 1.0f, 0.0f, 1e-6f},
        {"EnveloppeTime eleventh point", HolderOfKind(9), 0.5f, 0.037835404f, 0.0f},
        {"EnveloppeTime between points", HolderOfKind(9), 0.525f, (0.037835404f + 0.049538624f) / 2, 1e-7f},
        {"EnveloppeTime below", HolderOfKind(9), -0.5f, 0.0f, 0.0f},
        {"EnveloppeTime above", HolderOfKind(9), 1.5f, 1.0f, 0.0f},
        {"MixerTime middle", HolderOfKind(10), 0.5f, 0.028821716f, 1e-7f},
        {"MixerTime below", HolderOfKind(10), -0.1f, 0.0f, 0.0f},
        {"MixerTime above", HolderOfKind(10), 1.2f, 1.0f, 0.0f},
        {"Harmonic bottom", HolderOfKind(12, 4.0f), 0.0f, 0.25f, 0.0f},
        {"Harmonic quarter", HolderOfKind(12, 4.0f), 0.25f, 0.4f, 1e-7f},
        {"Harmonic centre", HolderOfKind(12, 4.0f), 0.5f, 1.0f, 0.0f},
        {"Harmonic three quarters", HolderOfKind(12, 4.0f), 0.75f, 2.5f, 0.0f},
        {"Harmonic top", HolderOfKind(12, 4.0f), 1.0f, 4.0f, 0.0f},
        {"PiecewiseLinear knee", HolderOfKind(14, 0.2f), 0.75f, 0.2f, 1e-7f},
        {"StToFreq octave", HolderOfKind(16, 440.0f, 13.0f), 1.0f, 880.0f, 1e-3f},
        {"StToFreq bottom", HolderOfKind(16, 440.0f, 13.0f), 0.0f, 440.0f, 0.0f},
        {"VuMeter top", HolderOfKind(11), 1.0f, 7.0f / 6.0f, 1e-6f},
        {"VuMeter half", HolderOfKind(11), 0.5f, 1.0f / 3.0f, 1e-7f},
    };
    for (const auto& p : points)
        EXPECT_NEAR(p.holder.GetMapping()->Map(p.x), p.y, p.tolerance) << p.name;
}

TEST(PotardMapping, InversesGoThroughTheirKnownPoints)
{
    // The holders are named because the rows below keep references into them; temporaries would
    // leave those references dangling.
    const auto vu = HolderOfKind(11);
    const auto harmonic = HolderOfKind(12, 4.0f);
    const auto piecewise = HolderOfKind(14, 0.2f);
    const auto mixer = HolderOfKind(10);
    // Values outside what Map produces over the travel go to the nearer end: VuMeter reaches 7/6
    // at the top, so 2 comes back as 1.
    const struct
    {
        const char* name;
        const IPotardMapping& mapping;
        float y;
        float x;
    } points[] = {
        {"VuMeter 0", *vu.GetMapping(), 0.0f, 0.0f},
        {"VuMeter 1/3", *vu.GetMapping(), 1.0f / 3.0f, 0.5f},
        {"VuMeter 1", *vu.GetMapping(), 1.0f, 0.95f},
        {"VuMeter 2", *vu.GetMapping(), 2.0f, 1.0f},
        {"Harmonic 1", *harmonic.GetMapping(), 1.0f, 0.5f},
        {"PiecewiseLinear above 1", *piecewise.GetMapping(), 3.0f, 1.0f},
        {"PiecewiseLinear below 0", *piecewise.GetMapping(), -3.0f, 0.0f},
        {"MixerTime below", *mixer.GetMapping(), -0.5f, 0.0f},
        {"MixerTime above", *mixer.GetMapping(), 1.5f, 1.0f},
    };
    for (const auto& p : points)
        EXPECT_NEAR(p.mapping.Unmap(p.y), p.x, 1e-6f) << p.name;

    const auto envelope = HolderOfKind(9);
    // The points are spaced 0.05 apart in position, so point 10 must come back as 0.5.
    for (std::size_t i = 0; i < EnveloppeTimeMapping::kPoints.size(); ++i)
        EXPECT_NEAR(envelope.GetMapping()->Unmap(EnveloppeTimeMapping::kPoints[i]), 0.05f * static_cast<float>(i),
                    1e-6f)
            << "point " << i;
}

TEST(PotardMapping, DerivedConstantsAndParameters)
{
    const ExponentialPotardMapping exp1(1.0f);
    EXPECT_FLOAT_EQ(exp1.GetScale(), 0.58197671f);
    EXPECT_EQ(ExponentialPotardMapping::PotA().GetOrder(), 4.4294891357421875f);
    EXPECT_EQ(ExponentialPotardMapping::PotA().GetScale(), 0.012064392678439617f);

    struct Case
    {
        std::uint32_t kind;
        float order, centre;
        float expectedOrder, expectedCentre;
        bool plain;
    };
    // A parameter the law does not use reads back as 0, whatever was passed: kind 1 drops both 3
    // and 4, kind 2 keeps 2.5 and drops 4. Kinds 7, 15 and 16 keep both.
    const Case cases[] = {
        {1, 3, 4, 0, 0, false},     {2, 2.5f, 4, 2.5f, 0, false}, {4, 3, 4, 3, 0, false},
        {7, 2, 0.3f, 2, 0.3f, false}, {9, 3, 4, 0, 0, false},     {12, 4, 9, 4, 0, true},
        {14, 0.2f, 9, 0.2f, 0, false}, {15, 20, 20000, 20, 20000, false}, {16, 440, 13, 440, 13, true},
    };
    for (const auto& c : cases)
    {
        const auto holder = HolderOfKind(c.kind, c.order, c.centre);
        EXPECT_EQ(holder.GetMapping()->GetOrder(), c.expectedOrder) << "kind " << c.kind;
        EXPECT_EQ(holder.GetMapping()->GetCenter(), c.expectedCentre) << "kind " << c.kind;
        EXPECT_EQ(holder.GetMapping()->ProducesPlainValue(), c.plain) << "kind " << c.kind;
        EXPECT_EQ(holder.ProducesPlainValue(), c.plain) << "kind " << c.kind;
    }
}

TEST(PotardMapping, InverseRefusesRangesTouchingZeroOrUpsideDown)
{
    const std::string crossing = "Inverse Mapping range should not cross 0 value"
                                 "(basictools/math/mapping/InversePotardMapping:28)";
    const std::string upsideDown = "Max value must be bigger than min value"
                                   "(basictools/math/mapping/InversePotardMapping:31)";
    ExpectThrowText([] { InversePotardMapping(-1.0f, 1.0f); }, crossing);
    ExpectThrowText([] { InversePotardMapping(0.0f, 10.0f); }, crossing);
    // This range is upside down as well as touching zero; the zero message wins, so that check has
    // to come first.
    ExpectThrowText([] { InversePotardMapping(10.0f, 0.0f); }, crossing);
    // NaN fails every ordered comparison, so the check must accept proven good ranges, not reject
    // proven bad ones.
    ExpectThrowText([] { InversePotardMapping(std::nanf(""), 10.0f); }, crossing);
    ExpectThrowText([] { InversePotardMapping(10.0f, 5.0f); }, upsideDown);
    ExpectThrowText([] { InversePotardMapping(5.0f, 5.0f); }, upsideDown);
    ExpectThrowText([] { InversePotardMapping(-1.0f, -5.0f); }, upsideDown);
    EXPECT_NO_THROW(InversePotardMapping(-5.0f, -1.0f));
}

TEST(TablePotardMapping, InterpolatesAndSearches)
{
    std::vector<float> values{1.0f, 2.0f, 4.0f};
    const TablePotardMapping table(std::move(values));
    // The table takes over the vector's contents, leaving the caller's empty.
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(table.Map(0.0f), 1.0f);
    // Three entries sit at 0, 0.5 and 1, so 0.25 is halfway between 1 and 2. Going back, 3 is
    // halfway between 2 and 4 and gives 0.75.
    EXPECT_EQ(table.Map(0.25f), 1.5f);
    EXPECT_EQ(table.Map(0.5f), 2.0f);
    EXPECT_EQ(table.Map(1.0f), 4.0f);
    EXPECT_EQ(table.Unmap(3.0f), 0.75f);
    EXPECT_EQ(table.Unmap(2.0f), 0.5f);
    EXPECT_EQ(table.Unmap(4.0f), 1.0f);
    EXPECT_EQ(table.Unmap(0.5f), 0.0f);
    EXPECT_EQ(table.Unmap(5.0f), 1.0f);
    EXPECT_EQ(table.GetMinValue(), 1.0f);
    EXPECT_EQ(table.GetMaxValue(), 4.0f);
    EXPECT_TRUE(table.ProducesPlainValue());
    // Positions outside the travel stay on the table instead of reading past it.
    EXPECT_EQ(table.Map(-2.0f), 1.0f);
    EXPECT_EQ(table.Map(7.0f), 4.0f);
    // NaN has no place on the travel and comes out as the first entry; it must not reach a
    // conversion to an index, which would be undefined.
    EXPECT_EQ(table.Map(std::nanf("")), 1.0f);

    // One entry leaves no segment to interpolate. Unmap then returns 0 at the entry and 1 above
    // it.
    const TablePotardMapping single(std::vector<float>{7.0f});
    for (const float x : {0.0f, 0.3f, 1.0f})
        EXPECT_EQ(single.Map(x), 7.0f);
    EXPECT_EQ(single.Unmap(7.0f), 0.0f);
    EXPECT_EQ(single.Unmap(8.0f), 1.0f);
}

TEST(TablePotardMapping, RefusesEmptyAndNonIncreasingTables)
{
    ExpectThrowText([] { TablePotardMapping(std::vector<float>{}); }, "TablePotardMapping: empty table.");
    for (const auto& bad : {std::vector<float>{1.0f, 1.0f}, std::vector<float>{1.0f, 3.0f, 2.0f},
                            std::vector<float>{0.0f, std::nanf("")}})
        ExpectThrowText([&] { TablePotardMapping(std::vector<float>(bad)); },
                        "TablePotardMapping: table is not striclty increasing.");
    // The vector is consumed before the check fails, so the caller loses its contents even though
    // no table results.
    std::vector<float> taken{2.0f, 1.0f};
    EXPECT_THROW(TablePotardMapping{std::move(taken)}, std::invalid_argument);
    EXPECT_TRUE(taken.empty());
}

namespace {

struct BlockCase
{
    const char* name;
    std::uint32_t kind;
    float order;
    float centre;
    // True where MapBlock handles whole groups of four and leaves any remainder untouched; false
    // where it maps each element it is given.
    bool fourWide;
};

const BlockCase kBlockCases[] = {
    {"reverse", 13, 1.0f, 0.5f, true},
    {"X(2.5)", 2, 2.5f, 0.5f, true},
    {"X(0.4)", 2, 0.4f, 0.5f, true},
    {"InvX(3)", 3, 3.0f, 0.5f, true},
    {"Exp(5)", 4, 5.0f, 0.5f, true},
    {"PotA", 8, 0.0f, 0.0f, true},
    {"BipolarExp(4)", 5, 4.0f, 0.5f, true},
    {"BipolarVariableCenterInvPow(2,0.3)", 7, 2.0f, 0.3f, true},
    {"BipolarVariableCenterInvPow(0.5,0.7)", 7, 0.5f, 0.7f, true},
    {"Harmonic(4)", 12, 4.0f, 0.5f, true},
    {"BipolarX(2)", 6, 2.0f, 0.5f, false},
    {"EnveloppeTime", 9, 0.0f, 0.0f, false},
    {"MixerTime", 10, 0.0f, 0.0f, false},
    {"VuMeter", 11, 0.0f, 0.0f, false},
    {"PiecewiseLinear(0.2)", 14, 0.2f, 0.5f, false},
    {"Inverse(20,20000)", 15, 20.0f, 20000.0f, false},
    {"StToFreq(440,13)", 16, 440.0f, 13.0f, false},
};

// The four-wide forms compute powers as exp(p log v) with polynomial log and exp: their absolute
// error in p log v (|p log v| <= 21 here, for v >= 1e-3 and p <= 3) turns into a relative error
// of about that many ulps, and the reciprocal estimate with one Newton step is good to ~2 ulps.
bool BlockAgrees(float block, float scalar)
{
    // The bound is absolute below 1 and relative above it: a value of 880 may differ by about
    // 0.0035, while 0.1 may differ by 4e-6.
    return std::fabs(block - scalar) <= 4e-6f * std::max(1.0f, std::fabs(scalar));
}

} // namespace

TEST(PotardMapping, MapBlockAgreesWithMap)
{
    // The count of 64 is a multiple of four, so the four-wide laws leave no remainder here.
    std::vector<float> positions;
    for (int i = 0; i <= 63; ++i)
        positions.push_back(static_cast<float>(i) / 63.0f);
    for (const auto& c : kBlockCases)
    {
        const auto holder = HolderOfKind(c.kind, c.order, c.centre);
        const IPotardMapping& m = *holder.GetMapping();
        // Start one float in, so that the buffer is not 16-byte aligned.
        std::vector<float> buffer(positions.size() + 1);
        std::copy(positions.begin(), positions.end(), buffer.begin() + 1);
        m.MapBlock(buffer.data() + 1, static_cast<std::uint32_t>(positions.size()));
        // The block call overwrote its input, so Map is fed from the untouched positions.
        for (std::size_t i = 0; i < positions.size(); ++i)
            EXPECT_PRED2(BlockAgrees, buffer[i + 1], m.Map(positions[i])) << c.name << " at x=" << positions[i];
        // The float before the block must survive, which would catch a write that rounds the
        // address down.
        EXPECT_EQ(buffer[0], 0.0f);
    }
}

TEST(PotardMapping, FourWideBlocksLeaveAPartialGroupAlone)
{
    const float input[6] = {0.0f, 0.2f, 0.5f, 1.0f, 0.3f, 0.7f};
    for (const auto& c : kBlockCases)
    {
        const auto holder = HolderOfKind(c.kind, c.order, c.centre);
        const IPotardMapping& m = *holder.GetMapping();
        alignas(16) float values[6];
        std::copy(std::begin(input), std::end(input), values);
        m.MapBlock(values, 6);
        for (int i = 0; i < 6; ++i)
        {
            // Indices 4 and 5 keep their raw input under a four-wide law, so a caller must hand
            // over a multiple of four or map the rest itself.
            const bool mapped = i < 4 || !c.fourWide;
            if (mapped)
                EXPECT_PRED2(BlockAgrees, values[i], m.Map(input[i])) << c.name << " at " << i;
            else
                EXPECT_EQ(values[i], input[i]) << c.name << " at " << i;
        }
        std::copy(std::begin(input), std::end(input), values);
        m.MapBlock(values, 3);
        // Three is below one group, so four-wide laws change nothing; the others must equal Map
        // exactly, with no tolerance.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(values[i], c.fourWide ? input[i] : m.Map(input[i])) << c.name << " count 3 at " << i;
    }

    // Kind 1 passes values through unclamped, even outside 0 to 1.
    const auto linear = HolderOfKind(1);
    alignas(16) float values[4] = {0.1f, 2.0f, -3.0f, 0.4f};
    linear.GetMapping()->MapBlock(values, 4);
    EXPECT_EQ(values[1], 2.0f);
    EXPECT_EQ(values[2], -3.0f);

    const TablePotardMapping table(std::vector<float>{1.0f, 2.0f, 4.0f});
    alignas(16) float tableValues[6] = {0.0f, 0.25f, 1.0f, 0.75f, 0.5f, 0.5f};
    table.MapBlock(tableValues, 6);
    EXPECT_EQ(tableValues[0], 1.0f);
    EXPECT_EQ(tableValues[1], 1.5f);
    EXPECT_EQ(tableValues[2], 4.0f);
    EXPECT_EQ(tableValues[3], 3.0f);
    // The table also works in fours: index 4 still holds the raw 0.5, where Map would give 2.
    EXPECT_EQ(tableValues[4], 0.5f);
}

TEST(PotardMapping, PowerBlocksMapTheEndsExactly)
{
    for (const auto& c : kBlockCases)
    {
        if (c.kind != 2 && c.kind != 3 && c.kind != 7)
            continue;
        const auto holder = HolderOfKind(c.kind, c.order, c.centre);
        // Zero has no finite logarithm, so a power taken through log and exp needs separate care
        // there. The ends have to be exact, where BlockAgrees would let an error of 4e-6 pass.
        alignas(16) float values[4] = {0.0f, 1.0f, 0.0f, 1.0f};
        holder.GetMapping()->MapBlock(values, 4);
        EXPECT_EQ(values[0], 0.0f) << c.name;
        EXPECT_EQ(values[1], 1.0f) << c.name;
    }
}
