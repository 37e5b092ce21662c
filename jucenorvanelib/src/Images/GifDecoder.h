#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>

namespace Norvane::JuceNorvaneLib::Images {

// The first picture of a GIF stream, as the toolkit's loader gives it (RGB, or ARGB with the
// transparent colour cleared when a graphic control extension names one; pixels the stream never
// reaches stay transparent black). GIF data comes from files: every table link, code, palette
// index and length is checked, and a stream that breaks a rule ends the picture where it broke
// (the toolkit's own decoder writes past its tables on such streams). An invalid header, no
// picture, or a picture larger than the limits gives a null image.
//
// Thread: any; no shared state.
struct GifLimits
{
    int maxSide = 8192;
    std::int64_t maxPixels = std::int64_t{8192} * 8192;
};

juce::Image DecodeGifFirstPicture(const std::uint8_t* bytes, std::size_t size, const GifLimits& limits);

} // namespace Norvane::JuceNorvaneLib::Images
