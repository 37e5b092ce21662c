#pragma once

#include <cstdint>

// libsndfile's own types, as its public header declares them.
struct sf_private_tag;
struct SF_INFO;

namespace Norvane::JuceNorvaneLib {

// libsndfile, opened at run time and bound by function name, so that the plug-in loads and runs on
// a system without it. One per process, made on first use; afterwards only read, from any thread.
class SndfileLibrary
{
public:
    using Handle = sf_private_tag;
    using Count = std::int64_t;

    static const SndfileLibrary& Get();

    // False when the library could not be opened or lacks a function the program calls.
    bool IsAvailable() const { return mOpen && mClose && mReadFloat && mStrError && mCommand; }
    const char* LoadError() const { return mLoadError; }

    Handle* (*mOpen)(const char* path, int mode, SF_INFO* info) = nullptr;
    int (*mClose)(Handle* file) = nullptr;
    Count (*mReadFloat)(Handle* file, float* buffer, Count frames) = nullptr;
    const char* (*mStrError)(Handle* file) = nullptr;
    int (*mCommand)(Handle* file, int command, void* data, int size) = nullptr;

private:
    SndfileLibrary();
    const char* mLoadError = "";
};

} // namespace Norvane::JuceNorvaneLib
