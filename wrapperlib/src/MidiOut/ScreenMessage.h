#pragma once

#include "MidiOut/ScreenButton.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace Norvane::WrapperLib {

// The byte strings a hardware screen understands, written into "Hardware Display" and carried to
// the controller by its lcd action. Texts go in as their raw bytes; the frame builder keeps them
// to seven bits on the wire.
namespace ScreenMessage {

// Field id → text; a message holds each id once, in ascending order.
using Fields = std::map<std::uint8_t, std::string>;

// Message types of the typed form.
inline constexpr std::uint8_t kSplitPointSetting = 18;
inline constexpr std::uint8_t kReadOutAlt = 20;
inline constexpr std::uint8_t kReadOut = 21;
inline constexpr std::uint8_t kTwoLines = 23;
inline constexpr std::uint8_t kRemovePart = 26;
inline constexpr std::uint8_t kFilter = 27;
inline constexpr std::uint8_t kLoadedPreset = 28;
inline constexpr std::uint8_t kPartRanges = 29;
inline constexpr std::uint8_t kPartSetting = 30;
inline constexpr std::uint8_t kBrowsedPreset = 31;

// type, then per field: id, text, 0; a final 1 when asked.
std::string Typed(std::uint8_t type, const Fields& fields, bool withFinalOne = false);
// Per field: id, text, 0; fields 1 and 2 cut to 16 bytes (the two lines of the small screens).
std::string Untyped(const Fields& fields);
// The header line: 1, 1, code, 0, 2, text, 0.
std::string Header(std::uint8_t code, std::string_view text);
// 3, then per button n = 1..4: 16n style 0, 16n+1 label 0, 16n+2 icon 0.
std::string ButtonBar(const std::array<ScreenButton, 4>& buttons);
// A field whose text is the single byte code (0 included).
std::string CodeField(std::uint8_t code);
// The first `width` bytes, preceded by half the free room in blanks and followed by one blank
// when that room is odd; a room under 2 leaves the text as it is. Never padded to the full width.
std::string CentreText(std::string_view text, std::size_t width);
// "C-2" for 0 … "C3" for 60 … "G8" for 127; empty outside.
std::string NoteName(int note);
// Main-line and header codes of a preset type; 0 and 0 for a type the screens have no icon for.
std::pair<std::uint8_t, std::uint8_t> FilterCategoryCodes(std::string_view typeName);

} // namespace ScreenMessage

} // namespace Norvane::WrapperLib
