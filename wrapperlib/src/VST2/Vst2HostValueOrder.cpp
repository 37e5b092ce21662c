#include "VST2/Vst2HostValueOrder.h"

namespace Norvane::WrapperLib {

void Vst2HostValueOrder::Resize(std::size_t count)
{
    mNumbers = std::make_unique<Numbers[]>(count);
    mCount = count;
}

std::uint64_t Vst2HostValueOrder::Set(std::size_t index)
{
    if (index >= mCount)
        return 0;
    return mNumbers[index].mSet.fetch_add(1, std::memory_order_acq_rel) + 1;
}

void Vst2HostValueOrder::Taken(std::size_t index, std::uint64_t number)
{
    if (index >= mCount || number == 0)
        return;
    mNumbers[index].mTaken.store(number, std::memory_order_release);
}

bool Vst2HostValueOrder::MoveSupersedes(std::size_t index)
{
    if (index >= mCount)
        return false;
    Numbers& numbers = mNumbers[index];
    const std::uint64_t set = numbers.mSet.load(std::memory_order_acquire);
    if (numbers.mTaken.load(std::memory_order_acquire) != set)
        return false;
    numbers.mSuperseded.store(set, std::memory_order_release);
    return true;
}

bool Vst2HostValueOrder::IsSuperseded(std::size_t index, std::uint64_t number) const
{
    return index < mCount && number != 0 && number <= mNumbers[index].mSuperseded.load(std::memory_order_acquire);
}

} // namespace Norvane::WrapperLib
