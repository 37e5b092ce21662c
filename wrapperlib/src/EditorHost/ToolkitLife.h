#pragma once

#include "EditorHost/LinuxMessageThread.h"
#include "NorvaneProcessor/ToolkitInitialiser.h"

#include <memory>

namespace Norvane::WrapperLib {

// The GUI toolkit kept alive for one plug-in instance: initialised, with its message loop running,
// so that the toolkit's message manager, timers and posted requests serve the instance for as long
// as this lives. The plug-in object holds it as its first member, made before every other part and
// released after all of them; nothing of the format's base classes, made before it and released
// after it, uses the toolkit.
//
// Threads: made and dropped on any thread (hosts make and release instances on threads of their
// own); the toolkit's counts and the loop's start and stop are safe there.
class ToolkitLife
{
public:
    ToolkitLife() = default;
    ~ToolkitLife() = default;
    ToolkitLife(const ToolkitLife&) = delete;
    ToolkitLife& operator=(const ToolkitLife&) = delete;

private:
    ToolkitInitialiser mInitialiser;
    // Runs the toolkit's message loop inside the host (a thread of our own until the host offers
    // its run loop). Declared after the initialiser, it goes first: our thread is joined before
    // the toolkit may end.
    std::shared_ptr<LinuxMessageThread> mMessageLoop = LinuxMessageThread::Acquire();
};

} // namespace Norvane::WrapperLib
