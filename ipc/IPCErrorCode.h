/*
 * Carries an operation's outcome as a number plus an optional text, with success as the default
 * state. The code alone decides success and equality, so the text serves only to explain a result.
 */
#pragma once

#include <cstdint>
#include <string>

namespace Norvane::IPC {

// The result of every client operation: code 0 is success.
class IPCErrorCode
{
public:
    enum Code : std::int32_t
    {
        kSuccess = 0,
        kReplyError = 1,
        kConnectionFailed = 2,
        kTimedOut = 3,
        kRequestPending = 4,
        kNoPendingRequest = 5,
        kMalformedFrame = 6,
    };

    IPCErrorCode() = default;
    explicit IPCErrorCode(std::int32_t code, std::string message = {}) : mCode(code), mMessage(std::move(message)) {}
    IPCErrorCode(const IPCErrorCode&) = default;
    IPCErrorCode& operator=(const IPCErrorCode&) = default;
    virtual ~IPCErrorCode() = default;

    std::int32_t GetCode() const { return mCode; }
    const std::string& GetMessage() const { return mMessage; }
    bool IsSuccess() const { return mCode == kSuccess; }
    // Messages are ignored: two code 2 results with different texts compare equal.
    bool operator==(const IPCErrorCode& other) const { return mCode == other.mCode; }

private:
    std::int32_t mCode = kSuccess;
    std::string mMessage;
};

extern const IPCErrorCode kNoError;

} // namespace Norvane::IPC
