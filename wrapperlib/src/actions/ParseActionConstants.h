#pragma once

#include <rapidxml/rapidxml.hpp>

#include <string>

namespace Norvane::WrapperLib {

class ActionsBuildContext;

// Reads the "constants" child of an actions description into the context: "double" elements
// (arithmetic expressions over the constants read so far) and "string" elements (resolved
// against the string constants read so far), each with "name" and "value". Throws
// Norvane::CException naming the element or attribute at fault.
void ParseActionConstants(const rapidxml::xml_node<>* node, ActionsBuildContext& context, const std::string& folder);

} // namespace Norvane::WrapperLib
