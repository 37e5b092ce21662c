/*
 * Keeps, per slot, a map from parameter id to the listeners of that id in the order they were
 * added, and tells them of value changes. Registration is two-sided: the table lists the listener,
 * and the listener is told which table holds it, so either can go first. Removal, slot clearing
 * and destruction therefore call ForgetRegistration as well. Close empties every slot and then
 * refuses further additions.
 */
#include "ParamModel/ParamListenerTables.h"

#include "CLog.h"

#include <algorithm>

namespace Norvane::WrapperLib {

ParamListenerTables::~ParamListenerTables()
{
    // Listeners that outlive the tables must not call back into them.
    for (Table& table : mTables)
        for (auto& [id, listeners] : table)
            for (IParamListener* listener : listeners)
                if (!listener->IsBeingDestroyed())
                    listener->ForgetRegistration(id);
}

ParamListenerTables::Table* ParamListenerTables::TableOf(ParamId id)
{
    // The internal bit is masked off first, so an internal id falls in the same slot as the host
    // id with the same low bits. An id past the last slot gives null.
    const std::uint32_t slot = (id & ~kInternalParamBit) / kParamIdsPerSlot;
    return slot < kSlots ? &mTables[slot] : nullptr;
}

const ParamListenerTables::Table* ParamListenerTables::TableOf(ParamId id) const
{
    const std::uint32_t slot = (id & ~kInternalParamBit) / kParamIdsPerSlot;
    return slot < kSlots ? &mTables[slot] : nullptr;
}

bool ParamListenerTables::Add(ParamId id, IParamListener& listener)
{
    Table* table = TableOf(id);
    if (table == nullptr || mSwitchedOff)
        return false;
    Listeners& listeners = (*table)[id];
    // Recorded before the duplicate check, so a listener already in the list is still told that
    // this table holds it.
    listener.RecordRegistration(id, this);
    if (std::find(listeners.begin(), listeners.end(), &listener) != listeners.end())
        return false;
    listeners.push_back(&listener);
    return true;
}

// After Close this returns silently, as the lists are already empty. Otherwise an id out of range,
// an id without listeners and a listener not in the list all end in the warning.
void ParamListenerTables::RemoveListener(ParamId id, IParamListener& listener)
{
    if (mSwitchedOff)
        return;
    if (Table* table = TableOf(id))
    {
        const auto found = table->find(id);
        if (found != table->end())
        {
            auto position = std::find(found->second.begin(), found->second.end(), &listener);
            if (position != found->second.end())
            {
                found->second.erase(position);
                // A listener in its own destruction is not called back.
                if (!listener.IsBeingDestroyed())
                    listener.ForgetRegistration(id);
                return;
            }
        }
    }
    NORVANE_LOG("internal", CLog::Warning, "Param ", id, ":could not find listener to remove ");
}

void ParamListenerTables::Notify(ParamId id, const ParamValue& value, std::int32_t origin)
{
    NotifyWhere(id, value, origin, Told::Every);
}

void ParamListenerTables::NotifyShowingOnly(ParamId id, const ParamValue& value, std::int32_t origin)
{
    NotifyWhere(id, value, origin, Told::ShowingOnly);
}

void ParamListenerTables::NotifyWhere(ParamId id, const ParamValue& value, std::int32_t origin, Told told)
{
    Table* table = TableOf(id);
    if (table == nullptr)
        return;
    const auto found = table->find(id);
    if (found == table->end() || found->second.empty())
        return;
    // A listener may register or unregister others while it is told: walk a copy, and skip those
    // that left in the meantime.
    const Listeners snapshot = found->second;
    // The list is looked up again for each listener, since the previous call may have changed it.
    // With A, B and C registered, if A removes B and adds D, then B is skipped, C is told, and D
    // hears only the next change. A pointer that has left the list is compared but never
    // dereferenced.
    for (IParamListener* listener : snapshot)
    {
        const auto current = table->find(id);
        if (current == table->end() ||
            std::find(current->second.begin(), current->second.end(), listener) == current->second.end())
            continue;
        if (told == Told::Every || listener->OnlyShowsValue())
            listener->OnParamChanged(id, value, origin);
    }
}

bool ParamListenerTables::HasListeners(ParamId id) const
{
    return CountListeners(id) > 0;
}

std::size_t ParamListenerTables::CountListeners(ParamId id) const
{
    const Table* table = TableOf(id);
    if (table == nullptr)
        return 0;
    const auto found = table->find(id);
    return found == table->end() ? 0 : found->second.size();
}

bool ParamListenerTables::IsListening(ParamId id, const IParamListener& listener) const
{
    const Table* table = TableOf(id);
    if (table == nullptr)
        return false;
    const auto found = table->find(id);
    return found != table->end() &&
           std::find(found->second.begin(), found->second.end(), &listener) != found->second.end();
}

void ParamListenerTables::RemoveSlotListeners(std::uint32_t slot)
{
    if (slot >= kSlots)
        return;
    // The map is taken out before any listener is told, so a call back into this slot meets an
    // empty table and cannot disturb the loop.
    Table table = std::move(mTables[slot]);
    mTables[slot].clear();
    for (auto& [id, listeners] : table)
        for (IParamListener* listener : listeners)
            listener->ForgetRegistration(id);
}

void ParamListenerTables::Close()
{
    for (std::uint32_t slot = 0; slot < kSlots; ++slot)
        RemoveSlotListeners(slot);
    mSwitchedOff = true;
}

// Goes through Add, so moved listeners follow those already here and duplicates collapse: A, B
// here and B, C in the other table give A, B, C.
void ParamListenerTables::MergeSlotFrom(ParamListenerTables& other, std::uint32_t slot)
{
    if (slot >= kSlots)
        return;
    Table moved = std::move(other.mTables[slot]);
    other.mTables[slot].clear();
    for (auto& [id, listeners] : moved)
        for (IParamListener* listener : listeners)
            Add(id, *listener);
}

} // namespace Norvane::WrapperLib
