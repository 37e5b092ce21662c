/*
 * Loads the single-port library, binds its entry points and opens ports through them. The
 * constructor either completes all of this or throws, so a built factory has a full function
 * table, which its ports refer to. Port states come back through OnLonewireState, which knows the
 * factory only by its token in LonewireCallbackRegistry.
 */
#include "MidiOut/LonewireOutputPortFactory.h"

#include "CLog.h"
#include "CSingleton.h"
#include "MidiOut/LonewireCallbackRegistry.h"
#include "MidiOut/LonewireOutputPort.h"
#include "Resources.h"

#include <filesystem>
#include <stdexcept>

namespace Norvane::WrapperLib {

namespace {

constexpr const char* kLibraryName = "liblonewire";

// Called by the library on its own thread; nothing may escape into it.
void OnLonewireState(void* context, std::uint8_t state)
{
    try
    {
        // The context pointer is not an address: it carries the token that Create passed in, and
        // is turned back into a number here.
        LonewireCallbackRegistry::Instance().Deliver(reinterpret_cast<std::uintptr_t>(context), state);
    }
    catch (const std::exception& error)
    {
        CSingleton<CLog>::GetInstance().Log("midi", CLog::Error, "Lonewire port state: ", error.what());
    }
}

std::string LibraryPath(const std::string& given)
{
    if (!given.empty())
        return given;
    try
    {
        return CSingleton<Resources>::GetInstance().GetSharedLibraryPath(kLibraryName);
    }
    catch (const std::exception&)
    {
        // A failed lookup becomes a std::runtime_error, the type that IsLibraryInstalled and
        // ChooseMidiOutputPortFactory catch.
        throw std::runtime_error("Cannot locate the Lonewire shared lib");
    }
}

template <class Function>
void Bind(DynamicLibrary& library, const char* name, Function& function)
{
    // The function pointer's type comes from the LonewireApi field it fills, so name and field
    // must match: a wrong pairing would still compile.
    function = reinterpret_cast<Function>(library.GetFunction(name, false));
    if (function == nullptr)
        throw std::runtime_error(std::string("Could not locate the function ") + name + "\n");
}

} // namespace

bool LonewireOutputPortFactory::IsLibraryInstalled(const std::string& libraryPath)
{
    try
    {
        // With an error code, exists answers false for a path it cannot examine instead of
        // throwing.
        std::error_code error;
        return std::filesystem::exists(LibraryPath(libraryPath), error);
    }
    catch (const std::runtime_error&)
    {
        return false;
    }
}

LonewireOutputPortFactory::LonewireOutputPortFactory(std::function<void(int)> stateCallback,
                                                     const std::string& libraryPath)
{
    if (!mLibrary.LoadLib(LibraryPath(libraryPath).c_str(), false))
        throw std::runtime_error("Cannot locate the Lonewire shared lib");
    BindFunctions();
    CSingleton<CLog>::GetInstance().Log("midi", CLog::Debug, "Lonewire file loaded succesfully !\n");
    // Registering comes last because the destructor does not run when a constructor throws, and an
    // earlier token would stay in the registry.
    mCallbackToken = LonewireCallbackRegistry::Instance().Add(std::move(stateCallback));
}

LonewireOutputPortFactory::~LonewireOutputPortFactory()
{
    // The token goes before the members are destroyed, so no state callback runs once the library
    // and function table are torn down.
    LonewireCallbackRegistry::Instance().Remove(mCallbackToken);
}

void LonewireOutputPortFactory::BindFunctions()
{
    Bind(mLibrary, "LonewireOutput_OpenPort", mApi.mOpenPort);
    Bind(mLibrary, "LonewireOutput_IsPortOpened", mApi.mIsPortOpened);
    Bind(mLibrary, "LonewireOutput_ClosePort", mApi.mClosePort);
    Bind(mLibrary, "LonewireOutput_SendDataNowToPort", mApi.mSendDataNowToPort);
    Bind(mLibrary, "LonewireOutput_SendSoftDisconnect", mApi.mSendSoftDisconnect);
    Bind(mLibrary, "LonewireOutput_CanSpeak", mApi.mCanSpeak);
    Bind(mLibrary, "LonewireOutput_GetLockState", mApi.mGetLockState);
    Bind(mLibrary, "LonewireOutput_LockPort", mApi.mLockPort);
    Bind(mLibrary, "LonewireOutput_UnlockPort", mApi.mUnlockPort);
}

std::unique_ptr<IMidiOutputPort> LonewireOutputPortFactory::Create(int index)
{
    try
    {
        const std::int32_t port =
            mApi.mOpenPort(index, OnLonewireState, reinterpret_cast<void*>(mCallbackToken));
        // Zero is a valid port number; only negative answers mean failure.
        if (port < 0)
            throw std::runtime_error("Can't open output midi port " + std::to_string(index));
        return std::make_unique<LonewireOutputPort>(mApi, index, port);
    }
    catch (const std::exception& error)
    {
        CSingleton<CLog>::GetInstance().Log("midi", CLog::Error, error.what());
        return nullptr;
    }
}

std::unique_ptr<IMidiOutputPort> LonewireOutputPortFactory::Create(const std::string&)
{
    return nullptr;
}

std::string LonewireOutputPortFactory::GetOpenErrorMessage(const std::string& name)
{
    return "To enjoy full controller integration with feedback, please disable the MIDI Port called " + name +
           " in the DAW's MIDI Out preferences, then click Retry.";
}

} // namespace Norvane::WrapperLib
