/*
 * Passes numbered messages to an attached application, or keeps them until one attaches. Most
 * senders go through SendOrStore, which holds the last payload per message id. Records and values
 * have buffers of their own, because their payloads carry a pointer whose target has to be copied.
 * SetHostListener replays the kept messages and then the kept records, while kept values wait for
 * the owner to fetch them.
 */
#include "Standalone/StandaloneHostNotifier.h"

#include <cstring>
#include <utility>

namespace Norvane::JuceNorvaneLib {

void StandaloneHostNotifier::SendOrStore(std::int32_t messageId, const void* payload, std::size_t size)
{
    if (mHost != nullptr)
    {
        mHost->ReceiveMessage(messageId, payload);
        return;
    }
    // The entry is created even for a message without payload: an empty vector means that the
    // message is kept, and it is delivered later with a null payload.
    std::vector<std::byte>& pending = mPendingMessages[messageId];
    if (payload == nullptr || size == 0)
        pending.clear();
    else
        pending.assign(static_cast<const std::byte*>(payload), static_cast<const std::byte*>(payload) + size);
}

void StandaloneHostNotifier::SendText(std::int32_t messageId, const std::string& text)
{
    // The extra byte is the terminating zero, so "abc" is kept as 4 bytes.
    if (text.empty())
        SendOrStore(messageId, nullptr, 0);
    else
        SendOrStore(messageId, text.c_str(), text.size() + 1);
}

void StandaloneHostNotifier::SendTextIfAttached(std::int32_t messageId, const std::string& text)
{
    if (text.empty())
        SendOrStore(messageId, nullptr, 0);
    else if (mHost != nullptr)
        mHost->ReceiveMessage(messageId, text.c_str());
}

void StandaloneHostNotifier::OpenAudioSettings()
{
    SendOrStore(kOpenAudioSettings, nullptr, 0);
}

void StandaloneHostNotifier::SendMidiInputPort(const std::string& name)
{
    SendTextIfAttached(kMidiInputPort, name);
}

void StandaloneHostNotifier::SendMidiOutputPort(const std::string& name)
{
    SendTextIfAttached(kMidiOutputPort, name);
}

void StandaloneHostNotifier::SendMidiOutputWanted(std::uint8_t wanted)
{
    SendOrStore(kMidiOutputWanted, &wanted, sizeof wanted);
}

void StandaloneHostNotifier::SendExcludedMidiInput(const std::string& name)
{
    SendText(kExcludedMidiInput, name);
}

void StandaloneHostNotifier::SendExcludedMidiOutput(const std::string& name)
{
    SendText(kExcludedMidiOutput, name);
}

void StandaloneHostNotifier::SendEmptyMessage()
{
    SendOrStore(kEmptyMessage, nullptr, 0);
}

void StandaloneHostNotifier::SendOpenAllPorts(bool inputs, bool outputs)
{
    // One byte per direction, inputs first: inputs without outputs gives {1, 0}.
    const std::uint8_t flags[2] = {static_cast<std::uint8_t>(inputs ? 1 : 0),
                                   static_cast<std::uint8_t>(outputs ? 1 : 0)};
    SendOrStore(kOpenAllPorts, flags, sizeof flags);
}

void StandaloneHostNotifier::SendPointerValuePair(std::uint64_t pointer, std::uint64_t value)
{
    if (mHost == nullptr)
        return;
    const PointerValuePair pair{pointer, value};
    mHost->ReceiveMessage(kPointerValuePair, &pair);
}

void StandaloneHostNotifier::SendFloatMessage(float value)
{
    SendOrStore(kFloatMessage, &value, sizeof value);
}

void StandaloneHostNotifier::SendIntMessage(std::int32_t value)
{
    SendOrStore(kIntMessage, &value, sizeof value);
}

void StandaloneHostNotifier::SendByteMessage(std::uint8_t value)
{
    SendOrStore(kByteMessage, &value, sizeof value);
}

void StandaloneHostNotifier::SendPointerMessage(const void* pointer)
{
    if (mHost != nullptr)
        mHost->ReceiveMessage(kPointerMessage, pointer);
}

void StandaloneHostNotifier::SendGlobalInputMidiChannel(std::uint8_t channel)
{
    SendOrStore(kGlobalInputMidiChannel, &channel, sizeof channel);
}

void StandaloneHostNotifier::SendRecords(std::uint64_t count, const void* records)
{
    // A null pointer means no records whatever count says, so the copy below never reads through
    // null.
    if (records == nullptr)
        count = 0;
    if (mHost != nullptr)
    {
        const RecordsPayload payload{count, records};
        mHost->ReceiveMessage(kRecords, &payload);
        return;
    }
    // Replaces the records kept before; 3 records take 1536 bytes, and a count of 0 leaves nothing
    // to deliver on attachment.
    mPendingRecords.resize(static_cast<std::size_t>(count));
    if (count != 0)
        std::memcpy(mPendingRecords.data(), records, static_cast<std::size_t>(count) * kRecordSize);
}

void StandaloneHostNotifier::SendValues(std::uint64_t count, const std::uint32_t* values)
{
    if (values == nullptr)
        count = 0;
    if (mHost != nullptr)
    {
        const ValuesPayload payload{count, values};
        mHost->ReceiveMessage(kValues, &payload);
        return;
    }
    mPendingValues.assign(values, values + count);
}

void StandaloneHostNotifier::SetHostListener(IStandaloneHost* host)
{
    mHost = host;
    if (host == nullptr)
        return;
    // Taken out first: the application may send back, or detach, from inside its receiver. What it
    // has not heard when it detaches stays kept, behind anything sent since.
    auto pending = std::exchange(mPendingMessages, {});
    // The map is unordered, so messages of different ids may arrive in another order than they
    // were sent.
    for (auto it = pending.begin(); it != pending.end(); ++it)
    {
        if (mHost != host)
        {
            // The iterator has already moved past the last delivered message, so that one is not
            // kept again. try_emplace leaves an existing entry alone, so a payload sent during the
            // replay wins over the older one.
            for (; it != pending.end(); ++it)
                mPendingMessages.try_emplace(it->first, std::move(it->second));
            return;
        }
        host->ReceiveMessage(it->first, it->second.empty() ? nullptr : it->second.data());
    }
    // Checked again because the last message may have made the application detach; the records
    // then stay in the member for the next attachment.
    if (mHost == host && !mPendingRecords.empty())
    {
        // Held in a local, so a receiver that detaches and sends new records does not change the
        // buffer it is reading.
        const auto records = std::exchange(mPendingRecords, {});
        const RecordsPayload payload{records.size(), records.data()};
        host->ReceiveMessage(kRecords, &payload);
    }
}

} // namespace Norvane::JuceNorvaneLib
