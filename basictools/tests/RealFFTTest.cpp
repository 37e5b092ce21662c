/*
 * Compares RealFFT::Forward with a plain double-precision Fourier sum over several sizes and
 * signals. A transform of n real samples yields n / 2 + 1 complex bins, stored as alternating real
 * and imaginary floats, so an output buffer needs n + 2 floats. ExpectMatchesNaive does the
 * comparison and also checks that the input is left alone. Other tests cover unaligned buffers,
 * sizes that are not powers of two, and what Init and moves do to a transform.
 */
#include "math/RealFFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

std::vector<std::complex<double>> NaiveDft(const std::vector<float>& x)
{
    const std::size_t n = x.size();
    std::vector<std::complex<double>> bins(n / 2 + 1);
    // The product k * i is reduced modulo n in integers before it becomes an angle, which keeps
    // the angle below one turn and the result accurate: for n = 8, k = 3, i = 7, 21 becomes 5.
    for (std::size_t k = 0; k < bins.size(); ++k)
        for (std::size_t i = 0; i < n; ++i)
            bins[k] += double(x[i]) * std::polar(1.0, -2.0 * std::numbers::pi * double(k * i % n) / double(n));
    return bins;
}

struct Signal
{
    std::string name;
    std::function<float(std::size_t i, std::size_t n)> sample;
};

const std::vector<Signal>& Signals()
{
    // The signals load the bins differently. The impulse gives 1 in each bin, the alternating one
    // puts n in bin n / 2 alone, and 5.3 cycles, not being a whole number, spread the cosine over
    // many bins.
    static const std::vector<Signal> signals = {
        {"impulse", [](std::size_t i, std::size_t) { return i == 0 ? 1.0f : 0.0f; }},
        {"constant", [](std::size_t, std::size_t) { return 1.0f; }},
        {"sine bin 3",
         [](std::size_t i, std::size_t n) { return float(std::sin(2 * std::numbers::pi * 3.0 * double(i) / double(n))); }},
        {"nyquist", [](std::size_t i, std::size_t) { return i % 2 ? -1.0f : 1.0f; }},
        {"ramp and cosine",
         [](std::size_t i, std::size_t n) {
             return float(double(i) / double(n) + 0.5 * std::cos(2 * std::numbers::pi * 5.3 * double(i) / double(n)));
         }},
    };
    return signals;
}

// Checks the spectrum of `input` against the naive sum, and that the input was not changed.
void ExpectMatchesNaive(RealFFT& fft, const std::vector<float>& input, float* output, const std::string& what)
{
    const std::vector<float> before = input;
    fft.Forward(input.data(), output);
    EXPECT_EQ(input, before) << what;

    const auto expected = NaiveDft(input);
    // Rounding error grows with the sums, so the bound does too: 2e-4 for n = 2, about 0.1 for n =
    // 1024.
    const double tolerance = 1e-4 * double(input.size());
    for (std::size_t k = 0; k < expected.size(); ++k)
    {
        EXPECT_NEAR(output[2 * k], expected[k].real(), tolerance) << what << " bin " << k;
        EXPECT_NEAR(output[2 * k + 1], expected[k].imag(), tolerance) << what << " bin " << k;
    }
    // The first and last bins of a real signal have no imaginary part; these slots must hold
    // exactly 0, not merely something small.
    EXPECT_EQ(output[1], 0.0f) << what;
    EXPECT_EQ(output[input.size() + 1], 0.0f) << what;
}

} // namespace

TEST(RealFFT, MatchesNaiveDftForSizesAndSignals)
{
    for (std::size_t n : {2u, 8u, 64u, 1024u})
    {
        RealFFT fft(n);
        ASSERT_EQ(fft.GetTransformSize(), n);
        for (const Signal& signal : Signals())
        {
            std::vector<float> input(n);
            for (std::size_t i = 0; i < n; ++i)
                input[i] = signal.sample(i, n);
            // Prefilled, so that a slot Forward skips does not pass for a result.
            std::vector<float> output(n + 2, -7.0f);
            ExpectMatchesNaive(fft, input, output.data(), signal.name + " n=" + std::to_string(n));
        }
    }
}

TEST(RealFFT, UnalignedAndRepeatedCallsGiveTheSameSpectrum)
{
    const std::size_t n = 256;
    RealFFT fft(n);
    std::vector<float> storage(2 * n + 16);
    float* input = storage.data() + 1; // off any SIMD alignment
    for (std::size_t i = 0; i < n; ++i)
        input[i] = float(std::sin(0.37 * double(i)) + 0.1 * double(i % 7));
    std::vector<float> inputCopy(input, input + n);

    std::vector<float> outputStorage(n + 8);
    float* unaligned = outputStorage.data() + 3;
    ExpectMatchesNaive(fft, inputCopy, unaligned, "unaligned output");

    std::vector<float> first(unaligned, unaligned + n + 2);
    std::vector<float> second(n + 2);
    fft.Forward(input, second.data());
    // Run twice on one object, so state left by the first call would show. The comparison below is
    // exact and also crosses alignments of input and output.
    fft.Forward(input, second.data());
    EXPECT_EQ(first, second);
}

TEST(RealFFT, SizeIsServedByLargestPowerOfTwoBelow)
{
    struct Case
    {
        std::uint64_t size;
        int order;
        std::uint64_t points;
    };
    // The order is the base-2 logarithm rounded down: 1000 gives 9 and 512 points, while GetSize
    // still reports 1000.
    for (const Case& c : {Case{1024, 10, 1024}, Case{1000, 9, 512}, Case{1023, 9, 512}, Case{1025, 10, 1024},
                          Case{1, 0, 1}, Case{4096, 12, 4096}})
    {
        RealFFT fft(c.size);
        EXPECT_EQ(fft.GetSize(), c.size);
        EXPECT_EQ(fft.GetOrder(), c.order) << c.size;
        EXPECT_EQ(fft.GetTransformSize(), c.points) << c.size;
    }

    // Size 1000: only the first 512 samples are read.
    RealFFT fft(1000);
    std::vector<float> input(1000, 0.0f);
    std::fill_n(input.begin(), 512, 1.0f);
    // Large values from sample 512 on would upset the bins if they were read.
    std::fill(input.begin() + 512, input.end(), 1000.0f);
    std::vector<float> output(514, -1.0f);
    fft.Forward(input.data(), output.data());
    EXPECT_FLOAT_EQ(output[0], 512.0f);
    for (std::size_t i = 1; i < output.size(); ++i)
        EXPECT_NEAR(output[i], 0.0f, 1e-3) << i;
}

TEST(RealFFT, ConstantInputPutsEverythingInBinZero)
{
    RealFFT fft(1024);
    std::vector<float> input(1024, 1.0f);
    std::vector<float> output(1026, 5.0f);
    fft.Forward(input.data(), output.data());
    EXPECT_FLOAT_EQ(output[0], 1024.0f);
    for (std::size_t i = 1; i < output.size(); ++i)
        EXPECT_NEAR(output[i], 0.0f, 1e-3) << i;
    EXPECT_EQ(output[1], 0.0f);
    EXPECT_EQ(output[1025], 0.0f);
}

TEST(RealFFT, ReinitAndMoveKeepAWorkingTransform)
{
    RealFFT empty;
    EXPECT_EQ(empty.GetSize(), 0u);
    EXPECT_EQ(empty.GetTransformSize(), 0u);

    RealFFT fft(64);
    // Init on a live object replaces the 64-point set-up.
    fft.Init(16);
    EXPECT_EQ(fft.GetTransformSize(), 16u);
    std::vector<float> impulse(16, 0.0f);
    impulse[0] = 1.0f;
    std::vector<float> output(18);
    ExpectMatchesNaive(fft, impulse, output.data(), "after Init(16)");

    RealFFT moved(std::move(fft));
    // A moved-from transform reports no points, like a default-built one.
    EXPECT_EQ(fft.GetTransformSize(), 0u);
    ExpectMatchesNaive(moved, impulse, output.data(), "moved");

    RealFFT assigned(8);
    assigned = std::move(moved);
    EXPECT_EQ(assigned.GetTransformSize(), 16u);
    ExpectMatchesNaive(assigned, impulse, output.data(), "move-assigned");
}
