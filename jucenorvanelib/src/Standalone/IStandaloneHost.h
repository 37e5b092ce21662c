#pragma once

#include <cstdint>

namespace Norvane::JuceNorvaneLib {

// The maker's standalone application as the plug-in sees it: one receiver of numbered messages.
// It is given no size: the extent of each payload follows from the message id (fixed records of
// 1, 2 or 4 bytes, zero-terminated texts, and records that carry their own count).
class IStandaloneHost
{
public:
    // payload is null for messages without one; it is valid only during the call.
    virtual void ReceiveMessage(std::int32_t messageId, const void* payload) = 0;

protected:
    ~IStandaloneHost() = default;
};

} // namespace Norvane::JuceNorvaneLib
