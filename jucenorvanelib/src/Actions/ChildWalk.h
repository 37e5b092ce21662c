#pragma once

#include <rapidxml/rapidxml.hpp>

#include <functional>

namespace Norvane::JuceNorvaneLib::Actions {

using ChildHandler = std::function<void(const rapidxml::xml_node<>&)>;

// Hands each child element of a node to the handler. The interface builder passes its own walk,
// which expands loops, conditions and templates; without one the direct children are walked.
using ChildWalk = std::function<void(const rapidxml::xml_node<>&, const ChildHandler&)>;

inline void WalkDirectChildren(const rapidxml::xml_node<>& node, const ChildHandler& handler)
{
    for (const auto* child = node.first_node(); child != nullptr; child = child->next_sibling())
        if (child->type() == rapidxml::node_element)
            handler(*child);
}

inline void WalkChildren(const ChildWalk& walk, const rapidxml::xml_node<>& node, const ChildHandler& handler)
{
    if (walk)
        walk(node, handler);
    else
        WalkDirectChildren(node, handler);
}

} // namespace Norvane::JuceNorvaneLib::Actions
