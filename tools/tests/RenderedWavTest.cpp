// The players' WAV output: a sample beyond full scale is held at full scale in the file (the
// library's plain conversion wraps it round to the other sign), and the player says so.
#include "RenderedWav.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <string>
#include <vector>

namespace {

// An unreadable file comes back as an empty vector, so the caller's size check is what reports it.
std::vector<float> ReadBack(const std::string& path)
{
    // libsndfile wants the format field zero when it opens a file for reading.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return {};
    std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
    // The count is in frames, not samples, so the buffer needs frames times channels floats.
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    return samples;
}

} // namespace

TEST(RenderedWav, SamplesBeyondFullScaleAreHeldAtItAndTheReportSaysSo)
{
    TestSupport::TempFolder folder;
    const std::string path = folder.Slash() + "loud.wav";
    // Interleaved stereo, so six samples make three frames. Three lie beyond full scale; the
    // closing 1.0 sits exactly on it and must not count as clipped.
    const std::vector<float> render{1.5f, -1.5f, 3.98f, 0.5f, -0.25f, 1.0f};
    ASSERT_EQ(Norvane::Tools::WriteRenderedWav(path, render, 48000.0), "");
    const std::vector<float> read = ReadBack(path);
    ASSERT_EQ(read.size(), render.size());
    const std::vector<float> held{1.0f, -1.0f, 1.0f, 0.5f, -0.25f, 1.0f};
    // The tolerance admits a 24-bit top step, about 1.2e-7 below 1, but not a 16-bit one, about
    // 3e-5 below.
    for (std::size_t i = 0; i < held.size(); ++i)
        EXPECT_NEAR(read[i], held[i], 1e-6f) << i;

    // The report takes the unclamped render, so the peak stays 3.98: 20 log10(3.98) is about 12.0
    // dB.
    const Norvane::Tools::RenderReport report = Norvane::Tools::ReportRender(path, render, 48000.0);
    EXPECT_EQ(report.mWrote, "wrote " + path + ": 3 frames at 48000 Hz, peak 3.98");
    EXPECT_EQ(report.mWarning, "the render clips: 3 of 6 samples are beyond full scale (peak +12.0 dB), and the file "
                               "holds them at full scale");
    EXPECT_FALSE(report.mSilent);
}

TEST(RenderedWav, ASilentRenderIsSaidAndAQuietOneIsNot)
{
    const Norvane::Tools::RenderReport silent = Norvane::Tools::ReportRender("x.wav", std::vector<float>(8, 0.0f), 48000.0);
    EXPECT_TRUE(silent.mSilent);
    EXPECT_EQ(silent.mWarning, "the render is silent: every sample is 0");
    // One sample of 1e-4 is enough to count as sound.
    const Norvane::Tools::RenderReport quiet = Norvane::Tools::ReportRender("x.wav", {0.0f, 1e-4f}, 48000.0);
    EXPECT_FALSE(quiet.mSilent);
    EXPECT_EQ(quiet.mWarning, "");
}
