#include "VST2/Vst2ControllerMoves.h"

#include <cmath>

namespace Norvane::WrapperLib {

namespace {

// The controller holds a move's value as the processor reported it, give or take a float's rounding.
constexpr float kSameValue = 1e-6f;

} // namespace

void Vst2ControllerMoves::Resize(std::size_t count)
{
    mMoves = std::make_unique<Move[]>(count);
    mCount = count;
}

void Vst2ControllerMoves::Applied(std::size_t index, float value)
{
    if (index >= mCount)
        return;
    Move& move = mMoves[index];
    move.mValue.store(value, std::memory_order_relaxed);
    move.mApplied.fetch_add(1, std::memory_order_release);
}

void Vst2ControllerMoves::Delivered(std::size_t index, float value)
{
    if (index >= mCount)
        return;
    Move& move = mMoves[index];
    // The count read first: a move applied meanwhile, its value seen but not its count, stays owed.
    const std::uint64_t applied = move.mApplied.load(std::memory_order_acquire);
    if (std::abs(move.mValue.load(std::memory_order_relaxed) - value) <= kSameValue)
        move.mDelivered = applied;
}

std::optional<float> Vst2ControllerMoves::TakeOwed(std::size_t index)
{
    if (index >= mCount)
        return std::nullopt;
    Move& move = mMoves[index];
    const std::uint64_t applied = move.mApplied.load(std::memory_order_acquire);
    if (applied == move.mDelivered)
        return std::nullopt;
    move.mDelivered = applied;
    return move.mValue.load(std::memory_order_relaxed);
}

} // namespace Norvane::WrapperLib
