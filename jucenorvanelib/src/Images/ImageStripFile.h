#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Images {

// An image strip file (".nstr") holds the frames of one control as complete encoded pictures behind
// an offset table. All numbers are unsigned 32-bit little-endian:
//   0 "NSTR" | 4 format version (written as 1, never read) | 8 frame count N | 12 frame width |
//   16 frame height | 20 N absolute frame offsets | the frames (PNG, JPEG or GIF streams).
// The table holds no lengths: each decoder stops at the end of its own stream.
struct ImageStripHeader
{
    std::uint32_t frameCount = 0;
    std::uint32_t frameWidth = 0;
    std::uint32_t frameHeight = 0;
};

inline constexpr std::size_t kImageStripHeaderBytes = 20;
inline constexpr const char* kImageStripExtension = ".nstr";

// The header in the first bytes of a file; nothing when they are fewer than 20 or lack the magic.
std::optional<ImageStripHeader> ParseImageStripHeader(const std::uint8_t* bytes, std::size_t size);

// Sizes beyond these are refused before decoding: a frame's dimensions come from the file, and a
// forged header must not make the decoder allocate gigabytes.
inline constexpr int kMaxFrameSide = 8192;
inline constexpr std::int64_t kMaxFramePixels = std::int64_t{4096} * 4096;

// Frame k (counted from 1) of the strip file read from stream, or a null image. Failures are logged
// in category "gui" naming pathForMessages; a stream without the magic gives null silently.
juce::Image ReadImageStripFrame(juce::InputStream& stream, std::uint32_t k, const std::string& pathForMessages);

// Writes a strip file from encoded frames (each a complete PNG, JPEG or GIF file), all of the
// first frame's size, which the header holds. Returns an error text, empty on success (nothing is
// written otherwise): no frames, a frame of no known kind, too large, that does not decode whole or
// of another size than the first, or a file that would pass 4 GB.
std::string WriteImageStrip(const std::vector<juce::MemoryBlock>& frames, juce::OutputStream& out);

// juce::File of a path that may be relative to the working directory.
juce::File FileAt(const std::string& path);

} // namespace Norvane::JuceNorvaneLib::Images
