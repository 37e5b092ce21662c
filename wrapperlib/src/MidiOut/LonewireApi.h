#pragma once

// The entry points of the optional single-port MIDI library "liblonewire", looked up by name at
// run time. Every port operation takes the number OpenPort answered and the device index.

#include <cstdint>

extern "C" {

// The library reports port states (lock taken, lost, ...) on a thread of its own.
typedef void (*LonewireStateCallback)(void* context, std::uint8_t state);

// The port's number, or a negative number when the port cannot be opened.
typedef std::int32_t (*LonewireOpenPortFn)(std::int32_t index, LonewireStateCallback callback, void* context);
typedef std::int32_t (*LonewireIsPortOpenedFn)(std::int32_t port, std::int32_t index);
typedef void (*LonewireClosePortFn)(std::int32_t port, std::int32_t index);
// Non-zero when the bytes were sent.
typedef std::int32_t (*LonewireSendDataNowToPortFn)(std::int32_t port, std::int32_t index, const std::uint8_t* data,
                                                   std::int32_t size);
typedef std::int32_t (*LonewirePortQueryFn)(std::int32_t port, std::int32_t index);
}

namespace Norvane::WrapperLib {

// The functions of one loaded library; all set once the factory is built.
struct LonewireApi
{
    LonewireOpenPortFn mOpenPort = nullptr;
    LonewireIsPortOpenedFn mIsPortOpened = nullptr;
    LonewireClosePortFn mClosePort = nullptr;
    LonewireSendDataNowToPortFn mSendDataNowToPort = nullptr;
    LonewirePortQueryFn mSendSoftDisconnect = nullptr;
    LonewirePortQueryFn mCanSpeak = nullptr;
    LonewirePortQueryFn mGetLockState = nullptr;
    LonewirePortQueryFn mLockPort = nullptr;
    LonewirePortQueryFn mUnlockPort = nullptr;
};

} // namespace Norvane::WrapperLib
