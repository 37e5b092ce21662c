// Where the console's writes may land: never over the preset browser's index, never into the
// instrument's own folders but where a command may write, and only to a file in a folder that exists.

#include "Remote/ClientNames.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace Norvane::WrapperLib {

// Both paths are canonicalised before they are compared, so a link or a ".." on the way to the
// index is still recognised, and neither file has to exist yet. An empty index or a path that
// cannot be resolved answers false.
bool IsIndexFile(const std::string& path, const std::string& index)
{
    if (index.empty())
        return false;
    std::error_code error;
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
    if (error)
        return false;
    const std::string canonicalIndex = std::filesystem::weakly_canonical(index, error).string();
    if (error)
        return false;
    // SQLite keeps its log, shared memory and rollback journal beside the database under these
    // suffixes: for an index /p/i.db, /p/i.db-wal matches as well.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        if (target == canonicalIndex + suffix)
            return true;
    return false;
}

namespace {

namespace fs = std::filesystem;

// Compares whole path components, so /a/bc is not within /a/b, and the folder itself does not
// count as within it. Nothing is looked up on disk: both paths must already be resolved.
bool IsWithin(const fs::path& path, const fs::path& folder)
{
    const auto [inFolder, inPath] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return inFolder == folder.end() && inPath != path.end();
}

// An empty path stands for both "none given" and "could not be resolved"; callers test for it
// before comparing.
fs::path Resolved(const std::string& folder)
{
    std::error_code error;
    const fs::path resolved = folder.empty() ? fs::path() : fs::weakly_canonical(folder, error);
    return error ? fs::path() : resolved;
}

// Where a write to target lands: in its folder as resolved (a write goes through the links on its
// way) and, when target is a link, where that leads.
std::vector<fs::path> Landings(const std::string& target)
{
    std::vector<fs::path> landings;
    const fs::path given(target);
    // A bare file name has no parent and adds no landing here. For a plain file both landings are
    // the same path, which only repeats the check.
    if (const fs::path folder = Resolved(given.parent_path().string()); !folder.empty())
        landings.push_back(folder / given.filename());
    if (const fs::path resolved = Resolved(target); !resolved.empty())
        landings.push_back(resolved);
    return landings;
}

} // namespace

bool IsConfigurationFileName(const std::string& name)
{
    // The added dot limits the prefix match to copies: "plugin.pref.xml.old" matches,
    // "plugin.pref.xmlold" does not.
    for (const std::string own : {"plugin.pref.xml", "plugin.prefmidi.xml", "controllers.prefmidi.xml"})
        if (name == own || name.starts_with(own + "."))
            return true;
    // "defaultpreset.pref", an effect's "defaultpreset<suffix>.pref", and their copies kept aside.
    return name.starts_with("defaultpreset") && (name.ends_with(".pref") || name.find(".pref.") != std::string::npos);
}

// Returns the reason for refusing, or an empty string when the write may go on. One offending
// landing is enough to refuse.
std::string RefuseOwnFile(const std::string& target, ConsoleWrite write, const OwnFiles& own)
{
    const fs::path configuration = Resolved(own.mConfigurationFolder);
    const fs::path presets = Resolved(own.mPresetsFolder);
    const fs::path current = Resolved(own.mCurrentPreset);
    for (const fs::path& landing : Landings(target))
    {
        if (!configuration.empty() && IsWithin(landing, configuration))
        {
            if (write == ConsoleWrite::Export)
                return target + " is in the instrument's configuration folder " + own.mConfigurationFolder +
                       ", which holds its settings; an export is never written there";
            if (write == ConsoleWrite::SaveTo)
                return target + " is in the instrument's configuration folder " + own.mConfigurationFolder +
                       ", which holds its settings; a preset is never saved there with saveto";
            if (IsConfigurationFileName(landing.filename().string()))
                return target + " is one of the instrument's own files in " + own.mConfigurationFolder +
                       "; a report never replaces it";
        }
        std::error_code error;
        // symlink_status does not follow the link, so a link whose target is gone still counts as
        // an existing file. A name not yet taken in the presets folder passes.
        if (presets.empty() || !IsWithin(landing, presets) || !fs::exists(fs::symlink_status(landing, error)))
            continue;
        // Moves on instead of accepting, because the other landing still has to pass.
        if (write == ConsoleWrite::SaveTo && !current.empty() && landing == current)
            continue;
        return PresetsFileRefusal(target, write, own);
    }
    return {};
}

// Only words the refusal and checks nothing; the caller has already decided that the target is
// refused.
std::string PresetsFileRefusal(const std::string& target, ConsoleWrite write, const OwnFiles& own)
{
    const std::string what = target + " is a file of the presets folder " + own.mPresetsFolder +
                             " (a preset, a tag, a playlist or the index)";
    if (write == ConsoleWrite::SaveTo)
        return what + "; saveto replaces no file there but the loaded preset's own";
    return what + (write == ConsoleWrite::Export ? "; an export never replaces it" : "; a report never replaces it");
}

// Unlike RefuseOwnFile, it does not ask whether the file exists: a free name in the presets folder
// answers true as well.
bool MustNotReplace(const std::string& target, ConsoleWrite write, const OwnFiles& own)
{
    const fs::path presets = Resolved(own.mPresetsFolder);
    const fs::path current = Resolved(own.mCurrentPreset);
    if (presets.empty())
        return false;
    bool inPresets = false;
    for (const fs::path& landing : Landings(target))
    {
        if (write == ConsoleWrite::SaveTo && !current.empty() && landing == current)
            return false;
        // Gathered over the whole loop rather than returned at once, since a later landing may
        // turn out to be the loaded preset.
        inPresets = inPresets || IsWithin(landing, presets);
    }
    return inPresets;
}

// An empty string accepts the target. A bare file name is accepted without a folder check.
std::string RefuseWriteTarget(const std::string& target)
{
    std::error_code error;
    if (fs::is_directory(target, error))
        return target + " is a folder: give the path of the file to write";
    const fs::path folder = fs::path(target).parent_path();
    if (folder.empty())
        return {};
    // Follows links, so a link to a folder passes as a folder; the error code keeps a failed
    // lookup from throwing.
    const fs::file_status status = fs::status(folder, error);
    if (!fs::exists(status))
        return "the folder " + folder.string() + " does not exist";
    if (!fs::is_directory(status))
        return folder.string() + " is not a folder";
    return {};
}

} // namespace Norvane::WrapperLib
