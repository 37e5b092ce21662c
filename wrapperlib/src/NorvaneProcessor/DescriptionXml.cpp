/*
 * Turns description texts into numbers and truth values for the readers that share these helpers.
 * Expressions go through ArithmeticExpression with the caller's constants, and results that must
 * be whole are truncated toward zero before they are checked. Out-of-range results and conditions
 * other than 0 or 1 throw, whereas the two Leading functions quietly give 0 for text without a
 * number.
 */
#include "NorvaneProcessor/DescriptionXml.h"

#include "CException.h"
#include "XMLUtils.h"
#include "xml_tools.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace Norvane::WrapperLib::DescriptionXml {

rapidxml::xml_node<>* NextSiblingElement(const rapidxml::xml_node<>* node, std::string_view name)
{
    // The search starts after node, so passing each result back in walks all later elements of
    // that name.
    for (rapidxml::xml_node<>* sibling = node->next_sibling(); sibling; sibling = sibling->next_sibling())
        if (IsElement(sibling) && NameOf(sibling) == name)
            return sibling;
    return nullptr;
}

double Evaluate(std::string_view expression, const ConstantsHashMap& constants)
{
    return ArithmeticExpression(expression).Evaluate(constants);
}

std::int32_t TruncateToInt32(double value, std::string_view context)
{
    const double truncated = std::trunc(value);
    // The negated test also catches NaN, which fails both comparisons. Truncating first lets
    // 2147483647.9 through as 2147483647.
    if (!(truncated >= -2147483648.0 && truncated <= 2147483647.0))
    {
        std::ostringstream message;
        message << context << ": value out of range: " << value;
        NORVANE_THROW(message.str());
    }
    return static_cast<std::int32_t>(truncated);
}

bool EvaluateIfCondition(const rapidxml::xml_node<>* element, const stlutils::StringConstants& strings,
                         const ConstantsHashMap& constants)
{
    const rapidxml::xml_attribute<>* constant = FindXmlAttribute(element, "constant");
    XMLUtils::CheckRequiredAttribute(constant, __FILE__, __LINE__, "constant", "if");
    const std::string expression = XMLUtils::ResolveStringConstants(ValueOf(constant), strings);
    // The fraction is dropped before the comparison: 1.9 counts as true, -0.5 as false, and 2 or
    // NaN reaches the throw.
    const double value = std::trunc(Evaluate(expression, constants));
    if (value == 0.0)
        return false;
    if (value == 1.0)
        return true;
    NORVANE_THROW("<if>: constant must evaluate to 0 or 1.");
}

long LeadingInteger(std::string_view text)
{
    // The attribute texts are zero-terminated in the parsed buffer, but a copy keeps this safe
    // for any view.
    const std::string copy(text);
    // Base 10 stops at the first non-digit: "12px" gives 12 and "0x10" gives 0.
    return std::strtol(copy.c_str(), nullptr, 10);
}

double LeadingDouble(std::string_view text)
{
    const std::string copy(text);
    return std::strtod(copy.c_str(), nullptr);
}

} // namespace Norvane::WrapperLib::DescriptionXml
