#pragma once

// A virtual display without a window manager lacks the atoms a window manager makes, and the
// toolkit takes those it finds only: its windows would then name the missing atom (0) and the X
// server ends the program. Making them once, before the toolkit connects, lets the tests and the
// benchmarks open windows there. The connection stays open for the program's life, so that the
// server keeps them.

#include <cstdlib>

// The three Xlib calls, declared as Xlib declares them: its header defines macros (None, Status,
// Bool...) that break the toolkit's headers in any source compiled after it in one batch.
extern "C" {
struct _XDisplay;
_XDisplay* XOpenDisplay(const char* displayName);
unsigned long XInternAtom(_XDisplay* display, const char* atomName, int onlyIfExists);
int XSync(_XDisplay* display, int discard);
}

namespace UiTest {

inline void MakeWindowManagerAtoms()
{
    static _XDisplay* const display = [] {
        _XDisplay* opened = std::getenv("DISPLAY") != nullptr ? XOpenDisplay(nullptr) : nullptr;
        if (opened == nullptr)
            return opened;
        for (const char* name :
             {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_PING",
              "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE",
              "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE", "_MOTIF_WM_HINTS",
              "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_CLOSE",
              "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_FULLSCREEN", "_NET_FRAME_EXTENTS", "_NET_WORKAREA"})
            XInternAtom(opened, name, 0);
        XSync(opened, 0);
        return opened;
    }();
    (void)display;
}

} // namespace UiTest
