#pragma once

#include "Widgets/Tutorials/TutorialModel.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {
class SShared;
}

// Finding and reading the tour files of the resources ("gui_xml/tutorials", any depth, names
// ending ".xml").
//
// Thread: the message thread (the one that builds the interface).
namespace Norvane::JuceNorvaneLib::Widgets::Tutorials {

// (name without ".xml", full path)
using TutorialFile = std::pair<std::string, std::string>;

// Appends the tour files below folder (recursively) whose path is not listed yet; nothing for an
// empty text, a missing folder or a path that is no folder.
void ListTutorialFiles(std::vector<TutorialFile>& files, const std::string& folder);

struct CatalogueReading
{
    std::vector<Tutorial> tutorials;
    bool hasCategory = false;
    // Every parameter a "multiple_params" names, in reading order, repeats included.
    std::vector<std::uint32_t> paramIds;
    // Left as it was when no screen says "is-news-tuto".
    std::string newsTutoName;
};

struct ReadingOptions
{
    // A step's "preset" is looked for below this folder first, then as given.
    std::string presetsRoot;
};

// Sorts files by name, then path, and reads them in that order into reading. A file with an error
// is left out with its log line ("gui", error); the others are read all the same, so one broken
// tour never costs the editor its other tours (or the editor itself).
void GetTutosAndParams(std::vector<TutorialFile>& files, CatalogueReading& reading, DeclarativeUI::SShared& shared,
                       const ReadingOptions& options = {});

// The folder the tours of a build are read from: resources folder + "gui_xml/tutorials".
std::string TutorialsFolderOf(const std::string& resourcesFolder);

} // namespace Norvane::JuceNorvaneLib::Widgets::Tutorials
