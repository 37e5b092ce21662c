/*
 * Takes plug-in state through host streams: a preset is written as an archive, placed behind other
 * data, wrapped or damaged, and read back with ReadHostState. The tests judge the result code, the
 * record left with the caller and the log lines caught by the fixture. A read that fails has to
 * leave the caller's record as it was, which is why several records start out as "Previous" with a
 * cutoff of 0.9. A stream keeps its position between calls, so a test that uses one stream twice
 * has to seek back in between.
 */
#include "StateTestSupport.h"
#include "State/StateStream.h"

#include "LogTestSupport.h"

#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Norvane::WrapperLib;
using namespace StateTestSupport;
using Norvane::JuceNorvaneLib::PresetData;

namespace {

// Matches by substring, so a test can name just the telling part of a message. The lock is held
// for the whole search, since the lines must not change while they are walked.
bool HasLine(TestSupport::LogRecorder& recorder, const std::string& text)
{
    std::lock_guard lock(recorder.mutex);
    return std::any_of(recorder.lines.begin(), recorder.lines.end(),
                       [&text](const std::string& line) { return line.find(text) != std::string::npos; });
}

class StateStreamTest : public ::testing::Test
{
protected:
    // Has to stay declared before mLogging, which is given its address: members are destroyed in
    // reverse order, so the logging scope ends while the recorder still exists.
    TestSupport::LogRecorder mRecorder;
    TestSupport::ScopedLogging mLogging{{{"state", CLog::Debug}, {"preset", CLog::Debug}}, &mRecorder};
};

TEST_F(StateStreamTest, WrittenStateReadsBackWithItsRuntimeMarks)
{
    PresetData saved = MakeState("Warm Pad", 0.625f);
    saved.mId.mExtraText = "origin";
    saved.mDataParamValues[kStateModified] = "1";
    Steinberg::MemoryStream stream;
    ASSERT_TRUE(WriteStateArchive(&stream, saved));
    EXPECT_EQ(std::string(stream.getData(), kStateArchiveSignature.size()), kStateArchiveSignature);

    // Writing left the position behind the archive; without this seek the read would start there
    // and find no bytes.
    stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    PresetData read;
    // A non-zero value beforehand, so the zero expected below shows that the read resets the field
    // instead of leaving it alone.
    read.mId.mTransientWord = 0x0101;
    ASSERT_EQ(ReadHostState(&stream, read), kStateRead);
    EXPECT_EQ(read.mId.mName, "Warm Pad");
    EXPECT_EQ(read.mId.mBank, "User");
    EXPECT_EQ(read.mParamValues, saved.mParamValues);
    EXPECT_EQ(read.mDataParamValues, saved.mDataParamValues);
    EXPECT_EQ(read.mId.mTransientFlag, 1);
    // The text was saved in mExtraText and is expected back in mTransientText.
    EXPECT_EQ(read.mId.mTransientText, "origin");
    EXPECT_EQ(read.mId.mTransientWord, 0);

    // The component state takes its origin text from the project's state.
    stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    PresetData project;
    project.mId.mExtraText = "project";
    // The archive still carries "origin", so "project" can only come from the identity passed as
    // the third argument.
    ASSERT_EQ(ReadHostState(&stream, read, &project.mId), kStateRead);
    EXPECT_EQ(read.mId.mTransientText, "project");
}

TEST_F(StateStreamTest, ForeignAndDamagedStreams)
{
    const std::string first = ArchiveText(MakeState("First", 0.1f));
    const std::string second = ArchiveText(MakeState("Second", 0.2f));
    const std::string hostData(11, 'h');
    struct Case
    {
        const char* what;
        std::string bytes;
        std::size_t start;
        StateReadResult result;
        const char* name; // of the record afterwards
    };
    // In the second case 11 bytes of host data and a 6-byte header come first: the read starts at
    // 11 and the archive lies at 17, an offset of 6. Of two whole archives the last one counts,
    // yet a first one cut after 40 characters fails the read even though a whole one follows.
    const Case cases[] = {
        {"archive at the position", first, 0, kStateRead, "First"},
        // The wrapper header sits after other host data: the archive's offset counts from the
        // current position, not from the start of the stream.
        {"wrapper header in front", hostData + "WRAP\x01\x02" + first, hostData.size(), kStateRead, "First"},
        {"two archives", "WRAP" + first + second, 0, kStateRead, "Second"},
        {"no archive", hostData + "not a state at all", 0, kStateReadFailed, "Previous"},
        {"archive cut short", first.substr(0, first.size() / 2), 0, kStateReadFailed, "Previous"},
        {"damaged, another archive nested behind", first.substr(0, 40) + second, 0, kStateReadFailed, "Previous"},
        {"empty", "", 0, kStateNothingToRead, "Previous"},
        {"VST 2 bank chunk", Vst2State("FBCh", first, true), 0, kStateRead, "First"},
        {"VST 2 program chunk", Vst2State("FPCh", second, false), 0, kStateRead, "Second"},
        {"VST 2 without a chunk", Vst2State("FBCh", "", true), 0, kStateReadFailed, "Previous"},
        {"VST 2 parameter list", Vst2State("FxBk", "", false), 0, kStateReadFailed, "Previous"},
        {"VST 2 chunk size beyond the bytes", Vst2State("FBCh", first, true, 0x7fffffff), 0, kStateReadFailed,
         "Previous"},
        {"VST 2 header size beyond the bytes", "VstW" + BigEndian32(0xfffffff0u) + first, 0, kStateReadFailed,
         "Previous"},
        {"VST 2 chunk that does not parse", Vst2State("FPCh", "22 serialization::archive 10 garbage", true), 0,
         kStateReadFailed, "Previous"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HostStream stream(c.bytes);
        stream.SetPosition(c.start);
        // Filled with values that no case's bytes contain, so a field overwritten by a failed read
        // shows up.
        PresetData record = MakeState("Previous", 0.9f);
        EXPECT_EQ(ReadHostState(&stream, record), c.result);
        EXPECT_EQ(record.mId.mName, c.name);
        // The name alone would miss a read that failed after changing some parameters, so a value
        // is checked too.
        if (c.result == kStateReadFailed)
        {
            EXPECT_EQ(record.mParamValues.at("Cutoff"), 0.9f);
        }
    }
    // The recorder gathers lines over the whole loop: these checks show that each message
    // appeared, not which case logged it.
    EXPECT_TRUE(HasLine(mRecorder, "No VST3 State found in IBstream"));
    EXPECT_TRUE(HasLine(mRecorder, "Condition failed  => false\nin file : StateStream.cpp:"));
    EXPECT_TRUE(HasLine(mRecorder, "Size null"));

    PresetData untouched = MakeState("Previous", 0.9f);
    EXPECT_EQ(ReadHostState(nullptr, untouched), kStateNothingToRead);
    EXPECT_TRUE(HasLine(mRecorder, "Empty component state"));
}

TEST_F(StateStreamTest, NamesThatCannotBeFileNamesAreRefused)
{
    // Path separators, a parent directory, a line break and excessive length. The read still
    // succeeds and keeps the parameters; name and bank are both replaced, although the bank "User"
    // was harmless.
    for (const std::string& name : std::vector<std::string>{"../../.config/autostart/x", "a\\b", "..", "line\nbreak",
                                                          std::string(300, 'n')})
    {
        SCOPED_TRACE(name);
        PresetData saved = MakeState(name, 0.5f);
        HostStream stream(ArchiveText(saved));
        PresetData read;
        ASSERT_EQ(ReadHostState(&stream, read), kStateRead);
        EXPECT_EQ(read.mId.mName, "STATE");
        EXPECT_EQ(read.mId.mBank, "STATE");
        EXPECT_EQ(read.mParamValues, saved.mParamValues);
    }
    // The counterpart: spaces, brackets, an ampersand, non-ASCII letters and a single dot inside a
    // name have to stay allowed.
    for (const char* name : {"Pad (soft) & warm", "Bass 01", "Ünïcode name", "a.b"})
        EXPECT_FALSE(IsUnsafeStateName(name)) << name;
}

TEST_F(StateStreamTest, ShortWritesAndReadsAreReported)
{
    // The stream takes at most 64 bytes per write call and still returns kResultOk, so the writer
    // has to compare the written count with what it asked for.
    HostStream full({}, 64);
    EXPECT_FALSE(WriteStateArchive(&full, MakeState("Too Big", 0.5f)));
    EXPECT_TRUE(HasLine(mRecorder, "error while writing in IBstream"));

    // A stream that delivers only part of its bytes: what arrived is all that is parsed.
    const std::string text = ArchiveText(MakeState("Cut", 0.5f));
    // The limit applies to each read call, not to the stream as a whole: the first call can give
    // everything but the last five bytes, and a second call would deliver those.
    HostStream cut(text, std::numeric_limits<std::size_t>::max(), text.size() - 5);
    PresetData record = MakeState("Previous", 0.9f);
    EXPECT_EQ(ReadHostState(&cut, record), kStateReadFailed);
    EXPECT_EQ(record.mId.mName, "Previous");
    EXPECT_TRUE(HasLine(mRecorder, "error while reading in IBstream"));
}

TEST_F(StateStreamTest, SignatureTestLeavesThePositionAlone)
{
    const std::string text = ArchiveText(MakeState("Sig", 0.5f));
    HostStream stream("xy" + text);
    // Position 2 is just past "xy", where the signature starts; position 1 is on the "y", so the
    // match fails. Both outcomes must put the position back.
    stream.SetPosition(2);
    EXPECT_TRUE(StreamBeginsWithArchiveSignature(&stream));
    EXPECT_EQ(stream.Position(), 2u);
    stream.SetPosition(1);
    EXPECT_FALSE(StreamBeginsWithArchiveSignature(&stream));
    EXPECT_EQ(stream.Position(), 1u);
    // Exactly the signature and nothing after it is not a state.
    HostStream bare{std::string(kStateArchiveSignature)};
    EXPECT_FALSE(StreamBeginsWithArchiveSignature(&bare));
}

} // namespace
