#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace Norvane::JuceNorvaneLib::LookAndFeel {

// The process's decoded pictures, shared by every instance's editor: a file is decoded once while
// anything holds its picture. The toolkit's own image cache polls its entries every two seconds for
// as long as it holds one, and a closed editor's kept widgets hold theirs; this store polls nothing:
// unused pictures go when ReleaseUnused is called (the process's last open editor closing, a picture
// rewritten on disk), so a closed editor leaves no timer ticking.
//
// Threads: any (one lock); the pictures themselves are drawn on the message thread.
namespace SharedImages {

// The picture kept under key, or an invalid image.
juce::Image Find(std::int64_t key);
// Keeps image under key (nothing for an invalid image); a later Add of the same key replaces it.
void Add(const juce::Image& image, std::int64_t key);
// The file's picture, decoded once and kept under the file's path hash (as the toolkit keys files).
// Read as every resource is (a regular file, never waited on, size capped); a damaged file gives
// what the decoder can read of it; a missing or refused one an invalid image (a refusal logged).
juce::Image FromFile(const juce::File& file);
// Lets go of every picture nothing but this store holds.
void ReleaseUnused();

} // namespace SharedImages

} // namespace Norvane::JuceNorvaneLib::LookAndFeel
