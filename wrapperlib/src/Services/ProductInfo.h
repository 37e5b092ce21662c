#pragma once

#include <array>
#include <cstdint>

// What the plug-in tells hosts about itself. Plain constants, free of the plug-in SDK, so that
// host-side code can compare against them.
namespace Norvane::WrapperLib::ProductInfo {

inline constexpr const char* kName = "Tarsel3";
inline constexpr const char* kVersion = "3.13.4.6366";
inline constexpr const char* kSdkVersion = "VST 3.7.5";
inline constexpr const char* kSubCategories = "Instrument|Synth";
inline constexpr const char* kVendor = "Norvane";
inline constexpr const char* kUrl = "https://www.norvane.com";
inline constexpr const char* kEmail = "support@norvane.com";

// The instrument's class id. Hosts store it in projects and presets to find the plug-in again:
// it must never change.
inline constexpr std::array<char, 16> kAudioModuleClassId = {'N', 'o', 'r', 'v', 'T', 'a', 'r', 's',
                                                             'e', 'l', '3', 'I', 'n', 's', 't', 'r'};

// The four-character id of the older VST2 plug-in, first letter in the most significant byte.
inline constexpr std::uint32_t kVst2UniqueId = (std::uint32_t('T') << 24) | (std::uint32_t('R') << 16) |
                                               (std::uint32_t('S') << 8) | std::uint32_t('3');

} // namespace Norvane::WrapperLib::ProductInfo
