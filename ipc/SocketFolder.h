#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace Norvane::IPC {

// The private folder that holds one user's console sockets and their lock files:
// "$XDG_RUNTIME_DIR/Norvane" when the session has a runtime folder of this user's, else
// "/tmp/Norvane-<uid>". Shared /tmp names let another local user create the name first (the
// instrument then never serves) or listen in the instrument's place; a folder that only its owner
// can enter closes both. A folder that another user owns, that others may enter, or a link planted
// in its place is refused, never repaired: it is not ours to touch.
// The longest socket path a local socket address holds (its 108 bytes with room to spare).
inline constexpr std::size_t kMaxSocketPathCharacters = 102;

struct SocketFolder
{
    enum class Verdict
    {
        kUsable,
        kMissing,
        kLink,
        kNotAFolder,
        kWrongOwner,
        kOpenToOthers,
    };

    std::string mPath;
    // The user the folder must belong to; the servers and peers found in it must run as this user.
    uid_t mOwner = 0;

    // The folder of the user this process runs as.
    static SocketFolder ForCurrentUser();

    // "<folder>/Norvane.<server name>".
    std::string SocketPath(std::string_view serverName) const;
    // Why serverName cannot name a socket of this folder, or empty when it can: a "/" would lead
    // out of the folder, and a path longer than a socket address holds would be cut short and meet
    // the socket of another name.
    std::string RefuseServerName(std::string_view serverName) const;
    Verdict Check() const;
    // Makes the folder, owner-only, when it is missing; then checks it.
    Verdict Prepare() const;
    // Why the folder is refused, in one sentence naming it.
    std::string Describe(Verdict verdict) const;
};

} // namespace Norvane::IPC
