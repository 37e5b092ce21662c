/*
 * Pins down the stored byte form of an audio sample, the choice of samples folder, the goodbye
 * call to listeners and the set of sampling instruments. Samples are serialized and read back, and
 * damaged copies of a valid record must give an empty sample plus at most one log line. The folder
 * test builds a directory tree step by step, each step changing which of two folders wins. A
 * minimal manager serves the listener test, since only its destruction matters there.
 */
#include "LogTestSupport.h"
#include "TempFolder.h"

#include "Samples/ISamplesManager.h"
#include "Samples/InstrumentUsesSamples.h"

#include <gtest/gtest.h>

namespace {

using Norvane::JuceNorvaneLib::ISamplesManager;
using Sample = ISamplesManager::AudioSample;

// Two digits per byte, high half first, so byte 0x0A gives "0A". Going through unsigned char keeps
// bytes above 0x7F independent of the sign of char.
std::string Hex(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes)
    {
        out += kDigits[(static_cast<unsigned char>(c) >> 4) & 0xF];
        out += kDigits[static_cast<unsigned char>(c) & 0xF];
    }
    return out;
}

// The lengths are passed explicitly because the tail contains zero bytes that would end a plain
// literal. The result is 2 + 22 + 5 = 29 bytes; 0x16 is the 22 characters of the signature text.
std::string Header()
{
    return std::string("\x01\x16", 2) + "serialization::archive" + std::string("\x01\x0A\x00\x00\x00", 5);
}

TEST(AudioSampleStoredForm, EmptySampleIs290KnownBytes)
{
    // The size adds up as 29 header bytes, a fixed 256-byte path field and 5 bytes for the
    // numbers. Zero takes one byte, and -1 takes two, FF 01, so 0, -1, -1 gives five.
    const std::string stored = ISamplesManager::SerializeAudioSample(Sample());
    ASSERT_EQ(stored.size(), 290u);
    EXPECT_EQ(stored, Header() + std::string(256, '\0') + std::string("\x00\xFF\x01\xFF\x01", 5));
    EXPECT_EQ(ISamplesManager::DeserializeAudioSample(stored), Sample());
}

TEST(AudioSampleStoredForm, RoundTripsKeepEveryField)
{
    // The third path has 300 characters and is cut to 255, while its index 300 must survive in
    // full; -1 covers the negative form.
    const Sample samples[] = {{"drums/kick.wav", 0, 3}, {"/abs/pad.wav", 0, -1}, {std::string(300, 'p'), 0, 300}};
    for (const Sample& sample : samples)
    {
        const std::string stored = ISamplesManager::SerializeAudioSample(sample);
        EXPECT_EQ(ISamplesManager::DeserializeAudioSample(stored.data(), stored.size()), sample) << Hex(stored);
    }
    EXPECT_EQ(samples[2].mPathLength, 255u);
    EXPECT_EQ(samples[2].Path(), std::string(255, 'p'));
    // Folder 1: the same 290 bytes, the index as count 1 and one byte.
    const std::string folderOne = ISamplesManager::SerializeAudioSample({"a.wav", 0, 1});
    EXPECT_EQ(folderOne.size(), 290u);
    // Offset 285 is the end of header and path field. 01 05 is the length of "a.wav" as a byte
    // count and a value, 00 is the zero after it, and 01 01 is index 1.
    EXPECT_EQ(Hex(folderOne.substr(285)), "0105000101");
}

// Empty input and input starting with a zero byte count as "no sample" and stay silent. Anything
// else that can't be read is logged once, and either way the caller gets an empty sample and no
// exception.
TEST(AudioSampleStoredForm, UnreadableBytesGiveTheEmptySampleAndTheirLogLine)
{
    struct Row
    {
        std::string bytes;
        std::string logged;
    };
    const std::string good = ISamplesManager::SerializeAudioSample({"a.wav", 0, 0});
    std::string newer = good;
    // Byte 25 is the 0x0A in the header, the archive version; 11 is one more than the reader
    // accepts.
    newer[25] = 11;
    std::string longPath = good;
    // Replaces the length 01 05 with a two-byte number, 00 01 with the low byte first, which is
    // 256 and so one above the longest path of 255.
    longPath.replace(285, 2, std::string("\x02\x00\x01", 3));
    const Row rows[] = {
        {"", ""},
        {std::string("\0abc", 4), ""},
        {"plain words", "boost exception: "},
        {newer, "boost exception: unsupported version"},
        {good.substr(0, 200), "boost exception: input stream error"},
        {longPath, "boost exception: invalid path length"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Hex(row.bytes.substr(0, 16)));
        // Declared before the logging scope that points to it, so it is destroyed after that scope
        // has ended.
        TestSupport::LogRecorder recorder;
        TestSupport::ScopedLogging logging({{"parameters", CLog::Debug}}, &recorder);
        const Sample read = ISamplesManager::DeserializeAudioSample(row.bytes);
        EXPECT_TRUE(read.IsEmpty());
        EXPECT_LE(read.mPathLength, Sample::kMaxPathLength);
        if (row.logged.empty())
            EXPECT_TRUE(recorder.lines.empty());
        else
        {
            ASSERT_EQ(recorder.lines.size(), 1u);
            EXPECT_NE(recorder.lines[0].find("[AudioSample]: Unable to deserialize audio sample data, " + row.logged),
                      std::string::npos)
                << recorder.lines[0];
        }
    }
}

// The program data folder wins only once it holds something. With neither folder present its path
// is still the answer, an existing fallback beats a missing or empty candidate, and the first file
// in the candidate turns the choice round.
TEST(SamplesFolder, ProgramDataFolderFirstThenTheBundleSideFallback)
{
    TestSupport::TempFolder root;
    const std::string programData = root.MakeFolder("programdata");
    const std::string bundleParent = root.MakeFolder("build");
    const std::string candidate = programData + "/Norvane/Samples/Inst";
    const std::string fallback = bundleParent + "/data/sample/Inst";

    EXPECT_EQ(ISamplesManager::GetSamplesFolder("Inst", programData, bundleParent), candidate);
    root.MakeFolder("build/data/sample/Inst");
    EXPECT_EQ(ISamplesManager::GetSamplesFolder("Inst", programData, bundleParent), fallback);
    root.MakeFolder("programdata/Norvane/Samples/Inst");
    EXPECT_EQ(ISamplesManager::GetSamplesFolder("Inst", programData, bundleParent), fallback);
    root.Write("programdata/Norvane/Samples/Inst/a.wav", "x");
    EXPECT_EQ(ISamplesManager::GetSamplesFolder("Inst", programData, bundleParent), candidate);
}

TEST(SamplesManagerListeners, DestructionTellsEachListenerOnceInAddressOrder)
{
    // Implements the pure virtual functions with neutral answers; the behaviour under test lies in
    // the base class.
    struct Manager : ISamplesManager
    {
        bool AddSamplesFolder(const std::string&, std::int32_t&) override { return false; }
        Norvane::JuceNorvaneLib::SampleError ResolveSamplePath(const AudioSample&, std::string&) const override
        {
            return {};
        }
        bool SetSamplesFolder(std::int32_t, const std::string&) override { return false; }
        Norvane::JuceNorvaneLib::SampleError LoadAudioSample(const AudioSample&, std::uint32_t, bool,
                                                             std::string&) override
        {
            return {};
        }
        Norvane::JuceNorvaneLib::SampleError LoadSampleFile(const std::string&, std::uint32_t, bool) override
        {
            return {};
        }
        Norvane::JuceNorvaneLib::SampleError SetPathParameter(const std::string&, std::uint32_t) override { return {}; }
        std::string GetFactorySamplesFolder() const override { return {}; }
        AudioSample GetAudioSample(std::uint32_t) const override { return {}; }
        const std::vector<std::uint32_t>& GetSampleParameterIds() const override { return mIds; }
        const std::vector<std::string>& GetSampleExtensions() const override { return mExtensions; }
        std::vector<std::uint32_t> mIds;
        std::vector<std::string> mExtensions;
    };
    std::vector<const void*> told;
    struct Listener : ISamplesManager::IListener
    {
        explicit Listener(std::vector<const void*>& log) : mLog(log) {}
        void OnSampleLoaded(std::uint32_t, Norvane::JuceNorvaneLib::SampleError, const std::string&) override {}
        // Records its own address, which shows both who was told and in which order.
        void OnSamplesManagerDeleted(ISamplesManager*) override { mLog.push_back(this); }
        void OnSamplesManagerReplaced(ISamplesManager*, ISamplesManager*) override {}
        std::vector<const void*>& mLog;
    };
    // Elements of one array have ascending addresses, so the expected order is known: 0 before 1.
    Listener listeners[2] = {Listener(told), Listener(told)};
    {
        Manager manager;
        // Registered in reverse and with one duplicate, so neither registration order nor a double
        // call could produce the expected list.
        manager.AddListener(&listeners[1]);
        manager.AddListener(&listeners[0]);
        manager.AddListener(&listeners[1]);
    }
    EXPECT_EQ(told, (std::vector<const void*>{&listeners[0], &listeners[1]}));
}

// Compares both ways over 0 to 109: a listed instrument that is not recognised fails, and so does
// an unlisted one that is.
TEST(InstrumentUsesSamples, ExactlyTheSamplingInstruments)
{
    const std::set<std::uint32_t> sampling = {15, 22, 26, 34, 35, 52, 53, 60, 66, 67, 69, 71,
                                              75, 77, 78, 82, 84, 86, 87, 89, 96, 101, 102};
    for (std::uint32_t index = 0; index < 110; ++index)
        EXPECT_EQ(Norvane::JuceNorvaneLib::InstrumentUsesSamples(index), sampling.contains(index)) << index;
    EXPECT_FALSE(Norvane::JuceNorvaneLib::UsesSamples(2));
}

} // namespace
