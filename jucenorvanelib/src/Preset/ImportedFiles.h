#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Norvane::JuceNorvaneLib {

// The additional files (samples and the like) one import wrote beside its presets, so that an
// import that is stopped, refused or saves nothing takes them back: the files it created are
// removed with the folders it made for them, and a file of the user's it wrote over is put back
// as it was. What was there before the import is never removed.
//
// A file of the user's is moved aside (renamed, never copied) to "<name>.before-import-<process>-<n>"
// beside it until the import is settled; after a crash in between, the user finds it there.
//
// Dropping the record keeps what was written: a caller that reads an archive without saving
// anything of it still has its files.
//
// Thread: used by one thread at a time; written where the archive is read, settled where the
// presets are saved.
class ImportedFiles
{
public:
    ImportedFiles() = default;
    // Keep().
    ~ImportedFiles();
    ImportedFiles(ImportedFiles&& other) noexcept;
    ImportedFiles& operator=(ImportedFiles&& other) noexcept;
    ImportedFiles(const ImportedFiles&) = delete;
    ImportedFiles& operator=(const ImportedFiles&) = delete;

    // Writes content at target, making its missing folders; never through a link at target. False
    // with the reason when the file could not be written, which then leaves target as it was.
    bool Write(const std::string& target, std::string_view content, std::string& error);
    // Takes back everything written, newest first, and forgets it.
    void Discard();
    // Keeps everything written: the user's files written over are gone for good.
    void Keep();
    bool IsEmpty() const { return mWritten.empty() && mFolders.empty(); }

private:
    struct Written
    {
        std::string mTarget;
        // Where the user's file it replaced waits; empty when the import created the file.
        std::string mPrevious;
    };
    // Makes the missing folders of the file at target, each one recorded.
    bool MakeFolders(const std::string& target, std::string& error);
    const Written* Find(const std::string& target) const;

    std::vector<Written> mWritten;
    std::vector<std::string> mFolders;
};

} // namespace Norvane::JuceNorvaneLib
