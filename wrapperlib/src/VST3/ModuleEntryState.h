#pragma once

#include <string>

namespace Norvane::WrapperLib {

// The pairing of the module's entry and exit calls. Every host load calls the entry once and
// the exit once; the first entry records the module handle and the module's file path.
class ModuleEntryState
{
public:
    // Counts one entry; the first one keeps handle and path (the path cut to 2048 bytes).
    // False for a null handle.
    static bool Enter(void* moduleHandle, const std::string& modulePath);
    // Counts one exit; at zero the recorded handle and path are dropped. False when there was
    // no entry left to pair with.
    static bool Exit();

    static int EntryCount();
    static void* ModuleHandle();
    static std::string ModulePath();
};

} // namespace Norvane::WrapperLib
