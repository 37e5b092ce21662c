#pragma once

#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <string>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class IDescriptionFileLoader;
class SShared;

// Reads "predefined-styles" elements into the build context's style table: styles ("title" is the
// name, or "name:parent" to inherit), style files ("predef-xml-file"), and <array>, <for> and <if>
// around them. Inheritance is resolved when a style is declared: the style becomes a merged copy
// of its parent (parent's attributes first, an attribute the child redeclares moved to the end
// with the child's value, then the child's new ones; no "title"), so later changes to the parent do
// not propagate. Copies live in documents the context keeps.
//
// The interface builder calls BuildPredefinedStylesNode for the root description's section, the
// shared-components node and each included component file, and CleanPredefinedStylesFromNode once
// an included component file is built.
//
// Thread: the message thread.
class PredefinedStyles
{
public:
    struct Hooks
    {
        // Loads the files of "predef-xml-file" elements.
        IDescriptionFileLoader* mLoader = nullptr;
        // Reads the constants element of such a file (null when it has none), macros defined.
        std::function<void(const rapidxml::xml_node<>* constants)> mReadConstants;
        // Makes the given file the builder's current one and gives back the previous.
        std::function<std::string(std::string fileName)> mSwapCurrentFile;
    };

    PredefinedStyles(SShared& context, Hooks hooks);

    // Nothing for a null element. Unknown children throw
    // "predefined-styles    - Node not existing    <tag>".
    void BuildPredefinedStylesNode(const rapidxml::xml_node<>* element);
    // Registers one "predefined-style" element.
    void BuildPredefinedStyle(const rapidxml::xml_node<>& element);
    // Reads the constants and the styles of the file a "predef-xml-file" element names; a file that
    // is already being read (an include cycle) is refused, naming it.
    void IncludePredefinedStylesFile(const rapidxml::xml_node<>& element);
    // Removes the styles the section declares (through its loops and conditions); styles of style
    // files stay.
    void CleanPredefinedStylesFromNode(const rapidxml::xml_node<>& element);

    // A deep copy of source named name, every attribute value resolved (references when
    // useReferences), made in document's memory and appended to parent when given.
    static rapidxml::xml_node<>* CopyNodeResolvingConstants(rapidxml::xml_document<>& document, std::string_view name,
                                                            rapidxml::xml_node<>* parent,
                                                            const rapidxml::xml_node<>& source,
                                                            const SShared& context, bool useReferences);

private:
    void BuildChild(const rapidxml::xml_node<>& child);
    void BuildArray(const rapidxml::xml_node<>& array);
    void BuildFor(const rapidxml::xml_node<>& loop);
    void BuildIf(const rapidxml::xml_node<>& condition);
    rapidxml::xml_document<>& NewDocument();

    SShared& mContext;
    Hooks mHooks;
};

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
