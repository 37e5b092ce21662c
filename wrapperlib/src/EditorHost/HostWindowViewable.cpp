// The toolkit's X11 declarations are only visible with this switch, so this file compiles on its own.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "EditorHost/HostWindowViewable.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Norvane::WrapperLib {

#if JUCE_LINUX || JUCE_BSD
namespace {

// While it lives, an X error (a window that went) is noted instead of reaching the process's
// handler, which may be Xlib's own that ends the process (a host's toolkit put it back). Made and
// ended with the toolkit's lock held; ending waits for the server's answers.
class ScopedXErrorTrap
{
public:
    explicit ScopedXErrorTrap(::Display* display)
        : mDisplay(display), mFormer(juce::X11Symbols::getInstance()->xSetErrorHandler(&Note))
    {
        sFailed = false;
    }
    ~ScopedXErrorTrap()
    {
        juce::X11Symbols::getInstance()->xSync(mDisplay, False);
        juce::X11Symbols::getInstance()->xSetErrorHandler(mFormer);
    }
    ScopedXErrorTrap(const ScopedXErrorTrap&) = delete;
    ScopedXErrorTrap& operator=(const ScopedXErrorTrap&) = delete;

    bool Failed() const
    {
        juce::X11Symbols::getInstance()->xSync(mDisplay, False);
        return sFailed;
    }

private:
    static int Note(::Display*, XErrorEvent*)
    {
        sFailed = true;
        return 0;
    }

    ::Display* mDisplay;
    XErrorHandler mFormer;
    static inline bool sFailed = false;
};

// The toolkit's own connection to the display; null before the toolkit made one.
::Display* ToolkitDisplay()
{
    juce::XWindowSystem* system = juce::XWindowSystem::getInstanceWithoutCreating();
    return system != nullptr ? system->getDisplay() : nullptr;
}

::Window ToWindow(void* handle)
{
    return static_cast<::Window>(reinterpret_cast<std::uintptr_t>(handle));
}

} // namespace
#endif

bool IsHostWindowViewable(void* parentWindow)
{
#if JUCE_LINUX || JUCE_BSD
    if (parentWindow == nullptr)
        return true;
    ::Display* display = ToolkitDisplay();
    if (display == nullptr)
        return true;
    XWindowAttributes attributes{};
    juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto window = ToWindow(parentWindow);
    if (juce::X11Symbols::getInstance()->xGetWindowAttributes(display, window, &attributes) == 0)
        return true;
    return attributes.map_state == IsViewable;
#else
    (void)parentWindow;
    return true;
#endif
}

std::optional<std::pair<int, int>> GetWindowScreenPosition(void* window)
{
#if JUCE_LINUX || JUCE_BSD
    if (window == nullptr)
        return std::nullopt;
    ::Display* display = ToolkitDisplay();
    if (display == nullptr)
        return std::nullopt;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto handle = ToWindow(window);
    int x = 0;
    int y = 0;
    ::Window child = 0;
    if (juce::X11Symbols::getInstance()->xTranslateCoordinates(
            display, handle, juce::X11Symbols::getInstance()->xDefaultRootWindow(display), 0, 0, &x, &y, &child) == 0)
        return std::nullopt;
    return std::make_pair(x, y);
#else
    (void)window;
    return std::nullopt;
#endif
}

void SetHostWindowBackground(void* parentWindow, std::uint32_t argb)
{
#if JUCE_LINUX || JUCE_BSD
    if (parentWindow == nullptr)
        return;
    ::Display* display = ToolkitDisplay();
    if (display == nullptr)
        return;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto window = ToWindow(parentWindow);
    XWindowAttributes attributes{};
    if (juce::X11Symbols::getInstance()->xGetWindowAttributes(display, window, &attributes) == 0 ||
        attributes.visual == nullptr)
        return;
    // A TrueColor visual's pixel is the colour's channels placed under its masks.
    const auto place = [](std::uint32_t channel, unsigned long mask) {
        if (mask == 0)
            return 0ul;
        int shift = 0;
        while (((mask >> shift) & 1ul) == 0)
            ++shift;
        const unsigned long top = mask >> shift;
        return ((static_cast<unsigned long>(channel) * top / 255ul) << shift) & mask;
    };
    const Visual& visual = *attributes.visual;
    const unsigned long pixel = place((argb >> 16) & 0xFF, visual.red_mask) | place((argb >> 8) & 0xFF, visual.green_mask) |
                                place(argb & 0xFF, visual.blue_mask);
    // The toolkit's table of X11 calls has none for a window's background: these come from the
    // library the plug-in links, the one the toolkit loaded.
    XSetWindowBackground(display, window, pixel);
    XClearWindow(display, window);
    XFlush(display);
#else
    (void)parentWindow;
    (void)argb;
#endif
}

bool MoveWindowInto(void* window, void* parent)
{
#if JUCE_LINUX || JUCE_BSD
    if (window == nullptr)
        return false;
    ::Display* display = ToolkitDisplay();
    if (display == nullptr)
        return false;
    juce::X11Symbols& x = *juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    {
        const ScopedXErrorTrap trap(display);
        XWindowAttributes attributes{};
        if (x.xGetWindowAttributes(display, ToWindow(window), &attributes) == 0)
            return false;
        const ::Window target = parent != nullptr ? ToWindow(parent) : x.xDefaultRootWindow(display);
        if (parent != nullptr && x.xGetWindowAttributes(display, target, &attributes) == 0)
            return false;
        x.xReparentWindow(display, ToWindow(window), target, 0, 0);
        // Done (the trap waits for it) before the host may destroy its window, from its own
        // connection, once the call that asked this returns.
        if (trap.Failed())
            return false;
    }
    // The window keeps its place and size in either parent. Put away, what is still queued for it
    // from while it showed goes as with a destroyed window: at these the toolkit measures an
    // embedded window again, which starts its refresh timer again (a closed editor's window must
    // not tick); at a focus notice it asks the display which window has the keyboard and then
    // about that window, which the host may have destroyed meanwhile (an error that ends the
    // process where Xlib's own handler is in force), also at an embedding host's focus notices,
    // which come as client messages; the next attach exposes the window whole. An
    // embedding host's own move of the window goes with ours. Button releases stay: the toolkit
    // would take the button for held.
    if (parent == nullptr)
        for (const int type : {ReparentNotify, ConfigureNotify, GravityNotify, EnterNotify, Expose, FocusIn, FocusOut,
                                ClientMessage})
        {
            XEvent queued{};
            while (x.xCheckTypedWindowEvent(display, ToWindow(window), type, &queued) != 0)
            {
            }
        }
    return true;
#else
    (void)window;
    (void)parent;
    return false;
#endif
}

bool WindowExists(void* window)
{
#if JUCE_LINUX || JUCE_BSD
    if (window == nullptr)
        return false;
    ::Display* display = ToolkitDisplay();
    if (display == nullptr)
        return false;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    const ScopedXErrorTrap trap(display);
    XWindowAttributes attributes{};
    return juce::X11Symbols::getInstance()->xGetWindowAttributes(
               display, ToWindow(window), &attributes) != 0 &&
           !trap.Failed();
#else
    (void)window;
    return false;
#endif
}

} // namespace Norvane::WrapperLib
