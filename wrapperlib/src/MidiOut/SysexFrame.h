#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Norvane::WrapperLib {

// The maker's MIDI manufacturer identifier, the three bytes after F0 of every hardware frame.
inline constexpr std::array<std::uint8_t, 3> kManufacturerId = {0x00, 0x21, 0x3D};

// Builds one system-exclusive message for the hardware: F0, the manufacturer id, the bytes added,
// F7. Every byte between F0 and F7 is kept to seven bits, so a text byte or a number above 127
// can never end or corrupt the frame; WasMasked tells the caller that one was altered.
class SysexFrame
{
public:
    // Reserves what the longest text frame needs, so building does not reallocate.
    SysexFrame();

    // Starts a new frame (F0 and the manufacturer id) and forgets the previous one.
    SysexFrame& Begin();
    SysexFrame& Add(std::uint8_t byte);
    SysexFrame& Add(std::initializer_list<std::uint8_t> bytes);
    SysexFrame& AddText(std::string_view text);
    SysexFrame& AddBytes(const std::byte* data, std::size_t size);
    // Appends F7; the frame is then complete.
    SysexFrame& End();

    const std::vector<std::uint8_t>& GetBytes() const { return mBytes; }
    bool WasMasked() const { return mMasked; }

    // Header of the version 2 and 3 frames: 7F 42, the command, the patch-id byte.
    static constexpr std::uint8_t kV2Header0 = 0x7F;
    static constexpr std::uint8_t kV2Header1 = 0x42;

private:
    std::vector<std::uint8_t> mBytes;
    bool mMasked = false;
};

} // namespace Norvane::WrapperLib
