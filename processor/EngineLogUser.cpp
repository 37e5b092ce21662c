#include "EngineLogUser.h"

#include "CLog.h"

#include <cstdint>
#include <mutex>

namespace Norvane::Processor {
namespace {

// Taken before the logger singleton's own class mutex, never after it.
std::mutex sUsersMutex;
std::int64_t sUsers = 0;

} // namespace

EngineLogUser::EngineLogUser()
{
    std::lock_guard lock(sUsersMutex);
    ++sUsers;
}

EngineLogUser::~EngineLogUser()
{
    std::lock_guard lock(sUsersMutex);
    if (--sUsers == 0)
        CSingleton<CLog>::DestroyInstance();
}

} // namespace Norvane::Processor
