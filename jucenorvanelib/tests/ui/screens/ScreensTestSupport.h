#pragma once

// What the screen tests share about the store's parameters: a parameter's range in its own unit,
// and its value in that unit as the store's linear mapping gives it.

#include "ui/ParamBindingTestSupport.h"

#include <cstdint>

namespace ScreensTest {

inline void SetRange(UiTest::ParamStore& store, std::uint32_t id, float min, float max)
{
    store.mParams[id].mMin = min;
    store.mParams[id].mMax = max;
}

inline float RealValue(UiTest::ParamStore& store, std::uint32_t id)
{
    const UiTest::StoredParam& p = store.mParams[id];
    return p.mMin + (p.mMax - p.mMin) * p.mValue;
}

} // namespace ScreensTest
