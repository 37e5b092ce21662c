// Feeds arbitrary bytes to the image header and strip-file readers: sizes and offsets come from the
// file, and a forged file must fail cleanly without huge allocations.
#include "Images/ImageDimensions.h"
#include "Images/ImageStripFile.h"

#include <cstddef>
#include <cstdint>

using namespace Norvane::JuceNorvaneLib::Images;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        juce::MemoryInputStream stream(data, size, false);
        ImageSize imageSize;
        ReadImageHeaderSize(stream, imageSize);
    }
    const std::optional<ImageStripHeader> header = ParseImageStripHeader(data, size);
    // Frame 0 and the frame past the end are refused; a few real frames are decoded.
    const std::uint32_t last = header ? std::min<std::uint32_t>(header->frameCount, 4) + 1 : 1;
    for (std::uint32_t k = 0; k <= last; ++k)
    {
        juce::MemoryInputStream stream(data, size, false);
        const juce::Image frame = ReadImageStripFrame(stream, k, "fuzz.nstr");
        if (frame.isValid() && (frame.getWidth() > kMaxFrameSide || frame.getHeight() > kMaxFrameSide))
            __builtin_trap();
    }
    return 0;
}
