#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

// A PCM WAV file written here byte by byte, independently of the reader under test: the header
// may announce other channels, rates or lengths than the data holds.
struct Wav
{
    int mChannels = 1;
    std::uint32_t mRate = 48000;
    int mBits = 16;
    std::vector<std::int32_t> mSamples; // interleaved, in the range of mBits
    // The data size the header claims; 0: the real one.
    std::uint32_t mClaimedBytes = 0;

    std::string Bytes() const
    {
        const int bytesPerSample = mBits / 8;
        std::string data;
        for (const std::int32_t s : mSamples)
            for (int b = 0; b < bytesPerSample; ++b)
                data.push_back(static_cast<char>((static_cast<std::uint32_t>(s) >> (8 * b)) & 0xFF));
        std::string out = "RIFF";
        const auto put = [&out](std::uint32_t v, int n) {
            for (int b = 0; b < n; ++b)
                out.push_back(static_cast<char>((v >> (8 * b)) & 0xFF));
        };
        put(static_cast<std::uint32_t>(36 + data.size()), 4);
        out += "WAVEfmt ";
        put(16, 4);
        put(1, 2);
        put(static_cast<std::uint32_t>(mChannels), 2);
        put(mRate, 4);
        put(mRate * static_cast<std::uint32_t>(mChannels * bytesPerSample), 4);
        put(static_cast<std::uint32_t>(mChannels * bytesPerSample), 2);
        put(static_cast<std::uint32_t>(mBits), 2);
        out += "data";
        put(mClaimedBytes != 0 ? mClaimedBytes : static_cast<std::uint32_t>(data.size()), 4);
        return out + data;
    }
};

} // namespace TestSupport
