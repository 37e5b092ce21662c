#pragma once

#include "Params/ParamIds.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Norvane::WrapperLib {

// The framework's reserved parameters of one slot, found by name when the slot's parameters are
// created; kNoParamId for a name the slot's instrument lacks. Looked up by index: the name lists
// below fix the indices.
//
// Which list is which (the design's names differ from the ones used here):
//   list          entries  first .. last name                         looked up with
//   mState           69    "KeyboardNote1" .. "MidiEvent"             GetReservedStateParamId
//                          (the design's reserved internal list)
//   mVst             34    "MPE_PitchBend_0" .. "HardwareBackControl" GetReservedVstParamId
//                          (the design's reserved host list)
//   mInternal        25    "__Mapped__0" .. "GlobalInputMidiChannel"  GetReservedInternalParamId
//                          (the design's reserved VST list)
//   mMidiControllers 14x17 "VST3_PitchBend" .. "VST3_CtrlPolyModeOn", channel 0 then 1-16
struct ReservedIdTables
{
    static constexpr std::size_t kStateCount = 69;
    static constexpr std::size_t kVstCount = 34;
    static constexpr std::size_t kInternalCount = 25;
    static constexpr std::size_t kMidiControllerRows = 14;
    // Pair 0 is the row's own parameter, pair n (1-16) the one of MIDI channel n.
    static constexpr std::size_t kMidiControllerColumns = 17;

    struct MidiControllerId
    {
        ParamId mId = kNoParamId;
        bool mFound = false;
    };
    using MidiControllerRow = std::array<MidiControllerId, kMidiControllerColumns>;

    static const std::array<std::string_view, kStateCount> kStateNames;
    static const std::array<std::string_view, kVstCount> kVstNames;
    static const std::array<std::string_view, kInternalCount> kInternalNames;
    static const std::array<std::string_view, kMidiControllerRows> kMidiControllerNames;

    ReservedIdTables() { Clear(); }

    // Every entry to kNoParamId, every found flag cleared.
    void Clear();
    // Looks every name up in the instrument; ids of the given slot (internal ones with bit 31).
    // The MIDI controller rows are filled for slot 0 only.
    void Fill(InstrumentId instrument, std::uint32_t slot);
    // Exchanges every entry with the other table.
    void Swap(ReservedIdTables& other) noexcept;

    // With `valid`: whether the row holds id in an entry that was found; without: whether the row
    // has an entry that was not found. Audio thread safe (reads only).
    static bool FindInList(const MidiControllerRow& row, ParamId id, bool valid) noexcept;
    // Whether id is one of the MIDI controller parameters these tables found. Audio thread safe.
    bool IsMidiControllerParam(ParamId id) const noexcept;
    // Whether id is the pitch-bend or modulation-wheel parameter of any channel. Audio thread safe.
    bool IsWheelParam(ParamId id) const noexcept;

    std::array<ParamId, kStateCount> mState{};
    std::array<ParamId, kVstCount> mVst{};
    std::array<ParamId, kInternalCount> mInternal{};
    std::array<MidiControllerRow, kMidiControllerRows> mMidiControllers{};
};

// Indices of the reserved names the controller core uses itself.
namespace ReservedState {
inline constexpr std::int32_t KeyboardNote1 = 0;
inline constexpr std::int32_t SlotActive1 = 2;
inline constexpr std::int32_t ControllerTabSelect1 = 3;
inline constexpr std::int32_t PresetLoading = 4;
inline constexpr std::int32_t GuiSize = 6;
inline constexpr std::int32_t AntiAliasing = 7;
inline constexpr std::int32_t FrameLimiter = 8;
inline constexpr std::int32_t MapControllerTab = 13;
inline constexpr std::int32_t MultiCore = 18;
inline constexpr std::int32_t MpeEnabled = 44;
inline constexpr std::int32_t MpeGlobalChannel = 45;
inline constexpr std::int32_t MpeNoteChannelsNb = 46;
inline constexpr std::int32_t MpeSlideCC = 47;
inline constexpr std::int32_t TransposeMinus = 65;
inline constexpr std::int32_t TransposePlus = 66;
inline constexpr std::int32_t MidiControllerLock = 67;
inline constexpr std::int32_t MidiEvent = 68;
} // namespace ReservedState

namespace ReservedInternal {
inline constexpr std::int32_t MidiAssign = 2;
inline constexpr std::int32_t MidiChannel = 5;
inline constexpr std::int32_t Cpu = 6;
inline constexpr std::int32_t MidiController = 7;
inline constexpr std::int32_t MidiControllerName = 8;
inline constexpr std::int32_t HardwareDisplay = 9;
inline constexpr std::int32_t HardwareFilterDisplay = 12;
inline constexpr std::int32_t GuiVisible = 14;
inline constexpr std::int32_t EnableAccessibility = 20;
} // namespace ReservedInternal

// The host-visible commands a hardware controller sends.
namespace ReservedVst {
inline constexpr std::int32_t SelectPresetTimeout = 4;
inline constexpr std::int32_t BrowsePreset = 5;
inline constexpr std::int32_t ValidatePreset = 6;
inline constexpr std::int32_t BrowseFilter = 7;
inline constexpr std::int32_t ValidateFilter = 8;
inline constexpr std::int32_t SelectMultiFilter = 9;
inline constexpr std::int32_t ClearFilters = 10;
inline constexpr std::int32_t ActiveFilterPreset = 11;
inline constexpr std::int32_t ActiveFilterCategory = 12;
inline constexpr std::int32_t BrowseBack = 13;
inline constexpr std::int32_t SendValuesToMidiController = 14;
inline constexpr std::int32_t PreviousPreset = 15;
inline constexpr std::int32_t NextPreset = 16;
inline constexpr std::int32_t HwControllerShift = 17;
inline constexpr std::int32_t OctMinus = 18;
inline constexpr std::int32_t OctPlus = 19;
inline constexpr std::int32_t SelectTonedeckMk2Filter = 20;
inline constexpr std::int32_t HardwareUndoControl = 23;
inline constexpr std::int32_t HardwareRedoControl = 24;
} // namespace ReservedVst

namespace MidiControllerRow {
inline constexpr std::size_t PitchBend = 0;
inline constexpr std::size_t ModWheel = 6;
inline constexpr std::size_t AllNotesOff = 8;
inline constexpr std::size_t AllSoundsOff = 9;
} // namespace MidiControllerRow

} // namespace Norvane::WrapperLib
