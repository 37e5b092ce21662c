#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib {

// One audio file read through libsndfile (SndfileLibrary). Paths come from presets and host
// states, so a path is opened only when it names a regular file of a bounded size: libsndfile
// would wait for ever on a FIFO without a writer, and a device or a huge file would stall the
// thread that reads it.
//
// Thread: one thread at a time, its owner's.
class SoundFile
{
public:
    // What the open file says of itself; kept after closing, as the last open found it.
    struct Info
    {
        std::int64_t mFrames = 0;
        int mSampleRate = 0;
        int mChannels = 0;
        int mFormat = 0;
    };

    // Largest file opened, in bytes.
    static constexpr std::uint64_t kMaxFileBytes = 2ull << 30;
    // Longest audio read, in seconds, whatever the file or the caller asks: ten minutes of stereo
    // at 48 kHz is already 230 MB of floats.
    static constexpr std::uint64_t kMaxSeconds = 600;
    // Most frames read at any rate (ten minutes at 192 kHz).
    static constexpr std::uint64_t kMaxFrames = kMaxSeconds * 192000;

    // Why path is not opened at all: not a regular file (a FIFO, a device, a folder), missing, or
    // larger than kMaxFileBytes. Empty for a path that may be opened.
    static std::string RefusalOf(const std::string& path);

    SoundFile() = default;
    ~SoundFile();
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    // Closes what is open, then opens path for reading. "" opens nothing and succeeds (the info
    // stays). False, with ErrorText, for a path that is not a readable audio file.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return mHandle != nullptr; }
    const Info& GetInfo() const { return mInfo; }
    // Why the last open failed.
    const std::string& ErrorText() const { return mError; }

    std::int64_t ReadFramesFloat(float* buffer, std::int64_t frames);
    // Reads a mono or stereo file from its current position into first (and second), at most
    // maxMilliseconds (0: no limit beyond the ceilings). Frames a short read did not deliver are
    // cut off, never left as zeros. False for other channel counts (nothing read) or a short read.
    bool ReadChannels(std::vector<float>& first, std::vector<float>& second, std::uint64_t maxMilliseconds);

private:
    struct Handle;
    Handle* mHandle = nullptr;
    Info mInfo;
    std::string mError;
};

} // namespace Norvane::JuceNorvaneLib
