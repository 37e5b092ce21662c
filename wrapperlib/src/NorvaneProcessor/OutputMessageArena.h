#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Norvane::WrapperLib {

// The bytes of one slot's engine output messages, carved in order by the audio thread and handed
// back in the same order by the message thread, so that the audio thread can copy a message
// without allocating. The block is followed by spare bytes, so a payload that starts near the end
// never has to be split.
class OutputMessageArena
{
public:
    static constexpr std::uint64_t kMainSize = 32768;
    static constexpr std::uint64_t kSpareSize = 8192;
    // Larger payloads never fit.
    static constexpr std::uint64_t kMaxPayload = 8192;

    // The main block and the largest payload, which is also the size of the spare bytes.
    struct Sizes
    {
        std::uint64_t mMain = kMainSize;
        std::uint64_t mMaxPayload = kMaxPayload;
    };

    OutputMessageArena();
    explicit OutputMessageArena(Sizes sizes);
    OutputMessageArena(const OutputMessageArena&) = delete;
    OutputMessageArena& operator=(const OutputMessageArena&) = delete;

    // Audio thread: room for size bytes, or null when the arena is too full (or size too large).
    std::byte* Take(std::uint64_t size);

    // Message thread: where the oldest payload still in use must start.
    const std::byte* ExpectedPayload() const;
    // Message thread: gives the oldest payload back. Throws std::logic_error "double free" when the
    // payload is not the oldest one.
    void Release(const std::byte* payload, std::uint64_t size);

    // Message thread, with the audio side stopped: forgets every payload.
    void Reset();

    const std::byte* Begin() const { return mBlock.get(); }
    const Sizes& GetSizes() const { return mSizes; }

private:
    Sizes mSizes;
    std::unique_ptr<std::byte[]> mBlock;
    std::uint64_t mWrite = 0; // audio thread only
    std::atomic<std::uint64_t> mRead{0};
};

} // namespace Norvane::WrapperLib
