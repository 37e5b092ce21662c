/*
 * Sends messages through a StandaloneHostNotifier, with and without an application attached, and
 * checks what a recording host receives. While nobody is attached, the notifier keeps the last
 * payload of most message ids; SetHostListener delivers these once and forgets them. The
 * exceptions have their own tests: non-empty port names and pointer messages are dropped, records
 * come after the other messages, and values wait for their owner to fetch them. An attached host
 * is called directly from the send, and may itself send or detach during that call.
 */
#include "Standalone/StandaloneHostNotifier.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace Norvane::JuceNorvaneLib;
using Notifier = StandaloneHostNotifier;

namespace {

// The standalone application's side: decodes each payload by its id, as the application must,
// since it is given no size.
class RecordingHost final : public IStandaloneHost
{
public:
    // One message as it arrived. The payload is copied during the call, so tests can look at it
    // after the sender's memory has changed or gone.
    struct Received
    {
        std::int32_t mId;
        bool mHasPayload;
        std::vector<std::byte> mBytes;

        // Reads up to the terminating zero, which Decode copies along for the text messages. Use
        // it only for those.
        std::string Text() const { return {reinterpret_cast<const char*>(mBytes.data())}; }
        template <class T>
        T As() const
        {
            // Copying avoids reading a typed value through a byte pointer. The payload must hold
            // at least sizeof(T) bytes, which is not checked here.
            T value{};
            std::memcpy(&value, mBytes.data(), sizeof value);
            return value;
        }
    };

    void ReceiveMessage(std::int32_t id, const void* payload) override
    {
        // A null payload is recorded as such and never decoded, so it can be told apart from a
        // payload that decodes to no bytes.
        Received received{id, payload != nullptr, {}};
        if (payload != nullptr)
            received.mBytes = Decode(id, static_cast<const std::byte*>(payload));
        // Stored before the callback runs. A callback that sends again re-enters this method, and
        // its message then lands after the one that caused it.
        mReceived.push_back(std::move(received));
        if (mOnReceive)
            mOnReceive(id);
    }

    // The pointers refer into mReceived and go stale once another message arrives or the list is
    // cleared, so call this again after each send.
    std::vector<const Received*> Of(std::int32_t id) const
    {
        std::vector<const Received*> found;
        for (const Received& received : mReceived)
            if (received.mId == id)
                found.push_back(&received);
        return found;
    }

    std::vector<Received> mReceived;
    // Optional hook, called after each recorded message; left empty, it does nothing.
    std::function<void(std::int32_t)> mOnReceive;

private:
    static std::vector<std::byte> Bytes(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const std::byte*>(data);
        return {bytes, bytes + size};
    }

    // Knows the size of each payload from its id alone, so a new message id needs a case here.
    // Without one, the default would record the payload's address instead of its content.
    static std::vector<std::byte> Decode(std::int32_t id, const std::byte* payload)
    {
        switch (id)
        {
        case Notifier::kMidiInputPort:
        case Notifier::kMidiOutputPort:
        case Notifier::kExcludedMidiInput:
        case Notifier::kExcludedMidiOutput:
            // The added 1 takes in the terminating zero that Text depends on.
            return Bytes(payload, std::strlen(reinterpret_cast<const char*>(payload)) + 1);
        case Notifier::kMidiOutputWanted:
        case Notifier::kByteMessage:
        case Notifier::kGlobalInputMidiChannel:
            return Bytes(payload, 1);
        case Notifier::kOpenAllPorts:
            // Two flags of one byte each, in the order of the arguments.
            return Bytes(payload, 2);
        case Notifier::kFloatMessage:
        case Notifier::kIntMessage:
        case Notifier::kMinSampleRate:
        case Notifier::kMaxSampleRate:
            return Bytes(payload, 4);
        case Notifier::kPointerValuePair:
            return Bytes(payload, sizeof(Notifier::PointerValuePair));
        case Notifier::kRecords:
        {
            // The payload holds only a count and a pointer. The records behind it are copied as
            // well, since the pointer need not stay valid after the call.
            Notifier::RecordsPayload records{};
            std::memcpy(&records, payload, sizeof records);
            return Bytes(records.mRecords, records.mCount * Notifier::kRecordSize);
        }
        case Notifier::kValues:
        {
            Notifier::ValuesPayload values{};
            std::memcpy(&values, payload, sizeof values);
            // The count is in values, not bytes: three values give 12 bytes.
            return Bytes(values.mValues, values.mCount * sizeof(std::uint32_t));
        }
        default:
            // Message 11 passes the caller's pointer on: the address is what arrives.
            return Bytes(&payload, sizeof payload);
        }
    }
};

// Fills a whole record with one byte value, so a single byte tells which record it came from.
Notifier::Record FilledRecord(std::uint8_t fill)
{
    Notifier::Record record;
    record.fill(std::byte{fill});
    return record;
}

} // namespace

// Fourteen sends under eight ids must shrink to eight messages, each with the payload sent last.
TEST(StandaloneHostNotifier, KeepsTheLastPayloadOfEachIdUntilAnApplicationAttaches)
{
    Notifier notifier;
    notifier.SendFloatMessage(0.25f);
    notifier.SendFloatMessage(0.5f);
    notifier.SendFloatMessage(0.75f);
    notifier.SendIntMessage(-7);
    notifier.SendIntMessage(44100);
    notifier.SendMidiOutputWanted(0);
    notifier.SendMidiOutputWanted(1);
    notifier.SendByteMessage(9);
    notifier.SendGlobalInputMidiChannel(3);
    notifier.SendGlobalInputMidiChannel(16);
    notifier.SendOpenAllPorts(false, true);
    notifier.SendOpenAllPorts(true, false);
    notifier.OpenAudioSettings();
    notifier.SendEmptyMessage();

    RecordingHost host;
    notifier.SetHostListener(&host);
    EXPECT_EQ(notifier.GetHost(), &host);
    ASSERT_EQ(host.mReceived.size(), 8u);

    struct Expected
    {
        std::int32_t mId;
        // Left empty for messages that are expected without a payload.
        std::vector<std::uint8_t> mBytes;
    };
    // Compares raw memory, so the expected bytes follow the byte order of the machine running the
    // test.
    const auto floatBytes = [](float value) {
        std::vector<std::uint8_t> bytes(4);
        std::memcpy(bytes.data(), &value, 4);
        return bytes;
    };
    const auto intBytes = [](std::int32_t value) {
        std::vector<std::uint8_t> bytes(4);
        std::memcpy(bytes.data(), &value, 4);
        return bytes;
    };
    const std::vector<Expected> expected = {
        {Notifier::kFloatMessage, floatBytes(0.75f)},
        {Notifier::kIntMessage, intBytes(44100)},
        {Notifier::kMidiOutputWanted, {1}},
        {Notifier::kByteMessage, {9}},
        {Notifier::kGlobalInputMidiChannel, {16}},
        {Notifier::kOpenAllPorts, {1, 0}},
        {Notifier::kOpenAudioSettings, {}},
        {Notifier::kEmptyMessage, {}},
    };
    // Looks messages up by id, so the order of delivery between different ids is left open.
    for (const Expected& e : expected)
    {
        SCOPED_TRACE(e.mId);
        const auto received = host.Of(e.mId);
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0]->mHasPayload, !e.mBytes.empty());
        std::vector<std::uint8_t> bytes;
        for (std::byte b : received[0]->mBytes)
            bytes.push_back(std::to_integer<std::uint8_t>(b));
        EXPECT_EQ(bytes, e.mBytes);
    }

    // Delivered once: a later application finds nothing kept.
    RecordingHost later;
    // Replaces the first host without detaching it before.
    notifier.SetHostListener(&later);
    EXPECT_TRUE(later.mReceived.empty());
}

TEST(StandaloneHostNotifier, AnAttachedApplicationHearsAtOnceAndADetachedOneNoMore)
{
    Notifier notifier;
    RecordingHost host;
    notifier.SetHostListener(&host);
    notifier.SendFloatMessage(1.5f);
    notifier.SendMidiInputPort("Tonedeck In");
    ASSERT_EQ(host.mReceived.size(), 2u);
    EXPECT_EQ(host.mReceived[0].As<float>(), 1.5f);
    EXPECT_EQ(host.mReceived[1].Text(), "Tonedeck In");

    notifier.RemoveHostListener();
    EXPECT_EQ(notifier.GetHost(), nullptr);
    // Sent while detached: the first host hears nothing now, but the number is kept for the next
    // attachment.
    notifier.SendIntMessage(5);
    EXPECT_EQ(host.mReceived.size(), 2u);

    // Attaching nobody detaches too, and keeps what is pending.
    notifier.SetHostListener(&host);
    notifier.SetHostListener(nullptr);
    notifier.SendIntMessage(6);
    notifier.SetHostListener(&host);
    const auto ints = host.Of(Notifier::kIntMessage);
    // 5 and 6 have the same id, yet both arrive, because each was delivered by its own attachment
    // before the next could replace it.
    ASSERT_EQ(ints.size(), 2u);
    EXPECT_EQ(ints[0]->As<std::int32_t>(), 5);
    EXPECT_EQ(ints[1]->As<std::int32_t>(), 6);
}

TEST(StandaloneHostNotifier, PortNamesReachOnlyAnAttachedApplicationButExclusionsAreKept)
{
    Notifier notifier;
    {
        // Copies are kept: the caller's texts may go at once.
        std::string input = "Keys In";
        std::string excluded = "Loopback";
        notifier.SendMidiInputPort(input);
        notifier.SendMidiOutputPort("Keys Out");
        notifier.SendExcludedMidiInput(excluded);
        notifier.SendExcludedMidiOutput("Other Out");
        // Overwrites the texts after sending. Had the notifier kept only a pointer, the host would
        // see x's or freed memory instead of "Loopback".
        input.assign(20, 'x');
        excluded.assign(20, 'x');
    }

    RecordingHost host;
    notifier.SetHostListener(&host);
    EXPECT_TRUE(host.Of(Notifier::kMidiInputPort).empty());
    EXPECT_TRUE(host.Of(Notifier::kMidiOutputPort).empty());
    ASSERT_EQ(host.Of(Notifier::kExcludedMidiInput).size(), 1u);
    EXPECT_EQ(host.Of(Notifier::kExcludedMidiInput)[0]->Text(), "Loopback");
    ASSERT_EQ(host.Of(Notifier::kExcludedMidiOutput).size(), 1u);
    EXPECT_EQ(host.Of(Notifier::kExcludedMidiOutput)[0]->Text(), "Other Out");

    // Empty names are kept without payload, whichever of the four sends them.
    notifier.RemoveHostListener();
    host.mReceived.clear();
    // Unlike "Keys In" above, an empty port name is kept while detached.
    notifier.SendMidiInputPort("");
    notifier.SendMidiOutputPort("");
    notifier.SendExcludedMidiInput("First");
    // Replaces the kept "First", so the exclusion arrives without a payload and only once.
    notifier.SendExcludedMidiInput("");
    notifier.SendExcludedMidiOutput("");
    notifier.SetHostListener(&host);
    ASSERT_EQ(host.mReceived.size(), 4u);
    for (const auto& received : host.mReceived)
        EXPECT_FALSE(received.mHasPayload) << received.mId;
}

// A pointer sent while detached is lost for good: attaching later delivers nothing, and the sender
// has to send it again.
TEST(StandaloneHostNotifier, PointerMessagesAreDroppedWhileNoApplicationIsAttached)
{
    Notifier notifier;
    int target = 0;
    notifier.SendPointerValuePair(reinterpret_cast<std::uintptr_t>(&target), 42);
    notifier.SendPointerMessage(&target);
    RecordingHost host;
    notifier.SetHostListener(&host);
    EXPECT_TRUE(host.mReceived.empty());

    notifier.SendPointerValuePair(reinterpret_cast<std::uintptr_t>(&target), 42);
    notifier.SendPointerMessage(&target);
    ASSERT_EQ(host.mReceived.size(), 2u);
    const auto pair = host.mReceived[0].As<Notifier::PointerValuePair>();
    EXPECT_EQ(pair.mPointer, reinterpret_cast<std::uintptr_t>(&target));
    EXPECT_EQ(pair.mValue, 42u);
    EXPECT_EQ(host.mReceived[1].mId, Notifier::kPointerMessage);
    // Only the address is compared; the host never reads what it points to.
    EXPECT_EQ(host.mReceived[1].As<const void*>(), &target);
}

TEST(StandaloneHostNotifier, RecordsAreKeptAsACopyAndDeliveredOnceAfterTheOtherMessages)
{
    Notifier notifier;
    std::vector<Notifier::Record> first = {FilledRecord(1), FilledRecord(2), FilledRecord(3)};
    notifier.SendRecords(first.size(), first.data());
    std::vector<Notifier::Record> second = {FilledRecord(7), FilledRecord(8)};
    // Replaces the three records kept before; the lists are not joined.
    notifier.SendRecords(second.size(), second.data());
    // Changes the caller's record after sending. The byte 7 expected below proves that a copy was
    // kept.
    second[0] = FilledRecord(0);
    // Sent after the records but delivered before them, since the records come last on attaching.
    notifier.SendByteMessage(4);

    RecordingHost host;
    notifier.SetHostListener(&host);
    ASSERT_EQ(host.mReceived.size(), 2u);
    EXPECT_EQ(host.mReceived[0].mId, Notifier::kByteMessage);
    const RecordingHost::Received& records = host.mReceived[1];
    EXPECT_EQ(records.mId, Notifier::kRecords);
    ASSERT_EQ(records.mBytes.size(), 2 * Notifier::kRecordSize);
    // First byte of the first record and last byte of the second: together they show content and
    // order.
    EXPECT_EQ(records.mBytes.front(), std::byte{7});
    EXPECT_EQ(records.mBytes.back(), std::byte{8});

    notifier.RemoveHostListener();
    host.mReceived.clear();
    notifier.SetHostListener(&host);
    EXPECT_TRUE(host.mReceived.empty());

    // Attached: the caller's records go out at once, pointer and all.
    notifier.SendRecords(first.size(), first.data());
    ASSERT_EQ(host.mReceived.size(), 1u);
    EXPECT_EQ(host.mReceived[0].mBytes.size(), 3 * Notifier::kRecordSize);
    // The first byte of the second record, found one record size into the payload.
    EXPECT_EQ(host.mReceived[0].mBytes[Notifier::kRecordSize], std::byte{2});

    // An empty list replaces what was kept.
    notifier.RemoveHostListener();
    host.mReceived.clear();
    notifier.SendRecords(first.size(), first.data());
    // A null pointer is allowed with a count of 0. The three records sent just before must not
    // arrive, nor does an empty message.
    notifier.SendRecords(0, nullptr);
    notifier.SetHostListener(&host);
    EXPECT_TRUE(host.mReceived.empty());
}

// Attaching does not deliver kept values. The owner reads them with GetPendingValues, sends what
// it wants and then has to call ClearPendingValues, as they stay pending otherwise.
TEST(StandaloneHostNotifier, ValuesAreKeptForTheOwnerToSendWhenTheApplicationAttaches)
{
    Notifier notifier;
    const std::vector<std::uint32_t> first = {1, 2, 3};
    const std::vector<std::uint32_t> second = {10, 20};
    notifier.SendValues(first.size(), first.data());
    notifier.SendValues(second.size(), second.data());
    // The second list replaces the first, as with the records.
    EXPECT_EQ(notifier.GetPendingValues(), second);

    RecordingHost host;
    notifier.SetHostListener(&host);
    EXPECT_TRUE(host.Of(Notifier::kValues).empty());
    EXPECT_EQ(notifier.GetPendingValues(), second);
    notifier.ClearPendingValues();
    EXPECT_TRUE(notifier.GetPendingValues().empty());

    notifier.SendValues(first.size(), first.data());
    const auto values = host.Of(Notifier::kValues);
    ASSERT_EQ(values.size(), 1u);
    ASSERT_EQ(values[0]->mBytes.size(), 3 * sizeof(std::uint32_t));
    EXPECT_EQ(values[0]->As<std::uint32_t>(), 1u);
    // Values sent to an attached application go straight out and leave nothing pending.
    EXPECT_TRUE(notifier.GetPendingValues().empty());
}

TEST(StandaloneHostNotifier, AnApplicationMaySendBackOrDetachFromInsideItsReceiver)
{
    Notifier notifier;
    notifier.SendFloatMessage(2.0f);
    notifier.SendIntMessage(3);
    RecordingHost host;
    // Answers only the float and int messages. Answering the byte message too would make each
    // reply trigger another without end.
    host.mOnReceive = [&](std::int32_t id) {
        if (id == Notifier::kFloatMessage || id == Notifier::kIntMessage)
            notifier.SendByteMessage(1);
    };
    notifier.SetHostListener(&host);
    // One reply for each of the two kept messages. The host must already count as attached while
    // they are delivered; replies that were merely kept would replace each other under their one
    // id.
    EXPECT_EQ(host.Of(Notifier::kByteMessage).size(), 2u);

    notifier.RemoveHostListener();
    notifier.SendFloatMessage(4.0f);
    notifier.SendIntMessage(5);
    host.mReceived.clear();
    // Detaches on the first message, while the notifier is still going through what it kept.
    host.mOnReceive = [&](std::int32_t) { notifier.RemoveHostListener(); };
    notifier.SetHostListener(&host);
    // A detached application hears nothing more: the rest stays kept for the next one.
    ASSERT_EQ(host.mReceived.size(), 1u);
    EXPECT_EQ(notifier.GetHost(), nullptr);
    // Which of the two messages comes first is left open, so the test remembers it and later
    // expects the other.
    const std::int32_t heard = host.mReceived[0].mId;
    // Without this, the hook would detach the host again during the next delivery.
    host.mOnReceive = nullptr;
    host.mReceived.clear();
    notifier.SetHostListener(&host);
    ASSERT_EQ(host.mReceived.size(), 1u);
    EXPECT_NE(host.mReceived[0].mId, heard);
    host.mReceived.clear();
    // Both messages have now been heard once, so a further attachment finds nothing.
    notifier.SetHostListener(&host);
    EXPECT_TRUE(host.mReceived.empty());
}
