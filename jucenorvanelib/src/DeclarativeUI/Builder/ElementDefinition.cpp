/*
 * Finds the element with a given title in a description file by searching one section, first as
 * written and then under the constants of its loops. FindElementDefinition loads the file through
 * the loader, picks the section and hands it to SearchSection; if that finds nothing, it may
 * repeat the search in the included files. Loop constants live in the shared context during the
 * search, so SearchSection removes them on both ways out of a loop. The element found belongs to
 * the document the loader returned and is usable only as long as that document is.
 */
#include "DeclarativeUI/Builder/ElementDefinition.h"

#include "DeclarativeUI/Builder/AttributeUtils.h"
#include "DeclarativeUI/Builder/ComponentTemplate.h"
#include "DeclarativeUI/Builder/ControlNodes.h"
#include "DeclarativeUI/Builder/SShared.h"
#include "DeclarativeUI/Builder/XmlElements.h"

#include <exception>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

using XmlElements::FirstChild;
using XmlElements::NextSibling;
using XmlElements::TagOf;
using Element = rapidxml::xml_node<>;

namespace {

// An empty name means the first child. When nothing fits, the root itself is searched, so a
// misspelt section name widens the search instead of ending it.
const Element* SectionOf(const Element* root, std::string_view sectionName)
{
    if (sectionName.empty())
        return FirstChild(root) ? FirstChild(root) : root;
    const Element* section = XmlElements::FirstChildTagged(root, sectionName);
    return section ? section : root;
}

void EndLoop(std::vector<LoopVariable>& variables, SShared& context)
{
    for (const LoopVariable& variable : variables)
        context.mConstants.erase(variable.mName);
}

// The element titled title inside the section, trying every <for> of it when it is not there as
// written.
ElementDefinition SearchSection(const Element* section, std::string_view title, SShared& context)
{
    // A match that needs no loop wins, and its loop constants stay empty.
    if (const Element* found = XMLUtils::FindElementByTitle(section, title, context))
        return {found, {}, {}};
    for (const Element* loop : XMLUtils::FindElementsByTag(section, "for"))
    {
        std::vector<LoopVariable> variables = ReadForNode(*loop, context);
        for (;;)
        {
            bool running = true;
            // The non-short-circuit &= advances every variable in each round, even after one has
            // run out. The loop therefore ends with its shortest variable: one with 3 values
            // beside one with 5 gives 3 rounds.
            for (LoopVariable& variable : variables)
                running &= XMLUtils::AdvanceLoopVariable(variable, context, false);
            if (!running)
                break;
            // The whole section is searched again, since the title is now resolved with this
            // round's values in force.
            if (const Element* found = XMLUtils::FindElementByTitle(section, title, context))
            {
                ElementDefinition definition{found, {}, {}};
                // The values are copied into the result because EndLoop takes them out of the
                // context.
                for (const LoopVariable& variable : variables)
                    definition.mLoopConstants[variable.mName] = variable.mCurrent;
                EndLoop(variables, context);
                return definition;
            }
        }
        EndLoop(variables, context);
    }
    return {};
}

} // namespace

ElementDefinition FindElementDefinition(std::string_view folder, std::string_view fileName, std::string_view title,
                                        std::string_view sectionName, IDescriptionFileLoader& loader,
                                        SShared& context, FindElementOptions options)
{
    const Element* document = nullptr;
    try
    {
        document = loader.LoadDescriptionFile(std::string(folder) + std::string(fileName));
    }
    catch (const std::exception&)
    {
        return {};
    }
    // The loader may hand back either the "rootnode" element itself or a node that has it as a
    // child.
    const Element* root = document && TagOf(*document) == "rootnode" ? document
                                                                      : XmlElements::FirstChildTagged(document, "rootnode");
    if (!root)
        return {};
    const Element* section = SectionOf(root, sectionName);

    if (!options.mSkipOwnFile)
    {
        ElementDefinition definition = SearchSection(section, title, context);
        if (definition.mElement)
        {
            // The name is stored as passed in, without the folder.
            definition.mFileName = std::string(fileName);
            return definition;
        }
    }
    if (!options.mFollowXmlFiles)
        return {};

    const Element* components = sectionName == "components" ? section : XmlElements::FirstChildTagged(root, "components");
    // The names are copied out before any further file is loaded, so the loop below does not
    // depend on this document's tree.
    std::vector<std::string> files;
    for (const Element* component : XMLUtils::FindElementsByTag(components, "xmlfile_component"))
        if (const rapidxml::xml_attribute<>* file = XmlElements::AttributeOf(component, "filename"))
            files.emplace_back(XmlElements::ValueOf(*file));
    for (const std::string& file : files)
    {
        // Default options search the included file itself but follow nothing from it, so files
        // that include each other cannot recurse endlessly. The first file with a match wins.
        ElementDefinition definition = FindElementDefinition(folder, file, title, sectionName, loader, context, {});
        if (definition.mElement)
            return definition;
    }
    return {};
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
