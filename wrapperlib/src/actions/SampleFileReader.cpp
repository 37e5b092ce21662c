#include "actions/SampleFileReader.h"

#include "CLog.h"
#include "DynamicLibrary.h"

#include <sndfile.h>

#include <cstdio>

#include <array>
#include <sstream>

namespace Norvane::WrapperLib {

namespace {

// The soname of the library as the system installs it.
constexpr const char* kLibraryName = "libsndfile.so.1";

// libsndfile opens a file whose audio stops short of what its header announces, and plays the
// part that is there. Its log of the header tells: "data : <announced> (should be <present>)"
// (WAV; "SSND" for AIFF).
bool AnnouncesMoreAudioThanPresent(const std::string& log)
{
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("data :", 0) != 0 && line.rfind("SSND :", 0) != 0)
            continue;
        unsigned long long announced = 0;
        unsigned long long present = 0;
        if (std::sscanf(line.c_str() + 6, " %llu (should be %llu)", &announced, &present) == 2 && present < announced)
            return true;
    }
    return false;
}

class Sndfile
{
public:
    Sndfile()
    {
        if (!mLibrary.LoadLib(kLibraryName, false))
        {
            NORVANE_LOG("parameters", CLog::Warning, "[SampleFileReader] libsndfile not loaded: ",
                        mLibrary.GetLastError());
            return;
        }
        mOpen = Bind<decltype(&sf_open)>("sf_open");
        mClose = Bind<decltype(&sf_close)>("sf_close");
        mReadFloat = Bind<decltype(&sf_readf_float)>("sf_readf_float");
        mStrError = Bind<decltype(&sf_strerror)>("sf_strerror");
        mCommand = Bind<decltype(&sf_command)>("sf_command");
        if (!IsAvailable())
            NORVANE_LOG("parameters", CLog::Warning, "[SampleFileReader] libsndfile lacks an expected function");
    }

    bool IsAvailable() const { return mOpen && mClose && mReadFloat && mStrError && mCommand; }

    SampleFileCheck Check(const std::string& path) const
    {
        SampleFileCheck check;
        if (!IsAvailable())
            return check;
        SF_INFO info{};
        SNDFILE* file = mOpen(path.c_str(), SFM_READ, &info);
        if (!file)
        {
            check.mResult = SampleFileCheck::Result::Unreadable;
            check.mError = mStrError(nullptr);
            return check;
        }
        check.mFrames = info.frames;
        check.mChannels = info.channels;
        check.mSampleRate = info.samplerate;
        std::array<char, 4096> log{};
        mCommand(file, SFC_GET_LOG_INFO, log.data(), static_cast<int>(log.size() - 1));
        if (AnnouncesMoreAudioThanPresent(log.data()))
        {
            check.mResult = SampleFileCheck::Result::Unreadable;
            check.mError = "audio data shorter than its header announces";
            mClose(file);
            return check;
        }
        if (info.channels <= 0 || info.frames <= 0)
        {
            check.mResult = SampleFileCheck::Result::Unreadable;
            check.mError = "no audio frames";
            mClose(file);
            return check;
        }
        // Reading through the end finds audio cut short of what the header announces.
        std::array<float, 4096> buffer{};
        const sf_count_t framesPerRead = static_cast<sf_count_t>(buffer.size()) / info.channels;
        sf_count_t total = 0;
        for (sf_count_t got = 0; framesPerRead > 0 && (got = mReadFloat(file, buffer.data(), framesPerRead)) > 0;)
            total += got;
        if (framesPerRead == 0 || total < info.frames)
        {
            check.mResult = SampleFileCheck::Result::Unreadable;
            check.mError = "audio data ends after " + std::to_string(total) + " of " + std::to_string(info.frames) +
                           " frames";
        }
        else
            check.mResult = SampleFileCheck::Result::Readable;
        mClose(file);
        return check;
    }

private:
    template <class Function>
    Function Bind(const char* name)
    {
        return reinterpret_cast<Function>(mLibrary.GetFunction(name, false));
    }

    DynamicLibrary mLibrary;
    decltype(&sf_open) mOpen = nullptr;
    decltype(&sf_close) mClose = nullptr;
    decltype(&sf_readf_float) mReadFloat = nullptr;
    decltype(&sf_strerror) mStrError = nullptr;
    decltype(&sf_command) mCommand = nullptr;
};

const Sndfile& Library()
{
    static const Sndfile library;
    return library;
}

} // namespace

SampleFileCheck SampleFileReader::Check(const std::string& path)
{
    return Library().Check(path);
}

bool SampleFileReader::IsAvailable()
{
    return Library().IsAvailable();
}

} // namespace Norvane::WrapperLib
