#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace Norvane::JuceNorvaneLib::Graphics {

// Byte helpers for the system-exclusive messages sent to hardware controllers.

// Appends value with bit 7 cleared (0x80 becomes 0x00, 0xFF becomes 0x7F): data bytes of a
// system-exclusive frame are 7-bit. Bytes already in the vector are left as they are.
void AppendSysexDataByte(std::vector<unsigned char>& bytes, unsigned char value);

// Frames bytes in place (0xF0 put in front unless it is already the first byte; 0xF7 always
// appended) and returns a message holding a copy of them, time stamp 0. An empty vector becomes the
// empty frame F0 F7.
juce::MidiMessage MakeSysexMessage(std::vector<unsigned char>& bytes);

} // namespace Norvane::JuceNorvaneLib::Graphics
