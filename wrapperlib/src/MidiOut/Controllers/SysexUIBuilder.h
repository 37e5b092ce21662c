#pragma once

#include <rapidxml/rapidxml.hpp>

#include <functional>
#include <string>

namespace Norvane::WrapperLib {

class SysexComponent;
class SysexShared;

// Reads a controller-screen description ("rootnode" with "constants", "syxcomponents" and
// "actions") into the tree under the context's root: components by tag, their wiring by name, and
// the tab groups. Failures are exceptions (CException for the description's own errors); the caller
// drops the half-built tree. Message thread only.
class SysexUIBuilder
{
public:
    using ChildCallback = std::function<void(const rapidxml::xml_node<>&)>;

    explicit SysexUIBuilder(SysexShared& shared) : mShared(shared) {}

    // Reads the file and builds it. False when reading or building failed (logged).
    bool BuildSysexBrowserFromFile(const std::string& path);
    // Parses text (its path names it in messages) and builds it. False when that failed (logged).
    bool BuildSysexBrowserFromXML(std::string text, const std::string& path);

    void BuildConstantsNode(const rapidxml::xml_node<>& element);
    void BuildSysexComponentsNode(const rapidxml::xml_node<>& element, SysexComponent& parent, int level);
    void BuildSysexComponentNode(const rapidxml::xml_node<>& element, SysexComponent& parent, int level);
    void BuildActionsNode(const rapidxml::xml_node<>& element);
    void ApplyComponentAttributes(const rapidxml::xml_node<>& element, SysexComponent& component);
    // The children in document order, "for" loops and "if" conditions expanded.
    void ForEachChildNode(const rapidxml::xml_node<>& element, const ChildCallback& callback);

private:
    void Build(const rapidxml::xml_node<>* rootNode);
    void Connect(const rapidxml::xml_node<>& element);
    void MultiConnect(const rapidxml::xml_node<>& element);
    void AddTabGroup(const rapidxml::xml_node<>& element);
    bool IsConditionMet(const rapidxml::xml_node<>& element);
    void ForLoop(const rapidxml::xml_node<>& element, const ChildCallback& callback);
    std::string RequiredResolved(const rapidxml::xml_node<>& element, const char* name, int line);
    std::string Resolved(const rapidxml::xml_node<>& element, const char* name);

    SysexShared& mShared;
};

} // namespace Norvane::WrapperLib
