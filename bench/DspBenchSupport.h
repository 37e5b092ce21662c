#pragma once

// Shared pieces of the engine module benchmarks: a test signal and the flush-to-zero switch.

#include <pmmintrin.h>
#include <xmmintrin.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace DspBench {

constexpr double kRate = 48000.0;
constexpr int kBlock = 44;
// 30 s of blocks: the length of the decaying tails.
constexpr int kTailBlocks = static_cast<int>(30.0 * kRate / kBlock);

// Sets FTZ and DAZ for the scope of one benchmark only.
class FlushToZero
{
public:
    explicit FlushToZero(bool on) : mSaved(_mm_getcsr())
    {
        if (on)
            _mm_setcsr(mSaved | _MM_FLUSH_ZERO_ON | _MM_DENORMALS_ZERO_ON);
        else
            _mm_setcsr(mSaved & ~(_MM_FLUSH_ZERO_ON | _MM_DENORMALS_ZERO_ON));
    }
    ~FlushToZero() { _mm_setcsr(mSaved); }

private:
    unsigned mSaved;
};

inline std::vector<float> Noise(std::size_t n)
{
    std::vector<float> v(n);
    double x = 0.3;
    for (float& s : v)
    {
        x = 3.99 * x * (1.0 - x);
        s = static_cast<float>(x - 0.5);
    }
    return v;
}

// ns per processed sample (and voice, where a benchmark multiplies in the voices).
inline benchmark::Counter PerSample(double samples)
{
    return benchmark::Counter(samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace DspBench
