/*
 * Forwards server operations to a transport picked once, in the constructor. When no transport was
 * made, the pointer stays null for the object's whole life: commands then do nothing and queries
 * answer false or 0. Callers therefore need no null check of their own.
 */
#include "ipc/IPCServer.h"

#include "CLog.h"
#include "ipc/IPCConstants.h"
#include "ipc/SocketServer.h"

namespace Norvane::IPC {

namespace {

// Kind 0 and an unknown kind such as 7 differ only in the log line; both give null, which the
// forwarding methods test for.
std::unique_ptr<IMessageServer> MakeTransport(const std::string& name, int kind)
{
    if (kind == kKindSocket)
        return std::make_unique<SocketServer>(name);
    if (kind == kKindXPC)
        LogError("ipc", "IPCServer " + name + ": the XPC transport does not exist on this platform; not started.");
    else
        LogError("ipc", "IPCServer " + name + ": unknown transport kind " + std::to_string(kind) + "; not started.");
    return nullptr;
}

} // namespace

IPCServer::IPCServer(const std::string& name, int kind) : IMessageServer(name), mTransport(MakeTransport(name, kind))
{
}

IPCServer::~IPCServer()
{
    // Stop runs while the transport is still whole; the unique_ptr frees it only after this body.
    if (mTransport)
        mTransport->Stop();
}

void IPCServer::SetThreadName(const std::string& name)
{
    if (mTransport)
        mTransport->SetThreadName(name);
}

void IPCServer::RunServer(const MessageHandler& handler)
{
    // Without a transport this returns at once and the handler is never called.
    if (mTransport)
        mTransport->RunServer(handler);
}

bool IPCServer::IsRunning() const
{
    return mTransport && mTransport->IsRunning();
}

void IPCServer::Stop()
{
    if (mTransport)
        mTransport->Stop();
}

void IPCServer::SendNotification(std::shared_ptr<Session> session, const std::string& text)
{
    if (mTransport)
        mTransport->SendNotification(std::move(session), text);
}

void IPCServer::SendLateReply(std::shared_ptr<Session> session, const std::string& text)
{
    if (mTransport)
        mTransport->SendLateReply(std::move(session), text);
}

bool IPCServer::HasPendingNotifications()
{
    return mTransport && mTransport->HasPendingNotifications();
}

bool IPCServer::IsListening()
{
    return mTransport && mTransport->IsListening();
}

unsigned IPCServer::GetSessionCount()
{
    return mTransport ? mTransport->GetSessionCount() : 0;
}

void IPCServer::PostMessage(const std::string& source, const std::string& message)
{
    if (mTransport)
        mTransport->PostMessage(source, message);
}

} // namespace Norvane::IPC
