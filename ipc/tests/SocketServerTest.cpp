#include "SocketTestSupport.h"

#include "ipc/IPCClient.h"
#include "ipc/IPCConstants.h"
#include "ipc/IPCServer.h"
#include "ipc/SocketFolder.h"
#include "ipc/SocketServer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <future>
#include <memory>
#include <vector>

using namespace Norvane::IPC;
using namespace Norvane::IPC::Testing;

namespace {

struct Received
{
    std::string message;
    bool expectsReply = false;
    std::string peer;
    std::int64_t id = 0;
    bool remote = false;
    bool firstReply = false;
    bool secondReply = false;
};

// A server that answers every request with "echo:" and the message, and records what it got.
class EchoServer
{
public:
    explicit EchoServer(SocketServer::Options options = {})
        : mName(UniqueServerName("echo")), mServer(std::make_unique<SocketServer>(mName, options))
    {
        mServer->RunServer([this](std::shared_ptr<IMessageServer::Session> session, const std::string& message,
                                  bool expectsReply) {
            // Known before the client can see the answer.
            {
                std::lock_guard lock(mMutex);
                mLastSession = session;
            }
            Received received{message, expectsReply, session->GetPeerName(), session->GetId(), session->IsRemote()};
            received.firstReply = session->Reply("echo:" + message);
            received.secondReply = session->Reply("again");
            std::lock_guard lock(mMutex);
            mReceived.push_back(received);
            mLatest.Set(received);
        });
    }

    // The handler reaches the members below: the server stops before they go.
    ~EchoServer() { mServer->Stop(); }

    const std::string& Name() const { return mName; }
    SocketServer& Server() { return *mServer; }
    std::optional<Received> WaitForMessage() { return mLatest.Wait(); }
    std::shared_ptr<IMessageServer::Session> LastSession()
    {
        std::lock_guard lock(mMutex);
        return mLastSession;
    }

private:
    std::string mName;
    std::unique_ptr<SocketServer> mServer;
    std::mutex mMutex;
    std::vector<Received> mReceived;
    std::shared_ptr<IMessageServer::Session> mLastSession;
    Awaited<Received> mLatest;
};

std::string ClientFrame(const std::string& body, bool reply = true)
{
    return BuildClientFrame("cli", reply, body);
}

} // namespace

TEST(SocketServer, ARequestReachesTheHandlerAndItsOneReplyReachesTheClient)
{
    EchoServer echo;
    ASSERT_TRUE(echo.Server().IsListening());
    RawConnection client(echo.Name());
    ASSERT_TRUE(client.IsConnected());
    ASSERT_TRUE(client.SendBytes(ClientFrame("help")));
    const std::optional<std::string> reply = client.ReadFrame();
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, "source:" + echo.Name() + "\nmessage:echo:help");
    const std::optional<Received> received = echo.WaitForMessage();
    ASSERT_TRUE(received);
    EXPECT_EQ(received->message, "help");
    EXPECT_TRUE(received->expectsReply);
    EXPECT_EQ(received->peer, "cli");
    EXPECT_EQ(received->id, 1);
    EXPECT_TRUE(received->remote);
    EXPECT_TRUE(received->firstReply);
    EXPECT_FALSE(received->secondReply);
}

TEST(SocketServer, AMessageWithoutReplyIsHandledAndAnsweredWithNothing)
{
    EchoServer echo;
    RawConnection client(echo.Name());
    ASSERT_TRUE(client.SendBytes(ClientFrame("quiet", false) + ClientFrame("loud")));
    // Both frames arrived in one write: the second one's answer is the first thing sent back.
    const std::optional<std::string> reply = client.ReadFrame();
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, "source:" + echo.Name() + "\nmessage:echo:loud");
}

TEST(SocketServer, MalformedAndHostileFramesCloseTheSession)
{
    EchoServer echo;
    const std::string fourGiB("\xFF\xFF\xFF\xFF", 4);
    const std::string cases[] = {
        std::string(4, '\0'),
        std::string("\x0B\0\0\0", 4) + "sourc\nmessa",
        ClientFrame("help").substr(0, 4) + "source:cli\nreply:yes\nmessage:help",
        // A length of 4 GiB followed by more data: refused before anything is buffered.
        fourGiB + std::string(64 * 1024, 'x'),
        // Just above the 1 MiB cap.
        std::string("\x01\x00\x10\x00", 4) + std::string(1024, 'x'),
        // A notification, which only the server sends.
        BuildServerFrame("cli", "notif", "help"),
    };
    for (const std::string& bytes : cases)
    {
        RawConnection client(echo.Name());
        ASSERT_TRUE(client.IsConnected());
        client.SendBytes(bytes);
        EXPECT_TRUE(client.WaitForClose());
    }
    // The server itself goes on serving.
    RawConnection client(echo.Name());
    ASSERT_TRUE(client.SendBytes(ClientFrame("still here")));
    EXPECT_TRUE(client.ReadFrame());
}

TEST(SocketServer, AFrameSplitAcrossWritesIsHandledOnceComplete)
{
    EchoServer echo;
    RawConnection client(echo.Name());
    const std::string frame = ClientFrame("split");
    ASSERT_TRUE(client.SendBytes(frame.substr(0, 2)));
    ASSERT_TRUE(client.SendBytes(frame.substr(2, 9)));
    ASSERT_TRUE(client.SendBytes(frame.substr(11)));
    const std::optional<std::string> reply = client.ReadFrame();
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, "source:" + echo.Name() + "\nmessage:echo:split");
}

TEST(SocketServer, APeerRunningAsAnotherUserIsClosedWithoutReply)
{
    SocketServer::Options options;
    options.mPeerUid = ::geteuid() + 1;
    EchoServer echo(options);
    RawConnection stranger(echo.Name());
    ASSERT_TRUE(stranger.IsConnected());
    stranger.SendBytes(ClientFrame("help"));
    EXPECT_TRUE(stranger.WaitForClose());

    IPCClient client("cli", echo.Name(), kKindSocket, {}, 2000, false, false);
    ASSERT_TRUE(client.SendRequest("help", true).IsSuccess());
    std::string reply;
    EXPECT_EQ(client.WaitForReply(reply).GetCode(), IPCErrorCode::kConnectionFailed);
    EXPECT_EQ(reply, "");
}

TEST(SocketServer, TheSocketIsPrivateToItsUserAndGoesAwayWithItsLockFileWhenTheServerStops)
{
    auto echo = std::make_unique<EchoServer>();
    const std::string path = echo->Server().GetSocketPath();
    const SocketFolder folder = SocketFolder::ForCurrentUser();
    EXPECT_EQ(path, folder.mPath + "/Norvane." + echo->Name());
    struct stat status{};
    ASSERT_EQ(::lstat(folder.mPath.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_EQ(status.st_uid, ::geteuid());
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((path + ".lock").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    echo.reset();
    EXPECT_NE(::stat(path.c_str(), &status), 0);
    // A lock file left behind would outlive the instrument for good.
    EXPECT_NE(::stat((path + ".lock").c_str(), &status), 0);
}

TEST(SocketServer, ASecondServerOfTheSameNameTakesOverWhenTheFirstStops)
{
    const std::string name = UniqueServerName("twice");
    SocketServer first(name);
    first.RunServer([](auto, const std::string&, bool) {});
    ASSERT_TRUE(first.IsListening());
    std::mutex passesMutex;
    std::condition_variable passed;
    int passes = 0;
    SocketServer second(name);
    second.RunServer([&](auto session, const std::string&, bool expectsReply) {
        if (expectsReply)
        {
            session->Reply("second");
            return;
        }
        std::lock_guard lock(passesMutex);
        ++passes;
        passed.notify_all();
    });
    EXPECT_FALSE(second.IsListening());
    first.Stop();
    // A posted message is delivered in a pass after that pass's set-up attempt: the second delivery
    // comes from a pass that began after the first server let go.
    for (int expected = 1; expected <= 2; ++expected)
    {
        second.PostMessage("test", "pass");
        std::unique_lock lock(passesMutex);
        ASSERT_TRUE(passed.wait_for(lock, std::chrono::seconds(5), [&] { return passes >= expected; }));
    }
    EXPECT_TRUE(second.IsListening());
    RawConnection client(name);
    ASSERT_TRUE(client.IsConnected());
    ASSERT_TRUE(client.SendBytes(ClientFrame("who")));
    const std::optional<std::string> reply = client.ReadFrame();
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, "source:" + name + "\nmessage:second");
    second.Stop();
}

TEST(SocketServer, AStaleSocketFileIsReplaced)
{
    const std::string name = UniqueServerName("stale");
    const std::string path = MakeSocketPath(name);
    // As an earlier run left it: the folder exists, and so does a socket nobody listens at.
    ASSERT_EQ(SocketFolder::ForCurrentUser().Prepare(), SocketFolder::Verdict::kUsable);
    {
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        socklen_t length = 0;
        const sockaddr_un address = MakeSocketAddress(path, length);
        ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), length), 0);
        ::close(socket);
    }
    SocketServer server(name);
    server.RunServer([](auto session, const std::string&, bool) { session->Reply("fresh"); });
    EXPECT_TRUE(server.IsListening());
    RawConnection client(name);
    ASSERT_TRUE(client.SendBytes(ClientFrame("x")));
    EXPECT_TRUE(client.ReadFrame());
}

TEST(SocketServer, AtTheCapTheSessionIdleTheLongestMakesRoomForANewOne)
{
    SocketServer::Options options;
    options.mMaxSessions = 4;
    EchoServer echo(options);
    std::vector<std::unique_ptr<RawConnection>> clients;
    for (int i = 0; i < 4; ++i)
    {
        clients.push_back(std::make_unique<RawConnection>(echo.Name()));
        ASSERT_TRUE(clients.back()->SendBytes(ClientFrame("fill")));
        ASSERT_TRUE(clients.back()->ReadFrame());
    }
    // The first client is asked again, so the second is now the one idle the longest.
    ASSERT_TRUE(clients[0]->SendBytes(ClientFrame("again")));
    ASSERT_TRUE(clients[0]->ReadFrame());
    RawConnection extra(echo.Name());
    ASSERT_TRUE(extra.SendBytes(ClientFrame("extra")));
    EXPECT_EQ(extra.ReadFrame(), "source:" + echo.Name() + "\nmessage:echo:extra");
    EXPECT_TRUE(clients[1]->WaitForClose());
    for (const int kept : {0, 2, 3})
    {
        ASSERT_TRUE(clients[kept]->SendBytes(ClientFrame("still")));
        EXPECT_TRUE(clients[kept]->ReadFrame()) << kept;
    }
}

TEST(SocketServer, WhenNoSessionIsIdleANewConnectionIsClosedAndTheOthersFinishTheirFrames)
{
    SocketServer::Options options;
    options.mMaxSessions = 4;
    options.mFrameTimeout = std::chrono::minutes(10);
    EchoServer echo(options);
    const std::string frame = ClientFrame("busy");
    std::vector<std::unique_ptr<RawConnection>> clients;
    for (int i = 0; i < 4; ++i)
    {
        clients.push_back(std::make_unique<RawConnection>(echo.Name()));
        ASSERT_TRUE(clients.back()->SendBytes(frame.substr(0, 10)));
    }
    // Every part frame was sent before the extra client connects: the server reads it no later than
    // it accepts the extra one, so no session is idle then.
    RawConnection extra(echo.Name());
    extra.SendBytes(ClientFrame("extra"));
    EXPECT_TRUE(extra.WaitForClose());
    for (auto& client : clients)
    {
        ASSERT_TRUE(client->SendBytes(frame.substr(10)));
        EXPECT_EQ(client->ReadFrame(), "source:" + echo.Name() + "\nmessage:echo:busy");
    }
}

TEST(SocketServer, ClientsStallingInMidFrameAreClosedSoThatOthersAreServed)
{
    SocketServer::Options options;
    options.mFrameTimeout = std::chrono::milliseconds(200);
    EchoServer echo(options);
    // As many as the cap: some stall inside the length, the rest inside the body.
    const std::string frame = ClientFrame("never finished");
    std::vector<std::unique_ptr<RawConnection>> stalled;
    for (unsigned i = 0; i < 16; ++i)
    {
        stalled.push_back(std::make_unique<RawConnection>(echo.Name()));
        ASSERT_TRUE(stalled.back()->SendBytes(frame.substr(0, i % 2 == 0 ? 2 : 13)));
    }
    for (auto& client : stalled)
        EXPECT_TRUE(client->WaitForClose());
    RawConnection client(echo.Name());
    ASSERT_TRUE(client.SendBytes(ClientFrame("served")));
    EXPECT_EQ(client.ReadFrame(), "source:" + echo.Name() + "\nmessage:echo:served");
}

TEST(SocketServer, PostedMessagesReachTheHandlerThroughADummySession)
{
    EchoServer echo;
    echo.Server().PostMessage("abc", "hello");
    const std::optional<Received> received = echo.WaitForMessage();
    ASSERT_TRUE(received);
    EXPECT_EQ(received->message, "hello");
    EXPECT_FALSE(received->expectsReply);
    EXPECT_EQ(received->peer, "abc");
    EXPECT_EQ(received->id, -1);
    EXPECT_FALSE(received->remote);
    EXPECT_FALSE(received->firstReply);
}

TEST(SocketServer, NotificationsReachAnIdleClientAndTheSessionIdsCount)
{
    EchoServer echo;
    Awaited<std::string> notified;
    IPCClient client("cli", echo.Name(), kKindSocket, [&](const std::string& text) { notified.Set(text); }, 2000,
                     false, true);
    ASSERT_TRUE(client.SendMessage("hi", true).IsSuccess());
    ASSERT_TRUE(echo.WaitForMessage());
    echo.Server().SendNotification(echo.LastSession(), "ping");
    EXPECT_EQ(notified.Wait(), "ping");
    EXPECT_EQ(echo.LastSession()->GetId(), 1);

    RawConnection second(echo.Name());
    ASSERT_TRUE(second.SendBytes(ClientFrame("x")));
    ASSERT_TRUE(second.ReadFrame());
    EXPECT_EQ(echo.LastSession()->GetId(), 2);
}

TEST(IPCFacades, TheXpcKindIsRefusedAndNeverRuns)
{
    IPCServer server(UniqueServerName("xpc"), kKindXPC);
    server.RunServer([](auto, const std::string&, bool) {});
    EXPECT_FALSE(server.HasTransport());
    EXPECT_FALSE(server.IsRunning());
    EXPECT_FALSE(server.IsListening());
    IPCClient client("cli", "x", kKindXPC, {}, 100, false, false);
    EXPECT_EQ(client.SendMessage("x", true).GetCode(), IPCErrorCode::kConnectionFailed);
}

TEST(IPCFacades, ASocketServerServesAtItsPathAndStopsBeforeItIsFreed)
{
    const std::string name = UniqueServerName("facade");
    auto server = std::make_unique<IPCServer>(name, kKindSocket);
    server->RunServer([](auto session, const std::string& message, bool) { session->Reply("<" + message + ">"); });
    EXPECT_TRUE(server->IsRunning());
    struct stat status{};
    EXPECT_EQ(::stat(MakeSocketPath(name).c_str(), &status), 0);
    server.reset();
    EXPECT_NE(::stat(MakeSocketPath(name).c_str(), &status), 0);
}

TEST(SocketServer, AClientThatNeverReadsCannotHoldUpTheStop)
{
    SocketServer::Options options;
    options.mShutdownFlushBound = std::chrono::milliseconds(100);
    EchoServer echo(options);
    RawConnection client(echo.Name());
    ASSERT_TRUE(client.SendBytes(ClientFrame("hi", false)));
    ASSERT_TRUE(echo.WaitForMessage());
    // Far more than the socket buffers hold; the client reads none of it.
    const std::string big(1 << 20, 'x');
    for (int i = 0; i < 16; ++i)
        echo.Server().SendNotification(echo.LastSession(), big);
    EXPECT_TRUE(echo.Server().HasPendingNotifications());
    auto stopped = std::async(std::launch::async, [&] { echo.Server().Stop(); });
    EXPECT_EQ(stopped.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

// A handler that defers its answer (its work goes on on another thread) keeps the session's other
// frames waiting: the client gets the late answer first and then the next request's, never the
// next request's in its place with the late one dropped.
TEST(SocketServer, ADeferredAnswerComesBeforeTheAnswersOfTheClientsLaterRequests)
{
    const std::string name = UniqueServerName("deferred");
    // Before the server, which stops (its handler ends) before this goes.
    Awaited<std::shared_ptr<IMessageServer::Session>> deferred;
    SocketServer server(name);
    server.RunServer([&](std::shared_ptr<IMessageServer::Session> session, const std::string& message, bool) {
        if (message == "slow")
        {
            session->DeferReply();
            deferred.Set(session);
        }
        else
            session->Reply("echo:" + message);
    });
    RawConnection client(name);
    // Both frames in one write: the server reads them in one step unless it holds the second back.
    ASSERT_TRUE(client.SendBytes(ClientFrame("slow") + ClientFrame("fast")));
    const std::optional<std::shared_ptr<IMessageServer::Session>> session = deferred.Wait();
    ASSERT_TRUE(session);
    // Another client is served meanwhile, so the server has passed over the first one's frames.
    RawConnection other(name);
    ASSERT_TRUE(other.SendBytes(ClientFrame("other")));
    EXPECT_EQ(other.ReadFrame(), "source:" + name + "\nmessage:echo:other");
    server.SendLateReply(*session, "late:slow");
    EXPECT_EQ(client.ReadFrame(), "source:" + name + "\nmessage:late:slow");
    EXPECT_EQ(client.ReadFrame(), "source:" + name + "\nmessage:echo:fast");
    server.Stop();
}
