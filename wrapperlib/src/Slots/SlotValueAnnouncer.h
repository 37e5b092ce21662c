#pragma once

#include "Slots/ISlotValueAnnouncerSite.h"

#include <cstdint>
#include <functional>

namespace Norvane::WrapperLib {

class BaseParameter;
class IParamReads;
class ISlotSets;

// Tells a slot's live values to those who did not hear them stored: a load stores its values
// silently, then its listeners hear them under the slot's "PresetLoading" mark, and its engine takes
// them as an edit's values reach it. It reaches the instrument beside the parameters only through the
// site it is handed.
//
// Threads: the message thread.
class SlotValueAnnouncer
{
public:
    static constexpr std::uint32_t kSlotCount = 3;

    // The parameters read, the live set whose values are told and the site outlive the announcer.
    SlotValueAnnouncer(const IParamReads& params, ISlotSets& sets, ISlotValueAnnouncerSite& site)
        : mParams(params), mSets(sets), mSite(site)
    {
    }
    SlotValueAnnouncer(const SlotValueAnnouncer&) = delete;
    SlotValueAnnouncer& operator=(const SlotValueAnnouncer&) = delete;

    // The slot's values told to their listeners with that origin: the internal ones, then the
    // callback, then the host ones; none that a load ignores, and of those a load writes only when
    // changed, only the changed ones; a silent action only what a preset saves (or, for an internal
    // one while an initialised instance restores a state, what the state saves). A part slot's
    // reserved "PresetLoading" parameter is on meanwhile, unless a host's state is applied. The
    // slot no longer awaits a refresh. False, with nothing told, for a slot out of range.
    bool AnnounceSlotValues(std::uint32_t slot, std::uint32_t origin, const std::function<void()>& callback = {});
    // Slot 0's values its listeners may not have heard, with that origin: the ones last stored
    // without an announcement (silent loads), or all of them when the slot awaits a refresh.
    // Nothing for an empty slot.
    void AnnounceUnheardValues(std::uint32_t origin);
    // Every value of the slot that its engine takes and a load writes (saved in a preset or the
    // state, or reset by a load), once each, converted as the slot's actions convert it. Nothing
    // without the slot's engine.
    void PushSlotValuesToEngine(std::uint32_t slot);

private:
    // Runs visit on the slot's internal parameters, then (after between) on its host ones: slot 0's
    // are the plug-in SDK's container.
    void VisitSlotParams(std::uint32_t slot, const std::function<void(BaseParameter&, bool host)>& visit,
                         const std::function<void()>& between = {});

    const IParamReads& mParams;
    ISlotSets& mSets;
    ISlotValueAnnouncerSite& mSite;
};

} // namespace Norvane::WrapperLib
