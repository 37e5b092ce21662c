#pragma once

#include <functional>
#include <memory>

namespace Norvane::WrapperLib {

// Hears what may change whether and where the host's window that holds the editor shows, so that the
// editor need not ask twice a second. A connection of its own to the X server selects the structure
// events of the window and of every window above it (a window can be seen only while each of them
// is mapped), and of the screen's root (its size changes with the screen's): a map, an unmap, a move
// to another parent or the end of any of them calls onChange with kShowing, which asks the server
// again (IsHostWindowViewable); a move or a resize of one of them, or of the screen, calls it with
// kPlacement. The connection's descriptor is served by the toolkit's event loop (on the host's run
// loop where the host offers one), so nothing ticks while nothing changes.
//
// Thread: the message thread (onChange is called there too).
class HostWindowWatch
{
public:
    enum class Change
    {
        kShowing,
        kPlacement
    };

    explicit HostWindowWatch(std::function<void(Change)> onChange);
    ~HostWindowWatch();
    HostWindowWatch(const HostWindowWatch&) = delete;
    HostWindowWatch& operator=(const HostWindowWatch&) = delete;

    // Starts hearing the window and its ancestors (again, if it heard another). False, hearing
    // nothing, where there is no X server to connect to or no such window: the caller then polls.
    bool Watch(void* hostWindow);
    void Stop();
    bool IsWatching() const;

private:
    struct Connection;
    void OnEvents(Connection& connection);

    std::function<void(Change)> mOnChange;
    // Shared with the toolkit's descriptor callback, which holds it weakly: the toolkit may still
    // call it in the same turn of its loop after the watch stopped or went.
    std::shared_ptr<Connection> mConnection;
};

} // namespace Norvane::WrapperLib
