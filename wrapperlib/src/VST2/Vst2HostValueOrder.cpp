#include "VST2/Vst2HostValueOrder.h"

namespace Norvane::WrapperLib {

void Vst2HostValueOrder::Resize(std::size_t count)
{
    mNumbers = std::make_unique<Numbers[]>(count);
    mCount = count;
}

std::atomic<Vst2HostValueOrder::WindowHook> Vst2HostValueOrder::sWindowHook{nullptr};

void Vst2HostValueOrder::SetWindowHookForTests(WindowHook hook)
{
    sWindowHook.store(hook, std::memory_order_release);
}

std::uint64_t Vst2HostValueOrder::Set(std::size_t index, std::atomic<bool>& pending)
{
    const std::uint64_t number = index < mCount ? mNumbers[index].mSet.fetch_add(1, std::memory_order_acq_rel) + 1 : 0;
    if (const WindowHook hook = sWindowHook.load(std::memory_order_acquire))
        hook(index);
    pending.store(true, std::memory_order_release);
    return number;
}

namespace {

// Raises the number to at least this one: a load's number, stored on the message thread, is not
// taken back by an older host value the audio thread takes meanwhile.
void RaiseTo(std::atomic<std::uint64_t>& number, std::uint64_t at)
{
    std::uint64_t seen = number.load(std::memory_order_relaxed);
    while (seen < at && !number.compare_exchange_weak(seen, at, std::memory_order_acq_rel, std::memory_order_relaxed))
    {
    }
}

} // namespace

bool Vst2HostValueOrder::Take(std::size_t index, std::uint64_t number)
{
    if (index >= mCount || number == 0)
        return true;
    Numbers& numbers = mNumbers[index];
    if (number <= numbers.mLoaded.load(std::memory_order_acquire))
        return false;
    RaiseTo(numbers.mTaken, number);
    return true;
}

void Vst2HostValueOrder::Moved(std::size_t index)
{
    if (index >= mCount)
        return;
    Numbers& numbers = mNumbers[index];
    numbers.mTakenAtMove.store(numbers.mTaken.load(std::memory_order_relaxed), std::memory_order_release);
}

bool Vst2HostValueOrder::MoveSupersedes(std::size_t index)
{
    if (index >= mCount)
        return false;
    Numbers& numbers = mNumbers[index];
    const std::uint64_t set = numbers.mSet.load(std::memory_order_acquire);
    // Moves reach the controller in the order the processor applied them, the last one's number
    // stored last: a newer move's number read for an older move lets that one through only when the
    // newer one, delivered next, supersedes the same values.
    if (numbers.mTakenAtMove.load(std::memory_order_acquire) != set)
        return false;
    numbers.mSuperseded.store(set, std::memory_order_release);
    return true;
}

std::uint64_t Vst2HostValueOrder::EditSupersedes(std::size_t index)
{
    if (index >= mCount)
        return 0;
    Numbers& numbers = mNumbers[index];
    // Counted as a value set: a move already applied, its number taken before the edit's, no longer
    // matches the count and is judged older.
    const std::uint64_t number = numbers.mSet.fetch_add(1, std::memory_order_acq_rel) + 1;
    RaiseTo(numbers.mSuperseded, number);
    return number;
}

void Vst2HostValueOrder::LoadGoes(std::size_t index)
{
    if (index >= mCount)
        return;
    Numbers& numbers = mNumbers[index];
    const std::uint64_t number = numbers.mSet.fetch_add(1, std::memory_order_acq_rel) + 1;
    RaiseTo(numbers.mLoaded, number);
    RaiseTo(numbers.mSuperseded, number);
}

void Vst2HostValueOrder::LoadTaken(std::size_t index)
{
    if (index >= mCount)
        return;
    Numbers& numbers = mNumbers[index];
    RaiseTo(numbers.mTaken, numbers.mLoaded.load(std::memory_order_acquire));
}

void Vst2HostValueOrder::Loaded(std::size_t index)
{
    LoadGoes(index);
    LoadTaken(index);
}

bool Vst2HostValueOrder::IsSuperseded(std::size_t index, std::uint64_t number) const
{
    return index < mCount && number != 0 && number <= mNumbers[index].mSuperseded.load(std::memory_order_acquire);
}

} // namespace Norvane::WrapperLib
