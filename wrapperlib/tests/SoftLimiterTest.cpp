/*
 * Checks the limiter's curve on single samples, then its buffer form against that curve. Limit is
 * held to fixed numbers and to a fine sweep, and it then serves as the reference for Apply. A
 * changed curve therefore shows in the first test, and a difference between the two forms in the
 * second.
 */
#include "NorvaneProcessor/SoftLimiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using Norvane::WrapperLib::SoftLimiter;

namespace {

TEST(SoftLimiterTest, SamplesAboveEightDecibelsBendTowardsTwelveAndNeverPassIt)
{
    struct Case
    {
        float in;
        float out;
    };
    for (const Case& c : {Case{2.0f, 2.0f}, Case{-2.5f, -2.5f}, Case{SoftLimiter::kKnee, SoftLimiter::kKnee},
                          Case{3.0f, 2.9594582f}, Case{4.0f, 3.6231789f}, Case{-3.0f, -2.9594582f},
                          Case{6.0f, 3.9810717f}, Case{100.0f, 3.9810717f}, Case{-6.0f, -3.9810717f},
                          Case{0.0f, 0.0f}})
    {
        SCOPED_TRACE(c.in);
        EXPECT_NEAR(SoftLimiter::Limit(c.in), c.out, 2e-6f);
    }
    // Continuous and rising through the knee and the ceiling: no step the limiter itself adds.
    float previous = SoftLimiter::Limit(2.4f);
    for (float x = 2.4f; x < 6.0f; x += 0.001f)
    {
        const float y = SoftLimiter::Limit(x);
        EXPECT_GE(y, previous - 1e-6f) << x;
        // The input rises by 0.001 a step, so the curve may be no steeper than the input itself,
        // give or take 0.0001.
        EXPECT_LT(y - previous, 0.0011f) << x;
        EXPECT_LE(y, SoftLimiter::kCeiling + 1e-6f) << x;
        previous = y;
    }
}

TEST(SoftLimiterTest, ABufferIsLimitedSampleBySampleWhateverItsLengthAndAlignment)
{
    // Lengths around the groups of four, loud samples in every position of a group and the tail.
    for (const int length : {0, 1, 3, 4, 5, 8, 11})
    {
        std::vector<float> samples(static_cast<std::size_t>(length));
        // Gives 5, -0.5, 0.5, -5, 0.5 and so on: loud samples at 0, 3, 6 and 9, with both signs.
        for (int i = 0; i < length; ++i)
            samples[std::size_t(i)] = (i % 3 == 0 ? 5.0f : 0.5f) * (i % 2 == 0 ? 1.0f : -1.0f);
        const std::vector<float> original = samples;
        SoftLimiter::Apply(samples.data(), length);
        // Compared for exact equality: a sample must come out the same in a group of four as in
        // the tail.
        for (int i = 0; i < length; ++i)
            EXPECT_EQ(samples[std::size_t(i)], SoftLimiter::Limit(original[std::size_t(i)])) << length << " " << i;
    }
    // A null buffer must be left alone even when the length is not zero.
    SoftLimiter::Apply(nullptr, 4);
}

} // namespace
