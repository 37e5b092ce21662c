#pragma once

#include "Macros/MappingRecords.h"

#include <cmath>
#include <cstdint>

namespace Norvane::WrapperLib::MappingCurveEvaluation {

// The contribution of one mapping: the source value through the curve, times the signed amount
// 2·amount − 1. readSource(id) gives a source's value, read(id) any other parameter's float; the
// same code serves the message thread (the controller's values) and the audio thread (lock-free
// reads), so both agree to the bit.
template <class ReadSource, class ReadFloat>
float Contribution(const MappingEntry& entry, bool toggleDestination, ReadSource&& readSource, ReadFloat&& read)
{
    if (entry.mSourceId == -1 || entry.mAmountId == -1)
        return 0.0f;
    const float factor = 2.0f * read(entry.mAmountId) - 1.0f;
    float x = entry.mSourceValue;
    if (x == -1.0f || std::isnan(x))
        x = readSource(entry.mSourceId);

    const MappingCurve& curve = entry.mCurve;
    float y = x;
    if (!curve.mXPointIds.empty())
    {
        const float lastActive = curve.mLastActivePointId != -1 ? read(curve.mLastActivePointId) : 0.0f;
        const std::size_t k = curve.LastActivePoint(lastActive);
        for (std::size_t i = 0; i < k && i + 1 < curve.mXPointIds.size() && i + 1 < curve.mYPointIds.size(); ++i)
        {
            const float x0 = read(curve.mXPointIds[i]);
            const float x1 = read(curve.mXPointIds[i + 1]);
            if (x0 == x1)
                continue;
            const float y0 = read(curve.mYPointIds[i]);
            const float y1 = read(curve.mYPointIds[i + 1]);
            if (x0 <= x && x < x1)
                y = toggleDestination ? y0 : (x - x0) * (y1 - y0) / (x1 - x0) + y0;
            else if (x == 1.0f && x1 == 1.0f)
                y = y1;
        }
    }
    return y * factor;
}

} // namespace Norvane::WrapperLib::MappingCurveEvaluation
