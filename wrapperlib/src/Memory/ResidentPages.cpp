#include "Memory/ResidentPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>

namespace Norvane::WrapperLib {

std::size_t ResidentPages::RoundToPages(std::size_t bytes)
{
    static const auto kPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return (bytes + kPage - 1) / kPage * kPage;
}

void* ResidentPages::Map(std::size_t bytes)
{
    // MAP_POPULATE is best effort: pages it could not fault in are faulted on first touch, as
    // any fresh memory is.
    void* pages = mmap(nullptr, RoundToPages(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE,
                       -1, 0);
    if (pages == MAP_FAILED)
        throw std::bad_alloc();
    return pages;
}

void ResidentPages::Unmap(void* pages, std::size_t bytes) noexcept
{
    if (pages != nullptr)
        munmap(pages, RoundToPages(bytes));
}

} // namespace Norvane::WrapperLib
