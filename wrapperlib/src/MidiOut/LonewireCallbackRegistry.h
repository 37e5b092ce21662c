#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_map>

namespace Norvane::WrapperLib {

// The single-port library reports port states on a thread of its own, possibly after the
// receiver is gone. It is handed a token instead of a pointer; a state for a token that was
// removed is dropped. Any thread.
class LonewireCallbackRegistry
{
public:
    static LonewireCallbackRegistry& Instance();

    std::uintptr_t Add(std::function<void(int)> callback);
    // Once this returns, the callback of that token is not running and never runs again.
    void Remove(std::uintptr_t token);
    // Calls the token's callback under the registry's lock; a callback must not call Add or Remove.
    void Deliver(std::uintptr_t token, int state);

private:
    std::mutex mMutex;
    std::unordered_map<std::uintptr_t, std::function<void(int)>> mCallbacks;
    std::uintptr_t mNextToken = 1;
};

} // namespace Norvane::WrapperLib
