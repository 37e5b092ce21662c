#pragma once

#include <string>
#include <unordered_set>
#include <vector>

namespace Norvane::JuceNorvaneLib::LookAndFeel {

// Verifies that a resource path names every folder and the file with the letter case they have on
// disk. A description written on a case-insensitive file system would otherwise build there and
// fail elsewhere; the check makes the mistake fail everywhere, as soon as the path is used.
// The font registry and the image manager derive from it; the check is off until switched on.
//
// Thread: user-interface code only (the message thread); no lock.
class CaseChecker
{
public:
    CaseChecker() = default;
    virtual ~CaseChecker() = default;

    // Switching off forgets the paths already checked, so switching on again checks them anew.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return mEnabled; }
    // Checks the path once while the check is on; a path that failed is checked again next time.
    // Throws what CheckPathCase throws.
    void CheckPath(const std::string& path);
    // Forgets the paths already checked.
    virtual void Clear();

    // The check itself, on the file system. Throws Norvane::CException "Internal error: path
    // doesn't exist: <path so far>" when an element has no entry in any case, and "Path <path so
    // far> doesn't have the right case: expected <name on disk>" (also logged) when an element
    // exists only in another case; std::filesystem::filesystem_error when the path cannot be
    // made canonical or a folder cannot be listed.
    static void CheckPathCase(const std::string& path);

    // The names a folder holds, as its file system lists them.
    using FolderListing = std::vector<std::string> (*)(const std::string& folder);
    // The same check with the listing given: on a case-insensitive file system a folder lists a
    // name in a case the path need not use. This platform's own file systems never do, so tests
    // stand one in.
    static void CheckPathCase(const std::string& path, FolderListing listFolder);

private:
    bool mEnabled = false;
    std::unordered_set<std::string> mCheckedPaths;
};

} // namespace Norvane::JuceNorvaneLib::LookAndFeel
