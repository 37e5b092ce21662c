#pragma once

#include <cstdint>
#include <string>

namespace Norvane::WrapperLib {

// What reading a sample file's audio found.
struct SampleFileCheck
{
    enum class Result
    {
        Readable,
        // The file is not audio libsndfile knows, or its audio ends before its header says.
        Unreadable,
        // libsndfile is not installed: nothing could be checked.
        NotChecked,
    };
    Result mResult = Result::NotChecked;
    // libsndfile's own explanation for an unreadable file.
    std::string mError;
    std::int64_t mFrames = 0;
    int mChannels = 0;
    int mSampleRate = 0;
};

// Reads audio sample files through libsndfile, opened at run time and bound by function name, so
// that the plug-in loads and runs on a system without it. The library is opened once per process.
class SampleFileReader
{
public:
    // Opens the file and reads every frame. Safe from any thread except the audio thread.
    static SampleFileCheck Check(const std::string& path);
    // False when libsndfile could not be opened or lacks a function we bind.
    static bool IsAvailable();
};

} // namespace Norvane::WrapperLib
