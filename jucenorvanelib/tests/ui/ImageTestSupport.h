/*
 * Builds test input as byte strings in a chain: Solid fills an image, Encode turns it into PNG or
 * JPEG bytes, and Strip packs such bytes into a strip file. A refusal by the encoder or the strip
 * writer throws std::runtime_error, so a test does not go on with half-made input. The two Put
 * functions then overwrite fields in finished bytes to forge offsets and sizes.
 */
#pragma once

// Pictures and strip files written by the real encoders and the real strip writer, for the image
// tests.

#include "Images/ImageStripFile.h"

#include <juce_graphics/juce_graphics.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace ImageTest {

inline juce::Image Solid(int width, int height, juce::Colour colour)
{
    // The software image type keeps the pixels in plain memory, independent of the platform's
    // native image type.
    juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    image.clear(image.getBounds(), colour);
    return image;
}

inline std::string Encode(const juce::Image& image, juce::ImageFileFormat&& format)
{
    juce::MemoryOutputStream out;
    if (!format.writeImageToStream(image, out))
        throw std::runtime_error("the encoder refused the picture");
    return {static_cast<const char*>(out.getData()), out.getDataSize()};
}

inline std::string Png(int width, int height, juce::Colour colour = juce::Colours::red)
{
    return Encode(Solid(width, height, colour), juce::PNGImageFormat());
}

inline std::string Jpeg(int width, int height, juce::Colour colour = juce::Colours::red)
{
    return Encode(Solid(width, height, colour), juce::JPEGImageFormat());
}

inline juce::MemoryBlock Block(const std::string& bytes)
{
    return {bytes.data(), bytes.size()};
}

inline std::string Strip(const std::vector<std::string>& frames)
{
    std::vector<juce::MemoryBlock> blocks;
    for (const std::string& frame : frames)
        blocks.push_back(Block(frame));
    juce::MemoryOutputStream out;
    const std::string error = Norvane::JuceNorvaneLib::Images::WriteImageStrip(blocks, out);
    if (!error.empty())
        throw std::runtime_error(error);
    return {static_cast<const char*>(out.getData()), out.getDataSize()};
}

// Three frames of 8 x 6 pixels: red, green, blue.
inline std::string ThreeColourStrip()
{
    return Strip({Png(8, 6, juce::Colours::red), Png(8, 6, juce::Colour(0xff00ff00)), Png(8, 6, juce::Colours::blue)});
}

// Overwrites four bytes in place, lowest first: 40 is stored as 28 00 00 00 in hex. The string
// does not grow, so at + 4 must not exceed its size.
inline void PutLittleEndian32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Has the same precondition but stores the highest byte first, the order of PNG fields: 100000 =
// 0x000186A0 becomes 00 01 86 A0.
inline void PutBigEndian32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * (3 - i))) & 0xFF);
}

} // namespace ImageTest
