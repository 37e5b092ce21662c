#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamListener.h"
#include "Params/ParamValue.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <set>
#include <unordered_map>

namespace Norvane::WrapperLib {

using ParamListenerSet = std::set<IParamListener*, std::less<>>;

// The listeners of one slot in one parameter set, host-visible and internal ids apart.
struct ParamListenerTable
{
    using Map = std::unordered_map<ParamId, ParamListenerSet>;
    Map mHostVisible;
    Map mInternal;

    Map& MapOf(ParamId id) { return IsInternalParamId(id) ? mInternal : mHostVisible; }
    bool IsEmpty() const { return mHostVisible.empty() && mInternal.empty(); }
};

inline constexpr std::uint32_t kListenerSlots = 3;
using ParamListenerSlotTables = std::array<ParamListenerTable, kListenerSlots>;

// The listeners of one parameter set (live or loading), per slot. Listeners record this registry
// with every id they are added on, so that their destructor finds it again.
//
// Not locked: a registry is used by one thread at a time (the loading one by the preset loader's
// thread while it prepares a slot, otherwise both by the message thread).
class ParamListenerRegistry final : public IParamListenerRegistry
{
public:
    // `hold` is the controller's flag that makes removals return at once (shutdown).
    explicit ParamListenerRegistry(const std::atomic<bool>& hold) : mHold(hold) {}
    ~ParamListenerRegistry() override = default;
    ParamListenerRegistry(const ParamListenerRegistry&) = delete;
    ParamListenerRegistry& operator=(const ParamListenerRegistry&) = delete;

    // Adds the listener on id in the slot of the id; false when it was already there or the id
    // belongs to no slot.
    bool AddListener(ParamId id, IParamListener& listener);
    void RemoveListener(ParamId id, IParamListener& listener) override;
    bool IsSwitchedOff() const override { return mHold.load(); }

    // Tells every listener of id; a listener may remove itself (or others) while it is told.
    void Notify(ParamId id, const ParamValue& value, std::int32_t origin);
    std::size_t CountListeners(ParamId id) const;
    bool HasListener(ParamId id, const IParamListener& listener) const;

    // Forgets every listener of the slot; the listeners forget this registry for those ids.
    void RemoveSlotListeners(std::uint32_t slot);
    // Moves every listener of the slot of `source` into this registry (a set union per id) and
    // empties the slot there; the moved listeners now name this registry for those ids.
    void MergeSlotFrom(ParamListenerRegistry& source, std::uint32_t slot);

    ParamListenerSlotTables& GetTables() { return mTables; }

private:
    ParamListenerTable* TableOf(ParamId id);
    const ParamListenerTable* TableOf(ParamId id) const;

    ParamListenerSlotTables mTables;
    const std::atomic<bool>& mHold;
};

// The controller's two registries, the live set's and the loading set's, and their hold flag.
class ParamListenerRegistries
{
public:
    ParamListenerRegistry& Get(bool loadingSet) { return loadingSet ? mLoading : mLive; }
    ParamListenerRegistry& Live() { return mLive; }
    ParamListenerRegistry& Loading() { return mLoading; }

    // While held, removals are ignored: the whole plug-in is going away (initialize clears it).
    void SetHold(bool hold) { mHold.store(hold); }
    bool IsHeld() const { return mHold.load(); }

    void RemoveSlotListeners(std::uint32_t slot, bool loadingSet) { Get(loadingSet).RemoveSlotListeners(slot); }
    // After a slot's sets were exchanged: the loading set's listeners of the slot join the live ones.
    void MergeLoadingListeners(std::uint32_t slot) { mLive.MergeSlotFrom(mLoading, slot); }

private:
    std::atomic<bool> mHold{false};
    ParamListenerRegistry mLive{mHold};
    ParamListenerRegistry mLoading{mHold};
};

} // namespace Norvane::WrapperLib
