#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Norvane::IPC {

// A frame on the wire: a little-endian 32-bit length, then "source:" name "\n", for client frames
// "reply:" 0|1 "\n", then "message:" or "notif:" and the body.
struct SocketFrame
{
    std::string mSource;
    bool mReplyWanted = false;
    bool mNotification = false;
    std::string mBody;
};

// The frame text of a client message, length in front.
std::string BuildClientFrame(std::string_view source, bool replyWanted, std::string_view body);
// The frame text of a server reply (key "message") or notification (key "notif"), length in front.
std::string BuildServerFrame(std::string_view source, std::string_view key, std::string_view body);

// Parses the text after the length field; none when it is malformed.
std::optional<SocketFrame> ParseFrame(std::string_view text);

std::uint32_t ReadLength(const unsigned char bytes[4]);

// The socket of a server name in the current user's console folder (SocketFolder).
std::string MakeSocketPath(std::string_view serverName);
// The address of a path, cut at 102 characters; its length for bind and connect in addressLength.
sockaddr_un MakeSocketAddress(const std::string& path, socklen_t& addressLength);
// The uid the process at the other end of a connected local socket ran as when it connected (or,
// for a server, when it began to listen); none when the system does not tell.
std::optional<uid_t> GetPeerUid(int socket);

} // namespace Norvane::IPC
