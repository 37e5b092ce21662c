#include "NorvaneProcessor/HostApplication.h"

#include <atomic>

namespace Norvane::WrapperLib {

namespace {
std::atomic<std::int32_t> sHostKind{kHostUnknown};
} // namespace

std::int32_t DetectHostApplication()
{
    return sHostKind.load(std::memory_order_relaxed);
}

void SetDetectedHostApplication(std::int32_t hostKind)
{
    sHostKind.store(hostKind, std::memory_order_relaxed);
}

} // namespace Norvane::WrapperLib
