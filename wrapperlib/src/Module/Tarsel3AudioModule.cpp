// The product's instrument: one plug-in object per instance, named after the module it was
// loaded from.

#include "VST3/AudioModuleCreator.h"
#include "VST3/BaseController.h"

#include "ModulePath.h"

namespace Norvane::WrapperLib {

Steinberg::FUnknown* CreateAudioModule(void* /*context*/)
{
    return BaseController::CreateInstance(GetDyLibFullPath());
}

} // namespace Norvane::WrapperLib
