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

} // namespace Norvane::JuceNorvaneLib::SampleBrowser
