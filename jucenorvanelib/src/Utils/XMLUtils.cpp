#include "Utils/XMLUtils.h"

#include <cstring>

namespace XMLUtils {

namespace {

rapidxml::xml_node<>* FirstMatch(rapidxml::xml_node<>* node, const std::string& name)
{
    if (name.empty())
        return node;
    for (; node; node = node->next_sibling())
    {
        // A node without a name has the empty name, which never matches a requested one.
        if (node->name_size() == name.size() && std::memcmp(node->name(), name.data(), name.size()) == 0)
            return node;
    }
    return nullptr;
}

} // namespace

ChildCursor& ChildCursor::Next()
{
    if (node)
        node = FirstMatch(node->next_sibling(), name);
    return *this;
}

ChildCursor FindChildNode(const rapidxml::xml_node<>& parent, const char* name, std::size_t length)
{
    ChildCursor cursor;
    if (name && length)
        cursor.name.assign(name, length);
    cursor.node = FirstMatch(parent.first_node(), cursor.name);
    return cursor;
}

} // namespace XMLUtils
