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

// The name on disk of element inside folder: the element itself when an entry has exactly that
// name (a case-sensitive file system may hold "Knob.png" beside "knob.png"), else the first entry
// equal to it ignoring case, else nothing.
std::optional<std::string> NameOnDisk(const fs::path& folder, const std::string& element)
{
    std::optional<std::string> other;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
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
    mCheckedPaths.insert(path);
}

void CaseChecker::Clear()
{
    mCheckedPaths.clear();
}

void CaseChecker::CheckPathCase(const std::string& path)
{
    const fs::path absolute = fs::canonical(fs::path(path));
    fs::path current = absolute.root_path();
    for (const fs::path& part : absolute.relative_path())
    {
        const std::string element = part.string();
        const std::optional<std::string> onDisk = NameOnDisk(current, element);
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
