#pragma once

#include "UserPresets/JsonData.h"
#include "UserPresets/JsonFile.h"

#include <string>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib {

class PresetData;

// The file of one playlist of an instrument: presets folder / instrument / "Playlists" / name /
// name + ".json", with one folder per song and in it one folder per entry (named by the entry's
// uuid) holding a private copy of the preset. Mirrored into Playlists_V2, Playlist_Songs and
// Playlist_Presets. The constructor reads the file and registers the playlist's and songs' rows.
//
// No file operation leaves the playlist's folder: a playlist, song or file name that would (a
// separator, "..", a leading "/") is refused with std::invalid_argument before anything is touched.
//
// Thread: one object per thread (the population task or the message thread).
class PlaylistFile : public JsonFile<JsonData::Playlist>
{
public:
    // (uuid, full path of a preset copy already in place)
    using FoundCopy = std::pair<std::string, std::string>;

    PlaylistFile(const std::string& name, const std::string& instrument, Browser::PresetBrowserController& controller,
                 PresetBrowserModel& model, bool local, bool keepIndices);

    JsonData::Song* FindSong(const std::string& name);
    JsonData::Song& AddSong(const std::string& name, int index);
    // Adds copies that already lie in their song folders (each path once per playlist).
    void AddPresets(const std::string& songName, const std::vector<FoundCopy>& copies);
    // Reads the preset at source, turns it into a user preset of this playlist and writes it to
    // destination (the same path converts in place).
    bool ConvertPresetToPlaylistPreset(PresetData& data, const std::string& source, const std::string& destination);

    // Copies the preset at sourcePath into the playlist as the last entry of the song (the last
    // song when songName is empty; a playlist without songs gets "Song 1"), under a fresh uuid,
    // and registers the copy as a hidden preset. False, logged, when the copy could not be made.
    bool AddPreset(const std::string& sourcePath, const std::string& songName = {});
    // Registers every entry's copy as a hidden preset (an imported playlist's copies).
    void RegisterCopies();
    // Moves the entry at from to the position to within its song; the positions follow.
    bool MovePreset(const std::string& songName, std::size_t from, std::size_t to);
    // Removes the entry and its copy (only ever a file inside this playlist's folder).
    bool RemovePreset(const std::string& uuid);

    // Renames the playlist: the folder moves first (never onto anything already there), then the
    // file is written under its new name and only then is the old one removed; on any failure
    // everything is put back and the error says why. The database row follows.
    bool Rename(const std::string& newName, std::string& error);
    // Removes the playlist's folder, its rows and its copies' rows.
    bool Delete();

    bool UpdateDatabase() override;
    bool Save(bool updateDatabase) override;

    const std::string& GetPlaylistKey() const { return mPlaylistKey; }
    std::string GetPlaylistFolder() const;
    // Whether path lies inside this playlist's folder, compared component by component once "."
    // and ".." are resolved: the only places the playlist ever deletes.
    bool IsInsidePlaylistFolder(const std::string& path) const;

private:
    // Entries read from a file that point out of the playlist's folder (a crafted or damaged file)
    // are dropped, logged: removing them later would delete a preset the playlist does not own.
    void DropEntriesOutsideFolder();
    void RegisterCopy(const std::string& path);
    void RegisterSongRow(const JsonData::Song& song);
    // Drops entries whose copy is gone (other playlists: gone and without a row); returns the kept
    // entries' preset keys per song, "" for a copy that has no row yet.
    std::vector<std::vector<std::string>> CheckPresets();

    std::string mPlaylistKey;
    std::string mPresetsFolder;
    bool mLocal;
    bool mKeepIndices;
};

// The instrument folder of this product's playlists.
inline constexpr const char* kPlaylistInstrument = "Tarsel3";

// Four groups of four random lower-case hexadecimal digits joined by "-".
std::string MakePlaylistUuid();
// True for a uuid of that form.
bool IsPlaylistUuid(const std::string& text);

// True for a name that stays one component inside its folder (not empty, no separator, not "." or "..").
bool IsPlainFileName(const std::string& name);

} // namespace Norvane::JuceNorvaneLib
