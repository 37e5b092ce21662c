/*
 * Passes value changes along two separate roads, the owner's change path, which takes an origin,
 * and the engine inlet, which takes none. The state questions are put to the owner's parts at each
 * call, so no answer is kept here that could go stale.
 */
#pragma once

#include "EngineHosting/EngineHost.h"
#include "NorvaneProcessor/PlugInsManager.h"
#include "NorvaneProcessor/ProcessorInstance.h"
#include "Params/ParamIds.h"
#include "Params/ParamValue.h"
#include "PresetHosting/PresetHosting.h"
#include "Slots/ISlotValueAnnouncerSite.h"
#include "VST3/BaseController.h"

#include <cstdint>
#include <vector>

namespace Norvane::WrapperLib {

// What the slots' announcer reaches of the plug-in object, answered by the parts that own each.
// Message thread.
struct BaseController::SlotValueAnnouncerSite final : ISlotValueAnnouncerSite
{
    explicit SlotValueAnnouncerSite(BaseController& owner) : mOwner(owner) {}

    bool IsRestoringState() const override { return mOwner.mPresetHosting->IsRestoringState(); }
    bool IsInitialized() const override { return mOwner.mLife.IsInitialized(); }
    void SetParamValue(std::uint32_t origin, ParamId id, ParamValue& value) override
    {
        mOwner.mChanges.SetParamValue(origin, id, value);
    }
    // True only when the plug-ins manager, the process data and a handler at the slot's index all
    // exist. The index is compared with the list's size first: with two active instances, slot 2
    // gives false without reading past the end.
    bool HasSlotEngine(std::uint32_t slot) const override
    {
        PlugInsManager* plugIns = mOwner.mEngineHost->Manager();
        if (!plugIns || !mOwner.mEngineHost->ProcessData())
            return false;
        const std::vector<ProcessorInstance>& active = plugIns->GetActiveInstances();
        return slot < active.size() && active[slot].mHandler != nullptr;
    }
    void PushParamToEngine(ParamId id, const ParamValue& value) override
    {
        mOwner.mEngineInlet.PushParamToProcessor(id, value);
    }

private:
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
