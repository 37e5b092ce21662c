/*
 * Allocates and frees data-message payloads, handing ownership over as a raw pointer.
 */
#include "NorvaneProcessor/ProcessDataQueues.h"

#include <cstring>
#include <memory>

namespace Norvane::WrapperLib {

std::byte* MakeDataMessageCopy(const void* bytes, std::uint64_t size)
{
    auto copy = std::make_unique<std::byte[]>(size);
    if (bytes != nullptr && size > 0)
        std::memcpy(copy.get(), bytes, size);
    return copy.release();
}

void FreeDataMessageCopy(std::byte* copy)
{
    // Deletes with delete[], matching the array allocation; null does nothing.
    std::unique_ptr<std::byte[]> owner(copy);
}

} // namespace Norvane::WrapperLib
