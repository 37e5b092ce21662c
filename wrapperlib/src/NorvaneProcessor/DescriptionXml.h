#pragma once

// Small helpers the description readers share over rapidxml nodes and the expression evaluator.

#include "math/ArithmeticExpression.h"
#include "stlutils/ExpandConstants.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace Norvane::WrapperLib::DescriptionXml {

inline std::string_view NameOf(const rapidxml::xml_base<>* item)
{
    return item ? std::string_view(item->name(), item->name_size()) : std::string_view();
}

inline std::string_view ValueOf(const rapidxml::xml_attribute<>* attribute)
{
    return attribute ? std::string_view(attribute->value(), attribute->value_size()) : std::string_view();
}

inline bool IsElement(const rapidxml::xml_node<>* node)
{
    return node->type() == rapidxml::node_element;
}

// Calls action with every child element of node, in document order.
template <class Action>
void ForEachChildElement(const rapidxml::xml_node<>* node, Action&& action)
{
    for (rapidxml::xml_node<>* child = node->first_node(); child; child = child->next_sibling())
        if (IsElement(child))
            action(child);
}

// The next sibling element with that name, null when there is none.
rapidxml::xml_node<>* NextSiblingElement(const rapidxml::xml_node<>* node, std::string_view name);

double Evaluate(std::string_view expression, const ConstantsHashMap& constants);

// Truncates toward zero; a value outside the 32-bit range (or not a number) cannot be one of the
// description's counts or indices, so it is refused as "<context>: value out of range: <value>".
std::int32_t TruncateToInt32(double value, std::string_view context);

// The truth of an "if" element: its "constant" (string constants resolved first) must evaluate
// to 0 or 1.
bool EvaluateIfCondition(const rapidxml::xml_node<>* element, const stlutils::StringConstants& strings,
                         const ConstantsHashMap& constants);

// The leading integer of a text, as the C library reads it (0 when there is none).
long LeadingInteger(std::string_view text);
// The leading floating-point number of a text, as the C library reads it (0 when there is none).
double LeadingDouble(std::string_view text);

} // namespace Norvane::WrapperLib::DescriptionXml
