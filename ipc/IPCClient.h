#pragma once

#include "ipc/IMessageClient.h"

#include <memory>
#include <string>

namespace Norvane::IPC {

// The client an owner constructs: the transport is chosen by kind (1: local sockets). Without a
// transport (the XPC kind 0, which does not exist on this platform, or an unknown kind) every
// operation answers code 2.
class IPCClient final : public IMessageClient
{
public:
    IPCClient(std::string name, std::string serverName, int kind, NotificationHandler onNotification, int timeoutMs,
              bool privileged, bool connectNow);
    ~IPCClient() override;

    IPCErrorCode SendMessage(const std::string& message, bool ensureConnection) override;
    IPCErrorCode SendRequest(const std::string& message, bool ensureConnection) override;
    IPCErrorCode WaitForReply(std::string& reply) override;
    std::pair<IPCErrorCode, bool> EnsureConnected() override;
    IPCErrorCode Reconnect() override;

    bool HasTransport() const { return mTransport != nullptr; }

private:
    std::unique_ptr<IMessageClient> mTransport;
};

} // namespace Norvane::IPC
