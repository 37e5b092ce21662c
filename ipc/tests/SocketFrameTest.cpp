/*
 * Checks the frame parser against a table of good and malformed texts, the frame builders against
 * exact strings, and the cut made to long socket paths. The parser takes the text alone, so a
 * built frame loses its four length bytes before it is parsed back.
 */
#include "ipc/SocketFolder.h"
#include "ipc/SocketFrame.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace Norvane::IPC;

namespace {

struct ParseCase
{
    std::string text;
    std::optional<std::string> body; // none: malformed
    // Also what a frame without a reply line must give; both flags go unchecked when the body is
    // none.
    bool replyWanted = false;
    bool notification = false;
};

} // namespace

TEST(SocketFrame, ParsesHeadersAndNormalisesTheBody)
{
    // Blank lines around the body go but those inside it stay, and a colon in the body is kept.
    // The character after "source" may be any, as "sourceXcli" shows, while a reply other than 0
    // or 1 spoils the frame.
    const ParseCase cases[] = {
        {"source:cli\nreply:1\nmessage:help", "help", true},
        {"source:cli\nreply:0\nmessage:help", "help", false},
        {"source:cli\nmessage:a\n\nb\n", "a\n\nb"},
        {"source:cli\nmessage:\n\nb", "b"},
        {"source:cli\nmessage:a:b\nc", "a:b\nc"},
        {"source:srv\nnotif:hello", "hello", false, true},
        {"sourceXcli\nmessage:x", "x"},
        {"source:cli\nreply:yes\nmessage:help", std::nullopt},
        {"source:cli\nreply:\nmessage:help", std::nullopt},
        {"sourc\nmessage:x", std::nullopt},
        {"source:cli\nmsg:x", std::nullopt},
        {"source:cli", std::nullopt},
        {"", std::nullopt},
    };
    for (const ParseCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::optional<SocketFrame> frame = ParseFrame(c.text);
        ASSERT_EQ(frame.has_value(), c.body.has_value());
        // The body is none here too, so a malformed case is done.
        if (!frame)
            continue;
        EXPECT_EQ(frame->mBody, *c.body);
        EXPECT_EQ(frame->mReplyWanted, c.replyWanted);
        EXPECT_EQ(frame->mNotification, c.notification);
    }
}

TEST(SocketFrame, BuiltFramesCarryTheirLengthLittleEndianAndParseBack)
{
    const std::string frame = BuildClientFrame("cli", true, "get x");
    ASSERT_GE(frame.size(), 4u);
    // The length leaves out its own four bytes: 11 + 8 + 13 = 32 for this 36-byte frame.
    EXPECT_EQ(ReadLength(reinterpret_cast<const unsigned char*>(frame.data())), frame.size() - 4);
    EXPECT_EQ(frame.substr(4), "source:cli\nreply:1\nmessage:get x");

    const std::string reply = BuildServerFrame("srv", "message", "ok");
    EXPECT_EQ(reply.substr(4), "source:srv\nmessage:ok");
    const std::optional<SocketFrame> parsed = ParseFrame(reply.substr(4));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->mSource, "srv");
    EXPECT_EQ(parsed->mBody, "ok");
}

TEST(SocketFrame, LongSocketPathsAreCutAt102Characters)
{
    socklen_t length = 0;
    const std::string path = MakeSocketPath(std::string(200, 'x'));
    const sockaddr_un address = MakeSocketAddress(path, length);
    // Two bytes of address family and 102 of path, with no terminator counted.
    EXPECT_EQ(length, 2 + 102);
    EXPECT_EQ(std::string(address.sun_path, 102), path.substr(0, 102));
    EXPECT_EQ(MakeSocketPath("Tarsel3.control"), SocketFolder::ForCurrentUser().mPath + "/Norvane.Tarsel3.control");
}
