#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

// Names the preset loader widgets read from their elements and register as signals and slots. A user
// interface description addresses them by these texts.

// The single-preset loader's element.
inline constexpr std::string_view PresetLoaderModeAttr = "mode";
inline constexpr std::string_view DisplayMultiChildAttr = "display-multi-child";
inline constexpr std::string_view DisplayPresetNameAttr = "display-preset-name";
// Values of "mode" and the popup menu's mode numbers; any other value takes PresetLoaderDefaultMode.
inline constexpr std::array<std::pair<std::string_view, std::int32_t>, 3> PresetLoaderModes = {
    {{"single", 0}, {"multi", 1}, {"all", 2}}};
inline constexpr std::int32_t PresetLoaderDefaultMode = 2;

// Signals of the single-preset loader, each with one text.
inline constexpr std::string_view OpenPopupSignal = "PresetLoader_OpenPopup";
inline constexpr std::string_view PresetNameHoveredSignal = "CurrentPresetNameHovered";

// The multi-preset loader's element.
inline constexpr std::string_view NbChildAttr = "nb-child";
inline constexpr std::string_view SingleTypeAttr = "single-type";
inline constexpr std::string_view DefaultSingleType = "single";
inline constexpr std::string_view ResetPresetNameAttr = "reset-preset-name";

// Signals and slots of the multi-preset loader, registered in this order.
inline constexpr std::string_view ChildrenStateChangedSignal = "Children_State_Changed";
inline constexpr std::string_view GroupPresetNameSignal = "CurrentGroupChanged_PresetName";
inline constexpr std::string_view GroupIdSignal = "CurrentGroupChanged_Id";
inline constexpr std::string_view SingleWasResetSignal = "SingleWasReset";
inline constexpr std::string_view PresetChangedSlot = "presetchanged";
inline constexpr std::string_view PresetModifiedSlot = "presetmodified";
inline constexpr std::string_view EditPreviousGroupSlot = "EditPreviousGroup";
inline constexpr std::string_view EditNextGroupSlot = "EditNextGroup";
inline constexpr std::string_view SetSingleNameSlot = "SetSingleName";

// Entries of the preset popup menu.
inline constexpr std::string_view AllPacksText = "All Packs";
inline constexpr std::string_view AllPresetsText = "All Presets";
inline constexpr std::string_view FilterText = "Filter";
