#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace stlutils {

// What MoveFolderFiles did, file by file, as paths relative to the folders.
struct FolderMoveReport
{
    std::vector<std::string> mMoved;
    // Left at the old place because the new place holds a file as new or newer.
    std::vector<std::string> mKept;
    // Left at the old place because the move failed or the entry is a link (with the reason).
    std::vector<std::string> mFailed;
};

// Moves every file under `from` to the same relative place under `to`, so that a folder that
// changed place loses nothing: a file already at the new place is replaced only when it is older
// than the one moving in; a move that fails leaves the old file where it was. Across file systems a
// file is copied beside its new place, renamed into it and only then removed from the old place.
// Folders of `from` left empty are removed, `from` too. A missing `from` is no error. Only regular
// files move: a symbolic link stays at the old place (reported as failed), never replacing a file
// at the new one.
FolderMoveReport MoveFolderFiles(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace stlutils
