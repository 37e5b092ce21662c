/*
 * Lists, loads, saves and removes velocity curves stored as XML files in two folders, chosen by
 * the user flag. Refresh rebuilds mEntries, and PathOf, Load and Remove take an index into that
 * list, so an index holds only until the next Refresh. Save and Remove change the disk but not the
 * list; call Refresh afterwards. Format and Parse are the two halves of the file format.
 */
#include "Widgets/Curves/VelocityCurveFiles.h"

#include "CException.h"
#include "CLog.h"
#include "xml_tools.h"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace fs = std::filesystem;

namespace Norvane::JuceNorvaneLib::Widgets {

namespace {

constexpr const char* kExtension = ".vel";
constexpr const char* kPointTag = "velocity-curve-point";

// The file name's stem when its extension (from the last dot on) is exactly ".vel": "soft.old.vel"
// is the curve "soft.old" and ".vel" the curve with an empty name.
std::optional<std::string> CurveNameOf(const fs::path& path)
{
    const std::string file = path.filename().string();
    const std::size_t dot = file.rfind('.');
    if (dot == std::string::npos || file == "." || file == ".." || file.compare(dot, std::string::npos, kExtension) != 0)
        return std::nullopt;
    return file.substr(0, dot);
}

// Uses the non-throwing query: an entry whose status cannot be read counts as no regular file and
// is skipped.
bool IsRegularFile(const fs::directory_entry& entry)
{
    std::error_code error;
    return entry.is_regular_file(error);
}

// A number as the standard conversion reads one: leading blanks, the longest numeric prefix.
float ReadNumber(const char* text, const std::string& where)
{
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(text, &end);
    // Refuses text without a number, values out of float range, and the "inf" and "nan" that
    // strtof accepts. "0.5abc" reads as 0.5, and "1.5" passes here to be clamped by Parse.
    if (end == text || errno == ERANGE || !std::isfinite(value))
        throw CException(where + ": \"" + text + "\" is not a velocity", "widgets/VelocityCurveFiles", __LINE__);
    return value;
}

const rapidxml::xml_attribute<>* FirstAttribute(const rapidxml::xml_node<>& node, const char* name)
{
    // Compares by stored length, since a rapidxml name need not end in a null. With duplicates the
    // first one wins.
    for (const rapidxml::xml_attribute<>* a = node.first_attribute(); a != nullptr; a = a->next_attribute())
        if (std::string_view(a->name(), a->name_size()) == name)
            return a;
    return nullptr;
}

} // namespace

fs::path VelocityCurveFiles::BaseFolderBeside(const fs::path& resourcesFolder)
{
    fs::path folder = resourcesFolder;
    // A trailing slash leaves an empty file name, which must go before the parent is taken:
    // "/app/res/" becomes "/app/res", and the result is "/app/resources/vel_profiles".
    if (!folder.has_filename())
        folder = folder.parent_path();
    return folder.parent_path() / "resources" / "vel_profiles";
}

void VelocityCurveFiles::List(bool user)
{
    std::error_code error;
    // A folder that cannot be opened adds nothing, and an error midway ends the walk but keeps the
    // entries found so far. They stay in directory order, unsorted.
    for (fs::directory_iterator it(FolderOf(user), error), end; !error && it != end; it.increment(error))
    {
        // Case matters: "soft.VEL" is no curve.
        if (const std::optional<std::string> name = CurveNameOf(it->path()); name && IsRegularFile(*it))
            mEntries.push_back({*name, user});
    }
}

const std::vector<VelocityCurveFiles::Entry>& VelocityCurveFiles::Refresh()
{
    mEntries.clear();
    std::error_code error;
    // Without the base folder or the non-user folder the list stays empty, even if user curves
    // exist. Otherwise user entries come last, and a name present in both folders appears twice.
    if (!fs::exists(mBase, error) || !fs::exists(FolderOf(false), error))
        return mEntries;
    List(false);
    if (fs::exists(FolderOf(true), error))
        List(true);
    return mEntries;
}

fs::path VelocityCurveFiles::PathOf(std::size_t index) const
{
    if (index >= mEntries.size())
        return {};
    return FolderOf(mEntries[index].mUser) / (mEntries[index].mName + kExtension);
}

void VelocityCurveFiles::Format(rapidxml::xml_document<>& document, const std::vector<Point>& points)
{
    rapidxml::xml_node<>* root = CreateXmlDocument(&document);
    for (const Point& p : points)
    {
        rapidxml::xml_node<>* node = AddXmlNode(&document, kPointTag, root);
        char text[64];
        // Six decimals, so 0.5 is stored as "0.500000". Any finite float fits in the buffer.
        std::snprintf(text, sizeof text, "%f", static_cast<double>(p.mX));
        AddXmlAttribute(&document, node, "x", text);
        std::snprintf(text, sizeof text, "%f", static_cast<double>(p.mY));
        AddXmlAttribute(&document, node, "y", text);
    }
}

// Takes the text by value because parsing in place alters it and the document points into it. A
// bad number throws, a missing root or coordinate returns nothing, and a root without points
// returns an empty curve, so callers must tell these apart.
std::optional<std::vector<VelocityCurveFiles::Point>> VelocityCurveFiles::Parse(std::string text, const std::string& where)
{
    rapidxml::xml_document<> document;
    ParseXmlInPlace(document, text, false, where);
    const rapidxml::xml_node<>* root = document.first_node("rootnode");
    if (root == nullptr)
    {
        ::LogError("midi", "velocity curve " + where + " has no rootnode");
        return std::nullopt;
    }
    std::vector<Point> points;
    for (const rapidxml::xml_node<>* node = root->first_node(kPointTag); node != nullptr;
         node = node->next_sibling(kPointTag))
    {
        const rapidxml::xml_attribute<>* x = FirstAttribute(*node, "x");
        const rapidxml::xml_attribute<>* y = FirstAttribute(*node, "y");
        // A point without both coordinates abandons the load quietly: the file is not what a
        // save writes, and the editor keeps the curve it shows.
        if (x == nullptr || y == nullptr)
            return std::nullopt;
        points.push_back({std::clamp(ReadNumber(x->value(), where), 0.0f, 1.0f),
                          std::clamp(ReadNumber(y->value(), where), 0.0f, 1.0f)});
    }
    return points;
}

std::optional<std::vector<VelocityCurveFiles::Point>> VelocityCurveFiles::Load(std::size_t index) const
{
    const fs::path path = PathOf(index);
    std::error_code error;
    // The file may have gone since the last Refresh, so it is checked again. An index out of range
    // arrives here as an empty path.
    if (path.empty() || !fs::is_regular_file(path, error))
        return std::nullopt;
    const std::string text = ReadFileToString(path.string());
    return Parse(text, path.string());
}

// Accepts only a plain file name: "soft.old" passes, "a/b" and ".." do not. An empty name passes
// too and is saved as ".vel".
bool VelocityCurveFiles::IsAcceptableName(const std::string& name)
{
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos && name != "." && name != ".."
           && name.find('\0') == std::string::npos;
}

bool VelocityCurveFiles::Save(const std::string& name, const std::vector<Point>& points) const
{
    if (!IsAcceptableName(name))
    {
        ::LogError("midi", "velocity curve name \"" + name + "\" refused: it names a path");
        return false;
    }
    std::error_code error;
    // A failure here is not reported by itself; it shows when the write below fails.
    fs::create_directories(FolderOf(true), error);
    const fs::path path = FolderOf(true) / (name + kExtension);
    rapidxml::xml_document<> document;
    Format(document, points);
    if (!SaveXmlFile(path.string(), &document))
    {
        ::LogError("midi", "velocity curve " + path.string() + " could not be written");
        return false;
    }
    return true;
}

bool VelocityCurveFiles::Remove(std::size_t index) const
{
    // Only user curves can be removed. The result is also false when the file no longer exists or
    // cannot be deleted.
    if (index >= mEntries.size() || !mEntries[index].mUser)
        return false;
    std::error_code error;
    return fs::remove(PathOf(index), error);
}

} // namespace Norvane::JuceNorvaneLib::Widgets
