#pragma once

#include "Standalone/IStandaloneHost.h"
#include "Standalone/IStandaloneHostNotifier.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Norvane::JuceNorvaneLib {

// Messages to the maker's standalone application. While no application is attached, what it must
// still learn is kept (the last payload of each message id, the last records and values) and
// delivered when one attaches. Message thread only; takes no lock.
class StandaloneHostNotifier : public IStandaloneHostNotifier
{
public:
    enum MessageId : std::int32_t
    {
        kOpenAudioSettings = 0,
        kMidiInputPort = 1,
        kMidiOutputPort = 2,
        kPointerValuePair = 3,
        kMidiOutputWanted = 4,
        kExcludedMidiInput = 5,
        kExcludedMidiOutput = 6,
        kEmptyMessage = 7,
        kOpenAllPorts = 8,
        kFloatMessage = 9,
        kIntMessage = 10,
        kPointerMessage = 11,
        kByteMessage = 12,
        kRecords = 13,
        kGlobalInputMidiChannel = 14,
        kValues = 16,
        kMinSampleRate = 17,
        kMaxSampleRate = 18,
    };

    static constexpr std::size_t kRecordSize = 512;
    using Record = std::array<std::byte, kRecordSize>;

    // The payloads of the messages that carry a pointer of their own.
    struct PointerValuePair
    {
        std::uint64_t mPointer;
        std::uint64_t mValue;
    };
    struct RecordsPayload
    {
        std::uint64_t mCount;
        const void* mRecords;
    };
    struct ValuesPayload
    {
        std::uint64_t mCount;
        const std::uint32_t* mValues;
    };

    StandaloneHostNotifier() = default;
    ~StandaloneHostNotifier() override = default;
    StandaloneHostNotifier(const StandaloneHostNotifier&) = delete;
    StandaloneHostNotifier& operator=(const StandaloneHostNotifier&) = delete;

    void OpenAudioSettings() override;
    void SendMidiInputPort(const std::string& name) override;
    void SendMidiOutputPort(const std::string& name) override;
    void SendMidiOutputWanted(std::uint8_t wanted) override;
    void SendExcludedMidiInput(const std::string& name) override;
    void SendExcludedMidiOutput(const std::string& name) override;
    void SendEmptyMessage() override;
    void SendOpenAllPorts(bool inputs, bool outputs) override;
    void SendPointerValuePair(std::uint64_t pointer, std::uint64_t value) override;
    void SendFloatMessage(float value) override;
    void SendIntMessage(std::int32_t value) override;
    void SendByteMessage(std::uint8_t value) override;
    void SendPointerMessage(const void* pointer) override;
    void SendGlobalInputMidiChannel(std::uint8_t channel) override;
    void SendRecords(std::uint64_t count, const void* records) override;
    void SendValues(std::uint64_t count, const std::uint32_t* values) override;
    void SetHostListener(IStandaloneHost* host) override;
    void RemoveHostListener() override { mHost = nullptr; }

    // Delivers at once to an attached application; otherwise keeps a copy of the size bytes as the
    // pending message of that id (an empty one for a null payload or size 0), replacing an earlier one.
    void SendOrStore(std::int32_t messageId, const void* payload, std::size_t size);

    IStandaloneHost* GetHost() const { return mHost; }
    // The values kept for the application's attachment; its owner sends them (as message 16) then.
    const std::vector<std::uint32_t>& GetPendingValues() const { return mPendingValues; }
    void ClearPendingValues() { mPendingValues.clear(); }

private:
    // Texts go with their terminating zero, an empty one without payload.
    void SendText(std::int32_t messageId, const std::string& text);
    // Only an attached application learns of a non-empty text; an empty one is kept.
    void SendTextIfAttached(std::int32_t messageId, const std::string& text);

    std::unordered_map<std::int32_t, std::vector<std::byte>> mPendingMessages;
    std::vector<Record> mPendingRecords;
    std::vector<std::uint32_t> mPendingValues;
    // The application's, not owned; null while none is attached.
    IStandaloneHost* mHost = nullptr;
};

} // namespace Norvane::JuceNorvaneLib
