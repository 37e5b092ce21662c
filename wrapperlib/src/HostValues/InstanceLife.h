#pragma once

#include <atomic>

namespace Norvane::WrapperLib {

// Where the plug-in instance is in its life: set up once initialize has ended, and torn down while
// terminate runs. Threads: the host's initialize and terminate write it; any thread reads it.
struct InstanceLife
{
    std::atomic<bool> mInitialized{false};
    std::atomic<bool> mTerminating{false};

    bool IsInitialized() const { return mInitialized.load(); }
    bool IsTerminating() const { return mTerminating.load(); }
    // Set up and not being torn down: the host hears of changes.
    bool IsLive() const { return mInitialized.load() && !mTerminating.load(); }
};

} // namespace Norvane::WrapperLib
