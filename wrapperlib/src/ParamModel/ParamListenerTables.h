#pragma once

#include "Params/ParamListener.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Norvane::WrapperLib {

// The listeners of the parameters of one parameter set (live or loading), per slot: for each id
// the listeners in the order they registered, each once. Lives on the message thread (and on
// the preset loader's thread for the loading set, while the message thread keeps off it).
class ParamListenerTables final : public IParamListenerRegistry
{
public:
    static constexpr std::uint32_t kSlots = 3;
    using Listeners = std::vector<IParamListener*>;
    using Table = std::unordered_map<ParamId, Listeners>;

    ParamListenerTables() = default;
    ~ParamListenerTables() override;
    ParamListenerTables(const ParamListenerTables&) = delete;
    ParamListenerTables& operator=(const ParamListenerTables&) = delete;

    // Adds the listener to the id's listeners and records the registration in the listener;
    // false when it was there already (or the id names no slot, or the tables are closed).
    bool Add(ParamId id, IParamListener& listener);
    // IParamListenerRegistry
    void RemoveListener(ParamId id, IParamListener& listener) override;
    bool IsSwitchedOff() const override { return mSwitchedOff; }
    void SetSwitchedOff(bool off) { mSwitchedOff = off; }

    // Tells every listener of id, in registration order. A listener that goes away meanwhile is
    // not called any more.
    void Notify(ParamId id, const ParamValue& value, std::int32_t origin);
    // The same, for the listeners that only show the value (IParamListener::OnlyShowsValue).
    void NotifyShowingOnly(ParamId id, const ParamValue& value, std::int32_t origin);
    bool HasListeners(ParamId id) const;
    std::size_t CountListeners(ParamId id) const;
    // Whether this very listener is among the id's listeners, so that a counter of listeners can
    // leave out its own.
    bool IsListening(ParamId id, const IParamListener& listener) const;

    // Forgets every listener of a slot (each listener forgets the registration too).
    void RemoveSlotListeners(std::uint32_t slot);
    // The parameters are gone: every listener of every slot is forgotten (and forgets), and the
    // tables take no new listener and ignore removals until SetSwitchedOff(false).
    void Close();
    // Moves every listener of the other tables' slot into this one (no duplicates) and empties it
    // there; the listeners' records follow.
    void MergeSlotFrom(ParamListenerTables& other, std::uint32_t slot);
    Table& GetSlotTable(std::uint32_t slot) { return mTables.at(slot); }

private:
    enum class Told
    {
        Every,
        ShowingOnly,
    };
    void NotifyWhere(ParamId id, const ParamValue& value, std::int32_t origin, Told told);
    Table* TableOf(ParamId id);
    const Table* TableOf(ParamId id) const;

    std::array<Table, kSlots> mTables;
    bool mSwitchedOff = false;
};

} // namespace Norvane::WrapperLib
