// The clipper against a plain sample-by-sample model of its two filters and its arctangent, bit for
// bit, over signals with short and long silences (a long one lets the voice settle, after which
// silence is answered without running the filters) and blocks of uneven lengths, on every kernel the
// processor runs.

#include "KernelTestSupport.h"
#include "SoftClipper.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace Norvane::Processor;

namespace {

constexpr int kHistory = 32;

// Every input and both saturated phases since the start, with zeros before it.
class ReferenceClipper
{
public:
    float Next(float sample)
    {
        mInputs.push_back(sample);
        const std::size_t n = mInputs.size() - 1;
        const double* h = SoftClipper::Coefficients();
        double odd = 0.0;
        double even = 0.0;
        for (std::size_t m = 0; m < kHistory; ++m)
        {
            const double x = Input(n, 1 + m);
            odd += h[2 * m + 1] * x;
            even += h[2 * m + 2] * x;
        }
        mOdd.push_back(Saturate(odd));
        mEven.push_back(Saturate(even));
        double sum = 0.0;
        for (std::size_t k = 0; k < 66; ++k)
            sum += h[k] * Phase(k % 2 == 0 ? mEven : mOdd, n, k / 2);
        return static_cast<float>(sum);
    }

private:
    std::vector<double> mInputs;
    std::vector<double> mOdd;
    std::vector<double> mEven;

    double Input(std::size_t n, std::size_t back) const { return back > n ? 0.0 : mInputs[n - back]; }

    static double Phase(const std::vector<double>& values, std::size_t n, std::size_t back)
    {
        return back > n ? 0.0 : values[n - back];
    }

    static double Saturate(double sum)
    {
        const float* table = AtanTable();
        const float v = static_cast<float>(2.0 * sum);
        const float position = v * 819.2f + 8192.0f;
        float clamped = position >= 0.0f ? position : 0.0f;
        clamped = clamped >= static_cast<float>(kAtanTableSize - 2) ? static_cast<float>(kAtanTableSize - 2) : clamped;
        const int index = static_cast<int>(clamped);
        const float truncated = static_cast<float>(static_cast<int>(position));
        const float floor = truncated > position ? truncated - 1.0f : truncated;
        const float fraction = position - floor;
        const float a = table[index];
        const float b = table[index + 1];
        const float inside = a + (b - a) * fraction;
        if (v >= 10.0f)
            return table[kAtanTableSize - 1];
        if (v < -10.0f)
            return table[0];
        return inside;
    }
};

struct Stretch
{
    int mLength;
    float mAmplitude; // 0: silence
    bool mNegativeZero;
};

std::vector<float> Signal(const std::vector<Stretch>& stretches)
{
    std::vector<float> signal;
    for (const Stretch& s : stretches)
        for (int n = 0; n < s.mLength; ++n)
        {
            const float tone = s.mAmplitude * static_cast<float>(std::sin(0.05 * static_cast<double>(signal.size())));
            signal.push_back(s.mAmplitude != 0.0f ? tone : (s.mNegativeZero ? -0.0f : 0.0f));
        }
    return signal;
}

class SoftClipperKernelTest : public testing::TestWithParam<SoftClipperKernel>
{
};

} // namespace

TEST_P(SoftClipperKernelTest, MatchesThePlainFiltersBitForBitThroughSilences)
{
    const SoftClipperKernel kernel = GetParam();
    if (!SoftClipper::Supports(kernel))
        GTEST_SKIP() << "this processor lacks the instructions of the kernel";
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
        SoftClipper::Setup(*clipper, 44100);
        constexpr int kVoice = 3;
        ReferenceClipper reference;
        std::vector<float> out = signal;
        bool settledInAGap = false;
        for (std::size_t at = 0; at < out.size(); at += static_cast<std::size_t>(block))
        {
            const auto count = static_cast<std::int64_t>(std::min<std::size_t>(block, out.size() - at));
            SoftClipper::ProcessWith(kernel, *clipper, out.data() + at, count, kVoice);
            settledInAGap = settledInAGap || (at > 0 && clipper->mSettled[kVoice]);
        }
        for (std::size_t n = 0; n < out.size(); ++n)
        {
            const float expected = reference.Next(signal[n]);
            ASSERT_EQ(std::bit_cast<std::uint32_t>(out[n]), std::bit_cast<std::uint32_t>(expected)) << "sample " << n;
        }
        EXPECT_TRUE(settledInAGap);
        SoftClipper::Free(*clipper);
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, SoftClipperKernelTest, testing::ValuesIn(Norvane::Processor::Testing::kAllKernels),
                         Norvane::Processor::Testing::KernelName);

TEST(SoftClipperReferenceTest, AVoiceSettlesOnlyWhenItsWholeHistoryIsZero)
{
    auto clipper = std::make_unique<SoftClipper>();
    SoftClipper::Setup(*clipper, 48000);
    EXPECT_TRUE(clipper->mSettled[0]);
    std::vector<float> block(kModuleBlockLength, 0.5f);
    SoftClipper::Process(*clipper, block.data(), kModuleBlockLength, 0);
    EXPECT_FALSE(clipper->mSettled[0]);
    EXPECT_TRUE(clipper->mSettled[1]);

    // One silent block leaves inputs within the filters' reach; the output still rings.
    std::fill(block.begin(), block.end(), 0.0f);
    SoftClipper::Process(*clipper, block.data(), kModuleBlockLength, 0);
    EXPECT_FALSE(clipper->mSettled[0]);
    EXPECT_NE(block.front(), 0.0f);
    for (int b = 0; b < 3; ++b)
    {
        std::fill(block.begin(), block.end(), 0.0f);
        SoftClipper::Process(*clipper, block.data(), kModuleBlockLength, 0);
    }
    EXPECT_TRUE(clipper->mSettled[0]);

    // A NaN is not silence: it goes through the filters.
    block[5] = std::nanf("");
    SoftClipper::Process(*clipper, block.data(), kModuleBlockLength, 0);
    EXPECT_FALSE(clipper->mSettled[0]);

    SoftClipper::ClearVoice(*clipper, 0);
    EXPECT_TRUE(clipper->mSettled[0]);
    SoftClipper::Free(*clipper);
}
