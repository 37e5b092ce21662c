#include "UserPresets/PlaylistController.h"

#include "Preset/InstrumentTable.h"
#include "Preset/PresetTaxonomy.h"
#include "PresetIndex/PresetBrowserModel.h"
#include "UserPresets/IPlaylistHost.h"
#include "UserPresets/LivePlaylist.h"
#include "UserPresets/PlaylistFile.h"

#include "CLog.h"
#include "CSingleton.h"
#include "PresetFolderNames.h"
#include "UserFolder.h"

#include <juce_core/juce_core.h>
#include <stlutils/StringUtils.h>

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib {

namespace fs = std::filesystem;

namespace {
constexpr const char* kInstrument = kPlaylistInstrument;

std::string InstrumentKey()
{
    return std::to_string(static_cast<std::uint32_t>(GetInstrumentIdFromName(kInstrument)));
}

// The refusals name the playlist with the model's word ("This Playlist name cannot be empty.").
bool NameIsUsable(const std::string& name, const std::string& playlistWord, std::string& error)
{
    if (const int code = CheckNameValidity(name); code != 0)
    {
        error = GetNameValidityMessage(playlistWord, code);
        return false;
    }
    if (!IsPlainFileName(name))
    {
        error = "This " + playlistWord + " name cannot hold \"/\".";
        return false;
    }
    // The playlist's file is its name with ".json" after it.
    if (name.size() + 5 > kMaxFileNameBytes)
    {
        error = "This " + playlistWord +
                " name cannot be used as a file name: its file, the name and \".json\", would be longer than " +
                std::to_string(kMaxFileNameBytes) + " bytes.";
        return false;
    }
    return true;
}

// The name with " (k)" after it, its base cut between two characters (a blank at the cut goes too) so
// that its file, the name and ".json", still fits.
std::string NumberedName(const std::string& base, int k)
{
    const std::string number = " (" + std::to_string(k) + ")";
    std::string cut(stlutils::Utf8Prefix(base, kMaxFileNameBytes - 5 - number.size()));
    while (!cut.empty() && cut.back() == ' ')
        cut.pop_back();
    return cut + number;
}

// Presets added to a playlist without songs go into a first song under the model's next default
// song name, which for a playlist without songs is its word and 1 ("Song 1").
void AddFirstSongIfNone(PlaylistFile& file, const std::string& songWord)
{
    if (file.mData.songs.empty())
        file.AddSong(songWord + " 1", -1);
}

// The uuids of every entry of the playlist.
std::vector<std::string> AllEntryUuids(const PlaylistFile& file)
{
    std::vector<std::string> uuids;
    for (const JsonData::Song& song : file.mData.songs)
        for (const JsonData::PlaylistPreset& entry : song.presets)
            uuids.push_back(entry.uuid);
    return uuids;
}

// The row and song of the entry played while the hardware browses from it; none otherwise.
std::optional<std::pair<int, std::string>> PlayedPosition(const LivePlaylist& live, const std::string& playlist)
{
    if (live.GetCurrentPlaylistName() != playlist)
        return std::nullopt;
    const std::vector<LivePlaylist::PlaylistEntry> rows = live.GetPlaylistEntries();
    const int current = live.GetCurrentPlaylistEntryIndex(rows);
    if (current < 0 || live.GetFocusedEntryIndex() != current)
        return std::nullopt;
    return std::make_pair(current, rows[static_cast<std::size_t>(current)].mSongName);
}
} // namespace

std::vector<std::string> PlaylistController::GetPlaylistNames()
{
    std::vector<std::string> names;
    mBrowser.GetModel().GetDatabase().query(
        "SELECT name FROM Playlists_V2 WHERE instrument_key = " + InstrumentKey() + " ORDER BY idx, name",
        [&names](const StatementRow& row) { names.emplace_back(row.Text(0)); });
    return names;
}

bool PlaylistController::EditPlaylist(const std::string& name, std::string& error,
                                      const std::function<bool(PlaylistFile&)>& edit)
{
    return EditPlaylist(name, error, edit, EditOptions{});
}

bool PlaylistController::EditPlaylist(const std::string& name, std::string& error,
                                      const std::function<bool(PlaylistFile&)>& edit, EditOptions options)
{
    bool written = false;
    error.clear();
    LivePlaylist& live = mBrowser.GetLivePlaylist();
    const auto played = PlayedPosition(live, name);
    try
    {
        {
            PlaylistFile file(name, kInstrument, mBrowser, mBrowser.GetModel(), true, false);
            try
            {
                if (!edit(file))
                {
                    file.FinishEdit(false);
                    return false;
                }
                written = file.Save(false);
            }
            catch (...)
            {
                file.FinishEdit(false);
                throw;
            }
            // The work beside the file follows what the file now holds.
            file.FinishEdit(written);
        }
        // The rows follow the file as it now is, written or not.
        PlaylistFile mirror(name, kInstrument, mBrowser, mBrowser.GetModel(), true, false);
        mirror.UpdateDatabase();
    }
    catch (const std::exception& e)
    {
        NORVANE_LOG("playlists", CLog::Error, "Playlist ", name, ": ", e.what());
        written = false;
    }
    if (!written)
    {
        if (error.empty())
            error = "The playlist \"" + name + "\" could not be saved" +
                    DiskFullNote(mBrowser.GetModel().GetPresetsFolder()) + ". It was left as it was.";
        return false;
    }
    // Once per write: the views of the playlist played read it again.
    if (options.mAfterWrite == AfterWrite::RefreshEdited)
        live.RefreshPlaylist(name);
    else if (const std::string current = live.GetCurrentPlaylistName();
             !current.empty() && live.PlaylistExists(current))
        live.RefreshPlaylist(current);
    // The entry played, moved or with its song renamed, is where the hardware browses from: it is
    // chosen again where it now is (no load), which puts the focus on it and shows it there.
    if (played && PlayedPosition(live, name) != played)
        live.SelectEntry(live.GetEntryUuid(), false);
    return true;
}

bool PlaylistController::IsPlaylistNameTaken(const std::vector<std::string>& names, const std::string& candidate)
{
    std::error_code fsError;
    return std::find(names.begin(), names.end(), candidate) != names.end() ||
           fs::exists(fs::path(mBrowser.GetModel().GetPresetsFolder()) / kInstrument / PlaylistsFolderName / candidate,
                      fsError);
}

std::string PlaylistController::GetNextFreePlaylistName(const std::string& playlistWord)
{
    const std::vector<std::string> names = GetPlaylistNames();
    std::string name;
    for (int n = 1; name.empty() || IsPlaylistNameTaken(names, name); ++n)
        name = playlistWord + " " + std::to_string(n);
    return name;
}

bool PlaylistController::CreatePlaylist(std::string& name, const std::vector<std::string>& presetPaths,
                                        bool makeUnique, std::string& error)
{
    const std::string playlistWord = Words().GetPlaylistWord(false);
    if (!NameIsUsable(name, playlistWord, error))
        return false;
    const std::vector<std::string> names = GetPlaylistNames();
    const auto taken = [&](const std::string& candidate) { return IsPlaylistNameTaken(names, candidate); };
    if (taken(name))
    {
        if (!makeUnique)
        {
            error = GetNameValidityMessage(playlistWord, 5);
            return false;
        }
        const std::string base = name;
        for (int k = 1; taken(name); ++k)
            name = NumberedName(base, k);
    }
    const bool made = EditPlaylist(name, error, [&](PlaylistFile& file) {
        if (!presetPaths.empty())
            AddFirstSongIfNone(file, Words().GetSongWord(false));
        for (const std::string& path : presetPaths)
            file.AddPreset(path);
        return true;
    });
    if (made)
        mBrowser.GetLivePlaylist().ReloadPlaylists();
    return made;
}

bool PlaylistController::AddPresets(const std::string& playlist, const std::vector<std::string>& presetPaths,
                                    std::string& error)
{
    // Presets dropped on another playlist than the one played (its row in the playlists menu, the
    // browser's "add to playlist") leave that playlist's last change as it was; the playlist played
    // is read again, as after any add.
    const auto add = [&](PlaylistFile& file) {
        if (!presetPaths.empty())
            AddFirstSongIfNone(file, Words().GetSongWord(false));
        bool any = false;
        for (const std::string& path : presetPaths)
            any = file.AddPreset(path) || any;
        if (!any)
            error = "The presets could not be added to the playlist.";
        return any;
    };
    return EditPlaylist(playlist, error, add, {.mAfterWrite = AfterWrite::RefreshCurrent});
}

bool PlaylistController::AddPresetToSong(const std::string& presetPath, const std::string& playlist,
                                         const std::string& song, std::string& error)
{
    return EditPlaylist(playlist, error, [&](PlaylistFile& file) {
        const JsonData::Song* target = file.FindSong(song);
        if (target == nullptr)
            AddFirstSongIfNone(file, Words().GetSongWord(false));
        const bool added = target != nullptr ? file.InsertPresets(song, target->presets.size(), {presetPath})
                                             : file.AddPreset(presetPath);
        if (!added)
            error = "The preset could not be added to the playlist.";
        return added;
    });
}

bool PlaylistController::AddPresetsToSong(const std::vector<PresetAt>& presets, const std::string& playlist,
                                          const std::string& song, std::string& error)
{
    if (presets.empty())
        return true;
    return EditPlaylist(playlist, error, [&](PlaylistFile& file) {
        if (file.FindSong(song) == nullptr)
            error = "This song does not exist";
        // A copy that fails undoes the ones made before it: the write is not made.
        for (std::size_t i = 0; i < presets.size() && error.empty(); ++i)
            if (!file.InsertPresets(song, presets[i].mPosition, {presets[i].mPath}))
                error = "The presets could not be added to the playlist.";
        return error.empty();
    });
}

bool PlaylistController::DuplicatePlaylist(const std::string& source, const std::string& name, std::string& error)
{
    // The order of the checks decides which refusal the user reads when several apply.
    if (name == source)
    {
        error = "You must select a different name";
        return false;
    }
    const std::vector<std::string> names = GetPlaylistNames();
    if (std::find(names.begin(), names.end(), source) == names.end())
    {
        error = "This playlist you try to duplicate does not exist";
        return false;
    }
    const auto refuseTaken = [&error] {
        error = "This playlist already exists";
        return false;
    };
    if (std::find(names.begin(), names.end(), name) != names.end())
        return refuseTaken();
    if (!NameIsUsable(name, Words().GetPlaylistWord(false), error))
        return false;
    // A folder left behind under that name counts as taken too (checked once the name is usable:
    // an empty name would name the playlists folder itself).
    if (IsPlaylistNameTaken(names, name))
        return refuseTaken();
    // A copy short of an entry is not the duplicate the user asked for: it fails whole, and the
    // copy goes rather than pass for the duplicate the user was told had failed.
    bool written = false;
    std::optional<PlaylistFile::LeftOut> missing;
    try
    {
        const PlaylistFile original(source, kInstrument, mBrowser, mBrowser.GetModel(), true, false,
                                    UserFileAccess::Read);
        std::vector<PlaylistFile::LeftOut> leftOut;
        const std::unique_ptr<PlaylistFile> copy = original.Duplicate(name, leftOut);
        if (copy == nullptr)
        {
            error = "The playlist could not be duplicated.";
            return false;
        }
        try
        {
            if (!leftOut.empty())
                missing = leftOut.front();
            else
                written = copy->Save(true);
        }
        catch (...)
        {
            written = false;
            copy->FinishEdit(false);
            copy->Delete();
            throw;
        }
        copy->FinishEdit(written);
        if (!written)
            copy->Delete();
    }
    catch (const std::exception& e)
    {
        NORVANE_LOG("playlists", CLog::Error, "Playlist ", source, " was not duplicated: ", e.what());
        error = e.what();
        return false;
    }
    if (!written)
    {
        error = missing ? "The preset \"" + missing->mName + "\" of the song \"" + missing->mSong +
                              "\" could not be copied. The playlist was not duplicated."
                        : "The playlist \"" + name + "\" could not be saved" +
                              DiskFullNote(mBrowser.GetModel().GetPresetsFolder()) + ". The playlist was not duplicated.";
        return false;
    }
    LivePlaylist& live = mBrowser.GetLivePlaylist();
    live.ReloadPlaylists();
    // The copy is played from now on, and the menu lights it, whichever view asked for it.
    live.SetPlaylist(name);
    live.PostMenuHighlight(name);
    return true;
}

bool PlaylistController::RenamePlaylist(const std::string& oldName, const std::string& newName, std::string& error)
{
    const std::vector<std::string> names = GetPlaylistNames();
    if (oldName == newName)
        return RewritePlaylist(names, oldName, error);
    if (std::find(names.begin(), names.end(), oldName) == names.end())
    {
        error = "This playlist does not exist";
        return false;
    }
    if (std::find(names.begin(), names.end(), newName) != names.end())
    {
        error = "This playlist already exists";
        return false;
    }
    if (!NameIsUsable(newName, Words().GetPlaylistWord(false), error))
        return false;
    try
    {
        PlaylistFile file(oldName, kInstrument, mBrowser, mBrowser.GetModel(), true, false);
        if (!file.Rename(newName, error))
            return false;
    }
    catch (const std::exception& e)
    {
        error = std::string("The playlist could not be renamed: ") + e.what();
        return false;
    }
    // The playlist played goes on under its new name: left on the old one it would show nothing,
    // and a write through it would make the old playlist again.
    mBrowser.GetLivePlaylist().FollowRename(oldName, newName);
    mBrowser.GetLivePlaylist().ReloadPlaylists();
    return true;
}

bool PlaylistController::DeletePlaylist(const std::string& name)
{
    LivePlaylist& live = mBrowser.GetLivePlaylist();
    // The list as the database holds it now (another instance may have changed it); a name it
    // lacks is logged by the lookup.
    live.LoadPlaylists();
    const PlaylistListEntry listed = live.GetPlaylist(name);
    if (listed.mName.empty() && listed.mIdx == -1)
    {
        NORVANE_LOG("playlists", CLog::Warning, "Error: The playlist ", name, " does not exist");
        return false;
    }
    std::vector<std::string> uuids;
    if (listed.mName.empty())
        CleanNamelessPlaylist();
    else
        try
        {
            PlaylistFile file(name, kInstrument, mBrowser, mBrowser.GetModel(), true, false);
            uuids = AllEntryUuids(file);
            if (!file.Delete())
                return false;
        }
        catch (const std::exception& e)
        {
            NORVANE_LOG("playlists", CLog::Error, "Couldn't delete playlist ", name, ": ", e.what());
            return false;
        }
    // A playlist played that is gone is played no more: its views show none. Its copies are gone:
    // the clipboard cannot paste them back.
    live.FollowDelete(name);
    live.ForgetCopiedElements(uuids);
    // The playlists after it move up one place, in their files and their rows. A place is no
    // change of what a playlist holds: their last changes stay.
    // The delete itself went through, so it still answers true; a playlist left at its old place
    // is told in the log, with the place it should have had.
    const std::vector<PlaylistListEntry> playlists = GetPlaylists();
    for (std::size_t i = 0; i < playlists.size(); ++i)
        if (playlists[i].mIdx != static_cast<int>(i) && !PlacePlaylist(playlists[i].mName, static_cast<std::int32_t>(i)))
            NORVANE_LOG("playlists", CLog::Error, "Playlist ", name, " deleted, but playlist ", playlists[i].mName,
                        " could not move up to place ", i);
    live.ReloadPlaylists();
    return true;
}

bool PlaylistController::PlacePlaylist(const std::string& name, std::int32_t idx)
{
    try
    {
        PlaylistFile file(name, kInstrument, mBrowser, mBrowser.GetModel(), true, false);
        file.mData.idx = idx;
        mBrowser.GetModel().GetDatabase().execute("UPDATE Playlists_V2 SET idx = " + std::to_string(idx) +
                                                  " WHERE key_id = " + SqlKey(file.GetPlaylistKey()));
        return file.Save(false);
    }
    catch (const std::exception& e)
    {
        NORVANE_LOG("playlists", CLog::Error, "Playlist ", name, ": ", e.what());
        return false;
    }
}

bool PlaylistController::RewritePlaylist(const std::vector<std::string>& names, const std::string& name,
                                         std::string& error)
{
    // A name no playlist has is left alone: opening it would make that playlist.
    if (std::find(names.begin(), names.end(), name) == names.end())
        return true;
    // Confirmed unchanged, the playlist is written again and counts as changed now; the playlist
    // played reads it again and keeps its entry.
    if (!EditPlaylist(name, error, [](PlaylistFile&) { return true; }))
        return false;
    mBrowser.GetLivePlaylist().ReloadPlaylists();
    return true;
}

void PlaylistController::CleanNamelessPlaylist()
{
    // Only a damaged database or a file edited by hand holds a playlist without a name: no file
    // object can open it (its folder would be the playlists folder itself), so its rows and the
    // file that would be its own go here.
    NORVANE_LOG("playlists", CLog::Warning, "Cleaning an empty playlist. That should not be possible.");
    PresetBrowserModel& model = mBrowser.GetModel();
    if (const std::string key = model.GetPlaylistKey({}, InstrumentKey()); !key.empty())
    {
        Database& database = model.GetDatabase();
        ScopedTransaction transaction(database);
        database.execute("DELETE FROM Playlist_Presets WHERE playlist_key = " + SqlKey(key));
        database.execute("DELETE FROM Playlist_Songs WHERE playlist_key = " + SqlKey(key));
        database.execute("DELETE FROM Playlists_V2 WHERE key_id = " + SqlKey(key));
        if (transaction.Began())
            transaction.Commit();
    }
    const UserFolder playlists = UserFolder::Open(model.GetPresetsFolder(),
                                                  (fs::path(kInstrument) / PlaylistsFolderName).string());
    if (const FileRefusal removed = playlists.IsOpen() ? playlists.Remove(".json") : playlists.GetRefusal();
        removed != FileRefusal::None && removed != FileRefusal::Missing)
        NORVANE_LOG("playlists", CLog::Error, "The file of the playlist without a name was not removed: it ",
                    DescribeFileRefusal(removed));
}

bool PlaylistController::MovePreset(const std::string& playlist, const std::string& song, std::size_t from,
                                    std::size_t to, std::string& error)
{
    return EditPlaylist(playlist, error, [&](PlaylistFile& file) {
        if (!file.MovePreset(song, from, to))
            error = "This preset cannot be moved there.";
        return error.empty();
    });
}

bool PlaylistController::RemovePreset(const std::string& playlist, const std::string& uuid, std::string& error)
{
    if (!EditPlaylist(playlist, error, [&](PlaylistFile& file) {
            // The copy goes only once the file no longer names it.
            if (!file.RemovePresets({uuid}))
                error = "This preset does not exist.";
            return error.empty();
        }))
        return false;
    mBrowser.GetLivePlaylist().ForgetCopiedElements({uuid});
    return true;
}

namespace {
// Adds what lies below folder to the archive under prefix ("Name/..."): each sub-folder as an
// entry of its own ("Name/Song/"), written before what it holds, so that an unpacker that
// takes the first entry for the playlist's folder finds it, and empty folders travel too.
// Links are left out: they would point at files of this machine.
void AddFolderEntries(juce::ZipFile::Builder& builder, const juce::File& folder, const juce::String& prefix)
{
    juce::Array<juce::File> children = folder.findChildFiles(juce::File::findFilesAndDirectories, false);
    children.sort();
    for (const juce::File& child : children)
    {
        if (child.isSymbolicLink())
            continue;
        const juce::String name = prefix + child.getFileName();
        if (child.isDirectory())
        {
            builder.addEntry(new juce::MemoryInputStream(nullptr, 0, false), 0, name + "/",
                             child.getLastModificationTime());
            AddFolderEntries(builder, child, name + "/");
        }
        else
            builder.addFile(child, child.getSize() == 0 ? 0 : 9, name);
    }
}

bool HasSubFolder(const juce::File& folder, juce::Time& firstTime)
{
    juce::Array<juce::File> folders = folder.findChildFiles(juce::File::findDirectories, false);
    folders.sort();
    for (const juce::File& child : folders)
        if (!child.isSymbolicLink())
        {
            firstTime = child.getLastModificationTime();
            return true;
        }
    return false;
}
} // namespace

bool PlaylistController::Export(const std::string& name, const std::string& archivePath, std::string& error)
{
    const juce::File folder(
        (fs::path(mBrowser.GetModel().GetPresetsFolder()) / kInstrument / PlaylistsFolderName / name).string());
    // A name that is no single folder name is no playlist: it would reach outside the playlists.
    if (!IsPlainFileName(name) || !folder.isDirectory())
    {
        error = "This playlist does not exist";
        NORVANE_LOG("playlists", CLog::Error, "[PlaylistFile::Export] Couldn't zip : ", archivePath);
        return false;
    }
    juce::ZipFile::Builder builder;
    const juce::String top = juce::String(name) + "/";
    // The playlist's own folder is listed once it holds a folder (a song), ahead of everything,
    // with the time of that first song's folder; a playlist without songs is its file alone.
    if (juce::Time firstTime; HasSubFolder(folder, firstTime))
        builder.addEntry(new juce::MemoryInputStream(nullptr, 0, false), 0, top, firstTime);
    AddFolderEntries(builder, folder, top);
    // The archive is written beside its place and renamed over it: an export that fails leaves
    // an earlier archive of that name as it was.
    const juce::File target(archivePath);
    const juce::TemporaryFile temporary(target);
    bool ok = false;
    if (auto out = temporary.getFile().createOutputStream())
        ok = builder.writeToStream(*out, nullptr) && out->getStatus().wasOk();
    ok = ok && temporary.overwriteTargetFileWithTemporary();
    if (!ok || !target.existsAsFile())
    {
        error = "An error occurred while exporting the playlist.";
        NORVANE_LOG("playlists", CLog::Error, "[PlaylistFile::Export] Couldn't zip : ", archivePath);
        return false;
    }
    return true;
}

} // namespace Norvane::JuceNorvaneLib
