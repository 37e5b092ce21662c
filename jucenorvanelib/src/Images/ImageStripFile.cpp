/*
 * Reads single frames out of strip files and writes whole strips. Reading checks the magic, the
 * frame number and the frame's offset in turn, then leaves the stream at the frame for
 * DecodeImage. Writing first checks every frame and works out every offset, and touches the output
 * only when no reason to refuse is left.
 */
#include "Images/ImageStripFile.h"

#include "Images/ImageDecoder.h"
#include "Images/ImageDimensions.h"

#include <CLog.h>

#include <limits>

namespace Norvane::JuceNorvaneLib::Images {

namespace {

constexpr const char* kCategory = "gui";
constexpr std::uint32_t kFormatVersion = 1;

// Each byte is widened before the shift, since shifting a byte of 0x80 or more by 24 would not fit
// an int. The bytes 2C 01 00 00 give 300.
std::uint32_t LittleEndian32(const std::uint8_t* b)
{
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8)
           | (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

bool ReadWord(juce::InputStream& stream, std::uint32_t& value)
{
    std::uint8_t bytes[4];
    if (stream.read(bytes, 4) != 4)
        return false;
    value = LittleEndian32(bytes);
    return true;
}

void LogTruncated(const std::string& path)
{
    LogError(kCategory, "Failed to read image strip file '" + path + "': truncated header");
}

// Zero and negative sides are refused too. The area is formed in 64 bits.
bool WithinLimits(const ImageSize& size)
{
    return size.width > 0 && size.height > 0 && size.width <= kMaxFrameSide && size.height <= kMaxFrameSide
           && std::int64_t{size.width} * size.height <= kMaxFramePixels;
}

std::string SizeText(const ImageSize& size)
{
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

void WriteWord(juce::OutputStream& out, std::uint32_t value)
{
    out.writeInt(static_cast<int>(value)); // JUCE writes little-endian
}

} // namespace

std::optional<ImageStripHeader> ParseImageStripHeader(const std::uint8_t* bytes, std::size_t size)
{
    // The size is tested first, so a short buffer is never indexed. The numbers are passed on
    // unchecked: callers must apply their own ranges.
    if (size < kImageStripHeaderBytes || bytes[0] != 'N' || bytes[1] != 'S' || bytes[2] != 'T' || bytes[3] != 'R')
        return std::nullopt;
    return ImageStripHeader{LittleEndian32(bytes + 8), LittleEndian32(bytes + 12), LittleEndian32(bytes + 16)};
}

// The stream must hold the strip file from its position 0 and stand there: the magic is read from
// the current position, but the later seeks are absolute.
juce::Image ReadImageStripFrame(juce::InputStream& stream, std::uint32_t k, const std::string& pathForMessages)
{
    std::uint8_t magic[4];
    if (stream.read(magic, 4) != 4)
    {
        LogTruncated(pathForMessages);
        return {};
    }
    if (magic[0] != 'N' || magic[1] != 'S' || magic[2] != 'T' || magic[3] != 'R')
        return {};
    std::uint32_t ignored = 0;
    std::uint32_t count = 0;
    if (!ReadWord(stream, ignored) || !ReadWord(stream, count))
    {
        LogTruncated(pathForMessages);
        return {};
    }
    const std::uint32_t index = k - 1; // k = 0 wraps round and is refused with the others
    // The wrapped value of k = 0 is 4294967295, which no 32-bit count exceeds, so the test catches
    // it even for a forged count.
    if (index >= count)
    {
        LogError(kCategory, "Trying to read bad strip index " + std::to_string(index) + " in file '"
                                + pathForMessages + "' containing " + std::to_string(count) + " images.");
        return {};
    }
    std::uint32_t offset = 0;
    // Frame 3 has index 2, so its offset is read at 20 + 4 * 2 = 28. The 64-bit factor keeps a
    // large index from wrapping to an earlier place.
    if (!stream.setPosition(kImageStripHeaderBytes + juce::int64{4} * index) || !ReadWord(stream, offset))
    {
        LogTruncated(pathForMessages);
        return {};
    }
    // The offset comes from the file and may point anywhere, so one at or past the end gives a
    // null image, without a log entry.
    if (offset >= static_cast<std::uint64_t>(stream.getTotalLength()) || !stream.setPosition(offset))
        return {};
    return DecodeImage(stream);
}

std::string WriteImageStrip(const std::vector<juce::MemoryBlock>& frames, juce::OutputStream& out)
{
    if (frames.empty())
        return "no frames";
    std::vector<ImageSize> sizes;
    for (std::size_t i = 0; i < frames.size(); ++i)
    {
        // Messages count frames from 1, as ReadImageStripFrame does.
        const std::string frame = "frame " + std::to_string(i + 1);
        juce::MemoryInputStream in(frames[i], false);
        ImageSize size;
        // Reading the header moved the stream, so it is rewound before the toolkit looks for a
        // format, and again before the decoding below.
        const bool known = ReadImageHeaderSize(in, size) && WithinLimits(size) && in.setPosition(0)
                           && juce::ImageFileFormat::findImageFormatForStream(in) != nullptr;
        if (!known)
            return frame + " is not a PNG, JPEG or GIF picture of at most " + std::to_string(kMaxFrameSide)
                   + " pixels a side";
        // A header alone is no picture: the editor decodes each frame as it shows it, so a frame
        // that does not decode whole here would show as nothing there.
        if (!in.setPosition(0) || !DecodeImage(in).isValid())
            return frame + " does not decode: the picture is damaged or cut short";
        // The header holds one frame size, which the editor takes for every frame.
        if (!sizes.empty() && (size.width != sizes.front().width || size.height != sizes.front().height))
            return frame + " is " + SizeText(size) + " and frame 1 " + SizeText(sizes.front())
                   + ": every frame of a strip has the first one's size";
        sizes.push_back(size);
    }
    // The first frame starts right behind the table. Three frames, the first two of 1000 and 500
    // bytes, start at 20 + 12 = 32, 1032 and 1532. The sum is kept in 64 bits so that the test
    // below can see it pass 32.
    std::uint64_t offset = kImageStripHeaderBytes + 4 * std::uint64_t{frames.size()};
    std::vector<std::uint32_t> offsets;
    for (const juce::MemoryBlock& frame : frames)
    {
        if (offset > std::numeric_limits<std::uint32_t>::max())
            return "the strip would pass 4 GB";
        offsets.push_back(static_cast<std::uint32_t>(offset));
        offset += frame.getSize();
    }
    // The order of these words is the layout ParseImageStripHeader reads: count at 8, width at 12,
    // height at 16. The offsets counted on the table following directly, and the frames following
    // it in the same order without gaps.
    out.write("NSTR", 4);
    WriteWord(out, kFormatVersion);
    WriteWord(out, static_cast<std::uint32_t>(frames.size()));
    WriteWord(out, static_cast<std::uint32_t>(sizes.front().width));
    WriteWord(out, static_cast<std::uint32_t>(sizes.front().height));
    for (std::uint32_t frameOffset : offsets)
        WriteWord(out, frameOffset);
    for (const juce::MemoryBlock& frame : frames)
        out.write(frame.getData(), frame.getSize());
    out.flush();
    return {};
}

// getChildFile returns an absolute path as it is and resolves only a relative one against the
// working directory. The text is decoded as UTF-8 so that names beyond ASCII survive.
juce::File FileAt(const std::string& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(path.c_str()));
}

} // namespace Norvane::JuceNorvaneLib::Images
