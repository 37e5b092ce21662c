#pragma once

#include "VST3/BaseController.h"
#include "VST3/IStandaloneHostLink.h"

#include <pluginterfaces/base/funknown.h>

namespace Norvane::WrapperLib {

// The standalone application's way in across the bundle's border (queryInterface); its
// references are the object's. The application's threads; what it asks runs on the message thread.
class BaseController::StandaloneHostLinkBridge final : public IStandaloneHostLink
{
public:
    explicit StandaloneHostLinkBridge(BaseController& owner) : mOwner(owner) {}
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        return mOwner.queryInterface(iid, obj);
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return mOwner.addRef(); }
    Steinberg::uint32 PLUGIN_API release() override { return mOwner.release(); }
    Steinberg::tresult PLUGIN_API attachStandaloneHost(JuceNorvaneLib::IStandaloneHost* host) override;
    Steinberg::tresult PLUGIN_API sendStandaloneHostMessage(Steinberg::int32 messageId,
                                                            const void* payload) override;

private:
    BaseController& mOwner;
};

} // namespace Norvane::WrapperLib
