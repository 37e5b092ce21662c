#pragma once

#include "NKS/NKSHostNotifier.h"
#include "NKS/NKSInterfaces.h"
#include "HostEntry/EntryGuard.h"

#include <functional>

namespace Norvane::WrapperLib {

// The two NKS interfaces of the plug-in object, as sub-objects: references count on the object
// itself, and asking a sub-object for any other interface asks the object.
//
// Threads: whichever host thread calls; the sub-objects hold no state of their own.
class NKS1PluginFace final : public nks::INKS1Plugin
{
public:
    NKS1PluginFace(Steinberg::FUnknown& owner, NKSHostNotifier& notifier) : mOwner(owner), mNotifier(notifier) {}

    Steinberg::TPtrInt PLUGIN_API vendorSpecific(Steinberg::int32 index, Steinberg::TPtrInt value, void* data,
                                                 float /*opt*/) override
    {
        return GuardEntry("INKS1Plugin::vendorSpecific", Steinberg::TPtrInt{0}, [&]() -> Steinberg::TPtrInt {
            return mNotifier.HandleVendorSpecific(index, value, data) ? 1 : 0;
        });
    }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        return mOwner.queryInterface(iid, obj);
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return mOwner.addRef(); }
    Steinberg::uint32 PLUGIN_API release() override { return mOwner.release(); }

private:
    Steinberg::FUnknown& mOwner;
    NKSHostNotifier& mNotifier;
};

class NKSMetadataFace final : public nks::INKSMetadataPlugin
{
public:
    using Writer = std::function<Steinberg::tresult(Steinberg::IBStream*)>;

    NKSMetadataFace(Steinberg::FUnknown& owner, Writer writer) : mOwner(owner), mWriter(std::move(writer)) {}

    Steinberg::tresult PLUGIN_API getMetadata(Steinberg::IBStream* stream) override
    {
        return GuardEntry("INKSMetadataPlugin::getMetadata", Steinberg::tresult{Steinberg::kResultFalse},
                          [&] { return mWriter(stream); });
    }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        return mOwner.queryInterface(iid, obj);
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return mOwner.addRef(); }
    Steinberg::uint32 PLUGIN_API release() override { return mOwner.release(); }

private:
    Steinberg::FUnknown& mOwner;
    Writer mWriter;
};

} // namespace Norvane::WrapperLib
