#pragma once

#include <rapidxml/rapidxml.hpp>

#include <cstddef>
#include <string>

namespace XMLUtils {

// A walk over the children of one node that bear one name (any name when the name is empty).
// Valid only while the parsed document lives.
struct ChildCursor
{
    rapidxml::xml_node<>* node = nullptr;
    std::string name;

    explicit operator bool() const { return node != nullptr; }
    // Moves to the next sibling with the cursor's name; the node becomes null at the end.
    ChildCursor& Next();
};

// The first child of parent named exactly name (case-sensitive), or the first child at all for an
// empty name; a cursor on null when there is none.
ChildCursor FindChildNode(const rapidxml::xml_node<>& parent, const char* name, std::size_t length);

} // namespace XMLUtils
