/*
 * Converts a record to and from a fixed-size byte array, with each field at its own offset. Both
 * directions share the offset constants, so a layout change reaches writer and reader together.
 * Numbers are copied in the machine's own byte order, without conversion.
 */
#include "Midi/MidiAssignmentChangeRecord.h"

#include <cstring>

namespace Norvane::JuceNorvaneLib {

namespace {

// Each offset is the previous one plus that field's size: the float at 16 ends where the flag at
// 20 begins.
constexpr std::size_t kParamIdAt = 0;
constexpr std::size_t kControllerAt = 4;
constexpr std::size_t kChannelAt = 8;
constexpr std::size_t kMinAt = 12;
constexpr std::size_t kMaxAt = 16;
constexpr std::size_t kRelativeAt = 20;
constexpr std::size_t kReservedAt = 21;

template <class T>
void Put(std::array<std::byte, MidiAssignmentChangeRecord::kSize>& out, std::size_t at, const T& field)
{
    std::memcpy(out.data() + at, &field, sizeof(field));
}

template <class T>
T Get(const std::byte* in, std::size_t at)
{
    // Copying into a local works at any address, whereas casting the pointer would require aligned
    // input.
    T field{};
    std::memcpy(&field, in + at, sizeof(field));
    return field;
}

} // namespace

std::array<std::byte, MidiAssignmentChangeRecord::kSize> MidiAssignmentChangeRecord::ToBytes() const
{
    // Zero-filled first, so a byte no field covers has a fixed value.
    std::array<std::byte, kSize> out{};
    Put(out, kParamIdAt, mParamId);
    Put(out, kControllerAt, mController);
    Put(out, kChannelAt, mChannel);
    Put(out, kMinAt, mMin);
    Put(out, kMaxAt, mMax);
    Put(out, kRelativeAt, static_cast<std::uint8_t>(mRelative ? 1 : 0));
    Put(out, kReservedAt, mReserved);
    return out;
}

std::optional<MidiAssignmentChangeRecord> MidiAssignmentChangeRecord::FromBytes(const void* data, std::size_t size)
{
    // Only the exact size passes, so the fixed offsets need no further bounds checks.
    if (data == nullptr || size != kSize)
        return std::nullopt;
    const auto* in = static_cast<const std::byte*>(data);
    MidiAssignmentChangeRecord record;
    record.mParamId = Get<std::int32_t>(in, kParamIdAt);
    record.mController = Get<std::int32_t>(in, kControllerAt);
    record.mChannel = Get<std::int32_t>(in, kChannelAt);
    record.mMin = Get<float>(in, kMinAt);
    record.mMax = Get<float>(in, kMaxAt);
    // Any nonzero byte reads as true: 2 comes in as true and ToBytes writes it back as 1.
    record.mRelative = Get<std::uint8_t>(in, kRelativeAt) != 0;
    record.mReserved = Get<std::uint8_t>(in, kReservedAt);
    return record;
}

} // namespace Norvane::JuceNorvaneLib
