/*
 * Runs a local-socket server on one thread that works in short passes: it sends queued
 * notifications and late replies, hands posted messages to the handler, then polls the listening
 * socket and the sessions. SendNotification, SendLateReply and PostMessage store an entry under a
 * lock, and a later pass picks it up. A lock file beside the socket decides which server owns the
 * name. While it cannot listen, the loop goes on and tries again. Stop ends the loop, which then
 * flushes the queue, drops the sessions and removes the files it holds.
 */
#include "ipc/SocketServer.h"

#include "CLog.h"
#include "ipc/IPCConstants.h"
#include "ipc/SocketFrame.h"
#include "stlutils/ThreadName.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <thread>

namespace Norvane::IPC {

namespace {

// Nothing wakes the poll when an entry is queued, so this wait also sets the usual delay: a
// notification queued just after a quiet poll began goes out about 50 ms later.
constexpr auto kPassWait = std::chrono::milliseconds(50);

// A file at path that another user owns is not ours to remove or reuse.
bool OwnedByAnotherUser(const std::string& path, uid_t owner)
{
    struct stat status{};
    return ::lstat(path.c_str(), &status) == 0 && status.st_uid != owner;
}

} // namespace

SocketServer::SocketServer(const std::string& name, Options options)
    : IMessageServer(name), mOptions(std::move(options)),
      mFolder(mOptions.mFolder.value_or(SocketFolder::ForCurrentUser())), mSocketPath(mFolder.SocketPath(name)),
      mLockPath(mSocketPath + ".lock")
{
    mLimits.mPeerUid = mOptions.mPeerUid.value_or(::geteuid());
    mLimits.mMaxFrameSize = mOptions.mMaxFrameSize != 0 ? mOptions.mMaxFrameSize : kMaxServerFrameSize;
    mSessions.reserve(5);
}

SocketServer::~SocketServer()
{
    Stop();
}

void SocketServer::SetThreadName(const std::string& name)
{
    if (!IsRunning())
        mThreadName = name;
}

bool SocketServer::IsRunning() const
{
    return mHasRunTask.load() && !mStop.load();
}

// Returns once the new thread has made its first attempt to listen, whether or not it succeeded;
// IsListening tells which. A call while the server runs does nothing, and the earlier handler
// stays.
void SocketServer::RunServer(const MessageHandler& handler)
{
    std::lock_guard control(mControlLock);
    if (IsRunning())
        return;
    if (mRunTask.valid())
        mRunTask.wait();
    mHasRunTask = false;
    mStarted = false;
    {
        std::lock_guard lock(mSessionsLock);
        mSessions.clear();
    }
    mSessionCounter = 0;
    // Cleared before the task starts: RunLoop would otherwise see the stop of the previous run and
    // skip its loop.
    mStop = false;
    mHandler = handler;
    mRunTask = std::async(std::launch::async, [this] { RunLoop(); });
    mHasRunTask = true;
    while (!mStarted.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Waits until RunLoop has flushed and cleaned up. The handler runs on the thread waited for, so it
// must not call this.
void SocketServer::Stop()
{
    std::lock_guard control(mControlLock);
    mStop = true;
    if (mRunTask.valid())
    {
        // get rethrows what RunLoop threw. It is dropped here because the destructor calls Stop
        // too, and an exception leaving a destructor ends the process.
        try
        {
            mRunTask.get();
        }
        catch (...)
        {
        }
    }
    mHasRunTask = false;
    mStarted = false;
}

void SocketServer::SendNotification(std::shared_ptr<Session> session, const std::string& text)
{
    if (!IsRunning() || !session)
        return;
    std::lock_guard lock(mNotificationLock);
    mNotifications.push_back({session, text, false});
}

void SocketServer::SendLateReply(std::shared_ptr<Session> session, const std::string& text)
{
    if (!IsRunning() || !session)
        return;
    std::lock_guard lock(mNotificationLock);
    mNotifications.push_back({session, text, true});
}

bool SocketServer::HasPendingNotifications()
{
    std::lock_guard lock(mNotificationLock);
    return !mNotifications.empty();
}

unsigned SocketServer::GetSessionCount()
{
    std::lock_guard lock(mSessionsLock);
    unsigned count = 0;
    for (const auto& session : mSessions)
        if (session && session->GetState() != SocketSession::kClosed)
            ++count;
    return count;
}

void SocketServer::PostMessage(const std::string& source, const std::string& message)
{
    if (!IsRunning())
        return;
    std::lock_guard lock(mPostedLock);
    mPosted.emplace_back(source, message);
}

void SocketServer::RunLoop()
{
    stlutils::SetCurrentThreadName(mThreadName.empty() ? "SocketServer" : mThreadName);
    SetUpListeningSocket();
    mStarted = true;
    while (!mStop.load())
    {
        // A failed attempt sleeps 50 ms here and 50 ms again below, so attempts come about 100 ms
        // apart.
        if (mListeningSocket.load() < 0)
        {
            SetUpListeningSocket();
            if (mListeningSocket.load() < 0)
                std::this_thread::sleep_for(kPassWait);
        }
        FlushNotifications(std::nullopt);
        // Comes before the second check for a listening socket, so posted messages reach the
        // handler even while another server holds the name.
        DeliverPostedMessages();
        if (mListeningSocket.load() < 0)
        {
            std::this_thread::sleep_for(kPassWait);
            continue;
        }
        ServePass();
        CloseStalledSessions();
    }
    // One deadline serves the whole queue: with the default 500 ms, a client that uses up 400
    // leaves 100 for the entries after it.
    FlushNotifications(std::chrono::steady_clock::now() + mOptions.mShutdownFlushBound);
    {
        std::lock_guard lock(mSessionsLock);
        mSessions.clear();
    }
    CloseListeningSocket();
}

// Each early return leaves mListeningSocket at -1, which makes RunLoop try again. The lock is
// taken before the old socket file is unlinked, because without it that file could belong to a
// server still running.
void SocketServer::SetUpListeningSocket()
{
    if (const SocketFolder::Verdict verdict = mFolder.Prepare(); verdict != SocketFolder::Verdict::kUsable)
    {
        ReportRefusal(mFolder.Describe(verdict));
        return;
    }
    if (const std::string refusal = mFolder.RefuseServerName(GetName()); !refusal.empty())
    {
        ReportRefusal(refusal);
        return;
    }
    std::string refusal;
    const int lockFile = TakeLock(refusal);
    if (lockFile < 0)
    {
        ReportRefusal(refusal);
        return;
    }
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    socklen_t addressLength = 0;
    const sockaddr_un address = MakeSocketAddress(mSocketPath, addressLength);
    ::unlink(mSocketPath.c_str());
    // Connections are refused until listen, so the mode is right before anyone can connect.
    if (socket < 0 || ::bind(socket, reinterpret_cast<const sockaddr*>(&address), addressLength) != 0 ||
        ::chmod(mSocketPath.c_str(), 0600) != 0 || ::listen(socket, 3) != 0)
    {
        ReportRefusal("cannot listen at " + mSocketPath + ": " + std::strerror(errno));
        if (socket >= 0)
            ::close(socket);
        ::unlink(mSocketPath.c_str());
        ::unlink(mLockPath.c_str());
        ::close(lockFile);
        return;
    }
    mLockFile = lockFile;
    mListeningSocket = socket;
    // A refusal was told: so is its end, once the socket takes connections.
    if (!mLastRefusal.empty())
        LogInfo("ipc", "The console " + GetName() + " serves at " + mSocketPath + "; before, it did not: " +
                           mLastRefusal + ".");
    mLastRefusal.clear();
}

int SocketServer::TakeLock(std::string& refusal) const
{
    // A link planted at the lock path is not followed, and a lock file or socket of another user
    // is left alone.
    const int lockFile = ::open(mLockPath.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    struct stat lockStatus{};
    if (lockFile < 0 || ::fstat(lockFile, &lockStatus) != 0 || lockStatus.st_uid != mFolder.mOwner ||
        !S_ISREG(lockStatus.st_mode) || OwnedByAnotherUser(mSocketPath, mFolder.mOwner))
    {
        refusal = "the lock file " + mLockPath + " or the socket " + mSocketPath + " is not this user's own file";
        if (lockFile >= 0)
            ::close(lockFile);
        return -1;
    }
    // The previous holder removes the file as it lets go: a lock taken on a file that is no longer
    // at the path guards nothing, and the next attempt opens the new one.
    struct stat pathStatus{};
    // Say the holder is stopping and this call opened its file, inode 10. Once the holder has
    // unlinked and closed it, flock succeeds on inode 10, but the path is empty or names inode 11,
    // so the attempt fails.
    if (::flock(lockFile, LOCK_EX | LOCK_NB) != 0 || ::stat(mLockPath.c_str(), &pathStatus) != 0 ||
        pathStatus.st_ino != lockStatus.st_ino || pathStatus.st_dev != lockStatus.st_dev)
    {
        refusal = "another instrument serves " + GetName() + " at " + mSocketPath;
        ::close(lockFile);
        return -1;
    }
    return lockFile;
}

void SocketServer::ReportRefusal(const std::string& reason)
{
    // At about ten attempts a second, the same line would otherwise be written each time.
    if (reason == mLastRefusal)
        return;
    mLastRefusal = reason;
    const std::string line = "The console " + GetName() + " does not serve: " + reason + ".";
    // The log is off in a release build unless configured: the one reason the console is
    // missing must reach the user anyway (written before the log line, which tests wait for).
    std::cerr << line << std::endl;
    LogError("ipc", line);
}

void SocketServer::CloseListeningSocket()
{
    const int socket = mListeningSocket.exchange(-1);
    if (socket >= 0)
        ::close(socket);
    // Only a server that holds the lock removes the files; one that never got it would delete the
    // socket of the server in use.
    if (mLockFile >= 0)
    {
        // Removed while still locked, so that nobody takes the lock of a file about to go.
        ::unlink(mSocketPath.c_str());
        ::unlink(mLockPath.c_str());
        ::close(mLockFile);
        mLockFile = -1;
    }
}

void SocketServer::DeliverPostedMessages()
{
    std::lock_guard lock(mPostedLock);
    for (const auto& [source, message] : mPosted)
        mHandler(std::make_shared<DummySession>(source), message, false);
    mPosted.clear();
}

// A session pushed out of its slot can live on through a pointer held elsewhere; being listed
// shows that it is still served. Takes mSessionsLock, so the caller must not hold it.
bool SocketServer::IsSessionListed(const SocketSession* session)
{
    std::lock_guard lock(mSessionsLock);
    for (const auto& listed : mSessions)
        if (listed.get() == session)
            return true;
    return false;
}

// Goes through the queue in order. Without a deadline, a session found busy stays busy for the
// rest of the pass, so its entries leave in the order they were queued.
void SocketServer::FlushNotifications(std::optional<std::chrono::steady_clock::time_point> deadline)
{
    std::lock_guard lock(mNotificationLock);
    for (auto entry = mNotifications.begin(); entry != mNotifications.end();)
    {
        std::shared_ptr<Session> session = entry->mSession.lock();
        auto* socketSession = dynamic_cast<SocketSession*>(session.get());
        if (!socketSession || !socketSession->IsRemote() || !IsSessionListed(socketSession))
        {
            entry = mNotifications.erase(entry);
            continue;
        }
        if (deadline)
            socketSession->FinishSend(*deadline);
        const int state = socketSession->GetState();
        // Writing in another state would do damage: in mid-send it would replace the unsent rest
        // in mSendBuffer, and in mid-read it would lose the place in the incoming frame.
        if (state == SocketSession::kIdle)
        {
            if (entry->mReply)
                socketSession->Reply(entry->mText);
            else
                socketSession->WriteFrame("notif", entry->mText, deadline);
            entry = mNotifications.erase(entry);
        }
        else if (state == SocketSession::kClosed || deadline)
            entry = mNotifications.erase(entry);
        else
            ++entry;
    }
}

// Called with mSessionsLock held. Takes the slot of a closed session first, then a new slot below
// the cap, then that of an idle session it evicts.
void SocketServer::AcceptSession()
{
    std::shared_ptr<SocketSession>* slot = nullptr;
    for (auto& entry : mSessions)
        if (!entry || entry->GetState() == SocketSession::kClosed)
        {
            slot = &entry;
            break;
        }
    if (!slot && mSessions.size() < mOptions.mMaxSessions)
        slot = &mSessions.emplace_back();
    if (!slot)
        slot = EvictOldestIdleSession();
    // Left in the backlog, the connection would keep the listening socket readable, and each poll
    // would return at once.
    if (!slot)
    {
        // Beyond the session cap a connection is accepted only to be closed.
        const int extra = ::accept4(mListeningSocket.load(), nullptr, nullptr, SOCK_CLOEXEC);
        if (extra >= 0)
            ::close(extra);
        return;
    }
    // The session's constructor does the accept. If that fails, the slot holds a closed session
    // and is free for the next connection.
    ++mSessionCounter;
    *slot = std::make_shared<SocketSession>(static_cast<std::int64_t>(mSessionCounter), GetName(), mHandler,
                                            mListeningSocket.load(), mLimits);
}

// A session that owes a late reply is also in kIdle, hence the extra test. With last activity at 3
// s, 1 s and 2 s, the second session is closed.
std::shared_ptr<SocketSession>* SocketServer::EvictOldestIdleSession()
{
    std::shared_ptr<SocketSession>* oldest = nullptr;
    for (auto& entry : mSessions)
        if (entry && entry->GetState() == SocketSession::kIdle && !entry->IsAwaitingLateReply() &&
            (!oldest || entry->GetLastActivity() < (*oldest)->GetLastActivity()))
            oldest = &entry;
    if (oldest)
        (*oldest)->Close();
    return oldest;
}

void SocketServer::CloseStalledSessions()
{
    const auto now = SocketSession::Clock::now();
    std::lock_guard lock(mSessionsLock);
    for (const auto& session : mSessions)
        if (session && session->HasStalledFrame(now, mOptions.mFrameTimeout))
            session->Close();
}

// Polls a snapshot without holding mSessionsLock, so that GetSessionCount does not wait for the
// poll; the copied pointers keep the sessions alive meanwhile.
void SocketServer::ServePass()
{
    std::vector<pollfd> polled;
    std::vector<std::shared_ptr<SocketSession>> polledSessions;
    {
        std::lock_guard lock(mSessionsLock);
        polled.push_back({mListeningSocket.load(), POLLIN, 0});
        for (const auto& session : mSessions)
        {
            if (!session)
                continue;
            const int state = session->GetState();
            if (state == SocketSession::kClosed)
                continue;
            // A session awaiting a deferred answer is not read (its client's next frames wait), but
            // a hang-up still tells (poll reports it whatever was asked).
            const short wanted = state == SocketSession::kSending ? POLLOUT
                                 : session->IsAwaitingLateReply() ? 0
                                                                  : POLLIN;
            polled.push_back({session->GetSocket(), wanted, 0});
            polledSessions.push_back(session);
        }
    }
    const int ready = ::poll(polled.data(), polled.size(), static_cast<int>(kPassWait.count()));
    if (ready <= 0)
        return;
    // Held while ReadStep runs the handler, so a handler must not call GetSessionCount, which
    // takes the same lock.
    std::lock_guard lock(mSessionsLock);
    for (std::size_t i = 0; i < polledSessions.size(); ++i)
    {
        SocketSession& session = *polledSessions[i];
        const short events = polled[i + 1].revents;
        if (events == 0 || session.GetState() == SocketSession::kClosed)
            continue;
        // A notification may still be on its way to a session that awaits its late reply; that
        // session goes on to ContinueSend.
        if (session.IsAwaitingLateReply() && session.GetState() != SocketSession::kSending)
        {
            if ((events & (POLLHUP | POLLERR)) != 0)
                session.Close();
            continue;
        }
        // A hang-up goes to ReadStep too: frames sent before it can still be read, and recv then
        // returns 0, which closes the session.
        if ((events & (POLLIN | POLLHUP | POLLERR)) != 0 && session.GetState() != SocketSession::kSending)
            session.ReadStep();
        else if ((events & (POLLOUT | POLLHUP | POLLERR)) != 0)
            session.ContinueSend();
    }
    // Accepted after the reads, so that a session whose frame has begun is not taken for idle.
    if ((polled[0].revents & POLLIN) != 0)
        AcceptSession();
}

} // namespace Norvane::IPC
