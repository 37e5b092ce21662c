#pragma once

// The file work both sample browsers share: names and places of banks under a samples root, and
// imports that copy into a bank without ever replacing a file. The paths come from outside (file
// choosers, rows, parameters, presets), so every place is proven before anything is written.

#include <filesystem>
#include <functional>
#include <string>

namespace Norvane::JuceNorvaneLib::SampleBrowser {

// The file name without its last extension; "." and ".." stay whole.
std::string SampleStem(const std::string& path);
// A bank is one plain folder name: not empty, no separator, not "." or "..".
bool IsPlainBankName(const std::string& name);
// The path without "." and ".." elements and without a trailing separator.
std::filesystem::path NormalSamplePath(const std::string& path);
// Whether folder is a bank directly inside kindFolder (both compared after normalising).
bool IsBankIn(const std::string& folder, const std::string& kindFolder);
// Whether path is a file (or a link) inside folder, element by element after normalising.
bool IsSampleFileIn(const std::string& path, const std::string& folder);
// Removes the bank folder (a folder, or a link to one: the link goes, not what it names) with all it
// holds; false when there was none or it could not go (that failure logged).
bool RemoveBankFolder(const std::filesystem::path& folder);

struct ImportResult
{
    std::filesystem::path mTarget;
    // Empty when it worked.
    std::string mError;
    // Files of a folder that could not be copied.
    int mFailedFiles = 0;
};
// Copies source into folder (made when missing) under its name, or name(1), name(2), ... before
// the extension when taken.
ImportResult ImportSampleFile(const std::filesystem::path& source, const std::filesystem::path& folder);
// Makes kindFolder/<name of source>, or name(1), ... when taken, and copies into it every regular
// file of source (not recursing) that accept takes.
ImportResult ImportSampleFolder(const std::filesystem::path& source, const std::filesystem::path& kindFolder,
                                const std::function<bool(const std::filesystem::path&)>& accept);

} // namespace Norvane::JuceNorvaneLib::SampleBrowser
