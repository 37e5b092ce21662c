#include "AudioFile/SndfileLibrary.h"

#include <CLog.h>
#include <DynamicLibrary.h>

#include <sndfile.h>

#include <string>

namespace Norvane::JuceNorvaneLib {

namespace {

// The soname of the library as the system installs it.
constexpr const char* kLibraryName = "libsndfile.so.1";

// The library stays open for the process: its functions are bound once.
DynamicLibrary& Library()
{
    static DynamicLibrary library;
    return library;
}

template <class Function>
void Bind(Function& target, const char* name)
{
    target = reinterpret_cast<Function>(Library().GetFunction(name, false));
}

} // namespace

SndfileLibrary::SndfileLibrary()
{
    static std::string error;
    if (!Library().LoadLib(kLibraryName, false))
    {
        error = "libsndfile not loaded: " + Library().GetLastError();
        mLoadError = error.c_str();
        NORVANE_LOG("audio_engine", CLog::Warning, error);
        return;
    }
    Bind(mOpen, "sf_open");
    Bind(mClose, "sf_close");
    Bind(mReadFloat, "sf_readf_float");
    Bind(mStrError, "sf_strerror");
    Bind(mCommand, "sf_command");
    if (!IsAvailable())
    {
        mLoadError = "libsndfile lacks an expected function";
        NORVANE_LOG("audio_engine", CLog::Warning, mLoadError);
    }
}

const SndfileLibrary& SndfileLibrary::Get()
{
    static const SndfileLibrary library;
    return library;
}

} // namespace Norvane::JuceNorvaneLib
