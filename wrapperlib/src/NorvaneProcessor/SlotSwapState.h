#pragma once

#include <array>
#include <cstdint>

namespace Norvane::WrapperLib {

// The controller's engine-swap record, handed to the slot mixer with every host block. The
// controller sets the mode, the per-slot states and fades; the mixer moves loading slots on and
// starts or shortens fades.
struct SlotSwapState
{
    static constexpr std::uint32_t kSlots = 3;

    enum State : std::int32_t
    {
        Steady = 0,  // the active engine only
        Loading = 1, // the retiring engine plays; the active one loads and does not render
        Crossing = 2 // both render; the retiring one fades out
    };
    enum FadeKind : std::int32_t
    {
        NoFade = 0,
        FastFade = 1,
        SlowFade = 2
    };

    // Transition kind: 0 none, 1 switch at the first note, 2 play both, 3 auto.
    std::int32_t mode = 0;
    std::array<std::int32_t, kSlots> state{};
    // Gain of the retiring engine at the start of the block.
    std::array<float, kSlots> fadeGain{};
    std::array<std::int32_t, kSlots> fadeKind{};
    float fastFadeStep = 200.0f / 44100.0f;
    float slowFadeStep = 0.5f / 44100.0f;
    bool multiCore = false;
    bool switchRequested = false;
    bool waitForLoad = false;
    std::array<bool, kSlots> ready{};
    std::array<bool, kSlots> loading{};
    // Notes held on the retiring main engine, bit n for note n.
    std::array<std::uint64_t, 2> heldNotes{};
    std::int32_t heldNoteCount = 0;
    std::int32_t fadeTriggerChanged = 0;
    std::int32_t hostKind = 0;
};

} // namespace Norvane::WrapperLib
