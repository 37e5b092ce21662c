#pragma once

#include <cstdint>
#include <memory>

struct fftwf_plan_s;

// Forward real FFT of the spectrum displays. The spectrum comes in the packed CCS layout:
// for a transform of N points, N + 2 floats holding bins 0 to N/2 as (re, im) pairs, with the
// imaginary parts of bins 0 and N/2 always 0. The transform is unscaled: bin k is the plain
// sum of x(n) e^(-2 pi i k n / N).
//
// Setting up (construction, Init) plans the transform and is not real-time safe; Forward
// allocates nothing. An object belongs to one thread.
class RealFFT
{
public:
    // Size 0: not set up, Forward must not be called.
    RealFFT() = default;
    // A size that is not a power of two is served by the largest power of two below it.
    explicit RealFFT(std::uint64_t size);
    ~RealFFT();

    RealFFT(const RealFFT&) = delete;
    RealFFT& operator=(const RealFFT&) = delete;
    RealFFT(RealFFT&& other) noexcept;
    RealFFT& operator=(RealFFT&& other) noexcept;

    // Sets the size and prepares the transform for it, releasing what an earlier size used.
    void Init(std::uint64_t size);

    // The size as it was set.
    std::uint64_t GetSize() const { return mSize; }
    // Base-2 logarithm of the transform size.
    int GetOrder() const { return mOrder; }
    // Number of input samples each transform reads (the spectrum has this many plus 2 floats).
    std::uint64_t GetTransformSize() const { return mSize == 0 ? 0 : std::uint64_t{1} << mOrder; }

    // input: GetTransformSize() floats; output: GetTransformSize() + 2 floats. Any alignment
    // works; buffers FFTW would not take directly go through the object's own aligned ones.
    void Forward(const float* input, float* output) noexcept;

private:
    struct FftwFree
    {
        void operator()(void* memory) const noexcept;
    };
    struct PlanDestroy
    {
        void operator()(fftwf_plan_s* plan) const noexcept;
    };
    using Buffer = std::unique_ptr<float, FftwFree>;

    void Release() noexcept;

    std::uint64_t mSize = 0;
    int mOrder = 0;
    Buffer mInput;
    Buffer mOutput;
    std::unique_ptr<fftwf_plan_s, PlanDestroy> mPlan;
};
