/*
 * Finds where a titled element is written by searching a GUI file and then, recursively, the files
 * it names. FindGuiElement starts the walk with an empty visited set, and FindGuiElementIn turns
 * each name into a contained path before reading anything. The search ends at the first match, so
 * a file's own element wins over one in its includes.
 */
#include "Authoring/WidgetEditor/GuiElementLookup.h"

#include "CLog.h"
#include "PresetBrowser/Views/MultiColumn/MCBFileTree.h"
#include "xml_tools.h"

#include <filesystem>
#include <regex>
#include <set>
#include <vector>

namespace Norvane::JuceNorvaneLib::Debug {

namespace {

// Included files do not nest deeper than this in any description we ship.
constexpr int kMaxGuiIncludeDepth = 16;

// Scans the raw text instead of parsing it. The attribute needs white space before its name and
// double quotes around its value; names come back in file order, duplicates included.
std::vector<std::string> IncludedGuiFileNames(const std::string& text)
{
    static const std::regex kFileName(R"re(\sfilename\s*=\s*"([^"]*)")re");
    std::vector<std::string> names;
    for (std::sregex_iterator it(text.begin(), text.end(), kFileName), end; it != end; ++it)
        names.push_back((*it)[1].str());
    return names;
}

bool IsElementOfKind(const GuiNode& node, GuiElementKind kind)
{
    // rfind with position 0 can only match at the start, so this is a prefix test on the element's
    // text.
    const bool style = node.mText.rfind("<predefined-style", 0) == 0;
    return style == (kind == GuiElementKind::PredefinedStyle);
}

std::optional<GuiElementLocation> FindGuiElementIn(const std::string& resourcesFolder, const std::string& relativeFile,
                                                   const std::string& title, GuiElementKind kind,
                                                   std::set<std::string>& visited, int depth)
{
    const std::optional<std::string> path = ContainedResourcePath(resourcesFolder, relativeFile);
    if (!path)
    {
        NORVANE_LOG("gui", CLog::Warning, "GUI file outside the resources folder skipped: " + relativeFile);
        return std::nullopt;
    }
    // The root is depth 0, so a chain may reach depth 16. Recording the resolved path means that
    // files including each other are read once per search and the recursion ends.
    if (depth > kMaxGuiIncludeDepth || !visited.insert(*path).second)
        return std::nullopt;
    // A style is titled "<name>" or "<name>:<parent>"; it is looked up by its name.
    const auto accept = [&](const std::string& candidate) {
        // For a style, "knob:base" is cut to "knob" before comparing; without a colon, find gives
        // npos and substr keeps the whole title. A component's title has to match in full.
        return kind == GuiElementKind::Component ? candidate == title
                                                 : candidate.substr(0, candidate.find(':')) == title;
    };
    if (std::optional<GuiNode> node = FindNodeInGuiFileByTitle(*path, accept); node && IsElementOfKind(*node, kind))
        return GuiElementLocation{std::move(*node), relativeFile};
    // Included names are resolved from the resources folder, not from the folder of the file that
    // names them.
    for (const std::string& included : IncludedGuiFileNames(ReadFileToString(*path)))
        if (auto found = FindGuiElementIn(resourcesFolder, included, title, kind, visited, depth + 1))
            return found;
    return std::nullopt;
}

} // namespace

std::optional<std::string> ContainedResourcePath(const std::string& resourcesFolder, const std::string& relativeFile)
{
    namespace fs = std::filesystem;
    if (resourcesFolder.empty() || relativeFile.empty() || relativeFile.find('\0') != std::string::npos
        || fs::path(relativeFile).is_absolute())
        return std::nullopt;
    const fs::path path = fs::path(resourcesFolder) / relativeFile;
    if (!Browser::MultiColumn::IsInsideFolder(path, resourcesFolder))
        return std::nullopt;
    // Normalising makes "a/../b.xml" and "b.xml" the same string, which the visited set and the
    // path comparison in Save depend on.
    return path.lexically_normal().string();
}

std::optional<GuiElementLocation> FindGuiElement(const std::string& resourcesFolder, const std::string& rootFile,
                                                 const std::string& title, GuiElementKind kind)
{
    std::set<std::string> visited;
    return FindGuiElementIn(resourcesFolder, rootFile, title, kind, visited, 0);
}

} // namespace Norvane::JuceNorvaneLib::Debug
