/*
 * Reads rule files line by line and turns them into vectors for restructuring a tree. The three
 * readers pass a callback to one line loop; two of them split the line and collect rules under
 * their node path. A file that cannot be read gives an empty result, the same as an empty file,
 * with only the log telling them apart.
 */
#include "PresetBrowser/Views/MultiColumn/MCBDescriptionFiles.h"
#include "UserFolder.h"

#include <CLog.h>
#include <stlutils/StringUtils.h>

#include <sstream>
#include <unordered_map>

namespace Norvane::JuceNorvaneLib::Browser::MultiColumn {

bool ForEachFileLine(const std::string& path, const std::function<void(const std::string&)>& line)
{
    // A list of the browser's columns: never a FIFO waited on nor a giant read whole.
    const FileText file = ReadRegularFile(path, {.maxBytes = 16ull << 20});
    if (!file.IsRead())
    {
        NORVANE_LOG("gui", CLog::Warning, "Unable to open file: ", file.Reason(path));
        return false;
    }
    std::istringstream in(file.text);
    std::string text;
    // A last line without a line feed is still delivered, and a blank line arrives as an empty
    // string.
    while (std::getline(in, text))
        line(text);
    return true;
}

std::vector<std::string> SplitFields(std::string_view line)
{
    std::vector<std::string> fields;
    stlutils::SplitString(line, fields, ";");
    return fields;
}

namespace {

void IllFormed(const std::string& path, const std::string& line)
{
    NORVANE_LOG("gui", CLog::Warning, "File ", path, " has an ill-formed line: ", line);
}

// Groups keep the order in which their paths first appear. The map stores positions, not pointers,
// since push_back may move the groups; for the same reason the returned reference holds only until
// the next group is added. Paths A, B, A give positions 0, 1 and 0 again.
template <class Group>
Group& GroupOf(std::vector<Group>& groups, std::unordered_map<std::string, std::size_t>& index, const std::string& path)
{
    const auto [it, added] = index.try_emplace(path, groups.size());
    if (added)
        groups.push_back(Group{path, {}});
    return groups[it->second];
}

} // namespace

std::vector<ReorderGroup> ReadReorderFile(const std::string& path, bool legacyActivated)
{
    std::vector<ReorderGroup> groups;
    std::unordered_map<std::string, std::size_t> index;
    ForEachFileLine(path, [&](const std::string& line) {
        const std::vector<std::string> fields = SplitFields(line);
        // Fields after the third are ignored here, whereas the regroup reader wants exactly three.
        if (fields.size() < 3)
            return IllFormed(path, line);
        if (legacyActivated && fields[2] == MCBLegacyNodeName)
            return;
        // The path is the second field here but the first in a regroup line.
        GroupOf(groups, index, fields[1]).entries.push_back({fields[0], fields[2]});
    });
    return groups;
}

std::vector<RegroupGroup> ReadRegroupFile(const std::string& path)
{
    std::vector<RegroupGroup> groups;
    std::unordered_map<std::string, std::size_t> index;
    ForEachFileLine(path, [&](const std::string& line) {
        const std::vector<std::string> fields = SplitFields(line);
        if (fields.size() != 3)
            return IllFormed(path, line);
        GroupOf(groups, index, fields[0]).rules.push_back({fields[1], fields[2]});
    });
    return groups;
}

std::vector<std::string> ReadUnlistedContentFile(const std::string& path)
{
    std::vector<std::string> names;
    ForEachFileLine(path, [&names](const std::string& line) { names.push_back(line); });
    return names;
}

} // namespace Norvane::JuceNorvaneLib::Browser::MultiColumn
