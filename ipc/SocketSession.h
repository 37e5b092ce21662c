#pragma once

#include "ipc/IMessageServer.h"

#include <sys/types.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Norvane::IPC {

// One accepted connection of a SocketServer. Everything but the constructor's caller runs on the
// server's thread; Reply is called from inside the handler, or by the server's thread for a late reply.
class SocketSession final : public IMessageServer::Session, public std::enable_shared_from_this<SocketSession>
{
public:
    using Clock = std::chrono::steady_clock;

    enum State : int
    {
        kIdle = 0,
        kReadingBody = 1,
        kReadingLength = 2,
        kSending = 3,
        kClosed = 4,
    };

    struct Limits
    {
        // The uid a peer must run as; a stranger is closed at once.
        uid_t mPeerUid = 0;
        std::uint32_t mMaxFrameSize = 0;
        // Frames handled per read step, so that one busy client cannot hold the server's thread.
        int mMaxFramesPerStep = 8;
    };

    // Accepts one connection from the listening socket; the session is closed from the start when
    // the accept fails or the peer is not the expected user.
    SocketSession(std::int64_t id, std::string serverName, IMessageServer::MessageHandler handler,
                  int listeningSocket, const Limits& limits);
    ~SocketSession() override;
    SocketSession(const SocketSession&) = delete;
    SocketSession& operator=(const SocketSession&) = delete;

    bool Reply(const std::string& text) override;
    void DeferReply() override;
    // A deferred answer is due: the client's next frames are not read until it has been sent.
    bool IsAwaitingLateReply() const { return mAwaitingLateReply; }
    bool IsRemote() override { return true; }
    std::string GetPeerName() override { return mPeerName; }
    std::int64_t GetId() override { return mId; }

    int GetState() const { return mState; }
    int GetSocket() const { return mSocket; }
    // When a frame last arrived whole or an answer left whole (or the session began).
    Clock::time_point GetLastActivity() const { return mLastActivity; }
    // A frame has begun to arrive and its rest has not come within the time-out.
    bool HasStalledFrame(Clock::time_point now, std::chrono::milliseconds timeout) const;

    // The socket is readable.
    void ReadStep();
    // The socket is writable while a frame is being sent.
    void ContinueSend();
    // Finishes a frame being sent, closing the session when the deadline passes first.
    void FinishSend(std::chrono::steady_clock::time_point deadline);
    // Writes a frame with key "message" or "notif". Without a deadline it returns as soon as the
    // socket would block (the server's thread finishes it); with one it retries until then and
    // closes the session when the deadline passes first.
    void WriteFrame(std::string_view key, const std::string& text,
                    std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);
    void Close();

private:
    // False when the session was closed.
    bool SendPending(std::optional<std::chrono::steady_clock::time_point> deadline);
    // One read step for one frame; true when a whole frame was handled and reading may go on.
    bool ReadOneFrame();
    void HandleFrame();

    std::int64_t mId;
    int mSocket = -1;
    int mState = kClosed;
    std::string mServerName;
    std::string mPeerName;
    IMessageServer::MessageHandler mHandler;
    Limits mLimits;
    bool mReplyWanted = false;
    bool mAwaitingLateReply = false;
    std::uint32_t mByteCount = 0;
    std::uint32_t mLengthBytesRead = 0;
    std::string mReceiveBuffer;
    std::string mSendBuffer;
    std::size_t mSent = 0;
    Clock::time_point mFrameStart;
    Clock::time_point mLastActivity;
    std::array<unsigned char, 1024> mReadBuffer{};
};

} // namespace Norvane::IPC
