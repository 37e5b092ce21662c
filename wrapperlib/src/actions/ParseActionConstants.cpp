/*
 * Fills the context's number and string constants from one block of the description. Elements are
 * taken in document order and each value is worked out at once, so a constant can use those above
 * it but not those below. Numbers and strings go into separate maps, so the same name can stand in
 * both.
 */
#include "actions/ParseActionConstants.h"

#include "CException.h"
#include "actions/ActionsBuildContext.h"
#include "math/ArithmeticExpression.h"
#include "xml_tools.h"

namespace Norvane::WrapperLib {

namespace {

// rapidxml text need not end in a NUL, so its size is passed along. The view is valid only as long
// as the parsed text.
std::string_view ElementNameOf(const rapidxml::xml_node<>* node)
{
    return {node->name(), node->name_size()};
}

std::string_view AttributeTextOf(const rapidxml::xml_attribute<>* attribute)
{
    return {attribute->value(), attribute->value_size()};
}

} // namespace

void ParseActionConstants(const rapidxml::xml_node<>* node, ActionsBuildContext& context,
                          const std::string& /*folder*/)
{
    const rapidxml::xml_node<>* constants = FindXmlChildElement(node, "constants");
    // A description without constants is valid and leaves the context unchanged.
    if (!constants)
        return;
    for (const rapidxml::xml_node<>* element = constants->first_node(); element; element = element->next_sibling())
    {
        if (element->type() != rapidxml::node_element)
            continue;
        const std::string kind(ElementNameOf(element));
        const std::string where = "constants/" + kind;
        const rapidxml::xml_attribute<>* nameAttribute = FindXmlAttribute(element, "name");
        XMLUtils::CheckRequiredAttribute(nameAttribute, __FILE__, __LINE__, "name", where);
        const rapidxml::xml_attribute<>* valueAttribute = FindXmlAttribute(element, "value");
        XMLUtils::CheckRequiredAttribute(valueAttribute, __FILE__, __LINE__, "value", where);
        const std::string name(AttributeTextOf(nameAttribute));
        const std::string value(AttributeTextOf(valueAttribute));
        if (name.empty())
            NORVANE_THROW(where + ": empty constant name");

        // A repeated name replaces the earlier value, and the new value is computed before it is
        // stored: with a at 2, a later double named a with the value "a + 1" becomes 3.
        if (kind == "double")
            context.mNumericConstants.insert_or_assign(name, ArithmeticExpression(value).Evaluate(context.mNumericConstants));
        else if (kind == "string")
            context.mStringConstants.insert_or_assign(
                name, context.UsesConstantReferences()
                          ? stlutils::ExpandConstants(value, context.mStringConstants)
                          : XMLUtils::ResolveStringConstants(value, context.mStringConstants));
        else
            NORVANE_THROW("Unknown constant kind in actions description: " + kind + " (name " + name + ")");
    }
}

} // namespace Norvane::WrapperLib
