// The play tool end to end: the real engine, loaded by path, renders a patched note sequence to WAV.

#include "ChordPeaks.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Wav
{
    SF_INFO info{};
    std::vector<float> samples;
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
    const std::string command = std::string("\"") + TARSEL_PLAY + "\" " + arguments + " > /dev/null";
    return std::system(command.c_str());
}

} // namespace

TEST(TarselPlay, RendersTheRealEngineToAWavOfTheAskedLengthWithSound)
{
    TestSupport::TempFolder folder;
    const std::string out = (folder.Path() / "demo.wav").string();
    ASSERT_EQ(RunTool(std::string("--engine \"") + TARSEL_PROCESSOR_LIBRARY + "\" --out \"" + out +
                  "\" --seconds 2.5 --block 100"),
              0);
    Wav wav;
    ASSERT_TRUE(ReadWav(out, wav));
    EXPECT_EQ(wav.info.samplerate, 48000);
    EXPECT_EQ(wav.info.channels, 2);
    EXPECT_EQ(wav.info.frames, 120000);
    float peak = 0.0f;
    double energy = 0.0;
    for (float x : wav.samples)
    {
        peak = std::max(peak, std::fabs(x));
        energy += double(x) * x;
    }
    EXPECT_GT(peak, 0.05f);
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(std::sqrt(energy / double(wav.samples.size())), 0.01) << "more than a click";
}

TEST(TarselPlay, PlaysAStandardMidiFile)
{
    TestSupport::TempFolder folder;
    // Format 0, 96 ticks per quarter: middle C for one quarter note at 120 bpm.
    const std::string midi = folder.Write(
        "c.mid", std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60"
                             "MTrk\0\0\0\x0c"
                             "\x00\x90\x3c\x64"
                             "\x60\x80\x3c\x00"
                             "\x00\xff\x2f\x00",
                             14 + 8 + 12));
    const std::string out = (folder.Path() / "c.wav").string();
    ASSERT_EQ(RunTool(std::string("--out \"") + out + "\" --midi \"" + midi + "\" --seconds 1"), 0);
    Wav wav;
    ASSERT_TRUE(ReadWav(out, wav));
    EXPECT_EQ(wav.info.frames, 48000);
    const auto loudest = [&](std::size_t from, std::size_t to) {
        float peak = 0.0f;
        for (std::size_t i = from * 2; i < to * 2; ++i)
            peak = std::max(peak, std::fabs(wav.samples[i]));
        return peak;
    };
    EXPECT_GT(loudest(1000, 24000), 0.05f) << "the note sounds while held";
}

// A note in the first host block must not be released by the engine's starting values: sent as
// points of that block they reach the following engine block again (the re-buffering carries a
// block's final values over), where re-applying the voice mode releases every voice.
TEST(TarselPlay, ANoteFromTheFirstSampleHoldsForItsWholeLength)
{
    TestSupport::TempFolder folder;
    // Format 0, 96 ticks per quarter: middle C from tick 0 for two quarter notes (one second) at 120 bpm.
    const std::string midi = folder.Write(
        "held.mid", std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60"
                                "MTrk\0\0\0\x0d"
                                "\x00\x90\x3c\x64"
                                "\x81\x40\x80\x3c\x00"
                                "\x00\xff\x2f\x00",
                                14 + 8 + 13));
    for (const char* block : {"100", "333"})
    {
        SCOPED_TRACE(std::string("host block ") + block);
        const std::string out = (folder.Path() / "held.wav").string();
        ASSERT_EQ(RunTool(std::string("--out \"") + out + "\" --midi \"" + midi + "\" --seconds 1.2 --block " + block), 0);
        Wav wav;
        ASSERT_TRUE(ReadWav(out, wav));
        const auto level = [&](double from, double to) {
            double energy = 0.0;
            const auto first = static_cast<std::size_t>(from * 48000.0) * 2;
            const auto last = static_cast<std::size_t>(to * 48000.0) * 2;
            for (std::size_t i = first; i < last && i < wav.samples.size(); ++i)
                energy += double(wav.samples[i]) * wav.samples[i];
            return std::sqrt(energy / double(last - first));
        };
        const double start = level(0.02, 0.12);
        ASSERT_GT(start, 0.01);
        EXPECT_GT(level(0.85, 0.95), 0.5 * start) << "the held note keeps sounding until its note-off";
    }
}

// The host's block size is the re-buffering's business only: the engine hears the same thing.
TEST(TarselPlay, TheHostBlockSizeDoesNotChangeTheFile)
{
    TestSupport::TempFolder folder;
    std::vector<Wav> renders;
    for (const char* block : {"100", "333", "1024"})
    {
        const std::string out = (folder.Path() / (std::string(block) + ".wav")).string();
        ASSERT_EQ(RunTool(std::string("--out \"") + out + "\" --seconds 2.5 --block " + block), 0);
        ASSERT_TRUE(ReadWav(out, renders.emplace_back()));
    }
    for (std::size_t r = 1; r < renders.size(); ++r)
    {
        ASSERT_EQ(renders[r].samples.size(), renders[0].samples.size());
        const auto firstDifference =
            std::mismatch(renders[0].samples.begin(), renders[0].samples.end(), renders[r].samples.begin());
        EXPECT_EQ(firstDifference.first, renders[0].samples.end())
            << "render " << r << " differs from sample " << (firstDifference.first - renders[0].samples.begin()) / 2;
    }
}

// The demo opens with a five-note chord: every one of its fundamentals must sound, not the last
// note alone as a mono voice would play it.
TEST(TarselPlay, TheDemoChordSoundsAsAChord)
{
    TestSupport::TempFolder folder;
    const std::string out = (folder.Path() / "chord.wav").string();
    ASSERT_EQ(RunTool("--out \"" + out + "\" --seconds 1.5"), 0);
    Wav wav;
    ASSERT_TRUE(ReadWav(out, wav));
    const std::vector<int> chord = {48, 55, 60, 64, 67};
    const std::vector<double> peaks = TestSupport::RelativeNotePeaks(wav.samples, 48000.0, 0.2, 1.5, chord);
    for (std::size_t k = 0; k < chord.size(); ++k)
        EXPECT_GT(peaks[k], 0.1) << "note " << chord[k] << " is missing from the chord";
}

TEST(TarselPlay, RefusesUnknownOptionsAndMissingEngines)
{
    EXPECT_NE(RunTool("--bogus"), 0);
    TestSupport::TempFolder folder;
    EXPECT_NE(RunTool(std::string("--engine \"") + (folder.Path() / "none.so").string() + "\" --out \"" +
                  (folder.Path() / "x.wav").string() + "\""),
              0);
}
