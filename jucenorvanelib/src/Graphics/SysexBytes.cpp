/*
 * Builds system-exclusive frames in a caller's byte vector: data bytes are appended one at a time,
 * then the frame is closed and turned into a message.
 */
#include "Graphics/SysexBytes.h"

namespace Norvane::JuceNorvaneLib::Graphics {

namespace {
constexpr unsigned char kSysexStart = 0xF0;
constexpr unsigned char kSysexEnd = 0xF7;
} // namespace

void AppendSysexDataByte(std::vector<unsigned char>& bytes, unsigned char value)
{
    bytes.push_back(static_cast<unsigned char>(value & 0x7F));
}

juce::MidiMessage MakeSysexMessage(std::vector<unsigned char>& bytes)
{
    if (bytes.empty() || bytes.front() != kSysexStart)
        bytes.insert(bytes.begin(), kSysexStart);
    bytes.push_back(kSysexEnd);
    // The data pointer is taken after both insertions, since either may move the vector's storage.
    return juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size()), 0.0);
}

} // namespace Norvane::JuceNorvaneLib::Graphics
