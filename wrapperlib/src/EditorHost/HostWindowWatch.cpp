#include "EditorHost/HostWindowWatch.h"

#include <juce_events/juce_events.h>

#if JUCE_LINUX || JUCE_BSD
#include <X11/Xlib.h>
#endif

#include <cstdint>
#include <vector>

namespace Norvane::WrapperLib {

#if JUCE_LINUX || JUCE_BSD

struct HostWindowWatch::Connection
{
    ::Display* mDisplay = nullptr;
    ::Window mWindow = 0;
    // The windows whose structure events are selected: the host's window and those above it, and
    // the root last (always mapped: only its size matters).
    std::vector<::Window> mSelected;

    ~Connection()
    {
        if (mDisplay != nullptr)
            XCloseDisplay(mDisplay);
    }

    // The window, every window above it below the root, and the root; empty when the window is gone.
    std::vector<::Window> Chain() const
    {
        std::vector<::Window> chain;
        ::Window window = mWindow;
        while (window != 0)
        {
            ::Window root = 0;
            ::Window parent = 0;
            ::Window* children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(mDisplay, window, &root, &parent, &children, &count) == 0)
                return {};
            if (children != nullptr)
                XFree(children);
            chain.push_back(window);
            if (window == root)
                break;
            window = parent;
        }
        return chain;
    }

    // Selects the chain as it stands now: a window moved under another parent has new ancestors.
    bool SelectChain()
    {
        for (const ::Window window : mSelected)
            XSelectInput(mDisplay, window, NoEventMask);
        mSelected = Chain();
        for (const ::Window window : mSelected)
            XSelectInput(mDisplay, window, StructureNotifyMask);
        XFlush(mDisplay);
        return !mSelected.empty();
    }
};

HostWindowWatch::HostWindowWatch(std::function<void(Change)> onChange) : mOnChange(std::move(onChange)) {}

HostWindowWatch::~HostWindowWatch()
{
    Stop();
}

bool HostWindowWatch::Watch(void* hostWindow)
{
    Stop();
    if (hostWindow == nullptr)
        return false;
    auto connection = std::make_shared<Connection>();
    connection->mDisplay = XOpenDisplay(nullptr);
    if (connection->mDisplay == nullptr)
        return false;
    connection->mWindow = static_cast<::Window>(reinterpret_cast<std::uintptr_t>(hostWindow));
    if (!connection->SelectChain())
        return false;
    const int fd = ConnectionNumber(connection->mDisplay);
    mConnection = std::move(connection);
    // The toolkit calls each descriptor's callback it found ready in one turn, even one that an
    // earlier callback of the turn unregistered: the watch is reached only while this connection is
    // still its own.
    juce::LinuxEventLoop::registerFdCallback(fd, [this, weak = std::weak_ptr<Connection>(mConnection)](int) {
        if (const std::shared_ptr<Connection> live = weak.lock())
            OnEvents(*live);
    });
    return true;
}

void HostWindowWatch::Stop()
{
    if (mConnection == nullptr)
        return;
    juce::LinuxEventLoop::unregisterFdCallback(ConnectionNumber(mConnection->mDisplay));
    mConnection.reset();
}

bool HostWindowWatch::IsWatching() const
{
    return mConnection != nullptr;
}

void HostWindowWatch::OnEvents(Connection& connection)
{
    ::Display* display = connection.mDisplay;
    bool showing = false;
    bool placed = false;
    bool reparented = false;
    // Everything the server sent is read, so the descriptor rests until it sends more.
    while (XPending(display) > 0)
    {
        XEvent event{};
        XNextEvent(display, &event);
        showing = showing || event.type == MapNotify || event.type == UnmapNotify || event.type == ReparentNotify ||
                  event.type == DestroyNotify;
        placed = placed || event.type == ConfigureNotify || event.type == GravityNotify;
        reparented = reparented || event.type == ReparentNotify;
    }
    if (reparented)
        connection.SelectChain();
    if (!mOnChange)
        return;
    // The callback may stop this watch: nothing of it is used after.
    if (showing)
        mOnChange(Change::kShowing);
    else if (placed)
        mOnChange(Change::kPlacement);
}

#else

struct HostWindowWatch::Connection
{
};

HostWindowWatch::HostWindowWatch(std::function<void(Change)> onChange) : mOnChange(std::move(onChange)) {}
HostWindowWatch::~HostWindowWatch() = default;
bool HostWindowWatch::Watch(void*) { return false; }
void HostWindowWatch::Stop() {}
bool HostWindowWatch::IsWatching() const { return false; }
void HostWindowWatch::OnEvents(Connection&) {}

#endif

} // namespace Norvane::WrapperLib
