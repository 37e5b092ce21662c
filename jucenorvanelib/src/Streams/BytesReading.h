#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace Norvane::JuceNorvaneLib {

// What a reading of a file is known by: its size and a hash of its bytes. Two readings that
// compare equal are taken for the same content (what is made of a file is kept across readings
// of the same bytes).
struct BytesReading
{
    std::size_t mSize = 0;
    std::size_t mHash = 0;

    static BytesReading Of(std::string_view bytes) { return {bytes.size(), std::hash<std::string_view>{}(bytes)}; }
    bool operator==(const BytesReading&) const = default;
};

} // namespace Norvane::JuceNorvaneLib
