#pragma once

#include <rapidxml/rapidxml.hpp>

#include <string_view>

// Element-only walking of parsed descriptions: text, comment and other nodes are passed over.
namespace Norvane::JuceNorvaneLib::DeclarativeUI::XmlElements {

inline rapidxml::xml_node<>* NextElement(rapidxml::xml_node<>* node)
{
    while (node && node->type() != rapidxml::node_element)
        node = node->next_sibling();
    return node;
}

inline rapidxml::xml_node<>* FirstChild(const rapidxml::xml_node<>* element)
{
    return element ? NextElement(element->first_node()) : nullptr;
}

inline rapidxml::xml_node<>* NextSibling(const rapidxml::xml_node<>* element)
{
    return NextElement(element->next_sibling());
}

inline std::string_view TagOf(const rapidxml::xml_node<>& element)
{
    return {element.name(), element.name_size()};
}

inline std::string_view ValueOf(const rapidxml::xml_attribute<>& attribute)
{
    return {attribute.value(), attribute.value_size()};
}

// The first child element with that tag, or null.
inline rapidxml::xml_node<>* FirstChildTagged(const rapidxml::xml_node<>* element, std::string_view tag)
{
    for (rapidxml::xml_node<>* child = FirstChild(element); child; child = NextSibling(child))
        if (TagOf(*child) == tag)
            return child;
    return nullptr;
}

// The element's attribute of exactly that name, or null.
inline rapidxml::xml_attribute<>* AttributeOf(const rapidxml::xml_node<>* element, std::string_view name)
{
    if (!element)
        return nullptr;
    for (rapidxml::xml_attribute<>* attribute = element->first_attribute(); attribute;
         attribute = attribute->next_attribute())
        if (std::string_view(attribute->name(), attribute->name_size()) == name)
            return attribute;
    return nullptr;
}

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI::XmlElements
