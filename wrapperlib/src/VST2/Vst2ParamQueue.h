#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Norvane::WrapperLib {

// A host parameter value on its way: the VST2 index, the normalised value and, for a value the host
// set or a musician's edit, its number (Vst2HostValueOrder; 0 for none).
struct Vst2ParamChange
{
    std::int32_t index = 0;
    float value = 0.0f;
    std::uint64_t number = 0;
};

// A fixed-capacity queue of parameter values that any number of threads may push to and pop from
// without locks: VST2 hosts set parameters from their audio thread as well as from their user
// interface, and the audio thread must never wait. Each cell carries a sequence number that tells
// producers and consumers whose turn it is. A push on a full queue fails.
class Vst2ParamQueue
{
public:
    static constexpr std::size_t kCapacity = 4096;
    static_assert((kCapacity & (kCapacity - 1)) == 0, "a power of two");

    Vst2ParamQueue();
    Vst2ParamQueue(const Vst2ParamQueue&) = delete;
    Vst2ParamQueue& operator=(const Vst2ParamQueue&) = delete;

    bool Push(const Vst2ParamChange& change);
    bool Pop(Vst2ParamChange& change);

private:
    struct Cell
    {
        std::atomic<std::size_t> sequence{0};
        Vst2ParamChange change;
    };

    std::array<Cell, kCapacity> mCells;
    alignas(64) std::atomic<std::size_t> mEnqueue{0};
    alignas(64) std::atomic<std::size_t> mDequeue{0};
};

} // namespace Norvane::WrapperLib
