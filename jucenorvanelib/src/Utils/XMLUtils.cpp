/*
 * Walks the children of a rapidxml node by name and reads prefixed attributes as finite numbers. A
 * cursor copies the requested name when it is created and reuses it on later steps, so the
 * caller's buffer need not outlive the search. Attribute lookup tries the element first and the
 * style second, and the text it finds is evaluated against the caller's constants.
 */
#include "Utils/XMLUtils.h"

#include <CException.h>
#include <XMLUtils.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace XMLUtils {

namespace {

// The search includes the node passed in, so callers hand over the first candidate; a null start
// gives null.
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
    // Once past the last match the cursor stays on null, so a further call changes nothing.
    if (node)
        node = FirstMatch(node->next_sibling(), name);
    return *this;
}

ChildCursor FindChildNode(const rapidxml::xml_node<>& parent, const char* name, std::size_t length)
{
    ChildCursor cursor;
    // A null or zero-length name leaves the cursor's name empty, which matches whatever child
    // comes first.
    if (name && length)
        cursor.name.assign(name, length);
    cursor.node = FirstMatch(parent.first_node(), cursor.name);
    return cursor;
}

template <class T>
std::optional<T> FindPrefixedAttributeValue(std::string_view name, std::string_view prefix,
                                            const rapidxml::xml_node<>* element, const rapidxml::xml_node<>* style,
                                            const ConstantsHashMap& constants)
{
    const std::string fullName = std::string(prefix) + std::string(name);
    if (!element)
        throw Norvane::CException("Node null when accessing to attribute " + fullName,
                                  "jucenorvanelib/src/Utils/XMLUtils", 182);
    FoundAttribute found = FindAttribute(element, fullName);
    if (!found)
        found = FindAttribute(style, fullName);
    if (!found)
        return std::nullopt;
    // The length comes from value_size because rapidxml leaves values unterminated under some
    // parse flags.
    const std::string_view text(found.attribute->value(), found.attribute->value_size());
    const T value = static_cast<T>(ArithmeticExpression(text).Evaluate(constants));
    // Past the largest float, and alike a NaN or minus infinity: either would place or size a
    // drawable nowhere, so the description is refused with the attribute named.
    if (!std::isfinite(value))
        throw Norvane::CException("attribute " + std::string(name) + " too big: " + std::to_string(value) + " (max " +
                                      std::to_string(std::numeric_limits<T>::max()) + ")",
                                  "jucenorvanelib/src/Utils/XMLUtils", 525);
    return value;
}

// The template body exists only in this source file, so another value type needs its own
// instantiation here and an extern declaration in the header.
template std::optional<float> FindPrefixedAttributeValue<float>(std::string_view, std::string_view,
                                                                const rapidxml::xml_node<>*,
                                                                const rapidxml::xml_node<>*, const ConstantsHashMap&);

} // namespace XMLUtils
