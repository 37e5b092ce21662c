/*
 * Records per index the value the host is known to hold, with flags for whether one is known,
 * still stands as restored or is owed to the host. Set, Read and Told all go through Store, and
 * only Set also settles what is owed. Until Resize has run mCount is 0, and the calls that take an
 * index do nothing or answer false.
 */
#include "VST2/Vst2HostCopy.h"

#include <algorithm>
#include <cmath>

namespace Norvane::WrapperLib {

bool Vst2HostCopy::SameAsText(float a, float b)
{
    // Six significant digits keep a value to half a unit of its sixth digit (5e-6 of it at most),
    // and the text read back is rounded to a float once more.
    const float magnitude = std::max(std::fabs(a), std::fabs(b));
    // The bound grows with the larger value: 0.5 and 0.500002 differ by 2e-6, under 3e-6, and
    // count as the same.
    return std::fabs(a - b) <= 6e-6f * magnitude;
}

void Vst2HostCopy::Resize(std::size_t count)
{
    mEntries = std::make_unique<Entry[]>(count);
    mCount = count;
}

void Vst2HostCopy::Store(std::size_t index, float value)
{
    if (index >= mCount)
        return;
    // The value goes in before the flag is released, so a HoldsOtherThan that sees known set
    // cannot read the initial 0.
    mEntries[index].value.store(value, std::memory_order_relaxed);
    mEntries[index].known.store(true, std::memory_order_release);
}

void Vst2HostCopy::Set(std::size_t index, float value)
{
    Store(index, value);
    if (index < mCount)
        mEntries[index].owed.store(false, std::memory_order_relaxed);
}

void Vst2HostCopy::Read(std::size_t index, float value)
{
    Store(index, value);
}

void Vst2HostCopy::Told(std::size_t index, float value)
{
    Store(index, value);
}

bool Vst2HostCopy::HoldsOtherThan(std::size_t index, float now, Question question) const
{
    if (index >= mCount || !mEntries[index].known.load(std::memory_order_acquire))
        return false;
    const float held = mEntries[index].value.load(std::memory_order_relaxed);
    return question.evenBelowText ? held != now : !SameAsText(held, now);
}

void Vst2HostCopy::MarkRestored()
{
    for (std::size_t i = 0; i < mCount; ++i)
        mEntries[i].restored.store(true, std::memory_order_relaxed);
}

bool Vst2HostCopy::IsRestored(std::size_t index) const
{
    return index < mCount && mEntries[index].restored.load(std::memory_order_relaxed);
}

void Vst2HostCopy::ClearRestored(std::size_t index)
{
    if (index < mCount)
        mEntries[index].restored.store(false, std::memory_order_relaxed);
}

void Vst2HostCopy::Owe(std::size_t index)
{
    if (index < mCount)
        mEntries[index].owed.store(true, std::memory_order_relaxed);
}

bool Vst2HostCopy::TakeOwed(std::size_t index)
{
    // Reading and clearing in one exchange lets a single caller take each debt.
    return index < mCount && mEntries[index].owed.exchange(false, std::memory_order_relaxed);
}

} // namespace Norvane::WrapperLib
