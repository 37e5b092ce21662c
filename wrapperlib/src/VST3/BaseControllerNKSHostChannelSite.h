#pragma once

#include "HostLink/HostLink.h"
#include "NKS/INKSHostChannelSite.h"
#include "VST3/BaseController.h"
#include "VST3/BaseControllerNKSKeyLightsSite.h"
#include "VST3/BaseControllerNKSParameterSource.h"

#include <pluginterfaces/vst/ivstcomponent.h>

namespace Norvane::WrapperLib {

// What the NKS host channel reaches of the plug-in object, with the two sites its description
// and key lights are handed; it outlives the channel. Message thread, Object() on any host thread.
struct BaseController::NKSHostChannelSite final : INKSHostChannelSite
{
    explicit NKSHostChannelSite(BaseController& owner) : mOwner(owner), mParameters(owner), mKeyLights(owner) {}

    Steinberg::FUnknown& Object() override { return *static_cast<Steinberg::Vst::IComponent*>(&mOwner); }
    bool IsWrapperHost() const override { return mOwner.Host().IsWrapperHost(); }
    IControllerCore& Core() override { return mOwner.Core(); }

private:
    BaseController& mOwner;

public:
    NKSParameterSource mParameters;
    NKSKeyLightsSite mKeyLights;
};

} // namespace Norvane::WrapperLib
