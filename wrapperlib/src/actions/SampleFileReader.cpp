#include "actions/SampleFileReader.h"

#include "AudioFile/SndfileLibrary.h"
#include "AudioFile/SoundFile.h"

#include <sndfile.h>

#include <cstdio>

#include <array>
#include <sstream>

namespace Norvane::WrapperLib {

namespace {

using JuceNorvaneLib::SndfileLibrary;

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

SampleFileCheck CheckFile(const std::string& path)
{
    SampleFileCheck check;
    const SndfileLibrary& library = SndfileLibrary::Get();
    if (!library.IsAvailable())
        return check;
    // A FIFO named by a preset would block the open for ever; a device or a huge file stalls it.
    if (std::string refusal = JuceNorvaneLib::SoundFile::RefusalOf(path); !refusal.empty())
    {
        check.mResult = SampleFileCheck::Result::Unreadable;
        check.mError = std::move(refusal);
        return check;
    }
    SF_INFO info{};
    SNDFILE* file = library.mOpen(path.c_str(), SFM_READ, &info);
    if (!file)
    {
        check.mResult = SampleFileCheck::Result::Unreadable;
        check.mError = library.mStrError(nullptr);
        return check;
    }
    check.mFrames = info.frames;
    check.mChannels = info.channels;
    check.mSampleRate = info.samplerate;
    const auto fail = [&](std::string error) {
        check.mResult = SampleFileCheck::Result::Unreadable;
        check.mError = std::move(error);
        library.mClose(file);
        return check;
    };
    std::array<char, 4096> log{};
    library.mCommand(file, SFC_GET_LOG_INFO, log.data(), static_cast<int>(log.size() - 1));
    if (AnnouncesMoreAudioThanPresent(log.data()))
        return fail("audio data shorter than its header announces");
    if (info.channels <= 0 || info.frames <= 0)
        return fail("no audio frames");
    // Reading through the end finds audio cut short of what the header announces.
    std::array<float, 4096> buffer{};
    const sf_count_t framesPerRead = static_cast<sf_count_t>(buffer.size()) / info.channels;
    sf_count_t total = 0;
    for (sf_count_t got = 0; framesPerRead > 0 && (got = library.mReadFloat(file, buffer.data(), framesPerRead)) > 0;)
        total += got;
    if (framesPerRead == 0 || total < info.frames)
        return fail("audio data ends after " + std::to_string(total) + " of " + std::to_string(info.frames) + " frames");
    check.mResult = SampleFileCheck::Result::Readable;
    library.mClose(file);
    return check;
}

} // namespace

SampleFileCheck SampleFileReader::Check(const std::string& path)
{
    return CheckFile(path);
}

bool SampleFileReader::IsAvailable()
{
    return SndfileLibrary::Get().IsAvailable();
}

} // namespace Norvane::WrapperLib
