// The test module's fault seam: a host-side test names an entry point, and every later call of it
// throws from inside its guard, as a failing body would. Built into the test-only bundle, never
// into the shipped one. Answers only in a process started with TARSEL_TEST=1.

#include "Module/TestEntryAnswer.h"

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// The name the test handed over (its own text, which outlives the calls it arms), or null.
std::atomic<const char*> gFaultedEntry{nullptr};

} // namespace

// Called by every guarded entry (EntryGuard.h) with its name. Any thread.
extern "C" __attribute__((visibility("hidden"))) void TarselEntryFaultProbe(const char* entry)
{
    const char* faulted = gFaultedEntry.load(std::memory_order_acquire);
    if (faulted != nullptr && std::strcmp(faulted, entry) == 0)
        throw std::runtime_error(std::string("test fault inside ") + entry);
}

// Arms the entry named (null disarms); 0, or -1 outside a test.
extern "C" __attribute__((visibility("default"))) int TarselTestFaultEntry(const char* entry)
{
    if (!Norvane::WrapperLib::IsTestProcess())
        return -1;
    gFaultedEntry.store(entry, std::memory_order_release);
    return 0;
}
