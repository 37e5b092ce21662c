#pragma once

#include <cstdint>

namespace Norvane::WrapperLib {

// Host kinds the parameter model treats apart; the index is the host's place in the host-name list.
inline constexpr std::int32_t kHostUnknown = 0;
inline constexpr std::int32_t kHostStudioOne = 38;

// The kind of the running host application, as recorded by whoever detected it (unknown until then).
std::int32_t DetectHostApplication();
void SetDetectedHostApplication(std::int32_t hostKind);

} // namespace Norvane::WrapperLib
