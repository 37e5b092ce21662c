#include "NorvaneProcessor/AudioSampleReference.h"

namespace Norvane::WrapperLib {

namespace {

void AppendLittleEndian(std::string& bytes, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((value >> shift) & 0xFFu));
}

} // namespace

std::string SerializeAudioSampleReference(const AudioSampleReference& reference)
{
    const std::string path = reference.mPath.substr(0, AudioSampleReference::kMaxPathLength);
    std::string bytes;
    AppendLittleEndian(bytes, static_cast<std::uint32_t>(path.size()));
    bytes += path;
    AppendLittleEndian(bytes, static_cast<std::uint32_t>(reference.mFirst));
    AppendLittleEndian(bytes, static_cast<std::uint32_t>(reference.mSecond));
    return bytes;
}

} // namespace Norvane::WrapperLib
