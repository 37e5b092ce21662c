#pragma once

#include "Hardware/HardwareCommands.h"
#include "PartTransfer/IPartTransferSite.h"
#include "ParamModel/ParameterModel.h"
#include "VST3/BaseController.h"

#include <cstdint>
#include <string>

namespace Norvane::WrapperLib {

// What the part transfer and the computer keyboard reach of the plug-in object: the parameters and
// the road of changes, the hardware controller's part selection and screen reader. Message thread.
struct BaseController::PartTransferSite final : IPartTransferSite
{
    explicit PartTransferSite(BaseController& owner) : mOwner(owner) {}

    const IParamReads& Params() const override { return mOwner.mParams; }
    IChangeRoad& Changes() override { return mOwner.mChanges; }

    bool IsPartSelected(std::uint32_t slot) const override { return mOwner.mHardware->IsPartSelected(slot); }
    void AnnounceForAccessibility(const std::string& text) const override
    {
        mOwner.mHardware->AnnounceForAccessibility(text);
    }

private:
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
