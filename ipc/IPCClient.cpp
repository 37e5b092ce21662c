/*
 * Forwards a client's calls to the one transport chosen by kind at construction. When the kind has
 * no transport, the object still exists and its sends, waits and connection calls answer
 * kNoTransport. A send that must ensure the connection does so here first, then hands the message
 * on with that flag off.
 */
#include "ipc/IPCClient.h"

#include "CLog.h"
#include "ipc/IPCConstants.h"
#include "ipc/SocketClient.h"

namespace Norvane::IPC {

namespace {

std::unique_ptr<IMessageClient> MakeTransport(const std::string& name, const std::string& serverName, int kind,
                                              NotificationHandler onNotification, int timeoutMs, bool connectNow)
{
    // A negative timeout becomes 0 before the cast: -1 cast directly would be the largest unsigned
    // value.
    if (kind == kKindSocket)
        return std::make_unique<SocketClient>(name, serverName, std::move(onNotification),
                                              static_cast<unsigned>(std::max(timeoutMs, 0)), connectNow);
    if (kind == kKindXPC)
        LogError("ipc", "IPCClient " + name + ": the XPC transport does not exist on this platform.");
    else
        LogError("ipc", "IPCClient " + name + ": unknown transport kind " + std::to_string(kind) + ".");
    return nullptr;
}

const IPCErrorCode kNoTransport{IPCErrorCode::kConnectionFailed};

} // namespace

IPCClient::IPCClient(std::string name, std::string serverName, int kind, NotificationHandler onNotification,
                     int timeoutMs, bool /*privileged: XPC only*/, bool connectNow)
    : IMessageClient(name, serverName),
      mTransport(MakeTransport(name, serverName, kind, std::move(onNotification), timeoutMs, connectNow))
{
    // The result is dropped, so construction succeeds even when connecting fails; later calls
    // report it. Needs mTransport, which the initializer list has already set.
    if (connectNow)
        EnsureConnected();
}

IPCClient::~IPCClient() = default;

IPCErrorCode IPCClient::SendMessage(const std::string& message, bool ensureConnection)
{
    if (!mTransport)
        return kNoTransport;
    // A failed connection returns its own code and nothing is sent; whether this call reconnected
    // is not passed on.
    if (ensureConnection)
        if (IPCErrorCode result = EnsureConnected().first; !result.IsSuccess())
            return result;
    return mTransport->SendMessage(message, false);
}

IPCErrorCode IPCClient::SendRequest(const std::string& message, bool ensureConnection)
{
    if (!mTransport)
        return kNoTransport;
    if (ensureConnection)
        if (IPCErrorCode result = EnsureConnected().first; !result.IsSuccess())
            return result;
    return mTransport->SendRequest(message, false);
}

IPCErrorCode IPCClient::WaitForReply(std::string& reply)
{
    // Without a transport the reply is left as the caller passed it.
    return mTransport ? mTransport->WaitForReply(reply) : kNoTransport;
}

std::pair<IPCErrorCode, bool> IPCClient::EnsureConnected()
{
    // The flag is true so that the failure code reads as that of an attempt made by this call.
    return mTransport ? mTransport->EnsureConnected() : std::make_pair(kNoTransport, true);
}

IPCErrorCode IPCClient::Reconnect()
{
    return mTransport ? mTransport->Reconnect() : kNoTransport;
}

} // namespace Norvane::IPC
