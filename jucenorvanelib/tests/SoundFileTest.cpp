/*
 * Writes small WAV files into a temporary folder and checks how SoundFile opens them and reads
 * their samples as floats. Open comes first, then GetInfo or ReadChannels; a failed Open leaves
 * its reason in ErrorText. The tests reuse one SoundFile for several files, so they also cover
 * opening a new file over an old one. The last test feeds it special files and damaged or extreme
 * headers.
 */
#include "AudioFile/SoundFile.h"

#include "TempFolder.h"
#include "WavFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <future>
#include <numbers>
#include <string>
#include <vector>

namespace {

using Norvane::JuceNorvaneLib::SoundFile;
using TestSupport::Wav;

// Googletest builds a new fixture for each test, so the tests never see each other's files.
class SoundFileTest : public ::testing::Test
{
protected:
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = (mFolder.Path() / name).string();
        // The stream is a temporary that is flushed and closed at the end of this statement, so
        // the file is complete when its path is returned. An existing file of that name is
        // overwritten.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // A 1 kHz tone in whole sample steps, with a peak of 16000, about half of 16-bit full scale.
    // At 48000 Hz a period takes 48 frames, so frame 12 holds the peak.
    static Wav Sine(int frames, std::uint32_t rate = 48000)
    {
        Wav wav;
        wav.mRate = rate;
        for (int i = 0; i < frames; ++i)
            wav.mSamples.push_back(static_cast<std::int32_t>(std::lround(16000.0 * std::sin(2 * std::numbers::pi * 1000 * i / rate))));
        return wav;
    }

    TestSupport::TempFolder mFolder;
};

TEST_F(SoundFileTest, MonoAndStereoFilesReadBackTheirSamples)
{
    const Wav mono = Sine(22);
    SoundFile file;
    ASSERT_TRUE(file.Open(Write("mono.wav", mono.Bytes()))) << file.ErrorText();
    EXPECT_EQ(file.GetInfo().mFrames, 22);
    std::vector<float> left;
    // A marker value that shows whether a mono read touches the second vector.
    std::vector<float> right{7.0f};
    ASSERT_TRUE(file.ReadChannels(left, right, 0));
    ASSERT_EQ(left.size(), 22u);
    EXPECT_EQ(right, std::vector<float>{7.0f}) << "mono leaves the second channel alone";
    // Full scale for 16 bits is 2^15 = 32768, so a peak of 16000 reads as about 0.488.
    for (std::size_t i = 0; i < left.size(); ++i)
        EXPECT_FLOAT_EQ(left[i], static_cast<float>(mono.mSamples[i]) / 32768.0f) << i;

    // 24-bit stereo square: left high, right low, swapping every 4 frames.
    Wav square;
    square.mChannels = 2;
    square.mBits = 24;
    for (int i = 0; i < 40; ++i)
    {
        // Frames 0 to 3 are high on the left, 4 to 7 low, and so on. The opposite sign on the
        // right exposes swapped or mixed channels.
        const std::int32_t v = (i / 4) % 2 == 0 ? 4000000 : -4000000;
        square.mSamples.push_back(v);
        square.mSamples.push_back(-v);
    }
    ASSERT_TRUE(file.Open(Write("square.wav", square.Bytes()))) << file.ErrorText();
    ASSERT_TRUE(file.ReadChannels(left, right, 0));
    ASSERT_EQ(left.size(), 40u);
    ASSERT_EQ(right.size(), 40u);
    for (std::size_t i = 0; i < 40; ++i)
    {
        // Samples are interleaved, so frame i has its left value at 2 * i. Full scale for 24 bits
        // is 2^23 = 8388608.
        EXPECT_FLOAT_EQ(left[i], static_cast<float>(square.mSamples[2 * i]) / 8388608.0f) << i;
        EXPECT_FLOAT_EQ(right[i], -left[i]) << i;
    }
}

TEST_F(SoundFileTest, ADurationLimitAndTheTenMinuteCeilingBoundWhatIsRead)
{
    Wav stereo;
    stereo.mChannels = 2;
    stereo.mRate = 44100;
    // Ten seconds: 441000 frames of two samples each.
    stereo.mSamples.assign(2 * 441000, 100);
    SoundFile file;
    ASSERT_TRUE(file.Open(Write("ten-seconds.wav", stereo.Bytes())));
    std::vector<float> left;
    std::vector<float> right;
    // The limit is in milliseconds: 500 ms at 44100 Hz make 22050 frames per channel. A limit of
    // 0, as used elsewhere, leaves only the ceiling.
    ASSERT_TRUE(file.ReadChannels(left, right, 500));
    EXPECT_EQ(left.size(), 22050u);
    EXPECT_EQ(right.size(), 22050u);

    // Eleven minutes (at 8 kHz, to keep the fixture small) read as ten.
    Wav longFile;
    longFile.mRate = 8000;
    // 660 seconds at 8000 Hz are 5280000 frames, of which 4800000 may be read.
    longFile.mSamples.assign(8000 * 660, 1);
    ASSERT_TRUE(file.Open(Write("eleven-minutes.wav", longFile.Bytes())));
    EXPECT_TRUE(file.ReadChannels(left, right, 0));
    EXPECT_EQ(left.size(), 8000u * 600u);
}

TEST_F(SoundFileTest, FilesFromOutsideAreRefusedOrReadWithinBounds)
{
    SoundFile file;
    // A FIFO without a writer: refused at once, never opened (the open would wait for ever).
    const std::string fifo = (mFolder.Path() / "fifo.wav").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Runs on another thread so that the wait can be timed. The object is used here again only
    // after get(), when that thread is done with it.
    auto opened = std::async(std::launch::async, [&] { return file.Open(fifo); });
    ASSERT_EQ(opened.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_FALSE(opened.get());
    EXPECT_EQ(file.ErrorText(), "not a regular file");
    // A folder, a missing path and a device that delivers zeros without end have to be refused as
    // well.
    EXPECT_FALSE(file.Open(mFolder.Path().string()));
    EXPECT_FALSE(file.Open((mFolder.Path() / "missing.wav").string()));
    EXPECT_FALSE(file.Open("/dev/zero"));

    struct Case
    {
        const char* what;
        std::string bytes;
        // Opening and reading are judged separately, since a file may open and still be refused by
        // ReadChannels.
        bool opens;
        bool reads;
        std::size_t frames;
    };
    Wav none = Sine(22);
    none.mChannels = 0;
    // Three full frames of 1024 channels, so the data is consistent and only the channel count is
    // extreme.
    Wav wide = Sine(1024 * 3);
    wide.mChannels = 1024;
    Wav fast = Sine(22, 2147483647u);
    Wav claimsMore = Sine(22);
    // Announces 44000 bytes of samples where 44 are present; the read must stop at the 22 real
    // frames.
    claimsMore.mClaimedBytes = 22 * 2 * 1000;
    const std::vector<Case> cases = {
        {"a truncated header", Sine(22).Bytes().substr(0, 20), false, false, 0},
        {"no channels", none.Bytes(), false, false, 0},
        {"1024 channels", wide.Bytes(), true, false, 0},
        {"a rate of 2^31 - 1", fast.Bytes(), true, true, 22},
        {"more data announced than present", claimsMore.Bytes(), true, true, 22},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const bool opens = file.Open(Write("case.wav", c.bytes));
        EXPECT_EQ(opens, c.opens) << file.ErrorText();
        if (!opens)
        {
            EXPECT_FALSE(file.ErrorText().empty());
            continue;
        }
        // A marker again: a refused read must leave the vector as it was.
        std::vector<float> left{1.0f};
        std::vector<float> right;
        EXPECT_EQ(file.ReadChannels(left, right, 0), c.reads);
        if (c.reads)
            EXPECT_EQ(left.size(), c.frames);
        else
            EXPECT_EQ(left, std::vector<float>{1.0f}) << "nothing read, nothing resized";
    }

    // "" closes what was open and opens nothing; the info stays.
    ASSERT_TRUE(file.Open(Write("mono.wav", Sine(22).Bytes())));
    EXPECT_TRUE(file.Open(""));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetInfo().mFrames, 22);
}

} // namespace
