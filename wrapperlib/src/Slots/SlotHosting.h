#pragma once

#include "NorvaneProcessor/SlotData.h"
#include "Params/ParamIds.h"
#include "Slots/ISlotHostingSite.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::WrapperLib {

class BaseParameter;

// Outcome of reading another instrument's parameter description: the path is the file found, empty
// when there is none.
struct InstrumentParamFile
{
    bool mLoaded = false;
    std::string mPath;
};

// The slots' two parameter sets and what a slot holds: the preset manager prepares a preset in the
// loading set, then the sets are exchanged so the new sound takes over at once (or the loading set
// goes back to the live values); a part set to an instrument gets its parameters from the
// instrument's own description, its preferences folder, its actions and its engine processor.
//
// Threads: SetSlotInstrument, LoadInstrumentParamFile, ExchangeEnginesForLoad and DiscardLoadingSet
// on the message thread or on the preset loader's thread, which prepares a part in the loading set
// only (the set in force follows the calling thread); everything else on the message thread.
class SlotHosting
{
public:
    static constexpr std::uint32_t kSlotCount = ISlotHostingSite::kSlotCount;

    // The site outlives the hosting.
    explicit SlotHosting(ISlotHostingSite& site) : mSite(site) {}
    SlotHosting(const SlotHosting&) = delete;
    SlotHosting& operator=(const SlotHosting&) = delete;

    // ---- the two sets of a slot
    // The loading set becomes the live one (swapParameters; else only the request's engine mark is
    // done with): another instrument's macros and part view start afresh, the editor's bindings
    // hear the values now in force, the streams are bound again.
    void SwapSlotSets(std::uint32_t slot, bool swapParameters);
    // After a swap: the editor's bindings of the slot's parameters that now hold other values are
    // told the values in force.
    void ShowSwappedValues(std::uint32_t slot);
    // The edit history forgets the values before the load; the loading set of a slot that kept its
    // instrument goes back to the live values.
    void SyncLoadingSetAfterLoad(std::uint32_t slot);
    // The loading set follows the live one, parameter by parameter, with its change marks.
    void DiscardLoadingSet(std::uint32_t slot);
    // The site's multi-core request from the live "MultiCore" parameter.
    void PublishMultiCoreRequest();
    std::pair<BaseParameter*, BaseParameter*> GetLiveAndLoadingParams(const SlotData& slot, ParamId id) const;

    // ---- the engine for a load
    // The loaded slots' processors prepared with the loading set's values and swapped in with a
    // fade, while audio runs and the instrument wants smooth transitions.
    void ExchangeEnginesForLoad(const std::vector<std::uint32_t>& slots);
    // After the swap: the slot's engine takes the live values, and the host reads them again unless
    // it waits in setState for this load.
    void SendSlotValuesToEngine(std::uint32_t slot);

    // ---- a slot's instrument
    // The slot made ready for a preset of that instrument, in the set in force for the calling thread.
    void SetSlotInstrument(std::uint32_t slot, InstrumentId instrument);
    // The steps of SetSlotInstrument for a part slot (1 or 2).
    void SetPartInstrument(std::uint32_t slot, InstrumentId instrument, bool prepared, bool changed);
    // Puts an instance of the processor into the engine slot (-1 empties it); the audio thread
    // skips the slot meanwhile.
    void PutPartProcessor(std::uint32_t slot, std::int32_t processorId, InstrumentId instrument);
    // The live part's kept values put back while the audio thread stays off the part's engine record,
    // which the values reach as they are set.
    void ApplyPreferenceParamsHeld(std::uint32_t slot);
    // Reads the parameter description of an instrument once per process; its parameters are made
    // not MIDI-assignable, since a part's controls are reached through the part's own table.
    InstrumentParamFile LoadInstrumentParamFile(InstrumentId instrument);
    // The parameter actions of the slot in the set it names, from its instrument's actions file;
    // throws what the file's reading throws.
    void CreateParamActions(const SlotData& slot, const std::string& instrumentName)
    {
        mSite.CreateParamActions(slot, instrumentName);
    }

    // ---- a refresh of the slots' values (message thread)
    // The slots that await a refresh announce their values again (slot 0 or 0xFFFFFFFF: every
    // slot), the mode being the origin; the callback runs after each. A silent action also resets
    // the controllers' takeover (slot 0), builds the open part views again and tells the preset
    // browser. False for a slot out of range; throws std::runtime_error when the preset manager has
    // no browser controller yet.
    bool UpdateSlots(std::uint32_t slot, std::int32_t mode, const std::function<void()>& callback = {});
    // UpdateSlots with the slot marked for a refresh first, slot 0 marking the parts too.
    bool RefreshSlots(std::uint32_t slot, std::int32_t mode, const std::function<void()>& callback = {});

private:
    bool PrepareSlotEngine(std::uint32_t slot);
    void SetPartPreferencesFolder(std::uint32_t slot, bool prepared, const std::string& name,
                                  const std::string& paramFile);

    ISlotHostingSite& mSite;
};

} // namespace Norvane::WrapperLib
