/*
 * Takes processors out of use by two routes: parking them in a list for later reuse, or passing
 * them to a collector thread that destroys them. An entry removed from the cache is moved into the
 * collector's queue, the thread is notified, and its next pass takes the whole queue at once and
 * destroys the records without holding the mutex. Emptying the cache at once bypasses the
 * collector and destroys the records on the calling thread.
 */
#include "NorvaneProcessor/PluginCache.h"

#include "CLog.h"
#include "CTiming.h"

#include <NorvaneProcessor/IProcessor.h>

#include <algorithm>

namespace Norvane::WrapperLib {

namespace {

Processor::IProcessor_V6* AsParkable(PlugInHandler& handler)
{
    // The version must be checked before the downcast: a processor below version 6 does not have
    // the two notice operations, and calling them through the cast pointer would be undefined.
    if (handler.GetInfo().mInterfaceVersion < 6 || handler.GetProcessor() == nullptr)
        return nullptr;
    return static_cast<Processor::IProcessor_V6*>(handler.GetProcessor());
}

} // namespace

// The two operations that follow the version-6 process entry are the parked and unparked notices.
void NotifyProcessorParked(PlugInHandler& handler)
{
    if (auto* processor = AsParkable(handler))
        processor->ReservedSlot33();
}

void NotifyProcessorUnparked(PlugInHandler& handler)
{
    if (auto* processor = AsParkable(handler))
        processor->ReservedSlot34();
}

// ---- collector --------------------------------------------------------------------------------

PluginGC::PluginGC()
{
    mQueue.reserve(10);
    mDeleting.reserve(10);
    Start("PluginGC");
}

PluginGC::~PluginGC()
{
    StopAndFlush();
}

void PluginGC::Dispose(ProcessorInstance&& record)
{
    {
        std::lock_guard lock(mQueueMutex);
        mQueue.push_back(std::move(record));
    }
    // Notified after the lock is released, so that the woken thread does not run straight into a
    // held mutex.
    Notify();
}

void PluginGC::Execute()
{
    CTiming timer("PluginGC::Execute ", CLog::Notice, false, "timing");
    {
        std::lock_guard lock(mQueueMutex);
        // The swap keeps the lock short and lets both reserved buffers go back and forth, so a
        // processor's destructor never holds up Dispose.
        std::swap(mQueue, mDeleting);
    }
    // Newest first, as they were queued in reverse of their need.
    while (!mDeleting.empty())
        mDeleting.pop_back();
}

void PluginGC::StopAndFlush()
{
    Stop();
    std::lock_guard lock(mQueueMutex);
    while (!mQueue.empty())
        mQueue.pop_back();
}

// ---- cache ------------------------------------------------------------------------------------

void PluginCache::Add(ProcessorInstance&& record)
{
    // Told before the move, which leaves the record without its handler.
    if (record.mHandler)
        NotifyProcessorParked(*record.mHandler);
    mEntries.push_back(std::move(record));
}

PluginCache::Entries::iterator PluginCache::Remove(Entries::iterator entry)
{
    if (entry->mHandler)
        mCollector.Dispose(std::move(*entry));
    return mEntries.erase(entry);
}

PluginCache::Entries::iterator PluginCache::FindEarliest(std::int32_t processorId)
{
    return std::find_if(mEntries.begin(), mEntries.end(),
                        [processorId](const ProcessorInstance& entry) { return entry.mProcessorId == processorId; });
}

void PluginCache::DeleteAllNow()
{
    while (!mEntries.empty())
        mEntries.pop_back();
}

std::size_t PluginCache::Count(std::int32_t processorId) const
{
    return static_cast<std::size_t>(std::count_if(
        mEntries.begin(), mEntries.end(),
        [processorId](const ProcessorInstance& entry) { return entry.mProcessorId == processorId; }));
}

} // namespace Norvane::WrapperLib
