/*
 * Runs an IPCClient against a real SocketServer in the same process and checks round trips, the
 * limit of one pending request, time-outs and reconnecting. The fixture starts a server under a
 * name of its own for each test, and its handler picks the reaction from the message. RunServer
 * returns after the first attempt to listen, so a client can be created straight away.
 */
#include "SocketTestSupport.h"

#include "ipc/IPCClient.h"
#include "ipc/IPCConstants.h"
#include "ipc/SocketServer.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Norvane::IPC;
using namespace Norvane::IPC::Testing;

namespace {

class ClientAgainstServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mServer.RunServer([this](std::shared_ptr<IMessageServer::Session> session, const std::string& message,
                                 bool expectsReply) {
            // Leaves a request without an answer, which the time-out test needs.
            if (message == "silent")
                return;
            if (expectsReply)
                session->Reply("re:" + message);
            else
                mMessage.Set(message);
        });
    }

    void TearDown() override { mServer.Stop(); }

    // Declared before mServer, which is built from it.
    std::string mName = UniqueServerName("client");
    SocketServer mServer{mName};
    Awaited<std::string> mMessage;
};

} // namespace

TEST_F(ClientAgainstServer, MessagesAndRequestsRoundTrip)
{
    IPCClient client("cli", mName, kKindSocket, {}, 2000, false, false);
    EXPECT_TRUE(client.SendMessage("hello", true).IsSuccess());
    // The handler sets the text on the server's thread, so the test fetches it with Wait.
    EXPECT_EQ(mMessage.Wait(), "hello");
    ASSERT_TRUE(client.SendRequest("help", true).IsSuccess());
    std::string reply;
    EXPECT_TRUE(client.WaitForReply(reply).IsSuccess());
    EXPECT_EQ(reply, "re:help");
}

TEST_F(ClientAgainstServer, OnePendingRequestAtATime)
{
    IPCClient client("cli", mName, kKindSocket, {}, 2000, false, true);
    ASSERT_TRUE(client.SendRequest("a", false).IsSuccess());
    // The reply to "a" has not been collected yet, so both kinds of send are refused.
    EXPECT_EQ(client.SendMessage("b", false).GetCode(), IPCErrorCode::kRequestPending);
    EXPECT_EQ(client.SendRequest("b", false).GetCode(), IPCErrorCode::kRequestPending);
    std::string reply;
    EXPECT_TRUE(client.WaitForReply(reply).IsSuccess());
    EXPECT_EQ(reply, "re:a");
    // The first wait used up the request, so there is nothing left to wait for.
    EXPECT_EQ(client.WaitForReply(reply).GetCode(), IPCErrorCode::kNoPendingRequest);
    EXPECT_TRUE(client.SendMessage("c", false).IsSuccess());
}

TEST_F(ClientAgainstServer, ARequestThatIsNeverAnsweredTimesOut)
{
    IPCClient client("cli", mName, kKindSocket, {}, 100, false, true);
    ASSERT_TRUE(client.SendRequest("silent", false).IsSuccess());
    // Filled beforehand to show that a time-out empties the string.
    std::string reply = "untouched";
    EXPECT_EQ(client.WaitForReply(reply).GetCode(), IPCErrorCode::kTimedOut);
    EXPECT_EQ(reply, "");
}

TEST(SocketClient, WithoutAServerEverySendFailsToConnect)
{
    IPCClient client("cli", UniqueServerName("nobody"), kKindSocket, {}, 2000, false, false);
    EXPECT_EQ(client.SendMessage("x", true).GetCode(), IPCErrorCode::kConnectionFailed);
    EXPECT_EQ(client.SendMessage("x", false).GetCode(), IPCErrorCode::kConnectionFailed);
    const auto [result, attempted] = client.EnsureConnected();
    EXPECT_EQ(result.GetCode(), IPCErrorCode::kConnectionFailed);
    EXPECT_TRUE(attempted);
}

TEST(SocketClient, ReconnectsOnceTheServerListensAgain)
{
    const std::string name = UniqueServerName("again");
    auto server = std::make_unique<SocketServer>(name);
    server->RunServer([](auto session, const std::string&, bool) { session->Reply("up"); });
    IPCClient client("cli", name, kKindSocket, {}, 2000, false, true);
    // False means that no attempt was made, since the client is connected already.
    EXPECT_FALSE(client.EnsureConnected().second);
    // The destructor stops the server and removes its socket, so the next attempt to connect must
    // fail.
    server.reset();
    EXPECT_EQ(client.EnsureConnected(), std::make_pair(IPCErrorCode(IPCErrorCode::kConnectionFailed), true));
    // The same name can be taken again because the first server let go of its lock file.
    server = std::make_unique<SocketServer>(name);
    server->RunServer([](auto session, const std::string&, bool) { session->Reply("up"); });
    EXPECT_EQ(client.EnsureConnected(), std::make_pair(kNoError, true));
    ASSERT_TRUE(client.SendRequest("x", false).IsSuccess());
    std::string reply;
    EXPECT_TRUE(client.WaitForReply(reply).IsSuccess());
    EXPECT_EQ(reply, "up");
}
