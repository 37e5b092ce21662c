#include "XMLUtils.h"

#include "CException.h"

namespace XMLUtils {

namespace {

std::string_view NameOf(const rapidxml::xml_attribute<>* attribute)
{
    return {attribute->name(), attribute->name_size()};
}

// Left to right; the search resumes behind each inserted value, so a value is never searched
// again. An empty name matches nothing.
bool ReplaceEvery(std::string& text, std::string_view from, std::string_view to)
{
    if (from.empty())
        return false;
    bool replaced = false;
    for (std::size_t position = text.find(from); position != std::string::npos;
         position = text.find(from, position + to.size()))
    {
        text.replace(position, from.size(), to);
        replaced = true;
    }
    return replaced;
}

rapidxml::xml_attribute<>* FirstMatching(rapidxml::xml_attribute<>* attribute, std::string_view name)
{
    while (attribute && !name.empty() && NameOf(attribute) != name)
        attribute = attribute->next_attribute();
    return attribute;
}

} // namespace

void CheckRequiredAttribute(const rapidxml::xml_attribute<>* attribute, const char* sourceFile, int line,
                            std::string_view name, std::string_view context)
{
    if (attribute)
        return;
    std::string message;
    if (!context.empty())
    {
        message += context;
        message += ": ";
    }
    message += "Attribute (";
    message += name;
    message += ") required not defined";
    throw Norvane::CException(message, sourceFile, line);
}

std::string ResolveStringConstants(std::string_view text, const stlutils::StringConstants& constants)
{
    if (const auto whole = constants.find(text); whole != constants.end())
        return whole->second;
    std::string result(text);
    bool replaced = false;
    for (const auto& [name, value] : constants)
        replaced |= ReplaceEvery(result, name, value);
    if (replaced)
        if (const auto whole = constants.find(result); whole != constants.end())
            return whole->second;
    return result;
}

FoundAttribute FoundAttribute::Next() const
{
    if (!attribute)
        return {};
    return {FirstMatching(attribute->next_attribute(), name), name};
}

FoundAttribute FindAttribute(const rapidxml::xml_node<>* element, std::string_view name)
{
    if (!element)
        return {nullptr, name};
    return {FirstMatching(element->first_attribute(), name), name};
}

std::string GetStringAttribute(const IConstantsContext& context, std::string_view name,
                               const rapidxml::xml_node<>* element, const rapidxml::xml_node<>* style,
                               std::string_view defaultText)
{
    FoundAttribute found = FindAttribute(element, name);
    if (!found)
        found = FindAttribute(style, name);
    if (!found)
        return std::string(defaultText);
    const std::string_view value(found.attribute->value(), found.attribute->value_size());
    if (context.UsesConstantReferences())
        return stlutils::ExpandConstants(value, context.GetStringConstants());
    return ResolveStringConstants(value, context.GetStringConstants());
}

} // namespace XMLUtils
