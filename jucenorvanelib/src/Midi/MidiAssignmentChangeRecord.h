#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace Norvane::JuceNorvaneLib {

// What the reserved data parameter "ParamIdMidiAssignmentChanged" carries: which controller and
// channel now drive a parameter. Its 24 bytes are in host byte order: paramId, controller, channel
// (int32 each), min, max (float32), relative, reserved (uint8), two bytes of padding that are
// written as zero and never read.
struct MidiAssignmentChangeRecord
{
    static constexpr std::size_t kSize = 24;
    // A paramId of -1 speaks of every parameter; a controller or channel of -1 means none.
    static constexpr std::int32_t kEveryParam = -1;
    static constexpr std::int32_t kNone = -1;

    std::int32_t mParamId = kEveryParam;
    std::int32_t mController = kNone;
    std::int32_t mChannel = kNone;
    float mMin = 0.0f;
    float mMax = 1.0f;
    bool mRelative = false;
    std::uint8_t mReserved = 0;

    std::array<std::byte, kSize> ToBytes() const;
    // Nothing for a block of another size (a parameter not yet written, or not this record).
    static std::optional<MidiAssignmentChangeRecord> FromBytes(const void* data, std::size_t size);

    bool Concerns(std::int32_t paramId) const { return mParamId == kEveryParam || mParamId == paramId; }
};

} // namespace Norvane::JuceNorvaneLib
