#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace Norvane {
class UserFolder;
}

namespace Norvane::JuceNorvaneLib {

// The bank picture an exchange archive brought, held in a scratch file of the bank images folder
// that belongs to this one import (made new, never over anything, never through a link), until the
// import has saved presets into its bank: then it becomes "<bank>.png". A refused, failed or
// stopped import, or one dropped before it saved anything, removes the scratch file: no picture
// of one import is ever left for another to pick up.
//
// Thread: used by one thread at a time; written where the archive is read, installed where the
// presets are saved.
class ImportedBankImage
{
public:
    ImportedBankImage();
    // Writes bytes to a new scratch file; on failure the picture is not held and error says why.
    static ImportedBankImage Write(std::string_view bytes, std::string& error);
    // Removes the scratch file when it is still held.
    ~ImportedBankImage();
    ImportedBankImage(ImportedBankImage&& other) noexcept;
    ImportedBankImage& operator=(ImportedBankImage&& other) noexcept;
    ImportedBankImage(const ImportedBankImage&) = delete;
    ImportedBankImage& operator=(const ImportedBankImage&) = delete;

    bool IsHeld() const { return !mName.empty(); }
    // Moves the picture onto "<bank>.png" of the same folder. A picture of the user's already
    // there is the bank's own and is replaced by the one imported with it; a link, anything but
    // a regular file, or another user's file in a shared folder is refused and stays as it is.
    // False with the reason when the picture was not installed; the scratch file is gone either way.
    bool Install(const std::string& bank, std::string& reason);
    // Removes the scratch file (an import that saved nothing).
    void Discard();

private:
    std::unique_ptr<UserFolder> mFolder;
    std::string mName;
};

} // namespace Norvane::JuceNorvaneLib
