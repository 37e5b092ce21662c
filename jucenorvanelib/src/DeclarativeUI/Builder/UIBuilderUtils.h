#pragma once

#include <juce_graphics/juce_graphics.h>
#include <rapidxml/rapidxml.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace Norvane::JuceNorvaneLib::DeclarativeUI {

class BasicShared;
class SShared;
class SmartComponent;

// The component registered under name; never null. Otherwise throws a CException located at
// "GetRequiredComponent": "[<requester>] " when requester is not empty, "Mandatory component
// <name> not found.", then " <detail>" when detail is not empty.
SmartComponent* GetRequiredComponent(const SShared& context, std::string_view name, std::string_view requester,
                                     std::string_view detail);

// Throws the CException of a required component of another class, located at
// "GetRequiredComponentAs": "[<requester>] " when requester is not empty, "Mandatory component
// <name> has wrong type.", then " <detail>" when detail is not empty.
[[noreturn]] void ThrowWrongComponentType(std::string_view name, std::string_view requester, std::string_view detail);

// The component registered under name as a T: GetRequiredComponent's refusal when there is none,
// ThrowWrongComponentType's when it is of another class.
template <class T>
T& GetRequiredComponentAs(const SShared& context, std::string_view name, std::string_view requester = {},
                          std::string_view detail = {})
{
    if (auto* typed = dynamic_cast<T*>(GetRequiredComponent(context, name, requester, detail)))
        return *typed;
    ThrowWrongComponentType(name, requester, detail);
}

// The attribute (node first, then style; either may be null) with the base constant resolution,
// cut at any of the separator characters; empty pieces are dropped. Absent: empty.
std::vector<std::string> ReadStringListAttribute(const BasicShared& context, std::string_view name,
                                                 const rapidxml::xml_node<>* node, const rapidxml::xml_node<>* style,
                                                 std::string_view separators);
// ReadStringListAttribute with every piece parsed as a colour (NColour::ParseColour).
std::vector<juce::Colour> ReadColourListAttribute(const BasicShared& context, std::string_view name,
                                                  const rapidxml::xml_node<>* node, const rapidxml::xml_node<>* style,
                                                  std::string_view separators);

// The components an interface built for another host application goes without.
bool IsHostOptionalComponent(std::string_view name);

// The extension of the path's file name with its dot, lower-cased; empty when it has none.
std::string GetLowerCaseExtension(std::string_view path);

} // namespace Norvane::JuceNorvaneLib::DeclarativeUI
