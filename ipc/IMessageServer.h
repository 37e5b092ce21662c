#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Norvane::IPC {

// A named server: every message of every client reaches its owner through one handler, on the
// server's own thread, one message at a time.
class IMessageServer
{
public:
    // One connected client (or the stand-in of a posted message).
    class Session
    {
    public:
        virtual ~Session() = default;
        // Sends the answer to the message being handled: true when one was due and has been handed
        // to the transport. Call from inside the handler.
        virtual bool Reply(const std::string& text) = 0;
        // From inside the handler, instead of Reply: the answer comes later, by the server's
        // SendLateReply. Until it has been sent no further message of this client is read (they
        // wait in the connection), so that the client gets its answers in the order it asked.
        virtual void DeferReply() {}
        virtual bool IsRemote() = 0;
        virtual std::string GetPeerName() = 0;
        virtual std::int64_t GetId() = 0;
    };

    // The session of a posted message: nobody to answer.
    class DummySession final : public Session
    {
    public:
        explicit DummySession(std::string name) : mName(std::move(name)) {}
        bool Reply(const std::string&) override { return false; }
        bool IsRemote() override { return false; }
        std::string GetPeerName() override { return mName; }
        std::int64_t GetId() override { return -1; }

    private:
        std::string mName;
    };

    using MessageHandler =
        std::function<void(std::shared_ptr<Session> session, const std::string& message, bool expectsReply)>;

    explicit IMessageServer(std::string name) : mName(std::move(name)) {}
    virtual ~IMessageServer() = default;
    IMessageServer(const IMessageServer&) = delete;
    IMessageServer& operator=(const IMessageServer&) = delete;

    const std::string& GetName() const { return mName; }

    // Kept only while the server is not running; applied at the next RunServer.
    virtual void SetThreadName(const std::string& /*name*/) {}
    // Starts the server with a copy of the handler (which must not be empty); returns once its
    // thread has started. Does nothing while it runs.
    virtual void RunServer(const MessageHandler& handler) = 0;
    // Any thread.
    virtual bool IsRunning() const = 0;
    // Blocks until the server's thread has ended.
    virtual void Stop() = 0;
    // Any thread: queued for the session's client, sent by the server's thread.
    virtual void SendNotification(std::shared_ptr<Session> session, const std::string& text) = 0;
    // Any thread: the answer to a message whose handler deferred it (Session::DeferReply) and
    // returned, its work going on on another thread. Queued behind the session's notifications and sent by
    // the server's thread; nothing is sent when no answer is due (the session went meanwhile).
    virtual void SendLateReply(std::shared_ptr<Session> session, const std::string& text) = 0;
    virtual bool HasPendingNotifications() = 0;
    virtual bool IsListening() = 0;
    // Not from inside the handler (its lock is held around the handler).
    virtual unsigned GetSessionCount() = 0;
    // Any thread: handed to the handler on the server's thread, without reply.
    virtual void PostMessage(const std::string& source, const std::string& message) = 0;

private:
    std::string mName;
};

using MessageHandler = IMessageServer::MessageHandler;

} // namespace Norvane::IPC
