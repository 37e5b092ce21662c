#pragma once

#include <rapidxml/rapidxml.hpp>

#include <map>
#include <string>
#include <string_view>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class IDescriptionFileLoader;
class SShared;

// Where the widget editor finds the description of a widget: the element, the file it is in, and
// the loop constants that were in force when it matched (an element made by a <for>).
struct ElementDefinition
{
    const rapidxml::xml_node<>* mElement = nullptr;
    std::string mFileName;
    std::map<std::string, std::string> mLoopConstants;
};

struct FindElementOptions
{
    // Do not search the named file itself (only the files it includes, when following).
    bool mSkipOwnFile = false;
    // Also search the files of its "xmlfile_component" elements (one level).
    bool mFollowXmlFiles = false;
};

// Searches the section (the first child of "rootnode" tagged sectionName; the first child for an
// empty name; the root itself when none matches) of folder + fileName for the element titled
// title, also inside its <for> loops. Nothing found, or a file that cannot be read: an empty
// result. The loops' constants are gone again afterwards.
ElementDefinition FindElementDefinition(std::string_view folder, std::string_view fileName, std::string_view title,
                                        std::string_view sectionName, IDescriptionFileLoader& loader,
                                        SShared& context, FindElementOptions options = {});

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
