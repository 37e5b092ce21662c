/*
 * Carries one client connection as a state machine over a non-blocking socket, so that reading and
 * sending do not wait for a slow client unless a deadline is given. ReadStep collects a frame over
 * as many calls as it takes, and HandleFrame passes it to the handler. Replies go out through
 * WriteFrame and SendPending, and ContinueSend sends what the socket did not take at first. mState
 * records how far this has come, and the server polls accordingly. A deferred answer stops further
 * reading until Reply has run.
 */
#include "ipc/SocketSession.h"

#include "ipc/SocketFrame.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace Norvane::IPC {

namespace {

bool WouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

} // namespace

SocketSession::SocketSession(std::int64_t id, std::string serverName, IMessageServer::MessageHandler handler,
                             int listeningSocket, const Limits& limits)
    : mId(id), mServerName(std::move(serverName)), mHandler(std::move(handler)), mLimits(limits)
{
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    const int socket = accept4(listeningSocket, reinterpret_cast<sockaddr*>(&address), &length,
                               SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (socket < 0)
        return;
    // When the system tells no uid the optional is empty, which is unequal to any uid, so that
    // peer is closed too.
    if (GetPeerUid(socket) != mLimits.mPeerUid)
    {
        ::close(socket);
        return;
    }
    mSocket = socket;
    mState = kIdle;
    mLastActivity = Clock::now();
}

SocketSession::~SocketSession()
{
    Close();
}

void SocketSession::Close()
{
    if (mState != kClosed && mSocket >= 0)
    {
        ::close(mSocket);
        mSocket = -1;
    }
    mState = kClosed;
}

bool SocketSession::HasStalledFrame(Clock::time_point now, std::chrono::milliseconds timeout) const
{
    // mFrameStart is set at the first byte and not moved by later ones: with a time-out of 5 s, a
    // client still sending one byte a second is closed all the same.
    return (mState == kReadingLength || mState == kReadingBody) && now - mFrameStart > timeout;
}

void SocketSession::ReadStep()
{
    if (mAwaitingLateReply)
        return;
    for (int frames = 0; frames < mLimits.mMaxFramesPerStep; ++frames)
        if (!ReadOneFrame())
            return;
}

bool SocketSession::ReadOneFrame()
{
    if (mState == kIdle)
    {
        mState = kReadingLength;
        mByteCount = 4;
        mLengthBytesRead = 0;
        mReceiveBuffer.clear();
    }
    if (mState == kReadingLength)
    {
        while (mLengthBytesRead < 4)
        {
            const ssize_t got = ::recv(mSocket, mReadBuffer.data() + mLengthBytesRead, 4 - mLengthBytesRead, 0);
            if (got < 0 && WouldBlock(errno))
            {
                // No byte has come, so no frame has begun; back in kIdle the session can take
                // notifications or be evicted, and is not timed.
                if (mLengthBytesRead == 0)
                    mState = kIdle;
                return false;
            }
            if (got <= 0)
            {
                Close();
                return false;
            }
            if (mLengthBytesRead == 0)
                mFrameStart = Clock::now();
            mLengthBytesRead += static_cast<std::uint32_t>(got);
        }
        mByteCount = ReadLength(mReadBuffer.data());
        // An empty frame is malformed; an oversized one is refused before a byte of it is kept.
        if (mByteCount == 0 || mByteCount > mLimits.mMaxFrameSize)
        {
            Close();
            return false;
        }
        mState = kReadingBody;
    }
    if (mState != kReadingBody)
        return false;
    while (mByteCount > 0)
    {
        // Limited to this frame, so that no byte of the next one is taken: a body of 2500 bytes is
        // read in pieces of at most 1024, 1024 and 452.
        const std::size_t chunk = std::min<std::size_t>(mByteCount, mReadBuffer.size());
        const ssize_t got = ::recv(mSocket, mReadBuffer.data(), chunk, 0);
        if (got < 0 && WouldBlock(errno))
            return false;
        if (got <= 0)
        {
            Close();
            return false;
        }
        mReceiveBuffer.append(reinterpret_cast<const char*>(mReadBuffer.data()), static_cast<std::size_t>(got));
        mByteCount -= static_cast<std::uint32_t>(got);
    }
    HandleFrame();
    mLastActivity = Clock::now();
    // If the reply did not go out whole, kSending must stay, or the rest in mSendBuffer would not
    // be sent.
    if (mState == kClosed || mState == kSending)
        return false;
    mState = kIdle;
    // A frame already read behind a deferred answer would be answered first.
    return !mAwaitingLateReply;
}

void SocketSession::HandleFrame()
{
    std::optional<SocketFrame> frame = ParseFrame(mReceiveBuffer);
    mReceiveBuffer.clear();
    // Notifications go from the server to its clients only: a client that sends one is no client
    // of ours, and its text is never run as a request.
    if (!frame || frame->mNotification)
    {
        Close();
        return;
    }
    mPeerName = std::move(frame->mSource);
    mReplyWanted = frame->mReplyWanted;
    if (mHandler)
        mHandler(shared_from_this(), frame->mBody, frame->mReplyWanted);
}

bool SocketSession::Reply(const std::string& text)
{
    // The flag is cleared before writing, so one request gets one reply. The result says that a
    // reply was due, not that it arrived.
    if (!mReplyWanted)
        return false;
    mReplyWanted = false;
    mAwaitingLateReply = false;
    WriteFrame("message", text);
    return true;
}

void SocketSession::DeferReply()
{
    if (mReplyWanted)
        mAwaitingLateReply = true;
}

void SocketSession::WriteFrame(std::string_view key, const std::string& text,
                               std::optional<std::chrono::steady_clock::time_point> deadline)
{
    if (mState == kClosed)
        return;
    // Replaces the buffer, so no earlier frame may still be partly unsent.
    mSendBuffer = BuildServerFrame(mServerName, key, text);
    mSent = 0;
    mState = kSending;
    SendPending(deadline);
}

void SocketSession::ContinueSend()
{
    if (mState == kSending)
        SendPending(std::nullopt);
}

void SocketSession::FinishSend(std::chrono::steady_clock::time_point deadline)
{
    if (mState == kSending)
        SendPending(deadline);
}

bool SocketSession::SendPending(std::optional<std::chrono::steady_clock::time_point> deadline)
{
    while (mSent < mSendBuffer.size())
    {
        // MSG_NOSIGNAL turns a lost peer into an error return; SIGPIPE would by default end the
        // process.
        const ssize_t sent = ::send(mSocket, mSendBuffer.data() + mSent, mSendBuffer.size() - mSent, MSG_NOSIGNAL);
        if (sent < 0 && WouldBlock(errno))
        {
            // True means here that the session is still open. mSent keeps the place: of 5000 bytes
            // with 3000 taken, ContinueSend goes on with the last 2000.
            if (!deadline)
                return true;
            if (std::chrono::steady_clock::now() >= *deadline)
            {
                Close();
                return false;
            }
            // Waits in slices of 5 ms, so the deadline is checked again soon even if the socket
            // stays full.
            pollfd writable{mSocket, POLLOUT, 0};
            ::poll(&writable, 1, 5);
            continue;
        }
        if (sent <= 0)
        {
            Close();
            return false;
        }
        mSent += static_cast<std::size_t>(sent);
    }
    mSendBuffer.clear();
    mSent = 0;
    mState = kIdle;
    mLastActivity = Clock::now();
    return true;
}

} // namespace Norvane::IPC
