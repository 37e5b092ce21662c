#pragma once

#include <cstdint>
#include <string_view>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// The key of a component or action tag: djb2 over the bytes as written (start 5381, h = h * 33 + b
// with b the byte taken as signed, modulo 2^64), read as a signed 64-bit value. The factories
// compare these keys only; written with a literal, the tag text stays out of the program.
constexpr std::int64_t TagHash(std::string_view tag) noexcept
{
    std::uint64_t h = 5381;
    for (const char c : tag)
        h = h * 33u + static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<signed char>(c)));
    return static_cast<std::int64_t>(h);
}

static_assert(TagHash("knob") == 0x000000017C999EAF);
static_assert(TagHash("button") == 0x00000652F4FF5D81);
static_assert(static_cast<std::uint64_t>(TagHash("smartcomponent")) == 0x8EE3F0648A8F181Full);
static_assert(static_cast<std::uint64_t>(TagHash("MCBDispatcher")) == 0xACE9DDA111BF089Eull);
static_assert(TagHash("layout") == 0x000006530AEBB323);
static_assert(static_cast<std::uint64_t>(TagHash("tabbed_group")) == 0xDB6F80A15F93A5D3ull);

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
