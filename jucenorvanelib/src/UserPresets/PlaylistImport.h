#pragma once

#include "Preset/PresetExchange.h"

#include "UserFolder.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace juce {
class InputStream;
}

// The file side of a playlist exchange archive (".nplst", a ZIP of the playlist's folder): the
// archive comes from elsewhere, so nothing in it is trusted. Names that are absolute or climb out
// (".."), links, too many entries or too many unpacked bytes refuse the whole archive before
// anything lands outside the scratch folder; entries of the playlist file that point anywhere but
// their own copy are left out.
//
// Thread: any; the functions share no state. The import worker calls them.
namespace Norvane::JuceNorvaneLib::PlaylistImport {

// What an imported playlist may hold, far above any real set list: its file (1 MB holds about
// 20,000 songs, or 4,000 entries with long names), its songs and its entries (each a preset copy).
// Larger ones are refused whole with the reason, before anything is put in place: each song and
// entry is a row of the index, written on the host's message thread.
inline constexpr std::uint64_t kMaxPlaylistFileBytes = 4ull << 20;
inline constexpr std::size_t kMaxSongs = 2000;
inline constexpr std::size_t kMaxPlaylistEntries = 5000;

// For the user: why a playlist file of bytes bytes, or one of songs songs holding entries entries,
// is refused; "" when it is within the limits above.
std::string RefusalOfFileSize(std::uint64_t bytes);
std::string RefusalOfSize(std::size_t songs, std::size_t entries);

struct Limits
{
    // As many as the archive of the largest playlist taken holds, as this program exports it: the
    // playlist's folder and file, a folder per song, and per entry its uuid folder and its copy.
    std::size_t mMaxEntries = 2 + kMaxSongs + 2 * kMaxPlaylistEntries;
    std::uint64_t mMaxBytes = 2ull << 30;
    // What one file of the archive may unpack to: the largest of a preset copy and a playlist file
    // (an older version's project file is held to the playlist file's cap too).
    std::uint64_t mMaxEntryBytes = std::max(kMaxPresetFileBytes, kMaxPlaylistFileBytes);
};

// The largest archive file an import opens. It is read from its descriptor entry by entry, never
// whole, so memory does not grow with it; the cap keeps an import from reading for minutes through
// a file that could not unpack within Limits::mMaxBytes anyway: the export deflates every entry,
// so an archive takes no more room than the files it unpacks to.
inline constexpr std::uint64_t kMaxArchiveBytes = Limits{}.mMaxBytes;

struct Outcome
{
    bool mOk = false;
    // For the user when mOk is false.
    std::string mError;
    // Unpack: the archive's top folder; Prepare: the playlist's name once in place.
    std::string mName;
    // Prepare: the entries left out ("song: path", as the file named them), which the user is told of.
    std::vector<std::string> mLeftOut = {};
    // Prepare: every kept entry's copy, relative to the presets folder as the file names them.
    std::vector<std::string> mCopies = {};
};

// Unpacks the archive into scratchFolder (made when missing). mName is the first component of the
// entry names in byte order, which is the playlist's name at export time. stop, when given, is
// asked between files and between blocks of a file: true refuses the archive there (the caller
// removes the scratch folder).
Outcome UnpackArchive(juce::InputStream* archive, const std::string& scratchFolder, const Limits& limits = {},
                      const std::function<bool()>& stop = {});

// Finds the unpacked playlist (under the archive file's stem, else the archive's top folder),
// checks that it belongs to instrument, gives it a name that no instrument's playlists use (new
// uuids for its entries when the name changed), rewrites its file, syncs its files and folders to
// the disk one by one and moves its folder into presetsFolder / instrument / "Playlists" (never
// over anything there: a name another instance's import took meanwhile moves it on to the next free
// one). stop, when given, is asked before each song and each copy given a new uuid, between the
// files synced, and between the copies an older project's playlist makes: true refuses it there
// (the caller removes the scratch folder, and with it the copies made).
Outcome PreparePlaylist(const std::string& scratchFolder, const std::string& archiveStem,
                        const std::string& archiveFolder, const std::string& presetsFolder,
                        const std::string& instrument, const std::function<bool()>& stop = {});

// How a playlist takes its name among the instrument's playlists (PlaceUnderFreeName).
struct FreeNamePlacement
{
    // Readies the playlist for the name chosen (its entries' paths, its file); false ends the placement there, the
    // caller keeping why.
    std::function<bool(const std::string& name)> ready;
    // Takes the name in one step against every other process, never over anything there (a folder renamed into
    // place, a new folder made): Exists when another instance took it since it was chosen.
    std::function<FileRefusal(const std::string& name)> take;
};
struct PlacedName
{
    // The name taken, or the last one tried.
    std::string mName;
    // None once taken; Failed when ready ended the placement; otherwise the refusal of the last take.
    FileRefusal mRefusal = FileRefusal::None;
};
// Gives a playlist named name the first name no instrument's playlists use (MakeUniquePlaylistName) and takes it: a
// name another instance takes between the choice and the take moves the playlist on to the next free one, logged,
// for at most 100 names. The import's placement and the start's conversion of an older version's projects both
// take their names here.
PlacedName PlaceUnderFreeName(const std::string& presetsFolder, const std::string& name,
                              const FreeNamePlacement& placement);

// Runs hook with the name a playlist is about to take (PlaceUnderFreeName: an import's move into place, a
// conversion's new folder), so that a test can take that name first as another instance would; empty to stop. Set
// it while no import or conversion runs.
void SetBeforePlacementForTesting(std::function<void(const std::string& name)> hook);

// A path as the import's log lines show it: in double quotes, with "&" before any double quote
// or "&" inside, so that a name holding quotes still reads as one path.
std::string QuotePathForLog(const std::string& path);

// True when folder holds a legacy playlist project ("Playlist/plugin.concert.xml").
bool IsLegacyProject(const std::string& folder);

// Turns the legacy project unpacked at projectFolder into one playlist of instrument named after
// projectName (made unique): each legacy playlist becomes a song, each preset that can be read a
// playlist copy under a fresh uuid (the others are left out, logged). The playlist is built in
// scratchFolder and moved into place whole, so a refused project leaves nothing behind; names and
// paths of the project that would lead outside its folders refuse it before anything is copied, and
// so does a project past the limits of a playlist (its description file taken as the playlist
// file). stop, when given, is asked before each copy: true refuses the project there.
Outcome PrepareLegacyPlaylist(const std::string& scratchFolder, const std::string& projectFolder,
                              const std::string& projectName, const std::string& presetsFolder,
                              const std::string& instrument, const std::function<bool()>& stop = {});

// Runs hook with the import's stop before each copy PrepareLegacyPlaylist makes, so that a test
// can hold the import at a copy; empty to stop. Set it while no import runs.
void SetBeforeEachLegacyCopyForTesting(std::function<void(const std::function<bool()>& stop)> hook);

// name, or a name no instrument's playlists folder holds: at each folder that holds the name it
// stood at, that name + " (n)" with the next n free there (n counts on through the call, so "X"
// held at one instrument and "X (1)" at a later one gives "X (1) (2)"), until no folder holds it.
std::string MakeUniquePlaylistName(const std::string& presetsFolder, const std::string& name);

// presetsFolder / instrument / "Playlists", made when missing, every folder below presetsFolder
// opened without following a link (and, in a shared root, only when the user's).
UserFolder OpenPlaylistsFolder(const std::string& presetsFolder, const std::string& instrument);

struct ScratchRemoval
{
    // The import's stop: true when the instrument is closing.
    std::function<bool()> stop;
    // How long a stopped import spends removing its scratch folder before it leaves the rest.
    std::chrono::milliseconds time{300};
};
// Removes the scratch folder name of tmp once an import is done with it. An import that its stop
// ended (the instrument closing) removes it for removal.time at most and leaves the rest, under a
// name of its own, to the next start (RemoveAbandonedScratchFolders): the close never waits for
// thousands of copies to go.
void RemoveScratchFolder(const UserFolder& tmp, const std::string& name, const ScratchRemoval& removal);
// Removes what stopped imports left in presetsFolder / "tmp", asking stop before each file.
void RemoveAbandonedScratchFolders(const std::string& presetsFolder, const std::function<bool()>& stop);

} // namespace Norvane::JuceNorvaneLib::PlaylistImport
