#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Norvane::WrapperLib {

// The kind of message an output action sends; the values are the order of the "type" names.
enum class MidiMessageType : std::uint64_t
{
    SetValue = 0,
    SetLed = 1,
    SetLedColor = 2,
    Lcd = 3,
    SendCurrentValues = 4,
    Rpn = 5,
    Nrpn = 6,
    SetValueWide = 7,
    SetLedColorString = 8,
    Connect = 9,
    SetProperty = 10,
    SoftConnect = 11,
};

inline constexpr std::uint64_t kMaxProtocolVersion = 3;
inline constexpr std::size_t kMidiMessageTypeCount = 12;

// What the controllers file may say about each type: its name, the protocol versions that have a
// handler (bit v set for version v), and the attributes it accepts.
struct MidiMessageTypeTraits
{
    std::string_view mName;
    std::uint8_t mVersionBits;
    bool mVersionRead;      // "version" is read; otherwise the version is 1
    bool mValueOptions;     // "onvalue" and "senddiscreteval" allowed
    bool mNeedsItems;       // hardware items required; otherwise refused
    bool mIsSysex;          // the message is a system-exclusive frame
};

inline constexpr std::array<MidiMessageTypeTraits, kMidiMessageTypeCount> kMidiMessageTypeTraits = {{
    {"set_value", 0b0110, true, true, true, true},
    {"set_led", 0b0110, true, true, true, true},
    {"set_led_color", 0b0100, true, true, true, true},
    {"lcd", 0b1100, true, false, false, true},
    {"send_current_values", 0b0000, false, false, false, false},
    {"rpn", 0b1110, false, true, true, false},
    {"nrpn", 0b1110, false, true, true, false},
    {"set_value_wide", 0b0100, true, true, true, true},
    {"set_led_color_string", 0b1100, true, false, true, true},
    {"connect", 0b1000, true, true, true, true},
    {"set_property", 0b1000, true, true, true, true},
    {"soft_connect", 0b1000, true, false, false, true},
}};

inline const MidiMessageTypeTraits& GetTraits(MidiMessageType type)
{
    return kMidiMessageTypeTraits[static_cast<std::size_t>(type)];
}

inline std::string_view GetMidiMessageTypeName(MidiMessageType type)
{
    return static_cast<std::size_t>(type) < kMidiMessageTypeCount ? GetTraits(type).mName : std::string_view("?");
}

inline bool HasHandler(MidiMessageType type, std::uint64_t version)
{
    return static_cast<std::size_t>(type) < kMidiMessageTypeCount && version >= 1 && version <= kMaxProtocolVersion &&
           (GetTraits(type).mVersionBits >> version & 1u) != 0;
}

inline std::optional<MidiMessageType> FindMidiMessageType(std::string_view name)
{
    for (std::size_t i = 0; i < kMidiMessageTypeCount; ++i)
        if (kMidiMessageTypeTraits[i].mName == name)
            return static_cast<MidiMessageType>(i);
    return std::nullopt;
}

} // namespace Norvane::WrapperLib
