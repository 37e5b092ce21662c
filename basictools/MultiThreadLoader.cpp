#include "MultiThreadLoader.h"

#include "CLog.h"

#include <exception>
#include <map>
#include <mutex>

namespace Norvane {

namespace {

struct LoadEntry
{
    std::mutex mMutex;
    MultiThreadLoader::LoadStatus mStatus = MultiThreadLoader::NotLoaded;
};

// Paths compare byte-wise: two spellings of one file are two entries. Entries are never removed,
// so a pointer to one stays valid after the registry lock is released.
struct LoadRegistry
{
    std::mutex mMutex;
    std::map<std::string, LoadEntry, std::less<>> mEntries;
};

LoadRegistry& Registry()
{
    static LoadRegistry registry;
    return registry;
}

} // namespace

MultiThreadLoader::LoadStatus MultiThreadLoader::LoadOnce(const std::string& path, const std::string& argument)
{
    LoadRegistry& registry = Registry();
    std::unique_lock registryLock(registry.mMutex);
    LoadEntry& entry = registry.mEntries.try_emplace(path).first->second;
    // Taken before the registry lock is released, so a second asker of this path cannot slip in
    // between and start a parse of its own.
    std::unique_lock entryLock(entry.mMutex);
    registryLock.unlock();

    if (entry.mStatus != NotLoaded)
        return entry.mStatus;

    mPath = path;
    try
    {
        entry.mStatus = ReadContent(argument);
    }
    catch (const std::exception& e)
    {
        CSingleton<CLog>::GetInstance().Log("description", CLog::Error, "[XML] Error on parse file ", path, " : ", e.what());
        entry.mStatus = Failed;
    }
    catch (...)
    {
        CSingleton<CLog>::GetInstance().Log("description", CLog::Error, "[XML] Error on parse file ", path);
        entry.mStatus = Failed;
    }
    return entry.mStatus;
}

MultiThreadLoader::LoadStatus MultiThreadLoader::GetLoadStatus(const std::string& path)
{
    LoadRegistry& registry = Registry();
    std::lock_guard registryLock(registry.mMutex);
    const auto it = registry.mEntries.find(path);
    if (it == registry.mEntries.end())
        return NotLoaded;
    std::lock_guard entryLock(it->second.mMutex);
    return it->second.mStatus;
}

} // namespace Norvane
