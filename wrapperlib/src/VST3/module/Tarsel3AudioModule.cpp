// The product's instrument creation until the plug-in object exists: no instance can be made
// yet, so the factory reports the failure to the host as it would for a failed construction.

#include "VST3/AudioModuleCreator.h"

#include "CLog.h"

namespace Norvane::WrapperLib {

Steinberg::FUnknown* CreateAudioModule(void* /*context*/)
{
    CSingleton<CLog>::GetInstance().Log("internal", CLog::Error, "could not create instance of controller\n");
    return nullptr;
}

} // namespace Norvane::WrapperLib
