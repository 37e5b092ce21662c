// The equaliser display's response curves against an independent evaluation: the analog
// prototypes of the usual biquad designs as complex transfer functions in double precision at
// s = j f / f0, their magnitudes summed in decibels; and the cases that make no number.
#include "Widgets/Screens/EQResponseCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace {

namespace EQ = Norvane::JuceNorvaneLib::Widgets::EQResponseCurves;
using Complex = std::complex<double>;

// The corner lies at |s| = 1, where s is j. A corner of 0 would divide by zero, so the callers
// here pass only positive ones.
Complex At(double f, double f0)
{
    return {0.0, f / f0};
}

// The cookbook's analog prototypes; A = 10^(dB / 40).
Complex LowShelf(Complex s, double a, double q)
{
    // At s = 0 this is a * a, the full gain, and for large s it tends to 1, or 0 dB. For 9 dB a is
    // 1.679 and a * a is 2.818, which is 9 dB again.
    return a * (s * s + std::sqrt(a) / q * s + a) / (a * s * s + std::sqrt(a) / q * s + 1.0);
}

// The low shelf with s replaced by 1 / s: 0 dB far below the corner, the full gain far above it.
Complex HighShelf(Complex s, double a, double q)
{
    return a * (a * s * s + std::sqrt(a) / q * s + 1.0) / (s * s + std::sqrt(a) / q * s + a);
}

// At s = j the terms s * s + 1 vanish and the quotient is a * a, the full gain whatever q is. With
// a = 1 numerator and denominator are equal, so the section is flat.
Complex Peak(Complex s, double a, double q)
{
    return (s * s + s * (a / q) + 1.0) / (s * s + s / (a * q) + 1.0);
}

double Db(Complex h)
{
    return 20.0 * std::log10(std::abs(h));
}

double ReferenceEqDb(const EQ::ForceEqValues& v, double f)
{
    // Divides by 40, not 20, because each prototype reaches a * a at its full gain.
    const auto gain = [](double db) { return std::pow(10.0, db / 40.0); };
    const double corner = 1.0 / std::sqrt(2.0);
    const Complex low = At(f, v.mLowShelfHz);
    const Complex bell = At(f, v.mBellHz);
    const Complex high = At(f, v.mHighShelfHz);
    // The curve value raises a shelf's Q from 0.4 to 0.707 and adds a peak of the opposite sign at
    // the same corner. A shelf of -12 dB with curve 1 gets a peak of +10.8 dB; with curve 0 the
    // peak is flat.
    return Db(LowShelf(low, gain(v.mLowShelfDb), 0.4 + 0.307 * v.mLowShelfCurve))
           + Db(Peak(low, gain(-0.9 * v.mLowShelfCurve * v.mLowShelfDb), corner))
           + Db(Peak(bell, gain(v.mBellDb), v.mBellQ))
           + Db(Peak(high, gain(-0.9 * v.mHighShelfCurve * v.mHighShelfDb), corner))
           + Db(HighShelf(high, gain(v.mHighShelfDb), 0.4 + 0.307 * v.mHighShelfCurve));
}

double ReferenceFilterDb(const EQ::ForceFilterValues& v, double f)
{
    // Resonance 0 gives a Q of 0.5 and resonance 1 about 27.5. The divisor reaches zero near
    // 1.0185, so r has to stay within 0 to 1.
    const auto q = [](double r) { return 1.0 / (2.0 - 1.9636412 * r); };
    double db = 0.0;
    if (v.mLowPassOn)
    {
        const Complex s = At(f, v.mLowPassHz);
        // At the corner only s / q is left in the denominator, so the magnitude there equals the
        // Q: about 28.8 dB at full resonance.
        db += Db(1.0 / (s * s + s / q(v.mLowPassResonance) + 1.0));
    }
    if (v.mHighPassOn)
    {
        const Complex s = At(f, v.mHighPassHz);
        db += Db(s * s / (s * s + s / q(v.mHighPassResonance) + 1.0));
    }
    return db;
}

// 200 columns from 20 Hz to 20 kHz, logarithmic; two more columns than the table.
std::vector<float> Columns()
{
    std::vector<float> hz;
    for (int i = 0; i < 200; ++i)
        hz.push_back(static_cast<float>(20.0 * std::pow(1000.0, i / 199.0)));
    return hz;
}

TEST(EQResponseCurvesTest, TheEqualiserCurveIsTheSumOfItsFiveAnalogSections)
{
    const std::vector<float> hz = Columns();
    const EQ::ForceEqValues cases[] = {
        {80.0f, 9.0f, 0.0f, 1200.0f, -6.0f, EQ::BellQ(0.3f), 9000.0f, 4.0f, 0.0f},
        {150.0f, -12.0f, 1.0f, 700.0f, 15.0f, EQ::BellQ(0.8f), 5000.0f, -8.0f, 0.6f},
        {40.0f, 18.0f, 0.5f, 3000.0f, 3.0f, EQ::BellQ(0.0f), 15000.0f, 12.0f, 1.0f},
    };
    for (const EQ::ForceEqValues& v : cases)
    {
        std::vector<float> out;
        EQ::ComputeForceEq(v, hz, hz.size() + 2, out);
        ASSERT_EQ(out.size(), hz.size() + 2);
        // Compares only the columns that have a frequency; the two extra ones have no entry in hz
        // to compute a reference from.
        for (std::size_t i = 0; i < hz.size(); ++i)
            EXPECT_NEAR(out[i], ReferenceEqDb(v, hz[i]), 0.01) << hz[i] << " Hz";
        // Past the table the columns are at 0 Hz: the low shelf's gain alone.
        EXPECT_NEAR(out.back(), v.mLowShelfDb, 1e-4);
    }
    // Flat gains are flat whatever the frequencies, Qs and curves.
    std::vector<float> flat;
    EQ::ComputeForceEq({300.0f, 0.0f, 0.7f, 2000.0f, 0.0f, 12.0f, 7000.0f, 0.0f, 1.0f}, hz, hz.size(), flat);
    for (const float db : flat)
        ASSERT_NEAR(db, 0.0f, 1e-5);
    EXPECT_NEAR(EQ::BellQ(0.0f), 0.1f, 1e-6);
    EXPECT_NEAR(EQ::BellQ(1.0f), 12.0f, 1e-4);
    EXPECT_NEAR(EQ::BellQ(2.0f), 12.0f, 1e-4);
}

TEST(EQResponseCurvesTest, TheFilterCurveIsItsActiveSectionsAndFlatWithoutThem)
{
    const std::vector<float> hz = Columns();
    for (const EQ::ForceFilterValues& v :
         {EQ::ForceFilterValues{2000.0f, EQ::FilterResonance(0.0f), true, 100.0f, EQ::FilterResonance(0.7f), true},
          EQ::ForceFilterValues{800.0f, EQ::FilterResonance(1.0f), true, 20.0f, 0.0f, false},
          EQ::ForceFilterValues{20000.0f, 0.0f, false, 300.0f, EQ::FilterResonance(0.4f), true}})
    {
        std::vector<float> out;
        EQ::ComputeForceFilter(v, hz, hz.size(), out);
        for (std::size_t i = 0; i < hz.size(); ++i)
            EXPECT_NEAR(out[i], ReferenceFilterDb(v, hz[i]), 0.01) << hz[i] << " Hz";
    }
    EXPECT_FLOAT_EQ(EQ::FilterResonance(0.0f), 0.0f);
    EXPECT_NEAR(EQ::FilterResonance(1.0f), 1.0f, 1e-6);
    std::vector<float> out;
    // With both sections off nothing is added to the sum, so the check below can ask for exactly 0
    // without a tolerance.
    EQ::ComputeForceFilter({20000.0f, 0.5f, false, 20.0f, 0.5f, false}, hz, hz.size(), out);
    for (const float db : out)
        ASSERT_EQ(db, 0.0f);
    // The high-pass passes nothing at 0 Hz.
    EQ::ComputeForceFilter({20000.0f, 0.0f, false, 20.0f, 0.0f, true}, hz, hz.size() + 1, out);
    // Compared for equality because the difference of two infinities is NaN, which no tolerance
    // would accept.
    EXPECT_EQ(out.back(), -std::numeric_limits<float>::infinity());
}

TEST(EQResponseCurvesTest, ASectionWithoutACornerFrequencyIsLeftOutNotNaN)
{
    const std::vector<float> hz = Columns();
    // Both shelves keep a gain and a curve, so they would show in the result if they were not left
    // out for their corners of 0 and NaN.
    EQ::ForceEqValues v{0.0f, 9.0f, 0.5f, 1000.0f, 6.0f, 1.0f, std::numeric_limits<float>::quiet_NaN(), 3.0f, 0.5f};
    std::vector<float> out;
    EQ::ComputeForceEq(v, hz, hz.size(), out);
    const double bellOnly = 20.0 * std::log10(std::abs(Peak(At(1000.0, 1000.0), std::pow(10.0, 6.0 / 40.0), 1.0)));
    // Column i is at 20 * 1000^(i / 199) Hz, so 1000 Hz falls at i = 112.7, rounded to 113. That
    // column is at about 1010 Hz, hence the wider tolerance.
    EXPECT_NEAR(out[static_cast<std::size_t>(std::lround(199.0 * std::log10(50.0) / 3.0))], bellOnly, 0.05);
    for (const float db : out)
        ASSERT_TRUE(std::isfinite(db));
    EQ::ComputeForceFilter({-5.0f, 0.5f, true, 0.0f, 0.5f, true}, hz, hz.size(), out);
    for (const float db : out)
        ASSERT_EQ(db, 0.0f);
}

} // namespace
