/*
 * Points a lookup table at borrowed or owned samples and derives the scale, offset and bounds that
 * Lookup reads.
 */
#include "RangeTable.h"

#include <cmath>

namespace Norvane::Processor {

bool RangeTable::Borrow(const TableHandover& handover)
{
    // A refused handover leaves the current table in use.
    if (!handover.mData || handover.mSize < 2 || !(handover.mUpper > handover.mLower))
        return false;
    mOwned.reset();
    SetLayout(handover.mData, handover.mSize, handover.mLower, handover.mUpper);
    return true;
}

void RangeTable::Release()
{
    *this = RangeTable{};
}

void RangeTable::SetLayout(const float* data, std::int64_t size, float lower, float upper)
{
    mData = data;
    mLastIndex = static_cast<int>(size - 1);
    mScale = static_cast<float>(static_cast<double>(size) / (static_cast<double>(upper) - lower));
    mOffset = -lower * mScale;
    mLower = lower;
    // Size 4 over 0 to 1: scale 4, mUpper 0.75, the last entry's input.
    mUpper = static_cast<float>(lower + mLastIndex / static_cast<double>(mScale));
}

} // namespace Norvane::Processor
