#pragma once

namespace Norvane::WrapperLib {

// The wrapper hosts of the maker, by the name they report to the plug-in. The link to the host
// tells them apart, and the state keeper knows one of them by its name: a header of its own, so
// that neither needs the other to read them.
inline constexpr const char* kVst2WrapperName = "VST2 Wrapper";
inline constexpr const char* kVst3AuWrapperName = "VST3-AU Wrapper";
inline constexpr const char* kStandaloneName = "Standalone Norvane";
inline constexpr const char* kAaxWrapperName = "Norvane AAX Wrapper";

} // namespace Norvane::WrapperLib
