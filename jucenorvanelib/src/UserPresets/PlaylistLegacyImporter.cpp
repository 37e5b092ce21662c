#include "UserPresets/PlaylistLegacyImporter.h"

#include "Preset/InstrumentTable.h"
#include "Preset/PresetData.h"
#include "Preset/PresetFile.h"
#include "UserPresets/PlaylistFile.h"
#include "UserPresets/PlaylistImport.h"

#include "CLog.h"
#include "CSingleton.h"
#include "Resources.h"
#include "XMLUtils.h"
#include "stlutils/NumberUtils.h"
#include "UserFolder.h"
#include "xml_tools.h"
#include "PresetFolderNames.h"

#include <Poco/Exception.h>
#include <Poco/Zip/Compress.h>
#include <Poco/Zip/Decompress.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace Norvane::JuceNorvaneLib::PlaylistLegacyImporter {

namespace fs = std::filesystem;

namespace {
constexpr const char* kCategory = "init";
// This instrument's own presets folder, a fixed name.
constexpr const char* kOwnFolder = "Tarsel3";

bool Exists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

std::string Join(const std::string& a, const std::string& b)
{
    return a + "/" + b;
}

// True when path, made lexically normal, lies inside folder.
bool LiesInside(const fs::path& path, const fs::path& folder)
{
    const fs::path normal = path.lexically_normal();
    const fs::path base = folder.lexically_normal();
    const auto [end, ignored] = std::mismatch(base.begin(), base.end(), normal.begin(), normal.end());
    return end == base.end() && normal != base;
}
} // namespace

std::vector<std::string> GetAvailableProjectsTHV(const std::string& projectsFolder, const std::string& extension)
{
    std::vector<std::string> names;
    if (!Exists(projectsFolder))
    {
        NORVANE_LOG(kCategory, CLog::Error, " [ImportLegacyTHV::GetAvailableProjectsTHV] Project folder does not exist.",
                    projectsFolder);
        return names;
    }
    try
    {
        for (const fs::directory_entry& entry : fs::directory_iterator(projectsFolder))
            if (entry.path().extension() == extension)
            {
                const std::string file = entry.path().filename().string();
                names.push_back(file.substr(0, file.size() - extension.size()));
            }
    }
    catch (const fs::filesystem_error& e)
    {
        NORVANE_LOG(kCategory, CLog::Error,
                    " [ImportLegacyTHV::GetAvailableProjectsTHV] Failed to find/create project directory: ", e.what());
    }
    return names;
}

bool UnzipAndRenameProject(const std::string& projectsFolder, const std::string& name, const std::string& extension)
{
    const std::string unpackFolder = Join(projectsFolder, name);
    const std::string archive = unpackFolder + extension;
    ClearPath(unpackFolder);
    try
    {
        std::ifstream in(archive, std::ios::binary);
        // Entries that would land outside the unpack folder are refused by Poco's own path checks.
        Poco::Zip::Decompress decompress(in, Poco::Path(unpackFolder + "/"), false, false);
        decompress.decompressAllFiles();
    }
    catch (const Poco::Exception& e)
    {
        NORVANE_LOG(kCategory, CLog::Error, " [ImportLegacyTHV::UnzipAndRenameProject] Failed to unzip ", archive,
                    " ERROR CODE : ", e.displayText());
        return false;
    }
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(unpackFolder, error))
    {
        const fs::path& path = entry.path();
        if ((path.extension() != extension && path.extension() != LegacyProjectExtension) || path.filename() == name)
            continue;
        const fs::path target = path.parent_path() / (name + extension);
        NORVANE_LOG(kCategory, CLog::Notice, " [ImportLegacyTHV::UnzipAndRenameProject] Renaming ", path.string(),
                    " To ", target);
        std::error_code renameError;
        fs::rename(path, target, renameError);
        if (renameError)
            NORVANE_LOG(kCategory, CLog::Notice,
                        " [ImportLegacyTHV::UnzipAndRenameProject] Cannot rename imported project folder from ",
                        path.string(), " to ", target.string(), renameError.message());
    }
    return true;
}

namespace {
// A preset path below its playlist's folder: relative, without "." or ".." components.
bool IsRelativeInside(const std::string& path)
{
    if (path.empty() || path.front() == '/' || path.front() == '\\' || path.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
    while (start <= path.size())
    {
        const std::size_t end = std::min(path.find_first_of("/\\", start), path.size());
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

// The project comes from elsewhere: a name or path that would read outside the project or write
// outside the new playlist refuses the whole project before anything is copied.
void RequireSafe(bool safe, const std::string& what, const std::string& value)
{
    if (!safe)
        throw std::runtime_error("the " + what + " \"" + value + "\" leads outside its folder");
}

PlaylistSong ReadSong(const rapidxml::xml_node<>& node, std::int32_t index)
{
    XMLUtils::CheckRequiredAttribute(node.first_attribute(LegacyNameAttr.data()), __FILE__, __LINE__, LegacyNameAttr);
    PlaylistSong song;
    song.index = index;
    song.name = node.first_attribute(LegacyNameAttr.data())->value();
    RequireSafe(IsPlainFileName(song.name), "playlist name", song.name);
    if (const auto* notes = node.first_attribute(LegacyNotesAttr.data()))
        song.notes = notes->value();
    std::int32_t presetIndex = 0;
    for (const rapidxml::xml_node<>* preset = node.first_node(LegacyPresetNode.data()); preset != nullptr;
         preset = preset->next_sibling(LegacyPresetNode.data()))
    {
        XMLUtils::CheckRequiredAttribute(preset->first_attribute(LegacyPathAttr.data()), __FILE__, __LINE__,
                                         LegacyPathAttr);
        PlaylistSongPreset entry;
        entry.index = presetIndex++;
        entry.path = preset->first_attribute(LegacyPathAttr.data())->value();
        entry.identifier = stlutils::ReplacePercentWithRandomHex("%%%%-%%%%-%%%%-%%%%");
        if (const auto* presetName = preset->first_attribute(LegacyNameAttr.data()))
            entry.name = presetName->value();
        else
            entry.name = entry.path.substr(entry.path.find_last_of('/') == std::string::npos
                                               ? 0
                                               : entry.path.find_last_of('/') + 1);
        RequireSafe(IsRelativeInside(entry.path), "preset path", entry.path);
        RequireSafe(IsPlainFileName(entry.name), "preset name", entry.name);
        song.presets.push_back(std::move(entry));
    }
    return song;
}
} // namespace

bool ParseFromFile(const std::string& descriptionPath, std::vector<PlaylistSong>& songs)
{
    NORVANE_LOG(kCategory, CLog::Info, " [ImportLegacyTHV::ParseFromFile] Opening playlist XML file : ", descriptionPath);
    if (!Exists(descriptionPath))
    {
        NORVANE_LOG(kCategory, CLog::Info, " [ImportLegacyTHV::ParseFromFile] File not found : ", descriptionPath);
        return false;
    }
    return ParseFromText(ReadFileToString(descriptionPath), descriptionPath, songs);
}

bool ParseFromText(std::string text, const std::string& descriptionPath, std::vector<PlaylistSong>& songs)
{
    std::vector<PlaylistSong> read;
    try
    {
        rapidxml::xml_document<> document;
        rapidxml::xml_node<>* root = nullptr;
        if (!text.empty())
        {
            ParseXmlInPlace(document, text, false, descriptionPath);
            root = FindXmlChildElement(&document, "rootnode");
        }
        if (root == nullptr)
        {
            NORVANE_LOG(kCategory, CLog::Error, " [ImportLegacyTHV::ParseFromFile] Error on opening playlist XML file : ",
                        descriptionPath);
            return false;
        }
        std::int32_t index = 0;
        for (const rapidxml::xml_node<>* song = root->first_node(LegacyPlaylistNode.data()); song != nullptr;
             song = song->next_sibling(LegacyPlaylistNode.data()))
            read.push_back(ReadSong(*song, index++));
    }
    catch (const std::exception& e)
    {
        NORVANE_LOG(kCategory, CLog::Error, "[ImportLegacyTHV::ParseFromFile][XML] Error on parse playlist file ",
                    descriptionPath, " : ", e.what());
        return false;
    }
    catch (...)
    {
        NORVANE_LOG(kCategory, CLog::Error, "[ImportLegacyTHV::ParseFromFile][XML] Error on parse playlist file ",
                    descriptionPath);
        return false;
    }
    if (read.empty())
    {
        NORVANE_LOG(
            kCategory, CLog::Error,
            "[ImportLegacyTHV::ParseFromFile] Failed to parse playlist file, outInfo is empty", descriptionPath);
        return false;
    }
    songs = std::move(read);
    return true;
}

bool UpdatePathPresetToMove(const std::string& playlistFolder, std::vector<PlaylistSong>& songs,
                            const std::string& playlistName, std::vector<PresetFileMove>& moves)
{
    const fs::path playlistsRoot = fs::path(GetPresetsRootFolder()) / kOwnFolder / PlaylistsFolderName / playlistName;
    const std::size_t before = moves.size();
    for (PlaylistSong& song : songs)
        for (PlaylistSongPreset& preset : song.presets)
        {
            const std::string source = Join(Join(playlistFolder, song.name), preset.path);
            PresetData data;
            if (!PresetData::ReadPresetFile(source, data, PresetData::ReconcileWithPath | PresetData::UpgradeOnRead))
            {
                NORVANE_LOG(kCategory, CLog::Warning, "[ImportLegacyTHV::UpdatePathPresetToMove] Preset ", source,
                            " could not be read");
                continue;
            }
            const std::string folder = Join(Join(playlistsRoot.string(), song.name), preset.identifier);
            const std::string file = Join(folder, preset.name);
            // Names from the project never lead outside the playlist's folder.
            if (!IsPlainFileName(song.name) || !IsPlainFileName(preset.name) || !LiesInside(file, playlistsRoot))
                continue;
            moves.push_back({source, folder, file});
            preset.path = file;
        }
    if (moves.size() == before)
    {
        NORVANE_LOG(kCategory, CLog::Warning, "[ImportLegacyTHV::UpdatePathPresetToMove] No preset to move from playlists ");
        return false;
    }
    return true;
}

namespace {

// Copies one preset into the playlist folder the conversion claimed: the folders on the way are
// made in it and never reached through a link, and nothing already at the copy's name is written
// over (a link, a FIFO, another user's file or anyone's).
bool CopyPresetInto(const UserFolder& playlist, const PresetFileMove& move)
{
    const fs::path base = fs::path(playlist.GetPath()).lexically_normal();
    const fs::path relative = fs::path(move.destinationFolder).lexically_normal().lexically_relative(base);
    if (relative.empty() || *relative.begin() == ".." || *relative.begin() == ".")
    {
        NORVANE_LOG(kCategory, CLog::Error, "[ImportLegacyTHV::CopyPlaylists] Not below the playlist's folder ",
                    playlist.GetPath(), " : ", move.destinationFolder);
        return false;
    }
    std::optional<UserFolder> folder;
    for (const fs::path& part : relative)
    {
        folder = (folder ? *folder : playlist).OpenFolder(part.string(), {.create = true});
        if (!folder->IsOpen())
        {
            NORVANE_LOG(kCategory, CLog::Error, "[ImportLegacyTHV::CopyPlaylists] Couldn't open the folder : ",
                        folder->RefusalReason());
            return false;
        }
    }
    const FileText source = ReadRegularFile(move.source, {.followLinks = false});
    if (!source.IsRead())
    {
        NORVANE_LOG(kCategory, CLog::Error, "[ImportLegacyTHV::CopyPlaylists] Couldn't read : ",
                    source.Reason(move.source));
        return false;
    }
    const std::string name = fs::path(move.destinationFile).filename().string();
    if (const FileRefusal written = folder->WriteNew(name, source.text); written != FileRefusal::None)
    {
        NORVANE_LOG(kCategory, CLog::Error, "[ImportLegacyTHV::CopyPlaylists] Couldn't copy file : \n", move.source,
                    " to \n", folder->PathOf(name), ": it ", DescribeFileRefusal(written));
        return false;
    }
    return true;
}

} // namespace

bool CopyPlaylists(const UserFolder& playlist, const std::vector<PresetFileMove>& moves)
{
    if (!playlist.IsOpen())
    {
        NORVANE_LOG(kCategory, CLog::Error, "[ImportLegacyTHV::CopyPlaylists] Couldn't open the folder : ",
                    playlist.RefusalReason());
        return false;
    }
    return std::all_of(moves.begin(), moves.end(),
                       [&](const PresetFileMove& move) { return CopyPresetInto(playlist, move); });
}

bool BackupFolder(const std::string& folder, const std::string& archivePath)
{
    // Made in memory, then written as every user file is: never through a link, never into a FIFO,
    // all or nothing.
    std::ostringstream archive(std::ios::binary);
    try
    {
        Poco::Zip::Compress compress(archive, true);
        Poco::Path base(folder + "/");
        compress.addRecursive(base, Poco::Zip::ZipCommon::CL_MAXIMUM, false,
                              Poco::Path(std::string(LegacyProjectsFolderName) + "/"));
        compress.close();
    }
    catch (const Poco::Exception& e)
    {
        // Something in the folder that cannot be read (a link to nothing): no backup, and the
        // import takes its copies back rather than leave them to be made again.
        NORVANE_LOG(kCategory, CLog::Error, "[ImportLegacyTHV::BackupFolder] Couldn't read ", folder, ": ",
                    e.displayText());
        return false;
    }
    catch (const std::exception& e)
    {
        NORVANE_LOG(kCategory, CLog::Error, "[ImportLegacyTHV::BackupFolder] Couldn't read ", folder, ": ", e.what());
        return false;
    }
    const fs::path path(archivePath);
    const UserFolder parent = UserFolder::Open(path.parent_path().string(), "");
    const FileRefusal written =
        parent.IsOpen() ? parent.Replace(path.filename().string(), archive.view()) : parent.GetRefusal();
    if (written != FileRefusal::None)
    {
        NORVANE_LOG(kCategory, CLog::Error, "[ImportLegacyTHV::BackupFolder] Couldn't write ", archivePath, ": it ",
                    DescribeFileRefusal(written));
        return false;
    }
    return true;
}

bool ClearPath(const std::string& folder)
{
    if (!Exists(folder))
    {
        NORVANE_LOG(kCategory, CLog::Notice, "[ImportLegacyTHV::ClearPath] The directory doesn't exist : ",
                    fs::path(folder));
        return true;
    }
    try
    {
        fs::remove_all(folder);
    }
    catch (const fs::filesystem_error& e)
    {
        NORVANE_LOG(kCategory, CLog::Error, "[ImportLegacyTHV::ClearPath] Failed to delete old playlist directory : ",
                    folder, ": ", e.what());
        return false;
    }
    catch (...)
    {
        NORVANE_LOG(kCategory, CLog::Error,
                    "[ImportLegacyTHV::ClearPath] Failed to delete old playlist directory (Unknown Error) : ",
                    fs::path(folder));
        return false;
    }
    if (Exists(folder))
    {
        NORVANE_LOG(kCategory, CLog::Error, "[ImportLegacyTHV::ClearPath] Failed to delete old playlist directory : ",
                    fs::path(folder));
        return false;
    }
    return true;
}

namespace {

// Whether the backup can be written at archivePath, asked before anything is copied: a backup that
// failed after the copies would leave the projects waiting, and every later start would copy them
// again under new names. The folder must take a new file (a read-only volume or a folder the
// process may not write does not), and nothing but the user's own older backup may stand at the
// name.
FileRefusal ProbeBackup(const std::string& archivePath)
{
    const fs::path path(archivePath);
    const UserFolder parent = UserFolder::Open(path.parent_path().string(), "");
    if (!parent.IsOpen())
        return parent.GetRefusal();
    const std::string name = path.filename().string();
    if (const FileRefusal there = parent.Check(name); there != FileRefusal::None && there != FileRefusal::Missing)
        return there;
    const std::string probe = TemporaryFileName(name);
    FileIdentity made;
    if (const FileRefusal created = parent.Create(probe, "", &made); created != FileRefusal::None)
        return created;
    parent.Remove(probe, made);
    return FileRefusal::None;
}

// Takes back the playlist folders this run made (each under a name no instrument held before), so
// that an import whose backup failed after all leaves nothing the next attempt would find in its way.
void RemoveImportedCopies(const std::vector<std::string>& chosenNames)
{
    if (chosenNames.empty())
        return;
    const UserFolder playlists =
        UserFolder::Open(GetPresetsRootFolder(), Join(kOwnFolder, std::string(PlaylistsFolderName)));
    for (const std::string& chosen : chosenNames)
        if (const FileRefusal removed = playlists.RemoveFolder(chosen);
            removed != FileRefusal::None && removed != FileRefusal::Missing)
            NORVANE_LOG(kCategory, CLog::Error, "[ImportLegacyTHV] Couldn't take back the copies of ",
                        playlists.PathOf(chosen), ": it ", DescribeFileRefusal(removed));
}

// The playlist folder a conversion took for itself, and its name.
struct ClaimedPlaylist
{
    std::string mName;
    UserFolder mFolder;
};

// Takes a new folder among this instrument's playlists for the project's playlist, under the
// project's name or the first free "<name> (n)" after it, never one that anything holds: another
// instance's import placing a playlist of that name meanwhile moves this one on to the next free
// name, and the copies and the file go only into the folder taken here. Nothing, logged, when no
// folder can be taken.
std::optional<ClaimedPlaylist> ClaimPlaylistFolder(const std::string& projectName)
{
    const std::string root = GetPresetsRootFolder();
    const UserFolder playlists = PlaylistImport::OpenPlaylistsFolder(root, kOwnFolder);
    if (!playlists.IsOpen())
    {
        NORVANE_LOG(kCategory, CLog::Error, "[ImportLegacyTHV] Couldn't open the playlists folder : ",
                    playlists.RefusalReason(), "; the project ", projectName, " is left out");
        return std::nullopt;
    }
    const PlaylistImport::PlacedName placed = PlaylistImport::PlaceUnderFreeName(
        root, projectName,
        {// A name that is no plain folder name (a project file named with a separator cannot
         // exist, but "." or ".." can) is never made.
         .ready = [](const std::string& name) { return IsPlainFileName(name); },
         .take = [&](const std::string& name) { return playlists.MakeFolder(name); }});
    if (placed.mRefusal != FileRefusal::None)
    {
        NORVANE_LOG(kCategory, CLog::Error, "[ImportLegacyTHV] Couldn't make the playlist folder ",
                    playlists.PathOf(placed.mName), ": it ", DescribeFileRefusal(placed.mRefusal), "; the project ",
                    projectName, " is left out");
        return std::nullopt;
    }
    ClaimedPlaylist claimed{placed.mName, playlists.OpenFolder(placed.mName)};
    if (!claimed.mFolder.IsOpen())
    {
        NORVANE_LOG(kCategory, CLog::Error, "[ImportLegacyTHV] Couldn't open the playlist folder : ",
                    claimed.mFolder.RefusalReason(), "; the project ", projectName, " is left out");
        RemoveImportedCopies({placed.mName});
        return std::nullopt;
    }
    return claimed;
}

} // namespace

std::string GetBackupPath()
{
    return (fs::path(CSingleton<Norvane::Resources>::GetInstance().GetResourcesFolder()) / LegacyProjectsBackupName)
        .string();
}

bool ImportLegacyTHV(ImportResult& result, const std::string& extension)
{
    const std::string resources = CSingleton<Norvane::Resources>::GetInstance().GetResourcesFolder();
    const std::string projects = Join(resources, std::string(LegacyProjectsFolderName));
    if (!Exists(Join(projects, std::string(LegacyProjectInfoFileName))))
        return true;
    const std::vector<std::string> names = GetAvailableProjectsTHV(projects, extension);
    if (names.empty())
    {
        NORVANE_LOG(kCategory, CLog::Error, " [ImportLegacyTHV::GetAvailableProjectsTHV] No project detected ", projects);
        return false;
    }
    const std::string backup = GetBackupPath();
    if (const FileRefusal refusal = ProbeBackup(backup); refusal != FileRefusal::None)
    {
        // Nothing is copied: the projects wait, whole, until the backup can be written.
        NORVANE_LOG(kCategory, CLog::Error, "[ImportLegacyTHV::BackupFolder] Couldn't archive : \n", backup, ": it ",
                    DescribeFileRefusal(refusal), "; the projects are left to import later");
        return false;
    }
    // The playlist folders this run copies into, taken back when the backup fails after all.
    std::vector<std::string> copiedInto;
    for (const std::string& name : names)
    {
        if (name == "Demo Playlist")
            continue;
        const std::string archive = Join(projects, name) + extension;
        if (!Exists(archive))
        {
            NORVANE_LOG(kCategory, CLog::Error, "[ImportLegacyTHV] Can't load project ", name, ". File not found: ",
                        archive);
            continue;
        }
        if (!UnzipAndRenameProject(projects, name, extension))
            continue;
        const std::string playlistFolder =
            Join(Join(Join(projects, name), name + extension), std::string(LegacyPlaylistWord));
        const std::string description = Join(playlistFolder, std::string(LegacyConcertFileName));
        if (!Exists(description))
        {
            NORVANE_LOG(kCategory, CLog::Error, "[ImportLegacyTHV] Can't find ", LegacyConcertFileName,
                        " For project: ", archive);
            continue;
        }
        std::vector<PlaylistSong> songs;
        if (!ParseFromFile(description, songs))
            continue;
        std::optional<ClaimedPlaylist> claimed = ClaimPlaylistFolder(name);
        if (!claimed)
            continue;
        const std::string& chosen = claimed->mName;
        std::vector<PresetFileMove> moves;
        if (!UpdatePathPresetToMove(playlistFolder, songs, chosen, moves))
        {
            RemoveImportedCopies({chosen});
            continue;
        }
        if (!CopyPlaylists(claimed->mFolder, moves))
        {
            // A copy that fails part way (a full disk, a name the file system refuses) would leave a
            // playlist folder without its file, taking the project's name from every later import:
            // that project's copies are taken back and it is refused, as a project whose preset
            // cannot be read; the others go on, and the backup keeps the project whole.
            NORVANE_LOG(kCategory, CLog::Error, "[ImportLegacyTHV] Couldn't copy the presets of ", archive,
                        "; the project is left out");
            RemoveImportedCopies({chosen});
            continue;
        }
        NORVANE_LOG(kCategory, CLog::Notice, "[ImportLegacyTHV] The project ", name, " was converted into the playlist ",
                    chosen, " in ", claimed->mFolder.GetPath());
        copiedInto.push_back(chosen);
        ClearPath(Join(projects, name));
        result[chosen] = std::move(songs);
    }
    if (!BackupFolder(projects, backup))
    {
        NORVANE_LOG(kCategory, CLog::Error, "[ImportLegacyTHV::BackupFolder] Couldn't archive : \n", backup);
        RemoveImportedCopies(copiedInto);
        for (const std::string& chosen : copiedInto)
            result.erase(chosen);
        return false;
    }
    return ClearPath(projects);
}

} // namespace Norvane::JuceNorvaneLib::PlaylistLegacyImporter
