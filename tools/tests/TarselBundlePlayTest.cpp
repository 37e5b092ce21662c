// The bundle player end to end: the built bundle, loaded as a host loads it, renders the demo to WAV.

#include "ChordPeaks.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Wav
{
    SF_INFO info{};
    std::vector<float> samples;

    float Peak(std::size_t fromFrame, std::size_t toFrame) const
    {
        float peak = 0.0f;
        for (std::size_t i = fromFrame * 2; i < std::min(toFrame * 2, samples.size()); ++i)
            peak = std::max(peak, std::fabs(samples[i]));
        return peak;
    }
    double Rms() const
    {
        double energy = 0.0;
        for (float x : samples)
            energy += double(x) * x;
        return samples.empty() ? 0.0 : std::sqrt(energy / double(samples.size()));
    }
};

bool ReadWav(const std::string& path, Wav& wav)
{
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &wav.info);
    if (!file)
        return false;
    wav.samples.resize(static_cast<std::size_t>(wav.info.frames * wav.info.channels));
    sf_readf_float(file, wav.samples.data(), wav.info.frames);
    sf_close(file);
    return true;
}

int RunTool(const std::string& arguments)
{
    const std::string command = std::string("\"") + TARSEL_BUNDLE_PLAY + "\" " + arguments + " > /dev/null 2>&1";
    return std::system(command.c_str());
}

std::string Quoted(const std::filesystem::path& path)
{
    return "\"" + path.string() + "\"";
}

} // namespace

TEST(TarselBundlePlay, RendersTheBundleToAWavOfTheAskedLengthWithSoundInAnyHostBlockSize)
{
    struct Case
    {
        int block;
        const char* seconds;
        long frames;
    };
    std::vector<std::vector<float>> halfSeconds;
    for (const Case& c : {Case{333, "2.5", 120000}, Case{17, "0.5", 24000}, Case{4096, "0.5", 24000}})
    {
        SCOPED_TRACE(c.block);
        TestSupport::TempFolder folder;
        const auto out = folder.Path() / "demo.wav";
        ASSERT_EQ(RunTool("--bundle \"" + std::string(TARSEL_BUNDLE) + "\" --out " + Quoted(out) + " --seconds " +
                          c.seconds + " --block " + std::to_string(c.block)),
                  0);
        Wav wav;
        ASSERT_TRUE(ReadWav(out.string(), wav));
        EXPECT_EQ(wav.info.samplerate, 48000);
        EXPECT_EQ(wav.info.channels, 2);
        EXPECT_EQ(wav.info.frames, c.frames);
        // The chord starts at 50 ms: silence before it, then the patched voice.
        EXPECT_LT(wav.Peak(0, 2000), 1e-3f) << "sound before the first note";
        EXPECT_GT(wav.Peak(4000, std::size_t(c.frames)), 0.05f);
        EXPECT_LE(wav.Peak(0, std::size_t(c.frames)), 1.0f);
        EXPECT_GT(wav.Rms(), 0.01) << "more than a click";
        if (c.frames == 24000)
            halfSeconds.push_back(wav.samples);
    }
    // The re-buffering hides the host's block size: the engine hears the same thing either way.
    ASSERT_EQ(halfSeconds.size(), 2u);
    EXPECT_TRUE(halfSeconds[0] == halfSeconds[1]) << "the file depends on the host block size";
}

// The demo opens with a five-note chord: every one of its fundamentals must sound, not the last
// note alone as a mono voice would play it.
TEST(TarselBundlePlay, TheDemoChordSoundsAsAChord)
{
    TestSupport::TempFolder folder;
    const auto out = folder.Path() / "chord.wav";
    ASSERT_EQ(RunTool("--bundle \"" + std::string(TARSEL_BUNDLE) + "\" --out " + Quoted(out) + " --seconds 1.5"), 0);
    Wav wav;
    ASSERT_TRUE(ReadWav(out.string(), wav));
    const std::vector<int> chord = {48, 55, 60, 64, 67};
    const std::vector<double> peaks = TestSupport::RelativeNotePeaks(wav.samples, 48000.0, 0.2, 1.5, chord);
    for (std::size_t k = 0; k < chord.size(); ++k)
        EXPECT_GT(peaks[k], 0.1) << "note " << chord[k] << " is missing from the chord";
}

TEST(TarselBundlePlay, RefusesUnknownOptionsAndMissingBundlesWithoutWritingAFile)
{
    TestSupport::TempFolder folder;
    const auto out = folder.Path() / "x.wav";
    EXPECT_EQ(RunTool("--bogus"), 2 << 8);
    EXPECT_EQ(RunTool("--block 0 --out " + Quoted(out)), 2 << 8);
    EXPECT_NE(RunTool("--bundle " + Quoted(folder.Path() / "None.vst3") + " --out " + Quoted(out)), 0);
    EXPECT_FALSE(std::filesystem::exists(out));
}
