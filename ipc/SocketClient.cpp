/*
 * Exchanges length-prefixed frames with a local socket server, handing work from the calling
 * thread to a reader thread. Send stores the message, a promise and a flag and wakes the reader;
 * the reader writes the frame, waits for a reply if one is wanted, and fulfils the promise that
 * SendMessage or WaitForReply waits on. mClientLock keeps connecting apart from an exchange in
 * progress, and mSocketLock keeps the descriptor open while the reader polls it. Between exchanges
 * the reader drains incoming frames and passes notifications to the handler. One request can be
 * outstanding at a time.
 */
#include "ipc/SocketClient.h"

#include "ipc/IPCConstants.h"
#include "stlutils/ThreadName.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace Norvane::IPC {

namespace {

constexpr int kPollMs = 50;

bool WouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

IPCErrorCode Error(IPCErrorCode::Code code)
{
    return IPCErrorCode(code);
}

} // namespace

SocketClient::SocketClient(std::string name, std::string serverName, NotificationHandler onNotification,
                           unsigned timeoutMs, bool connectNow, Options options)
    : IMessageClient(std::move(name), std::move(serverName)), mTimeout(timeoutMs),
      mOnNotification(std::move(onNotification))
{
    mFolder = options.mFolder.value_or(SocketFolder::ForCurrentUser());
    mSocketPath = mFolder.SocketPath(GetServerName());
    mServerUid = options.mServerUid.value_or(mFolder.mOwner);
    int ends[2] = {-1, -1};
    // Both ends are non-blocking: a full pipe cannot stall Wake, and the reader can empty it
    // without hanging. If no pipe is made the ends stay -1, and the 50 ms poll limit still brings
    // the reader round.
    if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0)
    {
        mWakeRead = ends[0];
        mWakeWrite = ends[1];
    }
    mReader = std::thread([this] { ReaderLoop(); });
    if (connectNow)
        EnsureConnected();
}

SocketClient::~SocketClient()
{
    mStop = true;
    Wake();
    // A request nobody waited for still holds a future. The reader answers it, at the latest on
    // its way out, so this wait ends before the join.
    if (mPending.valid())
        mPending.wait();
    mReader.join();
    if (mSocket.load() >= 0)
        CloseSocket();
    if (mWakeRead >= 0)
        ::close(mWakeRead);
    if (mWakeWrite >= 0)
        ::close(mWakeWrite);
}

IPCErrorCode SocketClient::SendMessage(const std::string& message, bool ensureConnection)
{
    IPCErrorCode result = Send(message, ensureConnection, false);
    if (!result.IsSuccess() || !mPending.valid())
        return result;
    std::future<IPCErrorCode> pending = std::move(mPending);
    return pending.get();
}

IPCErrorCode SocketClient::SendRequest(const std::string& message, bool ensureConnection)
{
    return Send(message, ensureConnection, true);
}

IPCErrorCode SocketClient::Send(const std::string& message, bool ensureConnection, bool replyWanted)
{
    // A request stays pending until WaitForReply collects it, even if its answer is already in; a
    // second send before that gets code 4.
    if (mPending.valid())
        return Error(IPCErrorCode::kRequestPending);
    if (ensureConnection)
    {
        const auto [result, attempted] = EnsureConnected();
        if (!result.IsSuccess())
            return result;
    }
    HandOver(message, replyWanted);
    return kNoError;
}

IPCErrorCode SocketClient::WaitForReply(std::string& reply)
{
    if (!mPending.valid())
        return Error(IPCErrorCode::kNoPendingRequest);
    std::future<IPCErrorCode> pending = std::move(mPending);
    IPCErrorCode result = pending.get();
    // Reading mReplyText needs no lock: the reader wrote it before fulfilling the promise that
    // get() waited for.
    reply = mReplyText;
    return result;
}

std::pair<IPCErrorCode, bool> SocketClient::EnsureConnected()
{
    std::lock_guard lock(mClientLock);
    const int socket = mSocket.load();
    if (socket >= 0)
    {
        // Peeking leaves the byte in place for the reader. Unread data or "would block" means the
        // connection is up; 0 means the server closed it, and that or another error leads to a new
        // connection.
        char byte = 0;
        const ssize_t got = ::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (got > 0 || (got < 0 && WouldBlock(errno)))
            return {kNoError, false};
    }
    return {Connect(), true};
}

IPCErrorCode SocketClient::Reconnect()
{
    std::lock_guard lock(mClientLock);
    return Connect();
}

void SocketClient::HandOver(const std::string& message, bool replyWanted)
{
    mPromise = std::promise<IPCErrorCode>();
    mPending = mPromise.get_future();
    mOutgoingSource = GetName();
    mOutgoingMessage = message;
    mReplyWanted = replyWanted;
    // The release store comes after the plain fields above and publishes them: the reader's
    // acquire exchange sees the flag only once they are complete.
    mSendPending.store(true, std::memory_order_release);
    Wake();
}

// Runs with mClientLock held, so the reader cannot start an exchange meanwhile. The new socket
// reaches mSocket only after the peer's uid matches.
IPCErrorCode SocketClient::Connect()
{
    if (mSocket.load() >= 0)
        CloseSocket();
    if (std::string refusal = mFolder.RefuseServerName(GetServerName()); !refusal.empty())
        return IPCErrorCode(IPCErrorCode::kConnectionFailed, "refused: " + refusal);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return Error(IPCErrorCode::kConnectionFailed);
    socklen_t length = 0;
    const sockaddr_un address = MakeSocketAddress(mSocketPath, length);
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), length) != 0)
    {
        ::close(socket);
        return Error(IPCErrorCode::kConnectionFailed);
    }
    // An unknown peer is an empty optional, which differs from every uid and is refused too.
    if (const std::optional<uid_t> peer = GetPeerUid(socket); peer != mServerUid)
    {
        ::close(socket);
        return IPCErrorCode(IPCErrorCode::kConnectionFailed,
                            "refused: " + mSocketPath + " is served by " +
                                (peer ? "uid " + std::to_string(*peer) : std::string("an unknown user")) +
                                ", not by uid " + std::to_string(mServerUid));
    }
    mSocket = socket;
    return kNoError;
}

void SocketClient::CloseSocket()
{
    // The reader may be in poll holding mSocketLock. The flag keeps it from starting another round
    // and the wake byte ends the current poll, so the lock comes free early. The reader also calls
    // this itself from its read and write steps, where it does not hold that lock.
    mClosing = true;
    Wake();
    std::lock_guard lock(mSocketLock);
    const int socket = mSocket.exchange(-1);
    if (socket >= 0)
        ::close(socket);
    mClosing = false;
}

void SocketClient::Wake()
{
    if (mWakeWrite < 0)
        return;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(mWakeWrite, &byte, 1);
}

void SocketClient::WaitForSocket(bool writable) const
{
    pollfd entry{mSocket.load(), static_cast<short>(writable ? POLLOUT : POLLIN), 0};
    ::poll(&entry, 1, kPollMs);
}

IPCErrorCode SocketClient::WriteFrame(const std::string& frame)
{
    const auto start = std::chrono::steady_clock::now();
    std::size_t sent = 0;
    while (sent < frame.size())
    {
        // MSG_NOSIGNAL turns a vanished server into an error return instead of a SIGPIPE. A
        // partial send resumes at sent: 60 of 100 bytes taken leaves 40 for the next round.
        const ssize_t count = ::send(mSocket.load(), frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (count < 0 && WouldBlock(errno))
        {
            WaitForSocket(true);
            if (std::chrono::steady_clock::now() - start > mTimeout)
            {
                // Part of the frame may already be out, so the next frame could not start at a
                // boundary on this connection.
                CloseSocket();
                return Error(IPCErrorCode::kTimedOut);
            }
            continue;
        }
        if (count <= 0)
        {
            CloseSocket();
            return Error(IPCErrorCode::kConnectionFailed);
        }
        sent += static_cast<std::size_t>(count);
    }
    return kNoError;
}

bool SocketClient::ReadExactly(unsigned char* target, std::size_t count, std::chrono::steady_clock::time_point start,
                               IPCErrorCode& error, bool mayGiveUpAtStart)
{
    std::size_t got = 0;
    while (got < count)
    {
        const ssize_t n = ::recv(mSocket.load(), target + got, std::min<std::size_t>(count - got, 1024), 0);
        if (n < 0 && WouldBlock(errno))
        {
            // Nothing has arrived: false with error untouched tells ReadFrame there is no frame,
            // not a failure. After the first byte the rest is waited for.
            if (got == 0 && mayGiveUpAtStart)
                return false;
            WaitForSocket(false);
            if (std::chrono::steady_clock::now() - start > mTimeout)
            {
                CloseSocket();
                error = Error(IPCErrorCode::kTimedOut);
                return false;
            }
            continue;
        }
        if (n <= 0)
        {
            CloseSocket();
            error = Error(IPCErrorCode::kConnectionFailed);
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    return true;
}

IPCErrorCode SocketClient::ReadFrame(SocketFrame& frame, bool& gotFrame)
{
    gotFrame = false;
    // One start time covers length and body, so both share a single time-out.
    const auto start = std::chrono::steady_clock::now();
    IPCErrorCode error = kNoError;
    unsigned char lengthBytes[4];
    if (!ReadExactly(lengthBytes, 4, start, error, true))
        return error;
    const std::uint32_t length = ReadLength(lengthBytes);
    if (length == 0)
        return kNoError;
    // A reply beyond the cap is not buffered: the connection is given up.
    if (length > kMaxClientFrameSize)
    {
        CloseSocket();
        return Error(IPCErrorCode::kMalformedFrame);
    }
    std::string text(length, '\0');
    if (!ReadExactly(reinterpret_cast<unsigned char*>(text.data()), length, start, error, false))
        return error;
    std::optional<SocketFrame> parsed = ParseFrame(text);
    if (!parsed)
        return Error(IPCErrorCode::kMalformedFrame);
    frame = std::move(*parsed);
    gotFrame = true;
    return kNoError;
}

// Notifications that arrive ahead of the reply go to the handler and the wait continues. The
// handler runs with mClientLock held, so calling EnsureConnected from it would deadlock.
IPCErrorCode SocketClient::AwaitReply()
{
    const auto start = std::chrono::steady_clock::now();
    for (;;)
    {
        SocketFrame frame;
        bool gotFrame = false;
        IPCErrorCode result = ReadFrame(frame, gotFrame);
        if (!result.IsSuccess())
            return result;
        if (!gotFrame)
            WaitForSocket(false);
        else if (!frame.mNotification)
        {
            mReplyText = std::move(frame.mBody);
            return kNoError;
        }
        else if (mOnNotification)
            mOnNotification(frame.mBody);
        if (mSocket.load() < 0)
            return Error(IPCErrorCode::kConnectionFailed);
        // A server that never begins its answer is reported, not taken for an empty answer.
        if (std::chrono::steady_clock::now() - start > mTimeout)
            return Error(IPCErrorCode::kTimedOut);
    }
}

// Frames that are not notifications are dropped here, since no one is waiting for a reply.
void SocketClient::Drain()
{
    for (;;)
    {
        if (mSocket.load() < 0)
            return;
        SocketFrame frame;
        bool gotFrame = false;
        if (!ReadFrame(frame, gotFrame).IsSuccess() || !gotFrame)
            return;
        if (frame.mNotification && mOnNotification)
            mOnNotification(frame.mBody);
    }
}

void SocketClient::ReaderLoop()
{
    stlutils::SetCurrentThreadName("SocketClient");
    while (!mStop.load())
    {
        if (mClosing.load())
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        bool framePending = false;
        {
            std::unique_lock lock(mClientLock);
            if (mSocket.load() < 0)
            {
                // Without a socket a handed-over message fails at once instead of leaving its
                // caller waiting.
                if (mSendPending.exchange(false, std::memory_order_acquire))
                {
                    std::promise<IPCErrorCode> promise = std::move(mPromise);
                    promise.set_value(Error(IPCErrorCode::kConnectionFailed));
                }
                lock.unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            if (mSendPending.exchange(false, std::memory_order_acquire))
            {
                // Taken into a local first: set_value lets the caller go on, and its next HandOver
                // replaces mPromise.
                std::promise<IPCErrorCode> promise = std::move(mPromise);
                const std::string frame = BuildClientFrame(mOutgoingSource, mReplyWanted, mOutgoingMessage);
                IPCErrorCode result = kNoError;
                if (mReplyWanted)
                {
                    mReplyText.clear();
                    result = WriteFrame(frame);
                    if (result.IsSuccess())
                        result = AwaitReply();
                }
                else
                    result = WriteFrame(frame);
                promise.set_value(result);
            }
            Drain();
            framePending = mSendPending.load();
        }
        if (framePending)
            continue;
        // Held through poll so that CloseSocket cannot close the descriptor, and the system reuse
        // its number, during the wait.
        std::lock_guard socketLock(mSocketLock);
        pollfd entries[2] = {{mSocket.load(), POLLIN, 0}, {mWakeRead, POLLIN, 0}};
        ::poll(entries, 2, kPollMs);
        if (mWakeRead >= 0)
        {
            char buffer[8];
            // Stale wake bytes would make later polls return at once; a short read or an error
            // ends the loop.
            while (::read(mWakeRead, buffer, sizeof(buffer)) == static_cast<ssize_t>(sizeof(buffer)))
            {
            }
        }
    }
    // A message handed over just before the stop still needs an answer, here code 4, or the
    // destructor's wait on mPending would never end.
    if (mSendPending.exchange(false, std::memory_order_acquire))
    {
        std::promise<IPCErrorCode> promise = std::move(mPromise);
        promise.set_value(Error(IPCErrorCode::kRequestPending));
    }
}

} // namespace Norvane::IPC
