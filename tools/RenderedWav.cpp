/*
 * Writes a stereo render through libsndfile and describes it to the user. The writer and the
 * report take the same interleaved buffer, two floats a frame, with full scale at 1.0. The report
 * measures that buffer and not the file, so its peak can exceed what the file holds.
 */
#include "RenderedWav.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

namespace Norvane::Tools {

namespace {

struct SndFileCloser
{
    void operator()(SNDFILE* file) const { sf_close(file); }
};

} // namespace

const OutputRule& WavOutputRule()
{
    static const OutputRule rule{"WAV file", [](const std::filesystem::path& path) {
        const std::string start = ReadFileStart(path, 12);
        // Bytes 4 to 7 hold a size and are not compared. The length is tested first because
        // substr(8, 4) throws on a text shorter than 8 bytes.
        return start.size() == 12 && (start.starts_with("RIFF") || start.starts_with("RF64")) &&
               start.substr(8, 4) == "WAVE";
    }};
    return rule;
}

std::string WriteRenderedWav(const std::string& path, const std::vector<float>& interleaved, double sampleRate)
{
    SF_INFO format{};
    format.samplerate = static_cast<int>(sampleRate);
    format.channels = 2;
    format.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    // The owner closes the file on every return below, the short write included; a null handle is
    // never passed to the closer.
    const std::unique_ptr<SNDFILE, SndFileCloser> file(sf_open(path.c_str(), SFM_WRITE, &format));
    if (!file)
        return std::string("cannot write ") + path + ": " + sf_strerror(nullptr);
    // Without it the library's float-to-integer conversion wraps a sample beyond full scale round
    // to the other sign: a loud click where the render only clipped.
    sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // Counted in frames, not samples: 96000 floats are 48000 frames.
    const auto frames = static_cast<sf_count_t>(interleaved.size() / 2);
    if (sf_writef_float(file.get(), interleaved.data(), frames) != frames)
        return "short write to " + path;
    return {};
}

RenderReport ReportRender(const std::string& path, const std::vector<float>& interleaved, double sampleRate)
{
    float peak = 0.0f;
    std::size_t clipped = 0;
    for (const float x : interleaved)
    {
        peak = std::max(peak, std::fabs(x));
        // A sample at exactly full scale is not counted, as it loses nothing in the file.
        clipped += std::fabs(x) > 1.0f ? 1 : 0;
    }
    RenderReport report;
    std::ostringstream wrote;
    wrote << "wrote " << path << ": " << interleaved.size() / 2 << " frames at " << sampleRate << " Hz, peak " << peak;
    report.mWrote = wrote.str();
    if (clipped > 0)
    {
        char over[32];
        // The peak is above 1 here, so the logarithm is positive: a peak of 2.0 reads "+6.0 dB".
        std::snprintf(over, sizeof over, "%+.1f dB", 20.0 * std::log10(double(peak)));
        report.mWarning = "the render clips: " + std::to_string(clipped) + " of " + std::to_string(interleaved.size()) +
                          " samples are beyond full scale (peak " + over + "), and the file holds them at full scale";
    }
    // An empty buffer counts as silent too. Silence and clipping exclude each other, so this
    // warning never overwrites the one above.
    report.mSilent = peak == 0.0f;
    if (report.mSilent)
        report.mWarning = "the render is silent: every sample is 0";
    return report;
}

} // namespace Norvane::Tools
