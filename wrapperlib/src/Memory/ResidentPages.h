#pragma once

#include <cstddef>

namespace Norvane::WrapperLib {

// Zeroed memory that is resident when it is handed out: mapped and faulted in by one call instead
// of one page fault at a time on first touch. Fresh memory faulted in page by page was most of what
// the first instance of a process spent making its parameters and its engine buffers; faulted in at
// once it costs a fraction of that, and an audio thread that later writes into it never takes a
// fault (which would make the kernel allocate behind its back).
// Any thread but the audio thread; sizes are rounded up to whole pages.
class ResidentPages
{
public:
    // Throws std::bad_alloc when the pages cannot be mapped.
    static void* Map(std::size_t bytes);
    static void Unmap(void* pages, std::size_t bytes) noexcept;
    static std::size_t RoundToPages(std::size_t bytes);
};

} // namespace Norvane::WrapperLib
