#pragma once

#include "ipc/IMessageClient.h"
#include "ipc/SocketFolder.h"
#include "ipc/SocketFrame.h"

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace Norvane::IPC {

// The client of a SocketServer. A reader thread of its own does all socket reads and writes and
// calls the notification handler; the caller's operations hand it work and wait for the result.
//
// It talks only to a server of its own user: a socket served by another uid is left before a byte
// is sent, and the connection fails with a message that says so (a stranger could otherwise read
// the commands, paths included, and answer in the instrument's place).
//
// Threads: one caller at a time (any thread) and the reader thread. The notification handler runs
// on the reader thread and must not call this client's waiting operations.
class SocketClient final : public IMessageClient
{
public:
    struct Options
    {
        // Where the server's socket lives; none means the folder of the user this process runs as.
        std::optional<SocketFolder> mFolder;
        // The uid the server must run as; none means the folder's owner.
        std::optional<uid_t> mServerUid;
    };

    SocketClient(std::string name, std::string serverName, NotificationHandler onNotification, unsigned timeoutMs,
                 bool connectNow)
        : SocketClient(std::move(name), std::move(serverName), std::move(onNotification), timeoutMs, connectNow,
                       Options{})
    {
    }
    SocketClient(std::string name, std::string serverName, NotificationHandler onNotification, unsigned timeoutMs,
                 bool connectNow, Options options);
    ~SocketClient() override;

    IPCErrorCode SendMessage(const std::string& message, bool ensureConnection) override;
    IPCErrorCode SendRequest(const std::string& message, bool ensureConnection) override;
    // A reply that has not begun within the time-out gives code 3 and an empty reply.
    IPCErrorCode WaitForReply(std::string& reply) override;
    std::pair<IPCErrorCode, bool> EnsureConnected() override;
    IPCErrorCode Reconnect() override;

private:
    IPCErrorCode Send(const std::string& message, bool ensureConnection, bool replyWanted);
    void HandOver(const std::string& message, bool replyWanted);
    IPCErrorCode Connect();
    void CloseSocket();
    void Wake();
    void ReaderLoop();
    IPCErrorCode WriteFrame(const std::string& frame);
    // Never waits when nothing has arrived: gotFrame stays false then.
    IPCErrorCode ReadFrame(SocketFrame& frame, bool& gotFrame);
    IPCErrorCode AwaitReply();
    void Drain();
    // Waits up to 50 ms for the socket to be readable (or writable).
    void WaitForSocket(bool writable) const;
    bool ReadExactly(unsigned char* target, std::size_t count, std::chrono::steady_clock::time_point start,
                     IPCErrorCode& error, bool mayGiveUpAtStart);

    SocketFolder mFolder;
    std::string mSocketPath;
    uid_t mServerUid = 0;
    std::atomic<int> mSocket{-1};
    int mWakeWrite = -1;
    int mWakeRead = -1;
    std::chrono::milliseconds mTimeout;
    NotificationHandler mOnNotification;
    std::string mOutgoingSource;
    std::string mOutgoingMessage;
    bool mReplyWanted = false;
    std::atomic<bool> mSendPending{false};
    std::string mReplyText;
    std::atomic<bool> mStop{false};
    std::promise<IPCErrorCode> mPromise;
    std::future<IPCErrorCode> mPending;
    std::mutex mClientLock;
    std::mutex mSocketLock;
    std::atomic<bool> mClosing{false};
    std::thread mReader;
};

} // namespace Norvane::IPC
