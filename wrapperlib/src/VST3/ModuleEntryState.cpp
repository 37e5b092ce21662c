/*
 * Keeps one shared record of the loaded module, made of an entry count, a handle and a path,
 * behind a single mutex. The record is filled when the count goes from 0 to 1 and cleared when it
 * returns to 0, and readers get copies taken under the lock.
 */
#include "ModuleEntryState.h"

#include <mutex>

namespace Norvane::WrapperLib {

namespace {

constexpr std::size_t kMaxPathBytes = 2048;

struct State
{
    std::mutex mutex;
    int entries = 0;
    void* handle = nullptr;
    std::string path;
};

State& GetState()
{
    static State state;
    return state;
}

} // namespace

bool ModuleEntryState::Enter(void* moduleHandle, const std::string& modulePath)
{
    // A null handle is refused before counting, so it must not be paired with an Exit.
    if (moduleHandle == nullptr)
        return false;
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    // A second Enter raises the count to 2 but leaves the first handle and path in place.
    if (state.entries++ == 0)
    {
        state.handle = moduleHandle;
        state.path = modulePath.substr(0, kMaxPathBytes);
    }
    return true;
}

bool ModuleEntryState::Exit()
{
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    if (state.entries == 0)
        return false;
    if (--state.entries == 0)
    {
        state.handle = nullptr;
        state.path.clear();
    }
    return true;
}

int ModuleEntryState::EntryCount()
{
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    return state.entries;
}

void* ModuleEntryState::ModuleHandle()
{
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    return state.handle;
}

std::string ModuleEntryState::ModulePath()
{
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    return state.path;
}

} // namespace Norvane::WrapperLib
