#pragma once

#include <cstdint>
#include <memory>

namespace Norvane::Processor {

// A table of a function over an input range as another part of the engine hands it over: entry i
// holds f(lower + i * (upper - lower) / size).
struct TableHandover
{
    const float* mData = nullptr;
    std::int64_t mSize = 0;
    float mLower = 0.0f;
    float mUpper = 0.0f;
};

// A lookup table read with linear interpolation at x * scale + offset and clamped to its first
// and last entries, either built here or borrowed from the engine's shared tables.
// Thread: Build (which allocates), Borrow and Release inside the owning module's Setup and Free, on the
// engine's set-up calls; Lookup on the audio thread, where it never allocates, locks or waits.
class RangeTable
{
public:
    static constexpr int kDefaultSize = 8192;

    // Builds f over [lower, upper) in kDefaultSize entries.
    template <typename Function>
    void Build(Function f, double lower, double upper)
    {
        mOwned = std::make_unique<float[]>(kDefaultSize);
        const double step = (upper - lower) / kDefaultSize;
        for (int i = 0; i < kDefaultSize; ++i)
            mOwned[i] = static_cast<float>(f(lower + i * step));
        SetLayout(mOwned.get(), kDefaultSize, static_cast<float>(lower), static_cast<float>(upper));
    }

    // Uses a table owned elsewhere; false when the handover is unusable.
    bool Borrow(const TableHandover& handover);

    void Release();

    bool IsOwned() const { return mOwned != nullptr; }
    bool IsValid() const { return mData != nullptr; }

    float Lookup(float x) const
    {
        if (!(x >= mLower)) // NaN reads the first entry too
            return mData[0];
        if (x >= mUpper)
            return mData[mLastIndex];
        const float position = x * mScale + mOffset;
        int index = static_cast<int>(position);
        if (index >= mLastIndex) // rounding at the upper bound
            index = mLastIndex - 1;
        const float frac = position - static_cast<float>(index);
        return mData[index] + (mData[index + 1] - mData[index]) * frac;
    }

private:
    void SetLayout(const float* data, std::int64_t size, float lower, float upper);

    const float* mData = nullptr;
    int mLastIndex = 0;
    float mScale = 0.0f;
    float mOffset = 0.0f;
    float mLower = 0.0f;
    float mUpper = 0.0f; // the input that reaches the last entry; interpolation never reads past it
    std::unique_ptr<float[]> mOwned;
};

} // namespace Norvane::Processor
