/*
 * Answers a host's vendor-specific calls and sends the plug-in's own messages back. An incoming
 * index carries a two-letter prefix in its upper half and a code in its lower half; the prefix
 * picks get, describe or set, and an unknown code is answered with false. Outgoing key and byte
 * messages all end in SendHostMessage, which prefers the bound VST3 interface and otherwise uses
 * the VST2 callback. Host and editor share the view-mode flag, raised by a set call.
 */
#include "NKS/NKSHostNotifier.h"

#include "NKS/INKSVst2Effect.h"
#include "NKS/NKSInterfaces.h"

#include <array>
#include <cstring>
#include <iostream>

namespace Norvane::WrapperLib {

namespace {

constexpr std::uint32_t kPrefixGet = 0x4E49;      // "NI"
constexpr std::uint32_t kPrefixDescribe = 0x4E69; // "Ni"
constexpr std::uint32_t kPrefixSet = 0x6E69;      // "ni"
constexpr std::uint32_t kPrefixHostMessage = 0x4B49; // "KI"
constexpr int kVst2HostVendorSpecific = 35;

constexpr std::uint16_t kCodeVersion = 12;
constexpr std::uint16_t kCodeViewMode = 13;
constexpr std::uint16_t kCodeByteMessage = 22;
constexpr std::uint16_t kCodeFlag = 28;
constexpr std::uint16_t kCodeHostVersion = 32;

// Copies bytes instead of writing through a cast pointer, since the host's buffer comes untyped
// and need not be aligned for T.
template <class T>
void Store(void* data, T value)
{
    std::memcpy(data, &value, sizeof value);
}

bool HandleGet(std::uint16_t code, void* data)
{
    if (data == nullptr)
        return false;
    // The widths written here are the sizes in kDescriptions: a host that asks for code 32 must
    // provide eight bytes.
    switch (code)
    {
    case kCodeVersion: Store<std::int32_t>(data, 3); return true;
    case kCodeViewMode: Store<std::int32_t>(data, 0); return true;
    case kCodeFlag: Store<std::uint8_t>(data, 1); return true;
    case kCodeHostVersion: Store<std::uint64_t>(data, 2); return true;
    default: return false;
    }
}

struct Description
{
    std::uint16_t code;
    std::uint64_t size;
    bool settable;
};

constexpr std::array<Description, 5> kDescriptions = {{{kCodeVersion, 4, false},
                                                       {kCodeViewMode, 4, true},
                                                       {kCodeByteMessage, 1, false},
                                                       {kCodeFlag, 1, false},
                                                       {kCodeHostVersion, 8, true}}};

// Fills nine bytes: the size in the first eight, then the settable flag. A null data still tells
// the host whether the code is known, without writing anything.
bool HandleDescribe(std::uint16_t code, void* data)
{
    for (const Description& d : kDescriptions)
    {
        if (d.code != code)
            continue;
        if (data != nullptr)
        {
            auto* bytes = static_cast<std::uint8_t*>(data);
            std::memcpy(bytes, &d.size, sizeof d.size);
            bytes[8] = d.settable ? 1 : 0;
        }
        return true;
    }
    return false;
}

const char* ViewModeName(std::int32_t mode)
{
    return mode == 2 ? "compact" : mode == 1 ? "big" : "not embedded";
}

} // namespace

bool NKSHostNotifier::HandleVendorSpecific(std::int32_t index, std::intptr_t value, void* data)
{
    // Unsigned, so the shift brings in no sign bits. Index 0x4E49000C splits into prefix 0x4E49
    // and code 12, a get that stores 3.
    const auto bits = static_cast<std::uint32_t>(index);
    const std::uint32_t prefix = bits >> 16;
    const auto code = static_cast<std::uint16_t>(bits & 0xFFFF);
    if (prefix == kPrefixGet)
        return HandleGet(code, data);
    if (prefix == kPrefixDescribe)
        return HandleDescribe(code, data);
    if (prefix != kPrefixSet || data == nullptr)
        return false;
    // In a set call value is the payload's size in bytes and must equal the described size; any
    // other size is refused before data is read.
    if (code == kCodeViewMode && value == 4)
    {
        std::int32_t mode = 0;
        std::memcpy(&mode, data, sizeof mode);
        std::cout << "Set the plugin to " << ViewModeName(mode) << " view" << std::endl;
        // Raised on each accepted set, even if the mode is the same as before; TakeViewModeChanged
        // clears it.
        mViewModeChanged = true;
        return true;
    }
    if (code == kCodeHostVersion && value == 8)
    {
        std::uint64_t version = 0;
        std::memcpy(&version, data, sizeof version);
        std::cout << "Current host version is: " << version << std::endl;
        return true;
    }
    return false;
}

bool NKSHostNotifier::SendKeyColour(std::uint8_t key, std::uint8_t colour)
{
    const std::array<std::uint8_t, 2> payload{key, colour};
    return SendHostMessage(kKeyColourCode, payload.data(), payload.size());
}

bool NKSHostNotifier::SendKeyState(std::uint8_t key, std::uint8_t state)
{
    const std::array<std::uint8_t, 2> payload{key, state};
    return SendHostMessage(kKeyStateCode, payload.data(), payload.size());
}

bool NKSHostNotifier::SendByteMessage(std::uint8_t byte)
{
    return SendHostMessage(kByteMessageCode, &byte, 1);
}

// The order matters: the effect is tested for null before it is asked anything.
bool NKSHostNotifier::Vst2HostTakesMessages() const
{
    return mVst2Effect != nullptr && mVst2Effect->HasEditor() && mVst2Effect->CanHostDo(kVendorCallbacksCapability);
}

bool NKSHostNotifier::IsNksHost() const
{
    return mHostInterface != nullptr || Vst2HostTakesMessages();
}

bool NKSHostNotifier::SendHostMessage(std::uint16_t code, const void* data, std::size_t size)
{
    // The same layout as incoming calls: key colour code 20 goes out as 0x4B490014.
    const auto index = static_cast<std::int32_t>((kPrefixHostMessage << 16) | code);
    // The host reads the payload only; the interfaces take it as a plain pointer.
    void* payload = const_cast<void*>(data);
    // A held interface decides alone: if it refuses the message, the VST2 callback is not tried.
    // Here any non-zero answer is success, while the VST2 path below accepts exactly 1.
    if (mHostInterface != nullptr)
        return mHostInterface->vendorSpecific(index, static_cast<Steinberg::TPtrInt>(size), payload, 0.0f) != 0;
    if (mVst2Callback == nullptr || !Vst2HostTakesMessages())
        return false;
    return mVst2Callback(mVst2Effect->GetAEffect(), kVst2HostVendorSpecific, index, static_cast<std::intptr_t>(size),
                         payload, 0.0f) == 1;
}

} // namespace Norvane::WrapperLib
