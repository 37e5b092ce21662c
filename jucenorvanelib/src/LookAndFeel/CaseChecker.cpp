/*
 * Compares each element of a path with the names its parent folder lists and throws at the first
 * one that differs in case or is absent. The static check keeps no state; CheckPath puts the
 * on/off switch and a set of accepted paths in front of it, so a path costs its folder listings
 * only once.
 */
#include "LookAndFeel/CaseChecker.h"

#include <CException.h>
#include <CLog.h>
#include <stlutils/StringUtils.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

namespace Norvane::JuceNorvaneLib::LookAndFeel {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(folder)))
        names.push_back(entry.path().filename().string());
    return names;
}

// The name on disk of element inside a folder: the element itself when an entry has exactly that
// name (a case-sensitive file system may hold "Knob.png" beside "knob.png"), else the first entry
// equal to it ignoring case, else nothing.
std::optional<std::string> NameOnDisk(const std::vector<std::string>& names, const std::string& element)
{
    // The search goes on after a match in another case, since an exact match may still follow.
    std::optional<std::string> other;
    for (const std::string& name : names)
    {
        if (name == element)
            return name;
        if (!other && stlutils::EqualNoCase(name, element))
            other = name;
    }
    return other;
}

} // namespace

void CaseChecker::SetEnabled(bool enabled)
{
    mEnabled = enabled;
    if (!enabled && !mCheckedPaths.empty())
        mCheckedPaths.clear();
}

void CaseChecker::CheckPath(const std::string& path)
{
    if (!mEnabled || mCheckedPaths.contains(path))
        return;
    CheckPathCase(path);
    // Reached only when the check did not throw.
    mCheckedPaths.insert(path);
}

void CaseChecker::Clear()
{
    mCheckedPaths.clear();
}

void CaseChecker::CheckPathCase(const std::string& path)
{
    CheckPathCase(path, &ListFolder);
}

void CaseChecker::CheckPathCase(const std::string& path, FolderListing listFolder)
{
    // Symbolic links and dot elements are resolved first, so the names compared are those of the
    // real target.
    const fs::path absolute = fs::canonical(fs::path(path));
    fs::path current = absolute.root_path();
    // For /res/Knob.png this looks for "res" in "/", then for "Knob.png" in "/res".
    for (const fs::path& part : absolute.relative_path())
    {
        const std::string element = part.string();
        const std::optional<std::string> onDisk = NameOnDisk(listFolder(current.string()), element);
        // Appended before the tests so that both messages include the failing element.
        current /= part;
        if (!onDisk)
            NORVANE_THROW("Internal error: path doesn't exist: " + current.string());
        if (*onDisk != element)
        {
            const std::string message =
                "Path " + current.string() + " doesn't have the right case: expected " + *onDisk;
            NORVANE_LOG("gui", CLog::Error, message);
            NORVANE_THROW(message);
        }
    }
}

} // namespace Norvane::JuceNorvaneLib::LookAndFeel
