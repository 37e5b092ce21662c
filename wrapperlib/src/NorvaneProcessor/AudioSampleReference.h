#pragma once

#include <cstdint>
#include <string>

namespace Norvane::WrapperLib {

// The default value of an audio sample parameter: the sample it starts with. The samples manager
// owns how such a reference is stored; the description reader only fills it and asks for the bytes.
struct AudioSampleReference
{
    // At most kMaxPathLength bytes are kept.
    std::string mPath;
    std::int32_t mFirst = -1;
    std::int32_t mSecond = -1;

    static constexpr std::size_t kMaxPathLength = 255;
};

// The stored form of a reference: the samples manager's stored sample, with the path (cut to
// kMaxPathLength), the first integer as its tag and the second as its folder index.
std::string SerializeAudioSampleReference(const AudioSampleReference& reference);

} // namespace Norvane::WrapperLib
