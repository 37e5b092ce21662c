#pragma once

#include <string_view>

// Keys of a preset identity's metadata map as the preset archive stores them (written in key order).
// Users' preset files rely on these bytes; only the archive's writer and reader use them.

// Never written: tag membership lives in the tag files, so the writer removes it.
inline constexpr std::string_view MetaKeyTags = "Tags";
inline constexpr std::string_view MetaKeyPlaylistPreset = "PlaylistPreset";
inline constexpr std::string_view MetaKeyInstrumentPart1 = "InstrumentPart1";
inline constexpr std::string_view MetaKeyInstrumentPart2 = "InstrumentPart2";
inline constexpr std::string_view MetaKeyInstVersionPart1 = "InstVersionPart1";
inline constexpr std::string_view MetaKeyInstVersionPart2 = "InstVersionPart2";
inline constexpr std::string_view MetaKeyVariationPart1 = "InstrumentPart1VariationIdx";
inline constexpr std::string_view MetaKeyVariationPart2 = "InstrumentPart2VariationIdx";
inline constexpr std::string_view MetaKeyHostVersionFirst = "TimbrehallVersionFirst";
inline constexpr std::string_view MetaKeyHostVersionLast = "TimbrehallVersionLast";
inline constexpr std::string_view MetaKeyOriginalPackName = "OriginalPackName";
inline constexpr std::string_view MetaKeyOriginalPresetName = "OriginalPresetName";
inline constexpr std::string_view MetaKeyOriginalFactory = "OriginalFactory";
inline constexpr std::string_view MetaKeyArtist = "Artist";
inline constexpr std::string_view MetaKeyType = "Type";
inline constexpr std::string_view MetaKeySubtype = "Subtype";
inline constexpr std::string_view MetaKeyCharacteristics = "Characteristics";
inline constexpr std::string_view MetaKeyHardwareVersion = "HardwareVersion";
inline constexpr std::string_view MetaKeyIsInitPreset = "IsInitPreset";
// Only filled from an older identity's own field; later versions keep it as read.
inline constexpr std::string_view MetaKeySampleDuration = "SampleDuration";

// The characteristics value: "group,value|value;group,;".
inline constexpr char CharacteristicsNameSeparator = ',';
inline constexpr char CharacteristicsValueSeparator = '|';
inline constexpr char CharacteristicsEntryTerminator = ';';
