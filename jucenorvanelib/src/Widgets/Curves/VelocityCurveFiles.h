#pragma once

#include "PresetFolderNames.h"

#include <rapidxml/rapidxml.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Norvane::JuceNorvaneLib::Widgets {

// The velocity curves kept as ".vel" files in the folders "Factory" (installed, read only) and
// "User" (saved by the user) under one base folder: an XML "rootnode" holding one
// "velocity-curve-point" per point with "x" (played velocity, 0 left .. 1 right) and "y" (resulting
// velocity, 0 bottom .. 1 top), written with six decimals.
//
// A curve is loaded and removed exactly from the file the list names (its folder, its name and
// ".vel"), never from another file of the same stem nor through a search of other folders; a save
// writes a sibling temporary file and renames it over the target, so a failed save leaves the old
// curve whole. A name holding a path separator or naming "." or ".." is refused.
//
// Thread: any single thread at a time (the message thread in the editor).
class VelocityCurveFiles
{
public:
    struct Entry
    {
        std::string mName;
        bool mUser = false;
    };
    struct Point
    {
        float mX = 0.0f;
        float mY = 0.0f;
    };

    explicit VelocityCurveFiles(std::filesystem::path base) : mBase(std::move(base)) {}

    // The folder of the program's curves: "resources/vel_profiles/" beside the resources folder.
    static std::filesystem::path BaseFolderBeside(const std::filesystem::path& resourcesFolder);

    // Rebuilds the list: factory curves in folder order, then user curves; nothing without the
    // Factory folder. Unreadable folders list nothing.
    const std::vector<Entry>& Refresh();
    const std::vector<Entry>& GetEntries() const { return mEntries; }
    // The file the entry at index stands for (empty beyond the list).
    std::filesystem::path PathOf(std::size_t index) const;

    // The points of the curve at index, each clamped to 0..1; none when the file is missing, has
    // no "rootnode" (logged in "midi") or a point lacks "x" or "y" (not logged). Throws CException for malformed XML or a value
    // that is not a number (the caller logs it and forgets the current curve).
    std::optional<std::vector<Point>> Load(std::size_t index) const;
    // Writes the curve as User/<name>.vel; false (logged) for a refused name or a failed write.
    bool Save(const std::string& name, const std::vector<Point>& points) const;
    // Removes the file of a user curve at index; false for a factory curve or a missing file.
    bool Remove(std::size_t index) const;

    // The file's document and its reading, for any source of text.
    static void Format(rapidxml::xml_document<>& document, const std::vector<Point>& points);
    static std::optional<std::vector<Point>> Parse(std::string text, const std::string& where);
    static bool IsAcceptableName(const std::string& name);

private:
    std::filesystem::path FolderOf(bool user) const { return mBase / (user ? UserFolderName : FactoryFolderName); }
    void List(bool user);

    std::filesystem::path mBase;
    std::vector<Entry> mEntries;
};

} // namespace Norvane::JuceNorvaneLib::Widgets
