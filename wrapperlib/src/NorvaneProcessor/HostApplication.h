#pragma once

#include <cstdint>
#include <string_view>

namespace Norvane::WrapperLib {

// Host kinds the plug-in treats apart; a kind is the host's place in kPluginHostNames.
inline constexpr std::int32_t kHostUnknown = 0;
inline constexpr std::int32_t kHostLogic = 7;
inline constexpr std::int32_t kHostProTools = 13;
inline constexpr std::int32_t kHostDigitalPerformer = 14;
inline constexpr std::int32_t kHostFruityLoops = 15;
inline constexpr std::int32_t kHostStandalone = 9;
inline constexpr std::int32_t kHostStudioOne = 38;

// The kind of the running host, told from its executable's path and file name at every call
// (nothing is cached). A kind forced with SetDetectedHostApplication answers instead.
std::int32_t DetectHostApplication();
// The detection itself: path is the host executable's absolute path; mainBundleName stands for
// path and name when the host is the system's out-of-process audio-unit service.
std::int32_t DetectHostApplicationFromPath(std::string_view path, std::string_view mainBundleName);
// Forces the answer of DetectHostApplication; kHostUnknown gives the answer back to the detection.
void SetDetectedHostApplication(std::int32_t hostKind);

// The host family the controller keeps at start-up: 0 for hosts without a family.
std::int32_t GetHostFamily(std::int32_t hostKind);

} // namespace Norvane::WrapperLib
