/*
 * Keeps sets of listeners per parameter id and tells them about value changes. The slot in the id
 * picks the table, and bit 31 picks the map inside it. A registration lives on two sides, in a set
 * here and in the listener's own record, so adding, removing and merging update both; otherwise
 * the listener's destructor would ask the wrong registry. The sets hold plain pointers and own no
 * listener.
 */
#include "Params/ParamListenerRegistry.h"

#include "CLog.h"

#include <vector>

namespace Norvane::WrapperLib {

namespace {

// Bit 31 has to go first: internal id 0x80000000 + 2,000,005 belongs to slot 2, not to a slot far
// beyond the tables.
std::uint32_t SlotOf(ParamId id)
{
    return (id & ~kInternalParamBit) / kParamIdsPerSlot;
}

} // namespace

// Null when the slot lies past the tables, as for id 3,000,000 or kNoParamId.
ParamListenerTable* ParamListenerRegistry::TableOf(ParamId id)
{
    const std::uint32_t slot = SlotOf(id);
    return slot < kListenerSlots ? &mTables[slot] : nullptr;
}

const ParamListenerTable* ParamListenerRegistry::TableOf(ParamId id) const
{
    const std::uint32_t slot = SlotOf(id);
    return slot < kListenerSlots ? &mTables[slot] : nullptr;
}

bool ParamListenerRegistry::AddListener(ParamId id, IParamListener& listener)
{
    ParamListenerTable* table = TableOf(id);
    if (!table)
        return false;
    // The index operator creates the set for the first listener of an id. A duplicate insert
    // returns before the listener's record is touched.
    if (!table->MapOf(id)[id].insert(&listener).second)
        return false;
    listener.RecordRegistration(id, this);
    return true;
}

void ParamListenerRegistry::RemoveListener(ParamId id, IParamListener& listener)
{
    if (mHold.load())
        return;
    if (ParamListenerTable* table = TableOf(id))
    {
        for (ParamListenerTable::Map* map : {&table->mHostVisible, &table->mInternal})
        {
            const auto found = map->find(id);
            if (found == map->end() || found->second.erase(&listener) == 0)
                continue;
            // An emptied set is dropped so that the table's IsEmpty can become true again. The
            // iterator is dead after this.
            if (found->second.empty())
                map->erase(found);
            // When the call comes from the listener's destructor, its record was already swapped
            // out and this erases nothing.
            listener.ForgetRegistration(id);
            return;
        }
    }
    NORVANE_LOG("internal", CLog::Warning, "Param ", id, ":could not find listener to remove ");
}

void ParamListenerRegistry::Notify(ParamId id, const ParamValue& value, std::int32_t origin)
{
    ParamListenerTable* table = TableOf(id);
    if (!table)
        return;
    const auto found = table->MapOf(id).find(id);
    if (found == table->MapOf(id).end())
        return;
    // A listener told may remove itself or another one: each is asked again before it is told.
    const std::vector<IParamListener*> listeners(found->second.begin(), found->second.end());
    // The order is that of the set, by pointer and not by registration. A listener added during
    // this round is not in the copy and first hears the next change.
    for (IParamListener* listener : listeners)
        if (HasListener(id, *listener))
            listener->OnParamChanged(id, value, origin);
}

std::size_t ParamListenerRegistry::CountListeners(ParamId id) const
{
    const ParamListenerTable* table = TableOf(id);
    if (!table)
        return 0;
    const ParamListenerTable::Map& map = IsInternalParamId(id) ? table->mInternal : table->mHostVisible;
    const auto found = map.find(id);
    return found == map.end() ? 0 : found->second.size();
}

bool ParamListenerRegistry::HasListener(ParamId id, const IParamListener& listener) const
{
    const ParamListenerTable* table = TableOf(id);
    if (!table)
        return false;
    const ParamListenerTable::Map& map = IsInternalParamId(id) ? table->mInternal : table->mHostVisible;
    const auto found = map.find(id);
    // The set's transparent comparison (std::less<>) lets a pointer to const be looked up among
    // non-const pointers.
    return found != map.end() && found->second.count(&listener) != 0;
}

void ParamListenerRegistry::RemoveSlotListeners(std::uint32_t slot)
{
    if (slot >= kListenerSlots)
        return;
    ParamListenerTable removed = std::move(mTables[slot]);
    // A moved-from map has no guaranteed content, so the slot is explicitly reset to empty.
    mTables[slot] = {};
    // Listeners that outlive the slot must not ask this registry for ids it no longer holds.
    for (ParamListenerTable::Map* map : {&removed.mHostVisible, &removed.mInternal})
        for (const auto& [id, listeners] : *map)
            for (IParamListener* listener : listeners)
            {
                const auto registration = listener->GetRegistrations().find(id);
                // A listener records one registry per id. If it was since added on the same id
                // elsewhere, the record names that other registry and has to stay.
                if (registration != listener->GetRegistrations().end() && registration->second == this)
                    listener->ForgetRegistration(id);
            }
}

void ParamListenerRegistry::MergeSlotFrom(ParamListenerRegistry& source, std::uint32_t slot)
{
    if (slot >= kListenerSlots || &source == this)
        return;
    ParamListenerTable moved = std::move(source.mTables[slot]);
    source.mTables[slot] = {};
    ParamListenerTable& target = mTables[slot];
    for (auto [map, targetMap] : {std::pair{&moved.mHostVisible, &target.mHostVisible},
                                  std::pair{&moved.mInternal, &target.mInternal}})
        for (const auto& [id, listeners] : *map)
        {
            ParamListenerSet& set = (*targetMap)[id];
            for (IParamListener* listener : listeners)
            {
                set.insert(listener);
                // The listener's destructor must find it where it now is, not in the emptied set.
                const auto registration = listener->GetRegistrations().find(id);
                // Only a missing record or one that names the source is redirected; a record that
                // already names another registry is kept.
                if (registration == listener->GetRegistrations().end() || registration->second == &source)
                    listener->RecordRegistration(id, this);
            }
        }
}

} // namespace Norvane::WrapperLib
