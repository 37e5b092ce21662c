#pragma once

#include <cstdint>
#include <istream>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

// The MD5 digest of the rest of the stream as 32 lower-case hexadecimal digits.
std::string StreamMD5(std::istream& in);

// Whether the file at path holds exactly the rest of the stream, whose size is streamSize: sizes
// first, then digests. A missing path, or one that is no regular file, throws
// std::filesystem::filesystem_error.
bool IsSameFile(const std::string& path, std::istream& in, std::uint64_t streamSize);

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
