#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Norvane::JuceNorvaneLib::Images {

// Decodes the PNG, JPEG or GIF picture at the stream's current position into an ARGB image; null
// for anything else, for damaged or truncated data, and for pictures larger than the frame limits
// of ImageStripFile.h. PNG and JPEG go through the system's libpng and libjpeg with their errors
// caught here: the toolkit's own loaders, built against the system libraries, let a damaged file
// crash the process.
juce::Image DecodeImage(juce::InputStream& stream);

} // namespace Norvane::JuceNorvaneLib::Images
