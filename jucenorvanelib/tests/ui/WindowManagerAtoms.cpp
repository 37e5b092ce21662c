// The widget tests' stand-in for a window manager's atoms. The toolkit looks some atoms up
// without creating them (WM_PROTOCOLS, _NET_WM_STATE, ...): under a desktop the window manager has
// made them, but a bare virtual display has none, and the toolkit then sends atom 0 to the server,
// which ends the process. Interning them once, before the toolkit opens its display, gives test
// windows the server a desktop session would offer. The connection stays open for the process's
// lifetime: a virtual display resets, forgetting its atoms, when its last client leaves.

#include <dlfcn.h>

#include <cstdlib>

namespace {

struct WindowManagerAtoms
{
    WindowManagerAtoms()
    {
        if (std::getenv("DISPLAY") == nullptr)
            return;
        void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (x11 == nullptr)
            return;
        using OpenDisplay = void* (*)(const char*);
        using InternAtom = unsigned long (*)(void*, const char*, int);
        const auto open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
        const auto intern = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
        if (open == nullptr || intern == nullptr)
            return;
        mDisplay = open(nullptr);
        if (mDisplay == nullptr)
            return;
        for (const char* name :
                     {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                      "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                      "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_ALLOWED_ACTIONS",
                      "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MINIMIZE",
                      "_NET_WM_ACTION_FULLSCREEN", "_MOTIF_WM_HINTS", "_NET_FRAME_EXTENTS", "_NET_WORKAREA"})
            intern(mDisplay, name, 0);
    }

    void* mDisplay = nullptr;
};

const WindowManagerAtoms sAtoms;

} // namespace
