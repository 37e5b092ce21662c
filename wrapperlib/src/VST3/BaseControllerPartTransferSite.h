#pragma once

#include "Hardware/HardwareCommands.h"
#include "PartTransfer/IPartTransferSite.h"
#include "VST3/BaseController.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::WrapperLib {

// What the part transfer and the computer keyboard reach of the plug-in object: the parameters and
// the road of changes, the hardware controller's part selection and screen reader, and the object's
// own dependent values (an instrument's override of them). Message thread.
struct BaseController::PartTransferSite final : IPartTransferSite
{
    explicit PartTransferSite(BaseController& owner) : mOwner(owner) {}

    ParameterModel& Params() override { return mOwner.mParams; }
    IChangeRoad& Changes() override { return mOwner.mChanges; }

    bool IsPartSelected(std::uint32_t slot) const override { return mOwner.mHardware->IsPartSelected(slot); }
    // No parameter of this plug-in sets others with it.
    std::vector<std::pair<ParamId, float>> GetDependentParamValues(std::uint32_t /*slot*/, ParamId /*id*/,
                                                                   float /*value*/) const override
    {
        return {};
    }
    void AnnounceForAccessibility(const std::string& text) const override
    {
        mOwner.mHardware->AnnounceForAccessibility(text);
    }

private:
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
