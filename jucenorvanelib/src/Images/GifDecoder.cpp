/*
 * Decodes the first picture of a GIF byte stream into a juce::Image. DecodeGifFirstPicture walks
 * the header, palettes and extensions with one ByteReader, whose position is shared by every later
 * step, so the reads must follow the order of the format. CodeReader then draws variable-width
 * codes from that same reader, DecodePixels expands them into palette indices, and PixelPlacer
 * writes these as pixels. Failures before the pixel data give a null image, while pixel data that
 * breaks off or goes wrong still gives the picture with what was decoded until then.
 */
#include "Images/GifDecoder.h"

#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace Norvane::JuceNorvaneLib::Images {

namespace {

constexpr int kMaxCodes = 1 << 12;

// Reads the bytes of a stream with bounds: every read past the end fails.
class ByteReader
{
public:
    ByteReader(const std::uint8_t* bytes, std::size_t size) : mBytes(bytes), mSize(size) {}
    std::optional<std::uint8_t> Byte()
    {
        if (mAt >= mSize)
            return std::nullopt;
        return mBytes[mAt++];
    }
    bool Skip(std::size_t count)
    {
        // Compared by subtraction because mAt + count could wrap around; mAt never exceeds mSize,
        // so the difference cannot.
        if (count > mSize - mAt)
            return false;
        mAt += count;
        return true;
    }
    // The pointer leads into the caller's buffer, nothing is copied. A failed Take leaves the
    // position where it was.
    const std::uint8_t* Take(std::size_t count)
    {
        if (count > mSize - mAt)
            return nullptr;
        const std::uint8_t* at = mBytes + mAt;
        mAt += count;
        return at;
    }
    // Skips data sub-blocks up to and including the empty one; false when the stream ends first.
    bool SkipSubBlocks()
    {
        for (;;)
        {
            const auto length = Byte();
            if (!length)
                return false;
            if (*length == 0)
                return true;
            if (!Skip(*length))
                return false;
        }
    }

private:
    const std::uint8_t* mBytes;
    std::size_t mSize;
    std::size_t mAt = 0;
};

int LittleEndian16(const std::uint8_t* at)
{
    // The bytes 0x40 0x01 give 64 + 256 = 320.
    return at[0] | (at[1] << 8);
}

// The codes of a picture's data sub-blocks, least significant bit first.
class CodeReader
{
public:
    explicit CodeReader(ByteReader& reader) : mReader(reader) {}
    // -1 when the data ends.
    int Next(int bits)
    {
        // A code may straddle bytes and sub-blocks, so leftover bits stay in mBits between calls.
        // With codes of at most 12 bits, at most 11 bits are waiting when a byte is added, so 19
        // is the most the 32-bit buffer holds.
        while (mBitCount < bits)
        {
            if (mBlockLeft == 0 && !NextBlock())
                return -1;
            const auto byte = mReader.Byte();
            if (!byte)
                return -1;
            --mBlockLeft;
            mBits |= static_cast<std::uint32_t>(*byte) << mBitCount;
            mBitCount += 8;
        }
        // With the byte 0x8C (binary 10001100) and 3-bit codes, the first code is 100 = 4, the
        // next 001 = 1, and the bits 10 wait for the following byte.
        const int code = static_cast<int>(mBits & ((1u << bits) - 1));
        mBits >>= bits;
        mBitCount -= bits;
        return code;
    }

private:
    bool NextBlock()
    {
        // Once the empty block has been read, the bytes after it belong to the next part of the
        // stream and must not be taken for a block length.
        if (mEnded)
            return false;
        const auto length = mReader.Byte();
        if (!length || *length == 0)
        {
            mEnded = true;
            return false;
        }
        mBlockLeft = *length;
        return true;
    }

    ByteReader& mReader;
    std::uint32_t mBits = 0;
    int mBitCount = 0;
    int mBlockLeft = 0;
    bool mEnded = false;
};

// Places decoded indices row by row, in the four passes of an interlaced picture.
class PixelPlacer
{
public:
    // The palette is held by reference: it must outlive the placer and be complete, transparent
    // entry included, before the first Put.
    PixelPlacer(juce::Image& image, const std::array<juce::PixelARGB, 256>& palette, bool interlaced)
        : mData(image, juce::Image::BitmapData::writeOnly), mPalette(palette), mInterlaced(interlaced),
          mAlpha(image.hasAlphaChannel())
    {
    }
    // False once the picture is full.
    bool Put(int index)
    {
        if (mDone)
            return false;
        auto* pixel = mData.getPixelPointer(mX, mY);
        if (mAlpha)
            reinterpret_cast<juce::PixelARGB*>(pixel)->set(mPalette[static_cast<std::size_t>(index)]);
        else
            reinterpret_cast<juce::PixelRGB*>(pixel)->set(mPalette[static_cast<std::size_t>(index)]);
        if (++mX < mData.width)
            return true;
        mX = 0;
        NextRow();
        return !mDone;
    }

private:
    void NextRow()
    {
        if (!mInterlaced)
        {
            mDone = ++mY >= mData.height;
            return;
        }
        // First row and row step of each pass. A height of 10 is filled in the order 0, 8, then 4,
        // then 2, 6, then 1, 3, 5, 7, 9.
        static constexpr std::array<std::pair<int, int>, 4> kPasses{{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};
        mY += kPasses[static_cast<std::size_t>(mPass)].second;
        // A loop, since a low picture can have passes without rows: at height 3 the second pass
        // would start at row 4, so row 0 is followed by row 2 of the third pass.
        while (mY >= mData.height)
        {
            if (++mPass >= 4)
            {
                mDone = true;
                return;
            }
            mY = kPasses[static_cast<std::size_t>(mPass)].first;
        }
    }

    juce::Image::BitmapData mData;
    const std::array<juce::PixelARGB, 256>& mPalette;
    bool mInterlaced;
    bool mAlpha;
    int mX = 0;
    int mY = 0;
    int mPass = 0;
    bool mDone = false;
};

// The LZW codes of the picture into palette indices; stops at the end code, at the end of the data,
// when the picture is full, or at the first code that breaks the rules.
void DecodePixels(CodeReader& codes, int minimumCodeSize, PixelPlacer& placer)
{
    // A minimum size of 2 gives the indices 0 to 3, clear = 4, end = 5, the first free code 6 and
    // codes of 3 bits.
    const int clear = 1 << minimumCodeSize;
    const int end = clear + 1;
    std::array<std::uint16_t, kMaxCodes> prefix{};
    std::array<std::uint8_t, kMaxCodes> suffix{};
    std::array<std::uint8_t, kMaxCodes> expanded{};
    for (int code = 0; code < clear; ++code)
        suffix[static_cast<std::size_t>(code)] = static_cast<std::uint8_t>(code);
    int codeSize = minimumCodeSize + 1;
    int next = clear + 2;
    int previous = -1;
    std::uint8_t previousFirst = 0;
    // Writes the string of code (prefixes always precede their codes, so the walk ends).
    const auto emit = [&](int code, std::optional<std::uint8_t> tail) -> std::optional<std::uint8_t> {
        // Prefix links run from the last index to the first, so the string is gathered backwards,
        // tail first, and written out in reverse. The first index is returned because it completes
        // the next table entry; nothing is returned once the picture is full, which ends the
        // decoding.
        std::size_t length = 0;
        if (tail)
            expanded[length++] = *tail;
        while (code >= clear)
        {
            if (length >= expanded.size())
                return std::nullopt;
            expanded[length++] = suffix[static_cast<std::size_t>(code)];
            code = prefix[static_cast<std::size_t>(code)];
        }
        if (length >= expanded.size())
            return std::nullopt;
        expanded[length++] = static_cast<std::uint8_t>(code);
        const std::uint8_t first = expanded[length - 1];
        while (length > 0)
            if (!placer.Put(expanded[--length]))
                return std::nullopt;
        return first;
    };
    for (;;)
    {
        const int code = codes.Next(codeSize);
        if (code < 0 || code == end)
            return;
        if (code == clear)
        {
            // The tables need no wiping: codes above next are rejected, so an old entry is
            // overwritten before it can be reached.
            codeSize = minimumCodeSize + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (previous < 0)
        {
            // Right after a clear no string exists yet, so only a plain index is valid, and it
            // adds no entry.
            if (code > clear)
                return;
            const auto first = emit(code, std::nullopt);
            if (!first)
                return;
            previous = code;
            previousFirst = *first;
            continue;
        }
        // Example with minimum size 2: after clear and code 1, next is 6. Code 6 is then the
        // previous string plus its first index, so 1 1 is written and entry 6 becomes prefix 1,
        // suffix 1.
        if (code > next || (code == next && next >= kMaxCodes))
            return;
        // The code not yet in the table is the previous string followed by its own first index.
        const auto first = code == next ? emit(previous, previousFirst) : emit(code, std::nullopt);
        if (!first)
            return;
        if (next < kMaxCodes)
        {
            prefix[static_cast<std::size_t>(next)] = static_cast<std::uint16_t>(previous);
            suffix[static_cast<std::size_t>(next)] = *first;
            ++next;
            // Codes widen as soon as the next free one needs another bit: when next reaches 8,
            // 3-bit codes become 4-bit. At 12 bits the width stays, and a full table is used
            // unchanged until a clear code.
            if (next == (1 << codeSize) && codeSize < 12)
                ++codeSize;
        }
        previous = code;
        previousFirst = *first;
    }
}

bool ReadPalette(ByteReader& reader, int colours, std::array<juce::PixelARGB, 256>& palette)
{
    // Entries from colours upward keep their values, so a local table shorter than the global one
    // leaves the global tail in place.
    const std::uint8_t* rgb = reader.Take(static_cast<std::size_t>(colours) * 3);
    if (rgb == nullptr)
        return false;
    for (int i = 0; i < colours; ++i)
        palette[static_cast<std::size_t>(i)].setARGB(0xff, rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]);
    return true;
}

// A graphic control extension's transparent index (kept when it names none), then the rest of the
// extension's blocks.
bool ReadExtension(ByteReader& reader, int& transparent)
{
    const auto label = reader.Byte();
    if (!label)
        return false;
    if (*label == 0xf9)
    {
        const auto length = reader.Byte();
        if (!length)
            return false;
        // This empty block already ends the extension; going on to SkipSubBlocks would take the
        // next block's first byte for a length.
        if (*length == 0)
            return true;
        const std::uint8_t* block = reader.Take(*length);
        if (block == nullptr)
            return false;
        if (*length >= 4 && (block[0] & 1) != 0)
            transparent = block[3];
    }
    return reader.SkipSubBlocks();
}

bool WithinLimits(int width, int height, const GifLimits& limits)
{
    // Widened to 64 bits because two 16-bit sides can multiply to more than an int holds.
    return width > 0 && height > 0 && width <= limits.maxSide && height <= limits.maxSide
           && std::int64_t{width} * height <= limits.maxPixels;
}

} // namespace

juce::Image DecodeGifFirstPicture(const std::uint8_t* bytes, std::size_t size, const GifLimits& limits)
{
    ByteReader reader(bytes, size);
    const std::uint8_t* header = reader.Take(13);
    if (header == nullptr || (std::memcmp(header, "GIF87a", 6) != 0 && std::memcmp(header, "GIF89a", 6) != 0)
        || !WithinLimits(LittleEndian16(header + 6), LittleEndian16(header + 8), limits))
        return {};
    std::array<juce::PixelARGB, 256> palette{};
    // The low three bits give 2 to 256 colours, so the table never outgrows the palette.
    if ((header[10] & 0x80) != 0 && !ReadPalette(reader, 2 << (header[10] & 7), palette))
        return {};
    int transparent = -1;
    // Bytes that start no known block are stepped over one at a time until a picture, the trailer
    // or the end of the data turns up.
    for (;;)
    {
        const auto block = reader.Byte();
        if (!block || *block == ';')
            return {};
        if (*block == '!')
        {
            if (!ReadExtension(reader, transparent))
                return {};
            continue;
        }
        if (*block == ',')
            break;
    }
    // The first four bytes, the picture's offset on the screen, are not used: the image has the
    // picture's own size.
    const std::uint8_t* descriptor = reader.Take(9);
    if (descriptor == nullptr)
        return {};
    const int width = LittleEndian16(descriptor + 4);
    const int height = LittleEndian16(descriptor + 6);
    if (!WithinLimits(width, height, limits))
        return {};
    if ((descriptor[8] & 0x80) != 0 && !ReadPalette(reader, 2 << (descriptor[8] & 7), palette))
        return {};
    // At most 8 keeps every decoded index below 256, which PixelPlacer relies on when it looks up
    // the palette.
    const auto minimumCodeSize = reader.Byte();
    if (!minimumCodeSize || *minimumCodeSize < 2 || *minimumCodeSize > 8)
        return {};
    // Must come after both palette reads, as a local table would overwrite the entry.
    if (transparent >= 0)
        palette[static_cast<std::size_t>(transparent)] = juce::PixelARGB(0, 0, 0, 0);
    // Cleared on creation, so pixels the data never reaches are transparent, or black without
    // alpha.
    juce::Image image(transparent >= 0 ? juce::Image::ARGB : juce::Image::RGB, width, height, true);
    image.getProperties()->set("originalImageHadAlpha", transparent >= 0);
    {
        // The inner scope ends the placer's pixel access before the image is returned.
        PixelPlacer placer(image, palette, (descriptor[8] & 0x40) != 0);
        CodeReader codes(reader);
        DecodePixels(codes, *minimumCodeSize, placer);
    }
    return image;
}

} // namespace Norvane::JuceNorvaneLib::Images
