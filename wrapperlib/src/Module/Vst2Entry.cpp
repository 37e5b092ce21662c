// The VST2 entry of the plug-in module: a VST2 host loads the same module a VST3 host does and
// gets the same plug-in object, wrapped as a VST2 effect.

#include "VST2/Vst2Wrapper.h"
#include "VST3/AudioModuleCreator.h"
#include "HostEntry/EntryGuard.h"
#include "VST3/PluginFactoryEntry.h"
#include "Services/ProductInfo.h"

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host)
{
    namespace WL = Norvane::WrapperLib;
    // A host that does not answer the version query is not a VST2 host.
    if (host == nullptr || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    return WL::GuardEntry("VSTPluginMain", nullptr, [&] {
        Steinberg::IPluginFactory* factory = WL::AcquirePluginFactory(&WL::CreateAudioModule);
        return WL::Vst2Wrapper::Create(factory, WL::ProductInfo::kAudioModuleClassId.data(),
                                       static_cast<std::int32_t>(WL::ProductInfo::kVst2UniqueId), host);
    });
}
