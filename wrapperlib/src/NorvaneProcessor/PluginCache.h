#pragma once

#include "NorvaneProcessor/ProcessorInstance.h"
#include "WorkerThread.h"

#include <cstdint>
#include <list>
#include <mutex>
#include <vector>

namespace Norvane::WrapperLib {

// Deletes released processors on its own thread "PluginGC", so that the thread releasing a
// processor only pays a move into the queue and a notification.
class PluginGC : public WorkerThread<PluginGC>
{
public:
    PluginGC();
    ~PluginGC() override;

    void Dispose(ProcessorInstance&& record);
    // One pass: deletes every queued processor, newest first.
    void Execute();
    // Joins the thread after a last pass and deletes what is still queued on the calling thread.
    void StopAndFlush();

private:
    std::mutex mQueueMutex;
    std::vector<ProcessorInstance> mQueue;
    // Filled from mQueue under the mutex, emptied outside it.
    std::vector<ProcessorInstance> mDeleting;
};

// Processors parked ready for reuse, oldest first, and the collector that deletes released ones.
// Touched only by the thread that places processors (the message thread).
class PluginCache
{
public:
    using Entries = std::list<ProcessorInstance>;

    PluginCache() = default;
    PluginCache(const PluginCache&) = delete;
    PluginCache& operator=(const PluginCache&) = delete;

    // Parks the record behind every entry already parked (and tells its processor).
    void Add(ProcessorInstance&& record);
    // Hands the entry's processor to the collector; returns the entry that followed it.
    Entries::iterator Remove(Entries::iterator entry);
    // The earliest parked entry of the id, or end().
    Entries::iterator FindEarliest(std::int32_t processorId);
    // Deletes every parked processor at once, on the calling thread.
    void DeleteAllNow();

    Entries& GetEntries() { return mEntries; }
    std::size_t Size() const { return mEntries.size(); }
    std::size_t Count(std::int32_t processorId) const;
    PluginGC& GetCollector() { return mCollector; }

private:
    Entries mEntries;
    PluginGC mCollector;
};

// What a processor of interface version 6 or later is told when it is parked and taken back.
void NotifyProcessorParked(PlugInHandler& handler);
void NotifyProcessorUnparked(PlugInHandler& handler);

} // namespace Norvane::WrapperLib
