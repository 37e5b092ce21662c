/*
 * Assembles one system-exclusive message in a reused buffer: Begin, then any number of Add calls,
 * then End. Each call returns the frame, so they chain.
 */
#include "MidiOut/SysexFrame.h"

namespace Norvane::WrapperLib {

namespace {

constexpr std::size_t kTypicalCapacity = 128;

} // namespace

SysexFrame::SysexFrame()
{
    mBytes.reserve(kTypicalCapacity);
}

SysexFrame& SysexFrame::Begin()
{
    mBytes.clear();
    mMasked = false;
    mBytes.push_back(0xF0);
    mBytes.insert(mBytes.end(), kManufacturerId.begin(), kManufacturerId.end());
    return *this;
}

SysexFrame& SysexFrame::Add(std::uint8_t byte)
{
    // Stays set until the next Begin once any byte loses its top bit, as 0xC3 does when stored as
    // 0x43.
    mMasked = mMasked || byte > 0x7F;
    mBytes.push_back(static_cast<std::uint8_t>(byte & 0x7F));
    return *this;
}

SysexFrame& SysexFrame::Add(std::initializer_list<std::uint8_t> bytes)
{
    for (const std::uint8_t byte : bytes)
        Add(byte);
    return *this;
}

SysexFrame& SysexFrame::AddText(std::string_view text)
{
    for (const char c : text)
        Add(static_cast<std::uint8_t>(c));
    return *this;
}

SysexFrame& SysexFrame::AddBytes(const std::byte* data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        Add(static_cast<std::uint8_t>(data[i]));
    return *this;
}

SysexFrame& SysexFrame::End()
{
    // Pushed directly, because Add would mask the end marker to 0x77.
    mBytes.push_back(0xF7);
    return *this;
}

} // namespace Norvane::WrapperLib
