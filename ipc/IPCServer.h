#pragma once

#include "ipc/IMessageServer.h"

#include <memory>
#include <string>

namespace Norvane::IPC {

// The server an owner constructs: the transport is chosen by kind (1: local sockets). The XPC
// kind (0) does not exist on this platform: such a server is refused with a log line and never
// runs, and so is any other kind.
class IPCServer final : public IMessageServer
{
public:
    IPCServer(const std::string& name, int kind);
    // Stops the transport before freeing it.
    ~IPCServer() override;

    void SetThreadName(const std::string& name) override;
    void RunServer(const MessageHandler& handler) override;
    bool IsRunning() const override;
    void Stop() override;
    void SendNotification(std::shared_ptr<Session> session, const std::string& text) override;
    void SendLateReply(std::shared_ptr<Session> session, const std::string& text) override;
    bool HasPendingNotifications() override;
    bool IsListening() override;
    unsigned GetSessionCount() override;
    void PostMessage(const std::string& source, const std::string& message) override;

    bool HasTransport() const { return mTransport != nullptr; }

private:
    std::unique_ptr<IMessageServer> mTransport;
};

} // namespace Norvane::IPC
