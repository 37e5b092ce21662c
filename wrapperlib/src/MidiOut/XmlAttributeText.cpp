/*
 * Reads attributes and child elements from rapidxml nodes and converts attribute text to booleans
 * and integers. Text is copied into strings, while child nodes are returned as pointers into the
 * document, which must stay alive while they are used.
 */
#include "MidiOut/XmlAttributeText.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "XMLUtils.h"
#include "xml_tools.h"

#include <string>

namespace Norvane::WrapperLib::MidiOutXml {

namespace {

// Built from pointer and size, as rapidxml text need not end with a zero. The view borrows the
// document's memory.
std::string_view NameOf(const rapidxml::xml_base<>& item)
{
    return {item.name(), item.name_size()};
}

} // namespace

// An attribute present with an empty value gives an empty string, not nullopt.
std::optional<std::string> Find(const rapidxml::xml_node<>* node, std::string_view name)
{
    const rapidxml::xml_attribute<>* attribute = FindXmlAttribute(node, name);
    if (attribute == nullptr)
        return std::nullopt;
    return std::string(attribute->value(), attribute->value_size());
}

bool Has(const rapidxml::xml_node<>* node, std::string_view name)
{
    return FindXmlAttribute(node, name) != nullptr;
}

// The node must not be null, as it is dereferenced at once. No match gives an empty vector.
std::vector<std::string> FindAll(const rapidxml::xml_node<>* node, std::string_view name)
{
    std::vector<std::string> values;
    for (const rapidxml::xml_attribute<>* a = node->first_attribute(); a != nullptr; a = a->next_attribute())
        if (NameOf(*a) == name)
            values.emplace_back(a->value(), a->value_size());
    return values;
}

std::string Require(const rapidxml::xml_node<>* node, std::string_view name)
{
    const rapidxml::xml_attribute<>* attribute = FindXmlAttribute(node, name);
    // Has to throw for a missing attribute, because the next line dereferences the pointer.
    XMLUtils::CheckRequiredAttribute(attribute, __FILE__, __LINE__, name);
    return std::string(attribute->value(), attribute->value_size());
}

std::optional<bool> FindBool(const rapidxml::xml_node<>* node, std::string_view name, std::string_view context)
{
    const std::optional<std::string> text = Find(node, name);
    if (!text)
        return std::nullopt;
    return ParseXmlBool(*text, context, name);
}

// With no separate context, the attribute's own name takes that place in the error text.
std::optional<bool> FindBool(const rapidxml::xml_node<>* node, std::string_view name)
{
    return FindBool(node, name, name);
}

std::vector<rapidxml::xml_node<>*> Children(const rapidxml::xml_node<>* node, std::string_view name)
{
    std::vector<rapidxml::xml_node<>*> children;
    // Looks at direct children only; text and comment nodes are skipped by the type check.
    for (rapidxml::xml_node<>* child = node->first_node(); child != nullptr; child = child->next_sibling())
        if (child->type() == rapidxml::node_element && NameOf(*child) == name)
            children.push_back(child);
    return children;
}

// "0x1F" gives 31, "010" gives 8 and "12abc" gives 12, since text after the number is ignored.
std::int32_t ToIntAutoBase(const std::string& text)
{
    return std::stoi(text, nullptr, 0);
}

// "42abc" gives 42, and "0x13" gives 0 because reading stops at the x.
std::uint64_t ToUnsigned(const std::string& text)
{
    return std::stoull(text, nullptr, 10);
}

std::uint64_t ToWholeUnsigned(const std::string& text)
{
    // A bare "0x" is too short to count as hexadecimal, so its x then fails the decimal check.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    // The cast matters: the character tests are undefined for negative char values.
    const auto isDigit = [hex](char c) { return hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0
                                                    : std::isdigit(static_cast<unsigned char>(c)) != 0; };
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), isDigit))
        throw std::invalid_argument("not a whole number: " + text);
    // "0x13" gives 19 and "010" gives 10, as a leading zero does not mean octal here. A value
    // beyond 64 bits throws std::out_of_range.
    return std::stoull(digits, nullptr, hex ? 16 : 10);
}

} // namespace Norvane::WrapperLib::MidiOutXml
