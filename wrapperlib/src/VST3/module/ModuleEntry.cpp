// The entry points a host looks up in the plug-in module. Compiled into each module (they are
// its only exports); everything behind them lives in the framework library.

#include "VST3/AudioModuleCreator.h"
#include "VST3/ModuleEntryState.h"
#include "VST3/PluginFactoryEntry.h"

#include "CLog.h"
#include "ModulePath.h"

#include <exception>

#define TARSEL_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

void LogCaughtFailure(int line, const char* explanation)
{
    CSingleton<CLog>::GetInstance().Log("init", CLog::Error, "Condition failed  => false\nin file : ",
                                        Norvane::Detail::SourceFileName(__FILE__), ':', line, '\n', explanation);
}

} // namespace

// On Linux the host passes the handle it got from dlopen.
TARSEL_MODULE_EXPORT bool ModuleEntry(void* sharedLibraryHandle)
{
    try
    {
        return Norvane::WrapperLib::ModuleEntryState::Enter(sharedLibraryHandle, Norvane::GetDyLibFullPath());
    }
    catch (const std::exception& e)
    {
        LogCaughtFailure(__LINE__, e.what());
    }
    catch (...)
    {
        LogCaughtFailure(__LINE__, "unknown exception");
    }
    return false;
}

TARSEL_MODULE_EXPORT bool ModuleExit()
{
    try
    {
        return Norvane::WrapperLib::ModuleEntryState::Exit();
    }
    catch (...)
    {
        LogCaughtFailure(__LINE__, "unknown exception");
    }
    return false;
}

TARSEL_MODULE_EXPORT Steinberg::IPluginFactory* GetPluginFactory()
{
    try
    {
        return Norvane::WrapperLib::AcquirePluginFactory(&Norvane::WrapperLib::CreateAudioModule);
    }
    catch (const std::exception& e)
    {
        LogCaughtFailure(__LINE__, e.what());
    }
    catch (...)
    {
        LogCaughtFailure(__LINE__, "unknown exception");
    }
    return nullptr;
}
