/*
 * Works out what the destinations of a macro source become when the source moves. SetCachesDirty
 * and PublishBaseValues prepare sorted snapshots of the mappings and base values; the evaluating
 * methods acquire these and never touch the editable pages. ComputeDestinations follows whole
 * chains through PropagateOnAudioThread and hands the results to its caller, while
 * UpdateDependentValues handles one simple mapping and writes into a cache of values. Both add a
 * base and the curve contributions, then clamp to 0 to 1. Mappings and results that find no room
 * are counted in mDroppedMappings.
 */
#include "Macros/MappingCurveEvaluation.h"
#include "Macros/ParamMappingMgr.h"

#include "CLog.h"

#include <algorithm>
#include <map>

namespace Norvane::WrapperLib {

namespace {

// Chains of sources (a main macro driving a part's macro) are short; a longer one can only come
// from a damaged preset looping back on itself.
constexpr int kMaxChainDepth = 8;

using LocalBaseValues = boost::container::static_vector<BaseValue, ParamMappingMgr::kMaxDestinationsPerSource>;

// The audio thread's view of the base values during one propagation: the published list, with
// the values set or defaulted during this propagation on top.
class BaseValueView
{
public:
    // Keeps a reference, so the published list has to outlive the view.
    explicit BaseValueView(const BaseValueList& published) : mPublished(published) {}

    // Local values win over published ones. An id found in neither list is stored with its
    // default, so later reads through this view give the same base.
    float Get(std::int32_t id, float defaultValue)
    {
        for (const BaseValue& pair : mLocal)
            if (pair.mId == id)
                return pair.mValue;
        const auto found = std::lower_bound(mPublished.begin(), mPublished.end(), id,
                                            [](const BaseValue& pair, std::int32_t key) { return pair.mId < key; });
        if (found != mPublished.end() && found->mId == id)
            return found->mValue;
        Set(id, defaultValue);
        return defaultValue;
    }
    void Set(std::int32_t id, float value)
    {
        for (BaseValue& pair : mLocal)
            if (pair.mId == id)
            {
                pair.mValue = value;
                return;
            }
        // The storage is fixed so that nothing is allocated here. A view serves one source, and
        // each of its destinations adds at most one id, so the capacity matches the limit applied
        // in BuildAudioTables.
        if (mLocal.size() < mLocal.capacity())
            mLocal.push_back({id, value});
    }

private:
    // Sorted by id, one pair per id.
    const BaseValueList& mPublished;
    LocalBaseValues mLocal;
};

} // namespace

void ParamMappingMgr::SetCachesDirty()
{
    // The tables go out before the flag is raised, so whoever sees the flag finds the new tables
    // in place.
    mAudioTables.Publish(BuildAudioTables());
    mCachesDirty.exchange(true);
}

void ParamMappingMgr::PublishBaseValues()
{
    // The audio thread searches them by id; the first pair of an id is the one that counts.
    BaseValueList sorted = mBaseValues;
    // The sort must be stable, because unique keeps the first pair of each run: (7, 0.2), (3,
    // 0.5), (7, 0.9) becomes (3, 0.5), (7, 0.2).
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const BaseValue& a, const BaseValue& b) { return a.mId < b.mId; });
    sorted.erase(std::unique(sorted.begin(), sorted.end(),
                             [](const BaseValue& a, const BaseValue& b) { return a.mId == b.mId; }),
                 sorted.end());
    mAudioBaseValues.Publish(std::move(sorted));
}

AudioMappingTables ParamMappingMgr::BuildAudioTables()
{
    // The ordered map collects a source's destinations across all pages and hands the sources out
    // by ascending id, as FindSource requires.
    std::map<std::uint32_t, std::pair<std::uint64_t, std::vector<std::int32_t>>> sources;
    for (const MappingPage& page : mPages)
    {
        for (const auto& [id, source] : page.mSources)
        {
            for (std::uint64_t n = 0; n < source.mNbMapping; ++n)
            {
                std::int32_t destination = -1;
                // A mapping slot without a destination is passed over, so a source's mapping count
                // can exceed its destination count.
                if (!ResolveMappedDestination(id, source, destination, n))
                    continue;
                auto& [nbMapping, destinations] = sources[id];
                nbMapping = source.mNbMapping;
                // Enforced while building, where logging is possible, so that evaluation can rely
                // on the fixed capacity.
                if (destinations.size() == kMaxDestinationsPerSource)
                {
                    CSingleton<CLog>::GetInstance().Log("macro", CLog::Error, "Parameter ", id, " drives more than ",
                                                        kMaxDestinationsPerSource,
                                                        " destinations; the others are ignored");
                    mDroppedMappings.fetch_add(1);
                    continue;
                }
                destinations.push_back(destination);
            }
        }
    }

    AudioMappingTables tables;
    std::set<std::int32_t> destinationIds;
    for (const auto& [id, entry] : sources)
    {
        const auto& destinations = entry.second;
        // Each source refers to a run of the shared id list, and its start is taken before its own
        // ids are appended: after a first source with 2 destinations, a second with 3 gets start 2
        // and count 3.
        tables.mSources.push_back({id, entry.first, std::uint32_t(tables.mSourceDestinations.size()),
                                   std::uint32_t(destinations.size())});
        tables.mSourceDestinations.insert(tables.mSourceDestinations.end(), destinations.begin(), destinations.end());
        destinationIds.insert(destinations.begin(), destinations.end());
    }
    // The set leaves one record per destination, even when several sources drive it.
    for (const std::int32_t id : destinationIds)
    {
        MappingList mappings;
        // Takes the mappings of every source, since a destination's value is the sum over all of
        // them.
        GetMappingsToDestination(id, mappings);
        const ParamId paramId = ParamId(id);
        const ParameterDescriptor& descriptor = mController->GetParamDescriptor(paramId);
        AudioMappingTables::Destination destination;
        destination.mId = id;
        destination.mToggle = mController->IsParamDiscrete(paramId) && mController->GetParamValueCount(paramId) == 2;
        destination.mIsSource = (descriptor.mMappingRoles & 0x1) != 0;
        destination.mFirstEntry = std::uint32_t(tables.mEntries.size());
        destination.mEntryCount = std::uint32_t(mappings.size());
        tables.mEntries.insert(tables.mEntries.end(), mappings.begin(), mappings.end());
        tables.mDestinations.push_back(destination);
    }
    // std::set hands the ids out in signed order, which the lookups expect.
    return tables;
}

bool ParamMappingMgr::ConsumeChangeFlag()
{
    // Reading and clearing in one atomic step means a change raised meanwhile is either reported
    // now or left for the next call.
    return mCachesDirty.exchange(false);
}

bool ParamMappingMgr::IsMacroSource(ParamId id) const
{
    // The handle stays in scope because the record found points into these tables.
    const auto tables = mAudioTables.Acquire();
    const AudioMappingTables::Source* source = tables->FindSource(id);
    return source != nullptr && source->mDestinationCount != 0;
}

void ParamMappingMgr::PropagateOnAudioThread(const AudioMappingTables& tables, const BaseValueList& bases,
                                             const ICachedParamValues* values, std::uint32_t source, float value,
                                             std::span<MacroDestination> out, std::size_t& count, int depth) const
{
    const AudioMappingTables::Source* entry = tables.FindSource(source);
    // Depths 0 to 8 are evaluated, so a loop of sources ends after nine levels instead of
    // recursing forever.
    if (entry == nullptr || depth > kMaxChainDepth)
        return;
    BaseValueView baseValues(bases);
    const auto read = [this](std::int32_t id) { return mController->ReadParamFloatFromAnyThread(ParamId(id)); };
    // The moving source is read from the argument, as the parameter itself may still hold its old
    // value. Other sources come from the caller's cached values when given, else from the live
    // parameters.
    const auto readSource = [&](std::int32_t id) {
        if (id == std::int32_t(source))
            return value;
        return values != nullptr ? values->ReadCachedValue(ParamId(id)) : read(id);
    };
    // A full output span is never overrun; further results are only counted.
    const auto emit = [&](std::int32_t id, float emitted) {
        if (count < out.size())
            out[count++] = {ParamId(id), emitted};
        else
            mDroppedMappings.fetch_add(1, std::memory_order_relaxed);
    };

    for (std::uint32_t d = 0; d < entry->mDestinationCount; ++d)
    {
        const std::int32_t h = tables.mSourceDestinations[entry->mFirstDestination + d];
        const AudioMappingTables::Destination* destination = tables.FindDestination(h);
        if (destination == nullptr)
            continue;
        const std::span<const MappingEntry> mappings(tables.mEntries.data() + destination->mFirstEntry,
                                                     destination->mEntryCount);
        // The source's first mapping to this destination decides which base applies.
        const auto own = std::find_if(mappings.begin(), mappings.end(),
                                      [&](const MappingEntry& m) { return m.mSourceId == std::int32_t(source); });
        // Without a mapping of its own, the base defaults to the destination's present value; for
        // a macro mapping it defaults to the mapping's minimum. Both defaults yield to a known
        // base value. For other mappings the source's value is itself the base, and it replaces
        // the known one.
        float base = 0.0f;
        if (own == mappings.end())
            base = baseValues.Get(h, values != nullptr ? values->ReadCachedValue(ParamId(h)) : read(h));
        else if (own->IsMacroMapping())
            base = baseValues.Get(h, read(own->mMinId));
        else
        {
            base = value;
            baseValues.Set(h, value);
        }

        float sum = 0.0f;
        for (const MappingEntry& mapping : mappings)
            sum += MappingCurveEvaluation::Contribution(mapping, destination->mToggle, readSource, read);
        // A base of 0.3 with contributions of 0.5 and 0.4 gives 1.2, which is cut to 1.0.
        float total = std::min(sum + base, 1.0f);
        // The negated test sends NaN to 0 along with negative totals.
        if (!(total > 0.0f))
            total = 0.0f;
        emit(h, total);
        // Mirror mappings report the base to their source, not the total with the contributions in
        // it.
        for (const MappingEntry& mapping : mappings)
            if (mapping.IsMirrorMapping())
                emit(mapping.mSourceId, base);
        // The clamped total becomes the source value of the next level. It was emitted above, so a
        // destination precedes whatever it drives in the output.
        if (destination->mIsSource)
            PropagateOnAudioThread(tables, bases, values, ParamId(h), total, out, count, depth + 1);
    }
}

std::size_t ParamMappingMgr::ComputeDestinations(ParamId source, float value, const ICachedParamValues* values,
                                                 std::span<MacroDestination> out)
{
    // Both snapshots are acquired once, so all levels of the chain work from the same mappings and
    // bases.
    const auto tables = mAudioTables.Acquire();
    const auto bases = mAudioBaseValues.Acquire();
    std::size_t count = 0;
    // count ends as the number of filled entries in out, at most its size.
    PropagateOnAudioThread(*tables, *bases, values, source, value, out, count, 0);
    return count;
}

void ParamMappingMgr::UpdateDependentValues(ParamId id, float value, ICachedParamValues& values)
{
    const auto tables = mAudioTables.Acquire();
    const AudioMappingTables::Source* source = tables->FindSource(id);
    // Only a source with exactly one mapping, and that one resolved, is handled.
    if (source == nullptr || source->mNbMapping != 1 || source->mDestinationCount == 0)
        return;
    const std::int32_t target = tables->mSourceDestinations[source->mFirstDestination];
    // A target whose slot lies outside the supported range is not written.
    if ((ParamId(target) & ~kInternalParamBit) / kParamIdsPerSlot >= kSlotCount)
        return;
    float sum = 0.0f;
    if (const AudioMappingTables::Destination* destination = tables->FindDestination(target))
    {
        const auto read = [this](std::int32_t param) {
            return mController->ReadParamFloatFromAnyThread(ParamId(param));
        };
        const auto readSource = [&](std::int32_t param) {
            // As the source's cached value may be out of date, the new one is used in its place.
            return param == std::int32_t(id) ? value : values.ReadCachedValue(ParamId(param));
        };
        for (std::uint32_t e = 0; e < destination->mEntryCount; ++e)
            sum += MappingCurveEvaluation::Contribution(tables->mEntries[destination->mFirstEntry + e],
                                                        destination->mToggle, readSource, read);
    }
    // The source's value serves as the base: 0.4 with contributions of 0.25 writes 0.65.
    // Destinations further down a chain are not followed.
    values.WriteCachedValue(ParamId(target), std::clamp(value + sum, 0.0f, 1.0f));
}

} // namespace Norvane::WrapperLib
