// Feeds arbitrary bytes to the audio-file reader as a sample file from a preset: whatever the
// header claims (channels, rate, length), opening and reading must end with a result, never a
// crash, a hang or more audio than the file and the ten-minute ceiling allow.
#include "AudioFile/SoundFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string& SamplePath()
{
    static const std::string path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarsel-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return pattern + "/sample.wav";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        std::ofstream file(SamplePath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Norvane::JuceNorvaneLib::SoundFile file;
    if (!file.Open(SamplePath()))
        return 0;
    std::vector<float> first;
    std::vector<float> second;
    file.ReadChannels(first, second, 0);
    // However much audio a compressed file unfolds to, the reader stops at its ceiling.
    using Norvane::JuceNorvaneLib::SoundFile;
    if (first.size() > SoundFile::kMaxFrames || second.size() > SoundFile::kMaxFrames)
        __builtin_trap();
    return 0;
}
