/*
 * Empties a slot's actions in one fixed order, which move assignment and destruction both go
 * through, and searches them by type.
 */
#include "actions/SlotActions.h"

#include "actions/EngineCache.h"

namespace Norvane::WrapperLib {

SlotActions& SlotActions::operator=(SlotActions&& other) noexcept
{
    if (this != &other)
    {
        // Without this, the vector's move assignment would delete the old actions in an
        // unspecified order.
        Clear();
        mActions = std::move(other.mActions);
        mSamplesManager = std::move(other.mSamplesManager);
        mPolyLimiter = std::move(other.mPolyLimiter);
        mValueConverter = other.mValueConverter;
    }
    return *this;
}

void SlotActions::Clear()
{
    while (!mActions.empty())
        mActions.pop_back();
    mSamplesManager.reset();
}

const EngineCache* SlotActions::FindEngineCache() const
{
    // If several actions match, the first in description order wins.
    for (const std::unique_ptr<IParamAction>& action : mActions)
        if (const auto* cache = dynamic_cast<const EngineCache*>(action.get()))
            return cache;
    return nullptr;
}

} // namespace Norvane::WrapperLib
