#pragma once

#include "ipc/IPCErrorCode.h"

#include <functional>
#include <string>
#include <utility>

namespace Norvane::IPC {

using NotificationHandler = std::function<void(const std::string& text)>;

// A client of one named server. One caller at a time; at most one request waits for its reply.
class IMessageClient
{
public:
    IMessageClient(std::string name, std::string serverName)
        : mName(std::move(name)), mServerName(std::move(serverName))
    {
    }
    virtual ~IMessageClient() = default;
    IMessageClient(const IMessageClient&) = delete;
    IMessageClient& operator=(const IMessageClient&) = delete;

    virtual void SetName(const std::string& name) { mName = name; }
    const std::string& GetName() const { return mName; }
    const std::string& GetServerName() const { return mServerName; }

    // A message that wants no answer; returns once it has been written.
    virtual IPCErrorCode SendMessage(const std::string& message, bool ensureConnection) = 0;
    // A message that wants an answer; WaitForReply collects it.
    virtual IPCErrorCode SendRequest(const std::string& message, bool ensureConnection) = 0;
    virtual IPCErrorCode WaitForReply(std::string& reply) = 0;
    // The flag is true when this call (re)connected; the code is then that of the attempt.
    virtual std::pair<IPCErrorCode, bool> EnsureConnected() = 0;
    virtual IPCErrorCode Reconnect() = 0;

private:
    std::string mName;
    std::string mServerName;
};

} // namespace Norvane::IPC
