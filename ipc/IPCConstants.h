#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Norvane::IPC {

// A server named N listens at kSocketNamePrefix + N inside its user's console folder (SocketFolder).
inline constexpr std::string_view kSocketNamePrefix = "Norvane.";
// The mach service prefix of the XPC transport, which does not exist on this platform.
inline constexpr std::string_view kXPCServicePrefix = "com.norvane.";
inline constexpr std::string_view kSourceKey = "source";
inline constexpr std::string_view kMessageKey = "message";
inline constexpr std::string_view kReplyKey = "reply";
inline constexpr std::string_view kNotifKey = "notif";

// Transport kinds of the facades.
inline constexpr int kKindXPC = 0;
inline constexpr int kKindSocket = 1;

// A request is one command line: a larger incoming frame is refused before anything is read.
inline constexpr std::uint32_t kMaxServerFrameSize = 1u << 20;
// Replies can list every preset, so the client accepts more.
inline constexpr std::uint32_t kMaxClientFrameSize = 16u << 20;

} // namespace Norvane::IPC
