#pragma once

#include <array>
#include <cstdint>

namespace Norvane::Processor {

// Identifiers of the engine commands; the dispatcher takes them as unsigned 64-bit numbers.
enum class EngineCommand : std::uint64_t
{
    Chorus1Params = 81,
    Chorus2Params = 82,
    Phaser1Params = 131,
    Phaser2Params = 132,
};

// The processor's one command record, reused by every command: a caller fills the fields its command
// reads and leaves the others as earlier commands left them.
// Only the effect-setting fields are declared so far; the record grows to its full field list with
// the command dispatcher.
struct EngineCommandRecord
{
    float mResonance = 0.0f;
    float mWetDb = 0.0f;
    float mDryDb = 0.0f;
    std::int64_t mEffectType = 0;
    std::array<float, 5> mEffectValues{};
};

} // namespace Norvane::Processor
