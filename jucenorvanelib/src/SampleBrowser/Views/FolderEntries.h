#pragma once

// The entries of one folder as the sample lists show them: its sub-folders and its regular files
// (symbolic links followed), each group sorted by full path in byte order. Entries whose kind
// cannot be read are left out.

#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::SampleBrowser {

struct FolderEntries
{
    std::vector<std::string> mFolders;
    std::vector<std::string> mFiles;
    // Why the folder could not be listed (whole or in part); empty when it was.
    std::string mError;
};

FolderEntries ListFolder(const std::string& folder);

// The bank names of a description's comma-separated list; empty pieces name no bank and are dropped.
std::vector<std::string> SplitBankNames(const std::string& text);

// The names of the bank folders inside `folder`, in the order ListFolder gives, less those named in
// `ignored` (compared exactly). Throws std::runtime_error with the reason when the folder cannot be
// listed.
std::vector<std::string> BankFolderNames(const std::string& folder, const std::vector<std::string>& ignored);

} // namespace Norvane::JuceNorvaneLib::SampleBrowser
