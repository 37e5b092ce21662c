#include "VST2/Vst2SilentStores.h"

#include <algorithm>

namespace Norvane::WrapperLib {

Vst2SilentStores::Vst2SilentStores(std::size_t count) : mStored(count, false) {}

Vst2SilentStores::~Vst2SilentStores()
{
    cancelPendingUpdate();
}

void Vst2SilentStores::Stored(std::size_t index)
{
    if (index >= mStored.size())
        return;
    mStored[index] = true;
    // Runs after whatever the turn still does: the load that made the store has handed it over by then.
    triggerAsyncUpdate();
}

bool Vst2SilentStores::Take(std::size_t index)
{
    if (index >= mStored.size() || !mStored[index])
        return false;
    mStored[index] = false;
    return true;
}

void Vst2SilentStores::ForgetAll()
{
    std::fill(mStored.begin(), mStored.end(), false);
}

} // namespace Norvane::WrapperLib
