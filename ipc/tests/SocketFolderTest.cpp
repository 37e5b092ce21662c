// The console's private folder and the checks that keep another local user from taking the
// console's name or answering in the instrument's place. Files of another user are made with chown,
// and a server of another user runs in a child process that gives up root: both need root, which
// the test runs have; without it those cases are skipped and the injected owner stands in.

#include "SocketTestSupport.h"

#include "LogTestSupport.h"
#include "TempFolder.h"
#include "ipc/IPCErrorCode.h"
#include "ipc/SocketClient.h"
#include "ipc/SocketServer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

using namespace Norvane::IPC;
using namespace Norvane::IPC::Testing;

namespace {

bool IsRoot()
{
    return ::geteuid() == 0;
}

mode_t ModeOf(const std::string& path)
{
    struct stat status{};
    ::lstat(path.c_str(), &status);
    return status.st_mode & 07777;
}

// A folder in one of the shapes a console folder can be found in. Making one answers false when it
// needs root and the test does not run as root.
struct FolderCase
{
    const char* name;
    std::function<bool(const std::string& path)> make;
    // The folder's owner as the checks are told; none is this process's uid.
    std::optional<uid_t> expectedOwner;
    SocketFolder::Verdict verdict;
};

bool MakePrivateFolder(const std::string& path)
{
    return ::mkdir(path.c_str(), 0700) == 0;
}

const FolderCase kRefusedFolders[] = {
    {"open to others", [](const std::string& path) { return MakePrivateFolder(path) && ::chmod(path.c_str(), 0755) == 0; },
     std::nullopt, SocketFolder::Verdict::kOpenToOthers},
    {"a link to a private folder",
     [](const std::string& path) {
         const std::string target = path + "-target";
         return MakePrivateFolder(target) && ::symlink(target.c_str(), path.c_str()) == 0;
     },
     std::nullopt, SocketFolder::Verdict::kLink},
    {"a file", [](const std::string& path) { return ::close(::open(path.c_str(), O_CREAT | O_WRONLY, 0600)) == 0; },
     std::nullopt, SocketFolder::Verdict::kNotAFolder},
    {"made by another user (as the checks are told)", MakePrivateFolder, ::geteuid() + 1,
     SocketFolder::Verdict::kWrongOwner},
    {"made by another user",
     [](const std::string& path) {
         return IsRoot() && MakePrivateFolder(path) && ::chown(path.c_str(), kStrangerUid, kStrangerUid) == 0;
     },
     std::nullopt, SocketFolder::Verdict::kWrongOwner},
};

SocketFolder FolderAt(const std::string& path, std::optional<uid_t> owner)
{
    return {path, owner.value_or(::geteuid())};
}

} // namespace

TEST(SocketFolder, IsTheUsersRuntimeFolderWhenItIsTheirsElseAPerUserFolderInTmp)
{
    TestSupport::TempFolder runtime;
    const std::string inTmp = "/tmp/Norvane-" + std::to_string(::geteuid());
    const std::string strangers = runtime.MakeFolder("strangers");
    const bool root = IsRoot() && ::chown(strangers.c_str(), kStrangerUid, kStrangerUid) == 0;
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {runtime.Path().string(), runtime.Path().string() + "/Norvane"},
        {std::nullopt, inTmp},
        {"", inTmp},
        {"relative/run", inTmp},
        {runtime.Path().string() + "/missing", inTmp},
        {root ? strangers : runtime.Write("a-file"), inTmp},
    };
    for (const auto& [variable, expected] : cases)
    {
        TestSupport::ScopedEnv env("XDG_RUNTIME_DIR", variable ? variable->c_str() : nullptr);
        const SocketFolder folder = SocketFolder::ForCurrentUser();
        EXPECT_EQ(folder.mPath, expected) << variable.value_or("(unset)");
        EXPECT_EQ(folder.mOwner, ::geteuid());
        EXPECT_EQ(folder.SocketPath("Tarsel3.control"), expected + "/Norvane.Tarsel3.control");
    }
}

TEST(SocketFolder, AMissingFolderIsMadeOwnerOnlyWhateverTheUmask)
{
    TestSupport::TempFolder base;
    const SocketFolder folder = FolderAt(base.Path().string() + "/Norvane", std::nullopt);
    EXPECT_EQ(folder.Check(), SocketFolder::Verdict::kMissing);
    const mode_t previous = ::umask(0277);
    const SocketFolder::Verdict verdict = folder.Prepare();
    ::umask(previous);
    EXPECT_EQ(verdict, SocketFolder::Verdict::kUsable);
    EXPECT_EQ(ModeOf(folder.mPath), 0700u);
    EXPECT_EQ(folder.Prepare(), SocketFolder::Verdict::kUsable);
}

TEST(SocketFolder, AFolderOfAnotherUserOpenToOthersOrReplacedIsRefusedAndLeftAsItIs)
{
    TestSupport::TempFolder base;
    for (const FolderCase& entry : kRefusedFolders)
    {
        const std::string path = base.Path().string() + "/" + entry.name;
        if (!entry.make(path))
        {
            ASSERT_FALSE(IsRoot()) << entry.name;
            continue;
        }
        const mode_t before = ModeOf(path);
        const SocketFolder folder = FolderAt(path, entry.expectedOwner);
        EXPECT_EQ(folder.Prepare(), entry.verdict) << entry.name;
        EXPECT_EQ(ModeOf(path), before) << entry.name;
        EXPECT_NE(folder.Describe(entry.verdict).find(path), std::string::npos);
    }
}

TEST(SocketFolder, AServerNeverListensInARefusedFolderSaysWhyAndServesOnceTheFolderIsPrivate)
{
    TestSupport::TempFolder base;
    TestSupport::StreamCapture errors(std::cerr);
    TestSupport::LogRecorder recorder;
    TestSupport::ScopedLogCapture capture({{"ipc", CLog::Info}}, &recorder);
    for (const FolderCase& entry : kRefusedFolders)
    {
        const std::string path = base.Path().string() + "/" + entry.name;
        if (!entry.make(path))
            continue;
        const SocketFolder folder = FolderAt(path, entry.expectedOwner);
        SocketServer::Options options;
        options.mFolder = folder;
        SocketServer server(UniqueServerName("refused"), options);
        server.RunServer([](auto session, const std::string&, bool) { session->Reply("served"); });
        EXPECT_TRUE(recorder.WaitForLine("does not serve: " + folder.Describe(entry.verdict)));
        // Also where a release build, which logs nothing, shows it.
        EXPECT_NE(errors.Take().find("does not serve: " + folder.Describe(entry.verdict)), std::string::npos);
        EXPECT_FALSE(server.IsListening()) << entry.name;
        // Nothing was made inside, not even through the link.
        std::error_code ignored;
        EXPECT_FALSE(std::filesystem::exists(path + "-target/Norvane." + server.GetName(), ignored));
        EXPECT_FALSE(std::filesystem::exists(server.GetSocketPath(), ignored)) << entry.name;
        server.Stop();
    }

    // A folder of the user's own that was left open serves as soon as it is made private.
    const std::string loose = base.Path().string() + "/open to others";
    SocketServer::Options options;
    options.mFolder = FolderAt(loose, std::nullopt);
    SocketServer server(UniqueServerName("repaired"), options);
    server.RunServer([](auto session, const std::string&, bool) { session->Reply("served"); });
    ASSERT_FALSE(server.IsListening());
    ASSERT_EQ(::chmod(loose.c_str(), 0700), 0);
    // Told once the socket takes connections.
    ASSERT_TRUE(recorder.WaitForLine("The console " + server.GetName() + " serves at " + server.GetSocketPath()));
    ASSERT_TRUE(server.IsListening());
    RawConnection client(server.GetName(), *options.mFolder);
    ASSERT_TRUE(client.SendBytes(BuildClientFrame("cli", true, "x")));
    EXPECT_EQ(client.ReadFrame(), "source:" + server.GetName() + "\nmessage:served");
}

TEST(SocketFolder, TheClientLeavesAServerOfAnotherUidBeforeSendingAByte)
{
    TestSupport::TempFolder base;
    const SocketFolder folder = FolderAt(base.Path().string(), std::nullopt);
    const std::string name = UniqueServerName("spoof");

    // Injected: the instrument's own server, but the client is told it must run as someone else.
    {
        std::atomic<int> handled{0};
        SocketServer::Options serverOptions;
        serverOptions.mFolder = folder;
        SocketServer server(name, serverOptions);
        server.RunServer([&](auto session, const std::string&, bool) {
            ++handled;
            session->Reply("real");
        });
        ASSERT_TRUE(server.IsListening());
        SocketClient::Options options;
        options.mFolder = folder;
        options.mServerUid = ::geteuid() + 1;
        SocketClient wary("cli", name, {}, 2000, false, options);
        const IPCErrorCode refused = wary.SendRequest("get VOLUME_VCA1", true);
        EXPECT_EQ(refused.GetCode(), IPCErrorCode::kConnectionFailed);
        EXPECT_NE(refused.GetMessage().find("served by uid " + std::to_string(::geteuid())), std::string::npos)
            << refused.GetMessage();

        options.mServerUid.reset();
        SocketClient trusting("cli", name, {}, 2000, false, options);
        ASSERT_TRUE(trusting.SendRequest("x", true).IsSuccess());
        std::string reply;
        ASSERT_TRUE(trusting.WaitForReply(reply).IsSuccess());
        EXPECT_EQ(reply, "real");
        EXPECT_EQ(handled.load(), 1);
    }

    // Real: a stranger's server at the console's path, open to everyone, answering at once.
    if (!IsRoot())
        GTEST_SKIP() << "a server of another uid needs root";
    ForeignServer stranger(folder.SocketPath(name), kStrangerUid,
                           BuildServerFrame("x", "message", "VOLUME_VCA1: 0.123 (forged)"));
    ASSERT_TRUE(stranger.IsListening());
    SocketClient::Options options;
    options.mFolder = folder;
    SocketClient client("cli", name, {}, 2000, false, options);
    const IPCErrorCode result = client.SendRequest("saveto /root/preset", true);
    EXPECT_EQ(result.GetCode(), IPCErrorCode::kConnectionFailed);
    EXPECT_NE(result.GetMessage().find("served by uid " + std::to_string(kStrangerUid)), std::string::npos)
        << result.GetMessage();
    EXPECT_EQ(stranger.BytesReceived(), 0);
}

// A name with "/" would lead a socket out of the private folder, and a path longer than a socket
// address holds would be cut short and meet another name's socket: neither side uses such a name.
TEST(SocketFolder, NamesThatLeaveTheFolderOrOverflowTheAddressAreRefusedByServerAndClient)
{
    TestSupport::TempFolder base;
    const std::string path = base.Path().string() + "/private";
    ASSERT_TRUE(MakePrivateFolder(path));
    const SocketFolder folder = FolderAt(path, std::nullopt);
    TestSupport::LogRecorder recorder;
    TestSupport::ScopedLogCapture capture({{"ipc", CLog::Warning}}, &recorder);
    for (const std::string& name : {std::string("../escape"), std::string("a/b"), std::string(),
                                    std::string(kMaxSocketPathCharacters, 'n')})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(folder.RefuseServerName(name).empty());
        SocketServer::Options options;
        options.mFolder = folder;
        SocketServer server(name, options);
        server.RunServer([](auto session, const std::string&, bool) { session->Reply("served"); });
        EXPECT_TRUE(recorder.WaitForLine("does not serve: " + folder.RefuseServerName(name)));
        EXPECT_FALSE(server.IsListening());
        server.Stop();
        SocketClient::Options clientOptions;
        clientOptions.mFolder = folder;
        SocketClient client("cli", name, nullptr, 1000, false, clientOptions);
        const IPCErrorCode result = client.SendRequest("x", true);
        EXPECT_FALSE(result.IsSuccess());
    }
    EXPECT_TRUE(folder.RefuseServerName("Tarsel3.control").empty());
}
