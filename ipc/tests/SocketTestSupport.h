#pragma once

#include "ipc/SocketFrame.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::IPC::Testing {

// The lock files a server leaves behind by design, removed when the test program ends.
class LockFileSweeper
{
public:
    ~LockFileSweeper()
    {
        for (const std::string& name : mNames)
            ::unlink((MakeSocketPath(name) + ".lock").c_str());
    }
    void Add(const std::string& name) { mNames.push_back(name); }

private:
    std::vector<std::string> mNames;
};

// Each test's own server name: the socket path is fixed under /tmp.
inline std::string UniqueServerName(const std::string& stem)
{
    static int counter = 0;
    static LockFileSweeper sweeper;
    std::string name = "tarsel-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" + stem;
    sweeper.Add(name);
    return name;
}

// A raw connection to a server, as a foreign client would open it. Reads wait at most 5 s, so a
// server that neither answers nor closes fails the test instead of hanging it.
class RawConnection
{
public:
    explicit RawConnection(const std::string& serverName)
    {
        mSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        socklen_t length = 0;
        const sockaddr_un address = MakeSocketAddress(MakeSocketPath(serverName), length);
        mConnected = ::connect(mSocket, reinterpret_cast<const sockaddr*>(&address), length) == 0;
        timeval timeout{5, 0};
        ::setsockopt(mSocket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    }
    ~RawConnection() { ::close(mSocket); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool IsConnected() const { return mConnected; }

    bool SendBytes(const std::string& bytes)
    {
        return ::send(mSocket, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

    // The body of the next frame; none when the server closed the connection (or 5 s passed).
    std::optional<std::string> ReadFrame()
    {
        unsigned char lengthBytes[4];
        if (!ReadExactly(lengthBytes, 4))
            return std::nullopt;
        std::string text(ReadLength(lengthBytes), '\0');
        if (!ReadExactly(reinterpret_cast<unsigned char*>(text.data()), text.size()))
            return std::nullopt;
        return text;
    }

    // True when the server closed the connection (end of stream or reset).
    bool WaitForClose()
    {
        char byte = 0;
        const ssize_t got = ::recv(mSocket, &byte, 1, 0);
        return got == 0 || (got < 0 && errno == ECONNRESET);
    }

private:
    bool ReadExactly(unsigned char* target, std::size_t count)
    {
        std::size_t got = 0;
        while (got < count)
        {
            const ssize_t n = ::recv(mSocket, target + got, count - got, 0);
            if (n <= 0)
                return false;
            got += static_cast<std::size_t>(n);
        }
        return true;
    }

    int mSocket = -1;
    bool mConnected = false;
};

// Something a test waits for, set by another thread.
template <class T>
class Awaited
{
public:
    void Set(T value)
    {
        std::lock_guard lock(mMutex);
        mValue = std::move(value);
        mChanged.notify_all();
    }
    std::optional<T> Wait()
    {
        std::unique_lock lock(mMutex);
        mChanged.wait_for(lock, std::chrono::seconds(5), [this] { return mValue.has_value(); });
        return mValue;
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::optional<T> mValue;
};

} // namespace Norvane::IPC::Testing
