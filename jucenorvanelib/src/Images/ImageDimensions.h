#pragma once

#include <cstdint>
#include <string>

namespace juce {
class InputStream;
}

namespace Norvane::JuceNorvaneLib::Images {

// Width and height of a picture, read from the first bytes of its encoded form without decoding it,
// so that layouts can be computed before (or without) loading the pixels.
struct ImageSize
{
    int width = 0;
    int height = 0;
};

// Reads the size of the image that starts at the stream's current position: JPEG (walks the segments
// up to the first start-of-frame), GIF, PNG and image-strip files (the frame size of their header).
// False for anything else and for short or damaged headers. The stream's position is left anywhere.
bool ReadImageHeaderSize(juce::InputStream& stream, ImageSize& size);

// The same on a file; a name ending with ".svg" fails without opening the file (SVG has no
// fixed size), and so does a file of 23 bytes or fewer.
bool ReadImageDimensions(const std::string& path, int& width, int& height);

} // namespace Norvane::JuceNorvaneLib::Images
