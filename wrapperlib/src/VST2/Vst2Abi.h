#pragma once

// The VST2 binary interface: the free ABI header from fst-dev, plus the opcode numbers that header
// leaves unnamed (it gives them placeholder values) and that the adapter answers or sends.
// Translation units that include this file are compiled with -Wno-cpp: the header announces its
// unnamed items with #warning lines.

#include <pluginterfaces/fst/aeffectx.h>

#include <cstdint>

namespace Norvane::WrapperLib::Vst2 {

// Effect opcodes absent from the ABI header.
inline constexpr int kEffSetBypass = 44;
inline constexpr int kEffGetTailSize = 52;
inline constexpr int kEffGetNumMidiInputChannels = 78;
inline constexpr int kEffGetNumMidiOutputChannels = 79;

// Host opcodes absent from the ABI header.
inline constexpr int kHostIOChanged = 13;
inline constexpr int kHostVendorSpecific = 35;
inline constexpr int kHostUpdateDisplay = 42;

// String buffers the host hands over, terminator included (the parameters' and programs' texts,
// whose room depends on the host, are Vst2TextRoom's).
inline constexpr std::size_t kEffectNameSize = 32;
inline constexpr std::size_t kVendorTextSize = 64;

// A four-character code, the first character in the most significant byte.
constexpr std::int32_t FourCharCode(const char (&text)[5])
{
    return static_cast<std::int32_t>((std::uint32_t(std::uint8_t(text[0])) << 24) |
                                     (std::uint32_t(std::uint8_t(text[1])) << 16) |
                                     (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3])));
}

} // namespace Norvane::WrapperLib::Vst2
