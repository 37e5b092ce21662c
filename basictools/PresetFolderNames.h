#pragma once

#include <array>
#include <string_view>

// Folder, file and member names that users' preset, tag and playlist files on disk rely on: a change
// here moves or hides their files. Compared exactly, byte by byte ("factory" is not the factory
// folder).

// Below the presets root: the factory and user kinds of a bank and the folders beside them.
inline constexpr std::string_view FactoryFolderName = "Factory";
inline constexpr std::string_view UserFolderName = "User";
// The kinds in the order the file browser lists them.
inline constexpr std::array<std::string_view, 2> PresetRootKinds = {FactoryFolderName, UserFolderName};
// Takes the place of "Factory" in the path of an edited factory preset.
inline constexpr std::string_view FactoryEditFolderName = "FactoryEdit";
// Holds TagsFolderName.
inline constexpr std::string_view SharedFolderName = "Shared";
// The tag files: <data folder>/Shared/Tags/<tag>.json.
inline constexpr std::string_view TagsFolderName = "Tags";
inline constexpr std::string_view PlaylistsFolderName = "Playlists";
// Scratch files of imports and exports.
inline constexpr std::string_view TempFolderName = "tmp";
// Follows a shown preset name while the loaded preset is modified.
inline constexpr std::string_view ModifiedMark = "*";

// Members of the tag and playlist files (one JSON object each).
inline constexpr std::string_view JsonKeyVersion = "version";
inline constexpr std::string_view JsonKeyName = "name";
inline constexpr std::string_view JsonKeyDisplayName = "display_name";
inline constexpr std::string_view JsonKeyPath = "path";
inline constexpr std::string_view JsonKeyIdx = "idx";
inline constexpr std::string_view JsonKeyUuid = "uuid";
inline constexpr std::string_view JsonKeyColor = "color";
inline constexpr std::string_view JsonKeyShowInMenu = "show_in_menu";
inline constexpr std::string_view JsonKeyDateAdded = "date_added";
inline constexpr std::string_view JsonKeyInstrument = "instrument";
inline constexpr std::string_view JsonKeyPresets = "presets";
inline constexpr std::string_view JsonKeySongs = "songs";

// The older version's playlist projects, imported once.
inline constexpr std::string_view LegacyProjectsFolderName = "projects";
inline constexpr std::string_view LegacyProjectInfoFileName = "project_info.xml";
inline constexpr std::string_view LegacyConcertFileName = "plugin.concert.xml";
inline constexpr std::string_view LegacyPlaylistWord = "Playlist";
// Playlist archives; the playlist controller reads them too.
inline constexpr std::string_view PlaylistExtension = ".nplst";
inline constexpr std::string_view LegacyProjectExtension = ".thconcert";
inline constexpr std::string_view LegacyPlaylistBackupName = "PlaylistBackup.zip";
inline constexpr std::string_view LegacyProjectsBackupName = "ProjectsBackup.zip";
// Names read from a project's playlist file.
inline constexpr std::string_view LegacyPlaylistNode = "playlist";
inline constexpr std::string_view LegacyPresetNode = "preset";
inline constexpr std::string_view LegacyPathAttr = "path";
inline constexpr std::string_view LegacyNameAttr = "name";
inline constexpr std::string_view LegacyNotesAttr = "notes";

// The sample browsers.
inline constexpr std::string_view SampleFileWildcard = "*.wav";
// Where the sample browsers keep the folder the user chose.
inline constexpr std::string_view FolderExplorerPathFileName = "folder_explorer_path.xml";
// Bank names to leave out, separated by ",".
inline constexpr std::string_view IgnoreBanksAttr = "ignore-banks";
inline constexpr std::string_view SampleTypeAttr = "sample-type";
