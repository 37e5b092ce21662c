#include "NorvaneProcessor/OutputMessageArena.h"

#include <stdexcept>

namespace Norvane::WrapperLib {

OutputMessageArena::OutputMessageArena()
    : OutputMessageArena(Sizes{})
{
}

OutputMessageArena::OutputMessageArena(Sizes sizes)
    : mSizes(sizes)
    , mBlock(std::make_unique<std::byte[]>(sizes.mMain + sizes.mMaxPayload + 1))
{
}

std::byte* OutputMessageArena::Take(std::uint64_t size)
{
    if (size > mSizes.mMaxPayload)
        return nullptr;
    const std::uint64_t read = mRead.load(std::memory_order_acquire);
    std::uint64_t start = 0;
    if (mWrite < read)
    {
        // Wrapped: the free room ends where the oldest payload starts; never touch it.
        if (mWrite > mSizes.mMain || mWrite + size >= read)
            return nullptr;
        start = mWrite;
    }
    else if (mWrite <= mSizes.mMain)
    {
        start = mWrite;
    }
    else
    {
        if (read <= size)
            return nullptr;
        start = 0;
    }
    mWrite = start + size;
    return mBlock.get() + start;
}

const std::byte* OutputMessageArena::ExpectedPayload() const
{
    const std::uint64_t read = mRead.load(std::memory_order_relaxed);
    return read <= mSizes.mMain ? mBlock.get() + read : mBlock.get();
}

void OutputMessageArena::Release(const std::byte* payload, std::uint64_t size)
{
    const std::uint64_t read = mRead.load(std::memory_order_relaxed);
    if (payload != ExpectedPayload())
        throw std::logic_error("double free");
    mRead.store(read <= mSizes.mMain ? read + size : size, std::memory_order_release);
}

void OutputMessageArena::Reset()
{
    mWrite = 0;
    mRead.store(0, std::memory_order_release);
}

} // namespace Norvane::WrapperLib
