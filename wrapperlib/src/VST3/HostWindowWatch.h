#pragma once

#include <functional>
#include <memory>

namespace Norvane::WrapperLib {

// Hears when the host's window that holds a hidden editor may have been shown again, so that the
// hidden editor need not ask twice a second. A connection of its own to the X server selects the
// structure events of the window and of every window above it (a window can be seen only while each
// of them is mapped): a map, an unmap or a move to another parent of any of them calls onChange,
// which asks the server again (IsHostWindowViewable). The connection's descriptor is served by the
// toolkit's event loop (on the host's run loop where the host offers one), so nothing ticks while
// the window stays hidden.
//
// Thread: the message thread (onChange is called there too).
class HostWindowWatch
{
public:
    explicit HostWindowWatch(std::function<void()> onChange);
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
    void OnEvents();

    std::function<void()> mOnChange;
    std::unique_ptr<Connection> mConnection;
};

} // namespace Norvane::WrapperLib
