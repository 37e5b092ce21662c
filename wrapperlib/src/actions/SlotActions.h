#pragma once

#include "actions/IParamAction.h"
#include "actions/PolyLimiter.h"
#include "actions/SamplesManager.h"
#include "actions/SlotValueConverter.h"

#include <memory>
#include <vector>

namespace Norvane::WrapperLib {

class EngineCache;

// Everything one slot's actions description built, owned together so that a slot holds either all
// of it or none of it. Emptying deletes the actions back to front, as they were built.
struct SlotActions
{
    SlotActions() = default;
    SlotActions(SlotActions&&) noexcept = default;
    SlotActions& operator=(SlotActions&& other) noexcept;
    ~SlotActions() { Clear(); }

    void Clear();
    bool IsEmpty() const { return mActions.empty() && !mSamplesManager; }
    // The slot's engine-cache rule; null when its description has none.
    const EngineCache* FindEngineCache() const;

    // In description order; the samples manager is kept apart because widgets reach it directly.
    std::vector<std::unique_ptr<IParamAction>> mActions;
    std::unique_ptr<SamplesManager> mSamplesManager;
    PolyLimiter mPolyLimiter;
    SlotValueConverter mValueConverter;
};

} // namespace Norvane::WrapperLib
