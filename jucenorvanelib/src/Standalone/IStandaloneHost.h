#pragma once

#include <cstdint>

namespace Norvane::JuceNorvaneLib {

// The maker's standalone application as the plug-in sees it: one receiver of numbered messages.
// It is given no size: the extent of each payload follows from the message id (fixed records of
// 1, 2 or 4 bytes, zero-terminated texts, and records that carry their own count).
class IStandaloneHost
{
public:
    // The longest MIDI message (a system-exclusive one) the application takes from the console;
    // the console refuses longer ones rather than answer success for a message that is dropped.
    static constexpr std::uint64_t kMaxMidiMessageBytes = 65536;

    // payload is null for messages without one; it is valid only during the call.
    virtual void ReceiveMessage(std::int32_t messageId, const void* payload) = 0;

protected:
    ~IStandaloneHost() = default;
};

} // namespace Norvane::JuceNorvaneLib
