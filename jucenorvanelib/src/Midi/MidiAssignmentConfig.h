#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib {

// How an incoming controller value may move the parameter it drives (the "takeover" attribute).
enum TakeoverMode : std::int32_t
{
    kTakeoverNone = 0,
    kTakeoverHook = 1,
    kTakeoverScale = 2,
    kTakeoverLegacyRelative = 3,
    kTakeoverKnob = 4,
    kTakeoverGlobal = 5,
};

enum MidiControllerKind : std::int32_t
{
    kMidiControllerCC = 0,
    kMidiControllerRPN = 1,
    kMidiControllerNRPN = 2,
};

struct MidiCCAssignment
{
    std::int32_t paramId = -1; // -1: a slot of a controller layout that drives nothing
    std::int32_t isRelative = 0;
    std::uint8_t min = 0;      // 0..127
    std::uint8_t max = 127;    // 0..127
    std::int32_t takeoverMode = kTakeoverNone;
    bool ignore = false;
    bool editable = false;
    bool onlyIfChanged = false;
    bool nonExclusive = false;
};

struct MidiRPNAssignment
{
    bool sendRPNByAction = false;
    std::int32_t paramId = -1;
    std::uint16_t min = 0;     // 0..16383
    std::uint16_t max = 16383; // 0..16383
    bool editable = false;
    bool nonExclusive = false;
};

// One entry of the reverse index: what drives a parameter.
struct MidiControllerRef
{
    std::int32_t number = -1; // controller, or RPN/NRPN number
    std::int32_t channel = -1;
    std::int32_t kind = kMidiControllerCC;
};

// Answer of a lookup; ranges are normalized.
struct MidiAssignment
{
    std::int32_t paramId = 0;
    bool found = false;
    float min = 0.0f;
    float max = 1.0f;
    std::int32_t takeoverMode = kTakeoverNone;
    bool isRelative = false;
    bool ignore = false;
    bool onlyIfChanged = false;
};

// One named MIDI configuration: controller, RPN and NRPN entries per channel and the reverse
// index from parameter to controllers. A plain value type, copied deeply.
class MidiAssignmentConfig
{
public:
    static constexpr std::int32_t kNbControllersPerChannel = 130; // CC 0-127, 128 aftertouch, 129 pitch bend
    static constexpr std::int32_t kNbChannels = 16;
    static constexpr std::int32_t kNbAssignableControllers = kNbControllersPerChannel * kNbChannels;
    static constexpr std::int32_t kNbRPNPerChannel = 16384;
    static constexpr std::size_t kNameCapacity = 128; // 127 characters and the terminator

    using CCTable = std::unordered_map<std::int32_t, MidiCCAssignment>;
    using RPNTable = std::unordered_map<std::int32_t, MidiRPNAssignment>;
    using ReverseIndex = std::unordered_multimap<std::uint32_t, MidiControllerRef>;

    MidiAssignmentConfig();

    void Clear();

    // controller + channel x 130. A controller outside 0..129 or a channel outside 0..15 is
    // reported as a failed check (category "internal") and answers -1.
    static std::int32_t GetControllerIndex(std::int32_t controller, std::int32_t channel);
    static std::int32_t GetRPNIndex(std::int32_t number, std::int32_t channel) { return number + channel * kNbRPNPerChannel; }

    void AddCCAssignment(std::int32_t controller, std::int32_t channel, std::int32_t paramId, bool ignore,
                         bool onlyIfChanged);
    void AddRPNAssignment(std::int32_t number, std::int32_t channel, bool isNRPN, std::int32_t paramId,
                          bool sendRPNByAction);
    void RemoveCCAssignment(std::int32_t controller, std::int32_t channel);
    void RemoveRPNAssignment(std::int32_t number, std::int32_t channel, bool isNRPN);
    void RemoveExclusiveAssignments(std::int32_t paramId, std::int32_t number, std::int32_t channel,
                                    std::int32_t kind);
    // Only an existing entry changes; the range is clamped to 0..1 and stored in 127ths.
    void SetCCRange(std::int32_t controller, std::int32_t channel, float min, float max);
    MidiAssignment GetCCAssignment(std::int32_t controller, std::int32_t channel) const;
    std::vector<std::pair<std::int32_t, std::int32_t>> GetAssignedControllers(std::int32_t paramId,
                                                                              bool onlyNonExclusive) const;

    // The entry of (controller, channel), or null.
    MidiCCAssignment* FindCC(std::int32_t controller, std::int32_t channel);
    const MidiCCAssignment* FindCC(std::int32_t controller, std::int32_t channel) const;
    MidiRPNAssignment* FindRPN(std::int32_t number, std::int32_t channel, bool isNRPN);

    // The name, cut to 127 characters.
    void SetName(std::string_view name);
    const char* GetName() const { return name.data(); }
    bool HasName(std::string_view text) const { return std::string_view(name.data()) == text; }
    bool IsNameEmpty() const { return name[0] == '\0'; }

    // Same controller entries (count, and per entry everything but onlyIfChanged).
    bool HasSameControllerTable(const MidiAssignmentConfig& other) const;

    std::array<char, kNameCapacity> name{};
    CCTable ccAssignments;
    RPNTable rpnAssignments;
    RPNTable nrpnAssignments;
    ReverseIndex controllersByParam;
    bool modified = false;
    bool readonly = true;
    bool factory = false;
};

// Stored range units from a normalized value: clamped to 0..1, rounded half away from zero.
std::uint8_t ToStoredCCValue(float value);
std::uint16_t ToStoredRPNValue(float value);

} // namespace Norvane::JuceNorvaneLib
