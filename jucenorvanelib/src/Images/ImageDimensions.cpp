/*
 * Finds a picture's size from its first 24 bytes, choosing the format by its magic. GIF, PNG and
 * strip headers are answered from those bytes alone; a JPEG is followed from marker to marker,
 * with the same array reused as a window. The outputs are written only on success.
 */
#include "Images/ImageDimensions.h"

#include "Images/ImageStripFile.h"

#include <juce_core/juce_core.h>

#include <array>
#include <limits>
#include <optional>

namespace Norvane::JuceNorvaneLib::Images {

namespace {

// A PNG's height ends at byte 24, the furthest fixed field needed here. Shorter input is refused
// whatever its format.
constexpr int kHeaderBytes = 24;
using Header = std::array<std::uint8_t, kHeaderBytes>;

int BigEndian16(const Header& b, int at)
{
    return b[static_cast<std::size_t>(at)] * 256 + b[static_cast<std::size_t>(at + 1)];
}

std::uint32_t BigEndian32(const Header& b, int at)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | b[static_cast<std::size_t>(at + i)];
    return value;
}

// A plain range test would not do: 0xC4 lies among these markers but defines Huffman tables and
// carries no size.
bool IsStartOfFrame(std::uint8_t marker)
{
    switch (marker)
    {
    case 0xC0: case 0xC1: case 0xC2: case 0xC3: case 0xC9: case 0xCA: case 0xCB:
        return true;
    default:
        return false;
    }
}

// Offsets are relative to where the picture starts in the stream (a strip frame starts inside it).
bool ReadJpegSize(juce::InputStream& stream, juce::int64 start, Header& b, ImageSize& size)
{
    const juce::int64 available = stream.getTotalLength() - start;
    // offset is that of the current marker's 0xFF, which sits in b[2]. From there b[3] is the
    // marker, b[4] and b[5] the segment length and, in a start-of-frame, b[7] the height and b[9]
    // the width.
    juce::int64 offset = 2;
    while (!IsStartOfFrame(b[3]))
    {
        const juce::int64 length = BigEndian16(b, 4);
        // The 14 is the marker's own two bytes plus the 12 read next.
        if (offset + length + 14 > available)
            break;
        // A segment's length counts its two length bytes but not the marker, hence the 2. A first
        // segment of length 16 at offset 2 leads to the next marker at 20.
        offset += length + 2;
        if (!stream.setPosition(start + offset) || stream.read(b.data() + 2, 12) != 12 || b[2] != 0xFF)
            break;
    }
    // The loop also ends by break, when b may hold no marker at all.
    if (!IsStartOfFrame(b[3]) || b[2] != 0xFF)
        return false;
    size = {BigEndian16(b, 9), BigEndian16(b, 7)};
    return true;
}

// A value above 2147483647 would turn negative as an int, so it is refused and out is left alone.
bool ToInt(std::uint32_t value, int& out)
{
    if (value > static_cast<std::uint32_t>(std::numeric_limits<int>::max()))
        return false;
    out = static_cast<int>(value);
    return true;
}

} // namespace

bool ReadImageHeaderSize(juce::InputStream& stream, ImageSize& size)
{
    const juce::int64 start = stream.getPosition();
    Header b{};
    if (stream.read(b.data(), kHeaderBytes) != kHeaderBytes)
        return false;
    if (b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
        return ReadJpegSize(stream, start, b, size);
    if (b[0] == 'G' && b[1] == 'I' && b[2] == 'F')
    {
        // This is the size of the GIF's logical screen, low byte first: 0x40 0x01 is 320.
        size = {b[6] | (b[7] << 8), b[8] | (b[9] << 8)};
        return true;
    }
    static constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::equal(kPngSignature.begin(), kPngSignature.end(), b.begin()) && b[12] == 'I' && b[13] == 'H'
        && b[14] == 'D' && b[15] == 'R')
    {
        ImageSize read;
        if (!ToInt(BigEndian32(b, 16), read.width) || !ToInt(BigEndian32(b, 20), read.height))
            return false;
        size = read;
        return true;
    }
    if (const std::optional<ImageStripHeader> strip = ParseImageStripHeader(b.data(), b.size()))
    {
        ImageSize read;
        if (!ToInt(strip->frameWidth, read.width) || !ToInt(strip->frameHeight, read.height))
            return false;
        size = read;
        return true;
    }
    return false;
}

bool ReadImageDimensions(const std::string& path, int& width, int& height)
{
    if (path.size() > 3 && path.ends_with(".svg"))
        return false;
    juce::FileInputStream stream(FileAt(path));
    if (!stream.openedOk() || stream.getTotalLength() < kHeaderBytes)
        return false;
    ImageSize size;
    if (!ReadImageHeaderSize(stream, size))
        return false;
    width = size.width;
    height = size.height;
    return true;
}

} // namespace Norvane::JuceNorvaneLib::Images
