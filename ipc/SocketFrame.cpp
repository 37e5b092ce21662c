/*
 * Builds and parses the text frames that client and server exchange, and holds the socket address
 * and peer helpers. On the wire a frame is a 4-byte length followed by "key:value" text: a source
 * line, a reply line in client frames, then the body under a last key. The builders add the length
 * through WithLength; ParseFrame expects text with the length already taken off.
 */
#include "ipc/SocketFrame.h"

#include "ipc/IPCConstants.h"
#include "ipc/SocketFolder.h"

#include <algorithm>
#include <cstring>

namespace Norvane::IPC {

namespace {

constexpr std::size_t kMaxPathCharacters = kMaxSocketPathCharacters;

std::string WithLength(std::string text)
{
    const auto length = static_cast<std::uint32_t>(text.size());
    std::string frame(4, '\0');
    // Lowest byte first, whatever the machine's own order: 300 becomes 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        frame[static_cast<std::size_t>(i)] = static_cast<char>((length >> (8 * i)) & 0xFF);
    frame += text;
    return frame;
}

// Splits at the first separator; none when it does not occur.
std::optional<std::pair<std::string_view, std::string_view>> SplitAt(std::string_view text, char separator)
{
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos)
        return std::nullopt;
    return std::make_pair(text.substr(0, at), text.substr(at + 1));
}

// Lines joined again with "\n": leading empty lines and one final newline go.
std::string NormaliseBody(std::string_view text)
{
    while (!text.empty() && text.front() == '\n')
        text.remove_prefix(1);
    // Only one newline goes: "\nab\n\n" becomes "ab\n".
    if (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    return std::string(text);
}

} // namespace

std::string BuildClientFrame(std::string_view source, bool replyWanted, std::string_view body)
{
    std::string text;
    text.reserve(source.size() + body.size() + 26);
    text.append(kSourceKey).append(":").append(source).append("\n");
    text.append(kReplyKey).append(":").append(replyWanted ? "1" : "0").append("\n");
    text.append(kMessageKey).append(":").append(body);
    return WithLength(std::move(text));
}

std::string BuildServerFrame(std::string_view source, std::string_view key, std::string_view body)
{
    std::string text;
    text.reserve(source.size() + body.size() + 16);
    text.append(kSourceKey).append(":").append(source).append("\n");
    text.append(key).append(":").append(body);
    return WithLength(std::move(text));
}

std::optional<SocketFrame> ParseFrame(std::string_view text)
{
    const auto firstLine = SplitAt(text, '\n');
    // 7 is the length of "source:", so substr(7) below stays in range and an empty source is
    // accepted.
    if (!firstLine || firstLine->first.size() < 7 || !firstLine->first.starts_with(kSourceKey))
        return std::nullopt;
    SocketFrame frame;
    frame.mSource = std::string(firstLine->first.substr(7));
    auto field = SplitAt(firstLine->second, ':');
    if (!field)
        return std::nullopt;
    // The reply line is optional. "source:cli\nreply:1\nmessage:a:b" gives mReplyWanted true and
    // the body "a:b", as each split stops at the first separator.
    if (field->first == kReplyKey)
    {
        const auto line = SplitAt(field->second, '\n');
        if (!line || (line->first != "1" && line->first != "0"))
            return std::nullopt;
        frame.mReplyWanted = line->first == "1";
        field = SplitAt(line->second, ':');
        if (!field)
            return std::nullopt;
    }
    if (field->first == kNotifKey)
        frame.mNotification = true;
    else if (field->first != kMessageKey)
        return std::nullopt;
    frame.mBody = NormaliseBody(field->second);
    return frame;
}

std::uint32_t ReadLength(const unsigned char bytes[4])
{
    // Widened before shifting: a top byte of 0x80 or more, shifted by 24, would not fit the signed
    // int it is promoted to.
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

std::string MakeSocketPath(std::string_view serverName)
{
    return SocketFolder::ForCurrentUser().SocketPath(serverName);
}

sockaddr_un MakeSocketAddress(const std::string& path, socklen_t& addressLength)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t count = std::min(path.size(), kMaxPathCharacters);
    std::memcpy(address.sun_path, path.data(), count);
    // Counts the 2-byte family and the path without a terminator, so 30 characters give 32. A path
    // over the limit has been cut above; Connect refuses such names beforehand through
    // RefuseServerName.
    addressLength = static_cast<socklen_t>(2 + count);
    return address;
}

std::optional<uid_t> GetPeerUid(int socket)
{
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    // The kernel supplies these credentials, so they do not depend on anything the peer sends.
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof(credentials))
        return std::nullopt;
    return credentials.uid;
}

} // namespace Norvane::IPC
