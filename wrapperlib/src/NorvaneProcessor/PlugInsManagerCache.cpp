// The engine cache of the processor manager: processors parked for reuse, created ahead of need,
// and released through the collector.

#include "NorvaneProcessor/PlugInsManager.h"

#include "CLog.h"
#include "CSingleton.h"
#include "CTiming.h"
#include "NorvaneProcessor/ProcessorDescriptors.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

namespace Norvane::WrapperLib {

namespace {

CLog& Logger()
{
    return CSingleton<CLog>::GetInstance();
}

constexpr std::size_t kCachePoolThreads = 4;
constexpr InstrumentId kMainInstrumentId = 2;

} // namespace

void PlugInsManager::SetEngineCacheSettings(EngineCacheSettings settings)
{
    mCacheSettings = std::move(settings);
}

// Adds the manager's own records of the id to the parked ones, so the minimum and maximum counts
// apply to both together.
std::uint32_t PlugInsManager::CountLiveInstances(std::int32_t processorId) const
{
    return CountRecordsOf(processorId) + static_cast<std::uint32_t>(mCache.Count(processorId));
}

std::int32_t PlugInsManager::MainProcessorId() const
{
    const ProcessorDescriptors& descriptors = CSingleton<ProcessorDescriptors>::GetInstance();
    if (const ProcessorDescriptor* main = descriptors.FindMain())
        return main->mProcessorId;
    Logger().Log("description", CLog::Error, "ProcessorDescriptors: main processor not found.");
    return descriptors.GetDefaultDescriptor().mProcessorId;
}

// Parks the record and returns true when the limits allow it, otherwise hands it to the collector
// and returns false. The record is consumed either way, so the caller's object is left moved-from.
bool PlugInsManager::AddToCacheOrDestroy(ProcessorInstance&& released)
{
    ProcessorInstance record = std::move(released);
    CTiming timer("AddToCacheOrDestroy " + (record.mHandler ? record.mHandler->GetName() : std::string("Unknown")),
                  CLog::Notice, true, "timing");
    const std::int32_t id = record.mProcessorId;
    const std::uint32_t live = CountLiveInstances(id);
    const std::uint64_t total = CountRecordsWithHandler() + mCache.Size();
    const std::int32_t mainId = MainProcessorId();
    const std::uint64_t capacity = mCacheSettings.mCapacity;

    // The per-id maximum and a capacity of 0 reject any processor but the main one. With a maximum
    // of 2 and two live instances counted, 2 >= 2 holds and the record goes to the collector.
    if (id != mainId)
    {
        const std::int32_t maxCount = mCacheSettings.CountsOf(id).mMaxCount;
        if (capacity == 0 || static_cast<std::int64_t>(live) >= maxCount)
        {
            mCache.GetCollector().Dispose(std::move(record));
            return false;
        }
    }
    if (total < capacity)
    {
        mCache.Add(std::move(record));
        return true;
    }
    // The main processor is always kept: with nothing to evict the cache grows past its capacity.
    if (EvictOneCachedEngine() || id == mainId)
    {
        mCache.Add(std::move(record));
        return true;
    }
    mCache.GetCollector().Dispose(std::move(record));
    return false;
}

// Walks from the front, where the longest-parked entry stands, and removes the first whose id has
// more live instances than its minimum. Instances outside the cache count too: with a minimum of
// 1, one active and one parked give 2 > 1, so the parked one may go. Returning right after the
// removal keeps the loop from advancing an iterator to a removed entry.
bool PlugInsManager::EvictOneCachedEngine()
{
    auto& entries = mCache.GetEntries();
    for (auto entry = entries.begin(); entry != entries.end(); ++entry)
    {
        const std::int32_t id = entry->mProcessorId;
        if (static_cast<std::int64_t>(CountLiveInstances(id)) > mCacheSettings.CountsOf(id).mMinCount)
        {
            mCache.Remove(entry);
            return true;
        }
    }
    return false;
}

void PlugInsManager::InitEngineCache()
{
    auto& entries = mCache.GetEntries();
    const std::int64_t capacity = mCacheSettings.mCapacity;
    if (capacity == 0)
    {
        mCache.DeleteAllNow();
        return;
    }

    // The parked entries are kept in one list in the order they were parked, which never has to be
    // rebuilt to grow: a processor already parked is not parked (nor told so) again here.
    // Trim to the maxima, counting the active processors and the parked ones of each id.
    for (auto& [id, counts] : mCacheSettings.mCounts)
    {
        counts.mMinCount = std::min(counts.mMinCount, counts.mMaxCount);
        std::int64_t active = 0;
        for (const ProcessorInstance& record : mActiveInstances)
            active += record.mProcessorId == id ? 1 : 0;
        // With a maximum of 3, two active and two parked, 4 > 3 removes the earliest parked one
        // and 3 ends the loop. Active processors are left alone, so they may exceed the maximum by
        // themselves; the end() test then stops the loop.
        while (active + static_cast<std::int64_t>(mCache.Count(id)) > counts.mMaxCount)
        {
            const auto earliest = mCache.FindEarliest(id);
            if (earliest == entries.end())
                break;
            mCache.Remove(earliest);
        }
    }

    std::int64_t activeWithHandler = 0;
    for (const ProcessorInstance& record : mActiveInstances)
        activeWithHandler += record.mHandler ? 1 : 0;
    while (!entries.empty() && static_cast<std::int64_t>(entries.size()) + activeWithHandler > capacity)
        mCache.Remove(entries.begin());

    Logger().Log("init", CLog::Notice, "Initializing audio engine cache...");

    std::vector<std::int32_t> holderIds;
    std::int64_t created = static_cast<std::int64_t>(entries.size());
    for (auto& [id, counts] : mCacheSettings.mCounts)
    {
        counts.mMinCount = std::min(counts.mMinCount, counts.mMaxCount);
        // Tops each id up to its minimum within the remaining capacity. With capacity 6, two
        // active handlers, one parked entry, a minimum of 3 and one live instance, need is 2 and
        // room is 3, so two are planned and the next id finds room for one.
        const std::int64_t need = std::max<std::int64_t>(0, counts.mMinCount - std::int64_t{CountLiveInstances(id)});
        const std::int64_t room = std::max<std::int64_t>(0, capacity - (activeWithHandler + created));
        const std::int64_t n = std::min(need, room);
        holderIds.insert(holderIds.end(), static_cast<std::size_t>(n), id);
        created += n;
    }

    CTiming timer("Create " + std::to_string(holderIds.size()) + " engines in cache", CLog::Notice, true, "timing");
    std::vector<ProcessorInstance> holders(holderIds.size());
    if (!holders.empty())
    {
        // Each thread draws its next index from the shared counter, so no two write the same
        // holder. The vector has its final size before the threads start, which keeps the
        // references valid, and this method adds to the cache only after all have joined.
        std::atomic<std::size_t> next{0};
        const auto work = [&] {
            for (std::size_t task = next++; task < holders.size(); task = next++)
                CreateCachedEngineTask(holderIds[task], holders[task]);
        };
        std::vector<std::thread> pool;
        pool.reserve(kCachePoolThreads);
        for (std::size_t t = 0; t < kCachePoolThreads; ++t)
            pool.emplace_back(work);
        for (std::thread& thread : pool)
            thread.join();
    }
    for (ProcessorInstance& holder : holders)
        if (holder.mHandler)
            mCache.Add(std::move(holder));
}

void PlugInsManager::CreateCachedEngineTask(std::int32_t processorId, ProcessorInstance& holder)
{
    const ProcessorDescriptors& all = CSingleton<ProcessorDescriptors>::GetInstance();
    const auto& descriptors = all.GetDescriptors();
    const ProcessorDescriptor* descriptor = &all.GetDefaultDescriptor();
    // An id outside the table is logged and uses the default descriptor for the instrument lookup
    // and the error text, while the creation below still gets the id as passed.
    if (processorId >= 0 && static_cast<std::size_t>(processorId) < descriptors.size())
        descriptor = &descriptors[static_cast<std::size_t>(processorId)];
    else
        Logger().Log("description", CLog::Error, "parameter not found");

    InstrumentId instrument = 0;
    // The main processor has a fixed instrument id. For others the library path is tried element
    // by element from its root, and the first that resolves to a non-zero id wins; without a
    // resolver or a match it stays 0.
    if (descriptor->mIsMain)
        instrument = kMainInstrumentId;
    else if (mInstrumentIdResolver)
        for (const auto& element : std::filesystem::path(descriptor->mLibraryPath))
            if (const InstrumentId found = mInstrumentIdResolver(element.string()); found != 0)
            {
                instrument = found;
                break;
            }

    if (!CreateProcessorInstance(holder, processorId, instrument, false))
        Logger().Log("init", CLog::Error, "Failed to create processor for ", descriptor->mProcessorInstanceName);
}

} // namespace Norvane::WrapperLib
