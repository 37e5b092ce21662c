#pragma once

#include "ipc/IMessageServer.h"
#include "ipc/SocketFolder.h"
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

// The local-socket server: listens at "Norvane." + name in its user's console folder, serves every
// client on one thread of its own, and calls the handler for each frame, one at a time.
//
// Only the user that runs the server may talk to it: the folder is the user's own (0700, checked
// before each attempt to listen), the socket file is made 0600 before it listens, each peer's uid
// is checked, and the lock file is opened without following links. A refused folder, lock file or
// socket is logged once, and the server keeps trying as if the name were taken. The socket and the
// lock file go when the server stops.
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
        // Where the socket lives and whom that folder must belong to; none means the folder of the
        // user this process runs as.
        std::optional<SocketFolder> mFolder;
        // At the cap the session idle the longest is closed for a new one; when none is idle the
        // new connection is closed.
        unsigned mMaxSessions = 16;
        // A frame whose rest has not come this long after its first byte closes its session, so
        // that clients stalling in mid-frame cannot hold every session.
        std::chrono::milliseconds mFrameTimeout{5000};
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
    void SendLateReply(std::shared_ptr<Session> session, const std::string& text) override;
    bool HasPendingNotifications() override;
    bool IsListening() override { return mListeningSocket.load() >= 0; }
    unsigned GetSessionCount() override;
    void PostMessage(const std::string& source, const std::string& message) override;

    const std::string& GetSocketPath() const { return mSocketPath; }

private:
    void RunLoop();
    void SetUpListeningSocket();
    // Takes the lock of the name: the open lock file, or -1 (the reason in refusal).
    int TakeLock(std::string& refusal) const;
    // Logs a reason for not listening once, until the server listens again or another reason comes.
    void ReportRefusal(const std::string& reason);
    void CloseListeningSocket();
    void CloseStalledSessions();
    void DeliverPostedMessages();
    // Without a deadline a busy session keeps its notification for a later pass; with one the
    // session is given until then.
    void FlushNotifications(std::optional<std::chrono::steady_clock::time_point> deadline);
    void ServePass();
    void AcceptSession();
    // The slot of the session idle the longest, closed to make room; none when no session is idle.
    std::shared_ptr<SocketSession>* EvictOldestIdleSession();
    bool IsSessionListed(const SocketSession* session);

    Options mOptions;
    SocketFolder mFolder;
    std::string mSocketPath;
    std::string mLockPath;
    std::string mLastRefusal;
    SocketSession::Limits mLimits;
    std::string mThreadName;
    std::atomic<int> mListeningSocket{-1};
    int mLockFile = -1;
    MessageHandler mHandler;
    std::vector<std::shared_ptr<SocketSession>> mSessions;
    std::mutex mSessionsLock;
    struct Outgoing
    {
        std::weak_ptr<Session> mSession;
        std::string mText;
        // The late answer to the session's request rather than a notification.
        bool mReply = false;
    };
    std::list<Outgoing> mNotifications;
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
