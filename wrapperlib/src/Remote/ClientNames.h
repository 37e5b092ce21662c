#pragma once

#include <string>

namespace Norvane::WrapperLib {

// A bank or preset name from a console client may become a folder or file name: only a plain name
// (not empty, not "." or "..", no path separator, no control character) is taken.
inline bool IsPlainName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}

// A file path from a console client: the client runs in a folder of its own, so a relative path
// would land wherever the host happens to run; only absolute paths are taken.
inline bool IsAbsolutePath(const std::string& path)
{
    return !path.empty() && path.front() == '/';
}

// Whether a client's path names the preset browser's index or one of its journals, also through a
// link or "..": no command may write such a file, which this and other instances have open.
bool IsIndexFile(const std::string& path, const std::string& index);

// The folders of the instrument's own files, which the console's writes keep out of: the user's
// configuration folder (settings, MIDI configurations, the opening preset, which the instrument
// reads back at its next start) and the presets folder (presets, tags, playlists, the index).
struct OwnFiles
{
    std::string mConfigurationFolder;
    std::string mPresetsFolder;
    // The loaded preset's file: saveto may write over it, as save does.
    std::string mCurrentPreset;
};

enum class ConsoleWrite
{
    Export,
    SaveTo,
    Report,
};

// Why a console write to target would land on the instrument's own files, for the user; empty
// when it may be written. The console writes where its user names, but never into the
// configuration folder (a report only beside the settings, never over them) and never over a
// file of the presets folder (saveto over the loaded preset's own file alone). A link at target or
// on its way is judged by where it leads too.
std::string RefuseOwnFile(const std::string& target, ConsoleWrite write, const OwnFiles& own);

// The refusal RefuseOwnFile gives for a file of the presets folder at target, also for a name
// another process takes there after that check.
std::string PresetsFileRefusal(const std::string& target, ConsoleWrite write, const OwnFiles& own);

// Whether a write to target must take its name with a move that never replaces: it lands in the
// presets folder (and, for saveto, is not the loaded preset's own file). RefuseOwnFile sees only
// what is there when it asks; another instance may place a file of that name before the write.
bool MustNotReplace(const std::string& target, ConsoleWrite write, const OwnFiles& own);

// Why no file can be written at target, for the user: it is a folder, or the folder it names does
// not exist; empty when a write may be tried.
std::string RefuseWriteTarget(const std::string& target);

// Whether a file name of the configuration folder is one the instrument reads back: its settings,
// its MIDI configurations, its opening preset, or a copy of one kept aside.
bool IsConfigurationFileName(const std::string& name);

} // namespace Norvane::WrapperLib
