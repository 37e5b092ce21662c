#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane {
class UserFolder;
}

namespace Norvane::JuceNorvaneLib {

// The additional files (samples and the like) one import wrote beside its presets, so that an
// import that is stopped, refused or saves nothing takes them back: the files it created are
// removed with the folders it made for them. What was there before the import is never replaced,
// moved nor removed: a file of the user's at a file's place is left as it is (the import's file is
// refused unless it holds the same bytes), and so is anything put in place of an imported file
// since it was written.
//
// Every folder below the destination is opened without following a link; in a destination several
// users share, another user's file or folder is refused (the folder rules of UserFolder).
//
// Dropping the record keeps what was written: a caller that reads an archive without saving
// anything of it still has its files.
//
// Thread: used by one thread at a time; written where the archive is read, settled where the
// presets are saved.
class ImportedFiles
{
public:
    ImportedFiles();
    // Keep().
    ~ImportedFiles();
    ImportedFiles(ImportedFiles&& other) noexcept;
    ImportedFiles& operator=(ImportedFiles&& other) noexcept;
    ImportedFiles(const ImportedFiles&) = delete;
    ImportedFiles& operator=(const ImportedFiles&) = delete;

    // Writes content at relative (plain components joined by '/') below the folder destination,
    // making the missing folders (the destination's own as the system resolves it). A file this
    // import wrote there before is written over; a file of the user's that holds content already
    // is left as it is and counts as written; anything else there refuses the file. False with the
    // reason when the file is not there with content, which then leaves everything as it was.
    bool Write(const std::string& destination, const std::string& relative, std::string_view content,
               std::string& error);
    // How much has been written so far, for DiscardSince.
    std::size_t Mark() const;
    // Takes back what was written since mark, newest first (the files of one refused preset).
    void DiscardSince(std::size_t mark);
    // Takes back everything written, newest first, and forgets it.
    void Discard() { DiscardSince(0); }
    // The same a file at a time while more() allows (asked before each but the first), so that a
    // caller can leave its thread between parts; true once everything is taken back.
    bool DiscardPart(const std::function<bool()>& more);
    // Keeps everything written.
    void Keep();
    bool IsEmpty() const;

private:
    struct Destination;
    struct Made;
    // Takes back what was written since mark, newest first, while more() allows (none: to the
    // end); true once done.
    bool TakeBack(std::size_t mark, const std::function<bool()>& more);
    // The destination's index in mDestinations, opened (and made) at its first file.
    bool OpenDestination(const std::string& path, std::size_t& index, std::string& error);

    std::vector<Destination> mDestinations;
    std::vector<Made> mMade;
};

} // namespace Norvane::JuceNorvaneLib
