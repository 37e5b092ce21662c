/*
 * Checks the compatibility record that ties the old class id to the new one: its exact text, how
 * it is written into a host's stream, what a failing stream gives, and the object's reference
 * counting. Most tests reach the object through a small owner that holds its only reference. The
 * last test counts references itself and therefore creates the object directly.
 */
#include "VST3/PluginCompatibility.h"
#include "Services/ProductInfo.h"

#include "LogTestSupport.h"

#include <public.sdk/source/common/memorystream.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <gtest/gtest.h>

#include <string>

using namespace Norvane::WrapperLib;
using namespace Steinberg;

namespace {

// Both ids are written out as 32 hex digits, 16 bytes, rather than built by the code under test,
// so a change to either one fails the comparison.
constexpr const char* kNewId = "4E6F727654617273656C33496E737472"; // "NorvTarsel3Instr"
// "VST", the four characters TRS3, then "tarsel3" and two zero bytes.
constexpr const char* kOldId = "565354" "54525333" "74617273656C330000";

// A stream whose writes all fail with a chosen result.
class FailingStream : public IBStream
{
public:
    // With kResultOk the same class serves as a plain counter of writes.
    explicit FailingStream(tresult result) : mResult(result) {}
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    // The count is constant because the tests keep these streams on the stack: a release must
    // never delete them.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    tresult PLUGIN_API read(void*, int32, int32*) override { return kNotImplemented; }
    tresult PLUGIN_API write(void*, int32, int32*) override
    {
        // Counted before the result is returned, so refused writes count too. The written-bytes
        // argument is left untouched, so a caller can judge the write by its result only.
        ++mWrites;
        return mResult;
    }
    tresult PLUGIN_API seek(int64, int32, int64*) override { return kNotImplemented; }
    tresult PLUGIN_API tell(int64*) override { return kNotImplemented; }
    int mWrites = 0;

private:
    tresult mResult;
};

struct CompatibilityObject
{
    CompatibilityObject() : unknown(PluginCompatibility::Create(nullptr))
    {
        // The query adds a reference and the release gives back the one from creation, which
        // leaves exactly one, held by compatibility. In the other order the object would be gone
        // before the query.
        unknown->queryInterface(IPluginCompatibility::iid, reinterpret_cast<void**>(&compatibility));
        unknown->release();
    }
    ~CompatibilityObject() { compatibility->release(); }
    // Holds no reference of its own after construction and must not be released again.
    FUnknown* unknown;
    IPluginCompatibility* compatibility = nullptr;
};

std::string StreamText(MemoryStream& stream)
{
    // Built from the stream's size, as its data need not end in a zero byte.
    return std::string(stream.getData(), static_cast<std::size_t>(stream.getSize()));
}

} // namespace

TEST(PluginCompatibility, RecordIsTheExactJson5Text)
{
    // Appended piece by piece: GCC 12 warns wrongly about a chain of + on temporaries.
    std::string expected = "[{\"New\": \"";
    // The commas before the closing brackets belong to the expected text: JSON5 allows them,
    // strict JSON does not.
    expected.append(kNewId).append("\",\"Old\": [\"").append(kOldId).append("\"],},]");
    EXPECT_EQ(PluginCompatibility::BuildRecord(), expected);
    // 10 characters up to the new id, 32 for the id, 11 up to the old id, 32 for that and 6 to
    // close: 91.
    EXPECT_EQ(expected.size(), 91u);
    // The name is lower-cased before it is printed: 'T' gives 74, never 54.
    EXPECT_EQ(PluginCompatibility::LegacyClassIdText(), kOldId);
}

TEST(PluginCompatibility, WritesTheRecordInOneWriteAndTheSameTextEachTime)
{
    CompatibilityObject object;
    MemoryStream first;
    MemoryStream second;
    ASSERT_EQ(object.compatibility->getCompatibilityJSON(&first), kResultOk);
    ASSERT_EQ(object.compatibility->getCompatibilityJSON(&second), kResultOk);
    EXPECT_EQ(StreamText(first), PluginCompatibility::BuildRecord());
    EXPECT_EQ(StreamText(first), StreamText(second));

    // Equal text alone would not show a record written in pieces, so the number of writes is
    // checked separately.
    FailingStream counting(kResultOk);
    EXPECT_EQ(object.compatibility->getCompatibilityJSON(&counting), kResultOk);
    EXPECT_EQ(counting.mWrites, 1);
}

TEST(PluginCompatibility, StreamFailuresAreLoggedAndReported)
{
    TestSupport::LogRecorder recorder;
    TestSupport::ScopedLogging logging({{"parameters", CLog::Debug}}, &recorder);
    CompatibilityObject object;

    // A null stream gives kResultFalse, whereas a failed write passes on the stream's own result,
    // here kOutOfMemory.
    EXPECT_EQ(object.compatibility->getCompatibilityJSON(nullptr), kResultFalse);
    FailingStream failing(kOutOfMemory);
    EXPECT_EQ(object.compatibility->getCompatibilityJSON(&failing), kOutOfMemory);

    // One line per failure, in the order of the calls. An ASSERT, because the checks below index
    // both lines.
    ASSERT_EQ(recorder.lines.size(), 2u);
    EXPECT_NE(recorder.lines[0].find("| parameters"), std::string::npos);
    EXPECT_NE(recorder.lines[0].find("[VST2 -> VST3] Failed to open the stream"), std::string::npos);
    EXPECT_NE(recorder.lines[1].find("[VST2 -> VST3] Failed to write into the stream"), std::string::npos);
}

TEST(PluginCompatibility, AnswersOnlyItsOwnInterfacesAndCountsReferences)
{
    FUnknown* unknown = PluginCompatibility::Create(nullptr);
    // Starts as a non-null value, so that the check below proves the failed query cleared it.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(unknown->queryInterface(Vst::IComponent::iid, &other), kNoInterface);
    EXPECT_EQ(other, nullptr);

    void* asUnknown = nullptr;
    void* asCompatibility = nullptr;
    ASSERT_EQ(unknown->queryInterface(FUnknown::iid, &asUnknown), kResultOk);
    ASSERT_EQ(unknown->queryInterface(IPluginCompatibility::iid, &asCompatibility), kResultOk);
    EXPECT_EQ(asUnknown, asCompatibility);
    // Creation reference plus the two successful queries; the failed one added none.
    EXPECT_EQ(unknown->addRef(), 4u);
    // Both queried pointers are the same object, so their references can be given back through
    // unknown.
    EXPECT_EQ(unknown->release(), 3u);
    EXPECT_EQ(unknown->release(), 2u);
    EXPECT_EQ(unknown->release(), 1u);
    EXPECT_EQ(unknown->release(), 0u); // the creation reference: the object is gone
}
