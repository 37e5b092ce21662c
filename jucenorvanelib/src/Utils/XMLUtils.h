#pragma once

#include <rapidxml/rapidxml.hpp>

#include <math/ArithmeticExpression.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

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

// The attribute prefix + name of element, else of style, evaluated as an arithmetic expression
// over constants; empty when absent (an attribute without text is the empty expression). A null
// element throws "Node null when accessing to attribute <prefix><name>". A value that is not a
// finite float throws "attribute <name> too big: <value> (max <largest float>)" (the bare name):
// an infinite or undefined length would size images and loops downstream.
template <class T>
std::optional<T> FindPrefixedAttributeValue(std::string_view name, std::string_view prefix,
                                            const rapidxml::xml_node<>* element, const rapidxml::xml_node<>* style,
                                            const ConstantsHashMap& constants);

extern template std::optional<float> FindPrefixedAttributeValue<float>(std::string_view, std::string_view,
                                                                       const rapidxml::xml_node<>*,
                                                                       const rapidxml::xml_node<>*,
                                                                       const ConstantsHashMap&);

} // namespace XMLUtils
