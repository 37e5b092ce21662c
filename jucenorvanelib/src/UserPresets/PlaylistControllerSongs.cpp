#include "UserPresets/PlaylistController.h"

#include "Preset/PresetTaxonomy.h"
#include "PresetIndex/PresetBrowserModel.h"
#include "UserPresets/IPlaylistHost.h"
#include "UserPresets/LivePlaylist.h"
#include "UserPresets/PlaylistFile.h"

#include <algorithm>
#include <optional>

namespace Norvane::JuceNorvaneLib {

namespace {
// kind is the model's word for what is named ("Song"), or "Preset".
bool NameOfKindIsUsable(const std::string& kind, const std::string& name, std::string& error)
{
    if (const int code = CheckNameValidity(name); code != 0)
    {
        error = GetNameValidityMessage(kind, code);
        return false;
    }
    if (!IsPlainFileName(name))
    {
        error = "This " + kind + " name cannot hold \"/\".";
        return false;
    }
    return true;
}

// The place of the song when it still stands where the editor showed it under that name; none
// when another instance edited the playlist meanwhile, since editing whatever stands there now
// would change a song the user did not pick.
std::optional<std::size_t> PlaceStillHolding(const PlaylistFile& file, const PlaylistController::SongAt& song)
{
    if (song.mPlace < 0)
        return std::nullopt;
    const auto place = static_cast<std::size_t>(song.mPlace);
    if (place >= file.mData.songs.size() || file.mData.songs[place].name != song.mName)
        return std::nullopt;
    return place;
}
} // namespace

bool PlaylistController::AddSong(const std::string& playlist, const std::string& song, bool makeUnique,
                                 std::string& error)
{
    const std::string songWord = Words().GetSongWord(false);
    if (!NameOfKindIsUsable(songWord, song, error))
        return false;
    return EditPlaylist(playlist, error, [&](PlaylistFile& file) {
        std::string name = song;
        for (int k = 1; file.FindSong(name) != nullptr; ++k)
        {
            if (!makeUnique)
            {
                error = GetNameValidityMessage(songWord, 5);
                return false;
            }
            name = song + " (" + std::to_string(k) + ")";
        }
        file.AddSong(name, -1);
        return true;
    });
}

std::string PlaylistController::GetNextFreeSongName(const std::string& playlist, const std::string& songWord)
{
    PlaylistFile file(playlist, kPlaylistInstrument, mBrowser, mBrowser.GetModel(), true, false);
    std::string name;
    for (int n = 1; name.empty() || file.FindSong(name) != nullptr; ++n)
        name = songWord + " " + std::to_string(n);
    return name;
}

bool PlaylistController::RenameSong(const std::string& playlist, const std::string& oldName,
                                    const std::string& newName, std::string& error)
{
    if (oldName == newName)
        return true;
    return EditPlaylist(playlist, error, [&](PlaylistFile& file) {
        const JsonData::Song* song = file.FindSong(oldName);
        if (song == nullptr)
        {
            error = "This song does not exist";
            return false;
        }
        return RenameSongIn(file, static_cast<std::size_t>(song - file.mData.songs.data()), newName, error);
    });
}

bool PlaylistController::RenameSongAt(const std::string& playlist, const SongAt& song, const std::string& newName,
                                    std::string& error)
{
    if (song.mName == newName)
        return true;
    return EditPlaylist(playlist, error, [&](PlaylistFile& file) {
        const std::optional<std::size_t> place = PlaceStillHolding(file, song);
        if (!place)
        {
            error = "This song does not exist";
            return false;
        }
        return RenameSongIn(file, *place, newName, error);
    });
}

bool PlaylistController::RenameSongIn(PlaylistFile& file, std::size_t place, const std::string& newName,
                                      std::string& error)
{
    // The songs are checked before the new name: that order decides which refusal the user reads.
    if (file.FindSong(newName) != nullptr)
        error = "This song already exists";
    else if (NameOfKindIsUsable(Words().GetSongWord(false), newName, error))
        return file.RenameSongAt(place, newName, error);
    return false;
}

bool PlaylistController::DeleteSongs(const std::string& playlist, const std::vector<std::string>& songs,
                                     std::string& error)
{
    return DeleteSongsIn(playlist, error, [&](PlaylistFile& file) { return file.FirstPlacesOf(songs); });
}

bool PlaylistController::DeleteSongsAt(const std::string& playlist, const std::vector<SongAt>& songs,
                                     std::string& error)
{
    return DeleteSongsIn(playlist, error, [&](PlaylistFile& file) {
        std::vector<std::size_t> places;
        for (const SongAt& song : songs)
        {
            const std::optional<std::size_t> place = PlaceStillHolding(file, song);
            if (!place)
                return std::vector<std::size_t>{};
            // A place given twice is one song: its entries are listed once.
            if (std::find(places.begin(), places.end(), *place) == places.end())
                places.push_back(*place);
        }
        return places;
    });
}

bool PlaylistController::DeleteSongsIn(const std::string& playlist, std::string& error,
                                       const std::function<std::vector<std::size_t>(PlaylistFile&)>& places)
{
    std::vector<std::string> uuids;
    const bool done = EditPlaylist(playlist, error, [&](PlaylistFile& file) {
        const std::vector<std::size_t> removed = places(file);
        for (const std::size_t place : removed)
            for (const JsonData::PlaylistPreset& entry : file.mData.songs[place].presets)
                uuids.push_back(entry.uuid);
        if (removed.empty() || !file.RemoveSongsAt(removed))
            error = "This song does not exist";
        return error.empty();
    });
    if (!done)
        return false;
    // The songs' copies went with them: the clipboard cannot paste them back.
    mBrowser.GetLivePlaylist().ForgetCopiedElements(uuids);
    // The database keeps no type or bank that only the removed copies used.
    mBrowser.CleanUnusedEntries(true);
    return true;
}

bool PlaylistController::RenamePreset(const std::string& playlist, const std::string& uuid,
                                      const std::string& newName, std::string& error)
{
    // An unchanged name is done as it is: rewriting the file and its copy would only touch the
    // playlist's last change.
    if (EntryName(playlist, uuid) == newName)
        return true;
    if (!NameOfKindIsUsable("Preset", newName, error))
        return false;
    return EditPlaylist(playlist, error,
                        [&](PlaylistFile& file) { return file.RenamePreset(uuid, newName, error); });
}

std::optional<std::string> PlaylistController::EntryName(const std::string& playlist, const std::string& uuid)
{
    // Opening a playlist that is not there would make it.
    if (playlist.empty() || !mBrowser.GetLivePlaylist().Exists(playlist))
        return std::nullopt;
    try
    {
        const PlaylistFile file(playlist, kPlaylistInstrument, mBrowser, mBrowser.GetModel(), true, false,
                                UserFileAccess::Read);
        for (const JsonData::Song& song : file.mData.songs)
            for (const JsonData::PlaylistPreset& entry : song.presets)
                if (entry.uuid == uuid)
                    return entry.name;
    }
    catch (const std::exception&)
    {
        // A playlist that cannot be opened names no entry; the rename itself says why.
    }
    return std::nullopt;
}

bool PlaylistController::RemovePresets(const std::string& playlist, const std::vector<std::string>& uuids,
                                       std::string& error)
{
    if (!EditPlaylist(playlist, error, [&](PlaylistFile& file) {
            if (!file.RemovePresets(uuids))
                error = "This preset does not exist.";
            return error.empty();
        }))
        return false;
    // Their copies are gone: the clipboard cannot paste them back.
    mBrowser.GetLivePlaylist().ForgetCopiedElements(uuids);
    return true;
}

bool PlaylistController::InsertPresets(const std::string& playlist, const std::string& song, std::size_t position,
                                       const std::vector<std::string>& paths, std::string& error)
{
    return EditPlaylist(playlist, error, [&](PlaylistFile& file) {
        if (file.FindSong(song) == nullptr)
            error = "This song does not exist";
        else if (!file.InsertPresets(song, position, paths))
            error = "The presets could not be pasted into the playlist.";
        return error.empty();
    });
}

} // namespace Norvane::JuceNorvaneLib
