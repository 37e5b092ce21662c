/*
 * Maps number tokens to callbacks under one mutex, so a late state finds either a live callback or
 * nothing.
 */
#include "MidiOut/LonewireCallbackRegistry.h"

namespace Norvane::WrapperLib {

LonewireCallbackRegistry& LonewireCallbackRegistry::Instance()
{
    static LonewireCallbackRegistry registry;
    return registry;
}

std::uintptr_t LonewireCallbackRegistry::Add(std::function<void(int)> callback)
{
    const std::lock_guard lock(mMutex);
    // Tokens count up and are not handed out again, so a late state cannot reach a newer callback.
    const std::uintptr_t token = mNextToken++;
    mCallbacks.emplace(token, std::move(callback));
    return token;
}

void LonewireCallbackRegistry::Remove(std::uintptr_t token)
{
    const std::lock_guard lock(mMutex);
    mCallbacks.erase(token);
}

void LonewireCallbackRegistry::Deliver(std::uintptr_t token, int state)
{
    const std::lock_guard lock(mMutex);
    const auto it = mCallbacks.find(token);
    if (it != mCallbacks.end() && it->second)
        it->second(state);
}

} // namespace Norvane::WrapperLib
