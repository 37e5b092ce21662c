#pragma once

#include "ipc/IMessageServer.h"
#include "ipc/SocketSession.h"

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::IPC {

// The local-socket server: listens at "/tmp/Norvane." + name, serves every client on one thread
// of its own, and calls the handler for each frame, one at a time.
//
// Only the user that runs the server may talk to it: the socket file is made 0600 before it
// listens, each peer's uid is checked, and the lock file is opened without following links.
//
// Threads: the server's thread does all socket work and calls the handler. Any thread may call
// RunServer, Stop, the destructor, SendNotification, PostMessage and the queries.
class SocketServer final : public IMessageServer
{
public:
    struct Options
    {
        // The uid a peer must run as; none means the uid this process runs as.
        std::optional<uid_t> mPeerUid;
        unsigned mMaxSessions = 16;
        std::uint32_t mMaxFrameSize = 0; // 0: kMaxServerFrameSize
        // The notifications still queued at shutdown are given this long, then dropped.
        std::chrono::milliseconds mShutdownFlushBound{500};
    };

    explicit SocketServer(const std::string& name) : SocketServer(name, Options{}) {}
    SocketServer(const std::string& name, Options options);
    ~SocketServer() override;

    void SetThreadName(const std::string& name) override;
    void RunServer(const MessageHandler& handler) override;
    bool IsRunning() const override;
    void Stop() override;
    void SendNotification(std::shared_ptr<Session> session, const std::string& text) override;
    bool HasPendingNotifications() override;
    bool IsListening() override { return mListeningSocket.load() >= 0; }
    unsigned GetSessionCount() override;
    void PostMessage(const std::string& source, const std::string& message) override;

    const std::string& GetSocketPath() const { return mSocketPath; }

private:
    void RunLoop();
    void SetUpListeningSocket();
    void CloseListeningSocket();
    void DeliverPostedMessages();
    // Without a deadline a busy session keeps its notification for a later pass; with one the
    // session is given until then.
    void FlushNotifications(std::optional<std::chrono::steady_clock::time_point> deadline);
    void ServePass();
    void AcceptSession();
    bool IsSessionListed(const SocketSession* session);

    std::string mSocketPath;
    std::string mLockPath;
    Options mOptions;
    SocketSession::Limits mLimits;
    std::string mThreadName;
    std::atomic<int> mListeningSocket{-1};
    int mLockFile = -1;
    MessageHandler mHandler;
    std::vector<std::shared_ptr<SocketSession>> mSessions;
    std::mutex mSessionsLock;
    std::list<std::pair<std::weak_ptr<Session>, std::string>> mNotifications;
    std::mutex mNotificationLock;
    std::deque<std::pair<std::string, std::string>> mPosted;
    std::mutex mPostedLock;
    std::uint64_t mSessionCounter = 0;
    std::atomic<bool> mStop{false};
    // A run task exists (read by other threads; the task itself is RunServer's and Stop's).
    std::atomic<bool> mHasRunTask{false};
    std::atomic<bool> mStarted{false};
    std::future<void> mRunTask;
    // Serialises RunServer, Stop and the destructor.
    std::mutex mControlLock;
};

} // namespace Norvane::IPC
