/*
 * Reads audio files through the libsndfile functions bound at run time, with checks before the
 * library touches a path. Open refuses unsuitable files by RefusalOf, then keeps the handle and
 * the file's info; the read methods advance that handle's position, and ReadChannels splits the
 * samples into one vector per channel. Close releases the handle and runs before each new open and
 * on destruction.
 */
#include "AudioFile/SoundFile.h"

#include "AudioFile/SndfileLibrary.h"

#include <CLog.h>

#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Norvane::JuceNorvaneLib {

struct SoundFile::Handle
{
    SNDFILE* mFile = nullptr;
};

std::string SoundFile::RefusalOf(const std::string& path)
{
    // stat looks at the path without opening it, so a FIFO cannot block here; it follows links, so
    // a link to a regular file passes.
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0)
        return std::string("System error : ") + std::strerror(errno) + ".";
    if (!S_ISREG(st.st_mode))
        return "not a regular file";
    if (static_cast<std::uint64_t>(st.st_size) > SoundFile::kMaxFileBytes)
        return "file too large";
    return {};
}

SoundFile::~SoundFile()
{
    Close();
}

bool SoundFile::Open(const std::string& path)
{
    Close();
    mError.clear();
    if (path.empty())
        return true;
    const SndfileLibrary& library = SndfileLibrary::Get();
    if (!library.IsAvailable())
    {
        mError = library.LoadError();
        return false;
    }
    mError = RefusalOf(path);
    if (mError.empty())
    {
        // Zeroed because libsndfile expects a format of 0 when it opens a file for reading.
        SF_INFO info{};
        if (SNDFILE* file = library.mOpen(path.c_str(), SFM_READ, &info))
        {
            mHandle = new Handle{file};
            mInfo = {info.frames, info.samplerate, info.channels, info.format};
            NORVANE_LOG("audio_engine", CLog::Notice, "libsndfile: Opened sample file ", path);
            return true;
        }
        // There is no handle to ask after a failed open; a null argument gives that open's error.
        mError = library.mStrError(nullptr);
    }
    NORVANE_LOG("audio_engine", CLog::Error, "libsndfile error: ", mError, " (", path, ")");
    return false;
}

void SoundFile::Close()
{
    if (mHandle == nullptr)
        return;
    if (SndfileLibrary::Get().mClose(mHandle->mFile) != 0)
        NORVANE_LOG("audio_engine", CLog::Error, "libsndfile: error while closing sample file");
    delete mHandle;
    mHandle = nullptr;
}

std::int64_t SoundFile::ReadFramesFloat(float* buffer, std::int64_t frames)
{
    // buffer must have room for frames times the channel count, as the samples come interleaved.
    if (mHandle == nullptr || frames <= 0)
        return 0;
    return SndfileLibrary::Get().mReadFloat(mHandle->mFile, buffer, frames);
}

bool SoundFile::ReadChannels(std::vector<float>& first, std::vector<float>& second, std::uint64_t maxMilliseconds)
{
    if (mHandle == nullptr || (mInfo.mChannels != 1 && mInfo.mChannels != 2) || mInfo.mSampleRate <= 0)
        return false;
    const auto rate = static_cast<std::uint64_t>(mInfo.mSampleRate);
    std::uint64_t frames = static_cast<std::uint64_t>(std::max<std::int64_t>(mInfo.mFrames, 0));
    // At 44100 Hz the time ceiling rules, with 26460000 frames; above 192000 Hz the frame ceiling
    // does, giving less than ten minutes.
    std::uint64_t limit = std::min(rate * kMaxSeconds, kMaxFrames);
    // The milliseconds are capped before the multiplication, so a huge request cannot overflow it.
    // At 48000 Hz, 250 ms gives 48000 * 250 / 1000 = 12000 frames.
    if (maxMilliseconds != 0)
        limit = std::min(limit, rate * std::min<std::uint64_t>(maxMilliseconds, kMaxSeconds * 1000) / 1000);
    frames = std::min(frames, limit);
    if (mInfo.mChannels == 1)
    {
        first.resize(frames);
        const std::int64_t read = ReadFramesFloat(first.data(), static_cast<std::int64_t>(frames));
        first.resize(static_cast<std::size_t>(std::max<std::int64_t>(read, 0)));
        // A negative count becomes a huge unsigned number and so never equals frames. For mono,
        // second is left untouched.
        return static_cast<std::uint64_t>(read) == frames;
    }
    first.resize(frames);
    second.resize(frames);
    float block[1024];
    std::uint64_t position = 0;
    while (position < frames)
    {
        // The block of 1024 floats holds 512 stereo frames.
        const std::int64_t asked = static_cast<std::int64_t>(std::min<std::uint64_t>(frames - position, 512));
        const std::int64_t got = ReadFramesFloat(block, asked);
        if (got <= 0)
            break;
        for (std::int64_t i = 0; i < got; ++i)
        {
            first[position + static_cast<std::uint64_t>(i)] = block[2 * i];
            second[position + static_cast<std::uint64_t>(i)] = block[2 * i + 1];
        }
        position += static_cast<std::uint64_t>(got);
    }
    first.resize(position);
    second.resize(position);
    return position == frames;
}

} // namespace Norvane::JuceNorvaneLib
