#pragma once

#include "TempFolder.h"

namespace TestSupport {

// Instances write preferences, presets and their database under the user's and the system-wide
// folders: a test suite that makes instances gives them folders of its own, so that test programs
// running side by side never share them (nor touch the machine's own). The process reads them
// once: a suite whose instances run in this process takes InProcessInstrumentFolders, which has
// it read them again.
struct InstrumentFolders
{
    TempFolder mRoot;
    ScopedEnv mHome{"HOME", (mRoot.Path() / "home").c_str()};
    ScopedEnv mUserData{"XDG_DATA_HOME", (mRoot.Path() / "home/.local/share").c_str()};
    ScopedEnv mUserConfig{"XDG_CONFIG_HOME", (mRoot.Path() / "home/.config").c_str()};
    ScopedEnv mSystem{"NORVANE_SYSTEM_ROOT", (mRoot.Path() / "system").c_str()};
};

} // namespace TestSupport
