#pragma once

#include "DeclarativeUI/Builder/GuiNodeFile.h"

#include <optional>
#include <string>

namespace Norvane::JuceNorvaneLib::Debug {

// Where a titled element of a plug-in's GUI description is written: the node in its file and
// that file relative to the resources folder.
struct GuiElementLocation
{
    GuiNode mNode;
    std::string mRelativeFile;
};

enum class GuiElementKind
{
    Component,
    PredefinedStyle,
};

// Looks for the element titled title (a style: titled title, or title followed by ':' and its parent) in rootFile (relative to resourcesFolder), then in the files
// it names in "filename" attributes, depth first. Only files inside the resources folder are read:
// a name that leaves it (absolute, "..", a link out of it) is skipped and logged, since a
// description may come from anybody.
std::optional<GuiElementLocation> FindGuiElement(const std::string& resourcesFolder, const std::string& rootFile,
                                                 const std::string& title, GuiElementKind kind);

// The absolute path of a file named relative to the resources folder, or none when it would
// lie outside that folder.
std::optional<std::string> ContainedResourcePath(const std::string& resourcesFolder, const std::string& relativeFile);

} // namespace Norvane::JuceNorvaneLib::Debug
