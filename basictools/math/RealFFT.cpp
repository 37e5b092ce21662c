/*
 * Plans a single-precision FFTW transform once and then runs it on whatever arrays the caller
 * passes. Init rounds the size down to a power of two and builds the plan around two buffers the
 * object owns; Forward executes that plan on the caller's arrays directly or goes through those
 * buffers. Planning and plan destruction in all objects go through one mutex, while execution
 * takes no lock.
 */
#include "RealFFT.h"

#include <fftw3.h>

#include <algorithm>
#include <bit>
#include <mutex>
#include <new>
#include <stdexcept>
#include <utility>

namespace {

// FFTW's planner and plan destruction share global state; only execution is thread-safe.
std::mutex& PlannerMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Half-open ranges, so arrays that merely touch do not overlap. std::less gives a valid order even
// for pointers into unrelated arrays, where a plain < is unspecified.
bool Overlap(const float* a, std::size_t aCount, const float* b, std::size_t bCount)
{
    return std::less<>{}(a, b + bCount) && std::less<>{}(b, a + aCount);
}

} // namespace

void RealFFT::FftwFree::operator()(void* memory) const noexcept
{
    fftwf_free(memory);
}

void RealFFT::PlanDestroy::operator()(fftwf_plan_s* plan) const noexcept
{
    std::lock_guard lock(PlannerMutex());
    fftwf_destroy_plan(plan);
}

RealFFT::RealFFT(std::uint64_t size)
{
    if (size != 0)
        Init(size);
}

RealFFT::~RealFFT() = default;

// Zeroing the source's size makes its GetTransformSize() 0, so a later Forward on it returns
// before touching the null plan.
RealFFT::RealFFT(RealFFT&& other) noexcept
    : mSize(std::exchange(other.mSize, 0))
    , mOrder(std::exchange(other.mOrder, 0))
    , mInput(std::move(other.mInput))
    , mOutput(std::move(other.mOutput))
    , mPlan(std::move(other.mPlan))
{
}

RealFFT& RealFFT::operator=(RealFFT&& other) noexcept
{
    if (this != &other)
    {
        Release();
        mSize = std::exchange(other.mSize, 0);
        mOrder = std::exchange(other.mOrder, 0);
        mInput = std::move(other.mInput);
        mOutput = std::move(other.mOutput);
        mPlan = std::move(other.mPlan);
    }
    return *this;
}

void RealFFT::Release() noexcept
{
    mPlan.reset();
    mOutput.reset();
    mInput.reset();
    mSize = 0;
    mOrder = 0;
}

void RealFFT::Init(std::uint64_t size)
{
    Release();
    if (size == 0)
        return;

    // Exact integer form of the truncated base-2 logarithm.
    const int order = std::bit_width(size) - 1;
    // Size 1000 has bit width 10, so order 9 and 512 points; mSize still keeps 1000.
    const std::uint64_t points = std::uint64_t{1} << order;
    if (points > std::uint64_t{1} << 30)
        throw std::length_error("RealFFT size too large");

    const auto count = static_cast<std::size_t>(points);
    Buffer input(fftwf_alloc_real(count));
    Buffer output(fftwf_alloc_real(count + 2));
    if (!input || !output)
        throw std::bad_alloc();
    std::fill_n(input.get(), count, 0.0f);
    std::fill_n(output.get(), count + 2, 0.0f);

    fftwf_plan plan = nullptr;
    {
        std::lock_guard lock(PlannerMutex());
        plan = fftwf_plan_dft_r2c_1d(static_cast<int>(points), input.get(),
                                     reinterpret_cast<fftwf_complex*>(output.get()), FFTW_ESTIMATE);
    }
    if (!plan)
        throw std::runtime_error("RealFFT: FFTW could not plan the transform");

    // Members are set only after everything that can throw, so a failed Init leaves the object
    // empty, with size 0. Moving the buffers keeps their addresses, which the plan refers to.
    mPlan.reset(plan);
    mInput = std::move(input);
    mOutput = std::move(output);
    mSize = size;
    mOrder = order;
}

void RealFFT::Forward(const float* input, float* output) noexcept
{
    const auto count = static_cast<std::size_t>(GetTransformSize());
    if (count == 0)
        return;

    // A plan runs on other arrays only when they share the planned arrays' alignment and do
    // not overlap (the plan is out of place).
    const bool direct = fftwf_alignment_of(const_cast<float*>(input)) == 0 && fftwf_alignment_of(output) == 0 &&
                        !Overlap(input, count, output, count + 2);
    if (direct)
    {
        fftwf_execute_dft_r2c(mPlan.get(), const_cast<float*>(input), reinterpret_cast<fftwf_complex*>(output));
    }
    else
    {
        // The input is copied out completely before the output is written, so overlapping caller
        // arrays work here.
        std::copy_n(input, count, mInput.get());
        fftwf_execute(mPlan.get());
        std::copy_n(mOutput.get(), count + 2, output);
    }
    // FFTW leaves the imaginary parts of the first and last bins as it computed them; the layout
    // promises zeros there.
    output[1] = 0.0f;
    output[count + 1] = 0.0f;
}
