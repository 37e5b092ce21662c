// The clipper against a plain sample-by-sample model of its two filters and its arctangent, bit for
// bit, on every kernel the processor runs: each filter in single precision adding its symmetric
// pairs of taps from the filter's ends inward, the baseline rounding every product and sum, the
// wider kernels fusing each multiply-add. Signals with short and long silences (a long one lets a
// stream settle, after which silence is answered without running the filters), blocks of uneven
// lengths, and many streams saturated side by side, some of them skipping blocks, cleared or
// settling while others run. And every kernel within the reference renders' tolerance of the
// clipper's arithmetic as first written, in double precision.

#include "KernelTestSupport.h"
#include "SoftClipper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Norvane::Processor;

namespace {

constexpr int kHistory = 32;
constexpr int kTaps = 66;

// The value `back` places before the n-th of values, zero before the first.
float Back(const std::vector<float>& values, std::size_t n, std::size_t back)
{
    return back > n ? 0.0f : values[n - back];
}

float MultiplyAdd(bool fused, float acc, float c, float x)
{
    if (fused)
        return std::fma(c, x, acc);
    const float product = c * x;
    return acc + product;
}

// Every input and both saturated phases since the start, with zeros before it.
class ReferenceClipper
{
public:
    explicit ReferenceClipper(bool fused) : mFused(fused) {}

    // The filters as the clipper's pairs of taps: the interpolation takes each pair of inputs a
    // (m + 1 back) and b (32 - m back) once as a sum and once as a difference, the decimation adds
    // the up-sampled values k and 65 - k back before weighting them; both from the filter's ends
    // inward.
    float Next(float sample)
    {
        const float* h = SoftClipper::Coefficients();
        const std::size_t n = mInputs.size();
        float sum = 0.0f;
        float difference = 0.0f;
        for (int m = 0; m < kHistory / 2; ++m)
        {
            const float a = Back(mInputs, n, 1 + m);
            const float b = Back(mInputs, n, kHistory - m);
            sum = MultiplyAdd(mFused, sum, (h[2 * m + 1] + h[2 * m + 2]) * 0.5f, a + b);
            difference = MultiplyAdd(mFused, difference, (h[2 * m + 1] - h[2 * m + 2]) * 0.5f, a - b);
        }
        mInputs.push_back(sample);
        mOdd.push_back(Saturate(sum + difference));
        mEven.push_back(Saturate(sum - difference));
        // The up-sampled stream, newest first: this sample's even phase, its odd phase, the previous
        // sample's even phase...
        const auto up = [&](int k) { return Back(k % 2 == 0 ? mEven : mOdd, n + 1, 1 + k / 2); };
        float out = 0.0f;
        for (int k = 0; k < kTaps / 2; ++k)
            out = MultiplyAdd(mFused, out, h[k], up(k) + up(kTaps - 1 - k));
        return out;
    }

private:
    bool mFused;
    std::vector<float> mInputs;
    std::vector<float> mOdd;
    std::vector<float> mEven;

    static float Saturate(float sum)
    {
        const float* table = AtanTable();
        const float v = 2.0f * sum;
        const float scaled = v * 819.2f;
        const float position = scaled + 8192.0f;
        float clamped = position >= 0.0f ? position : 0.0f;
        clamped = clamped >= static_cast<float>(kAtanTableSize - 2) ? static_cast<float>(kAtanTableSize - 2) : clamped;
        const int index = static_cast<int>(clamped);
        // Far outside the table the truncation overflows; its result is not used there.
        const float truncated = std::fabs(position) < 2e9f ? static_cast<float>(static_cast<int>(position)) : position;
        const float fraction = position - truncated;
        const float a = table[index];
        const float b = table[index + 1];
        const float step = (b - a) * fraction;
        const float inside = a + step;
        if (v >= 10.0f)
            return table[kAtanTableSize - 1];
        if (v < -10.0f)
            return table[0];
        return inside;
    }
};

// The clipper's arithmetic as first written: both filters with the taps in double precision,
// summed in double precision in plain order, the interpolated values rounded to float before the
// arctangent. The single-precision kernels must stay within the tolerance the engine's reference
// renders are held to.
class DoublePrecisionClipper
{
public:
    // The taps written out here, not taken from the clipper, so that a change of its own shows.
    DoublePrecisionClipper()
    {
        static constexpr double kFirstHalf[kTaps / 2] = {
            -0.000404385841527682, -0.000726230961160342, 4.83662115820775e-05,  0.00185822333490595,
            0.00247612221839208,   0.000295580321019466,  -0.0021763898660213,   -0.00086460752295453,
            0.00299427574780429,   0.00298724661574068,   -0.00242004509072902,  -0.00513120670083245,
            0.000826966198767658,  0.00728081524803676,   0.00237858278217639,   -0.00844812024045896,
            -0.00701133049168691,  0.00780981077931836,   0.0126821654423405,    -0.00440606640828357,
            -0.0184736139604669,   -0.00255584166515306,  0.0230506029365308,    0.0137314876882914,
            -0.0245846448923371,   -0.0298017110595947,   0.0204749146196215,    0.0523946745359997,
            -0.00572614119920118,  -0.0882307071001242,   -0.0374637061816171,   0.185831745443371,
            0.404464895440028};
        for (int k = 0; k < kTaps / 2; ++k)
            mTaps[k] = mTaps[kTaps - 1 - k] = kFirstHalf[k];
    }

    float Next(float sample)
    {
        const std::size_t n = mInputs.size();
        double odd = 0.0;
        double even = 0.0;
        for (int m = 0; m < kHistory; ++m)
        {
            const double x = Back(mInputs, n, 1 + m);
            odd += mTaps[2 * m + 1] * x;
            even += mTaps[2 * m + 2] * x;
        }
        mInputs.push_back(sample);
        mUp.push_back(Saturate(static_cast<float>(2.0 * odd)));
        mUp.push_back(Saturate(static_cast<float>(2.0 * even)));
        double out = 0.0;
        for (int k = 0; k < kTaps; ++k)
            out += mTaps[k] * Back(mUp, mUp.size(), 1 + k);
        return static_cast<float>(out);
    }

    // The filter's taps as they sum: even and odd halves alike.
    double HalfSum(int phase) const
    {
        double sum = 0.0;
        for (int k = phase; k < kTaps; k += 2)
            sum += mTaps[k];
        return sum;
    }

private:
    double mTaps[kTaps] = {};
    std::vector<float> mInputs;
    std::vector<float> mUp;

    static float Saturate(float value)
    {
        const float* table = AtanTable();
        if (value >= 10.0f)
            return table[kAtanTableSize - 1];
        if (value < -10.0f)
            return table[0];
        const float position = value * 819.2f + 8192.0f;
        const int index = std::min(static_cast<int>(position), kAtanTableSize - 2);
        const float fraction = position - static_cast<float>(static_cast<int>(position));
        return table[index] + (table[index + 1] - table[index]) * fraction;
    }
};

struct Stretch
{
    int mLength;
    float mAmplitude; // 0: silence
    bool mNegativeZero;
};

std::vector<float> Signal(const std::vector<Stretch>& stretches, double rate = 0.05)
{
    std::vector<float> signal;
    for (const Stretch& s : stretches)
        for (int n = 0; n < s.mLength; ++n)
        {
            const float tone = s.mAmplitude * static_cast<float>(std::sin(rate * static_cast<double>(signal.size())));
            signal.push_back(s.mAmplitude != 0.0f ? tone : (s.mNegativeZero ? -0.0f : 0.0f));
        }
    return signal;
}

void ExpectSameBits(const std::vector<float>& out, const std::vector<float>& expected)
{
    ASSERT_EQ(out.size(), expected.size());
    for (std::size_t n = 0; n < out.size(); ++n)
        ASSERT_EQ(std::bit_cast<std::uint32_t>(out[n]), std::bit_cast<std::uint32_t>(expected[n]))
            << "sample " << n << ": " << out[n] << " instead of " << expected[n];
}

class SoftClipperKernelTest : public testing::TestWithParam<SoftClipperKernel>
{
protected:
    void SetUp() override
    {
        if (!SoftClipper::Supports(GetParam()))
            GTEST_SKIP() << "this processor lacks the instructions of the " << KernelName(GetParam()) << " kernel";
    }

    bool Fused() const { return GetParam() != SoftClipperKernel::Baseline; }
};

} // namespace

TEST_P(SoftClipperKernelTest, MatchesThePlainFiltersBitForBitThroughSilences)
{
    const SoftClipperKernel kernel = GetParam();
    // A gap shorter than the filters' reach, a long one that settles the voice (of positive and of
    // negative zeros), loud stretches that saturate and quiet ones that do not.
    const std::vector<float> signal = Signal({{100, 3.0f, false},
                                              {10, 0.0f, false},
                                              {90, 0.2f, false},
                                              {300, 0.0f, true},
                                              {120, 20.0f, false},
                                              {250, 0.0f, false},
                                              {61, 0.01f, false},
                                              {200, 0.0f, true}});
    for (const int block : {44, 17, 3, 100})
    {
        SCOPED_TRACE(block);
        auto clipper = std::make_unique<SoftClipper>();
        SoftClipper::Setup(*clipper, 24);
        constexpr int kStream = 19;
        ReferenceClipper reference(Fused());
        std::vector<float> out = signal;
        bool settledInAGap = false;
        for (std::size_t at = 0; at < out.size(); at += static_cast<std::size_t>(block))
        {
            const auto count = static_cast<std::int64_t>(std::min<std::size_t>(block, out.size() - at));
            SoftClipper::ProcessWith(kernel, *clipper, out.data() + at, count, kStream);
            settledInAGap = settledInAGap || (at > 0 && SoftClipper::Settled(*clipper, kStream));
        }
        std::vector<float> expected;
        for (const float s : signal)
            expected.push_back(reference.Next(s));
        ExpectSameBits(out, expected);
        EXPECT_TRUE(settledInAGap);
        SoftClipper::Free(*clipper);
    }
}

// Each kernel against the double-precision filters: loud tones that saturate, quiet ones that do
// not, noise, and a step, all within -110 dBFS of full scale (the reference renders' peak
// tolerance).
TEST_P(SoftClipperKernelTest, StaysWithinTheRenderToleranceOfTheDoublePrecisionFilters)
{
    const SoftClipperKernel kernel = GetParam();
    const DoublePrecisionClipper taps;
    EXPECT_NEAR(taps.HalfSum(0), 0.5031617263817776, 1e-12);
    EXPECT_NEAR(taps.HalfSum(1), 0.5031617263817776, 1e-12);

    std::vector<float> signal = Signal({{400, 3.0f, false}, {300, 0.05f, false}, {400, 20.0f, false}}, 0.31);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> noise(-6.0f, 6.0f);
    for (int n = 0; n < 600; ++n)
        signal.push_back(noise(random));
    signal.insert(signal.end(), 200, 1.0f);
    signal.insert(signal.end(), 200, 0.0f);

    auto clipper = std::make_unique<SoftClipper>();
    SoftClipper::Setup(*clipper, 4);
    std::vector<float> out = signal;
    constexpr auto kBlock = static_cast<std::size_t>(kModuleBlockLength);
    for (std::size_t at = 0; at < out.size(); at += kBlock)
        SoftClipper::ProcessWith(kernel, *clipper, out.data() + at,
                                 static_cast<std::int64_t>(std::min(kBlock, out.size() - at)), 2);
    DoublePrecisionClipper reference;
    const double tolerance = std::pow(10.0, -110.0 / 20.0);
    double worst = 0.0;
    std::size_t worstAt = 0;
    for (std::size_t n = 0; n < signal.size(); ++n)
    {
        const double difference = std::fabs(static_cast<double>(out[n]) - reference.Next(signal[n]));
        if (difference > worst)
        {
            worst = difference;
            worstAt = n;
        }
    }
    EXPECT_LE(worst, tolerance) << "sample " << worstAt << " is " << 20.0 * std::log10(worst) << " dBFS away";
    SoftClipper::Free(*clipper);
}

// Forty streams, more than two groups of lanes: each stream's blocks come and go at random, some
// streams are cleared now and then, and each one's output is still what it would be alone.
TEST_P(SoftClipperKernelTest, StreamsSideBySideEachGiveTheirOwnBits)
{
    constexpr int kStreams = 40;
    constexpr int kBlocks = 60;
    constexpr int kBlock = static_cast<int>(kModuleBlockLength);
    auto clipper = std::make_unique<SoftClipper>();
    SoftClipper::Setup(*clipper, kStreams);
    std::mt19937 random(11);
    std::vector<std::vector<float>> inputs(kStreams);
    std::vector<std::vector<float>> outputs(kStreams);
    std::vector<ReferenceClipper> references(kStreams, ReferenceClipper(Fused()));
    std::vector<std::vector<float>> expected(kStreams);
    for (int s = 0; s < kStreams; ++s)
        inputs[s] = Signal({{kBlock * kBlocks / 3, 2.0f + 0.1f * static_cast<float>(s), false},
                            {kBlock * kBlocks / 3, 0.0f, false},
                            {kBlock * kBlocks / 3, 0.5f, false}},
                           0.01 + 0.003 * s);
    std::vector<std::size_t> read(kStreams, 0);
    for (int b = 0; b < kBlocks; ++b)
    {
        std::vector<std::vector<float>> blocks(kStreams);
        for (int s = 0; s < kStreams; ++s)
        {
            const int draw = static_cast<int>(random() % 10);
            if (draw == 0)
                continue; // this stream skips the block: its history waits
            if (draw == 1 && b > 0)
            {
                SoftClipper::ClearVoice(*clipper, s);
                references[s] = ReferenceClipper(Fused());
            }
            blocks[s].assign(inputs[s].begin() + static_cast<std::ptrdiff_t>(read[s]),
                             inputs[s].begin() + static_cast<std::ptrdiff_t>(read[s] + kBlock));
            for (const float x : blocks[s])
                expected[s].push_back(references[s].Next(x));
            read[s] += kBlock;
            SoftClipper::Queue(*clipper, blocks[s].data(), kBlock, s);
        }
        SoftClipper::RunWith(GetParam(), *clipper);
        for (int s = 0; s < kStreams; ++s)
            outputs[s].insert(outputs[s].end(), blocks[s].begin(), blocks[s].end());
    }
    for (int s = 0; s < kStreams; ++s)
    {
        SCOPED_TRACE("stream " + std::to_string(s));
        ExpectSameBits(outputs[s], expected[s]);
    }
    SoftClipper::Free(*clipper);
}

INSTANTIATE_TEST_SUITE_P(Kernels, SoftClipperKernelTest, testing::ValuesIn(Norvane::Processor::Testing::kAllKernels),
                         Norvane::Processor::Testing::KernelName);

TEST(SoftClipperReferenceTest, AVoiceSettlesOnlyWhenItsWholeHistoryIsZero)
{
    auto clipper = std::make_unique<SoftClipper>();
    SoftClipper::Setup(*clipper, 32);
    EXPECT_TRUE(SoftClipper::Settled(*clipper, 0));
    std::vector<float> block(kModuleBlockLength, 0.5f);
    SoftClipper::Process(*clipper, block.data(), kModuleBlockLength, 0);
    EXPECT_FALSE(SoftClipper::Settled(*clipper, 0));
    EXPECT_TRUE(SoftClipper::Settled(*clipper, 1));

    // One silent block leaves inputs within the filters' reach; the output still rings.
    std::fill(block.begin(), block.end(), 0.0f);
    SoftClipper::Process(*clipper, block.data(), kModuleBlockLength, 0);
    EXPECT_FALSE(SoftClipper::Settled(*clipper, 0));
    EXPECT_NE(block.front(), 0.0f);
    for (int b = 0; b < 3; ++b)
    {
        std::fill(block.begin(), block.end(), 0.0f);
        SoftClipper::Process(*clipper, block.data(), kModuleBlockLength, 0);
    }
    EXPECT_TRUE(SoftClipper::Settled(*clipper, 0));

    // A NaN is not silence: it goes through the filters.
    block[5] = std::nanf("");
    SoftClipper::Process(*clipper, block.data(), kModuleBlockLength, 0);
    EXPECT_FALSE(SoftClipper::Settled(*clipper, 0));

    SoftClipper::ClearVoice(*clipper, 0);
    EXPECT_TRUE(SoftClipper::Settled(*clipper, 0));
    SoftClipper::Free(*clipper);
}
