#pragma once

#include <cstdint>

namespace Norvane::Processor {

// The processor information record. It grew by versions; a host copies as much of it as the
// processor's interface version promises, so the field order and widths are binding on both sides.
struct Info
{
    std::int32_t mParameterNumber = 0; // a host refuses a processor that reports 0
    std::int32_t mLayoutA = 0;         // output channel count
    std::int32_t mLayoutB = 0;         // input channel count
    std::int32_t mLayoutC = 0;         // 16384-byte work (feedback) buffers the host hands over with every block
    std::int32_t mBlockSize = 0;       // engine block length in sample frames
    std::int32_t mInterfaceVersion = 0;
};

struct Info_V2 : Info
{
};

struct Info_V3 : Info_V2
{
};

struct Info_V4 : Info_V3
{
    std::int32_t mLayoutD = 0; // auxiliary (side-chain) input channel count
};

// First polymorphic record: its table pointer comes first and the Info_V4 part follows it.
struct Info_V5 : Info_V4
{
    virtual ~Info_V5() = default;

    std::uint8_t mLayoutFlag = 0; // set: the host takes MIDI output from the block records only
};

struct Info_V6 : Info_V5
{
    ~Info_V6() override = default;

    std::int32_t mLayoutE = 0; // per-slot MIDI output count
    float mMinSampleRate = 0.0f;
    float mMaxSampleRate = 0.0f;
};

static_assert(sizeof(Info) == 24);
static_assert(sizeof(Info_V3) == 24);
static_assert(sizeof(Info_V4) == 28);
static_assert(sizeof(Info_V5) == 40);
static_assert(sizeof(Info_V6) == 56);

} // namespace Norvane::Processor
