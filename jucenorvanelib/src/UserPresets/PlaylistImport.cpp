#include "UserPresets/PlaylistImport.h"

#include "Preset/InstrumentTable.h"
#include "Preset/PresetData.h"
#include "Preset/PresetTaxonomy.h"
#include "UserPresets/JsonData.h"
#include "UserPresets/JsonFile.h"
#include "UserPresets/PlaylistFile.h"

#include "CLog.h"
#include "CSingleton.h"
#include "PresetFolderNames.h"
#include "UserFolder.h"
#include "stlutils/StringUtils.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <unistd.h>

namespace Norvane::JuceNorvaneLib::PlaylistImport {

namespace fs = std::filesystem;

namespace {

Outcome Refuse(const std::string& error)
{
    NORVANE_LOG("playlists", CLog::Error, "[PlaylistImport] ", error);
    return {false, error, {}};
}

// The import's own account of where it stopped, beside the user's text.
template <class... Parts>
void LogImport(CLog::Level level, const Parts&... parts)
{
    NORVANE_LOG("playlists", level, "[PlaylistController::Import] ", parts...);
}

// The components of an entry name, or nothing when the name is absolute, climbs out or holds a
// component no file can have.
std::vector<std::string> SafeComponents(const std::string& name, bool& safe)
{
    std::vector<std::string> parts;
    safe = !name.empty() && name.front() != '/' && name.front() != '\\' && name.find('\0') == std::string::npos &&
           !(name.size() > 1 && name[1] == ':');
    std::string part;
    for (std::size_t i = 0; safe && i <= name.size(); ++i)
    {
        if (i < name.size() && name[i] != '/' && name[i] != '\\')
        {
            part += name[i];
            continue;
        }
        if (part == "..")
            safe = false;
        else if (!part.empty() && part != ".")
            parts.push_back(part);
        part.clear();
    }
    if (parts.empty())
        safe = false;
    return parts;
}

// A name as a refusal shows it: its first 40 bytes (cut between characters) when it is longer.
std::string ShortenedName(const std::string& name)
{
    constexpr std::size_t kShown = 40;
    return name.size() <= kShown ? name : std::string(stlutils::Utf8Prefix(name, kShown)) + "...";
}

std::string TooLongForAFile(const std::string& what)
{
    return what + ", which cannot be used as a file name: it is longer than " + std::to_string(kMaxFileNameBytes) +
           " bytes.";
}

// The names a playlist tries when each is taken by another instance's import as it is moved into place.
constexpr int kMostPlacements = 100;

std::function<void(const std::string&)>& BeforePlacement()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

enum class Copy
{
    Done,
    Stopped,
    // The entry unpacked to more than an entry may, whatever size the archive gave it.
    EntryTooLarge,
    // The archive unpacked to more than all its entries may.
    ArchiveTooLarge,
    Failed,
};

// A new file's descriptor, closed with the object.
class NewFile
{
public:
    // Made where nothing stands at target yet, a link included (which is never followed).
    explicit NewFile(const fs::path& target)
        : mFd(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666))
    {
    }
    ~NewFile()
    {
        if (mFd >= 0)
            ::close(mFd);
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    int Fd() const { return mFd; }

private:
    int mFd;
};

// Unpacks in to the new file target, at most entryCap bytes of it and at most budget (which it
// spends). A whole copy starts on its way to the disk at once: the sync before the playlist is
// placed then waits for little.
Copy CopyCapped(juce::InputStream& in, const fs::path& target, std::uint64_t entryCap, std::uint64_t& budget,
                const std::function<bool()>& stop)
{
    const NewFile out(target);
    if (out.Fd() < 0)
        return Copy::Failed;
    char buffer[65536];
    for (std::uint64_t written = 0;;)
    {
        if (stop && stop())
            return Copy::Stopped;
        const int read = in.read(buffer, sizeof buffer);
        if (read <= 0)
            break;
        const auto bytes = static_cast<std::uint64_t>(read);
        if (bytes > entryCap - written)
            return Copy::EntryTooLarge;
        if (bytes > budget)
            return Copy::ArchiveTooLarge;
        written += bytes;
        budget -= bytes;
        if (!WriteAll(out.Fd(), std::string_view(buffer, bytes)))
            return Copy::Failed;
    }
    StartWriteOut(out.Fd());
    return Copy::Done;
}

// Why an archive holding the entry name is refused: it unpacks to more than any preset or playlist file
// (a playlist's own file, or an older version's project file, is refused as the playlist file it is).
std::string EntryTooLarge(const std::string& name, std::uint64_t size, std::uint64_t cap)
{
    const std::string file = fs::path(name).filename().string();
    if (file.ends_with(".json") || file == LegacyConcertFileName)
        return RefusalOfFileSize(std::max(size, kMaxPlaylistFileBytes + 1));
    return "The playlist archive holds a file larger than a preset or a playlist file may be (" +
           std::to_string(cap >> 20) + " MB): " + name;
}

// The copy an entry names, song / uuid / file inside the unpacked folder, when it is a regular file
// reached without following a link.
bool IsUnpackedCopy(const UserFolder& unpacked, const std::string& song, const std::string& uuid,
                    const std::string& file)
{
    const UserFolder folder = unpacked.OpenFolder(song).OpenFolder(uuid);
    return folder.IsOpen() && folder.Check(file) == FileRefusal::None;
}

// Why the unpacked playlist may not be placed for its copies (relative to the presets folder as its
// entries name them, "/<instrument>/Playlists/<playlist>/<song>/<uuid>/<file>"): one that does not read as a
// preset would be placed and then never listed, the whole playlist refused by the index for it. Empty
// when every copy reads; stop, when given, is asked between copies.
std::string RefusalOfCopies(const UserFolder& unpacked, const std::vector<std::string>& copies,
                            const std::function<bool()>& stop)
{
    for (const std::string& copy : copies)
    {
        if (stop && stop())
            return "The playlist import was stopped.";
        bool safe = false;
        const std::vector<std::string> parts = SafeComponents(copy.substr(copy.empty() ? 0 : 1), safe);
        if (!safe || parts.size() < 3)
            return "The playlist archive names a preset copy outside its folder: " + copy;
        const std::string& song = parts[parts.size() - 3];
        const std::string& uuid = parts[parts.size() - 2];
        PresetData preset;
        if (!PresetData::ReadPresetFileIn(unpacked.OpenFolder(song).OpenFolder(uuid), parts.back(), preset, 0))
            return "The playlist archive holds a preset copy that cannot be read: " + song + "/" + uuid + "/" +
                   parts.back();
    }
    return {};
}

struct RebuildOptions
{
    // The playlist's name changed: every copy's folder takes a fresh uuid.
    bool renewUuids = false;
    // Asked before each song and each copy renamed; true ends the rebuild there.
    std::function<bool()> stop;
};

// Puts every entry of the unpacked playlist right: plain song names, copies that lie at
// song / uuid / file inside the unpacked folder and nowhere else, fresh uuids when asked, paths
// below the playlist's final place. Entries that fail are left out, logged and named in leftOut
// ("song: path"); the kept entries' copies go to copies. The renames are not synced one by one: the
// caller syncs the unpacked folder once before it moves it into place. False when stopped.
bool RebuildEntries(JsonData::Playlist& playlist, const UserFolder& unpacked, const std::string& finalRelative,
                    const RebuildOptions& options, Outcome& outcome)
{
    const auto stopped = [&options] { return options.stop && options.stop(); };
    std::vector<JsonData::Song> songs;
    for (JsonData::Song& song : playlist.songs)
    {
        if (stopped())
            return false;
        if (!IsPlainFileName(song.name))
        {
            NORVANE_LOG("playlists", CLog::Error, "[PlaylistImport] song left out: ", song.name);
            for (const JsonData::PlaylistPreset& entry : song.presets)
                outcome.mLeftOut.push_back(song.name + ": " + entry.path);
            continue;
        }
        const UserFolder songFolder = options.renewUuids ? unpacked.OpenFolder(song.name) : UserFolder();
        std::vector<JsonData::PlaylistPreset> kept;
        for (JsonData::PlaylistPreset& entry : song.presets)
        {
            bool safe = false;
            const std::vector<std::string> parts = SafeComponents(entry.path.substr(entry.path.empty() ? 0 : 1), safe);
            if (!safe || entry.path.find("/../") != std::string::npos || parts.size() < 3 ||
                parts[parts.size() - 2] != entry.uuid || parts[parts.size() - 3] != song.name ||
                !IsPlaylistUuid(entry.uuid) || !IsUnpackedCopy(unpacked, song.name, entry.uuid, parts.back()))
            {
                NORVANE_LOG("playlists", CLog::Error, "[PlaylistImport] entry left out: ", entry.path);
                outcome.mLeftOut.push_back(song.name + ": " + entry.path);
                continue;
            }
            if (options.renewUuids)
            {
                if (stopped())
                    return false;
                const std::string uuid = MakePlaylistUuid();
                if (songFolder.RenameFolder(entry.uuid, uuid, {.unsynced = true}) != FileRefusal::None)
                {
                    NORVANE_LOG("playlists", CLog::Error, "[PlaylistImport] entry left out: ", entry.path,
                                ": its copy could not take a new uuid");
                    outcome.mLeftOut.push_back(song.name + ": " + entry.path);
                    continue;
                }
                entry.uuid = uuid;
            }
            entry.path = finalRelative + "/" + song.name + "/" + entry.uuid + "/" + parts.back();
            outcome.mCopies.push_back(entry.path);
            entry.idx = static_cast<std::int32_t>(kept.size());
            kept.push_back(std::move(entry));
        }
        song.presets = std::move(kept);
        song.idx = static_cast<std::int32_t>(songs.size());
        songs.push_back(std::move(song));
    }
    playlist.songs = std::move(songs);
    return true;
}

} // namespace

Outcome UnpackArchive(juce::InputStream* archive, const std::string& scratchFolder, const Limits& limits,
                      const std::function<bool()>& stop)
{
    if (archive == nullptr)
        return Refuse("The playlist file could not be opened.");
    juce::ZipFile zip(archive, false);
    const int count = zip.getNumEntries();
    if (count <= 0)
        return Refuse("The file is not a playlist archive.");
    if (static_cast<std::size_t>(count) > limits.mMaxEntries)
        return Refuse("The playlist archive holds too many files.");

    // Every name and size is checked before the first byte is written.
    struct Planned
    {
        int index;
        std::vector<std::string> parts;
        bool folder;
    };
    std::vector<Planned> planned;
    std::uint64_t declared = 0;
    std::string first;
    for (int i = 0; i < count; ++i)
    {
        const juce::ZipFile::ZipEntry* entry = zip.getEntry(i);
        if (entry == nullptr)
            return Refuse("The playlist archive is damaged.");
        const std::string name = entry->filename.toStdString();
        bool safe = false;
        std::vector<std::string> parts = SafeComponents(name, safe);
        if (!safe || entry->isSymbolicLink)
            return Refuse("The playlist archive holds a file that points outside its folder: " + name);
        for (const std::string& part : parts)
            if (part.size() > kMaxFileNameBytes)
                return Refuse(TooLongForAFile("The playlist archive holds the name " + ShortenedName(part)));
        const auto size = static_cast<std::uint64_t>(std::max<juce::int64>(entry->uncompressedSize, 0));
        // A file far beyond any preset or playlist (a few bytes deflated from a gigabyte): refused before anything
        // is unpacked.
        if (size > limits.mMaxEntryBytes)
            return Refuse(EntryTooLarge(name, size, limits.mMaxEntryBytes));
        declared += size;
        if (declared > limits.mMaxBytes)
            return Refuse("The playlist archive is too large.");
        if (first.empty() || parts.front() < first)
            first = parts.front();
        const bool folder = name.back() == '/' || name.back() == '\\';
        planned.push_back({i, std::move(parts), folder});
    }

    const fs::path scratch = scratchFolder;
    std::error_code error;
    fs::create_directories(scratch, error);
    std::uint64_t budget = limits.mMaxBytes;
    const auto stopped = [&stop] { return stop && stop(); };
    for (const Planned& item : planned)
    {
        if (stopped())
            return Refuse("The playlist import was stopped.");
        fs::path target = scratch;
        for (const std::string& part : item.parts)
            target /= part;
        const fs::path parent = item.folder ? target : target.parent_path();
        fs::create_directories(parent, error);
        // A file already standing where a folder is needed, or the reverse: the archive is bad.
        if (error || !fs::is_directory(fs::symlink_status(parent, error)))
            return Refuse("The playlist archive could not be unpacked.");
        if (item.folder)
            continue;
        std::unique_ptr<juce::InputStream> in(zip.createStreamForEntry(item.index));
        if (in == nullptr)
            return Refuse("The playlist archive could not be unpacked.");
        // The sizes the archive gives may lie: what it unpacks to is held to them too.
        switch (CopyCapped(*in, target, limits.mMaxEntryBytes, budget, stop))
        {
        case Copy::Done:
            break;
        case Copy::Stopped:
            return Refuse("The playlist import was stopped.");
        case Copy::EntryTooLarge:
            return Refuse(EntryTooLarge(zip.getEntry(item.index)->filename.toStdString(), limits.mMaxEntryBytes + 1,
                                        limits.mMaxEntryBytes));
        case Copy::ArchiveTooLarge:
            return Refuse("The playlist archive is too large.");
        case Copy::Failed:
            return Refuse("The playlist archive could not be unpacked.");
        }
    }
    return {true, {}, first};
}

std::string MakeUniquePlaylistName(const std::string& presetsFolder, const std::string& name)
{
    // Every instrument's playlists folder in the table's order; index 0, which has no name, is a
    // "Playlists" folder right in the presets folder.
    std::vector<fs::path> folders;
    for (std::int64_t id = 0; id <= 104; ++id)
        if (const std::string instrument = GetInstrumentName(id, true); id == 0 || !instrument.empty())
            folders.push_back(fs::path(presetsFolder) / instrument / PlaylistsFolderName);
    const auto taken = [](const fs::path& folder, const std::string& candidate) {
        std::error_code error;
        return fs::exists(fs::symlink_status(folder / candidate, error));
    };
    // One counter for the whole call; at each folder the candidates grow from the name as it
    // stood when that folder was reached, so a name taken at two instruments becomes "X (1)" at
    // the first and "X (1) (2)" at the next. The folders are tried again until none holds it.
    std::string unique = name;
    int counter = 0;
    for (bool changed = true; changed;)
    {
        changed = false;
        for (const fs::path& folder : folders)
        {
            if (!taken(folder, unique))
                continue;
            const std::string base = unique;
            do
                unique = base + " (" + std::to_string(++counter) + ")";
            while (taken(folder, unique));
            changed = true;
        }
    }
    return unique;
}

UserFolder OpenPlaylistsFolder(const std::string& presetsFolder, const std::string& instrument)
{
    return UserFolder::Open(presetsFolder, instrument + "/" + std::string(PlaylistsFolderName), {.create = true});
}

namespace {

constexpr std::string_view kAbandonedScratchPrefix = "playlist-import-abandoned-";

} // namespace

void RemoveScratchFolder(const UserFolder& tmp, const std::string& name, const ScratchRemoval& removal)
{
    const bool stopped = removal.stop && removal.stop();
    const auto until = std::chrono::steady_clock::now() + removal.time;
    const FileRefusal removed = tmp.RemoveFolder(name, [stopped, until] {
        return stopped && std::chrono::steady_clock::now() >= until;
    });
    if (removed == FileRefusal::None || removed == FileRefusal::Missing)
        return;
    if (stopped)
    {
        const std::string aside = std::string(kAbandonedScratchPrefix) + MakePlaylistUuid();
        if (tmp.RenameFolder(name, aside, {.unsynced = true}) == FileRefusal::None)
        {
            NORVANE_LOG("playlists", CLog::Notice, "Playlist import stopped: ", tmp.PathOf(aside),
                        " is removed at the next start");
            return;
        }
    }
    NORVANE_LOG("playlists", CLog::Error, "Playlist import: ", tmp.PathOf(name), " could not be removed: it ",
                DescribeFileRefusal(removed));
}

void RemoveAbandonedScratchFolders(const std::string& presetsFolder, const std::function<bool()>& stop)
{
    const UserFolder tmp = UserFolder::Open(presetsFolder, std::string(TempFolderName));
    if (!tmp.IsOpen())
        return;
    std::vector<std::string> abandoned;
    std::error_code error;
    for (fs::directory_iterator it(tmp.DescriptorPath(), error), end; !error && it != end; it.increment(error))
        if (const std::string name = it->path().filename().string(); name.starts_with(kAbandonedScratchPrefix))
            abandoned.push_back(name);
    for (const std::string& name : abandoned)
    {
        if (stop && stop())
            return;
        const FileRefusal removed = tmp.RemoveFolder(name, stop);
        if (removed == FileRefusal::None)
            NORVANE_LOG("playlists", CLog::Notice, "Removed what a stopped playlist import left: ", tmp.PathOf(name));
    }
}

std::string RefusalOfFileSize(std::uint64_t bytes)
{
    if (bytes <= kMaxPlaylistFileBytes)
        return {};
    return "The playlist file is larger than a playlist may be (" + std::to_string(kMaxPlaylistFileBytes >> 20) +
           " MB).";
}

std::string RefusalOfSize(std::size_t songs, std::size_t entries)
{
    if (songs > kMaxSongs)
        return "The playlist holds " + std::to_string(songs) + " songs; a playlist may hold at most " +
               std::to_string(kMaxSongs) + ".";
    if (entries > kMaxPlaylistEntries)
        return "The playlist holds " + std::to_string(entries) + " presets; a playlist may hold at most " +
               std::to_string(kMaxPlaylistEntries) + ".";
    return {};
}

Outcome PreparePlaylist(const std::string& scratchFolder, const std::string& archiveStem,
                        const std::string& archiveFolder, const std::string& presetsFolder,
                        const std::string& instrument, const std::function<bool()>& stop)
{
    // Everything below the scratch folder and the presets folder is reached through folders opened
    // without following a link: a link or another folder put in place of a name meanwhile neither
    // gives the playlist another file nor carries it elsewhere.
    const UserFolder scratch = UserFolder::Open(scratchFolder, "");
    if (!scratch.IsOpen())
        return Refuse("The playlist archive could not be read: " + scratch.RefusalReason());
    std::string name = archiveStem;
    if (!IsPlainFileName(name) || scratch.OpenFolder(name).GetRefusal() == FileRefusal::Missing)
        name = archiveFolder;
    const auto holdsNoPlaylist = [&] {
        LogImport(CLog::Error, "Couldn't unzip to : ", QuotePathForLog(scratch.PathOf(name)));
        return Refuse("The file holds no playlist.");
    };
    if (!IsPlainFileName(name))
        return holdsNoPlaylist();
    const UserFolder unpacked = scratch.OpenFolder(name);
    if (unpacked.GetRefusal() == FileRefusal::Missing || unpacked.GetRefusal() == FileRefusal::NotFolder)
        return holdsNoPlaylist();
    if (!unpacked.IsOpen())
        return Refuse("The playlist archive could not be read: " + unpacked.RefusalReason());
    if (name != archiveStem)
        LogImport(CLog::Warning, "Playlist filename has been changed from ", archiveFolder, " to ", archiveStem);
    const std::string json = name + ".json";
    const auto stopped = [&stop] { return stop && stop(); };
    if (stopped())
        return Refuse("The playlist import was stopped.");
    const FileText text = unpacked.Read(json);
    if (text.refusal == FileRefusal::Missing && IsLegacyProject(unpacked.DescriptorPath()))
    {
        // An older archive: its folder is the project's name with the archive's extension.
        std::string project = fs::path(archiveFolder).extension() == PlaylistExtension
                                  ? fs::path(archiveFolder).stem().string()
                                  : archiveFolder;
        if (IsPlainFileName(archiveStem))
            project = archiveStem;
        return PrepareLegacyPlaylist(scratch.DescriptorPath(), unpacked.DescriptorPath(), project, presetsFolder,
                                     instrument, stop);
    }
    if (text.refusal == FileRefusal::Missing)
    {
        LogImport(CLog::Error, "The playlist doesn't contain any JSON file : ",
                  QuotePathForLog(unpacked.PathOf(json)));
        return Refuse("The playlist archive holds no playlist file.");
    }
    if (!text.IsRead())
        return Refuse("The playlist file could not be read: " + text.Reason(unpacked.PathOf(json)));
    if (const std::string tooLarge = RefusalOfFileSize(text.text.size()); !tooLarge.empty())
        return Refuse(tooLarge);

    nlohmann::json document;
    try
    {
        document = nlohmann::json::parse(text.text, nullptr, true, false);
    }
    catch (const std::exception& e)
    {
        LogImport(CLog::Error, "Failed to load : ", unpacked.PathOf(json), " : ", e.what());
        return Refuse(std::string("The playlist file could not be read: ") + e.what());
    }
    if (!document.is_object() || !document.contains("instrument"))
    {
        LogImport(CLog::Error, "Invalid Json file : ", QuotePathForLog(unpacked.PathOf(json)));
        return Refuse("The playlist file could not be read: it names no instrument.");
    }
    // Another product's playlist, or a member that names none: its entries mean nothing here.
    if (const nlohmann::json& member = document["instrument"];
        !member.is_string() || member.get<std::string>() != instrument)
    {
        const std::string shown =
            member.is_string() ? member.get<std::string>()
                               : member.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        LogImport(CLog::Error, "Wrong instrument : ", shown, " | ", instrument);
        return Refuse("The playlist belongs to another instrument (" + shown + ").");
    }
    JsonData::Playlist playlist;
    try
    {
        playlist = JsonData::ReadPlaylist(document);
    }
    catch (const std::exception& e)
    {
        return Refuse(std::string("The playlist file could not be read: ") + e.what());
    }

    if (stopped())
        return Refuse("The playlist import was stopped.");
    std::size_t entries = 0;
    for (const JsonData::Song& song : playlist.songs)
        entries += song.presets.size();
    if (const std::string tooMany = RefusalOfSize(playlist.songs.size(), entries); !tooMany.empty())
        return Refuse(tooMany);

    // The archive's folder names the playlist, as its export named it (and a renamed archive file
    // keeps it); the name its file gives is rewritten, as it is when the name is made unique.
    if (playlist.name != name)
        LogImport(CLog::Warning, "The playlist file names the playlist ", playlist.name,
                  "; it takes the name of its folder in the archive, ", name);
    UserFolder playlists;
    playlist.version = 2;
    Outcome outcome{true, {}, name};
    // The file in the unpacked folder now, and whether its entries took new uuids already.
    std::string written = json;
    bool renewed = false;
    bool firstName = true;
    std::optional<Outcome> refused;
    const auto refuse = [&refused](Outcome why) {
        refused = std::move(why);
        return false;
    };
    const auto ready = [&](const std::string& finalName) {
        // Its file is the name with ".json" after it, which no file system takes past 255 bytes.
        if (finalName.size() + 5 > kMaxFileNameBytes)
            return refuse(
                Refuse(TooLongForAFile("The playlist's file would be named " + ShortenedName(finalName) + ".json")));
        if (!playlists.IsOpen())
            playlists = OpenPlaylistsFolder(presetsFolder, instrument);
        if (!playlists.IsOpen())
            return refuse(Refuse("The playlist could not be put in place: " + playlists.RefusalReason()));
        playlist.name = finalName;
        outcome.mName = finalName;
        outcome.mCopies.clear();
        const bool renew = finalName != name && !renewed;
        if (!RebuildEntries(playlist, unpacked,
                            "/" + instrument + "/" + std::string(PlaylistsFolderName) + "/" + finalName,
                            {.renewUuids = renew, .stop = stop}, outcome))
            return refuse(Refuse("The playlist import was stopped."));
        renewed = renewed || renew;
        if (std::exchange(firstName, false))
            if (const std::string refusal = RefusalOfCopies(unpacked, outcome.mCopies, stop); !refusal.empty())
                return refuse(Refuse(refusal));
        const std::string rewritten =
            JsonData::ToJson(playlist).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        const std::string file = finalName + ".json";
        if (unpacked.Replace(file, rewritten) != FileRefusal::None ||
            (written != file && unpacked.Remove(written) != FileRefusal::None))
            return refuse(Refuse("The playlist could not be written."));
        written = file;
        if (stopped())
            return refuse(Refuse("The playlist import was stopped."));
        // Its copies as unpacked, its file and its folders as renamed reach the disk before the playlist is in
        // place: a power cut once it is there never leaves it with copies that are empty or under their old names.
        // File by file, so that a close asked meanwhile ends the import between two of them; what the stopped
        // import removes needs no sync.
        bool stoppedWhileSyncing = false;
        if (scratch.SyncFolder(name, [&] { return stoppedWhileSyncing = stopped(); }) != FileRefusal::None)
            return refuse(Refuse(stoppedWhileSyncing
                                     ? "The playlist import was stopped."
                                     : "The playlist could not be written: its files did not reach the disk."));
        return true;
    };
    const PlacedName placed =
        PlaceUnderFreeName(presetsFolder, name,
                           {.ready = ready, .take = [&](const std::string& finalName) {
                                return scratch.RenameFolder(name, finalName, &playlists);
                            }});
    if (refused)
        return *refused;
    if (placed.mRefusal == FileRefusal::None)
        return outcome;
    LogImport(CLog::Error, "Failed to rename  : ", scratch.PathOf(name), " to ", playlists.PathOf(placed.mName), " : ",
              DescribeFileRefusal(placed.mRefusal));
    return Refuse("The playlist could not be put in place: " + playlists.PathOf(placed.mName) + " " +
                  std::string(DescribeFileRefusal(placed.mRefusal)));
}

PlacedName PlaceUnderFreeName(const std::string& presetsFolder, const std::string& name,
                              const FreeNamePlacement& placement)
{
    for (int attempt = 1;; ++attempt)
    {
        const std::string candidate = MakeUniquePlaylistName(presetsFolder, name);
        if (!placement.ready(candidate))
            return {candidate, FileRefusal::Failed};
        if (BeforePlacement())
            BeforePlacement()(candidate);
        const FileRefusal taken = placement.take(candidate);
        if (taken != FileRefusal::Exists || attempt == kMostPlacements)
            return {candidate, taken};
        NORVANE_LOG("playlists", CLog::Notice, "[PlaylistImport] The name ", candidate,
                    " was taken meanwhile: the playlist takes the next free one");
    }
}

void SetBeforePlacementForTesting(std::function<void(const std::string& name)> hook)
{
    BeforePlacement() = std::move(hook);
}

std::string QuotePathForLog(const std::string& path)
{
    std::string quoted = "\"";
    for (const char c : path)
    {
        if (c == '"' || c == '&')
            quoted += '&';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace Norvane::JuceNorvaneLib::PlaylistImport
