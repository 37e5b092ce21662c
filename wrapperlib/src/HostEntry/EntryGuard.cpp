#include "HostEntry/EntryGuard.h"

#include "CLog.h"
#include "CSingleton.h"

// Defined only by the test module's fault entry (Module/EntryFaultEntry.cpp); hidden, so the
// shipped module resolves it to nothing when it is linked and no other library can provide it.
extern "C" __attribute__((weak, visibility("hidden"))) void TarselEntryFaultProbe(const char* entry);

namespace Norvane::WrapperLib {

void LogEntryRefusal(const char* entry, const char* reason) noexcept
{
    try
    {
        CSingleton<CLog>::GetInstance().Log("internal", CLog::Error, entry, " refused: ",
                                            reason != nullptr ? reason : "unknown exception");
    }
    catch (...)
    {
        // Nothing left to tell it with (no memory for the line): the refusal itself still reaches the host.
    }
}

void ProbeEntryFault(const char* entry)
{
    if (TarselEntryFaultProbe != nullptr)
        TarselEntryFaultProbe(entry);
}

} // namespace Norvane::WrapperLib
