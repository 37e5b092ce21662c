// The entry points a host looks up in the plug-in module. Compiled into each module (they are
// its only exports); everything behind them lives in the framework library.

#include "VST3/AudioModuleCreator.h"
#include "HostEntry/EntryGuard.h"
#include "VST3/ModuleEntryState.h"
#include "VST3/PluginFactoryEntry.h"

#include "ModulePath.h"

#define TARSEL_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

// On Linux the host passes the handle it got from dlopen.
TARSEL_MODULE_EXPORT bool ModuleEntry(void* sharedLibraryHandle)
{
    return Norvane::WrapperLib::GuardEntry("ModuleEntry", false, [&] {
        return Norvane::WrapperLib::ModuleEntryState::Enter(sharedLibraryHandle, Norvane::GetDyLibFullPath());
    });
}

TARSEL_MODULE_EXPORT bool ModuleExit()
{
    return Norvane::WrapperLib::GuardEntry("ModuleExit", false,
                                           [] { return Norvane::WrapperLib::ModuleEntryState::Exit(); });
}

TARSEL_MODULE_EXPORT Steinberg::IPluginFactory* GetPluginFactory()
{
    return Norvane::WrapperLib::GuardEntry("GetPluginFactory", nullptr, [] {
        return Norvane::WrapperLib::AcquirePluginFactory(&Norvane::WrapperLib::CreateAudioModule);
    });
}
