#pragma once

// The maker's machine-wide folder, <program-data folder>/Norvane (/usr/local/Library/Norvane unless
// NORVANE_SYSTEM_ROOT names another program-data folder): the in-house markers ("sounddesignmode.txt",
// "validatormode.txt", "debugmode.txt", "tutoeditormode.txt", ...), the accessibility switch, and what an
// installation puts there (the shared folder with its libraries and images, samples, the tour converter).
//
// Every user of the machine reaches that folder, and an installer may leave it open to everyone's writes (mode
// 1777). So an entry there counts for this user only when no other user could have put it there or changed it: a
// regular file that is the user's or the administrator's and that nobody else may write, reached from the
// program-data folder through folders that are the user's or the administrator's and writable by others only with
// the sticky bit, none of them through a link (UserFolderOptions::othersCannotChange). A file is opened without
// following a link and without waiting (a FIFO never counts), then the opened file itself is checked. Anything else
// is left as it is, as if it were not there, and the log says once why (category "description").
//
// Thread: any; the objects hold no open folder, only its path.

#include "UserFolder.h"

#include <cstdint>
#include <string>

namespace Norvane {

class MachineWideFolder
{
public:
    // The folder below programDataFolder.
    explicit MachineWideFolder(const std::string& programDataFolder);
    // The folder of this process's program-data folder (Resources::GetProgramDataFolder).
    static MachineWideFolder OfThisProcess();

    // "<program-data folder>/Norvane".
    const std::string& GetPath() const { return mPath; }
    std::string PathOf(const std::string& relative) const { return mPath + "/" + relative; }

    // The regular file at relative ("sounddesignmode.txt", "Shared/libsqlite.so": plain components below the
    // folder), opened for reading, when it counts; otherwise not open, with the refusal (Missing when nothing is
    // there, which is not logged).
    RegularFileHandle OpenFile(const std::string& relative, std::uint64_t maxBytes = kDefaultFileSizeCap) const;
    FileText ReadFile(const std::string& relative, std::uint64_t maxBytes = kDefaultFileSizeCap) const;
    // Whether the marker name is there and counts: its presence is the switch, whatever it holds.
    bool HasMarker(const std::string& name) const;
    // Whether the folder at relative counts as a whole, for a caller that reads its files by path (images, samples,
    // the tour converter): as above, and nobody but its owner may make entries in it (not even with the sticky bit).
    // The refusal otherwise (Missing when it is not there).
    FileRefusal CheckFolder(const std::string& relative) const;

    // Whether path (as the folder's own path starts it) lies in this folder; relative gets the part below it.
    bool Holds(const std::string& path, std::string& relative) const;
    // For a path found elsewhere (a search over several folders): true outside this folder, else whether the file
    // or folder there counts (CheckFolder for a folder, OpenFile for anything else).
    bool Counts(const std::string& path) const;

private:
    UserFolder OpenFolderOf(const std::string& relative, std::string& name) const;
    // Logs the refusal once per path and reason.
    void TellRefused(const std::string& path, FileRefusal refusal, const std::string& error = {}) const;

    std::string mProgramDataFolder;
    std::string mPath;
};

} // namespace Norvane
