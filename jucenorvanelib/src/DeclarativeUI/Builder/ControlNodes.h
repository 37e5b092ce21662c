#pragma once

// The one walker over the children of a description element. It gives the description language
// its control nodes: <for> loops, <if> conditions, <with> scoped constants, <array>, <replace>,
// <item> and <group> copies with aliases, "template:<id>" instances, <message> debug lines and
// ignored <attribute> elements. Every other child reaches the caller's callback, once or many
// times with different constants in force.
//
// Contract for callers (components, actions, constants, style cleaning, widgets reading children):
// - the callback gets plain children in document order, never a control node (except in replace
//   mode, where all children other than <replace> are passed on as they stand);
// - while it runs, the constants of the enclosing loops, <with> elements, alias copies and
//   template instances are in force in the context; loop and <with> constants are gone
//   afterwards, alias values stay;
// - a failure (a CException naming the element, or whatever the callback throws) abandons the
//   walk; constants entered by the unfinished loop stay.
//
// Thread: the message thread; the walker re-enters itself for nested elements.

#include "DeclarativeUI/Builder/ConstantStores.h"
#include "DeclarativeUI/Builder/LoopVariables.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class SShared;

enum ProcessChildNodesFlags : std::uint32_t
{
    kNoChildNodesFlags = 0,
    // Numeric loop values and numeric alias values are also written into the numeric variables.
    kMirrorNumericValues = 1,
    // Titled <array> and <for> expansions are timed ("timing" log category).
    kTimeExpansions = 2,
    // <array>, <replace> and <group> are refused ("Use <for> instead").
    kRefuseArrays = 4,
    // Text and CDATA children reach the callback too, in document order among the elements (a
    // rich text's words); the tag filter applies to elements only.
    kPassTextNodes = 8,
};

using ChildNodeCallback = std::function<void(const rapidxml::xml_node<>&)>;

// Walks the children of element; with a non-empty tagFilter only children of that tag reach the
// callback (control nodes are expanded whatever the filter). flags pass unchanged to nested walks.
void ProcessChildNodes(const rapidxml::xml_node<>& element, SShared& context, std::string_view tagFilter,
                       const ChildNodeCallback& callback, std::uint32_t flags = kNoChildNodesFlags);

// The variables of a <for> element: groups "src", "src2", ... each with "from"/"to"/"inc" or "in"
// (suffixed alike), "inclusive" shared, and an optional "index" variable counting from 1. A step
// below 1 is refused: it would never reach "to".
std::vector<LoopVariable> ReadForNode(const rapidxml::xml_node<>& element, SShared& context);

// The constants of a <with> element: groups "src", "src2", ... each with one of "string",
// "double" or "color".
LoopContext ReadWithNode(const rapidxml::xml_node<>& element, SShared& context);

// One copy made by an <array>: the aliases in force and the element whose children it visits.
struct AliasCopy
{
    XMLUtils::AliasMap mAliases;
    const rapidxml::xml_node<>* mElement = nullptr;
};

// The copies of an element with <replace> (and <item>, <group>) children, in expansion order.
std::vector<AliasCopy> ReplaceNodeGetListOfAliasMap(const rapidxml::xml_node<>& element, SShared& context);

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI

namespace XMLUtils {

// Expands the array element into its alias copies; for each, in order: applies its aliases to the
// string constants, with numeric the aliases that are whole numbers also as numeric variables,
// then hands every child of the copy's element that passes the filter (none tagged "replace") to
// the callback.
void ForEachArrayCopy(const rapidxml::xml_node<>& element, Norvane::JuceNorvaneLib::DeclarativeUI::SShared& context,
                      std::string_view tagFilter,
                      const Norvane::JuceNorvaneLib::DeclarativeUI::ChildNodeCallback& callback, bool numeric);

} // namespace XMLUtils
