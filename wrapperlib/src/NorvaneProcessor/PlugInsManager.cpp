/*
 * Loads the engine libraries named by the processor descriptors and places engine instances in the
 * slots of a plug-in. Init checks the descriptors and sizes the active, retiring and staging
 * lists; LoadPlugInsFactories then opens the libraries and fills the factory map that
 * CreateProcessorInstance reads. PutProcessorInstanceInSlot keeps the engine a record already has,
 * takes a parked one from the cache or creates a new one, and finishes it through SetUpPluginSlot.
 * Sample rate and block size are held by the manager and repeated in each record, so set-up calls
 * an engine only for what differs.
 */
#include "NorvaneProcessor/PlugInsManager.h"

#include "CLog.h"
#include "CSingleton.h"
#include "CTiming.h"
#include "DynamicLibrary.h"
#include "NorvaneProcessor/IParametersModifier.h"
#include "NorvaneProcessor/ProcessorDescriptors.h"
#include "Params/InstrumentParamDescArray.h"
#include "Resources.h"

#include <chrono>
#include <cstring>
#include <sstream>
#include <thread>

namespace Norvane::WrapperLib {

namespace {

CLog& Logger()
{
    return CSingleton<CLog>::GetInstance();
}

constexpr InstrumentId kMainInstrumentId = 2;
constexpr InstrumentId kLegacyInformationInstrumentId = 16;
constexpr InstrumentId kInstrumentTableSize = 105;

// Two empty sizes count as equal, and an empty one differs from a set one: none and none give
// true, none and 256 give false, 256 and 256 give true.
bool SameFixedBlockSize(const std::optional<std::uint32_t>& a, const std::optional<std::uint32_t>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a.has_value() || *a == *b;
}

void LogSetUpFailure(const PlugInHandler& handler, int line)
{
    Logger().Log("init", CLog::Error, "error when setting processor::setup on plug in handler ", handler.GetName(), " ",
                 "PlugInsManager", ":", line, " [", "SetUpPluginSlot", "] ");
}

} // namespace

// Searches for the path as given, then without a leading "./": after "./engines/a.so" comes
// "engines/a.so". On failure resolved holds the name tried last, which LoadPlugInsFactories prints
// in its log.
bool ResolveEngineLibraryPath(const std::string& libraryPath, std::string& resolved)
{
    // Only the bundle's and the install's folders are searched: a folder given relative to the
    // host's working folder (the empty search entry among them) lies wherever the host was started,
    // which anybody may write to, and so does the user's home.
    const auto find = [](const std::string& name, std::string& out) {
        out = name;
        if (name.empty() || name.front() == '~')
            return false;
        Resources& resources = CSingleton<Resources>::GetInstance();
        std::vector<std::string> folders;
        for (std::string& folder : resources.GetSearchPaths())
            if (folder.starts_with('/'))
                folders.push_back(std::move(folder));
        std::string found;
        if (!Resources::FindFileInPaths(name, found, false, resources.GetResourcesFolder(), folders, true))
            return false;
        out = found + name;
        return true;
    };
    if (find(libraryPath, resolved))
        return true;
    // The length test keeps a bare "./" from being searched for again as an empty name.
    if (libraryPath.size() > 2 && libraryPath.starts_with("./"))
        return find(libraryPath.substr(2), resolved);
    return false;
}

// Leaves every channel filled with zeros, whatever an earlier block wrote there. Negative counts
// are taken as 0, since the cast to an unsigned size would otherwise ask for a huge allocation.
void PlugInsManager::FirstBlockBuffers::Resize(std::int32_t channels, std::int32_t frames)
{
    const auto count = static_cast<std::size_t>(std::max(channels, 0));
    mChannels.resize(count);
    mPointers.resize(count);
    for (std::size_t c = 0; c < count; ++c)
    {
        mChannels[c].assign(static_cast<std::size_t>(std::max(frames, 0)), 0.0f);
        // The pointer is taken after assign, because assign may move the channel's storage;
        // pointers from an earlier Resize must not be kept.
        mPointers[c] = mChannels[c].data();
    }
}

PlugInsManager::PlugInsManager()
{
    mEngineValues[0].resize(kMaxSlots);
    mEngineValues[1].resize(kMaxSlots);
}

// The order matters: an engine's code lives in its library, so engines in the cache, in the
// collector and in the three lists are destroyed first, then the pre-processor handler and the
// factories.
PlugInsManager::~PlugInsManager()
{
    for (FirstBlockBuffers& buffers : mFirstBlockBuffers)
        buffers = {};
    mEngineValues = {};
    mCacheSettings = {};
    mCache.DeleteAllNow();
    mCache.GetCollector().StopAndFlush();
    mStagingInstances.clear();
    mRetiringInstances.clear();
    mActiveInstances.clear();
    mPreProcessorHandler.reset();
    mPlugInFactories.clear();
    // Last: every processor and factory that came from a library is gone.
    mLibraries.clear();
}

// Returns the manager to empty slots, so it has to run before LoadPlugInsFactories, which puts the
// main engine into the first active record. A null controller is accepted here, but
// PutProcessorInstanceInSlot then refuses to place anything.
bool PlugInsManager::Init(IParametersModifier* controller, PerformanceRecorder* recorder)
{
    mController = controller;
    mRecorder = recorder;
    mFactoriesLoaded = false;

    const auto& descriptors = CSingleton<ProcessorDescriptors>::GetInstance().GetDescriptors();
    // A plug-in with exactly one descriptor gets one slot in each list; any other number of
    // descriptors gives kMaxSlots, which is 3.
    const std::size_t slots = descriptors.size() == 1 ? 1 : kMaxSlots;
    for (auto* list : {&mActiveInstances, &mRetiringInstances, &mStagingInstances})
    {
        list->resize(slots);
        for (ProcessorInstance& record : *list)
            record.Reset();
    }
    {
        std::lock_guard guard(mEngineValueListsGuard);
        for (auto& buffer : mEngineValues)
            buffer.assign(slots, EngineValueLists{});
    }
    // Runs over kMaxSlots and not over slots, because the flag arrays have a fixed size and
    // LockAllEngineValueFlags takes all of them, even when one slot is in use.
    for (std::uint32_t s = 0; s < kMaxSlots; ++s)
    {
        mActiveBusy[s].ReleaseFromOtherThread();
        mEngineValueFlags[s].store(0);
    }

    std::map<std::int32_t, bool> seen;
    for (std::size_t i = 0; i < descriptors.size(); ++i)
    {
        const ProcessorDescriptor& descriptor = descriptors[i];
        // An id has to equal its position in the list: LoadPlugInsFactories indexes mLibraries by
        // position and mPlugInFactories by id, and both must mean the same engine.
        if (descriptor.mProcessorInstanceName.empty() || descriptor.mProcessorId != static_cast<std::int32_t>(i))
        {
            Logger().Log("description", CLog::Error, "one of the processor is bad");
            return false;
        }
        // An id that mPlugInFactories still holds from an earlier load is refused here too, and
        // the whole descriptor table is written to the log.
        if (mPlugInFactories.contains(descriptor.mProcessorId) || seen.contains(descriptor.mProcessorId))
        {
            std::ostringstream dump;
            for (std::size_t d = 0; d < descriptors.size(); ++d)
                dump << "ProcessorDescriptor idx" << d << " Type:" << descriptors[d].mLibraryPath
                     << " Name:" << descriptors[d].mProcessorInstanceName << " Id:" << descriptors[d].mProcessorId
                     << "\n";
            Logger().Log("description", CLog::Error, "twice the same ", "\n[LOG] ## ", "desc.mProcessorId", " = ",
                         descriptor.mProcessorId, "\n[LOG] ## ", "desc.mProcessorInstanceName", " = ",
                         descriptor.mProcessorInstanceName, " ProcessorDescriptor state:\n ", dump.str());
            return false;
        }
        seen[descriptor.mProcessorId] = true;
    }
    return true;
}

// One engine that fails to load does not stop the others: the loop goes on and the failure only
// turns the result to false. An exception from a library is caught for the same reason.
bool PlugInsManager::LoadPlugInsFactories()
{
    if (mFactoriesLoaded)
    {
        Logger().Log("internal", CLog::Error, "Plugins already loaded, no need to reload");
        return true;
    }
    const auto& descriptors = CSingleton<ProcessorDescriptors>::GetInstance().GetDescriptors();
    if (mLibraries.size() > descriptors.size())
        mLibraries.resize(descriptors.size());
    mLibraries.resize(descriptors.size());

    bool result = true;
    for (std::size_t i = 0; i < descriptors.size(); ++i)
    {
        const ProcessorDescriptor& descriptor = descriptors[i];
        bool loaded = false;
        try
        {
            std::string resolved;
            if (descriptor.mLibraryPath.empty())
                loaded = false;
            else if (!ResolveEngineLibraryPath(descriptor.mLibraryPath, resolved))
                Logger().Log("process", CLog::Error, "unable to find lib: ", resolved);
            else
            {
                // The old factories must go before the library that made them closes.
                mPlugInFactories.erase(descriptor.mProcessorId);
                mLibraries[i] = std::make_unique<DynamicLibrary>();
                mPlugInFactories[descriptor.mProcessorId] = PlugInHandler::LoadLibrary(*mLibraries[i], resolved);
                // An opened library counts as loaded only when its factories name a processor.
                loaded = mPlugInFactories[descriptor.mProcessorId].mProcessor != nullptr;
            }
        }
        catch (...)
        {
            Logger().Log("process", CLog::Error, "ERROR : exception caught");
            loaded = false;
        }
        if (!loaded)
        {
            Logger().Log("internal", CLog::Error, "could not load the engine ", "\n[LOG] ## ",
                         "processor_name.c_str()", " = ", descriptor.mProcessorInstanceName);
            result = false;
            continue;
        }
        // The main engine goes straight into the first active record. The call stands before "&&
        // result" so that it is still made when an earlier engine failed.
        if (descriptor.mIsMain && !mActiveInstances.empty())
            result = PutProcessorInstanceInSlot(mActiveInstances[0], descriptor.mProcessorId, kMainInstrumentId) &&
                     result;
    }
    // Set once the pass is over, whether or not each engine loaded; Init clears it.
    mFactoriesLoaded = true;
    InitEngineCache();
    return result;
}

// Makes the record hold an engine of processorId, or none for -1. The cheapest way is tried first:
// keep the present engine, then reuse a parked one, then create one. A record that held another
// engine gives it to the cache before anything else happens.
bool PlugInsManager::PutProcessorInstanceInSlot(ProcessorInstance& record, std::int32_t processorId,
                                                InstrumentId instrumentId)
{
    CTiming timer("PutProcessorInstanceInSlot " +
                      (instrumentId < kInstrumentTableSize ? GetInstrumentName(instrumentId) : std::string()),
                  CLog::Info, true, "timing");
    if (mController == nullptr)
        return false;

    if (record.mHandler)
    {
        // The same engine stays in place with its state and is only brought up to the current
        // sample rate and block size.
        if (record.mProcessorId == processorId)
            return SetUpPluginSlot(record);
        ProcessorInstance released = std::move(record);
        AddToCacheOrDestroy(std::move(released));
        // Whatever the cache did not take is deleted here.
        released.Reset();
    }
    // The former engine has already been released above, so emptying a slot needs only the id.
    if (processorId == -1)
    {
        record.mProcessorId = -1;
        return true;
    }

    auto parked = mCache.FindEarliest(processorId);
    if (parked != mCache.GetEntries().end())
    {
        // The swap brings over the parked engine together with the sample rate, block size and
        // binding state noted for it, so SetUpPluginSlot repeats only what changed while it was
        // parked. The entry removed from the cache then holds the record's old content, which has
        // no engine.
        std::swap(record, *parked);
        mCache.Remove(parked);
        if (record.mHandler)
            NotifyProcessorUnparked(*record.mHandler);
        return SetUpPluginSlot(record);
    }

    // Engines in the three lists and in the cache share one limit, and the record being filled has
    // no engine at this point. With a capacity of 4, two engines in slots and two parked give 4,
    // so one eviction is asked for before the fifth is created.
    const std::uint32_t live = CountRecordsWithHandler() + static_cast<std::uint32_t>(mCache.Size());
    if (live >= mCacheSettings.mCapacity)
        EvictOneCachedEngine();
    return CreateProcessorInstance(record, processorId, instrumentId,
                                   instrumentId == kLegacyInformationInstrumentId);
}

// Builds a new engine from the loaded factory. The id is written before the checks, so a record
// whose creation failed still names the processor that was wanted.
bool PlugInsManager::CreateProcessorInstance(ProcessorInstance& record, std::int32_t processorId,
                                             InstrumentId instrumentId, bool legacyInformation)
{
    record.Reset();
    record.mProcessorId = processorId;
    const auto found = mPlugInFactories.find(processorId);
    if (found == mPlugInFactories.end())
    {
        Logger().Log("process", CLog::Error, "invalid processorid ", processorId, " for mPlugInFactories");
        return false;
    }
    if (!found->second.mProcessor)
    {
        Logger().Log("process", CLog::Error, "invalid handler ", processorId, " for mPlugInFactories");
        return false;
    }
    // The name is a fixed field of 256 characters that may be filled without a terminating zero,
    // so the length is bounded by the field.
    const char (&nameField)[256] = found->second.mProcessor->mName;
    const std::string engineName(nameField, strnlen(nameField, sizeof(nameField)));
    {
        std::lock_guard lock(mHandlerCreationMutex);
        record.mHandler = PlugInHandler::CreateHandler(engineName, static_cast<std::int32_t>(instrumentId),
                                                       found->second, mPreProcessorHandler, mRecorder);
    }
    if (!record.mHandler || !record.mHandler->Initialize(legacyInformation))
    {
        Logger().Log("internal", CLog::Error, "could not init the engine ", engineName);
        return false;
    }
    // Makes the next ConnectSlotProcessor bind the parameters by name. An engine that comes back
    // from the cache keeps its own flag, so one that was bound before is not bound again.
    record.mBindingPending = true;
    return SetUpPluginSlot(record);
}

// Calls the engine only for settings that differ from those the record notes as applied. A record
// at 44100 with the manager at 48000 gets SetUp once; a second call finds 48000 in both and does
// nothing.
bool PlugInsManager::SetUpPluginSlot(ProcessorInstance& record)
{
    if (!record.mHandler)
    {
        record.mSampleRate = 0.0f;
        record.mFixedBlockSize.reset();
        return true;
    }
    bool result = true;
    if (record.mSampleRate != mSampleRate)
    {
        float rate = mSampleRate;
        // Gives the line of the SetUp call itself for the log, so the two statements have to stay
        // next to each other.
        const int setUpLine = __LINE__ + 1;
        if (record.mHandler->SetUp(rate))
            record.mSampleRate = mSampleRate;
        else
        {
            // Zero differs from a real sample rate, so the next call tries the set-up again.
            record.mSampleRate = 0.0f;
            result = false;
            LogSetUpFailure(*record.mHandler, setUpLine);
        }
    }
    if (!SameFixedBlockSize(record.mFixedBlockSize, mFixedBlockSize))
    {
        const int blockSizeLine = __LINE__ + 1;
        if (record.mHandler->SetFixedBlockSize(mFixedBlockSize))
            record.mFixedBlockSize = mFixedBlockSize;
        else
        {
            record.mFixedBlockSize.reset();
            result = false;
            LogSetUpFailure(*record.mHandler, blockSizeLine);
        }
    }
    return result;
}

bool PlugInsManager::CreateParameterPacketForSlot(std::uint32_t slot, const ParameterDescriptor& descriptor,
                                                  AudioFaultParam param, Processor::NorvaneParameterPoint& packet,
                                                  float hostValue)
{
    if (slot >= GetSlotCount() || !mActiveInstances[slot].mHandler)
        return false;
    return mActiveInstances[slot].mHandler->CreateParameterPacket(descriptor, param, packet, hostValue);
}

// ---- slot services ----------------------------------------------------------------------------

bool PlugInsManager::SetSampleRate(float& sampleRate, std::optional<std::uint32_t> fixedBlockSize)
{
    // The new values are stored first because SetUpPluginSlot reads them from the manager. Parked
    // engines are not visited here; they catch up when PutProcessorInstanceInSlot takes them from
    // the cache.
    mSampleRate = sampleRate;
    mFixedBlockSize = fixedBlockSize;
    for (auto* list : {&mActiveInstances, &mRetiringInstances, &mStagingInstances})
        for (ProcessorInstance& record : *list)
            SetUpPluginSlot(record);
    // Buffers are reset in a second pass, after every record has been through set-up, and also for
    // engines whose settings did not change.
    for (auto* list : {&mActiveInstances, &mRetiringInstances, &mStagingInstances})
        for (ProcessorInstance& record : *list)
            if (record.mHandler)
                record.mHandler->ResetBuffers();
    return true;
}

void PlugInsManager::RemoveProcessorFromSlot(std::uint32_t slot)
{
    if (slot >= GetSlotCount())
        return;
    // Held until the function returns, so the engine is moved out and released while no audio
    // block can use the retiring record.
    ScopedSlotHold hold(&mRetiringBusy[slot]);
    if (mRetiringInstances[slot].mHandler)
    {
        ProcessorInstance released = std::move(mRetiringInstances[slot]);
        AddToCacheOrDestroy(std::move(released));
        released.Reset();
    }
}

PlugInHandler* PlugInsManager::GetActiveHandler(std::uint32_t slot)
{
    if (slot >= GetSlotCount())
    {
        Logger().Log("process", CLog::Error, "invalid processor slot id");
        return nullptr;
    }
    return mActiveInstances[slot].mHandler.get();
}

std::int32_t PlugInsManager::GetSlotProcessorId(std::uint32_t slot) const
{
    return slot < GetSlotCount() ? mActiveInstances[slot].mProcessorId : -1;
}

// Checked against kMaxSlots, since the flags exist even for slots without records: with one slot
// in use, slot 2 still gets a flag while GetActiveHandler gives null.
SlotBusyFlag* PlugInsManager::GetActiveBusyFlag(std::uint32_t slot)
{
    return slot < kMaxSlots ? &mActiveBusy[slot] : nullptr;
}

std::uint32_t PlugInsManager::CountRecordsWithHandler() const
{
    std::uint32_t count = 0;
    for (const auto* list : {&mActiveInstances, &mRetiringInstances, &mStagingInstances})
        for (const ProcessorInstance& record : *list)
            count += record.mHandler ? 1u : 0u;
    return count;
}

// Counts by id alone, so a record that names the processor but has no engine is included, unlike
// in CountRecordsWithHandler.
std::uint32_t PlugInsManager::CountRecordsOf(std::int32_t processorId) const
{
    std::uint32_t count = 0;
    for (const auto* list : {&mActiveInstances, &mRetiringInstances, &mStagingInstances})
        for (const ProcessorInstance& record : *list)
            count += record.mProcessorId == processorId ? 1u : 0u;
    return count;
}

} // namespace Norvane::WrapperLib
