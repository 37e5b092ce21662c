#pragma once

#include "ipc/SocketFolder.h"
#include "ipc/SocketFrame.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::IPC::Testing {

// Each test's own server name: the user's console folder is shared by every program of the user.
inline std::string UniqueServerName(const std::string& stem)
{
    static int counter = 0;
    return "tarsel-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" + stem;
}

// A user id of nobody on this machine's test runs, for files and servers of "another user".
inline constexpr uid_t kStrangerUid = 65534;

// A raw connection to a server, as a foreign client would open it. Reads wait at most 5 s, so a
// server that neither answers nor closes fails the test instead of hanging it.
class RawConnection
{
public:
    explicit RawConnection(const std::string& serverName)
        : RawConnection(serverName, SocketFolder::ForCurrentUser())
    {
    }
    RawConnection(const std::string& serverName, const SocketFolder& folder)
    {
        mSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        socklen_t length = 0;
        const sockaddr_un address = MakeSocketAddress(folder.SocketPath(serverName), length);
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

// A server of another user, in a child process: it binds a socket open to everyone at path, takes
// on uid (which needs root), listens, sends a forged reply to the first client at once and then
// counts the bytes that client sends until it leaves. The child makes system calls only: the
// test program may have threads.
class ForeignServer
{
public:
    ForeignServer(const std::string& path, uid_t uid, const std::string& forgedReply)
    {
        if (::pipe(mReady) != 0 || ::pipe(mReport) != 0)
            return;
        socklen_t length = 0;
        const sockaddr_un address = MakeSocketAddress(path, length);
        ::unlink(path.c_str());
        mPath = path;
        mChild = ::fork();
        if (mChild == 0)
            Serve(address, length, path, uid, forgedReply);
        char byte = 0;
        mListening = mChild > 0 && ::read(mReady[0], &byte, 1) == 1;
    }
    ~ForeignServer()
    {
        if (mChild > 0)
        {
            ::kill(mChild, SIGKILL);
            ::waitpid(mChild, nullptr, 0);
        }
        for (int end : {mReady[0], mReady[1], mReport[0], mReport[1]})
            if (end >= 0)
                ::close(end);
        if (!mPath.empty())
            ::unlink(mPath.c_str());
    }
    ForeignServer(const ForeignServer&) = delete;
    ForeignServer& operator=(const ForeignServer&) = delete;

    bool IsListening() const { return mListening; }

    // The bytes the first client sent before it left; none when no client came and left in time.
    std::optional<long> BytesReceived()
    {
        pollfd report{mReport[0], POLLIN, 0};
        long total = -1;
        if (::poll(&report, 1, 10000) != 1 || ::read(mReport[0], &total, sizeof(total)) != sizeof(total))
            return std::nullopt;
        return total;
    }

private:
    [[noreturn]] void Serve(const sockaddr_un& address, socklen_t length, const std::string& path, uid_t uid,
                            const std::string& forgedReply)
    {
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (socket < 0 || ::bind(socket, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
            ::chmod(path.c_str(), 0777) != 0 || ::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0 ||
            ::listen(socket, 3) != 0 || ::write(mReady[1], "r", 1) != 1)
            ::_exit(1);
        const int client = ::accept(socket, nullptr, nullptr);
        ::send(client, forgedReply.data(), forgedReply.size(), MSG_NOSIGNAL);
        long total = 0;
        char buffer[256];
        for (ssize_t got = 0; (got = ::recv(client, buffer, sizeof(buffer), 0)) > 0;)
            total += got;
        [[maybe_unused]] const ssize_t written = ::write(mReport[1], &total, sizeof(total));
        ::_exit(0);
    }

    int mReady[2] = {-1, -1};
    int mReport[2] = {-1, -1};
    pid_t mChild = -1;
    bool mListening = false;
    std::string mPath;
};

} // namespace Norvane::IPC::Testing
