// The toolkit's X11 declarations are only visible with this switch, so this file compiles on its own.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "VST3/HostWindowViewable.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Norvane::WrapperLib {

// Answers true whenever the state cannot be found out, so only a window known to be hidden gives
// false.
bool IsHostWindowViewable(void* parentWindow)
{
#if JUCE_LINUX || JUCE_BSD
    if (parentWindow == nullptr)
        return true;
    // Takes the toolkit's existing connection and does not open one just for this question.
    juce::XWindowSystem* system = juce::XWindowSystem::getInstanceWithoutCreating();
    ::Display* display = system != nullptr ? system->getDisplay() : nullptr;
    if (display == nullptr)
        return true;
    XWindowAttributes attributes{};
    // Held until the return, because other threads may use the same display connection.
    juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto window = static_cast<::Window>(reinterpret_cast<std::uintptr_t>(parentWindow));
    if (juce::X11Symbols::getInstance()->xGetWindowAttributes(display, window, &attributes) == 0)
        return true;
    // IsViewable means that the window and all its ancestors are mapped. A mapped window inside an
    // unmapped parent does not count.
    return attributes.map_state == IsViewable;
#else
    (void)parentWindow;
    return true;
#endif
}

// Gives the position of the window's top left corner on the root window, or nothing when it cannot
// be determined.
std::optional<std::pair<int, int>> GetWindowScreenPosition(void* window)
{
#if JUCE_LINUX || JUCE_BSD
    if (window == nullptr)
        return std::nullopt;
    juce::XWindowSystem* system = juce::XWindowSystem::getInstanceWithoutCreating();
    ::Display* display = system != nullptr ? system->getDisplay() : nullptr;
    if (display == nullptr)
        return std::nullopt;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto handle = static_cast<::Window>(reinterpret_cast<std::uintptr_t>(window));
    int x = 0;
    int y = 0;
    ::Window child = 0;
    // Translates the window's own point (0, 0) into root coordinates, which also accounts for any
    // parents in between. A result of zero means the two windows are on different screens.
    if (juce::X11Symbols::getInstance()->xTranslateCoordinates(
            display, handle, juce::X11Symbols::getInstance()->xDefaultRootWindow(display), 0, 0, &x, &y, &child) == 0)
        return std::nullopt;
    return std::make_pair(x, y);
#else
    (void)window;
    return std::nullopt;
#endif
}

// The alpha byte of argb is ignored. Without a window, a display or a visual, nothing happens.
void SetHostWindowBackground(void* parentWindow, std::uint32_t argb)
{
#if JUCE_LINUX || JUCE_BSD
    if (parentWindow == nullptr)
        return;
    juce::XWindowSystem* system = juce::XWindowSystem::getInstanceWithoutCreating();
    ::Display* display = system != nullptr ? system->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto window = static_cast<::Window>(reinterpret_cast<std::uintptr_t>(parentWindow));
    XWindowAttributes attributes{};
    if (juce::X11Symbols::getInstance()->xGetWindowAttributes(display, window, &attributes) == 0 ||
        attributes.visual == nullptr)
        return;
    // A TrueColor visual's pixel is the colour's channels placed under its masks.
    const auto place = [](std::uint32_t channel, unsigned long mask) {
        // An empty mask would keep the loop below from ever finding a set bit.
        if (mask == 0)
            return 0ul;
        int shift = 0;
        while (((mask >> shift) & 1ul) == 0)
            ++shift;
        // The mask moved down to bit 0 is the channel's highest value. For mask 0xF800 the shift
        // is 11 and top is 31, so channel 128 becomes 128 * 31 / 255 = 15, placed as 0x7800.
        const unsigned long top = mask >> shift;
        return ((static_cast<unsigned long>(channel) * top / 255ul) << shift) & mask;
    };
    const Visual& visual = *attributes.visual;
    const unsigned long pixel = place((argb >> 16) & 0xFF, visual.red_mask) | place((argb >> 8) & 0xFF, visual.green_mask) |
                                place(argb & 0xFF, visual.blue_mask);
    // The toolkit's table of X11 calls has none for a window's background: these come from the
    // library the plug-in links, the one the toolkit loaded.
    XSetWindowBackground(display, window, pixel);
    // Setting the background does not repaint the window; clearing it makes the new colour show.
    XClearWindow(display, window);
    // Sends the buffered requests now, without waiting for the server to process them.
    XFlush(display);
#else
    (void)parentWindow;
    (void)argb;
#endif
}

} // namespace Norvane::WrapperLib
